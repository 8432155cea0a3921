// The drawer's records, texts, sort orders, risk sums and card fields.

#include "Calaix/Calaix.h"
#include "Calaix/FormatCalaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Calaix/Posicions.h"
#include "Calaix/Risc.h"
#include "Calaix/Targeta.h"
#include "Comu/IdiomaProva.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The minus sign U+2212, which the formatted texts put before negative amounts. An ASCII hyphen in
// an expected text would look almost the same and still fail the comparison.
const QString menys = QString(QChar(0x2212));
const double infV = std::numeric_limits<double>::infinity();
const double nanV = std::numeric_limits<double>::quiet_NaN();

// Number formats are asked for by locale, so decimal and grouping signs in the expected texts
// don't depend on the machine running the test.
QLocale ca()
{
    return QLocale(QLocale::Catalan, QLocale::Spain);
}
QLocale us()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// A complete futures position. Some tests edit it by exact text, so changing the spelling or
// spacing of a field here makes their replacements miss. Its notional of 1000 and mark of 50 give
// a quantity of 20, far from the `mida` of 0.5, so a test can tell which one was used.
const char *posicio = R"({"simbol":"BTCUSDT","costat":"llarg","mida":0.5,"nocional":1000,"entrada":60000,
  "marca":50,"palanca":10,"marge":100,"liquidacio":54000,"objectiu":66000,"stop":57000,"resultat":12.5,
  "resultat_pct":1.2,"realitzat":0,"grafic":"BINANCEF:BTCUSDT"})";

// One connector as JSON. `futurs` is a whole array, brackets included. `extra` is pasted right
// after the orders array, so it must start with a comma.
QByteArray connector(const QByteArray &extra = {}, const QByteArray &futurs = QByteArray("[") + posicio + "]")
{
    return R"({"id":"c1","nom":"Binance","error":"","avis":"","pols":0,"spot":{"BTC":0.1},"futurs":)" + futurs
        + R"(,"ordres":[{"simbol":"BTCUSDT","costat":"llarg","mena":"limit","mida":0.5,"redueix":false,"grafic":""}])"
        + extra + "}";
}

// Wraps one connector into the full snapshot. `extra` follows the last field and must start with a
// comma too.
QByteArray snapshot(const QByteArray &con, const QByteArray &extra = {})
{
    return R"({"total":1,"connectors":[)" + con + R"(],"operar":{"actiu":true,"sostre":499.5},"historial":[])"
        + extra + "}";
}

