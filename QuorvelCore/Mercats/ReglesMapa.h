#pragma once

// The pure rules of the heat maps: where a box lies and which one is under
// the pointer, where the tooltip goes, how big the labels are, how a flash
// fades, which change each ticker shows, the flashes made by live ticks, the
// age text and the periods of the screen.

#include "Fonaments/Tic.h"
#include "Pantalles/Mapa.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// One flash of a box after a live price move; `quan` in Unix seconds.
struct Flaix {
    bool puja = false;
    double quan = 0;
    bool operator==(const Flaix &) const = default;
};

namespace ReglesMapa {

// How long a flash takes to fade, and when its clean-up runs.
inline constexpr double duradaFlaix = 0.62;
inline constexpr int msNetejaFlaixos = 670;
// The record is reloaded this often while the backend is still gathering.
inline constexpr double segonsBaixant = 6;

// The box's rectangle in an area of `mida` points.
QRectF rectCaixa(const Caixa &c, QSizeF mida);
// The last company box whose rectangle holds `p` (left and top edges in,
// right and bottom out), or -1. `rects` are the boxes' rectangles.
qsizetype caixaA(const QList<Caixa> &caixes, const QList<QRectF> &rects, QPointF p);
// The top-left corner of the tooltip for the pointer at `ratoli` in an area
// of `mida`.
QPointF posicioPista(QPointF ratoli, QSizeF mida);

// The point sizes of a company box's labels; 0 where that label is not drawn.
struct MidesEtiqueta {
    int tiquer = 0;
    int canvi = 0;
    bool operator==(const MidesEtiqueta &) const = default;
};
MidesEtiqueta midesEtiqueta(QSizeF caixa);

// The strength of a flash at `ara`, from 1 when it starts to 0 at its end
// (never below 0).
double forcaFlaix(const Flaix &f, double ara);

// The day change of each ticker the map shows: the live-changes reply when
// it is not older than the record, then the live ticks over it.
QHash<QString, double> canvisVius(const QHash<QString, double> &canvis, double tsCanvis, double tsRegistre,
    const QHash<QString, Tic> &tics);

// Records the ticks' prices; a price that moved (more than 1e-12) from the
// last one seen makes a flash at `ara`. The first tick of a ticker only
// records its price. True when a flash was made.
bool marcaFlaixos(const QHash<QString, Tic> &tics, QHash<QString, double> &preusTic,
    QHash<QString, Flaix> &flaixos, double ara);
// Keeps only the flashes younger than the fade at `ara`.
void netejaFlaixos(QHash<QString, Flaix> &flaixos, double ara);

// "fa 12 s", "fa 3 min"; empty when `t` is not above 0.
QString edat(double t, double ara);

// The wait between two fetches of the live changes: 60 s when the record
// gives none or a value that is not finite; else the larger of it and 5 s,
// at most one day.
double segonsCanvis(std::optional<double> cada);

} // namespace ReglesMapa
