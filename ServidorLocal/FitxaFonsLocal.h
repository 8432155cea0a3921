#pragma once

// The stand-in's fund sheet: one fund of the universe with the daily net
// asset values of its whole history (the fund's own price path), a benchmark that
// follows it with noise, and every figure the sheet shows computed from
// those two series. The metrics are the explorer's own, so that the sheet
// and the catalogue agree.

#include "Fons.h"

#include <QJsonObject>
#include <QString>

namespace FitxaFonsLocal {

struct Opcions {
    qint64 dies = 0; // days of history; 0: the fund's own
    bool senseCategoria = false;
    bool senseCartera = false;
    bool seguit = false;
};

// The sheet record of `f`.
QJsonObject fitxa(const UniversFons::FonsLocal &f, const Opcions &o);

} // namespace FitxaFonsLocal
