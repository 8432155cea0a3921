#include "Figures/PintorTrac.h"

#include "Figures/PintorFigura.h"

#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace PintorTrac {

namespace {

bool finit(QPointF a)
{
    return std::isfinite(a.x()) && std::isfinite(a.y());
}

bool finit(const Tros &t)
{
    return finit(t.a) && finit(t.b) && (!t.c || finit(*t.c));
}

// Liang–Barsky: the parameters of the part of a segment inside a
// rectangle, or none.
std::optional<std::pair<double, double>> dins(QPointF a, QPointF b, const QRectF &r)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const auto talla = [&](double q, double d) {
        if (q == 0)
            return d >= 0;
        const double u = d / q;
        if (q < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        return t0 <= t1;
    };
    if (!talla(-dx, a.x() - r.left()) || !talla(dx, r.right() - a.x()) || !talla(-dy, a.y() - r.top())
        || !talla(dy, r.bottom() - a.y()))
        return std::nullopt;
    return std::pair{t0, t1};
}

// The length a dash pattern runs along a piece; a curve's lies between its
// chord and its control polygon.
double llarg(const Tros &t)
{
    if (!t.c)
        return QLineF(t.a, t.b).length();
    return (QLineF(t.a, t.b).length() + QLineF(t.a, *t.c).length() + QLineF(*t.c, t.b).length()) / 2;
}

// A piece as it is stroked: cut to the zone, and how far along the whole
// stroke it begins.
struct Visible {
    Tros tros;
    double inici = 0;
    bool sencer = true;
};

// The pieces that reach the zone, in order. `tots`: none was cut or left
// out.
QList<Visible> visibles(const QList<Tros> &trossos, const QRectF &zona, bool &tots)
{
    QList<Visible> r;
    r.reserve(trossos.size());
    tots = true;
    double recorregut = 0;
    for (const Tros &t : trossos) {
        if (!finit(t)) {
            tots = false;
            continue;
        }
        const double l = llarg(t);
        if (t.c) {
            const QRectF caixa = QRectF(t.a, t.b).normalized().united(QRectF(*t.c, QSizeF(0, 0)));
            if (caixa.adjusted(-1, -1, 1, 1).intersects(zona))
                r.append({t, recorregut, true});
            else
                tots = false;
        } else if (const auto s = dins(t.a, t.b, zona)) {
            const auto [t0, t1] = *s;
            const QPointF d = t.b - t.a;
            Visible v{{t0 > 0 ? t.a + t0 * d : t.a, t1 < 1 ? t.a + t1 * d : t.b, std::nullopt},
                recorregut + t0 * l, t0 <= 0 && t1 >= 1};
            tots = tots && v.sencer;
            r.append(v);
        } else {
            tots = false;
        }
        recorregut += std::isfinite(l) ? l : 0;
    }
    return r;
}

void afegeix(QPainterPath &cami, const Tros &t)
{
    if (t.c)
        cami.quadTo(*t.c, t.b);
    else
        cami.lineTo(t.b);
}

// The last stretch of a piece, from the parameter `t0` on.
Tros cua(const Tros &t, double t0)
{
    if (!t.c)
        return {t.a + t0 * (t.b - t.a), t.b, std::nullopt};
    // The right part of a quadratic curve split at t0 (de Casteljau).
    const QPointF ac = t.a + t0 * (*t.c - t.a), cb = *t.c + t0 * (t.b - *t.c);
    return {ac + t0 * (cb - ac), t.b, cb};
}

// Strokes pieces `ini` to `fi` (not included) of one run, the dash pattern
// taken up where the first begins along the stroke. `entrada`: the call
// begins with the last device pixel of the piece before, so that the join
// between the two is drawn, and almost nothing is painted twice.
void tracaTram(
    QPainter &p, const QList<Visible> &v, qsizetype ini, qsizetype fi, const QPen &pen, double pixel)
{
    QPainterPath cami;
    double inici = v.at(ini).inici;
    if (ini > 0) {
        const Visible &abans = v.at(ini - 1);
        const double l = llarg(abans.tros);
        const double t0 = l > pixel ? 1 - pixel / l : 0;
        const Tros c = cua(abans.tros, t0);
        cami.moveTo(c.a);
        afegeix(cami, c);
        inici = abans.inici + t0 * l;
    } else {
        cami.moveTo(v.at(ini).tros.a);
    }
    for (qsizetype i = ini; i < fi; ++i)
        afegeix(cami, v.at(i).tros);
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen) {
        p.strokePath(cami, pen);
        return;
    }
    QPen llapis = pen;
    const double unitat = pen.widthF() > 0 ? pen.widthF() : 1;
    llapis.setDashOffset(pen.dashOffset() + inici / unitat);
    p.strokePath(cami, llapis);
}

} // namespace

double pixelLogic(const QPainter &p)
{
    const double escala = std::sqrt(std::abs(p.deviceTransform().determinant()));
    return escala > 0 && std::isfinite(escala) ? 1 / escala : 1;
}

QList<QPointF> aprima(const QList<QPointF> &punts, double minim)
{
    if (punts.size() < 3 || !(minim > 0))
        return punts;
    const double minim2 = minim * minim;
    QList<QPointF> r;
    r.reserve(punts.size());
    r.append(punts.constFirst());
    for (qsizetype i = 1; i + 1 < punts.size(); ++i) {
        const QPointF d = punts.at(i) - r.constLast();
        // A point that is not finite is kept: it breaks the stroke there.
        if (!(d.x() * d.x() + d.y() * d.y() < minim2))
            r.append(punts.at(i));
    }
    // The last point stays where it is; one kept just before it, closer
    // than the minimum, gives way to it.
    if (r.size() > 1) {
        const QPointF d = punts.constLast() - r.constLast();
        if (d.x() * d.x() + d.y() * d.y() < minim2)
            r.removeLast();
    }
    r.append(punts.constLast());
    return r;
}

