#include "Figures/PintorNotes.h"

#include "Figures/Corbes.h"
#include "Figures/PintorFigura.h"
#include "Figures/PintorRetall.h"
#include "Figures/PintorTrac.h"
#include "Grafic/ChartTransform.h"
#include "Kit/AjudesPlataforma.h"
#include "Temes/TemaAplicada.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

using namespace PintorRetall;

QColor ambOpacitat(QColor c, double opacitat)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacitat, 0.0, 1.0)));
    return c;
}

// Consecutive segments that meet make one run with joins; a gap starts a
// new one. A long path or curve is stroked a few pieces at a time.
void tracaSegments(QPainter &p, const QList<SegmentPx> &segments, const QPen &pen, const QRectF &z)
{
    QList<PintorTrac::Tros> trossos;
    trossos.reserve(segments.size());
    if (segments.size() <= PintorTrac::trossosSencer) {
        for (const SegmentPx &s : segments)
            trossos.append({s.a, s.b, std::nullopt});
    } else {
        // Points closer than a device pixel add nothing anyone can see.
        QList<QPointF> punts;
        const auto buida = [&] {
            for (const PintorTrac::Tros &t :
                PintorTrac::polilinia(PintorTrac::aprima(punts, PintorTrac::pixelLogic(p))))
                trossos.append(t);
            punts.clear();
        };
        for (const SegmentPx &s : segments) {
            if (!punts.isEmpty() && punts.constLast() != s.a)
                buida();
            if (punts.isEmpty())
                punts.append(s.a);
            punts.append(s.b);
        }
        buida();
    }
    PintorTrac::traca(p, trossos, pen, false, z);
}

// Far-off corners are cut to the pane first, so that the rasteriser never
// sees them.
void ompleCami(QPainter &p, const QList<QPointF> &poligon, const QColor &color, const QRectF &z)
{
    omplePoligon(p, retallaPoligon(poligon, z), color);
}

// Pieces of a long highlighter stroke filled per call on its layer.
constexpr qsizetype pecesPerCrida = 64;

