#include "Figures/IconesEines.h"

#include <QtMath>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The circle a line keeps clear of around a placed point, and the ring
// drawn there: lines stop 0.6 units short of the ring.
constexpr double radiGap = 2.0;
constexpr double radiAnell = 1.4;

double escalar(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The parts of the segment a -> b, as parameter intervals, left once the
// radius-2 circle around every ring has been taken out. Pieces that shrink
// to a single point are dropped: with round caps they would show as dots.
QList<std::pair<double, double>> trossosVisibles(QPointF a, QPointF b, const QList<QPointF> &anells)
{
    QList<std::pair<double, double>> kept{{0.0, 1.0}};
    const QPointF d = b - a;
    const double dd = escalar(d, d);
    if (dd <= 0)
        return kept;
    for (const QPointF &c : anells) {
        const QPointF w = a - c;
        const double bq = 2 * escalar(w, d);
        const double cq = escalar(w, w) - radiGap * radiGap;
        const double disc = bq * bq - 4 * dd * cq;
        if (disc <= 0)
            continue;
        const double arrel = std::sqrt(disc);
        const double t0 = (-bq - arrel) / (2 * dd);
        const double t1 = (-bq + arrel) / (2 * dd);
        QList<std::pair<double, double>> nous;
        for (const auto &[x, y] : std::as_const(kept)) {
            if (x < t0)
                nous.append({x, std::min(y, t0)});
            if (t1 < y)
                nous.append({std::max(x, t1), y});
        }
        kept = nous;
    }
    return kept;
}

// ---- small drawing helpers, all in grid units ----

void linia(Trac &t, double x1, double y1, double x2, double y2)
{
    t.path.moveTo(t.p(x1, y1));
    t.path.lineTo(t.p(x2, y2));
}

void anell(Trac &t, QPointF c)
{
    t.path.addEllipse(t.p(c), radiAnell * t.k, radiAnell * t.k);
}

void cercle(Trac &t, double x, double y, double r)
{
    t.path.addEllipse(t.p(x, y), r * t.k, r * t.k);
}

void cerclePle(Trac &t, double x, double y, double r)
{
    t.ple.addEllipse(t.p(x, y), r * t.k, r * t.k);
}

void rect(Trac &t, double x, double y, double w, double h)
{
    t.path.addRect(QRectF(t.p(x, y), QSizeF(w * t.k, h * t.k)));
}

void rectPle(Trac &t, double x, double y, double w, double h)
{
    t.ple.addRect(QRectF(t.p(x, y), QSizeF(w * t.k, h * t.k)));
}

void corba(Trac &t, double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    t.path.cubicTo(t.p(c1x, c1y), t.p(c2x, c2y), t.p(x, y));
}

void quad(Trac &t, double cx, double cy, double x, double y)
{
    t.path.quadTo(t.p(cx, cy), t.p(x, y));
}

// The point at `graus` on a circle, angles growing clockwise (y down).
QPointF alCercle(double cx, double cy, double r, double graus)
{
    const double a = qDegreesToRadians(graus);
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// An arc from angle a0 to a1 (degrees, y down: 90 points down), as a new
// subpath.
void arc(Trac &t, double cx, double cy, double r, double a0, double a1)
{
    const QRectF caixa(t.p(cx - r, cy - r), QSizeF(2 * r * t.k, 2 * r * t.k));
    // The path's own angles grow anticlockwise on screen.
    t.path.arcMoveTo(caixa, -a0);
    t.path.arcTo(caixa, -a0, -(a1 - a0));
}

// A polyline sampled from a curve and cut around rings like `ambAnells`;
// consecutive visible pieces stay one subpath.
void poliAmbAnells(Trac &t, const QList<QPointF> &punts, const QList<QPointF> &anells)
{
    bool obert = false;
    for (qsizetype i = 0; i + 1 < punts.size(); ++i) {
        const QPointF a = punts.at(i);
        const QPointF d = punts.at(i + 1) - a;
        const auto trossos = trossosVisibles(a, punts.at(i + 1), anells);
        if (trossos.isEmpty())
            obert = false;
        for (const auto &[x, y] : trossos) {
            if (!(obert && x == 0.0))
                t.path.moveTo(t.p(a + x * d));
            t.path.lineTo(t.p(a + y * d));
            obert = y == 1.0;
        }
    }
    for (const QPointF &c : anells)
        anell(t, c);
}

QList<QPointF> mostres(const std::function<QPointF(double)> &f, int n)
{
    QList<QPointF> punts;
    punts.reserve(n + 1);
    for (int i = 0; i <= n; ++i)
        punts.append(f(double(i) / n));
    return punts;
}

// An ellipse sampled from angle a0 to a1 (degrees, y down).
QList<QPointF> elipse(double cx, double cy, double rx, double ry, double a0 = 0, double a1 = 360)
{
    return mostres(
        [=](double s) {
            const double a = qDegreesToRadians(a0 + (a1 - a0) * s);
            return QPointF(cx + rx * std::cos(a), cy + ry * std::sin(a));
        },
        96);
}

// Dashes along a -> b, starting with a dash.
void discontinua(Trac &t, QPointF a, QPointF b, double guio, double buit)
{
    const QPointF d = b - a;
    const double llarg = std::sqrt(escalar(d, d));
    if (llarg <= 0)
        return;
    const QPointF u = d / llarg;
    for (double s = 0; s < llarg; s += guio + buit) {
        t.path.moveTo(t.p(a + s * u));
        t.path.lineTo(t.p(a + std::min(s + guio, llarg) * u));
    }
}

// The two arms of an open arrowhead at `punta`, coming from `des`.
void puntaOberta(Trac &t, QPointF punta, QPointF des, double llarg, double graus = 32)
{
    const QPointF d = des - punta;
    const double base = std::atan2(d.y(), d.x());
    const double obre = qDegreesToRadians(graus);
    for (double s : {-1.0, 1.0}) {
        const QPointF braç(std::cos(base + s * obre) * llarg, std::sin(base + s * obre) * llarg);
        t.path.moveTo(t.p(punta + braç));
        t.path.lineTo(t.p(punta));
    }
}

// A solid arrowhead at `punta` pointing away from `des`; gives the middle of
// its base, where the shaft should stop.
QPointF puntaPlena(Trac &t, QPointF punta, QPointF des, double llarg, double mig)
{
    const QPointF d = des - punta;
    const QPointF u = d / std::sqrt(escalar(d, d));
    const QPointF n(-u.y(), u.x());
    const QPointF base = punta + llarg * u;
    QPainterPath &p = t.ple;
    p.moveTo(t.p(punta));
    p.lineTo(t.p(base + mig * n));
    p.lineTo(t.p(base - mig * n));
    p.closeSubpath();
    return base;
}

// A pencil-like body from `punta` to `cap`, half as wide as `mig`, with a
// cone of length `con` at the tip. The cone goes to `ple` when `tipPle`.
void llapis(Trac &t, QPointF punta, QPointF cap, double mig, double con, bool tipPle)
{
    const QPointF d = cap - punta;
    const QPointF u = d / std::sqrt(escalar(d, d));
    const QPointF n(-u.y() * mig, u.x() * mig);
    const QPointF base = punta + con * u;
    t.path.moveTo(t.p(base + n));
    t.path.lineTo(t.p(cap + n));
    t.path.lineTo(t.p(cap - n));
    t.path.lineTo(t.p(base - n));
    t.path.closeSubpath();
    QPainterPath &tip = tipPle ? t.ple : t.path;
    tip.moveTo(t.p(base + n));
    tip.lineTo(t.p(punta));
    tip.lineTo(t.p(base - n));
    if (tipPle)
        tip.closeSubpath();
}

// The point at distance `r` from `c` towards `cap`.
QPointF versA(QPointF c, QPointF cap, double r)
{
    const QPointF d = cap - c;
    return c + d * (r / std::sqrt(escalar(d, d)));
}

// The segments between consecutive points, for the zigzags of the
// patterns.
QList<QLineF> trams(const QList<QPointF> &punts)
{
    QList<QLineF> s;
    for (qsizetype i = 0; i + 1 < punts.size(); ++i)
        s.append(QLineF(punts.at(i), punts.at(i + 1)));
    return s;
}

struct EntradaIcona {
    const char *clau;
    DibuixEina dibuix;
};
using Familia = QList<EntradaIcona>;

QHash<QString, DibuixEina> taula(const Familia &f)
{
    QHash<QString, DibuixEina> h;
    for (const auto &e : f)
        if (!h.contains(QLatin1String(e.clau)))
            h.insert(QLatin1String(e.clau), e.dibuix);
    return h;
}

// ---- lines ----

const Familia &familiaLinies()
{
    static const Familia f{
        {"cursor",
            [](Trac &t) {
                linia(t, 3, 8, 7.25, 8);
                linia(t, 8.75, 8, 13, 8);
                linia(t, 8, 3, 8, 7.25);
                linia(t, 8, 8.75, 8, 13);
            }},
        {"tendencia",
            [](Trac &t) {
                linia(t, 4.41, 11.59, 11.59, 4.41);
                anell(t, {3, 13});
                anell(t, {13, 3});
            }},
        {"ray",
            [](Trac &t) {
                t.ambAnells({{3, 13}}, {{3, 13, 14.5, 1.5}});
            }},
        {"linia_estesa",
            [](Trac &t) {
                t.ambAnells({{5.5, 10.5}, {10.5, 5.5}}, {{1, 15, 15, 1}});
            }},
        {"horitzontal",
            [](Trac &t) {
                t.ambAnells({{8, 8}}, {{1, 8, 15, 8}});
            }},
        {"ray_horitzontal",
            [](Trac &t) {
                t.ambAnells({{3, 8}}, {{3, 8, 15, 8}});
            }},
        {"vertical",
            [](Trac &t) {
                t.ambAnells({{8, 8}}, {{8, 1, 8, 15}});
            }},
        {"creu",
            [](Trac &t) {
                t.ambAnells({{8, 8}}, {{1, 8, 15, 8}, {8, 1, 8, 15}});
            }},
        {"fletxa",
            [](Trac &t) {
                t.ambAnells({{3, 13}}, {{3, 13, 13, 3}});
                puntaOberta(t, {13, 3}, {3, 13}, 4.2, 35);
            }},
        {"linia_info",
            [](Trac &t) {
                t.ambAnells({{3, 8.5}, {13, 3}}, {{3, 8.5, 13, 3}});
                rect(t, 6.5, 10.5, 7.5, 4);
                linia(t, 8.3, 12.5, 12.2, 12.5);
            }},
        {"angle_tendencia",
            [](Trac &t) {
                t.ambAnells({{3, 12}}, {{3, 12, 14.5, 12}, {3, 12, 13, 4}});
                arc(t, 3, 12, 6.5, 0, -38.66);
            }},
        {"canal",
            [](Trac &t) {
                t.ambAnells({{3, 9.5}, {13, 6.5}}, {{3, 9.5, 11.5, 1}, {4.5, 15, 13, 6.5}});
            }},
        {"regressio",
            [](Trac &t) {
                const QPointF a(3, 10.5), b(13, 5.5);
                linia(t, 2, 7.5, 14, 1.5);
                linia(t, 2, 14.5, 14, 8.5);
                discontinua(t, versA(a, b, radiGap), versA(b, a, radiGap), 1.5, 1.35);
                anell(t, a);
                anell(t, b);
            }},
        {"sostre_pla",
            [](Trac &t) {
                t.ambAnells({{13, 3.5}, {3, 13}, {11, 8}}, {{1.5, 3.5, 13, 3.5}, {3, 13, 11, 8}});
            }},
        {"canal_disjunt",
            [](Trac &t) {
                t.ambAnells({{3, 6.5}, {3, 10}, {12, 13}}, {{3, 6.5, 15, 1.5}, {3, 10, 15, 14}});
            }},
        {"text",
            [](Trac &t) {
                linia(t, 3.5, 3, 12.5, 3);
                linia(t, 8, 3, 8, 13.5);
                linia(t, 6.3, 13.5, 9.7, 13.5);
            }},
        {"imatge",
            [](Trac &t) {
                rect(t, 2, 3, 12, 10);
                cercle(t, 5.5, 6.3, 1.3);
                t.poli({{2, 11.6}, {6, 8.2}, {8.6, 10.6}, {10.6, 8.8}, {14, 11.8}});
            }},
        {"paperera",
            [](Trac &t) {
                linia(t, 3, 5, 13, 5);
                t.poli({{6.5, 5}, {6.5, 3.2}, {9.5, 3.2}, {9.5, 5}});
                t.poli({{4.6, 5.6}, {5.4, 13.4}, {10.6, 13.4}, {11.4, 5.6}});
                linia(t, 7, 7.4, 7, 11.6);
                linia(t, 9, 7.4, 9, 11.6);
            }},
        {"mantenir",
            [](Trac &t) {
                llapis(t, {2, 12}, {10, 4}, 1.25, 2.4, false);
                linia(t, 8.6, 2.6, 11.4, 5.4);
                // The padlock: the tool stays in hand.
                rect(t, 10, 11.2, 4.6, 3.4);
                t.path.moveTo(t.p(11, 11.2));
                t.path.lineTo(t.p(11, 10.1));
                t.path.arcTo(QRectF(t.p(11, 8.8), QSizeF(2.6 * t.k, 2.6 * t.k)), 180, -180);
                t.path.lineTo(t.p(13.6, 11.2));
            }},
    };
    return f;
}

// ---- shapes, measures and positions ----

const Familia &familiaFormes()
{
    static const Familia f{
        {"rectangle",
            [](Trac &t) {
                const QList<QPointF> c{{3, 4}, {13, 4}, {13, 12}, {3, 12}};
                t.ambAnells(c, {{3, 4, 13, 4}, {13, 4, 13, 12}, {13, 12, 3, 12}, {3, 12, 3, 4}});
            }},
        {"rectangle_girat",
            [](Trac &t) {
                const QList<QPointF> c{{1.9, 8.1}, {11.3, 2.7}, {14.1, 7.6}, {4.7, 13}};
                t.ambAnells(c, {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}});
            }},
        {"cercle",
            [](Trac &t) {
                const QPointF vora = alCercle(8, 8, 5.6, -45);
                poliAmbAnells(t, elipse(8, 8, 5.6, 5.6), {vora});
                anell(t, {8, 8});
            }},
        {"ellipse",
            [](Trac &t) {
                poliAmbAnells(t, elipse(8, 8.5, 6.2, 4.2), {{1.8, 8.5}, {8, 4.3}, {14.2, 8.5}});
            }},
        {"triangle",
            [](Trac &t) {
                const QList<QPointF> c{{2.8, 13}, {13.2, 11}, {7.5, 3}};
                t.ambAnells(c, trams({c[0], c[1], c[2], c[0]}));
            }},
        {"poligonal",
            [](Trac &t) {
                const QList<QPointF> c{{2.5, 12.5}, {5.8, 4.5}, {10, 11}, {13.5, 3.5}};
                t.ambAnells(c, trams(c));
            }},
        {"pinzell",
            [](Trac &t) {
                t.poli({{3.5, 10.6}, {5.4, 12.5}, {3.5, 14.4}, {1.6, 12.5}}, true);
                t.path.moveTo(t.p(5, 11));
                corba(t, 7.5, 8.5, 6.5, 5, 9.5, 6);
                corba(t, 12, 7, 12.5, 4, 14.5, 2.5);
            }},
        {"fib",
            [](Trac &t) {
                t.ambAnells(
                    {{3, 3.5}, {13, 12.5}}, {{3, 3.5, 14.5, 3.5}, {1.5, 8, 14.5, 8}, {1.5, 12.5, 13, 12.5}});
            }},
        {"llarg",
            [](Trac &t) {
                t.ambAnells({{3, 3.5}, {3, 12.5}}, {{3, 3.5, 14.5, 3.5}, {3, 12.5, 14.5, 12.5}});
                t.poli({{7.5, 5.8}, {7.5, 10.2}, {10.8, 10.2}});
            }},
        {"curt",
            [](Trac &t) {
                t.ambAnells({{3, 3.5}, {3, 12.5}}, {{3, 3.5, 14.5, 3.5}, {3, 12.5, 14.5, 12.5}});
                // Three quadratics, each leaving in the direction the last arrived.
                t.path.moveTo(t.p(10.5, 6.4));
                quad(t, 8.9, 4.6, 7.5, 6.3);
                quad(t, 6.8, 7.15, 10.2, 9.1);
                quad(t, 11.5, 10.6, 7.3, 10.1);
            }},
        {"mesura",
            [](Trac &t) {
                // A ruler lying at 45 degrees, ticks along its upper edge.
                t.poli({{1.5, 11.5}, {11.5, 1.5}, {14.5, 4.5}, {4.5, 14.5}}, true);
                const QPointF a(1.5, 11.5), b(11.5, 1.5), n(M_SQRT1_2, M_SQRT1_2);
                for (int i = 1; i <= 5; ++i) {
                    const QPointF q = a + (b - a) * (i / 6.0);
                    const QPointF r = q + n * (i % 2 ? 1.6 : 2.5);
                    linia(t, q.x(), q.y(), r.x(), r.y());
                }
            }},
        {"mesura_preu",
            [](Trac &t) {
                anell(t, {8, 2.8});
                linia(t, 8, 5.6, 8, 14.3);
                t.poli({{5.8, 7.8}, {8, 5.6}, {10.2, 7.8}});
                t.poli({{5.8, 12.1}, {8, 14.3}, {10.2, 12.1}});
            }},
        {"mesura_data",
            [](Trac &t) {
                anell(t, {2.8, 8});
                linia(t, 5.6, 8, 14.3, 8);
                t.poli({{7.8, 5.8}, {5.6, 8}, {7.8, 10.2}});
                t.poli({{12.1, 5.8}, {14.3, 8}, {12.1, 10.2}});
            }},
    };
    return f;
}

// ---- Fibonacci ----

const Familia &familiaFib()
{
    static const Familia f{
        {"fib_ext",
            [](Trac &t) {
                const QList<QPointF> c{{2.2, 13}, {4.6, 3.5}, {7, 10}};
                t.ambAnells(c, trams(c));
                for (double y : {2.5, 5.5, 9.5, 13.5})
                    linia(t, 10, y, 14.5, y);
            }},
        {"fib_canal",
            [](Trac &t) {
                for (double y : {7.0, 10.0, 12.0, 15.0})
                    linia(t, 1.5, y, 14.5, y - 6);
            }},
        {"fib_temps",
            [](Trac &t) {
                for (double x : {2.0, 4.0, 6.0, 9.0, 14.0})
                    linia(t, x, 2.5, x, 13.5);
            }},
        {"fib_ventall",
            [](Trac &t) {
                t.ambAnells({{2.5, 13.5}},
                    {{2.5, 13.5, 14.5, 13.5}, {2.5, 13.5, 14.5, 9.5}, {2.5, 13.5, 14.5, 5},
                        {2.5, 13.5, 11, 1.5}});
            }},
        {"fib_temps_tendencia",
            [](Trac &t) {
                t.poli({{1.5, 12.5}, {4.3, 3.5}, {7.3, 10}});
                for (double x : {9.5, 11.8, 14.5})
                    linia(t, x, 2, x, 14);
            }},
        {"fib_cercles",
            [](Trac &t) {
                for (double r : {2.5, 4.5, 6.5})
                    cercle(t, 8, 8, r);
            }},
        {"fib_espiral",
            [](Trac &t) {
                // Quarter turns, each arc tangent to the one before; the last
                // closes the spiral round the whole figure.
                QPointF c(5.75, 7.25);
                double a = 0;
                const QList<double> radis{1.5, 3, 4.5, 6, 7.5};
                for (qsizetype i = 0; i < radis.size(); ++i) {
                    const double r = radis.at(i);
                    const QRectF caixa(t.p(c.x() - r, c.y() - r), QSizeF(2 * r * t.k, 2 * r * t.k));
                    if (i == 0)
                        t.path.arcMoveTo(caixa, -a);
                    t.path.arcTo(caixa, -a, -90);
                    a += 90;
                    if (i + 1 < radis.size())
                        c = alCercle(c.x(), c.y(), r - radis.at(i + 1), a);
                }
            }},
        {"fib_arcs",
            [](Trac &t) {
                linia(t, 1.5, 12.5, 14.5, 12.5);
                arc(t, 8, 12.5, 3.5, 180, 360);
                arc(t, 8, 12.5, 6, 180, 360);
            }},
        {"fib_falca",
            [](Trac &t) {
                const QPointF c(2.5, 13.5);
                t.ambAnells({c}, {{2.5, 13.5, 14.5, 11}, {2.5, 13.5, 11.5, 2.5}});
                const double a0 = qRadiansToDegrees(std::atan2(-2.5, 12.0));
                const double a1 = qRadiansToDegrees(std::atan2(-11.0, 9.0));
                arc(t, c.x(), c.y(), 6.5, a0, a1);
                arc(t, c.x(), c.y(), 10, a0, a1);
            }},
        {"ventall_forca",
            [](Trac &t) {
                QList<QLineF> s;
                for (double y : {1.5, 4.8, 8.0, 11.2, 14.5})
                    s.append(QLineF(2.5, 8, 14.5, y));
                t.ambAnells({{2.5, 8}}, s);
            }},
    };
    return f;
}

// ---- volume ----

const Familia &familiaVolum()
{
    static const Familia f{
        {"vwap",
            [](Trac &t) {
                t.cubicaRetallada({2.5, 13}, {4.5, 7.5}, {6.5, 12.5}, {8.8, 8}, true, false);
                corba(t, 10.5, 4.7, 12, 8.8, 14.5, 3);
                anell(t, {2.5, 13});
            }},
        {"perfil_fix",
            [](Trac &t) {
                linia(t, 2, 2, 2, 14);
                linia(t, 14, 2, 14, 14);
                rectPle(t, 2, 3, 5, 1.6);
                rectPle(t, 2, 6, 9, 1.6);
                rectPle(t, 2, 9, 7, 1.6);
                rectPle(t, 2, 12, 4, 1.6);
            }},
        {"perfil_ancorat",
            [](Trac &t) {
                t.ambAnells({{3, 13}}, {{3, 2, 3, 13}});
                rectPle(t, 4.6, 3, 5.5, 1.6);
                rectPle(t, 4.6, 6, 9.4, 1.6);
                rectPle(t, 4.6, 9, 7, 1.6);
            }},
    };
    return f;
}

// ---- pitchforks and Gann ----

// The fork head shared by the pitchforks: a bar at x = 8 with three tines.
void forquilla(Trac &t)
{
    linia(t, 8, 3, 8, 13);
    for (double y : {3.0, 8.0, 13.0})
        linia(t, 8, y, 14.5, y);
}

const Familia &familiaForques()
{
    static const Familia f{
        {"forca",
            [](Trac &t) {
                t.ambAnells({{2.5, 8}}, {{2.5, 8, 8, 8}});
                forquilla(t);
            }},
        {"forca_schiff",
            [](Trac &t) {
                t.ambAnells({{2.5, 14}}, {{2.5, 14, 8, 8}});
                forquilla(t);
            }},
        {"forca_schiff_mod",
            [](Trac &t) {
                t.ambAnells({{2, 11.5}}, {{2, 11.5, 8, 8}});
                forquilla(t);
            }},
        {"forca_interior",
            [](Trac &t) {
                t.ambAnells({{2.5, 8}}, {{2.5, 8, 7, 8}});
                linia(t, 7, 5, 7, 11);
                linia(t, 7, 8, 14.5, 8);
                linia(t, 7, 5, 14.5, 1.5);
                linia(t, 7, 11, 14.5, 14.5);
            }},
        {"gann_caixa",
            [](Trac &t) {
                rect(t, 2, 2, 12, 12);
                linia(t, 2, 2, 14, 14);
                linia(t, 2, 14, 14, 2);
                linia(t, 6, 2, 6, 14);
                linia(t, 10, 2, 10, 14);
            }},
        {"gann_quadrat_fix",
            [](Trac &t) {
                rect(t, 2, 2, 12, 12);
                for (double v : {6.0, 10.0}) {
                    linia(t, v, 2, v, 14);
                    linia(t, 2, v, 14, v);
                }
                linia(t, 2, 14, 14, 2);
            }},
        {"gann_quadrat",
            [](Trac &t) {
                rect(t, 2, 2, 12, 12);
                linia(t, 2, 14, 14, 2);
                linia(t, 2, 14, 14, 8);
                linia(t, 2, 14, 8, 2);
            }},
        {"gann_ventall",
            [](Trac &t) {
                QList<QLineF> s;
                for (const QPointF &e : {QPointF(14.5, 10.5), QPointF(14.5, 7.5), QPointF(14.5, 1.5),
                         QPointF(8.5, 1.5), QPointF(5.5, 1.5)})
                    s.append(QLineF(QPointF(2.5, 13.5), e));
                t.ambAnells({{2.5, 13.5}}, s);
            }},
    };
    return f;
}

// ---- patterns ----

const Familia &familiaPatrons()
{
    static const Familia f{
        {"xabcd",
            [](Trac &t) {
                t.poli({{1.5, 13}, {4.5, 3.5}, {8, 12}, {11.5, 3.5}, {14.5, 13}});
                t.poli({{1.5, 13}, {8, 12}, {14.5, 13}});
            }},
        {"cypher",
            [](Trac &t) {
                t.poli({{1.5, 3}, {4.5, 12.5}, {8, 4}, {11.5, 12.5}, {14.5, 3}});
                t.poli({{1.5, 3}, {8, 4}, {14.5, 3}});
            }},
        {"hch",
            [](Trac &t) {
                // The troughs rest on the neckline.
                t.poli({{1.5, 12.5}, {4, 7}, {6, 12.5}, {8, 2.5}, {10, 12.5}, {12, 7}, {14.5, 12.5}});
                linia(t, 1, 12.5, 15, 12.5);
            }},
        {"abcd",
            [](Trac &t) {
                const QList<QPointF> p{{2.2, 13}, {6, 4.5}, {9.5, 10.5}, {13.8, 3}};
                t.ambAnells({p.first(), p.last()}, trams(p));
            }},
        {"triangle_patro",
            [](Trac &t) {
                linia(t, 1.5, 2.5, 14.5, 7);
                linia(t, 1.5, 13.5, 14.5, 9);
                t.poli({{2.5, 13.2}, {6, 4.1}, {10, 10.6}, {13, 6.5}});
            }},
        {"tres_impulsos",
            [](Trac &t) {
                t.poli({{1, 14.5}, {3.5, 9}, {5.2, 11.5}, {8, 5.5}, {9.7, 8.2}, {12.5, 2}, {14.5, 5.5}});
            }},
        {"elliott_impuls",
            [](Trac &t) {
                t.ambAnells({{1, 13}}, trams({{1, 13}, {4, 6}, {6, 10}, {10, 2}, {12, 7}, {15, 3}}));
            }},
        {"elliott_correccio",
            [](Trac &t) {
                t.ambAnells({{2, 3}}, trams({{2, 3}, {6.5, 10.5}, {9.5, 6}, {14, 14}}));
            }},
        {"elliott_triangle",
            [](Trac &t) {
                t.ambAnells(
                    {{2, 3}}, trams({{2, 3}, {4.5, 13.5}, {7.2, 5}, {9.7, 11.8}, {12.2, 6.5}, {14.5, 10}}));
            }},
        {"elliott_doble",
            [](Trac &t) {
                t.ambAnells({{2, 3}}, trams({{2, 3}, {5, 8.5}, {10.5, 5}, {14, 14}}));
            }},
        {"elliott_triple",
            [](Trac &t) {
                t.ambAnells({{1.8, 2.2}},
                    trams(
                        {{1.8, 2.2}, {4.2, 7.5}, {6.2, 5}, {8.8, 10.5}, {10.8, 8}, {13.2, 14}, {15, 11.8}}));
            }},
        {"linies_cicliques",
            [](Trac &t) {
                for (double x : {2.5, 6.2, 9.8, 13.5})
                    linia(t, x, 2, x, 14);
            }},
        {"cicles_temps",
            [](Trac &t) {
                linia(t, 1, 12, 15, 12);
                arc(t, 4.5, 12, 3.5, 180, 360);
                arc(t, 11.5, 12, 3.5, 180, 360);
            }},
        {"sinusoide",
            [](Trac &t) {
                const QList<QPointF> ona = mostres(
                    [](double s) { return QPointF(1.5 + 13 * s, 8 - 4.5 * std::sin(3 * M_PI * s)); }, 72);
                t.poli(ona);
            }},
        {"previsio",
            [](Trac &t) {
                t.ambAnells({{2.5, 12.5}, {8, 7}}, {{2.5, 12.5, 8, 7}, {8, 7, 14.5, 2}, {8, 7, 14.5, 10}});
            }},
        {"patro_barres",
            [](Trac &t) {
                struct Espelma {
                    double x, max, dalt, baix, min;
                };
                for (const Espelma &e : {Espelma{3.5, 5, 7, 11, 13.5}, Espelma{8, 2.5, 4.5, 9.5, 12},
                         Espelma{12.5, 4, 6, 9.5, 11.5}}) {
                    linia(t, e.x, e.max, e.x, e.dalt);
                    rect(t, e.x - 1.3, e.dalt, 2.6, e.baix - e.dalt);
                    linia(t, e.x, e.baix, e.x, e.min);
                }
            }},
        {"fantasma",
            [](Trac &t) {
                for (double x : {4.0, 8.0, 12.0})
                    for (double y : {2.5, 6.8, 11.1})
                        linia(t, x, y, x, y + 2.4);
            }},
        {"sector",
            [](Trac &t) {
                const QPointF c(2.5, 13);
                const QPointF fi = alCercle(c.x(), c.y(), 11.5, -40);
                t.ambAnells({c}, {{c, QPointF(14, 13)}, {c, fi}});
                arc(t, c.x(), c.y(), 11.5, 0, -40);
            }},
    };
    return f;
}

// ---- notes and markers ----

const Familia &familiaNotes()
{
    static const Familia f{
        {"fluorescent",
            [](Trac &t) {
                llapis(t, {3, 11}, {12.5, 1.5}, 1.8, 2.6, true);
                linia(t, 10, 4, 12, 6);
                linia(t, 1.5, 14, 8, 14);
            }},
        {"marcador_fletxa",
            [](Trac &t) {
                const QPointF base = puntaPlena(t, {13.5, 2.5}, {3, 13}, 4.2, 2.1);
                linia(t, 2.5, 13.5, base.x(), base.y());
            }},
        {"marca_amunt",
            [](Trac &t) {
                t.poli({{8, 2}, {13, 7.5}, {10, 7.5}, {10, 14}, {6, 14}, {6, 7.5}, {3, 7.5}}, true);
            }},
        {"marca_avall",
            [](Trac &t) {
                t.poli({{8, 14}, {13, 8.5}, {10, 8.5}, {10, 2}, {6, 2}, {6, 8.5}, {3, 8.5}}, true);
            }},
        {"cami",
            [](Trac &t) {
                t.poli({{1.8, 13.5}, {5.5, 7.5}, {9, 11.5}, {13.8, 3}});
                puntaOberta(t, {13.8, 3}, {9, 11.5}, 3.6, 35);
            }},
        {"arc",
            [](Trac &t) {
                t.cubicaRetallada({2, 12}, {6, 4}, {10, 4}, {14, 12}, true, true);
                anell(t, {2, 12});
                anell(t, {14, 12});
            }},
        {"corba",
            [](Trac &t) {
                t.cubicaRetallada({2.5, 13.5}, {9.5, 13.5}, {6.5, 2.5}, {13.5, 2.5}, true, true);
                anell(t, {2.5, 13.5});
                anell(t, {13.5, 2.5});
            }},
        {"corba_doble",
            [](Trac &t) {
                t.cubicaRetallada({2.5, 13.5}, {2.5, 8}, {6, 6.8}, {8, 8}, true, false);
                t.cubicaRetallada({8, 8}, {10, 9.2}, {13.5, 8}, {13.5, 2.5}, false, true);
                anell(t, {2.5, 13.5});
                anell(t, {13.5, 2.5});
            }},
        {"text_ancorat",
            [](Trac &t) {
                linia(t, 3.5, 2.5, 12.5, 2.5);
                linia(t, 8, 2.5, 8, 10.6);
                anell(t, {8, 12.6});
            }},
        {"nota",
            [](Trac &t) {
                t.poli({{3, 2}, {10, 2}, {13, 5}, {13, 14}, {3, 14}}, true);
                t.poli({{10, 2}, {10, 5}, {13, 5}});
                linia(t, 5.5, 8, 10.5, 8);
                linia(t, 5.5, 11, 10.5, 11);
            }},
        {"nota_preu",
            [](Trac &t) {
                t.ambAnells({{2.8, 12}}, {{2.8, 12, 15, 12}});
                rect(t, 5.5, 3, 8.5, 5.5);
                linia(t, 7.5, 5.75, 12, 5.75);
            }},
        {"xinxeta",
            [](Trac &t) {
                linia(t, 5, 2.5, 11, 2.5);
                t.poli({{6.6, 2.5}, {6.6, 6.5}, {4.4, 9.2}, {11.6, 9.2}, {9.4, 6.5}, {9.4, 2.5}});
                linia(t, 8, 9.2, 8, 14.5);
            }},
        {"taula",
            [](Trac &t) {
                rect(t, 2, 3, 12, 10);
                for (double x : {6.0, 10.0})
                    linia(t, x, 3, x, 13);
                for (double y : {6.33, 9.67})
                    linia(t, 2, y, 14, y);
            }},
        {"globus",
            [](Trac &t) {
                t.poli(
                    {{2, 2.5}, {14, 2.5}, {14, 10.5}, {7.5, 10.5}, {4.5, 14}, {4.5, 10.5}, {2, 10.5}}, true);
            }},
        {"comentari",
            [](Trac &t) {
                // The oval is left open at its lower left, where the tail
                // leaves it.
                QList<QPointF> oval = elipse(8.5, 7, 6.2, 4.6, 145, 470);
                oval.append({2.2, 14});
                t.poli(oval, true);
            }},
        {"etiqueta_preu",
            [](Trac &t) {
                t.poli({{2, 4.5}, {10.5, 4.5}, {14.2, 8}, {10.5, 11.5}, {2, 11.5}}, true);
                cercle(t, 10.3, 8, 0.9);
            }},
        {"senyal",
            [](Trac &t) {
                linia(t, 4, 1.8, 4, 14.5);
                linia(t, 2, 14.5, 6, 14.5);
                t.poli({{4, 3}, {11.5, 3}, {14, 5.5}, {11.5, 8}, {4, 8}});
            }},
        {"bandera",
            [](Trac &t) {
                linia(t, 3, 1.8, 3, 14.5);
                t.path.moveTo(t.p(3, 2.8));
                corba(t, 6, 0.8, 8.5, 4.8, 13.5, 2.8);
                t.path.lineTo(t.p(13.5, 9));
                corba(t, 8.5, 11, 6, 7, 3, 9);
            }},
        {"emoji",
            [](Trac &t) {
                cercle(t, 8, 8, 6.2);
                linia(t, 6, 5.8, 6, 6.9);
                linia(t, 10, 5.8, 10, 6.9);
                arc(t, 8, 8, 3.4, 30, 150);
            }},
    };
    return f;
}

// ---- footer and cursors ----

const Familia &familiaPeu()
{
    static const Familia f{
        {"cursor_punt", [](Trac &t) { cerclePle(t, 8, 8, 1.6); }},
        {"cursor_fletxa",
            [](Trac &t) {
                QPainterPath &p = t.ple;
                p.moveTo(t.p(3.2, 1.8));
                p.lineTo(t.p(12.8, 7.7));
                p.lineTo(t.p(8.5, 8.75));
                p.lineTo(t.p(6.6, 13));
                p.closeSubpath();
            }},
        {"cursor_demo",
            [](Trac &t) {
                // The pointer at three quarters, with the circle a
                // presenter's pointer leaves behind it.
                cercle(t, 4.6, 4.2, 2.6);
                const QPointF punta(6.2, 6);
                const QList<QPointF> forma{{9.6, 5.9}, {5.3, 6.95}, {3.4, 11.2}};
                QPainterPath &p = t.ple;
                p.moveTo(t.p(punta));
                for (const QPointF &q : forma)
                    p.lineTo(t.p(punta + q * 0.75));
                p.closeSubpath();
            }},
        {"goma",
            [](Trac &t) {
                t.poli({{2, 9}, {7.5, 3.5}, {12.5, 8.5}, {7, 14}}, true);
                linia(t, 4.6, 6.4, 9.6, 11.4);
                linia(t, 9, 14.3, 14.5, 14.3);
            }},
        {"lupa",
            [](Trac &t) {
                cercle(t, 6.8, 6.8, 4.6);
                linia(t, 10.2, 10.2, 14.2, 14.2);
                linia(t, 4.8, 6.8, 8.8, 6.8);
                linia(t, 6.8, 4.8, 6.8, 8.8);
            }},
        {"bloqueja_tot",
            [](Trac &t) {
                rect(t, 3.5, 7.5, 9, 6.5);
                t.path.moveTo(t.p(5.5, 7.5));
                t.path.lineTo(t.p(5.5, 5));
                t.path.arcTo(QRectF(t.p(5.5, 2.5), QSizeF(5 * t.k, 5 * t.k)), 180, -180);
                t.path.lineTo(t.p(10.5, 7.5));
                linia(t, 8, 10, 8, 11.6);
            }},
        {"amaga_tot",
            [](Trac &t) {
                t.path.moveTo(t.p(1.5, 8));
                corba(t, 1.5, 8, 4, 3.5, 8, 3.5);
                corba(t, 12, 3.5, 14.5, 8, 14.5, 8);
                corba(t, 14.5, 8, 12, 12.5, 8, 12.5);
                corba(t, 4, 12.5, 1.5, 8, 1.5, 8);
                t.path.closeSubpath();
                cercle(t, 8, 8, 2);
            }},
        {"arbre",
            [](Trac &t) {
                rect(t, 2, 2, 5, 3.2);
                t.poli({{4.5, 5.2}, {4.5, 12.5}, {7.5, 12.5}});
                linia(t, 4.5, 8.3, 7.5, 8.3);
                rect(t, 7.5, 6.7, 6.5, 3.2);
                rect(t, 7.5, 10.9, 6.5, 3.2);
            }},
        {"favorits",
            [](Trac &t) {
                QList<QPointF> estrella;
                for (int i = 0; i < 10; ++i)
                    estrella.append(alCercle(8, 8.6, i % 2 ? 2.7 : 6.6, -90 + 36 * i));
                t.poli(estrella, true);
            }},
    };
    return f;
}

const QList<const Familia *> &families()
{
    static const QList<const Familia *> f{&familiaLinies(), &familiaFormes(), &familiaFib(), &familiaVolum(),
        &familiaForques(), &familiaPatrons(), &familiaNotes(), &familiaPeu()};
    return f;
}

} // namespace

