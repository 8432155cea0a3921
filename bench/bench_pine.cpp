// The Pine engine over 20,000 candles in QJSEngine: the engine alone (the
// candles already in the context) and the whole host path (candles in, run,
// JSON out, decoding).

#include "CaminsBuild.h"
#include "Grafic/Candle.h"
#include "Indicadors/MotorPine.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEspelmes = 20000;

const char *const kScripts[] = {
    // a typical oscillator
    "//@version=5\n"
    "indicator('RSI', overlay=false)\n"
    "len = input.int(14, 'Length')\n"
    "src = input.source(close, 'Source')\n"
    "r = ta.rsi(src, len)\n"
    "ma = ta.sma(r, 14)\n"
    "plot(r, 'RSI', color = r > 70 ? color.red : r < 30 ? color.green : color.purple)\n"
    "plot(ma, 'MA', color=color.yellow)\n"
    "hline(70)\n"
    "hline(30)\n"
    "bgcolor(ta.crossover(r, ma) ? color.new(color.green, 85) : na)\n",
    // trend indicators over the price
    "//@version=5\n"
    "indicator('Trend', overlay=true)\n"
    "[m, s, h] = ta.macd(close, 12, 26, 9)\n"
    "[b, u, l] = ta.bb(close, 20, 2)\n"
    "a = ta.atr(14)\n"
    "e = ta.ema(close, 50)\n"
    "[st, dir] = ta.supertrend(3, 10)\n"
    "plot(b, 'Basis')\n"
    "plot(u, 'Upper')\n"
    "plot(l, 'Lower')\n"
    "plot(e, 'EMA', color = close > e ? color.green : color.red)\n"
    "plot(st, 'Supertrend', color = dir < 0 ? color.green : color.red)\n"
    "plotshape(ta.crossover(m, s), style=shape.triangleup, location=location.belowbar)\n"
    "plotshape(ta.crossunder(m, s), style=shape.triangledown, location=location.abovebar)\n",
    // a dozen and more series functions
    "//@version=5\n"
    "indicator('Many', overlay=false)\n"
    "len = input.int(14, 'Length')\n"
    "src = input.source(close, 'Source')\n"
    "r = ta.rsi(src, len)\n"
    "[m, sg, h] = ta.macd(src, 12, 26, 9)\n"
    "[b, u, l] = ta.bb(src, 20, 2.0)\n"
    "a = ta.atr(14)\n"
    "e1 = ta.ema(src, 50)\n"
    "e2 = ta.sma(src, 200)\n"
    "st = ta.stoch(close, high, low, 14)\n"
    "c = ta.cci(hlc3, 20)\n"
    "[dp, dm, adx] = ta.dmi(14, 14)\n"
    "w = ta.wma(src, 30)\n"
    "hi = ta.highest(high, 20)\n"
    "lo = ta.lowest(low, 20)\n"
    "var int n = 0\n"
    "if ta.crossover(e1, e2)\n"
    "    n += 1\n"
    "plot(r, 'RSI', color = r > 70 ? color.red : r < 30 ? color.green : color.gray)\n"
    "plot(m, 'MACD')\n"
    "plot(h, 'Hist', style=plot.style_histogram)\n"
    "plot((u - l) / b * 100, 'BBW')\n"
    "plot(a, 'ATR')\n"
    "plot(st, 'Stoch')\n"
    "plot(c, 'CCI')\n"
    "plot(adx, 'ADX')\n"
    "plot(w - e1, 'Diff')\n"
    "plot(hi - lo, 'Range')\n"
    "plot(n, 'Crosses')\n"
    "hline(70)\n"
    "bgcolor(r > 70 ? color.new(color.red, 90) : na)\n",
    // a strategy
    "//@version=5\n"
    "strategy('Cross', overlay=true, initial_capital=10000, default_qty_type=strategy.percent_of_equity, "
    "default_qty_value=10, commission_value=0.05)\n"
    "f = ta.ema(close, 12)\n"
    "s = ta.ema(close, 26)\n"
    "if ta.crossover(f, s)\n"
    "    strategy.entry('L', strategy.long)\n"
    "if ta.crossunder(f, s)\n"
    "    strategy.entry('S', strategy.short)\n"
    "strategy.exit('XL', 'L', profit=500, loss=300)\n"
    "plot(f)\n"
    "plot(s)\n",
    // user functions and loops, run bar by bar
    "//@version=5\n"
    "indicator('Loops', overlay=false)\n"
    "zscore(x, n) =>\n"
    "    m = ta.sma(x, n)\n"
    "    (x - m) / ta.stdev(x, n)\n"
    "score = 0.0\n"
    "for i = 1 to 10\n"
    "    score += close > close[i] ? 1 : -1\n"
    "var a = array.new_float()\n"
    "a.push(close)\n"
    "if a.size() > 50\n"
    "    a.shift()\n"
    "plot(zscore(close, 20), 'Z')\n"
    "plot(score, 'Score')\n"
    "plot(a.avg(), 'Avg')\n",
    // loop-heavy: nested loops over an array and over history, some 1,200
    // array and history reads per bar
    "//@version=5\n"
    "indicator('Nested', overlay=false)\n"
    "n = 20\n"
    "var h = array.new_float(0)\n"
    "h.unshift(close)\n"
    "if h.size() > n\n"
    "    h.pop()\n"
    "s = 0.0\n"
    "for i = 0 to h.size() - 1\n"
    "    for j = 0 to n - 1\n"
    "        s += h.get(i) * close[j] - high[j] / 1e6\n"
    "plot(s, 'Sum')\n",
    // a large array made on every bar
    "//@version=5\n"
    "indicator('Alloc', overlay=false)\n"
    "b = array.new_float(1000, 0.0)\n"
    "b.set(0, close)\n"
    "plot(b.get(0), 'First')\n",
    // the plainest script: one series back
    "//@version=5\n"
    "indicator('Close', overlay=true)\n"
    "plot(close)\n",
};
const char *const kNoms[] = {"rsi", "trend", "many", "strategy", "loops", "nested", "alloc", "plot"};

