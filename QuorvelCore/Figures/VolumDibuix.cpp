#include "Figures/VolumDibuix.h"

#include "Figures/CauEspelmes.h"
#include "Figures/Mesures.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

const QSet<QString> &menesVolum()
{
    static const QSet<QString> s{
        QStringLiteral("vwap"), QStringLiteral("perfil_fix"), QStringLiteral("perfil_ancorat")};
    return s;
}

QString fontEfectiva(const Figure &f)
{
    return f.font.value_or(QStringLiteral("hlc3"));
}

QList<double> bandesEfectives(const Figure &f)
{
    return f.bandes.value_or(QList<double>{});
}

int filesEfectives(const Figure &f)
{
    if (!f.files || std::isnan(*f.files))
        return 24;
    const double n = std::trunc(*f.files);
    if (n < 2)
        return 1;
    return n > 500 ? 500 : int(n);
}

double ampleEfectiu(const Figure &f)
{
    return f.ample.value_or(30);
}

double areaValorEfectiva(const Figure &f)
{
    return f.areaValor.value_or(70);
}

namespace {

// The price a VWAP reads, chosen once per line rather than per candle.
enum class FontVwap : std::uint8_t { hlc3 = 0, close = 1, ohlc4 = 2 };

FontVwap fontVwap(const std::optional<QString> &font)
{
    if (font == QStringLiteral("close"))
        return FontVwap::close;
    return font == QStringLiteral("ohlc4") ? FontVwap::ohlc4 : FontVwap::hlc3;
}

double preuFont(const Candle &c, FontVwap font)
{
    switch (font) {
    case FontVwap::close:
        return c.close;
    case FontVwap::ohlc4:
        return (c.open + c.high + c.low + c.close) / 4;
    case FontVwap::hlc3:
        break;
    }
    return (c.high + c.low + c.close) / 3;
}

} // namespace

double preuFontVwap(const Candle &c, const std::optional<QString> &font)
{
    return preuFont(c, fontVwap(font));
}

