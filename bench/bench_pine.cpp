// The Pine engine over 20,000 candles in QJSEngine: the engine alone (the
// candles already in the context) and the whole host path (candles in, run,
// JSON out, decoding).

#include "CaminsBuild.h"
#include "Grafic/Candle.h"
#include "Indicadors/MotorPine.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEspelmes = 20000;

QString llegeix(const QString &cami)
{
    QFile f(cami);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The scripts, from the file that Node's side of the comparison
// (taula_pine.js) reads too.
struct CasosBench {
    QStringList noms, scripts;
};
const CasosBench &casos()
{
    static const CasosBench c = [] {
        QJSEngine js;
        js.globalObject().setProperty(QStringLiteral("globalThis"), js.globalObject());
        js.evaluate(llegeix(QStringLiteral(QUORVEL_SOURCE_DIR "/bench/pine_casos.js")));
        const QJSValue b = js.globalObject().property(QStringLiteral("PineBench"));
        return CasosBench{b.property(QStringLiteral("noms")).toVariant().toStringList(),
            b.property(QStringLiteral("scripts")).toVariant().toStringList()};
    }();
    return c;
}
QString script(benchmark::State &state)
{
    return casos().scripts.value(int(state.range(0)));
}
std::string nom(benchmark::State &state)
{
    return casos().noms.value(int(state.range(0))).toStdString();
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

// The engine's sources in a context prepared as the host prepares it, with
// the candles as the host hands them over (columns of one buffer) in `__c`
// and the options in `__o`.
void carregaMotor(QJSEngine &js)
{
    MotorPine::preparaContext(js, MotorPine::fontsDeCarpetes({QStringLiteral(QUORVEL_SOURCE_DIR "/pine")}));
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
    js.globalObject().setProperty(QStringLiteral("__codi"), script(state));
    QJSValue run = js.evaluate(QStringLiteral("(function () { var r = Pine.executa(__codi, __c, __o); "
                                              "return r.errors ? JSON.stringify(r.errors) : ''; })"));
    for (auto _ : state) {
        const QString err = run.call().toString();
        if (!err.isEmpty())
            state.SkipWithError(err.toUtf8().constData());
    }
    state.SetLabel(nom(state));
}
BENCHMARK(BM_motor)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MinTime(2);

// The whole host path: the candles handed over, the call, the decoding of
// the result. The run happens in the host's worker thread: iterations are
// timed by the clock, and the CPU column counts every thread of the process.
// One run of the state's script; a failed run ends the case with its error.
void corre(benchmark::State &state, MotorPine &motor, const QList<Candle> &e)
{
    const ResultatPine r
        = motor.executa(script(state), e, {}, QStringLiteral("60"), QStringLiteral("BINANCE:BTCUSDT"), false)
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
    state.SetLabel(nom(state));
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
    state.SetLabel(nom(state));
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
    state.SetLabel(nom(state));
}
BENCHMARK(BM_hostPrimer)->Arg(0)->Arg(5)->Apply(perRellotge);

// The host decoding the result of the "many" script.
void BM_jsonSortida(benchmark::State &state)
{
    QJSEngine js;
    carregaMotor(js);
    js.globalObject().setProperty(QStringLiteral("__codi"), casos().scripts.value(2));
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
