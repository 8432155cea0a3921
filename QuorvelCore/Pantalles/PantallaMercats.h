#pragma once

// The markets overview's record (the world's indices by region, the day's
// reference quotes, the S&P 500's sectors and three lists of its companies)
// and the record of an index's components. Lists are read row by row: a row
// that fails is dropped; the rows themselves are strict.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

// One quoted instrument: a world index or a reference quote.
struct CotitzacioMercat {
    QString simbol;
    QString nom;
    std::optional<double> preu;
    std::optional<double> canvi;
    std::optional<QString> index; // the components it opens, when not empty
    std::optional<QString> bandera;
    std::optional<bool> vell;
    std::optional<QList<double>> punts;

    bool operator==(const CotitzacioMercat &) const = default;
    static CotitzacioMercat descodifica(const Lector &l);
};

struct RegioMercats {
    QString regio;
    QList<CotitzacioMercat> files;

    bool operator==(const RegioMercats &) const = default;
    static RegioMercats descodifica(const Lector &l)
    {
        return {l.requerit<QString>("regio"), l.llistaTolerant<CotitzacioMercat>("files")};
    }
};

struct SectorMercat {
    QString sector; // the key the heat map filters by
    std::optional<double> canvi;
    qint64 n = 0;
    std::optional<QString> nom;

    QString nomMostrat() const { return nom.value_or(sector); }
    bool operator==(const SectorMercat &) const = default;
    static SectorMercat descodifica(const Lector &l)
    {
        return {l.requerit<QString>("sector"), l.opcional<double>("canvi"), l.requerit<qint64>("n"),
            l.opcional<QString>("nom")};
    }
};

// One company of an index.
struct ValorMercat {
    QString ticker;
    QString nom;
    std::optional<double> preu;
    std::optional<double> canvi;
    std::optional<double> cap;
    std::optional<QString> sector;
    std::optional<double> pes; // weight in its index, percent

    // Its share of the index's day change, in percentage points.
    std::optional<double> aporta() const
    {
        if (!canvi || !pes)
            return std::nullopt;
        return *canvi * *pes / 100;
    }
    bool operator==(const ValorMercat &) const = default;
    static ValorMercat descodifica(const Lector &l)
    {
        return {l.requerit<QString>("ticker"), l.requerit<QString>("nom"), l.opcional<double>("preu"),
            l.opcional<double>("canvi"), l.opcional<double>("cap"), l.opcional<QString>("sector"),
            l.opcional<double>("pes")};
    }
};

struct PantallaMercats {
    QList<RegioMercats> regions;
    QList<CotitzacioMercat> referencies;
    QList<SectorMercat> sectors;
    QList<ValorMercat> puja;
    QList<ValorMercat> baixa;
    QList<ValorMercat> grosses;

    bool operator==(const PantallaMercats &) const = default;
    static PantallaMercats descodifica(const Lector &l)
    {
        return {l.llistaTolerant<RegioMercats>("regions"), l.llistaTolerant<CotitzacioMercat>("referencies"),
            l.llistaTolerant<SectorMercat>("sectors"), l.llistaTolerant<ValorMercat>("puja"),
            l.llistaTolerant<ValorMercat>("baixa"), l.llistaTolerant<ValorMercat>("grosses")};
    }
};

// The components of one index; every key may be missing.
struct PantallaComponents {
    QString index;
    QString nom;
    QString simbol;
    QList<ValorMercat> files;
    qint64 puja = 0;
    qint64 baixa = 0;

    bool operator==(const PantallaComponents &) const = default;
    static PantallaComponents descodifica(const Lector &l)
    {
        return {l.o<QString>("index", {}), l.o<QString>("nom", {}), l.o<QString>("simbol", {}),
            l.llistaTolerant<ValorMercat>("files"), l.o<qint64>("puja", 0), l.o<qint64>("baixa", 0)};
    }
};

// A sector's count of stocks: "%@ valors", one in the singular.
QString textValorsSector(qint64 n);
