#pragma once

// The chart's candle list as it travels from the terminal to every layer,
// and the live version of its last bar.

#include "Fonaments/Tic.h"
#include "Grafic/Candle.h"

#include <QList>
#include <QObject>

#include <optional>

// The list is implicitly shared: copies are cheap and a changed list is a
// new one. Equality is the cheap test the layers redraw on: count, first
// and last time, and last close (a NaN close never compares equal).
struct SerieEspelmes {
    QList<Candle> candles;
    bool operator==(const SerieEspelmes &o) const;
};

// The forming bar, written by the terminal at most every 0.1 s.
class EspelmaViva : public QObject {
    Q_OBJECT
public:
    explicit EspelmaViva(QObject *parent = nullptr);

    const std::optional<Candle> &espelma() const { return m_espelma; }
    // Emits canviat only on a real change.
    void setEspelma(const std::optional<Candle> &c);
    // Seconds of the caller's clock; bookkeeping of the terminal only.
    double darrerTic = -1e300;
    double darrerDesat = -1e300;
    void buida();

Q_SIGNALS:
    void canviat();

private:
    std::optional<Candle> m_espelma;
};

// The out-of-hours price handed to the chart.
struct ForaHores {
    double preu = 0;
    SessioTic sessio = SessioTic::post;
    bool operator==(const ForaHores &) const = default;
};

// The last bar: the stored last candle, with all five values of the live
// bar when it has the same time. None for an empty list.
std::optional<Candle> darreraBarra(const QList<Candle> &candles, const std::optional<Candle> &viva);
// The list with its last candle replaced by the live bar; the very same
// list (no copy) when that changes nothing.
QList<Candle> ambLaViva(const QList<Candle> &candles, const std::optional<Candle> &viva);
