/*
 * Renders a small fixed scene to an image and compares it pixel by pixel, either with reference
 * PNGs kept in the source tree or with a second rendering. The scene comes from escena(), which
 * the tests then alter, and diferents() counts the pixels that do not match. Some tests go through
 * renderitzaGrafic(), while the ones about live ticks drive a DrawingCanvasView and paint it in
 * full or clipped to its live region. The reading of candles from JSON is checked at the end,
 * without any painting.
 */
#include "Fonaments/Idioma.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/ImatgeGrafic.h"

#include "CaminsBuild.h"

#include <QDir>
#include <QPainter>
#include <QTest>

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
// Twelve hourly candles with a gap (a night) after the sixth: rises, falls,
// a doji and long wicks.
QList<Candle> dotze()
{
    // Each row is open, high, low, close, and each open equals the close before it. The lowest low
    // is 95 and the highest high is 109; other tests rely on these extremes.
    const double p[12][4] = {{100, 104, 99, 103}, {103, 106, 102, 105}, {105, 105.5, 100, 101}, {101, 102, 97, 98},
        {98, 99, 95, 96}, {96, 100, 96, 99.5}, {99.5, 103, 99, 102}, {102, 102, 102, 102}, {102, 108, 101, 107},
        {107, 109, 104, 105}, {105, 106, 100, 101}, {101, 104, 100, 103.5}};
    QList<Candle> r;
    for (int i = 0; i < 12; ++i) {
        // Subtracting the remainder puts the start on a whole hour: 1700000000 - 800 = 1699999200.
        // From the seventh candle on ten more hours are added, so candles six and seven lie eleven
        // hours apart instead of one.
        const qint64 t = 1700000000 - 1700000000 % 3600 + 3600 * (i + (i >= 6 ? 10 : 0));
        // Volumes climb from 100 to 320, so the last candle has the largest one. The volume rows
        // of repintatParcialDelTic_data() depend on that.
        r << Candle{t, p[i][0], p[i][1], p[i][2], p[i][3], 100 + 20.0 * i};
    }
    return r;
}

EscenaGrafic escena(TipusGrafic tipus, bool fosc)
{
    EscenaGrafic e;
    e.candles = dotze();
    e.mida = QSize(300, 200);
    e.opcions.tipusGrafic = tipus;
    e.opcions.indicadors.clear();
    e.opcions.dretaBarres = 2;
    // A fixed zone keeps the time labels from moving with the zone of the machine.
    e.opcions.zona = QStringLiteral("UTC");
    e.tema = fosc ? TemaLlenc::fosc() : TemaLlenc::clar();
    // The live candle has the time, open, low and volume of the last stored one but closes at
    // 104.5 instead of 103.5. A chart that ignores it therefore looks different.
    Candle viva = e.candles.constLast();
    viva.close = 104.5;
    viva.high = 105;
    e.viva = viva;
    // dobleDensitat() looks for this level's line by its colour, so the stop has to stay inside
    // the visible prices.
    Marca stop;
    stop.mena = QStringLiteral("stop");
    stop.preu = 97.5;
    e.marques = {stop};
    return e;
}

// Pixels whose channels differ by more than `llindar` (48: antialiasing
// noise stays under it, a missing wick or a moved label does not).
int diferents(const QImage &a, const QImage &b, int llindar = 48)
{
    // Images of different size count as wholly different, which is far above any tolerance used
    // here, and the loops below can index both with the same coordinates.
    if (a.size() != b.size())
        return a.width() * a.height();
    // Both are brought to one 32-bit format without premultiplied alpha, so that the scan lines
    // can be read as QRgb and the channels compared directly.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(j));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i) {
            // The channel that differs most decides; alpha is not compared. A pixel off by 10, 50
            // and 0 counts with the default threshold, because 50 > 48.
            const int d = std::max({std::abs(qRed(p[i]) - qRed(q[i])), std::abs(qGreen(p[i]) - qGreen(q[i])),
                std::abs(qBlue(p[i]) - qBlue(q[i]))});
            n += d > llindar;
        }
    }
    return n;
}

// Pixels out of the 60000 of a 300 x 200 picture. golden() must stay within it and
// toleranciaVeuErrors() must exceed it, so raising it can make the second fail.
constexpr int tolerancia = 6;

QString cami(const QString &nom)
{
    // The macro has to be a string literal, since it is joined to the path at compile time. The
    // images are thus read from the source tree, wherever the test runs.
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/UI/Grafic/golden/") + nom + QStringLiteral(".png");
}
} // namespace

