// A table drawing typed by a careless or hostile hand: a first line of 999
// ";" followed by short lines, 3 KB and 6 KB of text in all, next to a
// plain 3 × 4 table. A frame builds the table's geometry; a pointer event
// hit-tests it; a rubber band selects around it.

#include "Figures/FigureHitTest.h"
#include "Figures/Notes.h"
#include "Figures/UnClic.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <map>

namespace {
constexpr qint64 H = 3600;

struct Escena {
    QList<Candle> veles;
    std::optional<ChartTransform> tr;
};

const Escena &escena()
{
    static Escena e = [] {
        Escena r;
        for (qint64 i = 0; i < 500; ++i)
            r.veles.append({1400000000 + i * H, 100, 101, 99, 100, 1000});
        const EixTemps eix(r.veles, H);
        const ViewportZoom v{double(r.veles.at(100).time), double(r.veles.constLast().time + 20 * H)};
        r.tr.emplace(r.veles, QSizeF(1600, 900), std::nullopt, v, EscalaPreu::normal, eix);
        return r;
    }();
    return e;
}

// bytes = 0: a plain 3 × 4 table.
Figure taula(qsizetype bytes)
{
    const Escena &e = escena();
    Figure f;
    f.mena = QStringLiteral("taula");
    f.p = {FigurePoint{double(e.veles.at(200).time), 100.5}};
    QString text;
    if (bytes == 0) {
        text = QStringLiteral("a;b;c;d\ne;f;g;h\ni;j;k;l");
    } else {
        text = QString(999, QLatin1Char(';'));
        while (text.size() < bytes)
            text += QStringLiteral("\nx");
    }
    f.taula = taulaDeText(text);
    return f;
}

const Figure &figura(qsizetype bytes)
{
    static std::map<qsizetype, Figure> fs;
    auto it = fs.find(bytes);
    if (it == fs.end())
        it = fs.emplace(bytes, taula(bytes)).first;
    return it->second;
}

void fotograma(benchmark::State &state)
{
    const Figure &f = figura(state.range(0));
    const ChartTransform &tr = *escena().tr;
    for (auto _ : state)
        benchmark::DoNotOptimize(geometriaNota(f, tr, false));
}

void hitTestPerEsdeveniment(benchmark::State &state)
{
    const Figure &f = figura(state.range(0));
    const ChartTransform &tr = *escena().tr;
    for (auto _ : state)
        benchmark::DoNotOptimize(hitTest(f, QPointF(1500, 850), tr, false));
}

void rectangleDeSeleccio(benchmark::State &state)
{
    const QList<Figure> fs{figura(state.range(0))};
    const ChartTransform &tr = *escena().tr;
    for (auto _ : state)
        benchmark::DoNotOptimize(figuresDinsRect(fs, QRectF(0, 0, 1600, 900), tr));
}

} // namespace

BENCHMARK(fotograma)->Arg(0)->Arg(3000)->Arg(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(hitTestPerEsdeveniment)->Arg(0)->Arg(3000)->Arg(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(rectangleDeSeleccio)->Arg(0)->Arg(3000)->Arg(6000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
