/*
 * Draws a sample of each kind of drawing over a made-up candle chart and renders the results as
 * single tiles or as a grid. A kind's code selects anchors in unit coordinates, which are scaled
 * into a pixel zone and turned into times and prices by the pane's ChartTransform. Since that
 * transform exists only once a chart has been laid out, a tile is rendered twice: once empty to
 * obtain it, then again with the drawing. Candles come from a fixed seed and the clock is frozen,
 * so a scene does not depend on when it is rendered.
 */
#include "Figures/MostresFigures.h"

#include "Figures/FontsLlenc.h"
#include "Figures/Menes.h"
#include "Figures/UnClic.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/DrawingCanvasView.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

using Punts = QList<QPointF>;

// One row of the gallery table. The name is a plain Latin-1 literal, converted to QString when it
// is handed out, and the order of the kinds is the order in which menesDeFamilia returns them.
struct Familia {
    const char *nom;
    QStringList menes;
};

// The gallery's order: the kinds a user meets first come first.
const QList<Familia> &families()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. List a kind under one family only: familiaFigura reports the first family that
    // holds it, while menesDeFamilia would return it twice for an empty name.
    static const QList<Familia> f{
        {"linies",
            {"tendencia", "ray", "linia_estesa", "fletxa", "horitzontal", "ray_horitzontal", "vertical",
                "creu", "linia_info", "angle_tendencia", "canal", "regressio", "sostre_pla",
                "canal_disjunt"}},
        {"formes",
            {"rectangle", "cercle", "ellipse", "rectangle_girat", "triangle", "poligonal", "pinzell",
                "imatge", "text"}},
        {"mesures", {"mesura", "mesura_preu", "mesura_data"}},
        {"fibs",
            {"fib", "fib_ext", "fib_canal", "fib_temps", "fib_ventall", "fib_temps_tendencia", "fib_cercles",
                "fib_espiral", "fib_arcs", "fib_falca", "ventall_forca", "forca", "forca_schiff",
                "forca_schiff_mod", "forca_interior", "gann_caixa", "gann_quadrat_fix", "gann_quadrat",
                "gann_ventall"}},
        {"patrons",
            {"xabcd", "cypher", "hch", "abcd", "triangle_patro", "tres_impulsos", "elliott_impuls",
                "elliott_correccio", "elliott_triangle", "elliott_doble", "elliott_triple",
                "linies_cicliques", "cicles_temps", "sinusoide", "previsio", "patro_barres", "fantasma",
                "sector"}},
        {"notes",
            {"fluorescent", "marcador_fletxa", "marca_amunt", "marca_avall", "cami", "arc", "corba",
                "corba_doble", "text_ancorat", "nota", "nota_preu", "xinxeta", "taula", "globus", "comentari",
                "etiqueta_preu", "senyal", "bandera", "emoji"}},
        {"posicions", {"llarg", "curt"}},
        {"volum", {"vwap", "perfil_fix", "perfil_ancorat"}},
    };
    return f;
}

// Anchors in units of the zone (0..1, y downward) by number of points: a
// zigzag that a pattern, a channel or a wave reads well from.
Punts puntsGenerics(int n)
{
    // In each list x grows from one point to the next, so anchors read as successive moments from
    // left to right.
    switch (n) {
    case 1:
        return {{0.5, 0.5}};
    case 2:
        return {{0.2, 0.75}, {0.8, 0.25}};
    case 3:
        return {{0.15, 0.7}, {0.5, 0.25}, {0.85, 0.55}};
    case 4:
        return {{0.1, 0.75}, {0.37, 0.3}, {0.63, 0.6}, {0.9, 0.2}};
    case 5:
        return {{0.08, 0.75}, {0.3, 0.25}, {0.5, 0.6}, {0.7, 0.35}, {0.92, 0.7}};
    case 6:
        return {{0.08, 0.85}, {0.25, 0.5}, {0.4, 0.65}, {0.6, 0.2}, {0.75, 0.4}, {0.92, 0.1}};
    case 7:
        return {{0.08, 0.75}, {0.22, 0.45}, {0.36, 0.6}, {0.5, 0.2}, {0.64, 0.6}, {0.78, 0.45}, {0.92, 0.75}};
    default:
        break;
    }
    // Counts above seven are spread evenly along the middle of the zone, from 0.1 to 0.9: nine
    // points lie 0.1 apart. A count of zero or less gives an empty list, and the max keeps the
    // divisor at one or more.
    Punts r;
    for (int i = 0; i < n; ++i)
        r << QPointF(0.1 + 0.8 * i / std::max(1, n - 1), 0.5);
    return r;
}

