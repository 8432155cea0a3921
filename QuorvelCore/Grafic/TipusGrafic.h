#pragma once

// How the chart draws its candles, and the Heikin-Ashi series.

#include "Grafic/Candle.h"

#include <QList>
#include <QString>

#include <optional>

enum class TipusGrafic { espelmes, buides, heikin, barres, linia, area };

namespace TipusGrafics {
// The six types in the order the top bar lists them.
const QList<TipusGrafic> &allCases();
} // namespace TipusGrafics

QString rawValue(TipusGrafic t);
std::optional<TipusGrafic> tipusGraficDeRaw(const QString &text);
// Catalan source text of the display name; translate with tr where shown.
QString nom(TipusGrafic t);

// Heikin-Ashi bars of a candle list, one per candle.
QList<Candle> heikinAshi(const QList<Candle> &candles);
// The bars of the visible candles, seeded by up to `escalfament` candles of
// `tot` loaded before the first visible one. Costs the visible candles plus
// the warm-up, whatever the length of `tot`.
QList<Candle> heikinAshi(const QList<Candle> &visibles, const QList<Candle> &tot, qsizetype escalfament);
