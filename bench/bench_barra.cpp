// The chart's top bar and drawing with the pointer.
//
// Goals: the bar laid out at each width of a resize sweep from 700 to 2,000
// points in <= 0.2 ms; a pointer move during a sketch with the magnet on
// over 200,000 candles in <= 0.5 ms of main-thread work before the paint;
// every move of a 5,000-sample free-hand stroke under 1 ms (the slowest
// move is reported as "max_ms"); a pan frame with 20 placed 2000 x 1000
// pictures <= 1 ms over the same frame without them, at DPR 1 and 2 (the
// cost is the case with 20 less the case with 0).

#include "Figures/Imant.h"
#include "Figures/PintorFigura.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/BarraView.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

QList<Candle> candles(qsizetype n)
{
    QList<Candle> r;
    r.reserve(n);
    double preu = 100;
    std::uint64_t s = 7;
    const auto aleatori = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const double obre = preu;
        preu *= 1 + (aleatori() - 0.5) * 0.004;
        r << Candle{1700000000 + i * 60, obre, std::max(obre, preu) * 1.001, std::min(obre, preu) * 0.999,
            preu, 1000};
    }
    return r;
}

void mou(QWidget *w, QPointF p, Qt::MouseButtons botons)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, botons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void prem(QWidget *w, QEvent::Type tipus, QPointF p)
{
    QMouseEvent e(tipus, p, w->mapToGlobal(p), Qt::LeftButton,
        tipus == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void LayoutBarra(benchmark::State &state)
{
    AccionsBarra a;
    a.onReplay = [] {};
    a.onFoto = [](AccioFoto) {};
    BarraView b(a);
    DadesBarra d;
    d.marc = QStringLiteral("1h");
    d.simbol = QStringLiteral("BINANCEF:BTCUSDT");
    d.barra = {"1m", "5m", "15m", "30m", "1h", "4h", "1D", "1W"};
    b.setAttribute(Qt::WA_DontShowOnScreen);
    b.setDades(d);
    b.show();
    int ample = 700;
    int pas = 13;
    for (auto _ : state) {
        b.resize(ample, BarraView::alcada);
        ample += pas;
        if (ample > 2000 || ample < 700) {
            pas = -pas;
            ample += 2 * pas;
        }
    }
}

void MouEsbos(benchmark::State &state)
{
    static const QList<Candle> c = candles(200000);
    DrawingCanvasView v;
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(1600, 900);
    v.setSerie(c);
    v.setModeImant(ModeImant::fort);
    v.setActiveTool(QStringLiteral("tendencia"));
    v.show();
    // One click: the line waits for its second point, its end following.
    prem(&v, QEvent::MouseButtonPress, QPointF(400, 300));
    prem(&v, QEvent::MouseButtonRelease, QPointF(400, 300));
    double x = 500;
    for (auto _ : state) {
        mou(&v, QPointF(x, 250 + std::fmod(x, 200)), Qt::NoButton);
        x = x >= 1300 ? 500 : x + 1.7;
    }
    if (!v.esbosDibuix())
        state.SkipWithError("no sketch");
}

void TracLliure(benchmark::State &state)
{
    static const QList<Candle> c = candles(200000);
    DrawingCanvasView v;
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(1600, 900);
    v.setSerie(c);
    v.setModeImant(ModeImant::fort);
    v.show();
    double pitjor = 0;
    std::vector<double> temps;
    for (auto _ : state) {
        v.setActiveTool(QStringLiteral("pinzell"));
        prem(&v, QEvent::MouseButtonPress, QPointF(200, 400));
        for (int i = 1; i <= 5000; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            mou(&v, QPointF(200 + i * 0.25, 400 + 120 * std::sin(i * 0.01)), Qt::LeftButton);
            const double ms
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            pitjor = std::max(pitjor, ms);
            temps.push_back(ms);
        }
        if (!v.esbosDibuix() || v.esbosDibuix()->p.size() < 1000)
            state.SkipWithError("the stroke did not grow");
        state.PauseTiming();
        v.cancellaEsbos();
        v.setActiveTool(std::nullopt);
        state.ResumeTiming();
    }
    state.counters["max_ms"] = pitjor;
    // The slowest moves on a shared machine are the scheduler's: the 99th
    // and 99.9th percentiles show whether a move grows with the stroke.
    std::sort(temps.begin(), temps.end());
    if (!temps.empty()) {
        state.counters["p99_ms"] = temps[temps.size() * 99 / 100];
        state.counters["p999_ms"] = temps[temps.size() * 999 / 1000];
        state.counters["mitjana_us"] = 1000 * std::accumulate(temps.begin(), temps.end(), 0.0) / temps.size();
    }
}

class FiguresBench final : public FiguresLlenc {
public:
    QList<Figure> llista;
    qsizetype count() const override { return llista.size(); }
    const QList<Figure> &figures() const override { return llista; }
};

// Decoded pictures as the terminal's cache holds them: one image per `src`,
// the same object on every frame.
class ImatgesBench final : public FontImatges {
public:
    QHash<QString, QImage> imatges;
    std::optional<QImage> imatge(const QString &src) override
    {
        const auto it = imatges.constFind(src);
        return it == imatges.constEnd() ? std::nullopt : std::optional(*it);
    }
};

// A pan frame over 200,000 one-minute candles with N pictures of 2000 x 1000
// pixels placed at their default size (320 x 160 points) over the window,
// moved a few points a frame back and forth.
void PanImatges(benchmark::State &state)
{
    static const QList<Candle> c = candles(200000);
    const int n = int(state.range(0));
    const double dpr = double(state.range(1));
    DrawingCanvasView v;
    FiguresBench figures;
    ImatgesBench imatges;
    EspelmaViva viva;
    v.resize(1600, 900);
    v.setSimbolIMarc(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1m"));
    v.setViva(&viva);
    v.setSerie(c);
    v.setFigures(&figures);
    v.setImatges(&imatges);
    QImage frame(QSize(int(1600 * dpr), int(900 * dpr)), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    const auto pinta = [&] {
        QPainter p(&frame);
        v.pinta(p);
    };
    pinta();
    const ChartTransform t = v.transformActual();
    for (int i = 0; i < n; ++i) {
        QImage img(2000, 1000, QImage::Format_ARGB32);
        img.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
        const QString src = QStringLiteral("imatges/%1.png").arg(i);
        imatges.imatges.insert(src, img);
        const double x = 40 + (i % 5) * 290, y = 40 + (i / 5) * 190;
        const auto t0 = t.time(x), t1 = t.time(x + 320);
        if (!t0 || !t1) {
            state.SkipWithError("picture outside the window");
            return;
        }
        Figure f;
        f.mena = QStringLiteral("imatge");
        f.src = src;
        f.p = {{*t0, t.price(y)}, {*t1, t.price(y + 160)}};
        figures.llista << f;
    }
    pinta();
    double sentit = 1;
    int k = 0;
    for (auto _ : state) {
        if (++k % 40 == 0)
            sentit = -sentit;
        v.gestioScroll(6 * sentit, 0, 800);
        pinta();
    }
}

} // namespace

BENCHMARK(PanImatges)
    ->ArgsProduct({{0, 20}, {1, 2}})
    ->ArgNames({"imatges", "dpr"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutBarra)->Unit(benchmark::kMicrosecond);
BENCHMARK(MouEsbos)->Unit(benchmark::kMicrosecond);
BENCHMARK(TracLliure)->Unit(benchmark::kMillisecond)->Iterations(3);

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
