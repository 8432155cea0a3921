#include "Indicadors/CalculIndicador.h"

#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/FinestresMobils.h"

#include <algorithm>
#include <cmath>
#include <functional>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVEL_CCI_AVX 1
#endif

using namespace finestres;

// ---------------------------------------------------------------------------
// Columns of the candles

namespace {
// Rounded down, so that bars before 1970 still fall in their own day.
qint64 diaUtc(qint64 t)
{
    return t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
}
} // namespace

void PreusVeles::carrega(const QList<Candle> &candles)
{
    m_c = candles.constData();
    m_n = candles.size();
    std::fill(std::begin(m_fet), std::end(m_fet), false);
    m_diesFets = false;
}

void PreusVeles::actualitzaUltima(const QList<Candle> &candles)
{
    if (candles.size() != m_n || m_n == 0) {
        carrega(candles);
        return;
    }
    m_c = candles.constData();
    for (int c = 0; c < NombreColumnes; ++c)
        if (m_fet[c])
            omple(Col(c), m_n - 1);
    if (m_diesFets)
        m_dies[size_t(m_n - 1)] = diaUtc(m_c[m_n - 1].time);
}

const double *PreusVeles::columna(Col c) const
{
    if (m_fet[c])
        return m_col[c].data();
    if (c == Tanca || c == Maxim || c == Minim || c == Volum) {
        fesDeVeles();
        return m_col[c].data();
    }
    if (c == Tipic || c == Mitja || c == Rang) {
        // The three derived columns together, in one pass over the close,
        // high and low instead of three: the kinds that read one of them
        // (VWAP, SuperTrend, ATR, Keltner, ADX, CCI, MFI, AO) are mostly on
        // a chart together.
        const double *h = columna(Maxim), *l = columna(Minim), *t = columna(Tanca);
        for (Col k : {Tipic, Mitja, Rang}) {
            m_col[k].resize(size_t(m_n));
            m_fet[k] = true;
        }
        double *tp = m_col[Tipic].data(), *md = m_col[Mitja].data(), *rg = m_col[Rang].data();
        // The first bar's range has no previous close; the loop after it
        // then has no test.
        if (m_n > 0) {
            tp[0] = (h[0] + l[0] + t[0]) / 3;
            md[0] = (h[0] + l[0]) * 0.5;
            rg[0] = h[0] - l[0];
        }
        qsizetype i = 1;
#if defined(__SSE2__)
        // Two bars at a time (the compiler, unsure the columns do not
        // overlap, keeps this loop scalar, and its division is the cost),
        // each value the same bits as the scalar form below: the largest
        // of the three ranges is exact in any order.
        const __m128d tres = _mm_set1_pd(3), mig = _mm_set1_pd(0.5), signe = _mm_set1_pd(-0.0);
        for (; i + 2 <= m_n; i += 2) {
            const __m128d vh = _mm_loadu_pd(h + i), vl = _mm_loadu_pd(l + i), vt = _mm_loadu_pd(t + i);
            const __m128d a = _mm_loadu_pd(t + i - 1);
            const __m128d hl = _mm_add_pd(vh, vl);
            _mm_storeu_pd(tp + i, _mm_div_pd(_mm_add_pd(hl, vt), tres));
            _mm_storeu_pd(md + i, _mm_mul_pd(hl, mig));
            const __m128d dh = _mm_andnot_pd(signe, _mm_sub_pd(vh, a));
            const __m128d dl = _mm_andnot_pd(signe, _mm_sub_pd(vl, a));
            _mm_storeu_pd(rg + i, _mm_max_pd(_mm_max_pd(_mm_sub_pd(vh, vl), dh), dl));
        }
#endif
        for (; i < m_n; ++i) {
            tp[i] = (h[i] + l[i] + t[i]) / 3;
            md[i] = (h[i] + l[i]) * 0.5;
            const double a = t[i - 1];
            rg[i] = std::max({h[i] - l[i], std::abs(h[i] - a), std::abs(l[i] - a)});
        }
        return m_col[c].data();
    }
    m_col[c].resize(size_t(m_n));
    omple(c, 0);
    m_fet[c] = true;
    return m_col[c].data();
}

void PreusVeles::omple(Col c, qsizetype des) const
{
    double *o = m_col[c].data();
    const Candle *v = m_c;
    switch (c) {
    case Tanca:
        for (qsizetype i = des; i < m_n; ++i)
            o[i] = v[i].close;
        break;
    case Maxim:
        for (qsizetype i = des; i < m_n; ++i)
            o[i] = v[i].high;
        break;
    case Minim:
        for (qsizetype i = des; i < m_n; ++i)
            o[i] = v[i].low;
        break;
    // The derived columns read the close, high and low columns: half the
    // memory of reading the candles again.
    case Tipic: {
        const double *h = columna(Maxim), *l = columna(Minim), *t = columna(Tanca);
        for (qsizetype i = des; i < m_n; ++i)
            o[i] = (h[i] + l[i] + t[i]) / 3;
        break;
    }
    case Mitja: {
        const double *h = columna(Maxim), *l = columna(Minim);
        for (qsizetype i = des; i < m_n; ++i)
            o[i] = (h[i] + l[i]) * 0.5;
        break;
    }
    case Rang: {
        const double *h = columna(Maxim), *l = columna(Minim), *t = columna(Tanca);
        for (qsizetype i = des; i < m_n; ++i) {
            double r = h[i] - l[i];
            if (i > 0) {
                const double a = t[i - 1];
                r = std::max({r, std::abs(h[i] - a), std::abs(l[i] - a)});
            }
            o[i] = r;
        }
        break;
    }
    case Volum:
        for (qsizetype i = des; i < m_n; ++i)
            o[i] = v[i].volume > 0 ? v[i].volume : 0.0;
        break;
    case NombreColumnes:
        break;
    }
}

const qint64 *PreusVeles::dies() const
{
    if (!m_diesFets)
        fesDeVeles();
    return m_dies.data();
}

void PreusVeles::fesDeVeles() const
{
    // Everything read straight from the candles, in one pass: reading the
    // candles is the cost (six numbers a bar, most of them not kept), and
    // nearly every chart reads the close, most the high and low, and most
    // show the volume as well.
    for (Col k : {Tanca, Maxim, Minim, Volum}) {
        m_col[k].resize(size_t(m_n));
        m_fet[k] = true;
    }
    m_dies.resize(size_t(m_n));
    m_diesFets = true;
    double *t = m_col[Tanca].data(), *h = m_col[Maxim].data(), *l = m_col[Minim].data();
    double *vol = m_col[Volum].data();
    qint64 *d = m_dies.data();
    for (qsizetype i = 0; i < m_n; ++i) {
        const Candle &v = m_c[i];
        t[i] = v.close;
        h[i] = v.high;
        l[i] = v.low;
        vol[i] = v.volume > 0 ? v.volume : 0.0;
        d[i] = diaUtc(v.time);
    }
}

// ---------------------------------------------------------------------------
// The kinds: each walks candles [des, fins) from its state, writing every
// output slot of that range (NaN where there is no value).

class MenaCalcul {
public:
    explicit MenaCalcul(QStringList claus)
        : m_claus(std::move(claus))
    {
    }
    virtual ~MenaCalcul() = default;

    void prepara(qsizetype n, ResultatIndicador &r)
    {
        for (auto it = r.begin(); it != r.end();)
            it = m_claus.contains(it.key()) ? std::next(it) : r.erase(it);
        for (const QString &k : m_claus)
            r[k].redimensiona(n);
        enllaca(r);
        dimensiona(n);
        reinicia();
    }
    void enllaca(ResultatIndicador &r)
    {
        for (qsizetype k = 0; k < m_claus.size(); ++k)
            o[k] = r[m_claus.at(k)].dades();
    }
    virtual void dimensiona(qsizetype) { }
    virtual void reinicia() = 0;
    virtual void desa() = 0;
    virtual void restaura() = 0;
    virtual void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) = 0;

protected:
    QStringList m_claus;
    double *o[4] = {};
};

