// The S&P 500 heat map as the stand-in lays it out (about 600 boxes) on a
// 1600 x 900 picture: a repaint after a publication that changes every
// tile, the same with every tile flashing, the screen's own work per
// publication, the hit test, a pointer move with its partial repaint, a
// resize, the record's decoding and one colour. Goals: 4 ms (8 at pixel
// ratio 2), 6 ms (12) with flashes, 0.5 ms own work, 2 us hit test, 1 ms
// pointer move, 8 ms resize, 3 ms decoding, 20 ns colour.
// And the "mapa" screen under a flood: the stand-in's quote stream moving
// every one of its ~500 tickers 200 times a second for 10 s
// (QUORVEL_INUNDACIO_S changes it). Goals: at most 4 publications a second,
// at most 30 repaints a second while flashes fade, no stall of the main
// thread over 16.7 ms (the longest gap of a 1 ms heartbeat, and the CPU
// time this thread spent within it), the flash clock stopped 0.7 s after the
// last move.

#include "BucleBench.h"
#include "FluxosEnFil.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Mercats/ColorsMapa.h"
#include "Mercats/ReglesMapa.h"
#include "Pantalles/Mercats/MapaView.h"
#include "Pantalles/Mercats/TreemapMapa.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace {

const QByteArray &cosSp500()
{
    static const QByteArray cos = [] {
        ServidorLocal s;
        return s.respostaInterna(QStringLiteral("api/pantalla/mapa"), QStringLiteral("demo@quorvel.local"))
            .cos;
    }();
    return cos;
}

const PantallaMapa &sp500()
{
    static const PantallaMapa r = descodificaJson<PantallaMapa>(cosSp500());
    return r;
}

QStringList tiquers()
{
    QStringList t;
    for (const Caixa &c : sp500().caixes)
        if (c.ticker)
            t << *c.ticker;
    return t;
}

QHash<QString, double> canvis(int volta)
{
    QHash<QString, double> r;
    int k = 0;
    for (const QString &t : tiquers())
        r.insert(t, std::sin(++k * 0.7 + volta) * 3);
    return r;
}

void pinta(TreemapMapa &t, QImage &img, double ara)
{
    QPainter p(&img);
    t.pinta(p, t.size(), ara, QRectF(QPointF(0, 0), QSizeF(t.size())));
}

