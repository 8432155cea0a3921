#include "Figures/PintorFigura.h"

#include "Figures/Geometria.h"
#include "Figures/Operacions.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/ColorHex.h"
#include "Temes/TemaAplicada.h"

#include <QPainter>
#include <QSizeF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Font size of every label of the position tool.
constexpr double lletraPosicio = 13;

bool teText(const std::optional<QString> &s)
{
    return s && !s->isEmpty();
}

QColor ambOpacitat(QColor c, double opacitat)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacitat, 0.0, 1.0)));
    return c;
}

// A side's colour: the drawing's own code when it has one, else the theme's
// rising or falling colour made readable on the chart background.
QColor colorCostat(const std::optional<QString> &propi, const QString &temaHex, const TemaAplicada &tema)
{
    if (teText(propi))
        return colorFigura(propi, tema.fonsClar);
    return colorHex(llegible(temaHex, tema.fonsHex)).value_or(QColor(Qt::gray));
}

// A percentage field as an opacity; a value that is not a number counts as
// absent. Out-of-range values are clamped when the colour is made.
std::optional<double> opacitatDe(const std::optional<double> &pct)
{
    if (pct && std::isfinite(*pct))
        return *pct / 100;
    return std::nullopt;
}

QPen llapisFi(const QColor &c)
{
    QPen pen(c, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void horitzontal(QPainter &p, double esquerra, double dreta, double y, const QPen &pen)
{
    traca(p, {SegmentPx{{esquerra, y}, {dreta, y}}}, pen);
}

// Qt hands the rows of a fill or stroke taller than about 96 device lines to
// its thread pool; for a zone of a few thousand pixels waking the pool costs
// more than the work (40 zones: 3.9 ms against 0.2 ms in bands, more on a
// busy machine). Filled in bands lower than that, whose edges fall on whole
// device rows so that no seam shows, the work stays on the painting thread.
constexpr double alcadaFranja = 64;

void ompleEnFranges(QPainter &p, const QRectF &caixa, const QColor &color)
{
    const QRectF r = caixa.normalized().intersected(areaPintable(p, 2));
    if (r.isEmpty())
        return;
    const QTransform &m = p.deviceTransform();
    if (m.type() > QTransform::TxScale || !(m.m22() > 0)) {
        ompleCaixa(p, r, color);
        return;
    }
    const double s = m.m22(), dy = m.dy();
    double dalt = r.top();
    double fila = std::floor(s * dalt + dy) + alcadaFranja;
    while (dalt < r.bottom()) {
        const double fi = std::min(r.bottom(), (fila - dy) / s);
        ompleCaixa(p, QRectF(r.left(), dalt, r.width(), fi - dalt), color);
        dalt = fi;
        fila += alcadaFranja;
    }
}

// One shaded zone between the entry and a level, outlined 1 point wide. Both
// are device rectangles: the outline is four thin ones centred on the box's
// edges, the picture of a stroke at the cost of fills. What reaches far off
// the pane is cut to the painted area, its cut sides out of sight.
void zona(QPainter &p, double esquerra, double dreta, double yE, double yNivell, const QColor &ple,
    const QColor &vora)
{
    if (!std::isfinite(yE) || !std::isfinite(yNivell))
        return;
    const double l = esquerra, r = dreta, t = std::min(yE, yNivell), b = std::max(yE, yNivell);
    ompleEnFranges(p, QRectF(l, t, r - l, b - t), ple);
    ompleEnFranges(p, QRectF(l - 0.5, t - 0.5, r - l + 1, 1), vora);
    if (b > t)
        ompleEnFranges(p, QRectF(l - 0.5, b - 0.5, r - l + 1, 1), vora);
    if (b - t > 1) {
        ompleEnFranges(p, QRectF(l - 0.5, t + 0.5, 1, b - t - 1), vora);
        ompleEnFranges(p, QRectF(r - 0.5, t + 0.5, 1, b - t - 1), vora);
    }
}

} // namespace

void dibuixaPosicio(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema, std::optional<double> ultim)
{
    const auto px = puntsEnPixels(f, t);
    if (!px || px->size() < 2)
        return;
    const auto pos = posicio(f);
    if (!pos)
        return;
    const double esquerra = std::min(px->at(0).x(), px->at(1).x());
    const double dreta = std::max(px->at(0).x(), px->at(1).x());
    if (!std::isfinite(esquerra) || !std::isfinite(dreta))
        return;
    const double yE = t.y(pos->entrada), yS = t.y(pos->stop), yO = t.y(pos->objectiu);

    const QColor cO = colorCostat(f.colorObjectiu, tema.pujaHex, tema);
    const QColor cS = colorCostat(f.colorStop, tema.baixaHex, tema);
    const QColor fonsO = teText(f.fons) ? colorFigura(f.fons, tema.fonsClar) : cO;
    const QColor fonsS = teText(f.fonsStop) ? colorFigura(f.fonsStop, tema.fonsClar) : cS;
    const double opO = opacitatDe(f.ompliment).value_or(0.16);
    const double opS = opacitatDe(f.omplimentStop).value_or(opO);

    zona(p, esquerra, dreta, yE, yO, ambOpacitat(fonsO, opO), cO);
    zona(p, esquerra, dreta, yE, yS, ambOpacitat(fonsS, opS), cS);

    QPen entrada = estil;
    entrada.setColor(color);
    horitzontal(p, esquerra, dreta, yE, entrada);

    const bool ambPreus = f.preus.value_or(true);
    for (qsizetype i = 0; i < pos->parcials.size(); ++i) {
        const ParcialCalculat &parcial = pos->parcials.at(i);
        const double y = t.y(parcial.preu);
        if (!std::isfinite(y))
            continue;
        const QColor c = parcial.r < 0 ? cS : cO;
        horitzontal(p, esquerra, dreta, y, ambGuions(llapisFi(c), {5, 4}));
        if (ambPreus)
            capsaText({etiquetaParcial(int(i), parcial)}, {esquerra + 4, y - 13}, c, true, lletraPosicio, p);
    }

    const EtiquetesVisibles visibles = etiquetesVisibles(f);
    if (!visibles.objectiu && !visibles.stop && !visibles.mig)
        return;
    // The labels are pulled inside the pane so that they stay readable while
    // a part of the box shows; once the whole box has scrolled out of view
    // they would be left standing at the pane's edge with nothing to label.
    if (dreta < 0 || esquerra > t.size().width())
        return;
    const EtiquetesPosicio textos = etiquetesPosicio(
        *pos, f.mena == QLatin1String("llarg"), ultim, f.nomesPct.value_or(false), Idioma::locale());
    const double hLinia = lletraPosicio + 2;
    const QSizeF midaO(ampleCapsa({textos.objectiu}, lletraPosicio), hLinia + 6);
    const QSizeF midaS(ampleCapsa({textos.stop}, lletraPosicio), hLinia + 6);
    const QSizeF midaM(ampleCapsa(textos.mig, lletraPosicio), double(textos.mig.size()) * hLinia + 6);
    const LlocsEtiquetes llocs
        = llocsEtiquetesPosicio(esquerra, dreta, yE, yS, yO, midaO, midaS, midaM, t.size().width() - 4);
    const auto posa = [&](const QStringList &linies, const QRectF &lloc, const QColor &c) {
        capsaText(linies, {lloc.left(), lloc.center().y()}, c, true, lletraPosicio, p);
    };
    if (visibles.objectiu)
        posa({textos.objectiu}, llocs.objectiu, cO);
    if (visibles.stop)
        posa({textos.stop}, llocs.stop, cS);
    if (visibles.mig) {
        QColor cM = color;
        if (textos.pnl && *textos.pnl > 0)
            cM = cO;
        else if (textos.pnl && *textos.pnl < 0)
            cM = cS;
        posa(textos.mig, llocs.mig, cM);
    }
}
