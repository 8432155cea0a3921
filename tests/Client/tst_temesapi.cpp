// The chart theme calls against the in-process stand-in over HTTPS: what
// they send, what they make of the replies and how they fail.

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Grafic/ColorHex.h"
#include "ServidorLocal.h"
#include "Temes/ComprovacionsTema.h"
#include "Temes/Tema.h"

#include "Comu/EntradaDemo.h"
#include "Comu/EsperaTasca.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>

namespace {

// The values are positional, so their order must follow the members of TemaColors. Three of the
// eleven are left empty, so the comparisons below also show that unset colours survive the trip to
// the server and back.
TemaColors colorsMeus()
{
    return {QStringLiteral("#101820"), QStringLiteral("#1c2630"), QStringLiteral("#3d8bfd"),
        QStringLiteral("#f59f00"), QStringLiteral("#c0c8d4"), QStringLiteral("#2a3440"),
        QStringLiteral("#8090a0"), QString(), QStringLiteral("#ffb000"), QString(), QString()};
}

// Gives an empty optional when the result holds no APIError. The "template" keyword is required
// because the type of r depends on the call.
std::optional<APIError> errorAPI(const auto &r)
{
    return r.template errorDe<APIError>();
}

// A valid list apart from the missing "paletes" key; the next constant has the key with a null
// value. Both must decode to an empty list of palettes.
const char *const llistaSensePaletes
    = "{\"temes\":{},\"propis\":{},\"colors\":{\"fons\":\"#000000\",\"reixa\":\"#111111\",\"puja\":\"#0f0\","
      "\"baixa\":\"#f00\"}}";
const char *const llistaPaletesNul
    = "{\"temes\":{},\"propis\":{},\"colors\":{\"fons\":\"#000000\",\"reixa\":\"#111111\",\"puja\":\"#0f0\","
      "\"baixa\":\"#f00\"},\"paletes\":null}";
// Lacks "colors", which is required, so the list as a whole must be rejected.
const char *const llistaSenseColors = "{\"temes\":{},\"propis\":{}}";

} // namespace

