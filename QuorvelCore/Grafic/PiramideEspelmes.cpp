#include "Grafic/PiramideEspelmes.h"

#include "Grafic/Llenc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr std::size_t bloc = 16;
constexpr double menysInf = -std::numeric_limits<double>::infinity();

double senseNaN(double x)
{
    return std::isnan(x) ? menysInf : x;
}

double volumDe(double v)
{
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

bool mateixosBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A positive finite double as an odd integer times 2^baix (`dalt` bounds it:
// v < 2^dalt).
struct Partit {
    std::uint64_t mantissa = 0;
    int baix = 0, dalt = 0;
};
Partit parteix(double v)
{
    int e = 0;
    const double m = std::frexp(v, &e);
    auto M = std::uint64_t(std::ldexp(m, 53));
    const int z = std::countr_zero(M);
    return {M >> z, e - 53 + z, e};
}

// Room for a sum of `n` values below 2^dalt as multiples of 2^baix.
bool cap(int baix, int dalt, std::size_t n)
{
    return dalt - baix + int(std::bit_width(n + 1)) <= 126;
}
} // namespace

void PiramideEspelmes::Arbre::refes(const std::vector<double> &v, std::size_t desDe)
{
    std::size_t mida = v.size() / bloc;
    std::size_t quants = 0;
    for (std::size_t s = mida; s > 0; s = s > 1 ? (s + 1) / 2 : 0) {
        ++quants;
        if (s == 1)
            break;
    }
    nivells.resize(quants);
    std::size_t primer = desDe / bloc;
    for (std::size_t k = 0; k < quants; ++k) {
        std::vector<double> &nv = nivells[k];
        nv.resize(mida);
        for (std::size_t j = primer; j < mida; ++j) {
            double m = menysInf;
            if (k == 0) {
                for (std::size_t i = j * bloc; i < (j + 1) * bloc; ++i)
                    m = std::max(m, v[i]);
            } else {
                const std::vector<double> &fill = nivells[k - 1];
                m = fill[2 * j];
                if (2 * j + 1 < fill.size())
                    m = std::max(m, fill[2 * j + 1]);
            }
            nv[j] = m;
        }
        primer /= 2;
        mida = (mida + 1) / 2;
    }
}

double PiramideEspelmes::Arbre::maxim(const std::vector<double> &v, std::size_t a, std::size_t b) const
{
    b = std::min(b, v.size());
    double r = menysInf;
    if (a >= b)
        return r;
    std::size_t x = (a + bloc - 1) / bloc, y = b / bloc;
    if (x >= y) {
        for (std::size_t i = a; i < b; ++i)
            r = std::max(r, v[i]);
        return r;
    }
    for (std::size_t i = a; i < x * bloc; ++i)
        r = std::max(r, v[i]);
    for (std::size_t i = y * bloc; i < b; ++i)
        r = std::max(r, v[i]);
    // Whole blocks, bottom-up: each level takes the odd node at either end.
    for (std::size_t k = 0; x < y; ++k, x /= 2, y /= 2) {
        const std::vector<double> &nv = nivells[k];
        if (x & 1)
            r = std::max(r, nv[x++]);
        if (y & 1)
            r = std::max(r, nv[--y]);
    }
    return r;
}

std::size_t PiramideEspelmes::primeraDiferencia(const QList<Candle> &serie) const
{
    const std::size_t m = std::min(std::size_t(serie.size()), m_temps.size());
    const Candle *c = serie.constData();
    for (std::size_t i = 0; i < m; ++i)
        if (c[i].time != m_temps[i] || !mateixosBits(senseNaN(c[i].high), m_alts[i])
            || !mateixosBits(senseNaN(-c[i].low), m_baixosNeg[i]) || !mateixosBits(c[i].volume, m_volums[i]))
            return i;
    return m;
}

void PiramideEspelmes::prepara(const QList<Candle> &serie)
{
    const std::size_t n = std::size_t(serie.size());
    const std::size_t d = primeraDiferencia(serie);
    if (d == n && n == m_temps.size())
        return;
    // Room for the bars still to come: a new bar grows the copies in place.
    if (n > m_temps.capacity()) {
        const std::size_t cap = n + n / 16;
        m_temps.reserve(cap);
        m_alts.reserve(cap);
        m_baixosNeg.reserve(cap);
        m_volums.reserve(cap);
        m_sumes.reserve(cap + 1);
    }
    m_temps.resize(n);
    m_alts.resize(n);
    m_baixosNeg.resize(n);
    m_volums.resize(n);
    const Candle *c = serie.constData();
    for (std::size_t i = d; i < n; ++i) {
        m_temps[i] = c[i].time;
        m_alts[i] = senseNaN(c[i].high);
        m_baixosNeg[i] = senseNaN(-c[i].low);
        m_volums[i] = c[i].volume;
    }
    m_arbreAlts.refes(m_alts, d);
    m_arbreBaixos.refes(m_baixosNeg, d);
    refesVolums(d);
}

void PiramideEspelmes::refesVolums(std::size_t desDe)
{
    const std::size_t n = m_volums.size();
    // The scale of the new volumes: a finer one than the sums were kept in
    // starts them again.
    int baix = std::numeric_limits<int>::max(), dalt = std::numeric_limits<int>::min();
    for (std::size_t i = desDe; i < n; ++i)
        if (const double v = volumDe(m_volums[i]); v > 0) {
            const Partit p = parteix(v);
            baix = std::min(baix, p.baix);
            dalt = std::max(dalt, p.dalt);
        }
    if (desDe == 0 || !m_volumsExactes || m_sumes.size() < desDe + 1 || baix < m_exponent) {
        desDe = 0;
        baix = std::numeric_limits<int>::max();
        dalt = std::numeric_limits<int>::min();
        for (std::size_t i = 0; i < n; ++i)
            if (const double v = volumDe(m_volums[i]); v > 0) {
                const Partit p = parteix(v);
                baix = std::min(baix, p.baix);
                dalt = std::max(dalt, p.dalt);
            }
        if (baix == std::numeric_limits<int>::max())
            baix = dalt = 0;
        m_exponent = baix;
        m_exponentMax = dalt;
    } else {
        m_exponentMax = std::max(m_exponentMax, dalt);
    }
    m_volumsExactes = cap(m_exponent, m_exponentMax, n);
    if (!m_volumsExactes) {
        m_sumes.clear();
        return;
    }
    m_sumes.resize(n + 1);
    m_sumes[0] = 0;
    for (std::size_t i = desDe; i < n; ++i) {
        Suma x = 0;
        if (const double v = volumDe(m_volums[i]); v > 0) {
            const Partit p = parteix(v);
            x = Suma(p.mantissa) << (p.baix - m_exponent);
        }
        m_sumes[i + 1] = m_sumes[i] + x;
    }
}

bool PiramideEspelmes::encaixa(const Candle *pintades, std::ptrdiff_t n, std::ptrdiff_t primer) const
{
    if (n <= 0 || primer < 0 || std::size_t(primer + n - 1) > m_temps.size())
        return false;
    if (n == 1)
        return true;
    return pintades[0].time == m_temps[std::size_t(primer)]
        && pintades[n - 2].time == m_temps[std::size_t(primer + n - 2)];
}

double PiramideEspelmes::maxim(std::size_t a, std::size_t b) const
{
    return m_arbreAlts.maxim(m_alts, a, b);
}

double PiramideEspelmes::minim(std::size_t a, std::size_t b) const
{
    return -m_arbreBaixos.maxim(m_baixosNeg, a, b);
}

std::optional<double> PiramideEspelmes::volum(std::size_t a, std::size_t b) const
{
    if (!m_volumsExactes)
        return std::nullopt;
    b = std::min(b, m_volums.size());
    if (a >= b)
        return 0.0;
    // Rounded once: whole volumes sum to what adding them one by one gives.
    return std::ldexp(double(m_sumes[b] - m_sumes[a]), m_exponent);
}

void agregaPerColumnes(ColumnesLlenc &c, const Candle *candles, qsizetype count, double x0, double pas, int n,
    const PiramideEspelmes &p, qsizetype primer)
{
    if (!(pas > 0) || !std::isfinite(x0) || !std::isfinite(pas) || !p.encaixa(candles, count, primer)) {
        agregaPerColumnes(c, candles, count, x0, pas, n);
        return;
    }
    c.prepara(n);
    if (count <= 0 || n <= 0)
        return;
    double *obre = c.obre.data(), *tanca = c.tanca.data(), *maxim = c.maxim.data(), *minim = c.minim.data();
    unsigned char *te = c.te.data();
    const auto base = std::size_t(primer);
    qsizetype a = primeraDeColumna(x0, pas, count, 0);
    for (int i = 0; i < n && a < count; ++i) {
        const qsizetype b = primeraDeColumna(x0, pas, count, i + 1);
        if (b > a) {
            double hi = candles[a].high, lo = candles[a].low;
            if (b == count) {
                // The last candle may be the live bar, which the pyramid
                // does not hold: this column is walked.
                for (qsizetype k = a + 1; k < b; ++k) {
                    hi = std::max(hi, candles[k].high);
                    lo = std::min(lo, candles[k].low);
                }
            } else if (b - a > 1) {
                // The walk keeps a first NaN and skips later ones; the
                // pyramid skips them all.
                if (!std::isnan(hi))
                    hi = std::max(hi, p.maxim(base + std::size_t(a + 1), base + std::size_t(b)));
                if (!std::isnan(lo))
                    lo = std::min(lo, p.minim(base + std::size_t(a + 1), base + std::size_t(b)));
            }
            te[size_t(i)] = 1;
            obre[size_t(i)] = candles[a].open;
            tanca[size_t(i)] = candles[b - 1].close;
            maxim[size_t(i)] = hi;
            minim[size_t(i)] = lo;
        }
        a = b;
    }
}
