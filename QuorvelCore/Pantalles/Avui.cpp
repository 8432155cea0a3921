/*
 * Turns one JSON object into an economic release, reading it key by key. The time alone is
 * required; the rest are read as optional, so a release without its figures still decodes.
 */
#include "Pantalles/Avui.h"

Esdeveniment Esdeveniment::descodifica(const Lector &l)
{
    Esdeveniment e;
    e.quan = l.requerit<QString>("quan");
    e.pais = l.opcional<QString>("pais");
    e.bandera = l.opcional<QString>("bandera");
    e.moneda = l.opcional<QString>("moneda");
    e.titol = l.opcional<QString>("titol");
    e.periode = l.opcional<QString>("periode");
    e.unitat = l.opcional<QString>("unitat");
    e.real = l.opcional<double>("real");
    e.previst = l.opcional<double>("previst");
    e.anterior = l.opcional<double>("anterior");
    e.pes = l.opcional<qint64>("pes");
    e.importancia = l.opcional<QString>("importancia");
    e.font = l.opcional<QString>("font");
    e.desviacio = l.opcional<QString>("desviacio");
    e.hora = l.opcional<QString>("hora");
    // Here alone the JSON key and the field's name differ.
    e.quanCurt = l.opcional<QString>("quan_curt");
    return e;
}
