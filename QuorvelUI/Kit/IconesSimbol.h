#pragma once

// The application's own line icons, one for each symbol name the screen
// registry gives ("house", "chart.pie"…), drawn in the colour asked for.

#include <QColor>
#include <QIcon>
#include <QString>

// The icon of a symbol name in `color`, `costat` points square (with a
// double-resolution copy); a null icon for a name without a drawing.
QIcon iconaSimbol(const QString &simbol, const QColor &color, int costat = 18);
// Whether a symbol name has a drawing.
bool teIconaSimbol(const QString &simbol);
