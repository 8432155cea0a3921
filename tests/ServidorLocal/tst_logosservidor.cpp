// The stand-in's crypto logos: every picture its logo records name answers as
// a PNG it draws itself, the same bytes every time; names outside the ones it
// makes are unknown, never paths on disk.

#include "Client/Xarxa.h"
#include "Comu/EntradaDemo.h"
#include "Comu/EsperaTasca.h"
#include "Kit/CarregadorLogos.h"
#include "LogosCripto.h"
#include "ServidorLocal.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

class TestLogosServidor : public QObject {
    Q_OBJECT
    std::unique_ptr<ServidorLocal> s;
    std::unique_ptr<QNetworkAccessManager> nam;

    Xarxa::RespostaHttp get(const QUrl &url)
    {
        const auto r = espera(Xarxa::envia(nam.get(), Xarxa::peticio(url), "GET"));
        if (!r.ok())
            return {};
        return *r.valor;
    }
    // A GET of `cami`, a path as sent (percent-encoded as given).
    Xarxa::RespostaHttp get(const QByteArray &cami)
    {
        return get(QUrl::fromEncoded(s->adreca().toEncoded() + cami, QUrl::StrictMode));
    }

private Q_SLOTS:
    void init()
    {
        s = std::make_unique<ServidorLocal>();
        QVERIFY(s->inicia());
        nam = std::make_unique<QNetworkAccessManager>();
        QVERIFY(entraDemo(*s, *nam));
    }
    void cleanup()
    {
        nam.reset();
        s.reset();
    }

    // Every address the logo records give is one the application's logo
    // loader takes, on the stand-in itself, and a 64×64 picture with something
    // drawn in its middle; the two pictures of a symbol differ, and asking
    // again gives the very same bytes.
    void lesAdrecesDelsRegistresSonImatges()
    {
        const auto llista = get("api/logos-cripto?s=BTC,eth,x,USDC.E,1inch");
        QCOMPARE(llista.status, 200);
        const QJsonObject logos = QJsonDocument::fromJson(llista.cos).object().value("logos").toObject();
        QCOMPARE(logos.size(), 5);
        for (auto it = logos.begin(); it != logos.end(); ++it) {
            QByteArray anterior;
            for (const char *camp : {"logo", "logo2"}) {
                const QString cami = it->toObject().value(QLatin1String(camp)).toString();
                const QByteArray fila = (it.key() + ' ' + camp).toUtf8();
                const auto url = urlDeLogo(cami, s->adreca());
                QVERIFY2(url && url->host() == s->adreca().host() && url->port() == s->adreca().port(), fila);
                const Xarxa::RespostaHttp r = get(*url);
                QVERIFY2(r.status == 200, fila);
                QCOMPARE(r.tipusMime(), QStringLiteral("image/png"));
                const QImage img = QImage::fromData(r.cos, "PNG");
                QVERIFY2(!img.isNull(), fila);
                QCOMPARE(img.size(), QSize(64, 64));
                QVERIFY2(qAlpha(img.pixel(32, 32)) == 255, fila);
                // The corners stay clear: the picture is a disc.
                QVERIFY2(qAlpha(img.pixel(0, 0)) == 0, fila);
                QVERIFY2(r.cos != anterior, fila);
                anterior = r.cos;
                QCOMPARE(get(*url).cos, r.cos);
            }
        }
    }

    // The colour follows the name, the initials are drawn in white.
    void colorIInicials()
    {
        const QImage btc = QImage::fromData(get("api/imatge/logos/btc.png").cos);
        const QImage eth = QImage::fromData(get("api/imatge/logos/eth.png").cos);
        QVERIFY(!btc.isNull() && !eth.isNull());
        QVERIFY(btc.pixel(10, 32) != eth.pixel(10, 32));
        bool blanc = false;
        for (int x = 0; x < btc.width() && !blanc; ++x)
            for (int y = 0; y < btc.height() && !blanc; ++y)
                blanc = btc.pixel(x, y) == qRgb(255, 255, 255);
        QVERIFY(blanc);
    }

    void nomsDesconeguts_data()
    {
        QTest::addColumn<QByteArray>("cami");
        QTest::newRow("parent folder") << QByteArray("api/imatge/logos/../x");
        QTest::newRow("parent folder, encoded") << QByteArray("api/imatge/logos/%2e%2e");
        QTest::newRow("encoded slash") << QByteArray("api/imatge/logos/..%2f..%2fetc.png");
        QTest::newRow("dots in the name") << QByteArray("api/imatge/logos/a..b.png");
        QTest::newRow("upper case") << QByteArray("api/imatge/logos/BTC.png");
        QTest::newRow("odd character") << QByteArray("api/imatge/logos/bt%24c.png");
        QTest::newRow("space") << QByteArray("api/imatge/logos/bt%20c.png");
        QTest::newRow("not a png name") << QByteArray("api/imatge/logos/btc.jpg");
        QTest::newRow("empty name") << QByteArray("api/imatge/logos/.png");
        QTest::newRow("nothing") << QByteArray("api/imatge/logos/");
        QTest::newRow("sub-folder") << QByteArray("api/imatge/logos/a/btc.png");
        QTest::newRow("too long") << "api/imatge/logos/" + QByteArray(37, 'a') + ".png";
    }
    void nomsDesconeguts()
    {
        QFETCH(QByteArray, cami);
        const Xarxa::RespostaHttp r = get(cami);
        QCOMPARE(r.status, 404);
        QVERIFY(QImage::fromData(r.cos).isNull());
    }

    // The longest accepted name still gives a picture.
    void nomLlarg() { QCOMPARE(get("api/imatge/logos/" + QByteArray(36, 'a') + ".png").status, 200); }

    // Without a session the pictures are not given.
    void senseSessio()
    {
        QNetworkAccessManager altre;
        const QUrl url = Xarxa::ambCami(s->adreca(), QStringLiteral("api/imatge/logos/btc.png"));
        const auto r = espera(Xarxa::envia(&altre, Xarxa::peticio(url), "GET"));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->status, 401);
    }
};

QTEST_GUILESS_MAIN(TestLogosServidor)
#include "tst_logosservidor.moc"
