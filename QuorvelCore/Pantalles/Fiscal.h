#pragma once

// The tax report of one year: what the user realised with listed securities,
// operation by operation, the year's totals and the brackets of the savings
// tax scale. The backend computes every figure; this record is strict, so a
// malformed row fails the whole reply rather than hide an operation.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct FilaFiscal {
    QString nom;
    std::optional<QString> ticker;
    std::optional<QString> dia;
    std::optional<double> quantitat;
    std::optional<double> ingres;
    std::optional<double> cost;
    std::optional<double> resultat;
    std::optional<QString> bloqueig; // the repurchase that defers this loss
    std::optional<bool> traspas;
    std::optional<double> nomesDividend;
    bool operator==(const FilaFiscal &) const = default;
    static FilaFiscal descodifica(const Lector &l)
    {
        return {l.requerit<QString>("nom"), l.opcional<QString>("ticker"), l.opcional<QString>("dia"),
            l.opcional<double>("quantitat"), l.opcional<double>("ingres"), l.opcional<double>("cost"),
            l.opcional<double>("resultat"), l.opcional<QString>("bloqueig"), l.opcional<bool>("traspas"),
            l.opcional<double>("nomes_dividend")};
    }
};

struct ResumFiscal {
    std::optional<qint64> anyFiscal;
    QList<FilaFiscal> files;
    QStringList ambTraspas;
    std::optional<double> guanys;
    std::optional<double> perdues;
    std::optional<double> ajornades;
    std::optional<double> net;
    std::optional<double> dividends;
    std::optional<double> base;
    std::optional<double> quota;
    bool operator==(const ResumFiscal &) const = default;
    static ResumFiscal descodifica(const Lector &l)
    {
        return {l.opcional<qint64>("any"), l.requerit<QList<FilaFiscal>>("files"),
            l.requerit<QList<QString>>("amb_traspas"), l.opcional<double>("guanys"), l.opcional<double>("perdues"),
            l.opcional<double>("ajornades"), l.opcional<double>("net"), l.opcional<double>("dividends"),
            l.opcional<double>("base"), l.opcional<double>("quota")};
    }
};

struct Tram {
    std::optional<double> fins; // none for the last bracket
    std::optional<double> pct;
    bool operator==(const Tram &) const = default;
    static Tram descodifica(const Lector &l) { return {l.opcional<double>("fins"), l.opcional<double>("pct")}; }
};

struct PantallaFiscal {
    QList<qint64> anys;
    std::optional<qint64> anyTriat;
    std::optional<qint64> sense;
    std::optional<qint64> amb;
    std::optional<ResumFiscal> r;
    QList<Tram> trams;
    Moneda moneda;
    bool operator==(const PantallaFiscal &) const = default;
    static PantallaFiscal descodifica(const Lector &l)
    {
        return {l.requerit<QList<qint64>>("anys"), l.opcional<qint64>("any_"), l.opcional<qint64>("sense"),
            l.opcional<qint64>("amb"), l.opcional<ResumFiscal>("r"), l.requerit<QList<Tram>>("trams"),
            l.requerit<Moneda>("moneda")};
    }
};
