#pragma once

// Deterministic synthetic prices: the price of a symbol at any moment, a
// random-walk-like path that depends only on the symbol and the time, so the
// stream simulators and the stand-in's candles agree with each other.

#include <QString>

#include <QtGlobal>

namespace CamiPreus {

// One OHLCV candle of a symbol over [t, t + d).
struct EspelmaCami {
    qint64 t = 0; // start, Unix seconds
    double o = 0;
    double h = 0;
    double l = 0;
    double c = 0;
    double v = 0;
    bool operator==(const EspelmaCami &) const = default;
};

// The seed of a symbol (stable across runs and machines).
quint64 llavor(const QString &simbol);
// The reference level of the symbol's prices: a known instrument's own
// level, else between 1 and 50,000.
double preuBase(const QString &simbol);
// The price at a moment (Unix seconds, fractions allowed); always > 0.
double preu(const QString &simbol, double t);
// The change in percent of the price at t against the price at the start of
// t's UTC day.
double canviDia(const QString &simbol, double t);
// The candle of [t, t + d); d > 0 seconds. The close is the price at t + d,
// so that consecutive candles join.
EspelmaCami espelma(const QString &simbol, qint64 t, qint64 d);

} // namespace CamiPreus
