// The portfolio screen record: strict decoding with its tolerant lists and
// its one lenient corner, and the live repricing of rows, totals, groupings,
// treemap boxes and platform summaries.

#include "Directe/RecalculCartera.h"
#include "Pantalles/PantallaCartera.h"
#include "Pantalles/TextosCartera.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace RecalculCartera;

namespace {

// An absent platform and an empty one both go under this dash: agrupa names their group with it,
// resum takes it as a name and plataformes lists it, so the cases compare against this exact
// character.
const QString guio(QChar(0x2014));

// Smallest reply that decodes, and the start of the other replies built here. Optional keys such
// as total, limits, futurs and distribucio are left out, so that a case can add one, or break a
// required one, without disturbing the rest.
QJsonObject minim()
{
    const QJsonObject grafs{{"series", QJsonObject{}}, {"guanys_crus", QJsonArray{}},
        {"composicio_crua", QJsonArray{}}, {"per_tipus_crua", QJsonArray{}}, {"rendiment", QJsonObject{}}};
    return QJsonObject{{"rows", QJsonArray{}}, {"by_platform", QJsonArray{}}, {"by_type", QJsonArray{}},
        {"by_currency", QJsonArray{}}, {"alerts", QJsonArray{}}, {"grafs", grafs},
        {"rend", QJsonObject{{"buit", true}}}, {"cartera_id", 7}, {"carteres", QJsonArray{}},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
}

// The figures agree with one another: size 1 from entry 90 to mark 100 gives a result of 10, a
// notional of 100 at leverage 5 needs a margin of 20, and 10 on 20 is the 50 percent in
// resultat_pct.
QJsonObject posicio(const char *simbol)
{
    return QJsonObject{{"simbol", simbol}, {"costat", "llarg"}, {"mida", 1}, {"nocional", 100}, {"entrada", 90},
        {"marca", 100}, {"palanca", 5}, {"marge", 20}, {"liquidacio", 70}, {"resultat", 10},
        {"resultat_pct", 50}, {"realitzat", 0}, {"grafic", ""}};
}

// Carries neither pct nor pct_sobre, so a percentage asked of this entry has to come from
// resultat_pct inside the position. Cases that need another basis insert those keys themselves.
QJsonObject futur(const char *simbol)
{
    return QJsonObject{{"posicio", posicio(simbol)}, {"ordres", QJsonArray{}}, {"base", "BTC"}, {"inicial", "B"},
        {"resultat_eur", 9}, {"marge_eur", 18}};
}

// The platform is Binance whatever the id, and resultat_eur is 9 even for an empty list of
// positions. Cases that need another platform or result overwrite the key after the call.
QJsonObject grup(const char *id, QJsonArray posicions)
{
    return QJsonObject{{"id", id}, {"nom", "Binance"}, {"plataforma", "Binance"}, {"llegint", false},
        {"error", ""}, {"avis", ""}, {"resultat_eur", 9}, {"posicions", posicions}};
}

// Sets a value at a dotted path ("grafs.series.valor"), creating objects.
QJsonObject amb(QJsonObject o, const QString &cami, const QJsonValue &v)
{
    const qsizetype i = cami.indexOf(QLatin1Char('.'));
    if (i < 0) {
        // Undefined stands for a key that is not there and removes it. A default QJsonValue() is
        // null and is stored as such, so the table can test a missing key and a null one
        // separately.
        if (v.isUndefined())
            o.remove(cami);
        else
            o.insert(cami, v);
        return o;
    }
    const QString cap = cami.left(i);
    // Each level works on its own copy, so the changed child must be written back into its parent.
    // For "grafs.series.valor" the calls peel off grafs, then series, then set valor; a step that
    // is absent or not an object becomes a new object.
    o.insert(cap, amb(o.value(cap).toObject(), cami.mid(i + 1), v));
    return o;
}

// Goes through serialised bytes and the public entry point instead of handing over the object, so
// the cases exercise the same call that takes a reply from the network form.
PantallaCartera llegeix(const QJsonObject &o)
{
    return descodificaJson<PantallaCartera>(QJsonDocument(o).toJson());
}

// Sets just what repricing starts from. Price, fx, dayPct, pnl and weight keep the record's
// defaults, so a test that depends on one of them has to set it after the call.
FilaCartera fila(qint64 id, const QString &ticker, std::optional<double> q, std::optional<double> valor,
    std::optional<double> cost, std::optional<QString> plataforma = std::nullopt)
{
    FilaCartera f;
    f.id = id;
    f.ticker = ticker;
    f.quantity = q;
    f.value = valor;
    f.cost = cost;
    f.platform = std::move(plataforma);
    return f;
}

Tic tic(const QString &s, double preu, double canvi)
{
    return Tic{s, preu, canvi, SessioTic::regular};
}

// An absent figure never matches, not even zero. The tolerance is for quotients such as 100 * 550
// / 1050, whose last bit may depend on the order of the operations.
bool prop(std::optional<double> a, double b)
{
    return a && std::abs(*a - b) < 1e-9;
}

} // namespace

// QTest keeps the cells of a data table by metatype, so both records need a declaration before
// addColumn and QFETCH can carry them. It has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(FilaCartera)
Q_DECLARE_METATYPE(ResumPlataforma)

class TstPantallaCartera : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void minimDescodifica();
    // QTest finds the table of a test by name: the slot ending in _data runs first, then the test
    // runs once per row. Renaming one of the pair without the other leaves QFETCH with no data.
    void descodificacio_data();
    void descodificacio();
    void llistesTolerants();
    void aplicaTicsFiles_data();
    void aplicaTicsFiles();
    void ticAlPreuDelRegistre();
    void totalsIAgrupacions();
    void peces();
    void resum_data();
    void resum();
    void ordresColumna_data();
    void ordresColumna();
    void plataformesIFuturs();
};

