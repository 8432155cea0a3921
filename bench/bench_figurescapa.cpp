// What the saved drawings cost a chart frame: the figures layer of a pan
// frame (geometry and paint of every drawing) on a 1600 × 900 canvas, and
// the search for the drawing under the pointer.
//
// Fixture: 10,000 or 100,000 hourly candles from a fixed seed; N drawings
// over all the kinds placed on the window the canvas opens on, half of them
// lines and levels, every fourth filled, plus 50 text boxes, 20 positions,
// ten volume profiles of 100 rows, two of 500 and five VWAPs from the first
// candle.
//
// The canvas cases time whole frames: the layer's cost is a case's time less
// that of the same case with N = 0 (no drawings at all).
//
// Goals for the layer, at DPR 1: 1.5 ms at N = 100, 4 ms at 300, 12 ms at
// 1,000; DPR 2 within twice those; 100,000 candles within 1.3 times 10,000;
// 1,000 drawings all outside the window within 1 ms; a crosshair move adds
// at most 1 ms. The drawing under the pointer among 1,000: 0.5 ms on average,
// 2 ms when every drawing is a fill under the pointer with no outline near
// it, 3 ms for the first move after a pan or an edit (the tests prepared
// again).
//
// One drawing alone: a point-list drawing (polyline, brush, path,
// highlighter) of up to 10,000 points within 5 ms a frame, selected or not;
// a long text (300,000 characters, a 20,000-line note, a 2,000-line label)
// within 2 ms a frame whatever its length.

#include "Figures/ModelCarril.h"
#include "Figures/MostresFigures.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/EixTemps.h"
#include "Grafic/Llenc.h"
#include "Temes/TemaAplicada.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace {
constexpr qint64 H = 3600;
constexpr qsizetype VISIBLES = 400;
constexpr quint32 LLAVOR = 20261216;
const QSize MIDA(1600, 900);
const QSizeF PANELL(MIDA.width() - Llenc::ampleEixPreus, MIDA.height() - Llenc::alcadaEixTemps);

QString simbolBench()
{
    return QStringLiteral("BINANCEF:BTCUSDT");
}

struct Historia {
    QList<Candle> candles;
    EixTemps eix;
};

const Historia &historia(qsizetype n)
{
    static std::map<qsizetype, std::unique_ptr<Historia>> h;
    auto &r = h[n];
    if (!r) {
        r = std::make_unique<Historia>();
        r->candles = espelmesMostra(n, LLAVOR, H);
        r->eix = EixTemps(r->candles, H);
    }
    return *r;
}

// The pane as the canvas builds it for a window of bars ending `enrere` bars
// before the last: the visible bars, an automatic price range, 20 empty bars
// on the right.
ChartTransform panell(const Historia &h, qsizetype enrere)
{
    const qsizetype fi = h.candles.size() - 1 - enrere;
    const qsizetype inici = std::max<qsizetype>(0, fi - VISIBLES + 1);
    const QList<Candle> visibles = h.candles.mid(inici, fi - inici + 1);
    const ViewportZoom v{double(visibles.constFirst().time), double(visibles.constLast().time + 20 * H)};
    return ChartTransform(visibles, PANELL, std::nullopt, v, EscalaPreu::normal, h.eix);
}

QRectF zonaAtzar(QRandomGenerator &g, QSizeF panell = PANELL)
{
    const double w = 60 + g.bounded(340.0), h = 40 + g.bounded(std::min(260.0, panell.height() - 60));
    return {g.bounded(panell.width() - w), g.bounded(panell.height() - h), w, h};
}

