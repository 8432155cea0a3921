#include "Fonaments/Idioma.h"
#include "Fonaments/Formatadors.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int nValors = 100000;

std::vector<double> preus()
{
    std::vector<double> v;
    v.reserve(nValors);
    double x = 0.00012345;
    for (int i = 0; i < nValors; ++i) {
        v.push_back(x);
        x = x * 1.000137 + 0.0001; // from fractions of a cent to thousands
    }
    return v;
}

} // namespace

// 100,000 lookups of a text in the interface language.
static void BM_tr(benchmark::State &state)
{
    for (auto _ : state)
        for (int i = 0; i < nValors; ++i)
            benchmark::DoNotOptimize(tr("Desa"));
    state.SetItemsProcessed(state.iterations() * nValors);
}
BENCHMARK(BM_tr)->Unit(benchmark::kMillisecond);

// 100,000 lookups that also fill a placeholder.
static void BM_trAmbArguments(benchmark::State &state)
{
    const QString nom = QStringLiteral("Principal");
    for (auto _ : state)
        for (int i = 0; i < nValors; ++i)
            benchmark::DoNotOptimize(tr("%d %@ de %d", i, nom, 2026));
    state.SetItemsProcessed(state.iterations() * nValors);
}
BENCHMARK(BM_trAmbArguments)->Unit(benchmark::kMillisecond);

// 100,000 prices, each at the decimals that suit it, in the Catalan locale.
static void BM_formataPreu(benchmark::State &state)
{
    const auto v = preus();
    const QLocale ca(QStringLiteral("ca"));
    for (auto _ : state)
        for (double x : v)
            benchmark::DoNotOptimize(formataPreu(x, decimalsDeLlista(x), ca));
    state.SetItemsProcessed(state.iterations() * nValors);
}
BENCHMARK(BM_formataPreu)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
