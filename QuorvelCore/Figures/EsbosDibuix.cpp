/*
 * Turns presses and pointer moves into a growing point list, then into a Figure. While a sketch is
 * open its last point is provisional: moves overwrite it, a press fixes it and adds a new one. The
 * finishing methods work on a copy from figura(), so the sketch itself stays unchanged, and they
 * return nothing for a degenerate result. The free functions below drag existing drawings:
 * baseArrossegament gives pixel positions and figuraMoguda shifts them and converts back to time
 * and price.
 */
#include "Figures/EsbosDibuix.h"

#include "Figures/Corbes.h"
#include "Figures/Geometria.h"
#include "Figures/Menes.h"
#include "Figures/Operacions.h"
#include "Figures/UnClic.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>

EsbosDibuix::EsbosDibuix(QString mena, const FigurePoint &primer)
    : mena(std::move(mena))
    , p{primer, primer}
{
}

Figure EsbosDibuix::figura() const
{
    Figure f;
    f.mena = mena;
    f.p = p;
    return f;
}

std::optional<FigurePoint> EsbosDibuix::ancora() const
{
    // Two points mean one placed and one moving, so the first is the fixed end.
    if (admetRecta45(mena) && p.size() == 2)
        return p.first();
    return std::nullopt;
}

void EsbosDibuix::mouUltim(const FigurePoint &punt)
{
    if (!p.isEmpty())
        p.last() = punt;
}

void EsbosDibuix::afegeix(const FigurePoint &punt)
{
    if (p.isEmpty()) {
        p = {punt, punt};
        return;
    }
    // Pressing B on {A, A} gives {A, B, B}: B is fixed and its copy follows the pointer.
    p.last() = punt;
    p.append(punt);
}

void EsbosDibuix::afegeixMostraPinzell(const FigurePoint &punt, const ChartTransform &transform)
{
    if (!p.isEmpty()) {
        // Samples under one pixel from the previous one are dropped; if either has no x, the
        // sample is kept.
        const auto x0 = transform.x(p.last().t), x1 = transform.x(punt.t);
        if (x0 && x1 && distancia({*x0, transform.y(p.last().preu)}, {*x1, transform.y(punt.preu)}) < 1)
            return;
    }
    p.append(punt);
}

bool EsbosDibuix::esClicFluorescent(const ChartTransform &transform) const
{
    if (mena != QLatin1String("fluorescent"))
        return false;
    const auto px = puntsEnPixels(figura(), transform);
    if (!px || px->isEmpty())
        return false;
    return std::all_of(px->begin(), px->end(), [&](QPointF q) { return distancia(q, px->first()) <= 4; });
}

void EsbosDibuix::fesPunt(const FigurePoint &punt)
{
    p = {punt, punt};
}

std::optional<Figure> EsbosDibuix::poligonalTancada(
    std::optional<QPointF> aPixel, const ChartTransform &transform) const
{
    Figure f = figura();
    if (f.p.size() >= 3) {
        // The provisional point goes first, then the near-duplicate a double click leaves. {A, B,
        // C, C', C'} becomes {A, B, C, C'}, then {A, B, C} when C' lies under 12 pixels from C. A
        // two-point sketch skips this and keeps its moving end.
        f.p.removeLast();
        if (f.p.size() >= 3) {
            const FigurePoint a = f.p.at(f.p.size() - 2), b = f.p.last();
            const auto xa = transform.x(a.t), xb = transform.x(b.t);
            if (xa && xb
                && distancia({*xa, transform.y(a.preu)}, {*xb, transform.y(b.preu)}) < distanciaDobleClic)
                f.p.removeLast();
        }
    }
    if (f.p.size() < 2)
        return std::nullopt;
    // The :: is needed because the member mena hides the lookup function.
    const Mena *m = ::mena(f.mena);
    if (m && m->esTancada && f.p.size() >= 3 && aPixel)
        if (const auto x0 = transform.x(f.p.first().t);
            x0 && distancia(*aPixel, {*x0, transform.y(f.p.first().preu)}) <= tancamentPoligonal)
            f.tancat = true;
    if (f.esDegenerada())
        return std::nullopt;
    return f;
}

std::optional<Figure> EsbosDibuix::poligonalDelTeclat() const
{
    Figure f = figura();
    // {A, A} is left with one point here and yields nothing.
    if (!f.p.isEmpty())
        f.p.removeLast();
    if (f.p.size() < 2 || f.esDegenerada())
        return std::nullopt;
    return f;
}

