#pragma once

// The entry order a long-position drawing hands to order entry, and whether
// the drawing's editor offers to send it.

#include "Figures/Figure.h"
#include "Ordres/Ordres.h"

#include <QString>

#include <optional>

namespace EditorFigura {

// The entry price to the chart's decimals, halves away from zero.
double preuPreparat(double preu, int decimals);
// A quantity rounded down to what a list shows of it.
double quantitatPreparada(double unitats);
// Whether the send block shows: a long position with a quantity, order
// entry offered, and trading permissions that allow a real order.
bool mostraEnviament(const Figure &f, const std::optional<OperarInfo> &info, bool sensOperar);
// The entry order handed to order entry; nothing without a quantity.
std::optional<PeticioOrdre> peticioEntrada(const Figure &f, int decimals, const QString &simbol);

} // namespace EditorFigura
