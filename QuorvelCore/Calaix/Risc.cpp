#include "Calaix/Risc.h"

#include <algorithm>
#include <cmath>

std::optional<ResultatRisc> calculaRisc(double compte, double riscPct, double entrada, double stop,
    std::optional<double> objectiu, double palanca)
{
    using std::isfinite;
    if (!isfinite(compte) || !isfinite(riscPct) || !isfinite(entrada) || !isfinite(stop)
        || !isfinite(palanca))
        return std::nullopt;
    if (!(compte > 0) || !(riscPct > 0) || !(entrada > 0) || !(stop > 0) || !(palanca >= 1)
        || entrada == stop)
        return std::nullopt;
    ResultatRisc r;
    r.esLlarg = entrada > stop;
    r.riscDiners = compte * riscPct / 100;
    r.distancia = std::fabs(entrada - stop) / entrada;
    r.nocional = r.riscDiners / r.distancia;
    r.quantitat = r.nocional / entrada;
    r.marge = r.nocional / palanca;
    r.palancaMinima = std::max(r.nocional / compte, 1.0);
    r.margeInsuficient = r.marge > compte;
    r.liquidacio = r.esLlarg ? entrada * (1 - 1 / palanca) : entrada * (1 + 1 / palanca);
    if (objectiu && isfinite(*objectiu) && *objectiu > 0
        && (r.esLlarg ? *objectiu > entrada : *objectiu < entrada)) {
        r.benefici = r.quantitat * std::fabs(*objectiu - entrada);
        r.ratio = *r.benefici / r.riscDiners;
    }
    return r;
}

std::optional<double> riscDePosicio(double entrada, std::optional<double> stop, double mida)
{
    if (!stop || !std::isfinite(entrada) || !std::isfinite(*stop) || !(entrada > 0) || !(*stop > 0)
        || !std::isfinite(mida) || mida == 0)
        return std::nullopt;
    return std::fabs((entrada - *stop) * mida);
}