QImage imatge(int ratio)
{
    QImage img(1600 * ratio, 900 * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    return img;
}

void BM_RepintaTotCanviat(benchmark::State &state)
{
    TreemapMapa t(nullptr);
    t.resize(1600, 900);
    t.setCaixes(sp500().caixes, sp500().escala);
    QImage img = imatge(int(state.range(0)));
    const QHash<QString, double> a = canvis(1);
    const QHash<QString, double> b = canvis(2);
    int volta = 0;
    for (auto _ : state) {
        t.setCanvis(++volta % 2 ? a : b);
        pinta(t, img, 0);
    }
    state.SetLabel(QStringLiteral("%1 boxes").arg(sp500().caixes.size()).toStdString());
}
BENCHMARK(BM_RepintaTotCanviat)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RepintaAmbFlaixos(benchmark::State &state)
{
    TreemapMapa t(nullptr);
    t.resize(1600, 900);
    t.setCaixes(sp500().caixes, sp500().escala);
    t.setCanvis(canvis(1));
    QHash<QString, Flaix> f;
    int k = 0;
    for (const QString &x : tiquers())
        f.insert(x, Flaix{++k % 2 == 0, 100});
    t.setFlaixos(f);
    QImage img = imatge(int(state.range(0)));
    double ara = 100.1;
    for (auto _ : state) {
        ara = ara > 100.5 ? 100.1 : ara + 0.033;
        pinta(t, img, ara);
    }
}
BENCHMARK(BM_RepintaAmbFlaixos)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the screen does per publication of 500 ticks before painting.
void BM_FeinaPropia(benchmark::State &state)
{
    const QStringList t = tiquers();
    QHash<QString, Tic> tics[2];
    for (int v = 0; v < 2; ++v)
        for (int k = 0; k < t.size(); ++k)
            tics[v].insert(t[k], Tic{t[k], 100 + k + v * 0.5, std::sin(k + v)});
    const QHash<QString, double> resposta = canvis(3);
    QHash<QString, double> preus;
    QHash<QString, Flaix> flaixos;
    int volta = 0;
    for (auto _ : state) {
        const auto &ara = tics[++volta % 2];
        ReglesMapa::marcaFlaixos(ara, preus, flaixos, volta);
        ReglesMapa::netejaFlaixos(flaixos, volta);
        benchmark::DoNotOptimize(ReglesMapa::canvisVius(resposta, 10, 5, ara));
    }
}
BENCHMARK(BM_FeinaPropia)->Unit(benchmark::kMicrosecond);

void BM_CaixaA(benchmark::State &state)
{
    const QList<Caixa> &c = sp500().caixes;
    QList<QRectF> rects;
    for (const Caixa &x : c)
        rects.append(ReglesMapa::rectCaixa(x, QSizeF(1600, 900)));
    int k = 0;
    for (auto _ : state) {
        k = (k + 7919) % (1600 * 900);
        benchmark::DoNotOptimize(ReglesMapa::caixaA(c, rects, QPointF(k % 1600, k / 1600)));
    }
    state.SetLabel(QStringLiteral("%1 boxes").arg(c.size()).toStdString());
}
BENCHMARK(BM_CaixaA)->Unit(benchmark::kNanosecond);

// A pointer move from box to box, with the repaint of what changed only.
void BM_MouRatoli(benchmark::State &state)
{
    TreemapMapa t(nullptr);
    t.resize(1600, 900);
    t.setCaixes(sp500().caixes, sp500().escala);
    t.setCanvis(canvis(1));
    t.show();
    QCoreApplication::processEvents();
    int k = 0;
    for (auto _ : state) {
        k = (k + 7919) % (1600 * 900);
        const QPointF p(k % 1600, k / 1600);
        QMouseEvent e(QEvent::MouseMove, p, t.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&t, &e);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MouRatoli)->Unit(benchmark::kMillisecond);

void BM_Redimensiona(benchmark::State &state)
{
    TreemapMapa t(nullptr);
    t.setCaixes(sp500().caixes, sp500().escala);
    t.setCanvis(canvis(1));
    QImage petita(1280, 720, QImage::Format_ARGB32_Premultiplied);
    QImage gran(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int volta = 0;
    for (auto _ : state) {
        const bool g = ++volta % 2;
        t.resize(g ? QSize(1920, 1080) : QSize(1280, 720));
        pinta(t, g ? gran : petita, 0);
    }
}
BENCHMARK(BM_Redimensiona)->Unit(benchmark::kMillisecond);

void BM_Descodifica(benchmark::State &state)
{
    const QByteArray &cos = cosSp500();
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaMapa>(cos));
    state.SetLabel(
        QStringLiteral("%1 boxes, %2 kB").arg(sp500().caixes.size()).arg(cos.size() / 1024).toStdString());
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

void BM_ColorMapa(benchmark::State &state)
{
    double x = -4;
    for (auto _ : state) {
        x = x > 4 ? -4 : x + 0.013;
        benchmark::DoNotOptimize(colorMapa(x, 3));
    }
}
BENCHMARK(BM_ColorMapa)->Unit(benchmark::kNanosecond);

double araUnix()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Counts the paints a widget receives.
class ComptaPintades : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return QObject::eventFilter(o, e);
    }
};

void BM_Inundacio(benchmark::State &state)
{
    // The stream runs on its own thread, as the backend would be elsewhere:
    // only the client's work counts on this one.
    // The prices' clock runs a second of a trading day per real
    // millisecond, so that every frame moves every ticker.
    const double obertura
        = double(QDateTime(QDate(2026, 12, 16), QTime(15, 0), QTimeZone::utc()).toSecsSinceEpoch());
    FluxosEnFil fluxos([obertura](ConjuntFluxos &f) {
        auto rellotge = std::make_shared<QElapsedTimer>();
        rellotge->start();
        f.yahoo().setRellotge(
            [obertura, rellotge] { return obertura + double(rellotge->nsecsElapsed()) / 1e6; });
        f.yahoo().setPeriode(std::chrono::milliseconds(5)); // 200 frames a second
    });
    static QNetworkAccessManager nam;
    QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), &nam);
    NavegacioClosa nav;
    Entorn entorn;
    MapaView v(api, MenaMapa::sp500, nav, &entorn, nullptr, fluxos->config());
    v.resize(1600, 1000);
    auto *c = new ContingutMapa(v, sp500(), {});
    c->resize(1600, 1000);
    c->show();
    // The content is not the loader's here: it follows the screen as the
    // loader's own would, on every change the screen announces.
    QObject::connect(&v, &MapaView::estatCanviat, c, &ContingutMapa::refresca);
    TreemapMapa *t = c->treemap();
    ComptaPintades pintades;
    t->installEventFilter(&pintades);
    int publicacions = 0;
    double ultimFlaix = 0;
    // Connected after the screen's own handler: the flashes are marked.
    QObject::connect(&v.directe(), &DirecteVM::ticsCanviat, c, [&] {
        ++publicacions;
        for (const Flaix &f : v.flaixos())
            ultimFlaix = std::max(ultimFlaix, f.quan);
    });
    Batec batec;
    QHash<QString, double> refs;
    for (const Caixa &x : sp500().caixes)
        if (x.ticker && x.ref)
            refs.insert(*x.ticker, *x.ref);
    v.directe().segueix(sp500().directe, FontDirecte::yahoo, refs, HorariDirecte::eua);
    const int segons = qEnvironmentVariableIsSet("QUORVEL_INUNDACIO_S")
        ? std::max(1, qEnvironmentVariableIntValue("QUORVEL_INUNDACIO_S"))
        : 10;
    for (auto _ : state) {
        const qsizetype n = sp500().directe.size();
        corre(15000, [&] { return v.directe().tics().size() >= n; });
        corre(1000);
        publicacions = 0;
        pintades.n = 0;
        const double cpu0 = cpuFil();
        QElapsedTimer paret;
        paret.start();
        batec.inicia();
        corre(segons * 1000);
        const double s = double(paret.nsecsElapsed()) / 1e9;
        const double cpu = cpuFil() - cpu0;
        batec.atura();
        state.counters["publicacions_per_s"] = publicacions / s;
        state.counters["repintats_per_s"] = pintades.n / s;
        batec.escriu(state);
        state.counters["principal_pct"] = 100 * cpu / s;
        state.counters["tiquers"] = double(v.directe().tics().size());
        // The stream stops; the flash clock must follow.
        fluxos.aFil([&] { fluxos->yahoo().setPeriode(std::chrono::milliseconds(0)); });
        double aturat = 0;
        corre(5000, [&] {
            if (t->animant())
                return false;
            aturat = araUnix();
            return true;
        });
        state.counters["flaix_aturat_s"] = aturat > 0 ? aturat - ultimFlaix : -1;
    }
    v.directe().atura();
    delete c;
}
BENCHMARK(BM_Inundacio)->Iterations(1)->Unit(benchmark::kMillisecond);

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
