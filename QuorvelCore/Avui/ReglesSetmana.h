#pragma once

// The rules of the week agenda that do not draw: the group tabs and their
// counts, the week chips, the day headings and the texts of each cell of a
// fact. Pure functions of their arguments, the interface language and the
// user's locale.

#include "Kit/ReglesTaula.h"
#include "Kit/Taules.h"
#include "Pantalles/Setmana.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace ReglesSetmana {

// The group tabs, (key, Catalan label), in order.
const QList<std::pair<QString, const char *>> &pestanyes();
// A tab's title: the translated label, then a space and the count when the
// record has one for the key.
QString titolPestanya(const QString &clau, const char *etiqueta, const PantallaSetmana &p);

// The farthest week a chip leads to, either way.
constexpr qint64 setmanaMaxima = 4;
// The chips shown at an offset: the previous week's from -3 up, the next
// week's up to 3.
bool mostraAnterior(qint64 setmana);
bool mostraSeguent(qint64 setmana);

// "14 des – 18 des · Resultats, dividends i dades macro, amb les teves primer".
QString subtitol(const PantallaSetmana &p);
// The long date, then " · avui" on today.
QString titolDia(const QString &dia, const QString &avui);

bool esMacro(const FetSetmana &f);
// The chip of an estimated date: "per confirmar" for earnings and euro
// dividends, "estimat" for the others; none when the date is firm.
std::optional<QString> xipEstimada(const FetSetmana &f);
// What is published: as received for macro, translated otherwise.
QString textQue(const FetSetmana &f);
// When: "—" when empty; as received for macro, translated otherwise.
QString textQuan(const FetSetmana &f);
// A dividend per share: 2 to 4 decimals in the user's locale, a space and
// the currency code.
QString textDividend(double import, const QString &divisa);
// The forecast cell: its first line, its second line (empty when none) and
// whether the first is muted.
struct Previsio {
    QString text;
    QString segona;
    bool tenue = false;
    bool operator==(const Previsio &) const = default;
};
Previsio previsio(const FetSetmana &f);
QString textReal(const FetSetmana &f);

QList<Columna> columnes();
ValorOrdre valorOrdre(const FetSetmana &f, int col);

} // namespace ReglesSetmana
