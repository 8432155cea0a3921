// Redirects from the backend and the session cookie: a redirect is followed
// only within the backend's own origin, and the cookie never reaches another
// host, whichever kind of request met the redirect.

#include "Comu/EsperaTasca.h"

#include "Client/QuorvelAPI.h"
#include "Client/SessionManager.h"
#include "Fonaments/KeychainStore.h"
#include "ServidorLocal.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTest>

namespace {

struct Registre {
    QString x;
    static Registre descodifica(const Lector &l) { return {l.requerit<QString>("x")}; }
};

} // namespace

class TestRedireccions : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;

    // "salt/mateix/<path>" redirects to this server's <path> under the same
    // address; "salt/altre/<path>" to the same server named "localhost",
    // which is another origin for the client (another host).
    Resposta salta(const Peticio &p) const
    {
        const qsizetype barra = p.resta.indexOf(QLatin1Char('/'));
        const QByteArray cami = p.resta.mid(barra).toUtf8();
        const QByteArray desti = p.resta.startsWith(QLatin1String("altre/"))
            ? "https://localhost:" + QByteArray::number(m_servidor.port()) + cami
            : cami;
        return Resposta{303, "text/plain", {}, {{"Location", desti}}};
    }

    // Requests that reached the server under the other host name.
    QList<PeticioRegistrada> rebudesAltreHost() const
    {
        QList<PeticioRegistrada> r;
        for (const PeticioRegistrada &p : m_servidor.registre())
            for (const auto &[nom, valor] : p.capcaleres)
                if (nom.compare("host", Qt::CaseInsensitive) == 0 && valor.startsWith("localhost"))
                    r.append(p);
        return r;
    }

    static void posaGaleta(QNetworkAccessManager &nam, const QUrl &base)
    {
        QNetworkCookie c(SessionManager::cookieName.toUtf8(), "valor-secret");
        c.setPath(QStringLiteral("/"));
        c.setSecure(true);
        nam.cookieJar()->setCookiesFromUrl({c}, base);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_servidor.inicia());
        for (const QByteArray metode : {QByteArray("GET"), QByteArray("POST")}) {
            m_servidor.afegeixRuta(metode, QStringLiteral("salt/*"), Acces::Public,
                [this](const Peticio &p) { return salta(p); });
        }
        m_servidor.afegeixRuta("GET", QStringLiteral("imatge"), Acces::Public, [](const Peticio &) {
            return Resposta{200, "image/png", QByteArray("\x89PNG"), {}};
        });
        // A 303 turns the POST into a GET of the place it names.
        m_servidor.afegeixRuta("GET", QStringLiteral("desti"), Acces::Public, [](const Peticio &) {
            return Resposta::json(QJsonObject{{"x", "y"}});
        });
    }
    void init() { m_servidor.buidaRegistre(); }

    void peticionsDelClient_data()
    {
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("desti");
        QTest::addColumn<bool>("seguida");
        for (const char *tipus : {"get", "post", "imatge"}) {
            QTest::addRow("%s, mateix origen", tipus) << tipus << "mateix" << true;
            QTest::addRow("%s, un altre host", tipus) << tipus << "altre" << false;
        }
    }
    void peticionsDelClient()
    {
        QFETCH(QString, tipus);
        QFETCH(QString, desti);
        QFETCH(bool, seguida);
        QNetworkAccessManager nam;
        posaGaleta(nam, m_servidor.adreca());
        QuorvelAPI api(m_servidor.adreca(), &nam);
        const QString final
            = tipus == QLatin1String("imatge") ? QStringLiteral("imatge") : QStringLiteral("desti");
        const QString cami = QStringLiteral("salt/") + desti + QLatin1Char('/') + final;

        std::exception_ptr error;
        if (tipus == QLatin1String("get"))
            error = espera(api.getDades(cami)).error;
        else if (tipus == QLatin1String("post"))
            error = espera(api.postAccio<Registre>(cami, QByteArray("{}"))).error;
        else
            error = espera(api.carregaImatge(cami)).error;

        QString detall;
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception &e) {
            detall = QString::fromUtf8(e.what());
            if (const auto *x = dynamic_cast<const ErrorXarxa *>(&e))
                detall += QStringLiteral(" %1 %2").arg(int(x->codi())).arg(x->description());
        }
        QVERIFY2(!error == seguida, qPrintable(detall));
        QVERIFY(rebudesAltreHost().isEmpty());
        const PeticioRegistrada arribada = m_servidor.darrera(final);
        QCOMPARE(!arribada.metode.isEmpty(), seguida);
        if (seguida) // within the origin the session goes along as before
            QVERIFY(arribada.galetes.contains(SessionManager::cookieName));
    }

    void logoutNoSegueixCapRedireccio()
    {
        QNetworkAccessManager nam;
        QUrl base = m_servidor.adreca();
        base.setPath(QStringLiteral("/salt/altre/"));
        posaGaleta(nam, base);
        SessionManager sessio(base, KeychainStore(QStringLiteral("quorvel.prova.redireccions")), &nam);
        QVERIFY(sessio.isLoggedIn());

        espera(sessio.logout()); // the keychain may be missing here; only the request matters
        QTRY_VERIFY(!m_servidor.darrera(QStringLiteral("salt/altre/logout")).metode.isEmpty());
        QVERIFY(m_servidor.darrera(QStringLiteral("salt/altre/logout"))
                    .galetes.contains(SessionManager::cookieName));
        // Give a followed redirect the time to arrive before looking for it.
        QTest::qWait(200);
        QVERIFY(rebudesAltreHost().isEmpty());
        QVERIFY(m_servidor.darrera(QStringLiteral("logout")).metode.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRedireccions)
#include "tst_redireccions.moc"