QList<Tros> polilinia(const QList<QPointF> &punts)
{
    QList<Tros> r;
    r.reserve(std::max<qsizetype>(0, punts.size() - 1));
    for (qsizetype i = 1; i < punts.size(); ++i)
        r.append({punts.at(i - 1), punts.at(i), std::nullopt});
    return r;
}

void traca(QPainter &p, const QList<Tros> &trossos, const QPen &pen, bool tancat, const QRectF &zona)
{
    if (trossos.isEmpty())
        return;
    QList<Tros> tots = trossos;
    const bool tancable = tancat && trossos.constFirst().a != trossos.constLast().b;
    if (tancable)
        tots.append({trossos.constLast().b, trossos.constFirst().a, std::nullopt});
    const bool llarga = tots.size() > trossosSencer;
    // A long stroke keeps only what is near the painted area; its dashes
    // keep their phase however it is cut.
    const QRectF area
        = llarga ? zona.intersected(areaPintable(p, 16 + 5 * std::max(pen.widthF(), 1.0))) : zona;
    bool intacta = false;
    const QList<Visible> v = visibles(tots, area, intacta);
    if (v.isEmpty())
        return;

    if (!llarga) {
        // As it always was: one path, one call; a closed stroke untouched by
        // the zone is closed with a join.
        QPainterPath cami;
        const bool tanca = tancat && intacta;
        const qsizetype n = tanca && tancable ? v.size() - 1 : v.size();
        for (qsizetype i = 0; i < n; ++i) {
            const Tros &t = v.at(i).tros;
            if (cami.elementCount() == 0 || cami.currentPosition() != t.a)
                cami.moveTo(t.a);
            afegeix(cami, t);
        }
        if (tanca)
            cami.closeSubpath();
        if (!cami.isEmpty())
            p.strokePath(cami, pen);
        return;
    }

    // Runs of pieces that meet, each stroked a few pieces a call.
    const double pixel = pixelLogic(p);
    qsizetype ini = 0;
    while (ini < v.size()) {
        qsizetype fi = ini + 1;
        while (fi < v.size() && v.at(fi).tros.a == v.at(fi - 1).tros.b)
            ++fi;
        // A closed stroke seen whole runs on into its first piece, for the
        // join where it closes.
        QList<Visible> tram = v.mid(ini, fi - ini);
        if (tancat && intacta && ini == 0 && fi == v.size()) {
            const Visible &darrer = tram.constLast();
            tram.append(tram.constFirst());
            tram.last().inici = darrer.inici + llarg(darrer.tros);
            // Only its first half pixel: enough for the join.
            Tros &inici = tram.last().tros;
            const QPointF cap = (inici.c ? *inici.c : inici.b) - inici.a;
            const double l = std::hypot(cap.x(), cap.y());
            inici.b = l > 0 ? inici.a + 0.5 * pixel / l * cap : inici.a;
            inici.c.reset();
        }
        for (qsizetype k = 0; k < tram.size(); k += trossosPerCrida)
            tracaTram(p, tram, k, std::min(tram.size(), k + trossosPerCrida), pen, pixel);
        ini = fi;
    }
}

void nansesMoltes(QPainter &p, const QList<NansaCaixa> &nanses, double mig)
{
    const QRectF area = areaPintable(p);
    const QTransform dt = p.deviceTransform();
    const QTransform inversa = dt.inverted();
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    const double s = dt.m11();
    const bool estampa = raster && dt.type() <= QTransform::TxScale && s > 0 && s == dt.m22() && s <= 8;
    // One picture of each shape, at the device's resolution.
    const int costat = int(std::ceil((2 * mig + 2 * p.pen().widthF()) * s)) + 2;
    const auto segell = [&](bool quadrat) {
        QImage img(costat, costat, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter q(&img);
        q.setRenderHints(p.renderHints());
        q.scale(s, s);
        q.setPen(p.pen());
        q.setBrush(p.brush());
        const double c = costat / (2 * s);
        const QRectF r(c - mig, c - mig, 2 * mig, 2 * mig);
        if (quadrat)
            q.drawRect(r);
        else
            q.drawEllipse(r);
        return img;
    };
    std::optional<QImage> rodona, quadrada;
    std::optional<QPointF> darrera;
    for (const NansaCaixa &n : nanses) {
        const QPointF q = n.punt;
        if (!finit(q) || !area.contains(q))
            continue;
        if (darrera && QLineF(*darrera, q).length() < mig)
            continue;
        darrera = q;
        if (!estampa) {
            const QRectF r(q.x() - mig, q.y() - mig, 2 * mig, 2 * mig);
            if (n.quadrat)
                p.drawRect(r);
            else
                p.drawEllipse(r);
            continue;
        }
        std::optional<QImage> &img = n.quadrat ? quadrada : rodona;
        if (!img)
            img = segell(n.quadrat);
        // On whole device pixels: a copy, not a resampling.
        const QPointF d = dt.map(q);
        const QPointF on
            = inversa.map(QPointF(std::round(d.x() - costat / 2.0), std::round(d.y() - costat / 2.0)));
        p.drawImage(QRectF(on, QSizeF(costat / s, costat / s)), *img);
    }
}

} // namespace PintorTrac
