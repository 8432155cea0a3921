#include "Llistes/DeixaFila.h"

#include <QSet>

ResultatDeixar mouFila(const QList<GrupSimbols> &grups, const QString &arrossegat, const QString &desti)
{
    const auto [titolDe, simbolDe] = parteixClau(arrossegat);
    const auto [titolA, simbolA] = parteixClau(desti);
    ResultatDeixar r;
    if (titolDe == titolA) {
        if (simbolDe == simbolA)
            return r;
        const auto g = std::find_if(
            grups.begin(), grups.end(), [&](const GrupSimbols &x) { return x.titol == titolDe; });
        if (g == grups.end())
            return r;
        QStringList simbols;
        for (const auto &f : g->files)
            simbols.append(f.simbol);
        if (!simbols.contains(simbolDe))
            return r;
        reordenaSimbols(simbols, simbolDe, simbolA);
        const qsizetype k = simbols.indexOf(simbolDe);
        QList<GrupSimbols> nous = grups;
        GrupSimbols &gn = nous[g - grups.begin()];
        const qsizetype j = std::find_if(gn.files.begin(), gn.files.end(), [&](const FilaSimbol &f) {
            return f.simbol == simbolDe;
        }) - gn.files.begin();
        const FilaSimbol fila = gn.files.takeAt(j);
        gn.files.insert(k, fila);
        r.fet = true;
        r.grupsLocals = nous;
        // Queued by symbol: right after the row it now follows.
        r.edicio = EdicionsLlista::col·loca(
            titolDe, simbolDe, k == 0 ? std::nullopt : std::optional<QString>(gn.files.at(k - 1).simbol));
        return r;
    }
    QSet<QString> propis;
    for (const auto &g : grups)
        if (g.propi)
            propis.insert(g.titol);
    // A server group's row is added to a section from its menu, not dragged.
    if (!propis.contains(titolDe))
        return r;
    if (!propis.contains(titolA) && titolA != seccioDalt)
        return r;
    const std::optional<QString> abansDe = simbolA.isEmpty() ? std::nullopt : std::optional<QString>(simbolA);
    if (!mouEntreSeccions(seccionsActuals(grups), simbolDe, titolDe, titolA, abansDe))
        return r;
    r.fet = true;
    const QString de = titolDe, a = titolA, simbol = simbolDe;
    r.edicio = EdicionsLlista::deSeccionsOpcional(
        [=](const Seccions &s) { return mouEntreSeccions(s, simbol, de, a, abansDe); });
    return r;
}

bool ratllaSota(
    const std::optional<QString> &arrossegada, const QString &clau, const QList<GrupSimbols> &grups)
{
    if (!arrossegada)
        return false;
    const auto [seccioA, simbolA] = parteixClau(*arrossegada);
    const auto [seccioB, simbolB] = parteixClau(clau);
    if (seccioA != seccioB)
        return false;
    for (const auto &g : grups) {
        if (g.titol != seccioA)
            continue;
        qsizetype i = -1, j = -1;
        for (qsizetype k = 0; k < g.files.size(); ++k) {
            if (i < 0 && g.files.at(k).simbol == simbolA)
                i = k;
            if (j < 0 && g.files.at(k).simbol == simbolB)
                j = k;
        }
        return i >= 0 && j >= 0 && i < j;
    }
    return false;
}
