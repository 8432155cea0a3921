#pragma once

// The contents of the fund sheet's tabs, each built from the record and the
// sheet's view (its settings, state and navigation).

#include "Pantalles/FonsFitxa.h"

class FonsFitxaView;
class QWidget;
class Entorn;

namespace PestanyesFons {

// The value chart with its ranges, the data rows and the cards.
QWidget *resum(const PantallaFonsFitxa &p, FonsFitxaView *v);
// The weights of the largest holdings and of the sectors.
QWidget *composicio(const PantallaFonsFitxa &p, const Entorn *e);
// Return bars, trailing periods, month grid, technical reading.
QWidget *rendiment(const PantallaFonsFitxa &p, FonsFitxaView *v);
// Risk rows, the benchmark table and the drawdown figure.
QWidget *risc(const PantallaFonsFitxa &p, FonsFitxaView *v);
// The funds of the same category.
QWidget *veins(const PantallaFonsFitxa &p, FonsFitxaView *v);
// Regulator data, price history and the fund's documents.
QWidget *documents(const PantallaFonsFitxa &p, FonsFitxaView *v);

} // namespace PestanyesFons
