#pragma once

// One position's ledger as the backend computes it: the position in short,
// its dated operations, the operation types the backend offers, and the
// statement (lots, cost, realised result) with its warnings. The reply of the
// ledger screen and of its three actions; and the body that adds one
// operation.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct PosicioBreu {
    qint64 id = 0;
    std::optional<QString> ticker;
    std::optional<QString> label;
    std::optional<QString> platform;
    std::optional<double> quantity;
    std::optional<double> avgPrice;
    std::optional<QString> currency;
    std::optional<QString> costCurrency;
    std::optional<QString> origen;
    std::optional<QString> createdAt;
    bool operator==(const PosicioBreu &) const = default;
    static PosicioBreu descodifica(const Lector &l);
};

struct Moviment {
    qint64 id = 0;
    QString data; // yyyy-MM-dd
    QString tipus;
    std::optional<double> quantitat; // a split's factor; a dividend's units
    std::optional<double> preu; // a dividend's amount per unit; a lone fee's amount
    std::optional<QString> moneda;
    std::optional<double> canvi; // units of `moneda` that one euro bought that day
    std::optional<double> comissio;
    std::optional<QString> nota;
    bool operator==(const Moviment &) const = default;
    static Moviment descodifica(const Lector &l);
};

struct TipusMoviment {
    qint64 signe = 0;
    QString nom;
    bool operator==(const TipusMoviment &) const = default;
    static TipusMoviment descodifica(const Lector &l)
    {
        return {l.requerit<qint64>("signe"), l.requerit<QString>("nom")};
    }
};

// One warning of the statement, already filled and translated.
struct AvisEstat {
    QString text;
    bool operator==(const AvisEstat &) const = default;
};

struct EstatMoviments {
    std::optional<double> quantitat;
    std::optional<double> costEur;
    std::optional<double> preuMitja;
    std::optional<QString> moneda;
    std::optional<double> realitzatEur;
    std::optional<double> dividendsEur;
    std::optional<double> comissionsEur;
    std::optional<qint64> lots;
    QList<AvisEstat> avisos;
    bool operator==(const EstatMoviments &) const = default;
    static EstatMoviments descodifica(const Lector &l);
};

struct PantallaMoviments {
    std::optional<PosicioBreu> posicio;
    QList<Moviment> moviments;
    QMap<QString, TipusMoviment> tipus;
    std::optional<EstatMoviments> estat;
    QString avui;
    std::optional<QString> error;
    Moneda moneda = Moneda::eur;
    bool operator==(const PantallaMoviments &) const = default;
    static PantallaMoviments descodifica(const Lector &l);

    // The seven codes in the order the add form offers them first.
    static const QStringList ordreWeb;
    // The offered codes: those of `ordreWeb` in its order, then the others in
    // code point order.
    QStringList ordreTipus() const;
};

// The body of one operation added to a ledger. Key order carries no meaning.
struct PeticioMoviment {
    qint64 posicio = 0;
    QString data;
    QString tipus;
    double quantitat = 0;
    std::optional<double> preu;
    QString moneda;
    std::optional<double> canvi;
    std::optional<double> comissio;
    QString nota;
    bool operator==(const PeticioMoviment &) const = default;
    // Throws ErrorCodificacio for a number that is not finite.
    QJsonObject json() const;
};
