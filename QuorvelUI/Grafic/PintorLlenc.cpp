#include "Grafic/PintorLlenc.h"

#include "Grafic/ColorHex.h"
#include "Grafic/ColumnesIndicadors.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Llenc.h"
#include "Grafic/Marcs.h"
#include "Grafic/PiramideEspelmes.h"
#include "Grafic/Rendiment.h"
#include "Fonaments/Tic.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

QPen llapisDiscontinu(const QColor &c, double gruix, const QList<double> &patro)
{
    QPen pen(c, gruix);
    pen.setCapStyle(Qt::FlatCap);
    if (!patro.isEmpty() && gruix > 0) {
        // QPen measures dashes in widths of the pen.
        QList<qreal> p;
        for (double d : patro)
            p << d / gruix;
        pen.setDashPattern(p);
    }
    return pen;
}

namespace {
// The least contrast of the white figures on the last-price label.
constexpr double contrastEtiqueta = 2.5;

// x of the first candle and the step between bars: the canvas always maps
// through a compressed axis, on which bars sit one interval apart.
bool placament(const QList<Candle> &c, const ChartTransform &t, double &x0, double &pas)
{
    if (c.isEmpty())
        return false;
    const auto x = t.x(double(c.constFirst().time));
    if (!x)
        return false;
    x0 = *x;
    if (c.size() == 1) {
        pas = 0;
        return true;
    }
    if (t.viewportComprimit()) {
        pas = t.pasVela();
    } else {
        const auto x1 = t.x(double(c.at(1).time));
        pas = x1 ? *x1 - x0 : 0;
    }
    return std::isfinite(pas);
}

void pintaLinia(QPainter &p, const QList<Candle> &c, const ChartTransform &t, double x0, double pas,
    bool area, RastreSerie *rastre)
{
    static const QColor blau(0x29, 0x62, 0xff);
    const QList<QPointF> punts = puntsLinia(c.constData(), c.size(), x0, pas, t);
    if (rastre && punts.size() > 1) {
        rastre->xAnterior = punts.at(punts.size() - 2).x();
        double dalt = punts.constFirst().y();
        for (qsizetype i = 1; i + 1 < punts.size(); ++i)
            dalt = std::min(dalt, punts[i].y());
        rastre->daltAnteriors = dalt;
    }
    if (punts.isEmpty())
        return;
    QPainterPath linia;
    linia.addPolygon(QPolygonF(punts));
    if (area) {
        double dalt = punts.constFirst().y();
        for (const QPointF &q : punts)
            dalt = std::min(dalt, q.y());
        const double h = t.size().height();
        QPainterPath ple = linia;
        ple.lineTo(punts.constLast().x(), h);
        ple.lineTo(punts.constFirst().x(), h);
        ple.closeSubpath();
        QLinearGradient g(0, dalt, 0, h);
        QColor a = blau, b = blau;
        a.setAlphaF(0.33f);
        b.setAlphaF(0.02f);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillPath(ple, g);
    }
    QPen pen(blau, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(linia, pen);
}

// Opaque axis-aligned rectangles filled straight into the device, rounded
// to whole device pixels. Solid opaque fills of rectangles skip the
// rasteriser: no spans, so no hand-off of each fill to the image thread
// pool, which costs more than the fill itself for the small shapes of a
// chart.
class Rectangles {
public:
    explicit Rectangles(QPainter &p)
        : m_p(p)
        , m_t(p.transform())
    {
    }
    ~Rectangles() { buida(); }
    Rectangles(const Rectangles &) = delete;
    Rectangles &operator=(const Rectangles &) = delete;

    void omple(const QRectF &r, const QColor &c)
    {
        const QRectF d = m_t.mapRect(r);
        if (!std::isfinite(d.left()) || !std::isfinite(d.top()) || !std::isfinite(d.right())
            || !std::isfinite(d.bottom()))
            return;
        // Far outside the device: clamp, so that the integers stay sane.
        constexpr double limit = 1 << 20;
        int x0 = int(std::lround(std::clamp(d.left(), -limit, limit)));
        int x1 = int(std::lround(std::clamp(d.right(), -limit, limit)));
        int y0 = int(std::lround(std::clamp(d.top(), -limit, limit)));
        int y1 = int(std::lround(std::clamp(d.bottom(), -limit, limit)));
        if (x1 <= x0)
            x1 = x0 + 1;
        if (y1 <= y0)
            y1 = y0 + 1;
        lot(c).emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    // A vertical line one point wide centred on x.
    void vertical(double x, double y0, double y1, const QColor &c)
    {
        omple(QRectF(x - 0.5, std::min(y0, y1), 1, std::abs(y1 - y0)), c);
    }
    // A rectangle's one-point outline, inside it, as four edges that do not
    // overlap the inside.
    void vora(const QRectF &r, const QColor &c)
    {
        omple(QRectF(r.left(), r.top(), r.width(), 1), c);
        omple(QRectF(r.left(), r.bottom() - 1, r.width(), 1), c);
        omple(QRectF(r.left(), r.top(), 1, r.height()), c);
        omple(QRectF(r.right() - 1, r.top(), 1, r.height()), c);
    }
    double escala() const { return std::abs(m_t.m11()); }

    // Paints what was gathered, one call per colour; later gatherings paint
    // over earlier ones.
    void buida()
    {
        if (m_lots.empty())
            return;
        m_p.save();
        m_p.resetTransform();
        m_p.setRenderHint(QPainter::Antialiasing, false);
        m_p.setPen(Qt::NoPen);
        for (auto &[color, rects] : m_lots) {
            m_p.setBrush(QColor::fromRgba(color));
            m_p.drawRects(rects.data(), int(rects.size()));
            rects.clear();
        }
        m_p.restore();
    }

private:
    std::vector<QRect> &lot(const QColor &c)
    {
        const QRgb rgb = c.rgba();
        for (auto &[color, rects] : m_lots)
            if (color == rgb)
                return rects;
        m_lots.emplace_back(rgb, std::vector<QRect>());
        return m_lots.back().second;
    }

    QPainter &m_p;
    QTransform m_t;
    std::vector<std::pair<QRgb, std::vector<QRect>>> m_lots;
};

// A translucent colour over an opaque background, as one opaque colour.
QColor sobre(const QColor &c, const QColor &fons)
{
    const double a = c.alphaF();
    const auto barreja = [a](double x, double y) { return x * a + y * (1 - a); };
    return QColor::fromRgbF(float(barreja(c.redF(), fons.redF())), float(barreja(c.greenF(), fons.greenF())),
        float(barreja(c.blueF(), fons.blueF())));
}

void pintaColumnes(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const TemaLlenc &tema, double x0,
    double pas, int n, const PiramideEspelmes *piramide, qsizetype primer)
{
    static thread_local ColumnesLlenc col;
    if (piramide)
        agregaPerColumnes(col, c.constData(), c.size(), x0, pas, n, *piramide, primer);
    else
        agregaPerColumnes(col, c.constData(), c.size(), x0, pas, n);
    Rectangles r(p);
    const QColor cosPuja = tema.colorEstreta(true), cosBaixa = tema.colorEstreta(false);
    // Wicks first, then bodies, as two passes over the columns.
    for (int pas2 = 0; pas2 < 2; ++pas2, r.buida())
        for (int i = 0; i < n; ++i) {
            if (!col.te[size_t(i)])
                continue;
            const double o = col.obre[size_t(i)], cl = col.tanca[size_t(i)];
            const bool amunt = cl >= o;
            if (pas2 == 0) {
                r.vertical(i + 0.5, t.y(col.maxim[size_t(i)]), t.y(col.minim[size_t(i)]),
                    amunt ? tema.metxaPuja : tema.metxaBaixa);
            } else {
                const double dalt = t.y(std::max(o, cl)), baix = t.y(std::min(o, cl));
                r.omple(QRectF(i, dalt, 1, std::max(1.0, baix - dalt)), amunt ? cosPuja : cosBaixa);
            }
        }
}

void pintaBarres(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const TemaLlenc &tema, double x0,
    double pas)
{
    const double w = t.ampleCos();
    const double tick = std::max(1.0, w * 0.5);
    const double gruix = w >= 6 ? 2 : 1;
    Rectangles r(p);
    for (qsizetype k = 0; k < c.size(); ++k) {
        const Candle &v = c[k];
        const double x = x0 + double(k) * pas;
        const QColor &color = v.close >= v.open ? tema.puja : tema.baixa;
        const double yO = t.y(v.open), yC = t.y(v.close);
        r.omple(QRectF(x - gruix / 2, t.y(v.high), gruix, t.y(v.low) - t.y(v.high)), color);
        r.omple(QRectF(x - tick, yO - gruix / 2, tick, gruix), color);
        r.omple(QRectF(x, yC - gruix / 2, tick, gruix), color);
    }
}

void pintaCandeles(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const TemaLlenc &tema, double x0,
    double pas, bool buides)
{
    const double w = t.ampleCos();
    const bool estretes = w < 3;
    Rectangles r(p);
    const QColor estretaPuja = tema.colorEstreta(true), estretaBaixa = tema.colorEstreta(false);
    const auto cos = [&](const Candle &v, qsizetype k) {
        const double x = x0 + double(k) * pas;
        const double dalt = t.y(std::max(v.open, v.close)), baix = t.y(std::min(v.open, v.close));
        return QRectF(x - w / 2, dalt, w, std::max(1.0, baix - dalt));
    };
    for (qsizetype k = 0; k < c.size(); ++k) {
        const Candle &v = c[k];
        r.vertical(x0 + double(k) * pas, t.y(v.high), t.y(v.low), v.close >= v.open ? tema.metxaPuja : tema.metxaBaixa);
    }
    r.buida();
    // Bodies, then their outlines over them.
    for (qsizetype k = 0; k < c.size(); ++k) {
        const Candle &v = c[k];
        const bool amunt = v.close >= v.open;
        if (amunt && buides)
            continue;
        r.omple(cos(v, k), estretes ? (amunt ? estretaPuja : estretaBaixa) : (amunt ? tema.puja : tema.baixa));
    }
    r.buida();
    for (qsizetype k = 0; k < c.size(); ++k) {
        const Candle &v = c[k];
        const bool amunt = v.close >= v.open;
        // Hollow rising bodies are outlined whatever their width.
        if (amunt && buides)
            r.vora(cos(v, k), tema.voraPuja);
        else if (!estretes)
            r.vora(cos(v, k), amunt ? tema.voraPuja : tema.voraBaixa);
    }
}
} // namespace

void pintaEspelmes(QPainter &p, const QList<Candle> &serie, const ChartTransform &t,
    const QList<double> &marquesPreu, const QList<MarcaDeTemps> &marquesTemps, const TemaLlenc &tema,
    bool reixaH, bool reixaV, TipusGrafic tipus, RastreSerie *rastre, const PiramideEspelmes *piramide,
    qsizetype primer)
{
    if (rastre) {
        rastre->xAnterior.reset();
        rastre->daltAnteriors.reset();
    }
    const double ample = t.size().width(), alt = t.size().height();
    p.fillRect(QRectF(0, 0, ample, alt), tema.fons);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (reixaH || reixaV) {
        // Half-point lines: one device pixel, at half strength on a
        // one-to-one device, blended over the background beforehand.
        Rectangles r(p);
        QColor c = tema.reixa;
        c.setAlphaF(float(c.alphaF() * std::min(1.0, 0.5 * r.escala())));
        const QColor reixa = sobre(c, tema.fons);
        const double gruix = 1 / std::max(1.0, r.escala());
        if (reixaH)
            for (double preu : marquesPreu) {
                const double y = t.y(preu);
                r.omple(QRectF(0, y - gruix / 2, ample, gruix), reixa);
            }
        if (reixaV)
            for (const MarcaDeTemps &m : marquesTemps)
                if (const auto x = t.x(m.temps))
                    r.omple(QRectF(*x - gruix / 2, 0, gruix, alt), reixa);
    }
    double x0 = 0, pas = 0;
    if (serie.isEmpty() || !placament(serie, t, x0, pas))
        return;
    const int columnes = int(std::ceil(ample));
    const bool perColumnes = columnes > 0 && serie.size() > columnes;
    const double inici = Rendiment::actiu() ? Rendiment::ara() : 0;
    // Whole-pixel columns and bars are crisp without antialiasing.
    if (tipus == TipusGrafic::linia || tipus == TipusGrafic::area) {
        pintaLinia(p, serie, t, x0, pas, tipus == TipusGrafic::area, rastre);
    } else if (perColumnes) {
        p.setRenderHint(QPainter::Antialiasing, false);
        pintaColumnes(p, serie, t, tema, x0, pas, columnes, piramide, primer);
    } else if (tipus == TipusGrafic::barres) {
        p.setRenderHint(QPainter::Antialiasing, false);
        pintaBarres(p, serie, t, tema, x0, pas);
    } else {
        p.setRenderHint(QPainter::Antialiasing, false);
        pintaCandeles(p, serie, t, tema, x0, pas, tipus == TipusGrafic::buides);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    if (Rendiment::actiu())
        Rendiment::registra(perColumnes ? QStringLiteral("canvas.espelmes(columnes)")
                                        : QStringLiteral("canvas.espelmes(una a una)"),
            Rendiment::ara() - inici);
}

void pintaVolum(QPainter &p, const QList<Candle> &c, const ChartTransform &t, const QColor &puja,
    const QColor &baixa, const QColor &fons, RastreSerie *rastre)
{
    if (rastre) {
        rastre->volumDarrera = false;
        rastre->volumAnteriors = 0;
    }
    double x0 = 0, pas = 0;
    if (c.isEmpty() || !placament(c, t, x0, pas))
        return;
    const int n = int(std::ceil(t.size().width()));
    if (n <= 0)
        return;
    // A volume that is not finite would scale every other bar to nothing.
    const auto volum = [&c](qsizetype k) {
        const double v = c[k].volume;
        return std::isfinite(v) && v > 0 ? v : 0.0;
    };
    const double alt = t.size().height();
    QColor cp = puja, cb = baixa;
    cp.setAlphaF(4.f / 15);
    cb.setAlphaF(4.f / 15);
    cp = sobre(cp, fons);
    cb = sobre(cb, fons);
    Rectangles r(p);
    if (c.size() <= n) {
        double maxim = 0;
        for (qsizetype k = 0; k + 1 < c.size(); ++k)
            maxim = std::max(maxim, volum(k));
        if (rastre) {
            rastre->volumDarrera = true;
            rastre->volumAnteriors = maxim;
        }
        maxim = std::max(maxim, volum(c.size() - 1));
        if (!(maxim > 0))
            return;
        const double w = t.ampleCos();
        for (qsizetype k = 0; k < c.size(); ++k) {
            const double h = volum(k) / maxim * alt * 0.9;
            if (h > 0)
                r.omple(
                    QRectF(x0 + double(k) * pas - w / 2, alt - h, w, h), c[k].close >= c[k].open ? cp : cb);
        }
        return;
    }
    // One bar per pixel column: the largest volume, coloured by the column's
    // first open and last close.
    static thread_local std::vector<double> volums, obre, tanca;
    volums.assign(size_t(n), -1);
    obre.assign(size_t(n), 0);
    tanca.assign(size_t(n), 0);
    double anteriors = 0;
    const qsizetype darrera = c.size() - 1;
    if (pas > 0) {
        qsizetype a = primeraDeColumna(x0, pas, c.size(), 0);
        for (int i = 0; i < n && a < c.size(); ++i) {
            const qsizetype b = primeraDeColumna(x0, pas, c.size(), i + 1);
            if (b > a) {
                double v = volum(a);
                for (qsizetype k = a + 1; k < b; ++k)
                    v = std::max(v, volum(k));
                volums[size_t(i)] = v;
                obre[size_t(i)] = c[a].open;
                tanca[size_t(i)] = c[b - 1].close;
                if (b - 1 == darrera) {
                    if (rastre)
                        rastre->volumDarrera = true;
                    for (qsizetype k = a; k < darrera; ++k)
                        anteriors = std::max(anteriors, volum(k));
                } else {
                    anteriors = std::max(anteriors, v);
                }
            }
            a = b;
        }
    }
    if (rastre)
        rastre->volumAnteriors = anteriors;
    const double maxim = *std::max_element(volums.begin(), volums.end());
    if (!(maxim > 0))
        return;
    for (int i = 0; i < n; ++i)
        if (volums[size_t(i)] > 0) {
            const double h = volums[size_t(i)] / maxim * alt * 0.9;
            r.omple(QRectF(i, alt - h, 1, h), tanca[size_t(i)] >= obre[size_t(i)] ? cp : cb);
        }
}

namespace {
// An axis: its background, and the label face and colour set.
QFontMetricsF comencaEix(QPainter &p, const QRectF &area, const TemaLlenc &tema)
{
    p.fillRect(area, tema.fons);
    const QFont f = FontsLlenc::font(10);
    p.setFont(f);
    p.setPen(tema.text);
    return QFontMetricsF(f);
}
} // namespace

void pintaEixPreus(QPainter &p, const QRectF &area, const QList<double> &marques, const ChartTransform &t,
    const TemaLlenc &tema, int decimals)
{
    const QFontMetricsF fm = comencaEix(p, area, tema);
    const double h = area.height();
    const QLocale locale;
    for (double preu : marques) {
        const double y = t.y(preu);
        if (!(y >= 0 && y <= h))
            continue;
        const QString text = textEtiquetaPreu(preu, t, decimals, locale);
        // Baseline placed so that the text's box is centred on y.
        const double base = area.top() + y + (fm.ascent() - fm.descent()) / 2;
        p.drawText(QPointF(area.left() + 4, base), text);
    }
}

void pintaEixTemps(QPainter &p, const QRectF &area, const QList<MarcaDeTemps> &marques, const ChartTransform &t,
    const TemaLlenc &tema)
{
    const QFontMetricsF fm = comencaEix(p, area, tema);
    const double w = area.width();
    for (const MarcaDeTemps &m : marques) {
        const auto x = t.x(m.temps);
        if (!x || !(*x >= 0 && *x <= w))
            continue;
        const double ample = fm.horizontalAdvance(m.etiqueta);
        p.drawText(QPointF(area.left() + *x - ample / 2, area.top() + 4 + fm.ascent()), m.etiqueta);
    }
}

void pintaEtiquetaTempsCreuat(QPainter &p, const QRectF &area, const ChartTransform &t,
    const std::optional<QPointF> &cursor, const OpcionsGrafic &opcions, const QString &marc, const TemaLlenc &tema)
{
    const double w = area.width(), h = area.height();
    if (!cursor || !(cursor->x() >= 0 && cursor->x() <= w) || !(h > 0))
        return;
    const auto temps = tempsCreuat(t, cursor->x());
    if (!temps)
        return;
    const QString text = textTempsCreuat(*temps, opcions.formatData, segonsDe(marc) < 86400, opcions.zonaHoraria());
    const QFont f = FontsLlenc::font(11);
    const QFontMetricsF fm(f);
    const QRectF caixa = caixaEtiquetaTemps(cursor->x(), fm.horizontalAdvance(text), w, h).translated(area.topLeft());
    p.fillRect(caixa, tema.caixaCreuat());
    p.setFont(f);
    p.setPen(tema.tinta());
    p.drawText(caixa, Qt::AlignCenter, text);
}

namespace {
// Index in `temps` of each candle, walking forwards and searching again
// only when the two lists disagree.
class Alineacio {
public:
    explicit Alineacio(const QList<qint64> &temps)
        : m_temps(temps)
    {
    }
    std::optional<size_t> index(qint64 t)
    {
        const QList<qint64> &v = m_temps;
        if (v.isEmpty())
            return std::nullopt;
        if (m_seguent < v.size() && v[m_seguent] == t)
            return size_t(m_seguent++);
        const auto it = std::lower_bound(v.cbegin(), v.cend(), t);
        m_seguent = it - v.cbegin();
        if (m_seguent < v.size() && v[m_seguent] == t)
            return size_t(m_seguent++);
        return std::nullopt;
    }

private:
    const QList<qint64> &m_temps;
    qsizetype m_seguent = 0;
};

double valor(const std::vector<double> &v, std::optional<size_t> i)
{
    return i && *i < v.size() ? v[*i] : std::nan("");
}
} // namespace

void pintaIndicador(QPainter &p, const IndicadorLlenc &ind, const QList<Candle> &candles, const ChartTransform &t,
    const QColor &puja, const QColor &baixa, const QColor &fons, const ColumnesIndicadors *piramides,
    qsizetype primer)
{
    double x0 = 0, pas = 0;
    if (candles.isEmpty() || !placament(candles, t, x0, pas))
        return;
    const double w = t.ampleCos();
    const int columnes = int(std::ceil(t.size().width()));
    // Longer than the pane is wide: one value per pixel column (the extremes
    // and the last), so that the work is bounded by the width.
    const bool perColumnes = columnes > 0 && candles.size() > columnes;
    for (const LiniaIndicadorLlenc &l : ind.linies) {
        if (l.valors.empty())
            continue;
        MenaLiniaLlenc mena = l.mena;
        if (mena == MenaLiniaLlenc::espelma && l.obre.empty())
            mena = MenaLiniaLlenc::linia;
        if (mena == MenaLiniaLlenc::espelma && (l.alt.empty() || l.baix.empty()))
            continue;
        if (perColumnes && mena == MenaLiniaLlenc::espelma)
            mena = MenaLiniaLlenc::linia;
        Alineacio al(ind.temps);
        const double y0 = t.y(0);
        QPainterPath cami;
        QList<QRectF> positius, negatius;
        QList<QLineF> extrems;
        bool enTram = false;
        bool tall = false;
        int columna = -1;
        double cMin = 0, cMax = 0, cDarrer = 0;
        const auto tancaColumna = [&] {
            if (columna < 0)
                return;
            const double xc = columna + 0.5;
            if (mena == MenaLiniaLlenc::histograma) {
                const double v = std::abs(cMax) >= std::abs(cMin) ? cMax : cMin;
                const double y = t.y(v);
                (v >= 0 ? positius : negatius).append(QRectF(columna, std::min(y0, y), 1, std::abs(y - y0)));
                return;
            }
            const double y = t.y(cDarrer);
            if (mena == MenaLiniaLlenc::punts) {
                cami.addEllipse(QRectF(xc - 2, y - 2, 4, 4));
                return;
            }
            if (cMax > cMin)
                extrems.append(QLineF(xc, t.y(cMax), xc, t.y(cMin)));
            if (enTram)
                cami.lineTo(xc, y);
            else
                cami.moveTo(xc, y);
            enTram = true;
        };
        // The kept pyramid answers each column from a few blocks; the walk
        // below gathers the same extremes, last values and gaps point by
        // point.
        const PiramideMinMax *piramide
            = perColumnes && piramides && pas > 0 ? piramides->piramide(ind, l, 0, candles, primer) : nullptr;
        if (piramide) {
            const qsizetype N = candles.size();
            const auto inici
                = [&](qsizetype k, double c) { return qsizetype(primeraDeColumna(x0, pas, N, k, c)); };
            // Candles [a, b); those past the computed values have none.
            const auto resum = [&](qsizetype a, qsizetype b) {
                PiramideMinMax::Resum r = piramide->resum(size_t(primer + a), size_t(primer + b));
                if (size_t(primer + b) > piramide->mida())
                    r.forats = true;
                return r;
            };
            qsizetype k = inici(0, 0.0);
            qsizetype primerAnterior = -1, fiAnterior = -1;
            // Whether the previous column holds a missing value after its
            // first value: known from its own summary unless it also has
            // some before it.
            bool foratsDespres = false, dubte = false;
            for (int c = 0; c < columnes && k < N; ++c) {
                const qsizetype fi = inici(k, double(c) + 1);
                if (fi > k) {
                    const PiramideMinMax::Resum r = resum(k, fi);
                    if (!r.buit()) {
                        const qsizetype primerAqui = qsizetype(r.primer) - primer;
                        tancaColumna();
                        // A missing value since the previous column's first
                        // breaks the line before this one: after it in its
                        // column, in the columns between (which hold no
                        // value), or before this column's first.
                        if (columna >= 0) {
                            bool talla = foratsDespres || fiAnterior < k || primerAqui > k;
                            if (!talla && dubte)
                                talla = resum(primerAnterior + 1, fiAnterior).forats;
                            if (talla)
                                enTram = false;
                        }
                        foratsDespres = r.forats && primerAqui == k;
                        dubte = r.forats && primerAqui > k;
                        fiAnterior = fi;
                        columna = c;
                        cMin = r.min;
                        cMax = r.max;
                        cDarrer = piramide->valor(size_t(r.darrer));
                        primerAnterior = primerAqui;
                    }
                }
                k = fi;
            }
        }
        for (qsizetype k = 0; !piramide && k < candles.size(); ++k) {
            const auto i = al.index(candles[k].time);
            const double v = valor(l.valors, i);
            if (!std::isfinite(v)) {
                // A gap breaks the line after the column being gathered.
                if (perColumnes)
                    tall = true;
                else
                    enTram = false;
                continue;
            }
            const double x = x0 + double(k) * pas;
            if (perColumnes) {
                const double c = std::trunc(x);
                if (!(c >= 0 && c < double(columnes)))
                    continue;
                if (int(c) != columna) {
                    tancaColumna();
                    if (tall)
                        enTram = false;
                    tall = false;
                    columna = int(c);
                    cMin = cMax = cDarrer = v;
                } else {
                    cMin = std::min(cMin, v);
                    cMax = std::max(cMax, v);
                    cDarrer = v;
                }
                continue;
            }
            const double y = t.y(v);
            switch (mena) {
            case MenaLiniaLlenc::linia:
                if (enTram)
                    cami.lineTo(x, y);
                else
                    cami.moveTo(x, y);
                enTram = true;
                break;
            case MenaLiniaLlenc::histograma:
                (v >= 0 ? positius : negatius).append(QRectF(x - w / 2, std::min(y0, y), w, std::abs(y - y0)));
                break;
            case MenaLiniaLlenc::punts:
                cami.addEllipse(QRectF(x - 2, y - 2, 4, 4));
                break;
            case MenaLiniaLlenc::espelma: {
                const double o = valor(l.obre, i), hi = valor(l.alt, i), lo = valor(l.baix, i);
                if (!std::isfinite(o) || !std::isfinite(hi) || !std::isfinite(lo))
                    break;
                QList<QRectF> &r = v >= o ? positius : negatius;
                const double yH = t.y(hi), yL = t.y(lo), yO = t.y(o);
                r.append(QRectF(x - 0.5, yH, 1, std::max(0.0, yL - yH)));
                r.append(QRectF(x - w / 2, std::min(yO, y), w, std::max(1.0, std::abs(yO - y))));
                break;
            }
            }
        }
        if (perColumnes)
            tancaColumna();
        switch (mena) {
        case MenaLiniaLlenc::linia: {
            const QTransform m = p.transform();
            const double escala = std::abs(m.m11());
            if (!l.discontinua && m.type() <= QTransform::TxScale && std::abs(escala * ind.gruix - std::round(escala * ind.gruix)) < 1e-9) {
                // Whole device pixels wide: one-pixel cosmetic strokes side by
                // side, which the rasteriser draws far faster than a wide
                // stroke of a long path.
                p.save();
                p.resetTransform();
                QPen pen(l.color, 1);
                pen.setCosmetic(true);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                const QList<QPolygonF> trams = m.map(cami).toSubpathPolygons();
                const int n = std::max(1, int(std::lround(escala * ind.gruix)));
                for (int i = 0; i < n; ++i)
                    for (const QPolygonF &tram : trams)
                        p.drawPolyline(tram.translated(0, i - (n - 1) / 2.0));
                p.restore();
            } else {
                QPen pen = l.discontinua ? llapisDiscontinu(l.color, ind.gruix, {6, 4}) : QPen(l.color, ind.gruix);
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::RoundJoin);
                p.strokePath(cami, pen);
            }
            if (!extrems.isEmpty()) {
                Rectangles r(p);
                for (const QLineF &e : std::as_const(extrems))
                    r.vertical(e.x1(), e.y1(), e.y2(), l.color);
            }
            break;
        }
        case MenaLiniaLlenc::histograma: {
            QColor c = l.color;
            c.setAlphaF(c.alphaF() * 0.6f);
            if (fons.isValid()) {
                // Bars straight on a known background: opaque device fills.
                Rectangles r(p);
                const QColor cp = sobre(l.color, fons), cn = sobre(c, fons);
                for (const QRectF &q : std::as_const(positius))
                    r.omple(q, cp);
                for (const QRectF &q : std::as_const(negatius))
                    r.omple(q, cn);
                break;
            }
            const bool aa = p.testRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            p.setBrush(l.color);
            p.drawRects(positius);
            p.setBrush(c);
            p.drawRects(negatius);
            p.setRenderHint(QPainter::Antialiasing, aa);
            break;
        }
        case MenaLiniaLlenc::punts:
            p.fillPath(cami, l.color);
            break;
        case MenaLiniaLlenc::espelma:
            p.setPen(Qt::NoPen);
            p.setBrush(puja);
            p.drawRects(positius);
            p.setBrush(baixa);
            p.drawRects(negatius);
            break;
        }
    }
}

namespace {
struct Referencia {
    double preu;
    QString titol;
    QColor color;
    QList<double> patro;
};

void titol(QPainter &p, const QString &text, const QColor &c, double xDreta, double y)
{
    const QFont f = FontsLlenc::font(11);
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(c);
    const double w = fm.horizontalAdvance(text);
    // Bottom-right corner of the text at (xDreta, y).
    p.drawText(QPointF(xDreta - w, y - fm.descent()), text);
}

void etiquetaEix(QPainter &p, double ample, double alcada, double ampleEix, double y, const QString &text,
    const QColor &fons, const QColor &tinta)
{
    if (!std::isfinite(y) || !(ampleEix > 0))
        return;
    const double yc = yFixada(y, alcada);
    p.fillRect(QRectF(ample, yc - 9, ampleEix, 18), fons);
    const QFont f = FontsLlenc::font(11);
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(tinta);
    p.drawText(QPointF(ample + 4, yc + (fm.ascent() - fm.descent()) / 2), text);
}
} // namespace

void pintaCapaViva(QPainter &p, const QRectF &area, const DadesViva &d, const ChartTransform &t,
    const OpcionsGrafic &opcions, const TemaLlenc &tema, int decimals, double ampleEixPreus)
{
    const double ample = std::max(0.0, area.width() - ampleEixPreus);
    const double alcada = area.height();
    if (!(ample > 0 && alcada > 0))
        return;
    p.save();
    p.translate(area.topLeft());
    p.setClipRect(QRectF(0, 0, area.width(), alcada), Qt::IntersectClip);
    const QLocale locale;
    const bool clar = tema.fonsClar;

    QList<Referencia> refs;
    if (opcions.liniaMaxMin && !d.visibles.isEmpty()) {
        double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
        for (const Candle &c : d.visibles) {
            // The same values the price range takes in.
            if (c.high > hi && preuRaonable(c.high))
                hi = c.high;
            if (c.low < lo && preuRaonable(c.low))
                lo = c.low;
        }
        const QColor gris = colorOGris(QStringLiteral("#6b7688"), clar);
        if (std::isfinite(hi))
            refs << Referencia{hi, ::tr("màxim"), gris, {1, 3}};
        if (std::isfinite(lo))
            refs << Referencia{lo, ::tr("mínim"), gris, {1, 3}};
    }
    if (opcions.liniaTancament && d.tancamentAhir)
        refs << Referencia{*d.tancamentAhir, ::tr("tancament d'ahir"),
            colorOGris(QStringLiteral("#8892a4"), clar), {4, 4}};
    if (d.foraHores) {
        const bool pre = d.foraHores->sessio == SessioTic::pre;
        refs << Referencia{d.foraHores->preu,
            pre ? ::tr("pre-market") : ::tr("post-market"),
            colorOGris(pre ? QStringLiteral("#4c9be8") : QStringLiteral("#b07be8"), clar), {2, 3}};
    }

    struct Pintada {
        Marca marca;
        std::optional<double> pnl;
        QColor color;
    };
    QList<Pintada> pintades;
    for (const Marca &m : d.marques) {
        const std::optional<double> pnl = d.ultima ? pnlViu(m, d.ultima->close) : m.pnl;
        pintades << Pintada{m, pnl, colorOGris(colorMarca(m, pnl, tema.fonsHex), clar)};
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Referencia &r : refs) {
        const double y = t.y(r.preu);
        if (!std::isfinite(y))
            continue;
        p.setPen(llapisDiscontinu(r.color, 1, r.patro));
        p.drawLine(QPointF(0, y), QPointF(ample, y));
        titol(p, r.titol, r.color, ample - 6, y - 2);
    }
    for (const Pintada &m : pintades) {
        const double y = t.y(m.marca.preu);
        if (!std::isfinite(y))
            continue;
        p.setPen(llapisDiscontinu(m.color, 1, nivell(m.marca.mena).patro));
        p.drawLine(QPointF(0, y), QPointF(ample, y));
        titol(p, titolMarca(m.marca, m.pnl), m.color, ample - 6, y - 2);
    }

    const auto colorUltima = [&] { return tema.colorSentit(canviEspelma(*d.ultima, decimals) >= 0); };
    // The label's figures are white while white reads on its colour, black
    // on a light one (a theme whose candles are near-white).
    const auto tintaUltima = [&] {
        return contrast(QStringLiteral("#ffffff"), colorUltima().name()) >= contrastEtiqueta
            ? QColor(Qt::white)
            : QColor(Qt::black);
    };
    if (d.ultima && opcions.liniaPreu == LiniaPreu::valor) {
        const double y = t.y(d.ultima->close);
        if (std::isfinite(y)) {
            p.setPen(llapisDiscontinu(colorUltima(), 1, {4, 4}));
            p.drawLine(QPointF(0, y), QPointF(ample, y));
        }
    }

    for (const Pintada &m : pintades)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(m.marca.preu), formataPreu(m.marca.preu, decimals, locale),
            m.color, colorOGris(QStringLiteral("#0f1115"), clar));
    for (const Referencia &r : refs)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(r.preu), formataPreu(r.preu, decimals, locale), r.color,
            Qt::white);
    for (const DadesViva::EtiquetaFigura &e : d.etiquetesFigures)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(e.preu), formataPreu(e.preu, decimals, locale), e.color,
            colorOGris(QStringLiteral("#0b0e13"), clar));
    if (d.ultima && opcions.liniaPreu != LiniaPreu::cap)
        etiquetaEix(p, ample, alcada, ampleEixPreus, t.y(d.ultima->close),
            formataPreu(d.ultima->close, decimals, locale), colorUltima(), tintaUltima());

    // The countdown sits right under the last-price label.
    if (d.compteEnrere && d.ultima && ampleEixPreus > 0) {
        const double y = t.y(d.ultima->close);
        if (std::isfinite(y)) {
            const QRectF caixa(ample, yFixada(y, alcada) + 9, ampleEixPreus, 14);
            p.setRenderHint(QPainter::Antialiasing, true);
            QPainterPath r;
            r.addRoundedRect(caixa, 3, 3);
            p.fillPath(r, colorOGris(clar ? QStringLiteral("#dcdfe6") : QStringLiteral("#262c38"), clar));
            p.setFont(FontsLlenc::font(11));
            p.setPen(tema.tinta());
            p.drawText(caixa, Qt::AlignCenter, *d.compteEnrere);
        }
    }
    p.restore();
}

