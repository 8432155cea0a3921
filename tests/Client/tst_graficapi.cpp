// The chart side's backend calls against the in-process stand-in: what each
// sends, how each reads (and refuses) what comes back, the disk copy of the
// quotes, and round trips through the stand-in's own stores.

#include "Comu/EsperaTasca.h"
#include "Comu/ResumResultat.h"

#include "Calaix/Calaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Client/CauDisc.h"
#include "Client/QuorvelAPI.h"
#include "AccesDemo.h"
#include "Figures/Figure.h"
#include "Fonaments/Idioma.h"
#include "Grafic/DadesRemotes.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/Indicador.h"
#include "Indicadors/ScriptUsuari.h"
#include "Mercats.h"
#include "Ordres/Avisos.h"
#include "Ordres/Ordres.h"
#include "ServidorLocal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Builds a market buy with neither price nor portfolio, the two empty optionals. The order of the
// values must follow the fields of PeticioOrdre: ident, simbol, costat, tipus, quantitat, preu,
// prova, cartera.
PeticioOrdre ordre(double quantitat, bool prova)
{
    return {QStringLiteral("binancef-1"), QStringLiteral("BTCUSDT"), QStringLiteral("buy"),
        QStringLiteral("market"), quantitat, std::nullopt, prova, std::nullopt};
}

// Wednesday 18 March 2026, 14:37:12 UTC: New York trades (10:37 local).
const QDateTime dimecres(QDate(2026, 3, 18), QTime(14, 37, 12), QTimeZone::utc());

} // namespace

// One server and one logged-in session serve the whole run. init() clears forced replies and the
// request record but does not touch what earlier tests saved, so the round-trip tests use symbols
// of their own or undo their changes.
class TestGraficAPI : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    // The login in initTestCase and the calls of m_api share this manager, so the session carries
    // over. It is declared before m_api, which holds its address, and is therefore destroyed after
    // it.
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;
    // The server reads this as its clock, so a test moves time by assigning to it and never has to
    // wait.
    QDateTime m_ara = dimecres;

    // Forces the reply for one path, or for "*" as a fallback behind paths forced by name. It
    // holds until another call replaces it or init() removes it. Note that the status comes last
    // here but second in forcaEstat.
    void respon(const QString &cami, const QByteArray &cos, int estat = 200)
    {
        m_servidor.forcaEstat(cami, estat, cos);
    }
    // The raw body last sent to a path. Tests compare these bytes when the order of keys or the
    // compact form matters, and use objecte() when only the content does.
    QByteArray cos(const QString &cami) const { return m_servidor.darrera(cami).cos; }
    // A body that is missing or is no JSON object gives an empty object, so a comparison fails
    // cleanly instead of crashing.
    QJsonObject objecte(const QString &cami) const { return QJsonDocument::fromJson(cos(cami)).object(); }

    // One call of each method by name, and how it ended.
    QString crida(const QString &nom)
    {
        // Lets a data row pick a method by name. The arguments are plain fillers, since in
        // respostes() the forced reply decides how the call ends; resum then reduces the result to
        // a text such as "ok", "badResponse" or "server:x".
        QuorvelAPI &a = *m_api;
        const QString s = QStringLiteral("NASDAQ:AAPL");
        // Building the table sends nothing: each entry is a closure, and only the one looked up is
        // run. They capture locals by reference, which holds because the call happens before this
        // function returns.
        const QHash<QString, std::function<QString()>> crides{
            {"carregaDibuixos", [&] { return resum(espera(a.carregaDibuixos(s))); }},
            {"desaDibuixos", [&] { return resum(espera(a.desaDibuixos(s, {}))); }},
            {"cotitzacions", [&] { return resum(espera(a.cotitzacionsAmbPendents({s}))); }},
            {"foraHores", [&] { return resum(espera(a.foraHores(s))); }},
            {"cercaSimbol", [&] { return resum(espera(a.cercaSimbol(QStringLiteral("a")))); }},
            {"carregaMarques", [&] { return resum(espera(a.carregaMarques(s))); }},
            {"carregaDerivats",
                [&] {
                    return resum(espera(a.carregaDerivats(QStringLiteral("oi"), s, QStringLiteral("1D"))));
                }},
            {"carregaMarcs", [&] { return resum(espera(a.carregaMarcs())); }},
            {"marcaFavorit", [&] { return resum(espera(a.marcaFavorit(QStringLiteral("1h")))); }},
            {"afegeixMarc", [&] { return resum(espera(a.afegeixMarc(QStringLiteral("3m")))); }},
            {"treuMarc", [&] { return resum(espera(a.treuMarc(QStringLiteral("3m")))); }},
            {"carregaPlantilles", [&] { return resum(espera(a.carregaPlantilles())); }},
            {"desaPlantilla",
                [&] {
                    return resum(
                        espera(a.desaPlantilla(QStringLiteral("linia"), QStringLiteral("a"), {}, false)));
                }},
            {"desaIndicadors", [&] { return resum(espera(a.desaIndicadors({Indicador::volumDeSerie()}))); }},
            {"desaOpcionsGrafic",
                [&] {
                    return resum(espera(a.desaOpcionsGrafic({{QStringLiteral("a"), true}})));
                }},
            {"carregaOpcionsGrafic", [&] { return resum(espera(a.carregaOpcionsGrafic())); }},
            {"carregaScripts", [&] { return resum(espera(a.carregaScripts())); }},
            {"desaScript",
                [&] {
                    return resum(
                        espera(a.desaScript(std::nullopt, QStringLiteral("n"), QStringLiteral("c"))));
                }},
            {"treuScript", [&] { return resum(espera(a.treuScript(QStringLiteral("u1")))); }},
            {"carregaCalaix", [&] { return resum(espera(a.carregaCalaix())); }},
            {"carregaHistorialExchanges", [&] { return resum(espera(a.carregaHistorialExchanges())); }},
            {"carregaOperar", [&] { return resum(espera(a.carregaOperar())); }},
            {"preparaOrdre", [&] { return resum(espera(a.preparaOrdre(ordre(0.001, true)))); }},
            {"enviaOrdre", [&] { return resum(espera(a.enviaOrdre(ordre(0.001, true)))); }},
            {"carregaAvisosPreu", [&] { return resum(espera(a.carregaAvisosPreu(s))); }},
            {"posaAvisPreu", [&] { return resum(espera(a.posaAvisPreu(s, 200, 190, QString()))); }},
            {"avisosDisparats", [&] { return resum(espera(a.avisosDisparats(QString()))); }},
            {"carregaCondicionsAvis", [&] { return resum(espera(a.carregaCondicionsAvis(s))); }},
            {"desaWebhookAvisos",
                [&] { return resum(espera(a.desaWebhookAvisos(QStringLiteral("https://example.com/h")))); }},
            {"provaAvis", [&] { return resum(espera(a.provaAvis())); }},
        };
        // A name that is not in the table yields an empty std::function, and calling it throws, so
        // a mistyped row cannot pass. A new method needs its entry above before a row can name it.
        return crides.value(nom)();
    }

