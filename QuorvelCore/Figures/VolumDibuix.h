#pragma once

// The volume drawings: the VWAP anchored at one time with its bands of
// standard deviations, the volume profile of a fixed time range and the
// anchored profile that runs to the last candle and the pane's right edge,
// with its rows split into rising and falling volume, its point of control
// and its value area. Pure functions of a drawing and the pane.

#include "Figures/Figure.h"
#include "Figures/Geometria.h"
#include "Grafic/Candle.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

class ChartTransform;

struct PuntVwap {
    qint64 t = 0;
    double vwap = 0;
    double sigma = 0; // running volume-weighted standard deviation
    bool operator==(const PuntVwap &) const = default;
};

struct FranjaVolum {
    double lo = 0;
    double hi = 0;
    double puja = 0; // volume of rising candles
    double baixa = 0; // volume of falling candles
    bool dinsArea = false;
    double total() const { return puja + baixa; }
    bool operator==(const FranjaVolum &) const = default;
};

struct PerfilVolum {
    double lo = 0;
    double hi = 0;
    QList<FranjaVolum> franges; // from the lowest price upwards
    int poc = 0; // the row of largest volume
    double vah = 0; // value-area high
    double val = 0; // value-area low
    bool operator==(const PerfilVolum &) const = default;
};

struct BarraVolum {
    QRectF rect;
    bool pujada = false; // rising volume of its row; false: falling
    bool dinsArea = false;
    bool operator==(const BarraVolum &) const = default;
};

struct GeometriaVolum {
    QList<QPointF> principal; // the VWAP line
    QList<QList<QPointF>> bandes; // upper then lower line per multiplier
    QList<BarraVolum> barres;
    std::optional<SegmentPx> poc;
    QList<SegmentPx> vahVal; // value-area high, then low
    std::optional<QRectF> contorn; // the fixed range's outline
    std::optional<QRectF> caixa; // a profile's box, also its hit area
    QList<QPointF> nanses;
    bool operator==(const GeometriaVolum &) const = default;
};

const QSet<QString> &menesVolum();

// The VWAP line of a long history holds a point per candle. Only the points
// that fall in the pane (within `margeVolum` of its sides) and one beyond each
// side are put in pixels: the segments that can be seen or hit are the same,
// and a pan costs what the pane shows.
inline constexpr double margeVolum = 16;

std::optional<GeometriaVolum> geometriaVolum(const Figure &f, const ChartTransform &transform);
double preuFontVwap(const Candle &c, const std::optional<QString> &font);
QList<PuntVwap> vwapAcumulat(const QList<Candle> &candles, const std::optional<QString> &font);
std::optional<PerfilVolum> perfilVolum(const QList<Candle> &candles, int files, double areaValor);

// The effective values of the volume drawings' properties.
QString fontEfectiva(const Figure &f);
QList<double> bandesEfectives(const Figure &f);
int filesEfectives(const Figure &f);
double ampleEfectiu(const Figure &f);
double areaValorEfectiva(const Figure &f);
