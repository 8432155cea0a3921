/*
 * Turns a long-position drawing into a buy limit order at its entry price, and decides whether the
 * drawing's editor offers to send it.
 */
#include "Ordres/EntradaDePosicio.h"

#include "Figures/EditorFigura.h"
#include "Figures/Operacions.h"
#include "Fonaments/Formatadors.h"

#include <algorithm>
#include <cmath>

namespace EditorFigura {

double preuPreparat(double preu, int decimals)
{
    // Negative decimals count as 0. With 2 decimals, 1.239 becomes 123.9, rounds to 124 and gives
    // 1.24.
    const double escala = std::pow(10.0, std::max(decimals, 0));
    return std::round(preu * escala) / escala;
}

double quantitatPreparada(double unitats)
{
    return quantitatArrodonidaAvall(unitats, decimalsDeLlista(unitats));
}

bool mostraEnviament(const Figure &f, const std::optional<OperarInfo> &info, bool sensOperar)
{
    if (f.mena != QLatin1String("llarg") || sensOperar || !info || !info->actiu || info->demo
        || info->operables.isEmpty())
        return false;
    const auto pos = posicio(f);
    return pos && pos->unitats && !riscNul(*pos);
}

std::optional<PeticioOrdre> peticioEntrada(const Figure &f, int decimals, const QString &simbol)
{
    // The same tests as in mostraEnviament, repeated because this can be called without it; the
    // ident is left for order entry to choose.
    const auto pos = posicio(f);
    if (!pos || !pos->unitats || riscNul(*pos))
        return std::nullopt;
    PeticioOrdre r;
    r.simbol = simbolPerOperar(simbol);
    r.costat = QStringLiteral("buy");
    r.tipus = QStringLiteral("limit");
    r.quantitat = quantitatPreparada(*pos->unitats);
    r.preu = preuPreparat(pos->entrada, decimals);
    r.prova = true;
    return r;
}

} // namespace EditorFigura
