#pragma once

// The hits of one symbol search, the search kinds behind the filter chips,
// the state the terminal keeps for the search sheet, and the pure rules over
// them: filtering by kind, the flat order the keyboard walks, and when the
// sheet must say that nothing was found.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

// One hit; its identity is `simbol`.
struct ResultatCerca {
    QString simbol;
    std::optional<QString> curt;
    std::optional<QString> parell;
    QString descripcio;
    QString mena; // kind code: cripto, accio, etf, index, divisa, futur…
    QString casa;
    std::optional<QString> nom; // display name of the market
    QString logo;
    QString logo2;

    bool operator==(const ResultatCerca &) const = default;

    static ResultatCerca descodifica(const Lector &l)
    {
        return {l.requerit<QString>("simbol"), l.opcional<QString>("curt"), l.opcional<QString>("parell"),
            l.requerit<QString>("descripcio"), l.requerit<QString>("mena"), l.requerit<QString>("casa"),
            l.opcional<QString>("nom"), l.requerit<QString>("logo"), l.requerit<QString>("logo2")};
    }

    // The ticker shown: `curt` when present (even empty), else `parell`,
    // else the full symbol.
    QString tickerVisible() const { return curt ? *curt : parell ? *parell : simbol; }
    // The logo's fallback letter: the first character of the ticker shown.
    QString inicial() const;
    // `nom` when present and not empty, else `casa`; in upper case.
    QString etiquetaMercat() const { return (nom && !nom->isEmpty() ? *nom : casa).toUpper(); }
};

struct ResultatsCerca {
    QList<ResultatCerca> cripto;
    QList<ResultatCerca> materies;
    QList<ResultatCerca> borsa;
    QString errorBorsa; // the backend's text for the stock part of the search

    bool operator==(const ResultatsCerca &) const = default;

    // Strict: "cripto" and "borsa" required, and one bad hit fails the whole
    // reply; "materies" and "error_borsa" may be absent or null.
    static ResultatsCerca descodifica(const Lector &l)
    {
        return {l.requerit<QList<ResultatCerca>>("cripto"), l.o<QList<ResultatCerca>>("materies", {}),
            l.requerit<QList<ResultatCerca>>("borsa"), l.o<QString>("error_borsa", QString())};
    }

    // Commodities, then crypto-assets, then stock-exchange hits, each
    // filtered by `mena`.
    QList<ResultatCerca> plana(const QString &mena) const;
};

// One search kind; the empty code stands for all kinds.
struct MenaCerca {
    QString codi;
    QString nom; // Catalan source text, shown through tr
    bool operator==(const MenaCerca &) const = default;
};

// The kinds, in the order of the chips.
const QList<MenaCerca> &menesDeCerca();

// The hits of kind `mena`, in order; every hit for the empty code. The
// comparison is exact (case, spaces and accents count).
QList<ResultatCerca> filtra(const QList<ResultatCerca> &resultats, const QString &mena);

// What the terminal keeps of the search for its whole life.
struct EstatCerca {
    QString text;
    QString mena;
    ResultatsCerca resultats;
    QString darreraConsultaResolta; // the trimmed query whose reply `resultats` holds

    bool operator==(const EstatCerca &) const = default;

    // Whether the sheet must say that nothing was found.
    bool senseResultats(bool cercant) const;
};

// A query as it is sent: spaces (every Unicode space separator) and tabs
// taken off both ends; line breaks stay.
QString consultaNeta(const QString &text);
// Its length in user-perceived characters.
int caractersConsulta(const QString &consulta);
