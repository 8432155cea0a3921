#pragma once

// The shareable card of a futures position: a fixed 1200 × 675 composition
// on a dark background, every element at an absolute place, so that it
// paints the same at any pixel scale.

#include "Calaix/Targeta.h"

#include <QColor>
#include <QImage>
#include <QSet>

class QPainter;

namespace TargetaPosicio {

inline const QColor fons1{0x10, 0x13, 0x1c};
inline const QColor fons2{0x0b, 0x0d, 0x13};
inline const QColor ink{0xe9, 0xed, 0xf5};
inline const QColor tenue{0x8b, 0x93, 0xa7};
inline const QColor accent{0xff, 0x8f, 0x40};
inline const QColor pos{0x30, 0xd1, 0x58};
inline const QColor neg{0xff, 0x45, 0x3a};
inline const QColor ombra{0x04, 0x06, 0x0a};
constexpr int ample = 1200;
constexpr int alt = 675;

// Paints the card in card points from (0, 0); a null photo or logo falls
// back to the gradient or the wordmark.
void pinta(
    QPainter &p, const DadesTargeta &d, const QSet<QString> &amagats, const QImage &fons, const QImage &logo);
// The card in a bitmap of `escala` pixels per point (2400 × 1350 at 2).
QImage imatge(const DadesTargeta &d, const QSet<QString> &amagats, const QImage &fons, const QImage &logo,
    qreal escala = 2);

} // namespace TargetaPosicio
