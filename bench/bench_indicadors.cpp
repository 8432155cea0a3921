// What the built-in indicators cost on long histories: each kind alone
// (its columns of prices already made, as a chart shares them between its
// indicators), the whole catalogue from the candles, and a live tick that
// changes only the last candle. Output buffers are kept between runs, as
// the chart keeps them between recomputations.
//
// Names: <kind>/<candles>/<windows>, windows "defecte" (the kind's own
// defaults), "14" or "200" (every window parameter, the short ones half),
// and a few more for the CCI.

#include "Indicadors/CalculIndicador.h"

#include <QMap>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// The history of n candles that fes makes, made once per n.
template <class Fes> const QList<Candle> &unCop(QMap<qsizetype, QList<Candle>> &cache, qsizetype n, Fes &&fes)
{
    auto it = cache.find(n);
    return it != cache.end() ? *it : *cache.insert(n, fes(n));
}

const QList<Candle> &historia(qsizetype n)
{
    static QMap<qsizetype, QList<Candle>> cache;
    return unCop(cache, n, [](qsizetype n) {
        std::mt19937 g(7);
        std::normal_distribution<double> pas(0, 0.01);
        std::uniform_real_distribution<double> u(0, 1);
        QList<Candle> c;
        c.reserve(n);
        double preu = 100;
        for (qsizetype i = 0; i < n; ++i) {
            const double obre = preu;
            preu = std::max(0.01, preu * (1 + pas(g)));
            const double alt = std::max(obre, preu) * (1 + u(g) * 0.002);
            const double baix = std::min(obre, preu) * (1 - u(g) * 0.002);
            c.append(Candle{1600000000 + i * 60, obre, alt, baix, preu, std::round(u(g) * 1000)});
        }
        return c;
    });
}

// Long flat runs with a step now and then, as an illiquid symbol trades:
// the worst case for a deviation that sorts the window's prices.
const QList<Candle> &historiaPlana(qsizetype n)
{
    static QMap<qsizetype, QList<Candle>> cache;
    return unCop(cache, n, [](qsizetype n) {
        QList<Candle> c;
        c.reserve(n);
        double preu = 100;
        for (qsizetype i = 0; i < n; ++i) {
            if (i % 20000 == 19999)
                preu *= i % 40000 == 19999 ? 1.01 : 0.995;
            c.append(Candle{1600000000 + i * 60, preu, preu, preu, preu, 0});
        }
        return c;
    });
}

ParamsIndicador finestres(int w)
{
    if (w == 0)
        return {};
    const double curt = std::round(w / 2.0);
    return {{QStringLiteral("n"), double(w)}, {QStringLiteral("curt"), curt},
        {QStringLiteral("mig"), double(w)}, {QStringLiteral("llarg"), double(w)},
        {QStringLiteral("senyal"), curt}};
}

void unaMenaSobre(benchmark::State &st, const QList<Candle> &c, const QString &clau, int w)
{
    const qsizetype n = c.size();
    PreusVeles preus;
    preus.carrega(c);
    CalculIndicador calc(clau, finestres(w));
    calc.calcula(preus); // makes the columns it reads and its buffers
    for (auto _ : st)
        benchmark::DoNotOptimize(calc.calcula(preus).size());
    st.SetItemsProcessed(st.iterations() * n);
}

void unaMena(benchmark::State &st, const QString &clau, qsizetype n, int w)
{
    unaMenaSobre(st, historia(n), clau, w);
}

void totesLesMenes(benchmark::State &st, qsizetype n, int w)
{
    const QList<Candle> &c = historia(n);
    std::vector<std::unique_ptr<CalculIndicador>> calculs;
    for (const QString &k : clausCalculades())
        calculs.push_back(std::make_unique<CalculIndicador>(k, finestres(w)));
    PreusVeles preus;
    const auto tot = [&] {
        preus.carrega(c); // the columns are made again from the candles
        for (auto &calc : calculs)
            benchmark::DoNotOptimize(calc->calcula(preus).size());
    };
    tot();
    for (auto _ : st)
        tot();
    st.SetItemsProcessed(st.iterations() * n);
}

void columnes(benchmark::State &st, qsizetype n)
{
    const QList<Candle> &c = historia(n);
    PreusVeles preus;
    const auto fes = [&] {
        preus.carrega(c);
        benchmark::DoNotOptimize(preus.tancaments());
        benchmark::DoNotOptimize(preus.maxims());
        benchmark::DoNotOptimize(preus.minims());
        benchmark::DoNotOptimize(preus.tipics());
        benchmark::DoNotOptimize(preus.medians());
        benchmark::DoNotOptimize(preus.rangs());
        benchmark::DoNotOptimize(preus.volums());
        benchmark::DoNotOptimize(preus.dies());
    };
    fes();
    for (auto _ : st)
        fes();
}

// One live tick: the last close moves, the columns and one kind redo it.
void tic(benchmark::State &st, const QString &clau, qsizetype n, int w)
{
    QList<Candle> c = historia(n);
    PreusVeles preus;
    preus.carrega(c);
    CalculIndicador calc(clau, finestres(w));
    calc.calcula(preus);
    Candle &ultima = c.last();
    const double base = ultima.close;
    int k = 0;
    for (auto _ : st) {
        ultima.close = base * (1 + 0.0001 * (++k % 7 - 3));
        ultima.high = std::max(ultima.high, ultima.close);
        ultima.low = std::min(ultima.low, ultima.close);
        preus.actualitzaUltima(c);
        benchmark::DoNotOptimize(calc.actualitzaUltima(preus).size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    const qsizetype mides[] = {10000, 100000, 1000000};
    const std::pair<int, const char *> variants[] = {{0, "defecte"}, {14, "14"}, {200, "200"}};
    for (qsizetype n : mides) {
        for (const auto &[w, nom] : variants) {
            for (const QString &k : clausCalculades()) {
                const std::string b = k.toStdString() + "/" + std::to_string(n) + "/" + nom;
                benchmark::RegisterBenchmark(b.c_str(), unaMena, k, n, w)->Unit(benchmark::kMillisecond);
            }
            const std::string t = "cataleg/" + std::to_string(n) + "/" + nom;
            benchmark::RegisterBenchmark(t.c_str(), totesLesMenes, n, w)->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("columnes/" + std::to_string(n)).c_str(), columnes, n)
            ->Unit(benchmark::kMillisecond);
    }
    // The CCI's cost against its window, on either side of where it stops
    // summing each window directly.
    for (int w : {28, 32, 40, 50, 64, 150, 170, 500, 1000, 5000}) {
        const std::string b = "cci/1000000/" + std::to_string(w);
        benchmark::RegisterBenchmark(b.c_str(), unaMena, QStringLiteral("cci"), qsizetype(1000000), w)
            ->Unit(benchmark::kMillisecond);
    }
    for (int w : {20, 200, 5000}) {
        const std::string b = "cci/pla/1000000/" + std::to_string(w);
        benchmark::RegisterBenchmark(b.c_str(), [w](benchmark::State &st) {
            unaMenaSobre(st, historiaPlana(1000000), QStringLiteral("cci"), w);
        })->Unit(benchmark::kMillisecond);
    }
    for (const auto &[w, nom] : variants)
        for (const QString &k : clausCalculades()) {
            const std::string b = "tic/" + k.toStdString() + "/1000000/" + nom;
            benchmark::RegisterBenchmark(b.c_str(), tic, k, qsizetype(1000000), w)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