// A free-hand stroke: a wave across the zone.
Punts puntsALaMa(int n)
{
    Punts r;
    for (int i = 0; i < n; ++i) {
        // Needs n of at least 2, because u divides by n - 1. u runs from 0 to 1 over one full sine
        // period; as y grows downward, the wave crests at 0.2 a quarter of the way along and
        // bottoms out at 0.8 at three quarters.
        const double u = double(i) / (n - 1);
        r << QPointF(0.1 + 0.8 * u, 0.5 - 0.3 * std::sin(u * 2 * std::numbers::pi));
    }
    return r;
}

// Kinds whose shape reads better from other anchors than the zigzag.
const QHash<QString, Punts> &puntsPropis()
{
    // The length of an entry decides how many anchors the sample gets. The count declared by the
    // kind is not consulted for kinds listed here, so the two have to be kept in step by hand.
    static const QHash<QString, Punts> h{
        {QStringLiteral("canal"), {{0.1, 0.75}, {0.7, 0.45}, {0.2, 0.4}}},
        {QStringLiteral("canal_disjunt"), {{0.1, 0.45}, {0.7, 0.25}, {0.1, 0.6}}},
        {QStringLiteral("sostre_pla"), {{0.1, 0.8}, {0.75, 0.45}, {0.3, 0.25}}},
        {QStringLiteral("regressio"), {{0.1, 0.5}, {0.9, 0.5}}},
        {QStringLiteral("cercle"), {{0.5, 0.5}, {0.65, 0.25}}},
        {QStringLiteral("ellipse"), {{0.2, 0.5}, {0.8, 0.5}, {0.5, 0.25}}},
        {QStringLiteral("rectangle_girat"), {{0.2, 0.7}, {0.75, 0.35}, {0.85, 0.55}}},
        {QStringLiteral("poligonal"), {{0.5, 0.1}, {0.85, 0.4}, {0.7, 0.9}, {0.3, 0.9}, {0.15, 0.4}}},
        {QStringLiteral("fib"), {{0.15, 0.85}, {0.7, 0.15}}},
        {QStringLiteral("fib_ext"), {{0.1, 0.85}, {0.4, 0.3}, {0.6, 0.6}}},
        {QStringLiteral("fib_canal"), {{0.1, 0.8}, {0.6, 0.5}, {0.25, 0.6}}},
        {QStringLiteral("fib_temps"), {{0.1, 0.5}, {0.3, 0.5}}},
        {QStringLiteral("fib_temps_tendencia"), {{0.05, 0.7}, {0.2, 0.3}, {0.3, 0.5}}},
        {QStringLiteral("fib_cercles"), {{0.45, 0.5}, {0.55, 0.35}}},
        {QStringLiteral("fib_espiral"), {{0.45, 0.5}, {0.55, 0.35}}},
        {QStringLiteral("fib_arcs"), {{0.3, 0.9}, {0.5, 0.4}}},
        {QStringLiteral("fib_falca"), {{0.2, 0.5}, {0.7, 0.2}, {0.75, 0.75}}},
        {QStringLiteral("ventall_forca"), {{0.1, 0.5}, {0.5, 0.2}, {0.55, 0.8}}},
        {QStringLiteral("forca"), {{0.1, 0.5}, {0.45, 0.2}, {0.5, 0.8}}},
        {QStringLiteral("forca_schiff"), {{0.1, 0.5}, {0.45, 0.2}, {0.5, 0.8}}},
        {QStringLiteral("forca_schiff_mod"), {{0.1, 0.5}, {0.45, 0.2}, {0.5, 0.8}}},
        {QStringLiteral("forca_interior"), {{0.1, 0.5}, {0.45, 0.2}, {0.5, 0.8}}},
        {QStringLiteral("gann_caixa"), {{0.2, 0.85}, {0.75, 0.2}}},
        {QStringLiteral("gann_quadrat_fix"), {{0.2, 0.85}, {0.75, 0.2}}},
        {QStringLiteral("gann_quadrat"), {{0.2, 0.85}, {0.75, 0.2}}},
        {QStringLiteral("gann_ventall"), {{0.1, 0.9}, {0.4, 0.55}}},
        {QStringLiteral("vwap"), {{0.05, 0.5}}},
        {QStringLiteral("perfil_fix"), {{0.15, 0.2}, {0.85, 0.8}}},
        {QStringLiteral("perfil_ancorat"), {{0.3, 0.5}}},
        {QStringLiteral("linies_cicliques"), {{0.1, 0.5}, {0.25, 0.5}}},
        {QStringLiteral("cicles_temps"), {{0.1, 0.6}, {0.3, 0.6}}},
        {QStringLiteral("sinusoide"), {{0.1, 0.5}, {0.3, 0.25}}},
        {QStringLiteral("previsio"), {{0.15, 0.7}, {0.45, 0.35}, {0.8, 0.5}}},
        {QStringLiteral("patro_barres"), {{0.1, 0.5}, {0.45, 0.5}}},
        {QStringLiteral("fantasma"), {{0.55, 0.5}, {0.7, 0.3}, {0.8, 0.55}, {0.95, 0.2}}},
        {QStringLiteral("sector"), {{0.25, 0.75}, {0.85, 0.6}, {0.6, 0.15}}},
        {QStringLiteral("cami"), {{0.1, 0.7}, {0.35, 0.3}, {0.6, 0.6}, {0.9, 0.25}}},
        {QStringLiteral("marcador_fletxa"), {{0.3, 0.25}, {0.6, 0.65}}},
        {QStringLiteral("nota_preu"), {{0.3, 0.3}, {0.6, 0.7}}},
        {QStringLiteral("globus"), {{0.3, 0.3}, {0.55, 0.75}}},
        {QStringLiteral("nota"), {{0.2, 0.3}}},
        {QStringLiteral("comentari"), {{0.2, 0.3}}},
        {QStringLiteral("taula"), {{0.15, 0.2}}},
        {QStringLiteral("xinxeta"), {{0.3, 0.4}}},
        {QStringLiteral("text"), {{0.2, 0.5}}},
        {QStringLiteral("text_ancorat"), {{0.2, 0.4}}},
        {QStringLiteral("llarg"), {{0.15, 0.5}}},
        {QStringLiteral("curt"), {{0.15, 0.5}}},
        {QStringLiteral("imatge"), {{0.25, 0.25}, {0.75, 0.75}}},
        {QStringLiteral("mesura"), {{0.2, 0.7}, {0.75, 0.3}}},
        {QStringLiteral("mesura_preu"), {{0.2, 0.7}, {0.75, 0.3}}},
        {QStringLiteral("mesura_data"), {{0.2, 0.7}, {0.75, 0.3}}},
    };
    return h;
}

