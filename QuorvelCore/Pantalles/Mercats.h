#pragma once

// Records of the market screens that the client passes through whole: the
// heat map's live changes, the followed funds and the pinned tab.

#include "Pantalles/RegistreOpac.h"

using CanvisMapa = RegistreOpac<struct EtiquetaCanvisMapa>;
using RespostaFixada = RegistreOpac<struct EtiquetaRespostaFixada>;
using RespostaMeus = RegistreOpac<struct EtiquetaRespostaMeus>;
