#pragma once

// The rules of the screen line charts, apart from any drawing: the value
// domain, the ticks of both axes, the mapping between dates, values and
// points, the rows under the crosshair, and the window of the navigable
// chart (periods, cut of the series, drag across the history).

#include "Fonaments/SerieDates.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

struct SerieNomenada {
    QString nom;
    SerieTemporal serie;
};

namespace GeometriaLinia {

// The points of every series and the ranges they span.
struct Dades {
    QList<QString> noms;
    QList<QList<PuntSerie>> punts;
    QDateTime primer, darrer;
    double lo = 0, hi = 0, pad = 0;

    // True when no series has a point.
    bool buida() const { return !primer.isValid(); }
    // [lo - pad, hi + pad]; never of zero height.
    double minim() const { return lo - pad; }
    double maxim() const { return hi + pad; }
};
// Guides widen the value range too. A flat series gets a margin of |v| x
// 0.001, and a series that is zero everywhere a margin of 1, so that the
// domain always has a height.
Dades dades(const QList<SerieNomenada> &series, const QList<double> &guies);

// About `desitjats` round values covering [lo, hi] (inside it).
QList<double> ticksValors(double lo, double hi, int desitjats = 5);

enum class FormatData { diaMes, mesAny, any };
struct TicksDates {
    QList<QDateTime> dates; // midnight UTC, ascending, within [de, a]
    FormatData format = FormatData::diaMes;
    int pas = 1; // days, months or years between ticks
};
// The months (or years) between ticks for a span, about six across it.
int pasMesos(double segons);
int pasAnys(double segons);
TicksDates ticksDates(const QDateTime &de, const QDateTime &a);

// Maps dates to x and values to y inside the plot rectangle.
struct Escala {
    QRectF plot;
    QDateTime de, a;
    double minim = 0, maxim = 1;

    double x(const QDateTime &d) const;
    double y(double v) const;
    // The date at x (relative to the left of the plot); none outside a
    // valid time range.
    std::optional<QDateTime> dataA(double x) const;
};

// One row of the crosshair label.
struct FilaCreu {
    int k = 0; // series number
    QString nom;
    QDateTime dia;
    double valor = 0;
    double primer = 0; // the series' first value
};
// The nearest point of every series with points to `data`.
QList<FilaCreu> filesCreu(const Dades &d, const QDateTime &data);
// The label sits left of the line past 60 % of the width.
bool etiquetaAEsquerra(double liniaX, double ample);
// Change since the first value, in percent; none when that value is 0.
std::optional<double> canviDesDelPrimer(double valor, double primer);

// ---- navigable chart ----

struct Finestra {
    QDateTime de, a;
    bool operator==(const Finestra &) const = default;
    double segons() const { return double(de.msecsTo(a)) / 1000.0; }
};
struct Periode {
    const char *text; // source text, through tr
    int dies; // 0: the whole history
};
const QList<Periode> &periodes();

// From the earliest to the latest date of all points; none without points or
// with a single date.
std::optional<Finestra> limits(const QList<SerieNomenada> &series);
Finestra perMarc(int dies, const Finestra &limits);
// The pairs whose day (first ten characters) lies within the window, both
// ends included; date texts kept whole, values as they were.
SerieTemporal retalla(const SerieTemporal &serie, const Finestra &finestra);
// The window after a horizontal drag of `dx` points over a chart `ample`
// wide, from the window at the start of the drag; keeps its length and stays
// within the limits.
Finestra arrossega(const Finestra &base, const Finestra &limits, double dx, double ample);

} // namespace GeometriaLinia
