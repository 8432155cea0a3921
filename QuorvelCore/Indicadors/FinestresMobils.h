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

// The factors the steps multiply by instead of dividing (a division costs
// several times a multiplication), made once before a walk.
inline double invers(qint64 n)
{
    return 1.0 / double(n);
}

// Wilder's average: 1/n for the new value and (n - 1)/n for the old one.
struct FactorsWilder {
    double r, q;
    explicit FactorsWilder(qint64 n)
        : r(1.0 / double(n))
        , q(double(n - 1) / double(n))
    {
    }
};

// The weighted average's divisor, n (n + 1)/2, inverted.
inline double inversPonderada(qint64 n)
{
    return 2 / (double(n) * (double(n) + 1));
}

// The simple average's running sum, carried along and never summed afresh.
// The value leaving and the one entering are netted first, so that the sum
// waits on one addition a step, not two.
struct SumaMobil {
    double s = 0;
    // inv: invers(n)
    double pas(const double *x, qsizetype i, qint64 n, double inv)
    {
        s += i >= n ? x[i] - x[i - n] : x[i];
        return i >= n - 1 ? s * inv : senseValor;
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
    // e (n - 1)/n + x/n: the step's chain is one multiplication and one
    // addition, where e + (x - e)/n waits on a division.
    double pasWilder(double x, qsizetype i, qint64 n, const FactorsWilder &f)
    {
        if (i < n) {
            s += x;
            if (i == n - 1)
                e = s / double(n);
            return i == n - 1 ? e : senseValor;
        }
        e = e * f.q + x * f.r;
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
    // inv: inversPonderada(n)
    double pas(const double *x, qsizetype i, qint64 n, double inv)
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
            s += i >= n ? x[i] - x[i - n] : x[i];
        }
        return i >= n - 1 ? w * inv : senseValor;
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
    // inv: invers(n)
    double pas(const double *x, qsizetype i, qint64 n, double m, double inv)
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
        return std::sqrt(q > 0 ? q * inv : 0);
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
