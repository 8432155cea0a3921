#include "Figures/Plantilles.h"

#include <QCollator>
#include <QJsonObject>

#include <algorithm>

namespace {

Estil diccionari(const Figure &f)
{
    try {
        const QJsonObject o = f.json();
        Estil r;
        for (auto it = o.begin(); it != o.end(); ++it)
            r.insert(it.key(), AnyCodableValue::deJson(it.value()));
        return r;
    } catch (const ErrorValorJson &) {
        return {};
    }
}

Figure deDiccionari(const Estil &base, const Figure &a)
{
    try {
        QJsonObject o;
        for (auto it = base.begin(); it != base.end(); ++it)
            o.insert(it.key(), it.value().json());
        Figure r = Figure::deJson(o);
        r.id = a.id;
        return r;
    } catch (const ErrorValorJson &) {
        return a;
    }
}

// Natural order: runs of digits compare by value, the rest by the collation
// of the locale with case ignored. Written out because the collation backend
// of some Qt builds ignores QCollator's numeric mode.
int comparaNatural(const QString &a, const QString &b, const QCollator &c)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a.at(i).isDigit(), db = b.at(j).isDigit();
        qsizetype fi = i, fj = j;
        while (fi < a.size() && a.at(fi).isDigit() == da)
            ++fi;
        while (fj < b.size() && b.at(fj).isDigit() == db)
            ++fj;
        const QStringView ta = QStringView(a).mid(i, fi - i), tb = QStringView(b).mid(j, fj - j);
        int r = 0;
        if (da && db) {
            // by value: without leading zeros, a longer run is larger
            const auto senseZeros = [](QStringView v) {
                qsizetype k = 0;
                while (k + 1 < v.size() && v.at(k) == QLatin1Char('0'))
                    ++k;
                return v.mid(k);
            };
            const QStringView na = senseZeros(ta), nb = senseZeros(tb);
            r = na.size() != nb.size() ? (na.size() < nb.size() ? -1 : 1) : na.compare(nb);
        } else {
            r = c.compare(ta, tb);
        }
        if (r != 0)
            return r < 0 ? -1 : 1;
        i = fi;
        j = fj;
    }
    return (a.size() - i) == (b.size() - j) ? 0 : (i < a.size() ? 1 : -1);
}

} // namespace

namespace Plantilles {

const QSet<QString> &foraDePlantilla()
{
    static const QSet<QString> s{QStringLiteral("p"), QStringLiteral("mena"), QStringLiteral("src")};
    return s;
}

const QSet<QString> &noEsRecorda()
{
    static const QSet<QString> s = foraDePlantilla()
        + QSet<QString>{QStringLiteral("text"), QStringLiteral("taula"), QStringLiteral("emoji"),
            QStringLiteral("fx"), QStringLiteral("fy"), QStringLiteral("bloquejada"),
            QStringLiteral("amagada"), QStringLiteral("nom")};
    return s;
}

Estil estilDe(const Figure &f)
{
    Estil r = diccionari(f);
    for (const QString &k : foraDePlantilla())
        r.remove(k);
    return r;
}

Figure aplica(const Estil &estil, const Figure &a)
{
    const Estil tot = diccionari(a);
    Estil base;
    for (auto it = tot.begin(); it != tot.end(); ++it)
        if (foraDePlantilla().contains(it.key()) || it.key() == QLatin1String("text"))
            base.insert(it.key(), it.value());
    for (auto it = estil.begin(); it != estil.end(); ++it)
        if (!foraDePlantilla().contains(it.key()))
            base.insert(it.key(), it.value());
    return deDiccionari(base, a);
}

Figure ambEstilRecordat(const Estil &estil, const Figure &a)
{
    Estil base = diccionari(a);
    for (auto it = estil.begin(); it != estil.end(); ++it)
        if (!noEsRecorda().contains(it.key()))
            base.insert(it.key(), it.value());
    return deDiccionari(base, a);
}

QStringList noms(const ColleccioPlantilles &plantilles, const QString &mena)
{
    QStringList r = plantilles.value(mena).keys();
    QCollator c;
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        r.begin(), r.end(), [&](const QString &a, const QString &b) { return comparaNatural(a, b, c) < 0; });
    return r;
}

} // namespace Plantilles
