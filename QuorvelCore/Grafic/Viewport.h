#pragma once

// Operations on the visible time window: the bars it shows, zoom and pan with
// their limits, the request for older history, the live edge, and the view
// memory that keeps the chart's place across a change of timeframe.

#include "Grafic/Candle.h"
#include "Grafic/EixTemps.h"
#include "Grafic/ViewportZoom.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Index range [primer, darrer] of the bars to draw: those inside the window
// plus one neighbour on each side. Empty (primer > darrer) when no bar lies
// inside the window. Binary searches only.
struct RangVisible {
    qsizetype primer = 0;
    qsizetype darrer = -1;
    bool buit() const { return primer > darrer; }
    qsizetype count() const { return darrer - primer + 1; }
    bool operator==(const RangVisible &) const = default;
};
RangVisible rangVisible(const QList<Candle> &candles, const ViewportZoom &viewport);
QList<Candle> espelmesVisibles(const QList<Candle> &candles, const ViewportZoom &viewport);

// A factor above 1 zooms in around `pivot`, which keeps its relative place.
ViewportZoom zoomed(const ViewportZoom &v, double factor, double pivot, double minSpan, double maxSpan);
// The canvas's zoom: applied in the axis's compressed time, with at least 20
// bars and at most about a century (or 20 bars when that is more) in view.
ViewportZoom zoomedEnEix(const ViewportZoom &v, double factor, double pivot, const EixTemps &eix);
ViewportZoom panned(const ViewportZoom &v, double byTime);
bool caldriaDemanarMesHistoria(const ViewportZoom &v, const QList<Candle> &candles, qsizetype llindar);
// The empty room right of the newest bar: `dretaBarres` bars, at most a
// quarter of the window, so that the newest bars stay in view.
double margeDreta(const ViewportZoom &finestra, double interval, qint64 dretaBarres);
ViewportZoom viewportAra(const ViewportZoom &actual, double ultima, double interval, qint64 dretaBarres);
std::optional<ViewportZoom> viewportSeguint(
    const ViewportZoom &actual, double anterior, double ultima, double interval, qint64 dretaBarres);

// Where a chart was looking, kept so that a change of timeframe shows the
// same moment with the same number of bars.
class MemoriaVista {
public:
    QString simbol;
    QString marc;
    double centre = 0;
    double barres = 0;
    bool alFinal = true;

    void desa(const QString &simbol, const QString &marc, const ViewportZoom &viewport, const EixTemps &eix);
    std::optional<ViewportZoom> vista(const QString &simbol, const QString &marc, const EixTemps &eix) const;
};

namespace ParametresZoom {
inline constexpr double per100Punts = 1.33;
inline constexpr double fraccioPerFotograma = 0.35;
inline constexpr double forcaInercia = 0.5;
inline constexpr double pan = 0.8;
inline constexpr double maximPerPas = 1.1;

struct Repartiment {
    double ara = 0; // apply in this frame
    double queda = 0; // left for the next frames
    bool operator==(const Repartiment &) const = default;
};

double factor(double deltaY);
Repartiment reparteix(double x);
} // namespace ParametresZoom
