// What the position, pattern and volume painters cost in one pan frame of a
// 1600 × 900 pane (device pixel ratio 1 and 2) over 10,000 and 100,000
// hourly candles: twenty positions with partial targets and labels, ten
// profiles of 100 rows and two of 500, five VWAPs with bands anchored at the
// first candle, and fifty patterns. Every iteration pans the view by one
// candle, so that each frame maps the drawings anew. The frame budget of the
// whole drawing layer is 12 ms at 1,000 drawings; these families are a small
// share of such a frame and must stay well inside it.

#include "Figures/Menes.h"
#include "Figures/Patrons.h"
#include "Figures/PintorFigura.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"
#include "Grafic/TemaLlenc.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {
constexpr qint64 H = 3600;
constexpr qsizetype VISIBLES = 400;

const QList<Candle> &veles(qsizetype n)
{
    static std::map<qsizetype, QList<Candle>> cau;
    auto &c = cau[n];
    if (c.isEmpty()) {
        c.reserve(n);
        double preu = 100;
        for (qsizetype i = 0; i < n; ++i) {
            const double o = preu;
            preu = std::max(10.0, preu + std::sin(double(i) * 0.37) * 0.8);
            c.append({1400000000 + i * H, o, std::max(o, preu) + 0.3, std::min(o, preu) - 0.3, preu,
                1000.0 + double((i * 37) % 500)});
        }
    }
    return c;
}

// The pane with its last visible candle `enrere` candles before the end.
ChartTransform panell(qsizetype n, qsizetype enrere)
{
    const QList<Candle> &c = veles(n);
    const EixTemps eix(c, H);
    const qsizetype fi = c.size() - 1 - enrere;
    const ViewportZoom v{double(c.at(fi - VISIBLES).time), double(c.at(fi).time + 20 * H)};
    return ChartTransform(c, QSizeF(1600, 900), std::nullopt, v, EscalaPreu::normal, eix);
}

struct Escena {
    QList<Figure> figures;
};

FigurePoint punt(const ChartTransform &t, double x, double y)
{
    return {*t.time(x), t.price(y)};
}

// The families' mix, placed on the pane at rest.
Escena escena(qsizetype n, bool posicions, bool perfils, bool vwaps, bool patrons)
{
    const ChartTransform t = panell(n, 0);
    QRandomGenerator g(11);
    const auto x = [&] { return g.bounded(1300.0) + 50; };
    const auto y = [&] { return g.bounded(700.0) + 100; };
    Escena e;
    if (posicions)
        for (int i = 0; i < 20; ++i) {
            const double x0 = x(), y0 = y(), x1 = x0 + 150;
            Figure f;
            f.mena = i % 2 ? QStringLiteral("llarg") : QStringLiteral("curt");
            const double s = i % 2 ? 1 : -1;
            f.p = {punt(t, x0, y0), punt(t, x1, y0 + s * 40), punt(t, x1, y0 - s * 80)};
            f.tps = QList<TPParcial>{{t.price(y0 - s * 40), 30}, {t.price(y0 - s * 60), 30}};
            f.compte = 10000;
            e.figures << f;
        }
    if (perfils)
        for (int i = 0; i < 12; ++i) {
            Figure f;
            f.mena = i % 3 ? QStringLiteral("perfil_fix") : QStringLiteral("perfil_ancorat");
            const double x0 = 50 + i * 100;
            f.p = {punt(t, x0, 400), punt(t, x0 + 300, 400)};
            if (f.mena == QLatin1String("perfil_ancorat"))
                f.p.removeLast();
            f.files = i < 10 ? 100 : 500;
            e.figures << f;
        }
    if (vwaps)
        for (int i = 0; i < 5; ++i) {
            Figure f;
            f.mena = QStringLiteral("vwap");
            f.p = {{double(veles(n).constFirst().time), 100}};
            f.bandes = QList<double>{1, 2};
            f.font = i % 2 ? QStringLiteral("close") : QStringLiteral("hlc3");
            e.figures << f;
        }
    if (patrons) {
        QStringList menes = menesPatrons().values();
        menes.sort();
        for (int i = 0; i < 50; ++i) {
            Figure f;
            f.mena = menes.at(i % menes.size());
            const Mena *m = mena(f.mena);
            const int k = m && m->punts > 0 ? m->punts : 4;
            const double x0 = x(), y0 = y();
            for (int j = 0; j < k; ++j)
                f.p << punt(t, std::min(1550.0, x0 + 30 * j), y0 + (j % 2 ? -60 : 0));
            f.ompliment = i % 4 == 0 ? 20 : 12;
            e.figures << f;
        }
    }
    return e;
}

void pinta(benchmark::State &s, bool posicions, bool perfils, bool vwaps, bool patrons)
{
    const qsizetype n = s.range(0);
    const double dpr = double(s.range(1));
    const Escena e = escena(n, posicions, perfils, vwaps, patrons);
    // Two views one candle apart: every frame maps the drawings anew, as a
    // pan does.
    const ChartTransform t[2] = {panell(n, 0), panell(n, 1)};
    const TemaAplicada tema = TemaLlenc::fosc();
    QImage img(int(1600 * dpr), int(900 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    int k = 0;
    for (auto _ : s) {
        img.fill(tema.fons);
        QPainter p(&img);
        for (const Figure &f : e.figures)
            dibuixaFigura(f, false, p, t[k], tema, nullptr);
        p.end();
        k ^= 1;
        benchmark::DoNotOptimize(img.constBits());
    }
    s.counters["dibuixos"] = double(e.figures.size());
}

void Buit(benchmark::State &s)
{
    pinta(s, false, false, false, false);
}
void Conjunt(benchmark::State &s)
{
    pinta(s, true, true, true, false);
}
void Posicions(benchmark::State &s)
{
    pinta(s, true, false, false, false);
}
void Perfils(benchmark::State &s)
{
    pinta(s, false, true, false, false);
}
void Vwaps(benchmark::State &s)
{
    pinta(s, false, false, true, false);
}
void Patrons(benchmark::State &s)
{
    pinta(s, false, false, false, true);
}

// Why profile rows are filled as device rectangles: 100 translucent rows
// filled as rectangles against the same rows filled as paths.
void FilesPerfil(benchmark::State &s)
{
    const bool camins = s.range(0) != 0;
    QImage img(1600, 900, QImage::Format_ARGB32_Premultiplied);
    QList<QRectF> files;
    for (int i = 0; i < 100; ++i)
        files << QRectF(300, 100 + i * 7.3, 40 + (i * 53) % 260, 7.3);
    QColor c(38, 166, 154);
    c.setAlphaF(0.7f);
    for (auto _ : s) {
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const QRectF &r : files) {
            if (camins) {
                QPainterPath cami;
                cami.addRect(r);
                p.fillPath(cami, c);
            } else {
                p.fillRect(r, c);
            }
        }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void arguments(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond);
    for (qsizetype n : {10000, 100000})
        for (int dpr : {1, 2})
            b->Args({n, dpr});
}

} // namespace

BENCHMARK(Buit)->Apply(arguments);
BENCHMARK(Conjunt)->Apply(arguments);
BENCHMARK(Posicions)->Apply(arguments);
BENCHMARK(Perfils)->Apply(arguments);
BENCHMARK(Vwaps)->Apply(arguments);
BENCHMARK(Patrons)->Apply(arguments);
BENCHMARK(FilesPerfil)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