QString llegeix(const QString &cami)
{
    QFile f(cami);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QList<Candle> espelmes()
{
    QList<Candle> r;
    double p = 30000;
    quint32 s = 7;
    for (int i = 0; i < kEspelmes; ++i) {
        s = s * 1103515245u + 12345u;
        const double o = p;
        p = std::max(1.0, p * (1 + (double(s % 10000) / 10000 - 0.5) * 0.02));
        const double c = std::round(p * 100) / 100;
        r.append(Candle{1600000000 + qint64(i) * 3600, o, std::max(o, c) + 12.5, std::min(o, c) - 11.25, c,
            100.0 + i % 50});
    }
    return r;
}

// The engine's sources in a context, with the candles as the host hands
// them over (columns of one buffer) in `__c` and the options in `__o`.
void carregaMotor(QJSEngine &js)
{
    js.globalObject().setProperty(QStringLiteral("globalThis"), js.globalObject());
    for (const QString &nom : MotorPine::nomsFonts())
        js.evaluate(llegeix(QStringLiteral(QUORVEL_SOURCE_DIR "/pine/") + nom + QStringLiteral(".js")));
    js.globalObject().setProperty(QStringLiteral("__b"), js.toScriptValue(*MotorPine::columnes(espelmes())));
    js.evaluate(QStringLiteral("var __c = {}, __n = __b.byteLength / 48;"
                               "['time', 'open', 'high', 'low', 'close', 'volume'].forEach(function (k, i) {"
                               "  __c[k] = new Float64Array(__b, i * __n * 8, __n); });"));
    js.globalObject().setProperty(QStringLiteral("__o"),
        js.evaluate(QStringLiteral("(")
            + QString::fromUtf8(
                MotorPine::jsonOpcions({}, QStringLiteral("60"), QStringLiteral("BINANCE:BTCUSDT"), false))
            + QStringLiteral(")")));
}

// The engine alone: sources and candles loaded once, then one run per iteration.
void BM_motor(benchmark::State &state)
{
    QJSEngine js;
    carregaMotor(js);
    js.globalObject().setProperty(QStringLiteral("__codi"), QString::fromUtf8(kScripts[state.range(0)]));
    QJSValue run = js.evaluate(QStringLiteral("(function () { var r = Pine.executa(__codi, __c, __o); "
                                              "return r.errors ? JSON.stringify(r.errors) : ''; })"));
    for (auto _ : state) {
        const QString err = run.call().toString();
        if (!err.isEmpty())
            state.SkipWithError(err.toUtf8().constData());
    }
    state.SetLabel(kNoms[state.range(0)]);
}
BENCHMARK(BM_motor)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MinTime(2);

// The whole host path: the candles handed over, the call, the decoding of
// the result. The run happens in the host's worker thread: iterations are
// timed by the clock, and the CPU column counts every thread of the process.
// One run of the state's script; a failed run ends the case with its error.
void corre(benchmark::State &state, MotorPine &motor, const QList<Candle> &e)
{
    const ResultatPine r = motor
                               .executa(QString::fromUtf8(kScripts[state.range(0)]), e, {},
                                   QStringLiteral("60"), QStringLiteral("BINANCE:BTCUSDT"), false)
                               .result();
    if (r.errors)
        state.SkipWithError(r.errors->first().text.toUtf8().constData());
}

// Host cases are timed by the clock; their CPU column counts every thread.
void perRellotge(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime()->MeasureProcessCPUTime();
}

// The chart running a script again over the same candles: the engine is
// loaded and the script compiled before the timing starts.
void BM_host(benchmark::State &state)
{
    MotorPine motor(MotorPine::fontsPerDefecte());
    const QList<Candle> e = espelmes();
    corre(state, motor, e);
    for (auto _ : state)
        corre(state, motor, e);
    state.SetLabel(kNoms[state.range(0)]);
}
BENCHMARK(BM_host)->DenseRange(0, 6)->Apply(perRellotge);

// A live chart: the last candle changes before every run.
void BM_hostViu(benchmark::State &state)
{
    MotorPine motor(MotorPine::fontsPerDefecte());
    QList<Candle> e = espelmes();
    corre(state, motor, e);
    for (auto _ : state) {
        e.last().close += 0.5;
        e.last().high = std::max(e.last().high, e.last().close);
        corre(state, motor, e);
    }
    state.SetLabel(kNoms[state.range(0)]);
}
BENCHMARK(BM_hostViu)->Arg(0)->Arg(1)->Arg(3)->Arg(5)->Arg(7)->Apply(perRellotge);

// The first run of a new host: the engine loaded, the script compiled, the
// candles read for the first time.
void BM_hostPrimer(benchmark::State &state)
{
    const QList<Candle> e = espelmes();
    const QStringList fonts = MotorPine::fontsPerDefecte();
    for (auto _ : state) {
        MotorPine motor(fonts);
        corre(state, motor, e);
    }
    state.SetLabel(kNoms[state.range(0)]);
}
BENCHMARK(BM_hostPrimer)->Arg(0)->Arg(5)->Apply(perRellotge);

// The host decoding the result of the "many" script.
void BM_jsonSortida(benchmark::State &state)
{
    QJSEngine js;
    carregaMotor(js);
    js.globalObject().setProperty(QStringLiteral("__codi"), QString::fromUtf8(kScripts[2]));
    const QByteArray resposta
        = js.evaluate(QStringLiteral("JSON.stringify(Pine.executa(__codi, __c, __o))")).toString().toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<ResultatPine>(resposta));
    state.SetLabel(std::to_string(resposta.size() / 1024) + " KiB");
}
BENCHMARK(BM_jsonSortida)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
