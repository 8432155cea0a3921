#include "Grafic/ChartTransform.h"
#include "Grafic/Marca.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
constexpr qint64 H = 3600;
constexpr qint64 DIA = 1709596800; // 5 March 2024 00:00 UTC

Candle vela(qint64 t, double o, double h, double l, double c)
{
    return {t, o, h, l, c, 0};
}

QList<Candle> ambTemps(const QList<qint64> &temps, double preu = 100)
{
    QList<Candle> r;
    for (qint64 t : temps)
        r.append(vela(t, preu, preu, preu, preu));
    return r;
}

Marca nivellA(const QString &mena, double preu)
{
    Marca m;
    m.mena = mena;
    m.preu = preu;
    return m;
}
} // namespace

class TestChartTransform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escalaDeText()
    {
        QCOMPARE(escalaPreuDeOpcio("log"), EscalaPreu::log);
        QCOMPARE(escalaPreuDeOpcio("pct"), EscalaPreu::percentual);
        QCOMPARE(escalaPreuDeOpcio("LOG"), EscalaPreu::normal);
        QVERIFY(!escalaPreuDeRaw("LOG"));
        QCOMPARE(rawValue(EscalaPreu::percentual), QStringLiteral("pct"));
    }

    void rangAutomatic_data()
    {
        QTest::addColumn<QList<Candle>>("candles");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("sense marge") << QList<Candle>{vela(0, 95, 100, 90, 95), vela(60, 100, 110, 95, 105)}
                                     << 90.0 << 110.0;
        QTest::newRow("pla a 100") << ambTemps({0, 60}, 100) << 99.0 << 101.0;
        QTest::newRow("pla a 0.5") << ambTemps({0, 60}, 0.5) << 0.49 << 0.51;
        QTest::newRow("pla a 0") << ambTemps({0, 60}, 0) << -0.01 << 0.01;
        QTest::newRow("buit") << QList<Candle>{} << 0.0 << 1.0;
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const Candle bona = vela(0, 95, 100, 90, 95);
        QTest::newRow("maxim infinit fora")
            << QList<Candle>{bona, vela(60, 100, inf, 95, 105)} << 90.0 << 100.0;
        QTest::newRow("maxim 1e300 fora")
            << QList<Candle>{bona, vela(60, 100, 1e300, 95, 105)} << 90.0 << 100.0;
        QTest::newRow("minim NaN fora") << QList<Candle>{vela(60, 100, 110, nan, 105), bona} << 90.0 << 110.0;
        QTest::newRow("cap valor bo") << QList<Candle>{vela(60, nan, inf, -inf, nan)} << 0.0 << 1.0;
    }
    void rangAutomatic()
    {
        QFETCH(QList<Candle>, candles);
        QFETCH(double, min);
        QFETCH(double, max);
        const ChartTransform t(
            candles, {100, 100}, std::nullopt, std::nullopt, EscalaPreu::normal, std::nullopt);
        QCOMPARE(t.priceMin(), min);
        QCOMPARE(t.priceMax(), max);
    }

    void rangDonatAmbVoresIgualsSEixampla()
    {
        // Equal bounds would divide by zero in every mapping.
        const ChartTransform t(
            {}, {100, 200}, RangPreu{50, 50}, std::nullopt, EscalaPreu::normal, std::nullopt);
        QCOMPARE(t.priceMin(), 49.5);
        QCOMPARE(t.priceMax(), 50.5);
        QCOMPARE(t.y(50), 100.0);
        QVERIFY(std::isfinite(t.price(30)));
        const ChartTransform l({}, {100, 200}, RangPreu{50, 50}, std::nullopt, EscalaPreu::log, std::nullopt);
        QVERIFY(std::isfinite(l.y(60)));
    }

    void mapatgePreu_data()
    {
        QTest::addColumn<int>("escala");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("preu");
        QTest::addColumn<double>("y");
        QTest::newRow("lineal") << int(EscalaPreu::normal) << 0.0 << 100.0 << 25.0 << 75.0;
        QTest::newRow("log") << int(EscalaPreu::log) << 1.0 << 100.0 << 10.0 << 50.0;
        QTest::newRow("log amb min 0 es lineal") << int(EscalaPreu::log) << 0.0 << 100.0 << 10.0 << 90.0;
        QTest::newRow("log amb min negatiu es lineal")
            << int(EscalaPreu::log) << -100.0 << 100.0 << 0.0 << 50.0;
        QTest::newRow("log amb preu negatiu es lineal")
            << int(EscalaPreu::log) << 1.0 << 101.0 << -99.0 << 200.0;
        QTest::newRow("pct es lineal") << int(EscalaPreu::percentual) << 0.0 << 100.0 << 25.0 << 75.0;
    }
    void mapatgePreu()
    {
        QFETCH(int, escala);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, preu);
        QFETCH(double, y);
        const ChartTransform t(
            {}, {100, 100}, RangPreu{min, max}, std::nullopt, EscalaPreu(escala), std::nullopt);
        QCOMPARE(t.y(preu), y);
        if (preu > 0 || EscalaPreu(escala) != EscalaPreu::log)
            QCOMPARE(t.price(y), preu);
    }

    void modeEix()
    {
        // A compressed span of 100 intervals over 1000 points.
        QList<qint64> temps;
        for (int i = 0; i < 200; ++i)
            temps << DIA + i * H;
        const EixTemps eix(ambTemps(temps), 3600);
        const ViewportZoom v{double(DIA), double(DIA + 100 * H)};
        const ChartTransform t(ambTemps(temps), {1000, 500}, std::nullopt, v, EscalaPreu::normal, eix);
        QCOMPARE(t.pasVela(), 10.0);
        QCOMPARE(t.ampleCos(), 6.0);
        QCOMPARE(*t.x(DIA + 50 * H), 500.0);
        QCOMPARE(*t.time(500), double(DIA + 50 * H));
        const ChartTransform ample(ambTemps(temps), {1000, 500}, std::nullopt,
            ViewportZoom{double(DIA), double(DIA + 2000 * H)}, EscalaPreu::normal, eix);
        QCOMPARE(ample.pasVela(), 0.5);
        QCOMPARE(ample.ampleCos(), 1.0);
        const ChartTransform buida(
            ambTemps(temps), {1000, 500}, std::nullopt, ViewportZoom{5, 5}, EscalaPreu::normal, eix);
        QVERIFY(!buida.x(DIA));
        QVERIFY(!buida.time(10));
        QCOMPARE(buida.pasVela(), 0.0);
    }

    void modeEixAmbForats()
    {
        // Hourly bars with a night: the gap takes one bar step on screen.
        const QList<Candle> c = ambTemps({DIA + 10 * H, DIA + 11 * H, DIA + 12 * H, DIA + 33 * H});
        const EixTemps eix(c, 3600);
        const ChartTransform t(c, {400, 100}, std::nullopt,
            ViewportZoom{double(DIA + 10 * H), double(DIA + 34 * H)}, EscalaPreu::normal, eix);
        QCOMPARE(*t.viewportComprimit(), (ViewportZoom{double(DIA + 10 * H), double(DIA + 14 * H)}));
        QCOMPARE(*t.x(DIA + 33 * H), 300.0);
        QCOMPARE(*t.time(300), double(DIA + 33 * H));
        QCOMPARE(*t.time(250), double(DIA + 12 * H + 21 * H / 2));
        QCOMPARE(t.punt({300, 0})->t, double(DIA + 33 * H));
    }

    void modeFinestra()
    {
        const ChartTransform t(ambTemps({0, 60}), {200, 100}, std::nullopt, ViewportZoom{0, 100},
            EscalaPreu::normal, std::nullopt);
        QCOMPARE(*t.x(50), 100.0);
        QCOMPARE(*t.time(100), 50.0);
        QCOMPARE(t.pasVela(), 120.0);
        const ChartTransform zero(ambTemps({0, 60}), {0, 100}, std::nullopt, ViewportZoom{0, 100},
            EscalaPreu::normal, std::nullopt);
        QVERIFY(!zero.time(10));
    }

    void modeRanures_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("temps");
        QTest::newRow("centre primera") << 50.0 << 0.0;
        QTest::newRow("centre darrera") << 350.0 << 300.0;
        QTest::newRow("mig cami") << 100.0 << 50.0;
        QTest::newRow("vora esquerra") << 0.0 << -50.0;
        QTest::newRow("mes enlla") << 450.0 << 400.0;
    }
    void modeRanures()
    {
        QFETCH(double, x);
        QFETCH(double, temps);
        const ChartTransform t(ambTemps({0, 100, 200, 300}), {400, 100}, std::nullopt, std::nullopt,
            EscalaPreu::normal, std::nullopt);
        QCOMPARE(*t.time(x), temps);
        QCOMPARE(*t.x(temps), x);
        QCOMPARE(t.pasVela(), 100.0);
        QCOMPARE(t.ampleCos(), 60.0);
        QVERIFY(!t.time(std::numeric_limits<double>::quiet_NaN()));
    }

    void modeRanuresAmpleInfinit()
    {
        const ChartTransform t(ambTemps({0, 100}), {std::numeric_limits<double>::infinity(), 100},
            std::nullopt, std::nullopt, EscalaPreu::normal, std::nullopt);
        QVERIFY(!t.time(10));
    }

    void modeRanuresUnaVela()
    {
        const ChartTransform t(
            ambTemps({500}), {400, 100}, std::nullopt, std::nullopt, EscalaPreu::normal, std::nullopt);
        QCOMPARE(t.ampleCos(), 4.0);
        QCOMPARE(*t.time(0), 500.0);
        QCOMPARE(*t.time(399), 500.0);
        QCOMPARE(*t.x(500), 200.0);
    }

    void percentual()
    {
        QList<Candle> c{vela(0, 0, 0, 0, 0), vela(60, 1, 1, 1, 1)};
        const ChartTransform zero(
            c, {1, 1}, std::nullopt, std::nullopt, EscalaPreu::percentual, std::nullopt);
        QVERIFY(!zero.basePercentual());
        QCOMPARE(zero.percent(123), 0.0);
        c[0].close = 50;
        const ChartTransform cinquanta(
            c, {1, 1}, std::nullopt, std::nullopt, EscalaPreu::percentual, std::nullopt);
        QCOMPARE(cinquanta.percent(55), 10.0);
    }

    void igualtat()
    {
        QList<Candle> a = ambTemps({0, 60, 120});
        QList<Candle> b = a;
        b[1].close = 7;
        const auto fa = [](const QList<Candle> &c) {
            return ChartTransform(
                c, {10, 10}, RangPreu{0, 1}, std::nullopt, EscalaPreu::normal, std::nullopt);
        };
        QVERIFY(fa(a) == fa(b));
        b[2].close = 7;
        QVERIFY(!(fa(a) == fa(b)));
    }

    void mesPropera_data()
    {
        QTest::addColumn<double>("temps");
        QTest::addColumn<int>("index");
        QTest::newRow("empat al mig") << 50.0 << 0;
        QTest::newRow("mes a prop de la segona") << 51.0 << 1;
        QTest::newRow("exacta") << 100.0 << 1;
        QTest::newRow("abans") << -10.0 << 0;
        QTest::newRow("despres") << 1000.0 << 2;
    }
    void mesPropera()
    {
        QFETCH(double, temps);
        QFETCH(int, index);
        QCOMPARE(*indexEspelmaMesPropera(ambTemps({0, 100, 200}), temps), qsizetype(index));
        QVERIFY(!indexEspelmaMesPropera({}, temps));
    }

    void dies()
    {
        // Hourly candles of one day, after the previous day's last close.
        const QList<Candle> hores{vela(DIA - H, 9, 9, 9, 8), vela(DIA + 14 * H, 10, 11, 9, 10.5),
            vela(DIA + 15 * H, 10.5, 12, 10, 11), vela(DIA + 16 * H, 11, 13, 11, 12)};
        QCOMPARE(*tancamentAhir(hores), 8.0);
        QCOMPARE(*variacioDia(hores), 20.0);
        QVERIFY(!tancamentAhir(hores.mid(1)));
        // Friday and Monday daily bars: more than a day apart.
        const QList<Candle> diaris{vela(DIA, 1, 1, 1, 1), vela(DIA + 3 * 86400, 1, 1, 1, 2)};
        QVERIFY(!variacioDia(diaris));
        QCOMPARE(*variacioDia({vela(DIA, 4, 5, 3, 5)}), 25.0);
        QVERIFY(!variacioDia({vela(DIA, 0, 5, 0, 5)}));
    }

    void rangAmbMarques_data()
    {
        QTest::addColumn<QList<double>>("preus");
        QTest::addColumn<QStringList>("menes");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("liquidacio ignorada, limitada a 1.5 spans")
            << QList<double>{50, 50} << QStringList{"liquidacio", "entrada"} << 85.0 << 110.0;
        QTest::newRow("dins del rang") << QList<double>{104} << QStringList{"stop"} << 100.0 << 110.0;
        QTest::newRow("a prop per sobre") << QList<double>{112} << QStringList{"objectiu"} << 100.0 << 112.0;
        QTest::newRow("lluny per sobre") << QList<double>{1000} << QStringList{"ordre"} << 100.0 << 125.0;
        QTest::newRow("no finit") << QList<double>{std::numeric_limits<double>::quiet_NaN()}
                                  << QStringList{"ordre"} << 100.0 << 110.0;
    }
    void rangAmbMarques()
    {
        QFETCH(QList<double>, preus);
        QFETCH(QStringList, menes);
        QFETCH(double, min);
        QFETCH(double, max);
        QList<Marca> m;
        for (int i = 0; i < preus.size(); ++i)
            m << nivellA(menes[i], preus[i]);
        QCOMPARE(::rangAmbMarques({100, 110}, m), (RangPreu{min, max}));
        // A range with no span is never widened.
        QCOMPARE(::rangAmbMarques({100, 100}, m), (RangPreu{100, 100}));
    }

    void coixiIRangManual()
    {
        QCOMPARE(ambCoixi({100, 110}, 10, EscalaPreu::normal), (RangPreu{99, 111}));
        const RangPreu l = ambCoixi({10, 1000}, 50, EscalaPreu::log);
        QCOMPARE(l.min, 1.0);
        QCOMPARE(l.max, 10000.0);
        QCOMPARE(ambCoixi({0, 1000}, 50, EscalaPreu::log), (RangPreu{-500, 1500}));
        // Padding that would overflow is left out.
        QCOMPARE(ambCoixi({1e-150, 1e150}, 100, EscalaPreu::log), (RangPreu{1e-150, 1e150}));
        QCOMPARE(ambCoixi({-1e308, 1e308}, 10, EscalaPreu::normal), (RangPreu{-1e308, 1e308}));
        QCOMPARE(ambCoixi({0, 1.7e308}, 10, EscalaPreu::normal), (RangPreu{0, 1.7e308}));
        QCOMPARE(rangPreusManual({100, 200}, 10, 2), (RangPreu{60, 260}));
        // The pivot, shifted, sits at the fraction from the top.
        QCOMPARE(rangPreusManual({100, 200}, 0, 1, 150.0, 0.25), (RangPreu{75, 175}));
        QCOMPARE(rangPreusManual({100, 200}, 0, 1, 150.0, std::nullopt), (RangPreu{100, 200}));
    }

    void enViu()
    {
        const Candle a = vela(60, 1, 1, 1, 1), b = vela(120, 2, 2, 2, 2), b2 = vela(120, 3, 3, 3, 3);
        QCOMPARE(espelmaEnViu(std::nullopt, a), std::optional<Candle>(a));
        QCOMPARE(espelmaEnViu(b, a), std::optional<Candle>(b));
        QCOMPARE(espelmaEnViu(b, std::nullopt), std::optional<Candle>(b));
        QCOMPARE(espelmaEnViu(b2, b), std::optional<Candle>(b));
    }

    void liniaToca_data()
    {
        QTest::addColumn<QList<QPointF>>("punts");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("toca");
        const QList<QPointF> l{{0, 0}, {100, 100}};
        QTest::newRow("sobre el segment") << l << QPointF(50, 53) << true;
        QTest::newRow("lluny del segment") << l << QPointF(50, 60) << false;
        QTest::newRow("a prop d'un extrem") << l << QPointF(-3, 0) << true;
        const QList<QPointF> vertical{{10, 0}, {10, 100}};
        QTest::newRow("vertical al mig") << vertical << QPointF(10, 50) << false;
        QTest::newRow("vertical a l'extrem") << vertical << QPointF(10, 98) << true;
        QTest::newRow("dreta a esquerra") << QList<QPointF>{{100, 100}, {0, 0}} << QPointF(50, 50) << false;
    }
    void liniaToca()
    {
        QFETCH(QList<QPointF>, punts);
        QFETCH(QPointF, p);
        QFETCH(bool, toca);
        QCOMPARE(::liniaToca(punts, p, 4), toca);
    }
};

QTEST_GUILESS_MAIN(TestChartTransform)
#include "tst_charttransform.moc"