std::optional<Figure> EsbosDibuix::acabada(
    const std::optional<FigurePoint> &amb, const ChartTransform *transform) const
{
    Figure f = figura();
    if (amb && f.p.size() >= 2)
        f.p.last() = *amb;
    if (f.esDegenerada())
        return std::nullopt;
    // A curve gets its third point from the pixel positions of its ends; without a transform or a
    // time for that x it keeps two.
    if (f.mena == QLatin1String("corba") && f.p.size() == 2 && transform)
        if (const auto px = puntsEnPixels(f, *transform)) {
            const QPointF m = migCorbaNova(px->at(0), px->at(1));
            if (const auto t = transform->time(m.x()))
                f.p.append({*t, transform->price(m.y())});
        }
    // This tests for an unset option, so an explicit false would be kept.
    if (f.mena == QLatin1String("fib") && !f.dreta)
        f.dreta = true;
    return ambObjectiuAutomatic(std::move(f));
}

EsbosDibuix::Decisio EsbosDibuix::enDeixarAnar(QSizeF translacio, bool primerGest)
{
    if (!primerGest)
        return Decisio::acaba;
    return std::hypot(translacio.width(), translacio.height()) > llindarArrossegament ? Decisio::acaba
                                                                                      : Decisio::espera;
}

std::pair<EsbosDibuix, bool> EsbosDibuix::enPremer(
    const std::optional<EsbosDibuix> &esbos, const QString &mena, const FigurePoint &punt)
{
    if (!esbos)
        return {EsbosDibuix(mena, punt), false};
    EsbosDibuix r = *esbos;
    const Mena *m = ::mena(mena);
    // The size counts the provisional point. With punts = 2, the first press gives {A, A} and the
    // second finds size 2, replaces the last point and reports completion. Kinds with punts = 0
    // never complete here.
    if (m && m->punts > 0 && r.p.size() >= m->punts) {
        r.p.last() = punt;
        return {r, true};
    }
    r.afegeix(punt);
    return {r, false};
}

std::optional<FigurePoint> ancoraDeLaNansa(const Figure &f, int ex)
{
    if (admetRecta45(f.mena) && f.p.size() >= 2 && (ex == 0 || ex == 1))
        return f.p.at(1 - ex);
    return std::nullopt;
}

QPointF creuArrossegant(const FigurePoint &punt, QPointF cursor, const ChartTransform &transform)
{
    return {transform.x(punt.t).value_or(cursor.x()), transform.y(punt.preu)};
}

QList<QPointF> baseArrossegament(const Figure &f, const ChartTransform &transform)
{
    if (f.mena == QLatin1String("text_ancorat"))
        if (const auto q = posicioTextAncorat(f, transform))
            return {*q};
    QList<QPointF> r;
    r.reserve(f.p.size());
    // A point without an x still gets an entry, since figuraMoguda pairs base and points by index.
    for (const FigurePoint &q : f.p)
        r.append({transform.x(q.t).value_or(0), transform.y(q.preu)});
    return r;
}

Figure figuraMoguda(
    const Figure &f, const QList<QPointF> &base, QSizeF translacio, const ChartTransform &transform)
{
    Figure r = f;
    const bool ancorat = f.mena == QLatin1String("text_ancorat");
    const double w = transform.size().width(), h = transform.size().height();
    for (qsizetype i = 0; i < r.p.size() && i < base.size(); ++i) {
        const QPointF q = base.at(i) + QPointF(translacio.width(), translacio.height());
        // A point off the time axis would be moved by a guess (its base x
        // stands in for a missing one) and distort the drawing: move nothing.
        if (!ancorat && !transform.x(f.p.at(i).t))
            return f;
        const auto t = transform.time(q.x());
        // Returning f also discards points already moved in r, so a drawing never moves in part.
        if (!t)
            return f;
        r.p[i] = {*t, transform.price(q.y())};
        // The size check prevents a division by zero. The position is also kept as a pane
        // fraction: x = 200 in a width of 800 gives 0.25, and x = 850 is clamped to 1.
        if (ancorat && i == 0 && w > 0 && h > 0) {
            r.fx = std::clamp(q.x() / w, 0.0, 1.0);
            r.fy = std::clamp(q.y() / h, 0.0, 1.0);
        }
    }
    return r;
}
