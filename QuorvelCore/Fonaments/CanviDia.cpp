#include "Fonaments/CanviDia.h"

#include "Fonaments/Moneda.h"

#include <cmath>

SigneVariacio signeVariacio(std::optional<double> x, int decimals)
{
    if (!x || !std::isfinite(*x))
        return SigneVariacio::neutre;
    const double r = arrodoneixLluny(*x, decimals);
    if (r > 0)
        return SigneVariacio::puja;
    if (r < 0)
        return SigneVariacio::baixa;
    return SigneVariacio::neutre;
}

std::optional<VariacioDia> VariacioDia::crea(double preu, double canvi)
{
    if (!std::isfinite(preu) || preu <= 0 || !std::isfinite(canvi) || canvi <= -100)
        return std::nullopt;
    return VariacioDia{canvi, preu - preu / (1 + canvi / 100)};
}

std::optional<VariacioDia> DiaValor::variacio() const
{
    if (!canvi || !diferencia || !std::isfinite(*canvi) || !std::isfinite(*diferencia))
        return std::nullopt;
    return VariacioDia{*canvi, *diferencia};
}

QString formataVariacio(
    const std::optional<VariacioDia> &v, const QString &divisa, int decimals, const QLocale &locale)
{
    if (!v || !std::isfinite(v->pct) || !std::isfinite(v->diferencia))
        return QStringLiteral("\u2014");
    const double p = arrodoneixLluny(v->pct, 2);
    const QString s = p > 0 ? QStringLiteral("+") : p < 0 ? QStringLiteral("\u2212") : QString();
    const double q = arrodoneixLluny(v->diferencia, decimals);
    QString r = s + nombre(std::fabs(p), 2, locale) + QStringLiteral(" % \u00B7 ") + s
        + nombre(std::fabs(q), decimals, locale);
    if (!divisa.isEmpty())
        r += QLatin1Char(' ') + divisa;
    return r;
}

EscalaEixDates escalaEixDates(const QDateTime &de, const QDateTime &a)
{
    const double dies = double(de.msecsTo(a)) / 1000.0 / 86400.0;
    if (dies <= 100)
        return EscalaEixDates::diaMes;
    if (dies <= 730)
        return EscalaEixDates::mesAny;
    return EscalaEixDates::any;
}

std::optional<qsizetype> puntMesProper(const QList<QDateTime> &dates, const QDateTime &a)
{
    const qsizetype n = dates.size();
    if (n == 0)
        return std::nullopt;
    if (n == 1)
        return 0;
    qsizetype baix = 0, alt = n - 1;
    while (baix < alt) {
        const qsizetype mig = (baix + alt) / 2;
        if (dates.at(mig) < a)
            baix = mig + 1;
        else
            alt = mig;
    }
    const qsizetype i = baix;
    if (i == 0)
        return 0;
    const qint64 enrere = dates.at(i - 1).msecsTo(a);
    const qint64 endavant = a.msecsTo(dates.at(i));
    return endavant >= enrere ? i - 1 : i;
}