void TstPantallaCartera::minimDescodifica()
{
    const PantallaCartera p = llegeix(minim());
    // Absent optional keys must come out as empty optionals, and the list accessors below must
    // turn an absent list into an empty one, so that their callers need no separate check.
    QVERIFY(!p.total && !p.cost && !p.pnl && !p.pnlPct && !p.limits && !p.teClau && !p.realitzat);
    QVERIFY(p.platforms().isEmpty() && p.assetTypes().isEmpty() && p.connectors().isEmpty());
    QVERIFY(p.moneders().isEmpty() && p.rendimentPosicions().isEmpty() && p.operacions().isEmpty());
    QVERIFY(p.futurs().isEmpty() && p.directe().isEmpty());
    QCOMPARE(p.distribucio(), DistribucioCartera{});
    QCOMPARE(p.carteraId, 7);
    QCOMPARE(p.moneda.simbol, QStringLiteral("€"));
}

// Each case changes one key of the minimal reply; it decodes or fails whole.
void TstPantallaCartera::descodificacio_data()
{
    QTest::addColumn<QString>("cami");
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<bool>("falla");
    const QJsonValue absent(QJsonValue::Undefined);
    QTest::newRow("falta rows") << "rows" << absent << true;
    QTest::newRow("falta moneda") << "moneda" << absent << true;
    // A required part refuses null just as it refuses to be absent, whereas total, directe and
    // distribucio further down accept null as having no value.
    QTest::newRow("rend nul") << "rend" << QJsonValue() << true;
    QTest::newRow("total text") << "total" << QJsonValue("12") << true;
    QTest::newRow("total nul") << "total" << QJsonValue() << false;
    QTest::newRow("directe nul") << "directe" << QJsonValue() << false;
    QTest::newRow("directe no text") << "directe" << QJsonValue(QJsonObject{{"AAPL", 1}}) << true;
    QTest::newRow("fila sense ticker") << "rows" << QJsonValue(QJsonArray{QJsonObject{{"id", 1}}}) << true;
    QTest::newRow("moneda sense simbol") << "moneda" << QJsonValue(QJsonObject{{"codi", "EUR"}}) << true;
    // The tolerance of distribucio starts one level down: the whole must be an object or null,
    // while a part of it that is not a list is read as empty, as llistesTolerants checks.
    QTest::newRow("distribucio llista") << "distribucio" << QJsonValue(QJsonArray{}) << true;
    QTest::newRow("distribucio nul") << "distribucio" << QJsonValue() << false;
    QTest::newRow("serie nul") << "grafs.series.valor"
                               << QJsonValue(QJsonObject{{"A", QJsonValue()}}) << false;
    QTest::newRow("serie numero") << "grafs.series.valor" << QJsonValue(QJsonObject{{"A", 3}}) << true;
    // The minimal reply has no rend.temps, so amb creates it here. Null is accepted for the yearly
    // list, but an entry in it without any fails the whole reply instead of being dropped.
    QTest::newRow("per_any nul") << "rend.temps" << QJsonValue(QJsonObject{{"per_any", QJsonValue()}}) << false;
    QTest::newRow("per_any sense any")
        << "rend.temps" << QJsonValue(QJsonObject{{"per_any", QJsonArray{QJsonObject{{"pct", 3}}}}}) << true;
    QTest::newRow("grafs sense rendiment") << "grafs.rendiment" << absent << true;
}

