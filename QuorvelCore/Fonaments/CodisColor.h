#pragma once

// Colours travel as texts, "#" and six lower-case hexadecimal digits.

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

// What a user types into a colour field (hex with or without "#", in three,
// six or eight digits, or "rgb(255, 0, 10)") as #rrggbb; absent when the
// text is not a colour.
std::optional<QString> codiColor(const QString &text);

// A colour as #rrggbb (sRGB, components rounded half away from zero).
QString toHex(const QColor &color);

// The colour of a drawing from its optional code: an absent or empty code,
// and exact white or black ("fff", "000", "ffffff", "000000"), are the
// automatic contrast colour (black on a light background, white on a dark
// one); six hexadecimal digits are that colour; anything else is the fixed
// fallback colour.
QColor colorFigureHex(const std::optional<QString> &codi, bool fonsClar);

// A two-way binding: how a control reads and writes a value it does not own.
template <typename T> struct Vincle {
    std::function<T()> llegeix;
    std::function<void(const T &)> escriu;
};

// Lets a colour picker edit a drawing's optional colour code: it shows the
// fallback code's colour while the code is absent, and stores a picked
// black or white one step off so that it is not read back as automatic.
Vincle<QColor> bindingColor(Vincle<std::optional<QString>> codi, const QString &recanvi, bool fonsClar);
