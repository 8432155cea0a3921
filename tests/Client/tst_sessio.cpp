/*
 * Runs SessionManager against an in-process ServidorLocal and checks login, logout, session
 * restore, password reset requests and the per-account screen cache. Before each test, init makes
 * a new keychain service name, an empty cookie jar and a new manager, while the server stays up
 * for the whole run. A test prepares the server's answer, waits for the call with espera or
 * QCoro::waitFor, and then compares the result as text from resum, the request the server
 * recorded, and the keychain item read through desada.
 */
#include "Comu/EsperaTasca.h"

#include "Client/APIError.h"
#include "Fonaments/KeychainStore.h"
#include "Client/QuorvelAPI.h"
#include "ServidorLocal.h"
#include "Client/SessionManager.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

namespace {

using Parells = QList<std::pair<QString, QString>>;

// The UUID keeps the accounts and keychain services of different tests and runs apart, so nothing
// left behind by one can pass for the state of another.
QString nou(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Flattens a result into one string so that a table row can state the whole outcome. Cases that
// carry a status or text append it after a colon, so a throttled login without text gives
// "frenat:" with nothing after it. An error of a type other than SessionError gives "altre", which
// no row expects.
QString resum(const Resultat<Buit> &r)
{
    if (r.ok())
        return QStringLiteral("ok");
    if (auto s = r.errorDe<SessionError>()) {
        switch (s->cas()) {
        case SessionError::Cas::serverError:
            return QStringLiteral("serverError:%1").arg(s->status());
        case SessionError::Cas::frenat:
            return QStringLiteral("frenat:") + s->text();
        case SessionError::Cas::noPotEntrar:
            return QStringLiteral("noPotEntrar:") + s->text();
        case SessionError::Cas::invalidPassword:
            return QStringLiteral("invalidPassword");
        case SessionError::Cas::calCodi:
            return QStringLiteral("calCodi");
        }
    }
    return QStringLiteral("altre");
}

// The form fields of a recorded body, decoded, in their order.
Parells camps(const QByteArray &cos)
{
    // QUrlQuery leaves a raw "+" as it is instead of reading it as a space, so this decoding
    // cannot show a badly encoded plus. The tests look for "+" in the raw body for that reason.
    Parells r;
    for (const auto &[n, v] : QUrlQuery(QString::fromLatin1(cos)).queryItems(QUrl::FullyDecoded))
        r.append({n, v});
    return r;
}

} // namespace

class TestSessio : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    // Declared after m_nam, so it is destroyed before the network manager whose address it was
    // given.
    std::unique_ptr<SessionManager> m_sessio;
    QString m_servei;

