// The terminal's once-a-second write of the live bar into its candle list,
// with a chart canvas fed from that list as the terminal view feeds it, at
// 10,000, 100,000 and 1,000,000 candles. `enllacada`: the canvas reads the
// model's list in place (the terminal's wiring); `copia`: the canvas is
// handed the list as a copy of its own, which makes every in-place write of
// the model copy the whole history.
//
// Goal: the linked write stays flat (1,000,000 within 2x of 10,000) and
// well under 0.1 ms.

#include "Fonaments/Rellotge.h"
#include "HistoriaBench.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/TerminalGrafic.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Weekly bars: a live price never starts a new weekly bar, so every write
// lands in the last one however long the benchmark runs.
constexpr qint64 setmana = 7 * 86400;
constexpr qint64 fi = darreraBarraBench(setmana);

QList<Candle> historia(qsizetype n) { return historiaBench(n, setmana); }

void escripturaViva(benchmark::State &state)
{
    const bool enllacada = state.range(1) != 0;
    const QList<Candle> totes = historia(state.range(0));
    RellotgeManual rellotge(fi * 1000 + 1);
    TerminalGrafic t;
    t.setRellotge(&rellotge);
    t.setDemanaVeles([&totes](QString, QString, std::optional<qint64>) -> QCoro::Task<ResultatVeles> {
        co_return ResultatVeles{totes, true, {}};
    });
    t.selecciona(QStringLiteral("X"), QStringLiteral("1W"));
    t.carregaCandles(QStringLiteral("X"), QStringLiteral("1W"), t.generacioGrafic());
    if (t.candles().size() != totes.size())
        state.SkipWithError("first load failed");

    DrawingCanvasView canvas;
    canvas.resize(1600, 900);
    canvas.setSimbolIMarc(QStringLiteral("X"), QStringLiteral("1W"));
    const auto alimenta = [&] {
        if (enllacada)
            canvas.enllacaSerie(&t.candles());
        else
            canvas.setSerie(t.candles());
    };
    alimenta();
    QObject::connect(&t, &TerminalGrafic::candlesCanviades, &canvas, alimenta);
    qint64 escriptures = 0;
    QObject::connect(&t, &TerminalGrafic::candlesCanviades, [&] { ++escriptures; });

    double p = 100;
    for (auto _ : state) {
        // One price a second: each is written into the list at once.
        p = p > 120 ? 100 : p + 0.01;
        t.actualitzaUltimaEspelma(p);
        rellotge.avanca(1000);
    }
    state.counters["escriptures_per_tic"] = double(escriptures) / double(state.iterations());
}

void arguments(benchmark::internal::Benchmark *b)
{
    for (long n : {10'000L, 100'000L, 1'000'000L})
        for (long enllacada : {0L, 1L})
            b->Args({n, enllacada});
    b->ArgNames({"N", "enllacada"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(escripturaViva)->Apply(arguments);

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
