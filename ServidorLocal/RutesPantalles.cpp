#include "Rutes.h"
#include "ServidorLocal.h"

// Example screen records. The screens' own record shapes live with the
// screens: "mercats" and the components of an index with the maps
// (RutesMapes.cpp), the security sheet with its own routes
// (RutesFitxaValor.cpp).

void registraRutesPantalles(ServidorLocal &) { }
