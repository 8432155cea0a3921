// The S&P 500 heat map as the stand-in lays it out (about 600 boxes) on a
// 1600 x 900 picture: a repaint after a publication that changes every
// tile, the same with every tile flashing, the screen's own work per
// publication, the hit test, a pointer move with its partial repaint, a
// resize, the record's decoding and one colour. Goals: 4 ms (8 at pixel
// ratio 2), 6 ms (12) with flashes, 0.5 ms own work, 2 us hit test, 1 ms
// pointer move, 8 ms resize, 3 ms decoding, 20 ns colour.

#include "Mercats/ColorsMapa.h"
#include "Mercats/ReglesMapa.h"
#include "Pantalles/Mercats/TreemapMapa.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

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
