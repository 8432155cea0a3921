#pragma once

// A small image encoded as PNG, for tests that serve or decode images.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

inline QByteArray pngProva(int costat = 8, QColor color = Qt::blue)
{
    QImage img(costat, costat, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}
