/*
 * Checks how the time axis turns real times into bar indices and compressed times and back, and
 * how viewports are zoomed, panned, followed and remembered on top of it. Bars are made from bare
 * times, an axis is built from the bars and an interval, and results are compared with values
 * worked out by hand. The recurring sample has one night gap, where real and compressed time
 * differ. The class has no fields, so the tests share no state and can run in any order.
 */
#include "Grafic/EixTemps.h"
#include "Grafic/Viewport.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
// Being qint64, it keeps sums such as DIA + 33 * H in 64 bits; they turn into doubles without loss
// because they lie far below 2^53.
constexpr qint64 H = 3600;
// 5 March 2024 00:00 UTC.
constexpr qint64 DIA = 1709596800;

// Gives all bars the same prices and no volume, so results can differ only through the times. The
// times are taken as given, neither sorted nor checked, which lets tests pass repeated or extreme
// ones.
QList<Candle> ambTemps(const QList<qint64> &temps)
{
    QList<Candle> r;
    for (qint64 t : temps)
        r.append({t, 1, 2, 0.5, 1.5, 0});
    return r;
}

// Hourly bars 10:00, 11:00, 12:00 and then 09:00 the next day.
QList<Candle> ambNit()
{
    // The bars have indices 0 to 3. The last step is 21 hours of real time but still one index, so
    // the list covers 23 real hours and 3 compressed ones.
    return ambTemps({DIA + 10 * H, DIA + 11 * H, DIA + 12 * H, DIA + 33 * H});
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs a slot once for each row of the
// slot with the same name plus _data. Renaming one without the other breaks the pair, and each
// QFETCH variable must be named after its column.
class TestEixTemps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void intervalInvalid_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("esperat");
        // An interval that is zero, negative or not finite falls back to one hour, so the axis
        // never divides by it or extrapolates with it.
        QTest::newRow("zero") << 0.0 << 3600.0;
        QTest::newRow("negatiu") << -60.0 << 3600.0;
        QTest::newRow("infinit") << std::numeric_limits<double>::infinity() << 3600.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 3600.0;
        QTest::newRow("valid") << 900.0 << 900.0;
    }
    void intervalInvalid()
    {
        QFETCH(double, interval);
        QFETCH(double, esperat);
        QCOMPARE(EixTemps(ambNit(), interval).interval(), esperat);
    }

    // With fewer than two bars there is no spacing to compare, so the axis counts as gapless and
    // both conversions return their input. With more bars, one second too many is enough for a
    // gap: 0, 60, 121 fails at 60 s.
    void senseForats()
    {
        for (const auto &c : {QList<Candle>{}, ambTemps({DIA})}) {
            const EixTemps e(c, 60);
            QVERIFY(e.senseForats());
            QCOMPARE(e.comprimit(DIA + 12345.5), DIA + 12345.5);
            QCOMPARE(e.real(DIA + 12345.5), DIA + 12345.5);
        }
        QVERIFY(EixTemps(ambTemps({0, 60, 120}), 60).senseForats());
        QVERIFY(!EixTemps(ambTemps({0, 60, 121}), 60).senseForats());
        QVERIFY(!EixTemps(ambNit(), 3600).senseForats());
        // The distance between these two times does not fit in 64 bits, and overflow of a signed
        // subtraction is undefined. The axis must still report a gap.
        QVERIFY(
            !EixTemps(ambTemps({std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}), 1)
                 .senseForats());
    }

    void indexAmbForats_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("index");
        QTest::newRow("primera") << double(DIA + 10 * H) << 0.0;
        // Inside a gap the index grows in proportion to real time: 1800 s of the 21 hours after
        // bar 2 add about 0.024, not half a bar.
        QTest::newRow("12:30 dins la nit") << double(DIA + 12 * H + 1800) << 2 + 1800.0 / (21 * H);
        QTest::newRow("obertura") << double(DIA + 33 * H) << 3.0;
        // Outside the list the index goes on at one bar per interval, so 09:00 is one hour before
        // bar 0 and gives -1.
        QTest::newRow("abans, una barra") << double(DIA + 9 * H) << -1.0;
        QTest::newRow("abans, tres barres") << double(DIA + 7 * H) << -3.0;
        // 2 hours and 900 s after bar 3 are 2.25 intervals, hence 3 + 2.25.
        QTest::newRow("despres") << double(DIA + 35 * H + 900) << 5.25;
    }
    void indexAmbForats()
    {
        QFETCH(double, t);
        QFETCH(double, index);
        const EixTemps e(ambNit(), 3600);
        // QCOMPARE on doubles allows a relative error of about 1e-12, under 2 ms for these
        // timestamps. Next to an expected 0 that leaves no slack, so the first bar must give
        // exactly 0.
        QCOMPARE(e.index(t), index);
        // The inverse gives the time back, inside the list and outside it.
        QCOMPARE(e.temps(e.index(t)), t);
        // Compressed time starts at the first bar's real time and advances one interval per index,
        // whatever the real spacing.
        QCOMPARE(e.comprimit(t), double(DIA + 10 * H) + index * 3600);
        QCOMPARE(e.real(e.comprimit(t)), t);
    }

    void cercaAmbPistaNoCanviaElResultat()
    {
        // Irregular times looked up in ascending, descending and scattered
        // order must agree with a fresh axis for every lookup.
        QList<qint64> temps;
        qint64 t = DIA;
        for (int i = 0; i < 500; ++i) {
            temps << t;
            // Groups of seven hourly bars are separated by 50 hours, so neighbouring queries often
            // land in different groups or inside a gap.
            t += (i % 7 == 6) ? 50 * H : H;
        }
        const EixTemps e(ambTemps(temps), 3600);
        QList<double> consultes;
        // 7919 leaves 3919 modulo 4000, so a query usually lies 81 slots of 600 s (13.5 hours)
        // before the previous one and now and then wraps up to the top. The first query lies 3
        // hours before the first bar.
        for (int i = 0; i < 400; ++i)
            consultes << double(DIA) + ((i * 7919) % 4000) * 600.0 - 3 * H;
        for (double q : consultes)
            QCOMPARE(e.index(q), EixTemps(ambTemps(temps), 3600).index(q));
    }

    // Ordered comparisons with NaN are false, so a search would settle on some arbitrary bar. NaN
    // has to come out as NaN in both directions.
    void tempsNoFinit()
    {
        // NaN takes no bar of the list, even of a one-bar list.
        for (const auto &c : {ambTemps({DIA}), ambNit()}) {
            const EixTemps e(c, 3600);
            QVERIFY(std::isnan(e.index(std::numeric_limits<double>::quiet_NaN())));
            QVERIFY(std::isnan(e.temps(std::numeric_limits<double>::quiet_NaN())));
        }
    }

    // A repeated time resolves to its last bar, so 60 gives index 2 and 90 is halfway from there
    // to bar 3. Between bars 1 and 2 the spacing is zero, and the inverse must still return a
    // finite time.
    void tempsRepetits()
    {
        const EixTemps e(ambTemps({0, 60, 60, 120}), 60);
        QCOMPARE(e.index(60), 2.0);
        QCOMPARE(e.index(90), 2.5);
        QVERIFY(std::isfinite(e.temps(1.5)));
    }

    void obertura_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("obertura"); // NaN: none
        const double cap = std::numeric_limits<double>::quiet_NaN();
        // One minute after the 12:00 bar's time is still within that bar's hour, so it does not
        // count as being in the gap; midnight does, and gets the 09:00 bar that ends it.
        QTest::newRow("un minut despres del tancament") << double(DIA + 12 * H + 60) << cap;
        QTest::newRow("mitja nit") << double(DIA + 24 * H) << double(DIA + 33 * H);
        QTest::newRow("sobre una barra") << double(DIA + 11 * H) << cap;
        QTest::newRow("abans de la primera") << double(DIA) << cap;
        QTest::newRow("despres de la darrera") << double(DIA + 40 * H) << cap;
        QTest::newRow("NaN") << cap << cap;
    }
    void obertura()
    {
        QFETCH(double, t);
        QFETCH(double, obertura);
        const auto o = EixTemps(ambNit(), 3600).obertura(t);
        // NaN in the column stands for an empty optional. It needs this separate check because NaN
        // never equals itself.
        QCOMPARE(o.has_value(), !std::isnan(obertura));
        if (o)
            QCOMPARE(*o, obertura);
    }

    // A known timeframe wins over the spacings, and 3600 is the fallback when no usable spacing is
    // left. In the extreme row only the first spacing, 2^63, overflows; of the two others, 60 and
    // about 9.2e18, the result must be 60.
    void intervalRobust_data()
    {
        QTest::addColumn<QList<qint64>>("temps");
        QTest::addColumn<qint64>("segonsMarc");
        QTest::addColumn<double>("esperat");
        QList<qint64> diaris;
        // Leaves 44 bars with 35 spacings of one day and 8 of three days. Their mean would be
        // about 1.37 days, so the expected 86400 rules out averaging.
        for (qint64 d = 0; d < 60; ++d)
            if (d % 7 != 5 && d % 7 != 6)
                diaris << DIA + d * 86400;
        QTest::newRow("diaris amb caps de setmana") << diaris << qint64(0) << 86400.0;
        QTest::newRow("marc conegut") << diaris << qint64(900) << 900.0;
        // The parentheses matter: they make 51 copies of DIA, whereas braces would make a list of
        // two values. All 50 spacings are zero, hence the fallback.
        QTest::newRow("51 temps iguals") << QList<qint64>(51, DIA) << qint64(0) << 3600.0;
        QTest::newRow("una barra") << QList<qint64>{DIA} << qint64(0) << 3600.0;
        // A spacing that does not fit in 64 bits is skipped.
        QTest::newRow("temps extrems")
            << QList<qint64>{std::numeric_limits<qint64>::min(), 0, 60, std::numeric_limits<qint64>::max()}
            << qint64(0) << 60.0;
        // Only the last 50 spacings count: an early 60 s spacing is ignored.
        QList<qint64> antics{DIA, DIA + 60};
        // Makes 61 spacings in all, one of 60 s followed by sixty of 300 s, so the last 50 are all
        // 300.
        for (int i = 1; i <= 60; ++i)
            antics << DIA + 60 + i * 300;
        QTest::newRow("finestra de 50") << antics << qint64(0) << 300.0;
    }
    void intervalRobust()
    {
        QFETCH(QList<qint64>, temps);
        QFETCH(qint64, segonsMarc);
        QFETCH(double, esperat);
        // The :: is needed because inside the class the slot of the same name hides the free
        // function. Other tests here do the same.
        QCOMPARE(::intervalRobust(ambTemps(temps), segonsMarc), esperat);
    }

    void actualitzatIgualQueNou()
    {
        QList<Candle> base = ambNit();
        const EixTemps e(base, 3600);
        // Two different continuations of the same axis share its storage;
        // neither may see the other's bars.
        QList<Candle> a = base, b = base;
        a.append({DIA + 34 * H, 1, 1, 1, 1, 0});
        b.append({DIA + 57 * H, 1, 1, 1, 1, 0});
        b.append({DIA + 58 * H, 1, 1, 1, 1, 0});
        // All three axes are built before the first comparison, so bars written by one
        // continuation into storage another one uses would show up below. The third repeats the
        // first after the second has branched off.
        const EixTemps ea = e.actualitzat(a, 3600);
        const EixTemps eb = e.actualitzat(b, 3600);
        const EixTemps ea2 = e.actualitzat(a, 3600);
        for (const auto &[eix, llista] : {std::pair{ea, a}, std::pair{eb, b}, std::pair{ea2, a}}) {
            const EixTemps nou(llista, 3600);
            QCOMPARE(eix, nou);
            QCOMPARE(eix.senseForats(), nou.senseForats());
            // Runs from 10 hours before the first bar to past the last one. A step of 1700 s does
            // not divide the hour, so samples fall at varying places within the bars.
            for (double t = DIA; t < DIA + 70 * H; t += 1700)
                QCOMPARE(eix.index(t), nou.index(t));
        }
        // A live update of the last bar keeps the axis; a changed history
        // rebuilds it.
        QList<Candle> viu = base;
        viu.last().close = 99;
        QCOMPARE(e.actualitzat(viu, 3600), e);
        // This list is longer than the base, as an appended one would be, but its times differ
        // from the start. Length alone must not pass for a continuation.
        QList<Candle> altra = ambTemps({DIA, DIA + H, DIA + 2 * H, DIA + 3 * H, DIA + 4 * H});
        QCOMPARE(e.actualitzat(altra, 3600).index(DIA + 2 * H), 2.0);
        QVERIFY(e.actualitzat(altra, 3600).senseForats());
    }

    // ---- viewport ----

    void zoomed_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("pivot");
        QTest::addColumn<double>("minSpan");
        QTest::addColumn<double>("maxSpan");
        QTest::addColumn<double>("inici");
        QTest::addColumn<double>("final");
        const double inf = std::numeric_limits<double>::infinity();
        // The pivot keeps its relative place: the span shrinks from 100 to 50 and half of it stays
        // left of 50.
        QTest::newRow("x2 al mig") << 2.0 << 50.0 << 0.0 << inf << 25.0 << 75.0;
        QTest::newRow("x2 a l'esquerra") << 2.0 << 0.0 << 0.0 << inf << 0.0 << 50.0;
        // A factor of zero or less, or a NaN pivot, returns the window unchanged.
        QTest::newRow("factor 0") << 0.0 << 50.0 << 0.0 << inf << 0.0 << 100.0;
        QTest::newRow("factor negatiu") << -1.0 << 50.0 << 0.0 << inf << 0.0 << 100.0;
        QTest::newRow("pivot NaN") << 2.0 << std::numeric_limits<double>::quiet_NaN() << 0.0 << inf << 0.0
                                   << 100.0;
        QTest::newRow("span minim") << 2.0 << 50.0 << 80.0 << inf << 10.0 << 90.0;
        // When the limits contradict each other the maximum wins: the span becomes 60, centred on
        // 50.
        QTest::newRow("minim per sobre del maxim") << 2.0 << 50.0 << 80.0 << 60.0 << 20.0 << 80.0;
        QTest::newRow("allunya") << 0.5 << 100.0 << 0.0 << inf << -100.0 << 100.0;
    }
    void zoomed()
    {
        QFETCH(double, factor);
        QFETCH(double, pivot);
        QFETCH(double, minSpan);
        QFETCH(double, maxSpan);
        QFETCH(double, inici);
        QFETCH(double, final);
        // The parentheses around the ViewportZoom are needed because the preprocessor would take
        // the comma inside its braces as a separator between macro arguments.
        QCOMPARE(::zoomed({0, 100}, factor, pivot, minSpan, maxSpan), (ViewportZoom{inici, final}));
    }

    // The window covers 3 compressed bars, and a factor of 1000 would leave 0.003. The floor of 20
    // bars applies instead, so zooming in here widens the view.
    void zoomEnEixLimitaA20Barres()
    {
        const EixTemps e(ambNit(), 3600);
        const ViewportZoom v{double(DIA + 10 * H), double(DIA + 33 * H)};
        const ViewportZoom z = zoomedEnEix(v, 1000, DIA + 11 * H, e);
        const ViewportZoom c = e.comprimit(z);
        QCOMPARE(c.final - c.inici, 20.0 * 3600);
        // The pivot keeps its place in compressed time.
        QCOMPARE((e.comprimit(DIA + 11 * H) - c.inici) / (c.final - c.inici), 1.0 / 3);
    }

    void panned()
    {
        QCOMPARE(::panned({0, 100}, 25), (ViewportZoom{25, 125}));
        // A shift that is not finite leaves the window alone, since adding it would destroy both
        // ends.
        QCOMPARE(::panned({0, 100}, std::numeric_limits<double>::infinity()), (ViewportZoom{0, 100}));
        QCOMPARE(::panned({0, 100}, std::numeric_limits<double>::quiet_NaN()), (ViewportZoom{0, 100}));
    }

    void espelmesVisibles_data()
    {
        QTest::addColumn<double>("inici");
        QTest::addColumn<double>("final");
        QTest::addColumn<QList<qint64>>("temps");
        // Bars 20 and 30 are inside; one neighbour on each side is added, so a drawing can run on
        // to the window's edges.
        QTest::newRow("amb veins") << 15.0 << 35.0 << QList<qint64>{10, 20, 30, 40};
        // Neighbours are added only when some bar is inside, so a window between two bars gives
        // nothing.
        QTest::newRow("entre dues barres") << 21.0 << 29.0 << QList<qint64>{};
        QTest::newRow("despres") << 45.0 << 50.0 << QList<qint64>{};
        QTest::newRow("abans") << 0.0 << 5.0 << QList<qint64>{};
        // Both edges are inclusive. Otherwise this window would hold no bar and come out empty.
        QTest::newRow("sobre les vores") << 20.0 << 30.0 << QList<qint64>{10, 20, 30, 40};
        QTest::newRow("fins a la darrera") << 35.0 << 60.0 << QList<qint64>{30, 40};
        QTest::newRow("des de la primera") << 0.0 << 12.0 << QList<qint64>{10, 20};
    }
    void espelmesVisibles()
    {
        QFETCH(double, inici);
        QFETCH(double, final);
        QFETCH(QList<qint64>, temps);
        const QList<Candle> v = ::espelmesVisibles(ambTemps({10, 20, 30, 40}), {inici, final});
        QList<qint64> t;
        for (const Candle &c : v)
            t << c.time;
        QCOMPARE(t, temps);
    }

    // More history is wanted when the window starts at or before the bar whose index is the
    // threshold. With bars every 10 s and a threshold of 3, that bar is at 30, so 30 asks and 31
    // does not.
    void caldriaDemanarMesHistoria_data()
    {
        QTest::addColumn<double>("inici");
        QTest::addColumn<qsizetype>("llindar");
        QTest::addColumn<bool>("esperat");
        // The threshold is not a valid index here, so the answer is no however far left the window
        // starts.
        QTest::newRow("llindar igual al nombre") << -1000.0 << qsizetype(10) << false;
        QTest::newRow("poques barres a l'esquerra") << 25.0 << qsizetype(3) << true;
        QTest::newRow("just la barra del llindar") << 30.0 << qsizetype(3) << true;
        QTest::newRow("prou barres a l'esquerra") << 31.0 << qsizetype(3) << false;
    }
    void caldriaDemanarMesHistoria()
    {
        QFETCH(double, inici);
        QFETCH(qsizetype, llindar);
        QFETCH(bool, esperat);
        QList<qint64> t;
        for (int i = 0; i < 10; ++i)
            t << i * 10;
        QCOMPARE(::caldriaDemanarMesHistoria({inici, inici + 50}, ambTemps(t), llindar), esperat);
    }

    // The present keeps the window's width and ends `dretaBarres` bars after
    // the newest one, a margin never wider than a quarter of the window: a
    // chart zoomed in still shows its newest bars.
    void momentActual_data()
    {
        QTest::addColumn<double>("ample");
        QTest::addColumn<qint64>("dreta");
        QTest::addColumn<double>("marge");
        QTest::newRow("finestra ampla") << 12000.0 << qint64(20) << 1200.0;
        QTest::newRow("sense marge") << 1000.0 << qint64(0) << 0.0;
        // 20 bars of 60 s would be 1200 s, the entire window; a quarter of it, 300, is used
        // instead.
        QTest::newRow("finestra de 20 barres") << 1200.0 << qint64(20) << 300.0;
        QTest::newRow("marge mes ample que la finestra") << 1000.0 << qint64(20) << 250.0;
    }
    void momentActual()
    {
        QFETCH(double, ample);
        QFETCH(qint64, dreta);
        QFETCH(double, marge);
        QCOMPARE(
            viewportAra({0, ample}, 5000, 60, dreta), (ViewportZoom{5000 + marge - ample, 5000 + marge}));
        // The replay's follow keeps the same margin.
        QCOMPARE(viewportSeguint({4000 - ample, 4000}, 3990, 5000, 60, dreta),
            (ViewportZoom{5000 + marge - ample, 5000 + marge}));
    }

    // The view moves only if the previous last bar was visible and the new one plus its margin no
    // longer fits. From 800 to 860, a margin of 2 bars ends at 980, still inside 1000.
    void vorDelDirecte()
    {
        // Previous last bar off screen: the view stays where the user put it.
        QVERIFY(!viewportSeguint({0, 1000}, 2000, 2060, 60, 2));
        // The new target still fits.
        QVERIFY(!viewportSeguint({0, 1000}, 800, 860, 60, 2));
        // 960 plus 120 s of margin is 1080, past the edge, so the window shifts by 80 and keeps
        // its width.
        QCOMPARE(viewportSeguint({0, 1000}, 900, 960, 60, 2), (ViewportZoom{80, 1080}));
    }

    void memoriaVista()
    {
        QList<qint64> hores;
        for (int i = 0; i < 100; ++i)
            hores << DIA + i * H;
        const EixTemps eix(ambTemps(hores), 3600);
        MemoriaVista m;
        QVERIFY(m.alFinal);
        // The last bar, at 99 hours, is outside this window, so the view is stored as a number of
        // bars and a centre and not as being at the end.
        m.desa("X", "1h", {double(DIA + 10 * H), double(DIA + 30 * H)}, eix);
        QCOMPARE(m.barres, 20.0);
        QCOMPARE(m.centre, double(DIA + 20 * H));
        QVERIFY(!m.alFinal);
        // The same timeframe gives nothing back, and neither does another symbol; only a change of
        // timeframe within one symbol restores the view.
        QVERIFY(!m.vista("X", "1h", eix));
        QVERIFY(!m.vista("Y", "4h", eix));
        // Another timeframe: the same number of bars around the same moment.
        QList<qint64> quarts;
        for (int i = 0; i < 400; ++i)
            quarts << DIA + i * 900;
        const EixTemps nou(ambTemps(quarts), 900);
        QCOMPARE(m.vista("X", "15m", nou),
            (ViewportZoom{double(DIA + 20 * H - 10 * 900), double(DIA + 20 * H + 10 * 900)}));
        // The window's right edge touches the last bar, which is enough to count as the end. A
        // view at the end is not restored.
        m.desa("X", "1h", {double(DIA + 80 * H), double(DIA + 99 * H)}, eix);
        QVERIFY(m.alFinal);
        QVERIFY(!m.vista("X", "15m", nou));
        // An empty axis stores nothing.
        MemoriaVista buida;
        buida.desa("X", "1h", {0, 10}, EixTemps());
        QCOMPARE(buida.simbol, QString());
    }

    void memoriaVistaAmbForats()
    {
        // Stored on a gapped axis, restored at the real time of the
        // compressed centre.
        const EixTemps eix(ambNit(), 3600);
        MemoriaVista m;
        m.desa("X", "1h", {double(DIA + 10 * H), double(DIA + 33 * H)}, eix);
        QCOMPARE(m.barres, 3.0);
        // Index 1.5 is 11:30. Halving the window in real time would give 21:30, in the middle of
        // the night gap.
        QCOMPARE(m.centre, eix.temps(1.5));
        QVERIFY(m.alFinal);
    }

    void parametresZoom_data()
    {
        QTest::addColumn<double>("entrada");
        QTest::addColumn<double>("ara");
        QTest::addColumn<double>("queda");
        QTest::newRow("petit") << 0.3 << 0.3 << 0.0;
        // 35 % of the input is applied now and the rest is left for later, so the two parts add up
        // to the input. An input of 0.3 is small enough to go in whole.
        QTest::newRow("gran") << 10.0 << 3.5 << 6.5;
        QTest::newRow("mig") << 0.55 << 0.1925 << 0.3575;
        QTest::newRow("negatiu") << -0.52 << -0.182 << -0.338;
        QTest::newRow("residu petit") << 0.6 << 0.21 << 0.39;
    }
    void parametresZoom()
    {
        QFETCH(double, entrada);
        QFETCH(double, ara);
        QFETCH(double, queda);
        const auto r = ParametresZoom::reparteix(entrada);
        QVERIFY(qFuzzyCompare(r.ara, ara));
        // qFuzzyCompare is relative and useless against 0, so a zero remainder is compared
        // exactly.
        QVERIFY(queda == 0 ? r.queda == 0 : qFuzzyCompare(r.queda, queda));
    }

    void factorZoom()
    {
        // An input of 10 gives 1.33^0.1, about 1.029. The same power at 100 would give 1.33, but
        // the step is held to 1.1; the opposite input gives the inverse, so the two cancel out.
        QCOMPARE(ParametresZoom::factor(100), 1.1);
        QCOMPARE(ParametresZoom::factor(-100), 1 / 1.1);
        QCOMPARE(ParametresZoom::factor(10), std::pow(1.33, 0.1));
        QCOMPARE(ParametresZoom::factor(0), 1.0);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include must follow the class,
// because a Q_OBJECT class defined in a source file has its meta-object code compiled there.
QTEST_GUILESS_MAIN(TestEixTemps)
#include "tst_eixtemps.moc"
