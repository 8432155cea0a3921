#pragma once

// Plane constructions behind curved and free-hand drawings: Bézier curves
// through the user's handles, the arc through three points, the default
// middle handle of a new curve and the outline of a highlighter stroke.
// Curves come back as polylines of a fixed number of pieces.

#include <QList>
#include <QPointF>

#include <utility>

struct Figure;

QPointF controlQuadratica(QPointF a, QPointF b, QPointF passantPer);
// n + 1 points from a to b (n at least 1).
QList<QPointF> bezierQuadratica(QPointF a, QPointF b, QPointF control, int trossos);
std::pair<QPointF, QPointF> controlsCubica(QPointF a, QPointF b, QPointF q1, QPointF q2);
// a, then n more points up to b; n ≤ 0 gives [a].
QList<QPointF> bezierCubica(QPointF a, QPointF b, QPointF c1, QPointF c2, int trossos);
// From a to b through c; the straight segment when the points are collinear.
QList<QPointF> arcPerTresPunts(QPointF a, QPointF b, QPointF passantPer);
// A quarter of the chord's length from its middle, towards the top of the
// screen (to the right for a vertical chord).
QPointF migCorbaNova(QPointF a, QPointF b);
double gruixFluorescent(const Figure &f);
// Four-point polygons, all wound the same way, whose union is the stroke.
QList<QList<QPointF>> traçRetolador(const QList<QPointF> &traç, double ample);
