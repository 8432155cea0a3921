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
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace finestres {

inline bool hiHa(double x)
{
    return x == x;
}

// y where c holds, else 0, without a branch: for conditions that come out
// at random bar after bar (a close above or below the previous one), where
// a mispredicted branch costs more than the whole step.
inline double nomesSi(bool c, double y)
{
    return std::bit_cast<double>(std::bit_cast<quint64>(y) & (quint64(0) - quint64(c)));
}

// c ? a : b, without a branch and bit for bit.
inline double tria(bool c, double a, double b)
{
    const quint64 m = quint64(0) - quint64(c);
    return std::bit_cast<double>((std::bit_cast<quint64>(a) & m) | (std::bit_cast<quint64>(b) & ~m));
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
    // pas where i >= n and no fresh sum is due.
    double avanca(const double *x, qsizetype i, qint64 n, double inv)
    {
        w += double(n) * x[i] - s;
        s += x[i] - x[i - n];
        return w * inv;
    }
    // The value after a step at i.
    double valor(qsizetype i, qint64 n, double inv) const { return i >= n - 1 ? w * inv : senseValor; }
    // What pas does at a fresh sum, at i + kL in K lanes at once (e(c[k])
    // the lane's Ponderada): the K chains of additions side by side.
    template <int K, class E, class Proj>
    static void frescos(E (&c)[K], Proj &&e, const double *x, qsizetype i, qsizetype L, qint64 n)
    {
        double w[K] = {}, s[K] = {};
        for (qint64 j = 0; j < n; ++j)
#pragma GCC unroll 8
            for (int k = 0; k < K; ++k) {
                const double v = x[i + k * L - j];
                w[k] += double(n - j) * v;
                s[k] += v;
            }
        for (int k = 0; k < K; ++k) {
            Ponderada &p = e(c[k]);
            p.w = w[k];
            p.s = s[k];
            p.p.seguent = i + k * L + n;
        }
    }
};

// Population deviation around a given mean m, from the window's sums of
// (x - c) and (x - c)^2 with c the mean at the last fresh sum, so that the
// squares stay of the size of the moves, not of the prices. Two cases where
// the sums' rounding would show, both caught by one test a step:
// - when the values have left c far behind (a gap, then the window settles
//   at the new level), the squares are much larger than what is left of
//   them: the sums are made afresh around the current mean;
// - a window of n equal values must read exactly 0, where the sums cancel
//   only to their rounding, which the square root would magnify (1e-12
//   reads 1e-6): a variance that small for its mean has the window looked
//   at value by value.
// What decides is of the window alone, so values still depend on the index
// alone.
struct DesviacioMobil {
    double c = 0;
    double s1 = 0;
    double s2 = 0;
    Periode p;

    // The largest share of the squares that may cancel: with the rounding
    // of n running additions, the deviation keeps about nine digits.
    static constexpr double cancellacioMaxima = 65536;
    // Below this share of the mean squared a variance may be rounding.
    static constexpr double variancaMinima = 0x1p-40;

    // inv: invers(n)
    double pas(const double *x, qsizetype i, qint64 n, double m, double inv)
    {
        if (i < n - 1)
            return senseValor;
        if (p.toca(i, n))
            suma(x, i, n, hiHa(m) ? m : x[i]);
        else {
            const double d = x[i] - c;
            const double f = x[i - n] - c;
            s1 += d - f;
            s2 += d * d - f * f;
        }
        if (!hiHa(m))
            return senseValor;
        const double u = m - c;
        const double q = s2 - 2 * u * s1 + double(n) * u * u;
        if (!(s2 <= q * cancellacioMaxima) || !(q * inv > m * m * variancaMinima)) [[unlikely]]
            return dubtosa(x, i, n, m, inv);
        return std::sqrt(q * inv);
    }
    // The end of a step whose test failed, for a walk that made the step's
    // sums itself: as pas goes on from there.
    double revisa(const double *x, qsizetype i, qint64 n, double m, double inv)
    {
        return hiHa(m) ? dubtosa(x, i, n, m, inv) : senseValor;
    }

private:
    // Rare. Inlined: a call in the walk's loop would have the compiler keep
    // the step's numbers in memory across it, which costs every step.
    double dubtosa(const double *x, qsizetype i, qint64 n, double m, double inv)
    {
        qint64 j = 1;
        while (j < n && x[i - j] == x[i])
            ++j;
        if (j == n)
            return 0.0;
        suma(x, i, n, m);
        return std::sqrt(s2 > 0 ? s2 * inv : 0);
    }
    // The sums of the window ending at i afresh, around c0.
    void suma(const double *x, qsizetype i, qint64 n, double c0)
    {
        c = c0;
        s1 = 0;
        s2 = 0;
        for (qint64 j = 0; j < n; ++j) {
            const double d = x[i - j] - c;
            s1 += d;
            s2 += d * d;
        }
    }
};

#if defined(__SSE2__)
// Two stretches of n steps of DesviacioMobil side by side, one in each half
// of a register: the stretch that starts on the fresh sum at f, and the one
// that starts on the fresh sum at f + n (f + 1 a multiple of n, f >= n).
// Each half does the scalar step's operations in the scalar step's order,
// so every value is the same bits; the two stretches' chains of additions
// overlap, and the variance, its tests and the square root go two at a
// time, where the scalar step spends most of its time. A step whose test
// fails goes the scalar way (revisa) and its half carries on from the sums
// that leaves.
// m: the means, interleaved: m[2t] at f + t and m[2t + 1] at f + n + t.
// surt(i, j, mitjanes, desviacions): the values at i (low half) and j.
// e: the state the second stretch leaves, as a walk to f + 2n leaves it.
template <class Surt>
void desviacioEnParella(DesviacioMobil &e, const double *x, const double *m, qsizetype f, qint64 n, double inv,
    Surt &&surt)
{
    const qsizetype nn = qsizetype(n);
    const __m128d cm = _mm_set1_pd(DesviacioMobil::cancellacioMaxima);
    const __m128d vm = _mm_set1_pd(DesviacioMobil::variancaMinima);
    const __m128d dos = _mm_set1_pd(2), vn = _mm_set1_pd(double(n)), vi = _mm_set1_pd(inv);
    __m128d mt = _mm_loadu_pd(m);
    // The fresh sums, around the mean or, where there is none, the value.
    const __m128d te = _mm_cmpord_pd(mt, mt);
    __m128d c = _mm_or_pd(_mm_and_pd(te, mt), _mm_andnot_pd(te, _mm_set_pd(x[f + nn], x[f])));
    __m128d s1 = _mm_setzero_pd(), s2 = _mm_setzero_pd();
    for (qsizetype j = 0; j < nn; ++j) {
        const __m128d d = _mm_sub_pd(_mm_set_pd(x[f + nn - j], x[f - j]), c);
        s1 = _mm_add_pd(s1, d);
        s2 = _mm_add_pd(s2, _mm_mul_pd(d, d));
    }
    for (qsizetype t = 0;;) {
        const __m128d u = _mm_sub_pd(mt, c);
        const __m128d q =
            _mm_add_pd(_mm_sub_pd(s2, _mm_mul_pd(_mm_mul_pd(dos, u), s1)), _mm_mul_pd(_mm_mul_pd(vn, u), u));
        const __m128d v = _mm_mul_pd(q, vi);
        const __m128d bo = _mm_and_pd(
            _mm_cmple_pd(s2, _mm_mul_pd(q, cm)), _mm_cmpgt_pd(v, _mm_mul_pd(_mm_mul_pd(mt, mt), vm)));
        __m128d dv = _mm_sqrt_pd(v);
        if (_mm_movemask_pd(bo) != 3) [[unlikely]] {
            alignas(16) double a[4][2];
            _mm_store_pd(a[0], c);
            _mm_store_pd(a[1], s1);
            _mm_store_pd(a[2], s2);
            _mm_store_pd(a[3], dv);
            const int b = _mm_movemask_pd(bo);
            for (int k = 0; k < 2; ++k)
                if (!(b & (1 << k))) {
                    DesviacioMobil w;
                    w.c = a[0][k];
                    w.s1 = a[1][k];
                    w.s2 = a[2][k];
                    a[3][k] = w.revisa(x, f + k * nn + t, n, m[2 * t + k], inv);
                    a[0][k] = w.c;
                    a[1][k] = w.s1;
                    a[2][k] = w.s2;
                }
            c = _mm_load_pd(a[0]);
            s1 = _mm_load_pd(a[1]);
            s2 = _mm_load_pd(a[2]);
            dv = _mm_load_pd(a[3]);
        }
        surt(f + t, f + nn + t, mt, dv);
        if (++t == nn)
            break;
        mt = _mm_loadu_pd(m + 2 * t);
        const __m128d d = _mm_sub_pd(_mm_set_pd(x[f + nn + t], x[f + t]), c);
        const __m128d g = _mm_sub_pd(_mm_set_pd(x[f + t], x[f + t - nn]), c);
        s1 = _mm_add_pd(s1, _mm_sub_pd(d, g));
        s2 = _mm_add_pd(s2, _mm_sub_pd(_mm_mul_pd(d, d), _mm_mul_pd(g, g)));
    }
    e.c = _mm_cvtsd_f64(_mm_unpackhi_pd(c, c));
    e.s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(s1, s1));
    e.s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s2, s2));
    e.p = Periode{};
}
#endif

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

