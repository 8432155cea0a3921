/*
 * Paints a pane under its own value scale, either for an indicator (dibuixa) or for the volume
 * (dibuixaVolum). Both fill the background, find the value range of the candles given, build a
 * ChartTransform from it, draw clipped to the plot and then write the value labels in the strip of
 * width ampleEixPreus at the right. The range has to come first because the transform depends on
 * it. Optional pyramids answer range and sum queries without visiting each candle; primer is the
 * position of the series' first candle in their indexing. Nothing is kept between calls.
 */
#include "Scripts/PanellIndicador.h"

#include "Figures/FontsLlenc.h"
#include "Fonaments/Formatadors.h"
#include "Grafic/ColumnesIndicadors.h"
#include "Grafic/PiramideEspelmes.h"
#include "Grafic/PiramideMinMax.h"
#include "Grafic/Ticks.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Kit/Paleta.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace PanellIndicador {

namespace {

// Missing, infinite or negative volumes count as zero, so that one bad candle cannot spoil the sum
// of its column or the scale.
double volumDe(const Candle &c)
{
    return std::isfinite(c.volume) && c.volume > 0 ? c.volume : 0.0;
}

// Background over the whole pane and the 1-point separator along its top.
void fons(QPainter &p, QSizeF mida, const TemaLlenc &tema)
{
    p.fillRect(QRectF(QPointF(0, 0), mida), tema.fons);
    p.fillRect(QRectF(0, 0, mida.width(), 1), ColorsCrom::vora(tema.fonsClar));
}

// A label of the value axis: its leading edge's midpoint at (x, y), y held
// 6 points inside the pane.
void etiqueta(QPainter &p, double x, double y, double alcada, const QString &text, const TemaLlenc &tema)
{
    if (!std::isfinite(y))
        return;
    const QFont f = FontsLlenc::font(10);
    const QFontMetricsF fm(f);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: in a pane 10 high the bounds are 6 and 6, not 6 and 4.
    const double yc = std::clamp(y, 6.0, std::max(6.0, alcada - 6));
    p.setFont(f);
    p.setPen(tema.text);
    // drawText takes the baseline, not the middle. With an ascent of 9 and a descent of 3 the
    // baseline goes 3 below yc, and the text spans from 6 above to 6 below it.
    p.drawText(QPointF(x, yc + (fm.ascent() - fm.descent()) / 2), text);
}

// The slot of each candle in the computed times: by exact time, trying the
// slot after the previous one before a bisection.
template <typename F> void perEspelma(const QList<Candle> &serie, const QList<qint64> &temps, F &&f)
{
    qsizetype seguent = -1;
    for (const Candle &c : serie) {
        qsizetype i = -1;
        if (seguent >= 0 && seguent < temps.size() && temps[seguent] == c.time) {
            i = seguent;
        } else {
            // The bisection needs temps in ascending order. It runs for the first candle and
            // whenever the guessed slot holds another time.
            const auto it = std::lower_bound(temps.cbegin(), temps.cend(), c.time);
            if (it != temps.cend() && *it == c.time)
                i = it - temps.cbegin();
        }
        // A candle with no computed slot is skipped and the guess stays where it was, ready for
        // the next candle.
        if (i < 0)
            continue;
        f(size_t(i));
        seguent = i + 1;
    }
}

} // namespace