void TstPantallaCartera::descodificacio()
{
    QFETCH(QString, cami);
    QFETCH(QJsonValue, valor);
    QFETCH(bool, falla);
    // Only a decoding error counts as the expected failure; an exception of another type leaves
    // the test function and is reported by QTest.
    bool fallat = false;
    try {
        llegeix(amb(minim(), cami, valor));
    } catch (const ErrorDescodificacio &) {
        fallat = true;
    }
    QCOMPARE(fallat, falla);
}

void TstPantallaCartera::llistesTolerants()
{
    QJsonObject o = minim();
    // The first alert has three placeholders and two values, so the third stays as {}: "2.5 i x
    // {}". The second has no text and is dropped, which leaves two. The third has detall, and that
    // makes it actionable.
    o.insert("alerts", QJsonArray{QJsonObject{{"level", "alta"}, {"text", "{} i {} {}"}, {"valors", QJsonArray{2.5, "x"}}},
                           QJsonObject{{"level", "baixa"}, {"valors", QJsonArray{}}},
                           QJsonObject{{"level", "baixa"}, {"text", "b"}, {"valors", QJsonArray{}},
                               {"detall", QJsonArray{"posicio", "AAPL"}}}});
    // Of the three entries in group g1 one survives: this one lacks marge_eur, and the next holds
    // an order with just a symbol, which costs the whole entry and not merely the order. Group g2
    // goes because it lacks llegint.
    QJsonObject sensMarge = futur("ETHUSDT");
    sensMarge.remove("marge_eur");
    QJsonObject ordreDolenta = futur("SOLUSDT");
    ordreDolenta.insert("ordres", QJsonArray{QJsonObject{{"simbol", "SOLUSDT"}}});
    QJsonObject sensLlegint = grup("g2", {});
    sensLlegint.remove("llegint");
    o.insert("futurs", QJsonArray{grup("g1", {futur("BTCUSDT"), sensMarge, ordreDolenta}), sensLlegint});
    // A number in place of the platform list reads as an empty list. Each sector entry has one of
    // the two keys, nom or valor, and one of the two entries is kept.
    o.insert("distribucio",
        QJsonObject{{"plataforma", 3}, {"sector", QJsonArray{QJsonObject{{"nom", "Tec"}}, QJsonObject{{"valor", 1}}}}});
    // A null return for a name is left out of the map instead of failing the reply or becoming
    // zero, so B is the one key expected afterwards.
    o = amb(o, "grafs.rendiment", QJsonObject{{"A", QJsonValue()}, {"B", 4.5}});
    // An incoming transfer counts as a purchase. The comparison of tipus is case-sensitive:
    // "Compra" is neither a purchase nor a sale, yet the operation is still kept in the list.
    o.insert("operacions", QJsonArray{QJsonObject{{"id", 1}, {"posicio", 2}, {"nom", "n"}, {"data", "d"},
                                          {"tipus", "traspas_entrada"}, {"tipus_nom", "t"}},
                               QJsonObject{{"id", 2}, {"posicio", 2}, {"nom", "n"}, {"data", "d"},
                                   {"tipus", "Compra"}, {"tipus_nom", "t"}}});
    // A null moneda is accepted and read as false. The ticker EUR does not make the row a currency
    // by itself.
    o.insert("rendiment_posicions",
        QJsonArray{QJsonObject{{"ticker", "EUR"}, {"nom", "Euro"}, {"pnl", 1}, {"moneda", QJsonValue()}}});

    const PantallaCartera p = llegeix(o);
    const auto alertes = p.alerts();
    QCOMPARE(alertes.size(), 2);
    QCOMPARE(alertes.at(0).textOmplert(), QStringLiteral("2.5 i x {}"));
    QVERIFY(!alertes.at(0).accionable());
    QVERIFY(alertes.at(1).accionable());
    const auto futurs = p.futurs();
    QCOMPARE(futurs.size(), 1);
    QCOMPARE(futurs.at(0).posicions().size(), 1);
    QCOMPARE(futurs.at(0).posicions().at(0).id(), QStringLiteral("BTCUSDT"));
    const DistribucioCartera d = p.distribucio();
    QVERIFY(d.plataforma.isEmpty() && d.tipus.isEmpty() && d.moneda.isEmpty());
    QCOMPARE(d.sector.size(), 1);
    QCOMPARE(p.grafs.rendiment(), (QMap<QString, double>{{"B", 4.5}}));
    QVERIFY(p.operacions().at(0).esCompra());
    QVERIFY(!p.operacions().at(1).esCompra() && !p.operacions().at(1).esVenda());
    QVERIFY(!p.rendimentPosicions().at(0).esMoneda());
}