class TestImatgeGrafic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }

    void golden_data()
    {
        QTest::addColumn<int>("tipus");
        QTest::addColumn<bool>("fosc");
        QTest::addColumn<QString>("nom");
        QTest::newRow("espelmes clar") << int(TipusGrafic::espelmes) << false << "espelmes-clar";
        QTest::newRow("buides clar") << int(TipusGrafic::buides) << false << "buides-clar";
        QTest::newRow("barres fosc") << int(TipusGrafic::barres) << true << "barres-fosc";
        QTest::newRow("area fosc") << int(TipusGrafic::area) << true << "area-fosc";
    }
    void golden()
    {
        QFETCH(int, tipus);
        QFETCH(bool, fosc);
        QFETCH(QString, nom);
        const QImage img = renderitzaGrafic(escena(TipusGrafic(tipus), fosc));
        // Set QUORVEL_DESA_GOLDEN to write the reference images afresh.
        if (qEnvironmentVariableIsSet("QUORVEL_DESA_GOLDEN"))
            QVERIFY(img.save(cami(nom)));
        // The reference is read back even when it has just been written, so a run with the
        // variable set compares the rendering with itself.
        const QImage ref(cami(nom));
        QVERIFY2(!ref.isNull(), qPrintable(cami(nom)));
        const int n = diferents(img, ref);
        // The rendering is kept in the temporary folder so that it can be looked at beside the
        // reference.
        if (n > tolerancia)
            img.save(QDir::temp().filePath(nom + QStringLiteral("-obtinguda.png")));
        QVERIFY2(n <= tolerancia, qPrintable(QStringLiteral("%1 pixels differ").arg(n)));
    }

    // The tolerance is tight enough to see the faults it guards against.
    void toleranciaVeuErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("metxes invisibles") << 0;
        QTest::newRow("etiquetes de temps desplacades") << 1;
        QTest::newRow("sense la vela viva") << 2;
    }
    void toleranciaVeuErrors()
    {
        QFETCH(int, error);
        EscenaGrafic e = escena(TipusGrafic::espelmes, false);
        if (error == 0) {
            // Wicks in the background's colour cannot be seen, whether the candle rises or falls.
            e.tema.metxaPuja = e.tema.fons;
            e.tema.metxaBaixa = e.tema.fons;
        } else if (error == 1) {
            // Kolkata is five and a half hours ahead of UTC, so the time labels change while the
            // candles stay the same.
            e.opcions.zona = QStringLiteral("Asia/Kolkata");
        } else {
            // The last candle falls back to its stored close, 103.5 instead of 104.5.
            e.viva.reset();
        }
        // The scene above must match this reference in type and theme; otherwise the difference
        // would come from there and not from the fault put in.
        const QImage ref(cami(QStringLiteral("espelmes-clar")));
        QVERIFY(!ref.isNull());
        QVERIFY(diferents(renderitzaGrafic(e), ref) > tolerancia);
    }

    void dobleDensitat()
    {
        EscenaGrafic e = escena(TipusGrafic::espelmes, false);
        e.dpr = 2;
        const QImage img = renderitzaGrafic(e);
        QCOMPARE(img.size(), QSize(600, 400));
        // The stop level's line lies at the same place in points.
        const QImage ref(cami(QStringLiteral("espelmes-clar")));
        // Column 40 in points is column 80 at double density. Going down from the top, the first
        // pixel with exactly the falling colour is taken as the line.
        int y1 = -1, y2 = -1;
        for (int y = 0; y < 200 && y1 < 0; ++y)
            if (ref.pixelColor(40, y) == e.tema.baixa)
                y1 = y;
        for (int y = 0; y < 400 && y2 < 0; ++y)
            if (img.pixelColor(80, y) == e.tema.baixa)
                y2 = y;
        QVERIFY(y1 > 0);
        // Halving turns pixels into points: a line at point 150 may be found at pixel 300 or 301,
        // and both give 150. One point of slack is left for rounding.
        QVERIFY2(std::abs(y2 / 2 - y1) <= 1, qPrintable(QStringLiteral("%1 %2").arg(y1).arg(y2)));
    }

    // A tick repaints only what it changes; the picture must equal a whole
    // repaint, with position levels whose titles follow the price. The live
    // bar starts at close 104.5 (volume 320); the stored closes peak at 107.
    void repintatParcialDelTic_data()
    {
        QTest::addColumn<int>("tipus");
        QTest::addColumn<bool>("ambVolum");
        QTest::addColumn<double>("abans");
        QTest::addColumn<double>("tancament");
        QTest::addColumn<double>("volum");
        const std::pair<TipusGrafic, const char *> tipus[] = {{TipusGrafic::espelmes, "espelmes"},
            {TipusGrafic::buides, "buides"}, {TipusGrafic::heikin, "heikin"}, {TipusGrafic::barres, "barres"},
            {TipusGrafic::linia, "linia"}, {TipusGrafic::area, "area"}};
        for (const auto &[t, nom] : tipus) {
            // Each type gets four rows. In the falling one the close of 99 is under both the live
            // bar's open of 101 and its low of 100, so the body changes direction and the wick
            // grows.
            QTest::addRow("%s puja", nom) << int(t) << false << 104.5 << 106.5 << 320.0;
            QTest::addRow("%s baixa per sota de l'obertura", nom)
                << int(t) << false << 104.5 << 99.0 << 320.0;
            // The volume bars are scaled to the largest visible volume.
            QTest::addRow("%s volum nou maxim", nom) << int(t) << true << 104.5 << 104.0 << 900.0;
            // The live volume drops from 320 to 50, which leaves 300, of the candle before it, as
            // the largest. The other bars then have to be rescaled too.
            QTest::addRow("%s volum que deixa de ser el maxim", nom)
                << int(t) << true << 104.5 << 104.0 << 50.0;
        }
        // The area's gradient starts at the highest close on the pane.
        QTest::newRow("area nou tancament mes alt")
            << int(TipusGrafic::area) << false << 104.5 << 108.8 << 320.0;
        // Starting at 108.8 the live close is the highest; at 101 the stored 107 takes over, so
        // the gradient moves over the whole area.
        QTest::newRow("area deixa de ser el mes alt")
            << int(TipusGrafic::area) << false << 108.8 << 101.0 << 320.0;
    }
    void repintatParcialDelTic()
    {
        QFETCH(int, tipus);
        QFETCH(bool, ambVolum);
        QFETCH(double, abans);
        QFETCH(double, tancament);
        QFETCH(double, volum);
        EscenaGrafic e = escena(TipusGrafic(tipus), false);
        e.mida = QSize(300, 320); // the bands of the price lines stay clear of the volume pane
        if (ambVolum)
            e.opcions.indicadors = {Indicador::volumDeSerie()};
        // A position and not a stop: it carries a profit and a mark price.
        Marca entrada;
        entrada.preu = 100;
        entrada.pnl = 10;
        entrada.marca = 103.5;
        DrawingCanvasView v;
        v.resize(e.mida);
        v.setSimbolIMarc(e.simbol, e.marc);
        v.setOpcions(e.opcions);
        v.setTema(e.tema);
        v.setMarques({entrada});
        EspelmaViva viva;
        v.setViva(&viva);
        v.setSerie(e.candles);
        // With a clock that stands still, the time between the two paintings cannot make them
        // differ.
        v.setRellotge([] { return qint64(0); });
        // The first state of the bar. Its high is raised along with the close, so a start at 108.8
        // does not close above its own high of 105.
        Candle c = *e.viva;
        c.close = abans;
        c.high = std::max(c.high, abans);
        c.volume = 320;
        viva.setEspelma(c);
        QImage parcial(e.mida, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&parcial);
            v.pinta(p);
        }
        // High and low only widen, as they do in a bar that is still forming: a close of 99 lowers
        // the low from 100 to 99, and the high stays.
        c.close = tancament;
        c.high = std::max(c.high, tancament);
        c.low = std::min(c.low, tancament);
        c.volume = volum;
        viva.setEspelma(c);
        {
            QPainter p(&parcial);
            // The second painting goes over the first without clearing it. Whatever the region
            // leaves out keeps its old pixels and shows up against the full painting.
            p.setClipRegion(v.regioViva());
            v.pinta(p);
        }
        // A new QImage has undefined contents, so equality also needs pinta() to cover the whole
        // surface.
        QImage sencer(e.mida, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&sencer);
            v.pinta(p);
        }
        // Exact: a faint gradient shift is as stale as a missing segment.
        const int n = diferents(parcial, sencer, 2);
        if (n > 0) {
            parcial.save(QDir::temp().filePath(QStringLiteral("repintat-parcial.png")));
            sencer.save(QDir::temp().filePath(QStringLiteral("repintat-sencer.png")));
        }
        QVERIFY2(n == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(n)));
    }

    // Where nothing but the live bar's own parts change, the partial repaint
    // stays partial.
    void repintatParcialEsParcial_data()
    {
        QTest::addColumn<int>("tipus");
        QTest::newRow("espelmes") << int(TipusGrafic::espelmes);
        QTest::newRow("linia") << int(TipusGrafic::linia);
        QTest::newRow("area") << int(TipusGrafic::area);
    }
    void repintatParcialEsParcial()
    {
        QFETCH(int, tipus);
        EscenaGrafic e = escena(TipusGrafic(tipus), false);
        // 900 x 520 is 468000 pixels, so the live region has to stay under 234000.
        e.mida = QSize(900, 520);
        e.opcions.indicadors = {Indicador::volumDeSerie()};
        DrawingCanvasView v;
        v.resize(e.mida);
        v.setSimbolIMarc(e.simbol, e.marc);
        v.setOpcions(e.opcions);
        EspelmaViva viva;
        v.setViva(&viva);
        v.setSerie(e.candles);
        viva.setEspelma(e.viva);
        QImage img(e.mida, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&img);
            v.pinta(p);
        }
        Candle c = *e.viva;
        // Just the close moves, from 104.5 to 104. It stays below the high of 105 and the volume
        // is unchanged, so neither scale has a reason to move.
        c.close = 104;
        viva.setEspelma(c);
        qint64 area = 0;
        // The rectangles of a QRegion do not overlap, so their areas can be added up.
        for (const QRect &r : v.regioViva())
            area += qint64(r.width()) * r.height();
        QVERIFY2(area < qint64(e.mida.width()) * e.mida.height() / 2, qPrintable(QString::number(area)));
    }

    // A candle with a value that is not finite, or absurdly large, leaves
    // the rest of the chart as it was: the price range and the line keep to
    // the usable values, and nothing warns of invalid coordinates.
    void valorsDolents_data()
    {
        QTest::addColumn<int>("tipus");
        QTest::addColumn<int>("camp"); // 0 high, 1 low, 2 close, 3 volume
        QTest::addColumn<double>("valor");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("espelmes, maxim infinit") << int(TipusGrafic::espelmes) << 0 << inf;
        QTest::newRow("espelmes, maxim 1e300") << int(TipusGrafic::espelmes) << 0 << 1e300;
        QTest::newRow("barres, minim -infinit") << int(TipusGrafic::barres) << 1 << -inf;
        QTest::newRow("espelmes, minim NaN") << int(TipusGrafic::espelmes) << 1 << nan;
        QTest::newRow("linia, tancament infinit") << int(TipusGrafic::linia) << 2 << inf;
        QTest::newRow("linia, tancament NaN") << int(TipusGrafic::linia) << 2 << nan;
        QTest::newRow("area, tancament 1e300") << int(TipusGrafic::area) << 2 << 1e300;
        QTest::newRow("area, maxim infinit") << int(TipusGrafic::area) << 0 << inf;
        QTest::newRow("espelmes, volum infinit") << int(TipusGrafic::espelmes) << 3 << inf;
    }
    void valorsDolents()
    {
        QFETCH(int, tipus);
        QFETCH(int, camp);
        QFETCH(double, valor);
        // The pattern matches any message, so one warning during either rendering fails the row,
        // even if the pictures agree.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        EscenaGrafic e = escena(TipusGrafic(tipus), false);
        e.opcions.indicadors = {Indicador::volumDeSerie()};
        // Without a live candle both renderings depend on the stored series alone.
        e.viva.reset();
        const QImage bona = renderitzaGrafic(e);
        // It has high 103, low 99, close 102 and volume 220, inside the series' 95 to 109 and 100
        // to 320. Leaving a value of it out therefore moves neither scale, and the other candles
        // should stay in place.
        Candle &c = e.candles[6]; // none of its values is an extreme
        (camp == 0 ? c.high : camp == 1 ? c.low : camp == 2 ? c.close : c.volume) = valor;
        const QImage dolenta = renderitzaGrafic(e);
        // Only the bad candle's own marks may differ (its wick, its bar, the
        // two line segments through it, its volume bar).
        const int n = diferents(bona, dolenta);
        // 400 pixels are under one per cent of the picture. A changed price scale would move the
        // other candles as well.
        if (n > 400)
            dolenta.save(QDir::temp().filePath(QStringLiteral("valors-dolents.png")));
        QVERIFY2(n <= 400, qPrintable(QStringLiteral("%1 pixels differ").arg(n)));
    }

    void fitxerDeCandles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("n");
        // A bare list is accepted, and the volume may be missing.
        QTest::newRow("llista") << QByteArray(R"([{"time":60,"open":1,"high":2,"low":0.5,"close":1.5}])") << 1;
        // The candles may also come under "veles" in an object; other keys beside it do no harm.
        QTest::newRow("resposta") << QByteArray(R"({"veles":[{"time":60,"open":1,"high":2,"low":0.5,"close":1.5,"volume":3},
            {"time":120,"open":1,"high":2,"low":0.5,"close":1.5}],"font":"x"})")
                                  << 2;
        // One incomplete candle makes the whole input fail; it is not skipped.
        QTest::newRow("una vela dolenta") << QByteArray(R"([{"time":60,"open":1}])") << -1;
        QTest::newRow("no es JSON") << QByteArray("veles") << -1;
        QTest::newRow("objecte sense veles") << QByteArray(R"({"a":1})") << -1;
    }
    void fitxerDeCandles()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, n);
        const auto c = llegeixCandles(json);
        // -1 stands for "no result", which keeps a refusal apart from an empty list with size 0.
        QCOMPARE(c ? int(c->size()) : -1, n);
    }
};

QTEST_MAIN(TestImatgeGrafic)
#include "tst_imatgegrafic.moc"
