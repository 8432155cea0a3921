#pragma once

// The automatic written reading of a security.

#include "Fonaments/Descodifica.h"

#include <QStringList>

struct LecturaValor {
    QStringList paragrafs;
    QString fet; // when it was written
    bool operator==(const LecturaValor &) const = default;
    static LecturaValor descodifica(const Lector &l)
    {
        return {l.requerit<QList<QString>>("paragrafs"), l.requerit<QString>("fet")};
    }
};