// Looks for anchors in order of preference: the kind's own entry, then the free-hand wave, then
// the zigzag for the number of points the kind declares. A code that has no Mena, or one whose
// count is not positive, gets four points.
Punts puntsUnitaris(const QString &mena)
{
    if (const auto it = puntsPropis().constFind(mena); it != puntsPropis().constEnd())
        return it.value();
    if (mena == QLatin1String("pinzell") || mena == QLatin1String("fluorescent"))
        return puntsALaMa(16);
    // The leading :: is needed because the parameter of the same name hides the function.
    const Mena *m = ::mena(mena);
    return puntsGenerics(m && m->punts > 0 ? m->punts : 4);
}

// Scales a unit position into the zone and asks the transform for the time and price there. In a
// zone that starts at x = 12 and is 200 wide, u.x = 0.5 becomes pixel 112. The result is empty
// when the transform has no point for that pixel.
std::optional<FigurePoint> puntDe(const ChartTransform &t, const QRectF &zona, QPointF u)
{
    return t.punt(QPointF(zona.left() + u.x() * zona.width(), zona.top() + u.y() * zona.height()));
}

} // namespace

// Each candle opens at the previous close. The generator is consumed in a fixed order (close,
// high, low, volume), so adding, removing or swapping a draw changes all the candles that follow
// and with them the rendered tiles.
QList<Candle> espelmesMostra(qsizetype n, quint32 llavor, qint64 pas)
{
    QRandomGenerator g(llavor);
    // Rounds the end down to a whole bar, so pas must not be zero. With 3600 the remainder is 800
    // and the last candle starts at 1699999200.
    const qint64 fi = 1700000000 - 1700000000 % pas;
    QList<Candle> r;
    r.reserve(n);
    double preu = 100;
    for (qsizetype i = 0; i < n; ++i) {
        const double obertura = preu;
        // A step moves the price by at most 1.5 % either way, so from 100 the close lands between
        // 98.5 and 101.5. The floor of 5 keeps a long falling walk positive.
        preu = std::max(5.0, preu * (1 + (g.generateDouble() - 0.5) * 0.03));
        // The wicks start from the larger and the smaller of open and close, so the high is never
        // below the body and the low never above it.
        const double dalt = std::max(obertura, preu) * (1 + g.generateDouble() * 0.006);
        const double baix = std::min(obertura, preu) * (1 - g.generateDouble() * 0.006);
        r.append({fi - (n - 1 - i) * pas, obertura, dalt, baix, preu, double(500 + g.bounded(1500))});
    }
    return r;
}

