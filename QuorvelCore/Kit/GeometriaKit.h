#pragma once

// The geometry of the kit's small drawings and layouts, kept apart from the
// widgets so that it can be checked without a screen: sparkline points, the
// flow of wrapping rows, the slices and arcs of the donut, the drawdown
// area and the tint of a heat cell.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <optional>

namespace GeometriaKit {

// Sparkline: the polyline of `punts` in an `ample` x `alt` box; empty with
// fewer than two points. Equal values lie on the middle line, or on the
// bottom edge with `plaAbaix`.
QList<QPointF> puntsEspurna(const QList<double> &punts, double ample, double alt, bool plaAbaix = false);

// Flow layout. `mesura(i, amplada)` gives the size of child i for a proposed
// width (nothing: its ideal size). `ample` may be +infinity.
struct Distribucio {
    QList<QSizeF> mides;
    QList<QPointF> llocs;
    QSizeF total;
};
template <typename Mesura>
Distribucio distribueix(qsizetype n, double ample, double spacing, bool aDalt, Mesura &&mesura);

// Donut. One part as the caller gives it.
struct Tros {
    QString nom;
    std::optional<QString> simbol;
    std::optional<double> valor;
    std::optional<QString> logo;
};
// One drawn slice.
struct TrosPintat {
    int id = 0;
    QString nom;
    std::optional<QString> simbol;
    std::optional<QString> logo;
    double valor = 0;
    double pes = 0; // share of the drawn total, in percent
};
// The drawn slices: positive parts, largest first (stable), at most nine and
// one more for the rest named by `nomAltres(n)`.
template <typename NomAltres> QList<TrosPintat> pintats(const QList<Tros> &trossos, NomAltres &&nomAltres);
double totalPintats(const QList<TrosPintat> &p);
// The gap after every slice, in degrees.
double buitAnella(const QList<TrosPintat> &p);
struct Arc {
    double inici = 0; // degrees, -90 at twelve o'clock, growing clockwise on screen
    double fi = 0;
};
QList<Arc> arcsAnella(const QList<TrosPintat> &p);
// The ten slice colours.
const QList<QColor> &paletaAnella();

// Drawdown: the floor the area reaches, and the points of the line in a
// `w` x `h` box (value 0 on the top edge, the floor 2 points above the bottom).
double terraCaiguda(const QList<double> &valors);
QList<QPointF> puntsCaiguda(const QList<double> &valors, double w, double h);

// Heat cell: the tint behind a value (transparent for none, zero or NaN).
QColor colorCalor(std::optional<double> valor);

// ---- templates ----

template <typename Mesura>
Distribucio distribueix(qsizetype n, double ample, double spacing, bool aDalt, Mesura &&mesura)
{
    Distribucio d;
    struct Linia {
        qsizetype inici;
        double alt;
    };
    QList<Linia> linies;
    double x = 0, y = 0, alt = 0, dreta = 0;
    for (qsizetype i = 0; i < n; ++i) {
        QSizeF m = mesura(i, std::optional<double>());
        if (m.width() > ample)
            m = mesura(i, std::optional<double>(ample));
        if (x > 0 && x + m.width() > ample) {
            y += alt + spacing;
            alt = 0;
            x = 0;
            linies.append({i, 0});
        } else if (linies.isEmpty()) {
            linies.append({i, 0});
        }
        d.mides.append(m);
        d.llocs.append(QPointF(x, y));
        alt = std::max(alt, m.height());
        linies.last().alt = alt;
        x += m.width() + spacing;
        dreta = std::max(dreta, x - spacing);
    }
    if (!aDalt) {
        qsizetype l = 0;
        for (qsizetype j = 0; j < n; ++j) {
            while (l + 1 < linies.size() && linies.at(l + 1).inici <= j)
                ++l;
            d.llocs[j].ry() += (linies.at(l).alt - d.mides.at(j).height()) * 0.5;
        }
    }
    d.total = n == 0 ? QSizeF(0, 0) : QSizeF(dreta, y + alt);
    return d;
}

template <typename NomAltres> QList<TrosPintat> pintats(const QList<Tros> &trossos, NomAltres &&nomAltres)
{
    QList<TrosPintat> r;
    for (const Tros &t : trossos)
        if (t.valor && *t.valor > 0)
            r.append(TrosPintat{0, t.nom, t.simbol, t.logo, *t.valor, 0});
    std::stable_sort(r.begin(), r.end(), [](const TrosPintat &a, const TrosPintat &b) { return a.valor > b.valor; });
    if (r.size() > 9) {
        double resta = 0;
        for (qsizetype i = 9; i < r.size(); ++i)
            resta += r.at(i).valor;
        const int n = int(r.size() - 9);
        r.resize(9);
        r.append(TrosPintat{0, nomAltres(n), std::nullopt, std::nullopt, resta, 0});
    }
    const double total = totalPintats(r);
    for (qsizetype i = 0; i < r.size(); ++i) {
        r[i].id = int(i);
        r[i].pes = r.at(i).valor / total * 100;
    }
    return r;
}

} // namespace GeometriaKit
