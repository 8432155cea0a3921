#pragma once

// The chart's computed indicator series in the form the canvas draws: one
// entry per shown instance, in list order, with its label, pane, width and
// lines coloured from the instance's own colours or the theme's palette.

#include "Grafic/PintorLlenc.h"
#include "Grafic/Indicador.h"
#include "Indicadors/IndicadorsCalculats.h"
#include "Indicadors/PresentacioIndicador.h"

#include <QList>

// Instances without computed series (hidden, the volume, unknown kinds,
// results not arrived yet) are left out.
//
// `anteriors`, the form handed over last time (no longer held by the
// canvas), lends its storage: a line of the same instance and key is
// refilled in place, so that a long history is copied into memory already
// in use instead of into fresh pages on every recompute. The result is the
// same with or without it.
QList<IndicadorLlenc> indicadorsPerAlLlenc(const QList<Indicador> &indicadors, const IndicadorsCalculats &calculats,
    const PaletaIndicadors &paleta, QList<IndicadorLlenc> anteriors = {});