const QStringList &familiesFigures()
{
    // The lambda runs once, on the first call; later calls return the same list.
    static const QStringList r = [] {
        QStringList l;
        for (const Familia &f : families())
            l << QString::fromLatin1(f.nom);
        return l;
    }();
    return r;
}

// Scans the families in table order and returns the first that contains the kind.
QString familiaFigura(const QString &mena)
{
    for (const Familia &f : families())
        if (f.menes.contains(mena))
            return QString::fromLatin1(f.nom);
    return {};
}

// An empty name matches each family and joins their kinds in table order; a name outside the table
// matches none and gives an empty list.
QStringList menesDeFamilia(const QString &familia)
{
    QStringList r;
    for (const Familia &f : families())
        if (familia.isEmpty() || familia == QLatin1String(f.nom))
            r << f.menes;
    return r;
}

// Works in two ways: a few kinds are made by figuraNova from a single anchor, while the others
// take their whole list of unit anchors. Colour and the options of particular kinds are set
// afterwards, so they replace whatever figuraNova left in those fields.
Figure figuraMostra(const QString &mena, const ChartTransform &t, const QRectF &zona)
{
    const Punts unitaris = puntsUnitaris(mena);
    Figure f;
    // One-click kinds that build their other anchors from the pane.
    if (mena == QLatin1String("llarg") || mena == QLatin1String("curt")
        || mena == QLatin1String("text_ancorat")) {
        // If the transform cannot place the anchor, f stays as constructed; the size check further
        // down then keeps the code from indexing points that do not exist.
        if (const auto p = puntDe(t, zona, unitaris.constFirst()))
            f = figuraNova(mena, *p, t);
        if (mena == QLatin1String("text_ancorat")) {
            f.text = QStringLiteral("Text");
        } else if (f.p.size() == 3) {
            // A position as large as the zone leaves room for its labels:
            // stop and target a quarter of the zone from the entry (ratio 1),
            // its right edge at 0.8 of the zone.
            const double yE = t.y(f.p[0].preu),
                         d = 0.25 * zona.height() * (mena == QLatin1String("llarg") ? 1 : -1);
            // When there is no time for the right edge, the points made by figuraNova are left as
            // they are.
            if (const auto dreta = t.time(zona.left() + 0.8 * zona.width())) {
                f.p[1] = {*dreta, t.price(yE + d)};
                f.p[2] = {*dreta, t.price(yE - d)};
            }
        }
    } else {
        f.mena = mena;
        // Anchors the transform cannot place are skipped, so the drawing may end up with fewer
        // points than the list has.
        for (const QPointF &u : unitaris)
            if (const auto p = puntDe(t, zona, u))
                f.p << *p;
    }
    f.color = QStringLiteral("#2962ff");
    if (mena == QLatin1String("text"))
        f.text = QStringLiteral("Text");
    else if (mena == QLatin1String("imatge"))
        f.src = QStringLiteral("mostra");
    else if (mena == QLatin1String("taula"))
        f.taula = QList<QStringList>{{QStringLiteral("BTC"), QStringLiteral("+2.4%")},
            {QStringLiteral("ETH"), QStringLiteral("-0.8%")}};
    else if (mena == QLatin1String("tendencia"))
        f.etiquetes = true;
    else if (mena == QLatin1String("rectangle"))
        f.mig50 = true;
    else if (mena == QLatin1String("poligonal"))
        f.tancat = true;
    else if (mena == QLatin1String("vwap"))
        f.bandes = QList<double>{1, 2};
    else if (mena == QLatin1String("perfil_fix") || mena == QLatin1String("perfil_ancorat"))
        f.files = 24;
    return f;
}