void Trac::poli(const QList<QPointF> &punts, bool tanca)
{
    if (punts.isEmpty())
        return;
    path.moveTo(p(punts.first()));
    for (qsizetype i = 1; i < punts.size(); ++i)
        path.lineTo(p(punts.at(i)));
    if (tanca)
        path.closeSubpath();
}

void Trac::ambAnells(const QList<QPointF> &anells, const QList<QLineF> &segments)
{
    for (const QLineF &s : segments) {
        const QPointF a = s.p1();
        const QPointF d = s.p2() - a;
        for (const auto &[x, y] : trossosVisibles(a, s.p2(), anells)) {
            path.moveTo(p(a + x * d));
            path.lineTo(p(a + y * d));
        }
    }
    for (const QPointF &c : anells)
        path.addEllipse(p(c), radiAnell * k, radiAnell * k);
}

void Trac::cubicaRetallada(QPointF a, QPointF b, QPointF c, QPointF d, bool inici, bool fi)
{
    const auto puntCorba = [&](double t) {
        const double u = 1 - t;
        return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
    };
    const auto derivada = [&](double t) {
        const double u = 1 - t;
        return (b - a) * (3 * u * u) + (c - b) * (6 * u * t) + (d - c) * (3 * t * t);
    };
    const auto distancia = [](QPointF x, QPointF y) { return std::hypot(x.x() - y.x(), x.y() - y.y()); };
    double t0 = 0;
    if (inici) {
        double lo = 0, hi = 0.5;
        for (int i = 0; i < 40; ++i) {
            const double m = (lo + hi) / 2;
            if (distancia(puntCorba(m), a) < radiGap)
                lo = m;
            else
                hi = m;
        }
        t0 = (lo + hi) / 2;
    }
    double t1 = 1;
    if (fi) {
        double lo = 0.5, hi = 1;
        for (int i = 0; i < 40; ++i) {
            const double m = (lo + hi) / 2;
            if (distancia(puntCorba(m), d) < radiGap)
                hi = m;
            else
                lo = m;
        }
        t1 = (lo + hi) / 2;
    }
    const QPointF p0 = puntCorba(t0);
    const QPointF p1 = puntCorba(t1);
    const double terc = (t1 - t0) / 3;
    path.moveTo(p(p0));
    path.cubicTo(p(p0 + terc * derivada(t0)), p(p1 - terc * derivada(t1)), p(p1));
}