// Rows: (ticker, quantity, fx, value, cost, dayPct) before; tick map; then
// the expected price, value, pnl, pnlPct, weight, diaEur of the first row.
void TstPantallaCartera::aplicaTicsFiles_data()
{
    QTest::addColumn<FilaCartera>("f");
    QTest::addColumn<bool>("ambTic");
    QTest::addColumn<QList<std::optional<double>>>("esperat"); // price, value, pnl, pnlPct, weight, diaEur

    // With the tick at 110 and +2 percent: value 10 * 110 = 1100, gain 1100 - 800 = 300, or 37.5
    // percent of cost. The day figure is 2 percent of the new value, 22, and the weight is taken
    // over 1100 plus the other row's 500.
    FilaCartera base = fila(1, "AAPL", 10, 1000, 800);
    base.price = 100;
    base.dayPct = 1;
    // An empty optional in the expected list means that the figure must be absent, which the test
    // checks differently from a figure of zero.
    const std::optional<double> cap;
    QTest::newRow("repricat") << base << true
                              << QList<std::optional<double>>{110, 1100, 300, 37.5, 100.0 * 1100 / 1600, 22};
    // The rate divides: 10 * 110 / 2 = 550, against a cost of 800 that is not converted. The total
    // for the weight drops to 1050 accordingly.
    FilaCartera fx = base;
    fx.fx = 2;
    QTest::newRow("fx divideix") << fx << true
                                 << QList<std::optional<double>>{110, 550, -250, -31.25, 100.0 * 550 / 1050, 11};
    // A zero rate is treated as no rate, so the expected figures equal those of the plain row and
    // nothing is divided by zero.
    FilaCartera fx0 = base;
    fx0.fx = 0;
    QTest::newRow("fx zero") << fx0 << true
                             << QList<std::optional<double>>{110, 1100, 300, 37.5, 100.0 * 1100 / 1600, 22};
    // Without a quantity the tick is ignored altogether, price included. The other figures are
    // still derived from the record: its own 1 percent on 1000 gives the day figure of 10.
    FilaCartera senseQ = base;
    senseQ.quantity.reset();
    QTest::newRow("sense quantitat") << senseQ << true
                                     << QList<std::optional<double>>{100, 1000, 200, 25, 100.0 * 1000 / 1500, 10};
    // With nothing paid there is no gain to state, neither as an amount nor as a percentage, but
    // value, weight and day figure still follow the tick.
    FilaCartera cost0 = base;
    cost0.cost = 0;
    QTest::newRow("cost zero") << cost0 << true
                               << QList<std::optional<double>>{110, 1100, cap, cap, 100.0 * 1100 / 1600, 22};
    // No tick does not mean no work: gain and weight are computed from the record's own value.
    // Only the day figure is absent, for want of a day percentage.
    FilaCartera senseDia = base;
    senseDia.dayPct.reset();
    QTest::newRow("sense tic ni dia") << senseDia << false
                                      << QList<std::optional<double>>{100, 1000, 200, 25, 100.0 * 1000 / 1500, cap};
}

