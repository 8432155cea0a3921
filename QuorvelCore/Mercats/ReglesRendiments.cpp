#include "Mercats/ReglesRendiments.h"

#include "Kit/FormatsKit.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ReglesRendiments {

QStringList columnes(bool trimestral, const QString &locale)
{
    if (trimestral)
        return {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4")};
    const QLocale l(locale);
    QStringList r;
    for (int m = 1; m <= 12; ++m) {
        QString nom = l.standaloneMonthName(m, QLocale::ShortFormat);
        nom.remove(QLatin1Char('.'));
        // Each word with its first letter upper-case and the rest lower-case.
        bool inici = true;
        for (QChar &c : nom) {
            c = inici ? c.toUpper() : c.toLower();
            inici = c.isSpace();
        }
        r << nom;
    }
    return r;
}

QList<std::optional<double>> ajusta(const QList<std::optional<double>> &valors, qsizetype n)
{
    QList<std::optional<double>> r = valors.mid(0, std::max<qsizetype>(n, 0));
    while (r.size() < n)
        r.append(std::nullopt);
    return r;
}

double opacitat(double valor)
{
    return std::min(std::abs(valor) / 40, 1.0) * 0.6 + 0.18;
}

} // namespace ReglesRendiments

namespace ReglesFitxaCripto {

QString diaCurt(const std::optional<QString> &data)
{
    const QString deu = data.value_or(QString()).left(10);
    const QStringList peces = deu.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() == 3)
        return peces.at(2) + QLatin1Char('/') + peces.at(1);
    return data.value_or(QString());
}

QString contracte(const QString &c)
{
    return c.left(8) + QStringLiteral("…") + c.right(6);
}

QString milions(std::optional<double> v, int decimals, bool diners)
{
    if (!v || !std::isfinite(*v))
        return QStringLiteral("—");
    return formataFix(*v / 1e6, decimals) + QStringLiteral(" M")
        + (diners ? QStringLiteral(" $") : QString());
}

int decimalsPreu(std::optional<double> preu)
{
    return preu && *preu < 1 ? 4 : 2;
}

} // namespace ReglesFitxaCripto