void pintaCreuat(QPainter &p, const QRectF &area, const std::optional<QPointF> &cursor,
    const std::optional<double> &cursorEix, const ChartTransform &t, const OpcionsGrafic &opcions,
    const TemaLlenc &tema, int decimals, double ampleEixPreus)
{
    const double ample = std::max(0.0, area.width() - ampleEixPreus);
    const double alcada = area.height();
    if (!(ample > 0 && alcada > 0))
        return;
    const bool dins
        = cursor && cursor->x() >= 0 && cursor->x() <= ample && cursor->y() >= 0 && cursor->y() <= alcada;
    const bool nomesEix = !dins && cursorEix && *cursorEix >= 0 && *cursorEix <= alcada;
    if (!dins && !nomesEix)
        return;
    p.save();
    p.translate(area.topLeft());
    p.setClipRect(QRectF(0, 0, area.width(), alcada), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor creu = colorOGris(opcions.creuat, tema.fonsClar);
    double yCreu = 0;
    if (dins) {
        const QPointF c = *cursor;
        p.setPen(llapisDiscontinu(creu, 1, {6, 4}));
        p.drawLine(QPointF(c.x(), 0), QPointF(c.x(), alcada));
        p.drawLine(QPointF(0, c.y()), QPointF(ample, c.y()));
        p.setPen(QPen(creu, 1.5));
        p.drawLine(QPointF(c.x() - 7, c.y()), QPointF(c.x() + 7, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 7));
        yCreu = c.y();
    } else {
        p.setPen(llapisDiscontinu(creu, 1, {6, 4}));
        p.drawLine(QPointF(0, *cursorEix), QPointF(ample, *cursorEix));
        yCreu = *cursorEix;
    }
    etiquetaEix(p, ample, alcada, ampleEixPreus, yCreu, formataPreu(t.price(yCreu), decimals, QLocale()),
        tema.caixaCreuat(), tema.tinta());
    p.restore();
}

void pintaCapaCursor(QPainter &p, const std::optional<QPointF> &punt, const std::optional<QPointF> &ona,
    double progresOna, const std::optional<QRectF> &lupa, const TemaLlenc &tema)
{
    const QColor tinta = tema.tinta();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (punt) {
        p.setPen(Qt::NoPen);
        p.setBrush(tinta);
        p.drawEllipse(QRectF(punt->x() - 3, punt->y() - 3, 6, 6));
    }
    if (ona) {
        const double pr = std::clamp(progresOna, 0.0, 1.0);
        const double r = 24 * pr;
        QColor c = tinta;
        c.setAlphaF(float(1 - pr));
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(ona->x() - r, ona->y() - r, 2 * r, 2 * r));
    }
    if (lupa) {
        const QRectF r = lupa->normalized();
        QColor ple = tinta, vora = tinta;
        ple.setAlphaF(0.08f);
        vora.setAlphaF(0.6f);
        p.fillRect(r, ple);
        QPen pen = llapisDiscontinu(vora, 1, {4, 3});
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}
