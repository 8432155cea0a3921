#include "Pantalles/Mapa.h"

Caixa Caixa::descodifica(const Lector &l)
{
    return {l.requerit<QString>("tipus"), l.requerit<double>("x"), l.requerit<double>("y"),
        l.requerit<double>("w"), l.requerit<double>("h"), l.opcional<QString>("name"), l.opcional<double>("cap"),
        l.opcional<double>("change"), l.opcional<QString>("ticker"), l.opcional<QString>("sector"),
        l.opcional<QString>("industry"), l.opcional<double>("price"), l.opcional<double>("ref")};
}

PantallaMapa PantallaMapa::descodifica(const Lector &l)
{
    PantallaMapa r;
    r.caixes = l.llistaTolerant<Caixa>("caixes");
    r.ts = l.o<double>("ts", 0);
    r.titol = l.o<QString>("titol", {});
    r.unitat = l.o<QString>("unitat", {});
    r.escala = l.o<double>("escala", 3);
    r.directe = l.o<QHash<QString, QString>>("directe", {});
    r.font = l.o<QString>("font", {});
    r.resum = l.opcional<ResumMapa>("resum");
    r.subtitolText = l.o<QString>("subtitol_text", {});
    r.subtitol2Text = l.opcional<QString>("subtitol2_text");
    r.buitText = l.o<QString>("buit_text", {});
    r.urlJson = l.o<QString>("url_json", QStringLiteral("mapa.json"));
    r.baixant = l.o<bool>("baixant", false);
    r.cada = l.opcional<double>("cada");
    r.area = l.opcional<QString>("area");
    r.sector = l.opcional<QString>("sector");
    r.sectorNom = l.opcional<QString>("sector_nom");
    r.moneda = l.o<Moneda>("moneda", Moneda::eur);
    return r;
}
