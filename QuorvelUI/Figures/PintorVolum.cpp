#include "Figures/PintorFigura.h"

#include "Figures/VolumDibuix.h"
#include "Grafic/ColorHex.h"
#include "Temes/TemaAplicada.h"

#include <QPainter>
#include <QPainterPath>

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

// A line through the points as one path, so that a dash pattern runs on
// along it rather than restarting at every point. A point that is not
// finite breaks the line; stretches out of sight are cut to the painted area.
void polilinia(QPainter &p, const QList<QPointF> &punts, const QPen &pen)
{
    if (punts.size() < 2)
        return;
    const QRectF area = areaPintable(p, margeTall);
    QPainterPath cami;
    bool obert = false;
    QPointF darrer;
    for (qsizetype i = 1; i < punts.size(); ++i) {
        const QPointF a = punts.at(i - 1), b = punts.at(i);
        const auto s = finit(a) && finit(b) ? dinsArea(a, b, area) : std::nullopt;
        if (!s) {
            obert = false;
            continue;
        }
        if (!obert || s->first != darrer)
            cami.moveTo(s->first);
        cami.lineTo(s->second);
        darrer = s->second;
        obert = true;
    }
    if (!cami.isEmpty())
        p.strokePath(cami, pen);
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
