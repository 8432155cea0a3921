#pragma once

// The rows, cards and number texts of the fund sheet, computed from its
// record alone.

#include "Kit/Blocs.h"
#include "Pantalles/FonsFitxa.h"

namespace PecesFonsFitxa {

// The six key-figure cards of the metrics.
QList<TargetaKPI::Dades> kpis(const Metriques &m);
// The risk table's rows.
QList<FilaMini> filesRisc(const RiscFons &r, const Metriques &m);
// The rows about the fund's place in its category.
QList<FilaMini> llocFiles(const PantallaFonsFitxa &p);
// The fund's general data rows.
QList<FilaMini> dades(const PantallaFonsFitxa &p);
// The value chart's number text: no decimals for an index, two for a value.
QString formatValor(double v, bool ambReferencia);

} // namespace PecesFonsFitxa
