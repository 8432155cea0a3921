#pragma once

// Translucent fills split into bands of whole device rows.
//
// Qt's raster engine hands every blended fill taller than about a hundred
// device rows to its thread pool. For the fills the charts and maps paint
// (a few pixels wide, the whole pane high) waking the pool costs more than
// the fill itself, and on a loaded machine far more. The same fill split
// into bands under that height is blended on the painting thread, pixel
// for pixel the same, because band edges fall on whole device rows.

#include <QtGlobal>

class QColor;
class QImage;
class QPainter;
class QRect;
class QRectF;
class QPointF;

// Device rows one fill may cover before the raster engine splits it
// across threads.
inline constexpr int filesSenseFils = 95;

// Logical rows of one band for a pixel ratio; 0 when the ratio is not
// whole (band edges would fall between device rows: fill whole).
int altBandaSenseFils(qreal ratio);

// The band height for the painter's device.
int altBandaSenseFils(const QPainter &p);

// Fills `r` with `color` in bands of at most `banda` logical rows; `banda`
// <= 0 fills it whole. Band edges are whole logical rows, so the pixels
// are those of one fill with the painter's current transform as long as
// it moves by whole pixels (the layers' case). Antialiasing must be off.
void ompleEnBandes(QPainter &p, const QRect &r, const QColor &color, int banda);
void ompleEnBandes(QPainter &p, const QRectF &r, const QColor &color, int banda);

// Draws `imatge` (at its own pixel ratio) with its top left at `origen`,
// band by band, each band a view over the image's own rows (no copy).
// Falls back to one draw when the image's ratio is not whole.
void dibuixaEnBandes(QPainter &p, const QPointF &origen, const QImage &imatge);
