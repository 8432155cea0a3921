#include "Fonaments/SerieDates.h"

#include <QTimeZone>

#include <cmath>

std::optional<QDateTime> llegeixDia(QStringView text)
{
    const QStringView t = text.left(10);
    if (t.size() != 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return std::nullopt;
    const auto nombre = [&](qsizetype inici, qsizetype n) {
        int v = 0;
        for (qsizetype i = inici; i < inici + n; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const int any = nombre(0, 4), mes = nombre(5, 2), dia = nombre(8, 2);
    if (any < 0 || mes < 0 || dia < 0)
        return std::nullopt;
    const QDate d(any, mes, dia);
    if (!d.isValid())
        return std::nullopt;
    return QDateTime(d, QTime(0, 0), QTimeZone::utc());
}

QList<PuntSerie> SerieTemporal::punts() const
{
    QList<PuntSerie> r;
    const qsizetype n = std::min(dates.size(), valors.size());
    r.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const auto &v = valors.at(i);
        if (!v || !std::isfinite(*v))
            continue;
        if (const auto dia = llegeixDia(dates.at(i)))
            r.append({*dia, *v});
    }
    return r;
}

bool SerieTemporal::operator==(const SerieTemporal &o) const
{
    if (dates != o.dates || valors.size() != o.valors.size())
        return false;
    for (qsizetype i = 0; i < valors.size(); ++i)
        if (!(valors.at(i) == o.valors.at(i)))
            return false;
    return true;
}
