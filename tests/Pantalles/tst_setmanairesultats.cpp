// The week agenda and earnings records: their lenient corners (a default, a
// dropped row, a voided summary), the group filter of the week and the
// earnings history call, against small fixtures and the stand-in's replies.

#include "Pantalles/Resultats.h"
#include "Pantalles/Setmana.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI_Resultats.h"
#include "Comu/ServidorAmbAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

template <typename T> std::optional<T> llegeix(const QByteArray &json)
{
    try {
        return descodificaJson<T>(json);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject fila(const char *simbol)
{
    return {{"simbol", simbol}, {"nom", "Nom"}, {"moment", "abans"}, {"trimestre", "T1"}};
}

} // namespace

class TstSetmanaIResultats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setmanaBuida();
    void setmanaFallades_data();
    void setmanaFallades();
    void fets_data();
    void fets();
    void grupsIFiltre();
    void resultatsBuits();
    void resultatsIndulgents_data();
    void resultatsIndulgents();
    void valorIndulgent_data();
    void valorIndulgent();
    void igualtat();
    void respostesDelServidor();
};

void TstSetmanaIResultats::setmanaBuida()
{
    const auto p = llegeix<PantallaSetmana>("{}");
    QVERIFY(p);
    QCOMPARE(*p, PantallaSetmana{});
}

// Which top-level faults fail the reply and which fall back to a default.
void TstSetmanaIResultats::setmanaFallades_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("descodifica");
    QTest::addColumn<qsizetype>("dies");
    QTest::newRow("dies null") << QByteArray(R"({"dies": null})") << true << qsizetype(0);
    QTest::newRow("dies objecte") << QByteArray(R"({"dies": {}})") << false << qsizetype(0);
    QTest::newRow("desde nombre") << QByteArray(R"({"desde": 3})") << false << qsizetype(0);
    QTest::newRow("setmana text") << QByteArray(R"({"setmana": "1", "meus": "x"})") << true << qsizetype(0);
    QTest::newRow("dia sense clau entre dos")
        << QByteArray(R"({"dies": [{"dia": "a"}, {"fets": []}, {"dia": "c", "fets": null}]})") << true
        << qsizetype(2);
    QTest::newRow("fets text") << QByteArray(R"({"dies": [{"dia": "a", "fets": "x"}]})") << true
                               << qsizetype(0);
}

void TstSetmanaIResultats::setmanaFallades()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, descodifica);
    QFETCH(qsizetype, dies);
    const auto p = llegeix<PantallaSetmana>(json);
    QCOMPARE(p.has_value(), descodifica);
    if (p) {
        QCOMPARE(p->dies.size(), dies);
        QCOMPARE(p->setmana, 0);
        QCOMPARE(p->meus, 0);
    }
}

// One fact per row: what it decodes to, or dropped ("" group).
void TstSetmanaIResultats::fets_data()
{
    QTest::addColumn<QByteArray>("fet");
    QTest::addColumn<QString>("grup");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<bool>("previsio");
    QTest::newRow("només resultats") << QByteArray(R"({"mena": "resultats"})") << "resultats"
                                     << "" << false;
    QTest::newRow("dividend") << QByteArray(R"({"mena": "dividend"})") << "dividends"
                              << "" << false;
    QTest::newRow("grup dona") << QByteArray(R"({"mena": "macro", "grup": "resultats"})") << "resultats"
                               << "" << false;
    QTest::newRow("ticker del simbol") << QByteArray(R"({"mena": "macro", "simbol": "ABC"})") << "macro"
                                       << "ABC" << false;
    QTest::newRow("previsio text") << QByteArray(R"({"mena": "macro", "previsio": "1"})") << "macro"
                                   << "" << false;
    QTest::newRow("previsio") << QByteArray(R"({"mena": "macro", "previsio": 1.5, "meu": "x"})") << "macro"
                              << "" << true;
    QTest::newRow("que nombre") << QByteArray(R"({"mena": "macro", "que": 4})") << ""
                                << "" << false;
    QTest::newRow("sense mena") << QByteArray(R"({"grup": "macro"})") << ""
                                << "" << false;
}

