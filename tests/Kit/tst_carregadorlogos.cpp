// The logo loader: which addresses a reference gives, which are refused,
// the memory of images and failures (one fetch per reference), and over a
// real socket the byte limit and the session cookie kept to the backend.

#include "Comu/EsperaTasca.h"
#include "Comu/ImatgeProva.h"
#include "Kit/CarregadorLogos.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {


// A minimal HTTP server on loopback: answers every request with the body
// its path names and keeps the request heads it saw.
class ServidorProva : public QTcpServer {
public:
    QList<QByteArray> peticions;
    QHash<QByteArray, QByteArray> cossos; // path -> body; missing: 404

    ServidorProva()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray cap = s->readAll();
                    if (!cap.contains("\r\n\r\n"))
                        return;
                    peticions.append(cap);
                    const QByteArray cami = cap.split(' ').value(1);
                    const auto it = cossos.constFind(cami);
                    const QByteArray cos = it == cossos.constEnd() ? QByteArray("no") : it.value();
                    const QByteArray estat = it == cossos.constEnd() ? "404 Not Found" : "200 OK";
                    s->write("HTTP/1.1 " + estat + "\r\nContent-Type: image/png\r\nContent-Length: "
                        + QByteArray::number(cos.size()) + "\r\nConnection: close\r\n\r\n" + cos);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(serverPort())); }
};

QImage carrega(CarregadorLogos &c, const QString &ref)
{
    return espera(c.imatge(ref)).valor.value_or(QImage());
}

} // namespace

class TestCarregadorLogos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void urlDeLogo_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("buida") << QString() << QString();
        QTest::newRow("camí del backend") << "/static/logo/AAPL.png" << "https://q.example/static/logo/AAPL.png";
        QTest::newRow("adreça completa") << "https://cdn.example/a.png" << "https://cdn.example/a.png";
        QTest::newRow("sense host") << "logo.png" << QString();
        QTest::newRow("un altre host amb //") << "//altre.example/a.png" << QString();
        QTest::newRow("espais") << "https://cdn.example/a b.png" << QString();
    }
    void urlDeLogo()
    {
        QFETCH(QString, ref);
        QFETCH(QString, esperat);
        const auto u = ::urlDeLogo(ref, QUrl(QStringLiteral("https://q.example/")));
        QCOMPARE(u ? u->toString() : QString(), esperat);
    }

    // Only https, or the backend's own scheme, host and port; the logo
    // folder's SVG files are asked as PNG.
    void adreca_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("esperat");
        QTest::addColumn<bool>("ambSessio");
        QTest::newRow("svg de la carpeta") << "/static/logo/MSFT.svg" << "http://127.0.0.1:8123/static/logo/MSFT.png"
                                           << true;
        QTest::newRow("svg d'altres llocs") << "/img/x.svg" << "http://127.0.0.1:8123/img/x.svg" << true;
        QTest::newRow("https d'un altre host") << "https://cdn.example/static/logo/a.svg"
                                              << "https://cdn.example/static/logo/a.png" << false;
        QTest::newRow("http d'un altre host") << "http://cdn.example/a.png" << QString() << false;
        QTest::newRow("mateix host, un altre port") << "http://127.0.0.1:9999/a.png" << QString() << false;
        QTest::newRow("file") << "file:///etc/passwd" << QString() << false;
    }
    void adreca()
    {
        QFETCH(QString, ref);
        QFETCH(QString, esperat);
        QFETCH(bool, ambSessio);
        CarregadorLogos c;
        c.setBase(QUrl(QStringLiteral("http://127.0.0.1:8123/")));
        const auto u = c.adreca(ref);
        QCOMPARE(u ? u->toString() : QString(), esperat);
        if (u)
            QCOMPARE(c.delBackend(*u), ambSessio);
    }

    // Images and failures are remembered under the reference: one fetch
    // each; an unresolvable reference records nothing.
    void memoria()
    {
        CarregadorLogos c;
        c.setBase(QUrl(QStringLiteral("https://q.example/")));
        QHash<QString, std::optional<QByteArray>> respostes;
        respostes.insert(QStringLiteral("https://q.example/bo.png"), pngProva());
        respostes.insert(QStringLiteral("https://q.example/404.png"), std::nullopt);
        respostes.insert(QStringLiteral("https://q.example/brossa.png"), QByteArray("<html>"));
        respostes.insert(
            QStringLiteral("https://q.example/gros.png"), QByteArray(CarregadorLogos::midaMaxima + 1, 'x'));
        QStringList demanades;
        QList<bool> sessions;
        c.setDescarrega([&](QUrl u, bool s) -> QCoro::Task<std::optional<QByteArray>> {
            demanades << u.toString();
            sessions << s;
            co_return respostes.value(u.toString());
        });
        for (int volta = 0; volta < 2; ++volta) {
            QVERIFY(!carrega(c, QStringLiteral("/bo.png")).isNull());
            QVERIFY(carrega(c, QStringLiteral("/404.png")).isNull());
            QVERIFY(carrega(c, QStringLiteral("/brossa.png")).isNull());
            QVERIFY(carrega(c, QStringLiteral("/gros.png")).isNull());
            QVERIFY(carrega(c, QString()).isNull());
        }
        QCOMPARE(demanades.size(), 4);
        QCOMPARE(c.baixades(), 4);
        QCOMPARE(sessions, (QList<bool>{true, true, true, true}));
        // Keyed by the reference as passed: another spelling fetches again.
        QVERIFY(!carrega(c, QStringLiteral("https://q.example/bo.png")).isNull());
        QCOMPARE(c.baixades(), 5);
    }

    // Over a socket: the backend's host gets the session cookie; a body
    // above the limit fails and is remembered as failed.
    void xarxa()
    {
        ServidorProva srv;
        QVERIFY(srv.isListening());
        srv.cossos.insert("/static/logo/a.png", pngProva());
        srv.cossos.insert("/gros.png", QByteArray(CarregadorLogos::midaMaxima + 1000, 'x'));
        QNetworkAccessManager sessio;
        QNetworkCookie galeta("kol_session", "secret");
        galeta.setDomain(QStringLiteral("127.0.0.1"));
        galeta.setPath(QStringLiteral("/"));
        sessio.cookieJar()->setCookiesFromUrl({galeta}, srv.base());
        CarregadorLogos c;
        c.setBase(srv.base());
        c.setSessio(&sessio);
        QVERIFY(!carrega(c, QStringLiteral("/static/logo/a.svg")).isNull());
        QCOMPARE(srv.peticions.size(), 1);
        QVERIFY(srv.peticions.first().startsWith("GET /static/logo/a.png "));
        QVERIFY(srv.peticions.first().contains("kol_session=secret"));
        QVERIFY(carrega(c, QStringLiteral("/gros.png")).isNull());
        QVERIFY(carrega(c, QStringLiteral("/no-hi-es.png")).isNull());
        QVERIFY(carrega(c, QStringLiteral("/no-hi-es.png")).isNull());
        QCOMPARE(c.baixades(), 3);

        // Without the session's manager nothing carries the cookie.
        CarregadorLogos sense;
        sense.setBase(srv.base());
        QVERIFY(!carrega(sense, QStringLiteral("/static/logo/a.png")).isNull());
        QVERIFY(!srv.peticions.last().contains("kol_session"));
    }
};

QTEST_MAIN(TestCarregadorLogos)
#include "tst_carregadorlogos.moc"
