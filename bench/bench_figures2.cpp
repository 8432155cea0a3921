// The level tools, pitchforks, Gann tools, channels, notes, chart patterns
// and volume drawings under pointer events and frames: 300 of them spread
// over those kinds on a 1600 × 900 pane of hourly candles (10,000 or 100,000
// of them), five regressions, five VWAPs and five of each profile reaching
// back to the first candle. Per pointer event every drawing is tested at the
// pointer; a frame builds every drawing's geometry.

#include "Figures/Canals.h"
#include "Figures/FigureHitTest.h"
#include "Figures/Fibs.h"
#include "Figures/Forques.h"
#include "Figures/Menes.h"
#include "Figures/Notes.h"
#include "Figures/Patrons.h"
#include "Figures/VolumDibuix.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {
constexpr qint64 H = 3600;
constexpr qsizetype VISIBLES = 400;

struct Escena {
    QList<Candle> veles;
    std::optional<ChartTransform> tr;
    QList<Figure> figures;
};

const QStringList &menesProvades()
{
    static const QStringList m{"fib", "fib_ext", "fib_canal", "fib_temps", "fib_temps_tendencia", "fib_ventall",
        "ventall_forca", "fib_cercles", "fib_arcs", "fib_falca", "fib_espiral", "forca", "forca_schiff",
        "forca_schiff_mod", "forca_interior", "gann_caixa", "gann_quadrat", "gann_quadrat_fix", "gann_ventall",
        "linia_info", "angle_tendencia", "canal", "regressio", "sostre_pla", "canal_disjunt",
        // notes, texts, arrows and paths
        "fluorescent", "marcador_fletxa", "marca_amunt", "marca_avall", "cami", "arc", "corba", "corba_doble",
        "text_ancorat", "nota", "nota_preu", "xinxeta", "taula", "globus", "comentari", "etiqueta_preu",
        "senyal", "bandera", "emoji"};
    // chart patterns and the volume drawings
    static const QStringList patrons = m
        + QStringList{"xabcd", "cypher", "abcd", "hch", "triangle_patro", "tres_impulsos", "elliott_impuls",
            "elliott_correccio", "elliott_triangle", "elliott_doble", "elliott_triple", "linies_cicliques",
            "cicles_temps", "sinusoide", "previsio", "patro_barres", "fantasma", "sector", "vwap", "perfil_fix",
            "perfil_ancorat"};
    return patrons;
}

const Escena &escena(qsizetype n)
{
    static std::map<qsizetype, Escena> escenes;
    auto it = escenes.find(n);
    if (it != escenes.end())
        return it->second;
    Escena e;
    double preu = 100;
    for (qsizetype i = 0; i < n; ++i) {
        const double o = preu;
        preu = std::max(10.0, preu + std::sin(double(i) * 0.37) * 0.8);
        e.veles.append({1400000000 + i * H, o, std::max(o, preu) + 0.3, std::min(o, preu) - 0.3, preu, 1000});
    }
    const EixTemps eix(e.veles, H);
    const ViewportZoom v{double(e.veles.at(n - VISIBLES).time), double(e.veles.constLast().time + 20 * H)};
    e.tr.emplace(e.veles, QSizeF(1600, 900), std::nullopt, v, EscalaPreu::normal, eix);
    QRandomGenerator g(7);
    const auto punt = [&] {
        const double x = g.bounded(1500.0) + 50, y = g.bounded(800.0) + 50;
        return FigurePoint{*e.tr->time(x), e.tr->price(y)};
    };
    int regressions = 0;
    QHash<QString, int> desDelPrincipi;
    for (int i = 0; i < 300; ++i) {
        Figure f;
        f.mena = menesProvades().at(i % menesProvades().size());
        const int punts = mena(f.mena) ? std::max(2, mena(f.mena)->punts) : 2;
        for (int k = 0; k < punts; ++k)
            f.p.append(punt());
        if (f.mena == QLatin1String("regressio") && regressions++ < 5)
            f.p[0].t = double(e.veles.constFirst().time);
        // a highlighter stroke of 80 points and a path of 6; texts of two lines
        if (f.mena == QLatin1String("fluorescent") || f.mena == QLatin1String("cami"))
            for (int k = f.mena == QLatin1String("cami") ? 4 : 78; k > 0; --k)
                f.p.append({f.p.constLast().t + H, f.p.constLast().preu + std::sin(k) * 0.2});
        if (menesNotes().contains(f.mena))
            f.text = QStringLiteral("Suport setmanal\nrevisar dilluns");
        if (menesVolum().contains(f.mena) && desDelPrincipi[f.mena]++ < 5)
            f.p[0].t = double(e.veles.constFirst().time);
        if (i % 2 == 0)
            f.ombra = 10;
        e.figures.append(f);
    }
    return escenes.emplace(n, std::move(e)).first->second;
}

