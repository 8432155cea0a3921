#pragma once

// The live repricing of a portfolio: pure functions that bring the rows,
// totals and groupings of a backend-valued portfolio up to date with live
// ticks, so that they stay consistent with each other. They run once per
// published batch of ticks, never while painting.

#include "Fonaments/Tic.h"
#include "Pantalles/PantallaCartera.h"

#include <QHash>
#include <QList>

#include <optional>

struct TotalsCartera {
    double total = 0;
    double cost = 0;
    double pnl = 0;
    std::optional<double> pnlPct;
    double diaEur = 0;
    bool operator==(const TotalsCartera &) const = default;
};

namespace RecalculCartera {

using Tics = QHash<QString, Tic>;

// Reprices the rows that have a tick and a quantity, then derives every
// valued row's result, weight and day result. Keeps the order.
QList<FilaCartera> aplicaTics(QList<FilaCartera> files, const Tics &tics);
// Reprices the treemap boxes that have a tick and a quantity; the layout
// stays the backend's.
QList<PeçaMapaCartera> aplicaTics(QList<PeçaMapaCartera> peces, const Tics &tics);
// The portfolio totals. The cost counts only rows with a value: a row
// without a price is not part of the totals.
TotalsCartera totalsCartera(const QList<FilaCartera> &files);
// One grouping of the valued rows, largest value first (stable).
QList<Agrupacio> agrupa(const QList<FilaCartera> &files, std::optional<QString> FilaCartera::*clau);
// The record with its rows, totals and groupings repriced; unchanged when
// there are no ticks.
PantallaCartera ambDirecte(const PantallaCartera &d, const Tics &tics);

} // namespace RecalculCartera
