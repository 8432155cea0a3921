/*
 * Looks the code up in a static table by an exact, case-sensitive match and translates the name
 * found; "ETF" in capitals matches no entry, so that code itself goes to the translation.
 */
#include "Pantalles/NomTipus.h"

#include "Fonaments/Idioma.h"

QString nomTipus(const QString &codi)
{
    static const struct {
        const char *codi;
        const char *nom;
    } noms[] = {
        {"accio", perTraduir("acció")},
        {"etf", perTraduir("ETF")},
        {"fons", perTraduir("fons#tipus")},
        {"cripto", perTraduir("cripto#tipus")},
        {"bo", perTraduir("bo#tipus")},
        {"efectiu", perTraduir("efectiu#tipus")},
        {"matèria", perTraduir("matèries primeres")},
    };
    for (const auto &n : noms)
        if (codi == QString::fromUtf8(n.codi))
            return ::tr(n.nom);
    return ::tr(codi);
}