QList<QPointF> puntsAtzar()
{
    QRandomGenerator g(11);
    QList<QPointF> r;
    for (int i = 0; i < 1000; ++i)
        r.append(QPointF(g.bounded(1600.0), g.bounded(900.0)));
    return r;
}

void hitTestPerEsdeveniment(benchmark::State &state)
{
    const Escena &e = escena(state.range(0));
    const QList<QPointF> punts = puntsAtzar();
    qsizetype k = 0;
    int tocats = 0;
    for (auto _ : state) {
        const QPointF p = punts.at(k++ % punts.size());
        for (int i = 0; i < e.figures.size(); ++i)
            tocats += hitTest(e.figures.at(i), p, *e.tr, i == 0).cas != FigureHit::Cas::none;
    }
    benchmark::DoNotOptimize(tocats);
}

void rectangleDeSeleccio(benchmark::State &state)
{
    const Escena &e = escena(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(figuresDinsRect(e.figures, QRectF(400, 200, 800, 500), *e.tr));
}

// One frame: the geometry of every drawing, as the renderers ask for it.
void fotograma(const Escena &e, const ChartTransform &tr)
{
    for (const Figure &f : e.figures) {
        if (auto g = geometriaNivells(f, tr))
            benchmark::DoNotOptimize(g);
        else if (auto c = geometriaCanal(f, tr))
            benchmark::DoNotOptimize(c);
        else if (auto p = geometriaPatro(f, tr))
            benchmark::DoNotOptimize(p);
        else if (auto v = geometriaVolum(f, tr))
            benchmark::DoNotOptimize(v);
        else if (auto n = geometriaNota(f, tr, false))
            benchmark::DoNotOptimize(n);
        else
            benchmark::DoNotOptimize(nivellsFib(f));
    }
}

void geometriaPerFotograma(benchmark::State &state)
{
    const Escena &e = escena(state.range(0));
    for (auto _ : state)
        fotograma(e, *e.tr);
}

// Panning: every frame shows the pane one bar further back, so nothing tied
// to one transform is reused; only the candles stay the same.
void fotogramaEnDesplacar(benchmark::State &state)
{
    const Escena &e = escena(state.range(0));
    const qsizetype n = e.veles.size();
    const EixTemps eix(e.veles, H);
    QList<ChartTransform> trs;
    for (int k = 0; k < 64; ++k) {
        const ViewportZoom v{
            double(e.veles.at(n - VISIBLES - k).time), double(e.veles.at(n - 1 - k).time + 20 * H)};
        trs.append(ChartTransform(e.veles, QSizeF(1600, 900), std::nullopt, v, EscalaPreu::normal, eix));
    }
    qsizetype k = 0;
    for (auto _ : state)
        fotograma(e, trs.at(k++ % trs.size()));
}

} // namespace

BENCHMARK(hitTestPerEsdeveniment)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(rectangleDeSeleccio)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(geometriaPerFotograma)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(fotogramaEnDesplacar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
