/*
 * Paints chart drawings: a drawing's kind is looked up in a table to get a family, and the family
 * selects the painter that turns its time and price anchors into pixels. The main entry first
 * drops drawings that cannot reach the painted area, then builds the pen, cuts a hole for a label
 * lying on the line, runs the painter, and writes the label after that clip is gone. Strokes, box
 * fills and polygon fills go through shared helpers that cut geometry to the paintable area before
 * Qt sees it, because anchors can map far off the pane. Colour, pen and text measuring helpers
 * serve the other families' painters too.
 */
#include "Figures/PintorFigura.h"

#include "Figures/Canals.h"
#include "Figures/FigureHitTest.h"
#include "Figures/FontsLlenc.h"
#include "Figures/Geometria.h"
#include "Figures/Menes.h"
#include "Figures/PintorTrac.h"
#include "Figures/TextLlarg.h"
#include "Fonaments/Formatadors.h"
#include "Grafic/ChartTransform.h"
#include "Kit/AjudesPlataforma.h"
#include "Temes/TemaAplicada.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The visible fallback that colorFigura returns for a code it cannot read as six hexadecimal
// digits.
const QColor ambre = QColor::fromRgbF(0.91f, 0.71f, 0.30f);

// False when either coordinate is NaN or infinite. Painters test this before comparing positions,
// since each ordered comparison with NaN is false and would let a bad point slip through a range
// check.
bool finit(QPointF a)
{
    return std::isfinite(a.x()) && std::isfinite(a.y());
}

QColor ambOpacitat(QColor c, double opacitat)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacitat, 0.0, 1.0)));
    return c;
}

// The length of one dash period of a pen, in points; 0 for a solid pen.
double periodeGuions(const QPen &pen)
{
    // A zero period tells retallaSegment that there is no dash phase to keep.
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return 0;
    // Qt stores dashes in pen widths, so the sum is scaled back to points: pattern {3, 2} on a pen
    // of width 2 gives 5 * 2 = 10. This undoes the division in ambGuions and must use the same
    // unit rule for zero width.
    const double unitat = pen.widthF() > 0 ? pen.widthF() : 1;
    double s = 0;
    for (qreal d : pen.dashPattern())
        s += d;
    return s * unitat;
}

// Liang–Barsky: the part of a segment inside a rectangle. When the start is
// cut, it moves back to a whole number of dash periods from the segment's own
// start, so that the dashes on screen do not shift as the segment scrolls
// out of the area.
std::optional<std::pair<QPointF, QPointF>> retallaSegment(
    QPointF a, QPointF b, const QRectF &r, double periode)
{
    // The differences are tested as well as the ends, because two finite but huge coordinates can
    // overflow to infinity when subtracted.
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    if (!finit(a) || !finit(b) || !std::isfinite(dx) || !std::isfinite(dy))
        return std::nullopt;
    double t0 = 0, t1 = 1;
    // Narrows the kept range t0..t1 against one side: p is the movement towards that side and q
    // the room left before it. With a.x = -10, b.x = 30 and the left side at 0, p = -40 and q =
    // -10, so u = 0.25 and the segment enters after a quarter of its length.
    const auto talla = [&](double p, double q) {
        // Parallel to this side: there is no crossing to compute, and dividing by p would fail, so
        // the segment stays only if it already lies on the inner side.
        if (p == 0)
            return q >= 0;
        const double u = q / p;
        // A negative p means the segment is coming in through this side, so it can only push the
        // start later; a positive p can only pull the end earlier. Once start and end would cross,
        // nothing is inside.
        if (p < 0) {
            if (u > t1)
                return false;
            t0 = std::max(t0, u);
        } else {
            if (u < t0)
                return false;
            t1 = std::min(t1, u);
        }
        return true;
    };
    // The signs pair up: left and top use the negated movement, right and bottom the plain one.
    // The chain stops at the first side that rejects the segment.
    if (!talla(-dx, a.x() - r.left()) || !talla(dx, r.right() - a.x()) || !talla(-dy, a.y() - r.top())
        || !talla(dy, r.bottom() - a.y()))
        return std::nullopt;
    // With length 100, period 10 and t0 = 0.37, floor(3.7) gives 3 whole periods, so the start
    // becomes 0.3. The result may therefore begin up to one period outside the rectangle, which is
    // harmless for a stroke.
    if (t0 > 0 && periode > 0) {
        const double llarg = std::hypot(dx, dy);
        if (llarg > 0 && std::isfinite(llarg))
            t0 = std::floor(t0 * llarg / periode) * periode / llarg;
    }
    return std::pair{QPointF(a.x() + t0 * dx, a.y() + t0 * dy), QPointF(a.x() + t1 * dx, a.y() + t1 * dy)};
}

