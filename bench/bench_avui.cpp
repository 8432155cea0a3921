// The today and home screens' hot paths:
// - repricing rows and totals: goal 0.1 ms at 500 rows, 1 ms at 5,000;
// - one publication on the today page (300 rows, 200 boxes, 10 alerts):
//   repricing, cards and treemap set, the page painted: goal 4 ms;
// - one publication on the home page with 60 tiles: goal 4 ms;
// - the treemap of 200 labelled boxes into 1600 × 1000: goal 4 ms at DPR 1,
//   8 ms at DPR 2;
// - decoding "avui" of 500 rows and "inici" of 200 tiles: goal 10 ms;
// - the home page under a flood, its 45 streamed symbols moving 50 times a
//   second through the stand-in's quote stream for 60 s (QUORVEL_INUNDACIO_S
//   shortens it): goal at most 4 updates a second and the main thread at
//   most 10 % busy.

#include "BucleBench.h"
#include "FluxosEnFil.h"
#include "Avui/ReglesAvui.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/RecalculCartera.h"
#include "Kit/Entorn.h"
#include "Pantalles/Avui/AvuiView.h"
#include "Pantalles/Avui/ContingutAvui.h"
#include "Pantalles/Avui/MapaCartera.h"
#include "Pantalles/Inici/ContingutInici.h"
#include "Pantalles/Inici/IniciView.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace {

// Every field derives from k, so runs are comparable. For k = 3: price 13, quantity 8, value 104,
// cost 93.6, day change -2 and fx 1.08, which every third row has; the others have 1. The null
// among the points gives the decoder a gap to handle.
QJsonObject fila(qint64 k)
{
    const double preu = 10 + k % 90;
    return {{"id", k}, {"ticker", QStringLiteral("T%1").arg(k)}, {"label", QStringLiteral("Valor %1").arg(k)},
        {"quantity", 5 + k % 7}, {"price", preu}, {"value", preu * (5 + k % 7)},
        {"cost", preu * (5 + k % 7) * 0.9}, {"day_pct", (k % 11) - 5.0}, {"fx", k % 3 == 0 ? 1.08 : 1.0},
        {"punts", QJsonArray{1, 2, 3, QJsonValue(), 4}}};
}

