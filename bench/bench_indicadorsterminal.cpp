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

#include <benchmark/benchmark.h>

#include <cmath>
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

// A price that moves the last close, then the terminal's check.
void preuViu(benchmark::State &s)
{
    app();
    QList<Candle> c = historia(s.range(0));
    IndicadorsTerminal t(QStringList(), nullptr);
    t.setEspelmes(&c);
    t.selecciona(QStringLiteral("X"), QStringLiteral("1m"));
    t.carregaIndicadors(cinc());
    double preu = c.last().close;
    for (auto _ : s) {
        preu += 0.01;
        c.last().close = preu;
        t.espelmesCanviades();
        benchmark::DoNotOptimize(t.calculats().versio);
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
BENCHMARK(preuViu)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(calculSencer)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(senseCanvis)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