namespace {

template <class E> class MenaAmb : public MenaCalcul {
public:
    using MenaCalcul::MenaCalcul;
    void reinicia() override { e = E{}; }
    void desa() override { d = e; }
    void restaura() override { e = d; }

protected:
    E e;
    E d;
};

// A list of one slot per candle kept between computations.
inline void mida(std::vector<double> &v, qsizetype n)
{
    v.resize(size_t(n));
}

// A non-negative factor: the default when absent, not finite or negative.
double multiplicador(const ParamsIndicador &params, const QString &nom, double defecte)
{
    const double v = params.value(nom, defecte);
    return std::isfinite(v) && v >= 0 ? v : defecte;
}

// A positive step: the default when absent, not finite or not above 0.
double pas(const ParamsIndicador &params, const QString &nom, double defecte)
{
    const double v = params.value(nom, defecte);
    return std::isfinite(v) && v > 0 ? v : defecte;
}

QStringList claus(std::initializer_list<const char *> k)
{
    QStringList r;
    for (const char *c : k)
        r.append(QString::fromLatin1(c));
    return r;
}

struct EstatUn {
    SumaMobil s;
    Exponencial x;
    Ponderada w;
};

enum class TipusMitjana { simple, exponencial, wilder, ponderada };

// The four averages of closes, and Wilder's of true ranges (the ATR).
template <TipusMitjana T> class Mitjana : public MenaAmb<EstatUn> {
public:
    Mitjana(const char *clau, qint64 n)
        : MenaAmb(claus({clau}))
        , n(n)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        const double *x = T == TipusMitjana::wilder ? p.rangs() : p.tancaments();
        const double k = kEma(n), inv = invers(n), invP = inversPonderada(n);
        const FactorsWilder fw(n);
        const qint64 w = n;
        double *r = o[0];
        if constexpr (T == TipusMitjana::ponderada) {
            // In lanes: each step waits on the previous one's additions.
            caminaPonderada(st.w, x, r, des, fins, w, invP);
            e = st;
            return;
        }
        qsizetype i0 = des;
        if constexpr (T == TipusMitjana::exponencial || T == TipusMitjana::wilder) {
            // After the seed the step alone, without pasEma's tests, the
            // average in a register: the same arithmetic.
            const qsizetype ple = std::clamp<qsizetype>(qsizetype(w), des, fins);
            for (qsizetype i = des; i < ple; ++i)
                r[i]
                    = T == TipusMitjana::wilder ? st.x.pasWilder(x[i], i, w, fw) : st.x.pasEma(x[i], i, w, k);
            double m = st.x.e;
            const double q = T == TipusMitjana::wilder ? fw.q : 1 - k,
                         f = T == TipusMitjana::wilder ? fw.r : k;
            for (qsizetype i = ple; i < fins; ++i)
                r[i] = m = m * q + x[i] * f;
            st.x.e = m;
            i0 = fins;
        }
        for (qsizetype i = i0; i < fins; ++i) {
            if constexpr (T == TipusMitjana::simple)
                r[i] = st.s.pas(x, i, w, inv);
            else if constexpr (T == TipusMitjana::exponencial)
                r[i] = st.x.pasEma(x[i], i, w, k);
            else if constexpr (T == TipusMitjana::wilder)
                r[i] = st.x.pasWilder(x[i], i, w, fw);
            else
                r[i] = st.w.pas(x, i, w, invP);
        }
        e = st;
    }
    qint64 n;
};

struct EstatHull {
    Ponderada curta, llarga, final;
};

class Hma : public MenaAmb<EstatHull> {
public:
    Hma(qint64 n)
        : MenaAmb(claus({"hma"}))
        , n(n)
        , h(qint64(std::round(double(n) * 0.5)))
        , r(qint64(std::round(std::sqrt(double(n)))))
    {
    }
    void dimensiona(qsizetype m) override { mida(dif, m); }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0];
        double *const df = dif.data();
        const double *x = p.tancaments();
        const qint64 nn = n, hh = h, rr = r;
        const double ih = inversPonderada(h), in = inversPonderada(n), ir = inversPonderada(r);
        std::fill(o0 + des, o0 + std::clamp<qsizetype>(nn - 1, des, fins), senseValor);
        // Three walks, each in lanes of its own window: the short average
        // (into the difference's slots), the long one making the
        // difference, then the final average of the difference, over
        // j = i - (n - 1), the difference's own indices. Both averages have
        // values from n - 1 on (h never exceeds n), so the difference starts
        // there and has no later gap. A block at a time, so that what a walk
        // leaves is still in the cache when the next one reads it.
        for (qsizetype b0 = des, b1; b0 < fins; b0 = b1) {
            b1 = fins - b0 > blocHull ? b0 + blocHull : fins;
            caminaPonderada(st.curta, x, df, b0, b1, hh, ih);
            caminaPonderada<true>(st.llarga, x, df, b0, b1, nn, in);
            const qsizetype d0 = std::max<qsizetype>(b0, nn - 1);
            if (d0 < b1)
                caminaPonderada(st.final, df + (nn - 1), o0 + (nn - 1), d0 - (nn - 1), b1 - (nn - 1), rr, ir);
        }
        e = st;
    }
    // Candles a block: its closes, difference and values stay in the
    // second-level cache.
    static constexpr qsizetype blocHull = 16384;
    qint64 n, h, r;
    std::vector<double> dif;
};

class Volum : public MenaAmb<EstatUn> {
public:
    Volum()
        : MenaAmb(claus({"volum"}))
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        const double *v = p.volums();
        std::copy(v + des, v + fins, o[0] + des);
    }
};

struct EstatBandes {
    SumaMobil s;
    DesviacioMobil dv;
};

// Simple average with its deviation: Bollinger bands, or the deviation alone.
class Bandes : public MenaAmb<EstatBandes> {
public:
    Bandes(qint64 n, double k, bool nomesDesviacio)
        : MenaAmb(nomesDesviacio ? claus({"sd"}) : claus({"alta", "mitja", "baixa"}))
        , n(n)
        , k(k)
        , nomesDesviacio(nomesDesviacio)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0], *const o1 = o[1], *const o2 = o[2];
        const double kb = k;
        const bool nomesDv = nomesDesviacio;
        const double inv = invers(n);
        const double *x = p.tancaments();
        const auto pas = [&](qsizetype i) {
            const double m = st.s.pas(x, i, n, inv);
            const double dv = st.dv.pas(x, i, n, m, inv);
            if (nomesDv) {
                o0[i] = dv;
                return;
            }
            const bool hi = hiHa(m) && hiHa(dv);
            o0[i] = hi ? dv * kb + m : senseValor;
            o1[i] = hi ? m : senseValor;
            o2[i] = hi ? m - dv * kb : senseValor;
        };
        // The steps one by one up to fi, then (if fi < fins) the stretches
        // below, then one by one again to fins: a single place for the step,
        // which the compiler then puts in line (a live tick's one candle
        // feels the call otherwise).
        qsizetype i = des, fi = fins;
#if defined(__SSE2__)
        // Past the first window, two stretches of n between fresh sums at a
        // time (desviacioEnParella), their means made first. The means'
        // chain of additions for the next two stretches goes along with the
        // deviations of these two, where the processor has room for it.
        const qsizetype nn = qsizetype(n);
        // A live tick's one candle skips the division alineat does.
        const qsizetype f0 = n >= 2 && fins - des >= 2 * nn ? alineat(std::max(des, nn), n) : fins;
        if (fins - f0 >= 2 * nn)
            fi = f0;
#endif
        for (;;) {
            for (; i < fi; ++i)
                pas(i);
            if (i >= fins)
                break;
            fi = fins;
#if defined(__SSE2__)
            mitjanes.resize(size_t(6 * nn));
            // Means of the two stretches and of the next two, each
            // stretch's in order, as desviacioEnParella reads them, and the
            // deviations laid out the same.
            double *mb = mitjanes.data(), *mn = mb + 2 * nn, *const db = mb + 4 * nn;
            double sm = st.s.s;
            // Step j < 2n of the means over the two stretches from f.
            const auto cadena = [&](double *mc, qsizetype f, qsizetype j) {
                sm += x[f + j] - x[f + j - nn];
                mc[j] = sm * inv;
            };
            for (qsizetype j = 0; j < 2 * nn; ++j)
                cadena(mb, i, j);
            const __m128d kv = _mm_set1_pd(kb), buit = _mm_set1_pd(senseValor);
            for (; i + 2 * nn <= fins; i += 2 * nn) {
                const bool seguent = i + 4 * nn <= fins;
                const auto mesCadena = [&](qsizetype t) {
                    if (seguent) {
                        cadena(mn, i + 2 * nn, 2 * t);
                        cadena(mn, i + 2 * nn, 2 * t + 1);
                    }
                };
                if (nomesDv) {
                    desviacioEnParella(st.dv, x, mb, i, n, inv, [&](qsizetype a, qsizetype b, __m128d, __m128d dv) {
                        _mm_storel_pd(o0 + a, dv);
                        _mm_storeh_pd(o0 + b, dv);
                        mesCadena(a - i);
                    });
                    std::swap(mb, mn);
                    continue;
                }
                // The deviations as they come, then both into the bands, in
                // the candles' order: two neighbouring candles at a time,
                // three streams of stores.
                const bool comuns =
                    desviacioEnParella(st.dv, x, mb, i, n, inv, [&](qsizetype a, qsizetype, __m128d, __m128d dv) {
                        const qsizetype t = a - i;
                        _mm_storel_pd(db + t, dv);
                        _mm_storeh_pd(db + nn + t, dv);
                        mesCadena(t);
                        // The bands' lines asked for ahead, one of each a
                        // few steps: over a long window the pass below
                        // would otherwise wait for memory on each in turn.
                        if ((t & 3) == 0) {
                            _mm_prefetch(reinterpret_cast<const char *>(o0 + i + 2 * t), _MM_HINT_T0);
                            _mm_prefetch(reinterpret_cast<const char *>(o1 + i + 2 * t), _MM_HINT_T0);
                            _mm_prefetch(reinterpret_cast<const char *>(o2 + i + 2 * t), _MM_HINT_T0);
                        }
                    });
                if (comuns) {
                    // Every mean and deviation has a value.
                    for (qsizetype t = 0; t < 2 * nn; t += 2) {
                        const __m128d m = _mm_loadu_pd(mb + t), w = _mm_mul_pd(_mm_loadu_pd(db + t), kv);
                        _mm_storeu_pd(o0 + i + t, _mm_add_pd(w, m));
                        _mm_storeu_pd(o1 + i + t, m);
                        _mm_storeu_pd(o2 + i + t, _mm_sub_pd(m, w));
                    }
                } else {
                    // Some step went the rare way: a mean, and with it the
                    // deviation, may be missing.
                    for (qsizetype t = 0; t < 2 * nn; t += 2) {
                        const __m128d m = _mm_loadu_pd(mb + t), dv = _mm_loadu_pd(db + t);
                        const __m128d hi = _mm_cmpord_pd(m, dv);
                        const __m128d w = _mm_mul_pd(dv, kv), fora = _mm_andnot_pd(hi, buit);
                        _mm_storeu_pd(o0 + i + t, _mm_or_pd(_mm_and_pd(hi, _mm_add_pd(w, m)), fora));
                        _mm_storeu_pd(o1 + i + t, _mm_or_pd(_mm_and_pd(hi, m), fora));
                        _mm_storeu_pd(o2 + i + t, _mm_or_pd(_mm_and_pd(hi, _mm_sub_pd(m, w)), fora));
                    }
                }
                std::swap(mb, mn);
            }
            st.s.s = sm;
#endif
        }
        e = st;
    }
    qint64 n;
    double k;
    bool nomesDesviacio;
    // The means of two stretches as desviacioEnParella reads them, those of
    // the next two, and the deviations.
    std::vector<double> mitjanes;
};

