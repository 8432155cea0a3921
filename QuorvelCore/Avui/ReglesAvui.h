#pragma once

// The rules of the today and home screens that do not draw: the live
// repricing of the today record, the home tiles' subscription and figures,
// the texts of alert chips, dates and headline times. Pure functions, run
// once per published batch of ticks or per record, never while painting.

#include "Fonaments/Tic.h"
#include "Pantalles/Avui.h"
#include "Pantalles/Inici.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>

#include <optional>

namespace ReglesAvui {

using Tics = QHash<QString, Tic>;

// The record with its rows repriced and its totals recomputed from them;
// as loaded when there are no ticks. `mogudes` and the rest stay.
PantallaAvui ambDirecte(const PantallaAvui &p, const Tics &tics);

// "07/03" of a text whose first ten characters are a year-month-day; any
// other text unchanged.
QString dataCurta(const QString &text);

// The sign of a value for its colour: 1 above zero, -1 below, 0 for zero,
// absent or not a number.
int signe(std::optional<double> x);

// The text of an alert chip: "▲ name +1.2 % · 35 €" when the alert has a
// name and a percentage, else its filled sentence.
QString textXip(const Avis &a, const Moneda &moneda, const QLocale &locale);
// The risk detail an alert chip opens: its two detail lines, else none.
std::optional<std::pair<QString, QString>> detallRisc(const Avis &a);

// The symbols of the home screen's first 45 tiles, in group and row order,
// each once: ticker to stream symbol.
inline constexpr qsizetype maxSimbolsInici = 45;
QHash<QString, QString> parellsInici(const PantallaInici &p);

// A tile's price: the tick's, else the record's.
std::optional<double> preuRajola(const RajolaInici &r, const Tic *tic);
// A tile's change for a period: live only for "dia".
std::optional<double> canviRajola(const RajolaInici &r, const Tic *tic, const QString &periode);
// The text of a price on a tile or a reading: "—" absent, "·" not finite.
QString textPreu(std::optional<double> preu, const QLocale &locale);
// "2,3" of an unusual-move ratio (a percentage without its " %").
QString textInusual(double ratio, const QLocale &locale);

// The time of a headline: its local short time when it falls today, its
// day/month otherwise; none when the text is not an internet date and time
// (date, "T", time with seconds, zone).
std::optional<QString> horaTitular(
    const std::optional<QString> &quan, const QDateTime &ara, const QLocale &locale);
// "house · time", leaving out what is absent or empty.
QString metaTitular(const Titular &t, const QDateTime &ara, const QLocale &locale);

} // namespace ReglesAvui