// Sutherland–Hodgman against each side of a rectangle: the part of a
// polygon inside it. Inside a convex window the cut keeps what the non-zero
// fill covers there, and a polygon reaching 1e12 points off the pane is
// filled as a polygon the size of the pane.
QPolygonF retallaPoligon(const QPolygonF &poligon, const QRectF &r)
{
    // Each pass below cuts against one side and hands its output to the next, so the four cuts add
    // up to the rectangle.
    QPolygonF actual = poligon;
    // Here dins says whether a vertex is on the inner side and tall gives the point where an edge
    // crosses that side.
    const auto costat = [&actual](auto dins, auto tall) {
        QPolygonF nou;
        for (qsizetype i = 0; i < actual.size(); ++i) {
            // The index wraps, so the closing edge from the last vertex to the first is cut like
            // the others.
            const QPointF a = actual.at(i), b = actual.at((i + 1) % actual.size());
            const bool da = dins(a), db = dins(b);
            if (da)
                nou << a;
            // An edge contributes its crossing point just when its ends are on different sides.
            // That also keeps the divisions in enX and enY valid, because such ends cannot share
            // the coordinate being cut.
            if (da != db)
                nou << tall(a, b);
        }
        actual = nou;
    };
    // Crossing with a vertical side: x is set to the side exactly, not interpolated, so the next
    // passes see no rounding error in it.
    const auto enX = [](QPointF a, QPointF b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto enY = [](QPointF a, QPointF b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    // A vertex exactly on a side counts as inside, for all four sides, so a polygon that just
    // touches the rectangle's edge keeps those vertices.
    costat([&](QPointF q) { return q.x() >= r.left(); },
        [&](QPointF a, QPointF b) { return enX(a, b, r.left()); });
    costat([&](QPointF q) { return q.x() <= r.right(); },
        [&](QPointF a, QPointF b) { return enX(a, b, r.right()); });
    costat([&](QPointF q) { return q.y() >= r.top(); },
        [&](QPointF a, QPointF b) { return enY(a, b, r.top()); });
    costat([&](QPointF q) { return q.y() <= r.bottom(); },
        [&](QPointF a, QPointF b) { return enY(a, b, r.bottom()); });
    return actual;
}

// A figure bigger than this is no drawing anyone can see the outline of; a
// path of that size would only make the stroker work for nothing.
constexpr double mesuraMaxima = 1e6;

// The base pen of the drawings. Flat caps end a stroke exactly at its point, where Qt's default
// square cap would add half a width at each end and lengthen every dash.
QPen llapisSolid(const QColor &c, double gruix)
{
    QPen pen(c, gruix);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// Writes the lines of a caption box from its top-left corner. The insets of 5 at the left and 3 at
// the top match the 10 and 6 that ampleCapsa and capsaText add to the box size, so they must
// change together.
void pintaLinies(QPainter &p, const QStringList &linies, double esquerra, double dalt, double h,
    const QFont &lletra, const QColor &color)
{
    const QFontMetricsF fm(lletra);
    p.setFont(lletra);
    p.setPen(color);
    for (qsizetype i = 0; i < linies.size(); ++i) {
        // The vertical middle of line i: with dalt = 0 and h = 13, the first line is centred at
        // 9.5 and the second at 22.5. The draw call takes a baseline, so half the text height is
        // subtracted and the ascent added back.
        const double centre = dalt + 3 + double(i) * h + h / 2;
        p.drawText(
            QPointF(esquerra + 5, centre - (fm.ascent() + fm.descent()) / 2 + fm.ascent()), linies.at(i));
    }
}

// The kinds' painters, in the order the first matching row wins.
enum class Familia {
    canal,
    fibs,
    volum,
    patro,
    nota,
    // Filled mostly from the table of kinds rather than from a list of codes; see the loop in
    // taulaFamilies.
    linia,
    horitzontal,
    puntual,
    rectangle,
    fib,
    cercle,
    elipse,
    polilinia,
    posicio,
    mesura,
    imatge,
    text,
    // No painter for the kind. Such a drawing still goes through dibuixaFigura and can show its
    // label.
    cap
};

// Maps a kind's code to its family. It is built once, on the first call, and only read afterwards.
const QHash<QString, Familia> &taulaFamilies()
{
    static const QHash<QString, Familia> t = [] {
        QHash<QString, Familia> r;
        // Inserts a code only if no earlier row has it, so the order of the calls below is part of
        // the result.
        const auto posa = [&r](std::initializer_list<const char *> codis, Familia f) {
            for (const char *c : codis) {
                const QString k = QString::fromLatin1(c);
                if (!r.contains(k))
                    r.insert(k, f);
            }
        };
        posa({"linia_info", "angle_tendencia", "canal", "regressio", "sostre_pla", "canal_disjunt"},
            Familia::canal);
        posa({"fib_ext", "fib_canal", "fib_temps", "fib_ventall", "fib_temps_tendencia", "fib_cercles",
                 "fib_espiral", "fib_arcs", "fib_falca", "ventall_forca", "forca", "forca_schiff",
                 "forca_schiff_mod", "forca_interior", "gann_caixa", "gann_quadrat_fix", "gann_quadrat",
                 "gann_ventall"},
            Familia::fibs);
        posa({"vwap", "perfil_fix", "perfil_ancorat"}, Familia::volum);
        posa({"xabcd", "cypher", "hch", "abcd", "triangle_patro", "tres_impulsos", "elliott_impuls",
                 "elliott_correccio", "elliott_triangle", "elliott_doble", "elliott_triple",
                 "linies_cicliques", "cicles_temps", "sinusoide", "previsio", "patro_barres", "fantasma",
                 "sector"},
            Familia::patro);
        posa({"fluorescent", "marcador_fletxa", "marca_amunt", "marca_avall", "cami", "arc", "corba",
                 "corba_doble", "text_ancorat", "nota", "nota_preu", "xinxeta", "taula", "globus",
                 "comentari", "etiqueta_preu", "senyal", "bandera", "emoji"},
            Familia::nota);
        // Every kind the table marks as a straight line, of those not taken.
        for (auto it = menes().cbegin(); it != menes().cend(); ++it)
            if (it->esLinia && !r.contains(it.key()))
                r.insert(it.key(), Familia::linia);
        // These rows run after the loop over the table, so a code the loop has already taken as a
        // straight line keeps that family and its row here has no effect.
        posa({"horitzontal"}, Familia::horitzontal);
        posa({"ray_horitzontal", "vertical", "creu"}, Familia::puntual);
        posa({"rectangle"}, Familia::rectangle);
        posa({"fib"}, Familia::fib);
        posa({"cercle"}, Familia::cercle);
        posa({"ellipse", "rectangle_girat"}, Familia::elipse);
        posa({"triangle", "poligonal", "pinzell"}, Familia::polilinia);
        posa({"llarg", "curt"}, Familia::posicio);
        posa({"mesura", "mesura_preu", "mesura_data"}, Familia::mesura);
        posa({"imatge"}, Familia::imatge);
        posa({"text"}, Familia::text);
        return r;
    }();
    return t;
}

// An unknown kind yields cap instead of failing.
Familia familiaDe(const QString &mena)
{
    return taulaFamilies().value(mena, Familia::cap);
}

// Notes write their own text, so caixaForat cuts no hole for them.
bool esMenaNota(const QString &mena)
{
    return familiaDe(mena) == Familia::nota;
}

// The pixel position of a drawing with exactly one anchor. Nothing is returned for another number
// of anchors or when the time has no x; the y is not tested, so callers or the stroke helpers must
// check that it is finite.
std::optional<QPointF> puntUnic(const Figure &f, const ChartTransform &t)
{
    if (f.p.size() != 1)
        return std::nullopt;
    const auto x = t.x(f.p.at(0).t);
    if (!x)
        return std::nullopt;
    return QPointF(*x, t.y(f.p.at(0).preu));
}

// The same for exactly two anchors. They keep their stored order and are not sorted, which
// dibuixaCercle needs to tell the centre from the edge point.
std::optional<std::pair<QPointF, QPointF>> dosPunts(const Figure &f, const ChartTransform &t)
{
    if (f.p.size() != 2)
        return std::nullopt;
    const auto x1 = t.x(f.p.at(0).t), x2 = t.x(f.p.at(1).t);
    if (!x1 || !x2)
        return std::nullopt;
    return std::pair{QPointF(*x1, t.y(f.p.at(0).preu)), QPointF(*x2, t.y(f.p.at(1).preu))};
}

// Paints what geometriaCanal has worked out in pixels, from the bottom up: the fill, the solid
// lines, the dashed lines and then the label box, so that each stays readable over the one before.
void dibuixaCanal(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, bool fonsClar)
{
    const auto g = geometriaCanal(f, t);
    if (!g)
        return;
    if (g->ple)
        omplePoligon(p, *g->ple, ambOpacitat(colorOmpliment(f, fonsClar), opacitatOmpliment(f)));
    traca(p, g->linies, estil);
    // These lines are dashed 6 on and 4 off even when the drawing's own pen is solid or dotted;
    // width and colour stay those of the pen.
    traca(p, g->discontinues, ambGuions(estil, {6, 4}));
    if (g->etiqueta)
        capsaText({g->etiqueta->text}, g->etiqueta->punt, color, true, 11, p);
}

// Fills the box, strokes its border and optionally marks its middle. The sides come from rangX, so
// a box extended left or right reaches the pane's edge instead of its anchor.
void dibuixaRectangle(const Figure &f, bool seleccionada, QPainter &p, const ChartTransform &t,
    const QPen &estil, bool fonsClar)
{
    const auto pp = dosPunts(f, t);
    if (!pp)
        return;
    const auto [a, b] = *pp;
    const auto [esquerra, dreta] = rangX(f, a, b, t.size().width());
    const QRectF caixa(esquerra, std::min(a.y(), b.y()), dreta - esquerra, std::abs(b.y() - a.y()));
    if (!std::isfinite(caixa.left()) || !std::isfinite(caixa.top()) || !std::isfinite(caixa.width())
        || !std::isfinite(caixa.height()))
        return;
    ompleCaixa(p, caixa, ambOpacitat(colorOmpliment(f, fonsClar), opacitatOmpliment(f)));
    // A selected box shows its border even when the border is turned off, so that the selection is
    // visible.
    if (!f.senseVora.value_or(false) || seleccionada) {
        // A box reaching far off the pane is cut to the painted area (its
        // cut sides then lie beyond the margin, out of sight) and stroked as
        // one closed path, so that its visible corners keep their joins.
        const QRectF area = areaPintable(p, 16 + estil.widthF());
        // Clamps each side separately to the painted area; only the sides that stick out are
        // moved.
        const double l = std::max(caixa.left(), area.left()), r = std::min(caixa.right(), area.right());
        const double d = std::max(caixa.top(), area.top()), b = std::min(caixa.bottom(), area.bottom());
        // Fails when the box misses the area, and also when its width is negative: extended to the
        // right with anchors at 900 and 950 on a pane 800 wide, rangX gives 900 to 800. Equality
        // passes, so a box with no height is still stroked as a line.
        if (l <= r && d <= b) {
            QPainterPath vora;
            vora.addRect(QRectF(QPointF(l, d), QPointF(r, b)));
            p.strokePath(vora, estil);
        }
    }
    if (f.mig50.value_or(false)) {
        // No colour code means black or white, whichever contrasts with the background.
        const QColor contrast = colorFigura(std::nullopt, fonsClar);
        // The middle is taken in pixels and the price is read back from that pixel, so the number
        // matches the line as drawn whatever scale the transform uses.
        const double mig = caixa.center().y();
        traca(p, {{QPointF(caixa.left(), mig), QPointF(caixa.right(), mig)}}, llapisSolid(contrast, 0.25));
        const QFont lletra = FontsLlenc::fontFigura(11);
        const QFontMetricsF fm(lletra);
        p.setFont(lletra);
        p.setPen(contrast);
        // Bottom-left corner of the text at (left + 4, middle − 3).
        p.drawText(QPointF(caixa.left() + 4, mig - 3 - fm.descent()), xifresSignificatives(t.price(mig), 6));
    }
}

// The first anchor is the centre and the second lies on the circle.
void dibuixaCercle(const Figure &f, QPainter &p, const ChartTransform &t, const QPen &estil, bool fonsClar)
{
    const auto pp = dosPunts(f, t);
    if (!pp)
        return;
    const QPointF c = pp->first;
    // The minimum radius keeps a circle visible as a dot when both anchors fall on the same pixel.
    const double r = std::max(0.5, distancia(pp->first, pp->second));
    if (!finit(c) || !std::isfinite(r) || r > mesuraMaxima)
        return;
    const QRectF area = areaPintable(p, 16 + estil.widthF());
    // Tests the square around the circle, with a margin for the pen, before any path is built.
    if (!area.intersects(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)))
        return;
    QPainterPath cami;
    cami.addEllipse(c, r, r);
    // The fill goes first: a see-through one is painted with hard edges, which the outline then
    // covers.
    ompleCami(p, cami, ambOpacitat(colorOmpliment(f, fonsClar), opacitatOmpliment(f)));
    p.strokePath(cami, estil);
}

// Serves both the ellipse and the turned rectangle, which share the centre, half sizes and angle
// that eix finds from the anchors.
void dibuixaElipse(const Figure &f, QPainter &p, const ChartTransform &t, const QPen &estil, bool fonsClar)
{
    const auto px = puntsEnPixels(f, t);
    if (!px)
        return;
    const auto e = eix(*px);
    if (!e)
        return;
    if (!finit(e->centre) || !std::isfinite(e->rx) || !std::isfinite(e->ry) || !std::isfinite(e->angle)
        || e->rx > mesuraMaxima || e->ry > mesuraMaxima)
        return;
    // The half diagonal bounds the shape at any angle: half sizes 30 and 40 give 50, so a square
    // reaching 50 from the centre holds it however it is turned.
    const double radi = std::hypot(e->rx, e->ry);
    const QRectF area = areaPintable(p, 16 + estil.widthF());
    if (!area.intersects(QRectF(e->centre.x() - radi, e->centre.y() - radi, 2 * radi, 2 * radi)))
        return;
    // From here the painter's origin is the centre and its axes follow the shape, so the box is
    // drawn upright around zero. The early returns come before this, which keeps save and restore
    // paired.
    p.save();
    p.translate(e->centre);
    p.rotate(qRadiansToDegrees(e->angle));
    const QRectF caixa(-e->rx, -e->ry, 2 * e->rx, 2 * e->ry);
    QPainterPath cami;
    // Any other kind that reaches this painter is drawn as a rectangle.
    if (f.mena == QLatin1String("ellipse"))
        cami.addEllipse(caixa);
    else
        cami.addRect(caixa);
    ompleCami(p, cami, ambOpacitat(colorOmpliment(f, fonsClar), opacitatOmpliment(f)));
    p.strokePath(cami, estil);
    p.restore();
}

// Draws the picture stretched over the box between the two anchors, or a dashed box when no
// picture is available.
void dibuixaImatge(const Figure &f, bool seleccionada, QPainter &p, const ChartTransform &t,
    const QColor &color, FontImatges *imatges)
{
    const auto pp = dosPunts(f, t);
    if (!pp)
        return;
    const auto [a, b] = *pp;
    // Normalised by hand, so that swapped anchors give the same box and the picture is not
    // mirrored.
    const QRectF caixa(
        std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    if (!finit(caixa.topLeft()) || !finit(caixa.bottomRight()))
        return;
    // Stays empty when the drawing names no source or the caller gave no image provider.
    std::optional<QImage> img;
    if (f.src && imatges)
        img = imatges->imatge(*f.src);
    // The four sides as separate segments, shared by the placeholder and the selection outline;
    // traca cuts them, so the box may be of any finite size.
    const QList<SegmentPx> vores{{caixa.topLeft(), caixa.topRight()}, {caixa.topRight(), caixa.bottomRight()},
        {caixa.bottomRight(), caixa.bottomLeft()}, {caixa.bottomLeft(), caixa.topLeft()}};
    if (img && !img->isNull()) {
        if (caixa.width() <= mesuraMaxima && caixa.height() <= mesuraMaxima
            && areaPintable(p).intersects(caixa)) {
            p.save();
            // The stored opacity is a percentage and multiplies the painter's, so a caller that
            // already draws faintly keeps its effect.
            p.setOpacity(p.opacity() * std::clamp(f.opacitatEfectiva() / 100, 0.0, 1.0));
            // A kept copy at the box's device size, laid on whole device
            // pixels, is copied rather than scaled on every frame.
            const QTransform dt = p.deviceTransform();
            std::optional<QImage> copia;
            QRectF desti;
            // A prescaled copy fits only when the box stays upright and unmirrored on the device.
            // Rotation, shear or a flip leaves copia empty and takes the smooth scaling below.
            if (imatges && dt.type() <= QTransform::TxScale && dt.m11() > 0 && dt.m22() > 0) {
                const QRectF dev = dt.mapRect(caixa);
                // Rounds the edges and derives the size from them: a device box from 10.4 to 60.6
                // starts at 10 and is 61 - 10 = 51 pixels wide. Rounding the width on its own
                // would give 50 and leave the right edge short.
                const QPoint origen(qRound(dev.left()), qRound(dev.top()));
                const QSize pixels(qRound(dev.right()) - origen.x(), qRound(dev.bottom()) - origen.y());
                if (pixels.width() > 0 && pixels.height() > 0) {
                    copia = imatges->escalada(*img, pixels);
                    // Mapped back to the painter's units, so that after its transform the copy
                    // lands exactly on the whole pixels chosen above.
                    desti = dt.inverted().mapRect(QRectF(origen, pixels));
                }
            }
            if (copia && !copia->isNull()) {
                p.drawImage(desti, *copia, QRectF(copia->rect()));
            } else {
                // The hint is changed between save and restore, so it does not leak into later
                // drawings.
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(caixa, *img);
            }
            p.restore();
        }
    } else {
        traca(p, vores, ambGuions(llapisSolid(color, 1), {4, 4}));
    }
    // Drawn last, over the picture or over the dashed placeholder.
    if (seleccionada)
        traca(p, vores, llapisSolid(color, 1));
}

} // namespace

// ---------------------------------------------------------------- shared helpers

QColor colorFigura(const std::optional<QString> &hex, bool fonsClar)
{
    // Turns a stored colour code into a colour. Every leading and trailing # is stripped and case
    // is ignored, so "##2FC3BA#" reads as "2fc3ba".
    QString c = hex.value_or(QString());
    qsizetype i = 0, j = c.size();
    while (i < j && c.at(i) == QLatin1Char('#'))
        ++i;
    while (j > i && c.at(j - 1) == QLatin1Char('#'))
        --j;
    c = c.mid(i, j - i).toLower();
    // A missing or empty code, pure black and pure white all mean the colour that contrasts with
    // the background, so such drawings stay visible when the theme changes.
    if (c.isEmpty() || c == QLatin1String("fff") || c == QLatin1String("000") || c == QLatin1String("ffffff")
        || c == QLatin1String("000000"))
        return fonsClar ? QColor(Qt::black) : QColor(Qt::white);
    // Short codes other than fff and 000 are not expanded; they get the fallback colour, like any
    // other wrong length.
    if (c.size() != 6)
        return ambre;
    // Hexadecimal digits only: no sign, no "0x", no blanks.
    for (QChar ch : std::as_const(c))
        if (!((ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))))
            return ambre;
    // The check above guarantees six hexadecimal digits, so the conversion cannot fail: "2fc3ba"
    // becomes 47, 195, 186.
    const uint v = c.toUInt(nullptr, 16);
    return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

// The fill colour, or the stroke colour when none is set. The test for an empty string matters:
// passed on to colorFigura, it would give black or white instead of the drawing's colour.
QColor colorOmpliment(const Figure &f, bool fonsClar)
{
    if (f.fons && !f.fons->isEmpty())
        return colorFigura(f.fons, fonsClar);
    return colorFigura(f.color, fonsClar);
}

// Turns the stored percentage into a fraction from 0 to 1: 25 gives 0.25 and 250 is held at 1. A
// missing or non-finite value gives 0.12.
double opacitatOmpliment(const Figure &f)
{
    const double o = f.ompliment ? *f.ompliment / 100 : 0.12;
    return std::isfinite(o) ? std::clamp(o, 0.0, 1.0) : 0.12;
}

// Builds the pen from the stored pattern name and width; a missing or unknown name gives a solid
// line.
QPen estilTrac(const std::optional<QString> &trac, double gruix, const QColor &color)
{
    // A width that is not a number, or absurdly large, would make every
    // stroke of the frame slow or undefined; such records are edited by hand.
    if (!std::isfinite(gruix) || gruix < 0)
        gruix = 1;
    gruix = std::min(gruix, 100.0);
    QPen pen = llapisSolid(color, gruix);
    if (trac == QLatin1String("discontinu"))
        return ambGuions(pen, {6, 4});
    if (trac == QLatin1String("punts")) {
        // Dots are dashes as long as the pen is wide, with a gap that grows with it: width 2 gives
        // 2 on and 8 off. The minimum of 1 keeps hairlines dotted, with 1 on and 5 off.
        const double w = std::max(gruix, 1.0);
        return ambGuions(pen, {w, 3 * w + 2});
    }
    return pen;
}

// Returns a copy of the pen with the given dash and gap lengths in points. Lengths alternate, dash
// first, and must come in pairs, as Qt requires; an empty list makes the pen solid.
QPen ambGuions(const QPen &estil, const QList<double> &guionsPunts)
{
    QPen pen = estil;
    if (guionsPunts.isEmpty()) {
        pen.setStyle(Qt::SolidLine);
        return pen;
    }
    // Qt measures dashes in pen widths (a cosmetic or zero width counts 1).
    const double unitat = pen.widthF() > 0 ? pen.widthF() : 1;
    QList<qreal> patro;
    patro.reserve(guionsPunts.size());
    // The small minimum keeps zero or negative lengths out of the pattern, since Qt expects
    // positive entries.
    for (double d : guionsPunts)
        patro << std::max(d, 1e-3) / unitat;
    pen.setDashPattern(patro);
    pen.setDashOffset(0);
    return pen;
}

// The size a text takes when pintaTextFigura draws it. Both must choose the same way among long,
// multi-line and single-line text, or boxes and holes would no longer fit the words.
QSizeF midaTextPintat(const QFont &lletra, const QString &text)
{
    // A long text is measured once with its layout, without hashing it.
    if (TextLlarg::esLlarg(text))
        return TextLlarg::mida(*TextLlarg::disposicio(lletra, text));
    // The key holds pixel size, weight and slant but no family, so callers are expected to pass
    // fonts of one family, sized in pixels.
    struct Clau {
        int px;
        int estil;
        QString text;
        bool operator==(const Clau &) const = default;
    };
    struct Hash {
        size_t operator()(const Clau &c) const { return qHash(c.text) ^ size_t(c.px * 8 + c.estil); }
    };
    // Shared by every call and not locked, so measuring belongs to a single thread.
    static std::unordered_map<Clau, QSizeF, Hash> cau;
    // Packs the style into one number: bold in bit 0, italic in bit 1 and the weight above them.
    // Bold italic at weight 700 gives 1 + 2 + 2800 = 2803.
    Clau k{
        lletra.pixelSize(), (lletra.bold() ? 1 : 0) + (lletra.italic() ? 2 : 0) + lletra.weight() * 4, text};
    const auto it = cau.find(k);
    if (it != cau.end())
        return it->second;
    // Bounds the memory by dropping everything at once. The test comes before the insertion, so
    // the map can reach 4097 entries before the next new text clears it.
    if (cau.size() > 4096)
        cau.clear();
    const QFontMetricsF fm(lletra);
    // The huge rectangle only gives the text room; without a wrapping flag, lines break just at
    // the newlines. A single line uses its advance and the line height, which is cheaper.
    const QSizeF mida = text.contains(QLatin1Char('\n'))
        ? fm.boundingRect(QRectF(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).size()
        : QSizeF(fm.horizontalAdvance(text), fm.height());
    cau.emplace(std::move(k), mida);
    return mida;
}

// Works out everything needed to write a drawing's label: text, font, colour, the point it hangs
// from and which part of its box sits on that point. Nothing is returned without text or without a
// finite anchor.
std::optional<TextFigura> textFigura(const Figure &f, const ChartTransform &t, bool fonsClar)
{
    if (!f.text || f.text->isEmpty())
        return std::nullopt;
    const auto a = ancoratgeTextFigura(f, t);
    if (!a || !finit(*a))
        return std::nullopt;
    TextFigura r;
    r.text = *f.text;
    r.lletra
        = FontsLlenc::fontFigura(f.lletraEfectiva(), f.negreta.value_or(false), f.cursiva.value_or(false));
    r.color = f.textColor && !f.textColor->isEmpty() ? colorFigura(f.textColor, fonsClar)
                                                     : colorFigura(f.color, fonsClar);
    // Here ax and ay are fractions of the text box placed on the point: 0 is its left or top edge,
    // 1 its right or bottom. The starting values put the text above the point and to its right.
    double x = a->x(), y = a->y(), ax = 0, ay = 1;
    // The label is centred on the line, hung 3 below it or, for any other value, stood 3 above it.
    // With an anchor at (100, 50) and neither option set, the bottom-left corner ends at (105,
    // 47).
    if (f.textOn == QLatin1String("mig")) {
        ay = 0.5;
    } else if (f.textOn == QLatin1String("baix")) {
        y += 3;
        ay = 0;
    } else {
        y -= 3;
    }
    // The offset of 5 moves the text inwards from the anchor on either side; centred text needs
    // none.
    if (f.textH == QLatin1String("centre")) {
        ax = 0.5;
    } else if (f.textH == QLatin1String("dreta")) {
        x -= 5;
        ax = 1;
    } else {
        x += 5;
    }
    r.punt = QPointF(x, y);
    r.ancorat = QPointF(ax, ay);
    return r;
}

namespace {
// Moves back from the point by the anchored fraction of the size: a 40 by 12 text hung from (100,
// 50) at (0.5, 1) has its top-left corner at (80, 38).
QRectF caixaText(const TextFigura &t)
{
    const QSizeF m = midaTextPintat(t.lletra, t.text);
    return QRectF(t.punt - QPointF(m.width() * t.ancorat.x(), m.height() * t.ancorat.y()), m);
}
} // namespace

namespace {
// The box a label placed on the line cuts out of it, or nothing.
std::optional<QRectF> caixaForat(const Figure &f, const ChartTransform &t, bool fonsClar)
{
    // Only a label set on the middle of the line needs a hole. The text and note kinds are left
    // out because their text is the drawing itself.
    if (f.textOn != QLatin1String("mig") || f.mena == QLatin1String("text") || esMenaNota(f.mena))
        return std::nullopt;
    if (const Mena *m = mena(f.mena); m && m->esCaixa)
        return std::nullopt;
    const auto text = textFigura(f, t, fonsClar);
    if (!text)
        return std::nullopt;
    // Leaves a gap of 4 at the sides and 3 above and below, so the line does not touch the
    // letters.
    return caixaText(*text).adjusted(-4, -3, 4, 3);
}

// Leaves the box out of everything painted next. An antialiased even-odd
// path clip makes the raster engine build a coverage mask of the whole pane
// for every such drawing; a box grown to whole pixels gives the same pixels
// as that clip would for the grown box, as a region of four rectangles that
// costs next to nothing. Only a painter turned or scaled takes the path.
void tallaForat(QPainter &p, const QRectF &caixa)
{
    // The clip stays on the painter, so the caller must save before and restore after, as
    // dibuixaFigura does.
    const QTransform &m = p.worldTransform();
    // The region has whole coordinates, so it matches the pixels only under a shift by whole
    // units.
    const bool enters
        = m.type() <= QTransform::TxTranslate && m.dx() == std::round(m.dx()) && m.dy() == std::round(m.dy());
    if (enters && finit(caixa.topLeft()) && finit(caixa.bottomRight())) {
        const QRectF area = areaPintable(p, 64);
        // Regions use int coordinates; this limit keeps the rounded area well inside their range,
        // and anything larger takes the path below.
        if (std::abs(area.left()) < 1e9 && std::abs(area.top()) < 1e9 && std::abs(area.right()) < 1e9
            && std::abs(area.bottom()) < 1e9) {
            // Both boxes are rounded outwards, so a hole from 10.3 to 20.6 becomes 10 to 21 and
            // covers the label's box entirely.
            const QRegion fora = QRegion(area.toAlignedRect()).subtracted(QRegion(caixa.toAlignedRect()));
            p.setClipRegion(fora, Qt::IntersectClip);
            return;
        }
    }
    // Under the even-odd rule a point in the big rectangle alone counts once and is kept, while
    // one inside the label's box counts twice and is left out.
    QPainterPath cami;
    cami.setFillRule(Qt::OddEvenFill);
    cami.addRect(QRectF(-1000000, -1000000, 2000000, 2000000));
    cami.addRect(caixa);
    p.setClipPath(cami, Qt::IntersectClip);
}
} // namespace

// Gives the same hole as a path for callers that clip by themselves; nothing is returned when the
// label needs none.
std::optional<QPainterPath> foratDelText(const Figure &f, const ChartTransform &t, bool fonsClar)
{
    const auto caixa = caixaForat(f, t, fonsClar);
    if (!caixa)
        return std::nullopt;
    QPainterPath cami;
    cami.setFillRule(Qt::OddEvenFill);
    cami.addRect(QRectF(-1000000, -1000000, 2000000, 2000000));
    cami.addRect(*caixa);
    return cami;
}

// Writes a label resolved by textFigura, skipping it when its box is not finite or misses the
// painted area.
void pintaTextFigura(QPainter &p, const TextFigura &text)
{
    const QRectF caixa = caixaText(text);
    if (!finit(caixa.topLeft()) || !areaPintable(p).intersects(caixa))
        return;
    p.setFont(text.lletra);
    p.setPen(text.color);
    // The branches mirror those of midaTextPintat. The first two start from the top-left corner,
    // while the single-line call takes a baseline and so adds the ascent.
    if (TextLlarg::esLlarg(text.text))
        TextLlarg::dibuixaComQt(p, *TextLlarg::disposicio(text.lletra, text.text), caixa.topLeft());
    else if (text.text.contains(QLatin1Char('\n')))
        p.drawText(caixa, Qt::AlignLeft | Qt::AlignTop, text.text);
    else
        p.drawText(QPointF(caixa.left(), caixa.top() + QFontMetricsF(text.lletra).ascent()), text.text);
}

// The width of the widest line plus 5 of padding on each side. It measures with the regular font
// that capsaText draws with, so the text fits the box.
double ampleCapsa(const QStringList &linies, double lletra)
{
    const QFont f = FontsLlenc::fontFigura(lletra);
    double w = 0;
    for (const QString &l : linies)
        w = std::max(w, midaTextPintat(f, l).width());
    return w + 10;
}

// Draws a filled caption whose vertical middle is at the given point; aEsquerra puts the box's
// left edge there, otherwise its centre. No lines or a non-finite point draw nothing.
void capsaText(
    const QStringList &linies, QPointF a, const QColor &color, bool aEsquerra, double lletra, QPainter &p)
{
    if (linies.isEmpty() || !finit(a))
        return;
    // Chooses light or dark ink by the box's luminance, with channels from 0 to 1 and a threshold
    // of about 0.55. Pure red weighs 0.21 and gets light ink; pure green weighs 0.72 and gets dark
    // ink.
    const auto rgb = componentsRGB(color);
    const double L = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const QColor tinta = colorHex(L < 140.0 / 255.0 ? QStringLiteral("#f2f4f8") : QStringLiteral("#0b0e13"))
                             .value_or(QColor(Qt::white));
    // The line pitch is the font size plus 2, and the box adds 3 above and below: two lines at
    // size 11 give 2 * 13 + 6 = 32.
    const double h = lletra + 2;
    const double w = ampleCapsa(linies, lletra);
    const double H = double(linies.size()) * h + 6;
    const QRectF caixa(aEsquerra ? a.x() : a.x() - w / 2, a.y() - H / 2, w, H);
    if (!areaPintable(p).intersects(caixa))
        return;
    p.fillRect(caixa, ambOpacitat(color, 0.88));
    pintaLinies(p, linies, caixa.left(), caixa.top(), h, FontsLlenc::fontFigura(lletra), tinta);
}

// The horizontal span of a drawing: from the leftmost to the rightmost anchor, with a side
// replaced by 0 or the pane's width when extended. The pair is not always ascending: extending
// right with both anchors beyond the pane puts the left value above the right one.
std::pair<double, double> rangX(const Figure &f, QPointF a, QPointF b, double amplada)
{
    const double esquerra = f.esquerra.value_or(false) ? 0 : std::min(a.x(), b.x());
    const bool finsDreta
        = f.dreta.value_or(false) || (f.mena == QLatin1String("fib") && f.prolonga == QLatin1String("dreta"));
    const double dreta = finsDreta ? amplada : std::max(a.x(), b.x());
    return {esquerra, dreta};
}

// The rectangle that painting can reach, in the painter's own units, grown by the margin. Helpers
// use it to skip or cut geometry, so it may be too large but must not be too small.
QRectF areaPintable(const QPainter &p, double marge)
{
    QRectF r;
    if (const QPaintDevice *d = p.device()) {
        double w = d->width(), h = d->height();
        // Images and pixmaps count in device pixels; widgets already in points.
        if (d->devType() == QInternal::Image || d->devType() == QInternal::Pixmap) {
            // An image 1600 pixels wide at a ratio of 2 counts as 800, the width the painter works
            // with.
            const double dpr = d->devicePixelRatioF() > 0 ? d->devicePixelRatioF() : 1;
            w /= dpr;
            h /= dpr;
        }
        // Goes from device back to painter units. Under a rotation mapRect returns the bounding
        // box, which still covers the whole device; a transform with no inverse falls back to the
        // raw size.
        bool inv = false;
        const QTransform t = p.worldTransform().inverted(&inv);
        r = inv ? t.mapRect(QRectF(0, 0, w, h)) : QRectF(0, 0, w, h);
    }
    if (p.hasClipping()) {
        const QRectF c = p.clipBoundingRect();
        // Without a device size the clip alone sets the area; Qt already gives it in the painter's
        // units.
        r = r.isNull() ? c : r.intersected(c);
    }
    return r.adjusted(-marge, -marge, marge, marge);
}

// Strokes separate segments in one call, after cutting each to the painted area. Segments with
// non-finite ends are dropped by the cut, so callers need not test for them.
void traca(QPainter &p, const QList<SegmentPx> &segments, const QPen &estil)
{
    if (segments.isEmpty())
        return;
    // The margin keeps cut ends out of sight: an end cut at the visible edge would show its cap.
    const QRectF area = areaPintable(p, 16 + estil.widthF());
    const double periode = periodeGuions(estil);
    QPainterPath cami;
    for (const SegmentPx &s : segments)
        if (const auto r = retallaSegment(s.a, s.b, area, periode)) {
            // A moveTo for each segment keeps them unconnected, so no joins appear where they meet
            // and the dashes start afresh on each one.
            cami.moveTo(r->first);
            cami.lineTo(r->second);
        }
    if (!cami.isEmpty())
        p.strokePath(cami, estil);
}

// Fills a box of any finite size, cut to the painted area. A negative width or height is accepted
// and normalised; a box with no area draws nothing.
void ompleCaixa(QPainter &p, const QRectF &caixa, const QColor &color)
{
    if (!finit(caixa.topLeft()) || !std::isfinite(caixa.width()) || !std::isfinite(caixa.height())
        || color.alpha() == 0)
        return;
    const QRectF r = caixa.normalized().intersected(areaPintable(p, 2));
    if (r.isEmpty())
        return;
    // A device rectangle: without antialiasing a box fills several times
    // faster, and its straight edges only round to whole pixels.
    const bool aa = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, color);
    // Puts back the value found, not simply true, because callers may have turned antialiasing off
    // for a whole run of bands.
    p.setRenderHint(QPainter::Antialiasing, aa);
}

// Fills a path that has already been checked or cut by the caller; nothing is cut here. An opaque
// fill keeps antialiasing, and the hint is restored only if it was changed.
void ompleCami(QPainter &p, const QPainterPath &cami, const QColor &color)
{
    if (color.alpha() == 0)
        return;
    // A see-through fill is drawn without antialiasing: over a large area
    // that costs several times less, and its edge lies under the outline
    // that is stroked next, where a half-covered pixel at 12 % shows no
    // difference.
    const bool aa = p.testRenderHint(QPainter::Antialiasing);
    if (aa && color.alpha() < 255)
        p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(cami, color);
    if (aa && color.alpha() < 255)
        p.setRenderHint(QPainter::Antialiasing, true);
}

// Fills a closed polygon, cutting it only when it sticks out of the painted area.
void omplePoligon(QPainter &p, const QList<QPointF> &punts, const QColor &color)
{
    if (punts.size() < 3 || color.alpha() == 0)
        return;
    // One non-finite corner drops the whole polygon, since the cut would spread it into the
    // neighbouring points.
    for (const QPointF &q : punts)
        if (!finit(q))
            return;
    const QRectF area = areaPintable(p, 4);
    QPolygonF poligon(punts);
    const QRectF caixa = poligon.boundingRect();
    if (!area.intersects(caixa))
        return;
    if (!area.contains(caixa))
        poligon = retallaPoligon(poligon, area);
    // Boxes can overlap while the shape itself misses the area, and then the cut leaves too few
    // points.
    if (poligon.size() < 3)
        return;
    QPainterPath cami;
    // With the winding rule, parts that overlap in the same direction stay filled instead of
    // turning into holes.
    cami.setFillRule(Qt::WindingFill);
    cami.addPolygon(poligon);
    cami.closeSubpath();
    ompleCami(p, cami, color);
}

// ---------------------------------------------------------------- the drawing

namespace {
// For the kinds whose every pixel lies near their anchors: whether the
// drawing, its label included, can reach the painted area at all. A pan
// over a thousand drawings far off the window then costs almost nothing.
// Every other kind (lines extended to the edges, levels, families painted
// elsewhere) is always painted.
bool potTocarArea(const Figure &f, Familia fam, const ChartTransform &t, const QPainter &p)
{
    // Extra reach around the anchors, in pixels. A negative value postpones the choice until the
    // anchors have been read.
    double marge = 0;
    switch (fam) {
    case Familia::rectangle:
        // An extended box runs to the pane's edge, so its anchors say nothing about where it
        // shows.
        if (f.esquerra.value_or(false) || f.dreta.value_or(false))
            return true;
        break;
    case Familia::linia:
        if (prolongaDe(f) != QLatin1String("no"))
            return true;
        marge = 40; // the arrow head
        break;
    case Familia::polilinia:
    case Familia::imatge:
        break;
    case Familia::mesura:
        marge = 80; // the label box above or below
        break;
    case Familia::cercle:
    case Familia::elipse:
        marge = -1; // the size of the anchors' spread
        break;
    default:
        return true;
    }
    // Without anchors there is no box to test, so the painter decides.
    if (f.p.isEmpty())
        return true;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (qsizetype i = 0; i < f.p.size(); ++i) {
        const auto x = t.x(f.p.at(i).t);
        if (!x)
            return false; // these kinds draw nothing, label included, without every x
        const double y = t.y(f.p.at(i).preu);
        if (!std::isfinite(*x) || !std::isfinite(y))
            return true; // left to the painters' own guards
        // The first anchor sets the box instead of being compared with the initial zeros, which
        // would stretch it to the pane's corner and defeat the test.
        x0 = i ? std::min(x0, *x) : *x;
        x1 = i ? std::max(x1, *x) : *x;
        y0 = i ? std::min(y0, y) : y;
        y1 = i ? std::max(y1, y) : y;
    }
    if (marge < 0)
        marge = std::max(x1 - x0, y1 - y0);
    double gruix = f.gruix.value_or(1);
    // The same 16 plus pen width that the painters add to their own area: a pen of width 1 adds
    // 17.
    marge += 16 + (std::isfinite(gruix) ? std::clamp(gruix, 0.0, 100.0) : 1);
    // A label may lie on any side of its anchor, so its width and height are both added on every
    // side: 40 by 12 adds 62. Sizes are cached, which keeps this cheap on every frame.
    if (f.text && !f.text->isEmpty()) {
        const QSizeF m = midaTextPintat(
            FontsLlenc::fontFigura(f.lletraEfectiva(), f.negreta.value_or(false), f.cursiva.value_or(false)),
            *f.text);
        marge += m.width() + m.height() + 10;
    }
    return areaPintable(p, 0).intersects(
        QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-marge, -marge, marge, marge));
}
} // namespace

void dibuixaFigura(const Figure &f, bool seleccionada, QPainter &p, const ChartTransform &t,
    const TemaAplicada &tema, FontImatges *imatges, std::optional<double> ultim)
{
    // Runs before the painter is touched, so a drawing out of view costs no save, clip or path.
    if (!potTocarArea(f, familiaDe(f.mena), t, p))
        return;
    const bool clar = tema.fonsClar;
    const QColor color = colorFigura(f.color, clar);
    double gruix = f.gruix.value_or(1);
    if (!std::isfinite(gruix))
        gruix = 1;
    // Selection thickens the stroke by 0.7 and keeps its pattern.
    const QPen estil = estilTrac(f.trac, gruix + (seleccionada ? 0.7 : 0), color);
    const Familia fam = familiaDe(f.mena);

    // Everything up to the matching restore, the hole included, is undone before the label is
    // written.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBrush(Qt::NoBrush);
    // Must come before the family's painter, because it works by clipping whatever is painted
    // next.
    if (const auto forat = caixaForat(f, t, clar))
        tallaForat(p, *forat);
    switch (fam) {
    case Familia::canal:
        dibuixaCanal(f, p, t, color, estil, clar);
        break;
    case Familia::fibs:
        dibuixaFibs(f, p, t, color, estil, tema);
        break;
    case Familia::volum:
        dibuixaVolum(f, p, t, color, estil, tema);
        break;
    case Familia::patro:
        dibuixaPatro(f, p, t, color, estil, tema);
        break;
    case Familia::nota:
        dibuixaNota(f, seleccionada, p, t, color, estil, tema);
        break;
    case Familia::linia:
        dibuixaLinia(f, p, t, color, estil);
        break;
    case Familia::horitzontal:
        // Uses only the price: the line crosses the whole pane even when its anchor's time has no
        // x.
        if (f.p.size() == 1) {
            const double y = t.y(f.p.at(0).preu);
            traca(p, {{QPointF(0, y), QPointF(t.size().width(), y)}}, estil);
        }
        break;
    case Familia::puntual:
        // One anchor with three shapes: a ray from the point to the right edge, a full-height
        // line, or both full lines for the cross.
        if (const auto q = puntUnic(f, t)) {
            const double W = t.size().width(), H = t.size().height();
            if (f.mena == QLatin1String("ray_horitzontal"))
                traca(p, {{*q, QPointF(W, q->y())}}, estil);
            else if (f.mena == QLatin1String("vertical"))
                traca(p, {{QPointF(q->x(), 0), QPointF(q->x(), H)}}, estil);
            else
                traca(p, {{QPointF(0, q->y()), QPointF(W, q->y())}, {QPointF(q->x(), 0), QPointF(q->x(), H)}},
                    estil);
        }
        break;
    case Familia::rectangle:
        dibuixaRectangle(f, seleccionada, p, t, estil, clar);
        break;
    case Familia::fib:
        dibuixaFib(f, p, t, color, estil, tema);
        break;
    case Familia::cercle:
        dibuixaCercle(f, p, t, estil, clar);
        break;
    case Familia::elipse:
        dibuixaElipse(f, p, t, estil, clar);
        break;
    case Familia::polilinia:
        dibuixaPolilinia(f, p, t, color, estil, tema);
        break;
    case Familia::posicio:
        // When the caller gives no last price, the close of the last candle stands in; with no
        // candles it stays empty and is passed on so.
        if (!ultim && !t.candles().isEmpty())
            ultim = t.candles().constLast().close;
        dibuixaPosicio(f, p, t, color, estil, tema, ultim);
        break;
    case Familia::mesura:
        dibuixaMesura(f, p, t, tema);
        break;
    case Familia::imatge:
        dibuixaImatge(f, seleccionada, p, t, color, imatges);
        break;
    case Familia::text:
        // Text is written here and not after the switch, since an empty box needs its own mark.
        if (const auto q = puntUnic(f, t)) {
            if (f.text && !f.text->isEmpty()) {
                if (const auto text = textFigura(f, t, clar))
                    pintaTextFigura(p, *text);
            } else if (finit(*q)) {
                // An empty text box is only a faint mark where it sits.
                p.setPen(llapisSolid(ambOpacitat(color, 0.5), 1));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(*q, 3.0, 3.0);
            }
        }
        break;
    // Nothing to paint, but the label below is still written if there is one.
    case Familia::cap:
        break;
    }
    p.restore();

    // The label, outside the hole: every kind but the text and the notes,
    // which write their own.
    if (fam != Familia::text && fam != Familia::nota)
        if (const auto text = textFigura(f, t, clar)) {
            p.save();
            p.setRenderHint(QPainter::TextAntialiasing, true);
            pintaTextFigura(p, *text);
            p.restore();
        }
}

// ---------------------------------------------------------------- canvas services

void dibuixaNanses(const Figure &f, QPainter &p, const ChartTransform &t, const TemaAplicada &tema)
{
    // Long and short positions get larger handles, 10 pixels across instead of 8, in white with a
    // fixed blue border; the others take the theme's background and the drawing's colour.
    const bool posicio = f.mena == QLatin1String("llarg") || f.mena == QLatin1String("curt");
    const double mig = posicio ? 5 : 4;
    const QColor ple = posicio ? QColor(Qt::white) : tema.fons;
    const QColor vora = posicio ? QColor::fromRgbF(0.16f, 0.38f, 1.0f) : colorFigura(f.color, tema.fonsClar);
    const QRectF area = areaPintable(p);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(vora, 1.5);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(ple);
    // Draws one handle centred on its point, and skips it when the point itself is outside the
    // painted area, even if an edge would show.
    const auto nansa = [&](QPointF q, bool quadrat) {
        if (!finit(q) || !area.contains(q))
            return;
        const QRectF r(q.x() - mig, q.y() - mig, 2 * mig, 2 * mig);
        if (quadrat)
            p.drawRect(r);
        else
            p.drawEllipse(r);
    };
    const QList<NansaCaixa> nanses = nansesDe(f, t);
    // Above this count the handles go to a routine that takes them all at once, using the pen and
    // brush set above.
    if (nanses.size() > PintorTrac::trossosSencer)
        PintorTrac::nansesMoltes(p, nanses, mig);
    else
        for (const NansaCaixa &n : nanses)
            nansa(n.punt, n.quadrat);
    // Null for a kind missing from the table, which then simply gets no free-hand handles.
    const Mena *m = mena(f.mena);
    if (m && m->lliure)
        if (const auto px = puntsEnPixels(f, t); px && !px->isEmpty()) {
            // Free-hand strokes: round handles at both ends, one when they meet.
            p.setPen(QPen(colorFigura(f.color, tema.fonsClar), 1.5));
            p.setBrush(tema.fons);
            QList<QPointF> extrems{px->constFirst()};
            if (px->constLast() != px->constFirst())
                extrems << px->constLast();
            for (const QPointF &q : std::as_const(extrems))
                if (finit(q) && area.contains(q))
                    p.drawEllipse(QRectF(q.x() - 4, q.y() - 4, 8, 8));
        }
    p.restore();
}

// Marks a snapped point with a ring of radius 6 around a dot of radius 2.
void dibuixaAnellImant(QPointF punt, QPainter &p)
{
    if (!finit(punt))
        return;
    const QColor c = colorHex(QStringLiteral("#2fc3ba")).value_or(QColor(0, 128, 128));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(punt, 6.0, 6.0);
    // The dot has no pen, so its radius stays exactly 2 instead of growing by half a stroke.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(punt, 2.0, 2.0);
    p.restore();
}

// Collects the prices to be labelled for the drawings that ask for it, each with its drawing's
// colour, in the order of the list.
QList<EtiquetaFigura> etiquetesDeFigures(const QList<Figure> &figures, bool fonsClar)
{
    QList<EtiquetaFigura> r;
    for (const Figure &f : figures) {
        // An unset option counts as off.
        if (!f.etiquetes.value_or(false))
            continue;
        if (f.mena != QLatin1String("tendencia") && f.mena != QLatin1String("horitzontal")
            && f.mena != QLatin1String("ray_horitzontal"))
            continue;
        const QColor c = colorFigura(f.color, fonsClar);
        // One entry per anchor, so a trend line with two anchors gives two. Equal prices are not
        // merged.
        for (const FigurePoint &q : f.p)
            r << EtiquetaFigura{q.preu, c};
    }
    return r;
}
