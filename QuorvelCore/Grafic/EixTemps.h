#pragma once

// The compressed time axis: bar k of a candle list sits at the first bar's
// time plus k intervals, so nights and weekends take no room on the chart.

#include "Grafic/Candle.h"
#include "Grafic/ViewportZoom.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

class EixTemps {
public:
    // An interval that is not positive and finite becomes 3600. Costs one
    // copy of the bar times; `actualitzat` reuses them for a live update.
    explicit EixTemps(const QList<Candle> &candles = {}, double interval = 3600);

    // The axis of `candles` when they extend the bars of this axis (the same
    // first bar and every bar time of this axis unchanged, new bars at the
    // end): costs the new bars only. Any other list is built afresh. The
    // caller vouches that the bars it kept have kept their times; only the
    // first and the last kept time are checked.
    EixTemps actualitzat(const QList<Candle> &candles, double interval) const;

    double interval() const { return m_interval; }
    bool senseForats() const { return m_senseForats; }
    qsizetype count() const { return m_n; }
    bool isEmpty() const { return m_n == 0; }
    // Time of bar i, 0 <= i < count().
    qint64 tempsBarra(qsizetype i) const { return m_temps->data()[i]; }
    // First and last bar time as floats; 0 for an empty axis.
    double t0() const { return m_t0; }
    double tL() const { return m_tL; }

    // Real time -> fractional bar index, extrapolating one bar per interval
    // outside the list.
    double index(double t) const;
    // Fractional bar index -> real time (the inverse of `index`).
    double temps(double d) const;
    double comprimit(double t) const { return m_senseForats ? t : m_t0 + index(t) * m_interval; }
    ViewportZoom comprimit(const ViewportZoom &v) const { return {comprimit(v.inici), comprimit(v.final)}; }
    double real(double c) const { return m_senseForats ? c : temps((c - m_t0) / m_interval); }
    ViewportZoom real(const ViewportZoom &v) const { return {real(v.inici), real(v.final)}; }
    // The bar that opens the next session when t lies inside a gap.
    std::optional<double> obertura(double t) const;

    // Same interval, count, and first and last bar time.
    bool operator==(const EixTemps &o) const;

private:
    struct Pista {
        qsizetype i = 0;
    };
    using Temps = std::vector<qint64>;

    EixTemps(std::shared_ptr<Temps> temps, qsizetype n, double interval);
    void calcula();
    // lo with time[lo] <= t < time[lo + 1], for t0 < t < tL.
    qsizetype parella(double t) const;

    std::shared_ptr<Temps> m_temps; // append-only, shared by updated axes
    qsizetype m_n = 0;
    double m_interval = 3600;
    std::shared_ptr<Pista> m_pista; // search cache shared by copies
    bool m_senseForats = true;
    double m_t0 = 0;
    double m_tL = 0;
};

// The interval to build an axis with: the timeframe's length when known,
// else the smallest positive spacing among the last 50 bars (3600 if none).
double intervalRobust(const QList<Candle> &candles, qint64 segonsMarc);
