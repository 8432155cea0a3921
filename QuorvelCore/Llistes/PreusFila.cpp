/*
 * Chooses the price and the change a row shows, looking up each symbol in the live maps first and
 * in the quotes second. Any source may be null. A live price without a live change gets one
 * computed from the quote.
 */
#include "Llistes/PreusFila.h"

#include "Fonaments/Formatadors.h"

#include <algorithm>
#include <cmath>

int decimalsPreuFila(double preu)
{
    if (std::abs(preu) >= 10000)
        return 0;
    // Six decimals at most, however small the price.
    return std::min(decimalsDeLlista(preu), 6);
}

std::optional<double> preuDeFila(const QString &simbol, const FontsPreu &f)
{
    if (f.viusPreus) {
        const auto it = f.viusPreus->constFind(simbol);
        if (it != f.viusPreus->constEnd())
            return *it;
    }
    if (f.cotitzacions) {
        const auto it = f.cotitzacions->constFind(simbol);
        if (it != f.cotitzacions->constEnd())
            return it->preu;
    }
    return std::nullopt;
}

QString textPreu(const QString &simbol, const FontsPreu &f, const QLocale &locale)
{
    const auto p = preuDeFila(simbol, f);
    if (!p)
        return QStringLiteral("·");
    return formataPreu(*p, decimalsPreuFila(*p), locale);
}

std::optional<double> canviDe(const QString &simbol, const FontsPreu &f)
{
    if (f.viusCanvis) {
        const auto it = f.viusCanvis->constFind(simbol);
        if (it != f.viusCanvis->constEnd())
            return *it;
    }
    const Cotitzacio *q = nullptr;
    if (f.cotitzacions) {
        const auto it = f.cotitzacions->constFind(simbol);
        if (it != f.cotitzacions->constEnd())
            q = &*it;
    }
    if (f.viusPreus) {
        const auto it = f.viusPreus->constFind(simbol);
        if (it != f.viusPreus->constEnd()) {
            const double p = *it;
            if (!q)
                return std::nullopt;
            if (!q->preu)
                return q->canvi;
            if (!q->canvi)
                return std::nullopt;
            // Undoes the quote's change to find its reference price, then measures the live price
            // against it. A quote of 110 at +10 gives 100, so a live 121 shows +21. A change of
            // -100 would make the divisor zero, hence the guard.
            if (*q->preu > 0 && *q->canvi > -100)
                return (p / (*q->preu / (*q->canvi / 100 + 1)) - 1) * 100;
            return q->canvi;
        }
    }
    return q ? q->canvi : std::nullopt;
}
