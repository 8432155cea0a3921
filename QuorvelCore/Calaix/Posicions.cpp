#include "Calaix/Posicions.h"

PosicioFutur PosicioFutur::descodifica(const Lector &l)
{
    PosicioFutur p;
    p.simbol = l.requerit<QString>("simbol");
    p.costat = l.requerit<QString>("costat");
    p.mida = l.requerit<double>("mida");
    p.entrada = l.requerit<double>("entrada");
    p.marca = l.requerit<double>("marca");
    p.palanca = l.requerit<double>("palanca");
    p.objectiu = l.opcional<double>("objectiu");
    p.stop = l.opcional<double>("stop");
    p.resultat = l.requerit<double>("resultat");
    p.grafic = l.requerit<QString>("grafic");
    return p;
}

ConnectorEstat ConnectorEstat::descodifica(const Lector &l)
{
    ConnectorEstat c;
    c.id = l.requerit<QString>("id");
    c.nom = l.requerit<QString>("nom");
    c.error = l.requerit<QString>("error");
    c.avis = l.requerit<QString>("avis");
    c.pols = l.requerit<qint64>("pols");
    c.spot = l.requerit<QMap<QString, double>>("spot");
    c.futurs = l.requerit<QList<PosicioFutur>>("futurs");
    return c;
}

Posicions Posicions::descodifica(const Lector &l)
{
    return {l.requerit<QList<ConnectorEstat>>("connectors"), l.requerit<QList<OrdreHistorial>>("historial")};
}
