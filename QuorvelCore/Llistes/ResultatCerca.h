#pragma once

// The hits of one symbol search.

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
};

struct ResultatsCerca {
    QList<ResultatCerca> cripto;
    QList<ResultatCerca> materies;
    QList<ResultatCerca> borsa;
    QString errorBorsa; // the backend's text for the stock part of the search

    bool operator==(const ResultatsCerca &) const = default;
};