// Walks [des, fins) with pas(state, i), in K lanes where the walk is long.
// Sums that slide are made afresh where (i + 1) is a multiple of their
// window, so from such a point on a walk's values do not depend on the state
// it came with. Cut at points that are such for every sum of the state (a
// multiple of P), a walk becomes pieces that can run side by side: lane k
// takes i + kL, with its own state, and the processor overlaps the lanes'
// chains of additions, where a single walk waits on each addition before
// the next (and on a fresh sum's n additions every n steps). Same
// arithmetic, same values, bit for bit; the pieces are short (a few
// thousand candles a group) so that they stay in the cache, and the state
// left is the last lane's, as a single walk leaves it. Inside the lanes,
// frescos(c, i, L) does the steps at i + kL, k < K, which start on fresh
// sums, as pas would, the lanes' sums side by side, and pla(state, i) the
// steps between, as pas would where no fresh sum is due (i >= P there).
// Worth it where the chains are the bound: where a step has much else to do,
// the processor already overlaps its chain with that.
inline constexpr qsizetype llargadaCarril = 1000;

// The first j >= i with (j + 1) a multiple of P.
inline qsizetype alineat(qsizetype i, qint64 P)
{
    return i + qsizetype(P - 1 - i % P);
}

template <int K = 4, class E, class Pas, class Pla, class Frescos>
void caminaEnCarrils(E &st, qsizetype des, qsizetype fins, qint64 P, Pas &&pas, Pla &&pla, Frescos &&frescos)
{
    const qsizetype p = qsizetype(P);
    qsizetype L = p * std::max<qsizetype>(1, (llargadaCarril + p - 1) / p);
    // Lanes whose slots lie a multiple of 4 KiB apart would have the
    // processor take a store to one lane for a load from another.
    for (int t = 0; t < 8 && std::abs(((L * qsizetype(sizeof(double)) + 2048) & 4095) - 2048) < 256; ++t)
        L += p;
    qsizetype i = des;
    const qsizetype s0 = des < fins ? alineat(des, P) : fins;
    if (fins - s0 >= K * L) {
        for (; i < s0; ++i)
            pas(st, i);
        for (; i + K * L <= fins; i += K * L) {
            // The copies carry only what a fresh sum does not make.
            E c[K];
            for (int k = 0; k < K; ++k)
                c[k] = st;
            for (qsizetype t = 0; t < L; t += p) {
                frescos(c, i + t, L);
                for (qsizetype u = t + 1; u < t + p; ++u)
                    [&]<std::size_t... k>(std::index_sequence<k...>)
                    {
                        (pla(c[k], i + qsizetype(k) * L + u), ...);
                    }
                (std::make_index_sequence<K>{});
            }
            st = c[K - 1];
        }
    }
    for (; i < fins; ++i)
        pas(st, i);
}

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

