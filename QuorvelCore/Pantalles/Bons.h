#pragma once

// The bonds and rates screen's record: the euro and US yield curves (today,
// a month ago, a year ago, with their ten-year minus two-year slope), the
// ten-year yields of European countries with their spread against Germany,
// the monthly history of some spreads and the central banks' official
// rates. Lenient at the top: a bad curve, row or history stays inside its
// part; only a country or rate list that is not a list fails the reply.
// Yields travel in percent, their changes in percentage points and spreads
// in basis points; the client computes none of them.

#include "Fonaments/Descodifica.h"
#include "Fonaments/SerieDates.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One maturity of a curve.
struct PuntCorba {
    QString termini; // "2Y", shown as sent; the row's identity
    std::optional<double> ara, faUnMes, faUnAny;

    const QString &id() const { return termini; }
    bool operator==(const PuntCorba &) const = default;
    static PuntCorba descodifica(const Lector &l)
    {
        return {l.requerit<QString>("termini"), l.opcional<double>("ara"), l.opcional<double>("fa_un_mes"),
            l.opcional<double>("fa_un_any")};
    }
};

struct CorbaTipus {
    QList<PuntCorba> punts;
    QString data;
    std::optional<double> pendent; // 10Y - 2Y, percentage points

    bool operator==(const CorbaTipus &) const = default;
    static CorbaTipus descodifica(const Lector &l)
    {
        return {
            l.llistaTolerant<PuntCorba>("punts"), l.o<QString>("data", {}), l.opcional<double>("pendent")};
    }
};

// One country's ten-year debt.
struct DeutePais {
    QString pais; // code; the row's identity
    QString nom; // looked up with tr before it is shown
    QString mes;
    double ara = 0;
    std::optional<double> canviMes, canviAny; // percentage points
    std::optional<double> prima; // basis points; none for the reference

    const QString &id() const { return pais; }
    bool operator==(const DeutePais &) const = default;
    static DeutePais descodifica(const Lector &l)
    {
        return {l.requerit<QString>("pais"), l.requerit<QString>("nom"), l.requerit<QString>("mes"),
            l.requerit<double>("ara"), l.opcional<double>("canvi_mes"), l.opcional<double>("canvi_any"),
            l.opcional<double>("prima")};
    }
};

struct TipusOficial {
    QString nom; // looked up with tr; the row's identity
    double valor = 0;
    QString data;

    const QString &id() const { return nom; }
    bool operator==(const TipusOficial &) const = default;
    static TipusOficial descodifica(const Lector &l)
    {
        return {l.requerit<QString>("nom"), l.requerit<double>("valor"), l.requerit<QString>("data")};
    }
};

struct PantallaBons {
    std::optional<CorbaTipus> eur, usd;
    QList<DeutePais> paisos;
    // Country code -> monthly spread, dated the first of each month.
    QMap<QString, SerieTemporal> historiaPrima;
    QList<TipusOficial> oficials;

    bool operator==(const PantallaBons &) const = default;
    static PantallaBons descodifica(const Lector &l);
};
