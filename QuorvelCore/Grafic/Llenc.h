#pragma once

// What the chart canvas works out before it paints: the first window, the
// automatic price range, the per-column aggregation of long histories, the
// points of the close line, label texts and label placement. No widgets.

#include "Grafic/Candle.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/EixTemps.h"
#include "Grafic/Marca.h"
#include "Grafic/Viewport.h"
#include "Grafic/ViewportZoom.h"

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace Llenc {
inline constexpr qsizetype espelmesInicials = 200;
inline constexpr qsizetype margeHistoria = 20;
inline constexpr double ampleEixPreus = 70;
inline constexpr double alcadaEixTemps = 24;
inline constexpr double pxPerMarcaPreu = 18;
inline constexpr double pxPerMarcaTemps = 55;
inline constexpr double escalaMinima = 0.05;
inline constexpr double escalaMaxima = 20;
} // namespace Llenc

// The first window of a canvas: the remembered one when the view memory
// gives one (and then the history check runs), else the last 200 candles
// with `dretaBarres` empty bars on the right.
struct FinestraInicial {
    ViewportZoom viewport;
    bool deMemoria = false;
    bool operator==(const FinestraInicial &) const = default;
};
std::optional<FinestraInicial> finestraInicial(const QList<Candle> &candles, const EixTemps &eix,
    qint64 dretaBarres, const std::optional<ViewportZoom> &recordada,
    qsizetype inicials = Llenc::espelmesInicials);

// The automatic price range of candles [r.primer, r.darrer]: lowest low to
// highest high (widened only when flat), pulled towards the position levels
// and padded by `coixi` percent. Values that are not usable prices
// (`preuRaonable`) are left out. None for an empty range, or one without a
// usable value.
std::optional<RangPreu> rangAuto(const QList<Candle> &candles, const RangVisible &r,
    const QList<Marca> &marques, double coixi, EscalaPreu escala);

// One pixel column of a long history: open of its first candle, close of its
// last, extremes of all.
struct ColumnesLlenc {
    int n = 0;
    std::vector<double> obre, tanca, maxim, minim;
    std::vector<unsigned char> te; // the column holds at least one candle
    void prepara(int columnes);
};
// Candle k of the span sits at x = x0 + k * pas (a compressed axis places
// bars evenly); a candle whose x truncates outside 0..n-1 is left out.
void agregaPerColumnes(ColumnesLlenc &c, const Candle *candles, qsizetype count, double x0, double pas, int n);
// With pas > 0: the index of the first candle of the span whose column is
// i or more (count when none).
qsizetype primeraDeColumna(double x0, double pas, qsizetype count, int i);

// Points of the close line, at most one per whole-point column: the last
// candle falling into it. A close that is not a usable price
// (`preuRaonable`) makes no point.
QList<QPointF> puntsLinia(const Candle *candles, qsizetype count, double x0, double pas, const ChartTransform &t);

// A price-axis label: percent on the percent scale with a base, else the
// price in the locale.
QString textEtiquetaPreu(double preu, const ChartTransform &t, int decimals, const QLocale &locale);
// The height at which an axis label is centred: pinned 9 pt inside the
// pane.
double yFixada(double y, double alcada);
// The crosshair's time, snapped to the nearest candle within half a bar (at
// least 1 pt).
std::optional<double> tempsCreuat(const ChartTransform &t, double x);
// The crosshair's time box: centred on x, kept inside the axis.
QRectF caixaEtiquetaTemps(double x, double ampleText, double ample, double alcada);
// The price-axis stretch: 1.001 per point dragged down, within 0.05..20.
double escalaArrossegada(double inicial, double dy);
// The window shifted by `dx` points of a pan (content follows the pointer),
// at `segonsPerPunt` compressed seconds per point.
ViewportZoom viewportPanejat(const ViewportZoom &inicial, double dx, double segonsPerPunt, const EixTemps &eix);
// History check: within three window widths of the first candle, or the
// window starting at or before the candle at `marge`.
bool calMesHistoria(const ViewportZoom &v, const QList<Candle> &candles, qsizetype marge = Llenc::margeHistoria);
