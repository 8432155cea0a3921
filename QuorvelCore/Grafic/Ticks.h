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
// The step of the time marks for a width of `amplada` seconds: the smallest
// round step (calendar steps, then whole years 1-2-5) that puts at most
// `marques` marks across it.
double pasMarquesTemps(double amplada, double marques);
// The walk through real time takes at most this many steps per mark that
// can be shown (twice over when it must start again with a coarser step).
inline constexpr double passosPerMarca = 64;
// Time marks of the visible window, on the calendar of `zona`, moved to the
// session openings of a gapped axis.
// `passos`, when given, has the steps of the walk added to it.
QList<MarcaDeTemps> ticks(const ViewportZoom &viewport, qint64 objectiu, const QTimeZone &zona,
    const std::optional<EixTemps> &eix, qint64 *passos = nullptr);