const QHash<QString, DibuixEina> &dibuixosFormes()
{
    static const auto t = taula(familiaFormes());
    return t;
}

const QHash<QString, DibuixEina> &dibuixosFib()
{
    static const auto t = taula(familiaFib());
    return t;
}

const QHash<QString, DibuixEina> &dibuixosVolum()
{
    static const auto t = taula(familiaVolum());
    return t;
}

const QHash<QString, DibuixEina> &dibuixosForques()
{
    static const auto t = taula(familiaForques());
    return t;
}

const QHash<QString, DibuixEina> &dibuixosPatrons()
{
    static const auto t = taula(familiaPatrons());
    return t;
}

const QHash<QString, DibuixEina> &dibuixosNotes()
{
    static const auto t = taula(familiaNotes());
    return t;
}

const QHash<QString, DibuixEina> &dibuixosPeu()
{
    static const auto t = taula(familiaPeu());
    return t;
}

const QHash<QString, DibuixEina> &dibuixos()
{
    static const QHash<QString, DibuixEina> t = [] {
        Familia totes;
        for (const Familia *f : families())
            totes += *f;
        return taula(totes);
    }();
    return t;
}

const QStringList &clausIcones()
{
    static const QStringList c = [] {
        QStringList l;
        for (const Familia *f : families())
            for (const auto &e : *f)
                if (!l.contains(QLatin1String(e.clau)))
                    l.append(QLatin1String(e.clau));
        return l;
    }();
    return c;
}

