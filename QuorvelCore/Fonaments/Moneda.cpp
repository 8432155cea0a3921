#include "Fonaments/Moneda.h"

#include "Fonaments/Formatadors.h"

#include <cmath>

double arrodoneixLluny(double v, int decimals)
{
    const double p = std::pow(10.0, decimals);
    const double r = std::round(v * p) / p;
    // A huge amount with many places overflows the product: keep it as is.
    return std::isfinite(r) ? r : v;
}

QString nombre(double x, int decimals, const QLocale &locale)
{
    if (!std::isfinite(x))
        return textCurt(x);
    // The shared formatter with both bounds at `decimals` writes exactly
    // what a new one would; making one per amount would cost microseconds.
    return formatadorPreu(decimals, decimals, locale)->formata(x);
}

QString formataDiners(std::optional<double> x, const Moneda &moneda, int decimals, const QLocale &locale)
{
    if (!x || !std::isfinite(*x))
        return QStringLiteral("\u2014");
    const double v = *x * moneda.factor.value_or(1.0);
    if (!std::isfinite(v))
        return QStringLiteral("\u2014");
    const double r = arrodoneixLluny(v, decimals);
    return (r < 0 ? QStringLiteral("\u2212") : QString()) + nombre(std::fabs(r), decimals, locale)
        + QLatin1Char(' ') + moneda.simbol;
}

QString formataPct(std::optional<double> x, int decimals, bool signe, const QLocale &locale)
{
    if (!x || !std::isfinite(*x))
        return QStringLiteral("\u2014");
    const double r = arrodoneixLluny(*x, decimals);
    const QString s = r < 0 ? QStringLiteral("\u2212") : (signe ? QStringLiteral("+") : QString());
    return s + nombre(std::fabs(r), decimals, locale) + QStringLiteral(" %");
}

TintCalor colorCalor(std::optional<double> x)
{
    if (!x || !std::isfinite(*x))
        return {};
    return {*x >= 0 ? 145.0 : 8.0, std::min(std::fabs(*x) / 5.0, 1.0) * 0.28};
}
