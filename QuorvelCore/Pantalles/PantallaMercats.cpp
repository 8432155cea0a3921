/*
 * Decodes one market quote, where only the symbol and name are required, and words a count of
 * values.
 */
#include "Pantalles/PantallaMercats.h"

#include "Fonaments/Idioma.h"

CotitzacioMercat CotitzacioMercat::descodifica(const Lector &l)
{
    return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.opcional<double>("preu"),
        l.opcional<double>("canvi"), l.opcional<QString>("index"), l.opcional<QString>("bandera"),
        l.opcional<bool>("vell"), l.opcional<QList<double>>("punts")};
}

QString textValorsSector(qint64 n)
{
    // Only 1 takes the singular; 0 uses the plural text.
    return n == 1 ? ::tr("1 valor") : ::tr("%@ valors", QString::number(n));
}
