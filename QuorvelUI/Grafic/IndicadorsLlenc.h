#pragma once

// The chart's computed indicator series in the form the canvas draws: one
// entry per shown instance, in list order, with its label, pane, width and
// lines coloured from the instance's own colours or the theme's palette.

#include "Grafic/PintorLlenc.h"
#include "Indicadors/Indicador.h"
#include "Indicadors/IndicadorsCalculats.h"
#include "Indicadors/PresentacioIndicador.h"

#include <QList>

// Instances without computed series (hidden, the volume, unknown kinds,
// results not arrived yet) are left out.
QList<IndicadorLlenc> indicadorsPerAlLlenc(
    const QList<Indicador> &indicadors, const IndicadorsCalculats &calculats, const PaletaIndicadors &paleta);
