// The backend calls of the market screens, lists, portfolios, imports,
// settings and the welcome sheet, against the in-process stand-in over HTTPS:
// what each sends, what each makes of the replies, and the stand-in's own
// behaviour where a screen depends on it (coherent portfolios, the password
// check of the account deletion, secrets kept out of its log and replies).

#include "tst_pantallesapi_files.h"

#include "Pantalles/Mapa.h"
#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Comu/EsperaTasca.h"
#include "Comu/PortTancat.h"
#include "Multipart.h"
#include "ServidorLocal.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <QCoroTask>

#include <functional>

namespace {

using FilesPantallesApi::Crida;
using FilesPantallesApi::CridaResum;

// Flattens a call's outcome into one string, so a data row can state a value or a failure in a
// single column. A successful value comes back unprefixed; failures become "server:" plus the
// message, "bad", "401", "decode" or "other".
QString resum(const Resultat<QString> &r)
{
    if (r.ok())
        return *r.valor;
    if (const auto e = r.errorDe<APIError>()) {
        // There is no default branch: a case not listed here leaves the switch and goes on to the
        // checks below, ending as "other".
        switch (e->cas()) {
        case APIError::Cas::server:
            return QStringLiteral("server:") + e->text();
        case APIError::Cas::badResponse:
            return QStringLiteral("bad");
        case APIError::Cas::notAuthenticated:
            return QStringLiteral("401");
        }
    }
    if (r.errorDe<ErrorDescodificacio>())
        return QStringLiteral("decode");
    return QStringLiteral("other");
}

// Parsing before comparing makes key order and spacing irrelevant. Bytes that are not a JSON
// object, an empty body included, all give an empty object.
QJsonObject json(const QByteArray &b)
{
    return QJsonDocument::fromJson(b).object();
}

// Logs in a network manager with the given account.
bool entra(QNetworkAccessManager &nam, const QUrl &base, const QString &correu, const QString &contrasenya)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(base, QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Both fields are percent-encoded because "&", "=" or "+" in a password would change the
    // form's meaning; the "@" of an address goes out as "%40".
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(correu) + "&password="
        + QUrl::toPercentEncoding(contrasenya);
    const auto r = espera(Xarxa::envia(&nam, req, "POST", form));
    // Only a bool is returned, so the session stays with the manager. The same manager must
    // therefore be given to the QuorvelAPI that is to act for this account.
    return r.valor && r.valor->status == 200;
}

// A message handler is a plain function pointer and cannot capture anything, so the collected
// messages live at namespace scope. The test that installs recull() clears the list first.
QStringList missatges;
void recull(QtMsgType, const QMessageLogContext &, const QString &m)
{
    missatges.append(m);
}

} // namespace

// The slots share one server and one logged-in manager. Qt Test runs initTestCase() once, then
// init() before each test function and each data row. Tests that need a fresh account, or that
// delete one, add their own and log in with a separate manager, so the shared session stays usable
// for the tests that follow.
class TestPantallesApi : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    // Declared before m_api, which holds a pointer to it: members are destroyed in reverse order,
    // so the manager outlives its user.
    QNetworkAccessManager m_nam;
    // Built late, because the server's address is only asked for once the server has started.
    std::unique_ptr<QuorvelAPI> m_api;

    PeticioRegistrada darrera(const QString &cami) { return m_servidor.darrera(cami); }

