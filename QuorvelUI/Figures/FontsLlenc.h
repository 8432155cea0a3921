#pragma once

// The chart's bundled face (regular, bold and oblique), registered once, so
// that axes, drawings' labels and pixel tests look the same on every machine
// and semibold or italic text is never synthesised from whatever the machine
// has installed.

#include <QFont>
#include <QString>

namespace FontsLlenc {
// The family name of the bundled face; empty if it failed to register.
QString familia();
// At a pixel size, tabular digits, hinting off.
QFont font(int pixels, bool seminegreta = false);
// A drawing's text: `mida` in pane points (one point is one pixel at a
// device pixel ratio of 1), rounded to whole pixels. Cached per size and
// style: drawings ask for it on every frame.
QFont fontFigura(double mida, bool seminegreta = false, bool cursiva = false);
} // namespace FontsLlenc