void TstPantallaCartera::aplicaTicsFiles()
{
    QFETCH(FilaCartera, f);
    QFETCH(bool, ambTic);
    QFETCH(QList<std::optional<double>>, esperat);
    // Two companions make the weights meaningful. This one adds 500 to the total; the next has no
    // value, adds nothing, and carries a gain and weight set beforehand to show that they are left
    // alone.
    FilaCartera altra = fila(2, "MSFT", 1, 500, 500);
    FilaCartera senseValor = fila(3, "ZZZ", 1, std::nullopt, 50);
    senseValor.pnl = -50;
    senseValor.weight = 3;
    Tics tics;
    if (ambTic)
        tics.insert("AAPL", tic("AAPL", 110, 2));
    const auto r = aplicaTics({f, altra, senseValor}, tics);
    QCOMPARE(r.size(), 3);
    const FilaCartera &x = r.at(0);
    // The order here must match the expected column, because the two lists are compared by index
    // and a failure reports that index alone.
    const QList<std::optional<double>> obtingut{x.price, x.value, x.pnl, x.pnlPct, x.weight, x.diaEur};
    for (qsizetype i = 0; i < esperat.size(); ++i) {
        if (!esperat.at(i))
            QVERIFY2(!obtingut.at(i), qPrintable(QString::number(i)));
        else
            QVERIFY2(prop(obtingut.at(i), *esperat.at(i)), qPrintable(QString::number(i)));
    }
    // A row without a value keeps what the backend sent.
    QCOMPARE(r.at(2).pnl, std::optional<double>(-50));
    QCOMPARE(r.at(2).weight, std::optional<double>(3));
}

// The backend's figures are what the client computes: a tick at the
// record's own price changes nothing, totals included.
void TstPantallaCartera::ticAlPreuDelRegistre()
{
    QList<FilaCartera> files{fila(1, "AAPL", 4, 400, 300, "IB"), fila(2, "BTC", 0.5, 2000, 2500, "Binance"),
        fila(3, "EUR", 100, 100, 100, "IB"), fila(4, "XYZ", 3, std::nullopt, 90, "IB")};
    files[0].price = 100;
    files[0].dayPct = 1;
    files[1].price = 4000;
    files[1].dayPct = -2;
    files[2].assetType = QStringLiteral("efectiu");
    files[3].missingPrice = true;
    // A first pass without ticks fills the derived fields of the rows. Otherwise the later
    // comparison would set computed figures against empty ones and fail for that reason alone.
    files = aplicaTics(files, {});
    PantallaCartera p;
    p.rows = files;
    const TotalsCartera t = totalsCartera(files);
    p.total = t.total;
    p.cost = t.cost;
    p.pnl = t.pnl;
    p.pnlPct = t.pnlPct;
    // Groupings and totals come from the same functions that ambDirecte is checked against, so the
    // record agrees with itself before any tick arrives. Cost is 300 + 2500 + 100 = 2900 and value
    // 2500, hence -400.
    p.byPlatform = agrupa(files, &FilaCartera::platform);
    p.byType = agrupa(files, &FilaCartera::assetType);
    p.byCurrency = agrupa(files, &FilaCartera::currency);
    QCOMPARE(t.cost, 2900.0); // the unpriced row's 90 is not part of it
    QCOMPARE(t.pnl, -400.0);
    const PantallaCartera r = ambDirecte(p, {{"AAPL", tic("AAPL", 100, 1)}, {"BTC", tic("BTC", 4000, -2)}});
    QCOMPARE(r, p);
    QCOMPARE(ambDirecte(p, {}), p);
}

