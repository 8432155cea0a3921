// What one step of a slider in the drawing editor costs, from the write into
// the drawing store to the repainted chart frame, with 300 drawings on a
// 1600 × 900 canvas: the editor's write (a copy of the list and an undo
// snapshot), the editor's own refresh, and the figures layer painted again.
//
// Goal: at most 6 ms a step at 300 drawings, so that a drag of the slider
// keeps 60 Hz. The case without the repaint shows what the write alone costs.

#include "Figures/ControlsEditor.h"
#include "Figures/EditorFiguraView.h"
#include "Figures/FigureStore.h"
#include "Figures/MostresFigures.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/DrawingCanvasView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr qint64 H = 3600;
constexpr quint32 LLAVOR = 20261217;
const QSize MIDA(1600, 900);

// The canvas's view of the store, as the terminal gives it.
class FiguresDeStore final : public FiguresLlenc {
public:
    explicit FiguresDeStore(FigureStore *s)
        : m_store(s)
    {
        QObject::connect(s, &FigureStore::figuresChanged, &m_context, [this] {
            ++m_versio;
            if (m_enCanviar)
                m_enCanviar();
        });
    }
    const QList<Figure> &figures() const override { return m_store->figures(); }
    qsizetype count() const override { return m_store->figures().size(); }
    std::optional<int> seleccionada() const override { return m_store->selected(); }
    quint64 versio() const override { return m_versio; }
    void enCanviar(std::function<void()> f) override { m_enCanviar = std::move(f); }

private:
    FigureStore *m_store;
    quint64 m_versio = 0;
    std::function<void()> m_enCanviar;
    QObject m_context;
};

struct Muntatge {
    FigureStore store;
    FiguresDeStore llenc{&store};
    DrawingCanvasView canvas;
    EspelmaViva viva;
    QImage imatge{MIDA, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<EditorFiguraView> editor;
    ReguladorEditor *regulador = nullptr;

    explicit Muntatge(int n)
    {
        canvas.resize(MIDA);
        canvas.setSimbolIMarc(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1h"));
        canvas.setViva(&viva);
        canvas.setSerie(espelmesMostra(2000, LLAVOR, H));
        canvas.setFigures(&llenc);
        pinta();
        const ChartTransform t = canvas.transformActual();
        const QStringList menes = menesDeFamilia();
        QRandomGenerator g(LLAVOR);
        QList<Figure> l;
        for (int i = 0; i < n; ++i) {
            const QSizeF s = t.size();
            const double w = 60 + g.bounded(300.0), h = 40 + g.bounded(200.0);
            l << figuraMostra(i == 0 ? QStringLiteral("rectangle") : menes.at(i % menes.size()), t,
                QRectF(g.bounded(s.width() - w), g.bounded(s.height() - h), w, h));
        }
        store.carrega(l);
        store.setSelected(0);
        EntradesEditor e;
        e.store = &store;
        e.id = store.figures().constFirst().id;
        editor = std::make_unique<EditorFiguraView>(std::move(e));
        // The rectangle's fill opacity slider.
        regulador = editor->contingut()->findChildren<ReguladorEditor *>().constFirst();
        pinta();
    }
    void pinta()
    {
        QPainter p(&imatge);
        canvas.pinta(p);
    }
};

void PasRegulador(benchmark::State &s)
{
    Muntatge m(int(s.range(0)));
    const bool repinta = s.range(1) != 0;
    int k = 0;
    for (auto _ : s) {
        m.regulador->slider()->setValue(10 + (++k % 60));
        if (repinta)
            m.pinta();
    }
    s.counters["dibuixos"] = double(m.store.figures().size());
}

} // namespace

BENCHMARK(PasRegulador)
    ->ArgsProduct({{300}, {0, 1}})
    ->ArgNames({"N", "repinta"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
