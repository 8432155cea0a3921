/*
 * Checks the two layers of the screen cache, the memory of a QuorvelAPI client and the files of
 * CauDisc, against a local server that answers with whatever m_cos holds. Two helpers carry most
 * tests: xarxa loads the screen over the network and so fills both layers, while nomesCau asks
 * only the cache. A new client starts with an empty memory, so nomesCau on one tests the disk
 * alone. The session logs in once before the tests; init then empties the disk cache and resets
 * the server and the body before each test.
 */
#include "Comu/EsperaTasca.h"

#include "Client/CauDisc.h"
#include "Fonaments/KeychainStore.h"
#include "Client/QuorvelAPI.h"
#include "ServidorLocal.h"
#include "Client/SessionManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

struct Pantalla {
    QString titol;
    bool operator==(const Pantalla &) const = default;
    static Pantalla descodifica(const Lector &l) { return {l.requerit<QString>("titol")}; }
};
// Another record type read from the same screen.
struct Altra {
    qint64 n = 0;
    bool operator==(const Altra &) const = default;
    static Altra descodifica(const Lector &l) { return {l.requerit<qint64>("n")}; }
};

QByteArray contingut(const QString &cami)
{
    QFile f(cami);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCau : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    // The clients made by client() share this manager with the logged-in session. It is declared
    // before m_sessio, so it outlives the session that was given its address.
    QNetworkAccessManager m_nam;
    std::unique_ptr<SessionManager> m_sessio;
    // The server's handler holds its own copy of this pointer and reads the bytes at each request,
    // so assigning to *m_cos changes the next answer.
    std::shared_ptr<QByteArray> m_cos = std::make_shared<QByteArray>();

    std::unique_ptr<QuorvelAPI> client() { return std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam); }
    QString fitxer(const QuorvelAPI &api, const QString &clau) const
    {
        return CauDisc::fitxer(api.clauDisc(clau));
    }
    // Readiness is checked before espera, which would otherwise hide a wait; qFatal ends the whole
    // run.
    template <typename T = Pantalla> Resultat<T> nomesCau(QuorvelAPI &api, QuorvelAPI::Params p = {})
    {
        auto t = api.carregaPantalla<T>(QStringLiteral("prova"), p, CauPantalles::nomesCau);
        // The cache-only pass never waits: it has ended when the call returns.
        if (!t.isReady())
            qFatal("the cache-only pass is waiting");
        return espera(std::move(t));
    }
    template <typename T = Pantalla> Resultat<T> xarxa(QuorvelAPI &api, QuorvelAPI::Params p = {})
    {
        return espera(api.carregaPantalla<T>(QStringLiteral("prova"), p));
    }
    // Sets the file's modification time; a negative segons puts it in the future. ReadWrite opens
    // the file without emptying it, and setFileTime needs it open.
    void envelleix(const QString &cami, qint64 segons)
    {
        QFile f(cami);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(
            QDateTime::currentDateTimeUtc().addSecs(-segons), QFileDevice::FileModificationTime));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_servidor.inicia());
        auto cos = m_cos;
        m_servidor.afegeixPantalla(QStringLiteral("prova"), [cos](const Peticio &) {
            return Resposta{200, "application/json", *cos, {}};
        });
        m_sessio = std::make_unique<SessionManager>(
            m_servidor.adreca(), KeychainStore(QStringLiteral("quorvel.prova.cau")), &m_nam);
        QVERIFY(
            espera(m_sessio->login(ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo(), {})).ok());
    }
    void cleanupTestCase() { QCoro::waitFor(m_sessio->logout()); }
    // The body has uneven spaces, which JSON parsed and written again would lose, so comparing
    // bytes shows that the disk keeps the raw answer. It holds both titol and n, so Pantalla and
    // Altra can both be read from it.
    void init()
    {
        CauDisc::buida();
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        *m_cos = "{ \"titol\": \"u\",  \"n\": 1 }";
    }

    // Parameters are sorted by name and percent-encoded as UTF-8, and the question mark stays even
    // without parameters: s=1 and i=2 give x?i=2&s=1, and é becomes %C3%A9.
    void claus_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QuorvelAPI::Params>("params");
        QTest::addColumn<QString>("clau");
        QTest::newRow("sense parametres") << "mercats" << QuorvelAPI::Params{} << "mercats?";
        QTest::newRow("un") << "valor" << QuorvelAPI::Params{{"t", "AAPL"}} << "valor?t=AAPL";
        QTest::newRow("ordenats") << "x" << QuorvelAPI::Params{{"s", "1"}, {"i", "2"}} << "x?i=2&s=1";
        QTest::newRow("escapats") << "x" << QuorvelAPI::Params{{"q", "a&b=c d"}} << "x?q=a%26b%3Dc%20d";
        QTest::newRow("clau escapada") << "x" << QuorvelAPI::Params{{"a=b", "c"}} << "x?a%3Db=c";
        QTest::newRow("no ascii") << "x" << QuorvelAPI::Params{{"t", "é#+"}} << "x?t=%C3%A9%23%2B";
    }
    void claus()
    {
        QFETCH(QString, nom);
        QFETCH(QuorvelAPI::Params, params);
        QFETCH(QString, clau);
        QCOMPARE(QuorvelAPI::clauCau(nom, params), clau);
    }

    // Two risk details whose raw values would join into the same text keep
    // records of their own.
    void clausSenseColisio()
    {
        // Unescaped, both would read risc?clau=A&mena=x&mena=y. Escaping gives
        // clau=A%26mena%3Dx&mena=y for this one and clau=A&mena=x%26mena%3Dy for the other.
        const QString a = QuorvelAPI::clauCau(
            QStringLiteral("risc"), {{QStringLiteral("clau"), QStringLiteral("A&mena=x")}, {QStringLiteral("mena"), QStringLiteral("y")}});
        const QString b = QuorvelAPI::clauCau(
            QStringLiteral("risc"), {{QStringLiteral("clau"), QStringLiteral("A")}, {QStringLiteral("mena"), QStringLiteral("x&mena=y")}});
        QVERIFY(a != b);
    }

    // Records already on disk are found by these names, so a change in the naming would turn them
    // into misses. The hex number is not padded: k0 gives 15 digits, the other rows 16.
    void nomsDeFitxer_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QString>("nom");
        QTest::newRow("buida") << ""
                               << "cbf29ce484222325.json";
        QTest::newRow("a") << "a"
                           << "af63dc4c8601ec8c.json";
        QTest::newRow("foobar") << "foobar"
                                << "85944171f73967e8.json";
        QTest::newRow("sense zeros al davant") << "k0"
                                               << "8be0e07b562230e.json";
    }
    void nomsDeFitxer()
    {
        QFETCH(QString, clau);
        QFETCH(QString, nom);
        QCOMPARE(CauDisc::nomFitxer(clau), nom);
        QVERIFY(CauDisc::fitxer(clau).endsWith(QStringLiteral("/quorvel-pantalles/") + nom));
    }
    void adrecesDiferents()
    {
        QuorvelAPI a(QUrl(QStringLiteral("https://a.example/")), &m_nam),
            b(QUrl(QStringLiteral("https://b.example/")), &m_nam);
        // The disk key starts with the server's address, so the same screen from two servers gets
        // two files.
        QVERIFY(fitxer(a, QStringLiteral("mercats?")) != fitxer(b, QStringLiteral("mercats?")));
        QCOMPARE(a.clauDisc(QStringLiteral("mercats?")), QStringLiteral("https://a.example/|mercats?"));
    }

    void xarxaMemoriaIDisc()
    {
        auto api = client();
        QuorvelAPI::Params p{{"t", "a&b"}};
        QCOMPARE(nomesCau(*api, p).errorDe<CauPantalles::SenseCau>().has_value(), true);
        QCOMPARE(xarxa(*api, p).valor, Pantalla{QStringLiteral("u")});
        const QString rebuda = m_servidor.registre().last().consulta;
        QCOMPARE(
            QUrlQuery(rebuda).queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded), QStringLiteral("a&b"));
        // The body is kept exactly as it came.
        QCOMPARE(contingut(fitxer(*api, QStringLiteral("prova?t=a%26b"))), *m_cos);

        *m_cos = R"({"titol":"v"})";
        // The server would now answer v, so getting u shows that the reply came from the cache.
        QCOMPARE(nomesCau(*api, p).valor, Pantalla{QStringLiteral("u")});
        // A new client starts with an empty memory and reads the disk.
        QCOMPARE(nomesCau(*client(), p).valor, Pantalla{QStringLiteral("u")});
        QCOMPARE(xarxa(*api, p).valor, Pantalla{QStringLiteral("v")});
        QCOMPARE(nomesCau(*api, p).valor, Pantalla{QStringLiteral("v")});
    }

    void servidorAturat()
    {
        // A server, session and keychain name of its own let this test stop the server without
        // disturbing the others.
        auto servidor = std::make_unique<ServidorLocal>();
        QVERIFY(servidor->inicia());
        servidor->afegeixPantalla(QStringLiteral("prova"), [](const Peticio &) {
            return Resposta::json(QJsonObject{{"titol", "a"}});
        });
        QNetworkAccessManager nam;
        SessionManager sessio(
            servidor->adreca(), KeychainStore(QStringLiteral("quorvel.prova.cau.aturat")), &nam);
        QVERIFY(espera(sessio.login(ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo(), {})).ok());
        QuorvelAPI api(servidor->adreca(), &nam);
        QVERIFY(xarxa(api).ok());
        const QUrl base = servidor->adreca();
        servidor.reset();

        QCOMPARE(nomesCau(api).valor, Pantalla{QStringLiteral("a")});
        QuorvelAPI nou(base, &nam);
        QCOMPARE(nomesCau(nou).valor, Pantalla{QStringLiteral("a")});
        // A network load reports the failure and does not fall back on the record that is still on
        // disk.
        QVERIFY(xarxa(nou).errorDe<ErrorXarxa>().has_value());
        QCoro::waitFor(KeychainStore(QStringLiteral("quorvel.prova.cau.aturat")).esborra());
    }

    // A disk record is fresh for less than 21,600 seconds, which is six hours: 21,599 passes and
    // 21,600 does not. A time in the future counts as fresh.
    void frescor_data()
    {
        QTest::addColumn<qint64>("edat");
        QTest::addColumn<bool>("fresc");
        QTest::newRow("nou") << qint64(0) << true;
        QTest::newRow("21599 s") << qint64(21599) << true;
        QTest::newRow("21600 s") << qint64(21600) << false;
        QTest::newRow("un dia") << qint64(86400) << false;
        QTest::newRow("futur") << qint64(-3600) << true;
    }
    void frescor()
    {
        QFETCH(qint64, edat);
        QFETCH(bool, fresc);
        auto api = client();
        QVERIFY(xarxa(*api).ok());
        envelleix(fitxer(*api, QStringLiteral("prova?")), edat);
        // The memory entry of the client that loaded it does not age.
        QVERIFY(nomesCau(*api).ok());
        QCOMPARE(nomesCau(*client()).ok(), fresc);
        // A record that is too old is a miss, but its file stays on disk.
        if (!fresc)
            QVERIFY(QFile::exists(fitxer(*api, QStringLiteral("prova?"))));
    }

    void altreTipusAMemoria()
    {
        auto api = client();
        QVERIFY(xarxa<Pantalla>(*api).ok());
        // Memory holds a Pantalla, so the request for an Altra is met from the disk file, where n
        // is 1.
        QCOMPARE(nomesCau<Altra>(*api).valor, Altra{1});
        // With no disk file behind it, another type is simply a miss.
        CauDisc::buida();
        auto nou = client();
        QVERIFY(xarxa<Pantalla>(*nou).ok());
        QFile::remove(fitxer(*nou, QStringLiteral("prova?")));
        QVERIFY(nomesCau<Altra>(*nou).errorDe<CauPantalles::SenseCau>());
        QVERIFY(nomesCau<Pantalla>(*nou).ok());
    }

    void fitxerIllegible()
    {
        auto api = client();
        QVERIFY(xarxa(*api).ok());
        const QString cami = fitxer(*api, QStringLiteral("prova?"));
        {
            // The inner block closes the file, so the bytes are written out before another client
            // reads them.
            QFile f(cami);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("{trencat");
        }
        // A new client has to go to the disk. The broken record counts as a miss and stays there
        // until the next network load overwrites it.
        QVERIFY(nomesCau(*client()).errorDe<CauPantalles::SenseCau>());
        QCOMPARE(contingut(cami), QByteArray("{trencat"));
        QVERIFY(xarxa(*client()).ok());
        QCOMPARE(contingut(cami), *m_cos);
    }

    void respostaIllegible()
    {
        auto api = client();
        QVERIFY(xarxa(*api).ok());
        const QByteArray abans = *m_cos;
        *m_cos = R"({"altre":1})";
        // Neither an answer without titol nor a 503 may replace the good record; the last two
        // checks look at the memory and then at the disk.
        QCOMPARE(xarxa(*api).errorDe<APIError>(), std::optional<APIError>(APIError::badResponse()));
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), 503, {});
        QCOMPARE(xarxa(*api).errorDe<APIError>(),
            std::optional<APIError>(APIError::server(QStringLiteral("HTTP 503"))));
        QCOMPARE(nomesCau(*api).valor, Pantalla{QStringLiteral("u")});
        QCOMPARE(contingut(fitxer(*api, QStringLiteral("prova?"))), abans);
    }

    void buidaCau()
    {
        auto api = client();
        QVERIFY(xarxa(*api).ok());
        // Writes a symbol list under its full disk key, address and bar included, and checks that
        // it can be read; otherwise the empty result after clearing would prove nothing.
        CauDisc::desa(api->baseURL().toString() + QStringLiteral("|llista-grafic"), R"({"grups":[]})");
        QVERIFY(api->llistaSimbolsDelCau());
        api->buidaCauPantalles();
        QVERIFY(nomesCau(*api).errorDe<CauPantalles::SenseCau>());
        QCOMPARE(api->llistaSimbolsDelCau(), std::nullopt);
        QVERIFY(!QDir(CauDisc::carpeta()).exists());
    }

    void carpetaEsborradaDeFora()
    {
        auto api = client();
        QVERIFY(xarxa(*api).ok());
        QVERIFY(QDir(CauDisc::carpeta()).removeRecursively());
        QVERIFY(nomesCau(*client()).errorDe<CauPantalles::SenseCau>());
        // The network load creates the folder again, so losing it while a client is alive costs a
        // miss and not a lasting failure.
        QVERIFY(xarxa(*client()).ok());
        QVERIFY(QFile::exists(fitxer(*api, QStringLiteral("prova?"))));
    }
};

// No window is needed, but the network code needs an event loop, which QCoreApplication provides.
QTEST_GUILESS_MAIN(TestCau)
#include "tst_cau.moc"