// N drawings placed on the pane `t`, and the fixed extras.
QList<Figure> dibuixos(int n, const ChartTransform &t, const Historia &h)
{
    static const QStringList liniesINivells
        = menesDeFamilia(QStringLiteral("linies")) + menesDeFamilia(QStringLiteral("fibs"));
    static const QStringList totes = menesDeFamilia();
    QRandomGenerator g(LLAVOR);
    QList<Figure> r;
    r.reserve(n + 87);
    for (int i = 0; i < n; ++i) {
        const QString &mena = i % 2 == 0 ? liniesINivells.at((i / 2) % liniesINivells.size())
                                         : totes.at((i / 2) % totes.size());
        Figure f = figuraMostra(mena, t, zonaAtzar(g, t.size()));
        if (i % 4 == 0)
            f.ompliment = 20;
        r << f;
    }
    for (int i = 0; i < 50; ++i) {
        Figure f = figuraMostra(
            i % 2 ? QStringLiteral("comentari") : QStringLiteral("globus"), t, zonaAtzar(g, t.size()));
        f.text = QStringLiteral("Nivell clau\nvigilar el volum");
        r << f;
    }
    for (int i = 0; i < 20; ++i)
        r << figuraMostra(
            i % 2 ? QStringLiteral("curt") : QStringLiteral("llarg"), t, zonaAtzar(g, t.size()));
    for (int i = 0; i < 12; ++i) {
        const bool gran = i >= 10;
        Figure f = figuraMostra(QStringLiteral("perfil_fix"), t,
            gran ? QRectF(QPointF(0, 0), t.size()) : zonaAtzar(g, t.size()).adjusted(0, 0, 150, 0));
        f.files = gran ? 500 : 100;
        r << f;
    }
    for (int i = 0; i < 5; ++i) {
        Figure f = figuraMostra(QStringLiteral("vwap"), t, zonaAtzar(g, t.size()));
        f.p = {{double(h.candles.constFirst().time), h.candles.constFirst().close}};
        r << f;
    }
    return r;
}

// The figures layer as the canvas paints it: every drawing, the selected
// one with its handles.
void pintaCapa(QImage &img, const QList<Figure> &figures, const ChartTransform &t, const TemaAplicada &tema)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setClipRect(QRectF(QPointF(0, 0), PANELL));
    for (qsizetype i = 0; i < figures.size(); ++i)
        dibuixaFigura(figures[i], i == 0, p, t, tema, nullptr);
    if (!figures.isEmpty())
        dibuixaNanses(figures.constFirst(), p, t, tema);
}

