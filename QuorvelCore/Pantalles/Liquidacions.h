#pragma once

// The liquidation map's record: for one pair and one range, the liquidation
// volume by time column and price row, the price candles of the same
// columns, the current price and the largest walls above and below it.
// A missing or null key takes its default; a key of the wrong type, or a
// bad element of any list, fails the whole reply (no row is dropped). A
// wall's three keys are required, and so is the current price of a reply
// that reports no problem: without it the reply is not a map at all (the
// screen would show "now 0" and "no data yet" for a broken answer).

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QList>
#include <QString>

#include <optional>

struct FrescorLiquidacions {
    QString estat = QStringLiteral("cap");
    QString edatText; // ready to show

    bool operator==(const FrescorLiquidacions &) const = default;
    static FrescorLiquidacions descodifica(const Lector &l);
};

struct DadesLiquidacions {
    QList<double> quan; // ms since 1970 UTC, one per column
    QList<double> preus; // one per row, lowest first
    QList<QList<double>> graella; // [column][row]
    QList<QList<double>> espelmes; // [open, high, low, close] per column
    double maxim = 0;
    bool oiOk = true;
    bool ratiOk = true;
    double foraPct = 0;
    std::optional<double> ts;

    bool operator==(const DadesLiquidacions &) const = default;
    static DadesLiquidacions descodifica(const Lector &l);
};

struct Mur {
    double preu = 0;
    double milions = 0; // millions of US dollars
    double dist = 0; // percent from the current price

    bool operator==(const Mur &) const = default;
    static Mur descodifica(const Lector &l)
    {
        return {l.requerit<double>("preu"), l.requerit<double>("milions"), l.requerit<double>("dist")};
    }
};

struct PantallaLiquidacions {
    QString simbol = QStringLiteral("BTCUSDT");
    QString rang = QStringLiteral("7d");
    QStringList simbols;
    QStringList rangs;
    FrescorLiquidacions frescor;
    std::optional<DadesLiquidacions> dades;
    QString error;
    bool oiOk = true;
    double foraPct = 0;
    double ara = 0;
    std::optional<Mur> sobre;
    std::optional<Mur> sota;
    Moneda moneda = Moneda::eur;

    bool operator==(const PantallaLiquidacions &) const = default;
    static PantallaLiquidacions descodifica(const Lector &l);
};
