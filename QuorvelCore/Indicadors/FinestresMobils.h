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

// Tells when a window of n ending at i is a whole block aligned on index 0,
// (i + 1) a multiple of n, without dividing at every step.
struct Periode {
    qsizetype seguent = -1;
    bool toca(qsizetype i, qint64 n)
    {
        if (seguent < i)
            seguent = i + qsizetype(n - 1 - i % n);
        if (i != seguent)
            return false;
        seguent += n;
        return true;
    }
};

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
    Periode p;
    double pas(const double *x, qsizetype i, qint64 n)
    {
        if (p.toca(i, n)) {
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
    Periode p;
    double pas(const double *x, qsizetype i, qint64 n, double m)
    {
        if (i < n - 1)
            return senseValor;
        if (p.toca(i, n)) {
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
    Periode p;
    double pas(const double *x, qsizetype i, qint64 n)
    {
        // Counted without branches: zeros come and go at random.
        noZeros += qint64(x[i] != 0) - qint64(i >= n && x[i - n] != 0);
        if (p.toca(i, n)) {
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

// The extreme of a sliding window of n, by blocks of n aligned on index 0:
// the window ending at i is the tail of the previous block (its suffix
// extremes, made into `cua` when that block ends) and the head of the
// current one (a running extreme). About three comparisons a value, none
// of them a hard-to-predict branch, whatever n. The state to save before
// the last value is these few numbers: the suffixes a tick reads never
// include the last value.
template <bool Maxim> struct ExtremMobil {
    double cap = 0; // extreme of the current block so far
    qsizetype ultim = -1; // index of the last step
    qint64 r = 0; // its place in its block

    double pas(std::vector<double> &cua, const double *x, qsizetype i, qint64 n)
    {
        r = i == ultim + 1 && ultim >= 0 ? r + 1 : qint64(i % n);
        if (r == n)
            r = 0;
        ultim = i;
        cap = r == 0 ? x[i] : millor(cap, x[i]);
        if (r == n - 1) {
            if (qint64(cua.size()) < n)
                cua.resize(size_t(n));
            double e = x[i];
            cua[size_t(n - 1)] = e;
            for (qint64 k = n - 2; k >= 0; --k) {
                e = millor(e, x[i - (n - 1) + k]);
                cua[size_t(k)] = e;
            }
        }
        if (i < n - 1)
            return senseValor;
        const qint64 j = r + 1 == n ? 0 : r + 1; // where the window starts in its block
        return j == 0 ? cap : millor(cua[size_t(j)], cap);
    }
    static double millor(double a, double b) { return Maxim ? (b > a ? b : a) : (b < a ? b : a); }
};

} // namespace finestres