void TstSetmanaIResultats::fets()
{
    QFETCH(QByteArray, fet);
    QFETCH(QString, grup);
    QFETCH(QString, ticker);
    QFETCH(bool, previsio);
    const auto p = llegeix<PantallaSetmana>(R"({"dies": [{"dia": "2025-03-07", "fets": [)" + fet + "]}]}");
    QVERIFY(p);
    QCOMPARE(p->dies.size(), 1);
    if (grup.isEmpty()) {
        QVERIFY(p->dies.first().fets.isEmpty());
        return;
    }
    QCOMPARE(p->dies.first().fets.size(), 1);
    const FetSetmana &f = p->dies.first().fets.first();
    QCOMPARE(f.grup, grup);
    QCOMPARE(f.ticker, ticker);
    QCOMPARE(f.previsio.has_value(), previsio);
    QCOMPARE(f.meu, false);
    QCOMPARE(f.que, QString());
}

void TstSetmanaIResultats::grupsIFiltre()
{
    const auto p = llegeix<PantallaSetmana>(
        R"({"n": {"tot": 5, "macro": "x"}, "dies": [{"dia": "d", "fets": [
            {"mena": "macro", "nom": "a"}, {"mena": "dividend", "nom": "b"},
            {"mena": "macro", "nom": "c"}, {"mena": "x", "nom": "d"}]}]})");
    QVERIFY(p);
    QVERIFY(p->n.isEmpty()); // one bad count voids them all
    const DiaSetmana &d = p->dies.first();
    QCOMPARE(PantallaSetmana::fets(d, QStringLiteral("tot")), d.fets);
    const auto div = PantallaSetmana::fets(d, QStringLiteral("dividends"));
    QCOMPARE(div.size(), 2);
    QCOMPARE(div.at(0).nom, QStringLiteral("b"));
    QCOMPARE(div.at(1).nom, QStringLiteral("d"));
    QVERIFY(PantallaSetmana::fets(d, QStringLiteral("Tot")).isEmpty());
}

void TstSetmanaIResultats::resultatsBuits()
{
    const auto p = llegeix<PantallaResultats>("{}");
    QVERIFY(p);
    QCOMPARE(p->pestanya, QStringLiteral("avui"));
    QCOMPARE(*p, PantallaResultats{});
}

void TstSetmanaIResultats::resultatsIndulgents_data()
{
    QTest::addColumn<QJsonObject>("resposta");
    QTest::addColumn<bool>("descodifica");
    QTest::addColumn<qsizetype>("dies");
    QTest::addColumn<qsizetype>("filesDelPrimer");
    QTest::addColumn<bool>("resum");
    const QJsonArray unDia{QJsonObject{{"dia", "2025-03-07"}, {"files", QJsonArray{fila("A")}}}};
    QTest::newRow("resum sense meves")
        << QJsonObject{{"dies", unDia}, {"resum", QJsonObject{{"n", 12}, {"publicades", 4}, {"baten", 3}}}}
        << true << qsizetype(1) << qsizetype(1) << false;
    QTest::newRow("resum sencer") << QJsonObject{{"resum",
        QJsonObject{{"n", 12}, {"publicades", 4}, {"baten", 3}, {"meves", 1}}}}
                                  << true << qsizetype(0) << qsizetype(0) << true;
    QTest::newRow("minim text") << QJsonObject{{"minim", "1"}} << false << qsizetype(0) << qsizetype(0)
                                << false;
    QTest::newRow("dies de cada mena") << QJsonObject{{"dies",
        QJsonArray{QJsonObject{{"files", QJsonArray{}}}, QJsonObject{{"dia", "b"}, {"files", "x"}},
            QJsonObject{{"dia", "c"}, {"files", QJsonValue::Null}, {"error", QJsonValue::Null},
                {"amagats", QJsonValue::Null}}}}}
                                       << true << qsizetype(1) << qsizetype(0) << false;
    QJsonObject senseMoment = fila("B");
    senseMoment.remove("moment");
    QJsonObject reaccioCoixa = fila("C");
    reaccioCoixa.insert("reaccio", QJsonObject{{"pct", 1}, {"des", "a"}, {"fins", "b"}});
    QJsonObject reaccioNul = fila("D");
    reaccioNul.insert("reaccio", QJsonValue::Null);
    QTest::newRow("files") << QJsonObject{{"dies",
        QJsonArray{QJsonObject{{"dia", "a"}, {"files", QJsonArray{senseMoment, reaccioCoixa, reaccioNul}}}}}}
                           << true << qsizetype(1) << qsizetype(1) << false;
}