void TstPantallaCartera::totalsIAgrupacions()
{
    const TotalsCartera buit = totalsCartera({});
    // An empty portfolio has zero sums but no percentage, since there is no cost to divide by.
    QCOMPARE(buit, (TotalsCartera{0, 0, 0, std::nullopt, 0}));
    // The valued rows add up to 800. The dash group gets 300 + 100 = 400 and comes first, then A
    // with 300 and B with 100, so groups run from the largest value down and B weighs 12.5.
    QList<FilaCartera> files{fila(1, "A", 1, 100, 80, "B"), fila(2, "B", 1, 300, 0, ""),
        fila(3, "C", 1, 300, 250, "A"), fila(4, "D", 1, std::nullopt, 10, "Z"), fila(5, "E", 1, 100, 0)};
    files[0].pnl = 20;
    files[2].pnl = 50;
    const auto g = agrupa(files, &FilaCartera::platform);
    QCOMPARE(g.size(), 3); // Z has no valued row
    QCOMPARE(g.at(0).name, guio); // an empty and an absent platform together
    QCOMPARE(*g.at(0).value, 400.0);
    QCOMPARE(g.at(1).name, QStringLiteral("A"));
    QCOMPARE(g.at(2).name, QStringLiteral("B"));
    QCOMPARE(*g.at(2).weight, 100.0 / 8);
    // All values zero: every group weighs 0 and no row has a weight.
    QList<FilaCartera> zeros{fila(1, "A", 1, 0, 5, "X"), fila(2, "B", 1, 0, 5, "Y")};
    const auto gz = agrupa(zeros, &FilaCartera::platform);
    QCOMPARE(gz.at(0).name, QStringLiteral("X")); // stable on equal values
    QCOMPARE(*gz.at(1).weight, 0.0);
    QVERIFY(!aplicaTics(zeros, {}).at(0).weight);
}

void TstPantallaCartera::peces()
{
    // The tick at 30 with quantity 2 and a rate of 2 gives a value of 30, and 3 percent of that is
    // 0.9. The weight stays at 50: repricing a box does not recompute its share.
    PeçaMapaCartera a{"a", "A", QStringLiteral("AAPL"), 10, 50, 1.0, 0.1, 2.0, 2.0, 0, 0, 1, 1};
    PeçaMapaCartera b = a;
    // A box needs both a ticker and a quantity to be repriced. Without either it must come back
    // equal to what went in, even though the map holds a tick for AAPL.
    b.ticker.reset();
    PeçaMapaCartera c = a;
    c.quantitat.reset();
    const auto r = aplicaTics({a, b, c}, {{"AAPL", tic("AAPL", 30, 3)}});
    QCOMPARE(r.at(0).valor, 30.0);
    QCOMPARE(r.at(0).diaPct, std::optional<double>(3));
    QVERIFY(prop(r.at(0).diaEur, 0.9));
    QCOMPARE(r.at(0).pes, 50.0);
    QCOMPARE(r.at(1), b);
    QCOMPARE(r.at(2), c);
    QCOMPARE(aplicaTics(QList<PeçaMapaCartera>{a}, {}).at(0), a);
}

void TstPantallaCartera::resum_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<ResumPlataforma>("esperat");
    // Value 700 and weight 70 are taken from the grouping, not added up from rows. Cost 600 is 300
    // + 300, leaving out the row without a gain. Two positions count, cash excluded, and the 300
    // of cash stands apart.
    QTest::newRow("IB") << "IB" << ResumPlataforma{"IB", 700.0, 70.0, 600, 100, 2, 300, std::nullopt};
    // The row has value 10 and cost 5 but no gain, so it counts as a position and adds nothing to
    // the cost. Value and weight are absent because the record has no grouping under the dash.
    QTest::newRow("sense plataforma") << guio << ResumPlataforma{guio, std::nullopt, std::nullopt, 0, 0, 1, 0, std::nullopt};
    QTest::newRow("nomes efectiu") << "Cash" << ResumPlataforma{"Cash", std::nullopt, std::nullopt, 0, 0, 0, 50, std::nullopt};
    // The 12 is 9 + 3 over both Binance groups, including the one without positions. Kraken also
    // reports 9, but none of its groups has an open position, so its result is absent.
    QTest::newRow("futurs oberts") << "Binance" << ResumPlataforma{"Binance", std::nullopt, std::nullopt, 0, 0, 0, 0, 12.0};
    QTest::newRow("futurs sense posicions") << "Kraken" << ResumPlataforma{"Kraken", std::nullopt, std::nullopt, 0, 0, 0, 0, std::nullopt};
}

