#include "Avui/ReglesResultats.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/FormatsKit.h"
#include "Pantalles/TextosCalendari.h"

#include <cmath>

namespace ReglesResultats {

namespace {

const QString separador = QStringLiteral(" · ");

bool esBlanc(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QMap<QString, QString> consulta(const QString &pestanya, qint64 minim, bool meves)
{
    return {{QStringLiteral("p"), pestanya}, {QStringLiteral("i"), QString::number(minim)},
        {QStringLiteral("meves"), meves ? QStringLiteral("1") : QStringLiteral("0")}};
}

QString titolPresenten(const QString &pestanya)
{
    if (pestanya == QLatin1String("setmana"))
        return ::tr("Presenten aquesta setmana");
    if (pestanya == QLatin1String("propers"))
        return ::tr("Presenten els propers dies");
    return ::tr("Presenten avui");
}

QString textBaten(const ResumResultats &r)
{
    return r.publicades > 0 ? ::tr("%d de %d", r.baten, r.publicades) : QStringLiteral("—");
}

QString textSenseDies(const QString &pestanya)
{
    // Pointing to the other tabs makes sense only from today's.
    if (pestanya == QLatin1String("setmana"))
        return ::tr("Aquesta setmana no hi ha cap dia de mercat: mira «Propers».");
    if (pestanya == QLatin1String("propers"))
        return ::tr("Els propers dies no hi ha cap dia de mercat.");
    return ::tr("Avui no és dia de mercat: mira «Aquesta setmana» o «Propers».");
}

QString titolDia(const DiaResultatsEmpreses &d, const QString &avui)
{
    QString t = diaLlarg(d.dia);
    if (d.dia == avui)
        t += separador + ::tr("avui");
    if (d.amagats > 0)
        t += separador
            + (d.amagats == 1 ? ::tr("1 més amagada pel filtre")
                              : ::tr("%@ més amagades pel filtre", QString::number(d.amagats)));
    return t;
}

QString textDiaBuit(const DiaResultatsEmpreses &d, bool meves)
{
    if (d.error)
        return ::tr("Nasdaq no ha contestat per a aquest dia; torna-ho a provar d'aquí a una estona.");
    if (meves)
        return ::tr("Cap de les teves presenta aquest dia.");
    return ::tr("Cap empresa d'aquesta mida presenta resultats aquest dia.");
}

QString diaMes(const QString &data)
{
    const QStringList peces = data.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() != 3)
        return data;
    return peces.at(2) + QLatin1Char('/') + peces.at(1);
}

QString ajudaReaccio(const std::optional<ReaccioPreu> &r)
{
    if (!r)
        return {};
    return ::tr("Del tancament del %@ al del %@", diaMes(r->des), diaMes(r->fins));
}

QString textPct(std::optional<double> v, const QLocale &locale)
{
    return formataPct(v, 1, true, locale);
}

QString textCapitalitzacio(std::optional<double> dolars)
{
    if (!dolars || !std::isfinite(*dolars))
        return QStringLiteral("—");
    return formataFix(*dolars / 1e6, 0) + QStringLiteral(" M");
}

QList<Columna> columnes()
{
    // The moments ("després del tancament") and a reaction with its "2
    // sessions" line need more room than the figures' columns.
    auto col = [](const char *titol, std::optional<double> ample, bool numerica) {
        return Columna{::tr(titol), ample, Alineacio::inici, numerica, std::nullopt};
    };
    return {col(perTraduir("Empresa"), std::nullopt, false), col(perTraduir("Quan"), 170, false),
        col(perTraduir("BPA estimat"), 90, true), col(perTraduir("BPA real"), 80, true),
        col(perTraduir("Sorpresa"), 90, true), col(perTraduir("Reacció del preu"), 150, true),
        col(perTraduir("Capitalització"), 110, true)};
}

ValorOrdre valorOrdre(const ResultatDelDia &f, int col)
{
    switch (col) {
    case 0:
        return ValorOrdre::t(f.simbol);
    case 1:
        return ValorOrdre::t(f.moment);
    case 2:
        return ValorOrdre::n(f.previst);
    case 3:
        return ValorOrdre::n(f.bpa);
    case 4:
        return ValorOrdre::n(f.sorpresa);
    case 5:
        return f.reaccio ? ValorOrdre::n(f.reaccio->pct) : ValorOrdre::cap();
    case 6:
        return ValorOrdre::n(f.capitalitzacio);
    default:
        return ValorOrdre::cap();
    }
}

QString netejaCerca(const QString &cerca)
{
    qsizetype i = 0, j = cerca.size();
    while (i < j && esBlanc(cerca.at(i)))
        ++i;
    while (j > i && esBlanc(cerca.at(j - 1)))
        --j;
    return cerca.mid(i, j - i);
}

bool coincideix(const ResultatDelDia &f, const QString &cerca)
{
    const QString q = netejaCerca(cerca).toLower();
    if (q.isEmpty())
        return true;
    return f.simbol.toLower().contains(q) || f.nom.toLower().contains(q);
}

QList<ResultatDelDia> filesQueCoincideixen(const DiaResultatsEmpreses &d, const QString &cerca)
{
    if (netejaCerca(cerca).isEmpty())
        return d.files;
    QList<ResultatDelDia> r;
    for (const ResultatDelDia &f : d.files)
        if (coincideix(f, cerca))
            r.append(f);
    return r;
}

std::optional<ResultatDelDia> primeraFila(const PantallaResultats &p, const QString &cerca)
{
    if (netejaCerca(cerca).isEmpty())
        return std::nullopt;
    for (const DiaResultatsEmpreses &d : p.dies)
        for (const ResultatDelDia &f : d.files)
            if (coincideix(f, cerca))
                return f;
    return std::nullopt;
}

QList<ResultatCerca> candidats(const ResultatsCerca &r)
{
    QList<ResultatCerca> accions, altres;
    for (const ResultatCerca &c : r.borsa) {
        if (c.simbol.isEmpty())
            continue;
        (c.mena == QLatin1String("accio") ? accions : altres).append(c);
    }
    accions.append(altres);
    if (accions.size() > 6)
        accions.resize(6);
    return accions;
}

} // namespace ReglesResultats