// The tests share one logged-in session and one server, and themes saved by one stay there for the
// next. Qt Test runs the slots in the order they are declared, so moving a test can change what it
// finds.
class TestTemesAPI : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    // Declared after m_nam, so the client goes before the network manager it uses.
    std::unique_ptr<QuorvelAPI> m_api;

    // A body that is not a JSON object gives an empty object, so a malformed request shows up as a
    // failed comparison of its fields.
    QJsonObject darrerCos(const QString &cami) const
    {
        return QJsonDocument::fromJson(m_servidor.darrera(cami).cos).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_servidor.inicia());
        m_servidor.registraCossos(true);
        // Logs m_nam in before the client is built over it; the client then sends its calls with
        // the session cookie in that jar.
        QVERIFY(entraDemo(m_servidor, m_nam));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    // Clears forced answers and the request log only. Saved themes and the current colours are
    // left alone.
    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
    }

    void llistaDeTemes()
    {
        const auto r = espera(m_api->carregaTemes());
        QVERIFY(r.ok());
        QVERIFY(r.valor->temes.size() >= 4);
        QVERIFY(!r.valor->paletes.isEmpty());
        // A background whose contrast with black is above 10 counts as light, any other as dark.
        // The list must offer at least one of each.
        bool clar = false, fosc = false;
        for (const Tema &t : r.valor->temes) {
            QVERIFY(!t.nom.isEmpty());
            (contrast(t.colors.fons, QStringLiteral("#000000")) > 10 ? clar : fosc) = true;
        }
        QVERIFY(clar && fosc);
        // What the backend offers reads well: no warnings, at most suggestions.
        QList<std::pair<QString, TemaColors>> oferts;
        for (const Tema &t : r.valor->temes)
            oferts.append({t.nom, t.colors});
        for (const PaletaTema &p : r.valor->paletes)
            oferts.append({p.nom, p.colors});
        for (const auto &[nom, colors] : oferts)
            for (const RecomanacioTema &rec : recomanacionsTema(colors))
                QVERIFY2(
                    rec.nivell != QStringLiteral("avis"), qPrintable(nom + QStringLiteral(": ") + rec.codi));
        QCOMPARE(m_servidor.darrera(QStringLiteral("api/temes")).consulta, QString());
    }

    // Without colours the body must hold the "tema" key alone, not a null or empty "colors" beside
    // it. With colours it holds both, and the reply gives the same colours back.
    void aplicaSenseIAmbColors()
    {
        auto r = espera(m_api->aplicaTema(QStringLiteral("clar"), std::nullopt));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->fons, QStringLiteral("#ffffff"));
        QCOMPARE(darrerCos(QStringLiteral("api/grafic-tema")).keys(), QStringList{QStringLiteral("tema")});
        QCOMPARE(m_servidor.darrera(QStringLiteral("api/grafic-tema")).tipus, QByteArray("application/json"));
        // Loads the list again to show that applying the theme changed the current colours on the
        // server, not just the reply.
        QCOMPARE(espera(m_api->carregaTemes()).valor->colors.fons, QStringLiteral("#ffffff"));

        r = espera(m_api->aplicaTema(QStringLiteral("meu"), colorsMeus()));
        QVERIFY(r.ok());
        QCOMPARE(*r.valor, colorsMeus());
        const QJsonObject cos = darrerCos(QStringLiteral("api/grafic-tema"));
        QCOMPARE(cos.value(QStringLiteral("colors")).toObject(), colorsMeus().json());
        QCOMPARE(cos.value(QStringLiteral("tema")).toString(), QStringLiteral("meu"));
    }

    void desaReanomenaIEsborra()
    {
        // An empty previous name means a new theme. It is still sent, as "abans":"", together with
        // an empty "tema" and "desa":1.
        auto desat = espera(m_api->desaTema(QStringLiteral("Blau"), QString(), colorsMeus()));
        QVERIFY(desat.ok());
        QCOMPARE(*desat.valor, colorsMeus());
        QJsonObject cos = darrerCos(QStringLiteral("api/grafic-tema"));
        QCOMPARE(cos.value(QStringLiteral("tema")), QJsonValue(QString()));
        QCOMPARE(cos.value(QStringLiteral("desa")), QJsonValue(1));
        QCOMPARE(cos.value(QStringLiteral("abans")), QJsonValue(QString()));
        QCOMPARE(cos.value(QStringLiteral("nom")), QJsonValue(QStringLiteral("Blau")));
        QCOMPARE(espera(m_api->carregaTemes()).valor->propis.value(QStringLiteral("Blau")), colorsMeus());

        // Passing the old name turns the save into a rename: afterwards "Blau" is gone and only
        // "Blau fosc" remains.
        desat = espera(m_api->desaTema(QStringLiteral("Blau fosc"), QStringLiteral("Blau"), colorsMeus()));
        QVERIFY(desat.ok());
        auto llista = espera(m_api->carregaTemes());
        QVERIFY(!llista.valor->propis.contains(QStringLiteral("Blau")));
        QVERIFY(llista.valor->propis.contains(QStringLiteral("Blau fosc")));
        // Saving also makes the theme the current one, so its colours come back as those of the
        // chart.
        QCOMPARE(llista.valor->colors.puja, colorsMeus().puja);

        QVERIFY(espera(m_api->esborraTema(QStringLiteral("Blau fosc"))).ok());
        QCOMPARE(darrerCos(QStringLiteral("api/grafic-tema-esborra")),
            (QJsonObject{{QStringLiteral("nom"), QStringLiteral("Blau fosc")}}));
        // Holds because no earlier test leaves a saved theme behind; "Queda" is saved by a test
        // that runs after this one.
        QVERIFY(espera(m_api->carregaTemes()).valor->propis.isEmpty());

        const auto altraVegada = espera(m_api->esborraTema(QStringLiteral("Blau fosc")));
        // Deleting a name twice is an error the second time, and it is reported by its status.
        QCOMPARE(errorAPI(altraVegada), APIError::server(QStringLiteral("HTTP 404")));
    }

    void esborrarRefusatAmbEstatAcceptat()
    {
        QVERIFY(espera(m_api->desaTema(QStringLiteral("Queda"), QString(), colorsMeus())).ok());
        // The refusal comes as an error text in an accepted reply, so checking the status alone
        // would take it for a deletion.
        m_servidor.forcaErrorAccio(
            QStringLiteral("api/grafic-tema-esborra"), QStringLiteral("No es pot esborrar"));
        const auto r = espera(m_api->esborraTema(QStringLiteral("Queda")));
        QCOMPARE(errorAPI(r), APIError::server(QStringLiteral("No es pot esborrar")));

        // An empty error text, or any other body, is success.
        m_servidor.treuFalles();
        m_servidor.forcaEstat(QStringLiteral("api/grafic-tema-esborra"), 200, "{\"error\":\"\"}");
        QVERIFY(espera(m_api->esborraTema(QStringLiteral("Queda"))).ok());
        // A 204 has no body to decode, and the deletion must still count as done.
        m_servidor.forcaEstat(QStringLiteral("api/grafic-tema-esborra"), 204, QByteArray(), QByteArray());
        QVERIFY(espera(m_api->esborraTema(QStringLiteral("Queda"))).ok());
    }

    void fallades_data()
    {
        QTest::addColumn<QString>("cami");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("text");
        // The expected case travels as an int, so the table needs no registered type for the enum;
        // fallades converts the real case in the same way.
        const int server = int(APIError::Cas::server), badResponse = int(APIError::Cas::badResponse),
                  noAutenticat = int(APIError::Cas::notAuthenticated);
        for (const QString &cami : {QStringLiteral("api/temes"), QStringLiteral("api/grafic-tema"),
                 QStringLiteral("api/grafic-tema-esborra")}) {
            const QByteArray c = cami.toLatin1();
            // The body carries a text, yet the expected error is "HTTP 500": these calls report
            // the status and ignore the text of a failed reply.
            QTest::newRow(c + " 500 amb text")
                << cami << 500 << QByteArray("{\"error\":\"Caigut\"}") << server << "HTTP 500";
            QTest::newRow(c + " 401") << cami << 401 << QByteArray("{}") << noAutenticat << "";
        }
        QTest::newRow("llista html") << "api/temes" << 200 << QByteArray("<html></html>") << badResponse
                                     << "";
        QTest::newRow("llista sense colors")
            << "api/temes" << 200 << QByteArray(llistaSenseColors) << badResponse << "";
        // An empty object is valid JSON but lacks the colours that applying a theme has to return.
        QTest::newRow("aplica sense colors")
            << "api/grafic-tema" << 200 << QByteArray("{}") << badResponse << "";
    }
    void fallades()
    {
        QFETCH(QString, cami);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(int, cas);
        QFETCH(QString, text);
        m_servidor.forcaEstat(cami, estat, cos);
        std::optional<APIError> e;
        // The path of the row chooses the call, so a forced answer always meets the method that
        // uses that route. The last branch stands for the deletion.
        if (cami == QStringLiteral("api/temes"))
            e = errorAPI(espera(m_api->carregaTemes()));
        else if (cami == QStringLiteral("api/grafic-tema"))
            e = errorAPI(espera(m_api->aplicaTema(QStringLiteral("fosc"), std::nullopt)));
        else
            e = errorAPI(espera(m_api->esborraTema(QStringLiteral("x"))));
        QVERIFY(e);
        QCOMPARE(int(e->cas()), cas);
        QCOMPARE(e->text(), text);
    }

    void paletesAbsents_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::newRow("absent") << QByteArray(llistaSensePaletes);
        QTest::newRow("nul") << QByteArray(llistaPaletesNul);
    }
    void paletesAbsents()
    {
        QFETCH(QByteArray, cos);
        m_servidor.forcaEstat(QStringLiteral("api/temes"), 200, cos);
        const auto r = espera(m_api->carregaTemes());
        QVERIFY(r.ok());
        QVERIFY(r.valor->paletes.isEmpty());
    }

    void colorsBasics()
    {
        // The fifth colour is left unset, and the check below shows that its key "text" is then
        // absent from the body instead of being null.
        ColorsBasics b{QStringLiteral("#0a0a0a"), QStringLiteral("#202020"), QStringLiteral("#00c853"),
            QStringLiteral("#d50000"), std::nullopt};
        QVERIFY(espera(m_api->desaColorsBasics(b)).ok());
        const PeticioRegistrada p = m_servidor.darrera(QStringLiteral("api/grafic-colors"));
        QCOMPARE(p.consulta, QString());
        QCOMPARE(QJsonDocument::fromJson(p.cos).object(), b.json());
        QVERIFY(!QJsonDocument::fromJson(p.cos).object().contains(QStringLiteral("text")));
        QCOMPARE(espera(m_api->carregaTemes()).valor->colors.fons, QStringLiteral("#0a0a0a"));

        // An error text in the reply becomes a server error with that same text.
        m_servidor.forcaErrorAccio(QStringLiteral("api/grafic-colors"), QStringLiteral("Massa de pressa"));
        QCOMPARE(errorAPI(espera(m_api->desaColorsBasics(b))),
            APIError::server(QStringLiteral("Massa de pressa")));
        m_servidor.treuFalles();
        // Unlike the deletion of a theme, this call needs a body: an empty 200 is a bad response.
        m_servidor.forcaEstat(QStringLiteral("api/grafic-colors"), 200, QByteArray());
        QCOMPARE(errorAPI(espera(m_api->desaColorsBasics(b))), APIError::badResponse());
    }
};

QTEST_GUILESS_MAIN(TestTemesAPI)
#include "tst_temesapi.moc"
