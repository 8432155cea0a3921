/*
 * Checks the calculations behind the chart canvas: when two series count as equal, how candles are
 * gathered into pixel columns, which window and price range are shown first, and where labels,
 * crosshair and line points go. Candles are built by hand, passed to a free function directly or
 * through a ChartTransform, and the numbers that come back are compared; nothing is painted. The
 * last tests cover asking for older history and merging the live candle into the list, with the
 * signal that announces its changes.
 */
#include "Grafic/Llenc.h"
#include "Grafic/SerieEspelmes.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {
// Takes the values in the order time, open, high, low, close, volume. The last is optional because
// few tests here look at it.
Candle C(qint64 t, double o, double h, double l, double c, double v = 0)
{
    return Candle{t, o, h, l, c, v};
}

// n hourly candles from t = 3600 whose prices climb by 1 a bar.
QList<Candle> escala(qsizetype n, qint64 pas = 3600)
{
    QList<Candle> r;
    // Candle i sits at 3600 * (i + 1), so the last of n hourly candles is at 3600 * n. The
    // expected windows further down rely on this.
    for (qsizetype i = 0; i < n; ++i)
        r << C(3600 + i * pas, 100 + double(i), 101 + double(i), 99 + double(i), 100.5 + double(i));
    return r;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Holds no fields, so every test makes its own candles. Slots ending in _data supply the rows for
// the slot they are named after.
class TestLlenc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Equality looks at the count, the first time and the last candle's close, not at every
    // candle. A change to an interior candle, or to the last one's open or volume, therefore goes
    // unnoticed by code that relies on this operator.
    void igualtatSerie_data()
    {
        QTest::addColumn<QList<Candle>>("a");
        QTest::addColumn<QList<Candle>>("b");
        QTest::addColumn<bool>("iguals");
        const QList<Candle> base{C(60, 1, 2, 0, 1), C(120, 1, 3, 0, 2), C(180, 2, 4, 1, 3)};
        QList<Candle> interior = base;
        interior[1].high = 99;
        QList<Candle> darrerOberta = base;
        darrerOberta[2].open = 7;
        darrerOberta[2].volume = 5;
        QList<Candle> tancament = base;
        tancament[2].close = 3.5;
        QList<Candle> primerTemps = base;
        primerTemps[0].time = 0;
        QList<Candle> ambNan = base;
        ambNan[2].close = NaN;
        QTest::newRow("buides") << QList<Candle>{} << QList<Candle>{} << true;
        QTest::newRow("compte diferent") << base << base.mid(0, 2) << false;
        QTest::newRow("interior no compta") << base << interior << true;
        QTest::newRow("obertura i volum del darrer no compten") << base << darrerOberta << true;
        QTest::newRow("tancament del darrer") << base << tancament << false;
        QTest::newRow("primer temps") << base << primerTemps << false;
        // NaN differs from itself, so a series whose last close is NaN is unequal even to its own
        // copy. Both lists share the same data here, which shows that sharing is no shortcut to
        // equality.
        QTest::newRow("tancament NaN") << ambNan << ambNan << false;
    }
    void igualtatSerie()
    {
        QFETCH(QList<Candle>, a);
        QFETCH(QList<Candle>, b);
        QFETCH(bool, iguals);
        QCOMPARE(SerieEspelmes{a} == SerieEspelmes{b}, iguals);
    }

    void agregacio_data()
    {
        QTest::addColumn<QList<Candle>>("candles");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("pas");
        QTest::addColumn<int>("n");
        // Per column: open, close, high, low; NaN open for an empty column.
        QTest::addColumn<QList<QList<double>>>("esperat");
        const QList<Candle> tres{C(1, 10, 12, 9, 11), C(2, 11, 15, 10, 14), C(3, 14, 14, 6, 7)};
        // x is 0.1, 0.4 and 0.7, all in column 0. It takes the first open (10), the last close
        // (7), the highest high (15) and the lowest low (6).
        QTest::newRow("tres en una columna") << tres << 0.1 << 0.3 << 2
                                             << QList<QList<double>>{{10, 7, 15, 6}, {NaN, 0, 0, 0}};
        QTest::newRow("una per columna") << tres << 0.5 << 1.0 << 3
                                         << QList<QList<double>>{{10, 11, 12, 9}, {11, 14, 15, 10}, {14, 7, 14, 6}};
        // x = -0.5 truncates to column 0; x = -1 and x = n fall outside.
        QTest::newRow("entre -1 i 0 a la primera") << tres << -0.5 << 1.0 << 2
                                                    << QList<QList<double>>{{10, 14, 15, 9}, {14, 7, 14, 6}};
        // x is -1, 0 and 1 with a single column, so only the middle candle is kept.
        QTest::newRow("fora per les dues vores") << tres << -1.0 << 1.0 << 1
                                                  << QList<QList<double>>{{11, 14, 15, 10}};
        // x is 0.2, 2.2 and 4.2. The columns skipped in between must be marked empty and not
        // repeat a neighbour.
        QTest::newRow("columnes buides entremig") << tres << 0.2 << 2.0 << 5
                                                  << QList<QList<double>>{{10, 11, 12, 9}, {NaN, 0, 0, 0},
                                                         {11, 14, 15, 10}, {NaN, 0, 0, 0}, {14, 7, 14, 6}};
    }
    void agregacio()
    {
        QFETCH(QList<Candle>, candles);
        QFETCH(double, x0);
        QFETCH(double, pas);
        QFETCH(int, n);
        QFETCH(QList<QList<double>>, esperat);
        ColumnesLlenc c;
        agregaPerColumnes(c, candles.constData(), candles.size(), x0, pas, n);
        QCOMPARE(c.n, n);
        for (int i = 0; i < n; ++i) {
            const QList<double> &e = esperat[i];
            // The flag is checked for every column. The values are compared only where it is set,
            // so the zeros in the rows for empty columns are placeholders.
            QCOMPARE(bool(c.te[size_t(i)]), !std::isnan(e[0]));
            if (std::isnan(e[0]))
                continue;
            QCOMPARE(c.obre[size_t(i)], e[0]);
            QCOMPARE(c.tanca[size_t(i)], e[1]);
            QCOMPARE(c.maxim[size_t(i)], e[2]);
            QCOMPARE(c.minim[size_t(i)], e[3]);
        }
    }

    void finestra_data()
    {
        QTest::addColumn<qsizetype>("n");
        QTest::addColumn<qint64>("dreta");
        QTest::addColumn<double>("inici");
        QTest::addColumn<double>("final");
        // 50 candles: all shown, right edge dretaBarres bars after the last.
        QTest::newRow("curta") << qsizetype(50) << qint64(20) << 3600.0 << 3600.0 * (50 + 20);
        // 1000 candles: the last 200.
        QTest::newRow("llarga") << qsizetype(1000) << qint64(20) << 3600.0 * 801 << 3600.0 * (1000 + 20);
        QTest::newRow("sense marge") << qsizetype(1000) << qint64(0) << 3600.0 * 801 << 3600.0 * 1000;
        // One candle: the window is at least one interval wide.
        QTest::newRow("una sola") << qsizetype(1) << qint64(0) << 3600.0 << 7200.0;
    }
    void finestra()
    {
        QFETCH(qsizetype, n);
        QFETCH(qint64, dreta);
        QFETCH(double, inici);
        QFETCH(double, final);
        const QList<Candle> c = escala(n);
        const EixTemps eix(c, 3600);
        const auto f = finestraInicial(c, eix, dreta, std::nullopt);
        // QVERIFY returns from the slot when it fails, so the dereferences below are reached only
        // with a value.
        QVERIFY(f);
        QCOMPARE(f->viewport, (ViewportZoom{inici, final}));
        QVERIFY(!f->deMemoria);
        // The first frame shows the same candles as the next ones, plus the
        // neighbour before the window.
        const RangVisible r = rangVisible(c, f->viewport);
        // Of 1000 candles 201 are counted: the 200 in the window and the one before it. There is
        // no neighbour on the right because the window reaches at least to the last candle.
        QCOMPARE(r.count(), std::min<qsizetype>(n, 200) + (n > 200 ? 1 : 0));
    }

    void finestraRecordadaIBuida()
    {
        const QList<Candle> c = escala(10);
        const EixTemps eix(c, 3600);
        const ViewportZoom v{7200, 18000};
        // A remembered window is used as it is and flagged as such; the margin of 20 plays no
        // part. The parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(finestraInicial(c, eix, 20, v), (std::optional<FinestraInicial>{{v, true}}));
        // Without candles there is no window, even when one is remembered.
        QVERIFY(!finestraInicial({}, EixTemps(), 20, v));
    }

    void rangAutomatic_data()
    {
        QTest::addColumn<QList<Candle>>("candles");
        QTest::addColumn<QList<Marca>>("marques");
        QTest::addColumn<double>("coixi");
        QTest::addColumn<int>("escala");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // Together these candles span 90 to 120. That height of 30 is the unit for the padding and
        // for the limit on marks below.
        const QList<Candle> c{C(1, 100, 110, 90, 105), C(2, 105, 120, 100, 110)};
        Marca stop;
        stop.mena = QStringLiteral("stop");
        stop.preu = 80;
        Marca lluny = stop;
        lluny.preu = 500;
        Marca liq = stop;
        liq.mena = QStringLiteral("liquidacio");
        liq.preu = 10;
        QTest::newRow("cru") << c << QList<Marca>{} << 0.0 << 0 << 90.0 << 120.0;
        // The padding is a percentage of the height on each side: 10 % of 30 is 3.
        QTest::newRow("coixi 10") << c << QList<Marca>{} << 10.0 << 0 << 87.0 << 123.0;
        QTest::newRow("marca a prop") << c << QList<Marca>{stop} << 0.0 << 0 << 80.0 << 120.0;
        // A mark stretches the range by at most 1.5 times its height: 120 + 45 is 165, well short
        // of the mark at 500. The mark at 80 is only 10 away and is included whole.
        QTest::newRow("marca lluny, 1.5 trams") << c << QList<Marca>{lluny} << 0.0 << 0 << 90.0 << 165.0;
        // Marks of this kind are left out of the range altogether, so one at 10 does not pull the
        // minimum down.
        QTest::newRow("liquidacio no estira") << c << QList<Marca>{liq} << 0.0 << 0 << 90.0 << 120.0;
        // A flat range has no height to scale by, so it is opened by 1 % of the price on each
        // side.
        QTest::newRow("pla") << QList<Candle>{C(1, 50, 50, 50, 50)} << QList<Marca>{} << 0.0 << 0 << 49.5
                             << 50.5;
        // On the log scale the padding works on logarithms: 50 % of the one decade from 10 to 100
        // is half a decade, a factor of sqrt(10) at each end, giving about 3.16 and 316.
        QTest::newRow("log") << QList<Candle>{C(1, 10, 100, 10, 50)} << QList<Marca>{} << 50.0 << 1
                             << 10 / std::sqrt(10.0) << 100 * std::sqrt(10.0);
    }
    void rangAutomatic()
    {
        QFETCH(QList<Candle>, candles);
        QFETCH(QList<Marca>, marques);
        QFETCH(double, coixi);
        QFETCH(int, escala);
        QFETCH(double, min);
        QFETCH(double, max);
        const auto r = rangAuto(candles, RangVisible{0, candles.size() - 1}, marques, coixi,
            escala ? EscalaPreu::log : EscalaPreu::normal);
        QVERIFY(r);
        // Compares with an absolute tolerance and prints 17 digits on failure, enough to tell any
        // two doubles apart.
        QVERIFY2(std::abs(r->min - min) < 1e-9, qPrintable(QString::number(r->min, 'g', 17)));
        QVERIFY2(std::abs(r->max - max) < 1e-9, qPrintable(QString::number(r->max, 'g', 17)));
        // A default RangVisible holds no candles, so there is no range, whatever the list
        // contains.
        QVERIFY(!rangAuto(candles, RangVisible{}, marques, coixi, EscalaPreu::normal));
    }

    // Values that are not usable prices stay out of the range; a window
    // without any is a window without candles.
    void rangAmbValorsDolents_data()
    {
        QTest::addColumn<QList<Candle>>("candles");
        QTest::addColumn<int>("escala");
        QTest::addColumn<bool>("te");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        const double inf = std::numeric_limits<double>::infinity();
        const Candle bona = C(1, 100, 110, 90, 105);
        QTest::newRow("maxim infinit")
            << QList<Candle>{bona, C(2, 105, inf, 100, 106)} << 0 << true << 90.0 << 110.0;
        // 1e300 is finite, so a check for infinity alone would let it through and flatten all
        // other prices. Only the bad value is dropped; the same candle's low of 100 still counts.
        QTest::newRow("maxim 1e300") << QList<Candle>{bona, C(2, 105, 1e300, 100, 106)} << 0 << true << 90.0
                                     << 110.0;
        QTest::newRow("minim -infinit")
            << QList<Candle>{bona, C(2, 105, 120, -inf, 106)} << 0 << true << 90.0 << 120.0;
        QTest::newRow("minim NaN") << QList<Candle>{C(2, 105, 120, NaN, 106), bona} << 0 << true << 90.0
                                   << 120.0;
        // The bad candle comes first on purpose: a running maximum that started from NaN would
        // stay there, since comparisons with NaN are false.
        QTest::newRow("maxim NaN primer")
            << QList<Candle>{C(2, 105, NaN, 100, 106), bona} << 0 << true << 90.0 << 110.0;
        // With no usable low, the one good price, 120, serves as both ends, and the flat rule
        // opens it by 1 % to 118.8 and 121.2.
        QTest::newRow("nomes maxims bons: pla")
            << QList<Candle>{C(2, 105, 120, NaN, 106)} << 0 << true << 118.8 << 121.2;
        QTest::newRow("log amb 1e300")
            << QList<Candle>{bona, C(2, 105, 1e300, 100, 106)} << 1 << true << 90.0 << 110.0;
        // With no usable price at all the result is empty. The two zeros are never compared.
        QTest::newRow("cap valor bo") << QList<Candle>{C(2, NaN, inf, NaN, NaN)} << 0 << false << 0.0 << 0.0;
    }
    void rangAmbValorsDolents()
    {
        QFETCH(QList<Candle>, candles);
        QFETCH(int, escala);
        QFETCH(bool, te);
        QFETCH(double, min);
        QFETCH(double, max);
        const auto r = rangAuto(candles, RangVisible{0, candles.size() - 1}, {}, 0,
            escala ? EscalaPreu::log : EscalaPreu::normal);
        QCOMPARE(bool(r), te);
        if (!r)
            return;
        QVERIFY2(std::abs(r->min - min) < 1e-9, qPrintable(QString::number(r->min, 'g', 17)));
        QVERIFY2(std::abs(r->max - max) < 1e-9, qPrintable(QString::number(r->max, 'g', 17)));
        // Padded, it stays finite too.
        const auto p = rangAuto(candles, RangVisible{0, candles.size() - 1}, {}, 50,
            escala ? EscalaPreu::log : EscalaPreu::normal);
        // Padding is added after the bad values are dropped, so half the height more on each side
        // must still give finite ends in the right order.
        QVERIFY(p && std::isfinite(p->min) && std::isfinite(p->max) && p->max > p->min);
    }

    void rangDelFotograma()
    {
        // A drag stretching the scale from the top edge keeps the top price.
        const RangPreu base{100, 200};
        // The fraction is measured down from the top edge, so 0 pins the pivot price to the top.
        // The bottom then moves to 150, 0 and -500 for the three scales.
        const double pivot = 200, fraccio = 0;
        for (double escala : {0.5, 2.0, 7.0}) {
            const RangPreu r = rangPreusManual(base, 0, escala, pivot, fraccio);
            QCOMPARE(r.max, 200.0);
            QCOMPARE(r.max - r.min, 100 * escala);
        }
        // An offset shifts both ends; no adjustment gives the base.
        QCOMPARE(rangPreusManual(base, 25, 1), (RangPreu{125, 225}));
        QCOMPARE(rangPreusManual(base, 0, 1), base);
    }

    void etiquetes_data()
    {
        QTest::addColumn<double>("preu");
        QTest::addColumn<int>("escala");
        QTest::addColumn<double>("base");
        QTest::addColumn<QString>("text");
        // The scale column is 0 for plain prices and 2 for percentages.
        QTest::newRow("preu") << 1234.5 << 0 << 100.0 << QStringLiteral("1,234.50");
        QTest::newRow("un decimal") << 112.34 << 2 << 100.0 << QStringLiteral("+12.3 %");
        // 12.96 rounds to 13.0, and a decimal of zero is dropped.
        QTest::newRow("arrodonit a enter") << 112.96 << 2 << 100.0 << QStringLiteral("+13 %");
        // 0.04 % rounds to zero. The sign is chosen after rounding, or this would read +0 %.
        QTest::newRow("zero sense signe") << 100.04 << 2 << 100.0 << QStringLiteral("0 %");
        // The negative sign is U+2212, the typographic minus, not a hyphen; a comparison with an
        // ASCII minus would fail.
        QTest::newRow("negatiu") << 95.0 << 2 << 100.0 << QStringLiteral("\u22125 %");
        // A percentage of a zero base is undefined, so the label falls back to the price.
        QTest::newRow("sense base, preu") << 95.0 << 2 << 0.0 << QStringLiteral("95.00");
    }
    void etiquetes()
    {
        QFETCH(double, preu);
        QFETCH(int, escala);
        QFETCH(double, base);
        QFETCH(QString, text);
        // Both candles open and close at the base price, so the percentages refer to it whichever
        // of those values is taken as the reference.
        const QList<Candle> c{C(60, base, base + 1, base - 1, base), C(120, base, base + 1, base - 1, base)};
        const ChartTransform t(c, {100, 100}, RangPreu{50, 150}, ViewportZoom{0, 180},
            escala == 2 ? EscalaPreu::percentual : EscalaPreu::normal, std::nullopt);
        // The locale is passed explicitly, so the separators in the expected text do not depend on
        // the machine's settings.
        QCOMPARE(textEtiquetaPreu(preu, t, 2, QLocale(QLocale::English, QLocale::UnitedStates)), text);
    }

    // The position is kept at least 9 from the top and bottom. At a height of 12 the lower limit
    // would be 3, above the upper one; 9 then wins for every input.
    void fixada_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("fixada");
        QTest::newRow("dins") << 50.0 << 100.0 << 50.0;
        QTest::newRow("a dalt") << -30.0 << 100.0 << 9.0;
        QTest::newRow("a baix") << 130.0 << 100.0 << 91.0;
        QTest::newRow("pla baix") << 5.0 << 12.0 << 9.0;
        QTest::newRow("pla baix, a sota") << 50.0 << 12.0 << 9.0;
    }
    void fixada()
    {
        QFETCH(double, y);
        QFETCH(double, h);
        QFETCH(double, fixada);
        QCOMPARE(yFixada(y, h), fixada);
    }

    void caixaTemps_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("ample");
        QTest::addColumn<double>("alcada");
        QTest::addColumn<QRectF>("caixa");
        // A text 48 wide gets a box of 60, centred on x: 200 - 30 is 170. At the edges the box is
        // pushed inwards, so x = 500 gives 440.
        QTest::newRow("centrada") << 200.0 << 500.0 << 24.0 << QRectF(170, 0, 60, 18);
        QTest::newRow("vora esquerra") << 0.0 << 500.0 << 24.0 << QRectF(0, 0, 60, 18);
        QTest::newRow("vora dreta") << 500.0 << 500.0 << 24.0 << QRectF(440, 0, 60, 18);
        // The box is wider than the axis, so both edges cannot be kept. The left one wins and the
        // box sticks out on the right.
        QTest::newRow("eix estret") << 20.0 << 40.0 << 24.0 << QRectF(0, 0, 60, 18);
        // The height is 18 unless the axis is lower.
        QTest::newRow("eix baix") << 200.0 << 500.0 << 10.0 << QRectF(170, 0, 60, 10);
    }
    void caixaTemps()
    {
        QFETCH(double, x);
        QFETCH(double, ample);
        QFETCH(double, alcada);
        QFETCH(QRectF, caixa);
        QCOMPARE(caixaEtiquetaTemps(x, 48, ample, alcada), caixa);
    }

    void creuatEnganxa_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("temps");
        // 10 candles a minute apart, 50 pt a bar: candle k at x = 50k + 25.
        QTest::newRow("sobre la vela") << 125.0 << 120.0;
        // x = 149 is 148.8 s, just before the midpoint 150 between the candles at 120 and 180, so
        // it still snaps back.
        QTest::newRow("a mitja barra") << 149.0 << 120.0;
        // The last candle is at 540 s. This point, 150 s beyond it, keeps its own time: -30 + 600
        // * 1.2 = 690.
        QTest::newRow("passada la darrera, lluny") << 600.0 << 690.0;
    }
    void creuatEnganxa()
    {
        QFETCH(double, x);
        QFETCH(double, temps);
        QList<Candle> c;
        for (int i = 0; i < 10; ++i)
            c << C(60 * i, 1, 2, 0, 1);
        const EixTemps eix(c, 60);
        const ChartTransform t(c, {1000, 100}, RangPreu{0, 2}, ViewportZoom{-30, 1170}, EscalaPreu::normal, eix);
        // A missing value becomes -1, which no row expects, so an empty result fails the
        // comparison.
        QCOMPARE(tempsCreuat(t, x).value_or(-1), temps);
    }

    // Each unit dragged multiplies the scale by 1.001, within 0.05 and 20. At a million units the
    // power itself leaves the range of a double, to infinity or zero, and the limits must still
    // hold.
    void escalaArrossegadaLimits()
    {
        QCOMPARE(escalaArrossegada(1, 0), 1.0);
        QVERIFY(std::abs(escalaArrossegada(1, 100) - std::pow(1.001, 100)) < 1e-12);
        QCOMPARE(escalaArrossegada(1, 1e6), 20.0);
        QCOMPARE(escalaArrossegada(1, -1e6), 0.05);
    }

    void liniaUnPuntPerColumna()
    {
        const QList<Candle> c{C(1, 1, 1, 1, 10), C(2, 1, 1, 1, 20), C(3, 1, 1, 1, 30), C(4, 1, 1, 1, 40)};
        const ChartTransform t(c, {100, 100}, RangPreu{0, 100}, ViewportZoom{0, 10}, EscalaPreu::normal, std::nullopt);
        // x = 0.2, 0.6, 1.0, 1.4: two columns, each keeps its last candle.
        const QList<QPointF> p = puntsLinia(c.constData(), c.size(), 0.2, 0.4, t);
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0], QPointF(0.6, 80));
        QCOMPARE(p[1], QPointF(1.4, 60));
    }

    // A close that is not a usable price makes no point (no NaN reaches a
    // path); its column keeps the previous candle's point.
    void liniaSenseValorsDolents_data()
    {
        QTest::addColumn<double>("dolent");
        QTest::newRow("infinit") << std::numeric_limits<double>::infinity();
        QTest::newRow("-infinit") << -std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << NaN;
        QTest::newRow("1e300") << 1e300;
    }
    void liniaSenseValorsDolents()
    {
        QFETCH(double, dolent);
        const QList<Candle> c{
            C(1, 1, 1, 1, 10), C(2, 1, 1, 1, dolent), C(3, 1, 1, 1, 30), C(4, 1, 1, 1, dolent)};
        const ChartTransform t(
            c, {100, 100}, RangPreu{0, 100}, ViewportZoom{0, 10}, EscalaPreu::normal, std::nullopt);
        // x = 0.2, 0.6, 1.0 and 1.4; then a step of 2.
        const QList<QPointF> p = puntsLinia(c.constData(), c.size(), 0.2, 0.4, t);
        // Columns 0 and 1 each end in a bad close, so they fall back to the earlier candles, at x
        // 0.2 and 1.0.
        QCOMPARE(p, (QList<QPointF>{QPointF(0.2, 90), QPointF(1.0, 70)}));
        const QList<QPointF> q = puntsLinia(c.constData(), c.size(), 0.2, 2, t);
        // With a step of 2 each candle has a column to itself. A bad one has no earlier candle to
        // fall back on, so its column gives no point.
        QCOMPARE(q, (QList<QPointF>{QPointF(0.2, 90), QPointF(4.2, 70)}));
    }

    void historia_data()
    {
        QTest::addColumn<double>("inici");
        QTest::addColumn<bool>("demana");
        // 1000 hourly candles from 3600; a 100-bar window.
        QTest::newRow("a prop del principi") << 3600.0 * 300 << true;
        QTest::newRow("lluny") << 3600.0 * 600 << false;
    }
    void historia()
    {
        QFETCH(double, inici);
        QFETCH(bool, demana);
        const QList<Candle> c = escala(1000);
        QCOMPARE(calMesHistoria({inici, inici + 3600 * 100}, c), demana);
        // The window starting at or before the candle at index 20 asks too.
        QVERIFY(calMesHistoria({3600 * 21, 3600 * 21 + 3600}, c));
    }

    // Comparing constData tells more than comparing contents: the same pointer means the list was
    // handed back without a copy. That holds both when the live candle belongs to another time,
    // where it is not appended either, and when it equals the stored bar.
    void viva()
    {
        const QList<Candle> c{C(60, 1, 2, 0, 1, 5), C(120, 1, 3, 0.5, 2, 7)};
        // Another time: nothing changes, the same list comes back.
        QCOMPARE(ambLaViva(c, C(180, 9, 9, 9, 9)).constData(), c.constData());
        // Equal to the stored bar: the same list.
        QCOMPARE(ambLaViva(c, c.last()).constData(), c.constData());
        // Same time: all five values replaced, even a lower high.
        const QList<Candle> m = ambLaViva(c, C(120, 1.5, 2.5, 0.1, 2.2, 9));
        QCOMPARE(m.last(), C(120, 1.5, 2.5, 0.1, 2.2, 9));
        // The replacement happens in a copy of its own, so the caller's list keeps the old bar
        // although the two shared data before.
        QCOMPARE(c.last(), C(120, 1, 3, 0.5, 2, 7));
        QVERIFY(!darreraBarra({}, C(1, 1, 1, 1, 1)));

        EspelmaViva v;
        // Connected before the first change, so every emission is counted. Delivery is direct, and
        // no event loop is needed.
        QSignalSpy canvis(&v, &EspelmaViva::canviat);
        v.setEspelma(C(120, 1, 3, 0.5, 2, 7));
        v.setEspelma(C(120, 1, 3, 0.5, 2, 7));
        // The second, identical candle emits nothing.
        QCOMPARE(canvis.count(), 1);
        // Clearing must reset this too, to a negative value, so that the time of an old tick does
        // not outlive its candle.
        v.darrerTic = 5;
        v.buida();
        QVERIFY(!v.espelma());
        QVERIFY(v.darrerTic < 0);
        QCOMPARE(canvis.count(), 2);
    }
};

// The tests handle only points, rectangles and text, never a window or a painter, so a
// QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLlenc)
#include "tst_llenc.moc"
