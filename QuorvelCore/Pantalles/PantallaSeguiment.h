#pragma once

// The tracking screen's record: the chart's symbol list (server groups and
// the user's own sections) with a few figures per symbol that the list does
// not carry. Decoded strictly at the top: a group or a member of the metrics
// that fails to decode fails the whole reply.

#include "Fonaments/Descodifica.h"
#include "Llistes/GrupSimbols.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct MetriquesSeguiment {
    QList<double> spark; // price series, oldest first
    std::optional<double> setmana; // changes in percent
    std::optional<double> mes;
    std::optional<double> any;
    std::optional<double> min52;
    std::optional<double> max52;
    std::optional<double> dist52;

    bool operator==(const MetriquesSeguiment &) const = default;

    static MetriquesSeguiment descodifica(const Lector &l)
    {
        return {l.o<QList<double>>("spark", {}), l.opcional<double>("setmana"), l.opcional<double>("mes"),
            l.opcional<double>("any"), l.opcional<double>("min52"), l.opcional<double>("max52"),
            l.opcional<double>("dist52")};
    }
};

struct PantallaSeguiment {
    QList<GrupSimbols> grups;
    QMap<QString, MetriquesSeguiment> metriques; // by the row's symbol

    bool operator==(const PantallaSeguiment &) const = default;

    static PantallaSeguiment descodifica(const Lector &l)
    {
        return {l.requerit<QList<GrupSimbols>>("grups"), l.requerit<QMap<QString, MetriquesSeguiment>>("metriques")};
    }

    // Every row's symbol, groups and rows in order, duplicates kept.
    QStringList simbols() const
    {
        QStringList r;
        for (const auto &g : grups)
            for (const auto &f : g.files)
                r.append(f.simbol);
        return r;
    }
};
