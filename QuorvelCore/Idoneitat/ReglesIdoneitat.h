#pragma once

// The rules of the suitability screens apart from their widgets: the answers
// a test starts from, the label of the sustainability preference, the texts
// of the report body, the weights of a risk detail and where the printed
// report is cut into pages.

#include "Pantalles/Idoneitat.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>

#include <optional>

namespace ReglesIdoneitat {

// The current evaluation's answers without the empty ones; empty without an
// evaluation.
QMap<QString, QString> respostesInicials(const PantallaPerfil &p);

// The label of an option value of the question "sostenibilitat": the first
// such question's first option with that value, else the value itself. Not
// translated.
QString etiquetaSostenibilitat(const PantallaPerfil &p, const QString &valor);

// Every word with its first letter in capitals, the rest as it is ("ETF"
// stays, "acció" becomes "Acció").
QString capitalitza(const QString &text);

// The report's data line: portfolio, date, evaluation date and author.
QString liniaDades(const PantallaInforme &d);
// A block's score as shown beside the profile, "n/7": the mean rounded down,
// as the profile takes the lowest block, so that the profile reads as the
// lowest block shown ("—/7" when not finite).
QString textNotaBloc(double mitjana);
// The profile number of the current evaluation, or "—".
QString numeroPerfil(const PantallaInforme &d);
// The profile name as the report shows it (looked up, translated,
// capitalised), "—" without one.
QString nomPerfilInforme(const PantallaInforme &d);
// The name of a position row of the report, with " (tokenitzat)" when it is.
QString nomPosicio(const FilaCartera &f, bool ambMarca);

// A row's share of a risk detail's total, in percent: none when the total
// is missing or not positive; a row without value weighs 0.
std::optional<double> pesFila(const FilaCartera &f, std::optional<double> total);
// Whether the detail is over its limit (a target that says so).
bool cal(const DetallRisc &d);

// ---- pagination of the printed report ----

// A box that a page edge must not cut (a block, a table row, a line of
// text), from its top to its bottom, in the body's coordinates.
struct CaixaSencera {
    double dalt = 0;
    double baix = 0;
    bool operator==(const CaixaSencera &) const = default;
};

// Where each page starts, for a body `altura` high on pages `altPagina`
// high: every page ends at the lowest edge of a box that still fits and
// cuts no other box; when no such edge exists (a box taller than a page),
// at the page's own edge. Always at least one page.
QList<double> iniciPagines(const QList<CaixaSencera> &caixes, double altura, double altPagina);

} // namespace ReglesIdoneitat
