#pragma once

// Small helpers over images and colours that several subsystems share.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <array>
#include <optional>
#include <utility>

// Red, green and blue of a colour, each from 0 to 1, in sRGB.
std::array<double, 3> componentsRGB(const QColor &color);

// The size of an image in pixels, whatever size it is shown at; none for an
// image without pixels.
std::optional<QSize> midaEnPixels(const QImage &imatge);

// An image encoded as PNG, and a copy of it that shows its pixels at `mida`
// (in points) through its device pixel ratio; none when the encoding fails.
std::optional<std::pair<QImage, QByteArray>> imatgeIPng(const QImage &imatge, const QSizeF &mida);

// Build switches of the product's variants.
namespace Botiga {
// True in a variant that offers no order entry; this build offers it.
inline bool sensOperar = false;
} // namespace Botiga
