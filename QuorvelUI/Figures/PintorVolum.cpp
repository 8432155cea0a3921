#include "Figures/PintorFigura.h"

#include "Figures/VolumDibuix.h"
#include "Grafic/ColorHex.h"
#include "Temes/TemaAplicada.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// How far beyond the painted area lines run before they are cut. Cutting
// moves where a dash pattern starts, so only lines reaching this far (an
// absurd price, a deep zoom) are cut: ordinary ones keep steady dashes.
constexpr double margeTall = 1000;

bool finit(QPointF a)
{
    return std::isfinite(a.x()) && std::isfinite(a.y());
}

// The part of a segment inside a rectangle (Liang–Barsky), or nothing.
std::optional<std::pair<QPointF, QPointF>> dinsArea(QPointF a, QPointF b, const QRectF &r)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const auto talla = [&](double q, double d) {
        if (q == 0)
            return d >= 0;
        const double u = d / q;
        if (q < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        return t0 <= t1;
    };
    if (!talla(-dx, a.x() - r.left()) || !talla(dx, r.right() - a.x()) || !talla(-dy, a.y() - r.top())
        || !talla(dy, r.bottom() - a.y()))
        return std::nullopt;
    return std::pair{a + t0 * QPointF(dx, dy), a + t1 * QPointF(dx, dy)};
}

// Segments per stroke call of a thick line. Qt's antialiased rasterizer
// keeps the cells of one scanline in a sorted list, so a long, nearly flat
// line of many points stroked in one call costs time quadratic in its
// length: 400 points at a device width of 2 took about 9 ms. Stroked eight
// segments at a time the same line takes under 0.5 ms.
constexpr qsizetype segmentsPerTrac = 8;

// The pen's width on the device; thin pens take Qt's fast path.
double ampleDispositiu(const QPainter &p, const QPen &pen)
{
    const QTransform &m = p.deviceTransform();
    return pen.widthF() * std::sqrt(std::abs(m.determinant()));
}

// One unbroken run of points. A thick pen strokes it in short pieces, each
// overlapping the next by one segment so that no join is lost, with the dash
// pattern carried on from where the piece begins.
void tracaTram(QPainter &p, const QList<QPointF> &tram, const QPen &pen, bool perTrossos)
{
    if (tram.size() < 2)
        return;
    if (!perTrossos) {
        QPainterPath cami;
        cami.moveTo(tram.first());
        for (qsizetype i = 1; i < tram.size(); ++i)
            cami.lineTo(tram.at(i));
        p.strokePath(cami, pen);
        return;
    }
    const bool guions = pen.style() != Qt::SolidLine;
    const double unitat = pen.widthF() > 0 ? pen.widthF() : 1;
    QPen llapis = pen;
    double recorregut = 0; // length from the run's start to the piece's start
    const qsizetype darrer = tram.size() - 1;
    for (qsizetype ini = 0, fi = 0; fi < darrer; ini += segmentsPerTrac) {
        fi = std::min(darrer, ini + segmentsPerTrac + 1);
        QPainterPath cami;
        cami.moveTo(tram.at(ini));
        for (qsizetype i = ini + 1; i <= fi; ++i)
            cami.lineTo(tram.at(i));
        if (guions)
            llapis.setDashOffset(pen.dashOffset() + recorregut / unitat);
        p.strokePath(cami, llapis);
        for (qsizetype i = ini + 1; i <= std::min(fi, ini + segmentsPerTrac); ++i)
            recorregut += QLineF(tram.at(i - 1), tram.at(i)).length();
    }
}

// A line through the points, its dash pattern running on along it rather
// than restarting at every point. A point that is not finite breaks the
// line; stretches out of sight are cut to the painted area.
void polilinia(QPainter &p, const QList<QPointF> &punts, const QPen &pen)
{
    if (punts.size() < 2)
        return;
    const QRectF area = areaPintable(p, margeTall);
    const bool perTrossos = ampleDispositiu(p, pen) > 1;
    QList<QPointF> tram;
    tram.reserve(punts.size());
    for (qsizetype i = 1; i < punts.size(); ++i) {
        const QPointF a = punts.at(i - 1), b = punts.at(i);
        const auto s = finit(a) && finit(b) ? dinsArea(a, b, area) : std::nullopt;
        if (!s) {
            tracaTram(p, tram, pen, perTrossos);
            tram.clear();
            continue;
        }
        if (!tram.isEmpty() && s->first != tram.last()) {
            tracaTram(p, tram, pen, perTrossos);
            tram.clear();
        }
        if (tram.isEmpty())
            tram.append(s->first);
        tram.append(s->second);
    }
    tracaTram(p, tram, pen, perTrossos);
}

// A rising or falling colour of the theme, made readable on the background.
QColor colorFila(const QString &hex, const TemaAplicada &tema, float opacitat)
{
    QColor c = colorHex(llegible(hex, tema.fonsHex)).value_or(QColor(Qt::gray));
    c.setAlphaF(opacitat);
    return c;
}

} // namespace

void dibuixaVolum(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema)
{
    const auto g = geometriaVolum(f, t);
    if (!g)
        return;
    QPen propi = estil;
    propi.setColor(color);
    const QPen discontinu = ambGuions(propi, {6, 4});

    polilinia(p, g->principal, propi);
    for (const QList<QPointF> &banda : g->bandes)
        polilinia(p, banda, discontinu);

    if (!g->barres.isEmpty()) {
        // Four colours for every row of the frame; each row is a device
        // rectangle, far cheaper than a path.
        const QColor puja[2] = {colorFila(tema.pujaHex, tema, 0.3f), colorFila(tema.pujaHex, tema, 0.7f)};
        const QColor baixa[2] = {colorFila(tema.baixaHex, tema, 0.3f), colorFila(tema.baixaHex, tema, 0.7f)};
        for (const BarraVolum &b : g->barres)
            ompleCaixa(p, b.rect, (b.pujada ? puja : baixa)[b.dinsArea ? 1 : 0]);
    }

    if (g->poc) {
        // The point of control is the same red on every theme and keeps its
        // 1-point width whatever the drawing's own.
        QPen vermell(colorFigura(QStringLiteral("#ef5350"), false), 1);
        vermell.setCapStyle(Qt::FlatCap);
        vermell.setJoinStyle(Qt::MiterJoin);
        vermell.setMiterLimit(10);
        traca(p, {*g->poc}, vermell);
    }
    for (const SegmentPx &s : g->vahVal)
        traca(p, {s}, discontinu);

    if (g->contorn) {
        const QRectF r = *g->contorn;
        if (!finit(r.topLeft()) || !finit(r.bottomRight()))
            return;
        // Stroked as one closed path so that the dashes run round its corners.
        const QRectF area = areaPintable(p, margeTall);
        const QRectF cut(QPointF(std::max(r.left(), area.left()), std::max(r.top(), area.top())),
            QPointF(std::min(r.right(), area.right()), std::min(r.bottom(), area.bottom())));
        if (cut.left() > cut.right() || cut.top() > cut.bottom())
            return;
        QPainterPath cami;
        cami.addRect(cut);
        p.strokePath(cami, discontinu);
    }
}
