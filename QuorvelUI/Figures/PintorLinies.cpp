#include "Figures/PintorFigura.h"
#include "Figures/PintorTrac.h"

#include "Figures/Geometria.h"
#include "Figures/Menes.h"
#include "Figures/Mesures.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/ColorHex.h"
#include "Temes/TemaAplicada.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

bool finit(QPointF a)
{
    return std::isfinite(a.x()) && std::isfinite(a.y());
}

std::optional<std::pair<QPointF, QPointF>> dosAncores(const Figure &f, const ChartTransform &t)
{
    if (f.p.size() != 2)
        return std::nullopt;
    const auto x1 = t.x(f.p.at(0).t), x2 = t.x(f.p.at(1).t);
    if (!x1 || !x2)
        return std::nullopt;
    return std::pair{QPointF(*x1, t.y(f.p.at(0).preu)), QPointF(*x2, t.y(f.p.at(1).preu))};
}

// An open arrow from `a` to `b` added to a path: the shaft, and a head when
// the shaft is longer than 8 points.
void fletxa(QPainterPath &cami, QPointF a, QPointF b)
{
    cami.moveTo(a);
    cami.lineTo(b);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double llarg = std::hypot(dx, dy);
    if (!(llarg > 8))
        return;
    const QPointF u(dx / llarg, dy / llarg);
    const QPointF base = b - 6 * u;
    cami.moveTo(base.x() - 4 * u.y(), base.y() + 4 * u.x());
    cami.lineTo(b);
    cami.lineTo(base.x() + 4 * u.y(), base.y() - 4 * u.x());
}

} // namespace

void dibuixaLinia(
    const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color, const QPen &estil)
{
    const auto pp = dosAncores(f, t);
    if (!pp)
        return;
    const auto [a, b] = *pp;
    if (!finit(a) || !finit(b))
        return;
    const QRectF pane(QPointF(0, 0), t.size());
    const auto [ini, fi] = retallaRecta(a, b, pane, prolongaDe(f));
    traca(p, {{ini, fi}}, estil);
    if (f.mena != QLatin1String("fletxa"))
        return;
    // The head sits at the second anchor, not at the extended end, and takes
    // the drawing's own width (not the wider selection stroke).
    double gruix = f.gruix.value_or(1);
    const double m = f.gruix && std::isfinite(gruix) ? 2 * std::clamp(gruix, 0.0, 100.0) + 9 : 11;
    const double theta = std::atan2(b.y() - a.y(), b.x() - a.x());
    QPainterPath cap;
    cap.setFillRule(Qt::WindingFill);
    cap.moveTo(b);
    cap.lineTo(b - m * QPointF(std::cos(theta - 0.4), std::sin(theta - 0.4)));
    cap.lineTo(b - m * QPointF(std::cos(theta + 0.4), std::sin(theta + 0.4)));
    cap.closeSubpath();
    if (areaPintable(p).intersects(cap.boundingRect()))
        p.fillPath(cap, color);
}

void dibuixaPolilinia(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema)
{
    Q_UNUSED(color)
    const auto px = puntsEnPixels(f, t);
    if (!px || px->size() < 2)
        return;
    for (const QPointF &q : *px)
        if (!finit(q))
            return;
    // Points closer than a device pixel add nothing anyone can see, only
    // work.
    const QList<QPointF> punts = PintorTrac::aprima(*px, PintorTrac::pixelLogic(p));
    const bool pinzell = f.mena == QLatin1String("pinzell");
    QList<PintorTrac::Tros> trossos;
    if (pinzell && punts.size() >= 3) {
        // Smoothed through the middles of consecutive points.
        trossos.reserve(punts.size() - 1);
        QPointF des = punts.constFirst();
        for (qsizetype i = 1; i + 1 < punts.size(); ++i) {
            const QPointF mig = (punts.at(i) + punts.at(i + 1)) / 2;
            trossos.append({des, mig, punts.at(i)});
            des = mig;
        }
        trossos.append({des, punts.constLast(), std::nullopt});
    } else {
        trossos = PintorTrac::polilinia(punts);
    }
    QRectF caixa = QRectF(punts.constFirst(), QSizeF(0, 0));
    for (const QPointF &q : punts)
        caixa |= QRectF(q, QSizeF(0, 0));
    const QRectF area = areaPintable(p, 16 + estil.widthF());
    if (!area.intersects(caixa.adjusted(-1, -1, 1, 1)))
        return;
    if (f.esTancada()) {
        QColor ple = colorOmpliment(f, tema.fonsClar);
        ple.setAlphaF(float(ple.alphaF() * opacitatOmpliment(f)));
        // Cut to the painted area first when it reaches beyond it.
        omplePoligon(p, punts, ple);
    }
    QPen pen = estil;
    pen.setJoinStyle(Qt::RoundJoin);
    if (pinzell)
        pen.setCapStyle(Qt::RoundCap);
    // Lines reaching this far off are cut; ordinary ones keep their dashes.
    PintorTrac::traca(p, trossos, pen, f.esTancada(), areaPintable(p, 1000));
}

void dibuixaMesura(const Figure &f, QPainter &p, const ChartTransform &t, const TemaAplicada &tema)
{
    const auto pp = dosAncores(f, t);
    if (!pp)
        return;
    const auto m = mesura(f, t.candles());
    if (!m)
        return;
    const auto [a, b] = *pp;
    if (!finit(a) || !finit(b))
        return;
    const QRectF caixa(
        std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    const QColor color
        = colorHex(llegible(m->puja ? tema.pujaHex : tema.baixaHex, tema.fonsHex)).value_or(QColor(Qt::gray));
    QColor fons = color;
    fons.setAlphaF(0.18f);
    ompleCaixa(p, caixa, fons);

    QPainterPath fletxes;
    const double mx = caixa.center().x(), my = caixa.center().y();
    if (f.mena != QLatin1String("mesura_data"))
        fletxa(fletxes, QPointF(mx, a.y()), QPointF(mx, b.y()));
    if (f.mena != QLatin1String("mesura_preu"))
        fletxa(fletxes, QPointF(a.x(), my), QPointF(b.x(), my));
    if (areaPintable(p).intersects(fletxes.boundingRect().adjusted(-1, -1, 1, 1))) {
        QPen pen(color, 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.strokePath(fletxes, pen);
    }

    const QStringList linies = textMesura(*m, f.mena);
    if (linies.isEmpty())
        return;
    // The label box sits 6 points off the measure's box: above it when the
    // second anchor is higher on the screen, below it otherwise.
    const double H = double(linies.size()) * 13 + 6;
    const double y = a.y() > b.y() ? caixa.top() - H / 2 - 6 : caixa.bottom() + H / 2 + 6;
    capsaText(linies, QPointF(mx, y), color, false, 11, p);
}
