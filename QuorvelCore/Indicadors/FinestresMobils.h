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
#include <array>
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
    // Always in line: a walk calls it from a function too large for the
    // compiler to put it there by itself, and a call has the walk's state
    // go through memory, which a live tick's one step feels.
    Q_ALWAYS_INLINE double pas(const double *x, qsizetype i, qint64 n, double m, double inv)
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
    // The sums of the window ending at i afresh, around c0. In locals: the
    // members could, for the compiler, be among the values, and it would
    // store them at every addition where the step is not inlined.
    void suma(const double *x, qsizetype i, qint64 n, double c0)
    {
        double a1 = 0, a2 = 0;
        for (qint64 j = 0; j < n; ++j) {
            const double d = x[i - j] - c0;
            a1 += d;
            a2 += d * d;
        }
        c = c0;
        s1 = a1;
        s2 = a2;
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
// m: the means, m[t] at f + t and m[n + t] at f + n + t.
// surt(i, j, mitjanes, desviacions): the values at i (low half) and j.
// e: the state the second stretch leaves, as a walk to f + 2n leaves it.
// Returns whether every step went the common way, where both the mean and
// the deviation have a value.
template <class Surt>
bool desviacioEnParella(DesviacioMobil &e, const double *x, const double *m, qsizetype f, qint64 n, double inv,
    Surt &&surt)
{
    const qsizetype nn = qsizetype(n);
    const __m128d cm = _mm_set1_pd(DesviacioMobil::cancellacioMaxima);
    const __m128d vm = _mm_set1_pd(DesviacioMobil::variancaMinima);
    const __m128d dos = _mm_set1_pd(2), vn = _mm_set1_pd(double(n)), vi = _mm_set1_pd(inv);
    __m128d mt = _mm_loadh_pd(_mm_load_sd(m), m + nn);
    bool comuns = true;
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
            comuns = false;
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
                    a[3][k] = w.revisa(x, f + k * nn + t, n, m[k * nn + t], inv);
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
        mt = _mm_loadh_pd(_mm_load_sd(m + t), m + nn + t);
        const __m128d d = _mm_sub_pd(_mm_set_pd(x[f + nn + t], x[f + t]), c);
        const __m128d g = _mm_sub_pd(_mm_set_pd(x[f + t], x[f + t - nn]), c);
        s1 = _mm_add_pd(s1, _mm_sub_pd(d, g));
        s2 = _mm_add_pd(s2, _mm_sub_pd(_mm_mul_pd(d, d), _mm_mul_pd(g, g)));
    }
    e.c = _mm_cvtsd_f64(_mm_unpackhi_pd(c, c));
    e.s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(s1, s1));
    e.s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s2, s2));
    // The next fresh sum is due at f + 2n, as the walk would have it: a
    // step after this one need not find that out with a division.
    e.p.seguent = f + 2 * nn;
    return comuns;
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

// The length of caminaEnCarrils's lanes for sums made afresh every P
// steps: a multiple of P near `llarg`, moved off a multiple of 4 KiB apart
// (the processor would take a store to one lane for a load from another).
inline qsizetype llargadaCarrils(qint64 P, qsizetype llarg)
{
    const qsizetype p = qsizetype(P);
    qsizetype L = p * std::max<qsizetype>(1, (llarg + p - 1) / p);
    for (int t = 0; t < 8 && std::abs(((L * qsizetype(sizeof(double)) + 2048) & 4095) - 2048) < 256; ++t)
        L += p;
    return L;
}

