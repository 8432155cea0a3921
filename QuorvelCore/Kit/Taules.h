#pragma once

// The model behind every sortable table: the saved state of a configurable
// table, the sort, filter and grouping it applies to its rows, and the
// simpler one-column sort of the simple table. Pure values and functions.

#include "Fonaments/Descodifica.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

struct CriteriOrdre {
    QString col;
    qint64 dir = -1; // -1 on the first click; acts by its sign

    bool operator==(const CriteriOrdre &) const = default;
    static CriteriOrdre descodifica(const Lector &l)
    {
        return {l.requerit<QString>("col"), l.requerit<qint64>("dir")};
    }
    QJsonObject json() const;
};

struct EstatTaula {
    QList<CriteriOrdre> ordre; // priority order
    QList<QString> ocultes; // hidden columns, in the order they were hidden
    QString dens; // "compacta", "" (normal) or "comoda"
    QString grup; // group-by column, "" for none

    bool operator==(const EstatTaula &) const = default;

    // A header click; `afegeix` adds to a multi-column sort (Shift held).
    void clica(const QString &col, bool afegeix);
    // The column chooser: hides or shows a column.
    void commuta(const QString &col);

    // Lenient key by key: a missing or malformed key takes its default.
    static EstatTaula descodifica(const Lector &l);
    QJsonObject json() const;
};

// The value of one cell of a configurable table, as the sort reads it.
class ValorCela {
public:
    static ValorCela numero(std::optional<double> x) { return ValorCela(Valor(std::in_place_index<0>, x)); }
    static ValorCela text(const QString &t) { return ValorCela(Valor(std::in_place_index<1>, t)); }

    bool esText() const { return m_v.index() == 1; }
    std::optional<double> comNumero() const;
    QString comText() const;
    bool operator==(const ValorCela &o) const { return m_v == o.m_v; }

private:
    using Valor = std::variant<std::optional<double>, QString>;
    explicit ValorCela(Valor v)
        : m_v(std::move(v))
    {
    }
    Valor m_v;
};

// The sort key of one cell of a simple table.
class ValorOrdre {
public:
    enum class Tipus { num, text, cap };

    // A number; absent, infinite or NaN gives `cap`.
    template <typename X> static ValorOrdre n(const X &x)
    {
        if constexpr (std::is_same_v<X, std::nullopt_t>) {
            return cap();
        } else if constexpr (requires { x.has_value(); }) {
            return x ? n(*x) : cap();
        } else {
            const double d = static_cast<double>(x);
            return std::isfinite(d) ? ValorOrdre(Tipus::num, d, {}) : cap();
        }
    }
    // A text; absent or blank gives `cap`; the untrimmed text is folded.
    static ValorOrdre t(const std::optional<QString> &s);
    // A year-month-day date text: sorts as text.
    static ValorOrdre d(const std::optional<QString> &s) { return t(s); }
    static ValorOrdre cap() { return ValorOrdre(Tipus::cap, 0, {}); }

    Tipus tipus() const { return m_tipus; }
    double numero() const { return m_num; }
    const QString &text() const { return m_text; }
    bool operator==(const ValorOrdre &o) const
    {
        return m_tipus == o.m_tipus && (m_tipus != Tipus::num || m_num == o.m_num)
            && (m_tipus != Tipus::text || m_text == o.m_text);
    }

private:
    ValorOrdre(Tipus tipus, double n, QString t)
        : m_tipus(tipus)
        , m_num(n)
        , m_text(std::move(t))
    {
    }
    Tipus m_tipus;
    double m_num;
    QString m_text;
};

// Case- and diacritic-insensitive form of a text, without locale.
QString plegaText(const QString &s);

namespace Taules {

template <typename T> struct Grup {
    QString nom;
    QList<T> files;
    double total = 0;
};

// Sorted positions for precomputed keys: `columnes[i][fila]` is the cell of
// row `fila` under criterion i. A stable merge over positions, which stays
// within bounds whatever the cells hold (mixed kinds, NaN).
QList<qsizetype> ordenaPosicions(const QList<QList<ValorCela>> &columnes, const QList<qint64> &dirs);

template <typename T, typename F>
QList<T> ordena(const QList<T> &files, const QList<CriteriOrdre> &criteris, F &&valor)
{
    if (criteris.isEmpty())
        return files;
    QList<QList<ValorCela>> columnes;
    QList<qint64> dirs;
    columnes.reserve(criteris.size());
    for (const auto &c : criteris) {
        QList<ValorCela> col;
        col.reserve(files.size());
        for (const auto &f : files)
            col.append(valor(f, c.col));
        columnes.append(std::move(col));
        dirs.append(c.dir);
    }
    const QList<qsizetype> pos = ordenaPosicions(columnes, dirs);
    QList<T> r;
    r.reserve(files.size());
    for (qsizetype p : pos)
        r.append(files.at(p));
    return r;
}

// Trimmed of spaces and tabs; empty keeps every row.
QString netejaFiltre(const QString &filtre);

template <typename T, typename F> QList<T> filtra(const QList<T> &files, const QString &filtre, F &&text)
{
    const QString f = netejaFiltre(filtre);
    if (f.isEmpty())
        return files;
    const QString plegat = plegaText(f);
    QList<T> r;
    for (const auto &fila : files)
        if (plegaText(text(fila)).contains(plegat))
            r.append(fila);
    return r;
}

// Group order by total, largest first, ties in order of first appearance;
// a NaN total goes last so the ordering stays a strict weak order.
QList<qsizetype> ordreTotals(const QList<double> &totals);

template <typename T>
QList<Grup<T>> agrupa(const QList<T> &files, const std::function<QString(const T &)> &per,
    const std::function<std::optional<double>(const T &)> &suma = {})
{
    QList<Grup<T>> grups;
    QHash<QString, qsizetype> index;
    for (const auto &fila : files) {
        QString clau = per(fila);
        if (clau.isEmpty())
            clau = QStringLiteral("—");
        auto it = index.find(clau);
        if (it == index.end()) {
            it = index.insert(clau, grups.size());
            grups.append(Grup<T>{clau, {}, 0});
        }
        auto &g = grups[it.value()];
        g.files.append(fila);
        if (suma)
            g.total += suma(fila).value_or(0);
    }
    if (!suma)
        return grups;
    QList<double> totals;
    for (const auto &g : grups)
        totals.append(g.total);
    QList<Grup<T>> r;
    for (qsizetype i : ordreTotals(totals))
        r.append(grups.at(i));
    return r;
}

} // namespace Taules

// Sorted positions of the simple table's one-column sort over its keys.
QList<qsizetype> ordenaPosicionsFiles(const QList<ValorOrdre> &claus, bool desc);

template <typename T, typename F> QList<T> ordenaFiles(const QList<T> &files, int col, bool desc, F &&valor)
{
    QList<ValorOrdre> claus;
    claus.reserve(files.size());
    for (const auto &f : files)
        claus.append(valor(f, col));
    QList<T> r;
    r.reserve(files.size());
    for (qsizetype p : ordenaPosicionsFiles(claus, desc))
        r.append(files.at(p));
    return r;
}
