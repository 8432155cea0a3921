// The portfolio records at their sizes of a heavy user: a ledger of 5,000
// operations and a tax year of 5,000 rows, decoded from their replies; the
// tax screen's page built from that year (its table included) and drawn
// once; and the stand-in's tax year over 50 positions with ten years of
// operations each.
// Goals: decoding 20 ms each, the page with its table 50 ms, the stand-in's
// year 50 ms.

#include "FiscalLocal.h"
#include "Kit/Entorn.h"
#include "Pantalles/Fiscal.h"
#include "Pantalles/Fiscal/FiscalView.h"
#include "Pantalles/Moviments.h"

#include <QApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QByteArray &llibre()
{
    static const QByteArray c = [] {
        QJsonArray files;
        const QDate inici(2015, 1, 2);
        for (int i = 0; i < 5000; ++i)
            files.append(QJsonObject{{"id", i + 1}, {"data", inici.addDays(i).toString(Qt::ISODate)},
                {"tipus", i % 3 == 2 ? "venda" : "compra"}, {"quantitat", 1 + i % 7}, {"preu", 10.0 + i % 50},
                {"moneda", i % 4 == 0 ? "USD" : "EUR"}, {"canvi", 1.08}, {"comissio", 1.5},
                {"nota", QStringLiteral("nota %1").arg(i)}});
        const QJsonObject r{{"posicio", QJsonObject{{"id", 1}, {"ticker", "ABC"}, {"label", "Abc"}}},
            {"moviments", files}, {"tipus", FiscalLocal::tipusOferts()}, {"avui", "2026-01-01"},
            {"estat", QJsonObject{{"quantitat", 100}, {"cost_eur", 1000}, {"lots", 40},
                          {"avisos", QJsonArray{"text", QJsonArray{"{} i {}", QJsonArray{1, "a"}}}}}},
            {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
        return QJsonDocument(r).toJson(QJsonDocument::Compact);
    }();
    return c;
}

// 2,500 positions give one sale and one dividend each in the year.
const QByteArray &fiscal()
{
    static const QByteArray c = [] {
        const auto p = FiscalLocal::posicionsSintetiques(2500, 1, 2025);
        return QJsonDocument(FiscalLocal::informe(p, 2025, QDate(2026, 1, 1))).toJson(QJsonDocument::Compact);
    }();
    return c;
}

void BM_DescodificaLlibre(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaMoviments>(llibre()));
}
BENCHMARK(BM_DescodificaLlibre)->Unit(benchmark::kMillisecond);

void BM_DescodificaFiscal(benchmark::State &state)
{
    state.counters["files"] = double(descodificaJson<PantallaFiscal>(fiscal()).r->files.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaFiscal>(fiscal()));
}
BENCHMARK(BM_DescodificaFiscal)->Unit(benchmark::kMillisecond);

void BM_PaginaFiscal(benchmark::State &state)
{
    static Entorn entorn;
    const PantallaFiscal r = descodificaJson<PantallaFiscal>(fiscal());
    for (auto _ : state) {
        std::unique_ptr<QWidget> w(FiscalView::pagina(r, &entorn, nullptr, {}));
        w->resize(1280, 900);
        w->grab();
    }
}
BENCHMARK(BM_PaginaFiscal)->Unit(benchmark::kMillisecond);

void BM_AnyFiscalLocal(benchmark::State &state)
{
    const auto p = FiscalLocal::posicionsSintetiques(50, 10, 2025);
    for (auto _ : state)
        benchmark::DoNotOptimize(FiscalLocal::informe(p, 2024, QDate(2026, 1, 1)));
}
BENCHMARK(BM_AnyFiscalLocal)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