QPainterPath FormaEina::path(const QRectF &rect) const
{
    const double s = std::min(rect.width(), rect.height());
    Trac t;
    t.k = s * 0.0625;
    t.origen = QPointF(rect.center().x() - s / 2, rect.center().y() - s / 2);
    const auto &d = dibuixos();
    const auto it = d.constFind(codi);
    if (it != d.constEnd())
        (*it)(t);
    return plena ? t.ple : t.path;
}

QPainterPath IconaImant::path(const QRectF &rect) const
{
    const double u = std::min(rect.width(), rect.height()) * 0.0625;
    const double x0 = rect.center().x() - 8 * u;
    const double y0 = rect.center().y() - 8 * u;
    const auto q = [&](double x, double y) { return QPointF(x0 + x * u, y0 + y * u); };
    const auto cercle = [&](double r) { return QRectF(q(8 - r, 7.6 - r), QSizeF(2 * r * u, 2 * r * u)); };
    QPainterPath p;
    p.moveTo(q(2.8, 13.6));
    p.lineTo(q(2.8, 7.6));
    // Over the top: the path's angles grow anticlockwise on screen.
    p.arcTo(cercle(5.2), 180, -180);
    p.lineTo(q(13.2, 13.6));
    p.lineTo(q(9.8, 13.6));
    p.lineTo(q(9.8, 7.6));
    p.arcTo(cercle(1.8), 0, 180);
    p.lineTo(q(6.2, 13.6));
    p.closeSubpath();
    return p;
}
