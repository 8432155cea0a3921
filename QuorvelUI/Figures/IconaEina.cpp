#include "Figures/IconaEina.h"

#include "Figures/IconesEines.h"
#include "Kit/IconesSimbol.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

namespace {

// The question mark stands in at the size of a 15-point glyph, never larger
// than the frame.
constexpr qreal midaInterrogant = 15;

QString clauCau(const QString &codi, const QSize &mida, const QColor &color, qreal dpr)
{
    return QStringLiteral("icona-eina|%1|%2x%3|%4|%5")
        .arg(codi)
        .arg(mida.width())
        .arg(mida.height())
        .arg(color.rgba(), 8, 16, QLatin1Char('0'))
        .arg(dpr);
}

} // namespace

bool teIconaEina(const QString &codi)
{
    return dibuixos().contains(codi);
}

void pintaIconaEina(QPainter &p, const QRectF &marc, const QString &codi, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!teIconaEina(codi)) {
        const qreal s = std::min({marc.width(), marc.height(), midaInterrogant});
        const QRectF quadrat(marc.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
        iconaSimbol(QStringLiteral("questionmark"), color, qRound(midaInterrogant))
            .paint(&p, quadrat.toAlignedRect());
        p.restore();
        return;
    }
    // The pen is in points, never scaled with the grid: small and large
    // icons keep the same line weight.
    QPen ploma(color, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    ploma.setMiterLimit(10);
    p.setPen(ploma);
    p.setBrush(Qt::NoBrush);
    p.drawPath(FormaEina{codi, false}.path(marc));
    QPainterPath ple = FormaEina{codi, true}.path(marc);
    ple.setFillRule(Qt::WindingFill);
    p.fillPath(ple, color);
    p.restore();
}

QPixmap iconaEina(const QString &codi, const QSize &mida, const QColor &color, qreal dpr)
{
    if (mida.isEmpty() || dpr <= 0)
        return {};
    const QString clau = clauCau(codi, mida, color, dpr);
    QPixmap px;
    if (QPixmapCache::find(clau, &px))
        return px;
    px = QPixmap((QSizeF(mida) * dpr).toSize());
    px.setDevicePixelRatio(dpr);
    px.fill(Qt::transparent);
    {
        QPainter p(&px);
        pintaIconaEina(p, QRectF(QPointF(0, 0), QSizeF(mida)), codi, color);
    }
    QPixmapCache::insert(clau, px);
    return px;
}

QIcon iconaEinaIcon(const QString &codi, const QColor &color, int costat)
{
    QIcon icona;
    for (qreal escala : {1.0, 2.0})
        icona.addPixmap(iconaEina(codi, QSize(costat, costat), color, escala));
    return icona;
}

void pintaIconaImant(QPainter &p, const QRectF &marc, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(IconaImant{}.path(marc), color);
    p.restore();
}