template <int K = 4, class E, class Pas, class Pla, class Frescos>
void caminaEnCarrils(E &st, qsizetype des, qsizetype fins, qint64 P, Pas &&pas, Pla &&pla, Frescos &&frescos)
{
    const qsizetype p = qsizetype(P);
    const qsizetype L = llargadaCarrils(P, llargadaCarril);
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

// A weighted average of window n walked over [des, fins) from st, with the
// values and state Ponderada::pas gives, bit for bit. r[i] takes each value
// or, with Diferencia (the Hull average's difference), 2 r[i] less it from
// n - 1 on. Where the walk is long it goes in lanes as caminaEnCarrils
// does, two lanes to a register with SSE2: the same operations on both
// halves, so the same values, at half the instructions.
template <bool Diferencia = false>
void caminaPonderada(Ponderada &estat, const double *x, double *r, qsizetype des, qsizetype fins, qint64 n, double inv)
{
    // The state in a local: stores to r cannot then touch it, and it stays
    // in registers.
    Ponderada st = estat;
    const auto posa = [&](qsizetype i, double v) {
        if constexpr (Diferencia) {
            if (i >= n - 1)
                r[i] = 2 * r[i] - v;
        } else
            r[i] = v;
    };
#if defined(__SSE2__)
    constexpr int R = 2; // registers, two lanes each
    constexpr int K = 2 * R;
    const qsizetype p = qsizetype(n);
    qsizetype i = des;
    const qsizetype s0 = des < fins ? alineat(des, n) : fins;
    if (fins - s0 >= K * p) {
        for (; i < s0; ++i)
            posa(i, st.pas(x, i, n, inv));
        const __m128d vn = _mm_set1_pd(double(n)), vinv = _mm_set1_pd(inv);
        const __m128d u1 = _mm_set1_pd(1.0), u2 = _mm_set1_pd(2.0);
        qsizetype L = llargadaCarrils(n, llargadaCarril);
        for (;;) {
            // The last group's lanes as long as what is left allows.
            if (i + K * L > fins) {
                L = (fins - i) / (K * p) * p;
                if (L == 0)
                    break;
            }
            // Lanes 2m and 2m + 1 in register m: i + 2mL and i + (2m + 1)L.
            const auto parell = [L](const double *q) { return _mm_loadh_pd(_mm_load_sd(q), q + L); };
            const auto desa = [&](qsizetype a, __m128d w) {
                const __m128d v = _mm_mul_pd(w, vinv);
                if constexpr (Diferencia) {
                    const __m128d y = _mm_sub_pd(_mm_mul_pd(u2, parell(r + a)), v);
                    _mm_storel_pd(r + a, y);
                    _mm_storeh_pd(r + a + L, y);
                } else {
                    _mm_storel_pd(r + a, v);
                    _mm_storeh_pd(r + a + L, v);
                }
            };
            __m128d w[R] = {}, s[R] = {};
            for (qsizetype t = 0; t < L; t += p) {
                // Fresh sums at a + kL ((a + 1) a multiple of n).
                const qsizetype a = i + t;
#pragma GCC unroll 4
                for (int m = 0; m < R; ++m)
                    w[m] = s[m] = _mm_setzero_pd();
                __m128d c = vn;
                for (qint64 j = 0; j < n; ++j) {
#pragma GCC unroll 4
                    for (int m = 0; m < R; ++m) {
                        const __m128d v = parell(x + a + 2 * m * L - j);
                        w[m] = _mm_add_pd(w[m], _mm_mul_pd(c, v));
                        s[m] = _mm_add_pd(s[m], v);
                    }
                    c = _mm_sub_pd(c, u1);
                }
#pragma GCC unroll 4
                for (int m = 0; m < R; ++m)
                    desa(a + 2 * m * L, w[m]);
                for (qsizetype u = a + 1; u < a + p; ++u)
#pragma GCC unroll 4
                    for (int m = 0; m < R; ++m) {
                        const double *q = x + u + 2 * m * L;
                        const __m128d v = parell(q), f = parell(q - p);
                        w[m] = _mm_add_pd(w[m], _mm_sub_pd(_mm_mul_pd(vn, v), s[m]));
                        s[m] = _mm_add_pd(s[m], _mm_sub_pd(v, f));
                        desa(u + 2 * m * L, w[m]);
                    }
            }
            // The state the last lane leaves, as a single walk would.
            st.w = _mm_cvtsd_f64(_mm_unpackhi_pd(w[R - 1], w[R - 1]));
            st.s = _mm_cvtsd_f64(_mm_unpackhi_pd(s[R - 1], s[R - 1]));
            i += K * L;
            st.p.seguent = i;
        }
    }
    for (; i < fins; ++i)
        posa(i, st.pas(x, i, n, inv));
#else
    caminaEnCarrils<4>(
        st, des, fins, n, [&](Ponderada &pw, qsizetype i) { posa(i, pw.pas(x, i, n, inv)); },
        [&](Ponderada &pw, qsizetype i) { posa(i, pw.avanca(x, i, n, inv)); },
        [&](Ponderada(&c)[4], qsizetype i, qsizetype L) {
            Ponderada::frescos(c, [](Ponderada &pw) -> Ponderada & { return pw; }, x, i, L, n);
            for (int k = 0; k < 4; ++k)
                posa(i + k * L, c[k].valor(i + k * L, n, inv));
        });
#endif
    estat = st;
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
// deviation times n), at about the same cost whatever n.
//
// A whole walk knows every value ahead. It goes by stretches of outputs
// aligned on index 0 whose values (n - 1 more than the outputs) are sorted
// by value into narrow buckets over their exact range (a counting sort,
// stable: each bucket a contiguous slice in index order). The window is
// then followed candle by candle: one value leaves and one enters, each
// the oldest or the newest of its bucket, so a bucket's values in the
// window stay one run of its slice, and per bucket their sum is kept. Over
// the buckets below the one the mean falls in, a running count c and sum s
// add m c - s; those above add s - m c, from the window's whole sum less
// the rest. The mean moves by little: now and then it crosses into a
// neighbouring bucket, whose count and sum then change side. The few
// values in the mean's own bucket are summed one by one.
//
// Values are kept as offsets from the middle of the stretch's range, and
// the running sums in integers (exact, whatever came and went), so that
// the sums near a flat window are as exact as the window's values.
class DesviacioAbsoluta {
public:
    // Walks candles [des, fins): m(i) gives the window's mean (NaN for
    // none), called once per candle in order, and surt(i, m, d) takes the
    // sum of |x_j - m| over the window ending at i (NaN with m).
    template <class Mitjana, class Sortida>
    void camina(const double *x, qsizetype des, qsizetype fins, qint64 w, Mitjana &&mitjana, Sortida &&surt)
    {
        m_m.resize(size_t(std::max<qsizetype>(fins - des, 0)));
        for (qsizetype i = des; i < fins; ++i)
            m_m[size_t(i - des)] = mitjana(i);
        caminaAmb(x, des, fins, w, m_m.data(), surt);
    }
    // The same with the means already made: m[i - des] for candle i.
    template <class Sortida>
    void caminaAmb(const double *x, qsizetype des, qsizetype fins, qint64 w, const double *m, Sortida &&surt)
    {
        qsizetype i = des;
        for (; i < fins && i < w - 1; ++i)
            surt(i, m[i - des], senseValor);
        const qsizetype b = midaTram(w);
        while (i < fins) {
            const qsizetype z = std::min<qsizetype>(fins, (i / b + 1) * b);
            tram(x, i, z, w, m + (i - des), surt);
            i = z;
        }
    }

    // Outputs per stretch: enough that sorting the n - 1 values before the
    // first output costs little per output, few enough that the stretch's
    // arrays stay in the cache.
    static qsizetype midaTram(qint64 w)
    {
        return qsizetype(std::clamp<qint64>(8 * w, 4096, std::max<qint64>(w, 65536)));
    }
    // Values of the mean's bucket read at once; a fuller bucket is read by
    // a loop.
    static constexpr qsizetype lectura = 8;

private:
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

    // Sum of |v_p - u| over the n values from v.
    static double sumaLlista(const double *v, qsizetype n, double u)
    {
        double s = 0;
        for (qsizetype p = 0; p < n; ++p)
            s += std::abs(v[p] - u);
        return s;
    }
    // The same for n <= lectura, reading `lectura` slots two at a time
    // (the ones past n masked out).
    static double sumaLlistaCurta(const double *v, qsizetype n, double u)
    {
#if defined(__SSE2__)
        const __m128d mu = _mm_set1_pd(u);
        const __m128d *mk = reinterpret_cast<const __m128d *>(mascares[size_t(n)].data());
        const auto dif = [&](qsizetype p) { return _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(v + p), mu), mk[p / 2]); };
        __m128d s0 = _mm_add_pd(dif(0), dif(2)), s1 = _mm_add_pd(dif(4), dif(6));
        for (qsizetype p = 8; p < lectura; p += 8) {
            s0 = _mm_add_pd(s0, _mm_add_pd(dif(p), dif(p + 2)));
            s1 = _mm_add_pd(s1, _mm_add_pd(dif(p + 4), dif(p + 6)));
        }
        s0 = _mm_add_pd(s0, s1);
        return _mm_cvtsd_f64(s0) + _mm_cvtsd_f64(_mm_unpackhi_pd(s0, s0));
#else
        return sumaLlista(v, n, u);
#endif
    }
    // The same for n <= lectura / 2, reading half the slots.
    static double sumaLlistaMeitat(const double *v, qsizetype n, double u)
    {
#if defined(__SSE2__)
        const __m128d mu = _mm_set1_pd(u);
        const __m128d *mk = reinterpret_cast<const __m128d *>(mascares[size_t(n)].data());
        const auto dif = [&](qsizetype p) { return _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(v + p), mu), mk[p / 2]); };
        const __m128d s0 = _mm_add_pd(dif(0), dif(2));
        return _mm_cvtsd_f64(s0) + _mm_cvtsd_f64(_mm_unpackhi_pd(s0, s0));