// o[t] = ExtremMobil::millor(a[t], b[t]) for t < m, two at a time where
// the processor has the instruction.
template <bool Maxim> inline void millors(const double *a, const double *b, double *o, qsizetype m)
{
    qsizetype t = 0;
#if defined(__SSE2__)
    for (; t + 4 <= m; t += 4) {
        const __m128d x0 = _mm_loadu_pd(a + t), y0 = _mm_loadu_pd(b + t);
        const __m128d x1 = _mm_loadu_pd(a + t + 2), y1 = _mm_loadu_pd(b + t + 2);
        // max(y, x) is y where y > x, else x: the order millor keeps.
        _mm_storeu_pd(o + t, Maxim ? _mm_max_pd(y0, x0) : _mm_min_pd(y0, x0));
        _mm_storeu_pd(o + t + 2, Maxim ? _mm_max_pd(y1, x1) : _mm_min_pd(y1, x1));
    }
#endif
    for (; t < m; ++t)
        o[t] = ExtremMobil<Maxim>::millor(a[t], b[t]);
}

// The extremes of several windows of one series over a stretch of a walk,
// by doubling: level k holds the extreme of the 2^k values ending at each
// index, made from level k - 1 by one comparison a value with no chain from
// one value to the next, so that the processor takes them two or four at a
// time; a window of n, 2^k <= n < 2^(k + 1), is the extreme of two
// overlapping level-k values. About log2(n) + 1 comparisons a value and
// window, each far cheaper than a step of ExtremMobil. The stretch is
// handled by the caller in pieces of a few thousand, so that the levels
// stay in the cache. Made for whole recomputations; a live tick steps
// ExtremMobil, whose state the caller keeps.
template <bool Maxim> class ExtremsPerNivells {
public:
    // The longest window worth it: beyond, the levels and the values read
    // before the stretch cost more than stepping.
    static constexpr qint64 finestraMaxima = 4096;

    // w[0 .. nw) ascending. o[j][i - a] = the extreme of the window of
    // w[j] ending at i, for i in [a, b) from w[j] - 1 on; NaN before.
    void fes(const double *x, qsizetype a, qsizetype b, const qint64 *w, int nw, double *const *o)
    {
        const qsizetype lo = std::max<qsizetype>(0, a - qsizetype(w[nw - 1] - 1));
        const qsizetype m = b - lo;
        if (qsizetype(m_p.size()) < m) {
            m_p.resize(size_t(m));
            m_q.resize(size_t(m));
        }
        // niv[t]: the extreme of the p values ending at lo + t (of fewer
        // for t < p - 1, which no window read below reaches).
        const double *niv = x + lo;
        double *lliure = m_p.data(), *altre = m_q.data();
        qsizetype p = 1;
        int j = 0;
        for (;;) {
            for (; j < nw && w[j] < 2 * p; ++j) {
                const qsizetype n = qsizetype(w[j]);
                const qsizetype i0 = std::clamp<qsizetype>(n - 1, a, b);
                std::fill(o[j], o[j] + (i0 - a), senseValor);
                // The window [i - n + 1, i] is [i - n + 1, i - n + p] and
                // [i - p + 1, i], which meet or overlap since n < 2p.
                const double *nou = niv + (i0 - lo);
                millors<Maxim>(nou - (n - p), nou, o[j] + (i0 - a), b - i0);
            }
            if (j == nw)
                return;
            std::copy(niv, niv + std::min(p, m), lliure);
            if (m > p)
                millors<Maxim>(niv, niv + p, lliure + p, m - p);
            niv = lliure;
            std::swap(lliure, altre);
            p *= 2;
        }
    }

private:
    std::vector<double> m_p, m_q;
};

