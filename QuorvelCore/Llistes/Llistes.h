#pragma once

// The replies of the user's named symbol lists, the server-side watch list
// and the tracking screen. The watch-list views read their fields; the client
// passes them through whole.

#include "Pantalles/RegistreOpac.h"

// The named lists: the active one, the lists, the symbols an import could not
// bring in.
using EstatLlistes = RegistreOpac<struct EtiquetaEstatLlistes>;
// The user's server-side watch list.
using PantallaMercat = RegistreOpac<struct EtiquetaPantallaMercat>;
// The tracking screen: groups of symbols with their metrics.
using PantallaSeguiment = RegistreOpac<struct EtiquetaPantallaSeguiment>;
