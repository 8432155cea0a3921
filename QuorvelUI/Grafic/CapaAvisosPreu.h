#pragma once

// The price alerts of the chart's symbol drawn over the price pane: a dashed
// line across the plot per alert, its note above the line's left end, and a
// label on the price axis with the direction and the price. One pass, no
// widget per alert; alerts off the visible range are left out.

#include "Grafic/ChartTransform.h"
#include "Ordres/Avisos.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;
struct TemaAplicada;

// `mida`: the pane with the price axis at its right, `ampleEix` wide;
// `triat`: the alert whose box is open, drawn with a thicker line.
void pintaAvisosPreu(QPainter &p, QSizeF mida, double ampleEix, const QList<AvisPreu> &avisos,
    std::optional<qint64> triat, const ChartTransform &t, int decimals, const TemaAplicada &tema);

// The alert line under a height: the nearest within 6 points (6 included);
// on equal distances the later alert of the list. None while a drawing tool
// is active.
std::optional<AvisPreu> avisSota(
    const QList<AvisPreu> &avisos, double y, const ChartTransform &t, bool ambEina = false);

// The height of the "+" button that creates an alert: at the pointer when it
// is within the plot's last 48 points, else at the pointer over the price
// axis; none within 6 points of an alert line (drawn or not).
std::optional<double> yBotoAlarma(std::optional<QPointF> cursor, std::optional<double> cursorEix, QSizeF plot,
    const QList<AvisPreu> &avisos, const ChartTransform &t);
// The button itself, centred at `centre`; `sobre`: the pointer is over it.
void pintaBotoMesAlarma(QPainter &p, QPointF centre, bool sobre, const TemaAplicada &tema);