// Sum of |w_j - m| over the n values from w: four sums side by side, so that
// the loop runs at the speed of the loads.
inline double sumaAbsoluta(const double *w, qint64 n, double m)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    qint64 j = 0;
    for (; j + 4 <= n; j += 4) {
        s0 += std::abs(w[j] - m);
        s1 += std::abs(w[j + 1] - m);
        s2 += std::abs(w[j + 2] - m);
        s3 += std::abs(w[j + 3] - m);
    }
    for (; j < n; ++j)
        s0 += std::abs(w[j] - m);
    return s0 + s1 + s2 + s3;
}

// Sum of |x_j - m| over the window of n ending at each candle of a walk over
// a history, for an m that moves with the window (the mean absolute
// deviation times n), at about the cost of a short window whatever n.
//
// A whole walk knows every value ahead. It goes by stretches of outputs
// aligned on index 0 whose values (n - 1 more than the outputs) are sorted
// by value into buckets over their exact range, each bucket a contiguous
// slice of values with their indices. Each stretch goes by groups of a few
// outputs: the values every window of a group holds (its core) are kept as
// per-bucket counts and sums, with the counts and sums of the buckets below
// and above those the group's means fall in, so that they add m c - s and
// s - m c. The values in the means' buckets (few: the means of a few
// neighbouring windows are close) and the few at the group's two edges,
// that enter or leave along it, are summed one by one: for each output they
// are one contiguous run of a short list. From a group to the next the core
// gains and loses a group's worth of values.
//
// Values are kept as offsets from the middle of the stretch's range, so
// that the sums stay of the size of the moves, and everything is made
// afresh per stretch, so that rounding does not pile up.
class DesviacioAbsoluta {
public:
    // Walks candles [des, fins): m(i) gives the window's mean (NaN for
    // none), called once per candle in order, and surt(i, m, d) takes the
    // sum of |x_j - m| over the window ending at i (NaN with m).
    template <class Mitjana, class Sortida>
    void camina(const double *x, qsizetype des, qsizetype fins, qint64 w, Mitjana &&mitjana, Sortida &&surt)
    {
        qsizetype i = des;
        for (; i < fins && i < w - 1; ++i)
            surt(i, mitjana(i), senseValor);
        const qsizetype b = midaTram(w);
        while (i < fins) {
            const qsizetype z = std::min<qsizetype>(fins, (i / b + 1) * b);
            tram(x, i, z, w, mitjana, surt);
            i = z;
        }
    }