void TstSetmanaIResultats::resultatsIndulgents()
{
    QFETCH(QJsonObject, resposta);
    QFETCH(bool, descodifica);
    QFETCH(qsizetype, dies);
    QFETCH(qsizetype, filesDelPrimer);
    QFETCH(bool, resum);
    const auto p = llegeix<PantallaResultats>(json(resposta));
    QCOMPARE(p.has_value(), descodifica);
    if (!p)
        return;
    QCOMPARE(p->dies.size(), dies);
    if (dies > 0) {
        QCOMPARE(p->dies.first().files.size(), filesDelPrimer);
        QCOMPARE(p->dies.first().error, false);
        QCOMPARE(p->dies.first().amagats, 0);
    }
    QCOMPARE(p->resum.has_value(), resum);
}

void TstSetmanaIResultats::valorIndulgent_data()
{
    const QJsonObject reaccio{{"pct", 2.5}, {"des", "2025-01-30"}, {"fins", "2025-01-31"}, {"sessions", 1}};
    QJsonObject coixa = reaccio;
    coixa.remove("fins");
    QTest::addColumn<QJsonObject>("resposta");
    QTest::addColumn<bool>("descodifica");
    QTest::addColumn<qsizetype>("trimestres");
    QTest::addColumn<bool>("franja");
    QTest::addColumn<bool>("sorpreses");
    QTest::addColumn<qsizetype>("errors");
    QTest::newRow("buit") << QJsonObject{} << true << qsizetype(0) << false << false << qsizetype(0);
    QTest::newRow("errors barrejats") << QJsonObject{{"errors", QJsonArray{"yahoo", 3}}} << true
                                      << qsizetype(0) << false << false << qsizetype(0);
    QTest::newRow("errors") << QJsonObject{{"errors", QJsonArray{"yahoo"}}} << true << qsizetype(0) << false
                            << false << qsizetype(1);
    QTest::newRow("xip sense sorpresa") << QJsonObject{{"sorpreses",
        QJsonObject{
            {"superats", 1}, {"n", 1}, {"xips", QJsonArray{QJsonObject{{"dia", "d"}, {"etiqueta", "T1"}}}}}}}
                                        << true << qsizetype(0) << false << false << qsizetype(0);
    QTest::newRow("reaccio sense fins")
        << QJsonObject{{"files",
                           QJsonArray{QJsonObject{{"dia", "a"}, {"reaccio", coixa}},
                               QJsonObject{{"dia", "b"}, {"ajustat", 4}},
                               QJsonObject{{"dia", "c"}, {"ingressos_any", 3.5}, {"reaccio", reaccio}}}},
               {"franja", QJsonObject{{"dia", "a"}, {"reaccio", coixa}}}}
        << true << qsizetype(2) << false << false << qsizetype(0);
    QTest::newRow("t nombre") << QJsonObject{{"t", 5}} << false << qsizetype(0) << false << false
                              << qsizetype(0);
    QTest::newRow("files objecte") << QJsonObject{{"files", QJsonObject{}}} << false << qsizetype(0) << false
                                   << false << qsizetype(0);
}

void TstSetmanaIResultats::valorIndulgent()
{
    QFETCH(QJsonObject, resposta);
    QFETCH(bool, descodifica);
    QFETCH(qsizetype, trimestres);
    QFETCH(bool, franja);
    QFETCH(bool, sorpreses);
    QFETCH(qsizetype, errors);
    const auto r = llegeix<ResultatsValor>(json(resposta));
    QCOMPARE(r.has_value(), descodifica);
    if (!r)
        return;
    QCOMPARE(r->files.size(), trimestres);
    QCOMPARE(r->franja.has_value(), franja);
    QCOMPARE(r->sorpreses.has_value(), sorpreses);
    QCOMPARE(r->errors.size(), errors);
    QCOMPARE(r->propera.has_value(), false);
}

