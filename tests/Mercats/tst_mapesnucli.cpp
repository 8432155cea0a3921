// The heat maps' colour scales and the decoding of their records.

#include "Comu/IdiomaProva.h"
#include "Mercats/ColorsMapa.h"
#include "Mercats/ReglesMapa.h"
#include "Pantalles/Mapa.h"
#include "Pantalles/PantallaMercats.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

// Checks the parts of the market screens that need no widget: the colour scales, the JSON records
// and the layout, age and flash rules. Most checks are a pair of slots, a _data slot that fills a
// table and a slot of the same name that Qt Test runs once per row. JSON rows go through llegeix,
// which turns a refusal into an empty optional, so that one table can hold both kept and refused
// records. The only state shared between the slots is the interface language, Catalan, and a slot
// that changes it must put it back. The metatype lets RGB travel as a column of those tables.
Q_DECLARE_METATYPE(RGB)

namespace {

constexpr double qnan = std::numeric_limits<double>::quiet_NaN();
constexpr double qinf = std::numeric_limits<double>::infinity();

// Tells a refused record from a kept one: a decoding error becomes nullopt, while an exception of
// another type still gets out and fails the test. T has to be named in the call, since the text
// alone cannot decide it.
template <typename T> std::optional<T> llegeix(const char *text)
{
    try {
        return descodificaJson<T>(QByteArray(text));
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

} // namespace

class TestMapesNucli : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private slots:
    // Later rows depend on this language: the ages, for one, are compared with Catalan texts such
    // as "fa 2 min".
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // A sector of one stock says so in the singular, in either language.
    void textValorsSector_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("un en català") << "ca" << qint64(1) << "1 valor";
        QTest::newRow("dotze en català") << "ca" << qint64(12) << "12 valors";
        QTest::newRow("one in English") << "en" << qint64(1) << "1 stock";
        QTest::newRow("twelve in English") << "en" << qint64(12) << "12 stocks";
    }
    void textValorsSector()
    {
        QFETCH(QString, idioma);
        QFETCH(qint64, n);
        m_idioma.posa(idioma);
        // The leading :: is needed because inside the class the name means this slot, which hides
        // the free function. The colour tests below do the same.
        const QString text = ::textValorsSector(n);
        // Catalan comes back before the comparison, because QTEST leaves the slot when it fails
        // and the slots after it would then run in English.
        m_idioma.posa(QStringLiteral("ca"));
        QTEST(text, "text");
    }

