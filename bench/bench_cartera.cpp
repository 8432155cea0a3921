// The portfolio screen's hot paths:
// - repricing alone (rows, totals, three groupings, every platform's
//   summary), 20 platforms, 80 % of rows ticked: goal 0.2 ms at 500 rows,
//   2 ms at 5,000;
// - decoding 2,000 rows and 5,000 movements (goal 25 ms), and the strict
//   decoder alone on the same bytes;
// - one batch of ticks in each layout, 500 positions on 12 platforms at
//   1600 × 900: repricing, the widgets updated, the window's repaint of what
//   changed (goal 4 ms; 8 ms at DPR 2, run with QT_SCALE_FACTOR=2), and a full
//   repaint of the visible area at DPR 1 and 2;
// - first show and layout switch at 500 and 2,000 positions (goal 100 ms);
// - an unchanged refresh (goal 2 ms) and a sort click in the table with the
//   window's repaint (10 ms);
// - the movements tab with 5,000 operations: first show (goal 50 ms) and a
//   sort click (10 ms);
// - the all-portfolios sheet of 200 portfolios: open until its cards are
//   drawn (goal 100 ms), and a drop shown (16 ms);
// - one scroll step of the table layout at 2,000 positions, repainted by
//   the window (a frame: goal 8 ms);
// - the main thread's share over 30 s of live prices at 10 batches a
//   second, 500 positions (counter `quota`, goal well under 1);
// - the same with real streams (`BM_Inundacio`): every symbol ticking ten
//   times a second from the stock-stream simulator on its own thread, so
//   the decoding counts too. Goal: the main thread busy at most 5 % of the
//   time, the screen's own updates and repaints at most 2 %.
//   QUORVEL_INUNDACIO_S sets the length (30 s by default).

#include "BucleBench.h"
#include "FluxosEnFil.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/RecalculCartera.h"
#include "Fonaments/LectorJsonRapid.h"
#include "Kit/Entorn.h"
#include "Kit/TaulaSimple.h"
#include "PantallaCarteraLocal.h"
#include "Pantalles/Cartera/CarteraView.h"
#include "Pantalles/Cartera/ContingutCartera.h"
#include "Pantalles/Cartera/CarteresView.h"
#include "Pantalles/Cartera/DisposicionsCartera.h"
#include "Pantalles/Cartera/PestanyesCartera.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <memory>

#include <time.h>

