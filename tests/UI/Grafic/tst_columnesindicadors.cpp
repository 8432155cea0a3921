// Indicator lines longer than the pane is wide, read per pixel column from
// the kept pyramids: the same picture as the walk over every point, a
// one-bar spike that stays visible among a million points, a changed tail
// followed, and the canvas dropping its pyramids when its data change.

#include "Fonaments/Idioma.h"
#include "Grafic/ColumnesIndicadors.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/EixTemps.h"
#include "Scripts/PanellIndicador.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace PanellIndicador;

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One-minute bars in sessions of 390, with nights between them.
QList<Candle> espelmes(qsizetype n)
{
    QList<Candle> c;
    c.reserve(n);
    double preu = 100;
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 t = 1704207600 + (i / 390) * 86400 + (i % 390) * 60;
        const double obre = preu;
        preu += std::sin(double(i) * 0.37) * 0.3;
        c << Candle{t, obre, std::max(obre, preu) + 0.1, std::min(obre, preu) - 0.1, preu, 1000 + double(i % 17) * 50};
    }
    return c;
}

// A walk with single holes at `forats` odds and, with `trams`, a warm-up
// and a long gap without values.
std::vector<double> valors(qsizetype n, double forats, bool trams, std::uint64_t llavor)
{
    std::mt19937_64 g(llavor);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> v(static_cast<size_t>(n));
    double x = 0;
    for (auto &e : v) {
        x += u(g) - 0.5;
        e = u(g) < forats ? NaN : x;
    }
    if (trams)
        for (qsizetype i = 0; i < n; ++i)
            if (i < 50 || (i > n / 2 && i < n / 2 + n / 20))
                v[size_t(i)] = NaN;
    return v;
}

IndicadorLlenc indicador(const QList<Candle> &c, MenaLiniaLlenc mena, const std::vector<double> &v)
{
    IndicadorLlenc ind;
    ind.id = QStringLiteral("osc");
    ind.sobrePreu = false;
    for (const Candle &e : c)
        ind.temps << e.time;
    LiniaIndicadorLlenc l;
    l.clau = QStringLiteral("v");
    l.color = QColor(0x7e, 0x57, 0xc2);
    l.mena = mena;
    l.valors = v;
    if (mena == MenaLiniaLlenc::espelma) {
        // Opens, highs and lows around the closes; the range reads them too.
        l.obre = l.alt = l.baix = v;
        for (size_t i = 0; i < v.size(); ++i) {
            l.alt[i] += 3;
            l.baix[i] -= 2;
        }
    }
    ind.linies << l;
    ind.guies = {0};
    return ind;
}

// The pane over the candles from `primer` on; with `piramides` the columns
// come from them, without they come from the walk.
QImage pane(const IndicadorLlenc &ind, const QList<Candle> &visibles, QSize mida,
    const ColumnesIndicadors *piramides, qsizetype primer)
{
    QImage img(mida, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    Dades d;
    d.serie = visibles;
    d.tema = TemaLlenc::clar();
    d.ampleEixPreus = 50;
    d.piramides = piramides;
    d.primer = primer;
    QPainter p(&img);
    dibuixa(p, QSizeF(mida), ind, d);
    return img;
}

// The columns of the line's colour that have a pixel of it in the top rows.
QList<int> columnesAdalt(const QImage &img, QColor color, int files)
{
    QList<int> r;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < files; ++y) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green())
                    + std::abs(c.blue() - color.blue())
                < 60) {
                r << x;
                break;
            }
        }
    return r;
}
} // namespace