QImage imatge(double dpr)
{
    QImage img(MIDA * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    return img;
}

// The chart's drawings as the terminal hands them to the canvas.
class FiguresBench final : public FiguresLlenc {
public:
    QList<Figure> llista;
    qsizetype count() const override { return llista.size(); }
    std::optional<int> seleccionada() const override
    {
        return llista.isEmpty() ? std::nullopt : std::optional<int>(0);
    }
    const QList<Figure> &figures() const override { return llista; }
};

struct Muntatge {
    std::unique_ptr<DrawingCanvasView> canvas;
    FiguresBench figures;
    EspelmaViva viva;
    QImage imatge;

    Muntatge(qsizetype veles, double dpr)
        : canvas(std::make_unique<DrawingCanvasView>())
        , imatge(MIDA * dpr, QImage::Format_ARGB32_Premultiplied)
    {
        imatge.setDevicePixelRatio(dpr);
        canvas->resize(MIDA);
        canvas->setSimbolIMarc(simbolBench(), QStringLiteral("1h"));
        canvas->setViva(&viva);
        canvas->setSerie(historia(veles).candles);
        canvas->setFigures(&figures);
        pinta(); // opens the window
    }
    void pinta()
    {
        QPainter p(&imatge);
        canvas->pinta(p);
    }
};

// A pan frame: a few points a frame, back and forth so that the window
// stays over the drawings.
void CapaPan(benchmark::State &s)
{
    Muntatge m(s.range(1), double(s.range(2)));
    const Historia &h = historia(s.range(1));
    if (s.range(0) > 0)
        m.figures.llista = dibuixos(int(s.range(0)), m.canvas->transformActual(), h);
    m.pinta();
    double sentit = 1;
    int k = 0;
    for (auto _ : s) {
        if (++k % 40 == 0)
            sentit = -sentit;
        m.canvas->gestioScroll(6 * sentit, 0, 800);
        m.pinta();
    }
    s.counters["dibuixos"] = double(m.figures.llista.size());
}

// A crosshair move over a chart that stands still.
void CursorMogut(benchmark::State &s)
{
    Muntatge m(100'000, 1);
    if (s.range(0) > 0)
        m.figures.llista = dibuixos(int(s.range(0)), m.canvas->transformActual(), historia(100'000));
    m.pinta();
    int k = 0;
    for (auto _ : s) {
        ++k;
        m.canvas->simulaCursor(QPointF(200 + (k % 64) * 10, 300 + (k % 7) * 20));
        m.pinta();
    }
    s.counters["dibuixos"] = double(m.figures.llista.size());
}

// A live tick over a chart with drawings: the last bar's close moves and
// the canvas paints the frame. The drawings as the pan cases place them
// (kinds that read the last bar, positions, regressions, profiles, spread
// among the others), or (fixos = 1) only kinds that do not, with the five
// VWAPs on top.
void TickViu(benchmark::State &s)
{
    static const QSet<QString> vius{QStringLiteral("vwap"), QStringLiteral("perfil_fix"),
        QStringLiteral("perfil_ancorat"), QStringLiteral("regressio"), QStringLiteral("patro_barres"),
        QStringLiteral("fantasma"), QStringLiteral("llarg"), QStringLiteral("curt")};
    Muntatge m(100'000, 1);
    const Historia &h = historia(100'000);
    QList<Figure> l = dibuixos(int(s.range(0)), m.canvas->transformActual(), h);
    if (s.range(1)) {
        QList<Figure> fixos, vwaps, altres;
        for (const Figure &f : std::as_const(l))
            (vius.contains(f.mena) ? (f.mena == QLatin1String("vwap") ? vwaps : altres) : fixos) << f;
        l = fixos + vwaps;
    }
    m.figures.llista = l;
    Candle c = h.candles.constLast();
    m.viva.setEspelma(c);
    m.pinta();
    m.pinta();
    int k = 0;
    for (auto _ : s) {
        c.close = h.candles.constLast().close * (1 + 1e-4 * (++k % 7));
        m.viva.setEspelma(c);
        m.pinta();
    }
    s.counters["dibuixos"] = double(m.figures.llista.size());
}

// Whether a drawing paints anything on the pane (looked at a quarter size).
bool pintaAlPanell(const Figure &f, const ChartTransform &t)
{
    QImage img((t.size() / 4).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.scale(0.25, 0.25);
        dibuixaFigura(f, false, p, t, TemaAplicada::defecte(), nullptr);
    }
    const auto *px = reinterpret_cast<const QRgb *>(img.constBits());
    return std::any_of(px, px + qsizetype(img.width()) * img.height(), [](QRgb c) { return qAlpha(c) != 0; });
}

// A pan frame with 1,000 drawings all on bars left of the window. Those that
// reach into it all the same (rays, pitchforks, time cycles, VWAPs from the
// first bar) are left out: they are not off the window.
void CapaForaFinestra(benchmark::State &s)
{
    Muntatge m(s.range(0), 1);
    const Historia &h = historia(s.range(0));
    const ChartTransform ara = m.canvas->transformActual();
    const ChartTransform abans = panell(h, 3 * VISIBLES);
    if (s.range(1) > 0) {
        m.figures.llista = dibuixos(1000, abans, h);
        m.figures.llista.erase(std::remove_if(m.figures.llista.begin(), m.figures.llista.end(),
                                   [&](const Figure &f) { return pintaAlPanell(f, ara); }),
            m.figures.llista.end());
    }
    m.pinta();
    double sentit = 1;
    int k = 0;
    for (auto _ : s) {
        if (++k % 40 == 0)
            sentit = -sentit;
        m.canvas->gestioScroll(6 * sentit, 0, 800);
        m.pinta();
    }
    s.counters["dibuixos"] = double(m.figures.llista.size());
}

QList<QPointF> puntsAtzar(const QRectF &dins)
{
    QRandomGenerator g(LLAVOR + 1);
    QList<QPointF> r;
    for (int i = 0; i < 1024; ++i)
        r << QPointF(dins.left() + g.bounded(dins.width()), dins.top() + g.bounded(dins.height()));
    return r;
}

// The drawing under the pointer, tests prepared once: pointer moves between
// two changes.
void FiguraSota(benchmark::State &s)
{
    const Historia &h = historia(100'000);
    const ChartTransform t = panell(h, 0);
    const QList<Figure> figures = dibuixos(1000, t, h);
    const FiguraSotaPreparada sota(figures, t, QStringLiteral("1h"), std::nullopt, false);
    const QList<QPointF> punts = puntsAtzar(QRectF(QPointF(0, 0), PANELL));
    qsizetype k = 0;
    for (auto _ : s)
        benchmark::DoNotOptimize(sota.troba(punts[k++ % punts.size()]));
}

// The worst case: 1,000 filled boxes stacked under the pointer, whose
// outlines are all far from it, so that every drawing is tested twice.
void FiguraSotaOmplerts(benchmark::State &s)
{
    const Historia &h = historia(100'000);
    const ChartTransform t = panell(h, 0);
    QRandomGenerator g(LLAVOR + 2);
    QList<Figure> figures;
    for (int i = 0; i < 1000; ++i) {
        const double m1 = 20 + g.bounded(120.0), m2 = 20 + g.bounded(120.0);
        const QRectF caixa(QPointF(m1, m2), PANELL - QSizeF(m1 + m2, m2 + m1));
        Figure f = figuraMostra(QStringLiteral("rectangle"), t, caixa);
        f.p = {*t.punt(caixa.topLeft()), *t.punt(caixa.bottomRight())};
        f.mig50.reset();
        f.ompliment = 20;
        figures << f;
    }
    const FiguraSotaPreparada sota(figures, t, QStringLiteral("1h"), std::nullopt, false);
    const QList<QPointF> punts = puntsAtzar(QRectF(QPointF(200, 200), PANELL - QSizeF(400, 400)));
    qsizetype k = 0;
    for (auto _ : s)
        benchmark::DoNotOptimize(sota.troba(punts[k++ % punts.size()]));
}

// The first pointer move after a pan or an edit: the tests are prepared
// again, then used once.
void FiguraSotaPrimerMoviment(benchmark::State &s)
{
    const Historia &h = historia(100'000);
    const ChartTransform a = panell(h, 0), b = panell(h, 1);
    const QList<Figure> figures = dibuixos(1000, a, h);
    const QList<QPointF> punts = puntsAtzar(QRectF(QPointF(0, 0), PANELL));
    qsizetype k = 0;
    bool parell = false;
    for (auto _ : s) {
        const FiguraSotaPreparada sota(
            figures, (parell = !parell) ? a : b, QStringLiteral("1h"), std::nullopt, false);
        benchmark::DoNotOptimize(sota.troba(punts[k++ % punts.size()]));
    }
}

// Where the layer's time goes: 100 drawings of one kind, inside the window
// or all left of it.
void CapaPerMena(benchmark::State &s)
{
    const QString mena = menesDeFamilia().at(s.range(0));
    const bool fora = s.range(1) != 0;
    const Historia &h = historia(100'000);
    const ChartTransform a = panell(h, 0), b = panell(h, 1);
    const ChartTransform on = fora ? panell(h, 3 * VISIBLES) : a;
    QRandomGenerator g(LLAVOR);
    QList<Figure> figures;
    for (int i = 0; i < 100; ++i)
        figures << figuraMostra(mena, on, zonaAtzar(g));
    QImage img = imatge(1);
    const TemaAplicada tema = TemaAplicada::defecte();
    bool parell = false;
    for (auto _ : s) {
        pintaCapa(img, figures, (parell = !parell) ? a : b, tema);
        benchmark::ClobberMemory();
    }
    s.SetLabel(mena.toStdString());
}

// A stroke as a hand or an import leaves it: `n` points a few pixels
// apart, the heading turning slowly, kept inside `zona` by turning back at
// its edges. Long strokes cross themselves many times.
QList<QPointF> traçMa(int n, const QRectF &zona)
{
    QRandomGenerator g(LLAVOR + 3);
    QList<QPointF> r;
    r.reserve(n);
    QPointF q = zona.center();
    double rumb = 0;
    for (int i = 0; i < n; ++i) {
        r << q;
        rumb += (g.generateDouble() - 0.5) * 0.6;
        QPointF seg = q + (0.5 + 2.5 * g.generateDouble()) * QPointF(std::cos(rumb), std::sin(rumb));
        if (!zona.contains(seg)) {
            rumb += std::numbers::pi;
            seg = q + 2 * QPointF(std::cos(rumb), std::sin(rumb));
        }
        q = seg;
    }
    return r;
}

// The point-list kinds: a closed polyline, a brush, a path and a
// highlighter stroke.
const QStringList &menesLlistaPunts()
{
    static const QStringList m{QStringLiteral("poligonal"), QStringLiteral("pinzell"), QStringLiteral("cami"),
        QStringLiteral("fluorescent")};
    return m;
}

// One point-list drawing of N points over the pane, plain or selected, as
// a pan paints it (the pane moves by a bar between frames).
void LlistaPunts(benchmark::State &s)
{
    const QString mena = menesLlistaPunts().at(s.range(0));
    const int n = int(s.range(1));
    const bool triada = s.range(2) != 0;
    const Historia &h = historia(100'000);
    const ChartTransform a = panell(h, 0), b = panell(h, 1);
    Figure f = figuraMostra(mena, a, QRectF(QPointF(0, 0), PANELL));
    f.p.clear();
    for (const QPointF &q : traçMa(n, QRectF(QPointF(40, 40), PANELL - QSizeF(80, 80))))
        if (const auto fp = a.punt(q))
            f.p << *fp;
    QImage img = imatge(1);
    const TemaAplicada tema = TemaAplicada::defecte();
    bool parell = false;
    for (auto _ : s) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipRect(QRectF(QPointF(0, 0), PANELL));
        dibuixaFigura(f, triada, p, (parell = !parell) ? a : b, tema, nullptr);
        if (triada)
            dibuixaNanses(f, p, parell ? a : b, tema);
        p.end();
        benchmark::ClobberMemory();
    }
    s.SetLabel(mena.toStdString());
}

// Long texts: a text drawing of 300,000 characters (lines of 100, and one
// single line), a selected note and a comment of 20,000 lines, and a trend
// line whose label has 2,000 lines, anchored in the middle of the pane.
QString textLlarg(qsizetype caracters, qsizetype perLinia)
{
    QString r;
    r.reserve(caracters + caracters / perLinia);
    static const QString mots = QStringLiteral("nivell clau suport resistencia volum tendencia ");
    for (qsizetype i = 0; i < caracters; ++i) {
        if (i > 0 && i % perLinia == 0)
            r += QLatin1Char('\n');
        r += mots.at(i % mots.size());
    }
    return r;
}

void TextLlarg(benchmark::State &s)
{
    const Historia &h = historia(100'000);
    const ChartTransform a = panell(h, 0), b = panell(h, 1);
    const QRectF mig(PANELL.width() * 0.4, PANELL.height() * 0.4, 200, 100);
    Figure f;
    switch (s.range(0)) {
    case 0:
    case 1:
        f = figuraMostra(QStringLiteral("text"), a, mig);
        f.text = textLlarg(300'000, s.range(0) == 0 ? 100 : 300'000);
        break;
    case 2:
    case 3:
        f = figuraMostra(s.range(0) == 2 ? QStringLiteral("nota") : QStringLiteral("comentari"), a, mig);
        f.text = textLlarg(20'000 * 40, 40);
        break;
    default:
        f = figuraMostra(QStringLiteral("tendencia"), a, mig);
        f.text = textLlarg(2'000 * 30, 30);
        break;
    }
    static const char *noms[] = {"text 300k, lines of 100", "text 300k, one line", "note 20k lines",
        "comment 20k lines", "label 2k lines"};
    QImage img = imatge(1);
    const TemaAplicada tema = TemaAplicada::defecte();
    {
        // The first frame lays the text out; the cases time the frames after.
        QPainter p(&img);
        dibuixaFigura(f, true, p, a, tema, nullptr);
    }
    bool parell = false;
    for (auto _ : s) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setClipRect(QRectF(QPointF(0, 0), PANELL));
        dibuixaFigura(f, true, p, (parell = !parell) ? a : b, tema, nullptr);
        p.end();
        benchmark::ClobberMemory();
    }
    s.SetLabel(noms[s.range(0)]);
}

void argumentsMena(benchmark::internal::Benchmark *b)
{
    for (long i = 0; i < menesDeFamilia().size(); ++i)
        for (long fora : {0L, 1L})
            b->Args({i, fora});
    b->ArgNames({"mena", "fora"})->Unit(benchmark::kMicrosecond);
}

void argumentsCapa(benchmark::internal::Benchmark *b)
{
    for (long n : {0L, 100L, 300L, 1000L})
        for (long candles : {10'000L, 100'000L})
            for (long dpr : {1L, 2L})
                b->Args({n, candles, dpr});
    b->ArgNames({"N", "veles", "dpr"})->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(CapaPan)->Apply(argumentsCapa);
BENCHMARK(CapaForaFinestra)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->ArgNames({"veles", "dibuixos"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TickViu)
    ->ArgsProduct({{0, 300, 1000}, {0, 1}})
    ->ArgNames({"N", "fixos"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CursorMogut)->Arg(0)->Arg(1000)->ArgName("N")->Unit(benchmark::kMillisecond);
BENCHMARK(CapaPerMena)->Apply(argumentsMena);
BENCHMARK(LlistaPunts)
    ->ArgsProduct({{0, 1, 2, 3}, {1000, 10'000}, {0, 1}})
    ->ArgNames({"mena", "punts", "triada"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TextLlarg)->DenseRange(0, 4)->ArgName("cas")->Unit(benchmark::kMillisecond);
BENCHMARK(FiguraSota)->Unit(benchmark::kMicrosecond);
BENCHMARK(FiguraSotaOmplerts)->Unit(benchmark::kMicrosecond);
BENCHMARK(FiguraSotaPrimerMoviment)->Unit(benchmark::kMicrosecond);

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
