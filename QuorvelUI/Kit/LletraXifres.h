#pragma once

// The face of number columns and figures. Qt has no switch for a font's
// tabular figures, so the kit bundles a sans face whose ten digits all share
// one advance: columns of numbers then line up digit under digit whatever the
// machine's own fonts are.

#include "Kit/Entorn.h"

#include <QFont>
#include <QString>

// The family of the bundled face, registered on first use (empty before a
// GUI application runs or when it cannot be loaded).
QString familiaXifres();

// The screen font at `punts` (scaled like EstilKit::lletra) in the bundled
// face; the system face when the bundled one is unavailable.
QFont lletraXifres(const Entorn *entorn, double punts, QFont::Weight pes = QFont::Normal);
