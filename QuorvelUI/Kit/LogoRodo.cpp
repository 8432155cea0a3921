#include "Kit/LogoRodo.h"

#include <QPainter>
#include <QPainterPath>

QImage logoRodo(const QImage &img, int costat, double dpr)
{
    if (img.isNull() || costat <= 0)
        return {};
    const QImage escalada = img.scaled(costat, costat, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage rodona(costat, costat, QImage::Format_ARGB32_Premultiplied);
    rodona.fill(Qt::transparent);
    {
        QPainter p(&rodona);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath cercle;
        cercle.addEllipse(QRectF(0, 0, costat, costat));
        p.setClipPath(cercle);
        p.drawImage(QPointF((costat - escalada.width()) / 2.0, (costat - escalada.height()) / 2.0), escalada);
    }
    rodona.setDevicePixelRatio(dpr);
    return rodona;
}