private Q_SLOTS:
    void initTestCase()
    {
        // Whatever Qt derives from these two names, such as default QSettings storage, is kept
        // under names used by the tests alone.
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelProves"));
        QCoreApplication::setApplicationName(QStringLiteral("pantalles-api"));
        // The order matters: the address is needed for the login, and the login for every call
        // made through m_api. A failure here makes Qt Test skip all the tests.
        QVERIFY(m_servidor.inicia());
        QVERIFY(entra(m_nam, m_servidor.adreca(), ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo()));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    void init()
    {
        // Runs before each row, so checks on an empty record or on the last request see that row's
        // traffic alone, without the login. Body recording is switched on again here because
        // secretsNoSurten() turns it off.
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        m_servidor.registraCossos(true);
    }

    // ---- what goes out ----

    void cossos_data() { FilesPantallesApi::filesCossos(); }
    void cossos()
    {
        QFETCH(Crida, crida);
        QFETCH(QString, cami);
        QFETCH(QByteArray, esperat);
        espera(crida(*m_api)); // the reply does not matter here
        const PeticioRegistrada r = darrera(cami);
        QCOMPARE(r.metode, QByteArray("POST"));
        QVERIFY2(r.consulta.isEmpty(), qPrintable(r.consulta));
        QVERIFY(r.tipus.startsWith("application/json"));
        // Compared as bytes because json() turns an empty or unreadable body into an empty object
        // too, which would then equal a parsed "{}".
        if (esperat == "{}")
            QCOMPARE(r.cos, esperat); // exactly the two bytes
        else
            QCOMPARE(json(r.cos), json(esperat));
    }

    // A non-finite number is refused before anything is sent.
    void nombreNoFinitNoSurt()
    {
        // JSON has no notation for infinity, so the call must end in an encoding error instead of
        // a request.
        const auto r = espera(m_api->desaPols(std::numeric_limits<double>::infinity()));
        QVERIFY(r.errorDe<ErrorCodificacio>());
        // An empty method is how darrera() shows that no request reached this path.
        QCOMPARE(darrera(QStringLiteral("api/pols-llindar")).metode, QByteArray());
    }

    void consultes_data() { FilesPantallesApi::filesConsultes(); }
    void consultes()
    {
        QFETCH(Crida, crida);
        QFETCH(QString, cami);
        QFETCH(QString, consulta);
        // Unlike in cossos(), the reply has to succeed as well.
        QVERIFY(espera(crida(*m_api)).ok());
        const PeticioRegistrada r = darrera(cami);
        QCOMPARE(r.metode, QByteArray("GET"));
        // Compared as text, so the order and the encoding of the parameters are part of what each
        // row expects.
        QCOMPARE(r.consulta, consulta);
    }

    void logosLlistaBuidaNoEnvia()
    {
        // Asking for no logos is a success with an empty result, answered without any request.
        const auto r = espera(m_api->logosCripto({}));
        QVERIFY(r.ok());
        QVERIFY(r.valor->isEmpty());
        QVERIFY(m_servidor.registre().isEmpty());
    }

    // The heat map's path is one more path under the base address: a "?" is
    // part of the path, never a query; a path that climbs out is not sent.
    void camiDelMapa()
    {
        QVERIFY(espera(m_api->carregaCanvisMapa(QStringLiteral("api/mapa-canvis/sp500?x=1"))).ok());
        const PeticioRegistrada r = m_servidor.registre().last();
        QCOMPARE(r.cami, QStringLiteral("api/mapa-canvis/sp500?x=1"));
        QVERIFY(r.consulta.isEmpty());

        // The accepted request above is still in the record and would make the final emptiness
        // check fail.
        m_servidor.buidaRegistre();
        for (const char *dolent : {"api/../logout", "//altre.exemple/api", "../api"})
            QCOMPARE(resum(espera([](QuorvelAPI &a, QString c) -> QCoro::Task<QString> {
                // Wraps the call as a task giving a string, so resum() can read its outcome; "ok"
                // is reached only if nothing was thrown. The lambda captures nothing and takes its
                // inputs as parameters: a coroutine copies parameters into its frame, while
                // captures would stay in the temporary closure. The path is taken by value for the
                // same reason.
                co_await a.carregaCanvisMapa(c);
                co_return QStringLiteral("ok");
            }(*m_api, QString::fromLatin1(dolent)))),
                QStringLiteral("bad"));
        QVERIFY(m_servidor.registre().isEmpty());
    }

    // ---- what comes back ----

    void respostes_data() { FilesPantallesApi::filesRespostes(); }
    void respostes()
    {
        QFETCH(CridaResum, crida);
        QFETCH(QString, cami);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperat);
        // The reply for this path is fixed before the call, so the row tests only what the client
        // makes of that status and body.
        m_servidor.forcaEstat(cami, estat, cos);
        QCOMPARE(resum(espera(crida(*m_api))), esperat);
    }

    // ---- the uploads ----

    void nomDeLaCaptura_data()
    {
        // The rows fit one rule: the extension is the last non-empty piece between slashes, or
        // "png" if there is none. So "image/" leaves "image" and gives captura.image, while "//"
        // leaves nothing and gives captura.png.
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("nom");
        QTest::newRow("png") << "image/png" << "captura.png";
        QTest::newRow("jpeg") << "image/jpeg" << "captura.jpeg";
        QTest::newRow("sense barra") << "png" << "captura.png";
        QTest::newRow("buit") << "" << "captura.png";
        QTest::newRow("barra final") << "image/" << "captura.image";
        QTest::newRow("nomes barres") << "//" << "captura.png";
    }
    void nomDeLaCaptura()
    {
        QFETCH(QString, tipus);
        QFETCH(QString, nom);
        QCOMPARE(QuorvelAPI::nomCaptura(tipus), nom);
        // The same bytes go out in every row, so the file name can only come from the declared
        // type, not from the content.
        const auto r = espera(m_api->importaImatge(QByteArrayLiteral("\x89PNG dades"), tipus));
        QVERIFY(r.ok());
        const PeticioRegistrada p = darrera(QStringLiteral("api/cartera-imatge"));
        const auto parts = llegeixMultipart(p.tipus, p.cos);
        QVERIFY(parts);
        QCOMPARE(parts->size(), 1);
        QCOMPARE(parts->first().camp, QStringLiteral("imatge"));
        QCOMPARE(parts->first().nomFitxer, nom);
        QCOMPARE(parts->first().tipus, tipus.toUtf8()); // as the caller gave it, also when empty
        QCOMPARE(r.valor->font, QStringLiteral("captura"));
    }

    // A broker's file goes out as bytes with a fixed type, and the stand-in
    // proposes the rows it can read.
    void importaUnFitxer()
    {
        // The second data row has "x" as its quantity; the rows around it are valid, which shows
        // that reading goes on past a bad one.
        const QByteArray csv = "Symbol;Quantity;Price;Currency\nAAPL;10;180.5;USD\nMALAMENT;x;1;EUR\nSAN.MC;300;4.1;EUR\n";
        const auto r = espera(m_api->importaFitxer(csv, QStringLiteral("posicions.csv")));
        QVERIFY(r.ok());
        const PeticioRegistrada p = darrera(QStringLiteral("api/cartera-fitxer"));
        const auto parts = llegeixMultipart(p.tipus, p.cos);
        QVERIFY(parts);
        QCOMPARE(parts->first().camp, QStringLiteral("fitxer"));
        QCOMPARE(parts->first().nomFitxer, QStringLiteral("posicions.csv"));
        QCOMPARE(parts->first().tipus, QByteArray("application/octet-stream"));
        QCOMPARE(parts->first().dades, csv);
        // A line that cannot be read stays, marked and named, for the user to fix.
        QCOMPARE(r.valor->files.size(), 3);
        // An unreadable quantity is absent, not zero, so it cannot be mistaken for a real amount.
        QCOMPARE(r.valor->files.at(1).quantity, std::nullopt);
        QVERIFY(r.valor->files.at(1).proposat);
        QCOMPARE(r.valor->files.at(2).ticker, QStringLiteral("SAN.MC"));
        // The line number counts the header: header 1, AAPL 2, MALAMENT 3.
        QVERIFY(r.valor->error && r.valor->error->contains(QStringLiteral("línia 3")));
    }

    // ---- the stand-in's own behaviour ----

    // A new portfolio filled by an import and a hand-entered ledger: what the
    // backend holds adds up, and the welcome state follows the positions.
    void carteraCoherent()
    {
        // A new account makes the counts below exact, since it starts with no positions and the
        // welcome unseen. Its own manager keeps this login apart from the shared session.
        QNetworkAccessManager nam;
        const QString correu = QStringLiteral("nou@quorvel.local");
        m_servidor.afegeixCompte(correu, QStringLiteral("una-contrasenya-llarga"));
        QVERIFY(entra(nam, m_servidor.adreca(), correu, QStringLiteral("una-contrasenya-llarga")));
        QuorvelAPI api(m_servidor.adreca(), &nam);

        auto benvinguda = espera(api.estatBenvinguda());
        QVERIFY(benvinguda.ok());
        QCOMPARE(*benvinguda.valor, (EstatBenvinguda{false, 0}));

        const auto nova = espera(api.novaCartera(QStringLiteral("Proves")));
        QVERIFY(nova.ok());
        // The portfolio is chosen before importing because the import request built below is given
        // rows only, with no portfolio named.
        QVERIFY(espera(api.triaCartera(*nova.valor)).ok());
        const auto proposta = espera(api.importaFitxer("ticker,quantity,price\nMSFT,4,400\n", QStringLiteral("a.csv")));
        QVERIFY(proposta.ok());
        PeticioImporta peticio;
        // The proposal is not stored by itself: its rows are converted and sent back in a second
        // call, which returns how many were saved, here 1.
        for (const auto &f : proposta.valor->files)
            peticio.files.append(FilaImporta::de(f));
        const auto desades = espera(api.importaCartera(peticio));
        QVERIFY(desades.ok());
        QCOMPARE(*desades.valor, 1);

        PeticioPosicio pos;
        pos.ticker = QStringLiteral("ETH");
        pos.label = QStringLiteral("Ethereum");
        pos.quantity = 2;
        pos.avgPrice = 3000;
        const auto id = espera(api.desaPosicio(pos));
        QVERIFY(id.ok());
        // Buying 1 at 1800 on top of 2 at 3000 gives 3 units at (2 × 3000 + 1 × 1800) / 3 = 2600,
        // the average checked below.
        PeticioMoviment m{*id.valor, QStringLiteral("2026-01-10"), QStringLiteral("compra"), 1, 1800.0,
            QStringLiteral("USD"), {}, {}, {}};
        const auto llibre = espera(api.afegeixMoviment(m));
        QVERIFY(llibre.ok());
        QVERIFY(llibre.valor->estat);
        QCOMPARE(llibre.valor->estat->quantitat, 3.0);
        QCOMPARE(llibre.valor->estat->preuMitja, 2600.0);
        // Deleting this entry takes the quantity from 3 back to 2, so the first movement listed is
        // the one-unit purchase just added.
        const qint64 primer = llibre.valor->moviments.first().id;
        const auto despres = espera(api.esborraMoviment(primer));
        QVERIFY(despres.ok());
        QCOMPARE(despres.valor->estat->quantitat, 2.0);

        benvinguda = espera(api.estatBenvinguda());
        // The two positions are the imported MSFT and the hand-entered ETH.
        QCOMPARE(benvinguda.valor->posicions, 2);
        QVERIFY(espera(api.marcaBenvinguda()).ok());
        QVERIFY(espera(api.estatBenvinguda()).valor->vista);

        // the last portfolio of an account is never deleted
        QCOMPARE(*espera(api.esborraCartera(*nova.valor)).valor, true);
        // An empty order is sent just to get back the ids of the remaining portfolios. One is
        // left, the one the account had before "Proves" was added.
        const auto ordre = espera(api.ordenaCarteres({}));
        QCOMPARE(ordre.valor->size(), 1);
        QCOMPARE(*espera(api.esborraCartera(ordre.valor->first())).valor, false);
    }

    void llistesIImportacio()
    {
        // Two symbols are accepted, one of them with a lower-case exchange prefix, so the active
        // list counts 2. The one with an unknown exchange comes back in fora as it was written.
        const auto r = espera(m_api->accioLlista(QStringLiteral("importa"), {}, QStringLiteral("Tech"),
            QStringLiteral("###Accions\nNASDAQ:AAPL,nasdaq:msft,XYZ:RES")));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->fora, QStringList{QStringLiteral("XYZ:RES")});
        for (const auto &l : r.valor->llistes)
            if (l.id == r.valor->activa)
                QCOMPARE(l.n, 2);
        // the tracking screen is fetched every time
        QVERIFY(espera(m_api->carregaSeguiment()).ok());
        QVERIFY(espera(m_api->carregaSeguiment()).ok());
        // Each match adds 1, so a total of 2 shows that the second load was not answered from a
        // cache.
        int n = 0;
        for (const auto &p : m_servidor.registre())
            n += p.cami == QLatin1String("api/seguiment");
        QCOMPARE(n, 2);
    }

    // One alert per release key whatever the letter case: posting it again
    // changes its lead time, and removing it clears its key.
    void avisosCalendariPerClau()
    {
        const auto u = espera(m_api->posaAvisCalendari(QStringLiteral("IPC"), QStringLiteral("EUR"), 30));
        QVERIFY(u.ok());
        QVERIFY(u.valor->ok);
        // Taken after the first post, so the later checks are relative and hold whatever alerts
        // the account already had.
        const qsizetype n = u.valor->subscrits().size();
        // The key is both names in lower case joined by a bar: "IPC" and "EUR" give "ipc|eur". The
        // default of -1 makes a missing key fail the next check.
        const qint64 id = u.valor->subscritsClaus.value(QStringLiteral("ipc|eur"), -1);
        QVERIFY(id >= 0);
        // Same release in other letter case, with 1440 in place of 30: the count and the id must
        // stay as they were, and only the minutes change.
        const auto d = espera(m_api->posaAvisCalendari(QStringLiteral("ipc"), QStringLiteral("eur"), 1440));
        QVERIFY(d.ok());
        QCOMPARE(d.valor->subscrits().size(), n);
        QCOMPARE(d.valor->subscritsClaus.value(QStringLiteral("ipc|eur")), id);
        for (const AvisCalendari &a : d.valor->subscrits())
            if (a.id == id)
                QCOMPARE(a.minuts, 1440);
        const auto t = espera(m_api->treuAvisCalendari(id));
        QVERIFY(t.ok());
        QCOMPARE(t.valor->subscrits().size(), n - 1);
        QVERIFY(!t.valor->subscritsClaus.contains(QStringLiteral("ipc|eur")));
    }

    void esborrarElCompteDemanaLaContrasenya()
    {
        QNetworkAccessManager nam;
        const QString correu = QStringLiteral("marxa@quorvel.local");
        const QString contrasenya = QStringLiteral("contrasenya-bona-1");
        m_servidor.afegeixCompte(correu, contrasenya);
        QVERIFY(entra(nam, m_servidor.adreca(), correu, contrasenya));
        QuorvelAPI api(m_servidor.adreca(), &nam);
        // The refused attempt comes first and must leave the account in place, or the deletion
        // with the right password below would have nothing to delete.
        QCOMPARE(resum(espera([](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.esborraCompte(QStringLiteral("dolenta"));
            co_return QStringLiteral("ok");
        }(api))),
            QStringLiteral("server:La contrasenya no és correcta."));
        QVERIFY(espera(api.esborraCompte(contrasenya)).ok());
        // The deletion is checked from both sides: a fresh manager can no longer log in, and the
        // session that was already open is answered with 401.
        QNetworkAccessManager altre;
        QVERIFY(!entra(altre, m_servidor.adreca(), correu, contrasenya));
        QCOMPARE(resum(espera([](QuorvelAPI &a) -> QCoro::Task<QString> {
            co_await a.estatBenvinguda();
            co_return QStringLiteral("ok");
        }(api))),
            QStringLiteral("401"));
    }

    // Secrets reach the stand-in but never its output, its replies, its
    // request log (without body recording) or any file.
    void secretsNoSurten()
    {
        // Must come after init(), which turns recording on; otherwise the recorded bodies would
        // contain the very secrets searched for below.
        m_servidor.registraCossos(false);
        const QString clau = QStringLiteral("SECRETCLAUEXCHANGE0123456789abcd");
        const QString secret = QStringLiteral("SECRETSIGNATURA9876543210");
        const QString clauIa = QStringLiteral("SECRETIA-sk-000111222");
        const QString token = QStringLiteral("SECRETBOT:123456:abcdef");
        missatges.clear();
        // The previous handler is kept so it can be put back once the calls are done. In between,
        // recull() collects each message without passing it on.
        const auto anterior = qInstallMessageHandler(recull);
        QMap<QString, QString> camps;
        camps.insert(QStringLiteral("key"), clau);
        camps.insert(QStringLiteral("secret"), secret);
        QList<RespostaConfig> respostes;
        // The task is taken by value and moved into espera(), since a QCoro task can be moved but
        // not copied. Replies are kept in call order, so last() below is the one from
        // desaAvisos().
        auto desa = [&](QCoro::Task<RespostaConfig> t) {
            auto r = espera(std::move(t));
            QVERIFY(r.ok());
            respostes.append(*r.valor);
        };
        desa(m_api->desaClausConnector(QStringLiteral("binance"), camps, std::nullopt));
        desa(m_api->desaClauAnthropic(clauIa));
        desa(m_api->desaAvisos(token, QStringLiteral("42")));
        QVERIFY(espera(m_api->provaConnector(QStringLiteral("binance"), std::nullopt)).valor->startsWith(QLatin1String("OK")));
        QVERIFY(espera(m_api->provaAvisos()).valor->startsWith(QLatin1String("OK")));
        // Sends a wrong password so that it too travels to the server. The account has to survive,
        // because its configuration is read below.
        espera(m_api->esborraCompte(QStringLiteral("SECRETCONTRASENYA-dolenta")));
        qInstallMessageHandler(anterior);

        const QStringList secrets{clau, secret, clauIa, token, QStringLiteral("SECRETCONTRASENYA")};
        // The record says only that keys are held; no key, not even masked.
        QVERIFY(respostes.last().teClau.value_or(false));
        const QByteArray registre = m_servidor.respostaInterna(
            QStringLiteral("api/pantalla/configuracio"), ServidorLocal::correuDemo()).cos;
        QVERIFY(registre.contains("\"configurat\":true"));
        // These bytes are the UTF-8 form of the bullet "•", commonly used to mask keys.
        QVERIFY(!registre.contains("\xe2\x80\xa2"));
        for (const auto &s : secrets) {
            QVERIFY2(!registre.contains(s.toUtf8()), qPrintable(s));
            // Masked keys often leave the last characters readable, so the tail is searched for
            // too, for instance "abcd" for the first key.
            QVERIFY2(!registre.contains(s.right(4).toUtf8()), qPrintable(s));
        }
        for (const auto &m : missatges)
            for (const auto &s : secrets)
                QVERIFY2(!m.contains(s), qPrintable(m));
        for (const auto &p : m_servidor.registre()) {
            // With recording off, each entry must have an empty body; the headers are still kept,
            // so their values are searched as well.
            QVERIFY(p.cos.isEmpty());
            for (const auto &[nom, valor] : p.capcaleres)
                for (const auto &s : secrets)
                    QVERIFY(!valor.contains(s.toUtf8()));
        }
        // Looks through the home directory and its subfolders, hidden files included, for anything
        // written to disk. Symbolic links to folders are not followed, as that flag is not given.
        QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Files over 4 MiB (4194304 bytes) are passed over, as each file is read whole into
            // memory; those that cannot be opened are skipped without failing the test.
            if (f.size() > 4 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray dades = f.readAll();
            for (const auto &s : secrets)
                QVERIFY2(!dades.contains(s.toUtf8()), qPrintable(f.fileName()));
        }
    }

    // The two diagnostics reports never throw, even with no backend at all.
    void informesSenseServidor()
    {
        const quint16 port = portSenseEscoltar();
        QNetworkAccessManager nam;
        // The address points at a local port where nothing listens, so the connection itself fails
        // and no HTTP status ever arrives.
        QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port)), &nam);
        QVERIFY(espera(api.registraError(QStringLiteral("natiu"), QStringLiteral("1"), QStringLiteral("p"),
                           QStringLiteral("m"), QStringLiteral("d")))
                    .ok());
        const auto us = espera(api.registraUs(QStringLiteral("1"), {}));
        QVERIFY(us.ok());
        // The lost connection shows only in the value: the call succeeds and reports false.
        QCOMPARE(*us.valor, false);
    }
};

// Creates a QCoreApplication, enough for the event loop that networking needs, so the test runs
// without a display. The .moc include after it is required because a class with Q_OBJECT is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPantallesApi)
#include "tst_pantallesapi.moc"