void TstPantallaCartera::resum()
{
    QFETCH(QString, nom);
    QFETCH(ResumPlataforma, esperat);
    QJsonObject o = minim();
    QJsonObject kraken = grup("k", {});
    kraken.insert("plataforma", "Kraken");
    QJsonObject bin2 = grup("b2", {});
    bin2.insert("resultat_eur", 3);
    o.insert("futurs", QJsonArray{grup("b1", {futur("BTCUSDT")}), bin2, kraken});
    PantallaCartera p = llegeix(o);
    p.rows = {fila(1, "A", 1, 400, 300, "IB"), fila(2, "B", 1, std::nullopt, 50, "IB"),
        fila(3, "EUR", 300, 300, 300, "IB"), fila(4, "C", 1, 10, 5), fila(5, "USD", 50, 50, 50, "Cash")};
    p.rows[0].pnl = 100;
    p.rows[2].assetType = QStringLiteral("efectiu");
    p.rows[2].pnl = 0;
    p.rows[4].assetType = QStringLiteral("efectiu");
    p.byPlatform = {Agrupacio{"IB", 700.0, 100.0, 70.0}};
    QCOMPARE(p.resum(nom), esperat);
    QVERIFY(prop(p.resum("IB").pnlPct(), 100.0 / 600 * 100));
    // Cash has no counted cost, so the percentage is absent instead of a division by zero.
    QVERIFY(!p.resum("Cash").pnlPct());
}

// Positions of one platform in each order: (label, value, pnlPct) rows;
// cash rows never appear; ties keep the record order.
void TstPantallaCartera::ordresColumna_data()
{
    QTest::addColumn<QString>("ordre");
    QTest::addColumn<QList<qint64>>("ids");
    // Values 90, 50, 30 and 20 in descending order, then row 6, which has none. Cash row 4 would
    // lead with 999 if it were not left out. An unknown order name falls back to this one.
    QTest::newRow("valor") << "valor" << QList<qint64>{3, 1, 5, 2, 6};
    QTest::newRow("desconegut") << "qualsevol" << QList<qint64>{3, 1, 5, 2, 6};
    // Rows 2 and 6 have no percentage and go last, in record order. By name, "alfa" and "Alfa" tie
    // because case is ignored, so row 1 stays ahead of row 2.
    QTest::newRow("guany") << "guany" << QList<qint64>{5, 3, 1, 2, 6};
    QTest::newRow("nom") << "nom" << QList<qint64>{1, 2, 6, 5, 3};
}

void TstPantallaCartera::ordresColumna()
{
    QFETCH(QString, ordre);
    QFETCH(QList<qint64>, ids);
    PantallaCartera d;
    const auto f = [](qint64 id, const char *label, std::optional<double> v, std::optional<double> pct) {
        FilaCartera x = fila(id, QStringLiteral("T%1").arg(id), 1, v, 1, "IB");
        if (label)
            x.label = QString::fromUtf8(label);
        x.pnlPct = pct;
        return x;
    };
    d.rows = {f(1, "alfa", 50, 1), f(2, "Alfa", 20, std::nullopt), f(3, "zeta", 90, 5), f(4, "Euros", 999, 9),
        f(5, nullptr, 30, 8), f(6, "beta", std::nullopt, std::nullopt)};
    d.rows[3].assetType = QStringLiteral("efectiu");
    // T5 has no label: it sorts by its ticker, after "beta".
    QList<qint64> obtinguts;
    // posicionsDe returns indices into d.rows, not ids, so they are translated before comparing;
    // efectiuDe answers in indices as well.
    for (qsizetype i : TextosCartera::posicionsDe(d, "IB", ordre))
        obtinguts.append(d.rows.at(i).id);
    QCOMPARE(obtinguts, ids);
    QCOMPARE(TextosCartera::efectiuDe(d, "IB"), QList<qsizetype>{3});
}

