#pragma once

// What a bar replay shows besides the candles: the replay bar's status and
// result lines, the chart marks of the paper trades and the market's real
// price, which the replay must not hide from the order tools.

#include "Grafic/Candle.h"
#include "Grafic/ReplayBarres.h"
#include "Indicadors/ResultatPine.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// "Clica l'espelma on vols començar" while choosing, "Ja ets al present" at
// the last bar, else the open time of the replay bar as a short date and
// time in `zona`; empty when the replay bar lies outside its candles.
QString textEstatReplay(const ReplayBarres &replay, const QLocale &locale, const QTimeZone &zona);

// Every shape the status line can take at its widest (both fixed texts and
// a two-digit day of each month at a late hour): the bar keeps room for the
// longest, so that its buttons never move as the line changes.
QStringList mostresEstatReplay(const QLocale &locale);

// "Llarg 50.00 · Resultat +12.34": the open position (when there is one)
// and the result; none before the first paper trade.
std::optional<QString> textResultatReplay(const ReplayBarres &replay, int decimals, const QLocale &locale);

// One strategy-style mark per visible paper trade, in their order: up for a
// buy, down for a sell, captioned with the side and the price.
QList<ResultatPine::Estrategia::Marca> marquesReplay(
    const std::optional<ReplayBarres> &replay, int decimals, const QLocale &locale);

// The widest shapes the result line may take for trades of `import` over
// the replay's candles: a long or short position at their highest price
// and a result as large as the amount, of either sign. The bar is placed
// with room for the longest, so that the first trade moves no button.
QStringList mostresResultatReplay(
    const ReplayBarres &replay, double import, int decimals, const QLocale &locale);

// The close of the newest real candle: the replay's full list while a
// replay runs (the chart then ends earlier), else the chart's.
std::optional<double> preuDeDebo(const std::optional<ReplayBarres> &replay, const QList<Candle> &candles);

// The speeds the replay bar offers, in bars per second.
const QList<int> &velocitatsReplay();
