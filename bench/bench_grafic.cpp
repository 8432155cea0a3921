// What one frame of the chart costs as the history grows: the gap-free
// time axis, the mapping of the visible window, the ticks, and a live tick.

#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"
#include "Grafic/Marcs.h"
#include "Grafic/Ticks.h"
#include "Grafic/TipusGrafic.h"
#include "Grafic/Viewport.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 H = 3600;
constexpr qsizetype VISIBLES = 2000;

// Hourly stock bars, seven a day on weekdays: a gapped axis, the hard case.
const QList<Candle> &historia(qsizetype n)
{
    static QMap<qsizetype, QList<Candle>> cache;
    auto it = cache.find(n);
    if (it != cache.end())
        return *it;
    // Built backwards from a fixed recent day so that the visible window
    // always sits on the same dates, whatever the length.
    QList<Candle> c;
    c.reserve(n);
    qint64 dia = 1764547200; // Monday 1 December 2025 00:00 UTC
    double preu = 100;
    while (c.size() < n) {
        if (((dia / 86400) + 4) % 7 < 5) { // Monday to Friday
            for (int h = 20; h >= 14 && c.size() < n; --h) {
                const double o = preu;
                preu = std::max(1.0, preu + std::sin(double(c.size()) * 0.37) * 0.8);
                c.append({dia + h * H, o, std::max(o, preu) + 0.3, std::min(o, preu) - 0.3, preu, 1000});
            }
        }
        dia -= 86400;
    }
    std::reverse(c.begin(), c.end());
    return *cache.insert(n, c);
}

ViewportZoom finestraFinal(const QList<Candle> &c)
{
    return {double(c.at(c.size() - VISIBLES).time), double(c.constLast().time + 20 * H)};
}

void eixConstrueix(benchmark::State &state)
{
    const QList<Candle> &c = historia(state.range(0));
    for (auto _ : state) {
        EixTemps eix(c, intervalRobust(c, 3600));
        benchmark::DoNotOptimize(eix.senseForats());
    }
    state.SetComplexityN(state.range(0));
}

void eixActualitzaBarraNova(benchmark::State &state)
{
    const QList<Candle> &c = historia(state.range(0) + 1);
    const QList<Candle> abans = c.mid(0, c.size() - 1);
    const EixTemps eix(abans, 3600);
    for (auto _ : state) {
        EixTemps nou = eix.actualitzat(c, 3600);
        benchmark::DoNotOptimize(nou.count());
    }
    state.SetComplexityN(state.range(0));
}

// One frame: the visible range, the pane's transform over it with its
// automatic price range, and every visible bar mapped to x and four y.
void mapaFinestra(benchmark::State &state)
{
    const QList<Candle> &c = historia(state.range(0));
    const EixTemps eix(c, 3600);
    const ViewportZoom v = finestraFinal(c);
    for (auto _ : state) {
        const QList<Candle> vis = espelmesVisibles(c, v);
        const ChartTransform t(vis, {1600, 900}, std::nullopt, v, EscalaPreu::normal, eix);
        double suma = 0;
        for (const Candle &k : vis)
            suma += t.x(double(k.time)).value_or(0) + t.y(k.open) + t.y(k.high) + t.y(k.low) + t.y(k.close);
        benchmark::DoNotOptimize(suma);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * VISIBLES);
}

void ticksDelFotograma(benchmark::State &state)
{
    const QList<Candle> &c = historia(state.range(0));
    const EixTemps eix(c, 3600);
    const ViewportZoom v = finestraFinal(c);
    const ChartTransform t(espelmesVisibles(c, v), {1600, 900}, std::nullopt, v, EscalaPreu::normal, eix);
    const QTimeZone zona("America/New_York");
    for (auto _ : state) {
        benchmark::DoNotOptimize(marquesPreu(t, 12));
        benchmark::DoNotOptimize(ticks(v, 12, zona, eix));
    }
    state.SetComplexityN(state.range(0));
}

// A live price: the last bar merged, written in place, the axis updated.
void ticViu(benchmark::State &state)
{
    QList<Candle> c = historia(state.range(0));
    EixTemps eix(c, 3600);
    double preu = c.constLast().close;
    const qint64 ara = c.constLast().time + 10;
    for (auto _ : state) {
        preu += 0.01;
        const EspelmaTic r = espelmaAmbTic(c.constLast(), preu, ara, QStringLiteral("1h"));
        if (r.novat)
            c.append(r.candle);
        else
            c.last() = r.candle;
        eix = eix.actualitzat(c, 3600);
        benchmark::DoNotOptimize(eix.count());
    }
    state.SetComplexityN(state.range(0));
}

void heikinDelFotograma(benchmark::State &state)
{
    const QList<Candle> &c = historia(state.range(0));
    const QList<Candle> vis = espelmesVisibles(c, finestraFinal(c));
    for (auto _ : state)
        benchmark::DoNotOptimize(heikinAshi(vis, c, 50));
    state.SetComplexityN(state.range(0));
}
} // namespace

#define MIDES RangeMultiplier(10)->Range(10000, 1000000)->Complexity()
BENCHMARK(eixConstrueix)->MIDES->Unit(benchmark::kMicrosecond);
BENCHMARK(eixActualitzaBarraNova)->MIDES;
BENCHMARK(mapaFinestra)->MIDES->Unit(benchmark::kMicrosecond);
BENCHMARK(ticksDelFotograma)->MIDES->Unit(benchmark::kMicrosecond);
BENCHMARK(ticViu)->MIDES;
BENCHMARK(heikinDelFotograma)->MIDES->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
