#pragma once

// The measure between a drawing's first two points: price change, percent,
// bars between the two moments (gaps of the time axis count as no bars) and
// clock time, with the label lines of the measure drawings.

#include "Figures/Figure.h"
#include "Grafic/Candle.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct Mesura {
    double delta = 0;
    std::optional<double> pct; // absent when the first price is 0
    int espelmes = 0;
    double segons = 0;
    bool puja = true;
    bool operator==(const Mesura &) const = default;
};

std::optional<Mesura> mesura(const Figure &f, const QList<Candle> &candles);
int espelmesEntre(const QList<Candle> &candles, double t0, double t1);
// The candles with times from t0 to t1 (both included), found by bisection
// over candles ascending by time: the cost follows the range, not the history.
std::pair<QList<Candle>::const_iterator, QList<Candle>::const_iterator> espelmesDelTram(
    const QList<Candle> &candles, double t0, double t1);
QStringList textMesura(const Mesura &m, const QString &mena);
QString durada(double segons);
