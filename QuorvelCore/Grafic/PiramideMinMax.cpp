#include "Grafic/PiramideMinMax.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PiramideMinMax::PiramideMinMax(std::vector<double> valors)
{
    refes(valors.data(), valors.size(), 0);
}

std::size_t PiramideMinMax::primeraDiferencia(const double *v, std::size_t n) const
{
    const std::size_t m = std::min(n, m_v.size());
    // Whole chunks compared with memcmp first: a live tick changes only the
    // last values of a long series.
    constexpr std::size_t tros = 1024;
    std::size_t i = 0;
    while (i + tros <= m && std::memcmp(v + i, m_v.data() + i, tros * sizeof(double)) == 0)
        i += tros;
    for (; i < m; ++i)
        if (std::memcmp(v + i, m_v.data() + i, sizeof(double)) != 0)
            return i;
    return m;
}

void PiramideMinMax::refes(const double *v, std::size_t n, std::size_t desDe)
{
    desDe = std::min({desDe, n, m_v.size()});
    // Room for the bars still to come: a new bar grows the copy in place
    // instead of moving a long series into fresh memory.
    if (n > m_v.capacity())
        m_v.reserve(n + n / 16);
    m_v.resize(n);
    std::copy(v + desDe, v + n, m_v.begin() + std::ptrdiff_t(desDe));
    // Blocks per level, down to a single one.
    std::size_t blocs = (n + bloc - 1) / bloc;
    std::size_t nivells = 0;
    for (std::size_t b = blocs; b > 0; b = b > 1 ? (b + 1) / 2 : 0) {
        ++nivells;
        if (b == 1)
            break;
    }
    m_nivells.resize(nivells);
    std::size_t primerBloc = desDe / bloc;
    for (std::size_t k = 0; k < nivells; ++k) {
        Nivell &nv = m_nivells[k];
        nv.min.resize(blocs);
        nv.max.resize(blocs);
        nv.forats.resize(blocs);
        for (std::size_t j = primerBloc; j < blocs; ++j) {
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            bool forat = false;
            if (k == 0) {
                const std::size_t fi = std::min(n, (j + 1) * bloc);
                for (std::size_t i = j * bloc; i < fi; ++i) {
                    const double x = m_v[i];
                    if (std::isfinite(x)) {
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    } else {
                        forat = true;
                    }
                }
            } else {
                const Nivell &fill = m_nivells[k - 1];
                for (std::size_t c = 2 * j; c < std::min(2 * j + 2, fill.min.size()); ++c) {
                    lo = std::min(lo, fill.min[c]);
                    hi = std::max(hi, fill.max[c]);
                    forat = forat || fill.forats[c];
                }
            }
            nv.min[j] = lo;
            nv.max[j] = hi;
            nv.forats[j] = forat;
        }
        primerBloc /= 2;
        blocs = (blocs + 1) / 2;
    }
}

void PiramideMinMax::escaneja(std::size_t a, std::size_t b, Resum &r) const
{
    for (std::size_t i = a; i < b; ++i) {
        const double x = m_v[i];
        if (!std::isfinite(x)) {
            r.forats = true;
            continue;
        }
        r.min = std::min(r.min, x);
        r.max = std::max(r.max, x);
        if (r.primer < 0)
            r.primer = std::ptrdiff_t(i);
        r.darrer = std::ptrdiff_t(i);
    }
}

void PiramideMinMax::afegeix(std::size_t nivell, std::size_t j, Resum &r, std::ptrdiff_t &primerNode,
    std::size_t &nivellPrimer, std::ptrdiff_t &darrerNode, std::size_t &nivellDarrer) const
{
    const Nivell &nv = m_nivells[nivell];
    r.forats = r.forats || nv.forats[j];
    if (!ple(nivell, j))
        return;
    r.min = std::min(r.min, nv.min[j]);
    r.max = std::max(r.max, nv.max[j]);
    if (primerNode < 0) {
        primerNode = std::ptrdiff_t(j);
        nivellPrimer = nivell;
    }
    darrerNode = std::ptrdiff_t(j);
    nivellDarrer = nivell;
}