void TstSetmanaIResultats::igualtat()
{
    QJsonObject a = fila("A");
    QJsonObject b = fila("A");
    b.insert("meu", false);
    const auto ra = llegeix<ResultatDelDia>(json(a));
    const auto rb = llegeix<ResultatDelDia>(json(b));
    QVERIFY(ra && rb);
    QVERIFY(*ra != *rb);
}

// The stand-in's replies decode, their counts hold, and the history call
// sends the ticker as it is and turns an undecodable body into badResponse.
void TstSetmanaIResultats::respostesDelServidor()
{
    ServidorAmbAPI s;
    QVERIFY(s.inicia());
    for (const char *sem : {"-1", "0", "1"}) {
        const auto r = espera(s.api->carregaPantalla<PantallaSetmana>(
            QStringLiteral("setmana"), {{QStringLiteral("s"), QString::fromLatin1(sem)}}));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->dies.size(), 5);
        QCOMPARE(r.valor->setmana, QByteArray(sem).toLongLong());
        qint64 tot = 0;
        for (const DiaSetmana &d : r.valor->dies)
            tot += d.fets.size();
        QCOMPARE(r.valor->n.value(QStringLiteral("tot")), tot);
        QVERIFY(!r.valor->errorMacro);
    }
    s.servidor.setInterruptor(QStringLiteral("setmana.error_macro"), QStringLiteral("1"));
    const auto senseMacro = espera(s.api->carregaPantalla<PantallaSetmana>(
        QStringLiteral("setmana"), {{QStringLiteral("s"), QStringLiteral("0")}}));
    QVERIFY(senseMacro.ok() && senseMacro.valor->errorMacro);
    for (const DiaSetmana &d : senseMacro.valor->dies)
        QVERIFY(PantallaSetmana::fets(d, QStringLiteral("macro")).isEmpty());

    for (const char *p : {"avui", "setmana", "propers"})
        for (const char *i : {"-1", "0", "1"})
            for (const char *meves : {"0", "1"}) {
                const auto r = espera(s.api->carregaPantalla<PantallaResultats>(QStringLiteral("resultats"),
                    {{QStringLiteral("p"), QString::fromLatin1(p)},
                        {QStringLiteral("i"), QString::fromLatin1(i)},
                        {QStringLiteral("meves"), QString::fromLatin1(meves)}}));
                QVERIFY(r.ok());
                QCOMPARE(r.valor->pestanya, QString::fromLatin1(p));
                QVERIFY(r.valor->resum);
                const ResumResultats &m = *r.valor->resum;
                qint64 n = 0;
                for (const auto &d : r.valor->dies)
                    n += d.files.size();
                QCOMPARE(m.n, n);
                QVERIFY(m.baten <= m.publicades && m.publicades <= m.n && m.meves <= m.n);
            }

    const auto v = espera(carregaResultatsValor(*s.api, QStringLiteral("BRK.B")));
    QVERIFY(v.ok());
    QCOMPARE(v.valor->t, QStringLiteral("BRK.B"));
    QCOMPARE(v.valor->files.size(), 8);
    QVERIFY(v.valor->ambAjustats());
    QVERIFY(v.valor->sorpreses && v.valor->sorpreses->xips.size() == 8);
    QCOMPARE(s.servidor.darrera(QStringLiteral("api/resultats-valor")).consulta, QStringLiteral("t=BRK.B"));

    s.servidor.forcaEstat(QStringLiteral("api/resultats-valor"), 200, R"({"t": 5})");
    const auto dolenta = espera(carregaResultatsValor(*s.api, QStringLiteral("AAPL")));
    const auto e = dolenta.errorDe<APIError>();
    QVERIFY(e && e->cas() == APIError::Cas::badResponse);
}

QTEST_GUILESS_MAIN(TstSetmanaIResultats)
#include "tst_setmanairesultats.moc"
