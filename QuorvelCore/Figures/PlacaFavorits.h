#pragma once

// Where the floating favourites bar sits: its size from the number of tools
// and its orientation, its docked place on one side of the chart area, and
// the offset the user dragged it by, kept inside the chart area or, once
// dropped across its edge, inside the whole overlay. All in points, in
// coordinates whose origin is the chart area's top-left corner unless said.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The side the bar docks to, stored by its raw value under
// "eines.favorits.lloc".
struct LlocFavorits {
    enum Cas { esquerra, dreta, dalt, baix };
    Cas cas = esquerra;

    // A text that names no side reads as `esquerra`.
    static LlocFavorits desat(const QString &text);
    QString rawValue() const;
    bool vertical() const { return cas == esquerra || cas == dreta; }
    bool operator==(const LlocFavorits &) const = default;
};

namespace PlacaFavorits {

// Handle 14, orientation button 18, 36 per tool, 2 between items, 3 of
// padding at each end; 42 across.
constexpr double gruix = 42;
double llargada(int n);
QSizeF mida(int n, bool vertical);

// The stored orientation: "1" vertical, "0" horizontal, anything else (the
// empty text) follows the docking side.
bool vertical(const QString &verticalCru, LlocFavorits lloc);

// The top-left corner of the docked bar of `mida` in a chart area of
// `grafic` size.
QPointF llocAcoblat(LlocFavorits lloc, QSizeF grafic, QSizeF mida);

// The two areas an offset is kept in, in chart-area coordinates: the chart
// area itself, and the overlay whose rectangle `overlay` is given in the
// same coordinates as `grafic` (the overlay's own).
QRectF areaGrafic(const QRectF &grafic);
QRectF areaOverlay(const QRectF &grafic, QSizeF overlay);

struct Estat {
    double dx = 0;
    double dy = 0;
    bool fora = false; // the last drag left the bar across the chart's edge
    bool operator==(const Estat &) const = default;
};

// The offset shown, with (tx, ty) the live translation of a drag of the
// handle (zero when none): held in the overlay while dragging or once
// `fora`, in the chart area otherwise.
QPointF desplaçamentMostrat(
    const Estat &e, QPointF translacio, QPointF base, QSizeF mida, const QRectF &grafic, QSizeF overlay);

// The state stored when a drag of the handle ends with translation (tx, ty).
Estat fiArrossegament(
    const Estat &e, QPointF translacio, QPointF base, QSizeF mida, const QRectF &grafic, QSizeF overlay);

// The bar's top-left corner in the overlay's coordinates.
QPointF posicio(const QRectF &grafic, QPointF base, QPointF desplaçament);

} // namespace PlacaFavorits
