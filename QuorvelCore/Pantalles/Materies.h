#pragma once

// The commodities screen's record: continuous futures by group. Groups and
// rows are read one by one and a failing one is dropped; a `grups` that is
// present but not a list fails the reply.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

struct FuturMateria {
    QString simbol; // the symbol the chart terminal opens
    QString nom;
    QString borsa;
    std::optional<double> preu;
    std::optional<double> canvi;
    std::optional<double> r1s;
    std::optional<double> r1m;
    std::optional<double> enguany;
    std::optional<double> r1a;
    std::optional<double> r3a;
    double mida = 0;
    QString unitatMida;
    double tic = 0;
    double valorTic = 0;
    QString unitatPreu;
    std::optional<double> valorContracte; // US dollars

    bool operator==(const FuturMateria &) const = default;
    static FuturMateria descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.requerit<QString>("nom"), l.requerit<QString>("borsa"),
            l.opcional<double>("preu"), l.opcional<double>("canvi"), l.opcional<double>("r1s"),
            l.opcional<double>("r1m"), l.opcional<double>("enguany"), l.opcional<double>("r1a"),
            l.opcional<double>("r3a"), l.requerit<double>("mida"), l.requerit<QString>("unitat_mida"),
            l.requerit<double>("tic"), l.requerit<double>("valor_tic"), l.requerit<QString>("unitat_preu"),
            l.opcional<double>("valor_contracte")};
    }
};

struct GrupMateries {
    QString grup;
    QList<FuturMateria> files;

    bool operator==(const GrupMateries &) const = default;
    static GrupMateries descodifica(const Lector &l)
    {
        return {l.requerit<QString>("grup"), l.llistaTolerant<FuturMateria>("files")};
    }
};

struct PantallaMateries {
    QList<GrupMateries> grups;

    bool operator==(const PantallaMateries &) const = default;
    static PantallaMateries descodifica(const Lector &l) { return {l.llistaTolerant<GrupMateries>("grups")}; }
};