namespace {

using Iter = QList<Candle>::const_iterator;

QList<PuntVwap> vwapDe(Iter ini, Iter fi, FontVwap font)
{
    QList<PuntVwap> r;
    r.reserve(fi - ini);
    double v = 0, pv = 0, p2v = 0;
    for (auto it = ini; it != fi; ++it) {
        if (it->volume > 0) {
            const double p = preuFont(*it, font);
            v += it->volume;
            pv += p * it->volume;
            p2v += p * p * it->volume;
        }
        if (v > 0) {
            const double m = pv / v;
            r.append({it->time, m, std::sqrt(std::max(0.0, p2v / v - m * m))});
        }
    }
    return r;
}

std::optional<PerfilVolum> perfilDe(Iter ini, Iter fi, int n, double a)
{
    if (ini == fi)
        return std::nullopt;
    double lo = ini->low, hi = ini->high;
    for (auto it = ini; it != fi; ++it) {
        lo = std::min(lo, it->low);
        hi = std::max(hi, it->high);
    }
    if (!(lo < hi))
        return std::nullopt;
    n = std::max(n, 1);
    const double h = (hi - lo) / n;
    PerfilVolum p{lo, hi, {}, 0, 0, 0};
    p.franges.resize(n);
    for (int j = 0; j < n; ++j)
        p.franges[j] = {lo + j * h, j == n - 1 ? hi : lo + (j + 1) * h, 0, 0, false};
    // a price that is not a number (a broken candle) counts as the lowest
    // row rather than indexing anywhere
    const auto fila = [&](double preu) {
        const double f = std::floor((preu - lo) / h);
        return !(f >= 0) ? 0 : f > n - 1 ? n - 1 : int(f);
    };
    for (auto it = ini; it != fi; ++it) {
        const double v = it->volume;
        if (!(v > 0))
            continue;
        const bool puja = !(it->close < it->open);
        const auto suma = [&](int j, double q) { (puja ? p.franges[j].puja : p.franges[j].baixa) += q; };
        if (!(it->high > it->low)) {
            suma(fila(it->low), v);
            continue;
        }
        // the volume spread evenly over the candle's range
        for (int j = fila(it->low), jf = fila(it->high); j <= jf; ++j) {
            const double sobre = std::min(p.franges[j].hi, it->high) - std::max(p.franges[j].lo, it->low);
            if (sobre > 0)
                suma(j, sobre * v / (it->high - it->low));
        }
    }
    double total = 0;
    for (int j = 0; j < n; ++j) {
        total += p.franges.at(j).total();
        // the lowest of equal largest rows stays
        if (p.franges.at(j).total() > p.franges.at(p.poc).total())
            p.poc = j;
    }
    if (!(total > 0))
        return std::nullopt;
    const double objectiu = std::clamp(a, 0.0, 100.0) * total / 100 - 1e-12 * total;
    double acumulat = p.franges[p.poc].total();
    int dalt = p.poc + 1, baix = p.poc - 1;
    while (acumulat < objectiu) {
        if (dalt >= n && baix < 0)
            break;
        const double td = dalt < n ? p.franges[dalt].total() : -1;
        const double tb = baix >= 0 ? p.franges[baix].total() : -1;
        if (td >= tb)
            acumulat += p.franges[dalt++].total();
        else
            acumulat += p.franges[baix--].total();
    }
    for (int j = baix + 1; j < dalt; ++j)
        p.franges[j].dinsArea = true;
    p.vah = p.franges[dalt - 1].hi;
    p.val = p.franges[baix + 1].lo;
    return p;
}

// The candles from t0 to t1, both included, found by bisection.
const QList<PuntVwap> &vwapDesDe(const QList<Candle> &c, double t0, const std::optional<QString> &font)
{
    // ten lines of 100,000 candles stay (24 MB); older ones go first
    static CauEspelmes<QList<PuntVwap>> cau(64, 1000000);
    ClauCau k = clauEspelmes(c);
    k.push_back(bitsDe(t0));
    k.push_back(std::uint64_t(fontVwap(font)));
    return cau.obte(
        k,
        [&] {
            const auto [ini, fi] = espelmesDelTram(c, t0, std::numeric_limits<double>::infinity());
            return vwapDe(ini, fi, fontVwap(font));
        },
        [](const QList<PuntVwap> &v) { return std::size_t(v.size()) + 1; });
}

const std::optional<PerfilVolum> &perfilDelTram(
    const QList<Candle> &c, double t0, double t1, int files, double area)
{
    static CauEspelmes<std::optional<PerfilVolum>> cau(256, 200000);
    ClauCau k = clauEspelmes(c);
    for (double v : {t0, t1, double(files), area})
        k.push_back(bitsDe(v));
    return cau.obte(
        k,
        [&] {
            const auto [ini, fi] = espelmesDelTram(c, t0, t1);
            return perfilDe(ini, fi, files, area);
        },
        [](const std::optional<PerfilVolum> &p) { return std::size_t(p ? p->franges.size() : 0) + 1; });
}

// The indices [i0, i1) of the line's points that can be seen or hit in the
// pane: those within the margin of its sides and one beyond each side.
std::pair<qsizetype, qsizetype> finestra(const QList<PuntVwap> &pts, const ChartTransform &tr)
{
    const double esq = -margeVolum, dre = tr.size().width() + margeVolum;
    const auto primerQue = [&](auto cond) {
        qsizetype lo = 0, hi = pts.size();
        while (lo < hi) {
            const qsizetype mig = lo + (hi - lo) / 2;
            if (cond(mig))
                hi = mig;
            else
                lo = mig + 1;
        }
        return lo;
    };
    // x grows with time; a time without x counts as left of everything
    const qsizetype i0 = primerQue([&](qsizetype i) {
        const auto x = tr.x(double(pts.at(i).t));
        return x && *x >= esq;
    });
    const qsizetype i1 = primerQue([&](qsizetype i) {
        const auto x = tr.x(double(pts.at(i).t));
        return x && *x > dre;
    });
    return {std::max<qsizetype>(0, i0 - 1), std::min(pts.size(), i1 + 1)};
}

std::optional<GeometriaVolum> vwap(const Figure &f, const ChartTransform &tr, double x0)
{
    const QList<PuntVwap> &pts = vwapDesDe(tr.candles(), f.p[0].t, f.font);
    if (pts.isEmpty())
        return std::nullopt;
    // Named copies: Clang before 16 cannot capture structured bindings.
    const auto fin = finestra(pts, tr);
    const qsizetype i0 = fin.first, i1 = fin.second;
    const auto linia = [&](double k) {
        QList<QPointF> r;
        r.reserve(i1 - i0);
        for (qsizetype i = i0; i < i1; ++i)
            if (const auto x = tr.x(double(pts.at(i).t)))
                r.append({*x, tr.y(pts.at(i).vwap + k * pts.at(i).sigma)});
        return r;
    };
    GeometriaVolum g;
    g.principal = linia(0);
    for (double k : bandesEfectives(f))
        if (k > 0) {
            g.bandes.append(linia(k));
            g.bandes.append(linia(-k));
        }
    g.nanses = {{x0, tr.y(pts.constFirst().vwap)}};
    return g;
}

std::optional<GeometriaVolum> perfil(const Figure &f, const ChartTransform &tr)
{
    const QList<Candle> &c = tr.candles();
    const bool fix = f.mena == QLatin1String("perfil_fix");
    if (c.isEmpty() || (fix && f.p.size() < 2))
        return std::nullopt;
    const double ta = f.p[0].t, tb = fix ? f.p[1].t : double(c.constLast().time);
    const double tmin = std::min(ta, tb), tmax = std::max(ta, tb);
    const auto &p = perfilDelTram(c, tmin, tmax, filesEfectives(f), areaValorEfectiva(f));
    if (!p)
        return std::nullopt;
    const auto xa = tr.x(tmin);
    auto xb = tr.x(tmax);
    if (!xa || !xb)
        return std::nullopt;
    if (!fix)
        xb = tr.size().width();
    const double wmax = ampleEfectiu(f) / 100 * (*xb - *xa);
    double maxim = 0;
    for (const FranjaVolum &r : p->franges)
        maxim = std::max(maxim, r.total());
    GeometriaVolum g;
    for (const FranjaVolum &r : p->franges) {
        if (!(r.total() > 0))
            continue;
        const double ylo = tr.y(r.lo), yhi = tr.y(r.hi);
        const double dalt = std::min(ylo, yhi), alt = std::abs(ylo - yhi);
        const double wu = r.puja / maxim * wmax, wd = r.baixa / maxim * wmax;
        if (wu > 0)
            g.barres.append({QRectF(*xa, dalt, wu, alt), true, r.dinsArea});
        if (wd > 0)
            g.barres.append({QRectF(*xa + wu, dalt, wd, alt), false, r.dinsArea});
    }
    const FranjaVolum &poc = p->franges.at(p->poc);
    const double yp = tr.y((poc.lo + poc.hi) / 2);
    g.poc = SegmentPx{{*xa, yp}, {*xb, yp}};
    g.vahVal = {{{*xa, tr.y(p->vah)}, {*xb, tr.y(p->vah)}}, {{*xa, tr.y(p->val)}, {*xb, tr.y(p->val)}}};
    const double ylo = tr.y(p->lo), yhi = tr.y(p->hi);
    const QRectF caixa(std::min(*xa, *xb), std::min(ylo, yhi), std::abs(*xb - *xa), std::abs(ylo - yhi));
    g.caixa = caixa;
    if (fix)
        g.contorn = caixa;
    if (const auto px = puntsEnPixels(f, tr))
        g.nanses = *px;
    return g;
}

} // namespace

QList<PuntVwap> vwapAcumulat(const QList<Candle> &candles, const std::optional<QString> &font)
{
    return vwapDe(candles.cbegin(), candles.cend(), fontVwap(font));
}

std::optional<PerfilVolum> perfilVolum(const QList<Candle> &candles, int files, double areaValor)
{
    return perfilDe(candles.cbegin(), candles.cend(), files, areaValor);
}

std::optional<GeometriaVolum> geometriaVolum(const Figure &f, const ChartTransform &transform)
{
    if (!menesVolum().contains(f.mena) || f.p.isEmpty())
        return std::nullopt;
    const auto x0 = transform.x(f.p[0].t);
    if (!x0)
        return std::nullopt;
    if (f.mena == QLatin1String("vwap"))
        return vwap(f, transform, *x0);
    return perfil(f, transform);
}
