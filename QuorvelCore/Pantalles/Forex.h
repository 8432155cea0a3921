#pragma once

// The forex screen's record: the pairs shown as cards, the tables of majors
// and crosses, the relative strength by currency and the cross-rate matrix.
// Read strictly: any key of the wrong type, or one bad element of any list,
// fails the whole reply.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QList>
#include <QString>

#include <optional>

// One currency pair, identified by `parell` (its live quotes are kept
// under it).
struct TargetaForex {
    QString parell;
    std::optional<QString> base;
    std::optional<QString> contra;
    std::optional<QString> yahoo; // the stream's symbol, also the terminal's
    std::optional<QString> logoBase;
    std::optional<QString> logoContra;
    std::optional<QString> nom;
    std::optional<double> preu;
    std::optional<double> anterior;
    std::optional<qint64> decimals;
    std::optional<double> canvi;
    std::optional<bool> vell;
    std::optional<double> max;
    std::optional<double> min;
    std::optional<double> moviment;
    std::optional<QList<double>> punts;

    // The decimals its prices show with: the record's when they make sense,
    // else 4 (a formatter asked for hundreds of decimals would print junk).
    int decimalsMostrats() const;
    // "EUR/USD"; an absent code reads as empty.
    QString etiqueta() const;
    // The symbol the chart terminal opens: `yahoo`, else base + counter +
    // "=X"; nothing when there is neither a symbol nor a code.
    std::optional<QString> simbolTerminal() const;

    bool operator==(const TargetaForex &) const = default;
    static TargetaForex descodifica(const Lector &l);
};

struct ForcaRelativa {
    QString moneda;
    std::optional<double> canvi;
    std::optional<qint64> n;
    std::optional<QString> logo;

    bool operator==(const ForcaRelativa &) const = default;
    static ForcaRelativa descodifica(const Lector &l)
    {
        return {l.requerit<QString>("moneda"), l.opcional<double>("canvi"), l.opcional<qint64>("n"),
            l.opcional<QString>("logo")};
    }
};

// One row of the matrix: one unit of `moneda` in each column's currency; a
// null is an empty cell.
struct FilaMatriu {
    QString moneda;
    std::optional<QString> logo;
    QList<std::optional<double>> valors;

    bool operator==(const FilaMatriu &) const = default;
    static FilaMatriu descodifica(const Lector &l)
    {
        return {l.requerit<QString>("moneda"), l.opcional<QString>("logo"),
            l.requerit<QList<std::optional<double>>>("valors")};
    }
};

struct MatriuForex {
    QStringList monedes;
    QList<FilaMatriu> files;
    std::optional<bool> completa;

    // The logo of a column's currency: that of the first row of the same
    // currency.
    std::optional<QString> logoDe(const QString &codi) const;

    bool operator==(const MatriuForex &) const = default;
    static MatriuForex descodifica(const Lector &l)
    {
        return {l.requerit<QList<QString>>("monedes"), l.requerit<QList<FilaMatriu>>("files"),
            l.opcional<bool>("completa")};
    }
};

struct PantallaForex {
    QList<TargetaForex> targetes;
    QList<TargetaForex> majors;
    QList<TargetaForex> creuats;
    QList<ForcaRelativa> relatiu;
    std::optional<MatriuForex> matriu;
    Moneda moneda;

    // The pairs to follow live: cards then crosses, by `parell`, each to its
    // stream symbol; a pair without one is left out, a later one wins.
    QHash<QString, QString> parellsDirecte() const;

    bool operator==(const PantallaForex &) const = default;
    static PantallaForex descodifica(const Lector &l)
    {
        return {l.requerit<QList<TargetaForex>>("targetes"), l.requerit<QList<TargetaForex>>("majors"),
            l.requerit<QList<TargetaForex>>("creuats"), l.requerit<QList<ForcaRelativa>>("relatiu"),
            l.opcional<MatriuForex>("matriu"), l.requerit<Moneda>("moneda")};
    }
};
