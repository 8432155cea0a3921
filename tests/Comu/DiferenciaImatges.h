#pragma once

// Pixel comparison for the reference-image tests: how many pixels differ by
// more than a channel threshold, and a picture of where.

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

// Pixels whose red, green or blue differ by more than `llindar`; every pixel
// when the sizes differ.
inline int pixelsDiferents(const QImage &a, const QImage &b, int llindar)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(j));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i) {
            const int d = std::max({std::abs(qRed(p[i]) - qRed(q[i])), std::abs(qGreen(p[i]) - qGreen(q[i])),
                std::abs(qBlue(p[i]) - qBlue(q[i]))});
            n += d > llindar;
        }
    }
    return n;
}

// The first image faded, with the differing pixels in magenta: where to look.
inline QImage mapaDiferencies(const QImage &a, const QImage &b, int llindar)
{
    QImage r = a.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return r;
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < r.height(); ++j) {
        auto *p = reinterpret_cast<QRgb *>(r.scanLine(j));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(j));
        for (int i = 0; i < r.width(); ++i) {
            const int d = std::max({std::abs(qRed(p[i]) - qRed(q[i])), std::abs(qGreen(p[i]) - qGreen(q[i])),
                std::abs(qBlue(p[i]) - qBlue(q[i]))});
            p[i] = d > llindar ? qRgb(255, 0, 255)
                               : qRgb(128 + qRed(p[i]) / 2, 128 + qGreen(p[i]) / 2, 128 + qBlue(p[i]) / 2);
        }
    }
    return r;
}
