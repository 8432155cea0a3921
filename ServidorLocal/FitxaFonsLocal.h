#pragma once

// The stand-in's fund sheet: one fund of the universe with the daily net
// asset values of its whole history (the fund's own price path), a benchmark that
// follows it with noise, and every figure the sheet shows computed from
// those two series. The metrics are the explorer's own, so that the sheet
// and the catalogue agree.

#include "Fons.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace FitxaFonsLocal {

struct Opcions {
    qint64 dies = 0; // days of history; 0: the fund's own
    bool senseCategoria = false;
    bool senseCartera = false;
    bool seguit = false;
};

// One of a fund's ten largest holdings: a stock of the market catalogue and
// its weight in the fund, percent.
struct Posicio {
    const Mercats::Instrument *accio = nullptr;
    double pes = 0;
};

// The fund's ten largest holdings, largest first: the ones its sheet lists
// and the ones a stock's sheet names it for.
QList<Posicio> posicions(const UniversFons::FonsLocal &f);
// The funds whose ten largest holdings include the stock, with its weight in
// each, in universe order.
QList<std::pair<const UniversFons::FonsLocal *, double>> tenidors(const Mercats::Instrument &accio);

// The sheet record of `f`.
QJsonObject fitxa(const UniversFons::FonsLocal &f, const Opcions &o);

} // namespace FitxaFonsLocal
