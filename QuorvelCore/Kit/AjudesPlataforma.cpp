#include "Kit/AjudesPlataforma.h"

#include <QBuffer>

std::array<double, 3> componentsRGB(const QColor &color)
{
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return {color.redF(), color.greenF(), color.blueF()};
    return {rgb.redF(), rgb.greenF(), rgb.blueF()};
}

std::optional<QSize> midaEnPixels(const QImage &imatge)
{
    if (imatge.isNull())
        return std::nullopt;
    return imatge.size();
}

std::optional<std::pair<QImage, QByteArray>> imatgeIPng(const QImage &imatge, const QSizeF &mida)
{
    if (imatge.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!imatge.save(&buffer, "PNG"))
        return std::nullopt;
    QImage mostrada = imatge;
    if (mida.width() > 0)
        mostrada.setDevicePixelRatio(imatge.width() / mida.width());
    return std::make_pair(mostrada, png);
}
