#include "Figures/IconaEina.h"

#include "Figures/IconesEines.h"
#include "Kit/IconesSimbol.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace {

// The question mark stands in at the size of a 15-point glyph, never larger
// than the frame.
constexpr qreal midaInterrogant = 15;

QString clauCau(const QString &codi, const QSize &mida, const QColor &color, qreal dpr, int marge)
{
    return QStringLiteral("icona-eina|%1|%2x%3|%4|%5|%6")
        .arg(codi)
        .arg(mida.width())
        .arg(mida.height())
        .arg(color.rgba(), 8, 16, QLatin1Char('0'))
        .arg(dpr)
        .arg(marge);
}

// The icon in a frame of `mida` with `marge` points of border all round.
QPixmap pixmapDeCau(const QString &codi, const QSize &mida, const QColor &color, qreal dpr, int marge)
{
    if (mida.isEmpty() || dpr <= 0)
        return {};
    const QString clau = clauCau(codi, mida, color, dpr, marge);
    QPixmap px;
    if (QPixmapCache::find(clau, &px))
        return px;
    const QSize total = mida + QSize(2 * marge, 2 * marge);
    px = QPixmap((QSizeF(total) * dpr).toSize());
    px.setDevicePixelRatio(dpr);
    px.fill(Qt::transparent);
    {
        QPainter p(&px);
        pintaIconaEina(p, QRectF(QPointF(marge, marge), QSizeF(mida)), codi, color);
    }
    QPixmapCache::insert(clau, px);
    return px;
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
    return pixmapDeCau(codi, mida, color, dpr, 0);
}

void pintaIconaEinaDeCau(QPainter &p, const QRectF &marc, const QString &codi, const QColor &color)
{
    // Whole points keep the kept picture on the pixel grid; a ring centred
    // one unit in from the edge reaches 0.4 units and half a stroke past it.
    const QRect r = marc.toAlignedRect();
    const int marge = int(std::ceil(std::min(r.width(), r.height()) / 16.0)) + 1;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap px = pixmapDeCau(codi, r.size(), color, dpr, marge);
    if (!px.isNull())
        p.drawPixmap(r.topLeft() - QPoint(marge, marge), px);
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

VistaIconaEina::VistaIconaEina(const QString &codi, QWidget *pare)
    : QWidget(pare)
    , codi_(codi)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void VistaIconaEina::setCodi(const QString &codi)
{
    if (codi == codi_)
        return;
    codi_ = codi;
    update();
}

void VistaIconaEina::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintaIconaEinaDeCau(p, rect(), codi_, palette().color(foregroundRole()));
}