    // Outputs per stretch: enough that sorting the n - 1 values before the
    // first output costs little per output, few enough that the values
    // outside the core that share its buckets stay few.
    static qsizetype midaTram(qint64 w)
    {
        return qsizetype(std::clamp<qint64>(2 * w, 256, std::max<qint64>(w, 16384)));
    }
    // Outputs per group.
    static constexpr qint64 grup = 16;

private:
    // y where c holds, else 0, without a branch: the sides values fall on
    // come at random, and a mispredicted branch costs more than the step.
    static double si(bool c, double y)
    {
        return std::bit_cast<double>(std::bit_cast<quint64>(y) & (quint64(0) - quint64(c)));
    }

    // The lowest and highest of v[0 … n), n > 0.
    static void extrems(const double *v, qsizetype n, double &lo, double &hi)
    {
        qsizetype j = 0;
        lo = hi = v[0];
#if defined(__SSE2__)
        if (n >= 4) {
            // Four lanes: a running extreme waits on each comparison.
            __m128d l0 = _mm_loadu_pd(v), l1 = _mm_loadu_pd(v + 2), h0 = l0, h1 = l1;
            for (j = 4; j + 4 <= n; j += 4) {
                const __m128d a = _mm_loadu_pd(v + j), b = _mm_loadu_pd(v + j + 2);
                l0 = _mm_min_pd(l0, a);
                l1 = _mm_min_pd(l1, b);
                h0 = _mm_max_pd(h0, a);
                h1 = _mm_max_pd(h1, b);
            }
            l0 = _mm_min_pd(l0, l1);
            h0 = _mm_max_pd(h0, h1);
            lo = std::min(_mm_cvtsd_f64(l0), _mm_cvtsd_f64(_mm_unpackhi_pd(l0, l0)));
            hi = std::max(_mm_cvtsd_f64(h0), _mm_cvtsd_f64(_mm_unpackhi_pd(h0, h0)));
        }
#endif
        for (; j < n; ++j) {
            lo = v[j] < lo ? v[j] : lo;
            hi = v[j] > hi ? v[j] : hi;
        }
    }

    // Sum of |v_j - m| over the n values from v, for the short runs of the
    // groups: two lanes at a time.
    static double sumaCurta(const double *v, qsizetype n, double m)
    {
#if defined(__SSE2__)
        const __m128d sense = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
        const __m128d mm = _mm_set1_pd(m);
        __m128d s0 = _mm_setzero_pd(), s1 = _mm_setzero_pd();
        qsizetype j = 0;
        for (; j + 4 <= n; j += 4) {
            s0 = _mm_add_pd(s0, _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(v + j), mm), sense));
            s1 = _mm_add_pd(s1, _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(v + j + 2), mm), sense));
        }
        if (j + 2 <= n) {
            s0 = _mm_add_pd(s0, _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(v + j), mm), sense));
            j += 2;
        }
        s0 = _mm_add_pd(s0, s1);
        double s = _mm_cvtsd_f64(s0) + _mm_cvtsd_f64(_mm_unpackhi_pd(s0, s0));
        if (j < n)
            s += std::abs(v[j] - m);
        return s;