struct EstatKeltner {
    Exponencial m, a;
};

class Keltner : public MenaAmb<EstatKeltner> {
public:
    Keltner(qint64 n, double f)
        : MenaAmb(claus({"alta", "mitja", "baixa"}))
        , n(n)
        , f(f)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0], *const o1 = o[1], *const o2 = o[2];
        const double fa = f;
        const FactorsWilder fw(n);
        const double *x = p.tancaments();
        const double *tr = p.rangs();
        const double k = kEma(n);
        qsizetype i = des;
        for (const qsizetype ple = std::clamp<qsizetype>(qsizetype(n), des, fins); i < ple; ++i) {
            const double m = st.m.pasEma(x[i], i, n, k);
            const double a = st.a.pasWilder(tr[i], i, n, fw);
            const bool hi = hiHa(m) && hiHa(a);
            o0[i] = hi ? a * fa + m : senseValor;
            o1[i] = hi ? m : senseValor;
            o2[i] = hi ? m - a * fa : senseValor;
        }
        // Both averages seeded: their steps without the tests, on locals.
        double m = st.m.e, a = st.a.e;
        const double qm = 1 - k, qa = fw.q, ra = fw.r;
        for (; i < fins; ++i) {
            m = m * qm + x[i] * k;
            a = a * qa + tr[i] * ra;
            const bool hi = hiHa(m) && hiHa(a);
            o0[i] = hi ? a * fa + m : senseValor;
            o1[i] = hi ? m : senseValor;
            o2[i] = hi ? m - a * fa : senseValor;
        }
        st.m.e = m;
        st.a.e = a;
        e = st;
    }
    qint64 n;
    double f;
};

struct Buit { };

template <int N, class Extra> struct EstatExtrems {
    ExtremMobil<true> alt[N];
    ExtremMobil<false> baix[N];
    Extra x;
};

// Highest highs and lowest lows of some windows (Donchian, Ichimoku,
// Williams %R, the stochastics), with the suffix lists of their blocks.
// The longest single window taken by levels (measured: 14 and 20 faster by
// a quarter to a third, 200 slower by a tenth).
constexpr qint64 finestraNivells = 64;

template <int N, class Extra = Buit> class AmbExtrems : public MenaAmb<EstatExtrems<N, Extra>> {
public:
    using MenaAmb<EstatExtrems<N, Extra>>::MenaAmb;

protected:
    using Estat = EstatExtrems<N, Extra>;

    // Walks [des, fins): prepara(a, b) makes candles [a, b) of whatever the
    // extremes are taken of (a kind that makes that series itself), then
    // cos(i, alt, baix) takes the highest of h and the lowest of l over
    // window w[j] ending at i as alt[j] and baix[j]. A long walk takes the
    // extremes by levels, piece by piece, up to the block before the last
    // one of each window; from there ExtremMobil steps, so that the state
    // saved before the last candle is the one a live tick goes on from.
    // Both give the same values (an extreme is exact whatever the order).
    template <class Prepara, class Cos>
    void camina(Estat &st, const double *h, const double *l, qsizetype des, qsizetype fins,
        const qint64 (&w)[N], Prepara &&prepara, Cos &&cos)
    {
        caminaPeces(
            st, h, l, des, fins, w, prepara,
            [&](qsizetype a, qsizetype b, const double *const *alt, const double *const *baix) {
                for (qsizetype i = a; i < b; ++i) {
                    double x[N], y[N];
                    for (int j = 0; j < N; ++j) {
                        x[j] = alt[j][i - a];
                        y[j] = baix[j][i - a];
                    }
                    cos(i, x, y);
                }
            },
            cos);
    }

    // The same, the candles taken by levels handed over a piece at a time:
    // peca(a, b, alt, baix) with alt[j][i - a] and baix[j][i - a] the
    // extremes of window w[j] ending at i, for i in [a, b), so that a kind
    // can make its outputs of a piece in loops that take two values at a
    // time. The candles stepped go through cos as above.
    template <class Prepara, class Peca, class Cos>
    void caminaPeces(Estat &st, const double *h, const double *l, qsizetype des, qsizetype fins,
        const qint64 (&w)[N], Prepara &&prepara, Peca &&peca, Cos &&cos)
    {
        qsizetype pasAPas = des;
        const qint64 wMax = *std::max_element(w, w + N);
        // Several windows share the levels; one window alone gains from
        // them only while it needs few (measured: 14 and 20 faster by a
        // quarter to a third, 200 slower by a tenth).
        if (wMax <= (N > 1 ? ExtremsPerNivells<true>::finestraMaxima : finestraNivells)) {
            pasAPas = fins;
            for (qint64 n : w)
                pasAPas = std::min(pasAPas, qsizetype(((fins - 1) / n) * n - n));
            if (pasAPas - des < 256)
                pasAPas = des;
        }
        if (pasAPas > des) {
            // The windows ascending, each with its place in the pieces.
            const qsizetype llargPeca = std::max<qsizetype>(2048, 2 * wMax);
            int ordre[N];
            for (int j = 0; j < N; ++j)
                ordre[j] = j;
            std::sort(ordre, ordre + N, [&](int x, int y) { return w[x] < w[y]; });
            qint64 ws[N];
            double *pa[N], *pb[N];
            for (int k = 0; k < N; ++k) {
                const int j = ordre[k];
                ws[k] = w[j];
                if (qsizetype(pecaAlt[j].size()) < llargPeca) {
                    pecaAlt[j].resize(size_t(llargPeca));
                    pecaBaix[j].resize(size_t(llargPeca));
                }
                pa[k] = pecaAlt[j].data();
                pb[k] = pecaBaix[j].data();
            }
            for (qsizetype a = des; a < pasAPas; a += llargPeca) {
                const qsizetype b = std::min(a + llargPeca, pasAPas);
                prepara(a, b);
                nivAlt.fes(h, a, b, ws, N, pa);
                nivBaix.fes(l, a, b, ws, N, pb);
                const double *alt[N], *baix[N];
                for (int j = 0; j < N; ++j) {
                    alt[j] = pecaAlt[j].data();
                    baix[j] = pecaBaix[j].data();
                }
                peca(a, b, alt, baix);
            }
            // Each window's steps from the start of the block before the
            // one that holds the first candle stepped: ExtremMobil reads the
            // suffixes of the previous block, made at its end. (The values
            // of that first block, read before, are thrown away.)
            for (int j = 0; j < N; ++j) {
                const qint64 n = w[j];
                cuaAlt[j].resize(std::max(cuaAlt[j].size(), size_t(n)));
                cuaBaix[j].resize(std::max(cuaBaix[j].size(), size_t(n)));
                for (qsizetype i = std::max<qsizetype>(0, (pasAPas / n) * n - n); i < pasAPas; ++i) {
                    st.alt[j].pas(cuaAlt[j], h, i, n);
                    st.baix[j].pas(cuaBaix[j], l, i, n);
                }
            }
        }
        for (qsizetype i = pasAPas; i < fins; ++i) {
            prepara(i, i + 1);
            double x[N], y[N];
            for (int j = 0; j < N; ++j) {
                x[j] = st.alt[j].pas(cuaAlt[j], h, i, w[j]);
                y[j] = st.baix[j].pas(cuaBaix[j], l, i, w[j]);
            }
            cos(i, x, y);
        }
    }

    std::vector<double> cuaAlt[N];
    std::vector<double> cuaBaix[N];

private:
    ExtremsPerNivells<true> nivAlt;
    ExtremsPerNivells<false> nivBaix;
    std::vector<double> pecaAlt[N], pecaBaix[N];
};

inline void cap(qsizetype, qsizetype)
{
}

// Loops over a piece of window extremes, two values at a time where the
// processor has the instructions (the compiler leaves them one at a time:
// it cannot tell that the output does not overlap the inputs). Each gives
// the bits of the expression it is named after, NaN in, NaN out.

