#include "tst_calculsindicador_referencia.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {
constexpr double NA = std::numeric_limits<double>::quiet_NaN();

bool te(double x)
{
    return !std::isnan(x);
}

qint64 w(const QMap<QString, double> &p, const char *nom, double def)
{
    const double v = p.value(QString::fromLatin1(nom), def);
    if (!std::isfinite(v))
        return qint64(def);
    if (v <= 1)
        return 1;
    return qint64(std::round(std::min(v, 1e9)));
}

double factor(const QMap<QString, double> &p, const char *nom, double def, bool positiu)
{
    const double v = p.value(QString::fromLatin1(nom), def);
    if (!std::isfinite(v) || v < 0 || (positiu && v == 0))
        return def;
    return v;
}

Valors sma(const Valors &x, qint64 n)
{
    Valors r(x.size(), NA);
    for (qint64 i = n - 1; i < qint64(x.size()); ++i) {
        double s = 0;
        for (qint64 j = i - n + 1; j <= i; ++j)
            s += x[j];
        r[i] = s / n;
    }
    return r;
}

Valors exponencial(const Valors &x, qint64 n, bool deWilder)
{
    Valors r(x.size(), NA);
    if (qint64(x.size()) < n)
        return r;
    double s = 0;
    for (qint64 j = 0; j < n; ++j)
        s += x[j];
    double e = s / n;
    r[n - 1] = e;
    const double k = 2.0 / (n + 1);
    for (qint64 i = n; i < qint64(x.size()); ++i) {
        e = deWilder ? e + (x[i] - e) / n : e * (1 - k) + x[i] * k;
        r[i] = e;
    }
    return r;
}

Valors ema(const Valors &x, qint64 n)
{
    return exponencial(x, n, false);
}

Valors wilder(const Valors &x, qint64 n)
{
    return exponencial(x, n, true);
}

Valors wma(const Valors &x, qint64 n)
{
    Valors r(x.size(), NA);
    for (qint64 i = n - 1; i < qint64(x.size()); ++i) {
        double s = 0;
        for (qint64 j = 0; j < n; ++j)
            s += double(n - j) * x[i - j];
        r[i] = s / (n * (n + 1) / 2.0);
    }
    return r;
}

// f applied from the first value on, later gaps as 0.
template <typename F> Valors desDelPrimer(const Valors &s, qint64 n, F f)
{
    size_t i = 0;
    while (i < s.size() && !te(s[i]))
        ++i;
    Valors r(s.size(), NA);
    if (i == s.size())
        return r;
    Valors cua;
    for (size_t j = i; j < s.size(); ++j)
        cua.push_back(te(s[j]) ? s[j] : 0);
    const Valors t = f(cua, n);
    std::copy(t.begin(), t.end(), r.begin() + qint64(i));
    return r;
}

Valors desviacio(const Valors &x, qint64 n, const Valors &m)
{
    Valors r(x.size(), NA);
    for (qint64 i = n - 1; i < qint64(x.size()); ++i) {
        if (!te(m[i]))
            continue;
        double s = 0;
        for (qint64 j = 0; j < n; ++j)
            s += (x[i - j] - m[i]) * (x[i - j] - m[i]);
        r[i] = std::sqrt(s / n);
    }
    return r;
}

Valors extrem(const Valors &x, qint64 n, bool maxim)
{
    Valors r(x.size(), NA);
    for (qint64 i = n - 1; i < qint64(x.size()); ++i) {
        double e = x[i];
        for (qint64 j = i - n + 1; j <= i; ++j)
            e = maxim ? std::max(e, x[j]) : std::min(e, x[j]);
        r[i] = e;
    }
    return r;
}

template <typename F> Valors zip(const Valors &a, const Valors &b, F f)
{
    Valors r(std::min(a.size(), b.size()), NA);
    for (size_t i = 0; i < r.size(); ++i)
        if (te(a[i]) && te(b[i]))
            r[i] = f(a[i], b[i]);
    return r;
}

struct Columnes {
    Valors c, h, l, t, m, tr, v;
};

Columnes columnes(const QList<Candle> &k)
{
    Columnes r;
    for (qsizetype i = 0; i < k.size(); ++i) {
        const Candle &a = k[i];
        r.c.push_back(a.close);
        r.h.push_back(a.high);
        r.l.push_back(a.low);
        r.t.push_back((a.high + a.low + a.close) / 3);
        r.m.push_back((a.high + a.low) * 0.5);
        r.v.push_back(a.volume > 0 ? a.volume : 0);
        double tr = a.high - a.low;
        if (i > 0)
            tr = std::max({tr, std::abs(a.high - k[i - 1].close), std::abs(a.low - k[i - 1].close)});
        r.tr.push_back(tr);
    }
    return r;
}

