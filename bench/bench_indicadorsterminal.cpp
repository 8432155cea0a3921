// What the terminal's indicator recompute costs on the main thread when a
// live price reaches the candle list (at most once a second): the check of
// the fingerprints, the recompute of five common indicators with the cache
// that redoes only the last slot, and the same without the cache, as a
// whole computation. Also the check alone when nothing changed, and the
// copy of the series into the canvas's form.
//
// Names: <case>/<candles>.

#include "Grafic/IndicadorsLlenc.h"
#include "Terminal/IndicadorsTerminal.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

QList<Candle> historia(qsizetype n)
{
    QList<Candle> c;
    c.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double p = 100 + 10 * std::sin(double(i) / 50) + double(i % 7) * 0.1;
        c.append(Candle{1600000000 + i * 60, p - 0.2, p + 0.5, p - 0.5, p, 100 + double(i % 13)});
    }
    return c;
}

QList<Indicador> cinc()
{
    return {Indicador(QStringLiteral("i1"), QStringLiteral("sma")),
        Indicador(QStringLiteral("i2"), QStringLiteral("ema")),
        Indicador(QStringLiteral("i3"), QStringLiteral("bollinger")),
        Indicador(QStringLiteral("i4"), QStringLiteral("rsi")),
        Indicador(QStringLiteral("i5"), QStringLiteral("macd"))};
}

QCoreApplication &app()
{
    static int argc = 1;
    static char nom[] = "bench";
    static char *argv[] = {nom, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// Until a recompute running on the worker has been handed over.
void esperaFil(IndicadorsTerminal &t)
{
    while (t.calculantEnFil()) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
}

// A price that moves the last close, then the terminal's check.
void preuViu(benchmark::State &s)
{
    app();
    QList<Candle> c = historia(s.range(0));
    IndicadorsTerminal t(QStringList(), nullptr);
    t.setEspelmes(&c);
    t.selecciona(QStringLiteral("X"), QStringLiteral("1m"));
    t.carregaIndicadors(cinc());
    esperaFil(t);
    double preu = c.last().close;
    for (auto _ : s) {
        preu += 0.01;
        c.last().close = preu;
        t.espelmesCanviades();
        benchmark::DoNotOptimize(t.calculats().versio);
    }
}

// What the main thread spends when the candle list changes as a whole (a
// load, a history page): the whole recompute of the five indicators, on
// the main thread (fil 0, as before) or handed to the worker (fil 1; the
// wait for its result is not timed).
void canviDeLlista(benchmark::State &s)
{
    app();
    const QList<Candle> a = historia(s.range(0));
    QList<Candle> b = a;
    b.prepend(Candle{a.first().time - 60, 100, 101, 99, 100, 1});
    QList<Candle> c = a;
    IndicadorsTerminal t(QStringList(), nullptr);
    t.setLlindarFil(s.range(1) ? 100000 : std::numeric_limits<qsizetype>::max());
    t.setEspelmes(&c);
    t.selecciona(QStringLiteral("X"), QStringLiteral("1m"));
    t.carregaIndicadors(cinc());
    esperaFil(t);
    bool primera = true;
    for (auto _ : s) {
        c = primera ? b : a;
        primera = !primera;
        t.espelmesCanviades();
        s.PauseTiming();
        esperaFil(t);
        s.ResumeTiming();
    }
}

// The same recompute without the cache: every instance from scratch.
void calculSencer(benchmark::State &s)
{
    const QList<Candle> c = historia(s.range(0));
    const QList<Indicador> ind = cinc();
    for (auto _ : s)
        benchmark::DoNotOptimize(calculaIndicadors(ind, c, {}, {}, 1).versio);
}

// A check that finds nothing changed (a redraw, a colour edit).
void senseCanvis(benchmark::State &s)
{
    app();
    QList<Candle> c = historia(s.range(0));
    IndicadorsTerminal t(QStringList(), nullptr);
    t.setEspelmes(&c);
    t.carregaIndicadors(cinc());
    for (auto _ : s)
        t.revisa();
}

// The series handed to the canvas after a recompute (its own copies), into
// fresh memory: the first hand-over to a new canvas.
void alLlenc(benchmark::State &s)
{
    const QList<Candle> c = historia(s.range(0));
    const QList<Indicador> ind = cinc();
    const IndicadorsCalculats calc = calculaIndicadors(ind, c, {}, {}, 1);
    const PaletaIndicadors paleta = paletaIndicadors(false, "#000000", "#00ff00", "#ff0000", "#d6dae2");
    for (auto _ : s)
        benchmark::DoNotOptimize(indicadorsPerAlLlenc(ind, calc, paleta).size());
}

// The same hand-over as the terminal makes it after every recompute: the
// canvas gives its previous form back and the copies reuse its memory.
void alLlencReutilitzant(benchmark::State &s)
{
    const QList<Candle> c = historia(s.range(0));
    const QList<Indicador> ind = cinc();
    const IndicadorsCalculats calc = calculaIndicadors(ind, c, {}, {}, 1);
    const PaletaIndicadors paleta = paletaIndicadors(false, "#000000", "#00ff00", "#ff0000", "#d6dae2");
    QList<IndicadorLlenc> alLlenc = indicadorsPerAlLlenc(ind, calc, paleta);
    for (auto _ : s) {
        alLlenc = indicadorsPerAlLlenc(ind, calc, paleta, std::exchange(alLlenc, {}));
        benchmark::DoNotOptimize(alLlenc.size());
    }
}

} // namespace

BENCHMARK(alLlenc)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(alLlencReutilitzant)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(canviDeLlista)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"N", "fil"})
    ->Iterations(12) // the untimed wait for the worker would otherwise run on and on
    ->Unit(benchmark::kMillisecond);
BENCHMARK(preuViu)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(calculSencer)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(senseCanvis)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
