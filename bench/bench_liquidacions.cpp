// The liquidation map as the stand-in sends it (168 columns of 200 price
// rows, 168 candles) on a 1600 x 630 canvas: a whole paint of a new record
// and a repaint, at pixel ratio 1 and 2; the cell layer alone drawn both
// ways (a picture of the grid scaled without smoothing, which the canvas
// uses, and one fill per colour); and the decoding of the reply.
// Goals: 8 ms at ratio 1, 16 ms at 2; decoding 10 ms.

#include "Mercats/ColorsMapa.h"
#include "Pantalles/Liquidacions.h"
#include "Pantalles/Mercats/MapaCalorLiq.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

const QByteArray &cos()
{
    static const QByteArray c = [] {
        ServidorLocal s;
        return s
            .respostaInterna(
                QStringLiteral("api/pantalla/liquidacions"), QStringLiteral("demo@quorvel.local"))
            .cos;
    }();
    return c;
}

const DadesLiquidacions &dades()
{
    static const DadesLiquidacions d = *descodificaJson<PantallaLiquidacions>(cos()).dades;
    return d;
}

void BM_PintaMapa(benchmark::State &state)
{
    const double dpr = double(state.range(0));
    QImage img(int(1600 * dpr), int(630 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        // A new record: the cell picture is built again too.
        state.PauseTiming();
        auto m = std::make_unique<MapaCalorLiq>(dades());
        state.ResumeTiming();
        QPainter p(&img);
        m->pinta(p, 1600, 630);
    }
    state.counters["columnes"] = double(dades().graella.size());
}
BENCHMARK(BM_PintaMapa)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A repaint of the same data (a resize, an expose).
void BM_RepintaMapa(benchmark::State &state)
{
    const double dpr = double(state.range(0));
    MapaCalorLiq m(dades());
    QImage img(int(1600 * dpr), int(630 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        QPainter p(&img);
        m.pinta(p, 1600, 630);
    }
}
BENCHMARK(BM_RepintaMapa)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The other way: one fill per colour, each a list of rectangles.
void BM_CelesPerColor(benchmark::State &state)
{
    const double dpr = double(state.range(0));
    const DadesLiquidacions &d = dades();
    QImage img(int(1600 * dpr), int(630 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    const qsizetype C = d.graella.size(), P = d.preus.size();
    const double cw = (1600.0 - 78) / double(C), rh = (630.0 - 30) / double(P);
    for (auto _ : state) {
        QHash<int, QList<QRectF>> perColor;
        for (qsizetype c = 0; c < C; ++c)
            for (qsizetype r = 0; r < std::min(P, d.graella[c].size()); ++r) {
                const double v = d.graella[c][r];
                if (!(v > 0))
                    continue;
                const RGB k = colorCalorLiq(std::pow(v / d.maxim, 0.42));
                perColor[k.r * 65536 + k.g * 256 + k.b].append(
                    QRectF(double(c) * cw, 8 + double(P - 1 - r) * rh, std::ceil(cw), std::ceil(rh) + 1));
            }
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(0, 0, 1600, 630), QColor(8, 10, 28));
        for (auto it = perColor.cbegin(); it != perColor.cend(); ++it) {
            p.setBrush(QColor((it.key() >> 16) & 255, (it.key() >> 8) & 255, it.key() & 255));
            p.drawRects(it->constData(), int(it->size()));
        }
    }
}
BENCHMARK(BM_CelesPerColor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The cells as one small picture, one pixel per cell, scaled to the plot.
void BM_CelesComImatge(benchmark::State &state)
{
    const double dpr = double(state.range(0));
    const DadesLiquidacions &d = dades();
    QImage img(int(1600 * dpr), int(630 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    const qsizetype C = d.graella.size(), P = d.preus.size();
    for (auto _ : state) {
        QImage celes(int(C), int(P), QImage::Format_ARGB32_Premultiplied);
        celes.fill(Qt::transparent);
        for (qsizetype c = 0; c < C; ++c)
            for (qsizetype r = 0; r < std::min(P, d.graella[c].size()); ++r) {
                const double v = d.graella[c][r];
                if (!(v > 0))
                    continue;
                const RGB k = colorCalorLiq(std::pow(v / d.maxim, 0.42));
                celes.setPixel(int(c), int(P - 1 - r), qRgb(k.r, k.g, k.b));
            }
        QPainter p(&img);
        p.fillRect(QRectF(0, 0, 1600, 630), QColor(8, 10, 28));
        p.drawImage(QRectF(0, 8, 1600 - 78, 630 - 30), celes);
    }
}
BENCHMARK(BM_CelesComImatge)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Descodifica(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaLiquidacions>(cos()));
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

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
