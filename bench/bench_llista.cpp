// The watch list's hot paths:
// - a publication of live prices changing every row (goal 0.5 ms at 500
//   rows, 2 ms at 2,000) and one changing a single row of 5,000 (20 µs);
// - a repaint of the panel's list at 310 × 900 (2 ms) and one scroll frame
//   over 5,000 rows (2 ms);
// - decoding a symbol list of 2,000 rows (5 ms);
// - a flood of 500 stream symbols × 50 prices/s for 10 s from the stream
//   simulator (in a thread of its own): the main thread's CPU share (30 %),
//   the panel's share (2 %), the longest wait from a publication to its paint
//   plus the 250 ms gathering window (300 ms), the longest stall (16.7 ms,
//   wall clock: on a loaded machine it counts the time the process was not
//   scheduled), and the panel's longest single piece of work.

#include "BucleBench.h"
#include "FluxosEnFil.h"
#include "Fonaments/Descodifica.h"
#include "Llistes/GrupSimbols.h"
#include "Llistes/ModelLlista.h"
#include "Llistes/PortaSeccions.h"
#include "Llistes/SymbolListView.h"
#include "Temes/TemaAplicada.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QScrollBar>

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "Directe/PreusViusLlista.h"
#include "Mercats.h"

#include <benchmark/benchmark.h>

#include <time.h>

namespace {

// Deals the rows out to ten groups in turn, so row i lands in group i % 10: with 2,000 rows each
// group gets 200, and group 3 holds C3, C13, C23 and so on. The symbol names have to stay the same
// as those in Preus, since the prices are keyed by them. The groups' bool alternates, true for the
// even ones.
QList<GrupSimbols> llista(int files)
{
    QList<GrupSimbols> grups;
    for (int g = 0; g < 10; ++g) {
        GrupSimbols grup{QStringLiteral("Grup %1").arg(g), g % 2 == 0, {}};
        for (int i = g; i < files; i += 10) {
            const QString s = QStringLiteral("BINANCE:C%1USDT").arg(i);
            grup.files.append(
                {s, QStringLiteral("C%1").arg(i), QStringLiteral("Binance"), QStringLiteral("C"), {}, {}});
        }
        grups.append(grup);
    }
    return grups;
}

// Prices and changes keyed by symbol, in the two hashes that publicacio takes by pointer.
// simbols.at(i) is the name llista gives to row i.
struct Preus {
    QHash<QString, double> preus, canvis;
    QList<QString> simbols;
    explicit Preus(int files)
    {
        for (int i = 0; i < files; ++i)
            simbols.append(QStringLiteral("BINANCE:C%1USDT").arg(i));
    }
    // Sets a new price for the given symbols only and leaves the others as they were. The price
    // depends on the position in quins, not on the symbol's number: in round 3 the symbol at
    // position 2 gets 102.03. The change cycles through seven values from -1 to 0.8. Consecutive
    // rounds differ in both, so each listed symbol really moves.
    void mou(int ronda, const QList<QString> &quins)
    {
        for (qsizetype i = 0; i < quins.size(); ++i) {
            preus.insert(quins.at(i), 100.0 + i + ronda * 0.01);
            canvis.insert(quins.at(i), (ronda % 7) * 0.3 - 1);
        }
    }
};

// Every symbol is in the list of changed ones. Writing the prices into the hashes happens with the
// timer paused, so only the model's work counts.
void BM_PublicacioSencera(benchmark::State &state)
{
    const int n = int(state.range(0));
    ModelLlista model;
    model.setGrups(llista(n));
    Preus p(n);
    int ronda = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.mou(++ronda, p.simbols);
        state.ResumeTiming();
        model.publicacio(&p.preus, &p.canvis, p.simbols);
    }
    state.counters["files"] = model.filesTocades();
}
BENCHMARK(BM_PublicacioSencera)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The first publication, outside the loop, gives all 5,000 rows a price, so each iteration updates
// one row of a filled list. C2500 belongs to group 0. The two hash inserts of mou are timed here
// along with the publication.
void BM_PublicacioUnaFila(benchmark::State &state)
{
    const int n = 5000;
    ModelLlista model;
    model.setGrups(llista(n));
    Preus p(n);
    p.mou(0, p.simbols);
    model.publicacio(&p.preus, &p.canvis, p.simbols);
    const QList<QString> una{p.simbols.at(2500)};
    int ronda = 0;
    for (auto _ : state) {
        p.mou(++ronda, una);
        model.publicacio(&p.preus, &p.canvis, una);
    }
    state.counters["files"] = model.filesTocades();
}
BENCHMARK(BM_PublicacioUnaFila)->Unit(benchmark::kMicrosecond);

