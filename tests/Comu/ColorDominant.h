#pragma once

// The colour most of a widget's pixels have, inside a margin of its border,
// as it is painted on its window: the fill of a button, not its text.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

inline QColor colorDominant(QWidget *w, int marge = 4)
{
    QWidget *finestra = w->window();
    const QImage img = finestra->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    const QRect r(w->mapTo(finestra, QPoint(0, 0)), w->size());
    QHash<QRgb, int> compte;
    for (int y = r.top() + marge; y <= r.bottom() - marge; ++y)
        for (int x = r.left() + marge; x <= r.right() - marge; ++x)
            ++compte[img.pixel(int(x * dpr), int(y * dpr)) | 0xff000000u];
    QRgb millor = 0;
    int n = -1;
    for (auto it = compte.cbegin(); it != compte.cend(); ++it)
        if (it.value() > n) {
            n = it.value();
            millor = it.key();
        }
    return QColor::fromRgb(millor);
}
