#pragma once

// The passive layers of the chart, painted with QPainter: the candle series
// in its six types, the grid, the axes, the indicator lines, the live
// overlay and the pointer marks. Each function draws exactly what it is
// given; the canvas decides what that is.

#include "Grafic/Candle.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/SerieEspelmes.h"
#include "Grafic/Ticks.h"
#include "Grafic/TipusGrafic.h"
#include "Grafic/TemaLlenc.h"
#include "Figures/FontsLlenc.h"

#include <QFont>
#include <QPen>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

// A pen whose dash lengths are in points, whatever its width.
QPen llapisDiscontinu(const QColor &c, double gruix, const QList<double> &patro);

// What a drawing of the series left that depends on its last candle
// beyond the candle's own column, for the live bar's partial repaint.
struct RastreSerie {
    // Line and area: x of the point the last segment starts from.
    std::optional<double> xAnterior;
    // Area: the smallest y of the line's points other than the last (the
    // gradient runs from the smallest y of all of them).
    std::optional<double> daltAnteriors;
    // Volume: whether the last candle has a bar in the pane, and the largest
    // volume of the other bars (the bars are scaled to the largest).
    bool volumDarrera = false;
    double volumAnteriors = 0;
};

class PiramideEspelmes;
// Background, grid and the price series of the main pane. With `piramide`,
// kept over the candle list `serie` is painted from (from its candle
// `primer` on; the last may be the live bar), a series longer than the pane
// is wide reads its pixel columns from it (the same picture).
void pintaEspelmes(QPainter &p, const QList<Candle> &serie, const ChartTransform &t,
    const QList<double> &marquesPreu, const QList<MarcaDeTemps> &marquesTemps, const TemaLlenc &tema,
    bool reixaH, bool reixaV, TipusGrafic tipus, RastreSerie *rastre = nullptr,
    const PiramideEspelmes *piramide = nullptr, qsizetype primer = 0);

// Volume bars of a pane, the tallest at 90 % of its height, on an opaque
// background. Volumes that are not finite or not positive draw no bar.
void pintaVolum(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const QColor &puja,
    const QColor &baixa, const QColor &fons, RastreSerie *rastre = nullptr);

void pintaEixPreus(QPainter &p, const QRectF &area, const QList<double> &marques, const ChartTransform &t,
    const TemaLlenc &tema, int decimals);
void pintaEixTemps(QPainter &p, const QRectF &area, const QList<MarcaDeTemps> &marques, const ChartTransform &t,
    const TemaLlenc &tema);
// The crosshair's time box over the time axis.
void pintaEtiquetaTempsCreuat(QPainter &p, const QRectF &area, const ChartTransform &t,
    const std::optional<QPointF> &cursor, const OpcionsGrafic &opcions, const QString &marc, const TemaLlenc &tema);

// One output line of an indicator. `valors` is aligned with `temps`.
enum class MenaLiniaLlenc { linia, histograma, punts, espelma };
struct LiniaIndicadorLlenc {
    QString clau;
    QColor color;
    MenaLiniaLlenc mena = MenaLiniaLlenc::linia;
    bool discontinua = false;
    std::vector<double> valors; // NaN where absent
    // For candle-kind lines: open, high and low beside the closes.
    std::vector<double> obre, alt, baix;
};
struct IndicadorLlenc {
    QString id;
    QString nom;
    bool sobrePreu = true;
    double gruix = 1;
    // The candle times the values are aligned with: the computed series'
    // own list, shared, so that handing over a long history copies no times.
    QList<qint64> temps;
    QList<LiniaIndicadorLlenc> linies;
    // The kind's guide levels (an own pane draws them and fits its range
    // to them).
    QList<double> guies;
};
class ColumnesIndicadors;
// Draws every line of one indicator over the candles with a transform.
// With `fons`, the opaque background under a pane, histograms are filled
// as opaque device rectangles. With `piramides`, the kept pyramids of the
// lines, and `primer`, the index of the first of `candles` in the list they
// were prepared over, a line longer than the pane is wide is gathered per
// pixel column from the pyramids (the same drawing, without walking every
// point).
void pintaIndicador(QPainter &p, const IndicadorLlenc &ind, const QList<Candle> &candles, const ChartTransform &t,
    const QColor &puja, const QColor &baixa, const QColor &fons = QColor(),
    const ColumnesIndicadors *piramides = nullptr, qsizetype primer = 0);

// What the live overlay paints.
struct DadesViva {
    std::optional<Candle> ultima; // the last bar with the live values
    QList<Candle> visibles;
    std::optional<double> tancamentAhir;
    QList<Marca> marques;
    std::optional<ForaHores> foraHores;
    struct EtiquetaFigura {
        double preu = 0;
        QColor color;
    };
    QList<EtiquetaFigura> etiquetesFigures;
    std::optional<QString> compteEnrere;
};
// Reference lines, levels, price labels and the countdown. `area` spans the
// plot and the price axis.
void pintaCapaViva(QPainter &p, const QRectF &area, const DadesViva &d, const ChartTransform &t,
    const OpcionsGrafic &opcions, const TemaLlenc &tema, int decimals, double ampleEixPreus);

// The crosshair and its price label, or the axis hover line alone. Painted
// over every other layer, so that a pointer move can repaint it over a kept
// picture of the rest.
void pintaCreuat(QPainter &p, const QRectF &area, const std::optional<QPointF> &cursor,
    const std::optional<double> &cursorEix, const ChartTransform &t, const OpcionsGrafic &opcions,
    const TemaLlenc &tema, int decimals, double ampleEixPreus);

// Cursor dot, click ripple (progress 0..1) and magnifier rectangle.
void pintaCapaCursor(QPainter &p, const std::optional<QPointF> &punt, const std::optional<QPointF> &ona,
    double progresOna, const std::optional<QRectF> &lupa, const TemaLlenc &tema);
