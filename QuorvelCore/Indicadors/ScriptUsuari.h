#pragma once

// A script of the user, as the backend stores it.

#include "Fonaments/Descodifica.h"

#include <QString>

struct ScriptUsuari {
    QString id;
    QString nom;
    QString codi;

    bool operator==(const ScriptUsuari &) const = default;

    static ScriptUsuari descodifica(const Lector &l)
    {
        return {l.requerit<QString>("id"), l.requerit<QString>("nom"), l.requerit<QString>("codi")};
    }
};
