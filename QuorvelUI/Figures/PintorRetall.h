#pragma once

// Small pieces the level and note painters share: keeping geometry that a
// far-off anchor or a price the pane cannot show has sent to absurd
// coordinates out of the rasteriser, and writing a label at a point of its
// box with the bundled face, without measuring when the anchor does not need
// the width.

#include "Figures/Geometria.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class ChartTransform;
class QPainter;

namespace PintorRetall {

// Room kept around the pane: enough for the widest stroke, joins and the
// labels that hang off a level's end.
inline constexpr double marge = 64;

// The pane of the transform grown by `marge` on every side.
QRectF zona(const ChartTransform &t);

bool finit(QPointF p);

// The part of the segment inside the rectangle; none when it misses it or
// an end is not finite. A segment already inside comes back unchanged.
std::optional<SegmentPx> retalla(const SegmentPx &s, const QRectF &zona);

// The polygon cut to the rectangle (closed implicitly); empty when nothing
// of it is inside or a point is not finite. One already inside comes back
// unchanged.
QList<QPointF> retallaPoligon(const QList<QPointF> &poligon, const QRectF &zona);

// The rectangle a polygon is, when its four corners (a closing repeat of the
// first aside) are joined by level and upright sides: such a zone can be
// filled as a device rectangle instead of a path.
std::optional<QRectF> rectangleDe(const QList<QPointF> &poligon);

// A face at a size in points, with the metrics the painters place text
// by. Sizes are kept between 1 and 400 points so that a stray value cannot
// ask for a glyph larger than any screen.
struct Lletra {
    QFont font;
    double ascent = 0;
    double descent = 0;
    double mida = 11;
};
// Cached: painting asks for the same few faces on every frame.
const Lletra &lletra(double mida, bool negreta = false, bool cursiva = false, bool emoji = false);

// Writes `text` so that the point `ancorat` of its box (0..1 from the top
// left) sits on `punt`. Lines are broken at line feeds, 1.3 sizes apart,
// left aligned, the way the drawings' geometry sizes its boxes.
void escriu(
    QPainter &p, const QString &text, const Lletra &ll, const QColor &color, QPointF punt, QPointF ancorat);

} // namespace PintorRetall
