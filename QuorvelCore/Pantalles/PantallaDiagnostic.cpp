/*
 * Decodes the analytics reply piece by piece, so that one unreadable section is emptied without
 * losing the others. The lists go through llista, which absorbs decoding errors; the sign-ups have
 * their own catch, and the currency has none.
 */
#include "Pantalles/PantallaDiagnostic.h"

namespace {

// A list whose absence, null or wrong type gives an empty list; bad rows
// are dropped.
template <typename T> QList<T> llista(const Lector &l, const char *clau)
{
    try {
        return l.llistaTolerant<T>(clau);
    } catch (const ErrorDescodificacio &) {
        return {};
    }
}

} // namespace

PantallaDiagnostic::Error PantallaDiagnostic::Error::descodifica(const Lector &l)
{
    // Every field is required, so a report lacking one throws and llista drops that row alone.
    return {l.requerit<qint64>("id"), l.requerit<QString>("quan"), l.requerit<QString>("ultim"),
        l.requerit<QString>("usuari"), l.requerit<QString>("origen"), l.requerit<QString>("versio"),
        l.requerit<QString>("pantalla"), l.requerit<QString>("missatge"), l.requerit<QString>("detall"),
        l.requerit<qint64>("vegades")};
}

PantallaDiagnostic::Altes PantallaDiagnostic::Altes::descodifica(const Lector &l)
{
    return {l.o<qint64>("n", 0), llista<Alta>(l, "ultimes")};
}

PantallaDiagnostic PantallaDiagnostic::descodifica(const Lector &l)
{
    PantallaDiagnostic d;
    d.errors = llista<Error>(l, "errors");
    d.usPantalles = llista<Compte>(l, "us_pantalles");
    d.usDies = llista<Dia>(l, "us_dies");
    d.visitesDies = llista<Dia>(l, "visites_dies");
    d.visitesRutes = llista<Ruta>(l, "visites_rutes");
    try {
        // A mistyped "n" throws past llista, so the catch resets the count and the sign-up list
        // together.
        d.altes = l.requerit<Altes>("altes");
    } catch (const ErrorDescodificacio &) {
        d.altes = {};
    }
    // The default covers an absent currency; an unreadable one throws to the caller.
    d.moneda = l.o<Moneda>("moneda", Moneda::eur);
    return d;
}