#else
        return sumaLlista(v, n, u);
#endif
    }
    // Per count n, the first n of `lectura` slots as |x| (sign bit off),
    // the rest as 0.
    alignas(16) static constexpr auto mascares = [] {
        std::array<std::array<quint64, lectura>, lectura + 1> r{};
        for (qsizetype n = 0; n <= lectura; ++n)
            for (qsizetype p = 0; p < n; ++p)
                r[size_t(n)][size_t(p)] = 0x7fffffffffffffffULL;
        return r;
    }();

    // The bucket of each of the n values from v, offset by -c, two at a
    // time; whether any is NaN. Monotonic in the value, so that every value
    // in a bucket below a mean's is below it and every one above above it;
    // a mean outside the range (by rounding) is clamped like the values, a
    // NaN goes to 0.
    static bool cubetes(const double *v, qsizetype n, double c, double yLo, double escala, double ultima, int *cub)
    {
        qsizetype j = 0;
        bool nan = false;
#if defined(__SSE2__)
        const __m128d mc = _mm_set1_pd(c), mlo = _mm_set1_pd(yLo), me = _mm_set1_pd(escala);
        const __m128d mu = _mm_set1_pd(ultima), zero = _mm_setzero_pd();
        __m128d buit = zero;
        for (; j + 2 <= n; j += 2) {
            const __m128d yj = _mm_sub_pd(_mm_loadu_pd(v + j), mc);
            buit = _mm_or_pd(buit, _mm_cmpunord_pd(yj, yj));
            // max(f, 0) takes 0 for a NaN f, as f > 0 ? f : 0 does.
            const __m128d f = _mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_sub_pd(yj, mlo), me), zero), mu);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(cub + j), _mm_cvttpd_epi32(f));
        }
        nan = _mm_movemask_pd(buit) != 0;
