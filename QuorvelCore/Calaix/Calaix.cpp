#include "Calaix/Calaix.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the same number, whole numbers with
// one zero after the point ("0.0", "65000.0", "0.5").
QString textLlegible(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1String(".0");
    return s;
}

} // namespace

CarteraBreu CarteraBreu::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("id"), l.requerit<QString>("nom")};
}

OperarEstat OperarEstat::descodifica(const Lector &l)
{
    return {l.requerit<bool>("actiu"), l.requerit<double>("sostre")};
}

PosicioCalaix PosicioCalaix::descodifica(const Lector &l)
{
    PosicioCalaix p;
    p.simbol = l.requerit<QString>("simbol");
    p.costat = l.requerit<QString>("costat");
    p.mida = l.requerit<double>("mida");
    p.nocional = l.requerit<double>("nocional");
    p.entrada = l.requerit<double>("entrada");
    p.marca = l.requerit<double>("marca");
    p.palanca = l.requerit<double>("palanca");
    p.marge = l.requerit<double>("marge");
    p.liquidacio = l.requerit<double>("liquidacio");
    p.objectiu = l.opcional<double>("objectiu");
    p.stop = l.opcional<double>("stop");
    p.resultat = l.requerit<double>("resultat");
    p.resultatPct = l.requerit<double>("resultat_pct");
    p.realitzat = l.requerit<double>("realitzat");
    p.grafic = l.requerit<QString>("grafic");
    return p;
}

QString OrdrePendent::id() const
{
    return simbol + QLatin1Char('|') + mena + QLatin1Char('|') + textLlegible(preu.value_or(0)) + QLatin1Char('|')
        + textLlegible(mida);
}

OrdrePendent OrdrePendent::descodifica(const Lector &l)
{
    return {l.requerit<QString>("simbol"), l.requerit<QString>("costat"), l.requerit<QString>("mena"),
        l.requerit<double>("mida"), l.opcional<double>("preu"), l.requerit<bool>("redueix"),
        l.requerit<QString>("grafic")};
}

PosicioSpot PosicioSpot::descodifica(const Lector &l)
{
    PosicioSpot p;
    p.actiu = l.requerit<QString>("actiu");
    p.nom = l.o<QString>("nom", p.actiu);
    p.quantitat = l.requerit<double>("quantitat");
    p.marca = l.opcional<double>("marca");
    p.valor = l.opcional<double>("valor");
    p.entrada = l.opcional<double>("entrada");
    p.resultat = l.opcional<double>("resultat");
    p.resultatPct = l.opcional<double>("resultat_pct");
    p.grafic = l.requerit<QString>("grafic");
    return p;
}

ConnectorCalaix ConnectorCalaix::descodifica(const Lector &l)
{
    ConnectorCalaix c;
    c.id = l.requerit<QString>("id");
    c.nom = l.requerit<QString>("nom");
    c.error = l.requerit<QString>("error");
    c.avis = l.requerit<QString>("avis");
    c.pols = l.requerit<qint64>("pols");
    c.spot = l.requerit<QMap<QString, double>>("spot");
    c.spotPosicions = l.o<QList<PosicioSpot>>("spot_posicions", {});
    c.spotPetits = l.o<QList<PosicioSpot>>("spot_petits", {});
    c.llindarPols = l.opcional<double>("llindar_pols");
    c.futurs = l.requerit<QList<PosicioCalaix>>("futurs");
    c.ordres = l.requerit<QList<OrdrePendent>>("ordres");
    return c;
}

OrdreHistorial OrdreHistorial::descodifica(const Lector &l)
{
    OrdreHistorial o;
    o.quan = l.requerit<QString>("quan");
    o.exchange = l.requerit<QString>("exchange");
    o.simbol = l.requerit<QString>("simbol");
    o.costat = l.requerit<QString>("costat");
    o.quantitat = l.requerit<double>("quantitat");
    o.tipus = l.requerit<QString>("tipus");
    o.preu = l.opcional<double>("preu");
    o.euros = l.requerit<double>("euros");
    o.prova = l.requerit<qint64>("prova");
    o.error = l.requerit<QString>("error");
    return o;
}

Calaix Calaix::descodifica(const Lector &l)
{
    return {l.opcional<CarteraBreu>("cartera"), l.requerit<qint64>("total"),
        l.requerit<QList<ConnectorCalaix>>("connectors"), l.requerit<OperarEstat>("operar"),
        l.requerit<QList<OrdreHistorial>>("historial")};
}
