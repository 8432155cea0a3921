#pragma once

// Grid lines and axis labels: round price levels and calendar-aligned time
// marks.

#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"
#include "Grafic/ViewportZoom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

struct MarcaDeTemps {
    double temps = 0; // real Unix time
    QString etiqueta;
    bool operator==(const MarcaDeTemps &) const = default;
};

// Round levels from min to max, about `objectiu` of them (capped at 200).
QList<double> niceTicks(double min, double max, qint64 objectiu);
// The price levels of a pane for its scale.
QList<double> marquesPreu(const ChartTransform &t, qint64 objectiu);
// Time marks of the visible window, on the calendar of `zona`, moved to the
// session openings of a gapped axis.
QList<MarcaDeTemps> ticks(
    const ViewportZoom &viewport, qint64 objectiu, const QTimeZone &zona, const std::optional<EixTemps> &eix);
