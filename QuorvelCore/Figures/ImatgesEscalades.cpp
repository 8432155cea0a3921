#include "Figures/ImatgesEscalades.h"

ImatgesEscalades::ImatgesEscalades(qsizetype maxim)
    : m_cache(maxim)
{
}

namespace {
bool opaca(const QImage &img)
{
    if (!img.hasAlphaChannel())
        return true;
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *fila = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (qAlpha(fila[x]) != 255)
                return false;
    }
    return true;
}
} // namespace

QImage ImatgesEscalades::escalada(const QImage &font, QSize pixels)
{
    if (font.isNull() || pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    const Clau k{font.cacheKey(), pixels.width(), pixels.height()};
    if (const QImage *i = m_cache.object(k))
        return *i;
    QImage r
        = pixels == font.size() ? font : font.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // An opaque picture (most photos and screenshots, whatever their file
    // format says) is kept without alpha, so that laying it down is a plain
    // copy of its rows; others premultiplied, which the painter blends
    // without converting.
    r = r.convertToFormat(opaca(r) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    r.setDevicePixelRatio(1);
    const qsizetype cost = std::max<qsizetype>(1, r.sizeInBytes());
    // A copy larger than the whole cache is still returned, only not kept.
    if (cost <= m_cache.maxCost())
        m_cache.insert(k, new QImage(r), cost);
    return r;
}