// o = (a + b) * 0.5
inline void mitjanes(const double *a, const double *b, double *o, qsizetype m)
{
    qsizetype t = 0;
#if defined(__SSE2__)
    const __m128d mig = _mm_set1_pd(0.5);
    for (; t + 2 <= m; t += 2)
        _mm_storeu_pd(o + t, _mm_mul_pd(_mm_add_pd(_mm_loadu_pd(a + t), _mm_loadu_pd(b + t)), mig));
#endif
    for (; t < m; ++t)
        o[t] = (a[t] + b[t]) * 0.5;
}

// o = alt == baix ? -50 : (alt - x) / (alt - baix) * -100, Williams %R.
inline void williamsDe(const double *x, const double *alt, const double *baix, double *o, qsizetype m)
{
    qsizetype t = 0;
#if defined(__SSE2__)
    const __m128d pla = _mm_set1_pd(-50.0), f = _mm_set1_pd(-100.0);
    for (; t + 2 <= m; t += 2) {
        const __m128d a = _mm_loadu_pd(alt + t), b = _mm_loadu_pd(baix + t), v = _mm_loadu_pd(x + t);
        const __m128d r = _mm_mul_pd(_mm_div_pd(_mm_sub_pd(a, v), _mm_sub_pd(a, b)), f);
        const __m128d igual = _mm_cmpeq_pd(a, b);
        _mm_storeu_pd(o + t, _mm_or_pd(_mm_and_pd(igual, pla), _mm_andnot_pd(igual, r)));
    }
#endif
    for (; t < m; ++t) {
        const double a = alt[t], b = baix[t];
        o[t] = a == b ? -50.0 : (a - x[t]) / (a - b) * (-100);
    }
}

class Donchian : public AmbExtrems<1> {
public:
    Donchian(qint64 n)
        : AmbExtrems(claus({"alta", "mitja", "baixa"}))
        , n(n)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // Stepped: with its three outputs to write, the levels cost more
        // than they save here (measured 3.6 against 4.7 ms a million).
        auto st = e;
        const double *h = p.maxims(), *l = p.minims();
        double *const o0 = o[0], *const o1 = o[1], *const o2 = o[2];
        for (qsizetype i = des; i < fins; ++i) {
            const double a = st.alt[0].pas(cuaAlt[0], h, i, n);
            const double b = st.baix[0].pas(cuaBaix[0], l, i, n);
            const bool hi = i >= n - 1;
            o0[i] = hi ? a : senseValor;
            o1[i] = hi ? (a + b) * 0.5 : senseValor;
            o2[i] = hi ? b : senseValor;
        }
        e = st;
    }
    qint64 n;
};

class Ichimoku : public AmbExtrems<3> {
public:
    Ichimoku(qint64 curt, qint64 mig, qint64 llarg)
        : AmbExtrems(claus({"tenkan", "kijun", "spanA", "spanB"}))
        , w{curt, mig, llarg}
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        auto st = e;
        const double *h = p.maxims(), *l = p.minims();
        double *o0 = o[0], *o1 = o[1], *o2 = o[2], *o3 = o[3];
        // A piece's extremes are NaN before their windows fill, and NaN
        // carries through the sums: the lines of a piece come out as below.
        const auto peca = [&](qsizetype a, qsizetype b, const double *const *alt, const double *const *baix) {
            const qsizetype m = b - a;
            mitjanes(alt[0], baix[0], o0 + a, m);
            mitjanes(alt[1], baix[1], o1 + a, m);
            mitjanes(o0 + a, o1 + a, o2 + a, m);
            mitjanes(alt[2], baix[2], o3 + a, m);
        };
        caminaPeces(st, h, l, des, fins, w, cap, peca, [&](qsizetype i, const double *a, const double *b) {
            double mig[3];
            for (int j = 0; j < 3; ++j)
                mig[j] = i >= w[j] - 1 ? (a[j] + b[j]) * 0.5 : senseValor;
            o0[i] = mig[0];
            o1[i] = mig[1];
            o2[i] = hiHa(mig[0]) && hiHa(mig[1]) ? (mig[0] + mig[1]) * 0.5 : senseValor;
            o3[i] = mig[2];
        });
        e = st;
    }
    qint64 w[3];
};

class Envelope : public MenaAmb<EstatUn> {
public:
    Envelope(qint64 n, double pct)
        : MenaAmb(claus({"alta", "baixa"}))
        , n(n)
        , f(pct / 100)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0], *const o1 = o[1];
        const double amunt = 1 + f, avall = 1 - f;
        const double inv = invers(n);
        const double *x = p.tancaments();
        for (qsizetype i = des; i < fins; ++i) {
            const double m = st.s.pas(x, i, n, inv);
            o0[i] = m * amunt;
            o1[i] = m * avall;
        }
        e = st;
    }
    qint64 n;
    double f;
};

struct EstatVwap {
    double p = 0, v = 0;
};

class Vwap : public MenaAmb<EstatVwap> {
public:
    Vwap()
        : MenaAmb(claus({"vwap"}))
    {
    }
    void recorre(const PreusVeles &pr, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0];
        const qint64 *dia = pr.dies(); // first: it makes the volumes in the same pass
        const double *t = pr.tipics(), *v = pr.volums();
        for (qsizetype i = des; i < fins; ++i) {
            if (i > 0 && dia[i] == dia[i - 1]) {
                st.p = t[i] * v[i] + st.p;
                st.v = v[i] + st.v;
            } else {
                st.p = t[i] * v[i];
                st.v = v[i];
            }
            o0[i] = st.v != 0 ? st.p / st.v : senseValor;
        }
        e = st;
    }
};

// b < a ? b : a, a > b ? a : b and x > y ? a : b, bit for bit as those
// expressions, in the vector registers and without a branch.
inline double minim(double b, double a)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
    return b < a ? b : a;
#endif
}
inline double maxim(double b, double a)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
    return b > a ? b : a;
#endif
}
inline double siMajor(double x, double y, double a, double b)
{
#if defined(__SSE2__)
    const __m128d m = _mm_cmpgt_sd(_mm_set_sd(x), _mm_set_sd(y));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(m, _mm_set_sd(a)), _mm_andnot_pd(m, _mm_set_sd(b))));
#else
    return x > y ? a : b;
#endif
}

struct EstatSuperTrend {
    Exponencial a;
    bool comencat = false;
    bool amunt = true;
    double fu = 0, fl = 0;
};

class SuperTrend : public MenaAmb<EstatSuperTrend> {
public:
    SuperTrend(qint64 n, double f)
        : MenaAmb(claus({"st"}))
        , n(n)
        , f(f)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0];
        const double fa = f;
        const FactorsWilder fw(n);
        const double *tr = p.rangs(), *mid = p.medians(), *c = p.tancaments();
        qsizetype i = des;
        for (; i < fins && !(st.comencat && i >= n); ++i) {
            const double a = st.a.pasWilder(tr[i], i, n, fw);
            if (!hiHa(a)) {
                o0[i] = senseValor;
                continue;
            }
            const double bu = mid[i] + a * fa, bl = mid[i] - a * fa;
            if (!st.comencat) {
                st.comencat = true;
                st.fu = bu;
                st.fl = bl;
                o0[i] = bl;
                continue;
            }
            const double fu0 = st.fu, fl0 = st.fl, c0 = c[i - 1];
            // Without branches: whether a band moves is a coin toss.
            st.fu = tria((bu < fu0) | (c0 > fu0), bu, fu0);
            st.fl = tria((bl > fl0) | (c0 < fl0), bl, fl0);
            st.amunt = (c[i] > fu0) | (st.amunt & !(c[i] < fl0));
            o0[i] = tria(st.amunt, st.fl, st.fu);
        }
        // From the average's seed on, the same steps on locals, the bands
        // chosen by masks in the vector registers: through the integer
        // registers (tria) each band's chain from one candle to the next
        // went out and back at every candle.
        double a = st.a.e, fu = st.fu, fl = st.fl;
        bool amunt = st.amunt;
        const double q = fw.q, r = fw.r;
        for (; i < fins; ++i) {
            a = a * q + tr[i] * r;
            const double bu = mid[i] + a * fa, bl = mid[i] - a * fa, c0 = c[i - 1], ci = c[i];
            const double fu0 = fu, fl0 = fl;
            fu = siMajor(c0, fu0, bu, minim(bu, fu0));
            fl = siMajor(fl0, c0, bl, maxim(bl, fl0));
            amunt = (ci > fu0) | (amunt & !(ci < fl0));
            o0[i] = tria(amunt, fl, fu);
        }
        st.a.e = a;
        st.fu = fu;
        st.fl = fl;
        st.amunt = amunt;
        e = st;
    }
    qint64 n;
    double f;
};

struct EstatPsar {
    bool amunt = false;
    double sar = 0, ep = 0, af = 0;
};