void dibuixaRetolador(const GeometriaNota &g, const Figure &f, bool seleccionada, QPainter &p,
    const QColor &color, const QRectF &z)
{
    if (g.linies.isEmpty())
        return;
    const double ample = gruixFluorescent(f) + (seleccionada ? 0.7 : 0);
    const QColor tinta = ambOpacitat(color, 0.4);
    const QPointF inici = g.linies.first().a;
    const bool clic = std::all_of(
        g.linies.begin(), g.linies.end(), [&](const SegmentPx &s) { return s.a == inici && s.b == inici; });
    if (clic) {
        if (!finit(inici) || !z.contains(inici))
            return;
        p.setPen(Qt::NoPen);
        p.setBrush(tinta);
        p.drawEllipse(inici, ample / 2, ample / 2);
        return;
    }
    QList<QPointF> punts{inici};
    for (const SegmentPx &s : g.linies)
        punts.append(s.b);
    // Points closer than a device pixel add nothing anyone can see.
    punts = PintorTrac::aprima(punts, PintorTrac::pixelLogic(p));
    QList<QList<QPointF>> peces;
    QRectF caixa;
    for (const QList<QPointF> &peça : traçRetolador(punts, ample)) {
        QList<QPointF> dins = retallaPoligon(peça, z);
        if (dins.isEmpty())
            continue;
        caixa |= QPolygonF(dins).boundingRect();
        peces.append(std::move(dins));
    }
    if (peces.isEmpty())
        return;
    // The stroke is one translucent shape: where it crosses itself the ink
    // must not build up. On a raster device the pieces can be laid opaque on
    // a layer of the stroke's size in device pixels, blended once. The
    // layer costs about a nanosecond and a half per pixel, the winding path
    // about seven microseconds per piece (an 80-point stroke: 0.15 ms
    // against 1.15 ms), so the layer is taken when it is the cheaper; a long
    // straight sweep, a vector device (print, PDF) or more than a screenful
    // fills the path.
    const QRectF area = caixa.intersected(areaPintable(p, 2));
    const QRect dispositiu = p.deviceTransform().mapRect(area).toAlignedRect();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
    const double pixels = double(dispositiu.width()) * dispositiu.height();
    if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && !dispositiu.isEmpty()
        && pixels <= std::min(4'000'000.0, 4'000.0 * double(peces.size())) && dpr > 0) {
        QImage capa(dispositiu.size(), QImage::Format_ARGB32_Premultiplied);
        capa.setDevicePixelRatio(dpr);
        capa.fill(Qt::transparent);
        // The layer is laid with no world transform, but the device
        // transform still holds what the painter adds beneath it (a
        // widget's offset in its window, the pixel ratio): the layer's
        // corner is the device rectangle's corner taken back through that.
        QTransform base;
        {
            p.save();
            p.setWorldTransform(QTransform());
            base = p.deviceTransform();
            p.restore();
        }
        const QPointF origen = base.inverted().map(QPointF(dispositiu.topLeft()));
        {
            QPainter q(&capa);
            q.setRenderHint(QPainter::Antialiasing);
            q.setWorldTransform(p.worldTransform() * QTransform::fromTranslate(-origen.x(), -origen.y()));
            q.setPen(Qt::NoPen);
            q.setBrush(color);
            if (peces.size() <= pecesPerCrida) {
                for (const QList<QPointF> &peça : std::as_const(peces))
                    q.drawPolygon(peça.constData(), int(peça.size()));
            } else {
                // A long stroke: its pieces, all turning the same way, a
                // batch at a time as one winding path, opaque on the layer;
                // a call per piece would cost more than the pieces.
                for (qsizetype k = 0; k < peces.size(); k += pecesPerCrida) {
                    QPainterPath lot;
                    lot.setFillRule(Qt::WindingFill);
                    for (qsizetype i = k; i < std::min(peces.size(), k + pecesPerCrida); ++i) {
                        lot.addPolygon(QPolygonF(peces.at(i)));
                        lot.closeSubpath();
                    }
                    q.drawPath(lot);
                }
            }
        }
        p.save();
        p.setWorldTransform(QTransform());
        p.setOpacity(p.opacity() * 0.4);
        p.drawImage(origen, capa);
        p.restore();
        return;
    }
    QPainterPath traç;
    traç.setFillRule(Qt::WindingFill);
    for (const QList<QPointF> &peça : std::as_const(peces)) {
        traç.addPolygon(QPolygonF(peça));
        traç.closeSubpath();
    }
    p.fillPath(traç, tinta);
}

bool esTaula(const Figure &f)
{
    return f.mena == QLatin1String("taula");
}