// Turns a decoding error into an empty optional, so tests can compare acceptance as a bool.
// Another kind of exception is not caught and still fails the test.
template <typename T> std::optional<T> llegeix(const QByteArray &json)
{
    try {
        return descodificaJson<T>(json);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

} // namespace

class TestCalaixNucli : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    // Set once, before any `_data` function runs: several rows call the formatting functions while
    // the table is being built, and their expected words are Catalan.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // A flaw deep inside the JSON, such as one bad position or balance, rejects the whole
    // snapshot; it is not dropped on its own.
    void snapshotEstricte_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("complet") << snapshot(connector()) << true;
        // Null is accepted as no portfolio, but an object that is there must be complete, as the
        // next row shows.
        QTest::newRow("cartera nul·la") << snapshot(connector(), R"(,"cartera":null)") << true;
        QTest::newRow("cartera sense nom") << snapshot(connector(), R"(,"cartera":{"id":1})") << false;
        QTest::newRow("sense historial")
            << QByteArray(R"({"total":1,"connectors":[],"operar":{"actiu":true,"sostre":1}})") << false;
        QByteArray senseLiq = posicio;
        senseLiq.replace("\"liquidacio\":54000,", "");
        QTest::newRow("una posició sense liquidació")
            << snapshot(connector({}, "[" + senseLiq + "]")) << false;
        // A number written as a string is not converted.
        QByteArray stopText = posicio;
        stopText.replace("\"stop\":57000", "\"stop\":\"57000\"");
        QTest::newRow("stop d'un altre tipus") << snapshot(connector({}, "[" + stopText + "]")) << false;
        QTest::newRow("pols fraccionari")
            << snapshot(QByteArray(connector()).replace("\"pols\":0", "\"pols\":1.5")) << false;
        // For these optional fields null counts the same as leaving them out.
        QTest::newRow("spot_petits nul")
            << snapshot(connector(R"(,"spot_petits":null,"llindar_pols":null)")) << true;
        QTest::newRow("un saldo petit dolent")
            << snapshot(connector(R"(,"spot_petits":[{"actiu":"X","quantitat":"1","grafic":""}])")) << false;
    }
    void snapshotEstricte()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QCOMPARE(llegeix<Calaix>(json).has_value(), ok);
    }

    // What the decoder fills in for absent fields, and what the records work out from the ones
    // they have.
    void valorsPerDefecteICalculats()
    {
        const auto c = llegeix<Calaix>(
            snapshot(connector(R"(,"spot_posicions":[{"actiu":"BTC","quantitat":1,"grafic":""}])")));
        QVERIFY(c);
        const ConnectorCalaix &k = c->connectors.at(0);
        QVERIFY(k.spotPetits.isEmpty());
        QVERIFY(!k.llindarPols);
        // The entry has no `nom`, so it takes the `actiu` text.
        QCOMPARE(k.spotPosicions.at(0).nom, QStringLiteral("BTC"));
        QCOMPARE(k.quants(), 2);
        const PosicioCalaix &p = k.futurs.at(0);
        QVERIFY(p.esLlarg());
        // Notional over mark, 1000 / 50 = 20, and not the `mida` of 0.5.
        QCOMPARE(p.quantitat(), 20.0);
        PosicioCalaix sense = p;
        // Without a notional there is nothing to divide, and the quantity falls back to `mida`.
        sense.nocional = 0;
        QCOMPARE(sense.quantitat(), 0.5);
        // The side is compared with its case: only the lower-case word makes a long.
        sense.costat = QStringLiteral("LLARG");
        QVERIFY(!sense.esLlarg());
        // The order in the fixture carries no price, and its id has 0.0 in the place before the
        // size.
        QVERIFY(k.ordres.at(0).id().endsWith(QLatin1String("|0.0|0.5")));
        // Equality reaches down to the fields of each position, so a changed result alone makes
        // two snapshots differ.
        Calaix altre = *c;
        altre.connectors[0].futurs[0].resultat += 1;
        QVERIFY(altre != *c);
    }

    // Partial fills repeat an identity; nothing may merge them.
    void identitatsRepetidesEsQueden()
    {
        // The history is read leniently, unlike the snapshot. The row with the fractional `ts` is
        // dropped and its neighbours stay, which leaves 3 of 4; the connector whose id is a number
        // is dropped too, which leaves 2 of 3. A null price does not cost the row its place.
        const auto h = llegeix<HistorialExchanges>(R"({"connectors":[{"id":"a","files":[
            {"ts":100,"quan":"x","mercat":"m","simbol":"BTCUSDT","costat":"compra","quantitat":0.5,"preu":2.5},
            {"ts":100,"quan":"x","mercat":"m","simbol":"BTCUSDT","costat":"compra","quantitat":0.5,"preu":2.5},
            {"ts":1.5,"quan":"x","mercat":"m","simbol":"B","costat":"c","quantitat":1},
            {"ts":5,"quan":"x","mercat":"m","simbol":"B","costat":"c","quantitat":1,"preu":null}]},
            {"id":7},{"id":"b","nom":"B"}]})");
        QVERIFY(h);
        QCOMPARE(h->connectors.size(), 2);
        const auto &f = h->connectors.at(0).files;
        QCOMPARE(f.size(), 3);
        QCOMPARE(f.at(0).id(), QStringLiteral("100|BTCUSDT|compra|0.5|2.5"));
        QCOMPARE(f.at(0).id(), f.at(1).id());
        // A null price is written as 0 in the id, and whole numbers go without decimals.
        QCOMPARE(f.at(2).id(), QStringLiteral("5|B|c|1|0"));
        // A connector without a name goes by its id.
        QCOMPARE(h->connectors.at(0).nom, QStringLiteral("a"));
    }

    // An older shape of the positions: no notional, margin, liquidation, target or stop, and no
    // orders. It still decodes as `Posicions`, with the stop left empty, but `historial` stays
    // required.
    void formaAntiga()
    {
        const auto p = llegeix<Posicions>(R"({"connectors":[{"id":"c","nom":"n","error":"","avis":"","pols":1,
            "spot":{},"futurs":[{"simbol":"S","costat":"curt","mida":1,"entrada":2,"marca":3,"palanca":4,
            "resultat":5,"grafic":""}]}],"historial":[]})");
        QVERIFY(p);
        QCOMPARE(p->connectors.at(0).futurs.at(0).id(), QStringLiteral("S"));
        QVERIFY(!p->connectors.at(0).futurs.at(0).stop);
        QVERIFY(!llegeix<Posicions>(R"({"connectors":[]})"));
    }

    void resultatIPercent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("ca positiu") << formataResultat(12.5, "$", ca()) << QStringLiteral("+12,50 $");
        QTest::newRow("us negatiu") << formataResultat(-1234.5, "USDT", us()) << menys + "1,234.50 USDT";
        QTest::newRow("zero") << formataResultat(0, "$", us()) << QStringLiteral("+0.00 $");
        // Negative zero takes the plus sign like zero. The next row keeps its minus although it
        // rounds to 0.00, because the sign comes from the value before rounding.
        QTest::newRow("zero negatiu") << formataResultat(-0.0, "$", us()) << QStringLiteral("+0.00 $");
        QTest::newRow("gairebé zero negatiu") << formataResultat(-0.004, "$", us()) << menys + "0.00 $";
        // Infinity and NaN have no amount to show and become a dot, without sign or unit.
        QTest::newRow("infinit") << formataResultat(-infV, "$", us()) << QStringLiteral("·");
        QTest::newRow("nanV") << formataResultat(nanV, "$", us()) << QStringLiteral("·");
        QTest::newRow("pct ca") << formataPercent(12.34, ca()) << QStringLiteral("+12,3 %");
        QTest::newRow("pct negatiu") << formataPercent(-0.04, us()) << menys + "0.0 %";
        QTest::newRow("pct gran") << formataPercent(2500, us()) << QStringLiteral("+2,500.0 %");
        QTest::newRow("pct zero") << formataPercent(0, us()) << QStringLiteral("+0.0 %");
        QTest::newRow("pct nanV") << formataPercent(nanV, us()) << QStringLiteral("·");
        // An absent stop and a stop of zero read differently: a dash for unknown, words for a
        // position that has none.
        QTest::newRow("stop absent") << textStop(std::nullopt, us()) << QString(QChar(0x2014));
        QTest::newRow("stop zero") << textStop(0.0, us()) << QStringLiteral("sense stop");
        QTest::newRow("stop zero negatiu") << textStop(-0.0, us()) << QStringLiteral("sense stop");
        QTest::newRow("stop nanV") << textStop(nanV, us()) << QStringLiteral("·");
        QTest::newRow("stop") << textStop(812.5, us()) << QStringLiteral("812.50");
        QTest::newRow("objectiu zero") << textObjectiu(0.0, us()) << QStringLiteral("cap");
        // A small price keeps the decimals it needs, where 812.5 above is written with two.
        QTest::newRow("objectiu petit") << textObjectiu(0.0123, us()) << QStringLiteral("0.0123");
        QTest::newRow("objectiu infinit") << textObjectiu(infV, us()) << QStringLiteral("·");
    }
    void resultatIPercent()
    {
        QFETCH(QString, text);
        QFETCH(QString, esperat);
        QCOMPARE(text, esperat);
    }

    // The rows sit on both sides of each change of unit. A negative age, as from a clock that runs
    // ahead, reads as just now.
    void edat_data()
    {
        QTest::addColumn<qint64>("s");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("-30") << qint64(-30) << QStringLiteral("ara mateix");
        QTest::newRow("4") << qint64(4) << QStringLiteral("ara mateix");
        QTest::newRow("5") << qint64(5) << QStringLiteral("fa 5 s");
        QTest::newRow("59") << qint64(59) << QStringLiteral("fa 59 s");
        QTest::newRow("60") << qint64(60) << QStringLiteral("fa 1 min 0 s");
        QTest::newRow("3599") << qint64(3599) << QStringLiteral("fa 59 min 59 s");
        QTest::newRow("3600") << qint64(3600) << QStringLiteral("fa 1 h 0 min");
        // 90061 s is 25 × 3600 + 60 + 1: hours go on past 24 without turning into days, and the
        // odd second is left out.
        QTest::newRow("90061") << qint64(90061) << QStringLiteral("fa 25 h 1 min");
    }
    void edat()
    {
        QFETCH(qint64, s);
        QFETCH(QString, esperat);
        QCOMPARE(formataEdat(s), esperat);
    }

    void edatEnAngles()
    {
        IdiomaDeProva idioma;
        idioma.posa(QStringLiteral("en"));
        QCOMPARE(formataEdat(3600), QStringLiteral("1 h 0 min ago"));
        // The same `us()` locale gave Catalan words in the table above: the locale shapes only the
        // numbers, and the words follow the language set.
        QCOMPARE(textStop(0.0, us()), QStringLiteral("no stop"));
        // Catalan is what `initTestCase` set for the whole class, so it is asked for again before
        // leaving.
        m_idioma.posa(QStringLiteral("ca"));
    }

    // The text form is a column and a direction, `a` or `d`, split at the colon. Empty pieces are
    // skipped before counting, so "3:" has one piece and fails, while "3::d" has two and is read.
    void ordreTaula_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("col"); // -1: none
        QTest::addColumn<bool>("desc");
        QTest::newRow("buit") << "" << -1 << false;
        QTest::newRow("3") << "3" << -1 << false;
        QTest::newRow("3:") << "3:" << -1 << false;
        QTest::newRow("3:x") << "3:x" << -1 << false;
        QTest::newRow("3:D") << "3:D" << -1 << false;
        QTest::newRow("3:a:d") << "3:a:d" << -1 << false;
        QTest::newRow("-1:a") << "-1:a" << -1 << false;
        // Spaces are not trimmed, on either side of the number.
        QTest::newRow("espai") << " 3:a" << -1 << false;
        QTest::newRow("espai darrere") << "3 :a" << -1 << false;
        // Too large for a 32-bit int; it is refused, not cut down to some other column.
        QTest::newRow("desbordat") << "99999999999:a" << -1 << false;
        // The digit is the full-width 3, which is no ASCII digit.
        QTest::newRow("no ascii") << QString::fromUtf8("３:a") << -1 << false;
        QTest::newRow("0:a") << "0:a" << 0 << false;
        QTest::newRow("3::d") << "3::d" << 3 << true;
        QTest::newRow(":3:d") << ":3:d" << 3 << true;
        QTest::newRow("3:d:") << "3:d:" << 3 << true;
        QTest::newRow("+3:a") << "+3:a" << 3 << false;
        QTest::newRow("12:a") << "12:a" << 12 << false;
    }
    void ordreTaula()
    {
        QFETCH(QString, text);
        QFETCH(int, col);
        QFETCH(bool, desc);
        const auto o = OrdreTaula::llegeix(text);
        // A `col` of -1 marks a text that must be refused; no valid row can use it, since columns
        // start at 0.
        QCOMPARE(o.has_value(), col >= 0);
        if (o) {
            QCOMPARE(o->col, col);
            QCOMPARE(o->desc, desc);
            // What `text()` writes must read back as the same order, also when the input had spare
            // colons.
            QCOMPARE(OrdreTaula::llegeix(o->text()), o);
        }
    }

    void clica()
    {
        const OrdreTaula o{2, true};
        // Clicking the column already sorted flips its direction. Another column, or the first
        // click with no order yet, starts descending, or ascending when the last argument is true.
        QCOMPARE(o.clica(2, false), (OrdreTaula{2, false}));
        QCOMPARE(o.clica(5, false), (OrdreTaula{5, true}));
        QCOMPARE(o.clica(5, true), (OrdreTaula{5, false}));
        QCOMPARE(OrdreTaula::clica(std::nullopt, 0, true).text(), QStringLiteral("0:a"));
        QCOMPARE(OrdreTaula::clica(std::nullopt, 4, false).text(), QStringLiteral("4:d"));
    }

    void risc_data()
    {
        QTest::addColumn<double>("compte");
        QTest::addColumn<double>("pct");
        QTest::addColumn<double>("entrada");
        QTest::addColumn<double>("stop");
        QTest::addColumn<double>("palanca");
        QTest::addColumn<bool>("hiHa");
        // With entry and stop equal there is no distance to divide the risk by, so there is no
        // result.
        QTest::newRow("igual") << 1000.0 << 1.0 << 100.0 << 100.0 << 5.0 << false;
        QTest::newRow("palanca 0.99") << 1000.0 << 1.0 << 100.0 << 98.0 << 0.99 << false;
        // A leverage of exactly 1 is the lowest accepted.
        QTest::newRow("palanca 1") << 1000.0 << 1.0 << 100.0 << 98.0 << 1.0 << true;
        QTest::newRow("compte 0") << 0.0 << 1.0 << 100.0 << 98.0 << 5.0 << false;
        QTest::newRow("risc negatiu") << 1000.0 << -1.0 << 100.0 << 98.0 << 5.0 << false;
        QTest::newRow("stop 0") << 1000.0 << 1.0 << 100.0 << 0.0 << 5.0 << false;
        QTest::newRow("entrada infV") << 1000.0 << 1.0 << infV << 98.0 << 5.0 << false;
        QTest::newRow("palanca nanV") << 1000.0 << 1.0 << 100.0 << 98.0 << nanV << false;
        QTest::newRow("compte infV") << infV << 1.0 << 100.0 << 98.0 << 5.0 << false;
    }
    void risc()
    {
        QFETCH(double, compte);
        QFETCH(double, pct);
        QFETCH(double, entrada);
        QFETCH(double, stop);
        QFETCH(double, palanca);
        QFETCH(bool, hiHa);
        QCOMPARE(calculaRisc(compte, pct, entrada, stop, std::nullopt, palanca).has_value(), hiHa);
    }

    void riscExemples()
    {
        // Risk is 1 % of 1000, so 10. The stop is 2 % away, so the notional is 10 / 0.02 = 500,
        // which is 5 units at 100 and a margin of 100 at leverage 5. The notional is half the
        // account, but the minimum leverage never goes below 1. Liquidation is 100 × (1 - 1/5) =
        // 80; the target earns 5 × 6 = 30, three times the risk.
        const auto r = calculaRisc(1000, 1, 100, 98, 106.0, 5);
        QVERIFY(r);
        QVERIFY(r->esLlarg);
        QCOMPARE(r->riscDiners, 10.0);
        QVERIFY(qFuzzyCompare(r->nocional, 500.0));
        QVERIFY(qFuzzyCompare(r->quantitat, 5.0));
        QVERIFY(qFuzzyCompare(r->marge, 100.0));
        QCOMPARE(r->palancaMinima, 1.0);
        QVERIFY(!r->margeInsuficient);
        QCOMPARE(r->liquidacio, 80.0);
        QVERIFY(qFuzzyCompare(*r->benefici, 30.0));
        QVERIFY(qFuzzyCompare(*r->ratio, 3.0));

        // A stop above the entry makes it a short, and liquidation moves to the other side: 100 ×
        // (1 + 1/10) = 110.
        const auto curt = calculaRisc(1000, 1, 100, 102, std::nullopt, 10);
        QVERIFY(!curt->esLlarg);
        QVERIFY(qFuzzyCompare(curt->liquidacio, 110.0));
        QCOMPARE(calculaRisc(1000, 1, 100, 102, std::nullopt, 1)->liquidacio, 200.0);
        QCOMPARE(calculaRisc(1000, 1, 100, 98, std::nullopt, 1)->liquidacio, 0.0);

        // Risking 20 with the stop 0.5 % away needs a notional of 4000, four times the account.
        // The result is still returned, with the flag set and the leverage that would make it fit.
        const auto gran = calculaRisc(1000, 2, 100, 99.5, std::nullopt, 1);
        QVERIFY(gran->margeInsuficient);
        QVERIFY(qFuzzyCompare(gran->palancaMinima, 4.0));

        // A margin exactly equal to the account still fits.
        const auto just = calculaRisc(1000, 1, 100, 99, std::nullopt, 1);
        QCOMPARE(just->marge, 1000.0);
        QVERIFY(!just->margeInsuficient);
        QCOMPARE(just->palancaMinima, 1.0);

        // A target at the entry, on the losing side, at zero or not finite loses only the profit
        // and the ratio; the rest of the sums stand.
        for (const double obj : {100.0, 97.0, 0.0, infV, nanV}) {
            const auto s = calculaRisc(1000, 1, 100, 98, obj, 5);
            QVERIFY(s && !s->benefici && !s->ratio);
        }
    }

    void riscDePosicions()
    {
        // Distance to the stop times the size, 5 × 2 = 10. Both are taken without sign, so a
        // short's negative size or a stop above the entry gives the same sum.
        QCOMPARE(riscDePosicio(100, 95.0, 2), 10.0);
        QCOMPARE(riscDePosicio(100, 95.0, -2), 10.0);
        QCOMPARE(riscDePosicio(100, 105.0, 2), 10.0);
        QVERIFY(!riscDePosicio(100, std::nullopt, 2));
        QVERIFY(!riscDePosicio(100, 0.0, 2));
        QVERIFY(!riscDePosicio(100, 95.0, 0));
        QVERIFY(!riscDePosicio(100, 95.0, nanV));
    }

    // `mostra` lists the fields to show, separated by commas. They are laid out two to a row: one
    // row puts the divisor at 40 and each further row adds 56, so three fields give 96 and five or
    // six give 152.
    void campsDeLaTargeta_data()
    {
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<int>("camps");
        QTest::addColumn<double>("divisor");
        QTest::newRow("cap") << "" << 0 << 0.0;
        QTest::newRow("un") << "stop" << 1 << 40.0;
        QTest::newRow("dos") << "entrada,stop" << 2 << 40.0;
        QTest::newRow("tres") << "entrada,liq,stop" << 3 << 96.0;
        QTest::newRow("cinc") << "entrada,liq,marca,marge,stop" << 5 << 152.0;
        QTest::newRow("sis") << "entrada,liq,marca,marge,objectiu,stop" << 6 << 152.0;
        QTest::newRow("peça buida i desordenat") << "marge,,liq" << 2 << 40.0;
        // A key the card doesn't know is ignored here, though `commuta` keeps it in the text.
        QTest::newRow("clau de fora") << "xyz" << 0 << 0.0;
    }
    void campsDeLaTargeta()
    {
        QFETCH(QString, mostra);
        QFETCH(int, camps);
        QFETCH(double, divisor);
        DadesTargeta d;
        d.stop = QString(); // an empty value is still drawn
        const auto c = Targeta::campsMostrats(d, Targeta::amagats(mostra));
        QCOMPARE(c.size(), camps);
        QCOMPARE(Targeta::alturaDivisor(int(c.size())), divisor);
    }

    void commutaCamps()
    {
        QString t;
        // The last argument is the state wanted, not a flip. The keys come back sorted whatever
        // the order of the calls.
        t = Targeta::commuta(t, "stop", true);
        t = Targeta::commuta(t, "entrada", true);
        QCOMPARE(t, QStringLiteral("entrada,stop"));
        t = Targeta::commuta(t, "entrada", false);
        QCOMPARE(t, QStringLiteral("stop"));
        QCOMPARE(Targeta::commuta(t, "stop", false), QString());
        // Empty pieces are dropped and the keys sorted, but the unknown "zz" survives.
        QCOMPARE(Targeta::commuta("marge,,liq,zz", "stop", true), QStringLiteral("liq,marge,stop,zz"));
        QCOMPARE(Targeta::nomFitxer(QStringLiteral("BTC/USDT")), QStringLiteral("targeta-BTC_USDT.png"));
        // The NUL is added as a `QChar` because a plain literal would end there. It becomes an
        // underscore, like the slash above.
        QCOMPARE(
            Targeta::nomFitxer(QStringLiteral("A") + QChar(u'\0') + "B"), QStringLiteral("targeta-A_B.png"));
    }
};

// Runs under a `QCoreApplication`, with no display needed; a test that creates a widget can't be
// added here without changing this macro.
QTEST_GUILESS_MAIN(TestCalaixNucli)
#include "tst_calaixnucli.moc"