class Psar : public MenaAmb<EstatPsar> {
public:
    Psar(double s, double x)
        : MenaAmb(claus({"psar"}))
        , s(s)
        , x(x)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0];
        const double s = this->s, x = this->x;
        const double *h = p.maxims(), *l = p.minims(), *c = p.tancaments();
        qsizetype i = des;
        if (i == 0 && i < fins)
            o0[i++] = senseValor;
        if (i == 1 && i < fins) {
            st.amunt = c[1] > c[0];
            st.sar = st.amunt ? l[0] : h[0];
            st.ep = st.amunt ? h[0] : l[0];
            st.af = s;
        }
        // The state in plain locals: as members of a struct the compiler
        // kept them on the stack, and the SAR's chain then went through a
        // store and a load at every candle.
        bool amunt = st.amunt;
        double sar = st.sar, ep = st.ep, af = st.af;
        for (; i < fins; ++i) {
            const qsizetype g = i >= 2 ? 2 : 1;
            // The two earlier lows (highs) are compared off the chain that
            // runs from one SAR to the next, which then waits on one
            // comparison instead of two.
            const double lAnt = std::min(l[i - 1], l[i - g]), hAnt = std::max(h[i - 1], h[i - g]);
            const double cand = (ep - sar) * af + sar;
            const double hi = h[i], li = l[i];
            if (amunt) {
                const double r = std::min(cand, lAnt);
                if (r > li) {
                    sar = std::max(hi, ep);
                    amunt = false;
                    ep = li;
                    af = s;
                } else {
                    sar = r;
                    // A new extreme or not: a coin toss, so no branch.
                    af = tria(hi > ep, std::min(af + s, x), af);
                    ep = std::max(hi, ep);
                }
            } else {
                const double r = std::max(cand, hAnt);
                if (hi > r) {
                    sar = std::min(li, ep);
                    amunt = true;
                    ep = hi;
                    af = s;
                } else {
                    sar = r;
                    af = tria(li < ep, std::min(af + s, x), af);
                    ep = std::min(li, ep);
                }
            }
            o0[i] = sar;
        }
        st.amunt = amunt;
        st.sar = sar;
        st.ep = ep;
        st.af = af;
        e = st;
    }
    double s, x;
};

struct EstatRsi {
    Exponencial g, p;
};

// The RSI of candle i from the averages of gains and losses (change i - 1).
inline double pasRsi(EstatRsi &e, const double *c, qsizetype i, qint64 n, const FactorsWilder &f)
{
    if (i == 0)
        return senseValor;
    const double d = c[i] - c[i - 1];
    // Gains and losses without branches: the sign of a change is a coin toss.
    const double g = e.g.pasWilder(nomesSi(d > 0, d), i - 1, n, f);
    const double l = e.p.pasWilder(nomesSi(d < 0, -d), i - 1, n, f);
    if (!hiHa(g) || !hiHa(l))
        return senseValor;
    // 100 - 100/(g/l + 1) with one division instead of two.
    return l == 0 ? 100.0 : 100 * g / (g + l);
}

// r[i] = pasRsi(e, c, i, n, f) for i in [des, fins): past both averages'
// seeds the same arithmetic on locals, without the tests for the seeds.
inline void recorreRsi(
    EstatRsi &e, const double *c, qsizetype des, qsizetype fins, qint64 n, const FactorsWilder &f, double *r)
{
    qsizetype i = des;
    for (const qsizetype ple = std::clamp<qsizetype>(qsizetype(n) + 1, des, fins); i < ple; ++i)
        r[i] = pasRsi(e, c, i, n, f);
    double g = e.g.e, l = e.p.e;
    const double q = f.q, k = f.r;
    for (; i < fins; ++i) {
        const double d = c[i] - c[i - 1];
        g = g * q + nomesSi(d > 0, d) * k;
        l = l * q + nomesSi(d < 0, -d) * k;
        r[i] = l == 0 ? 100.0 : 100 * g / (g + l);
    }
    e.g.e = g;
    e.p.e = l;
}

class Rsi : public MenaAmb<EstatRsi> {
public:
    Rsi(qint64 n)
        : MenaAmb(claus({"rsi"}))
        , n(n)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state and the output in locals: stores to the output cannot
        // then touch them, and the loop keeps them in registers.
        auto st = e;
        const FactorsWilder fw(n);
        const double *c = p.tancaments();
        recorreRsi(st, c, des, fins, n, fw, o[0]);
        e = st;
    }
    qint64 n;
};

struct EstatMacd {
    Exponencial f, s, senyal;
};

class Macd : public MenaAmb<EstatMacd> {
public:
    Macd(qint64 curt, qint64 llarg, qint64 senyal)
        : MenaAmb(claus({"macd", "senyal", "histograma"}))
        , curt(curt)
        , llarg(llarg)
        , senyal(senyal)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0], *const o1 = o[1], *const o2 = o[2];
        const double *x = p.tancaments();
        const double kf = kEma(curt), ks = kEma(llarg), kg = kEma(senyal);
        // The MACD line has values from the longer window on, without gaps.
        const qsizetype inici = std::max(curt, llarg) - 1;
        // Once all three averages have their seeds, the steps are the same
        // arithmetic as pasEma's without its tests, on locals: the loop is
        // then only the three chains of multiply and add.
        const qsizetype ple = std::clamp<qsizetype>(inici + senyal, des, fins);
        qsizetype i = des;
        for (; i < ple; ++i) {
            const double f = st.f.pasEma(x[i], i, curt, kf);
            const double s = st.s.pasEma(x[i], i, llarg, ks);
            if (i < inici) {
                o0[i] = o1[i] = o2[i] = senseValor;
                continue;
            }
            const double m = f - s;
            const double g = st.senyal.pasEma(m, i - inici, senyal, kg);
            o0[i] = m;
            o1[i] = g;
            o2[i] = hiHa(g) ? m - g : senseValor;
        }
        if (i < fins) {
            double ef = st.f.e, es = st.s.e, eg = st.senyal.e;
            const double qf = 1 - kf, qs = 1 - ks, qg = 1 - kg;
            for (; i < fins; ++i) {
                const double v = x[i];
                ef = ef * qf + v * kf;
                es = es * qs + v * ks;
                const double m = ef - es;
                eg = eg * qg + m * kg;
                o0[i] = m;
                o1[i] = eg;
                o2[i] = m - eg;
            }
            st.f.e = ef;
            st.s.e = es;
            st.senyal.e = eg;
        }
        e = st;
    }
    qint64 curt, llarg, senyal;
};

// (x - lowest) / (highest - lowest) x 100, 50 on a flat window.
inline double estocastic(double x, double alt, double baix)
{
    return alt == baix ? 50.0 : (x - baix) / (alt - baix) * 100;
}

struct EstatEstocastic {
    SumaMobil k, d;
};

class Estocastic : public AmbExtrems<1, EstatEstocastic> {
public:
    Estocastic(qint64 n, qint64 k, qint64 d)
        : AmbExtrems(claus({"k", "d"}))
        , n(n)
        , kn(k)
        , dn(d)
    {
    }
    void dimensiona(qsizetype m) override { mida(cru, m); }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        const double *h = p.maxims(), *l = p.minims(), *c = p.tancaments();
        // The raw value starts at n - 1, %K kn - 1 later, %D dn - 1 later
        // still; none of them has a gap after its start.
        const qsizetype ik = n - 1, id = ik + kn - 1;
        const double ik_ = invers(kn), id_ = invers(dn);
        double *o0 = o[0], *o1 = o[1], *r = cru.data();
        camina(st, h, l, des, fins, {n}, cap, [&](qsizetype i, const double *a, const double *b) {
            if (i < ik) {
                o0[i] = o1[i] = senseValor;
                return;
            }
            r[i] = estocastic(c[i], a[0], b[0]);
            const double k = st.x.k.pas(r + ik, i - ik, kn, ik_);
            o0[i] = k;
            o1[i] = i >= id ? st.x.d.pas(o0 + id, i - id, dn, id_) : senseValor;
        });
        e = st;
    }
    qint64 n, kn, dn;
    std::vector<double> cru;
};

// On a flat price the Wilder averages of gains and losses both decay, and
// their ratio wiggles in its last digits: an RSI window whose range is that
// wiggle is flat, and reads 50 as an exactly flat one does, instead of a
// position read through rounding (anywhere from 0 to 100).
inline double estocasticRsi(double x, double alt, double baix)
{
    return alt - baix < 1e-9 ? 50.0 : (x - baix) / (alt - baix) * 100;
}

struct EstatStochRsi {
    EstatRsi rsi;
    qint64 buits = 0; // absent RSI values in the window
};

class StochRsi : public AmbExtrems<1, EstatStochRsi> {
public:
    StochRsi(qint64 n)
        : AmbExtrems(claus({"v"}))
        , n(n)
    {
    }
    void dimensiona(qsizetype m) override { mida(rsi, m); }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        const FactorsWilder fw(n);
        const double *c = p.tancaments();
        double *r = rsi.data();
        double *o0 = o[0];
        // The RSI of a piece first, then its extremes.
        const auto fesRsi = [&](qsizetype a, qsizetype b) { recorreRsi(st.x.rsi, c, a, b, n, fw, r); };
        camina(st, r, r, des, fins, {n}, fesRsi, [&](qsizetype i, const double *a, const double *b) {
            st.x.buits += qint64(!hiHa(r[i])) - qint64(i >= n && !hiHa(r[i - n]));
            o0[i] = (i >= n && st.x.buits == 0) ? estocasticRsi(r[i], a[0], b[0]) : senseValor;
        });
        e = st;
    }
    qint64 n;
    std::vector<double> rsi;
};

