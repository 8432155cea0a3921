#pragma once

// The textbook formulas of the built-in kinds written the plain way: every
// window summed or scanned whole at every candle, no state carried but the
// recursions the definitions themselves carry. The calculations under test
// slide their windows; these do not, so the two agree only when both are
// right.

#include "Grafic/Candle.h"

#include <QList>
#include <QMap>
#include <QString>

#include <vector>

using Valors = std::vector<double>; // NaN where there is no value
using Referencia = QMap<QString, Valors>;

Referencia referencia(const QString &clau, const QMap<QString, double> &params, const QList<Candle> &candles);

// Synthetic hourly candles over several UTC days: a random walk with some
// flat candles, some without volume and a few equal closes.
QList<Candle> velesDeProva(int n, unsigned llavor);
