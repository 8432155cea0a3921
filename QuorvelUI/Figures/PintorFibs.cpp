#include "Figures/PintorFigura.h"

#include "Figures/Fibs.h"
#include "Figures/Forques.h"
#include "Figures/PintorRetall.h"
#include "Grafic/ChartTransform.h"
#include "Temes/TemaAplicada.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

using namespace PintorRetall;

QColor colorNivell(const std::optional<QString> &codi, const QColor &color, bool fonsClar)
{
    return codi ? colorFigura(codi, fonsClar) : color;
}

QColor ambOpacitat(QColor c, double opacitat)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacitat, 0.0, 1.0)));
    return c;
}

// Shaded bands are filled without antialiasing: neighbouring bands then
// tile without a faint seam along their shared edge, each edge lies under a
// level's antialiased stroke anyway, and a translucent band that can cover
// the whole pane fills three to six times faster.
void senseVores(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
}

// A level label: its bottom-left corner on the point. Placed, not measured.
void etiqueta(QPainter &p, const QString &text, QPointF punt, const QColor &color, const QRectF &z)
{
    // A label runs right from its point: one starting far left of the pane
    // may still show, one below, above or right of it cannot.
    if (!finit(punt) || punt.x() > z.right() || punt.y() < z.top() || punt.y() > z.bottom() + 30
        || punt.x() < z.left() - 2000)
        return;
    escriu(p, text, lletra(11), color, punt, QPointF(0, 1));
}

} // namespace

void dibuixaFib(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color, const QPen &estil,
    const TemaAplicada &tema)
{
    if (f.p.size() != 2)
        return;
    const auto x1 = t.x(f.p.at(0).t), x2 = t.x(f.p.at(1).t);
    if (!x1 || !x2)
        return;
    const QPointF a(*x1, t.y(f.p.at(0).preu)), b(*x2, t.y(f.p.at(1).preu));
    const auto [esquerra, dreta] = rangX(f, a, b, t.size().width());
    if (!std::isfinite(esquerra) || !std::isfinite(dreta))
        return;
    const QRectF z = zona(t);
    const QList<NivellFib> nivells = nivellsFib(f);

    if (f.ombra && *f.ombra > 0) {
        const double opacitat = *f.ombra / 100;
        p.save();
        senseVores(p);
        for (const FranjaFib &franja : franjesFib(nivells)) {
            const double ya = t.y(franja.a), yb = t.y(franja.b);
            // A plain rectangle: the device fill, far cheaper than a path.
            ompleCaixa(p, QRectF(esquerra, std::min(ya, yb), dreta - esquerra, std::abs(ya - yb)),
                ambOpacitat(colorNivell(franja.color, color, tema.fonsClar), opacitat));
        }
        p.restore();
    }

    const bool preus = f.preus.value_or(true), numeros = f.numeros.value_or(true);
    for (const NivellFib &n : nivells) {
        const double y = t.y(n.preu);
        if (!std::isfinite(y))
            continue;
        const QColor c = colorNivell(n.color, color, tema.fonsClar);
        QPen llapis = estil;
        llapis.setColor(c);
        traca(p, {{QPointF(esquerra, y), QPointF(dreta, y)}}, llapis);
        const QString text = etiquetaNivell(n, preus, numeros);
        if (!text.isEmpty())
            etiqueta(p, text, QPointF(esquerra + 4, y - 3), c, z);
    }
}

void dibuixaFibs(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema)
{
    auto g = geometriaFib(f, t);
    if (!g)
        g = geometriaForca(f, t);
    if (!g)
        return;
    const QRectF z = zona(t);

    const double opacitat = f.ombra ? *f.ombra / 100 : 0;
    if (opacitat > 0) {
        p.save();
        senseVores(p);
        for (const BandaFib &banda : std::as_const(g->bandes)) {
            const QList<QPointF> poligon = retallaPoligon(banda.poligon, z);
            if (poligon.isEmpty())
                continue;
            QColor c = color;
            for (const NivellGeometria &n : std::as_const(g->nivells))
                if (n.n == banda.n && n.color) {
                    c = colorFigura(n.color, tema.fonsClar);
                    break;
                }
            // Time zones and box rows are rectangles: device fills.
            if (const auto r = rectangleDe(poligon))
                ompleCaixa(p, *r, ambOpacitat(c, opacitat));
            else
                omplePoligon(p, poligon, ambOpacitat(c, opacitat));
        }
        p.restore();
    }

    for (const NivellGeometria &n : std::as_const(g->nivells)) {
        const QColor c = colorNivell(n.color, color, tema.fonsClar);
        QPen llapis = estil;
        llapis.setColor(c);
        traca(p, n.linies, llapis);
        if (n.etiqueta)
            etiqueta(p, n.etiqueta->text, n.etiqueta->punt, c, z);
    }

    // The guides stay dashed whatever the drawing's own pattern.
    QPen guia = ambGuions(estil, {6, 4});
    guia.setColor(color);
    traca(p, g->guia, guia);
}