// The picture is painted once and then handed out as implicitly shared copies, so asking for it
// repeatedly does not paint it again.
std::optional<QImage> ImatgesMostra::imatge(const QString &)
{
    static const QImage img = [] {
        QImage i(64, 48, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&i);
        QLinearGradient g(0, 0, 64, 48);
        g.setColorAt(0, QColor(0xf5, 0x9e, 0x0b));
        g.setColorAt(1, QColor(0x7c, 0x3a, 0xed));
        // The fill covers the whole image, which matters because a QImage created from a size
        // starts with undefined pixels.
        p.fillRect(i.rect(), g);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(QPointF(32, 24), 12, 12);
        return i;
    }();
    return img;
}

EscenaGrafic escenaRajola(bool fosc, QSize mida, double dpr)
{
    EscenaGrafic e;
    // Count and seed are fixed, so all tiles show the same candles and differ only in drawing,
    // theme, size and pixel ratio.
    e.candles = espelmesMostra(48, 11);
    e.mida = mida;
    e.dpr = dpr;
    e.opcions.indicadors.clear();
    e.opcions.dretaBarres = 4;
    // A fixed zone keeps the time labels the same on machines set to different time zones.
    e.opcions.zona = QStringLiteral("UTC");
    e.opcions.compteEnrere = false;
    e.tema = fosc ? TemaLlenc::fosc() : TemaLlenc::clar();
    return e;
}

namespace {
// The drawings of a tile as the canvas reads a chart's drawings: the first
// selected one is the selection, the others the multiple selection.
class FiguresMostra final : public FiguresLlenc {
public:
    // Indices outside the list are dropped. With three drawings and {2, 0, 5}, drawing 2 becomes
    // the selection, 0 joins the multiple selection and 5 is ignored. The bounds check reads
    // m_figures because the argument has already been moved from.
    FiguresMostra(QList<Figure> figures, const QList<int> &seleccionades)
        : m_figures(std::move(figures))
    {
        for (int i : seleccionades)
            if (i >= 0 && i < m_figures.size()) {
                // Tests whether the optional holds a value, so a selection of drawing 0 counts as
                // set.
                if (!m_seleccionada)
                    m_seleccionada = i;
                else
                    m_multiples << i;
            }
    }
    qsizetype count() const override { return m_figures.size(); }
    std::optional<int> seleccionada() const override { return m_seleccionada; }
    QSet<int> multiples() const override { return m_multiples; }
    const QList<Figure> &figures() const override { return m_figures; }

private:
    QList<Figure> m_figures;
    std::optional<int> m_seleccionada;
    QSet<int> m_multiples;
};
} // namespace

