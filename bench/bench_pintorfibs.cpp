// Painting the level tools (retracements, Fibonacci family, pitchforks, Gann
// tools) and the notes (highlighter, paths, boxes, tables, emoji) as a pan
// frame does: N of them spread over those kinds on a 1600 × 900 pane of
// 10,000 hourly candles, at a device pixel ratio of 1 and 2; and the same
// drawings when all of them lie far left of the window.

#include "Figures/Menes.h"
#include "Figures/Notes.h"
#include "Figures/PintorFigura.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"
#include "Temes/TemaAplicada.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {
constexpr qint64 H = 3600;
constexpr qsizetype VELES = 10000;
constexpr qsizetype VISIBLES = 400;

const QStringList &menesProvades()
{
    static const QStringList m{"fib", "fib_ext", "fib_canal", "fib_temps", "fib_temps_tendencia",
        "fib_ventall", "ventall_forca", "fib_cercles", "fib_arcs", "fib_falca", "fib_espiral", "forca",
        "forca_schiff", "forca_schiff_mod", "forca_interior", "gann_caixa", "gann_quadrat",
        "gann_quadrat_fix", "gann_ventall", "fluorescent", "marcador_fletxa", "marca_amunt", "marca_avall",
        "cami", "arc", "corba", "corba_doble", "text_ancorat", "nota", "nota_preu", "xinxeta", "taula",
        "globus", "comentari", "etiqueta_preu", "senyal", "bandera", "emoji"};
    return m;
}

struct Escena {
    QList<Candle> veles;
    std::optional<ChartTransform> tr;
    QList<Figure> figures;
};

// `fora`: every drawing sits in the oldest thousand bars, far off the window.
const Escena &escena(qsizetype n, bool fora)
{
    static std::map<std::pair<qsizetype, bool>, Escena> escenes;
    if (const auto it = escenes.find({n, fora}); it != escenes.end())
        return it->second;
    Escena e;
    double preu = 100;
    for (qsizetype i = 0; i < VELES; ++i) {
        const double o = preu;
        preu = std::max(10.0, preu + std::sin(double(i) * 0.37) * 0.8);
        e.veles.append({1400000000 + i * H, o, std::max(o, preu) + 0.3, std::min(o, preu) - 0.3, preu, 1000});
    }
    const EixTemps eix(e.veles, H);
    const ViewportZoom v{
        double(e.veles.at(VELES - VISIBLES).time), double(e.veles.constLast().time + 20 * H)};
    e.tr.emplace(e.veles, QSizeF(1600, 900), std::nullopt, v, EscalaPreu::normal, eix);
    QRandomGenerator g(7);
    const auto punt = [&] {
        if (fora)
            return FigurePoint{double(e.veles.at(g.bounded(1000)).time), 80 + g.bounded(40.0)};
        const double x = g.bounded(1500.0) + 50, y = g.bounded(800.0) + 50;
        return FigurePoint{*e.tr->time(x), e.tr->price(y)};
    };
    for (qsizetype i = 0; i < n; ++i) {
        Figure f;
        f.mena = menesProvades().at(i % menesProvades().size());
        const int punts = mena(f.mena) ? std::max(2, mena(f.mena)->punts) : 2;
        for (int k = 0; k < punts; ++k)
            f.p.append(punt());
        // a highlighter stroke of 80 points and a path of 6; texts of two lines
        if (f.mena == QLatin1String("fluorescent") || f.mena == QLatin1String("cami"))
            for (int k = f.mena == QLatin1String("cami") ? 4 : 78; k > 0; --k)
                f.p.append({f.p.constLast().t + H, f.p.constLast().preu + std::sin(k) * 0.2});
        if (menesNotes().contains(f.mena))
            f.text = QStringLiteral("Suport setmanal\nrevisar dilluns");
        if (i % 4 == 0) {
            f.ombra = 10;
            f.ompliment = 20;
        }
        e.figures.append(f);
    }
    return escenes.emplace(std::pair{n, fora}, std::move(e)).first->second;
}

void pinta(benchmark::State &state, bool fora)
{
    const Escena &e = escena(state.range(0), fora);
    const double dpr = double(state.range(1));
    QImage img(int(1600 * dpr), int(900 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    const TemaAplicada &tema = TemaAplicada::defecte();
    // Painted over the last frame: clearing the image is not the layer's cost.
    img.fill(Qt::black);
    for (auto _ : state) {
        QPainter p(&img);
        p.setClipRect(QRectF(0, 0, 1600, 900));
        for (const Figure &f : e.figures)
            dibuixaFigura(f, false, p, *e.tr, tema, nullptr);
    }
}

void fotograma(benchmark::State &state)
{
    pinta(state, false);
}

void fotogramaTotesFora(benchmark::State &state)
{
    pinta(state, true);
}

} // namespace

BENCHMARK(fotograma)
    ->ArgsProduct({{100, 300, 1000}, {1, 2}})
    ->ArgNames({"dibuixos", "dpr"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fotogramaTotesFora)->Args({1000, 1})->ArgNames({"dibuixos", "dpr"})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