#endif
        for (; j < n; ++j) {
            const double y = v[j] - c;
            nan |= !hiHa(y);
            const double f = (y - yLo) * escala;
            const double g = f > 0 ? f : 0.0;
            cub[j] = int(g < ultima ? g : ultima);
        }
        return nan;
    }

    // A value as the walk reads it when it enters or leaves a window: in
    // whole units, with its bucket, in one record.
    struct Valor {
        qint64 y;
        qint32 b;
    };
    // cubetes, and the values in whole units of 1 / a (truncated) with
    // their buckets into val; the values counted per bucket b by halves,
    // the first n / 2 in c0[b + 1], the rest in c1[b + 1], the two side by
    // side: neighbouring values often share a bucket, and each count would
    // wait on the one before. compta false leaves the counts alone (a
    // single bucket, where every count would wait on the one before).
    template <bool compta>
    static bool cubetesIEnters(const double *v, qsizetype n, double c, double yLo, double escala,
        double ultima, double a, int *cub, Valor *val, int *c0, int *c1)
    {
        const qsizetype h = n / 2;
        qsizetype t = 0;
        bool nan = false;
#if defined(__SSE2__)
        const __m128d mc = _mm_set1_pd(c), mlo = _mm_set1_pd(yLo), me = _mm_set1_pd(escala);
        const __m128d mu = _mm_set1_pd(ultima), ma = _mm_set1_pd(a), zero = _mm_setzero_pd();
        const __m128d tots = _mm_castsi128_pd(_mm_set1_epi32(-1));
        __m128d buit = zero;
        // Values j and j + 1.
        const auto dos = [&](qsizetype j, int *comptes) {
            const __m128d yj = _mm_sub_pd(_mm_loadu_pd(v + j), mc);
            const __m128d hi = _mm_cmpord_pd(yj, yj);
            buit = _mm_or_pd(buit, _mm_andnot_pd(hi, tots));
            const __m128d f = _mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_sub_pd(yj, mlo), me), zero), mu);
            const __m128i bj = _mm_cvttpd_epi32(f);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(cub + j), bj);
            // A NaN (the walk is then not made) taken as 0: no integer holds it.
            const __m128d q = _mm_and_pd(_mm_mul_pd(yj, ma), hi);
            const int b0 = _mm_cvtsi128_si32(bj), b1 = _mm_cvtsi128_si32(_mm_srli_si128(bj, 4));
            val[j] = {qint64(_mm_cvtsd_f64(q)), b0};
            val[j + 1] = {qint64(_mm_cvtsd_f64(_mm_unpackhi_pd(q, q))), b1};
            if constexpr (compta) {
                ++comptes[b0 + 1];
                ++comptes[b1 + 1];
            }
        };
        for (; t + 2 <= h; t += 2) {
            dos(t, c0);
            dos(t + h, c1);
        }
        nan = _mm_movemask_pd(buit) != 0;