    void colorMapa_data()
    {
        QTest::addColumn<std::optional<double>>("canvi");
        QTest::addColumn<double>("escala");
        QTest::addColumn<RGB>("esperat");
        // The colour at zero, which also stands for no change at all, for NaN and for a scale that
        // is NaN.
        const RGB neutre{65, 69, 84};
        QTest::newRow("sense canvi") << std::optional<double>() << 3.0 << neutre;
        QTest::newRow("NaN") << std::optional<double>(qnan) << 3.0 << neutre;
        QTest::newRow("zero") << std::optional<double>(0) << 3.0 << neutre;
        // Colours are blended between stops and rounded to the nearest whole number. Half way from
        // neutral to the stop at 1, (53, 118, 78), green is (69 + 118) / 2 = 93.5 and becomes 94.
        QTest::newRow("0,5 arrodoneix amunt") << std::optional<double>(0.5) << 3.0 << RGB{59, 94, 81};
        QTest::newRow("-0,5") << std::optional<double>(-0.5) << 3.0 << RGB{102, 69, 81};
        QTest::newRow("1,5") << std::optional<double>(1.5) << 3.0 << RGB{50, 138, 79};
        // A fifth of the way from the stop at -1, (139, 68, 78), to the one at -2, (191, 64, 69):
        // red is 139 + 0.2 × 52 = 149.4, which gives 149.
        QTest::newRow("-1,2") << std::optional<double>(-1.2) << 3.0 << RGB{149, 67, 76};
        // Past the scale, on either side, the colour stays at the last stop, so 10 on a scale of 3
        // looks the same as 3 would.
        QTest::newRow("10 satura") << std::optional<double>(10) << 3.0 << RGB{48, 204, 90};
        QTest::newRow("-10 satura") << std::optional<double>(-10) << 3.0 << RGB{246, 53, 56};
        QTest::newRow("parada -2") << std::optional<double>(-2) << 3.0 << RGB{191, 64, 69};
        QTest::newRow("parada 1") << std::optional<double>(1) << 3.0 << RGB{53, 118, 78};
        // The stops stretch with the scale. A change of 0.25 on a scale of 1 stands where 0.75
        // stands on a scale of 3: green is 69 + 0.75 × 49 = 105.75, so 106.
        QTest::newRow("escala 1") << std::optional<double>(0.25) << 1.0 << RGB{56, 106, 80};
        // With a scale of zero the sign alone decides: no change stays neutral, and any gain or
        // loss in the next two rows goes straight to the end of its side.
        QTest::newRow("0 sobre escala 0") << std::optional<double>(0) << 0.0 << neutre;
        QTest::newRow("5 sobre escala 0") << std::optional<double>(5) << 0.0 << RGB{48, 204, 90};
        QTest::newRow("-5 sobre escala 0") << std::optional<double>(-5) << 0.0 << RGB{246, 53, 56};
        QTest::newRow("escala NaN") << std::optional<double>(1) << qnan << neutre;
        QTest::newRow("infinit") << std::optional<double>(-qinf) << 3.0 << RGB{246, 53, 56};
        // A negative scale swaps the sides: 1 on -3 gets the colour that -1 has on 3, a red, and
        // is not refused.
        QTest::newRow("escala negativa, mirall") << std::optional<double>(1) << -3.0 << RGB{139, 68, 78};
    }
    void colorMapa()
    {
        QFETCH(std::optional<double>, canvi);
        QFETCH(double, escala);
        QFETCH(RGB, esperat);
        const RGB c = ::colorMapa(canvi, escala);
        QCOMPARE(c.r, esperat.r);
        QCOMPARE(c.g, esperat.g);
        QCOMPARE(c.b, esperat.b);
    }

