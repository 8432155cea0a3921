#include "Indicadors/SerieIndicador.h"

#include "Indicadors/FinestresMobils.h"

#include <algorithm>
#include <cmath>

using namespace finestres;

Serie::Serie(std::initializer_list<std::optional<double>> valors)
{
    m_v.reserve(qsizetype(valors.size()));
    for (const auto &v : valors)
        m_v.append(v.value_or(senseValor));
}

Serie Serie::deValors(const QList<double> &valors)
{
    Serie s;
    s.m_v = valors;
    return s;
}

Serie Serie::deOpcionals(const QList<std::optional<double>> &valors)
{
    Serie s;
    s.m_v.reserve(valors.size());
    for (const auto &v : valors)
        s.m_v.append(v.value_or(senseValor));
    return s;
}

std::optional<double> Serie::at(qsizetype i) const
{
    const double v = m_v.at(i);
    if (!hiHa(v))
        return std::nullopt;
    return v;
}

QList<std::optional<double>> Serie::opcionals() const
{
    QList<std::optional<double>> r;
    r.reserve(m_v.size());
    for (qsizetype i = 0; i < m_v.size(); ++i)
        r.append(at(i));
    return r;
}

void Serie::redimensiona(qsizetype n)
{
    if (n < m_v.size())
        m_v.resize(n);
    else
        m_v.insert(m_v.size(), n - m_v.size(), senseValor);
}

bool Serie::operator==(const Serie &o) const
{
    if (m_v.size() != o.m_v.size())
        return false;
    for (qsizetype i = 0; i < m_v.size(); ++i) {
        const double a = m_v.at(i), b = o.m_v.at(i);
        if (hiHa(a) != hiHa(b) || (hiHa(a) && a != b))
            return false;
    }
    return true;
}

qint64 finestra(const ParamsIndicador &params, const QString &nom, double defecte)
{
    const auto it = params.constFind(nom);
    const double v = it == params.cend() ? defecte : *it;
    if (!std::isfinite(v))
        return qint64(defecte);
    if (v <= 1)
        return 1;
    return qint64(std::round(std::min(v, 1e9)));
}

namespace {
template <typename F> QList<double> perVela(const QList<Candle> &candles, F f)
{
    QList<double> r;
    r.resize(candles.size());
    for (qsizetype i = 0; i < candles.size(); ++i)
        r[i] = f(candles.at(i));
    return r;
}
} // namespace

QList<double> closes(const QList<Candle> &candles)
{
    return perVela(candles, [](const Candle &c) { return c.close; });
}

QList<double> tp(const QList<Candle> &candles)
{
    return perVela(candles, [](const Candle &c) { return (c.high + c.low + c.close) / 3; });
}

QList<double> hl2(const QList<Candle> &candles)
{
    return perVela(candles, [](const Candle &c) { return (c.high + c.low) * 0.5; });
}

QList<double> volums(const QList<Candle> &candles)
{
    return perVela(candles, [](const Candle &c) { return c.volume > 0 ? c.volume : 0.0; });
}

QList<double> rangCert(const QList<Candle> &candles)
{
    QList<double> r;
    r.resize(candles.size());
    for (qsizetype i = 0; i < candles.size(); ++i) {
        const Candle &c = candles.at(i);
        double v = c.high - c.low;
        if (i > 0) {
            const double anterior = candles.at(i - 1).close;
            v = std::max({v, std::abs(c.high - anterior), std::abs(c.low - anterior)});
        }
        r[i] = v;
    }
    return r;
}

namespace {
template <typename F> Serie perIndex(qsizetype n, F f)
{
    Serie s(n);
    double *o = s.dades();
    for (qsizetype i = 0; i < n; ++i)
        o[i] = f(i);
    return s;
}
} // namespace

Serie sma(const QList<double> &x, qint64 n)
{
    SumaMobil e;
    const double inv = invers(n);
    return perIndex(x.size(), [&](qsizetype i) { return e.pas(x.constData(), i, n, inv); });
}

Serie ema(const QList<double> &x, qint64 n)
{
    Exponencial e;
    const double k = kEma(n);
    return perIndex(x.size(), [&](qsizetype i) { return e.pasEma(x.at(i), i, n, k); });
}

Serie wilder(const QList<double> &x, qint64 n)
{
    Exponencial e;
    const FactorsWilder f(n);
    return perIndex(x.size(), [&](qsizetype i) { return e.pasWilder(x.at(i), i, n, f); });
}

Serie wma(const QList<double> &x, qint64 n)
{
    Ponderada e;
    const double inv = inversPonderada(n);
    return perIndex(x.size(), [&](qsizetype i) { return e.pas(x.constData(), i, n, inv); });
}

namespace {
// Halves away from zero.
qint64 arrodoneix(double v)
{
    return qint64(std::round(v));
}
} // namespace

Serie hma(const QList<double> &x, qint64 n)
{
    const qint64 h = arrodoneix(double(n) * 0.5);
    const qint64 r = arrodoneix(std::sqrt(double(n)));
    const Serie a = wma(x, h);
    const Serie b = wma(x, n);
    const Serie d = combina(a, b, [](double p, double q) { return 2 * p - q; });
    return suavitzaSenseNuls(d, r, wma);
}

Serie desviacio(const QList<double> &x, qint64 n, const Serie &m)
{
    const qsizetype len = std::min(x.size(), m.size());
    Serie s(len);
    if (n <= 0 || len < n)
        return s;
    DesviacioMobil e;
    const double inv = invers(n);
    double *o = s.dades();
    for (qsizetype i = 0; i < len; ++i)
        o[i] = e.pas(x.constData(), i, n, m.cru(i), inv);
    return s;
}

Serie suavitzaSenseNuls(const Serie &s, qint64 n, const Suavitzador &f)
{
    qsizetype inici = 0;
    while (inici < s.size() && !s.teValor(inici))
        ++inici;
    if (inici == s.size())
        return s;
    QList<double> cua;
    cua.reserve(s.size() - inici);
    for (qsizetype i = inici; i < s.size(); ++i)
        cua.append(s.teValor(i) ? s.cru(i) : 0.0);
    const Serie t = f(cua, n);
    Serie r(s.size());
    std::copy(t.dades(), t.dades() + t.size(), r.dades() + inici);
    return r;
}

Serie combina(const Serie &a, const Serie &b, const std::function<double(double, double)> &f)
{
    const qsizetype n = std::min(a.size(), b.size());
    return perIndex(n, [&](qsizetype i) {
        const double x = a.cru(i), y = b.cru(i);
        return hiHa(x) && hiHa(y) ? f(x, y) : senseValor;
    });
}

Extrems extrems(const QList<Candle> &candles, qint64 n)
{
    const QList<double> alts = perVela(candles, [](const Candle &c) { return c.high; });
    const QList<double> baixos = perVela(candles, [](const Candle &c) { return c.low; });
    ExtremMobil<true> mx;
    ExtremMobil<false> mn;
    std::vector<double> cuaMx, cuaMn;
    Extrems r{Serie(candles.size()), Serie(candles.size())};
    for (qsizetype i = 0; i < candles.size(); ++i) {
        const double a = mx.pas(cuaMx, alts.constData(), i, n);
        const double b = mn.pas(cuaMn, baixos.constData(), i, n);
        if (i >= n - 1) {
            r.alta.dades()[i] = a;
            r.baixa.dades()[i] = b;
        }
    }
    return r;
}
