#include "Pantalles/PantallaMercats.h"

CotitzacioMercat CotitzacioMercat::descodifica(const Lector &l)
{
    return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.opcional<double>("preu"),
        l.opcional<double>("canvi"), l.opcional<QString>("index"), l.opcional<QString>("bandera"),
        l.opcional<bool>("vell"), l.opcional<QList<double>>("punts")};
}
