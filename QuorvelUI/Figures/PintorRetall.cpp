/*
 * Cuts segments and polygons to a rectangle around the pane, recognises polygons that are upright
 * rectangles, and writes text at an anchored point. Both cutters refuse coordinates that are not
 * finite first, then hand back untouched what already lies inside, so only shapes crossing an edge
 * pay for the arithmetic. Text takes its own path: a face is fetched from a cache that lives as
 * long as the program, and the writer places lines by the size and metrics stored with it.
 */
#include "Figures/PintorRetall.h"

#include "Figures/FontsLlenc.h"
#include "Figures/TextLlarg.h"
#include "Grafic/ChartTransform.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace PintorRetall {

QRectF zona(const ChartTransform &t)
{
    // A pane of 800 by 400 gives a rectangle starting at -64, -64, 928 wide and 528 high.
    const QSizeF m = t.size();
    return QRectF(-marge, -marge, m.width() + 2 * marge, m.height() + 2 * marge);
}

bool finit(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

std::optional<SegmentPx> retalla(const SegmentPx &s, const QRectF &zona)
{
    // This has to come first: comparisons with NaN are false, so the edge tests below would not
    // reject such an end.
    if (!finit(s.a) || !finit(s.b))
        return std::nullopt;
    if (zona.contains(s.a) && zona.contains(s.b))
        return s;
    // Liang-Barsky: the parameters where the segment enters and leaves.
    const double dx = s.b.x() - s.a.x(), dy = s.b.y() - s.a.y();
    double t0 = 0, t1 = 1;
    // Narrows t0..t1 by one edge. A negative p means the segment heads inwards across it, a
    // positive p outwards. For a zone from x = 0 to 100 and a level segment from x = -50 to 150,
    // the left edge gives -50 / -200 = 0.25 and the right 150 / 200 = 0.75, leaving x = 0 to 100.
    const auto vora = [&](double p, double q) {
        // Parallel to this edge: there is no crossing to compute, only which side it lies on.
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!vora(-dx, s.a.x() - zona.left()) || !vora(dx, zona.right() - s.a.x())
        || !vora(-dy, s.a.y() - zona.top()) || !vora(dy, zona.bottom() - s.a.y()))
        return std::nullopt;
    return SegmentPx{s.a + t0 * QPointF(dx, dy), s.a + t1 * QPointF(dx, dy)};
}

QList<QPointF> retallaPoligon(const QList<QPointF> &poligon, const QRectF &zona)
{
    if (poligon.isEmpty())
        return {};
    double x0 = poligon.first().x(), x1 = x0, y0 = poligon.first().y(), y1 = y0;
    for (const QPointF &q : poligon) {
        if (!finit(q))
            return {};
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    // Most polygons are wholly inside or wholly outside: no cutting then.
    if (x1 < zona.left() || x0 > zona.right() || y1 < zona.top() || y0 > zona.bottom())
        return {};
    if (x0 >= zona.left() && x1 <= zona.right() && y0 >= zona.top() && y1 <= zona.bottom())
        return poligon;
    // Sutherland-Hodgman against each side in turn.
    QList<QPointF> r = poligon;
    // Each pass replaces r with its own output, so the next side cuts what the previous one left.
    // An emptied r skips the loop.
    const auto contra = [&r](auto dins, auto tall) {
        QList<QPointF> sortida;
        sortida.reserve(r.size() + 4);
        for (qsizetype i = 0; i < r.size(); ++i) {
            const QPointF a = r.at(i), b = r.at((i + 1) % r.size());
            const bool da = dins(a), db = dins(b);
            if (da)
                sortida.append(a);
            // The ends lie on opposite sides of the edge here, so their coordinates differ and the
            // divisions in enX and enY never see zero.
            if (da != db)
                sortida.append(tall(a, b));
        }
        r = std::move(sortida);
    };
    const auto enX = [](double x) {
        return [x](QPointF a, QPointF b) {
            const double k = (x - a.x()) / (b.x() - a.x());
            return QPointF(x, a.y() + k * (b.y() - a.y()));
        };
    };
    const auto enY = [](double y) {
        return [y](QPointF a, QPointF b) {
            const double k = (y - a.y()) / (b.y() - a.y());
            return QPointF(a.x() + k * (b.x() - a.x()), y);
        };
    };
    contra([&](QPointF q) { return q.x() >= zona.left(); }, enX(zona.left()));
    contra([&](QPointF q) { return q.x() <= zona.right(); }, enX(zona.right()));
    contra([&](QPointF q) { return q.y() >= zona.top(); }, enY(zona.top()));
    contra([&](QPointF q) { return q.y() <= zona.bottom(); }, enY(zona.bottom()));
    // Fewer than three points enclose no area.
    return r.size() >= 3 ? r : QList<QPointF>{};
}

std::optional<QRectF> rectangleDe(const QList<QPointF> &poligon)
{
    qsizetype n = poligon.size();
    if (n == 5 && poligon.first() == poligon.last())
        n = 4;
    if (n != 4)
        return std::nullopt;
    for (qsizetype i = 0; i < 4; ++i) {
        const QPointF a = poligon.at(i), b = poligon.at((i + 1) % 4);
        if (!finit(a) || (a.x() != b.x() && a.y() != b.y()))
            return std::nullopt;
    }
    // Sides alternate between level and upright, or it is no rectangle.
    const bool primerDret = poligon.at(0).x() == poligon.at(1).x();
    // A polygon of zero width has two upright sides in a row and is refused below.
    const bool segonDret = poligon.at(1).x() == poligon.at(2).x();
    if (primerDret == segonDret)
        return std::nullopt;
    // Corners 0 and 2 are opposite, but the drawing may start at any corner, hence the
    // normalizing.
    return QRectF(poligon.at(0), poligon.at(2)).normalized();
}

const Lletra &lletra(double mida, bool negreta, bool cursiva, bool emoji)
{
    const int px = std::isfinite(mida) ? int(std::lround(std::clamp(mida, 1.0, 400.0))) : 11;
    // The low three bits hold the flags: size 12.6 in bold rounds to 13 and gives 13 * 8 + 1 =
    // 105.
    const int clau = px * 8 + (negreta ? 1 : 0) + (cursiva ? 2 : 0) + (emoji ? 4 : 0);
    // Entries are held by pointer and never removed, so a returned reference stays valid when the
    // table grows.
    static QHash<int, std::shared_ptr<Lletra>> cau;
    if (const auto it = cau.constFind(clau); it != cau.cend())
        return **it;
    auto ll = std::make_shared<Lletra>();
    ll->font = FontsLlenc::fontFigura(px, negreta, cursiva);
    // A colour emoji face first, when the machine has one: the bundled
    // face holds only a few monochrome pictographs.
    if (emoji)
        ll->font.setFamilies({QStringLiteral("Noto Color Emoji"), ll->font.family()});
    // Measured after the families are set, so that the metrics belong to the final face.
    const QFontMetricsF fm(ll->font);
    ll->ascent = fm.ascent();
    ll->descent = fm.descent();
    ll->mida = px;
    cau.insert(clau, ll);
    return *ll;
}

void escriu(
    QPainter &p, const QString &text, const Lletra &ll, const QColor &color, QPointF punt, QPointF ancorat)
{
    if (text.isEmpty() || !finit(punt))
        return;
    if (TextLlarg::esLlarg(text)) {
        // Laid out once; only the lines that meet the painted area drawn.
        const auto d = TextLlarg::disposicio(ll.font, text);
        const double pas = 1.3 * ll.mida;
        const double x = punt.x() - (ancorat.x() != 0 ? d->ample() * ancorat.x() : 0);
        const double dalt = punt.y() - pas * double(d->linies()) * ancorat.y();
        p.setPen(color);
        d->dibuixa(p, QPointF(x, dalt + pas * 0.5 + (ll.ascent - ll.descent) / 2), pas);
        return;
    }
    const QStringList linies = text.split(QLatin1Char('\n'));
    const double pas = 1.3 * ll.mida;
    double x = punt.x();
    if (ancorat.x() != 0) {
        const QFontMetricsF fm(ll.font);
        double ample = 0;
        for (const QString &l : linies)
            ample = std::max(ample, fm.horizontalAdvance(l));
        x -= ample * ancorat.x();
    }
    // At size 10, two lines anchored at 0.5 on y = 100 start at 100 - 13 * 2 * 0.5 = 87, with
    // centres at 93.5 and 106.5.
    const double dalt = punt.y() - pas * double(linies.size()) * ancorat.y();
    p.setFont(ll.font);
    p.setPen(color);
    for (qsizetype i = 0; i < linies.size(); ++i) {
        // Each line's middle sits halfway down its 1.3-size slot.
        const double centre = dalt + pas * (double(i) + 0.5);
        // drawText takes a baseline: half of ascent minus descent below the centre puts the glyph
        // box's middle on it.
        p.drawText(QPointF(x, centre + (ll.ascent - ll.descent) / 2), linies.at(i));
    }
}

} // namespace PintorRetall
