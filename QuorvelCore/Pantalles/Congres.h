#pragma once

// Records of the Congress trades screen: the screen record with the
// members' declared operations, the ranking of what they buy and sell and
// one line of figures per member; and the user's followed members with the
// directory of members that can be followed. The backend computes every
// figure; these only decode and compare.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One declared operation.
struct OpCongres {
    QString ticker;
    QString type; // as the declaration words it: containing "compra" is a purchase
    QString date;
    QString range; // the declared amount band
    std::optional<double> midpoint; // US dollars
    QString member;
    QString state; // state and district ("CA-12")
    QString docId; // the declaration that reported it; never shown
    std::optional<double> retorn; // percent since the operation
    bool operator==(const OpCongres &) const = default;
    bool esCompra() const { return type.contains(QLatin1String("compra")); }
    static OpCongres descodifica(const Lector &l);
};

// One ticker of the ranking.
struct FilaRankCongres {
    QString ticker;
    std::optional<double> compra;
    std::optional<double> venda;
    QStringList qui;
    std::optional<qint64> n;
    std::optional<double> net; // bought minus sold; never shown
    bool operator==(const FilaRankCongres &) const = default;
    static FilaRankCongres descodifica(const Lector &l);
};

struct RankCongres {
    QList<FilaRankCongres> compres;
    QList<FilaRankCongres> vendes;
    bool operator==(const RankCongres &) const = default;
    static RankCongres descodifica(const Lector &l);
};

// One member's figures.
struct Congressista {
    QString member;
    QString state;
    std::optional<qint64> n;
    std::optional<double> compra;
    std::optional<double> venda;
    QMap<QString, qint64> valors; // per ticker; never shown
    QString darrera;
    std::optional<double> net;
    std::optional<qint64> diferents;
    QStringList top;
    std::optional<qint64> mesurades;
    std::optional<qint64> encerts;
    std::optional<double> winrate; // percent
    std::optional<double> retornMitja; // percent
    bool operator==(const Congressista &) const = default;
    static Congressista descodifica(const Lector &l);
};

// The screen record "congres".
struct PantallaCongres {
    std::optional<QString> error;
    QList<OpCongres> ops;
    QString membre; // the filter the reply answers; empty: all members
    std::optional<RankCongres> rank;
    QList<Congressista> gent;
    QMap<QString, QString> noms; // security name by ticker
    QString vista = QStringLiteral("operacions");
    std::optional<qint64> declaracions;
    std::optional<qint64> llegides;
    bool baixant = false; // the backend is still reading declarations
    bool operator==(const PantallaCongres &) const = default;
    static PantallaCongres descodifica(const Lector &l);
};

struct CongressistaSeguit {
    QString membre;
    QString slug; // the server's short name; never shown
    bool vendes = false; // alerts on sales too
    bool operator==(const CongressistaSeguit &) const = default;
    const QString &id() const { return membre; }
    static CongressistaSeguit descodifica(const Lector &l);
};

struct MembreCongres {
    QString membre;
    QString state;
    bool operator==(const MembreCongres &) const = default;
    const QString &id() const { return membre; }
    static MembreCongres descodifica(const Lector &l);
};

// The members the user follows and every member that can be followed. A
// follow reply carries the whole new state; any bad element fails it.
struct CongresSeguits {
    QList<CongressistaSeguit> seguits;
    QList<MembreCongres> membres;
    bool operator==(const CongresSeguits &) const = default;
    // Whether the name is followed: exact, case-sensitive.
    bool segueix(const QString &membre) const;
    static CongresSeguits descodifica(const Lector &l);
};
