#include "Figures/Favorits.h"

#include "Figures/GrupsEines.h"

#include <algorithm>

namespace Favorits {

QStringList llegeix(const QString &text)
{
    QStringList r;
    for (const QString &tros : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qsizetype i = 0, f = tros.size();
        while (i < f && (tros.at(i) == QLatin1Char(' ') || tros.at(i) == QLatin1Char('\t')))
            ++i;
        while (f > i && (tros.at(f - 1) == QLatin1Char(' ') || tros.at(f - 1) == QLatin1Char('\t')))
            --f;
        if (f > i)
            r.append(tros.mid(i, f - i));
    }
    return r;
}

QStringList llegeixValids(const QString &text)
{
    QStringList r = llegeix(text);
    r.removeIf([](const QString &c) { return !nomEina(c); });
    return r;
}

QString escriu(const QStringList &codis)
{
    return codis.join(QLatin1Char(','));
}

QStringList alterna(const QString &codi, const QStringList &llista)
{
    QStringList r = llista;
    const qsizetype i = r.indexOf(codi);
    if (i >= 0)
        r.removeAt(i);
    else
        r.append(codi);
    return r;
}

QStringList mou(const QString &mogut, const QString &desti, const QStringList &llista)
{
    if (mogut == desti)
        return llista;
    const qsizetype i = llista.indexOf(desti);
    if (i < 0 || !llista.contains(mogut))
        return llista;
    QStringList r = llista;
    r.removeAll(mogut);
    // A hand-edited text may hold the moved code twice ahead of the target,
    // leaving the index past the end: the code then goes last.
    r.insert(std::min(i, r.size()), mogut);
    return r;
}

std::pair<double, double> desplaçamentDins(
    double dx, double dy, QPointF base, QSizeF mida, const QRectF &area)
{
    const auto eix = [](double d, double minim, double maxim, double b, double m) {
        const double lo = minim - b, hi = maxim - m - b;
        return std::min(std::max(d, lo), std::max(hi, lo));
    };
    return {eix(dx, area.left(), area.right(), base.x(), mida.width()),
        eix(dy, area.top(), area.bottom(), base.y(), mida.height())};
}

} // namespace Favorits