Valors rsi(const Valors &c, qint64 n)
{
    Valors g, p;
    for (size_t i = 1; i < c.size(); ++i) {
        const double d = c[i] - c[i - 1];
        g.push_back(d > 0 ? d : 0);
        p.push_back(d < 0 ? -d : 0);
    }
    const Valors G = wilder(g, n), L = wilder(p, n);
    Valors r(c.size(), NA);
    for (size_t j = 0; j < G.size(); ++j)
        if (te(G[j]) && te(L[j]))
            r[j + 1] = L[j] == 0 ? 100 : 100 - 100 / (G[j] / L[j] + 1);
    return r;
}

Valors estoc(const Valors &x, const Valors &alt, const Valors &baix, double pla, double escala, bool des)
{
    Valors r(x.size(), NA);
    for (size_t i = 0; i < x.size(); ++i)
        if (te(alt[i]) && te(baix[i]))
            r[i] = alt[i] == baix[i] ? pla
                                     : (des ? alt[i] - x[i] : x[i] - baix[i]) / (alt[i] - baix[i]) * escala;
    return r;
}
} // namespace

Referencia referencia(const QString &clau, const QMap<QString, double> &p, const QList<Candle> &k)
{
    const Columnes c = columnes(k);
    const size_t N = c.c.size();
    Referencia r;
    if (clau == QLatin1String("sma"))
        r["sma"] = sma(c.c, w(p, "n", 20));
    else if (clau == QLatin1String("ema"))
        r["ema"] = ema(c.c, w(p, "n", 21));
    else if (clau == QLatin1String("wma"))
        r["wma"] = wma(c.c, w(p, "n", 20));
    else if (clau == QLatin1String("hma")) {
        const qint64 n = w(p, "n", 21);
        const qint64 h = qint64(std::round(n * 0.5)), rr = qint64(std::round(std::sqrt(double(n))));
        const Valors d = zip(wma(c.c, h), wma(c.c, n), [](double a, double b) { return 2 * a - b; });
        r["hma"] = desDelPrimer(d, rr, wma);
    } else if (clau == QLatin1String("atr"))
        r["atr"] = wilder(c.tr, w(p, "n", 14));
    else if (clau == QLatin1String("volum"))
        r["volum"] = c.v;
    else if (clau == QLatin1String("desviacio")) {
        const qint64 n = w(p, "n", 20);
        r["sd"] = desviacio(c.c, n, sma(c.c, n));
    } else if (clau == QLatin1String("bollinger")) {
        const qint64 n = w(p, "n", 20);
        const double f = factor(p, "k", 2, false);
        const Valors m = sma(c.c, n), d = desviacio(c.c, n, m);
        r["alta"] = zip(m, d, [&](double a, double b) { return a + b * f; });
        r["mitja"] = zip(m, d, [](double a, double) { return a; });
        r["baixa"] = zip(m, d, [&](double a, double b) { return a - b * f; });
    } else if (clau == QLatin1String("keltner")) {
        const qint64 n = w(p, "n", 20);
        const double f = factor(p, "mult", 2, false);
        const Valors m = ema(c.c, n), a = wilder(c.tr, n);
        r["alta"] = zip(m, a, [&](double x, double y) { return x + y * f; });
        r["mitja"] = zip(m, a, [](double x, double) { return x; });
        r["baixa"] = zip(m, a, [&](double x, double y) { return x - y * f; });
    } else if (clau == QLatin1String("donchian")) {
        const qint64 n = w(p, "n", 20);
        r["alta"] = extrem(c.h, n, true);
        r["baixa"] = extrem(c.l, n, false);
        r["mitja"] = zip(r["alta"], r["baixa"], [](double a, double b) { return (a + b) / 2; });
    } else if (clau == QLatin1String("envelope")) {
        const double e = factor(p, "pct", 2.5, false) / 100;
        const Valors m = sma(c.c, w(p, "n", 20));
        r["alta"] = zip(m, m, [&](double a, double) { return a * (1 + e); });
        r["baixa"] = zip(m, m, [&](double a, double) { return a * (1 - e); });
    } else if (clau == QLatin1String("vwap")) {
        Valors v(N, NA);
        double P = 0, V = 0;
        for (size_t i = 0; i < N; ++i) {
            const bool mateixDia
                = i > 0 && std::floor(k[i].time / 86400.0) == std::floor(k[i - 1].time / 86400.0);
            if (!mateixDia)
                P = V = 0;
            P += c.t[i] * c.v[i];
            V += c.v[i];
            if (V != 0)
                v[i] = P / V;
        }
        r["vwap"] = v;
    } else if (clau == QLatin1String("supertrend")) {
        const double f = factor(p, "mult", 3, false);
        const Valors a = wilder(c.tr, w(p, "n", 10));
        Valors st(N, NA);
        bool primer = true, amunt = true;
        double FU = 0, FL = 0;
        for (size_t i = 0; i < N; ++i) {
            if (!te(a[i]))
                continue;
            const double bu = c.m[i] + a[i] * f, bl = c.m[i] - a[i] * f;
            if (primer) {
                primer = false;
                FU = bu;
                FL = bl;
                st[i] = bl;
                continue;
            }
            const double fu = (bu < FU || c.c[i - 1] > FU) ? bu : FU;
            const double fl = (bl > FL || c.c[i - 1] < FL) ? bl : FL;
            if (c.c[i] > FU)
                amunt = true;
            else if (c.c[i] < FL)
                amunt = false;
            FU = fu;
            FL = fl;
            st[i] = amunt ? FL : FU;
        }
        r["st"] = st;
    } else if (clau == QLatin1String("psar")) {
        const double s = factor(p, "pas", 0.02, true), x = factor(p, "max", 0.2, true);
        Valors ps(N, NA);
        if (N >= 2) {
            bool up = c.c[1] > c.c[0];
            double sar = up ? c.l[0] : c.h[0], ep = up ? c.h[0] : c.l[0], af = s;
            for (size_t i = 1; i < N; ++i) {
                const size_t g = std::min<size_t>(i, 2);
                const double cand = (ep - sar) * af + sar;
                double v;
                if (up) {
                    const double rr = std::min({cand, c.l[i - 1], c.l[i - g]});
                    if (rr > c.l[i]) {
                        v = std::max(c.h[i], ep);
                        up = false;
                        ep = c.l[i];
                        af = s;
                    } else {
                        v = rr;
                        if (c.h[i] > ep)
                            af = std::min(af + s, x);
                        ep = std::max(c.h[i], ep);
                    }
                } else {
                    const double rr = std::max({cand, c.h[i - 1], c.h[i - g]});
                    if (c.h[i] > rr) {
                        v = std::min(c.l[i], ep);
                        up = true;
                        ep = c.h[i];
                        af = s;
                    } else {
                        v = rr;
                        if (c.l[i] < ep)
                            af = std::min(af + s, x);
                        ep = std::min(c.l[i], ep);
                    }
                }
                sar = v;
                ps[i] = v;
            }
        }
        r["psar"] = ps;
    } else if (clau == QLatin1String("ichimoku")) {
        const auto mig = [&](qint64 n) {
            return zip(
                extrem(c.h, n, true), extrem(c.l, n, false), [](double a, double b) { return (a + b) / 2; });
        };
        r["tenkan"] = mig(w(p, "curt", 9));
        r["kijun"] = mig(w(p, "mig", 26));
        r["spanB"] = mig(w(p, "llarg", 52));
        r["spanA"] = zip(r["tenkan"], r["kijun"], [](double a, double b) { return (a + b) / 2; });
    } else if (clau == QLatin1String("rsi"))
        r["rsi"] = rsi(c.c, w(p, "n", 14));
    else if (clau == QLatin1String("macd")) {
        const Valors m = zip(ema(c.c, w(p, "curt", 12)), ema(c.c, w(p, "llarg", 26)),
            [](double a, double b) { return a - b; });
        const Valors s = desDelPrimer(m, w(p, "senyal", 9), ema);
        r["macd"] = m;
        r["senyal"] = s;
        r["histograma"] = zip(m, s, [](double a, double b) { return a - b; });
    } else if (clau == QLatin1String("estocastic")) {
        const qint64 n = w(p, "n", 14);
        const Valors R = estoc(c.c, extrem(c.h, n, true), extrem(c.l, n, false), 50, 100, false);
        r["k"] = desDelPrimer(R, w(p, "k", 3), sma);
        r["d"] = desDelPrimer(r["k"], w(p, "d", 3), sma);
    } else if (clau == QLatin1String("stochrsi")) {
        const qint64 n = w(p, "n", 14);
        const Valors R = rsi(c.c, n);
        Valors v(N, NA);
        for (qint64 i = n; i < qint64(N); ++i) {
            bool ple = true;
            double a = -INFINITY, b = INFINITY;
            for (qint64 j = i - n + 1; j <= i; ++j) {
                ple = ple && te(R[j]);
                a = std::max(a, R[j]);
                b = std::min(b, R[j]);
            }
            if (ple)
                // A window whose range is rounding is flat.
                v[i] = a - b < 1e-9 ? 50 : (R[i] - b) / (a - b) * 100;
        }
        r["v"] = v;
    } else if (clau == QLatin1String("williams")) {
        const qint64 n = w(p, "n", 14);
        r["r"] = estoc(c.c, extrem(c.h, n, true), extrem(c.l, n, false), -50, -100, true);
    } else if (clau == QLatin1String("cci")) {
        const qint64 n = w(p, "n", 20);
        const Valors m = sma(c.t, n);
        Valors v(N, NA);
        for (qint64 i = n - 1; i < qint64(N); ++i) {
            double d = 0;
            for (qint64 j = 0; j < n; ++j)
                d += std::abs(c.t[i - j] - m[i]);
            d /= n;
            v[i] = d != 0 ? (c.t[i] - m[i]) / (d * 0.015) : 0;
        }
        r["cci"] = v;
    } else if (clau == QLatin1String("roc") || clau == QLatin1String("momentum")) {
        const bool roc = clau == QLatin1String("roc");
        const qint64 n = w(p, "n", roc ? 9 : 10);
        Valors v(N, NA);
        for (qint64 i = n; i < qint64(N); ++i) {
            const double a = c.c[i - n];
            if (!roc)
                v[i] = c.c[i] - a;
            else if (a != 0)
                v[i] = (c.c[i] / a - 1) * 100;
        }
        r[roc ? "roc" : "mom"] = v;
    } else if (clau == QLatin1String("ao"))
        r["ao"] = zip(
            sma(c.m, w(p, "curt", 5)), sma(c.m, w(p, "llarg", 34)), [](double a, double b) { return a - b; });
    else if (clau == QLatin1String("adx")) {
        const qint64 n = w(p, "n", 14);
        Valors pdm(N, 0), mdm(N, 0);
        for (size_t i = 1; i < N; ++i) {
            const double up = c.h[i] - c.h[i - 1], dn = c.l[i - 1] - c.l[i];
            pdm[i] = up > dn && up > 0 ? up : 0;
            mdm[i] = dn > up && dn > 0 ? dn : 0;
        }
        const Valors A = wilder(c.tr, n);
        const auto di = [](double x, double a) { return a != 0 ? x / a * 100 : NA; };
        const Valors P = zip(wilder(pdm, n), A, di), M = zip(wilder(mdm, n), A, di);
        const Valors dx
            = zip(P, M, [](double a, double b) { return a + b != 0 ? std::abs(a - b) / (a + b) * 100 : NA; });
        r["mesdi"] = P;
        r["menysdi"] = M;
        r["adx"] = desDelPrimer(dx, n, wilder);
    } else if (clau == QLatin1String("mfi")) {
        const qint64 n = w(p, "n", 14);
        Valors v(N, NA);
        for (qint64 i = n; i < qint64(N); ++i) {
            double pos = 0, neg = 0;
            for (qint64 j = i - n + 1; j <= i; ++j) {
                if (c.t[j] > c.t[j - 1])
                    pos += c.t[j] * c.v[j];
                else if (c.t[j] < c.t[j - 1])
                    neg += c.t[j] * c.v[j];
            }
            v[i] = neg == 0 ? 100 : 100 - 100 / (1 + pos / neg);
        }
        r["mfi"] = v;
    } else if (clau == QLatin1String("cmf")) {
        const qint64 n = w(p, "n", 20);
        Valors v(N, NA);
        for (qint64 i = n - 1; i < qint64(N); ++i) {
            double sm = 0, sv = 0;
            for (qint64 j = i - n + 1; j <= i; ++j) {
                const double rg = c.h[j] - c.l[j];
                sm += rg != 0 ? ((c.c[j] - c.l[j]) - (c.h[j] - c.c[j])) / rg * c.v[j] : 0;
                sv += c.v[j];
            }
            v[i] = sv == 0 ? 0 : sm / sv;
        }
        r["cmf"] = v;
    } else if (clau == QLatin1String("obv")) {
        Valors v(N, NA);
        double o = 0;
        for (size_t i = 0; i < N; ++i) {
            if (i > 0)
                o += c.c[i] > c.c[i - 1] ? c.v[i] : c.c[i] < c.c[i - 1] ? -c.v[i] : 0;
            v[i] = o;
        }
        r["obv"] = v;
    }
    return r;
}

QList<Candle> velesDeProva(int n, unsigned llavor)
{
    std::mt19937 g(llavor);
    std::normal_distribution<double> pas(0, 1);
    std::uniform_real_distribution<double> u(0, 1);
    QList<Candle> r;
    double preu = 100;
    qint64 t = 1764547200 - 5 * 3600; // five hours before a UTC midnight
    for (int i = 0; i < n; ++i, t += 3600) {
        const double obre = preu;
        const double x = u(g);
        if (x < 0.05) { // a flat candle
            r.append(Candle{t, obre, obre, obre, obre, 0});
            continue;
        }
        preu = x < 0.1 ? obre : std::max(1.0, obre + pas(g));
        const double alt = std::max(obre, preu) + u(g);
        const double baix = std::min(obre, preu) - u(g);
        const double volum = u(g) < 0.1 ? 0 : std::round(u(g) * 1000);
        r.append(Candle{t, obre, alt, baix, preu, volum});
    }
    return r;
}
