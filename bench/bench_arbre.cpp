// The object tree over a chart of 1,000 drawings: opening it (the panel
// built, laid out and its first frame drawn), and following one change of
// the drawing store, an edit on the chart or a rename typed in the tree,
// with the frame that shows it. The store's own share of a change (its
// comparison and undo snapshot, without any tree listening) is measured
// apart. Offscreen; the goals are 50 ms to open and 5 ms per change.

#include "Figures/ArbreObjectesView.h"
#include "Figures/FigureStore.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int nFigures = 1000;

QList<Figure> figures()
{
    static const QStringList menes{QStringLiteral("tendencia"), QStringLiteral("rectangle"),
        QStringLiteral("horitzontal"), QStringLiteral("fib"), QStringLiteral("text"), QStringLiteral("ray")};
    QList<Figure> r;
    r.reserve(nFigures);
    for (int i = 0; i < nFigures; ++i) {
        Figure f;
        f.mena = menes.at(i % menes.size());
        f.p = {FigurePoint{i * 3600.0, 100.0 + i}, FigurePoint{i * 3600.0 + 7200, 110.0 + i}};
        if (i % 7 == 0)
            f.nom = QStringLiteral("Nivell %1").arg(i);
        if (i % 11 == 0)
            f.amagada = true;
        r << f;
    }
    return r;
}

// A steady clock that moves a second per call, so that no two changes merge
// into one undo step and each takes the store's full path.
FigureStore::Rellotge rellotge()
{
    auto t = std::make_shared<double>(0);
    return [t] { return *t += 1; };
}

void BM_ObreArbre(benchmark::State &state)
{
    FigureStore store(rellotge());
    store.carrega(figures());
    for (auto _ : state) {
        PopoverArbre p(&store, TemaAplicada());
        p.obre(QPoint(0, 0));
        p.grab();
        benchmark::DoNotOptimize(p.arbre()->model()->rowCount());
    }
}
BENCHMARK(BM_ObreArbre)->Unit(benchmark::kMillisecond);

// A drawing near the top of the list moved on the chart: the store's change,
// the tree's rows brought up to date and the visible rows drawn again.
void BM_EditaAlGrafic(benchmark::State &state)
{
    FigureStore store(rellotge());
    store.carrega(figures());
    const bool ambArbre = state.range(0) != 0;
    std::unique_ptr<PopoverArbre> p;
    if (ambArbre) {
        p = std::make_unique<PopoverArbre>(&store, TemaAplicada());
        p->obre(QPoint(0, 0));
        p->grab();
    }
    int k = 0;
    for (auto _ : state) {
        QList<Figure> l = store.figures();
        Figure &f = l[nFigures - 3];
        f.p[1].preu += (k++ % 2 ? 1 : -1);
        store.setFigures(l);
        if (p)
            p->arbre()->llista()->viewport()->repaint();
    }
}
BENCHMARK(BM_EditaAlGrafic)->Arg(0)->Arg(1)->ArgName("arbre")->Unit(benchmark::kMillisecond);

// A rename typed in the tree: one keystroke's write and the frame after it.
void BM_Reanomena(benchmark::State &state)
{
    FigureStore store(rellotge());
    store.carrega(figures());
    PopoverArbre p(&store, TemaAplicada());
    p.obre(QPoint(0, 0));
    p.grab();
    const QUuid id = store.figures().at(nFigures - 2).id;
    int k = 0;
    for (auto _ : state) {
        p.arbre()->reanomena(id, QStringLiteral("Nom %1").arg(k++ % 10));
        p.arbre()->llista()->viewport()->repaint();
    }
}
BENCHMARK(BM_Reanomena)->Unit(benchmark::kMillisecond);

} // namespace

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
