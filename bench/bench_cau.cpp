// The cache-only pass of a screen load: what a screen costs before the
// network answers (one small file read and decoded, or a memory hit).

#include "Client/CauDisc.h"
#include "Client/QuorvelAPI.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

struct Fila {
    QString simbol;
    double preu = 0;
    double canvi = 0;
    static Fila descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.requerit<double>("preu"), l.requerit<double>("canvi")};
    }
};
struct Pantalla {
    QList<Fila> files;
    static Pantalla descodifica(const Lector &l) { return {l.llistaTolerant<Fila>("files")}; }
};

const QUrl base(QStringLiteral("https://bench.example/"));

// A screen record of `n` rows on disk, under the key of the screen "mercats".
void preparaDisc(int n)
{
    QJsonArray files;
    for (int i = 0; i < n; ++i)
        files.append(
            QJsonObject{{"simbol", QStringLiteral("SYM%1").arg(i)}, {"preu", 100.0 + i}, {"canvi", 0.5}});
    QNetworkAccessManager nam;
    QuorvelAPI api(base, &nam);
    CauDisc::desa(api.clauDisc(QuorvelAPI::clauCau(QStringLiteral("mercats"), {})),
        QJsonDocument(QJsonObject{{"files", files}}).toJson(QJsonDocument::Compact));
}

void BM_nomesCauDeDisc(benchmark::State &state)
{
    preparaDisc(int(state.range(0)));
    QNetworkAccessManager nam;
    for (auto _ : state) {
        QuorvelAPI api(base, &nam); // empty memory: the disk answers
        auto t = api.carregaPantalla<Pantalla>(QStringLiteral("mercats"), {}, CauPantalles::nomesCau);
        benchmark::DoNotOptimize(QCoro::waitFor(std::move(t)).files.size());
    }
}
BENCHMARK(BM_nomesCauDeDisc)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_nomesCauDeMemoria(benchmark::State &state)
{
    preparaDisc(500);
    QNetworkAccessManager nam;
    QuorvelAPI api(base, &nam);
    QCoro::waitFor(api.carregaPantalla<Pantalla>(QStringLiteral("mercats"), {}, CauPantalles::nomesCau));
    for (auto _ : state) {
        auto t = api.carregaPantalla<Pantalla>(QStringLiteral("mercats"), {}, CauPantalles::nomesCau);
        benchmark::DoNotOptimize(QCoro::waitFor(std::move(t)).files.size());
    }
}
BENCHMARK(BM_nomesCauDeMemoria)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Never the user's real cache folder.
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CauDisc::buida();
    return 0;
}
