#pragma once

// The texts and choices of the security sheet that need no widget: the
// sheet ticker and currency, the price of the key figures (live or from the
// record), large amounts, dates, dividends, events, the analysts' sentence,
// the web address shown, and the calendar file's name.

#include "Fonaments/CanviDia.h"
#include "Fonaments/Tic.h"
#include "Pantalles/PantallaValor.h"
#include "Pantalles/Resultats.h"

#include <QString>

#include <optional>

namespace TextosValor {

// The record's ticker, or the one the sheet was opened with when it is empty.
QString ticker(const PantallaValor &p, const QString &demanat);
// The day quote's currency, else the fundamentals', else empty.
QString divisa(const PantallaValor &p);

// The price card's figures: a regular-session tick wins over the record.
struct PreuKpi {
    std::optional<double> preu;
    std::optional<VariacioDia> variacio;
};
PreuKpi preu(const PantallaValor &p, const Tic *tic);

// An amount: "—" when absent or not finite; whole below a million in
// magnitude; otherwise millions with no decimals and " M".
QString gros(std::optional<double> x);
// "YYYY-MM-DD…" as "DD/MM/YYYY" (pieces as written); anything else unchanged.
QString dataSencera(const QString &text);
// One dividend in one line: amount (2 to 4 decimals) and currency, ex date,
// payment date, joined by " · ".
QString dataDividend(const DataDividend &d, const QString &divisa, bool proper);

// The figure of a coming event and its sort number.
struct FiguraFet {
    QString text;
    std::optional<double> nombre;
    bool tenue = false; // "—" in the secondary style
};
FiguraFet figura(const FetAgenda &f);
// The label of an event kind: the record's, else the kind itself; translated.
QString menaFet(const PantallaValor &p, const QString &mena);

// The analysts' sentence for the mean target `x`.
QString analistes(const DadesValor &d, double x);
// The web address without its scheme prefixes, as shown.
QString webVisible(const QString &web);
// The accounts' currency: of the accounts, else of the quote, else empty.
QString divisaComptes(const DadesValor &d);

// The calendar file's name: the ticker cut to [A-Za-z0-9._-] (never "." or
// ".."), then ".ics".
QString nomCalendari(const QString &t);

// Earnings: a date as day/month ("2024-03-28" gives "28/03"; anything else
// unchanged), a quarter's chart label ("Mar 2024" or 2024-03-28 give "3/24"),
// and the banner's sentence for a quarter to announce.
QString diaMes(const QString &dia);
QString etiquetaTrimestre(const TrimestreResultats &q);
QString fraseFranja(const TrimestreResultats &q, const QString &nom);

} // namespace TextosValor