#endif
        const auto un = [&](qsizetype j, int *comptes) {
            const double y = v[j] - c;
            nan |= !hiHa(y);
            const double f = (y - yLo) * escala;
            const double g = f > 0 ? f : 0.0;
            cub[j] = int(g < ultima ? g : ultima);
            val[j] = {hiHa(y) ? qint64(y * a) : 0, cub[j]};
            if constexpr (compta)
                ++comptes[cub[j] + 1];
        };
        for (qsizetype j = t; j < h; ++j)
            un(j, c0);
        for (qsizetype j = h + t; j < n; ++j)
            un(j, c1);
        return nan;
    }

    // Whether the values [a, b) are all equal, a < b.
    Q_NEVER_INLINE static bool totsIguals(const double *a, const double *b)
    {
        return std::find_if(a, b, [&](double t) { return t != *a; }) == b;
    }

    // mm[i - a0]: the mean of candle i.
    template <class Sortida>
    void tram(const double *x, qsizetype a0, qsizetype z, qint64 n, const double *mm, Sortida surt)
    {
        const qsizetype base = a0 + 1 - qsizetype(n);
        const qsizetype nv = z - base; // values read
        const double *v = x + base;
        double lo, hi;
        extrems(v, nv, lo, hi);
        const auto directe = [&] {
            for (qsizetype i = a0; i < z; ++i) {
                const double m = mm[i - a0];
                surt(i, m, hiHa(m) ? sumaAbsoluta(x + (i + 1 - n), n, m) : senseValor);
            }
        };
        if (!std::isfinite(hi - lo)) {
            // Infinite prices: no range to bucket; summed directly.
            directe();
            return;
        }
        const double c = lo + (hi - lo) * 0.5;
        const double yLo = lo - c, yHi = hi - c;
        // Buckets: as many as sqrt(nv n), which leaves a few of the
        // window's values in the mean's bucket (measured: about two) and
        // has the mean cross into another one about every other candle.
        qsizetype k = std::max<qsizetype>(qsizetype(std::sqrt(double(nv) * double(n))), 1);
        double escala = double(k) / (yHi - yLo);
        if (!(yHi > yLo) || !std::isfinite(escala)) {
            escala = 0; // a flat stretch: one bucket
            k = 1;
        }
        const double ultima = double(k - 1);
        m_cub.resize(size_t(nv));
        m_ys.resize(size_t(nv + lectura));
        m_cap.assign(size_t(k) + 2, 0);
        m_cua.assign(size_t(k) + 2, 0);
        double *ys = m_ys.data();
        int *cub = m_cub.data();
        // Per bucket, with an empty one either side for the neighbours of
        // the first and the last.
        int *cap = m_cap.data() + 1, *cua = m_cua.data() + 1;
        const auto y = [=](qsizetype j) { return v[j] - c; };
        // The running sums in integers, the values in units of 2^-e with e
        // as large as lets the sum of a window's values fit: integer sums
        // are exact, so they keep no rounding of the values that came and
        // went (which, after a gap, would be far larger than the sums
        // left), and each value's own rounding is below a double's.
        int ex = 0;
        std::frexp((yHi - yLo) * 0.5 * double(n), &ex);
        const int e = std::clamp(62 - ex, -1000, 1000);
        const double aEnters = std::ldexp(1.0, e), deEnters = std::ldexp(1.0, -e);
        m_val.resize(size_t(nv) + 1);
        Valor *val = m_val.data();
        const qsizetype h = nv / 2;
        const bool nan = k > 1
            ? cubetesIEnters<true>(v, nv, c, yLo, escala, ultima, aEnters, cub, val, cap, cua)
            : cubetesIEnters<false>(v, nv, c, yLo, escala, ultima, aEnters, cub, val, cap, cua);
        if (k == 1) {
            // A flat stretch: all of each half in the one bucket.
            cap[1] = int(h);
            cua[1] = int(nv - h);
        }
        if (nan) {
            // A missing price: no value to bucket it by.
            directe();
            return;
        }
        // Sorted by bucket, in index order within each: values enter and
        // leave a window in index order, so a bucket's values in the
        // window are the slice [cap[b], cua[b]) of it, which grows at
        // cua[b] and shrinks at cap[b]. Counted above and placed here by
        // halves side by side (the first half's values of a bucket before
        // the second's).
        const int *c0 = cap, *c1 = cua;
        // Per bucket, what the walk reads and changes in one record: its
        // values in the window are the slice [cap, cua) of it, with sum;
        // empty at the bucket's start to begin with.
        m_rec.resize(size_t(k) + 2);
        Cubeta *rec = m_rec.data() + 1;
        rec[-1] = {0, 0, 0};
        // Starts: cap[b] for the first half's values of b, cua[b] for the
        // second's.
        int total = 0;
        for (qsizetype bk = 0; bk < k; ++bk) {
            const int a = c0[bk + 1], b2 = c1[bk + 1];
            cap[bk] = total;
            cua[bk] = total + a;
            rec[bk] = {0, total, total};
            total += a + b2;
        }
        cap[k] = cua[k] = total;
        rec[k] = {0, total, total};
        if (k > 1) {
            for (qsizetype t = 0; t < h; ++t) {
                ys[cap[cub[t]]++] = y(t);
                ys[cua[cub[t + h]]++] = y(t + h);
            }
            if (nv > 2 * h)
                ys[cua[cub[nv - 1]]++] = y(nv - 1);
        } else {
            // One bucket: its values in index order.
            for (qsizetype t = 0; t < nv; ++t)
                ys[t] = y(t);
            cua[0] = total;
        }
        // cua[b] is now the end of bucket b; its start is cua[b - 1].
        // Whether a bucket's values are all equal (found when first
        // needed): a flat run, or prices on a coarse tick, puts many equal
        // values in one bucket, which would otherwise be read one by one at
        // every candle the mean spends there.
        m_igual.assign(size_t(k), -1);
        signed char *const igual = m_igual.data();
        // The flag is read in the walk's loop, at every candle the mean
        // spends in a full bucket; finding it out the first time is a call
        // of its own, so that the loop keeps its values in registers.
        const auto iguals = [=](int bk) {
            if (igual[bk] < 0) [[unlikely]]
                igual[bk] = totsIguals(ys + cua[bk - 1], ys + cua[bk]) ? 1 : 0;
            return igual[bk] == 1;
        };

        // The window's values in buckets below the mean's bucket B (count
        // and sum) and all of them (sum; the count is n): those above are
        // the rest.
        qint64 cB = 0, sB = 0, sT = 0;
        int B = 0; // moved to the first mean's bucket at the first output
        const Cubeta *pB = rec; // its record
        for (qsizetype j = 0; j < n; ++j) {
            ++rec[cub[j]].cua;
            rec[cub[j]].sum += val[j].y;
            sT += val[j].y;
        }
        // The means' buckets first, two at a time.
        const qsizetype q = z - a0;
        m_cubM.resize(size_t(q));
        int *cubM = m_cubM.data();
        cubetes(mm, q, c, yLo, escala, ultima, cubM);
        // The first candle's window is in already; each later one's values
        // move at the end of the candle before, so the loop has no test for
        // the first. The last candle's move reads a spare slot past the
        // values (an empty bucket) and changes nothing read afterwards.
        val[nv] = {0, qint32(k)};
        for (qsizetype i = a0; i < z; ++i) {
            const double m = mm[i - a0];
            const double u = m - c;
            const int nb = cubM[i - a0];
            // A bucket up or down without a branch (the mean crosses one
            // at random): up, bucket B joins the ones below; down, bucket
            // B - 1 leaves them. One record is read either way, counted
            // with the step's sign: B - 1 when the mean stays, counted zero
            // times (not B, whose record the values that just moved may
            // have changed: the read would wait on those writes). Further
            // in a loop, which is rare.
            const int pas = nb - B;
            if (unsigned(pas + 1) <= 2u) {
                const Cubeta r = pas > 0 ? pB[0] : pB[-1];
                cB += qint64(pas) * (r.cua - r.cap);
                sB += qint64(pas) * r.sum;
            } else {
                for (; B < nb; ++B) {
                    cB += rec[B].cua - rec[B].cap;
                    sB += rec[B].sum;
                }
                while (B > nb) {
                    --B;
                    cB -= rec[B].cua - rec[B].cap;
                    sB -= rec[B].sum;
                }
            }
            B = nb;
            pB = rec + B;
            const Cubeta rB = *pB;
            const qsizetype cM = rB.cua - rB.cap;
            const qint64 cA = qint64(n) - cB - cM;
            const double sota = double(sB) * deEnters, sobre = double(sT - sB - rB.sum) * deEnters;
            const double *l = ys + rB.cap;
            const double prop = cM <= lectura / 2 ? sumaLlistaMeitat(l, cM, u)
                : cM <= lectura                   ? sumaLlistaCurta(l, cM, u)
                : iguals(B)                   ? double(cM) * std::abs(l[0] - u)
                                              : sumaLlista(l, cM, u);
            // A mean that is NaN makes d NaN by itself, through u.
            const double d = (u * double(cB) - sota) + (sobre - u * double(cA)) + prop;
            surt(i, m, d);
            // Value i + 1 - n leaves, value i + 1 enters.
            const qsizetype re = i + 1 - base, ro = re - qsizetype(n);
            const int bo = val[ro].b, be = val[re].b;
            const qint64 yo = val[ro].y, ye = val[re].y;
            ++rec[bo].cap;
            rec[bo].sum -= yo;
            ++rec[be].cua;
            rec[be].sum += ye;
            // The side each falls on comes at random: plain selects, which
            // compile to conditional moves (a mispredicted branch would
            // cost more than the step), on comparisons made unsigned (no
            // bucket is negative), whose carry the count takes as it is.
            const bool sotaE = unsigned(be) < unsigned(B), sotaO = unsigned(bo) < unsigned(B);
            cB += qint64(sotaE) - qint64(sotaO);
            sB += (sotaE ? ye : 0) - (sotaO ? yo : 0);
            sT += ye - yo;
        }
    }

    struct Cubeta {
        qint64 sum;
        qint32 cap, cua;
    };
    std::vector<Cubeta> m_rec;
    std::vector<double> m_ys, m_m;
    std::vector<Valor> m_val;
    std::vector<int> m_cub, m_cap, m_cua, m_cubM;
    std::vector<signed char> m_igual;
};

} // namespace finestres
