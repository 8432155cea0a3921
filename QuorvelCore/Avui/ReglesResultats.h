#pragma once

// The rules of the earnings screen that do not draw: the query of each load,
// the texts of the cards, day headings and empty days, the price-reaction
// texts, the company search over the loaded rows and the order of the
// remote search's candidates. Pure functions of their arguments, the
// interface language and the user's locale.

#include "Kit/ReglesTaula.h"
#include "Kit/Taules.h"
#include "Llistes/ResultatCerca.h"
#include "Pantalles/Resultats.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>

#include <optional>

namespace ReglesResultats {

// The three query keys of a load: "p" the tab, "i" the size filter, "meves"
// "1" or "0".
QMap<QString, QString> consulta(const QString &pestanya, qint64 minim, bool meves);

// The first card's title, by the tab the record reports.
QString titolPresenten(const QString &pestanya);
// The second card's value: "7 de 12", or "—" while nothing is published.
QString textBaten(const ResumResultats &r);
// The text of a record without days, by the tab the record reports.
QString textSenseDies(const QString &pestanya);

// A day's heading: the long date, then " · avui" on today, then
// " · N més amagades pel filtre" when the size filter hid some.
QString titolDia(const DiaResultatsEmpreses &d, const QString &avui);
// What a day without rows to show says; the source's failure wins.
QString textDiaBuit(const DiaResultatsEmpreses &d, bool meves);

// Day and month ("05/03") of a closing date: its first ten characters split
// at "-", empty pieces dropped; the whole text when that gives no three
// pieces.
QString diaMes(const QString &data);
// The closing-dates hover text of a reaction; empty without one.
QString ajudaReaccio(const std::optional<ReaccioPreu> &r);
// A percentage with one decimal and its sign, in `locale`; "—" without one.
QString textPct(std::optional<double> v, const QLocale &locale);
// The market value in millions with no decimals and " M"; "—" without one.
QString textCapitalitzacio(std::optional<double> dolars);

// The columns of a day table and each cell's sort key.
QList<Columna> columnes();
ValorOrdre valorOrdre(const ResultatDelDia &f, int col);

// The search text as matched and sent: spaces and tabs trimmed at both ends.
QString netejaCerca(const QString &cerca);
// A row matches an empty search, or one that its symbol or name contains,
// ignoring case.
bool coincideix(const ResultatDelDia &f, const QString &cerca);
// The day's rows that match, in their order.
QList<ResultatDelDia> filesQueCoincideixen(const DiaResultatsEmpreses &d, const QString &cerca);
// The first row of the record that a non-empty search matches.
std::optional<ResultatDelDia> primeraFila(const PantallaResultats &p, const QString &cerca);
// The stock hits worth offering: a symbol, stocks first, at most six.
QList<ResultatCerca> candidats(const ResultatsCerca &r);

} // namespace ReglesResultats
