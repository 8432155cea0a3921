// The indicator sub-pane: its value range, the volume's pixel columns, what
// is left out in the degenerate cases, and a reference picture of a small
// oscillator and volume pane.

#include "Figures/FontsLlenc.h"
#include "Fonaments/Idioma.h"
#include "Grafic/IndicadorsLlenc.h"
#include "Scripts/PanellIndicador.h"

#include "CaminsBuild.h"
#include "Comu/DiferenciaImatges.h"
#include "Comu/ImatgeMarcada.h"

#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <functional>

#include <cmath>

using namespace PanellIndicador;

namespace {

// Builds n candles one minute apart from time 1000, with prices that cycle so rising and falling
// bars mix. A value of (i * 37) % 11 is added to the base volume, so candle 1 gets volum + 4.
// Passing 0 therefore doesn't give a series without volume.
QList<Candle> espelmes(int n, double volum = 5)
{
    QList<Candle> c;
    for (int i = 0; i < n; ++i)
        c << Candle{
            1000 + i * 60, 10.0 + i % 4, 12.0 + i % 5, 9, 11.0 + (i * 7) % 5 - 1, volum + (i * 37) % 11};
    return c;
}

// An oscillator with one line of the given values over the candles.
IndicadorLlenc oscil(const QList<Candle> &c, const std::vector<double> &v, QList<double> guies = {},
    MenaLiniaLlenc mena = MenaLiniaLlenc::linia)
{
    IndicadorLlenc ind;
    ind.id = QStringLiteral("i1");
    ind.sobrePreu = false;
    // One time per candle, whatever the length of v. The tests use this to pair a full list of
    // times with a short or empty list of values.
    for (const Candle &e : c)
        ind.temps << e.time;
    LiniaIndicadorLlenc l;
    l.clau = QStringLiteral("v");
    l.color = QColor(QStringLiteral("#7e57c2"));
    l.mena = mena;
    l.valors = v;
    ind.linies << l;
    // The parameter is taken by value, so it can be moved out here. It must not be read after this
    // line.
    ind.guies = std::move(guies);
    return ind;
}

// The default axis width of 60 matters to the tests that look at fixed columns: a pane 200 wide
// has its strip from x = 140, and one 50 wide is narrower than its axis.
Dades dades(const QList<Candle> &c, double ampleEix = 60, bool fosc = false)
{
    Dades d;
    d.serie = c;
    d.tema = fosc ? TemaLlenc::fosc() : TemaLlenc::clar();
    d.ampleEixPreus = ampleEix;
    return d;
}

int colorsDiferents(const QImage &img, const QRect &r)
{
    QSet<QRgb> s;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
    // QRect(0, 1, w, h - 1) ends at row h - 1, still inside the picture.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            s.insert(img.pixel(x, y));
    return int(s.size());
}

QString cami(const QString &nom)
{
    // The path lies in the source tree, not the build tree, so a picture saved by golden()
    // replaces the one kept with the sources.
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/UI/Scripts/golden/") + nom + QStringLiteral(".png");
}

} // namespace

