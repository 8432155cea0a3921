#pragma once

// Strokes of many points: polylines, brushes, paths and curves, that a hand
// or an import can make thousands of points long. Points closer than a
// device pixel are dropped, stretches out of the painted area are left out,
// and a long run is stroked a few pieces at a time: Qt's antialiased
// rasteriser keeps the cells of a scanline in a sorted list, so that a pen
// wider than a device pixel over thousands of segments crossing the same
// rows costs time quadratic in their number when stroked in one call (a
// closed polyline of 6,000 points took seconds).

#include "Figures/FigureHitTest.h" // NansaCaixa

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;
class QPen;

namespace PintorTrac {

// One piece of a stroke: a straight segment from `a` to `b`, or a quadratic
// curve through the control `c`.
struct Tros {
    QPointF a;
    QPointF b;
    std::optional<QPointF> c;
};

// A stroke of up to this many pieces is stroked whole, in one call, as it
// always was; a longer one run by run, this many pieces a call, each call
// taking up the last device pixel of the piece before so that no join is
// lost.
inline constexpr qsizetype trossosSencer = 64;
inline constexpr qsizetype trossosPerCrida = 16;

// The size of a device pixel in the painter's coordinates.
double pixelLogic(const QPainter &p);

// The points without those closer than `minim` to the last one kept; the
// first and the last point always stay.
QList<QPointF> aprima(const QList<QPointF> &punts, double minim);

// The segments joining consecutive points.
QList<Tros> polilinia(const QList<QPointF> &punts);

// Strokes the pieces with `pen`. Consecutive pieces that meet make a run
// with joins; `tancat`: the last piece meets the first with a join too.
// Straight pieces are cut to `zona`, curves outside it left out; a piece
// with a coordinate that is not finite breaks the run. A dashed pen keeps
// the phase it has along the whole stroke, so that dashes stay put as
// pieces scroll out of sight.
void traca(QPainter &p, const QList<Tros> &trossos, const QPen &pen, bool tancat, const QRectF &zona);

// The handles of a drawing of many points, in the painter's pen and brush,
// `mig` from their centre to their side. Thousands of antialiased circles
// would cost more than the stroke: on a raster device each is a copy of
// one picture of the handle laid on whole device pixels, and a handle
// closer than `mig` to the last one laid, which would almost cover it, is
// left out.
void nansesMoltes(QPainter &p, const QList<NansaCaixa> &nanses, double mig);

} // namespace PintorTrac