    void colorCalorLiq_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<RGB>("esperat");
        // The input is held between 0 and 1, so a negative value gets the colour of zero and 1.7
        // the colour of 1. NaN falls to the low end too.
        QTest::newRow("negatiu") << -0.2 << RGB{8, 10, 28};
        QTest::newRow("zero") << 0.0 << RGB{8, 10, 28};
        QTest::newRow("NaN") << qnan << RGB{8, 10, 28};
        QTest::newRow("u") << 1.0 << RGB{252, 240, 120};
        QTest::newRow("massa") << 1.7 << RGB{252, 240, 120};
        QTest::newRow("mig") << 0.5 << RGB{157, 49, 96};
        QTest::newRow("0,1") << 0.1 << RGB{22, 16, 62};
        // Here fractions are dropped, unlike in colorMapa. Green goes from 10 at zero to 16 at
        // 0.1; the same slope gives 10 + 0.13 × 60 = 17.8 at 0.13, and the row expects 17, not 18.
        QTest::newRow("0,13 trunca") << 0.13 << RGB{26, 17, 72};
        QTest::newRow("0,6 exacte") << 0.6 << RGB{196, 66, 72};
        QTest::newRow("0,97") << 0.97 << RGB{250, 226, 106};
    }
    void colorCalorLiq()
    {
        QFETCH(double, v);
        QFETCH(RGB, esperat);
        QVERIFY(::colorCalorLiq(v) == esperat);
    }

    // What a record keeps, drops or refuses.
    void pantallaMapa_data()
    {
        QTest::addColumn<QByteArray>("json");
        // When this is false the three columns after it are only fillers, since the test returns
        // before it reads them.
        QTest::addColumn<bool>("llegeix");
        QTest::addColumn<int>("caixes");
        QTest::addColumn<double>("escala");
        QTest::addColumn<bool>("ambResum");
        QTest::newRow("buit") << QByteArray("{}") << true << 0 << 3.0 << false;
        // A box without all four measures is dropped alone and its neighbours stay: three boxes go
        // in, two come out. The sector box that stays counts like a company.
        QTest::newRow("caixa sense h es perd")
            << QByteArray(R"({"caixes":[{"tipus":"empresa","x":0,"y":0,"w":1,"h":1,"ticker":"A"},
                {"tipus":"empresa","x":1,"y":0,"w":1},
                {"tipus":"sector","x":0,"y":0,"w":50,"h":50,"name":"Tec"}]})")
            << true << 2 << 3.0 << false;
        // A number sent as text spoils only its box, and the record is still read. The same
        // mistake in a field of the record itself, as in "escala text", refuses everything.
        QTest::newRow("caixa de tipus dolent es perd")
            << QByteArray(R"({"caixes":[{"tipus":"empresa","x":"0","y":0,"w":1,"h":1}]})") << true << 0 << 3.0
            << false;
        // Null counts as absent and gives the default scale of 3, while a value of the wrong type
        // is an error.
        QTest::newRow("escala nul·la") << QByteArray(R"({"escala":null})") << true << 0 << 3.0 << false;
        QTest::newRow("escala text") << QByteArray(R"({"escala":"3"})") << false << 0 << 0.0 << false;
        QTest::newRow("titol objecte") << QByteArray(R"({"titol":{}})") << false << 0 << 0.0 << false;
        QTest::newRow("caixes no llista") << QByteArray(R"({"caixes":{}})") << false << 0 << 0.0 << false;
        // The summary is whole or missing: null leaves it out, but an object that lacks one of its
        // figures refuses the record.
        QTest::newRow("resum sense mitjana")
            << QByteArray(R"({"resum":{"pugen":1,"baixen":2}})") << false << 0 << 0.0 << false;
        QTest::newRow("resum nul") << QByteArray(R"({"resum":null})") << true << 0 << 3.0 << false;
        // A key that the record does not know, such as "extra", is ignored.
        QTest::newRow("resum sencer")
            << QByteArray(R"({"resum":{"pugen":1,"baixen":2,"mitjana":-0.4},"escala":5,"extra":1})") << true
            << 0 << 5.0 << true;
        // A company needs its position but not its ticker, so code that uses the ticker must
        // expect an empty one.
        QTest::newRow("empresa sense ticker")
            << QByteArray(R"({"caixes":[{"tipus":"empresa","x":0,"y":0,"w":1,"h":1}]})") << true << 1 << 3.0
            << false;
    }
    void pantallaMapa()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, llegeix);
        // The fetched bool hides the function of the same name, hence the :: here.
        const auto r = ::llegeix<PantallaMapa>(json.constData());
        QCOMPARE(r.has_value(), llegeix);
        if (!r)
            return;
        // QTEST wants the type the column was declared with, so the size is turned into an int.
        QTEST(int(r->caixes.size()), "caixes");
        QTEST(r->escala, "escala");
        QTEST(r->resum.has_value(), "ambResum");
    }

    // The defaults of a record with nothing in it, and the two parts of the
    // hint line.
    void valorsPerDefecte()
    {
        // The two null subtitles end differently: the first becomes an empty string, the second
        // stays unset, and callers can tell only the second from an empty text.
        const auto r = llegeix<PantallaMapa>(R"({"subtitol_text":null,"subtitol2_text":null})");
        QVERIFY(r);
        QCOMPARE(r->titol, QString());
        QCOMPARE(r->urlJson, QStringLiteral("mapa.json"));
        QVERIFY(!r->baixant);
        QVERIFY(!r->cada && !r->area && !r->sector && !r->sectorNom && !r->subtitol2Text);
        QCOMPARE(r->subtitolText, QString());
        QVERIFY(r->moneda == Moneda::eur);

        // The box in the middle has no height. Dropping it must not disturb the order of the
        // others, because boxes are later found by their index.
        const auto d
            = llegeix<PantallaMapa>(R"({"caixes":[{"tipus":"empresa","x":0,"y":0,"w":1,"h":1,"ticker":"A"},
            {"tipus":"empresa","x":9,"y":0,"w":1},{"tipus":"empresa","x":2,"y":0,"w":1,"h":1,"ticker":"B"}]})");
        QVERIFY(d);
        QCOMPARE(d->caixes.size(), 2);
        QCOMPARE(d->caixes[0].ticker, QStringLiteral("A"));
        QCOMPARE(d->caixes[1].ticker, QStringLiteral("B"));
    }

    void canvisMapa_data()
    {
        QTest::addColumn<QByteArray>("json");
        // ts and rows are both required, and here one bad value refuses the whole reply, whereas a
        // bad box in a map record only loses itself. Empty rows are a valid reply with nothing in
        // it, 0 and not -1.
        QTest::addColumn<int>("files"); // -1: refused
        QTest::newRow("buit") << QByteArray(R"({"ts":5,"rows":{}})") << 0;
        QTest::newRow("dues") << QByteArray(R"({"ts":5,"rows":{"A":1.5,"B":-2},"x":[]})") << 2;
        QTest::newRow("sense ts") << QByteArray(R"({"rows":{"A":1}})") << -1;
        QTest::newRow("sense rows") << QByteArray(R"({"ts":1})") << -1;
        QTest::newRow("fila de text") << QByteArray(R"({"ts":1,"rows":{"A":"1"}})") << -1;
        QTest::newRow("rows llista") << QByteArray(R"({"ts":1,"rows":[]})") << -1;
        QTest::newRow("format antic") << QByteArray(R"({"mapa":"sp500","canvis":{"A":1}})") << -1;
    }
    void canvisMapa()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, files);
        const auto r = llegeix<CanvisMapa>(json.constData());
        // The -1 for a refusal cannot be mistaken for a size, so one column covers both outcomes.
        QCOMPARE(r ? int(r->rows.size()) : -1, files);
    }
    // Label sizes by the box's size.
    void etiquetes_data()
    {
        QTest::addColumn<QSizeF>("mida");
        QTest::addColumn<int>("tiquer");
        QTest::addColumn<int>("canvi");
        // Each step has a least width and a least height, both included and both required. At 160
        // x 79.9 the height misses the top step by a hair and the box falls to the next one.
        QTest::newRow("gran") << QSizeF(160, 80) << 20 << 13;
        QTest::newRow("160 x 79,9") << QSizeF(160, 79.9) << 13 << 11;
        QTest::newRow("mitjana") << QSizeF(90, 40) << 13 << 11;
        // The smallest step shows the ticker alone: 0 for the change means that it is not drawn.
        // Under 48 wide or 22 high neither is.
        QTest::newRow("48 x 22") << QSizeF(48, 22) << 10 << 0;
        QTest::newRow("47,9 x 40") << QSizeF(47.9, 40) << 0 << 0;
        QTest::newRow("48 x 21,9") << QSizeF(48, 21.9) << 0 << 0;
    }
    void etiquetes()
    {
        QFETCH(QSizeF, mida);
        const ReglesMapa::MidesEtiqueta m = ReglesMapa::midesEtiqueta(mida);
        QTEST(m.tiquer, "tiquer");
        QTEST(m.canvi, "canvi");
    }

    // The company box under a point, searched from the last one; headers
    // are never found, right and bottom edges are outside.
    void caixaA_data()
    {
        QTest::addColumn<QPointF>("punt");
        QTest::addColumn<int>("caixa");
        // The result is an index into the whole list, sectors included, so the first company is 1
        // and the second 2. Both hold (15, 15), and the later one wins.
        QTest::newRow("la de sobre guanya") << QPointF(15, 15) << 2;
        QTest::newRow("només la primera") << QPointF(5, 5) << 1;
        QTest::newRow("vora esquerra dins") << QPointF(10, 25) << 2;
        // B runs from 10 to 30, and x = 30 is already out. A ends at 20 and the sector underneath
        // does not count, so nothing is found.
        QTest::newRow("vora dreta fora") << QPointF(30, 12) << -1;
        QTest::newRow("sobre un sector") << QPointF(80, 80) << -1;
    }
    void caixaA()
    {
        QFETCH(QPointF, punt);
        const auto llegit = llegeix<PantallaMapa>(R"({"caixes":[
            {"tipus":"sector","x":0,"y":0,"w":100,"h":100},
            {"tipus":"empresa","x":0,"y":0,"w":20,"h":20,"ticker":"A"},
            {"tipus":"empresa","x":10,"y":10,"w":20,"h":20,"ticker":"B"}]})");
        QVERIFY(llegit);
        // Rectangles and boxes go hand in hand by index, so each box adds exactly one rectangle,
        // the sector's too, even though it can never be the answer.
        QList<QRectF> rects;
        for (const Caixa &c : llegit->caixes)
            rects.append(ReglesMapa::rectCaixa(c, QSizeF(100, 100)));
        QTEST(int(ReglesMapa::caixaA(llegit->caixes, rects, punt)), "caixa");
    }

    void pista_data()
    {
        QTest::addColumn<QPointF>("ratoli");
        QTest::addColumn<QSizeF>("mida");
        QTest::addColumn<QPointF>("esperat");
        // The hint stands 14 to the right of the pointer and 16 below it.
        QTest::newRow("origen") << QPointF(0, 0) << QSizeF(1000, 600) << QPointF(14, 16);
        // It may not start beyond the width less 240: 980 + 14 = 994 is cut to 1000 - 240 = 760.
        // The next row shows the same for the height less 110, where 590 + 16 = 606 becomes 490.
        QTest::newRow("a 20 de la dreta") << QPointF(980, 100) << QSizeF(1000, 600) << QPointF(760, 116);
        QTest::newRow("a baix") << QPointF(100, 590) << QSizeF(1000, 600) << QPointF(114, 490);
        // In an area smaller than the hint those limits turn negative, 200 - 240 = -40 and 100 -
        // 110 = -10. The least margin of 8 is applied over them, so the hint still starts inside.
        QTest::newRow("massa estret i baix") << QPointF(50, 50) << QSizeF(200, 100) << QPointF(8, 8);
    }
    void pista()
    {
        QFETCH(QPointF, ratoli);
        QFETCH(QSizeF, mida);
        QTEST(ReglesMapa::posicioPista(ratoli, mida), "esperat");
    }

    void forcaFlaix_data()
    {
        QTest::addColumn<double>("edat");
        QTest::addColumn<double>("forca");
        QTest::newRow("nou") << 0.0 << 1.0;
        // The strength falls in a straight line from 1 to 0 over 0.62 s, so half of that time
        // leaves 1 - 0.31 / 0.62 = 0.5. Afterwards it stays at zero and never goes negative.
        QTest::newRow("0,31 s") << 0.31 << 0.5;
        QTest::newRow("0,62 s") << 0.62 << 0.0;
        QTest::newRow("vell") << 3.0 << 0.0;
    }
    void forcaFlaix()
    {
        QFETCH(double, edat);
        QFETCH(double, forca);
        // The flash starts at 100 so that the age has to come from a subtraction; its rounding is
        // why the result is compared with a tolerance.
        QVERIFY(qAbs(ReglesMapa::forcaFlaix(Flaix{true, 100}, 100 + edat) - forca) < 1e-9);
    }

    void edat_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("89 s") << 1000.0 - 89 << QStringLiteral("fa 89 s");
        // From 90 s on the age is told in minutes, rounded to the nearest: 90 / 60 = 1.5 gives 2,
        // 149 / 60 = 2.48 also 2, and 150 / 60 = 2.5 gives 3.
        QTest::newRow("90 s") << 1000.0 - 90 << QStringLiteral("fa 2 min");
        QTest::newRow("149 s") << 1000.0 - 149 << QStringLiteral("fa 2 min");
        QTest::newRow("150 s") << 1000.0 - 150 << QStringLiteral("fa 3 min");
        // A time ahead of the clock, which is 1000 here, reads as zero seconds. A time of 0 means
        // that none is known and gives no text.
        QTest::newRow("futur") << 1010.0 << QStringLiteral("fa 0 s");
        QTest::newRow("sense temps") << 0.0 << QString();
    }
    void edat()
    {
        QFETCH(double, t);
        QTEST(ReglesMapa::edat(t, 1000), "esperat");
    }

    void segonsCanvis_data()
    {
        QTest::addColumn<std::optional<double>>("cada");
        QTest::addColumn<double>("segons");
        // Without a usable number, be it missing, NaN or infinite, the period is 60 s. A finite
        // one is held between 5 s and a day, so 0 and -4 both give 5 and 1e12 gives 86400.
        QTest::newRow("sense") << std::optional<double>() << 60.0;
        QTest::newRow("2 puja a 5") << std::optional<double>(2) << 5.0;
        QTest::newRow("30") << std::optional<double>(30) << 30.0;
        QTest::newRow("zero") << std::optional<double>(0) << 5.0;
        QTest::newRow("negatiu") << std::optional<double>(-4) << 5.0;
        QTest::newRow("NaN") << std::optional<double>(qnan) << 60.0;
        QTest::newRow("infinit") << std::optional<double>(qinf) << 60.0;
        QTest::newRow("massa") << std::optional<double>(1e12) << 86400.0;
    }
    void segonsCanvis()
    {
        QFETCH(std::optional<double>, cada);
        QTEST(ReglesMapa::segonsCanvis(cada), "segons");
    }

    // Which change a box shows: a tick, then a reply not older than the
    // record; and which ticks flash.
    void canvisIFlaixos()
    {
        const QHash<QString, double> resposta{{"A", 1}, {"B", 2}};
        const QHash<QString, Tic> tics{{"B", Tic{"B", 10, -3}}};
        // Reply and record have the same time, 50, and that is recent enough: A takes the reply's
        // 1. B has a tick, whose -3 wins over the reply's 2.
        const auto nous = ReglesMapa::canvisVius(resposta, 50, 50, tics);
        QCOMPARE(nous.value("A"), 1.0);
        QCOMPARE(nous.value("B"), -3.0);
        // One second older than the record and the reply is left out: A is absent, so that the box
        // falls back on its own change, while B keeps its tick.
        const auto vells = ReglesMapa::canvisVius(resposta, 49, 50, tics);
        QVERIFY(!vells.contains("A"));
        QCOMPARE(vells.value("B"), -3.0);

        QHash<QString, double> preus;
        QHash<QString, Flaix> flaixos;
        // The first price seen for a symbol is only remembered, as there is nothing to compare it
        // with. The calls that follow build on the prices and flashes kept in these two tables, so
        // their order matters.
        QVERIFY(!ReglesMapa::marcaFlaixos(tics, preus, flaixos, 1));
        QVERIFY(flaixos.isEmpty());
        // A difference of 1e-13 is taken for rounding noise, not for a move.
        QVERIFY(!ReglesMapa::marcaFlaixos({{"B", Tic{"B", 10 + 1e-13, 0}}}, preus, flaixos, 2));
        QVERIFY(ReglesMapa::marcaFlaixos({{"B", Tic{"B", 11, 0}}}, preus, flaixos, 3));
        QVERIFY(flaixos.value("B") == (Flaix{true, 3}));
        // The direction comes from the price against the last one, 9 after 11, and the new flash
        // replaces the one still running. The tick's own change is 0 throughout and plays no part.
        QVERIFY(ReglesMapa::marcaFlaixos({{"B", Tic{"B", 9, 0}}}, preus, flaixos, 3.25));
        QVERIFY(flaixos.value("B") == (Flaix{false, 3.25}));
        // A flash is kept while its age is under 0.62 s and removed once it gets there, the moment
        // when its strength reaches zero.
        ReglesMapa::netejaFlaixos(flaixos, 3.25 + 0.61);
        QCOMPARE(flaixos.size(), 1);
        ReglesMapa::netejaFlaixos(flaixos, 3.25 + 0.62);
        QVERIFY(flaixos.isEmpty());
    }

    // The overview keeps good rows, drops bad ones, refuses a list that is
    // not one.
    void pantallaMercats_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("esperat"); // regions/files, references, sectors, companies; "x" refused
        QTest::newRow("buit") << QByteArray("{}") << QStringLiteral("0/0 0 0 0");
        QTest::newRow("sectors nul") << QByteArray(R"({"sectors":null})") << QStringLiteral("0/0 0 0 0");
        QTest::newRow("sectors objecte") << QByteArray(R"({"sectors":{}})") << QStringLiteral("x");
        QTest::newRow("regió sense nom es perd, sense files es queda")
            << QByteArray(R"({"regions":[{"files":[]},{"regio":"Europa"}]})") << QStringLiteral("1/0 0 0 0");
        // Three of the six stay: the null price, the empty list of points and the repeated symbol,
        // which is not merged with the first. A price as text, a missing name and a null among the
        // points each lose their row.
        QTest::newRow("cotitzacions") << QByteArray(
            R"({"referencies":[{"simbol":"A","nom":"a","preu":null},{"simbol":"B","nom":"b","preu":"12.5"},
                {"simbol":"C"},{"simbol":"D","nom":"d","punts":[1,2,null]},{"simbol":"E","nom":"e","punts":[]},
                {"simbol":"A","nom":"a2"}]})")
                                      << QStringLiteral("0/0 3 0 0");
        // Only E stays. The count n is required and must be whole, so T, without one, and F, with
        // 2.5, are dropped; the change may be missing.
        QTest::newRow("sectors") << QByteArray(
            R"({"sectors":[{"sector":"T","canvi":1},{"sector":"E","n":3},{"sector":"F","n":2.5}]})")
                                 << QStringLiteral("0/0 0 1 0");
        QTest::newRow("valors") << QByteArray(
            R"({"puja":[{"ticker":"A","nom":"a","canvi":2,"pes":5},{"ticker":"B"},{"ticker":"C","nom":"c","cap":"1"}]})")
                                << QStringLiteral("0/0 0 0 1");
    }
    void pantallaMercats()
    {
        QFETCH(QByteArray, json);
        const auto r = llegeix<PantallaMercats>(json.constData());
        QString fet = QStringLiteral("x");
        if (r) {
            qsizetype files = 0;
            for (const RegioMercats &g : r->regions)
                files += g.files.size();
            // The last figure adds up the three company lists, so a row would count the same
            // whichever of them held it.
            fet = QStringLiteral("%1/%2 %3 %4 %5")
                      .arg(r->regions.size())
                      .arg(files)
                      .arg(r->referencies.size())
                      .arg(r->sectors.size())
                      .arg(r->puja.size() + r->baixa.size() + r->grosses.size());
        }
        QTEST(fet, "esperat");
    }

    // What the rows that stay hold.
    void filesMercats()
    {
        const auto r = llegeix<PantallaMercats>(R"({"referencies":[{"simbol":"A","nom":"a","preu":null},
            {"simbol":"E","nom":"e","punts":[]}],"sectors":[{"sector":"T","n":4}],
            "puja":[{"ticker":"A","nom":"a","canvi":2,"pes":5},{"ticker":"B","nom":"b","canvi":2}]})");
        QVERIFY(r);
        QVERIFY(!r->referencies[0].preu);
        QCOMPARE(r->referencies[1].punts->size(), 0);
        // Without a name of its own a sector shows its key.
        QCOMPARE(r->sectors[0].nomMostrat(), QStringLiteral("T"));
        // The contribution is the change times the weight in per cent: 2 × 5 / 100 = 0.1. Without
        // a weight there is none, rather than a zero.
        QCOMPARE(*r->puja[0].aporta(), 0.1);
        QVERIFY(!r->puja[1].aporta());
    }

    void pantallaComponents_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("files"); // -1: refused
        QTest::newRow("buit") << QByteArray("{}") << 0;
        QTest::newRow("nuls") << QByteArray(R"({"index":null,"puja":null,"files":null})") << 0;
        // The row without a ticker is lost and the other stays. A field of the record with the
        // wrong type, as in the two rows below, refuses it all.
        QTest::newRow("fila dolenta es perd")
            << QByteArray(R"({"index":"sp500","files":[{"ticker":"A","nom":"a"},{"nom":"b"}],"puja":1})")
            << 1;
        QTest::newRow("files objecte") << QByteArray(R"({"files":{}})") << -1;
        QTest::newRow("puja text") << QByteArray(R"({"puja":"3"})") << -1;
    }
    void pantallaComponents()
    {
        QFETCH(QByteArray, json);
        const auto r = llegeix<PantallaComponents>(json.constData());
        QTEST(r ? int(r->files.size()) : -1, "files");
    }
};

// A core application is enough as long as no slot here creates a widget; one that did would need
// QTEST_MAIN.
QTEST_GUILESS_MAIN(TestMapesNucli)
#include "tst_mapesnucli.moc"
