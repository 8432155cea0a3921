#include "Pantalles/Resultats.h"

#include <algorithm>

namespace {

// An optional part of the reply whose any fault reads as none.
template <typename T> std::optional<T> sensePega(const Lector &l, const char *clau)
{
    try {
        return l.opcional<T>(clau);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

ReaccioPreu ReaccioPreu::descodifica(const Lector &l)
{
    return {l.requerit<double>("pct"), l.requerit<QString>("des"), l.requerit<QString>("fins"),
        l.requerit<qint64>("sessions")};
}

ResultatDelDia ResultatDelDia::descodifica(const Lector &l)
{
    ResultatDelDia r;
    r.simbol = l.requerit<QString>("simbol");
    r.nom = l.requerit<QString>("nom");
    r.moment = l.requerit<QString>("moment");
    r.trimestre = l.requerit<QString>("trimestre");
    r.bpa = l.opcional<double>("bpa");
    r.previst = l.opcional<double>("previst");
    r.sorpresa = l.opcional<double>("sorpresa");
    r.capitalitzacio = l.opcional<double>("capitalitzacio");
    r.reaccio = l.opcional<ReaccioPreu>("reaccio");
    r.logo = l.opcional<QString>("logo");
    r.inicial = l.opcional<QString>("inicial");
    r.meu = l.opcional<bool>("meu");
    return r;
}

DiaResultatsEmpreses DiaResultatsEmpreses::descodifica(const Lector &l)
{
    DiaResultatsEmpreses d;
    d.dia = l.requerit<QString>("dia");
    d.files = l.llistaTolerant<ResultatDelDia>("files");
    d.amagats = l.o<qint64>("amagats", 0);
    d.error = l.o<bool>("error", false);
    return d;
}

ResumResultats ResumResultats::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("n"), l.requerit<qint64>("publicades"), l.requerit<qint64>("baten"),
        l.requerit<qint64>("meves")};
}

PantallaResultats PantallaResultats::descodifica(const Lector &l)
{
    PantallaResultats p;
    p.pestanya = l.o<QString>("pestanya", QStringLiteral("avui"));
    p.minim = l.o<qint64>("minim", 0);
    p.meves = l.o<qint64>("meves", 0);
    p.avui = l.o<QString>("avui", {});
    p.dies = l.llistaTolerant<DiaResultatsEmpreses>("dies");
    p.resum = sensePega<ResumResultats>(l, "resum");
    p.font = l.o<QString>("font", {});
    return p;
}

TrimestreResultats TrimestreResultats::descodifica(const Lector &l)
{
    TrimestreResultats t;
    t.dia = l.requerit<QString>("dia");
    t.moment = l.opcional<QString>("moment");
    t.trimestre = l.opcional<QString>("trimestre");
    t.bpa = l.opcional<double>("bpa");
    t.previst = l.opcional<double>("previst");
    t.sorpresa = l.opcional<double>("sorpresa");
    t.reaccio = l.opcional<ReaccioPreu>("reaccio");
    t.ingressos = l.opcional<double>("ingressos");
    t.sec = l.opcional<QString>("sec");
    t.quan = l.opcional<QString>("quan");
    t.ajustat = l.opcional<double>("ajustat");
    t.ingressosAny = l.opcional<double>("ingressos_any");
    return t;
}

ProperaPresentacio ProperaPresentacio::descodifica(const Lector &l)
{
    return {l.requerit<QString>("dia"), l.opcional<QString>("moment"), l.opcional<double>("previst"),
        l.opcional<double>("analistes"), l.opcional<bool>("estimada")};
}

XipSorpresa XipSorpresa::descodifica(const Lector &l)
{
    return {l.requerit<QString>("dia"), l.requerit<QString>("etiqueta"), l.requerit<double>("sorpresa")};
}

SorpresesResultats SorpresesResultats::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("superats"), l.requerit<qint64>("n"), l.requerit<QList<XipSorpresa>>("xips")};
}

ResultatsValor ResultatsValor::descodifica(const Lector &l)
{
    ResultatsValor r;
    r.t = l.o<QString>("t", {});
    r.nom = l.o<QString>("nom", {});
    r.files = l.llistaTolerant<TrimestreResultats>("files");
    r.propera = sensePega<ProperaPresentacio>(l, "propera");
    r.franja = sensePega<TrimestreResultats>(l, "franja");
    r.divisa = l.o<QString>("divisa", {});
    r.font = l.o<QString>("font", {});
    r.errors = sensePega<QStringList>(l, "errors").value_or(QStringList{});
    r.sorpreses = sensePega<SorpresesResultats>(l, "sorpreses");
    return r;
}

bool ResultatsValor::ambAjustats() const
{
    return std::any_of(
        files.cbegin(), files.cend(), [](const TrimestreResultats &t) { return t.ajustat.has_value(); });
}
