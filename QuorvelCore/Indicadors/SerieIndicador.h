#pragma once

// The common ground of the built-in indicator arithmetic: the series type
// (one optional value per candle), window lengths read from an instance's
// parameters, the price inputs derived from candles, and the smoothers and
// window helpers every calculation is made of.
//
// A series stores plain doubles with NaN for "no value": a computed NaN
// could not be drawn anyway, and a list of optionals would double the
// memory written on every recomputation of a long history.

#include "Grafic/Candle.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>

constexpr double senseValor = std::numeric_limits<double>::quiet_NaN();

class Serie {
public:
    Serie() = default;
    // n elements without a value.
    explicit Serie(qsizetype n)
        : m_v(n, senseValor)
    {
    }
    Serie(std::initializer_list<std::optional<double>> valors);
    // Every element present (a price list turned into a series).
    static Serie deValors(const QList<double> &valors);
    static Serie deOpcionals(const QList<std::optional<double>> &valors);

    qsizetype size() const { return m_v.size(); }
    bool isEmpty() const { return m_v.isEmpty(); }
    std::optional<double> at(qsizetype i) const;
    std::optional<double> operator[](qsizetype i) const { return at(i); }
    bool teValor(qsizetype i) const { return m_v.at(i) == m_v.at(i); }
    // The stored double, NaN when absent.
    double cru(qsizetype i) const { return m_v.at(i); }
    QList<std::optional<double>> opcionals() const;
    const QList<double> &valors() const { return m_v; }

    // Sets the length keeping the allocation; new elements have no value.
    void redimensiona(qsizetype n);
    void posa(qsizetype i, std::optional<double> v) { m_v[i] = v.value_or(senseValor); }
    // Writable storage; detaches from any copy held elsewhere.
    double *dades() { return m_v.data(); }
    const double *dades() const { return m_v.constData(); }

    // Equal lengths, the same elements absent, the present ones equal.
    bool operator==(const Serie &o) const;

private:
    QList<double> m_v;
};

// Line key to series.
using ResultatIndicador = QMap<QString, Serie>;
// Parameter name to value, an instance's `params`.
using ParamsIndicador = QMap<QString, double>;

// Window length from 1 to 1,000,000,000: the default (truncated) when the
// value is absent or not finite, 1 at or below 1, otherwise the value capped
// and rounded half away from zero.
qint64 finestra(const ParamsIndicador &params, const QString &nom, double defecte);

QList<double> closes(const QList<Candle> &candles);
QList<double> tp(const QList<Candle> &candles);
QList<double> hl2(const QList<Candle> &candles);
QList<double> rangCert(const QList<Candle> &candles);
// Volumes not above 0 count as 0.
QList<double> volums(const QList<Candle> &candles);

Serie sma(const QList<double> &x, qint64 n);
Serie ema(const QList<double> &x, qint64 n);
Serie wilder(const QList<double> &x, qint64 n);
Serie wma(const QList<double> &x, qint64 n);
Serie hma(const QList<double> &x, qint64 n);
// Population deviation of x around the mean series m, over windows of n.
Serie desviacio(const QList<double> &x, qint64 n, const Serie &m);

using Suavitzador = std::function<Serie(const QList<double> &, qint64)>;
// f applied from the first value of s on, later gaps read as 0.
Serie suavitzaSenseNuls(const Serie &s, qint64 n, const Suavitzador &f);
// f(a[i], b[i]) where both have a value; as long as the shorter one.
Serie combina(const Serie &a, const Serie &b, const std::function<double(double, double)> &f);

struct Extrems {
    Serie alta; // highest high of the window
    Serie baixa; // lowest low of the window
};
Extrems extrems(const QList<Candle> &candles, qint64 n);
