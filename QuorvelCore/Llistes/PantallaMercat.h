#pragma once

// The backend's own watch list, as the follow action of the security sheet
// gets it back: named groups of followed securities. Decoded strictly: one
// bad row fails the reply.

#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct FilaMercat {
    qint64 id = 0;
    QString ticker;
    std::optional<QString> label;
    std::optional<double> price;
    std::optional<QString> currency;
    std::optional<double> day;
    std::optional<double> week;
    std::optional<double> year;
    std::optional<bool> stale;

    bool operator==(const FilaMercat &) const = default;

    static FilaMercat descodifica(const Lector &l)
    {
        return {l.requerit<qint64>("id"), l.requerit<QString>("ticker"), l.opcional<QString>("label"),
            l.opcional<double>("price"), l.opcional<QString>("currency"), l.opcional<double>("day"),
            l.opcional<double>("week"), l.opcional<double>("year"), l.opcional<bool>("stale")};
    }
};

struct PantallaMercat {
    QMap<QString, QList<FilaMercat>> groups;
    std::optional<bool> ok;
    Moneda moneda = Moneda::eur;

    bool operator==(const PantallaMercat &) const = default;

    static PantallaMercat descodifica(const Lector &l)
    {
        return {l.requerit<QMap<QString, QList<FilaMercat>>>("groups"), l.opcional<bool>("ok"),
            l.o<Moneda>("moneda", Moneda::eur)};
    }
};