// Sums the volume per one-unit column of the plot, returning n entries; hiHa stays unset in those
// no bar falls in. The compressed axis takes the fast path, and anything that path cannot handle
// falls through to placing every candle.
QList<ColumnaVolum> columnesDeVolum(const QList<Candle> &serie, const ChartTransform &t, int n,
    const PiramideEspelmes *piramide, qsizetype primer)
{
    QList<ColumnaVolum> r(std::max(0, n));
    if (t.viewportComprimit() && serie.size() > 1 && n > 0) {
        // On the compressed axis bars sit one step apart: each column's
        // bars are found by bisection and summed, instead of placing every
        // bar through the axis.
        const auto x0 = t.x(double(serie.constFirst().time));
        const double pas = t.pasVela();
        if (x0 && std::isfinite(*x0) && pas > 0 && std::isfinite(pas)) {
            const qsizetype N = serie.size();
            const Candle *c = serie.constData();
            // The pyramid is used only if it matches these very candles at this offset; otherwise
            // the columns are summed bar by bar.
            if (piramide && !piramide->encaixa(c, N, primer))
                piramide = nullptr;
            qsizetype k = primeraDeColumna(*x0, pas, N, 0, 0.0);
            for (int i = 0; i < n && k < N; ++i) {
                // Bars k up to but not including fi belong to column i. With k = 10 and fi = 13,
                // bars 10, 11 and 12 are summed, and bar 12 gives the direction.
                const qsizetype fi = primeraDeColumna(*x0, pas, N, k, double(i) + 1);
                if (fi > k) {
                    ColumnaVolum &col = r[i];
                    // The running sums, but for the last bar's column: the
                    // live bar is not in them.
                    std::optional<double> suma;
                    // Indices into serie are moved by primer into the pyramid's own: with primer =
                    // 100, bars 10 to 12 ask for the range 110 to 113, end excluded.
                    if (piramide && fi < N)
                        suma = piramide->volum(size_t(primer + k), size_t(primer + fi));
                    double total = 0;
                    if (suma)
                        total = *suma;
                    else
                        for (qsizetype j = k; j < fi; ++j)
                            total += volumDe(c[j]);
                    col.total = total;
                    col.amunt = c[fi - 1].close >= c[fi - 1].open;
                    col.hiHa = true;
                }
                k = fi;
            }
            return r;
        }
    }
    for (const Candle &c : serie) {
        const auto x = t.x(double(c.time));
        if (!x || !std::isfinite(*x))
            continue;
        // A bar at x = 7.9 goes to column 7.
        const double i = std::trunc(*x);
        if (!(i >= 0 && i < n))
            continue;
        ColumnaVolum &col = r[qsizetype(i)];
        col.total += volumDe(c);
        // Each bar overwrites the direction, so the last one in the column decides it, as in the
        // path above.
        col.amunt = c.close >= c.open;
        col.hiHa = true;
    }
    return r;
}

