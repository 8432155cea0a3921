#pragma once

// The applied chart theme as the canvas draws with it, plus the few fixed
// inks the canvas lays over any theme.

#include "Temes/TemaAplicada.h"

#include <QColor>
#include <QString>

struct TemaLlenc : TemaAplicada {
    TemaLlenc()
        : TemaAplicada(TemaAplicada::defecte())
    {
    }
    TemaLlenc(const TemaAplicada &t)
        : TemaAplicada(t)
    {
    }

    // A light and a dark theme, for the offscreen renderer and tests.
    static TemaLlenc clar();
    static TemaLlenc fosc();

    // The background moved towards a grey level by a weight.
    QColor barreja(int cap, double pes) const;
    // The ink of marks over the chart.
    QColor tinta() const;
    // Box of axis labels of the crosshair.
    QColor caixaCreuat() const;
};

// The colour of a code, or the grey fallback of the light or dark theme.
QColor colorOGris(const QString &hex, bool fonsClar);
