// The stand-in as the demo runs it: the built executable in a process of its
// own (a QCoreApplication, unlike the tests that start it in-process under a
// QApplication). Every public route and every picture the client asks for
// gets a sound answer, unknown paths get 404, and the process lives on.

#include "AccesDemo.h"
#include "ServidorLocal.h"

#include "Comu/EsperaTasca.h"

#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>

namespace {

struct Rebuda {
    int estat = 0;
    QByteArray tipus;
    QByteArray ubicacio;
    QByteArray cos;
    QString error;
};

// The keys under which the screen records name pictures for the client.
const QSet<QString> clausImatge{QStringLiteral("bandera"), QStringLiteral("logo"), QStringLiteral("logo2"),
    QStringLiteral("imatge"), QStringLiteral("logo_base"), QStringLiteral("logo_contra")};

void recullImatges(const QJsonValue &v, QSet<QString> &camins)
{
    if (v.isArray()) {
        for (const QJsonValue &x : v.toArray())
            recullImatges(x, camins);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (clausImatge.contains(it.key()) && it->isString()
                && it->toString().startsWith(QLatin1Char('/')))
                camins.insert(it->toString().mid(1));
            else
                recullImatges(*it, camins);
        }
    }
}

} // namespace

class TestServidorProces : public QObject {
    Q_OBJECT

    QProcess m_proces;
    QUrl m_base;
    QNetworkAccessManager m_ambSessio;
    QNetworkAccessManager m_senseSessio;

    Rebuda fes(
        QNetworkAccessManager &nam, const QByteArray &metode, const QString &cami, const QByteArray &cos = {})
    {
        QNetworkRequest req(QUrl(m_base.toString() + cami));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ServidorLocal::certificats());
        req.setSslConfiguration(ssl);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!cos.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        req.setTransferTimeout(10000);
        QNetworkReply *reply = nam.sendCustomRequest(req, metode, cos);
        QEventLoop bucle;
        connect(reply, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
        bucle.exec();
        Rebuda r;
        r.estat = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.tipus = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        r.ubicacio = reply->rawHeader("Location");
        r.cos = reply->readAll();
        if (r.estat == 0)
            r.error = reply->errorString();
        reply->deleteLater();
        return r;
    }

    // The answer checked as the client would use it.
    void comprova(const Rebuda &r, int estat, const QByteArray &tipus, bool imatge, const QString &cami)
    {
        QVERIFY2(r.estat == estat,
            qPrintable(QStringLiteral("%1: status %2 (%3)").arg(cami).arg(r.estat).arg(r.error)));
        QVERIFY2(r.tipus.startsWith(tipus),
            qPrintable(cami + QStringLiteral(": ") + QString::fromLatin1(r.tipus)));
        if (imatge) {
            const QImage img = QImage::fromData(r.cos);
            QVERIFY2(!img.isNull() && img.width() > 0 && img.height() > 0, qPrintable(cami));
            // Something is drawn: not one flat colour.
            const QImage petita = img.convertToFormat(QImage::Format_ARGB32);
            QSet<QRgb> colors;
            for (int y = 0; y < petita.height() && colors.size() < 2; y += std::max(1, petita.height() / 16))
                for (int x = 0; x < petita.width(); x += std::max(1, petita.width() / 16))
                    colors.insert(petita.pixel(x, y));
            QVERIFY2(colors.size() > 1, qPrintable(cami));
        }
    }

    void viu()
    {
        QVERIFY2(m_proces.state() == QProcess::Running,
            qPrintable(QStringLiteral("the stand-in ended: ")
                + QString::fromLocal8Bit(m_proces.readAllStandardError())));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_proces.setProgram(QStringLiteral(QUORVEL_SERVIDOR_EXECUTABLE));
        m_proces.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        m_proces.start();
        QVERIFY(m_proces.waitForStarted());
        QVERIFY(QTest::qWaitFor([this] { return m_proces.canReadLine(); }, 20000));
        const QString primera = QString::fromUtf8(m_proces.readLine()).trimmed();
        QVERIFY2(primera.startsWith(QStringLiteral("quorvel-servidor-local: https://127.0.0.1:")),
            qPrintable(primera));
        m_base = QUrl(primera.section(QLatin1Char(' '), 1));
        QVERIFY(m_base.port() > 0);
        const auto entrada = espera(entraAmbDemo(&m_ambSessio, m_base));
        QVERIFY(entrada.ok());
        QCOMPARE(*entrada.valor, 200);
    }

    void cleanupTestCase()
    {
        if (m_proces.state() != QProcess::Running)
            return;
        m_proces.terminate();
        if (!m_proces.waitForFinished(5000))
            m_proces.kill();
    }