// The padded range of all finite values of the lines and guides over the candles of serie, or
// nullopt when there are none to show.
std::optional<RangPreu> rang(const IndicadorLlenc &ind, const QList<Candle> &serie,
    const ColumnesIndicadors *piramides, qsizetype primer)
{
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto estén = [&](const std::vector<double> &v, size_t i) {
        if (i < v.size() && std::isfinite(v[i])) {
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
    };
    for (const LiniaIndicadorLlenc &l : ind.linies) {
        int part = 0;
        for (const std::vector<double> *v : {&l.valors, &l.obre, &l.alt, &l.baix}) {
            // Counted before the empty check, so that the number still tells which of the four
            // vectors this is when an earlier one is empty.
            const int aquesta = part++;
            if (v->empty())
                continue;
            const PiramideMinMax *pir
                = piramides ? piramides->piramide(ind, l, aquesta, serie, primer) : nullptr;
            if (pir) {
                const PiramideMinMax::Resum r = pir->resum(size_t(primer), size_t(primer + serie.size()));
                if (!r.buit()) {
                    lo = std::min(lo, r.min);
                    hi = std::max(hi, r.max);
                }
                continue;
            }
            perEspelma(serie, ind.temps, [&](size_t i) { estén(*v, i); });
        }
    }
    for (double g : ind.guies)
        if (std::isfinite(g)) {
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    // A histogram keeps zero inside the range. It also makes the range finite when the lines hold
    // no finite value, so the pane is still drawn.
    if (std::any_of(ind.linies.cbegin(), ind.linies.cend(),
            [](const LiniaIndicadorLlenc &l) { return l.mena == MenaLiniaLlenc::histograma; })) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return std::nullopt;
    // Five per cent of room on each side: values from 20 to 80 give a pad of 3 and a range of 17
    // to 83.
    const double pad = std::max(hi - lo, 1e-9) * 0.05;
    return RangPreu{lo - pad, hi + pad};
}

void dibuixa(QPainter &p, QSizeF mida, const IndicadorLlenc &ind, const Dades &d)
{
    p.save();
    fons(p, mida, d.tema);
    const double W = std::max(0.0, mida.width() - d.ampleEixPreus), H = mida.height();
    // rang is asked only when there is an area to draw in and at least one candle; without a range
    // the pane shows just its background and separator.
    const std::optional<RangPreu> r
        = W > 0 && H > 0 && !d.serie.isEmpty() ? rang(ind, d.serie, d.piramides, d.primer) : std::nullopt;
    if (!r) {
        p.restore();
        return;
    }
    const ChartTransform t(d.serie, QSizeF(W, H), *r, d.viewport, EscalaPreu::normal, d.eix);
    p.save();
    // Intersecting keeps any clip the caller has already set on the painter.
    p.setClipRect(QRectF(0, 0, W, H), Qt::IntersectClip);
    QColor guia = d.tema.text;
    guia.setAlphaF(0.16f);
    QPen llapis = llapisDiscontinu(guia, 1, {4, 4});
    llapis.setCapStyle(Qt::FlatCap);
    llapis.setJoinStyle(Qt::MiterJoin);
    p.setPen(llapis);
    // Guides are drawn before the indicator, so its lines lie over them.
    for (double g : ind.guies) {
        const double y = t.y(g);
        if (std::isfinite(y))
            p.drawLine(QPointF(0, y), QPointF(W, y));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    pintaIndicador(p, ind, d.serie, t, d.tema.colorSentit(true), d.tema.colorSentit(false), d.tema.fons,
        d.piramides, d.primer);
    // Ends the clip to the plot; the labels below lie to the right of W and would otherwise be cut
    // away.
    p.restore();
    if (d.ampleEixPreus > 0)
        for (double tick : niceTicks(r->min, r->max, 3))
            etiqueta(p, W + 4, t.y(tick), H, formataValorIndicador(tick, QLocale()), d.tema);
    p.restore();
}

void dibuixaVolum(QPainter &p, QSizeF mida, const Dades &d, double alfa, RastreSerie *rastre)
{
    // Reset before any early return, so the caller never reads values left from an earlier paint.
    if (rastre)
        *rastre = {};
    p.save();
    fons(p, mida, d.tema);
    const double W = std::max(0.0, mida.width() - d.ampleEixPreus), H = mida.height();
    if (!(W > 0) || !(H > 0) || d.serie.isEmpty()) {
        p.restore();
        return;
    }
    const int n = int(std::ceil(W));
    // Bars are merged into columns once there are more candles than columns: a width of 799.5
    // gives n = 800, so 801 candles are merged and 800 are drawn one by one.
    const bool perColumnes = n > 0 && n < d.serie.size();
    // Used for its x positions only, hence the placeholder range of 0 to 1: the real vertical
    // scale needs S, which comes out of the columns found with it.
    const ChartTransform t1(d.serie, QSizeF(W, H), RangPreu{0, 1}, d.viewport, EscalaPreu::normal, d.eix);
    QList<ColumnaVolum> columnes;
    double S = 0;
    // What the live bar's repaint compares: the largest of the other bars,
    // less what the live bar's column holds besides it (the bars are scaled
    // to the largest total).
    double altres = 0;
    bool darrera = false;
    if (perColumnes) {
        columnes = columnesDeVolum(d.serie, t1, n, d.espelmes, d.primer);
        qsizetype iDarrera = -1;
        if (const auto x = t1.x(double(d.serie.constLast().time)); x && std::isfinite(*x)) {
            const double i = std::trunc(*x);
            if (i >= 0 && i < n)
                iDarrera = qsizetype(i);
        }
        for (qsizetype i = 0; i < columnes.size(); ++i) {
            S = std::max(S, columnes[i].total);
            if (i != iDarrera)
                altres = std::max(altres, columnes[i].total);
        }
        if (iDarrera >= 0) {
            darrera = true;
            // Turns the limit into one for the live bar's volume alone. If the largest other
            // column holds 90 and the live column holds 100, 40 of it from the live bar, altres is
            // 90 - 60 = 30: above 30 the live column is the tallest. The result can be negative.
            altres -= columnes[iDarrera].total - volumDe(d.serie.constLast());
        }
    } else {
        for (qsizetype k = 0; k < d.serie.size(); ++k) {
            const double v = volumDe(d.serie[k]);
            S = std::max(S, v);
            if (k + 1 < d.serie.size())
                altres = std::max(altres, v);
        }
        darrera = true;
    }
    if (rastre) {
        rastre->volumDarrera = darrera;
        rastre->volumAnteriors = altres;
    }
    // With no volume at all there is no scale to build; rastre has already been filled by then.
    if (!(S > 0)) {
        p.restore();
        return;
    }
    const ChartTransform t(d.serie, QSizeF(W, H), RangPreu{0, S}, d.viewport, EscalaPreu::normal, d.eix);
    // Plain rectangles, not one path: a path of thousands of rectangles goes
    // through the general rasteriser, which cost most of a live tick.
    QList<QRectF> puja, baixa;
    if (perColumnes) {
        for (qsizetype i = 0; i < columnes.size(); ++i) {
            const ColumnaVolum &c = columnes[i];
            if (!c.hiHa)
                continue;
            const double y = t.y(c.total);
            if (!std::isfinite(y))
                continue;
            (c.amunt ? puja : baixa).append(QRectF(double(i), y, 1, std::max(0.0, H - y)));
        }
    } else {
        // Bars are centred on the candle's x and as wide as a candle body.
        const double w = t.ampleCos();
        for (const Candle &c : d.serie) {
            const auto x = t.x(double(c.time));
            if (!x)
                continue;
            const double y = t.y(volumDe(c));
            if (!std::isfinite(y) || !std::isfinite(*x))
                continue;
            (c.close >= c.open ? puja : baixa).append(QRectF(*x - w / 2, y, w, std::max(0.0, H - y)));
        }
    }
    p.save();
    p.setClipRect(QRectF(0, 0, W, H), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The bars lie on the pane's plain background: their see-through colour
    // mixed with it beforehand gives the same pixels, and an opaque fill
    // skips the blending Qt would hand to its thread pool rectangle by
    // rectangle.
    const auto sobreFons = [&](const QColor &c) {
        const QColor f = d.tema.fons;
        // Works per channel: with alfa 0.5, a channel of 0.2 over a background of 1.0 becomes 0.6.
        const auto mix = [alfa](double a, double b) { return a * alfa + b * (1 - alfa); };
        return QColor::fromRgbF(float(mix(c.redF(), f.redF())), float(mix(c.greenF(), f.greenF())),
            float(mix(c.blueF(), f.blueF())));
    };
    // A body drawn in the background's colour (hollow candles) would leave
    // its bars invisible: the direction's visible colour instead.
    const QColor cp = sobreFons(d.tema.colorSentit(true)), cb = sobreFons(d.tema.colorSentit(false));
    p.setPen(Qt::NoPen);
    p.setBrush(cp);
    p.drawRects(puja.constData(), int(puja.size()));
    p.setBrush(cb);
    // Falling bars are painted after the rising ones and cover them wherever two bars overlap.
    p.drawRects(baixa.constData(), int(baixa.size()));
    p.restore();
    // Labels the largest total and its half; etiqueta keeps the upper one from being cut by the
    // pane's top edge.
    if (d.ampleEixPreus > 0)
        for (double v : {S, S / 2})
            etiqueta(p, W + 4, t.y(v), H, formataVolum(v), d.tema);
    p.restore();
}

} // namespace PanellIndicador
