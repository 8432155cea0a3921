#pragma once

// The rules of the two screen tables, apart from their widgets: the columns
// and their widths, the header-click cycle of the simple table (local,
// server or outside order), and the row pipeline of the parametric table
// (filter, multi-column sort, grouping with sums, the cut to 100 rows).
// Rows are named by their position in the caller's list.

#include "Kit/Taules.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

enum class Alineacio { inici, centre, final };

struct Columna {
    QString titol;
    std::optional<double> ample; // fixed width; none: flexible
    Alineacio alineacio = Alineacio::inici;
    bool numerica = false;
    std::optional<QString> clau;
};

// The order in which the backend can send a table's rows.
struct OrdreServidor {
    std::function<std::optional<QString>(int)> clau; // order key of a column, if any
    std::optional<QString> actual; // the key the rows on screen were loaded with
    std::function<void(const QString &)> ordena; // asks the owner to reload
};

namespace ReglesTaula {

inline constexpr double amplePerDefecte = 150; // a flexible column when scrolling
inline constexpr double espaiColumnes = 12;

// Sum of fixed widths (150 for flexible ones) and the gaps.
double ampleMinim(const QList<Columna> &columnes);
struct Amplades {
    QList<double> amples;
    bool desplaca = false; // scrolls sideways at the minimum width
};
// Widths for `ofert` points offered (+infinity before the first measure).
Amplades amplades(const QList<Columna> &columnes, double ofert);

// What one header click does.
struct Clic {
    enum class Accio { cap, fora, servidor, local } accio = Accio::cap;
    QString clau; // servidor: the key to load
};

// The local sort of a simple table and its click cycle.
class OrdreLocal {
public:
    struct Config {
        bool alClicarCapcalera = false;
        std::function<std::optional<int>(int)> ordreDe;
        bool valor = false;
        const OrdreServidor *servidor = nullptr;
    };

    std::optional<int> col() const { return m_col; }
    bool desc() const { return m_desc; }
    // The arrow of column i: -1, +1 or none.
    std::optional<int> direccio(int i, const Config &c) const;
    // Changes the local sort and says what else the click asks for.
    Clic clica(int i, const Config &c);
    // Whether headers react at all.
    static bool clicable(const Config &c) { return c.alClicarCapcalera || c.valor || c.servidor; }

private:
    std::optional<int> m_col;
    bool m_desc = true;
};

// ---- parametric table ----

// `clau` of a column, or "c" and its position.
QString clau(const QList<Columna> &columnes, int i);
std::optional<int> index(const QList<Columna> &columnes, const QString &clau);
// Position 0 always; the others unless hidden.
QList<int> visibles(const QList<Columna> &columnes, const EstatTaula &estat);
// Vertical padding of a row for a density key.
double pad(const QString &dens);
inline constexpr qsizetype tall = 100;

using ValorFn = std::function<ValorCela(qsizetype fila, int col)>;
using TextFn = std::function<QString(qsizetype fila)>;

struct GrupFiles {
    QString nom;
    QList<qsizetype> files;
    double total = 0;
};
struct Processades {
    QList<qsizetype> ordenades; // filtered and sorted
    QList<qsizetype> mostrades; // without grouping: after the cut
    std::optional<QList<GrupFiles>> grups;
    // The "show all" button: the cut hid rows.
    bool tallades() const { return !grups && mostrades.size() < ordenades.size(); }
};
Processades processa(qsizetype nFiles, const QList<Columna> &columnes, const EstatTaula &estat,
    const QString &filtre, bool totes, const ValorFn &valor, const TextFn &text, std::optional<int> suma);
// "name · 12 files · Total 1,234"
QString capGrup(const GrupFiles &g, const QList<Columna> &columnes, std::optional<int> suma);

} // namespace ReglesTaula
