#pragma once

// The screener's result tables on the kit's simple table: the S&P 500, the
// stocks of other markets, the funds (Spanish or other) and the
// crypto-assets. Each column has its title, width, cell and local sort value,
// and the sort key the backend takes for it (none: the table sorts the shown
// rows itself). Sort keys of text columns are folded once per record.

#include "Kit/Cela.h"
#include "Kit/ReglesTaula.h"
#include "Pantalles/Cercador.h"

#include <functional>
#include <optional>

class TaulaSimple;

enum class MenaTaulaCercador { sp500, mon, fonsEs, fons, cripto };

namespace TaulesCercador {

// The S&P 500 table shows at most this many rows.
inline constexpr qsizetype maxSP500 = 150;

// Which table a record shows.
MenaTaulaCercador menaDe(const PantallaCercador &r);
QList<Columna> columnes(MenaTaulaCercador m, std::optional<qint64> any);
// The backend's sort key of each column, in order.
QList<std::optional<QString>> clausServidor(MenaTaulaCercador m);
// How many rows of the record the table shows.
qsizetype nombreFiles(const PantallaCercador &r, MenaTaulaCercador m);

// The cell of a row of the record (its position in the record's list).
Cela cela(const PantallaCercador &r, MenaTaulaCercador m, qsizetype fila, int col);

// Fills the table with the record's rows: columns, cells, local sort values
// and the server order (`ordena` asks for a sort key). The local sort stays.
// `clica` gets a row's position in the record's list.
void omple(TaulaSimple &t, const PantallaCercador &r, MenaTaulaCercador m,
    std::function<void(const QString &)> ordena, std::function<void(qsizetype)> clica);

} // namespace TaulesCercador
