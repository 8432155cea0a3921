#include "Figures/PintorFigura.h"

#include "Figures/Patrons.h"
#include "Temes/TemaAplicada.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

bool finita(const EspelmaPx &e)
{
    return std::isfinite(e.x) && std::isfinite(e.ample) && std::isfinite(e.obertura) && std::isfinite(e.maxim)
        && std::isfinite(e.minim) && std::isfinite(e.tancament);
}

// Every candle in one path, stroked once and never filled: hollow bodies
// with their two wicks. Candles out of sight are left out of the path.
void espelmes(QPainter &p, const QList<EspelmaPx> &llista, QColor color, double gruix, bool tenue)
{
    const QRectF area = areaPintable(p, 16 + gruix);
    QPainterPath cami;
    for (const EspelmaPx &e : llista) {
        if (!finita(e))
            continue;
        const double ymin = std::min({e.obertura, e.maxim, e.minim, e.tancament});
        const double ymax = std::max({e.obertura, e.maxim, e.minim, e.tancament});
        if (e.x + e.ample < area.left() || e.x - e.ample > area.right() || ymax < area.top()
            || ymin > area.bottom())
            continue;
        const double dalt = std::min(e.obertura, e.tancament), baix = std::max(e.obertura, e.tancament);
        // Prices far off the pane (an absurd feed value) are cut to the
        // painted area: the cut ends lie beyond the margin, out of sight.
        const auto dins = [&](double y) { return std::clamp(y, area.top(), area.bottom()); };
        cami.addRect(QRectF(e.x - e.ample * 0.5, dins(dalt), e.ample, dins(baix) - dins(dalt)));
        cami.moveTo(e.x, dins(e.maxim));
        cami.lineTo(e.x, dins(dalt));
        cami.moveTo(e.x, dins(baix));
        cami.lineTo(e.x, dins(e.minim));
    }
    if (cami.isEmpty())
        return;
    if (tenue)
        color.setAlphaF(color.alphaF() * 0.5f);
    QPen pen(color, gruix);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.strokePath(cami, pen);
}

} // namespace

void dibuixaPatro(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema)
{
    const auto g = geometriaPatro(f, t);
    if (!g)
        return;
    if (!g->ple.isEmpty()) {
        // One fill per polygon, so that overlapping areas add up.
        QColor ple = colorOmpliment(f, tema.fonsClar);
        ple.setAlphaF(float(std::clamp(ple.alphaF() * opacitatOmpliment(f), 0.0, 1.0)));
        for (const QList<QPointF> &poligon : g->ple)
            omplePoligon(p, poligon, ple);
    }
    QPen propi = estil;
    propi.setColor(color);
    traca(p, g->linies, propi);
    traca(p, g->discontinues, ambGuions(propi, {6, 4}));
    if (!g->espelmes.isEmpty())
        espelmes(p, g->espelmes, color, estil.widthF(), f.mena == QLatin1String("patro_barres"));
    for (const EtiquetaPatro &e : g->etiquetes)
        capsaText({e.text}, e.punt, color, e.aEsquerra, 11, p);
}
