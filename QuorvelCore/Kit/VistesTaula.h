#pragma once

// The named views of one configurable table, kept on the backend.

#include "Kit/Taules.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

struct VistesTaula {
    QMap<QString, EstatTaula> vistes; // by name; QMap keeps names in character order
    QString actual; // the view in use, "" for none
    bool potDesar = false; // the backend's to decide; never sent

    bool operator==(const VistesTaula &) const = default;

    // Lenient key by key; the dictionary decodes as a whole.
    static VistesTaula descodifica(const Lector &l);
    // All three keys.
    QJsonObject json() const;
    // The body of a save: "vistes" and "actual" only.
    QJsonObject cosDesa() const;

    // The name of a new view: `vista`, a blank and the number of saved views
    // plus one, counting on until the name is free, so that a new view never
    // replaces a saved one (names can repeat after a deletion).
    QString nomNou(const QString &vista) const;

    // The state of the view named `actual`, when there is one.
    std::optional<EstatTaula> estatActual() const;
};
