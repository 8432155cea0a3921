#include "Kit/OmpleEnBandes.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

int altBandaSenseFils(qreal ratio)
{
    const int r = qRound(ratio);
    return r >= 1 && qFuzzyCompare(ratio, qreal(r)) ? filesSenseFils / r : 0;
}

int altBandaSenseFils(const QPainter &p)
{
    return altBandaSenseFils(p.device() ? p.device()->devicePixelRatioF() : 1.0);
}

void ompleEnBandes(QPainter &p, const QRect &r, const QColor &color, int banda)
{
    if (banda <= 0 || r.height() <= banda) {
        p.fillRect(r, color);
        return;
    }
    for (int y = r.top(); y <= r.bottom(); y += banda)
        p.fillRect(QRect(r.left(), y, r.width(), std::min(banda, r.bottom() + 1 - y)), color);
}

void ompleEnBandes(QPainter &p, const QRectF &r, const QColor &color, int banda)
{
    if (banda <= 0 || r.height() <= banda) {
        p.fillRect(r, color);
        return;
    }
    // The first band ends on a whole row, so every later edge is whole too;
    // the rectangle's own (fractional) edges are left where they are.
    double y = r.top();
    while (y < r.bottom()) {
        const double fi = std::min(r.bottom(), std::floor(y) + banda);
        p.fillRect(QRectF(r.left(), y, r.width(), fi - y), color);
        y = fi;
    }
}

void dibuixaEnBandes(QPainter &p, const QPointF &origen, const QImage &imatge)
{
    const qreal ratio = imatge.devicePixelRatio();
    const int banda = altBandaSenseFils(ratio);
    const int r = qRound(ratio);
    // Views over rows need whole bytes per pixel and no colour table.
    if (banda <= 0 || imatge.height() <= banda * r || imatge.depth() < 8 || imatge.colorCount() > 0) {
        p.drawImage(origen, imatge);
        return;
    }
    const int filesBanda = banda * r;
    for (int y = 0; y < imatge.height(); y += filesBanda) {
        const int files = std::min(filesBanda, imatge.height() - y);
        QImage vista(imatge.constScanLine(y), imatge.width(), files, imatge.bytesPerLine(), imatge.format());
        vista.setDevicePixelRatio(ratio);
        p.drawImage(origen + QPointF(0, y / ratio), vista);
    }
}
