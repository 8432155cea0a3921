#include "Fonaments/Tic.h"

std::optional<SessioTic> sessioTicDe(qint64 valor)
{
    if (valor < 0 || valor > 3)
        return std::nullopt;
    return static_cast<SessioTic>(valor);
}

int valorBrut(SessioTic s)
{
    return static_cast<int>(s);
}

bool foraDHores(SessioTic s)
{
    return s != SessioTic::regular;
}

QString rotul(SessioTic s)
{
    switch (s) {
    case SessioTic::pre:
        return QStringLiteral("Pre");
    case SessioTic::regular:
        return {};
    case SessioTic::post:
    case SessioTic::estesa:
        return QStringLiteral("Post");
    }
    return {};
}

Cotitzacio Cotitzacio::descodifica(const Lector &l)
{
    return {l.opcional<double>("preu"), l.opcional<double>("canvi"), l.opcional<QString>("moneda")};
}

SessioTic ForaHoresRemota::sessioTic() const
{
    return sessio == QLatin1String("pre") ? SessioTic::pre : SessioTic::post;
}

ForaHoresRemota ForaHoresRemota::descodifica(const Lector &l)
{
    ForaHoresRemota r;
    r.sessio = l.requerit<QString>("sessio");
    r.preu = l.requerit<double>("preu");
    r.canviPct = l.requerit<double>("canvi_pct");
    r.quan = l.requerit<qint64>("quan");
    return r;
}

std::optional<double> canviViu(double preu, const std::optional<Cotitzacio> &servidor)
{
    if (!servidor || !servidor->preu || !servidor->canvi)
        return std::nullopt;
    const double p = *servidor->preu;
    const double c = *servidor->canvi;
    if (!(p > 0) || !(c > -100))
        return std::nullopt;
    const double tancament = p / (1 + c / 100);
    return (preu / tancament - 1) * 100;
}
