// The chart canvas painting into a 1600x900 image (pixel ratio 1 and 2)
// over synthetic one-minute candles with session gaps (nights, weekends):
// the first frame of a loaded list, a pan frame, the whole history fitted
// (every candle visible, aggregated per pixel column) and a live tick, each
// with no indicator pane and with five.
//
// Goals: first frame of 50,000 candles <= 75 ms (<= 200 ms with five
// panes); pan frame <= 4 ms; whole history fitted <= 8 ms at 200,000; live
// tick <= 2 ms; pan frames and live ticks that do not grow with the length
// of the history (1,000,000 within 1.3x of 10,000). A pointer move over the
// fitted history (the move's handling and the frame the widget paints):
// <= 1 ms at any length. Whole history fitted with five panes: <= 12 ms at
// 1,000,000 (the pane lines are read per pixel column from min/max pyramids
// kept between frames). A new last value of every indicator over the fitted
// history (the list handed over again and the frame that follows): the
// pyramids are compared and only their last blocks rebuilt.

#include "Grafic/DrawingCanvasView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {
// Regular sessions of 390 one-minute bars, Monday to Friday.
const QList<Candle> &candles(qsizetype n)
{
    static std::map<qsizetype, QList<Candle>> cau;
    auto it = cau.find(n);
    if (it != cau.end())
        return it->second;
    QList<Candle> r;
    r.reserve(n);
    qint64 dia = 1704196800 / 86400; // a Tuesday
    double preu = 100;
    std::uint64_t s = 42;
    const auto aleatori = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    };
    while (r.size() < n) {
        const qint64 diaSetmana = (dia + 4) % 7; // 0 Sunday
        if (diaSetmana != 0 && diaSetmana != 6) {
            const qint64 obertura = dia * 86400 + 14 * 3600 + 30 * 60;
            for (int i = 0; i < 390 && r.size() < n; ++i) {
                const double obre = preu;
                preu *= 1 + (aleatori() - 0.5) * 0.004;
                const double alt = std::max(obre, preu) * (1 + aleatori() * 0.001);
                const double baix = std::min(obre, preu) * (1 - aleatori() * 0.001);
                r << Candle{obertura + i * 60, obre, alt, baix, preu, 1000 + aleatori() * 5000};
            }
        }
        ++dia;
    }
    return cau.emplace(n, std::move(r)).first->second;
}

// Five oscillator-like series over the whole history, one per pane.
QList<IndicadorLlenc> panells(const QList<Candle> &c, int n)
{
    QList<IndicadorLlenc> r;
    QList<qint64> temps;
    temps.reserve(c.size());
    for (const Candle &k : c)
        temps.append(k.time);
    for (int p = 0; p < n; ++p) {
        IndicadorLlenc ind;
        ind.id = QStringLiteral("osc%1").arg(p);
        ind.nom = ind.id;
        ind.sobrePreu = false;
        ind.temps = temps;
        LiniaIndicadorLlenc l;
        l.color = QColor::fromHsv(p * 60, 200, 200);
        l.mena = p % 2 ? MenaLiniaLlenc::histograma : MenaLiniaLlenc::linia;
        l.valors.resize(size_t(c.size()));
        double m = c.isEmpty() ? 0 : c.first().close;
        for (qsizetype i = 0; i < c.size(); ++i) {
            m += (c[i].close - m) * (2.0 / (10 + 5 * p));
            l.valors[size_t(i)] = c[i].close - m;
        }
        ind.linies << l;
        r << ind;
    }
    return r;
}

struct Muntatge {
    std::unique_ptr<DrawingCanvasView> canvas;
    EspelmaViva viva;
    QImage imatge;

