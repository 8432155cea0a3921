#pragma once

// The small titled tables that a sheet builds from the records it carries
// and places where it wants: the fund against its benchmark.

#include "Kit/Blocs.h"
#include "Pantalles/BlocsFitxa.h"

// A title and its rows, shown as a MiniTaula.
struct TaulaMini {
    QString titol;
    QList<FilaMini> files;
};

// Alpha, beta, R², tracking error and, when known, the information ratio
// and the two captures; `nom` is the benchmark's name, shown as it stands.
TaulaMini taulaVsReferencia(const VsReferencia &v, const QString &nom);