class Williams : public AmbExtrems<1> {
public:
    Williams(qint64 n)
        : AmbExtrems(claus({"r"}))
        , n(n)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        auto st = e;
        const double *h = p.maxims(), *l = p.minims(), *c = p.tancaments();
        double *const o0 = o[0];
        const auto williams = [&](qsizetype i, double a, double b) {
            o0[i] = i < n - 1 ? senseValor : a == b ? -50.0 : (a - c[i]) / (a - b) * (-100);
        };
        if (n > finestraNivells) {
            // Stepped, as camina would, without its arrays of windows
            // (measured a third faster here).
            for (qsizetype i = des; i < fins; ++i)
                williams(i, st.alt[0].pas(cuaAlt[0], h, i, n), st.baix[0].pas(cuaBaix[0], l, i, n));
        } else {
            // Before the window fills a piece's extremes are NaN, and so is
            // the line.
            const auto peca
                = [&](qsizetype a, qsizetype b, const double *const *alt, const double *const *baix) {
                      williamsDe(c + a, alt[0], baix[0], o0 + a, b - a);
                  };
            caminaPeces(st, h, l, des, fins, {n}, cap, peca,
                [&](qsizetype i, const double *x, const double *y) { williams(i, x[0], y[0]); });
        }
        e = st;
    }
    qint64 n;
};

struct EstatCci {
    SumaFinestra s;
};

// The CCI of typical price t over a window of mean m and mean absolute
// deviation dm. The running sum leaves the mean of a flat window a rounding
// away from its prices; that noise is no deviation (it would read +-66.7
// instead of 0).
inline double valorCci(double t, double m, double dm)
{
    return !hiHa(m) ? senseValor : dm > std::abs(m) * 1e-12 ? (t - m) / (dm * 0.015) : 0.0;
}

#if defined(QUORVEL_CCI_AVX)
// cciDe four at a time, for processors with AVX (the same arithmetic value
// by value): its divisions are most of its cost, and AVX makes four in about
// the time SSE2 takes for two.
__attribute__((target("avx"))) void cciDeAvx(const double *t, const double *m, double *o, qsizetype n)
{
    qsizetype i = 0;
    const __m256d sense = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m256d llindar = _mm256_set1_pd(1e-12), k = _mm256_set1_pd(0.015),
                  buit = _mm256_set1_pd(senseValor);
    for (; i + 4 <= n; i += 4) {
        const __m256d mv = _mm256_loadu_pd(m + i), dm = _mm256_loadu_pd(o + i);
        const __m256d v = _mm256_div_pd(_mm256_sub_pd(_mm256_loadu_pd(t + i), mv), _mm256_mul_pd(dm, k));
        const __m256d mou = _mm256_cmp_pd(dm, _mm256_mul_pd(_mm256_and_pd(mv, sense), llindar), _CMP_GT_OQ);
        const __m256d hi = _mm256_cmp_pd(mv, mv, _CMP_ORD_Q);
        _mm256_storeu_pd(
            o + i, _mm256_or_pd(_mm256_and_pd(hi, _mm256_and_pd(mou, v)), _mm256_andnot_pd(hi, buit)));
    }
    for (; i < n; ++i)
        o[i] = valorCci(t[i], m[i], o[i]);
}
#endif

// o[i] = valorCci(t[i], m[i], o[i]) for i < n, two at a time (the same
// arithmetic value by value), or four where the processor has AVX. Called
// once a stretch, out of line: inlined, its choice made the CCI's loop for
// a single candle (a live tick) measurably slower.
Q_NEVER_INLINE void cciDe(const double *t, const double *m, double *o, qsizetype n)
{
#if defined(QUORVEL_CCI_AVX)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) {
        cciDeAvx(t, m, o, n);
        return;
    }
#endif
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128d sense = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d llindar = _mm_set1_pd(1e-12), k = _mm_set1_pd(0.015), buit = _mm_set1_pd(senseValor);
    for (; i + 2 <= n; i += 2) {
        const __m128d mv = _mm_loadu_pd(m + i), dm = _mm_loadu_pd(o + i);
        const __m128d v = _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(t + i), mv), _mm_mul_pd(dm, k));
        const __m128d mou = _mm_cmpgt_pd(dm, _mm_mul_pd(_mm_and_pd(mv, sense), llindar));
        const __m128d hi = _mm_cmpord_pd(mv, mv);
        _mm_storeu_pd(o + i, _mm_or_pd(_mm_and_pd(hi, _mm_and_pd(mou, v)), _mm_andnot_pd(hi, buit)));
    }
#endif
    for (; i < n; ++i)
        o[i] = valorCci(t[i], m[i], o[i]);
}

// Whether any of the n values from x is 0.
inline bool algunZero(const double *x, qsizetype n)
{
    qsizetype j = 0;
    bool r = false;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    __m128d q = zero;
    for (; j + 4 <= n; j += 4)
        q = _mm_or_pd(q, _mm_or_pd(_mm_cmpeq_pd(_mm_loadu_pd(x + j), zero), _mm_cmpeq_pd(_mm_loadu_pd(x + j + 2), zero)));
    r = _mm_movemask_pd(q) != 0;
#endif
    for (; j < n; ++j)
        r |= x[j] == 0;
    return r;
}

// The window means of [a, z) into m[i - a] as stepping s (SumaFinestra::pas)
// and multiplying by inv gives them, NaN before the window fills, bit for
// bit, and s left as those steps leave it. Between two fresh sums each step
// waits on the one before (two additions); runs of n from fresh sums are
// independent, so four go side by side, and the processor overlaps them.
// The run under way at a starts from its fresh sum, before a: m has n
// slots before m[0] for it. Where a window may hold only zeros (read as 0,
// not as its sum's rounding) the steps go one by one.
inline void mitjanesCci(SumaFinestra &s, const double *t, qsizetype a, qsizetype z, qint64 n, double inv, double *m)
{
    constexpr int K = 4;
    const qsizetype p = qsizetype(n);
    const auto pas = [&](qsizetype i) {
        const double ms = s.pas(t, i, n);
        m[i - a] = i >= n - 1 ? ms * inv : senseValor;
    };
    qsizetype i = a;
    qsizetype f0 = a < z ? alineat(a, n) : z;
    // From the fresh sum before a where its window is in the history.
    if (f0 > a && f0 + 1 - 2 * p >= 0)
        f0 -= p;
    // Runs of p from a fresh sum at f0 + kp, k < r.
    const qsizetype r = (z - f0) / p;
    if (r >= K && !algunZero(t + (f0 + 1 - p), f0 + r * p - (f0 + 1 - p))) {
        for (; i < f0; ++i)
            pas(i);
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (qsizetype g = 0; g < r; g += K) {
            // Fresh sums at f0 + kp, whose windows end there; the last
            // group overlaps the one before where r is no multiple of K
            // (the same runs again, the same values).
            const qsizetype k0 = std::min(g, r - K);
            const double *t0 = t + (f0 + k0 * p), *t1 = t0 + p, *t2 = t1 + p, *t3 = t2 + p;
            double *m0 = m + (f0 + k0 * p - a), *m1 = m0 + p, *m2 = m1 + p, *m3 = m2 + p;
            s0 = s1 = s2 = s3 = 0;
            for (qsizetype j = 1 - p; j <= 0; ++j) {
                s0 += t0[j];
                s1 += t1[j];
                s2 += t2[j];
                s3 += t3[j];
            }
            m0[0] = s0 * inv;
            m1[0] = s1 * inv;
            m2[0] = s2 * inv;
            m3[0] = s3 * inv;
            for (qsizetype u = 1; u < p; ++u) {
                s0 += t0[u];
                s1 += t1[u];
                s2 += t2[u];
                s3 += t3[u];
                s0 -= t0[u - p];
                s1 -= t1[u - p];
                s2 -= t2[u - p];
                s3 -= t3[u - p];
                m0[u] = s0 * inv;
                m1[u] = s1 * inv;
                m2[u] = s2 * inv;
                m3[u] = s3 * inv;
            }
        }
        // As the last run's steps leave it (no window there is all zeros);
        // the next fresh sum is due at i.
        i = f0 + r * p;
        s.s = s3;
        s.noZeros = n;
        s.p.seguent = i;
    }
    for (; i < z; ++i)
        pas(i);
}

class Cci : public MenaAmb<EstatCci> {
public:
    Cci(qint64 n)
        : MenaAmb(claus({"cci"}))
        , n(n)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        const double *t = p.tipics();
        double *const o0 = o[0];
        const double inv = invers(n);
        const auto mitjana = [&](qsizetype i) {
            // The window's sum summed afresh every n candles: a running sum
            // would keep a rounding of prices long gone, which the ratio of
            // two small numbers below magnifies when the window is short.
            const double ms = st.s.pas(t, i, n);
            return i >= n - 1 ? ms * inv : senseValor;
        };
        const auto surt = [&](qsizetype i, double m, double dm) { o0[i] = valorCci(t[i], m, dm); };
        // A single candle (a live tick, or the last one of a whole
        // computation, so that both give the same bits) and short windows
        // are summed directly; the walk over a history with a longer window
        // follows it bucket by bucket (DesviacioAbsoluta), at a cost that
        // does not grow with the window.
        if (fins - des == 1 || n <= finestraDirecta) {
            for (qsizetype i = des; i < fins; ++i) {
                const double m = mitjana(i);
                surt(i, m, hiHa(m) ? sumaAbsoluta(t + (i + 1 - n), n, m) / double(n) : senseValor);
            }
        } else {
            // The means of a stretch first, in a loop of their own
            // (mitjanesCci, several runs between fresh sums side by side).
            // The pieces end where the walk's stretches do, so that it cuts
            // the history as it would in one go.
            const qsizetype b = DesviacioAbsoluta::midaTram(n);
            for (qsizetype a = des; a < fins;) {
                const qsizetype z = std::min<qsizetype>(fins, (a / b + 1) * b);
                mitjanes.resize(size_t(z - a + n));
                double *mm = mitjanes.data() + n;
                mitjanesCci(st.s, t, a, z, n, inv, mm);
                // The deviations land in the output, which a pass of its
                // own then makes into the CCI, two candles at a time.
                da.caminaAmb(t, a, z, n, mm, [o0, inv](qsizetype i, double, double d) { o0[i] = d * inv; });
                cciDe(t + a, mm, o0 + a, z - a);
                a = z;
            }
        }
        e = st;
    }
    // Where the walk by buckets, whose cost does not grow with the window,
    // costs less than summing each window (measured: about 40).
    static constexpr qint64 finestraDirecta = 40;
    qint64 n;
    DesviacioAbsoluta da;
    std::vector<double> mitjanes;
};

