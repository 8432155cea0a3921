#pragma once

// Small helpers over images and colours that several subsystems share.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <array>
#include <functional>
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

// Runs an action with the new value each time a watched value changes; not
// for the value it starts with.
template <typename T> class AlCanviar {
public:
    AlCanviar(T inicial, std::function<void(const T &)> accio)
        : m_valor(std::move(inicial))
        , m_accio(std::move(accio))
    {
    }
    // Gives the watched value as it is now.
    void valor(const T &nou)
    {
        if (nou == m_valor)
            return;
        m_valor = nou;
        if (m_accio)
            m_accio(m_valor);
    }
    const T &actual() const { return m_valor; }

private:
    T m_valor;
    std::function<void(const T &)> m_accio;
};