    PeticioRegistrada darrera(const QString &cami) const { return m_servidor.darrera(cami); }
    // Reads the keychain through a store of its own and not through the manager, so it shows what
    // was really written. An empty optional means that there is no item.
    std::optional<QString> desada() { return QCoro::waitFor(KeychainStore(m_servei).load()); }
    // A fresh account with a password of its own.
    QString compteNou()
    {
        // The account name is unique, but the password is the same in each test. Its "+", space
        // and non-ASCII letter all need percent-encoding in a form body.
        const QString correu = nou("usuari-") + QStringLiteral("@quorvel.local");
        m_servidor.afegeixCompte(correu, QStringLiteral("secret+1 ñ"));
        return correu;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_servidor.inicia());
        // Without this the recorded requests would lack the bodies that camps takes apart.
        m_servidor.registraCossos(true);
    }
    void init()
    {
        // The server is shared by the tests, so forced answers, the 303 mode and the request log
        // of the previous test are cleared before the next one starts.
        m_servidor.treuFalles();
        m_servidor.setLoginAmb303(false);
        m_servidor.buidaRegistre();
        m_servei = nou("quorvel.prova.sessio.");
        m_nam.cookieJar()->deleteLater();
        // The session cookie lives in the jar, so a jar kept from the previous test would carry
        // its session into this one.
        m_nam.setCookieJar(new QNetworkCookieJar);
        m_sessio = std::make_unique<SessionManager>(m_servidor.adreca(), KeychainStore(m_servei), &m_nam);
    }
    // The service name changes with each test, so an item not erased here would never be found
    // again and would pile up in the keychain of the machine.
    void cleanup() { QCoro::waitFor(KeychainStore(m_servei).esborra()); }

    void entraIDesa_data()
    {
        // Login must succeed whether the server answers the form with a plain 200 or with a 303
        // redirect.
        QTest::addColumn<bool>("amb303");
        QTest::newRow("200") << false;
        QTest::newRow("303") << true;
    }
    void entraIDesa()
    {
        QFETCH(bool, amb303);
        m_servidor.setLoginAmb303(amb303);
        const QString correu = compteNou();
        QVERIFY(!m_sessio->isLoggedIn());
        // The address goes in with two spaces before it and a tab after it; the form compared
        // below holds it without them, while the password goes through unchanged.
        const auto r = espera(m_sessio->login(
            QStringLiteral("  ") + correu + QStringLiteral("\t"), QStringLiteral("secret+1 ñ"), {}));
        QCOMPARE(resum(r), QStringLiteral("ok"));
        QVERIFY(m_sessio->isLoggedIn());
        const PeticioRegistrada p = darrera(QStringLiteral("login"));
        QCOMPARE(p.tipus, QByteArray("application/x-www-form-urlencoded"));
        // Checked on the raw bytes: the password's "+" has to travel as %2B, and its space must
        // not be written as "+" either.
        QVERIFY(!p.cos.contains('+'));
        QCOMPARE(camps(p.cos), (Parells{{"password", "secret+1 ñ"}, {"correu", correu}}));
        QCOMPARE(p.metode, QByteArray("POST"));

        // The cookie's value is what the keychain keeps.
        const auto galetes = m_nam.cookieJar()->cookiesForUrl(m_servidor.adreca());
        QCOMPARE(galetes.size(), 1);
        QCOMPARE(galetes.first().name(), QByteArray("kol_session"));
        QCOMPARE(desada(), std::optional<QString>(QString::fromUtf8(galetes.first().value())));

        // A restart: a new manager over an empty jar finds the session again.
        QNetworkAccessManager nam;
        SessionManager reiniciat(m_servidor.adreca(), KeychainStore(m_servei), &nam);
        // Building a manager does not read the keychain; the session appears only after
        // restoreSession has been awaited.
        QVERIFY(!reiniciat.isLoggedIn());
        QCoro::waitFor(reiniciat.restoreSession());
        QVERIFY(reiniciat.isLoggedIn());
        // Shares the restarted manager's network manager, so the restored cookie in that jar is
        // the one thing that can authenticate this request.
        QuorvelAPI api(m_servidor.adreca(), &nam);
        QVERIFY(espera(api.getDades(QStringLiteral("api/pantalla/mercats"))).ok());
        QVERIFY(darrera(QStringLiteral("api/pantalla/mercats")).ambSessio);
    }

    void refusos_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("contrasenya") << "contrasenya"
                                     << "invalidPassword";
        // The password is right and no code is sent; a wrong code in the next row gives the same
        // outcome, so the caller asks for a code in both cases.
        QTest::newRow("cal codi") << "cal codi"
                                  << "calCodi";
        QTest::newRow("codi erroni") << "codi erroni"
                                     << "calCodi";
        QTest::newRow("403 amb text") << "403 amb text"
                                      << "noPotEntrar:Compte suspès";
        // A 403 becomes noPotEntrar only when there is a text to show; without one it falls back
        // to the bare status. A 429 differs: the row without a body below still gives frenat, with
        // an empty text.
        QTest::newRow("403 sense text") << "403 sense text"
                                        << "serverError:403";
        QTest::newRow("429 amb text") << "429 amb text"
                                      << "frenat:Massa intents";
        QTest::newRow("429 sense cos") << "429 sense cos"
                                       << "frenat:";
        // Status 200 alone is not a login. Without a session cookie in the reply the attempt
        // counts as a wrong password.
        QTest::newRow("200 sense galeta") << "200 sense galeta"
                                          << "invalidPassword";
        QTest::newRow("500") << "500"
                             << "serverError:500";
        // The forced body holds the string "true" and not a JSON boolean, so it does not count as
        // a request for a code and the 401 keeps its plain meaning.
        QTest::newRow("401 cal_codi no booleà") << "401 cal_codi text"
                                                << "invalidPassword";
        // Only the log-in refusals of 401 and 429 carry "cal_codi"; beside a
        // 403 it is no part of the reply and cannot spoil the explanation.
        QTest::newRow("403 amb cal_codi text") << "403 cal_codi text"
                                               << "noPotEntrar:Compte suspès";
    }
    // Each value of cas selects one setup below by exact text. A row whose cas matches none of
    // them would leave the server as it is, the login would succeed, and the comparison with
    // esperat would fail.
    void refusos()
    {
        QFETCH(QString, cas);
        QFETCH(QString, esperat);
        const QString correu = compteNou();
        QString contrasenya = QStringLiteral("secret+1 ñ");
        QString codi;
        if (cas == QLatin1String("contrasenya"))
            contrasenya = QStringLiteral("dolenta");
        if (cas == QLatin1String("cal codi"))
            m_servidor.exigeixCodi(correu, QStringLiteral("123456"));
        // Here the server wants 123456 and the form carries 654321, whereas in "cal codi" codi
        // stays empty.
        if (cas == QLatin1String("codi erroni")) {
            m_servidor.exigeixCodi(correu, QStringLiteral("123456"));
            codi = QStringLiteral("654321");
        }
        if (cas == QLatin1String("403 amb text"))
            m_servidor.refusaCompte(correu, QStringLiteral("Compte suspès"));
        if (cas == QLatin1String("403 sense text"))
            m_servidor.refusaCompte(correu, QString());
        if (cas == QLatin1String("429 amb text"))
            m_servidor.frenaLogin(QStringLiteral("Massa intents"), 1);
        if (cas == QLatin1String("429 sense cos"))
            m_servidor.frenaLogin(QString(), 1);
        if (cas == QLatin1String("200 sense galeta"))
            m_servidor.forcaEstat(QStringLiteral("login"), 200, R"({"ok":true})", "application/json", 1);
        if (cas == QLatin1String("500"))
            m_servidor.forcaEstat(QStringLiteral("login"), 500, R"({"error":"x"})", "application/json", 1);
        if (cas == QLatin1String("403 cal_codi text"))
            m_servidor.forcaEstat(QStringLiteral("login"), 403,
                QStringLiteral(R"({"error":"Compte suspès","cal_codi":"sí"})").toUtf8(), "application/json",
                1);
        if (cas == QLatin1String("401 cal_codi text"))
            m_servidor.forcaEstat(
                QStringLiteral("login"), 401, R"({"cal_codi":"true"})", "application/json", 1);

        // An item already in the keychain is left as it was by a failure.
        QVERIFY(QCoro::waitFor(KeychainStore(m_servei).save(QStringLiteral("anterior"))));
        const auto r = espera(m_sessio->login(correu, contrasenya, codi));
        QCOMPARE(resum(r), esperat);
        QVERIFY(!m_sessio->isLoggedIn());
        // Together with the seeded item this shows that a refused login neither overwrites nor
        // erases a stored session.
        QCOMPARE(desada(), std::optional<QString>(QStringLiteral("anterior")));
    }

    // The two steps a user takes on one manager: the first try is refused for lack of a code, and
    // the same manager then accepts a second try with it. The refusal must leave nothing behind
    // that spoils the retry.
    void ambCodi()
    {
        const QString correu = compteNou();
        m_servidor.exigeixCodi(correu, QStringLiteral("123456"));
        QCOMPARE(resum(espera(m_sessio->login(correu, QStringLiteral("secret+1 ñ"), {}))),
            QStringLiteral("calCodi"));
        QCOMPARE(
            resum(espera(m_sessio->login(correu, QStringLiteral("secret+1 ñ"), QStringLiteral("123456")))),
            QStringLiteral("ok"));
        QCOMPARE(camps(darrera(QStringLiteral("login")).cos),
            (Parells{{"password", "secret+1 ñ"}, {"correu", correu}, {"codi", "123456"}}));
        QVERIFY(m_sessio->isLoggedIn());
    }

    // What the form carries, whatever the backend answers.
    void formulari_data()
    {
        QTest::addColumn<QString>("correu");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("codi");
        QTest::addColumn<Parells>("esperat");
        QTest::newRow("espais i tab") << " \ta@b.c \t"
                                      << "p"
                                      << "" << Parells{{"password", "p"}, {"correu", "a@b.c"}};
        // Trimming covers Unicode spaces too: U+00A0 before the address and U+2003 after it both
        // go.
        QTest::newRow("espai dur") << QStringLiteral("\u00a0a@b.c\u2003") << "p"
                                   << "" << Parells{{"password", "p"}, {"correu", "a@b.c"}};
        // A line break is kept, so the trimming cannot be replaced by QString::trimmed(), which
        // would remove it.
        QTest::newRow("salt de linia es queda") << "a@b.c\n"
                                                << "p"
                                                << "" << Parells{{"password", "p"}, {"correu", "a@b.c\n"}};
        // Trimming leaves an empty address, and an empty address is left out of the form instead
        // of being sent as "correu=".
        QTest::newRow("nomes espais") << "   "
                                      << "p"
                                      << "12" << Parells{{"password", "p"}, {"codi", "12"}};
        // The password field is sent even when empty, while an empty address and an empty code are
        // both dropped.
        QTest::newRow("contrasenya buida") << ""
                                           << ""
                                           << "" << Parells{{"password", ""}};
        // Only the address is trimmed: the password and the code keep their outer spaces, and "&"
        // and "=" inside the password must not split it into more fields.
        QTest::newRow("codi sense retallar")
            << "a@b.c"
            << " p+q&r=s "
            << " 1 " << Parells{{"password", " p+q&r=s "}, {"correu", "a@b.c"}, {"codi", " 1 "}};
    }
    void formulari()
    {
        QFETCH(QString, correu);
        QFETCH(QString, password);
        QFETCH(QString, codi);
        QFETCH(Parells, esperat);
        // A forced 401 with an empty body gives each row the same result, so the rows differ only
        // in what was sent.
        m_servidor.forcaEstat(QStringLiteral("login"), 401, {}, "application/json", 1);
        QCOMPARE(resum(espera(m_sessio->login(correu, password, codi))), QStringLiteral("invalidPassword"));
        const QByteArray cos = darrera(QStringLiteral("login")).cos;
        QCOMPARE(camps(cos), esperat);
        // A "+" would read as a space at the other end.
        QVERIFY(!cos.contains('+'));
        // Header names are compared without regard to case. If the header is missing, accept stays
        // empty and the comparison fails.
        QByteArray accept;
        for (const auto &[nom, valor] : darrera(QStringLiteral("login")).capcaleres)
            if (nom.compare("accept", Qt::CaseInsensitive) == 0)
                accept = valor;
        QCOMPARE(accept, QByteArray("application/json"));
    }

    void surt()
    {
        const QString correu = compteNou();
        QVERIFY(espera(m_sessio->login(correu, QStringLiteral("secret+1 ñ"), {})).ok());
        // Only asks for more than zero, because the server is shared and earlier tests log in
        // without logging out.
        QCOMPARE(m_servidor.sessionsObertes() > 0, true);
        QVERIFY(desada());
        // Logout may finish before its POST reaches the server, so the loop below waits on this
        // spy until darrera finds a record. An empty method means that none has arrived yet.
        QSignalSpy rebudes(&m_servidor, &ServidorLocal::peticioRebuda);
        QCoro::waitFor(m_sessio->logout());
        QVERIFY(!m_sessio->isLoggedIn());
        QCOMPARE(desada(), std::nullopt);
        // The backend hears of it with the cookie that was just dropped here.
        while (darrera(QStringLiteral("logout")).metode.isEmpty())
            QVERIFY(rebudes.wait());
        const PeticioRegistrada p = darrera(QStringLiteral("logout"));
        QCOMPARE(p.metode, QByteArray("POST"));
        QCOMPARE(p.galetes, QStringList{QStringLiteral("kol_session")});
        QVERIFY(p.ambSessio);
    }
    // The keychain holds an item but the jar has no cookie. Logout must still erase the item, and
    // must send no request since there is no session to close.
    void surtSenseGaleta()
    {
        QVERIFY(QCoro::waitFor(KeychainStore(m_servei).save(QStringLiteral("vell"))));
        QCoro::waitFor(m_sessio->logout());
        QCOMPARE(desada(), std::nullopt);
        // Nothing went to the backend: the next request recorded is this one.
        QNetworkAccessManager nam;
        QuorvelAPI api(m_servidor.adreca(), &nam);
        // The result is ignored on purpose: the request only has to be recorded, as a marker that
        // follows anything logout might have sent.
        espera(api.getDades(QStringLiteral("api/prova")));
        const auto r = m_servidor.registre();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().cami, QStringLiteral("api/prova"));
    }
    // The service name is new, so there is no item; restoring must end quietly and leave the
    // manager logged out.
    void restauraSenseElement()
    {
        QCoro::waitFor(m_sessio->restoreSession());
        QVERIFY(!m_sessio->isLoggedIn());
    }

    void restabliment_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("esperat");
        // A status of 0 is this table's own sign for no forced answer, so the server handles the
        // request itself.
        QTest::newRow("200") << 0 << QByteArray() << "ok";
        QTest::newRow("429 amb text")
            << 429 << QByteArray(R"({"error":"Massa peticions"})") << "frenat:Massa peticions";
        QTest::newRow("429 sense cos") << 429 << QByteArray() << "frenat:";
        QTest::newRow("429 amb cal_codi text")
            << 429 << QByteArray(R"({"error":"Massa peticions","cal_codi":1})") << "frenat:Massa peticions";
        // The meanings that login gives to a reply do not apply here: a 401 with cal_codi, a 303
        // and a 403 with text all come out as serverError with their status. Only 429 keeps its
        // special case.
        QTest::newRow("401") << 401 << QByteArray(R"({"cal_codi":true})") << "serverError:401";
        QTest::newRow("303") << 303 << QByteArray() << "serverError:303";
        QTest::newRow("403 amb text") << 403 << QByteArray(R"({"error":"No"})") << "serverError:403";
    }
    void restabliment()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperat);
        if (estat)
            m_servidor.forcaEstat(QStringLiteral("oblidat"), estat, cos, "application/json", 1);
        const QString correu = nou("oblit-") + QStringLiteral("@quorvel.local");
        QCOMPARE(resum(espera(m_sessio->demanaRestabliment(QStringLiteral(" ") + correu))), esperat);
        QCOMPARE(camps(darrera(QStringLiteral("oblidat")).cos), (Parells{{"correu", correu}}));
        if (!estat)
            QCOMPARE(m_servidor.restablimentsDemanats().last(), correu);
    }

    // A different account on the same machine never sees the screens that
    // the previous one left in the disk cache.
    void cauPerCompte()
    {
        // Any record of the screen will do: the overview's regions are read.
        struct Pantalla {
            QJsonValue regions;
            static Pantalla descodifica(const Lector &l) { return {l.requerit<QJsonValue>("regions")}; }
        };
        const QString a = compteNou(), b = compteNou();
        QVERIFY(espera(m_sessio->login(a, QStringLiteral("secret+1 ñ"), {})).ok());
        {
            // This client lives in its own block, so the later reads by new clients cannot come
            // from anything it held in memory.
            QuorvelAPI api(m_servidor.adreca(), &m_nam);
            QVERIFY(espera(api.carregaPantalla<Pantalla>(QStringLiteral("mercats"))).ok());
        }
        // Builds a new client for each check and asks for the cached copy alone, so a true result
        // means that the screen is still on disk.
        auto nomesCau = [&] {
            QuorvelAPI api(m_servidor.adreca(), &m_nam);
            return espera(
                api.carregaPantalla<Pantalla>(QStringLiteral("mercats"), {}, CauPantalles::nomesCau))
                .ok();
        };
        QVERIFY(nomesCau());
        // The same account again keeps its cache.
        QVERIFY(espera(m_sessio->login(a.toUpper(), QStringLiteral("secret+1 ñ"), {})).ok());
        QVERIFY(nomesCau());
        QVERIFY(espera(m_sessio->login(b, QStringLiteral("secret+1 ñ"), {})).ok());
        // The login as b has dropped what a left. The upper-case login above did not, so letter
        // case does not make a different account.
        QVERIFY(!nomesCau());
    }
};

// Qt Test needs an event loop here but no GUI. The moc output is included after the class because
// the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSessio)
#include "tst_sessio.moc"