    Muntatge(qsizetype n, int nPanells, double dpr)
        : canvas(std::make_unique<DrawingCanvasView>())
        , imatge(QSize(int(1600 * dpr), int(900 * dpr)), QImage::Format_ARGB32_Premultiplied)
    {
        imatge.setDevicePixelRatio(dpr);
        canvas->resize(1600, 900);
        canvas->setSimbolIMarc(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1m"));
        canvas->setViva(&viva);
        canvas->setIndicadors(panells(candles(n), nPanells));
        canvas->setSerie(candles(n));
    }
    void pinta(const QRegion &regio = QRegion())
    {
        QPainter p(&imatge);
        // A widget's painter is clipped to what its update asked for.
        if (!regio.isEmpty())
            p.setClipRegion(regio);
        canvas->pinta(p);
    }
};

double dprDe(const benchmark::State &s)
{
    return double(s.range(2));
}

void PrimerFotograma(benchmark::State &s)
{
    const qsizetype n = s.range(0);
    const QList<IndicadorLlenc> ind = panells(candles(n), int(s.range(1)));
    QImage imatge(QSize(int(1600 * dprDe(s)), int(900 * dprDe(s))), QImage::Format_ARGB32_Premultiplied);
    imatge.setDevicePixelRatio(dprDe(s));
    for (auto _ : s) {
        DrawingCanvasView canvas;
        canvas.resize(1600, 900);
        canvas.setSimbolIMarc(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1m"));
        canvas.setIndicadors(ind);
        canvas.setSerie(candles(n));
        QPainter p(&imatge);
        canvas.pinta(p);
    }
}

void Pan(benchmark::State &s)
{
    Muntatge m(s.range(0), int(s.range(1)), dprDe(s));
    m.pinta();
    double sentit = 1;
    int k = 0;
    for (auto _ : s) {
        // A few bars a frame, back and forth so that the window stays put.
        if (++k % 40 == 0)
            sentit = -sentit;
        m.canvas->gestioScroll(6 * sentit, 0, 800);
        m.pinta();
    }
}

void TotAjustat(benchmark::State &s)
{
    Muntatge m(s.range(0), int(s.range(1)), dprDe(s));
    const QList<Candle> &c = candles(s.range(0));
    m.canvas->setViewport(ViewportZoom{double(c.constFirst().time), double(c.constLast().time)});
    // The first fitted frame prepares what later frames reuse (the panes'
    // pyramids); `IndicadorsNous` measures a data change.
    m.pinta();
    for (auto _ : s)
        m.pinta();
}

void TicViu(benchmark::State &s)
{
    Muntatge m(s.range(0), int(s.range(1)), dprDe(s));
    m.pinta();
    Candle ultima = candles(s.range(0)).constLast();
    int k = 0;
    for (auto _ : s) {
        ultima.close *= (++k % 2) ? 1.0005 : 1 / 1.0005;
        ultima.high = std::max(ultima.high, ultima.close);
        ultima.low = std::min(ultima.low, ultima.close);
        m.viva.setEspelma(ultima);
        // What the canvas repaints of a tick (the live bar's column and the
        // bands of its price line), as its widget would.
        m.pinta(m.canvas->regioViva());
    }
}

void PunterMou(benchmark::State &s)
{
    Muntatge m(s.range(0), int(s.range(1)), dprDe(s));
    const QList<Candle> &c = candles(s.range(0));
    m.canvas->setViewport(ViewportZoom{double(c.constFirst().time), double(c.constLast().time)});
    // The first frame, then one move that draws the kept picture.
    for (const QPointF pos : {QPointF(90, 70), QPointF(91, 71)}) {
        QMouseEvent e(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m.canvas.get(), &e);
        QPainter p(&m.imatge);
        m.canvas->pintaFotograma(p);
    }
    int k = 0;
    for (auto _ : s) {
        ++k;
        const QPointF pos(100 + (k % 97) * 13, 80 + (k % 31) * 11);
        QMouseEvent e(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        const QRegion abans = m.canvas->regioMarquesCursor();
        QCoreApplication::sendEvent(m.canvas.get(), &e);
        // What the widget's update asks for: the marks' old and new places.
        QPainter p(&m.imatge);
        p.setClipRegion(abans + m.canvas->regioMarquesCursor());
        m.canvas->pintaFotograma(p);
    }
}

void IndicadorsNous(benchmark::State &s)
{
    Muntatge m(s.range(0), int(s.range(1)), dprDe(s));
    const QList<Candle> &c = candles(s.range(0));
    m.canvas->setViewport(ViewportZoom{double(c.constFirst().time), double(c.constLast().time)});
    m.pinta();
    QList<IndicadorLlenc> ind = panells(c, int(s.range(1)));
    int k = 0;
    for (auto _ : s) {
        // What the terminal hands over on a tick: every line again, only
        // its last value moved.
        for (IndicadorLlenc &i : ind)
            for (LiniaIndicadorLlenc &l : i.linies)
                l.valors.back() += (++k % 2) ? 0.01 : -0.01;
        m.canvas->setIndicadors(ind);
        m.pinta();
    }
}

void arguments(benchmark::internal::Benchmark *b)
{
    for (long n : {10'000L, 50'000L, 200'000L, 1'000'000L})
        for (long panells : {0L, 5L})
            for (long dpr : {1L, 2L})
                b->Args({n, panells, dpr});
    b->ArgNames({"N", "panells", "dpr"})->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(PrimerFotograma)->Apply(arguments);
BENCHMARK(Pan)->Apply(arguments);
BENCHMARK(TotAjustat)->Apply(arguments);
BENCHMARK(TicViu)->Apply(arguments);
BENCHMARK(PunterMou)->Apply(arguments);
BENCHMARK(IndicadorsNous)->Apply(arguments);

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