// `z`: the part of the plane worth painting; the rest is culled or cut.
void caixaDins(const CaixaNota &caixa, const Figure &figura, const QColor &color,
    const std::optional<QColor> &colorText, const TemaAplicada &tema, QPainter &p, const QRectF &z)
{
    const QRectF capsa = caixa.rect();
    if (!finit(capsa.topLeft()) || !finit(capsa.bottomRight()) || capsa.width() < 0 || capsa.height() < 0)
        return;
    const bool taula = esTaula(figura);
    QColor ple, tinta;
    if (taula) {
        ple = ambOpacitat(tema.fons, 0.9);
        tinta = colorText.value_or(color);
    } else {
        ple = ambOpacitat(color, 0.88);
        if (colorText) {
            tinta = *colorText;
        } else {
            const auto [r, g, b] = componentsRGB(color);
            const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            tinta = colorHex(l < 140.0 / 255.0 ? QStringLiteral("#f2f4f8") : QStringLiteral("#0b0e13"))
                        .value_or(QColor(Qt::white));
        }
    }

    const bool etiqueta = caixa.forma == QLatin1String("etiqueta");
    if (caixa.cua && !etiqueta && finit(*caixa.cua)) {
        const QPointF c = capsa.center();
        const QPointF d = *caixa.cua - c;
        const double l = std::hypot(d.x(), d.y());
        if (l > 0) {
            const QPointF n = QPointF(-d.y(), d.x()) / l * 6;
            ompleCami(p, {c + n, *caixa.cua, c - n}, ple, z);
        }
    }
    if (!capsa.intersects(z))
        return;

    if (caixa.forma == QLatin1String("rodona")) {
        QPainterPath forma;
        forma.addRoundedRect(capsa, 6, 6);
        p.fillPath(forma, ple);
    } else if (etiqueta) {
        const QPointF punta
            = caixa.cua && finit(*caixa.cua) ? *caixa.cua : QPointF(capsa.left(), capsa.center().y());
        ompleCami(
            p, {punta, capsa.topLeft(), capsa.topRight(), capsa.bottomRight(), capsa.bottomLeft()}, ple, z);
    } else {
        // A plain box: the device rectangle fill.
        ompleCaixa(p, capsa, ple);
    }
    if (taula) {
        QPen vora(color, 1);
        vora.setCapStyle(Qt::FlatCap);
        vora.setJoinStyle(Qt::MiterJoin);
        vora.setMiterLimit(10);
        p.setPen(vora);
        p.setBrush(Qt::NoBrush);
        p.drawRect(capsa);
    }

    if (caixa.text.isEmpty())
        return;
    const Lletra &ll
        = lletra(figura.lletra.value_or(11), figura.negreta.value_or(false), figura.cursiva.value_or(false));
    p.save();
    // Text that does not fit is cut at the box's edges.
    p.setClipRect(capsa, Qt::IntersectClip);
    escriu(p, caixa.text, ll, tinta, capsa.topLeft() + QPointF(6, 4), QPointF(0, 0));
    p.restore();
}

} // namespace

void dibuixaCaixa(const CaixaNota &caixa, const Figure &figura, const QColor &color,
    const std::optional<QColor> &colorText, const TemaAplicada &tema, QPainter &p)
{
    // Without a pane, only coordinates no rasteriser should see are cut.
    caixaDins(caixa, figura, color, colorText, tema, p, QRectF(-1e6, -1e6, 2e6, 2e6));
}

void dibuixaNota(const Figure &f, bool seleccionada, QPainter &p, const ChartTransform &t,
    const QColor &color, const QPen &estil, const TemaAplicada &tema)
{
    const auto g = geometriaNota(f, t, seleccionada);
    if (!g)
        return;
    const QRectF z = zona(t);

    if (f.mena == QLatin1String("fluorescent")) {
        dibuixaRetolador(*g, f, seleccionada, p, color, z);
    } else {
        QPen llapis = estil;
        llapis.setColor(color);
        tracaSegments(p, g->linies, llapis, z);
    }

    QPen discontinu = ambGuions(estil, {6, 4});
    discontinu.setColor(color);
    tracaSegments(p, g->discontinues, discontinu, z);

    const QColor ple = f.mena == QLatin1String("arc")
        ? ambOpacitat(colorOmpliment(f, tema.fonsClar), opacitatOmpliment(f))
        : color;
    for (const QList<QPointF> &poligon : g->ple)
        ompleCami(p, poligon, ple, z);

    const std::optional<QColor> colorText = f.textColor && !f.textColor->isEmpty()
        ? std::optional<QColor>(colorFigura(f.textColor, tema.fonsClar))
        : std::nullopt;
    for (const CaixaNota &c : g->caixes)
        caixaDins(c, f, color, colorText, tema, p, z);

    const bool emoji = f.mena == QLatin1String("emoji");
    for (const EtiquetaNota &e : g->etiquetes) {
        if (!finit(e.punt) || !e.rect().intersects(z))
            continue;
        const Lletra &ll = lletra(e.mida, f.negreta.value_or(false), f.cursiva.value_or(false), emoji);
        escriu(
            p, e.text, ll, colorText.value_or(color), e.punt, e.centrat ? QPointF(0.5, 0.5) : QPointF(0, 0));
    }
}
