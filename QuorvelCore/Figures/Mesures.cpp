#include "Figures/Mesures.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The fractional candle index of a time, linear between candle times and
// extrapolated with the first or last interval outside them.
double indexLogic(const QList<Candle> &candles, double t)
{
    const qsizetype n = candles.size();
    if (n == 0)
        return 0;
    const auto tm = [&](qsizetype i) { return double(candles.at(i).time); };
    if (t < tm(0)) {
        if (n == 1)
            return 0;
        const double d = tm(1) - tm(0);
        return d == 0 ? 0 : (t - tm(0)) / d;
    }
    if (t > tm(n - 1)) {
        if (n == 1)
            return 0;
        const double d = tm(n - 1) - tm(n - 2);
        return d == 0 ? double(n - 1) : double(n - 1) + (t - tm(n - 1)) / d;
    }
    const auto it = std::lower_bound(
        candles.begin(), candles.end(), t, [](const Candle &c, double v) { return double(c.time) < v; });
    const qsizetype i = it - candles.begin();
    if (i == 0)
        return 0;
    const double d = tm(i) - tm(i - 1);
    return d == 0 ? double(i - 1) : double(i - 1) + (t - tm(i - 1)) / d;
}

} // namespace

int espelmesEntre(const QList<Candle> &candles, double t0, double t1)
{
    if (candles.isEmpty())
        return 0;
    return int(std::round(std::abs(indexLogic(candles, t1) - indexLogic(candles, t0))));
}

std::pair<QList<Candle>::const_iterator, QList<Candle>::const_iterator> espelmesDelTram(
    const QList<Candle> &candles, double t0, double t1)
{
    const auto ini = std::lower_bound(
        candles.cbegin(), candles.cend(), t0, [](const Candle &k, double t) { return double(k.time) < t; });
    const auto fi
        = std::upper_bound(ini, candles.cend(), t1, [](double t, const Candle &k) { return t < double(k.time); });
    return {ini, fi};
}

std::optional<Mesura> mesura(const Figure &f, const QList<Candle> &candles)
{
    if (f.p.size() < 2)
        return std::nullopt;
    const FigurePoint a = f.p.at(0), b = f.p.at(1);
    Mesura m;
    m.delta = b.preu - a.preu;
    if (a.preu != 0)
        m.pct = m.delta / a.preu * 100;
    m.espelmes = espelmesEntre(candles, a.t, b.t);
    m.segons = std::abs(b.t - a.t);
    m.puja = b.preu >= a.preu;
    return m;
}

QStringList textMesura(const Mesura &m, const QString &mena)
{
    QStringList r;
    if (mena != QLatin1String("mesura_data")) {
        // Written in the interface language's locale, as the chart's other
        // numbers are, not in the system's.
        QString n = std::abs(m.delta) >= 1000 ? formataNumero(m.delta, 2, 2, Idioma::locale())
                                              : xifresSignificatives(m.delta, 4);
        if (m.delta >= 0)
            n.prepend(QLatin1Char('+'));
        else if (n.startsWith(QLatin1Char('-')))
            n[0] = QChar(0x2212); // the minus sign of the other figures
        if (m.pct)
            n += QStringLiteral("  (") + formataCanvi(m.pct) + QLatin1Char(')');
        r << n;
    }
    if (mena != QLatin1String("mesura_preu"))
        r << (m.espelmes == 1 ? tr("1 espelma") : tr("%d espelmes", m.espelmes)) + QStringLiteral("  ")
                + durada(m.segons);
    return r;
}

QString durada(double s)
{
    if (!std::isfinite(s))
        return QStringLiteral("\u00b7");
    static const std::array<std::pair<double, const char *>, 3> unitats{
        {{86400, "d"}, {3600, "h"}, {60, "min"}}};
    for (const auto &[unitat, nom] : unitats) {
        if (s < unitat)
            continue;
        const double n = std::floor(s / unitat);
        const bool dies = unitat == 86400;
        const double resta = std::floor((s - n * unitat) / (dies ? 3600 : 60));
        QString t = QStringLiteral("%1 %2").arg(qint64(n)).arg(QLatin1String(nom));
        if (resta > 0)
            t += QStringLiteral(" %1 %2").arg(qint64(resta)).arg(QLatin1String(dies ? "h" : "min"));
        return t;
    }
    return QStringLiteral("%1 s").arg(qint64(std::round(s)));
}
