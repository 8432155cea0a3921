// The disclosure screens' costs: decoding an insiders record of 2,000
// trades with its rankings and a managers record with a 3,000-row joint
// portfolio; the first paint of 500 insider rows and of 3,000 holdings; the
// 5 s poll that brings the same rows again (shown in place); a local sort
// of 3,000 holdings by a number and by a text column; one keystroke in the
// manager search. Offscreen, on made-up rows.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Descodifica.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Divulgacio.h"
#include "Pantalles/Divulgacio/GurusView.h"
#include "Pantalles/Divulgacio/InsidersView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString nom(int i)
{
    return QStringLiteral("COMPANY %1 HOLDINGS INC").arg(i);
}

QByteArray insiders(int n)
{
    QJsonArray files;
    for (int i = 0; i < n; ++i)
        files.append(QJsonObject{{"issuer", nom(i % 700)}, {"ticker", QStringLiteral("T%1").arg(i % 700)},
            {"owner", QStringLiteral("Person %1").arg(i)}, {"role", "Director"}, {"codi", i % 3 ? "S" : "P"},
            {"tipus", i % 3 ? "Venda" : "Compra"}, {"familia", i % 3 ? "venda" : "compra"},
            {"data", QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))}, {"accions", 1000.0 + i},
            {"preu", 12.5 + i % 50}, {"import", (1000.0 + i) * 12.5}, {"despres", 5e4 + i}});
    auto rank = [](const char *k) {
        QJsonArray a;
        for (int i = 0; i < 25; ++i)
            a.append(QJsonObject{{"ticker", QStringLiteral("T%1").arg(i)}, {"issuer", nom(i)}, {k, 1e7 - i * 1e5},
                {"qui", 3}, {"net", 1e5}});
        return a;
    };
    QJsonArray dies;
    for (int i = 0; i < 60; ++i)
        dies.append(QStringLiteral("2026-10-%1").arg(i));
    const QJsonObject o{{"contact", "a@b.c"}, {"familia", "decidides"}, {"minim", 0}, {"cerca", ""}, {"files", files},
        {"total", n}, {"compte", QJsonObject{{"compra", 1}, {"venda", 2}, {"altres", 3}, {"decidides", 3}, {"tot", 6}}},
        {"rank", QJsonObject{{"compres", rank("compra")}, {"vendes", rank("venda")}}}, {"llegits", dies},
        {"pendents", QJsonArray()}, {"baixant", true}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray gurus(int n, bool cartera)
{
    QJsonArray junta, rows;
    for (int i = 0; i < n; ++i) {
        junta.append(QJsonObject{{"issuer", nom(i)}, {"class", "COM"}, {"value", 1e9 - i * 1e5},
            {"gestors", QJsonArray{"Alpha Capital", "Beta Partners"}}, {"pes_sum", 4.2}, {"n", 2}, {"pes_mitja", 2.1}});
        rows.append(QJsonObject{{"issuer", nom(i)}, {"cusip", "000000000"}, {"class", "COM"},
            {"put_call", i % 40 ? "" : "Put"}, {"value", 1e8 - i * 1e4}, {"shares", 1e5 + i},
            {"change", i % 4 ? "ampliada" : "nova"}, {"change_pct", 12.5}});
    }
    QJsonObject o{{"people", QJsonArray{QJsonObject{{"cik", 1}, {"name", "Alpha Capital"}}}}, {"contact", "a@b.c"},
        {"agg", QJsonObject{{"gestors", 5}, {"periodes", QJsonArray{"2026-06-30", "2026-09-30"}}, {"total", 1e12},
                    {"junta", junta}, {"conviccio", junta}}},
        {"refresh", QJsonObject{{"fet", 1}, {"total", 4}}}};
    if (cartera) {
        o.insert("cik", "1");
        o.insert("data", QJsonObject{{"name", "Alpha Capital"}, {"period", "2026-09-30"}, {"total", 1e12}, {"rows", rows}});
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// What the screen shows of a page: the first 900 points.
void pinta(QWidget *w)
{
    static QPixmap pm(1200, 900);
    QPainter p(&pm);
    w->render(&p, QPoint(), QRegion(0, 0, 1200, 900));
}

struct Pantalla {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9/")), &nam};
    NavegacioClosa nav;
    Entorn entorn;
    GurusView gurus{api, nav, &entorn};
    InsidersView insiders{api, nav, &entorn};
};

Pantalla &pantalla()
{
    static Pantalla *p = new Pantalla;
    return *p;
}

// In a scroll area, as the loader shows it.
struct Mostrada {
    std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
    QWidget *pagina = nullptr;
    QWidget *get() const { return pagina; }
};

Mostrada mostra(QWidget *w)
{
    Mostrada m;
    m.pagina = w;
    m.area->setWidgetResizable(true);
    m.area->setWidget(w);
    m.area->resize(1200, 900);
    m.area->show();
    QCoreApplication::processEvents();
    return m;
}

void BM_DescodificaInsiders(benchmark::State &state)
{
    const QByteArray cos = insiders(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaInsiders>(cos));
}
BENCHMARK(BM_DescodificaInsiders)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DescodificaGurus(benchmark::State &state)
{
    const QByteArray cos = gurus(int(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaGurus>(cos));
}
BENCHMARK(BM_DescodificaGurus)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_PrimerPintatInsiders(benchmark::State &state)
{
    const auto r = descodificaJson<PantallaInsiders>(insiders(int(state.range(0))));
    for (auto _ : state) {
        auto w = mostra(pantalla().insiders.pagina(r));
        pinta(w.get());
    }
}
BENCHMARK(BM_PrimerPintatInsiders)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_PrimerPintatCartera(benchmark::State &state)
{
    const auto r = descodificaJson<PantallaGurus>(gurus(int(state.range(0)), true));
    for (auto _ : state) {
        auto w = mostra(pantalla().gurus.pagina(r));
        pinta(w.get());
    }
}
BENCHMARK(BM_PrimerPintatCartera)->Arg(3000)->Unit(benchmark::kMillisecond);

// The 5 s poll with the same rows: shown in place, then painted.
void BM_RefrescIgual(benchmark::State &state)
{
    const bool ins = state.range(0) == 0;
    const auto ri = descodificaJson<PantallaInsiders>(insiders(500));
    const auto rg = descodificaJson<PantallaGurus>(gurus(3000, true));
    auto w = mostra(ins ? pantalla().insiders.pagina(ri) : pantalla().gurus.pagina(rg));
    for (auto _ : state) {
        bool fet = false;
        if (ins) {
            PantallaInsiders copia = ri;
            copia.files.detach();
            fet = dynamic_cast<ContingutPantalla<PantallaInsiders> *>(w.get())->actualitza(copia);
        } else {
            PantallaGurus copia = rg;
            copia.data->rows.detach();
            fet = dynamic_cast<ContingutPantalla<PantallaGurus> *>(w.get())->actualitza(copia);
        }
        if (!fet)
            state.SkipWithError("rebuilt");
        QCoreApplication::processEvents();
        pinta(w.get());
    }
    state.SetLabel(ins ? "500 insider rows" : "3000 holdings");
}
BENCHMARK(BM_RefrescIgual)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A header click on 3,000 holdings: value (number) or issuer (text).
void BM_Ordena(benchmark::State &state)
{
    const auto r = descodificaJson<PantallaGurus>(gurus(3000, true));
    auto w = mostra(pantalla().gurus.pagina(r));
    auto *t = w.get()->findChild<TaulaSimple *>(QStringLiteral("cartera"));
    const int col = int(state.range(0));
    for (auto _ : state) {
        t->clicaCapcalera(col);
        pinta(w.get());
    }
    state.SetLabel(col == 0 ? "text column" : "number column");
}
BENCHMARK(BM_Ordena)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// One keystroke in the manager search: the field's state and the pause
// restarted; the GET waits for the pause.
void BM_Tecla(benchmark::State &state)
{
    GurusView &g = pantalla().gurus;
    int i = 0;
    for (auto _ : state)
        g.setCercaGestor((++i % 2) ? QStringLiteral("Pershing Sq") : QStringLiteral("Pershing Squ"));
}
BENCHMARK(BM_Tecla)->Unit(benchmark::kMicrosecond);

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
