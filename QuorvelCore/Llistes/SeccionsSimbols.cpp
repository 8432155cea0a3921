#include "Llistes/SeccionsSimbols.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool esBlanc(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool conte(const Seccions &s, const QString &nom)
{
    return std::any_of(s.begin(), s.end(), [&](const SeccioPersonalitzada &x) { return x.nom == nom; });
}

bool seccioConte(const Seccions &s, const QString &nom, const QString &simbol)
{
    return std::any_of(s.begin(), s.end(),
        [&](const SeccioPersonalitzada &x) { return x.nom == nom && x.simbols.contains(simbol); });
}

Seccions ambDalt(const Seccions &s)
{
    if (conte(s, seccioDalt))
        return s;
    Seccions r;
    r.reserve(s.size() + 1);
    r.append(SeccioPersonalitzada{seccioDalt, {}});
    r.append(s);
    return r;
}

} // namespace

QString primersGrafemes(const QString &text, int max)
{
    if (text.size() <= max)
        return text;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    qsizetype pos = 0;
    while (n < max) {
        const qsizetype seguent = f.toNextBoundary();
        if (seguent < 0)
            return text;
        pos = seguent;
        ++n;
    }
    return text.left(pos);
}

std::optional<QString> netTruncat(const QString &nom, int max)
{
    qsizetype a = 0;
    qsizetype b = nom.size();
    while (a < b && esBlanc(nom.at(a)))
        ++a;
    while (b > a && esBlanc(nom.at(b - 1)))
        --b;
    if (a == b)
        return std::nullopt;
    return primersGrafemes(nom.mid(a, b - a), max);
}

Seccions creaSeccio(const Seccions &s, const QString &nom)
{
    const auto net = netTruncat(nom, maxNomSeccio);
    if (!net || conte(s, *net))
        return s;
    Seccions r = s;
    r.append(SeccioPersonalitzada{*net, {}});
    return r;
}

Seccions esborraSeccio(const Seccions &s, const QString &nom)
{
    Seccions r;
    for (const auto &x : s)
        if (x.nom != nom)
            r.append(x);
    return r;
}

Seccions reanomenaSeccio(const Seccions &s, const QString &abans, const QString &ara)
{
    const auto net = netTruncat(ara, maxNomSeccio);
    if (!net)
        return s;
    // Another section already bears the name: two sections of one name
    // would then be deleted and moved together.
    if (*net != abans && conte(s, *net))
        return s;
    Seccions r = s;
    for (auto &x : r)
        if (x.nom == abans)
            x.nom = *net;
    return r;
}

Seccions treuSimbol(const Seccions &s, const QString &simbol)
{
    Seccions r = s;
    for (auto &x : r)
        x.simbols.removeAll(simbol);
    return r;
}

Seccions afegeixSimbol(const Seccions &s, const QString &simbol, const QString &aSeccio)
{
    if (aSeccio == seccioDalt) {
        if (seccioConte(s, seccioDalt, simbol))
            return s;
        Seccions r = ambDalt(treuSimbol(s, simbol));
        for (auto &x : r)
            if (x.nom == seccioDalt) {
                x.simbols.append(simbol);
                break;
            }
        return r;
    }
    if (!conte(s, aSeccio))
        return s;
    Seccions r = s;
    for (auto &x : r)
        if (x.nom == aSeccio && !x.simbols.contains(simbol))
            x.simbols.append(simbol);
    return r;
}

std::optional<Seccions> mouASeccio(const Seccions &s, const QString &simbol, const QString &a)
{
    if (a != seccioDalt && !conte(s, a))
        return std::nullopt;
    if (seccioConte(s, a, simbol))
        return std::nullopt;
    return afegeixSimbol(treuSimbol(s, simbol), simbol, a);
}

std::optional<Seccions> mouEntreSeccions(const Seccions &s, const QString &simbol, const QString &de,
    const QString &a, const std::optional<QString> &abansDe)
{
    if (de == a || !seccioConte(s, de, simbol) || seccioConte(s, a, simbol))
        return std::nullopt;
    // A destination that no section bears (other than the top one) is
    // refused: the panel only drops onto sections it shows.
    if (a != seccioDalt && !conte(s, a))
        return std::nullopt;
    Seccions r = a == seccioDalt ? ambDalt(s) : s;
    for (auto &x : r) {
        if (x.nom == de) {
            x.simbols.removeAll(simbol);
        } else if (x.nom == a) {
            const qsizetype i = abansDe ? x.simbols.indexOf(*abansDe) : -1;
            x.simbols.insert(i < 0 ? 0 : i, simbol);
        }
    }
    return r;
}

Seccions seccionsActuals(const QList<GrupSimbols> &grups)
{
    Seccions r;
    for (const auto &g : grups) {
        if (!g.propi)
            continue;
        SeccioPersonalitzada s{g.titol, {}};
        s.simbols.reserve(g.files.size());
        for (const auto &f : g.files)
            s.simbols.append(f.simbol);
        r.append(std::move(s));
    }
    return r;
}

OrdresGrups ordresActuals(const QList<GrupSimbols> &grups)
{
    OrdresGrups r;
    for (const auto &g : grups) {
        if (g.propi || r.contains(g.titol))
            continue;
        QStringList simbols;
        simbols.reserve(g.files.size());
        for (const auto &f : g.files)
            simbols.append(f.simbol);
        r.insert(g.titol, simbols);
    }
    return r;
}

DesatPerTreure desatPerTreure(const QString &simbol, const QList<GrupSimbols> &grups)
{
    return {treuSimbol(seccionsActuals(grups), simbol), ordresActuals(grups)};
}

QString clauFila(const QString &titol, const QString &simbol)
{
    return titol + QLatin1Char('|') + simbol;
}

std::pair<QString, QString> parteixClau(const QString &clau)
{
    const qsizetype i = clau.lastIndexOf(QLatin1Char('|'));
    if (i < 0)
        return {QString(), clau};
    return {clau.left(i), clau.mid(i + 1)};
}