// The three counts are independent and 0 leaves that array empty, so a benchmark can load just the
// part it measures.
QByteArray jsonAvui(qint64 files, qint64 caixes, qint64 avisos)
{
    QJsonArray rows, mapa, jav;
    for (qint64 k = 0; k < files; ++k)
        rows.append(fila(k));
    // Side of the square grid that holds the boxes, rounded up: 200 boxes give 15, each 6.67 %
    // wide and high. Box 16 lands in column 1, row 1, so x and y are both 6.67. With no boxes the
    // side is 0, but the loop that divides by it never runs.
    const qint64 costat = qint64(std::ceil(std::sqrt(double(caixes))));
    for (qint64 k = 0; k < caixes; ++k)
        mapa.append(QJsonObject{{"clau", QStringLiteral("T%1").arg(k)},
            {"nom", QStringLiteral("Valor %1").arg(k)}, {"ticker", QStringLiteral("T%1").arg(k)},
            {"valor", 100}, {"pes", 100.0 / caixes}, {"dia_pct", (k % 7) - 3.0}, {"dia_eur", 5},
            {"quantitat", 3}, {"x", double(k % costat) * 100 / costat},
            {"y", double(k / costat) * 100 / costat}, {"w", 100.0 / costat}, {"h", 100.0 / costat}});
    for (qint64 k = 0; k < avisos; ++k)
        jav.append(QJsonObject{{"mena", "moviment"}, {"frase", "{} es mou"}, {"valors", QJsonArray{k}},
            {"amunt", k % 2 == 0}, {"nom", QStringLiteral("Valor %1").arg(k)}, {"pct", 2.5}, {"eur", 30}});
    const QJsonObject o{{"rows", rows}, {"mogudes", QJsonArray{}}, {"propers", QJsonArray{}},
        {"agenda", QJsonObject{{"fets", QJsonArray{}}}}, {"menes_agenda", QJsonObject{}},
        {"fonts",
            QJsonArray{QJsonObject{{"nom", "Cotitzacions"}, {"estat", "fresc"},
                {"edat", QJsonArray{"fa {} s", QJsonArray{3}}}}}},
        {"menes", QJsonObject{}}, {"avisos", jav}, {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}},
        {"mapa", mapa}, {"total", 1}, {"pnl", 1}, {"cost", 1}, {"directe", QJsonObject{{"T0", "T0"}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Builds four groups of tiles whose tickers, T0 onwards, run on from one group to the next, so
// they match the keys that tics() makes.
QByteArray jsonInici(qint64 rajoles)
{
    QJsonArray grups;
    for (qint64 g = 0; g < 4; ++g) {
        QJsonArray files;
        // Both bounds use the same integer division, so the groups meet without gaps or repeats
        // even when the count is not a multiple of 4: 10 tiles split into 2, 3, 2 and 3.
        for (qint64 k = g * rajoles / 4; k < (g + 1) * rajoles / 4; ++k) {
            QJsonArray punts;
            for (int i = 0; i < 30; ++i)
                punts.append(100 + std::sin(double(i + k)) * 3);
            // Every tenth tile has an "inusual" figure and the rest a null, as "mes" is in all of
            // them, so decoding meets both present and absent values.
            files.append(QJsonObject{{"ticker", QStringLiteral("T%1").arg(k)},
                {"label", QStringLiteral("Valor %1").arg(k)}, {"preu", 100 + k}, {"divisa", "USD"},
                {"dia", (k % 9) - 4.0}, {"punts", punts},
                {"canvis", QJsonObject{{"setmana", 1.5}, {"mes", QJsonValue()}}},
                {"inusual", k % 10 == 0 ? 2.3 : QJsonValue()}});
        }
        grups.append(QJsonArray{QStringLiteral("Grup %1").arg(g), files});
    }
    const QJsonObject o{{"grups", grups}, {"del_dia", QJsonArray{}}, {"de_la_setmana", QJsonArray{}},
        {"avui", "d"}, {"titulars", QJsonArray{}}, {"fonts", QJsonArray{}},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// `pas` shifts every price and change, so two maps built with different small steps differ in each
// symbol: T0 is 11 with -3 at step 1, and 12 with -2 at step 2.
QHash<QString, Tic> tics(qint64 n, int pas)
{
    QHash<QString, Tic> r;
    for (qint64 k = 0; k < n; ++k) {
        Tic t;
        t.simbol = QStringLiteral("T%1").arg(k);
        t.preu = 10 + (k + pas) % 90;
        t.canvi = double((k + pas) % 9) - 4;
        r.insert(t.simbol, t);
    }
    return r;
}

void BM_AplicaTicsTotals(benchmark::State &state)
{
    const PantallaAvui p = descodificaJson<PantallaAvui>(jsonAvui(state.range(0), 0, 0));
    // Four rows in five get a tick, 400 of 500, so rows without a new price are measured as well.
    const auto t = tics(state.range(0) * 8 / 10, 1);
    for (auto _ : state) {
        // Each pass starts from the same decoded rows, since the repriced list is a new value and
        // never goes back into `p`.
        const auto files = RecalculCartera::aplicaTics(p.rows, t);
        benchmark::DoNotOptimize(RecalculCartera::totalsCartera(files));
    }
}
BENCHMARK(BM_AplicaTicsTotals)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Descodifica(benchmark::State &state)
{
    // Argument 0 decodes the today page and 1 the home page. The JSON is built before the loop, so
    // only decoding is timed.
    const bool avui = state.range(0) == 0;
    const QByteArray cos = avui ? jsonAvui(500, 0, 0) : jsonInici(200);
    for (auto _ : state) {
        if (avui)
            benchmark::DoNotOptimize(descodificaJson<PantallaAvui>(cos));
        else
            benchmark::DoNotOptimize(descodificaJson<PantallaInici>(cos));
    }
}
BENCHMARK(BM_Descodifica)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Treemap(benchmark::State &state)
{
    Entorn entorn;
    MapaCartera m(&entorn);
    m.setReduitMoviment(true);
    m.resize(1600, 1000);
    const PantallaAvui p = descodificaJson<PantallaAvui>(jsonAvui(0, 200, 0));
    m.setPeces(p.mapa(), p.moneda);
    m.show();
    const qreal dpr = qreal(state.range(0));
    // The image has the physical size and carries the ratio, so the widget still paints 1600 ×
    // 1000 logical units: at ratio 2 they fill 3200 × 2000 pixels.
    QImage img(QSize(1600, 1000) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        m.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Treemap)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Created on the first call, from inside a benchmark, so the QApplication already exists by then;
// a global object would be built before main.
QNetworkAccessManager *nam()
{
    static QNetworkAccessManager n;
    return &n;
}

void BM_PublicacioAvui(benchmark::State &state)
{
    // The page is decoded from local JSON and handed straight to the content widget, so the
    // figures timed need no answer from this address.
    QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), nam());
    NavegacioClosa nav;
    Entorn entorn;
    AvuiView v(api, nav, &entorn);
    const PantallaAvui p = descodificaJson<PantallaAvui>(jsonAvui(300, 200, 10));
    ContingutAvui c(v, p);
    c.resize(1600, 2400);
    c.show();
    QImage img(QSize(1600, 2400), QImage::Format_ARGB32_Premultiplied);
    const auto a = tics(300, 1);
    const auto b = tics(300, 2);
    int k = 0;
    for (auto _ : state) {
        // Two tick maps alternate so that every pass brings prices that differ from those on
        // screen; repeating one map would measure a publication where nothing moves.
        c.repricia(++k % 2 ? a : b);
        c.render(&img);
    }
}
BENCHMARK(BM_PublicacioAvui)->Unit(benchmark::kMillisecond);

void BM_PublicacioInici(benchmark::State &state)
{
    QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), nam());
    NavegacioClosa nav;
    Entorn entorn;
    IniciView v(api, nav, &entorn);
    const PantallaInici p = descodificaJson<PantallaInici>(jsonInici(60));
    ContingutInici c(v, p);
    c.resize(1600, 1400);
    c.show();
    QImage img(QSize(1600, 1400), QImage::Format_ARGB32_Premultiplied);
    // Only T0 to T44 get ticks: the last 15 of the 60 tiles keep the price they were decoded with.
    const auto a = tics(45, 1);
    const auto b = tics(45, 2);
    int k = 0;
    for (auto _ : state) {
        c.redibuixa(++k % 2 ? a : b);
        c.render(&img);
    }
}
BENCHMARK(BM_PublicacioInici)->Unit(benchmark::kMillisecond);

// Measures the real path from socket to screen: ticks arrive from the simulators, the view's live
// model groups them into publications, and each one repaints the page. Counters hooked into both
// stages are read over a fixed window of wall time.
void BM_InundacioInici(benchmark::State &state)
{
    // The stream runs on its own thread, as the backend would be elsewhere:
    // only the client's work counts on this one.
    FluxosEnFil fluxos([](ConjuntFluxos &f) {
        f.setPeriode(std::chrono::milliseconds(20)); // 50 ticks a second per symbol
    });
    QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), nam());
    NavegacioClosa nav;
    Entorn entorn;
    // The configuration can be read here because the FluxosEnFil constructor returns only after
    // the simulators have been told to listen and the period is set.
    IniciView v(api, nav, &entorn, nullptr, fluxos->config());
    // The tickers are unknown to the market model, so the simulator moves
    // each of them at every frame whatever the hours.
    const PantallaInici p = descodificaJson<PantallaInici>(jsonInici(60));
    // On the heap so that it can be deleted before the view it refers to. It is also the context
    // of both connections below, so deleting it cuts off lambdas that hold references to locals.
    auto *c = new ContingutInici(v, p);
    c->resize(1600, 1400);
    c->show();
    int tics = 0;
    ClientDirecte &client = v.directe().client();
    // The view's own handler is kept and called from the wrapper; without that call the ticks
    // would be counted but never reach the model or the page.
    const auto onTic = client.onTic;
    client.onTic = [&tics, onTic](const Tic &t) {
        ++tics;
        onTic(t);
    };
    int publicacions = 0;
    double segonsPublicacio = 0;
    double maximPublicacio = 0;
    QObject::connect(&v.directe(), &DirecteVM::ticsCanviat, c, [&] { ++publicacions; });
    // The page's own handler runs first (connected at construction); the
    // time from the signal to the end of the repaint it schedules is taken
    // by forcing that repaint here.
    QObject::connect(&v.directe(), &DirecteVM::ticsCanviat, c, [&] {
        QElapsedTimer t;
        t.start();
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // it out of the time taken.
        c->repaint();
        const double s = double(t.nsecsElapsed()) / 1e9;
        segonsPublicacio += s;
        maximPublicacio = std::max(maximPublicacio, s);
    });
    // Following starts once the wrapper and the connections are in place.
    v.directe().segueix(ReglesAvui::parellsInici(p), FontDirecte::yahoo, {}, HorariDirecte::mixt);
    // Unset means 60 s; a value that is not a number reads as 0 and is raised to 1, like anything
    // below it.
    const int segons = qEnvironmentVariableIsSet("QUORVEL_INUNDACIO_S")
        ? std::max(1, qEnvironmentVariableIntValue("QUORVEL_INUNDACIO_S"))
        : 60;
    for (auto _ : state) {
        QElapsedTimer escalfa;
        escalfa.start();
        // Waits until all 45 symbols have quoted, so that connecting stays out of the figures, but
        // for no more than about 10 s. The nested loop lets the sockets deliver meanwhile. If time
        // runs out the measurement goes ahead, and "simbols" shows how many had arrived.
        while (v.directe().tics().size() < 45 && escalfa.elapsed() < 10000) {
            QEventLoop espera;
            QTimer::singleShot(100, &espera, &QEventLoop::quit);
            espera.exec();
        }
        // Drops what the warm-up counted, so the rates cover only the window that starts below.
        tics = 0;
        publicacions = 0;
        segonsPublicacio = 0;
        maximPublicacio = 0;
        const double cpu0 = cpuFil();
        QElapsedTimer paret;
        paret.start();
        QEventLoop bucle;
        QTimer::singleShot(segons * 1000, &bucle, &QEventLoop::quit);
        bucle.exec();
        // Rates divide by the time really elapsed, since a busy loop may quit later than the timer
        // asked.
        const double s = double(paret.nsecsElapsed()) / 1e9;
        const double cpu = cpuFil() - cpu0;
        // At full rate, 45 symbols 50 times a second come to 2,250 here; a lower figure means the
        // page was measured under a lighter flood.
        state.counters["tics_per_s"] = tics / s;
        state.counters["actualitzacions_per_s"] = publicacions / s;
        // CPU time of this thread only, with the forced repaints included: 3 s used in a 60 s
        // window gives 5.
        state.counters["principal_pct"] = 100 * cpu / s;
        state.counters["repintat_mitja_ms"] = publicacions ? 1000 * segonsPublicacio / publicacions : 0;
        state.counters["repintat_max_ms"] = 1000 * maximPublicacio;
        state.counters["simbols"] = double(v.directe().tics().size());
    }
    // The live updates stop before the page they paint is deleted. The streams were declared
    // first, so they are destroyed last, after the view that reads them.
    v.directe().atura();
    delete c;
}
// One iteration, because the body already times its own window; left to choose, the library could
// repeat the whole minute.
BENCHMARK(BM_InundacioInici)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when constructed. A platform
    // already set is respected, so the pages can be shown on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelBench"));
    // Takes the library's own flags out of the arguments, after the QApplication has removed those
    // of Qt.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