// The first (or last) finite value under a block that holds one.
std::ptrdiff_t PiramideMinMax::extremDins(std::size_t nivell, std::size_t j, bool primer) const
{
    while (nivell > 0) {
        const std::size_t esq = 2 * j, dre = 2 * j + 1;
        const bool hiHaDre = dre < m_nivells[nivell - 1].min.size();
        --nivell;
        if (primer)
            j = ple(nivell, esq) ? esq : dre;
        else
            j = hiHaDre && ple(nivell, dre) ? dre : esq;
    }
    const std::size_t a = j * bloc, b = std::min(m_v.size(), a + bloc);
    if (primer) {
        for (std::size_t i = a; i < b; ++i)
            if (std::isfinite(m_v[i]))
                return std::ptrdiff_t(i);
    } else {
        for (std::size_t i = b; i-- > a;)
            if (std::isfinite(m_v[i]))
                return std::ptrdiff_t(i);
    }
    return -1;
}

PiramideMinMax::Resum PiramideMinMax::resum(std::size_t a, std::size_t b) const
{
    Resum r;
    b = std::min(b, m_v.size());
    if (a >= b)
        return r;
    const std::size_t l = (a + bloc - 1) / bloc, h = b / bloc;
    if (l + 1 >= h) {
        escaneja(a, b, r);
        return r;
    }
    // The loose values before the first whole block, the blocks in order
    // (each the largest aligned one that fits), the loose values after.
    Resum blocs;
    std::ptrdiff_t primerNode = -1, darrerNode = -1;
    std::size_t nivellPrimer = 0, nivellDarrer = 0;
    std::size_t pos = l;
    while (pos < h) {
        std::size_t k = 0;
        while (k + 1 < m_nivells.size() && (pos & ((std::size_t(2) << k) - 1)) == 0
            && pos + (std::size_t(2) << k) <= h)
            ++k;
        afegeix(k, pos >> k, blocs, primerNode, nivellPrimer, darrerNode, nivellDarrer);
        pos += std::size_t(1) << k;
    }
    escaneja(a, l * bloc, r);
    r.forats = r.forats || blocs.forats;
    // The first and last finite values are usually the range's own ends;
    // the blocks are searched for them only when those are holes.
    const bool darrerAlFinal = std::isfinite(m_v[b - 1]);
    if (primerNode >= 0) {
        r.min = std::min(r.min, blocs.min);
        r.max = std::max(r.max, blocs.max);
        if (r.primer < 0)
            r.primer = extremDins(nivellPrimer, std::size_t(primerNode), true);
        if (!darrerAlFinal)
            r.darrer = extremDins(nivellDarrer, std::size_t(darrerNode), false);
    }
    escaneja(h * bloc, b, r);
    if (darrerAlFinal)
        r.darrer = std::ptrdiff_t(b - 1);
    return r;
}

std::ptrdiff_t primeraDeColumna(double x0, double pas, std::ptrdiff_t n, std::ptrdiff_t desDe, double columna)
{
    const std::ptrdiff_t inici = std::max<std::ptrdiff_t>(0, desDe);
    if (inici >= n)
        return std::max(inici, n);
    const auto dins = [&](std::ptrdiff_t k) { return std::trunc(x0 + double(k) * pas) >= columna; };
    // Estimated from the placement, then settled on the exact expression
    // (x grows with k): a few steps instead of a bisection per column.
    const double estimat = std::ceil((columna - (columna > 0 ? 0.0 : 1.0) - x0) / pas);
    std::ptrdiff_t k = inici;
    if (std::isfinite(estimat))
        k = std::ptrdiff_t(std::clamp(estimat, double(inici), double(n)));
    std::ptrdiff_t pas1 = 0;
    while (k > inici && dins(k - 1) && ++pas1 < 8)
        --k;
    while (k < n && !dins(k) && ++pas1 < 16)
        ++k;
    if (pas1 < 16 && (k == inici || !dins(k - 1)) && (k == n || dins(k)))
        return k;
    // The estimate was far off (extreme placements): bisection.
    std::ptrdiff_t lo = inici, fi = n;
    while (lo < fi) {
        const std::ptrdiff_t m = lo + (fi - lo) / 2;
        if (dins(m))
            fi = m;
        else
            lo = m + 1;
    }
    return lo;
}
