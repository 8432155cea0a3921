// Sorting a configurable table of 100,000 rows on three criteria (a text
// column with many ties, a rounded number column with ties and empty cells,
// and a name), and the simple table's one-column sort.

#include "Kit/Taules.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

struct Fila {
    QString sector;
    std::optional<double> preu;
    QString nom;
};

QList<Fila> files(int n)
{
    static const char *sectors[] = {"Energia", "Materials", "Indústria", "Consum discrecional",
        "Consum bàsic", "Salut", "Finances", "Tecnologia", "Comunicacions", "Serveis públics", "Immobiliari"};
    QRandomGenerator g(7);
    QList<Fila> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        Fila f;
        f.sector = QString::fromUtf8(sectors[g.bounded(11)]);
        if (g.bounded(20) != 0)
            f.preu = double(g.bounded(5000)) / 10.0;
        f.nom = QStringLiteral("Empresa %1").arg(g.bounded(1000000));
        r.append(f);
    }
    return r;
}

ValorCela valor(const Fila &f, const QString &col)
{
    if (col == QLatin1String("sector"))
        return ValorCela::text(f.sector);
    if (col == QLatin1String("preu"))
        return ValorCela::numero(f.preu);
    return ValorCela::text(f.nom);
}

void BM_ordenaTresCriteris(benchmark::State &state)
{
    const auto fs = files(int(state.range(0)));
    const QList<CriteriOrdre> criteris{
        {QStringLiteral("sector"), -1}, {QStringLiteral("preu"), -1}, {QStringLiteral("nom"), 1}};
    for (auto _ : state) {
        auto r = Taules::ordena(fs, criteris, valor);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ordenaTresCriteris)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ordenaFilesUnaColumna(benchmark::State &state)
{
    const auto fs = files(int(state.range(0)));
    for (auto _ : state) {
        auto r = ordenaFiles(fs, 0, false, [](const Fila &f, int) { return ValorOrdre::t(f.nom); });
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ordenaFilesUnaColumna)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