// A shown list of the panel's size with one publication already applied. The view is declared
// after porta and grups, which it uses, and so is destroyed before them. The grups callback
// captures this, so the object must stay where it was built.
struct Panell {
    PortaSeccions porta;
    QList<GrupSimbols> grups;
    std::unique_ptr<SymbolListView> vista;
    Preus preus{0};
    explicit Panell(int files)
    {
        grups = llista(files);
        SymbolListView::Entrades e;
        e.porta = &porta;
        e.grups = [this] { return grups; };
        e.tema.fons = QColor(QStringLiteral("#ffffff"));
        e.tema.fonsClar = true;
        e.tema.puja = QColor(QStringLiteral("#26a69a"));
        vista = std::make_unique<SymbolListView>(std::move(e));
        vista->resize(310, 900);
        vista->show();
        preus = Preus(files);
        preus.mou(1, preus.simbols);
        vista->model()->publicacio(&preus.preus, &preus.canvis, preus.simbols);
        // Handles the events pending after the show and the publication, so they do not fall
        // inside the timed loop.
        QApplication::processEvents();
    }
};

void BM_Repintat(benchmark::State &state)
{
    Panell p(500);
    QWidget *vp = p.vista->vista()->viewport();
    QImage img(vp->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // render paints at once into the picture, without waiting for the event loop, so an
        // iteration is one whole paint of the viewport.
        vp->render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["alt"] = vp->height();
}
BENCHMARK(BM_Repintat)->Unit(benchmark::kMicrosecond);

void BM_DesplacamentFrame(benchmark::State &state)
{
    Panell p(5000);
    QListView *v = p.vista->vista();
    QWidget *vp = v->viewport();
    QImage img(vp->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *barra = v->verticalScrollBar();
    int pas = 0;
    for (auto _ : state) {
        // Moves on by 24 and wraps below the maximum: with a maximum of 1,000, 984 is followed by
        // 8. The max with 1 avoids a modulo by zero when there is nothing to scroll.
        barra->setValue((pas += 24) % std::max(1, barra->maximum()));
        vp->render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["maxim"] = barra->maximum();
}
BENCHMARK(BM_DesplacamentFrame)->Unit(benchmark::kMicrosecond);

void BM_DescodificaLlista(benchmark::State &state)
{
    QJsonArray grups;
    for (const auto &g : llista(2000))
        grups.append(g.json());
    const QByteArray cos
        = QJsonDocument(QJsonObject{{QStringLiteral("grups"), grups}}).toJson(QJsonDocument::Compact);
    // The smallest reply type that descodificaJson can build: its descodifica takes the list from
    // the "grups" key written above. The JSON text is made once, outside the timing.
    struct Resposta {
        QList<GrupSimbols> grups;
        static Resposta descodifica(const Lector &l) { return {l.requerit<QList<GrupSimbols>>("grups")}; }
    };
    for (auto _ : state) {
        auto r = descodificaJson<Resposta>(cos);
        benchmark::DoNotOptimize(r.grups.size());
    }
    state.counters["bytes"] = double(cos.size());
}
BENCHMARK(BM_DescodificaLlista)->Unit(benchmark::kMicrosecond);

// The panel's paints and the publications it takes.
struct Mesura {
    double segonsPanell = 0;
    double maximPanell = 0; // the longest single paint or publication, seconds
    double esperaMaxima = 0; // publication -> painted, seconds
    int pintades = 0;
    std::optional<QElapsedTimer> publicada;
    QElapsedTimer pinta;
    // Called right after a paint for which pinta was started. The paint's time joins the same
    // total and maximum as the publications' handling. If a publication was waiting, its wait ends
    // here, and clearing publicada lets the next one start a new wait.
    void pintat()
    {
        segonsPanell += double(pinta.nsecsElapsed()) / 1e9;
        maximPanell = std::max(maximPanell, double(pinta.nsecsElapsed()) / 1e9);
        ++pintades;
        if (publicada) {
            esperaMaxima = std::max(esperaMaxima, double(publicada->nsecsElapsed()) / 1e9);
            publicada.reset();
        }
    }
};

void BM_Inundacio(benchmark::State &state)
{
    // One frame every 20 ms gives the 50 prices a second.
    FluxosEnFil fluxos([](ConjuntFluxos &f) { f.setPeriode(std::chrono::milliseconds(20)); });
    // Tickers the catalogue does not know: the simulator moves their
    // prices at every frame, whatever the markets' hours.
    QList<GrupSimbols> grups{{QStringLiteral("Flux"), true, {}}};
    for (int i = 0; i < 500; ++i) {
        const QString ticker = QStringLiteral("FLX%1").arg(i);
        grups[0].files.append({ticker, ticker, {}, ticker.left(1), {}, {}});
    }
    PortaSeccions porta;
    SymbolListView::Entrades e;
    e.porta = &porta;
    // The callback reads grups by reference, so grups is declared before the panel and outlives
    // it.
    e.grups = [&] { return grups; };
    e.actiu = true;
    e.tema.fons = Qt::white;
    e.tema.fonsClar = true;
    e.directe = fluxos->config();
    SymbolListView panell(std::move(e));
    panell.resize(310, 900);
    Mesura m;
    QWidget *vp = panell.vista()->viewport();
    struct Compta : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } compta;
    // Qt calls the filter installed last first, so this one, installed before final, sees a paint
    // only when final sends it on.
    vp->installEventFilter(&compta);
    // A paint ends when the viewport's paint event returns: timed around it.
    class Final : public QObject {
    public:
        Mesura *m;
        QWidget *vp;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Takes itself off, sends the event again so that compta and the viewport handle it in
            // full, then puts itself back in front. Without the removal the resent event would
            // come back here without end. Returning true stops the original event, which would
            // otherwise paint a second time.
            if (o == vp && e->type() == QEvent::Paint) {
                m->pinta.start();
                vp->removeEventFilter(this);
                QCoreApplication::sendEvent(vp, e);
                vp->installEventFilter(this);
                m->pintat();
                return true;
            }
            return false;
        }
    } final;
    final.m = &m;
    final.vp = vp;
    vp->installEventFilter(&final);
    panell.show();
    PreusViusLlista *viu = panell.findChild<PreusViusLlista *>();
    QObject::connect(viu, &PreusViusLlista::canviat, &panell, [&] {
        if (qEnvironmentVariableIsSet("LLISTA_TRACA") && !viu->darrersCanviats().isEmpty())
            qInfo() << viu->darrersCanviats().first() << viu->preus().value(viu->darrersCanviats().first());
    });
    int publicacions = 0;
    qint64 tocades = 0;
    // The model's handling of each publication, timed as the panel's.
    ModelLlista *model = panell.model();
    // The model's own connection to the signal is cut, because the slot below calls publicacio
    // itself to time it; with both, each publication would be handled twice. The trace above has
    // the panel as its context and stays connected.
    QObject::disconnect(viu, &PreusViusLlista::canviat, model, nullptr);
    QObject::connect(viu, &PreusViusLlista::canviat, &panell, [&] {
        ++publicacions;
        QElapsedTimer t;
        t.start();
        model->publicacio(&viu->preus(), &viu->canvis(), viu->darrersCanviats());
        tocades += model->filesTocades();
        m.segonsPanell += double(t.nsecsElapsed()) / 1e9;
        m.maximPanell = std::max(m.maximPanell, double(t.nsecsElapsed()) / 1e9);
        // Only the first publication since the last paint starts the clock. If two arrive before
        // one paint, the wait is that of the older one.
        if (!m.publicada) {
            m.publicada.emplace();
            m.publicada->start();
        }
    });
    double stall = 0;
    QElapsedTimer batec;
    QTimer rellotge;
    rellotge.setInterval(1);
    // A beat is due every millisecond, so a long gap between two means the main thread was busy or
    // not scheduled: beats 20 ms apart give a stall of 20 ms. The first beat has no earlier one to
    // compare with and only starts the clock.
    QObject::connect(&rellotge, &QTimer::timeout, &panell, [&] {
        if (batec.isValid())
            stall = std::max(stall, double(batec.nsecsElapsed()) / 1e9);
        batec.restart();
    });
    for (auto _ : state) {
        // Connected and subscribed first.
        QElapsedTimer escalfa;
        escalfa.start();
        // Waits until 400 of the 500 tickers have a price, or 10 s at most, after which the
        // measurement goes ahead anyway. The nested loop keeps events running between checks,
        // without which no price could arrive.
        while (viu->preus().size() < 400 && escalfa.elapsed() < 10000) {
            QEventLoop espera;
            QTimer::singleShot(100, &espera, &QEventLoop::quit);
            espera.exec();
        }
        // The warm-up's times, publication count and stall are dropped. Assigning to m keeps its
        // address, which final and the slots hold.
        m = Mesura();
        publicacions = 0;
        stall = 0;
        batec.invalidate();
        rellotge.start();
        const double cpu0 = cpuFil();
        // The real length of the window is measured, as the loop can end later than its 10 s
        // timer. Both percentages divide by it: 2.5 s of CPU in 10 s is 25 %.
        QElapsedTimer rellotgeParet;
        rellotgeParet.start();
        QEventLoop bucle;
        QTimer::singleShot(10000, &bucle, &QEventLoop::quit);
        bucle.exec();
        const double paret = double(rellotgeParet.nsecsElapsed()) / 1e9;
        const double cpu = cpuFil() - cpu0;
        rellotge.stop();
        state.counters["paints"] = compta.n;
        state.counters["tocades"] = double(tocades);
        state.counters["principal_pct"] = 100 * cpu / paret;
        state.counters["panell_pct"] = 100 * m.segonsPanell / paret;
        // The gathering window happens before the signal, out of reach of the clock, so it is
        // added whole: a wait of 30 ms is reported as 280, and the goal of 300 leaves 50 ms for
        // the paint.
        state.counters["publicacio_a_pintat_ms"] = 1000 * m.esperaMaxima + 250;
        state.counters["aturada_max_ms"] = 1000 * stall;
        state.counters["panell_max_ms"] = 1000 * m.maximPanell;
        state.counters["publicacions"] = publicacions;
        state.counters["pintades"] = m.pintades;
        state.counters["preus"] = double(viu->preus().size());
    }
    vp->removeEventFilter(&final);
}
// A single iteration, since the 10 s window is inside the body and the counters describe that one
// run.
BENCHMARK(BM_Inundacio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when built. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
