// The suitability report and the risk detail at their sizes: a report of
// 200 positions and 13 questions decoded, first shown, cut into pages and
// printed to PDF; a risk detail of 500 holdings and a year of points first
// shown and sorted.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Idoneitat/InformeImprimible.h"
#include "Pantalles/Idoneitat/InformeView.h"
#include "Pantalles/Idoneitat/RiscView.h"

#include <QApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Entorns {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://bench.example/")), &nam};
    NavegacioClosa nav;
    Entorn entorn;
};

Entorns &entorns()
{
    static Entorns e;
    return e;
}

QJsonObject fila(int i, int n)
{
    return QJsonObject{{"id", i + 1}, {"ticker", QStringLiteral("SYM%1").arg(i)},
        {"label", QStringLiteral("Posició de prova %1").arg(i)},
        {"platform", i % 3 ? "Interactive" : "Binance"}, {"asset_type", i % 2 ? "etf" : "accio"},
        {"tokenized", i % 7 == 0}, {"value", 1000.0 + i}, {"weight", 100.0 / n}, {"inicial", "P"}};
}

QByteArray jsonInforme(int n)
{
    QJsonArray preguntes;
    QJsonObject respostes, textos;
    for (int q = 0; q < 13; ++q) {
        const QString clau = QStringLiteral("q%1").arg(q);
        QJsonArray opcions;
        for (int o = 0; o < 3; ++o)
            opcions.append(QJsonObject{{"valor", QString::number(o)},
                {"text", QStringLiteral("Opció %1").arg(o)}, {"punts", 1 + 3 * o}});
        preguntes.append(QJsonObject{{"clau", clau}, {"bloc", QStringLiteral("b%1").arg(q % 4)},
            {"enunciat",
                QStringLiteral("Una pregunta prou llarga perquè ocupi més d'una línia a la columna: %1")
                    .arg(q)},
            {"opcions", opcions}});
        respostes.insert(clau, "1");
        textos.insert(clau, QStringLiteral("Una resposta de prova que també és llarga %1").arg(q));
    }
    QJsonArray rows;
    for (int i = 0; i < n; ++i)
        rows.append(fila(i, n));
    const QJsonObject vigent{{"complet", true}, {"perfil", 4}, {"nom", "Moderat"}, {"limitant", "b1"},
        {"blocs", QJsonObject{{"b0", 5}, {"b1", 4}, {"b2", 6}, {"b3", 5}}}, {"respostes", respostes},
        {"quan", "2026-12-01 10:00"}, {"autor", "Marta"}};
    const QJsonObject o{{"preguntes_json", preguntes},
        {"blocs", QJsonObject{{"b0", "U"}, {"b1", "Dos"}, {"b2", "Tres"}, {"b3", "Quatre"}}},
        {"perfils", QJsonObject{{"4", "Moderat"}}}, {"vigent", vigent}, {"rows", rows}, {"total", 1000.0 * n},
        {"desviacions_text", QJsonArray{"Una posició pesa massa."}}, {"avui", "17/12/2026"},
        {"justificacio", "Revisat amb la client."}, {"respostes_text", textos}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray jsonRisc(int n)
{
    QJsonArray rows;
    for (int i = 0; i < n; ++i)
        rows.append(fila(i, n));
    QJsonArray dates, valors;
    const QDate inici(2025, 12, 17);
    for (int k = 0; k < 365; ++k) {
        dates.append(inici.addDays(k).toString(Qt::ISODate));
        valors.append(20 + (k % 30) * 0.3);
    }
    const QJsonObject d{{"mena", "plataforma"}, {"titol", "Interactive"}, {"nom_mena", "Plataforma"},
        {"implicats", rows}, {"valor", 600000}, {"total", 1000000}, {"limit", 40}, {"pes", 60},
        {"objectiu", QJsonObject{{"cal", true}, {"treient", 333333}, {"repartint", 200000}}}};
    return QJsonDocument(
        QJsonObject{{"d", d}, {"serie_crua", QJsonObject{{"dates", dates}, {"valors", valors}}}})
        .toJson(QJsonDocument::Compact);
}

void BM_DescodificaInforme(benchmark::State &state)
{
    const QByteArray json = jsonInforme(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaInforme>(json));
}
BENCHMARK(BM_DescodificaInforme)->Unit(benchmark::kMillisecond);

void BM_PrimeraVistaInforme(benchmark::State &state)
{
    const auto d = descodificaJson<PantallaInforme>(jsonInforme(200));
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(1200, 900);
        area.setWidget(new ContingutInforme(entorns().api, entorns().nav, &entorns().entorn, d, {}));
        area.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(area.grab());
    }
}
BENCHMARK(BM_PrimeraVistaInforme)->Unit(benchmark::kMillisecond);

// The cuts of the laid-out document (the layout itself is not timed).
void BM_PaginacioInforme(benchmark::State &state)
{
    const auto d = descodificaJson<PantallaInforme>(jsonInforme(200));
    DocumentInforme doc(d);
    const QSizeF area(561 * DocumentInforme::resolucio() / 72.0, 770 * DocumentInforme::resolucio() / 72.0);
    int pagines = 0;
    for (auto _ : state) {
        pagines = doc.pagines(area);
        benchmark::DoNotOptimize(pagines);
    }
    state.counters["pagines"] = pagines;
}
BENCHMARK(BM_PaginacioInforme)->Unit(benchmark::kMillisecond);

void BM_PdfInforme(benchmark::State &state)
{
    const auto d = descodificaJson<PantallaInforme>(jsonInforme(200));
    QTemporaryDir dir;
    for (auto _ : state) {
        DocumentInforme doc(d);
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("informe.pdf")));
        printer.setPageLayout(DocumentInforme::disposicioA4());
        benchmark::DoNotOptimize(doc.imprimeix(printer));
    }
}
BENCHMARK(BM_PdfInforme)->Unit(benchmark::kMillisecond);

void BM_PrimeraVistaRisc(benchmark::State &state)
{
    const auto p = descodificaJson<PantallaRisc>(jsonRisc(500));
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(1200, 900);
        area.setWidget(new ContingutRisc(p, entorns().nav, &entorns().entorn));
        area.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(area.grab());
    }
}
BENCHMARK(BM_PrimeraVistaRisc)->Unit(benchmark::kMillisecond);

void BM_OrdenaRisc(benchmark::State &state)
{
    const auto p = descodificaJson<PantallaRisc>(jsonRisc(500));
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(1200, 900);
    auto *c = new ContingutRisc(p, entorns().nav, &entorns().entorn);
    area.setWidget(c);
    area.show();
    QCoreApplication::processEvents();
    int col = 0;
    for (auto _ : state) {
        c->taula()->clicaCapcalera(col);
        col = (col + 1) % 5;
        benchmark::DoNotOptimize(c->taula()->filesVistes().size());
    }
}
BENCHMARK(BM_OrdenaRisc)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
