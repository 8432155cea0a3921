// The chart's top bar and drawing with the pointer.
//
// Goals: the bar laid out at each width of a resize sweep from 700 to 2,000
// points in <= 0.2 ms; a pointer move during a sketch with the magnet on
// over 200,000 candles in <= 0.5 ms of main-thread work before the paint;
// every move of a 5,000-sample free-hand stroke under 1 ms (the slowest
// move is reported as "max_ms").

#include "Figures/Imant.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/BarraView.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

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
    for (auto _ : state) {
        v.setActiveTool(QStringLiteral("pinzell"));
        prem(&v, QEvent::MouseButtonPress, QPointF(200, 400));
        for (int i = 1; i <= 5000; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            mou(&v, QPointF(200 + i * 0.25, 400 + 120 * std::sin(i * 0.01)), Qt::LeftButton);
            pitjor = std::max(pitjor,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        state.PauseTiming();
        v.cancellaEsbos();
        v.setActiveTool(std::nullopt);
        state.ResumeTiming();
    }
    state.counters["max_ms"] = pitjor;
}

} // namespace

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
