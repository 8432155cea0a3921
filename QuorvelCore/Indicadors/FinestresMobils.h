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

// Sum of |x_j - m| over the window of n ending at i, for an m that moves
// with the window (the mean absolute deviation times n), in about the same
// few steps a value whatever n. The window's values sit in buckets by value,
// bucket order following value order, each bucket with its count, sum and
// list of values; the counts and sums of the buckets below and above m's
// bucket are carried along as m moves, so that only the few values sharing
// m's bucket are compared one by one. Values are kept as offsets from a
// centre near the window's mean, so that the sums stay of the size of the
// moves, and everything is made afresh every n steps (sooner when m's
// bucket gets crowded), which also drops the rounding the running sums
// pick up. Made for a walk over a history; a single step is cheaper summed
// directly.
class DesviacioAbsoluta {
public:
    // Walks candles [des, fins): m(i) gives the window's mean (NaN for
    // none), and surt(i, m, d) takes the sum of |x_j - m| over the window
    // ending at i (NaN with m). The step's numbers are locals while the walk
    // runs, so that the compiler keeps them in registers.
    template <class Mitjana, class Sortida>
    void camina(const double *x, qsizetype des, qsizetype fins, qint64 w, Mitjana &&mitjana, Sortida &&surt)
    {
        Estat e = m_e;
        double *val = m_val.data(), *sum = m_sum.data();
        int *cub = m_cub.data(), *seg = m_seg.data(), *ant = m_ant.data(), *cnt = m_cnt.data();
        for (qsizetype i = des; i < fins; ++i) {
            const double m = mitjana(i);
            if (!hiHa(m)) {
                surt(i, m, senseValor);
                continue;
            }
            if (i != e.ultim + 1 || w != e.n || e.pasos >= e.n || e.refer) {
                m_e = e;
                construeix(x, i, w, m);
                e = m_e;
                val = m_val.data(), sum = m_sum.data();
                cub = m_cub.data(), seg = m_seg.data(), ant = m_ant.data(), cnt = m_cnt.data();
            } else {
                const qint64 n = e.n;
                // The slot of i - n becomes that of i.
                const int s = int(e.pos = e.pos + 1 == n ? 0 : e.pos + 1);
                {
                    const int b = cub[s];
                    const double y = val[s];
                    const int p = ant[s], q = seg[s];
                    seg[p] = q;
                    ant[q] = p;
                    const int r = --cnt[b];
                    // Empty sets sum to exactly 0: rounding left by values
                    // gone is dropped.
                    sum[b] = si(r != 0, sum[b] - y);
                    const bool sota = b < e.bm;
                    e.cB -= sota;
                    e.sB = si(e.cB != 0, e.sB - si(sota, y));
                }
                {
                    const double y = x[i] - e.c;
                    const int b = e.cubeta(y);
                    val[s] = y;
                    cub[s] = b;
                    const int h = int(n) + b;
                    const int nx = seg[h];
                    seg[s] = nx;
                    ant[s] = h;
                    ant[nx] = s;
                    seg[h] = s;
                    ++cnt[b];
                    sum[b] += y;
                    const bool sota = b < e.bm;
                    e.cB += sota;
                    e.sB += si(sota, y);
                }
                e.ultim = i;
                ++e.pasos;
                // m's bucket moves by one bucket or none nearly always: that
                // move without a branch, longer ones bucket by bucket.
                const int bn = e.cubeta(m - e.c);
                const bool amunt = bn > e.bm, avall = bn < e.bm;
                const int nou = e.bm + int(amunt) - int(avall);
                e.cB += (amunt ? cnt[e.bm] : 0) - (avall ? cnt[nou] : 0);
                e.sB = si(e.cB != 0, e.sB + (si(amunt, sum[e.bm]) - si(avall, sum[nou])));
                e.bm = nou;
                while (e.bm < bn) {
                    e.cB += cnt[e.bm];
                    e.sB += sum[e.bm];
                    ++e.bm;
                }
                while (e.bm > bn) {
                    --e.bm;
                    e.cB -= cnt[e.bm];
                    e.sB = si(e.cB != 0, e.sB - sum[e.bm]);
                }
            }
            const double my = m - e.c;
            double d = 0;
            const int h = int(e.n) + e.bm;
            for (int s = seg[h]; s != h; s = seg[s])
                d += std::abs(val[s] - my);
            // A crowded bucket means the buckets no longer fit the values:
            // made afresh soon, at a cost spread over the steps since the last.
            e.refer = e.refer || (cnt[e.bm] > 24 && e.pasos * 8 >= e.n);
            // Below m's bucket: sum of (m - y). Above it: sum of (y - m),
            // which is the same as below but for m's own bucket, the values
            // summing to n (m - c).
            surt(i, m, 2 * (my * double(e.cB) - e.sB) + (my * double(cnt[e.bm]) - sum[e.bm]) + d);
        }
        m_e = e;
    }

private:
    static constexpr qint64 maxCubetes = 65536;