namespace {

QByteArray json(qint64 posicions, qint64 operacions = 0)
{
    PantallaCarteraLocal::Entrada e;
    e.sintetiques = posicions;
    e.operacionsSintetiques = operacions;
    e.ara = 1765000000;
    e.activa = 1;
    e.carteres = {{1, QStringLiteral("Principal"), posicions}};
    return QJsonDocument(PantallaCarteraLocal::pantalla(e)).toJson(QJsonDocument::Compact);
}

PantallaCartera registre(qint64 posicions)
{
    return descodificaJson<PantallaCartera>(json(posicions));
}

// 80 % of the rows ticked, a little off their price.
RecalculCartera::Tics tics(const PantallaCartera &d, double desplaca)
{
    RecalculCartera::Tics t;
    for (qsizetype i = 0; i < d.rows.size(); ++i)
        if (i % 5 != 4)
            t.insert(d.rows.at(i).ticker,
                Tic{d.rows.at(i).ticker, d.rows.at(i).price.value_or(10) * (1 + desplaca), 0.5,
                    SessioTic::regular});
    return t;
}

void BM_Repricia(benchmark::State &state)
{
    PantallaCartera d = registre(state.range(0));
    // 20 platforms.
    for (qsizetype i = 0; i < d.rows.size(); ++i)
        d.rows[i].platform = QStringLiteral("P%1").arg(i % 20);
    const QStringList plataformes = TextosCartera::plataformes(d);
    const auto t = tics(d, 0.001);
    for (auto _ : state) {
        const PantallaCartera r = RecalculCartera::ambDirecte(d, t);
        for (const QString &p : plataformes)
            benchmark::DoNotOptimize(r.resum(p));
    }
}
BENCHMARK(BM_Repricia)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Descodifica(benchmark::State &state)
{
    const QByteArray cos = json(2000, 5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaCartera>(cos));
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

// The strict decoder alone (a QJsonDocument and the records' own readers):
// what the reply cost before the fast reading, and what an irregular reply
// still costs.
void BM_DescodificaEstricta(benchmark::State &state)
{
    const QByteArray cos = json(2000, 5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(PantallaCarteraJson::estricta(cos));
}
BENCHMARK(BM_DescodificaEstricta)->Unit(benchmark::kMillisecond);

// The JSON parse alone, the floor under the decoding.
void BM_AnalitzaJson(benchmark::State &state)
{
    const QByteArray cos = json(2000, 5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(cos));
}
BENCHMARK(BM_AnalitzaJson)->Unit(benchmark::kMillisecond);

// The pull reader checking the whole reply without reading values: the
// floor under the fast decoding.
void BM_SaltaJson(benchmark::State &state)
{
    const QByteArray cos = json(2000, 5000);
    for (auto _ : state) {
        LectorJsonRapid r(cos);
        benchmark::DoNotOptimize(r.salta());
    }
}
BENCHMARK(BM_SaltaJson)->Unit(benchmark::kMillisecond);

// A screen with no backend: the content is built from a record directly.
struct Pantalla {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9")), &nam};
    NavegacioClosa nav;
    Entorn entorn;
    std::unique_ptr<CarteraView> v;
    std::unique_ptr<QScrollArea> area;
    ContingutCartera *c = nullptr;

    Pantalla(const QString &vista, const PantallaCartera &d)
    {
        QSettings().setValue(QStringLiteral("cartera.vista"), vista);
        QSettings().setValue(QStringLiteral("cartera.pestanya"), QStringLiteral("posicions"));
        v = std::make_unique<CarteraView>(api, nav, &entorn);
        // As on screen: the content in the loader's scrolling area.
        area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        c = new ContingutCartera(*v, d, [] {});
        area->setWidget(c);
        area->resize(1600, 900);
        area->show();
        QCoreApplication::processEvents();
    }
    QImage img;
    // A full repaint of the visible area (the screen repaints less: only
    // the widgets and cards whose figures changed).
    void pinta(double dpr)
    {
        if (img.devicePixelRatio() != dpr || img.isNull()) {
            img = QImage(QSize(1600, 900) * dpr, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
        }
        QPainter p(&img);
        area->render(&p);
    }
};

const char *vistes[] = {"targetes", "taula", "columnes"};

void BM_Lot(benchmark::State &state)
{
    const PantallaCartera d = registre(500);
    Pantalla s(QString::fromLatin1(vistes[state.range(0)]), d);
    // Each batch moves the prices: the record the content reprices differs.
    PantallaCartera a = RecalculCartera::ambDirecte(d, tics(d, 0.001));
    PantallaCartera b = RecalculCartera::ambDirecte(d, tics(d, 0.002));
    bool parell = false;
    for (auto _ : state) {
        s.c->actualitza((parell = !parell) ? a : b);
        // The window repaints what was marked dirty, as on screen.
        QCoreApplication::processEvents();
    }
}
// DPR 2: run with QT_SCALE_FACTOR=2.
BENCHMARK(BM_Lot)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The whole visible area painted again (a resize, a theme change).
void BM_PintaTot(benchmark::State &state)
{
    const PantallaCartera d = registre(500);
    Pantalla s(QString::fromLatin1(vistes[state.range(0)]), d);
    for (auto _ : state)
        s.pinta(double(state.range(1)));
}
BENCHMARK(BM_PintaTot)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

void BM_PrimeraVista(benchmark::State &state)
{
    const PantallaCartera d = registre(state.range(1));
    for (auto _ : state) {
        Pantalla s(QString::fromLatin1(vistes[state.range(0)]), d);
        s.pinta(1);
    }
}
BENCHMARK(BM_PrimeraVista)->ArgsProduct({{0, 1, 2}, {500, 2000}})->Unit(benchmark::kMillisecond);

void BM_CanviVista(benchmark::State &state)
{
    const PantallaCartera d = registre(state.range(0));
    Pantalla s(QStringLiteral("targetes"), d);
    int k = 0;
    for (auto _ : state) {
        s.v->setVista(QString::fromLatin1(vistes[++k % 3]));
        s.pinta(1);
    }
}
BENCHMARK(BM_CanviVista)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RefrescIgual(benchmark::State &state)
{
    const PantallaCartera d = registre(state.range(0));
    Pantalla s(QStringLiteral("taula"), d);
    for (auto _ : state)
        s.c->actualitza(d);
}
BENCHMARK(BM_RefrescIgual)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_OrdenaClic(benchmark::State &state)
{
    const PantallaCartera d = registre(state.range(0));
    Pantalla s(QStringLiteral("taula"), d);
    auto *t = qobject_cast<TaulaCartera *>(s.c->disposicio());
    for (auto _ : state) {
        t->posicions()->clicaCapcalera(8);
        // The window repaints what the click changed, as on screen (a full
        // repaint of the visible area is BM_PintaTot).
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OrdenaClic)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Desplaca(benchmark::State &state)
{
    const PantallaCartera d = registre(2000);
    Pantalla s(QStringLiteral("taula"), d);
    QScrollBar *b = s.area->verticalScrollBar();
    int pas = 0;
    for (auto _ : state) {
        // Down a step at a time, back to the top at the end.
        b->setValue((pas += 120) > b->maximum() ? (pas = 0) : pas);
        // The window's own repaint of the scroll, as on screen.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Desplaca)->Unit(benchmark::kMillisecond);

void BM_Directe30s(benchmark::State &state)
{
    const PantallaCartera d = registre(500);
    Pantalla s(QString::fromLatin1(vistes[state.range(0)]), d);
    QList<PantallaCartera> lots;
    for (int k = 0; k < 8; ++k)
        lots.append(RecalculCartera::ambDirecte(d, tics(d, 0.001 * (k + 1))));
    // The main thread's own CPU time: other processes on the machine do
    // not count against the screen.
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + t.tv_nsec / 1e9;
    };
    double segons = 0;
    for (auto _ : state) {
        const double inici = cpu();
        // 30 s of 10 batches a second: the repricing, the widgets updated
        // and the window's repaint of what changed.
        for (int k = 0; k < 300; ++k) {
            s.c->actualitza(lots.at(k % lots.size()));
            QCoreApplication::processEvents();
        }
        segons += cpu() - inici;
    }
    state.counters["quota"] = segons / (30.0 * double(state.iterations()));
}
BENCHMARK(BM_Directe30s)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MovimentsPrimera(benchmark::State &state)
{
    const PantallaCartera d = descodificaJson<PantallaCartera>(json(10, 5000));
    Entorn entorn;
    NavegacioClosa nav;
    QImage img(QSize(1600, 900), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *t = new PestanyaMoviments(&entorn, &nav);
        t->mostra(d);
        area.setWidget(t);
        area.resize(1600, 900);
        area.show();
        QCoreApplication::processEvents();
        QPainter p(&img);
        area.render(&p);
    }
}
BENCHMARK(BM_MovimentsPrimera)->Unit(benchmark::kMillisecond);

void BM_MovimentsOrdena(benchmark::State &state)
{
    const PantallaCartera d = descodificaJson<PantallaCartera>(json(10, 5000));
    Entorn entorn;
    NavegacioClosa nav;
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *t = new PestanyaMoviments(&entorn, &nav);
    t->mostra(d);
    area.setWidget(t);
    area.resize(1600, 900);
    area.show();
    QCoreApplication::processEvents();
    QImage img(QSize(1600, 900), QImage::Format_ARGB32_Premultiplied);
    int col = 0;
    for (auto _ : state) {
        t->taula()->clicaCapcalera(col++ % 5);
        QPainter p(&img);
        area.render(&p);
    }
}
BENCHMARK(BM_MovimentsOrdena)->Unit(benchmark::kMillisecond);

PantallaCarteres carteres(int n)
{
    QJsonArray cards;
    for (int i = 0; i < n; ++i) {
        QJsonArray punts;
        for (int k = 0; k < 30; ++k)
            punts.append(100 + (i * 7 + k * 13) % 40);
        cards.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("Cartera %1").arg(i + 1)},
            {"activa", i == 0}, {"n", i % 30}, {"valor", 1000.0 * (i + 1)}, {"dia_eur", i % 3 - 1.0},
            {"dia_pct", 0.1 * (i % 5)}, {"pnl", 50.0 * (i % 7 - 3)}, {"pnl_pct", 1.5}, {"punts", punts}});
    }
    return descodificaJson<PantallaCarteres>(QJsonDocument(QJsonObject{{"carteres", cards}, {"cartera_id", 1},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}}).toJson());
}

struct Full {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9")), &nam};
    NavegacioClosa nav;
    Entorn entorn;
    std::unique_ptr<CarteresView> v;
    explicit Full(const PantallaCarteres &p)
    {
        v = std::make_unique<CarteresView>(api, nav, &entorn, [] {}, nullptr,
            [p](CauPantalles::Politica) -> QCoro::Task<PantallaCarteres> { co_return p; });
        v->show();
        while (!v->contingut())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

void BM_FullObre(benchmark::State &state)
{
    const PantallaCarteres p = carteres(200);
    QImage img(QSize(860, 680), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        Full f(p);
        QPainter pa(&img);
        f.v->render(&pa);
    }
}
BENCHMARK(BM_FullObre)->Unit(benchmark::kMillisecond);

void BM_FullDeixa(benchmark::State &state)
{
    Full f(carteres(200));
    QImage img(QSize(860, 680), QImage::Format_ARGB32_Premultiplied);
    int k = 0;
    for (auto _ : state) {
        const QList<qint64> ids = f.v->contingut()->mostrades();
        // The drop's save goes nowhere (no backend): only the shown order counts.
        f.v->deixa(QString::number(ids.at(k % 200)), ids.at((k + 7) % 200));
        ++k;
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        QPainter pa(&img);
        f.v->render(&pa);
    }
}
BENCHMARK(BM_FullDeixa)->Unit(benchmark::kMillisecond);

// The screen's own share: the repricing on each published batch and the
// window's repaints, timed where they run.
class AreaMesurada : public QScrollArea {
public:
    double segons = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::UpdateRequest)
            return QScrollArea::event(e);
        const double t0 = cpuFil();
        const bool r = QScrollArea::event(e);
        segons += cpuFil() - t0;
        return r;
    }
};

void BM_Inundacio(benchmark::State &state)
{
    FluxosEnFil fluxos(
        [](ConjuntFluxos &f) { f.yahoo().setPeriode(std::chrono::milliseconds(100)); }); // 10 a second
    const PantallaCartera d = registre(500);
    QHash<QString, QString> parells = d.directe();
    // Synthetic tickers the catalogue does not know: the simulator moves
    // them at every frame, whatever the markets' hours.
    for (const FilaCartera &f : d.rows)
        parells.insert(f.ticker, f.ticker);
    QSettings().setValue(QStringLiteral("cartera.vista"), QString::fromLatin1(vistes[state.range(0)]));
    QSettings().setValue(QStringLiteral("cartera.pestanya"), QStringLiteral("posicions"));
    QNetworkAccessManager nam;
    QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), &nam);
    NavegacioClosa nav;
    Entorn entorn;
    CarteraView v(api, nav, &entorn, nullptr, fluxos->config());
    AreaMesurada area;
    area.setWidgetResizable(true);
    auto *c = new ContingutCartera(v, d, [] {});
    area.setWidget(c);
    area.resize(1600, 900);
    area.show();
    // Timed around the content's own handler, which was connected first.
    double segonsRepricia = 0, t0 = 0;
    int publicacions = 0;
    QObject::disconnect(&v.directe(), &DirecteVM::ticsCanviat, c, nullptr);
    QObject::connect(&v.directe(), &DirecteVM::ticsCanviat, &area, [&] { t0 = cpuFil(); });
    QObject::connect(&v.directe(), &DirecteVM::ticsCanviat, c, [c] { c->repricia(); });
    QObject::connect(&v.directe(), &DirecteVM::ticsCanviat, &area, [&] {
        segonsRepricia += cpuFil() - t0;
        ++publicacions;
    });
    Batec batec;
    v.directe().segueix(parells, FontDirecte::yahoo, {}, HorariDirecte::mixt);
    const int segons = qEnvironmentVariableIsSet("QUORVEL_INUNDACIO_S")
        ? std::max(1, qEnvironmentVariableIntValue("QUORVEL_INUNDACIO_S"))
        : 30;
    for (auto _ : state) {
        corre(15000, [&] { return v.directe().tics().size() >= parells.size(); });
        corre(1000);
        publicacions = 0;
        segonsRepricia = 0;
        area.segons = 0;
        const double cpu0 = cpuFil();
        QElapsedTimer paret;
        paret.start();
        corre(segons * 1000);
        const double s = double(paret.nsecsElapsed()) / 1e9;
        const double cpu = cpuFil() - cpu0;
        state.counters["principal_pct"] = 100 * cpu / s;
        state.counters["pantalla_pct"] = 100 * (segonsRepricia + area.segons) / s;
        state.counters["publicacions_per_s"] = publicacions / s;
        state.counters["simbols"] = double(v.directe().tics().size());
        // The heartbeat's own thousand wake-ups a second would count as
        // the thread's work: the stalls are found in a run of their own.
        batec.inicia();
        corre(std::min(segons, 10) * 1000);
        batec.atura();
        batec.escriu(state);
    }
    v.directe().atura();
}
BENCHMARK(BM_Inundacio)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the application starts: large figures through the glyph cache.
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "160");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelBench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