    void respostes_data()
    {
        QTest::addColumn<QByteArray>("metode");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("ambSessio");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("tipus");
        QTest::addColumn<bool>("imatge");

        const QByteArray png("image/png");
        const QByteArray jpeg("image/jpeg");
        const QByteArray json("application/json");
        const QByteArray html("text/html");
        const auto fila = [](const char *nom, const char *metode, const char *cami, bool sessio, int estat,
                              const QByteArray &tipus, bool imatge, const QByteArray &cos = {}) {
            QTest::newRow(nom) << QByteArray(metode) << QString::fromLatin1(cami) << cos << sessio << estat
                               << tipus << imatge;
        };

        // The public routes.
        fila("log-in page", "GET", "login", false, 200, html, false);
        fila("sign-up page", "GET", "alta", false, 200, html, false);
        fila("downloads page", "GET", "baixades", false, 200, html, false);
        fila("version feed", "GET", "actualitzacions/quorvel.json", false, 200, json, false);
        fila("wrong password", "POST", "login", false, 401, json, false,
            "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo()) + "&password=no-es-aquesta");
        fila("password reset", "POST", "oblidat", false, 200, json, false, "correu=algu%40exemple.cat");
        fila("log-out without a session", "POST", "logout", false, 200, json, false);
        fila("web page without a session", "GET", "carteres", false, 303, {}, false);

        // The pictures the client asks for: the sidebar's and the card's
        // logo, the card's photos, the agenda's flags, the coin logos.
        fila("logo on dark", "GET", "static/logo/quorvel-fosc.png", false, 200, png, true);
        fila("logo on light", "GET", "static/logo/quorvel-clar.png", false, 200, png, true);
        fila("logo on dark, with a session", "GET", "static/logo/quorvel-fosc.png", true, 200, png, true);
        fila("card photo", "GET", "static/terminal/targeta-fons.jpg", false, 200, jpeg, true);
        fila("card photo, loss", "GET", "static/terminal/targeta-fons-negatiu.jpg", false, 200, jpeg, true);
        fila("flag US", "GET", "img/bandera/US.png", true, 200, png, true);
        fila("flag EZ", "GET", "img/bandera/EZ.png", true, 200, png, true);
        fila("flag ES, no session", "GET", "img/bandera/ES.png", false, 200, png, true);
        fila("release flag", "GET", "api/imatge/banderes/us.png", true, 200, png, true);
        fila("coin logo", "GET", "api/imatge/logos/btc.png", true, 200, png, true);
        fila("second coin logo", "GET", "api/imatge/logos/btc-2.png", true, 200, png, true);

        // Paths that name nothing.
        fila("unknown logo", "GET", "static/logo/quorvel.png", false, 404, json, false);
        fila("static folder", "GET", "static/", false, 404, json, false);
        fila("climbing out of static", "GET", "static/logo/%2e%2e%2f%2e%2e%2fetc%2fpasswd", false, 404, json,
            false);
        fila("unknown flag", "GET", "img/bandera/XX.png", true, 404, json, false);
        fila("flag of another type", "GET", "img/bandera/US.svg", true, 404, json, false);
        fila("climbing out of flags", "GET", "img/bandera/%2e%2e%2fUS.png", true, 404, json, false);
        fila("unknown picture", "GET", "img/res.png", true, 404, json, false);
        fila("unknown coin logo", "GET", "api/imatge/logos/%2e%2e.png", true, 404, json, false);
        fila("unknown api path", "GET", "api/no-existeix", false, 404, json, false);
        fila("unknown api post", "POST", "api/no-existeix", false, 404, json, false, "a=1");
    }

    void respostes()
    {
        QFETCH(QByteArray, metode);
        QFETCH(QString, cami);
        QFETCH(QByteArray, cos);
        QFETCH(bool, ambSessio);
        QFETCH(int, estat);
        QFETCH(QByteArray, tipus);
        QFETCH(bool, imatge);
        const Rebuda r = fes(ambSessio ? m_ambSessio : m_senseSessio, metode, cami, cos);
        viu();
        comprova(r, estat, tipus, imatge, cami);
        if (estat == 303)
            QCOMPARE(r.ubicacio, QByteArray("/login"));
    }

    // Every picture the screens' records name is one the client can show.
    void imatgesDeLesPantalles()
    {
        QSet<QString> camins;
        for (const char *pantalla : {"avui", "inici", "setmana", "mercats", "cartera", "cripto"}) {
            const Rebuda r
                = fes(m_ambSessio, "GET", QStringLiteral("api/pantalla/") + QLatin1String(pantalla));
            QVERIFY2(r.estat == 200, pantalla);
            recullImatges(QJsonDocument::fromJson(r.cos).object(), camins);
        }
        QVERIFY(std::any_of(camins.cbegin(), camins.cend(),
            [](const QString &c) { return c.startsWith(QLatin1String("img/bandera/")); }));
        QVERIFY(camins.size() > 3);
        for (const QString &cami : std::as_const(camins)) {
            const Rebuda r = fes(m_ambSessio, "GET", cami);
            comprova(r, 200, "image/", true, cami);
        }
        viu();
    }
};

QTEST_GUILESS_MAIN(TestServidorProces)
#include "tst_servidorproces.moc"
