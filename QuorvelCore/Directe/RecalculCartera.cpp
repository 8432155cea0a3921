#include "Directe/RecalculCartera.h"

#include <algorithm>

namespace RecalculCartera {

QList<FilaCartera> aplicaTics(QList<FilaCartera> files, const Tics &tics)
{
    if (files.isEmpty())
        return files;
    if (!tics.isEmpty()) {
        for (FilaCartera &f : files) {
            if (!f.quantity)
                continue;
            const auto it = tics.constFind(f.ticker);
            if (it == tics.constEnd())
                continue;
            const double d = f.fx && *f.fx != 0 ? *f.fx : 1;
            f.price = it->preu;
            f.dayPct = it->canvi;
            f.value = it->preu * *f.quantity / d;
        }
    }
    double s = 0;
    for (const FilaCartera &f : std::as_const(files))
        s += f.value.value_or(0);
    for (FilaCartera &f : files) {
        if (!f.value)
            continue;
        const double v = *f.value;
        if (f.cost && *f.cost != 0) {
            f.pnl = v - *f.cost;
            f.pnlPct = (v - *f.cost) / *f.cost * 100;
        } else {
            f.pnl.reset();
            f.pnlPct.reset();
        }
        f.weight = s != 0 ? std::optional<double>(v / s * 100) : std::nullopt;
        f.diaEur = f.dayPct ? std::optional<double>(*f.dayPct * v / 100) : std::nullopt;
    }
    return files;
}

QList<PeçaMapaCartera> aplicaTics(QList<PeçaMapaCartera> peces, const Tics &tics)
{
    if (tics.isEmpty())
        return peces;
    for (PeçaMapaCartera &p : peces) {
        if (!p.ticker || !p.quantitat)
            continue;
        const auto it = tics.constFind(*p.ticker);
        if (it == tics.constEnd())
            continue;
        const double d = p.fx && *p.fx != 0 ? *p.fx : 1;
        p.valor = it->preu * *p.quantitat / d;
        p.diaPct = it->canvi;
        p.diaEur = it->canvi * p.valor / 100;
    }
    return peces;
}

TotalsCartera totalsCartera(const QList<FilaCartera> &files)
{
    TotalsCartera t;
    for (const FilaCartera &f : files) {
        t.total += f.value.value_or(0);
        // A row without a value is left out of the cost as well: otherwise
        // an unpriced position would show as a loss of its whole cost.
        if (f.value)
            t.cost += f.cost.value_or(0);
        t.diaEur += f.diaEur.value_or(0);
    }
    t.pnl = t.total - t.cost;
    if (t.cost != 0)
        t.pnlPct = (t.total - t.cost) / t.cost * 100;
    return t;
}

QList<Agrupacio> agrupa(const QList<FilaCartera> &files, std::optional<QString> FilaCartera::*clau)
{
    static const QString guio(QChar(0x2014));
    constexpr qsizetype poquesGrups = 8;
    QList<Agrupacio> grups;
    QHash<QString, qsizetype> index;
    double s = 0;
    for (const FilaCartera &f : files) {
        if (!f.value)
            continue;
        s += *f.value;
        const std::optional<QString> &k = f.*clau;
        const QString &nom = k && !k->isEmpty() ? *k : guio;
        // A few groups (types, currencies) are found faster by comparing
        // names than by hashing one per row; many (platforms) by the hash.
        qsizetype on = -1;
        if (grups.size() <= poquesGrups) {
            for (qsizetype j = 0; j < grups.size(); ++j)
                if (grups.at(j).name == nom) {
                    on = j;
                    break;
                }
        } else {
            if (index.isEmpty())
                for (qsizetype j = 0; j < grups.size(); ++j)
                    index.insert(grups.at(j).name, j);
            if (const auto it = index.constFind(nom); it != index.constEnd())
                on = *it;
        }
        if (on < 0) {
            on = grups.size();
            if (!index.isEmpty())
                index.insert(nom, on);
            grups.append(Agrupacio{nom, 0.0, 0.0, 0.0});
        }
        Agrupacio &g = grups[on];
        *g.value += *f.value;
        *g.pnl += f.pnl.value_or(0);
    }
    for (Agrupacio &g : grups)
        g.weight = s != 0 ? *g.value / s * 100 : 0.0;
    std::stable_sort(grups.begin(), grups.end(),
        [](const Agrupacio &a, const Agrupacio &b) { return *a.value > *b.value; });
    return grups;
}

PantallaCartera ambDirecte(const PantallaCartera &d, const Tics &tics)
{
    if (tics.isEmpty())
        return d;
    PantallaCartera r = d;
    r.rows = aplicaTics(std::move(r.rows), tics);
    const TotalsCartera t = totalsCartera(r.rows);
    r.total = t.total;
    r.cost = t.cost;
    r.pnl = t.pnl;
    r.pnlPct = t.pnlPct;
    r.byPlatform = agrupa(r.rows, &FilaCartera::platform);
    r.byType = agrupa(r.rows, &FilaCartera::assetType);
    r.byCurrency = agrupa(r.rows, &FilaCartera::currency);
    return r;
}

} // namespace RecalculCartera
