// The settings and usage-analytics screens at their largest: reading a
// settings record of 50 exchanges and 100 wallets (goal 2 ms) and building
// and painting it (goal 100 ms from the cache); reading an analytics record
// of 5,000 error groups with 2 KB details and 1,000 sign-ups (goal 50 ms),
// its first showing (150 ms), its one-minute refresh in place with nothing
// changed (16 ms) and with every group changed (50 ms), and one scroll frame
// (8 ms). Offscreen.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Pantalles/Configuracio/ConfiguracioView.h"
#include "Pantalles/Configuracio/ContingutConfiguracio.h"
#include "Pantalles/Configuracio/DiagnosticView.h"
#include "Pantalles/PantallaConfiguracio.h"
#include "Pantalles/PantallaDiagnostic.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

#include <benchmark/benchmark.h>

namespace {

QByteArray jsonConfiguracio()
{
    QJsonArray connectors, moneders;
    for (int i = 0; i < 50; ++i)
        connectors.append(QJsonObject{{"id", QStringLiteral("ex%1").arg(i)}, {"nom", QStringLiteral("Exchange %1").arg(i)},
            {"tipus", "exchange"}, {"oficial", i % 7 != 0},
            {"camps", QJsonArray{QJsonArray{"api_key", "API Key"}, QJsonArray{"api_secret", "Secret Key"}}},
            {"ajuda", "Perfil → API → clau de només lectura."}, {"configurat", i % 2 == 0},
            {"estat", i % 3 == 0 ? "OK · 4 actius" : (i % 3 == 1 ? "ERROR · la teva IP no hi és" : "")},
            {"trade", i % 4 == 0}, {"actius", 4}, {"provat", "2026-12-16T09:30+01:00"}});
    for (int i = 0; i < 100; ++i)
        moneders.append(QJsonObject{{"id", i + 1}, {"xarxa", i % 2 ? "ethereum" : "bitcoin"},
            {"adreca", QStringLiteral("bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx%1").arg(i, 4, 10, QLatin1Char('0'))},
            {"label", QStringLiteral("Moneder %1").arg(i)}});
    QJsonArray operables;
    for (int i = 0; i < 50; i += 2)
        operables.append(QStringLiteral("ex%1").arg(i));
    const QJsonObject o{{"moneda_actual", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}},
        {"pwa_rutes", QJsonObject{{"cartera", "Cartera"}, {"avui", "Avui"}}}, {"pwa_inici", "cartera"},
        {"limits", QJsonObject{{"max_position_pct", 10}, {"max_platform_pct", 25}, {"max_tokenized_pct", 5}}},
        {"ip_servidor", "203.0.113.24"}, {"connectors", connectors}, {"moneders", moneders}, {"trade_actiu", true},
        {"sostre", 750}, {"operables", operables}, {"avisos_actius", true}, {"avisos_chat", "123"},
        {"avisos_estat", "OK"}, {"te_clau", true}, {"idioma", "ca"}, {"idiomes", QJsonObject{{"ca", "Català"}}},
        {"monedes", QJsonArray{"EUR", "USD"}}, {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}},
        {"pols_eur", 5}, {"cartera", QJsonObject{{"id", 1}, {"nom", "Principal"}}},
        {"carteres", QJsonArray{QJsonObject{{"id", 1}, {"nom", "Principal"}}, QJsonObject{{"id", 2}, {"nom", "Altra"}}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray jsonDiagnostic(int variant)
{
    QJsonArray errors, altes;
    const QString detall = QString(2048, QLatin1Char('x'));
    for (int i = 0; i < 5000; ++i)
        errors.append(QJsonObject{{"id", i + 1}, {"quan", "2026-12-01 10:00"}, {"ultim", "2026-12-02 11:00"},
            {"usuari", "u@x"}, {"origen", "natiu"}, {"versio", "1.4.2"}, {"pantalla", "cartera"},
            {"missatge", QStringLiteral("Error %1 (%2)").arg(i).arg(variant)}, {"detall", detall},
            {"vegades", 1 + (i + variant) % 5}});
    for (int i = 0; i < 1000; ++i)
        altes.append(QJsonObject{{"quan", "2026-12-01 10:00"}, {"nom", QStringLiteral("Nom %1").arg(i)},
            {"correu", QStringLiteral("u%1@exemple.cat").arg(i)}, {"us", "1 cartera"}});
    QJsonArray us, dies;
    for (int i = 0; i < 30; ++i) {
        us.append(QJsonObject{{"pantalla", QStringLiteral("p%1").arg(i)}, {"n", 100 - i}});
        dies.append(QJsonObject{{"dia", QStringLiteral("2026-11-%1").arg(i + 1, 2, 10, QLatin1Char('0'))}, {"n", 40 + i}});
    }
    const QJsonObject o{{"errors", errors}, {"us_pantalles", us}, {"visites_dies", dies},
        {"altes", QJsonObject{{"n", 1000}, {"ultimes", altes}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

struct Entorns {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9/")), &nam};
    NavegacioClosa nav{[](const QString &) {}};
    Entorn entorn;
};

Entorns &entorns()
{
    static Entorns e;
    return e;
}

void BM_DescodificaConfiguracio(benchmark::State &state)
{
    const QByteArray json = jsonConfiguracio();
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaConfiguracio>(json));
}
BENCHMARK(BM_DescodificaConfiguracio)->Unit(benchmark::kMillisecond);

// The record read from the cache, built and painted on the connections.
void BM_PrimerPintatConfiguracio(benchmark::State &state)
{
    const QByteArray json = jsonConfiguracio();
    QSettings().setValue(QStringLiteral("configuracio.seccio"), QStringLiteral("connexions"));
    ConfiguracioView vista(entorns().api, entorns().nav, &entorns().entorn);
    for (auto _ : state) {
        const auto d = descodificaJson<PantallaConfiguracio>(json);
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(1200, 900);
        area.setWidget(new ContingutConfiguracio(vista, d));
        area.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(area.grab());
    }
}
BENCHMARK(BM_PrimerPintatConfiguracio)->Unit(benchmark::kMillisecond);

void BM_DescodificaDiagnostic(benchmark::State &state)
{
    const QByteArray json = jsonDiagnostic(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaDiagnostic>(json));
}
BENCHMARK(BM_DescodificaDiagnostic)->Unit(benchmark::kMillisecond);

void BM_PrimeraVistaDiagnostic(benchmark::State &state)
{
    const auto d = descodificaJson<PantallaDiagnostic>(jsonDiagnostic(0));
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(1200, 900);
        area.setWidget(new ContingutDiagnostic(&entorns().entorn, d));
        area.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(area.grab());
    }
}
BENCHMARK(BM_PrimeraVistaDiagnostic)->Unit(benchmark::kMillisecond);

// The one-minute refresh in place: 0, the same record; 1, every group
// changed. The open group and the scroll position stay.
void BM_RefrescaDiagnostic(benchmark::State &state)
{
    const auto a = descodificaJson<PantallaDiagnostic>(jsonDiagnostic(0));
    const auto b = descodificaJson<PantallaDiagnostic>(jsonDiagnostic(1));
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(1200, 900);
    auto *c = new ContingutDiagnostic(&entorns().entorn, a);
    area.setWidget(c);
    area.show();
    QCoreApplication::processEvents();
    c->commuta(2500);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    bool torn = false;
    for (auto _ : state) {
        const PantallaDiagnostic &d = state.range(0) == 0 ? a : (torn ? a : b);
        torn = !torn;
        c->actualitza(d);
        benchmark::DoNotOptimize(area.viewport()->grab());
    }
}
BENCHMARK(BM_RefrescaDiagnostic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of scrolling through the groups.
void BM_DesplacaDiagnostic(benchmark::State &state)
{
    const auto d = descodificaJson<PantallaDiagnostic>(jsonDiagnostic(0));
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(1200, 900);
    area.setWidget(new ContingutDiagnostic(&entorns().entorn, d));
    area.show();
    QCoreApplication::processEvents();
    QScrollBar *barra = area.verticalScrollBar();
    int pas = 0;
    for (auto _ : state) {
        barra->setValue((pas++ * 120) % std::max(1, barra->maximum()));
        benchmark::DoNotOptimize(area.viewport()->grab());
    }
}
BENCHMARK(BM_DesplacaDiagnostic)->Unit(benchmark::kMillisecond);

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
