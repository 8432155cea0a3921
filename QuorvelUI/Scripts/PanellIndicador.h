#pragma once

// An indicator in a pane of its own under the price pane, painted by the
// canvas into the pane's rectangle: an oscillator (its lines, its guide
// levels and a value axis of three ticks over its range padded by 5 %), or
// the volume (columns coloured by direction, summed per pixel column when
// bars are denser than points, with the largest total and its half on the
// axis). A pane keeps no state: it draws from its inputs alone.

#include "Grafic/Candle.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/PintorLlenc.h"
#include "Grafic/TemaLlenc.h"

#include <QList>
#include <QSizeF>

#include <optional>

class QPainter;
class ColumnesIndicadors;

class PiramideEspelmes;

namespace PanellIndicador {

// One pixel column of the volume pane.
struct ColumnaVolum {
    double total = 0;
    bool amunt = true; // the last candle of the column closed at or above its open
    bool hiHa = false;
    bool operator==(const ColumnaVolum &) const = default;
};

// The candles of `serie` gathered into `n` pixel columns by their x.
// With `piramide`, kept over the candle list `serie` is a part of (from its
// candle `primer` on; the last may be the live bar), the columns' volumes on
// a compressed axis are read from its running sums.
QList<ColumnaVolum> columnesDeVolum(const QList<Candle> &serie, const ChartTransform &t, int n,
    const PiramideEspelmes *piramide = nullptr, qsizetype primer = 0);

// The value range of an oscillator over the candles of `serie`: its present
// values, its guides, 0 when a line is a histogram, padded by 5 % (at
// least 5e-11); none when there is nothing to range over. With the kept
// pyramids of the lines and the index of the first of `serie` in the list
// they were prepared over, each array's extremes come from its pyramid.
std::optional<RangPreu> rang(const IndicadorLlenc &ind, const QList<Candle> &serie,
    const ColumnesIndicadors *piramides = nullptr, qsizetype primer = 0);

// What both kinds of pane draw with.
struct Dades {
    QList<Candle> serie; // the visible candles
    std::optional<ViewportZoom> viewport;
    std::optional<EixTemps> eix;
    TemaLlenc tema;
    double ampleEixPreus = 0;
    // The kept pyramids of the indicator lines, and the index of the first
    // of `serie` in the candle list they were prepared over.
    const ColumnesIndicadors *piramides = nullptr;
    qsizetype primer = 0;
    // The candles' own pyramid, over the same list (for the volume pane).
    const PiramideEspelmes *espelmes = nullptr;
};

// Background, separator, guides, lines and axis of an oscillator pane whose
// top-left corner is the painter's origin.
void dibuixa(QPainter &p, QSizeF mida, const IndicadorLlenc &ind, const Dades &d);

// The volume pane: background, separator, bars at opacity `alfa`, and the
// labels of the largest total and its half. `rastre`, when given, learns
// what the live bar's partial repaint needs.
void dibuixaVolum(QPainter &p, QSizeF mida, const Dades &d, double alfa, RastreSerie *rastre = nullptr);

} // namespace PanellIndicador
