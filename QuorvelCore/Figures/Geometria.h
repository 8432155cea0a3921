#pragma once

// Pixel-space records and operations shared by every drawing family: anchors
// in pane points, distances, the point-in-polygon test, line extension, the
// 45-degree snap, the axes of an ellipse or rotated rectangle, box handles and
// text anchors. Pane points: x to the right, y downwards, the pane spanning 0
// to its width and height. Every operation is pure and gives nothing rather
// than failing.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>

struct Figure;
class ChartTransform;

// One straight segment of a drawing's geometry.
struct SegmentPx {
    QPointF a;
    QPointF b;
    bool operator==(const SegmentPx &) const = default;
};

// One text label of a drawing's geometry, anchored at `punt`.
struct EtiquetaCanal {
    QString text;
    QPointF punt;
    bool operator==(const EtiquetaCanal &) const = default;
};

// One grab handle: which point's time (`ex`) and which point's price (`ey`)
// it moves, -1 for none. For the position tool an `ey` at or beyond the
// number of points addresses a partial take-profit.
struct NansaCaixa {
    QPointF punt;
    int ex = -1;
    int ey = -1;
    bool quadrat = false; // drawn as a square rather than a circle
    bool operator==(const NansaCaixa &) const = default;
};

// The axes of an ellipse or rotated rectangle.
struct EixFigura {
    QPointF centre;
    double rx = 0.5; // half length along the main axis, at least 0.5
    double ry = 0.5; // half length across it, at least 0.5
    double angle = 0; // of the main axis, radians (y downwards)
    bool operator==(const EixFigura &) const = default;
};

// One pixel point per anchor, or nothing as soon as one time has no x: a
// drawing is entirely in pixels or not at all.
std::optional<QList<QPointF>> puntsEnPixels(const Figure &f, const ChartTransform &transform);

double distancia(QPointF a, QPointF b);
// b moved onto the nearest 45-degree ray from a, at the same distance.
QPointF recta45(QPointF a, QPointF b);
std::optional<EixFigura> eix(const QList<QPointF> &punts);
// The point in the figure's own axes: along the main axis, then across it.
QPointF rotacioInversa(QPointF p, const EixFigura &e);
double distanciaASegment(QPointF p, QPointF a, QPointF b);
// +infinity without points.
double distanciaAPolilinia(QPointF p, const QList<QPointF> &punts, bool tancada);
// Even-odd rule; the polygon closes implicitly.
bool dinsPoligon(QPointF p, const QList<QPointF> &punts);
// The ends of a straight line after its extension ("no", "esquerra",
// "dreta", "totes"), named by the order of the points, not the screen.
std::pair<QPointF, QPointF> retallaRecta(QPointF a, QPointF b, const QRectF &rect, const QString &prolonga);
// The eight handles of a box given by two opposite corners: corners are
// circles, edge middles squares.
QList<NansaCaixa> nansesDeCaixa(QPointF p1, QPointF p2);
// The handle of the cross radius of an ellipse or rotated rectangle.
std::optional<QPointF> nansaRadiPetit(const QList<QPointF> &punts);

// Where a drawing's text is anchored.
std::optional<QPointF> ancoratgeTextFigura(const Figure &f, const ChartTransform &transform);
QPointF ancoratgeTextHoritzontal(QPointF punt, bool ambRaig, const QString &alineacio, double amplada);
std::optional<QPointF> ancoratgeText(const QList<QPointF> &punts, bool esCaixa, bool aDalt,
    const std::optional<QString> &alineacio, bool alMig);

// Estimated size of a drawing's text without font layout: the longest line's
// characters (as the user sees them) × 0.6 × size, by lines × 1.3 × size.
QSizeF midaText(const QString &text, double lletra);