class Canvi : public MenaAmb<Buit> {
public:
    Canvi(qint64 n, bool percent)
        : MenaAmb(percent ? claus({"roc"}) : claus({"mom"}))
        , n(n)
        , percent(percent)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        const double *c = p.tancaments();
        double *r = o[0];
        // The slots before the window are filled apart, and each kind has its
        // own loop: the one of differences is then a plain vector subtraction.
        const qsizetype inici = std::clamp<qsizetype>(qsizetype(n), des, fins);
        std::fill(r + des, r + inici, senseValor);
        qsizetype i = inici;
        // Written two at a time by hand: the compiler, not knowing that the
        // output does not overlap the closes, leaves the loops one value at
        // a time, and these loops are bound by memory, not arithmetic.
#if defined(__SSE2__)
        const qsizetype k = qsizetype(n);
        if (!percent) {
            for (; i + 4 <= fins; i += 4) {
                const __m128d a0 = _mm_loadu_pd(c + i), a1 = _mm_loadu_pd(c + i + 2);
                const __m128d b0 = _mm_loadu_pd(c + i - k), b1 = _mm_loadu_pd(c + i + 2 - k);
                _mm_storeu_pd(r + i, _mm_sub_pd(a0, b0));
                _mm_storeu_pd(r + i + 2, _mm_sub_pd(a1, b1));
            }
        } else {
            const __m128d u = _mm_set1_pd(1), cent = _mm_set1_pd(100), zero = _mm_setzero_pd();
            const __m128d buit = _mm_set1_pd(senseValor);
            for (; i + 2 <= fins; i += 2) {
                const __m128d x = _mm_loadu_pd(c + i), a = _mm_loadu_pd(c + i - k);
                const __m128d v = _mm_mul_pd(_mm_sub_pd(_mm_div_pd(x, a), u), cent);
                // Where the earlier close is 0 the slot has no value.
                const __m128d hi = _mm_cmpneq_pd(a, zero);
                _mm_storeu_pd(r + i, _mm_or_pd(_mm_and_pd(hi, v), _mm_andnot_pd(hi, buit)));
            }
        }
#endif
        if (!percent) {
            for (; i < fins; ++i)
                r[i] = c[i] - c[i - n];
            return;
        }
        for (; i < fins; ++i) {
            const double a = c[i - n];
            r[i] = a != 0 ? (c[i] / a - 1) * 100 : senseValor;
        }
    }
    qint64 n;
    bool percent;
};

struct EstatAo {
    SumaMobil curta, llarga;
};

class Ao : public MenaAmb<EstatAo> {
public:
    Ao(qint64 curt, qint64 llarg)
        : MenaAmb(claus({"ao"}))
        , curt(curt)
        , llarg(llarg)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0];
        const double *x = p.medians();
        const double ic = invers(curt), il = invers(llarg);
        for (qsizetype i = des; i < fins; ++i) {
            const double a = st.curta.pas(x, i, curt, ic);
            const double b = st.llarga.pas(x, i, llarg, il);
            o0[i] = hiHa(a) && hiHa(b) ? a - b : senseValor;
        }
        e = st;
    }
    qint64 curt, llarg;
};

struct EstatAdx {
    Exponencial tr, mes, menys, adx;
    qsizetype inici = -1; // first DX with a value
};

class Adx : public MenaAmb<EstatAdx> {
public:
    Adx(qint64 n)
        : MenaAmb(claus({"adx", "mesdi", "menysdi"}))
        , n(n)
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0], *const o1 = o[1], *const o2 = o[2];
        const FactorsWilder fw(n);
        const double *tr = p.rangs(), *h = p.maxims(), *l = p.minims();
        qsizetype i = des;
        // Until every average has its seed, the general step; from there
        // the one below.
        for (; i < fins && !(i >= n && st.inici >= 0 && i - st.inici >= n); ++i) {
            double mes = 0, menys = 0;
            if (i > 0) {
                const double amunt = h[i] - h[i - 1], avall = l[i - 1] - l[i];
                mes = nomesSi((amunt > avall) & (amunt > 0), amunt);
                menys = nomesSi((avall > amunt) & (avall > 0), avall);
            }
            const double a = st.tr.pasWilder(tr[i], i, n, fw);
            const double pm = st.mes.pasWilder(mes, i, n, fw);
            const double nm = st.menys.pasWilder(menys, i, n, fw);
            const bool ok = hiHa(a) && a != 0;
            const double f = 100 / a; // one division for both lines
            const double di1 = ok && hiHa(pm) ? pm * f : senseValor;
            const double di2 = ok && hiHa(nm) ? nm * f : senseValor;
            double dx = senseValor;
            if (hiHa(di1) && hiHa(di2) && di1 + di2 != 0)
                dx = std::abs(di1 - di2) / (di1 + di2) * 100;
            if (st.inici < 0 && hiHa(dx))
                st.inici = i;
            o0[i] = st.inici >= 0 ? st.adx.pasWilder(hiHa(dx) ? dx : 0.0, i - st.inici, n, fw) : senseValor;
            o1[i] = di1;
            o2[i] = di2;
        }
        // The same arithmetic as pasWilder's step and the lines above, the
        // four averages in registers, without the tests for their seeds.
        double ea = st.tr.e, ep = st.mes.e, en = st.menys.e, ex = st.adx.e;
        const double q = fw.q, r = fw.r;
        for (; i < fins; ++i) {
            const double amunt = h[i] - h[i - 1], avall = l[i - 1] - l[i];
            const double mes = nomesSi((amunt > avall) & (amunt > 0), amunt);
            const double menys = nomesSi((avall > amunt) & (avall > 0), avall);
            ea = ea * q + tr[i] * r;
            ep = ep * q + mes * r;
            en = en * q + menys * r;
            const bool ok = hiHa(ea) && ea != 0;
            const double f = 100 / ea;
            const double di1 = ok && hiHa(ep) ? ep * f : senseValor;
            const double di2 = ok && hiHa(en) ? en * f : senseValor;
            // A missing line or a sum of 0 makes this NaN (0/0), which
            // counts as 0, as above.
            const double dxv = std::abs(di1 - di2) / (di1 + di2) * 100;
            const double dx = hiHa(dxv) ? dxv : 0.0;
            ex = ex * q + dx * r;
            o0[i] = ex;
            o1[i] = di1;
            o2[i] = di2;
        }
        st.tr.e = ea;
        st.mes.e = ep;
        st.menys.e = en;
        st.adx.e = ex;
        e = st;
    }
    qint64 n;
};

struct EstatMfi {
    SumaFinestra pos, neg;
};

class Mfi : public MenaAmb<EstatMfi> {
public:
    Mfi(qint64 n)
        : MenaAmb(claus({"mfi"}))
        , n(n)
    {
    }
    void dimensiona(qsizetype m) override
    {
        mida(pos, m);
        mida(neg, m);
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0];
        double *const ps = pos.data(), *const ng = neg.data();
        const double *t = p.tipics(), *v = p.volums();
        for (qsizetype i = des; i < fins; ++i) {
            const double f = t[i] * v[i];
            // Bar 0 compares with itself: neither up nor down.
            const double a = t[i > 0 ? i - 1 : 0];
            ps[i] = nomesSi(t[i] > a, f);
            ng[i] = nomesSi(t[i] < a, f);
            const double sp = st.pos.pas(ps, i, n);
            const double sn = st.neg.pas(ng, i, n);
            // 100 - 100/(1 + sp/sn) with one division instead of two.
            o0[i] = i < n ? senseValor : sn == 0 ? 100.0 : 100 * sp / (sp + sn);
        }
        e = st;
    }
    qint64 n;
    std::vector<double> pos, neg;
};

struct EstatCmf {
    SumaFinestra mfv, v;
};

class Cmf : public MenaAmb<EstatCmf> {
public:
    Cmf(qint64 n)
        : MenaAmb(claus({"cmf"}))
        , n(n)
    {
    }
    void dimensiona(qsizetype m) override { mida(mfv, m); }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        // Outputs and factors in locals: a store to an output could, for
        // the compiler, change them, and it would read them again each step.
        double *const o0 = o[0];
        double *const mf = mfv.data();
        const double *h = p.maxims(), *l = p.minims(), *c = p.tancaments(), *v = p.volums();
        for (qsizetype i = des; i < fins; ++i) {
            const double r = h[i] - l[i];
            mf[i] = r != 0 ? ((c[i] - l[i]) - (h[i] - c[i])) / r * v[i] : 0.0;
            const double sm = st.mfv.pas(mf, i, n);
            const double sv = st.v.pas(v, i, n);
            o0[i] = i < n - 1 ? senseValor : sv == 0 ? 0.0 : sm / sv;
        }
        e = st;
    }
    qint64 n;
    std::vector<double> mfv;
};