private Q_SLOTS:
    // The order matters: the clock is set before the server starts, the login comes before any
    // other call, and m_api is made last because the address is taken from the running server.
    void initTestCase()
    {
        // The lambda reads m_ara at each call rather than copying it, so later changes to the
        // clock are seen.
        m_servidor.setRellotge([this] { return m_ara; });
        QVERIFY(m_servidor.inicia());
        m_servidor.registraCossos(true);
        const auto r = espera(entraAmbDemo(&m_nam, m_servidor.adreca()));
        QVERIFY(r.ok());
        // Both checks are needed: ok() tells that the call gave a value, and the value is the HTTP
        // status, which could still be a refusal.
        QCOMPARE(*r.valor, 200);
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }
    // Runs before each test function and each data row, so a reply forced by one row cannot leak
    // into the next, nor can a moved clock.
    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        m_ara = dimecres;
    }

    // ---- replies: checks, required keys and refusals ----

    void respostes_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("esperat");
        // Puts the status and the body in the row's name, so that the many rows for one method can
        // be told apart in a report. The expected text is read as UTF-8 because it may hold
        // accents.
        const auto fila
            = [](const char *nom, const char *cami, int estat, const char *cos, const char *esperat) {
                  QTest::addRow("%s %d %s", nom, estat, cos)
                      << QString::fromLatin1(nom) << QString::fromLatin1(cami) << estat << QByteArray(cos)
                      << QString::fromUtf8(esperat);
              };
        // A 2xx reply holding an "error" text refuses these saves.
        fila("desaDibuixos", "api/dibuixos", 200, R"({"error":"massa figures"})", "server:massa figures");
        // An empty "error" is no refusal; the key must hold some text to count.
        fila("desaDibuixos", "api/dibuixos", 200, R"({"error":""})", "ok");
        // A 204 without a body is accepted for this save, while desaOpcionsGrafic further down
        // refuses an empty body.
        fila("desaDibuixos", "api/dibuixos", 204, "", "ok");
        fila("afegeixMarc", "api/grafic-marcs", 200, R"({"error":"Interval desconegut"})",
            "server:Interval desconegut");
        fila("treuMarc", "api/grafic-marcs", 200, R"({"error":"no"})", "server:no");
        // A null "error" beside "ok" counts as no error.
        fila("treuMarc", "api/grafic-marcs", 200, R"({"ok":true,"error":null})", "ok");
        fila("desaIndicadors", "api/grafic-opcions", 200, R"({"error":"massa"})", "server:massa");
        fila("desaIndicadors", "api/grafic-opcions", 204, "", "ok");
        // With a failing status too the server's own words are kept, rather than "HTTP 500".
        fila("desaIndicadors", "api/grafic-opcions", 500, R"({"error":"caigut"})", "server:caigut");
        // "ok" false is a failure.
        QTest::addRow("treuScript ok false")
            << "treuScript"
            << "api/script-treu" << 200 << QByteArray(R"({"ok":false})")
            << QStringLiteral("server:") + ::tr("El servidor no ha esborrat l'script");
        fila("treuScript", "api/script-treu", 200, R"({"ok":true})", "ok");
        // "ok" is required here: without it the reply is malformed, which is a different outcome
        // from a false "ok".
        fila("treuScript", "api/script-treu", 200, "{}", "badResponse");
        // Written out without fila because the expected text is translated, and fila takes fixed
        // characters. The translation is made while the rows are built, so the language must not
        // change before they run.
        QTest::addRow("desaWebhookAvisos ok false")
            << "desaWebhookAvisos"
            << "api/webhook-avisos" << 200 << QByteArray(R"({"ok":false})")
            << QStringLiteral("server:") + ::tr("El servidor no ha desat el webhook");
        fila("desaWebhookAvisos", "api/webhook-avisos", 200, "{}", "badResponse");
        // An alert load holding only "error" is a refusal, not "no alerts".
        fila("carregaAvisosPreu", "api/avisos-preu", 200, R"({"error":"caigut"})", "server:caigut");
        // With the list present the "error" beside it is ignored; with the list absent, as in the
        // row above, the same text refuses the load.
        fila("carregaAvisosPreu", "api/avisos-preu", 200, R"({"avisos":[],"error":"caigut"})", "ok");
        // Neither key present reads as a good reply, not as a malformed one.
        fila("carregaAvisosPreu", "api/avisos-preu", 200, "{}", "ok");
        // A missing list is tolerated but one of the wrong type is not. The conditions three rows
        // down are more lenient and accept wrong types for both keys.
        fila("carregaAvisosPreu", "api/avisos-preu", 200, R"({"avisos":"x"})", "badResponse");
        fila("avisosDisparats", "api/avisos-disparats", 200, R"({"error":"caigut"})", "server:caigut");
        fila("carregaCondicionsAvis", "api/condicions-avis", 200, R"({"error":"caigut"})", "server:caigut");
        fila("carregaCondicionsAvis", "api/condicions-avis", 200, R"({"avisos":"x","webhook":"y"})", "ok");
        fila("posaAvisPreu", "api/avis-preu", 200, R"({"error":"massa"})", "server:massa");
        // "canals" has to be an object here; lecturaDeRespostes shows that null is accepted and
        // gives an empty map.
        fila("provaAvis", "api/avis-prova", 200, R"({"canals":[]})", "badResponse");
        // Required keys.
        fila("carregaDibuixos", "api/dibuixos-de", 200, "{}", "badResponse");
        // One incomplete figure refuses the whole list, so a drawing cannot vanish from a load
        // that looks successful.
        fila("carregaDibuixos", "api/dibuixos-de", 200, R"({"figures":[{"mena":"linia"}]})", "badResponse");
        fila("carregaMarcs", "api/marcs", 200, R"({"barra":["1h"]})", "badResponse");
        fila("marcaFavorit", "api/grafic-marcs", 200, R"({"ok":true})", "badResponse");
        fila("carregaPlantilles", "api/grafic-plantilles", 200, "{}", "badResponse");
        // An empty map is a valid answer, since the user may have no templates. The next row fails
        // because the style of "a" is the number 1 instead of an object.
        fila("carregaPlantilles", "api/grafic-plantilles", 200, R"({"plantilles":{}})", "ok");
        fila("carregaPlantilles", "api/grafic-plantilles", 200, R"({"plantilles":{"linia":{"a":1}}})",
            "badResponse");
        fila("cercaSimbol", "api/cerca-simbol", 200, R"({"cripto":[]})", "badResponse");
        // A record that is present must be complete, while "fora_hores": null is a normal answer
        // meaning there is none.
        fila("foraHores", "api/fora-hores", 200, R"({"fora_hores":{"sessio":"pre"}})", "badResponse");
        // The second script lacks its name and code, and that refuses the first one too. Compare
        // the alerts in lecturaDeRespostes, where a bad entry is skipped on its own.
        fila("carregaScripts", "api/scripts", 200,
            R"({"scripts":[{"id":"1","nom":"a","codi":""},{"id":"2"}]})", "badResponse");
        fila("desaScript", "api/script", 200, R"({"id":"u1"})", "badResponse");
        fila("carregaCalaix", "api/calaix", 200, "{}", "badResponse");
        fila("carregaHistorialExchanges", "api/historial-exchanges", 200, "[]", "badResponse");
        // An empty object passes although the array in the row above does not: the outer type is
        // checked, the keys are optional.
        fila("carregaHistorialExchanges", "api/historial-exchanges", 200, "{}", "ok");
        fila(
            "carregaOperar", "api/operar", 200, R"({"actiu":true,"sostre":1,"operables":[]})", "badResponse");
        // For this call "ok" may be absent but must have the right type if present, as the row
        // with "si" shows. The body itself must be JSON, so an empty one is refused.
        fila("desaOpcionsGrafic", "api/grafic-opcions", 200, "{}", "ok");
        fila("desaOpcionsGrafic", "api/grafic-opcions", 200, "", "badResponse");
        fila("desaOpcionsGrafic", "api/grafic-opcions", 200, R"({"ok":"si"})", "badResponse");
        fila("desaOpcionsGrafic", "api/grafic-opcions", 200, R"({"error":"x"})", "server:x");
        fila("carregaOpcionsGrafic", "api/grafic-opcions", 200, "no és JSON", "badResponse");
        fila("cotitzacions", "api/cotitzacions", 200, R"({"NASDAQ:AAPL":{"preu":"1"}})", "badResponse");
        // Which check: the short one never reads the body, the generic one does.
        fila("carregaMarques", "api/marques", 500, R"({"error":"x"})", "server:HTTP 500");
        fila("carregaMarcs", "api/marcs", 500, R"({"error":"x"})", "server:HTTP 500");
        // Same status and body as the two rows above, but this call reads the body and reports "x"
        // where those report "HTTP 500".
        fila("carregaDerivats", "api/derivats", 500, R"({"error":"x"})", "server:x");
        fila("foraHores", "api/fora-hores", 500, R"({"error":"x"})", "server:x");
        fila("carregaPlantilles", "api/grafic-plantilles", 500, R"({"error":"x"})", "server:x");
        fila("desaPlantilla", "api/grafic-plantilla", 500, R"({"error":"x"})", "server:x");
        fila("carregaCalaix", "api/calaix", 500, R"({"error":"x"})", "server:x");
        // A refused preparation with status 200 is a successful call whose record holds the
        // refusal. With status 400, in the next row, the same body becomes a failed call.
        fila("preparaOrdre", "api/ordre-prepara", 200, R"({"error":"x"})", "ok");
        fila("preparaOrdre", "api/ordre-prepara", 400, R"({"error":"x"})", "server:x");
        // Nothing can be read from an empty body, so the text falls back to the status.
        fila("enviaOrdre", "api/ordre-envia", 502, "", "server:HTTP 502");
        fila("desaScript", "api/script", 200, R"({"error":"massa"})", "server:massa");
        // A 401 outranks the "error" in the body and always gives the same result, whichever check
        // the method uses. The path is "*" because these methods call different ones.
        for (const char *nom : {"carregaDibuixos", "desaDibuixos", "cotitzacions", "carregaMarcs",
                 "afegeixMarc", "desaIndicadors", "carregaScripts", "enviaOrdre", "avisosDisparats"})
            fila(nom, "*", 401, R"({"error":"x"})", "notAuthenticated");
    }
    void respostes()
    {
        QFETCH(QString, nom);
        QFETCH(QString, cami);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperat);
        // The local cos is the reply to force and hides the method of that name, which returns
        // what was sent.
        respon(cami, cos, estat);
        QCOMPARE(crida(nom), esperat);
    }

    // ---- what is sent ----

    void cossos()
    {
        // One reply that satisfies the different calls below: "barra" for the intervals,
        // "plantilles" for the templates, "avisos" for the alerts, "id" and "nom" for a script.
        // Only the bodies sent matter here, and a missing key would make ok() fail.
        respon(
            QStringLiteral("*"), R"({"ok":true,"barra":[],"plantilles":{},"avisos":[],"id":"u9","nom":"n"})");

        QVERIFY(espera(m_api->marcaFavorit(QStringLiteral("4h"))).ok());
        QCOMPARE(objecte(QStringLiteral("api/grafic-marcs")),
            (QJsonObject{{QStringLiteral("codi"), QStringLiteral("4h")},
                {QStringLiteral("accio"), QStringLiteral("favorit")}}));
        // Adding, removing and marking an interval share one path; the "accio" key tells them
        // apart.
        QVERIFY(espera(m_api->treuMarc(QStringLiteral("4h"))).ok());
        QCOMPARE(objecte(QStringLiteral("api/grafic-marcs")).value(QStringLiteral("accio")).toString(),
            QStringLiteral("treu"));

        QVERIFY(
            espera(m_api->desaPlantilla(QStringLiteral("linia"), QStringLiteral("vermella"), {}, true)).ok());
        // Deleting a template is a save with "esborra" true, and the empty style is still sent.
        // QJsonDocument writes keys in sorted order, which gives this fixed text.
        QCOMPARE(cos(QStringLiteral("api/grafic-plantilla")),
            QByteArray(R"({"esborra":true,"estil":{},"mena":"linia","nom":"vermella"})"));
        QVERIFY(espera(
            m_api->reanomenaPlantilla(QStringLiteral("linia"), QStringLiteral("a"), QStringLiteral("b")))
                    .ok());
        // A rename uses the path of the save but sends "nou" and leaves out "esborra" and "estil".
        QCOMPARE(cos(QStringLiteral("api/grafic-plantilla")),
            QByteArray(R"({"mena":"linia","nom":"a","nou":"b"})"));

        QVERIFY(espera(m_api->desaIndicadors({})).ok());
        // An empty selection goes out as an empty array. Leaving the key out would not tell the
        // server that the last indicator was removed.
        QCOMPARE(cos(QStringLiteral("api/grafic-opcions")), QByteArray(R"({"indicadors":[]})"));
        QVERIFY(espera(m_api->desaIndicadors({Indicador::volumDeSerie()})).ok());
        // Checks the key names alone; keys() returns them sorted, so the expected list is
        // alphabetical as well.
        QCOMPARE(objecte(QStringLiteral("api/grafic-opcions"))
                     .value(QStringLiteral("indicadors"))
                     .toArray()
                     .first()
                     .toObject()
                     .keys(),
            (QStringList{"amagat", "clau", "colors", "gruix", "id", "params"}));

        // The options come out with their keys sorted, compact.
        QVERIFY(
            espera(m_api->desaOpcionsGrafic({{QStringLiteral("b"), 1}, {QStringLiteral("a"), true}})).ok());
        QCOMPARE(cos(QStringLiteral("api/grafic-opcions")), QByteArray(R"({"a":true,"b":1})"));
        // Emptied so that the registre() check below speaks about this one call and not about the
        // requests before it.
        m_servidor.buidaRegistre();
        // JSON has no way to write NaN, so the encoding fails before a request is made.
        QCOMPARE(resum(espera(m_api->desaOpcionsGrafic({{QStringLiteral("x"), std::nan("")}}))),
            QStringLiteral("codificacio"));
        QVERIFY(m_servidor.registre().isEmpty()); // nothing sent

        // A new script goes with an empty id; the code kept is the one sent.
        respon(QStringLiteral("api/script"), R"({"id":"u9","nom":"Meu","codi":"un altre"})");
        const auto script
            = espera(m_api->desaScript(std::nullopt, QStringLiteral("Meu"), QStringLiteral("plot(close)")));
        // The reply carries the code "un altre", yet the result holds "plot(close)": the id and
        // the name come from the reply, the code from the argument.
        QCOMPARE(*script.valor,
            (ScriptUsuari{QStringLiteral("u9"), QStringLiteral("Meu"), QStringLiteral("plot(close)")}));
        // The empty id must be there as a string; an absent key would read as undefined and fail
        // the comparison.
        QCOMPARE(objecte(QStringLiteral("api/script")).value(QStringLiteral("id")), QJsonValue(QString()));
        QVERIFY(espera(m_api->treuScript(QStringLiteral("u9"))).ok());
        QCOMPARE(cos(QStringLiteral("api/script-treu")), QByteArray(R"({"id":"u9"})"));

        // Alerts: every key always sent, "ara" 0 included; the condition's
        // definition nested as an object; the test alert's body is "{}".
        QVERIFY(espera(m_api->posaAvisPreu(QStringLiteral("X:Y"), 10, 0, QString())).ok());
        QCOMPARE(objecte(QStringLiteral("api/avis-preu")),
            (QJsonObject{{"simbol", "X:Y"}, {"preu", 10}, {"ara", 0}, {"nota", ""}}));
        // The arguments are the alert's id, its new price, the current price and the symbol.
        // Swapping the two prices would compile, so the body is checked in full.
        QVERIFY(espera(m_api->mouAvisPreu(7, 11, 10.5, QStringLiteral("X:Y"))).ok());
        QCOMPARE(objecte(QStringLiteral("api/avis-preu-mou")),
            (QJsonObject{{"id", 7}, {"preu", 11}, {"ara", 10.5}, {"simbol", "X:Y"}}));
        QVERIFY(espera(m_api->treuAvisPreu(7, QStringLiteral("X:Y"))).ok());
        QCOMPARE(objecte(QStringLiteral("api/avis-preu-treu")), (QJsonObject{{"id", 7}, {"simbol", "X:Y"}}));
        QVERIFY(espera(m_api->posaCondicioAvis(QStringLiteral("X:Y"), QStringLiteral("indicador"),
                           {{QStringLiteral("ind"), "rsi"}, {QStringLiteral("periode"), 14}},
                           QStringLiteral("amunt"), QStringLiteral("RSI")))
                    .ok());
        // "def" travels as an object on the way out; alertes() shows that it comes back as text.
        QCOMPARE(objecte(QStringLiteral("api/condicio-avis")).value(QStringLiteral("def")).toObject(),
            (QJsonObject{{"ind", "rsi"}, {"periode", 14}}));
        QVERIFY(espera(m_api->desaWebhookAvisos(QStringLiteral("https://example.com/h"))).ok());
        QCOMPARE(objecte(QStringLiteral("api/webhook-avisos")),
            (QJsonObject{{QStringLiteral("url"), QStringLiteral("https://example.com/h")}}));
        QVERIFY(espera(m_api->provaAvis()).ok());
        QCOMPARE(cos(QStringLiteral("api/avis-prova")), QByteArray("{}"));

        // An order is sent whole, keys in their order: a market order's price
        // as null, no portfolio key without a portfolio.
        respon(QStringLiteral("api/ordre-prepara"), "{}");
        QVERIFY(espera(m_api->preparaOrdre(ordre(0.5, true))).ok());
        // Compared as bytes because the keys are not in alphabetical order. Going through
        // QJsonObject would sort them and hide a change of order.
        QCOMPARE(cos(QStringLiteral("api/ordre-prepara")),
            QByteArray(
                R"({"ident":"binancef-1","simbol":"BTCUSDT","costat":"buy","tipus":"market","quantitat":0.5,)"
                R"("preu":null,"prova":true})"));
        // Starts from the market order and changes what a limit order differs in. The price is now
        // a number in the body instead of null, and the "cartera" key appears because a portfolio
        // is set.
        PeticioOrdre limit = ordre(2, false);
        limit.tipus = QStringLiteral("limit");
        limit.preu = 60000.5;
        limit.cartera = 3;
        respon(QStringLiteral("api/ordre-envia"), "{}");
        QVERIFY(espera(m_api->enviaOrdre(limit)).ok());
        // Whole numbers are written without a fraction, 2 and not 2.0, while 60000.5 keeps its
        // half.
        QCOMPARE(cos(QStringLiteral("api/ordre-envia")),
            QByteArray(
                R"({"ident":"binancef-1","simbol":"BTCUSDT","costat":"buy","tipus":"limit","quantitat":2,)"
                R"("preu":60000.5,"prova":false,"cartera":3})"));
    }

    void consultes()
    {
        // "cripto" and "borsa" satisfy the symbol search and "avisos" the fired alerts, so one
        // reply serves both calls.
        respon(QStringLiteral("*"), R"({"cripto":[],"borsa":[],"avisos":[]})");
        QVERIFY(espera(m_api->cercaSimbol(QStringLiteral("S&P 500"))).ok());
        // The ampersand has to become %26, or the query would end after "S" and the rest would be
        // read as another parameter. The space is sent as %20, not as a plus sign.
        QCOMPARE(
            m_servidor.darrera(QStringLiteral("api/cerca-simbol")).consulta, QStringLiteral("q=S%26P%20500"));
        respon(QStringLiteral("api/derivats"), "{}");
        QVERIFY(
            espera(m_api->carregaDerivats(QStringLiteral("oi"), QStringLiteral("B:X"), QStringLiteral("1h")))
                .ok());
        QCOMPARE(m_servidor.darrera(QStringLiteral("api/derivats")).consulta,
            QStringLiteral("mena=oi&s=B%3AX&m=1h"));
        // An empty start is still sent as "desde=", so the key is present on the first request
        // too.
        QVERIFY(espera(m_api->avisosDisparats(QString())).ok());
        QCOMPARE(
            m_servidor.darrera(QStringLiteral("api/avisos-disparats")).consulta, QStringLiteral("desde="));
        respon(QStringLiteral("api/cotitzacions"), "{}");
        QVERIFY(espera(m_api->cotitzacionsAmbPendents({})).ok());
        // No symbols still makes a request, with an empty list.
        QCOMPARE(m_servidor.darrera(QStringLiteral("api/cotitzacions")).consulta, QStringLiteral("s="));
        QVERIFY(espera(m_api->cotitzacionsAmbPendents({QStringLiteral("B:X"), QStringLiteral("A:Y")})).ok());
        // The symbols keep the order given, B:X before A:Y, and the comma between them is encoded
        // as %2C.
        QCOMPARE(m_servidor.darrera(QStringLiteral("api/cotitzacions")).consulta,
            QStringLiteral("s=B%3AX%2CA%3AY"));
        // The result is ignored on purpose: the general reply holds no "scripts", and only the
        // empty query is of interest.
        espera(m_api->carregaScripts());
        QCOMPARE(m_servidor.darrera(QStringLiteral("api/scripts")).consulta, QString());
    }

    // ---- what is made of a reply ----

    void pendents_data()
    {
        // The rows set out a strict reading: an optional sign followed by digits and nothing else.
        // Spaces, fractions and a second sign give 0, as does a missing value.
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<qint64>("pendents");
        QTest::newRow("3") << QByteArray("3") << qint64(3);
        QTest::newRow("+2") << QByteArray("+2") << qint64(2);
        QTest::newRow("-1") << QByteArray("-1") << qint64(-1);
        QTest::newRow("absent or empty") << QByteArray() << qint64(0);
        QTest::newRow("letters") << QByteArray("tres") << qint64(0);
        QTest::newRow("space before") << QByteArray(" 1") << qint64(0);
        QTest::newRow("space after") << QByteArray("1 ") << qint64(0);
        QTest::newRow("sign alone") << QByteArray("+") << qint64(0);
        QTest::newRow("two signs") << QByteArray("+-1") << qint64(0);
        QTest::newRow("fraction") << QByteArray("1.0") << qint64(0);
        // Both ends of the 64-bit range are read exactly. One past the top, in the last row, gives
        // 0 rather than being clamped to the largest value.
        QTest::newRow("largest") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
        QTest::newRow("out of range") << QByteArray("9223372036854775808") << qint64(0);
    }
    void pendents()
    {
        QFETCH(QByteArray, valor);
        QFETCH(qint64, pendents);
        // The function is static and needs no server. Since 0 stands for both "none" and
        // "unreadable", a caller cannot tell the two apart.
        QCOMPARE(QuorvelAPI::llegeixPendents(valor), pendents);
    }

    // The stand-in looks for a symbol it does not know for a few seconds.
    void pendentsDelServidor()
    {
        const QStringList simbols{QStringLiteral("NASDAQ:AAPL"), QStringLiteral("NYSE:NOU")};
        auto r = espera(m_api->cotitzacionsAmbPendents(simbols));
        QVERIFY(r.ok());
        // Two symbols are asked for and one is known, so one is left pending.
        QCOMPARE(r.valor->pendents, 1);
        QVERIFY(r.valor->preus.value(QStringLiteral("NASDAQ:AAPL")).preu.has_value());
        // value() returns an empty quote for a key that is not there, so this holds whether the
        // symbol is left out of the reply or sent without a price.
        QVERIFY(!r.valor->preus.value(QStringLiteral("NYSE:NOU")).preu.has_value());
        // Eleven seconds take the clock past the time the server keeps looking, so the same
        // question now leaves nothing pending.
        m_ara = m_ara.addSecs(11);
        r = espera(m_api->cotitzacionsAmbPendents(simbols));
        QCOMPARE(r.valor->pendents, 0);
    }

    void copiaCotitzacions()
    {
        QNetworkAccessManager nam;
        // A second client with another address, used only for its disk copy; no request is made
        // through it. It finds no quotes although m_api has already saved some in earlier tests,
        // so the two do not share a copy.
        QuorvelAPI nova(QUrl(QStringLiteral("https://127.0.0.1:2/")), &nam);
        QCOMPARE(nova.cotitzacionsDelCau(), std::nullopt);
        // Writes broken JSON under this client's own key. A damaged copy must read as no copy, not
        // as an error. It is also why the first check still holds if the file outlives the run.
        CauDisc::desa(nova.clauDisc(QStringLiteral("cotitzacions")), "{no");
        QCOMPARE(nova.cotitzacionsDelCau(), std::nullopt);

        // Two good replies in a row, each with a different symbol. The copy must then hold B:B
        // alone: a new reply replaces the old copy instead of being merged into it.
        respon(QStringLiteral("api/cotitzacions"), R"({"A:A":{"preu":1,"canvi":null}})", 200);
        QVERIFY(espera(m_api->cotitzacionsAmbPendents({QStringLiteral("A:A")})).ok());
        respon(QStringLiteral("api/cotitzacions"), R"({"B:B":{"preu":2,"moneda":"EUR"}})", 200);
        QVERIFY(espera(m_api->cotitzacionsAmbPendents({QStringLiteral("B:B")})).ok());
        QHash<QString, Cotitzacio> segona;
        // The change is absent from the reply and so expected as an empty optional, not as 0.
        segona.insert(QStringLiteral("B:B"), Cotitzacio{2, std::nullopt, QStringLiteral("EUR")});
        QCOMPARE(m_api->cotitzacionsDelCau(), segona);
        // A reply that does not decode leaves the copy as it was.
        respon(QStringLiteral("api/cotitzacions"), R"({"C:C":{"preu":"tres"}})", 200);
        QCOMPARE(resum(espera(m_api->cotitzacionsAmbPendents({QStringLiteral("C:C")}))),
            QStringLiteral("badResponse"));
        QCOMPARE(m_api->cotitzacionsDelCau(), segona);
        // A refused one too.
        respon(QStringLiteral("api/cotitzacions"), R"({"D:D":{}})", 503);
        // The 503 reply decodes as JSON but has no "error" text, so the status gives the message.
        QCOMPARE(resum(espera(m_api->cotitzacionsAmbPendents({QStringLiteral("D:D")}))),
            QStringLiteral("server:HTTP 503"));
        QCOMPARE(m_api->cotitzacionsDelCau(), segona);
    }

    void lecturaDeRespostes()
    {
        // Five marks of which one is usable: a price of 0, a negative one, a text and a missing
        // one are dropped without failing the load, and 12.5 is left.
        respon(QStringLiteral("api/marques"),
            R"([{"mena":"entrada","preu":0},{"mena":"stop","preu":-5},)"
            R"({"mena":"ordre","preu":12.5},{"mena":"x","preu":"NaN"},{"mena":"y"}])");
        const auto marques = espera(m_api->carregaMarques(QStringLiteral("X")));
        QCOMPARE(marques.valor->size(), 1);
        QCOMPARE(marques.valor->first().preu, 12.5);

        respon(QStringLiteral("api/cerca-simbol"),
            R"({"cripto":[{"simbol":"B:BTC","descripcio":"Bitcoin","mena":"cripto","casa":"B","logo":"","logo2":""}],)"
            R"("borsa":[],"materies":null})");
        const auto cerca = espera(m_api->cercaSimbol(QStringLiteral("btc")));
        QCOMPARE(cerca.valor->cripto.size(), 1);
        // A group that comes as null is an empty list, and the error text that is not in the reply
        // is an empty string.
        QVERIFY(cerca.valor->materies.isEmpty());
        QCOMPARE(cerca.valor->errorBorsa, QString());

        respon(QStringLiteral("api/fora-hores"), R"({"fora_hores":null})");
        // The dereference is of a successful result whose value is itself an empty optional: the
        // call worked and there is no record.
        QCOMPARE(*espera(m_api->foraHores(QStringLiteral("X"))).valor, std::nullopt);

        respon(QStringLiteral("api/avisos-preu"),
            R"({"avisos":[{"id":1,"simbol":"X","preu":2},{"id":"dos","simbol":"X","preu":3},{"id":3,"simbol":"X","preu":4}]})");
        const auto avisos = espera(m_api->carregaAvisosPreu(QStringLiteral("X")));
        // The entry with the id "dos" is skipped and the others keep their order, so index 1 holds
        // the alert with id 3.
        QCOMPARE(avisos.valor->size(), 2);
        QCOMPARE(avisos.valor->at(1).id, 3);

        respon(QStringLiteral("api/avisos-disparats"), R"({"avisos":[]})");
        const auto disparats = espera(m_api->avisosDisparats(QStringLiteral("2026-03-18 10:00:00")));
        // The second part of the pair is the server's clock. It is missing from this reply and
        // comes back empty instead of refusing the alerts.
        QCOMPARE(disparats.valor->second, QString());

        respon(QStringLiteral("api/avis-prova"), R"({"ok":true,"canals":null})");
        QVERIFY(espera(m_api->provaAvis()).valor->isEmpty());

        // A refused order comes back as a record carrying the refusal.
        respon(QStringLiteral("api/ordre-prepara"), R"({"error":"supera el màxim"})");
        const auto preparacio = espera(m_api->preparaOrdre(ordre(1, true)));
        // The call itself succeeded, so a caller that looks at ok() alone would miss the refusal;
        // error has to be read as well.
        QCOMPARE(preparacio.valor->error, QStringLiteral("supera el màxim"));
        QVERIFY(!preparacio.valor->confirma);
    }

    // ---- round trips through the stand-in ----

    void ajustosGrafic()
    {
        // From here on replies are not forced unless a test does so itself: init() has removed
        // them, and the local server answers from what it has stored.
        const auto marcs = espera(m_api->carregaMarcs());
        QVERIFY(marcs.valor->barra.contains(QStringLiteral("1D")));
        QVERIFY(espera(m_api->afegeixMarc(QStringLiteral("3m"))).ok());
        QVERIFY(espera(m_api->carregaMarcs()).valor->propis.contains(QStringLiteral("3m")));
        // The server writes its refusals in its own language and they are passed on untranslated,
        // so the expected text does not depend on the interface language.
        QCOMPARE(resum(espera(m_api->afegeixMarc(QStringLiteral("3m")))),
            QStringLiteral("server:Aquest interval ja existeix"));
        QCOMPARE(resum(espera(m_api->afegeixMarc(QStringLiteral("1Y")))),
            QStringLiteral("server:Interval desconegut"));
        QVERIFY(espera(m_api->marcaFavorit(QStringLiteral("3m"))).valor->contains(QStringLiteral("3m")));
        // Removes the interval again, also from the favourites it was put in, so later tests find
        // the bar as it was.
        QVERIFY(espera(m_api->treuMarc(QStringLiteral("3m"))).ok());
        QVERIFY(!espera(m_api->carregaMarcs()).valor->barra.contains(QStringLiteral("3m")));

        QMap<QString, AnyCodableValue> estil{
            {QStringLiteral("color"), "#ff0000"}, {QStringLiteral("gruix"), 2}};
        auto mapa
            = espera(m_api->desaPlantilla(QStringLiteral("linia"), QStringLiteral("vermella"), estil, false));
        // The save returns the complete map, first by kind of drawing and then by name, so a
        // caller need not load it again.
        QCOMPARE(mapa.valor->value(QStringLiteral("linia")).value(QStringLiteral("vermella")), estil);
        mapa = espera(m_api->reanomenaPlantilla(
            QStringLiteral("linia"), QStringLiteral("vermella"), QStringLiteral("roja")));
        // What the rename returned must equal a fresh load, which shows that the answer reflects
        // what was stored.
        QCOMPARE(*espera(m_api->carregaPlantilles()).valor, *mapa.valor);
        QVERIFY(mapa.valor->value(QStringLiteral("linia")).contains(QStringLiteral("roja")));
        mapa = espera(m_api->desaPlantilla(QStringLiteral("linia"), QStringLiteral("roja"), {}, true));
        // Removing the last template also removes its kind: the map is empty and holds no "linia"
        // with nothing in it.
        QVERIFY(mapa.valor->isEmpty());

        // Options and indicators are saved through the same path in two separate requests. The
        // load below must find both, so the second save may not wipe what the first one wrote.
        QVERIFY(espera(m_api->desaOpcionsGrafic({{QStringLiteral("reixa_v"), false}})).ok());
        // The values follow the fields: id, key, parameters, hidden flag, colours and line width.
        Indicador rsi{
            QStringLiteral("s1"), QStringLiteral("rsi"), {{QStringLiteral("periode"), 14}}, false, {}, 2};
        QVERIFY(espera(m_api->desaIndicadors({rsi, Indicador::volumDeSerie()})).ok());
        const auto opcions = espera(m_api->carregaOpcionsGrafic());
        QVERIFY(!opcions.valor->reixaV);
        // The order of the indicators is part of what is stored, since the lists are compared
        // element by element.
        QCOMPARE(opcions.valor->indicadors, (QList<Indicador>{rsi, Indicador::volumDeSerie()}));
    }

    void scripts()
    {
        // Without an id the server creates the script and chooses one; the next call passes that
        // id and must change the same script rather than add another.
        const auto nou = espera(m_api->desaScript(
            std::nullopt, QStringLiteral("Mitjana"), QStringLiteral("plot(sma(close, 9))")));
        QVERIFY(nou.ok());
        QVERIFY(!nou.valor->id.isEmpty());
        const auto canviat = espera(
            m_api->desaScript(nou.valor->id, QStringLiteral("Mitjana 2"), QStringLiteral("plot(close)")));
        QCOMPARE(canviat.valor->id, nou.valor->id);
        QVERIFY(espera(m_api->carregaScripts()).valor->contains(*canviat.valor));
        // A name of one space counts as empty, so the check is on more than the length.
        QCOMPARE(resum(espera(m_api->desaScript(std::nullopt, QStringLiteral(" "), QString()))),
            QStringLiteral("server:Cal un nom per a l'script"));
        QVERIFY(espera(m_api->treuScript(nou.valor->id)).ok());
        // Deleting it again: the backend answers "ok" false.
        QCOMPARE(resum(espera(m_api->treuScript(nou.valor->id))),
            QStringLiteral("server:") + ::tr("El servidor no ha esborrat l'script"));
    }

    void dibuixos()
    {
        // The points are pairs of a time in seconds and a price. Three of the optional properties
        // are left unset to check that they survive the trip as unset.
        Figure f(QStringLiteral("linia"), {{1773800000, 190.5}, {1773900000, 195.25}},
            QStringLiteral("#ff8800"), 2, std::nullopt, std::nullopt, QStringLiteral("suport"), std::nullopt);
        QVERIFY(espera(m_api->desaDibuixos(QStringLiteral("NASDAQ:MSFT"), {f})).ok());
        QCOMPARE(objecte(QStringLiteral("api/dibuixos")).keys(), (QStringList{"figures", "simbol"}));
        const auto llegides = espera(m_api->carregaDibuixos(QStringLiteral("NASDAQ:MSFT")));
        QCOMPARE(llegides.valor->size(), 1);
        // Compared through json(), which covers the fields that are written out.
        QCOMPARE(llegides.valor->first().json(), f.json());
        // A symbol without drawings gives a successful empty list, not a failure.
        QVERIFY(espera(m_api->carregaDibuixos(QStringLiteral("NASDAQ:NVDA"))).valor->isEmpty());
    }

    void alertes()
    {
        const QString simbol = QStringLiteral("NYSE:JPM");
        // Computes the price from the same market table and clock the server uses, so the test
        // knows it without asking. busca must find the symbol, because its result is dereferenced
        // unchecked.
        const double preu = Mercats::preu(*Mercats::busca(simbol), m_ara.toSecsSinceEpoch());
        const auto primer = espera(m_api->avisosDisparats(QString()));
        QVERIFY(primer.valor->first.isEmpty());
        QVERIFY(!primer.valor->second.isEmpty()); // the server's clock, to ask from next
        // Set below the price as if the price were lower: it waits for a rise
        // that has already happened, so the next check fires it.
        const auto posats
            = espera(m_api->posaAvisPreu(simbol, preu * 0.5, preu * 0.4, QStringLiteral("meitat")));
        QCOMPARE(posats.valor->size(), 1);
        const AvisPreu avis = posats.valor->first();
        // The direction comes from comparing the alert's price with the current price given. At a
        // market price of 300 the alert is at 150 and the stated price is 120, so it waits for a
        // rise.
        QVERIFY(avis.esAmunt());
        QCOMPARE(*espera(m_api->carregaAvisosPreu(simbol)).valor, *posats.valor);

        // The clock has to move on, so that the firing falls after the time returned by the first
        // request.
        m_ara = m_ara.addSecs(30);
        const auto segon = espera(m_api->avisosDisparats(primer.valor->second));
        QCOMPARE(segon.valor->first.size(), 1);
        QCOMPARE(segon.valor->first.first().id, avis.id);
        QVERIFY(segon.valor->first.first().disparat);
        m_ara = m_ara.addSecs(30);
        // Asking from the time in the second reply leaves out what that reply already reported. A
        // caller must therefore keep the latest time, or it sees the same alert again.
        QVERIFY(espera(m_api->avisosDisparats(segon.valor->second)).valor->first.isEmpty()); // once only

        // Moving a fired alert arms it again. At twice the current price it does not fire at once.
        const auto moguts = espera(m_api->mouAvisPreu(avis.id, preu * 2, preu, simbol));
        QVERIFY(!moguts.valor->first().disparat);

        // Two points of a line, 100000 seconds apart, rising by a tenth of the price.
        QMap<QString, AnyCodableValue> linia{{QStringLiteral("t1"), 1773800000}, {QStringLiteral("p1"), preu},
            {QStringLiteral("t2"), 1773900000}, {QStringLiteral("p2"), preu * 1.1},
            {QStringLiteral("ext"), true}};
        const auto condicio = espera(m_api->posaCondicioAvis(
            simbol, QStringLiteral("linia"), linia, QStringLiteral("amunt"), QStringLiteral("Línia")));
        QCOMPARE(condicio.valor->size(), 1); // the symbol's conditions
        QVERIFY(condicio.valor->last().def); // comes back as text
        // The price alerts are the price alerts only.
        QCOMPARE(*espera(m_api->carregaAvisosPreu(simbol)).valor, *moguts.valor);
        auto condicions = espera(m_api->carregaCondicionsAvis(simbol));
        // Looks from the other side: the condition is listed here without the price alert.
        QCOMPARE(condicions.valor->avisos.size(), 1);
        QVERIFY(!condicions.valor->webhook);
        // With no webhook saved there is no channel to report on, so the test alert succeeds with
        // an empty map. After the save below the same call reports "webhook" as "ok".
        QCOMPARE(*espera(m_api->provaAvis()).valor, (QMap<QString, AnyCodableValue>()));

        QCOMPARE(resum(espera(m_api->desaWebhookAvisos(QStringLiteral("http://example.com/h")))),
            QStringLiteral("server:L'adreça del webhook ha de començar per https://"));
        QVERIFY(espera(m_api->desaWebhookAvisos(QStringLiteral("https://example.com/h"))).ok());
        QVERIFY(espera(m_api->carregaCondicionsAvis(simbol)).valor->webhook);
        QCOMPARE(espera(m_api->provaAvis()).valor->value(QStringLiteral("webhook")), AnyCodableValue("ok"));

        QVERIFY(espera(m_api->treuAvisPreu(avis.id, simbol)).ok());
        QVERIFY(espera(m_api->carregaAvisosPreu(simbol)).valor->isEmpty());
        // Price alerts and conditions are removed separately, so the condition outlives the
        // symbol's last price alert.
        QCOMPARE(espera(m_api->carregaCondicionsAvis(simbol)).valor->avisos.size(), 1);
    }

    void ordres()
    {
        const auto operar = espera(m_api->carregaOperar());
        QVERIFY(operar.ok());
        QVERIFY(operar.valor->actiu);
        QCOMPARE(operar.valor->operables.first().id, QStringLiteral("binancef-1"));

        // A quantity of 0.001 stays below the cap, while 100 further down exceeds it. Both calls
        // succeed as calls, and the difference is in the record's error.
        const auto preparada = espera(m_api->preparaOrdre(ordre(0.001, true)));
        QVERIFY(preparada.valor->error.isEmpty());
        // Checked before the lines below follow confirma, which is empty when the order is
        // refused.
        QVERIFY(preparada.valor->confirma && preparada.valor->pre);
        QVERIFY(preparada.valor->confirma->esCompra());
        QVERIFY(preparada.valor->confirma->euros <= preparada.valor->confirma->maxim);
        QVERIFY(!espera(m_api->preparaOrdre(ordre(100, true))).valor->error.isEmpty()); // above the cap

        const auto prova = espera(m_api->enviaOrdre(ordre(0.001, true)));
        QVERIFY(prova.valor->error.isEmpty());
        QVERIFY(prova.valor->fet && !prova.valor->fet->resposta.isEmpty());
        // The same order without the test flag. The local server refuses it, and the refusal is in
        // the record while fet stays empty.
        const auto real = espera(m_api->enviaOrdre(ordre(0.001, false)));
        QVERIFY(!real.valor->error.isEmpty()); // never sent anywhere
        QVERIFY(!real.valor->fet);

        const auto calaix = espera(m_api->carregaCalaix());
        QVERIFY(calaix.ok());
        // Both submissions are kept, the refused one included, and preparations are not. The count
        // holds only while no other test lets the local server handle a submission itself, so one
        // added earlier would break it.
        QCOMPARE(calaix.valor->historial.size(), 2);
        // The newest comes first: the real attempt has prova 0 and the test order before it has 1.
        QCOMPARE(calaix.valor->historial.first().prova, 0);
        QCOMPARE(calaix.valor->historial.last().prova, 1);
        // The drawer's position is the one the chart's marks show.
        const auto marques = espera(m_api->carregaMarques(QStringLiteral("BINANCEF:BTCUSDT")));
        const auto entrada = std::find_if(marques.valor->begin(), marques.valor->end(),
            [](const Marca &m) { return m.mena == QLatin1String("entrada"); });
        // Guards the dereference below, since the search returns the end when there is no entry
        // mark.
        QVERIFY(entrada != marques.valor->end());
        QCOMPARE(entrada->preu, calaix.valor->connectors.first().futurs.first().entrada);

        const auto historial = espera(m_api->carregaHistorialExchanges());
        QCOMPARE(historial.valor->connectors.size(), 3); // the third could not be read
        QVERIFY(!historial.valor->connectors.first().files.isEmpty());
    }

    void dadesDelGrafic()
    {
        // The quote is the close of the bar being made.
        const auto veles = espera(m_api->candles(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1m")));
        const auto cot = espera(m_api->cotitzacionsAmbPendents({QStringLiteral("NASDAQ:AAPL")}));
        // The two calls agree exactly because the clock stands still between them; with a running
        // clock the last bar could have moved.
        QCOMPARE(
            *cot.valor->preus.value(QStringLiteral("NASDAQ:AAPL")).preu, veles.valor->veles.last().close);
        QCOMPARE(resum(espera(m_api->candles(QStringLiteral("NASDAQ:NOPE"), QStringLiteral("1D")))),
            QStringLiteral("server:Símbol desconegut"));
        // Out of hours only outside the session.
        QCOMPARE(*espera(m_api->foraHores(QStringLiteral("NASDAQ:AAPL"))).valor, std::nullopt);
        // New York is four hours behind UTC on this date, so 22:00 falls after the regular close
        // and the session expected is "post".
        m_ara = QDateTime(QDate(2026, 3, 18), QTime(22, 0), QTimeZone::utc()); // 18:00 in New York
        const auto fora = espera(m_api->foraHores(QStringLiteral("NASDAQ:AAPL")));
        QVERIFY(fora.valor->has_value());
        QCOMPARE((*fora.valor)->sessio, QStringLiteral("post"));

        QVERIFY(!espera(m_api->cercaSimbol(QStringLiteral("btc"))).valor->cripto.isEmpty());
        const auto oi = espera(m_api->carregaDerivats(
            QStringLiteral("oi"), QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1D")));
        // Open interest comes back as candles under "oi", while funding, in the next check, is a
        // plain series. Reading the wrong member would give an empty list and no error.
        QVERIFY(!oi.valor->espelmes.value(QStringLiteral("oi")).isEmpty());
        QVERIFY(!espera(m_api->carregaDerivats(QStringLiteral("funding"), QStringLiteral("BINANCEF:ETHUSDT"),
                            QStringLiteral("4h")))
                     .valor->series.value(QStringLiteral("funding"))
                     .isEmpty());
        QCOMPARE(
            espera(m_api->infoSimbol(QStringLiteral("FX:EURUSD"))).valor->curt, QStringLiteral("EURUSD"));
    }
};

QTEST_GUILESS_MAIN(TestGraficAPI)
#include "tst_graficapi.moc"
