#pragma once

// Step-by-step forms of the smoothers and window helpers. Each keeps only a
// few numbers between steps and reads older inputs straight from their
// list, so a calculation walks the candles once, whatever its window, and
// can save its state before the last candle to redo that candle alone.
//
// Sums that slide (weighted average, deviation, window sums) are summed
// afresh every n steps: that costs one more pass in total, keeps the
// rounding of additions and removals from piling up, and makes the value at
// an index depend on the index alone, not on where a walk started.

#include "Indicadors/SerieIndicador.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace finestres {

inline bool hiHa(double x)
{
    return x == x;
}

// Start of the window of n ending at i.
inline qsizetype iniciFinestra(qsizetype i, qint64 n)
{
    return i + 1 >= n ? qsizetype(i + 1 - n) : 0;
}

// The simple average's running sum, carried along and never summed afresh.
struct SumaMobil {
    double s = 0;
    double pas(const double *x, qsizetype i, qint64 n)
    {
        s += x[i];
        if (i >= n)
            s -= x[i - n];
        return i >= n - 1 ? s / double(n) : senseValor;
    }
};

// Exponential and Wilder averages, seeded with the mean of the first n.
struct Exponencial {
    double s = 0;
    double e = senseValor;
    double pasEma(double x, qsizetype i, qint64 n, double k)
    {
        if (i < n) {
            s += x;
            if (i == n - 1)
                e = s / double(n);
            return i == n - 1 ? e : senseValor;
        }
        e = e * (1 - k) + x * k;
        return e;
    }
    double pasWilder(double x, qsizetype i, qint64 n)
    {
        if (i < n) {
            s += x;
            if (i == n - 1)
                e = s / double(n);
            return i == n - 1 ? e : senseValor;
        }
        e = e + (x - e) / double(n);
        return e;
    }
};

inline double kEma(qint64 n)
{
    return 2.0 / (double(n) + 1);
}

// Weighted average: the newest value weighs n, the oldest 1. W drops every
// older weight by one when it takes the window's plain sum S away.
struct Ponderada {
    double w = 0;
    double s = 0;
    double pas(const double *x, qsizetype i, qint64 n)
    {
        if (i >= n - 1 && (i + 1) % n == 0) {
            w = 0;
            s = 0;
            for (qint64 j = 0; j < n; ++j) {
                w += double(n - j) * x[i - j];
                s += x[i - j];
            }
        } else {
            w += double(n) * x[i] - s;
            s += x[i];
            if (i >= n)
                s -= x[i - n];
        }
        return i >= n - 1 ? w / (double(n) * (double(n) + 1) / 2) : senseValor;
    }
};

// Population deviation around a given mean m, from the window's sums of
// (x - c) and (x - c)^2 with c the mean at the last fresh sum, so that the
// squares stay of the size of the moves, not of the prices.
struct DesviacioMobil {
    double c = 0;
    double s1 = 0;
    double s2 = 0;
    double pas(const double *x, qsizetype i, qint64 n, double m)
    {
        if (i < n - 1)
            return senseValor;
        if ((i + 1) % n == 0) {
            c = hiHa(m) ? m : x[i];
            s1 = 0;
            s2 = 0;
            for (qint64 j = 0; j < n; ++j) {
                const double d = x[i - j] - c;
                s1 += d;
                s2 += d * d;
            }
        } else {
            const double d = x[i] - c;
            const double f = x[i - n] - c;
            s1 += d - f;
            s2 += d * d - f * f;
        }
        if (!hiHa(m))
            return senseValor;
        const double u = m - c;
        const double q = s2 - 2 * u * s1 + double(n) * u * u;
        return std::sqrt(q > 0 ? q / double(n) : 0);
    }
};

// Sum of the last n values; exactly 0 while none of them is non-zero.
struct SumaFinestra {
    double s = 0;
    qint64 noZeros = 0;
    double pas(const double *x, qsizetype i, qint64 n)
    {
        if (x[i] != 0)
            ++noZeros;
        if (i >= n && x[i - n] != 0)
            --noZeros;
        if (i >= n - 1 && (i + 1) % n == 0) {
            s = 0;
            for (qsizetype j = i + 1 - n; j <= i; ++j)
                s += x[j];
        } else {
            s += x[i];
            if (i >= n)
                s -= x[i - n];
        }
        return noZeros == 0 ? 0.0 : s;
    }
};

// The extreme of a sliding window: a queue of the indices that can still
// become the extreme, values falling (for the maximum) from front to back.
// Absent values are skipped. The queue lives in a list of one slot per
// candle; saving the state copies only its live part.
template <bool Maxim> class ExtremMobil {
public:
    void reinicia(qsizetype n)
    {
        if (qsizetype(m_q.size()) < n)
            m_q.resize(size_t(n));
        m_cap = m_cua = 0;
    }
    double pas(const double *x, qsizetype i, qint64 n)
    {
        const double v = x[i];
        if (hiHa(v)) {
            while (m_cua > m_cap && (Maxim ? x[m_q[size_t(m_cua - 1)]] <= v : x[m_q[size_t(m_cua - 1)]] >= v))
                --m_cua;
            m_q[size_t(m_cua++)] = i;
        }
        while (m_cap < m_cua && m_q[size_t(m_cap)] <= i - n)
            ++m_cap;
        return m_cap < m_cua ? x[m_q[size_t(m_cap)]] : senseValor;
    }
    void desa()
    {
        m_capD = m_cap;
        m_cuaD = m_cua;
        m_copia.assign(m_q.begin() + m_cap, m_q.begin() + m_cua);
    }
    void restaura()
    {
        m_cap = m_capD;
        m_cua = m_cuaD;
        std::copy(m_copia.begin(), m_copia.end(), m_q.begin() + m_cap);
    }

private:
    std::vector<qsizetype> m_q;
    qsizetype m_cap = 0;
    qsizetype m_cua = 0;
    qsizetype m_capD = 0;
    qsizetype m_cuaD = 0;
    std::vector<qsizetype> m_copia;
};

} // namespace finestres
