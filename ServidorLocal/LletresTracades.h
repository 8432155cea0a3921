#pragma once

// Capital letters and digits drawn as strokes on a 4 × 6 grid, for the
// pictures the stand-in makes: it runs as a QCoreApplication, where no font
// can be loaded, and the same bytes come out on every machine.

#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace LletresTracades {

// The centre lines of `text` from `origen` (the top left of the first
// letter), `unitat` pixels per grid step and `espai` pixels between
// letters; stroke the path with a pen about `unitat` wide. Characters
// without strokes leave their place empty.
QPainterPath cami(const QString &text, QPointF origen, qreal unitat, qreal espai);

// The width `cami` gives `lletres` characters, from the first stroke's
// left edge to the last one's right edge (pen not counted).
qreal amplada(qsizetype lletres, qreal unitat, qreal espai);

} // namespace LletresTracades
