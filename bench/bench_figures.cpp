// What the drawing tools cost inside one pointer event: the hit test of
// every drawing at the pointer, the rubber band, and one step of a handle
// drag through the store with its undo bookkeeping. 100,000 hourly candles on
// the gap-free time axis, a 1600 × 900 pane.

#include "Figures/FigureHitTest.h"
#include "Figures/FigureStore.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr qint64 H = 3600;
constexpr qsizetype VELES = 100000;
constexpr qsizetype VISIBLES = 400;

const QList<Candle> &veles()
{
    static const QList<Candle> c = [] {
        QList<Candle> r;
        r.reserve(VELES);
        double preu = 100;
        for (qsizetype i = 0; i < VELES; ++i) {
            const double o = preu;
            preu = std::max(10.0, preu + std::sin(double(i) * 0.37) * 0.8);
            r.append({1400000000 + i * H, o, std::max(o, preu) + 0.3, std::min(o, preu) - 0.3, preu, 1000});
        }
        return r;
    }();
    return c;
}

const ChartTransform &panell()
{
    static const ChartTransform tr = [] {
        const QList<Candle> &c = veles();
        const EixTemps eix(c, H);
        const ViewportZoom v{double(c.at(c.size() - VISIBLES).time), double(c.constLast().time + 20 * H)};
        return ChartTransform(c, QSizeF(1600, 900), std::nullopt, v, EscalaPreu::normal, eix);
    }();
    return tr;
}

// Drawings of every kind the hit test covers itself, spread over the pane.
QList<Figure> dibuixos(int n)
{
    static const QStringList menes{"tendencia", "ray", "linia_estesa", "fletxa", "horitzontal",
        "ray_horitzontal", "vertical", "creu", "rectangle", "mesura", "cercle", "ellipse", "rectangle_girat",
        "triangle", "poligonal", "pinzell", "text", "llarg", "curt", "imatge"};
    const ChartTransform &tr = panell();
    QRandomGenerator g(7);
    const auto punt = [&] {
        const double x = g.bounded(1500.0) + 50, y = g.bounded(800.0) + 50;
        return FigurePoint{*tr.time(x), tr.price(y)};
    };
    QList<Figure> r;
    for (int i = 0; i < n; ++i) {
        Figure f;
        f.mena = menes.at(i % menes.size());
        int punts = 2;
        if (f.mena == QLatin1String("horitzontal") || f.mena == QLatin1String("ray_horitzontal")
            || f.mena == QLatin1String("vertical") || f.mena == QLatin1String("creu")
            || f.mena == QLatin1String("text"))
            punts = 1;
        else if (f.mena == QLatin1String("ellipse") || f.mena == QLatin1String("rectangle_girat")
            || f.mena == QLatin1String("triangle") || f.mena == QLatin1String("llarg")
            || f.mena == QLatin1String("curt"))
            punts = 3;
        else if (f.mena == QLatin1String("poligonal"))
            punts = 6;
        else if (f.mena == QLatin1String("pinzell"))
            punts = 40;
        const FigurePoint p0 = punt();
        f.p.append(p0);
        for (int k = 1; k < punts; ++k) {
            // free-hand strokes wander from their start
            FigurePoint q = f.mena == QLatin1String("pinzell")
                ? FigurePoint{f.p.last().t + H, f.p.last().preu + (g.bounded(2.0) - 1)}
                : punt();
            f.p.append(q);
        }
        if (f.mena == QLatin1String("text"))
            f.text = QStringLiteral("Suport setmanal\nsegona línia");
        if (f.mena == QLatin1String("llarg") || f.mena == QLatin1String("curt")) {
            f.p[2].t = f.p[1].t;
            f.tps = QList<TPParcial>{{(f.p[0].preu + f.p[2].preu) / 2, 50}};
        }
        if (i % 3 == 0)
            f.ompliment = 20;
        r.append(f);
    }
    return r;
}

QList<QPointF> puntsAtzar()
{
    QRandomGenerator g(11);
    QList<QPointF> r;
    for (int i = 0; i < 1000; ++i)
        r.append(QPointF(g.bounded(1600.0), g.bounded(900.0)));
    return r;
}

// One pointer event: every drawing tested at the pointer, the selected one
// first with its handles (the worst case: nothing is hit early).
void hitTestPerEsdeveniment(benchmark::State &state)
{
    const QList<Figure> figs = dibuixos(300);
    const QList<QPointF> punts = puntsAtzar();
    const ChartTransform &tr = panell();
    qsizetype k = 0;
    int tocats = 0;
    for (auto _ : state) {
        const QPointF p = punts.at(k++ % punts.size());
        for (int i = 0; i < figs.size(); ++i)
            tocats += hitTest(figs.at(i), p, tr, i == 0).cas != FigureHit::Cas::none;
    }
    benchmark::DoNotOptimize(tocats);
}

void rectangleDeSeleccio(benchmark::State &state)
{
    const QList<Figure> figs = dibuixos(300);
    const ChartTransform &tr = panell();
    for (auto _ : state)
        benchmark::DoNotOptimize(figuresDinsRect(figs, QRectF(400, 200, 800, 500), tr));
}

// A drag step as the canvas makes it: the store moves one handle of one of
// 500 drawings, compares the lists and merges the step into the drag's undo
// snapshot.
void pasArrossegantNansa(benchmark::State &state)
{
    double ara = 0;
    FigureStore store([&ara] { return ara; });
    store.carrega(dibuixos(500));
    store.mouNansa(250, 1, 1, store.figures()[250].p[1].t, 100);
    double preu = 100;
    for (auto _ : state) {
        ara += 0.016;
        preu += 0.01;
        store.mouNansa(250, 1, 1, store.figures()[250].p[1].t, preu);
    }
    benchmark::DoNotOptimize(store.midaHistorial());
}

} // namespace

BENCHMARK(hitTestPerEsdeveniment)->Unit(benchmark::kMicrosecond);
BENCHMARK(rectangleDeSeleccio)->Unit(benchmark::kMillisecond);
BENCHMARK(pasArrossegantNansa)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