// Each method ending in _data fills a table of rows, and QTest runs the method of the same name
// once per row. Columns are fetched by name and type, so both halves must change together.
class TestPanellIndicador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The locale and language are fixed before any case draws, so that the machine's own
        // settings don't change number formats or texts in the pictures.
        QLocale::setDefault(QLocale::c());
        Idioma::setCodi(QStringLiteral("en"));
    }

    // The range: values, guides, zero for histograms, 5 % of pad.
    void rangs_data()
    {
        const double n = std::nan("");
        QTest::addColumn<std::vector<double>>("valors");
        QTest::addColumn<QList<double>>("guies");
        QTest::addColumn<bool>("histograma");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // Only the guides count here, since NaN marks a gap: 30 to 70 spans 40, and 5 % of that is
        // 2, giving 28 to 72.
        QTest::newRow("guies sense dades")
            << std::vector<double>(10, n) << QList<double>{30, 70} << false << 28.0 << 72.0;
        // The lowest value is 2, but a histogram's bars start at zero. The span is 0 to 10 and the
        // pad 0.5, giving -0.5 to 10.5.
        QTest::newRow("histograma positiu")
            << std::vector<double>{2, 4, 6, 8, 10, 2, 4, 6, 8, 10} << QList<double>{} << true << -0.5 << 10.5;
        // A flat line spans nothing, so 5 % of its span would leave an empty range. The expected
        // pad of 5e-11 is 5 % of 1e-9.
        QTest::newRow("constant") << std::vector<double>(10, 5.0) << QList<double>{} << false << 5 - 5e-11
                                  << 5 + 5e-11;
        // The guide at 0 lies below all the values and stretches the range: 0 to 60 with a pad of
        // 3 gives -3 to 63. The NaN in the middle is skipped.
        QTest::newRow("valors i guia lluny") << std::vector<double>{40, 60, n, 50, 45, 55, 41, 59, 50, 50}
                                             << QList<double>{0} << false << -3.0 << 63.0;
    }
    void rangs()
    {
        QFETCH(std::vector<double>, valors);
        QFETCH(QList<double>, guies);
        QFETCH(bool, histograma);
        QFETCH(double, min);
        QFETCH(double, max);
        const QList<Candle> c = espelmes(int(valors.size()));
        const auto r = rang(
            oscil(c, valors, guies, histograma ? MenaLiniaLlenc::histograma : MenaLiniaLlenc::linia), c);
        QVERIFY(r);
        // The tolerance of 1e-12 is far below the 5e-11 pad of the constant row, so that row can
        // tell a padded range from an empty one. Seventeen digits show a double exactly enough to
        // tell it from its neighbours.
        QVERIFY2(std::abs(r->min - min) < 1e-12, qPrintable(QString::number(r->min, 'g', 17)));
        QVERIFY2(std::abs(r->max - max) < 1e-12, qPrintable(QString::number(r->max, 'g', 17)));
    }

    // Candles missing from the computed times, and slots past a short
    // series, are passed over; nothing at all gives no range.
    void rangBuit()
    {
        const QList<Candle> c = espelmes(5);
        QVERIFY(!rang(oscil(c, std::vector<double>(5, std::nan(""))), c));
        // Two values for five candles: the last three candles have a time but no value. The span
        // from 1 to 2 gives a pad of 0.05.
        IndicadorLlenc curt = oscil(c, {1, 2});
        QCOMPARE(rang(curt, c)->max, 2 + 0.05);
        // The candles start at time 1000, so none of them is found in these times. The values 1
        // and 2 are still there, which shows that they are looked up by time and not by position.
        curt.temps = {1, 2, 3};
        QVERIFY(!rang(curt, c));
    }

    // Column mode when the bars outnumber the points.
    void columnes_data()
    {
        QTest::addColumn<int>("candles");
        QTest::addColumn<double>("ample");
        QTest::addColumn<int>("columnes"); // 0: a bar per candle
        QTest::newRow("300 en 200.4") << 300 << 200.4 << 201;
        QTest::newRow("150 en 200.4") << 150 << 200.4 << 0;
    }
    void columnes()
    {
        QFETCH(int, candles);
        QFETCH(double, ample);
        QFETCH(int, columnes);
        const QList<Candle> c = espelmes(candles);
        // A partly covered last pixel counts as a column: 200.4 becomes 201. That is fewer than
        // 300 candles, so columns are used, but more than 150, so each candle keeps its bar.
        const int n = int(std::ceil(ample));
        QCOMPARE(n<c.size(), columnes> 0);
        if (columnes == 0)
            return;
        const ChartTransform t(
            c, QSizeF(ample, 100), RangPreu{0, 1}, std::nullopt, EscalaPreu::normal, std::nullopt);
        // Only volumes are compared below, so the transform's price range of 0 to 1 need not fit
        // the candles.
        const QList<ColumnaVolum> cols = columnesDeVolum(c, t, n);
        QCOMPARE(cols.size(), qsizetype(columnes));
        double total = 0, esperat = 0;
        for (const ColumnaVolum &col : cols)
            total += col.total;
        // The volumes are small whole numbers, which doubles add exactly, so the two sums agree
        // whatever the order of adding.
        for (const Candle &e : c)
            esperat += e.volume;
        // Every candle lands in one column: the volume is summed, not lost.
        QCOMPARE(total, esperat);
    }

    // The last candle of a column decides its colour.
    void colorDeLaColumna()
    {
        QList<Candle> c{{0, 10, 11, 9, 11, 1}, {60, 11, 12, 9, 10, 2}};
        // A width of one pixel forces both candles into the same column. The first rises from 10
        // to 11 with volume 1, the second falls from 11 to 10 with volume 2, so the expected total
        // is 3 and the direction is down.
        const ChartTransform t(
            c, QSizeF(1, 10), RangPreu{0, 1}, std::nullopt, EscalaPreu::normal, std::nullopt);
        const auto cols = columnesDeVolum(c, t, 1);
        QCOMPARE(cols.size(), 1);
        QCOMPARE(cols[0].total, 3.0);
        QVERIFY(!cols[0].amunt);
        QVERIFY(cols[0].hiHa);
    }

    // Degenerate panes draw their background and separator only.
    void nomesFons_data()
    {
        QTest::addColumn<int>("cas");
        QTest::newRow("mes estret que l'eix") << 0;
        QTest::newRow("sense alcada") << 1;
        QTest::newRow("sense series") << 2;
        QTest::newRow("volum tot zero") << 3;
    }
    void nomesFons()
    {
        QFETCH(int, cas);
        const QList<Candle> c = espelmes(20, cas == 3 ? 0 : 5);
        QList<Candle> zero = c;
        // The base volume of 0 isn't enough, because espelmes() adds its own pattern on top. Every
        // volume is cleared by hand for the case that needs it.
        for (Candle &e : zero)
            e.volume = 0;
        // Case 0 makes the pane 50 wide against an axis of 60. Case 1 makes it 0.5 high, which
        // toSize() rounds to one pixel for the image while the drawing still gets 0.5.
        const QSizeF mida(cas == 0 ? 50 : 200, cas == 1 ? 0.5 : 80);
        const QImage img = imatgeMarcada(mida.toSize(), [&](QPainter &p) {
            if (cas == 3)
                dibuixaVolum(p, mida, dades(zero), 4.0 / 15);
            else
                dibuixa(p, mida, oscil(c, cas == 2 ? std::vector<double>{} : std::vector<double>(20, 1.0)),
                    dades(c));
        });
        // A picture one row high has nothing below the separator to look at; that case only shows
        // that the drawing call returns.
        if (img.height() < 2)
            return;
        // Below the separator: the background colour and nothing else.
        QCOMPARE(colorsDiferents(img, QRect(0, 1, img.width(), img.height() - 1)), 1);
        // A single colour could be any colour, so one pixel is also compared with the theme's
        // background.
        QCOMPARE(QColor(img.pixel(3, 40)), TemaLlenc::clar().fons);
    }

    // Without an axis strip no label is drawn, in both kinds of pane.
    void senseEix()
    {
        const QList<Candle> c = espelmes(20);
        const QSizeF mida(200, 80);
        for (int volum = 0; volum < 2; ++volum) {
            // Draws the same pane with a given axis width, so that the two checks below differ in
            // nothing else.
            const auto dibuix = [&](double eix) {
                return imatgeMarcada(mida.toSize(), [&](QPainter &p) {
                    if (volum)
                        dibuixaVolum(p, mida, dades(c, eix), 4.0 / 15);
                    else
                        dibuixa(p, mida, oscil(c, std::vector<double>(20, 3.0), {1, 5}), dades(c, eix));
                });
            };
            // The strip at the right holds text only when there is an axis.
            QVERIFY(colorsDiferents(dibuix(60), QRect(145, 2, 50, 76)) > 1);
            // With no strip to look at, a column one pixel wide near the right edge stands in for
            // it: x = 198, rows 2 to 77.
            QCOMPARE(colorsDiferents(dibuix(0), QRect(198, 2, 1, 76)), 1);
        }
    }

    // Reference pictures of an RSI-like pane with guides and a volume pane,
    // light and dark.
    void golden_data()
    {
        QTest::addColumn<bool>("volum");
        QTest::addColumn<bool>("fosc");
        QTest::addColumn<QString>("nom");
        QTest::newRow("oscil·lador clar") << false << false << "panell-oscillador-clar";
        QTest::newRow("volum fosc") << true << true << "panell-volum-fosc";
    }
    void golden()
    {
        QFETCH(bool, volum);
        QFETCH(bool, fosc);
        QFETCH(QString, nom);
        const QList<Candle> c = espelmes(40);
        std::vector<double> v;
        // The wave runs between 25 and 75, so the line crosses both guides, at 30 and 70, in a
        // little over one and a half cycles.
        for (int i = 0; i < 40; ++i)
            v.push_back(50 + 25 * std::sin(i / 4.0));
        const QSizeF mida(220, 90);
        const QImage img = imatgeMarcada(mida.toSize(), [&](QPainter &p) {
            if (volum)
                dibuixaVolum(p, mida, dades(c, 50, fosc), 4.0 / 15);
            else
                dibuixa(p, mida, oscil(c, v, {30, 70}), dades(c, 50, fosc));
        });
        // With the variable set, the new picture overwrites the reference before the comparison,
        // which then reads back what was just saved. Run again without it to test against the
        // stored picture.
        if (qEnvironmentVariableIsSet("QUORVEL_DESA_GOLDEN")) {
            // QImage::save() doesn't create folders, so the path must exist first.
            QDir().mkpath(QFileInfo(cami(nom)).path());
            QVERIFY(img.save(cami(nom)));
        }
        const QImage ref(cami(nom));
        QVERIFY2(!ref.isNull(), qPrintable(cami(nom)));
        const int n = pixelsDiferents(img, ref, 24);
        // The map of differences is saved before the check, because a failing QVERIFY2 leaves the
        // method at once. Up to 6 differing pixels are accepted.
        if (n > 6)
            mapaDiferencies(img, ref, 24)
                .save(QDir::temp().filePath(nom + QStringLiteral("-diferencies.png")));
        QVERIFY2(n <= 6, qPrintable(QStringLiteral("%1 pixels differ").arg(n)));
    }
};

// The class is defined in a .cpp, so its generated .moc code has to be included here, after the
// definition.
QTEST_MAIN(TestPanellIndicador)
#include "tst_panellindicador.moc"