struct EstatObv {
    double v = 0;
};

class Obv : public MenaAmb<EstatObv> {
public:
    Obv()
        : MenaAmb(claus({"obv"}))
    {
    }
    void recorre(const PreusVeles &p, qsizetype des, qsizetype fins) override
    {
        // The state in a local: stores to the outputs cannot then touch it.
        auto st = e;
        const double *c = p.tancaments(), *v = p.volums();
        double *r = o[0];
        qsizetype i = des;
        if (i == 0 && i < fins) {
            st.v = 0;
            r[i++] = 0;
        }
        double acum = st.v;
        for (; i < fins; ++i) {
            // Adding 0 for an unchanged close keeps the loop free of
            // branches a random walk would mispredict half the time (the
            // compiler made v x (up - down) into one; the masks it cannot).
            acum += nomesSi(c[i] > c[i - 1], v[i]) - nomesSi(c[i] < c[i - 1], v[i]);
            r[i] = acum;
        }
        st.v = acum;
        e = st;
    }
};

std::unique_ptr<MenaCalcul> creaMena(const QString &clau, const ParamsIndicador &pr)
{
    auto n = [&](const char *nom, double def) { return finestra(pr, QString::fromLatin1(nom), def); };
    auto m = [&](const char *nom, double def) { return multiplicador(pr, QString::fromLatin1(nom), def); };
    using F = std::function<std::unique_ptr<MenaCalcul>()>;
    const QList<std::pair<const char *, F>> taula{
        {"sma", [&] { return std::make_unique<Mitjana<TipusMitjana::simple>>("sma", n("n", 20)); }},
        {"ema", [&] { return std::make_unique<Mitjana<TipusMitjana::exponencial>>("ema", n("n", 21)); }},
        {"wma", [&] { return std::make_unique<Mitjana<TipusMitjana::ponderada>>("wma", n("n", 20)); }},
        {"hma", [&] { return std::make_unique<Hma>(n("n", 21)); }},
        {"bollinger", [&] { return std::make_unique<Bandes>(n("n", 20), m("k", 2), false); }},
        {"keltner", [&] { return std::make_unique<Keltner>(n("n", 20), m("mult", 2)); }},
        {"donchian", [&] { return std::make_unique<Donchian>(n("n", 20)); }},
        {"envelope", [&] { return std::make_unique<Envelope>(n("n", 20), m("pct", 2.5)); }},
        {"vwap", [&] { return std::make_unique<Vwap>(); }},
        {"supertrend", [&] { return std::make_unique<SuperTrend>(n("n", 10), m("mult", 3)); }},
        {"psar",
            [&] {
                return std::make_unique<Psar>(
                    pas(pr, QStringLiteral("pas"), 0.02), pas(pr, QStringLiteral("max"), 0.2));
            }},
        {"ichimoku", [&] { return std::make_unique<Ichimoku>(n("curt", 9), n("mig", 26), n("llarg", 52)); }},
        {"rsi", [&] { return std::make_unique<Rsi>(n("n", 14)); }},
        {"macd", [&] { return std::make_unique<Macd>(n("curt", 12), n("llarg", 26), n("senyal", 9)); }},
        {"estocastic", [&] { return std::make_unique<Estocastic>(n("n", 14), n("k", 3), n("d", 3)); }},
        {"stochrsi", [&] { return std::make_unique<StochRsi>(n("n", 14)); }},
        {"williams", [&] { return std::make_unique<Williams>(n("n", 14)); }},
        {"cci", [&] { return std::make_unique<Cci>(n("n", 20)); }},
        {"roc", [&] { return std::make_unique<Canvi>(n("n", 9), true); }},
        {"momentum", [&] { return std::make_unique<Canvi>(n("n", 10), false); }},
        {"ao", [&] { return std::make_unique<Ao>(n("curt", 5), n("llarg", 34)); }},
        {"atr", [&] { return std::make_unique<Mitjana<TipusMitjana::wilder>>("atr", n("n", 14)); }},
        {"adx", [&] { return std::make_unique<Adx>(n("n", 14)); }},
        {"volum", [&] { return std::make_unique<Volum>(); }},
        {"obv", [&] { return std::make_unique<Obv>(); }},
        {"mfi", [&] { return std::make_unique<Mfi>(n("n", 14)); }},
        {"cmf", [&] { return std::make_unique<Cmf>(n("n", 20)); }},
        {"desviacio", [&] { return std::make_unique<Bandes>(n("n", 20), 0, true); }},
    };
    for (const auto &[k, f] : taula)
        if (clau == QLatin1String(k))
            return f();
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------

CalculIndicador::CalculIndicador(const QString &clau, const ParamsIndicador &params)
    : m_mena(creaMena(clau, params))
{
}

CalculIndicador::~CalculIndicador() = default;

const ResultatIndicador &CalculIndicador::calcula(const QList<Candle> &candles)
{
    m_preus.carrega(candles);
    return calcula(m_preus);
}

const ResultatIndicador &CalculIndicador::calcula(const PreusVeles &preus)
{
    if (!m_mena)
        return m_resultat;
    const qsizetype n = preus.mida();
    m_mena->prepara(n, m_resultat);
    if (n > 0) {
        m_mena->recorre(preus, 0, n - 1);
        m_mena->desa();
        m_mena->recorre(preus, n - 1, n);
    }
    m_n = n;
    return m_resultat;
}

const ResultatIndicador &CalculIndicador::actualitzaUltima(const QList<Candle> &candles)
{
    if (candles.size() != m_n)
        return calcula(candles);
    m_preus.actualitzaUltima(candles);
    return actualitzaUltima(m_preus);
}

const ResultatIndicador &CalculIndicador::actualitzaUltima(const PreusVeles &preus)
{
    if (!m_mena)
        return m_resultat;
    const qsizetype n = preus.mida();
    if (n != m_n || n == 0)
        return calcula(preus);
    m_mena->enllaca(m_resultat);
    m_mena->restaura();
    m_mena->recorre(preus, n - 1, n);
    return m_resultat;
}

const QStringList &clausCalculades()
{
    static const QStringList k = claus({"sma", "ema", "wma", "hma", "bollinger", "keltner", "donchian",
        "envelope", "vwap", "supertrend", "psar", "ichimoku", "rsi", "macd", "estocastic", "stochrsi",
        "williams", "cci", "roc", "momentum", "ao", "atr", "adx", "volum", "obv", "mfi", "cmf", "desviacio"});
    return k;
}

ResultatIndicador calculaIndicador(
    const QString &clau, const ParamsIndicador &params, const QList<Candle> &candles)
{
    if (!definicio(clau))
        return {};
    CalculIndicador c(clau, params);
    return c.calcula(candles);
}

namespace {
ResultatIndicador calculDe(const char *clau, const QList<Candle> &candles, const ParamsIndicador &params)
{
    CalculIndicador c(QString::fromLatin1(clau), params);
    return c.calcula(candles);
}
} // namespace

// clang-format off
ResultatIndicador calculaBollinger(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("bollinger", c, p); }
ResultatIndicador calculaKeltner(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("keltner", c, p); }
ResultatIndicador calculaDonchian(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("donchian", c, p); }
ResultatIndicador calculaEnvelope(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("envelope", c, p); }
ResultatIndicador calculaVWAP(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("vwap", c, p); }
ResultatIndicador calculaSuperTrend(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("supertrend", c, p); }
ResultatIndicador calculaPSAR(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("psar", c, p); }
ResultatIndicador calculaIchimoku(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("ichimoku", c, p); }
ResultatIndicador calculaRSI(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("rsi", c, p); }
ResultatIndicador calculaMACD(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("macd", c, p); }
ResultatIndicador calculaEstocastic(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("estocastic", c, p); }
ResultatIndicador calculaStochRSI(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("stochrsi", c, p); }
ResultatIndicador calculaWilliams(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("williams", c, p); }
ResultatIndicador calculaCCI(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("cci", c, p); }
ResultatIndicador calculaROC(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("roc", c, p); }
ResultatIndicador calculaMomentum(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("momentum", c, p); }
ResultatIndicador calculaAO(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("ao", c, p); }
ResultatIndicador calculaADX(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("adx", c, p); }
ResultatIndicador calculaMFI(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("mfi", c, p); }
ResultatIndicador calculaCMF(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("cmf", c, p); }
ResultatIndicador calculaOBV(const QList<Candle> &c, const ParamsIndicador &p) { return calculDe("obv", c, p); }
// clang-format on

Serie estocasticCru(const QList<Candle> &candles, qint64 n)
{
    const Extrems e = extrems(candles, n);
    Serie r(candles.size());
    for (qsizetype i = 0; i < candles.size(); ++i)
        if (e.alta.teValor(i) && e.baixa.teValor(i))
            r.dades()[i] = estocastic(candles.at(i).close, e.alta.cru(i), e.baixa.cru(i));
    return r;
}