void TstPantallaCartera::plataformesIFuturs()
{
    QJsonObject o = minim();
    QJsonObject sensePct = futur("ETHUSDT");
    QJsonObject nocional = futur("SOLUSDT");
    nocional.insert("pct", 12.5);
    nocional.insert("pct_sobre", "nocional");
    // Names a basis but gives no pct. The expected answer is no percentage at all, with no
    // fallback to resultat_pct, since that figure would then be shown under a basis nobody
    // computed it for.
    QJsonObject senseValor = futur("XRPUSDT");
    senseValor.insert("pct_sobre", "marge");
    QJsonObject bybit = grup("y", {futur("BTCUSDT")});
    bybit.insert("plataforma", "Bybit");
    o.insert("futurs", QJsonArray{grup("b", {sensePct, nocional, senseValor}), bybit});
    o.insert("by_platform", QJsonArray{QJsonObject{{"name", "IB"}}});
    PantallaCartera p = llegeix(o);
    p.rows = {fila(1, "A", 1, 1, 1, "Binance"), fila(2, "B", 1, 1, 1), fila(3, "C", 1, 1, 1, "IB")};
    // Names come first from by_platform, then from the rows in their order, then from the futures
    // groups. Binance is both in a row and in a group but appears once.
    QCOMPARE(TextosCartera::plataformes(p), (QStringList{"IB", "Binance", guio, "Bybit"}));

    const auto futurs = p.futurs().at(0).posicions();
    const auto marge = TextosCartera::pctFutur(futurs.at(0));
    QVERIFY(marge && marge->first == 50); // resultat_pct, on the margin
    QCOMPARE(TextosCartera::pctFutur(futurs.at(1))->first, 12.5);
    QVERIFY(!TextosCartera::pctFutur(futurs.at(2))); // a basis without a percentage
    // The fallback percentage is a share of the margin, so a zero margin leaves nothing to show
    // even though resultat_pct is still 50.
    FuturCartera senseMarge = futurs.at(0);
    senseMarge.posicio.marge = 0;
    QVERIFY(!TextosCartera::pctFutur(senseMarge));

    // The price part, with its " @ ", is written only when the order has a price; the second order
    // has none.
    OrdrePendent o1{"BTCUSDT", "llarg", "limit", 0.5, 35000.0, true, ""};
    OrdrePendent o2{"BTCUSDT", "curt", "stop", 0.5, std::nullopt, false, ""};
    QVERIFY(TextosCartera::textOrdreFutur(o1).contains(QStringLiteral(" @ ")));
    QVERIFY(!TextosCartera::textOrdreFutur(o2).contains(QStringLiteral(" @ ")));

    FilaCartera r = fila(9, "AAPL", 2, 10, 5);
    r.currency = QStringLiteral("USD");
    // Set but empty, which differs from absent: the request must still fall back to the row's
    // currency. The absent type and average price become "accio" and 0.
    r.currencyDesada = QString();
    const PeticioPosicio pp = TextosCartera::peticioDe(r);
    QCOMPARE(pp.id, std::optional<qint64>(9));
    QCOMPARE(pp.currency, QStringLiteral("USD")); // an empty stored currency falls back
    QCOMPARE(pp.assetType, QStringLiteral("accio"));
    QCOMPARE(pp.avgPrice, 0.0);
    // TP / SL sorts by the target, else the stop.
    FilaCartera nivell = r;
    nivell.stop = 90;
    QCOMPARE(TextosCartera::valorFila(nivell, 6), ValorOrdre::n(90.0));
    nivell.objectiu = 120;
    QCOMPARE(TextosCartera::valorFila(nivell, 6), ValorOrdre::n(120.0));
    QCOMPARE(TextosCartera::valorFila(r, 6), ValorOrdre::cap());
}

QTEST_GUILESS_MAIN(TstPantallaCartera)
#include "tst_pantallacartera.moc"
