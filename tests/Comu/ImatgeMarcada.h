#pragma once

// What the chart tests that compare two ways of painting share: a canvas
// filled with a marker colour, so that anything left unpainted shows, and
// series compared value for value with a hole equal to a hole.

#include <QImage>
#include <QPainter>
#include <QSize>

#include <cmath>
#include <functional>
#include <vector>

inline QImage imatgeMarcada(QSize mida, const std::function<void(QPainter &)> &pinta)
{
    QImage img(mida, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    QPainter p(&img);
    pinta(p);
    return img;
}

inline bool mateixosValors(const std::vector<double> &a, const std::vector<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}
