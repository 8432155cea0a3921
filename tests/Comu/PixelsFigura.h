#pragma once

// Paints one drawing into a small image on the theme's background and
// counts the pixels it changed: the check that a kind shows at all.

#include "Figures/PintorFigura.h"
#include "Grafic/ChartTransform.h"
#include "Temes/TemaAplicada.h"

#include <QImage>
#include <QPainter>

inline int pixelsPintats(const Figure &f, const ChartTransform &t, const TemaAplicada &tema,
    bool seleccionada = false, QImage *sortida = nullptr)
{
    const QSize mida = t.size().toSize();
    QImage img(mida, QImage::Format_ARGB32_Premultiplied);
    img.fill(tema.fons);
    {
        QPainter p(&img);
        dibuixaFigura(f, seleccionada, p, t, tema, nullptr);
    }
    const QRgb fons = QColor(tema.fons).rgb();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *fila = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            n += (fila[x] | 0xff000000u) != (fons | 0xff000000u);
    }
    if (sortida)
        *sortida = img;
    return n;
}