// Builds a fresh view for each call, feeds it the scene and paints it into an image. The view is a
// QWidget, so a QApplication must exist.
QImage renderitzaAmbFigures(const EscenaGrafic &e, const QList<Figure> &figures,
    const QList<int> &seleccionades, ChartTransform *transform)
{
    // Declared before the view, so both outlive it: the view is given their addresses.
    FiguresMostra dibuixos(figures, seleccionades);
    ImatgesMostra imatges;
    DrawingCanvasView v;
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(e.mida);
    v.setSimbolIMarc(e.simbol, e.marc);
    v.setOpcions(e.opcions);
    v.setTema(e.tema);
    v.setDecimals(e.decimals);
    v.setMarques(e.marques);
    v.setIndicadors(e.indicadors);
    v.setImatges(&imatges);
    v.setFigures(&dibuixos);
    EspelmaViva viva;
    v.setViva(&viva);
    v.setSerie(e.candles);
    viva.setEspelma(e.viva);
    // Freezes the view's clock so that the frame does not depend on the real time. A scene whose
    // ara is zero gets 754 seconds past the start of its last candle, which for the tile's series
    // is 1699999954; without candles the clock reads 0.
    const qint64 ara = e.ara ? e.ara : (e.candles.isEmpty() ? 0 : e.candles.constLast().time + 754);
    v.setRellotge([ara] { return ara; });
    // The buffer is in device pixels and fractions are cut off: 300 by 190 at a ratio of 1.25
    // gives 375 by 237. Setting the ratio on the image before rendering lets the view keep
    // painting in logical units.
    QImage img(QSize(int(e.mida.width() * e.dpr), int(e.mida.height() * e.dpr)),
        QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(e.dpr);
    img.fill(Qt::transparent);
    // Without the canvas's buttons: a tile shows the chart and its drawings.
    v.render(&img, {}, {}, QWidget::DrawWindowBackground);
    // Read after the render, so it describes the frame just painted. rajolaFigura relies on this
    // to place its anchors.
    if (transform)
        *transform = v.transformActual();
    return img;
}

QImage rajolaFigura(const QString &mena, bool seleccionada, bool fosc, double dpr)
{
    const EscenaGrafic e = escenaRajola(fosc, {300, 190}, dpr);
    // The transform of the tile's pane, from a first frame without drawings.
    ChartTransform t({}, {}, std::nullopt, std::nullopt, EscalaPreu::normal, std::nullopt);
    // Both passes use the same scene, so anchors computed from this frame's transform land in the
    // same place in the second.
    renderitzaAmbFigures(e, {}, {}, &t);
    // Leaves a margin of 12 pixels left and right and 14 above and below; a pane of 270 by 160
    // gives a zone of 246 by 132.
    const QRectF zona(QPointF(12, 14), t.size() - QSizeF(24, 28));
    const Figure f = figuraMostra(mena, t, zona);
    return renderitzaAmbFigures(e, {f}, seleccionada ? QList<int>{0} : QList<int>{});
}

// Each kind costs two calls to rajolaFigura, and each of those renders the chart twice, so the
// time grows by four chart renders per kind.
QImage galeriaFigures(const QStringList &menes, bool fosc, int columnes, double dpr)
{
    const TemaLlenc tema = fosc ? TemaLlenc::fosc() : TemaLlenc::clar();
    constexpr int W = 300, H = 190, peu = 20, marge = 8;
    // A cell holds two tiles with a gap between them and a line for the name above: 608 by 210.
    const int ampleCela = 2 * W + marge, altCela = peu + H;
    const int n = int(menes.size());
    // Never more columns than kinds, and at least one, which keeps the division below valid for an
    // empty list or a columnes of zero or less.
    const int cols = std::max(1, std::min(columnes, n));
    // Rounds up, so seven kinds in five columns take two rows. The image is then 3128 by 444
    // logical pixels.
    const int files = (n + cols - 1) / cols;
    const QSize mida(marge + cols * (ampleCela + 2 * marge), marge + files * (altCela + marge));
    QImage img(QSize(int(mida.width() * dpr), int(mida.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(tema.panell());
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(FontsLlenc::font(13, true));
    for (int i = 0; i < n; ++i) {
        // Kind 6 in a grid of five columns falls in column 1, row 1, so its cell starts at x =
        // 632, y = 226.
        const int x = marge + (i % cols) * (ampleCela + 2 * marge),
                  y = marge + (i / cols) * (altCela + marge);
        p.setPen(tema.text);
        p.drawText(QRectF(x, y, ampleCela, peu), Qt::AlignLeft | Qt::AlignVCenter, menes[i]);
        // The tile carries its own pixel ratio, so it takes up 300 by 190 logical pixels here
        // whatever dpr is.
        p.drawImage(QPointF(x, y + peu), rajolaFigura(menes[i], false, fosc, dpr));
        p.drawImage(QPointF(x + W + marge, y + peu), rajolaFigura(menes[i], true, fosc, dpr));
    }
    return img;
}
