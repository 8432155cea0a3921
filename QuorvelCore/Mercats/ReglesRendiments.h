#pragma once

// The small rules of the returns table and of the crypto-asset sheet's
// figures: period headers, rows fitted to the headers, the tint of a
// return, and the short texts of dates, contracts and big numbers.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ReglesRendiments {

// "T1" … "T4"; or the twelve short stand-alone month names of `locale`,
// without points and title-cased.
QStringList columnes(bool trimestral, const QString &locale);
// A year's values fitted to `n` periods: a short row padded with empty
// cells (so that the total stays in its column), a long one cut.
QList<std::optional<double>> ajusta(const QList<std::optional<double>> &valors, qsizetype n);
// The opacity of a return's tint: 0.18 at 0, up to 0.78 from ±40 %.
double opacitat(double valor);

} // namespace ReglesRendiments

namespace ReglesFitxaCripto {

// Day/month of a text that starts with year-month-day; anything else whole.
QString diaCurt(const std::optional<QString> &data);
// The first 8 characters, "…" and the last 6.
QString contracte(const QString &c);
// The value in millions ("—" when absent), with `decimals`, " M" and, for
// money, " $".
QString milions(std::optional<double> v, int decimals, bool diners);
// The decimals of a dollar price: 4 below 1, else 2 (2 when absent).
int decimalsPreu(std::optional<double> preu);

} // namespace ReglesFitxaCripto