#else
        return sumaAbsoluta(v, n, m);
#endif
    }

    template <class Mitjana, class Sortida>
    void tram(const double *x, qsizetype a0, qsizetype z, qint64 n, Mitjana &mitjana, Sortida &surt)
    {
        const qsizetype base = a0 + 1 - qsizetype(n);
        const qsizetype nv = z - base; // values read
        const double *v = x + base;
        double lo, hi;
        extrems(v, nv, lo, hi);
        if (!std::isfinite(hi - lo)) {
            // Infinite prices: no range to bucket; summed directly.
            for (qsizetype i = a0; i < z; ++i) {
                const double m = mitjana(i);
                surt(i, m, hiHa(m) ? sumaAbsoluta(x + (i + 1 - n), n, m) : senseValor);
            }
            return;
        }
        const double c = lo + (hi - lo) * 0.5;
        const double yLo = lo - c, yHi = hi - c;
        // Buckets: about four values each. Finer ones would leave fewer values
        // to read one by one between the means, but the means' buckets
        // would then move further from group to group.
        const qsizetype k = std::max<qsizetype>(nv / 4, 1);
        double escala = double(k) / (yHi - yLo);
        if (!(yHi > yLo) || !std::isfinite(escala))
            escala = 0; // a flat stretch: one bucket
        const double ultima = double(k - 1);
        // Monotonic in y, so that every value in a bucket below a mean's is
        // below it and every one above above it; a mean outside the range
        // (by rounding) is clamped like the values.
        const auto cubeta = [=](double y) { return int(std::min(std::max((y - yLo) * escala, 0.0), ultima)); };

        const qint64 g = std::min<qint64>(grup, n);
        m_y.resize(size_t(nv));
        m_cub.resize(size_t(nv));
        m_ys.resize(size_t(nv));
        m_idx.resize(size_t(nv));
        m_cnt.assign(size_t(k), 0);
        m_sum.assign(size_t(k), 0.0);
        m_fi.assign(size_t(k) + 2, 0);
        m_llista.resize(size_t(nv + 2 * g));
        double *y = m_y.data(), *ys = m_ys.data(), *sum = m_sum.data(), *llista = m_llista.data();
        int *cub = m_cub.data(), *idx = m_idx.data(), *cnt = m_cnt.data(), *fi = m_fi.data();
        // Counted into fi[b + 2] so that the starts land in fi[b + 1], and
        // the ends there once the values are placed: bucket b is the slice
        // [fi[b], fi[b + 1]).
        for (qsizetype j = 0; j < nv; ++j) {
            const double yj = v[j] - c;
            const int bj = cubeta(yj);
            y[j] = yj;
            cub[j] = bj;
            ++fi[bj + 2];
        }
        for (qsizetype bk = 2; bk < k + 1; ++bk)
            fi[bk] += fi[bk - 1];
        for (qsizetype j = 0; j < nv; ++j) {
            const int p = fi[cub[j] + 1]++;
            ys[p] = y[j];
            idx[p] = int(j);
        }
        // The first group's core: values g - 1 … n - 1 (the group starting
        // at value index r = a - a0 holds r + g - 1 … r + n - 1).
        for (qsizetype j = g - 1; j < n; ++j) {
            ++cnt[cub[j]];
            sum[cub[j]] += y[j];
        }
        // The core's values below the means' buckets [bB, bA] and above.
        int bB = 0, bA = int(k) - 1;
        qint64 cB = 0, cA = 0;
        double sB = 0, sA = 0;
        double mm[grup], my[grup];
        for (qsizetype a = a0; a < z; a += g) {
            const qsizetype r = a - a0;
            const qsizetype q = std::min<qsizetype>(g, z - a); // outputs
            double mLo = 0, mHi = 0;
            bool valides = true;
            for (qsizetype t = 0; t < q; ++t) {
                const double m = mm[t] = mitjana(a + t);
                my[t] = m - c;
                valides = valides && std::isfinite(m);
                mLo = t == 0 || my[t] < mLo ? my[t] : mLo;
                mHi = t == 0 || my[t] > mHi ? my[t] : mHi;
            }
            if (!valides) {
                for (qsizetype t = 0; t < q; ++t) {
                    const double m = mm[t];
                    surt(a + t, m, hiHa(m) ? sumaAbsoluta(x + (a + t + 1 - n), n, m) : senseValor);
                }
            } else {
                // The buckets read one by one reach one past the means' on
                // each side: every value summed from the sides' sums is then
                // a whole bucket away from every mean, so that their
                // rounding is small beside what they add.
                const int nB = std::max(cubeta(mLo) - 1, 0), nA = std::min<int>(cubeta(mHi) + 1, int(k) - 1);
                while (bB < nB) {
                    cB += cnt[bB];
                    sB += sum[bB];
                    ++bB;
                }
                while (bB > nB) {
                    --bB;
                    cB -= cnt[bB];
                    sB -= sum[bB];
                }
                while (bA < nA) {
                    ++bA;
                    cA -= cnt[bA];
                    sA -= sum[bA];
                }
                while (bA > nA) {
                    cA += cnt[bA];
                    sA += sum[bA];
                    --bA;
                }
                // Empty sets sum to exactly 0: the rounding values gone
                // have left is dropped.
                sB = si(cB != 0, sB);
                sA = si(cA != 0, sA);
                // The list: the values leaving along the group, the core's
                // values between the lowest and highest means, the values
                // entering. Output a + t reads the run from t, g - 1 + the
                // core's count long. The core's values read one by one but
                // outside the means' range are counted with their distance
                // from that range.
                double *l = llista;
                for (qsizetype t = 0; t < g - 1; ++t)
                    *l++ = y[r + t];
                const unsigned primer = unsigned(r + g - 1), mida = unsigned(n - g + 1);
                qint64 cb = 0, ca = 0;
                double sb = 0, sa = 0;
                for (int p = fi[bB], f = fi[bA + 1]; p < f; ++p) {
                    const double yp = ys[p];
                    const bool nucli = unsigned(idx[p]) - primer < mida;
                    const bool sota = yp < mLo, sobre = yp > mHi;
                    cb += nucli & sota;
                    sb += si(nucli & sota, mLo - yp);
                    ca += nucli & sobre;
                    sa += si(nucli & sobre, yp - mHi);
                    *l = yp;
                    l += nucli & !sota & !sobre;
                }
                const qsizetype nucli = l - llista - (g - 1);
                for (qsizetype t = 0; t < g - 1; ++t)
                    *l++ = r + n + t < nv ? y[r + n + t] : 0.0;
                const double dcB = double(cB), dcA = double(cA), dcb = double(cb), dca = double(ca);
                for (qsizetype t = 0; t < q; ++t) {
                    const double u = my[t];
                    const double d = (u * dcB - sB) + (sA - u * dcA) + ((dcb * (u - mLo) + sb) + (dca * (mHi - u) + sa))
                        + sumaCurta(llista + t, g - 1 + nucli, u);
                    surt(a + t, mm[t], d);
                }
            }
            if (a + g >= z)
                break;
            // To the next group's core: values r + g - 1 … r + 2 g - 2
            // leave, r + n … r + n + g - 1 enter.
            for (qsizetype t = 0; t < g; ++t) {
                const qsizetype jl = r + g - 1 + t, je = r + n + t;
                const int bl = cub[jl], be = cub[je];
                const double yl = y[jl], ye = y[je];
                const int rl = --cnt[bl];
                sum[bl] = si(rl != 0, sum[bl] - yl);
                ++cnt[be];
                sum[be] += ye;
                cB += qint64(be < bB) - qint64(bl < bB);
                cA += qint64(be > bA) - qint64(bl > bA);
                sB += si(be < bB, ye) - si(bl < bB, yl);
                sA += si(be > bA, ye) - si(bl > bA, yl);
            }
        }
    }

    std::vector<double> m_y, m_ys, m_sum, m_llista;
    std::vector<int> m_cub, m_idx, m_cnt, m_fi;
};

} // namespace finestres