    // y where c holds, else 0, without a branch: the sides values fall on
    // come at random, and a mispredicted branch costs more than the step.
    static double si(bool c, double y)
    {
        return std::bit_cast<double>(std::bit_cast<quint64>(y) & (quint64(0) - quint64(c)));
    }

    struct Estat {
        qint64 n = 0; // window
        qsizetype ultim = -2; // the last candle stepped to
        qint64 pos = 0; // its slot
        qint64 pasos = 0; // steps since the buckets were made
        bool refer = false; // to be made afresh at the next step
        double c = 0; // centre the values are kept from
        double base = 0, invAmple = 1, ultimaCubeta = 0; // the buckets' scale
        int bm = 0; // m's bucket
        qint64 cB = 0; // values in the buckets below m's
        double sB = 0; // their sum

        int cubeta(double y) const
        {
            // Clamped (NaN to the first): the order of values is kept.
            return int(std::min(std::max(0.0, (y - base) * invAmple), ultimaCubeta));
        }
    };

    // Nodes 0 … n - 1 are the window's slots, n + b the head of bucket b's
    // ring: linking and unlinking need no test for an end.
    void construeix(const double *x, qsizetype i, qint64 w, double m)
    {
        Estat &e = m_e;
        const qint64 n = e.n = w;
        const qint64 k = std::clamp<qint64>(w, 4, maxCubetes);
        m_val.resize(size_t(n));
        m_cub.resize(size_t(n));
        m_seg.resize(size_t(n + k));
        m_ant.resize(size_t(n + k));
        m_cnt.assign(size_t(k), 0);
        m_sum.assign(size_t(k), 0.0);
        for (qint64 b = 0; b < k; ++b)
            m_seg[size_t(n + b)] = m_ant[size_t(n + b)] = int(n + b);
        e.c = m;
        double lo = 0, hi = 0;
        e.pos = qint64(i % n);
        qint64 s = e.pos + 1 == n ? 0 : e.pos + 1; // the slot of i - n + 1
        for (const double *v = x + (i - n + 1), *fi = x + i + 1; v != fi; ++v) {
            const double y = *v - e.c;
            m_val[size_t(s)] = y;
            s = s + 1 == n ? 0 : s + 1;
            lo = std::min(y, lo);
            hi = std::max(y, hi);
        }
        // Room on both sides for the values to come before the next making.
        double amplada = (hi - lo) * 1.5;
        if (!(amplada > 0) || !std::isfinite(amplada))
            amplada = std::max(std::abs(e.c), 1.0) * 1e-6;
        e.base = lo - amplada / 6;
        e.invAmple = double(k) / amplada;
        if (!std::isfinite(e.invAmple) || !std::isfinite(e.base)) {
            e.base = 0;
            e.invAmple = 1;
        }
        e.ultimaCubeta = double(k - 1);
        for (s = 0; s < n; ++s) {
            const double y = m_val[size_t(s)];
            const int b = e.cubeta(y);
            m_cub[size_t(s)] = b;
            const int h = int(n) + b;
            const int nx = m_seg[size_t(h)];
            m_seg[size_t(s)] = nx;
            m_ant[size_t(s)] = h;
            m_ant[size_t(nx)] = int(s);
            m_seg[size_t(h)] = int(s);
            ++m_cnt[size_t(b)];
            m_sum[size_t(b)] += y;
        }
        e.bm = e.cubeta(m - e.c);
        e.cB = 0;
        e.sB = 0;
        for (int b = 0; b < e.bm; ++b) {
            e.cB += m_cnt[size_t(b)];
            e.sB += m_sum[size_t(b)];
        }
        e.ultim = i;
        e.pasos = 0;
        e.refer = false;
    }

    Estat m_e;
    std::vector<double> m_val, m_sum;
    std::vector<int> m_cub, m_seg, m_ant, m_cnt;
};

} // namespace finestres