class TestColumnesIndicadors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }

    // The pyramids give the picture the walk gives, pixel for pixel: the
    // extremes, the last value, the gaps that break the line, the range of
    // the value axis.
    void igualQueElRecorregut_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("ample");
        QTest::addColumn<int>("mena");
        QTest::addColumn<double>("forats");
        QTest::addColumn<bool>("trams");
        QTest::addColumn<int>("primer");
        QTest::addColumn<int>("visibles");
        QTest::addColumn<int>("sensValor");
        const int linia = int(MenaLiniaLlenc::linia), histo = int(MenaLiniaLlenc::histograma);
        QTest::newRow("línia") << 20000 << 700 << linia << 0.0 << false << 0 << 20000 << 0;
        QTest::newRow("línia amb forats i trams") << 20000 << 700 << linia << 0.05 << true << 0 << 20000 << 0;
        QTest::newRow("histograma amb forats") << 20000 << 700 << histo << 0.02 << true << 0 << 20000 << 0;
        QTest::newRow("punts") << 5000 << 400 << int(MenaLiniaLlenc::punts) << 0.1 << false << 0 << 5000 << 0;
        QTest::newRow("espelmes com a línia")
            << 8000 << 500 << int(MenaLiniaLlenc::espelma) << 0.01 << true << 0 << 8000 << 0;
        QTest::newRow("finestra al mig") << 30000 << 900 << linia << 0.03 << true << 7001 << 12345 << 0;
        QTest::newRow("barres noves sense valor") << 20000 << 700 << linia << 0.0 << false << 0 << 20000 << 3;
        QTest::newRow("gairebé tot forats") << 20000 << 600 << linia << 0.995 << false << 0 << 20000 << 0;
        QTest::newRow("a penes més punts que columnes") << 1651 << 1650 << linia << 0.1 << false << 0 << 1651 << 0;
    }
    void igualQueElRecorregut()
    {
        QFETCH(int, n);
        QFETCH(int, ample);
        QFETCH(int, mena);
        QFETCH(double, forats);
        QFETCH(bool, trams);
        QFETCH(int, primer);
        QFETCH(int, visibles);
        QFETCH(int, sensValor);
        const QList<Candle> c = espelmes(n);
        // A result still computed over fewer bars than the list has.
        const QList<Candle> calculades = c.mid(0, n - sensValor);
        const IndicadorLlenc ind
            = indicador(calculades, MenaLiniaLlenc(mena), valors(calculades.size(), forats, trams, quint64(n)));
        ColumnesIndicadors piramides;
        piramides.prepara(c, {ind});
        const QList<Candle> v = c.mid(primer, visibles);
        QVERIFY(piramides.piramide(ind, ind.linies.constFirst(), 0, v, primer));
        const QSize mida(ample + 50, 140);
        QCOMPARE(pane(ind, v, mida, &piramides, primer), pane(ind, v, mida, nullptr, 0));
    }

    // A million points in 1,500 columns: one bar far above the rest still
    // reaches the top of the pane, in its own column only.
    void puntaDUnaBarra_data()
    {
        QTest::addColumn<int>("mena");
        QTest::newRow("línia") << int(MenaLiniaLlenc::linia);
        QTest::newRow("histograma") << int(MenaLiniaLlenc::histograma);
    }
    void puntaDUnaBarra()
    {
        QFETCH(int, mena);
        const qsizetype n = 1'000'000, punta = 654'321;
        const QList<Candle> c = espelmes(n);
        std::vector<double> v(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            v[size_t(i)] = std::sin(double(i)) * 0.5;
        v[size_t(punta)] = 100;
        const IndicadorLlenc ind = indicador(c, MenaLiniaLlenc(mena), v);
        ColumnesIndicadors piramides;
        piramides.prepara(c, {ind});
        const QImage img = pane(ind, c, QSize(1500 + 50, 200), &piramides, 0);
        const QList<int> adalt = columnesAdalt(img.copy(0, 0, 1500, 200), ind.linies.constFirst().color, 30);
        QVERIFY2(!adalt.isEmpty(), "the spike is lost");
        const int esperada = int(double(punta) / double(n) * 1500);
        QVERIFY2(adalt.size() <= 2 && std::abs(adalt.constFirst() - esperada) <= 2,
            qPrintable(QStringLiteral("columns %1, expected near %2")
                           .arg(QString::number(adalt.constFirst()), QString::number(esperada))));
    }

    // Kept across a change, the pyramids follow it: the next frame draws
    // what a walk over the new data draws.
    void segueixElsCanvis_data()
    {
        QTest::addColumn<int>("cas");
        QTest::newRow("darrer valor") << 0;
        QTest::newRow("barra nova amb valor") << 1;
        QTest::newRow("barra nova encara sense valor") << 2;
        QTest::newRow("tots els valors") << 3;
        QTest::newRow("un valor antic") << 4;
        QTest::newRow("historia més curta") << 5;
    }
    void segueixElsCanvis()
    {
        QFETCH(int, cas);
        const qsizetype n = 40'000;
        QList<Candle> c = espelmes(n);
        std::vector<double> v = valors(n, 0.01, true, 5);
        ColumnesIndicadors piramides;
        piramides.prepara(c, {indicador(c, MenaLiniaLlenc::linia, v)});
        // The new extreme lands in the changed part, so that a block above
        // it left as it was shows in the axis and the line.
        switch (cas) {
        case 0:
            v.back() = 500;
            break;
        case 1:
            c = espelmes(n + 1);
            v.push_back(500);
            break;
        case 2:
            c = espelmes(n + 1);
            break;
        case 3:
            v = valors(n, 0.0, false, 6);
            break;
        case 4:
            v[1234] = -500;
            break;
        case 5:
            c = espelmes(n - 5000);
            v.resize(size_t(c.size()));
            v.back() = 500;
            break;
        }
        const IndicadorLlenc ind = indicador(cas == 2 ? c.mid(0, n) : c, MenaLiniaLlenc::linia, v);
        piramides.invalida();
        piramides.prepara(c, {ind});
        const QSize mida(850, 140);
        QCOMPARE(pane(ind, c, mida, &piramides, 0), pane(ind, c, mida, nullptr, 0));
    }

    // Times that do not line up with the candles get no pyramid: the walk
    // matches them by time.
    void tempsDesalineats()
    {
        const QList<Candle> c = espelmes(5000);
        IndicadorLlenc ind = indicador(c.mid(10), MenaLiniaLlenc::linia, valors(4990, 0, false, 1));
        ColumnesIndicadors piramides;
        piramides.prepara(c, {ind});
        QVERIFY(!piramides.piramide(ind, ind.linies.constFirst(), 0, c, 0));
        // A list that is not the prepared one from `primer` on gets none either.
        ind = indicador(c, MenaLiniaLlenc::linia, valors(5000, 0, false, 1));
        piramides.invalida();
        piramides.prepara(c, {ind});
        QVERIFY(piramides.piramide(ind, ind.linies.constFirst(), 0, c.mid(100), 100));
        QVERIFY(!piramides.piramide(ind, ind.linies.constFirst(), 0, c.mid(100), 99));
        QVERIFY(!piramides.piramide(ind, ind.linies.constFirst(), 0, c.mid(100), 4990));
    }

    // The canvas drops its pyramids when its indicators or its candles
    // change: its fitted frame shows in the oscillator's pane what a fresh
    // canvas shows. New candles come with the indicator left as it was, its
    // times no longer the candles' (its values then go by time).
    void elLlencEsRefa_data()
    {
        QTest::addColumn<bool>("novesEspelmes");
        QTest::newRow("indicadors nous") << false;
        QTest::newRow("espelmes noves") << true;
    }
    void elLlencEsRefa()
    {
        QFETCH(bool, novesEspelmes);
        const qsizetype n = 30'000;
        const QList<Candle> c = espelmes(n);
        // The same first half, then a jump of 5,000 bars: the old times no
        // longer line up past the middle.
        const QList<Candle> c2 = c.mid(0, n / 2) + espelmes(n + 5000).mid(n / 2 + 5000);
        const auto munta = [](DrawingCanvasView &v, const QList<Candle> &e, const IndicadorLlenc &ind) {
            v.resize(900, 600);
            v.setSimbolIMarc(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1m"));
            v.setIndicadors({ind});
            v.setSerie(e);
            v.setViewport(ViewportZoom{double(e.constFirst().time), double(e.constLast().time)});
        };
        // The oscillator's pane, the lowest one over the time axis.
        const auto panell = [](DrawingCanvasView &v) {
            QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::magenta);
            QPainter p(&img);
            v.pinta(p);
            return img.copy(0, img.height() * 4 / 5, img.width(), img.height() / 5 - 30);
        };
        std::vector<double> v = valors(n, 0.01, true, 1);
        const IndicadorLlenc abans = indicador(c, MenaLiniaLlenc::linia, v);
        v[size_t(n) / 3] = 400;
        const IndicadorLlenc despres = indicador(c, MenaLiniaLlenc::histograma, v);
        DrawingCanvasView vell;
        munta(vell, c, abans);
        const QImage primer = panell(vell);
        if (novesEspelmes) {
            vell.setSerie(c2);
            vell.setViewport(ViewportZoom{double(c2.constFirst().time), double(c2.constLast().time)});
        } else {
            vell.setIndicadors({despres});
        }
        DrawingCanvasView nou;
        munta(nou, novesEspelmes ? c2 : c, novesEspelmes ? abans : despres);
        const QImage esperat = panell(nou);
        QVERIFY(esperat != primer);
        QCOMPARE(panell(vell), esperat);
    }

    // The volume pane sums each column's bars found by bisection on the
    // compressed axis: the same columns as placing every bar through it.
    void columnesDeVolumAlineades_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("ample");
        QTest::newRow("moltes per columna") << 200'000 << 1550;
        QTest::newRow("poques per columna") << 3001 << 1499;
        QTest::newRow("finestra estreta") << 50'000 << 333;
    }
    void columnesDeVolumAlineades()
    {
        QFETCH(int, n);
        QFETCH(int, ample);
        const QList<Candle> c = espelmes(n);
        const EixTemps eix(c, 60);
        const ChartTransform t(c, QSizeF(ample, 100), RangPreu{0, 1},
            ViewportZoom{double(c.constFirst().time), double(c.constLast().time)}, EscalaPreu::normal, eix);
        QVERIFY(t.viewportComprimit());
        QList<ColumnaVolum> esperades(ample);
        for (const Candle &e : c) {
            const double x = std::trunc(t.x(double(e.time)).value_or(-5));
            if (x >= 0 && x < ample) {
                ColumnaVolum &col = esperades[qsizetype(x)];
                col.total += e.volume;
                col.amunt = e.close >= e.open;
                col.hiHa = true;
            }
        }
        const QList<ColumnaVolum> columnes = columnesDeVolum(c, t, ample);
        QCOMPARE(columnes.size(), esperades.size());
        int diferents = 0;
        for (qsizetype i = 0; i < columnes.size(); ++i)
            diferents += columnes[i].hiHa != esperades[i].hiHa || columnes[i].amunt != esperades[i].amunt
                || std::abs(columnes[i].total - esperades[i].total) > 1e-6 * esperades[i].total;
        QCOMPARE(diferents, 0);
    }
};

QTEST_MAIN(TestColumnesIndicadors)
#include "tst_columnesindicadors.moc"
