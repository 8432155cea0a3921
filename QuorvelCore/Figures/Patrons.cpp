#include "Figures/Patrons.h"

#include "Figures/Fibs.h"
#include "Figures/Menes.h"
#include "Figures/Mesures.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
// Cycles: at most this many lines or arcs, each arc of this many segments.
constexpr int maxCicles = 500;
constexpr int segmentsArc = 24;
constexpr qint64 maxSegmentsOna = 12000;

bool es(const Figure &f, const char *mena)
{
    return f.mena == QLatin1String(mena);
}

QString decimals(double v, int xifres)
{
    return std::isfinite(v) ? QString::number(v, 'f', xifres) : QStringLiteral("\u00b7");
}

// A dashed leg between two points with the ratio of two price moves at its
// middle; a move of 0 in the denominator keeps the leg and drops the ratio.
void rati(GeometriaPatro &g, const QList<QPointF> &px, int a, int b, double numerador, double denominador)
{
    g.discontinues.append({px.at(a), px.at(b)});
    if (denominador == 0)
        return;
    g.etiquetes.append(
        {decimals(std::abs(numerador / denominador), 3), (px.at(a) + px.at(b)) / 2, false, false});
}

void espatllaCapEspatlla(const QList<QPointF> &px, GeometriaPatro &g)
{
    const QPointF p0 = px.at(0), p2 = px.at(2), p4 = px.at(4), p6 = px.at(6);
    if (p4.x() != p2.x()) {
        // the neckline through both troughs, cut at the pattern's ends
        const double m = (p4.y() - p2.y()) / (p4.x() - p2.x());
        g.linies.append({{p0.x(), p2.y() + (p0.x() - p2.x()) * m}, {p6.x(), p2.y() + (p6.x() - p2.x()) * m}});
    } else {
        g.linies.append({p2, p4});
    }
    g.ple.append({p2, px.at(3), p4});
}

void fantasma(const QList<QPointF> &px, const ChartTransform &tr, GeometriaPatro &g)
{
    if (px.size() < 2)
        return;
    const double w = std::max(3.0, 0.6 * tr.pasVela());
    for (qsizetype i = 0; i + 1 < px.size(); ++i) {
        const double y0 = px.at(i).y(), y1 = px.at(i + 1).y();
        g.espelmes.append({px.at(i + 1).x(), w, y0, std::min(y0, y1), std::max(y0, y1), y1});
    }
}

} // namespace

QRectF EspelmaPx::caixa() const
{
    return QRectF(x - ample / 2, std::min(maxim, minim), ample, std::abs(minim - maxim));
}

const QSet<QString> &menesPatrons()
{
    static const QSet<QString> s{QStringLiteral("xabcd"), QStringLiteral("cypher"), QStringLiteral("abcd"),
        QStringLiteral("hch"), QStringLiteral("triangle_patro"), QStringLiteral("tres_impulsos"),
        QStringLiteral("elliott_impuls"), QStringLiteral("elliott_correccio"),
        QStringLiteral("elliott_triangle"), QStringLiteral("elliott_doble"), QStringLiteral("elliott_triple"),
        QStringLiteral("linies_cicliques"), QStringLiteral("cicles_temps"), QStringLiteral("sinusoide"),
        QStringLiteral("previsio"), QStringLiteral("patro_barres"), QStringLiteral("fantasma"),
        QStringLiteral("sector")};
    return s;
}

const QHash<QString, QList<std::optional<QString>>> &rotolsPatro()
{
    using R = QList<std::optional<QString>>;
    const auto t = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };
    const std::optional<QString> cap;
    static const QHash<QString, R> taula{
        {QStringLiteral("xabcd"), {t("X"), t("A"), t("B"), t("C"), t("D")}},
        {QStringLiteral("cypher"), {t("X"), t("A"), t("B"), t("C"), t("D")}},
        {QStringLiteral("abcd"), {t("A"), t("B"), t("C"), t("D")}},
        {QStringLiteral("triangle_patro"), {t("A"), t("B"), t("C"), t("D")}},
        {QStringLiteral("hch"),
            {cap, t(perTraduir("Espatlla esquerra")), cap, t(perTraduir("Cap#hch")), cap,
                t(perTraduir("Espatlla dreta")), cap}},
        {QStringLiteral("tres_impulsos"), {cap, t("1"), t("A"), t("2"), t("B"), t("3"), cap}},
        {QStringLiteral("elliott_impuls"), {cap, t("1"), t("2"), t("3"), t("4"), t("5")}},
        {QStringLiteral("elliott_correccio"), {cap, t("A"), t("B"), t("C")}},
        {QStringLiteral("elliott_triangle"), {cap, t("A"), t("B"), t("C"), t("D"), t("E")}},
        {QStringLiteral("elliott_doble"), {cap, t("W"), t("X"), t("Y")}},
        {QStringLiteral("elliott_triple"), {cap, t("W"), t("X"), t("Y"), t("X"), t("Z")}},
    };
    return taula;
}

QString rotol(const QString &text)
{
    if (text.size() < 2)
        return text;
    const QString traduit = tr(text);
    const qsizetype coixinet = traduit.indexOf(QLatin1Char('#'));
    return coixinet < 0 ? traduit : traduit.left(coixinet);
}

QList<EtiquetaPatro> etiquetesDePunts(
    const QList<QPointF> &punts, const QList<std::optional<QString>> &rotols)
{
    QList<EtiquetaPatro> r;
    for (qsizetype i = 0; i < punts.size() && i < rotols.size(); ++i) {
        if (!rotols.at(i))
            continue;
        const QPointF p = punts.at(i);
        // a top has every neighbour strictly lower on the screen
        bool cim = true;
        if (i > 0 && !(punts.at(i - 1).y() > p.y()))
            cim = false;
        if (i + 1 < punts.size() && !(punts.at(i + 1).y() > p.y()))
            cim = false;
        r.append({rotol(*rotols.at(i)), {p.x(), p.y() + (cim ? -12 : 12)}, cim, false});
    }
    return r;
}

void triangle(const QList<QPointF> &px, GeometriaPatro &g)
{
    const QPointF p0 = px.at(0), p1 = px.at(1), p2 = px.at(2), p3 = px.at(3);
    const double s = p3.x() - p0.x();
    if (s == 0 || p2.x() == p0.x() || p3.x() == p1.x()) {
        g.linies.append({p0, p2});
        g.linies.append({p1, p3});
        return;
    }
    const double m1 = (p2.y() - p0.y()) / (p2.x() - p0.x());
    const double m2 = (p3.y() - p1.y()) / (p3.x() - p1.x());
    if (m1 != m2) {
        const double xa = (p0.x() * m1 + (p1.y() - p0.y()) - p1.x() * m2) / (m1 - m2);
        if (s * (xa - p3.x()) > 0 && std::abs(xa - p3.x()) < 10 * std::abs(s)) {
            const QPointF apex(xa, p0.y() + m1 * (xa - p0.x()));
            g.linies.append({p0, apex});
            g.linies.append({p1, apex});
            g.ple.append({p0, p1, apex});
            return;
        }
    }
    // parallel, apex behind or too far: both lines one span past D
    const double xe = p3.x() + s;
    const QPointF ac(xe, p0.y() + m1 * (xe - p0.x())), bd(xe, p1.y() + m2 * (xe - p1.x()));
    g.linies.append({p0, ac});
    g.linies.append({p1, bd});
    g.ple.append({p0, p1, bd, ac});
}

void previsio(const Figure &f, const QList<QPointF> &px, const ChartTransform &tr, GeometriaPatro &g)
{
    const QPointF p0 = px.at(0), p1 = px.at(1), p2 = px.at(2);
    g.linies.append({p0, p1});
    g.discontinues.append({p1, p2});
    if (p1 != p2) {
        const double a = std::atan2(p2.y() - p1.y(), p2.x() - p1.x());
        const double l = f.gruix ? 2 * *f.gruix + 9 : 11;
        g.linies.append({p2, p2 - l * QPointF(std::cos(a - 0.4), std::sin(a - 0.4))});
        g.linies.append({p2, p2 - l * QPointF(std::cos(a + 0.4), std::sin(a + 0.4))});
    }
    Figure m;
    m.mena = QStringLiteral("mesura");
    m.p = {f.p.at(1), f.p.at(2)};
    if (const auto me = mesura(m, tr.candles()))
        g.etiquetes.append(
            {textMesura(*me, m.mena).join(QStringLiteral(" · ")), {p2.x() + 8, p2.y()}, false, true});
}

void patroBarres(const Figure &f, const QList<QPointF> &px, const ChartTransform &tr, GeometriaPatro &g)
{
    const double t0 = std::min(f.p.at(0).t, f.p.at(1).t), t1 = std::max(f.p.at(0).t, f.p.at(1).t);
    const QList<Candle> &c = tr.candles();
    const auto [ini, fi] = espelmesDelTram(c, t0, t1);
    double lo = std::min(f.p.at(0).preu, f.p.at(1).preu), hi = std::max(f.p.at(0).preu, f.p.at(1).preu);
    if (ini != fi) {
        lo = ini->low;
        hi = ini->high;
        for (auto it = ini; it != fi; ++it) {
            lo = std::min(lo, it->low);
            hi = std::max(hi, it->high);
        }
    }
    const double xmin = std::min(px.at(0).x(), px.at(1).x()), xmax = std::max(px.at(0).x(), px.at(1).x());
    const double yh = tr.y(hi), yl = tr.y(lo);
    g.discontinues = {{{xmin, yh}, {xmax, yh}}, {{xmax, yh}, {xmax, yl}}, {{xmax, yl}, {xmin, yl}},
        {{xmin, yl}, {xmin, yh}}};
    if (ini == fi)
        return;
    const auto xa = tr.x(double(ini->time)), xb = tr.x(double((fi - 1)->time));
    if (!xa || !xb)
        return;
    const double pas = tr.pasVela();
    const double span = *xb - *xa + pas;
    const double delta = (fi - 1)->close - ini->open;
    const double w = std::max(3.0, 0.6 * pas);
    g.espelmes.reserve(fi - ini);
    for (auto it = ini; it != fi; ++it)
        if (const auto x = tr.x(double(it->time)))
            g.espelmes.append({*x + span, w, tr.y(it->open + delta), tr.y(it->high + delta),
                tr.y(it->low + delta), tr.y(it->close + delta)});
}

void sector(QPointF c, QPointF a, QPointF b, GeometriaPatro &g)
{
    const double r = distancia(c, a);
    const double a0 = std::atan2(a.y() - c.y(), a.x() - c.x());
    double d = std::atan2(b.y() - c.y(), b.x() - c.x()) - a0;
    // the smaller turn, either way
    while (d <= -pi)
        d += 2 * pi;
    while (d > pi)
        d -= 2 * pi;
    const int n = std::max(1, int(std::ceil(std::abs(d) / pi * 24)));
    QList<QPointF> arc;
    for (int i = 0; i <= n; ++i) {
        const double th = a0 + i * d / n;
        arc.append(c + r * QPointF(std::cos(th), std::sin(th)));
    }
    QList<QPointF> contorn{c};
    contorn << arc << c;
    g.linies << segmentsDe(contorn);
    g.ple.append(QList<QPointF>{c} << arc);
    const double m = a0 + d / 2;
    g.etiquetes.append({decimals(std::abs(d) * 180 / pi, 1) + QStringLiteral("°"),
        c + r * QPointF(std::cos(m), std::sin(m)) + QPointF(4, -3), false, true});
}

void cicles(const QString &mena, QPointF a, QPointF b, QSizeF mida, GeometriaPatro &g)
{
    const double d = b.x() - a.x();
    if (!(std::abs(d) >= 2))
        return;
    const double w = mida.width(), h = mida.height();
    const auto passat = [&](double x) { return d > 0 ? x > w : x < 0; };
    if (mena == QLatin1String("linies_cicliques")) {
        for (int i = 0; i < maxCicles; ++i) {
            const double x = a.x() + i * d;
            if (passat(x))
                break;
            if (x >= 0 && x <= w)
                g.linies.append({{x, 0}, {x, h}});
        }
    } else if (mena == QLatin1String("cicles_temps")) {
        const double alt = b.y() < a.y() ? -std::abs(d) / 2 : std::abs(d) / 2;
        for (int i = 0; i < maxCicles; ++i) {
            const double x = a.x() + i * d;
            if (passat(x))
                break;
            if (std::max(x, x + d) < 0 || std::min(x, x + d) > w)
                continue;
            QPointF abans(x, a.y());
            for (int k = 1; k <= segmentsArc; ++k) {
                const double th = k * pi / segmentsArc;
                const QPointF q(x + (1 - std::cos(th)) * d / 2, a.y() + std::sin(th) * alt);
                g.linies.append({abans, q});
                abans = q;
            }
        }
    } else if (mena == QLatin1String("sinusoide")) {
        const double s = d / 24;
        const double u = (w - a.x()) / s, v = -a.x() / s;
        const double lo = std::floor(std::min(u, v));
        double hi = std::ceil(std::max(u, v));
        if (!std::isfinite(lo) || !std::isfinite(hi))
            return;
        hi = std::min(hi, lo + double(maxSegmentsOna));
        if (hi <= lo)
            return;
        const auto ona = [&](double j) {
            return QPointF(a.x() + j * s, a.y() + 0.5 * (1 - std::cos(j * pi / 24)) * (b.y() - a.y()));
        };
        const qint64 n = qint64(hi - lo);
        g.linies.reserve(g.linies.size() + n);
        QPointF abans = ona(lo);
        for (qint64 i = 1; i <= n; ++i) {
            const QPointF q = ona(lo + double(i));
            g.linies.append({abans, q});
            abans = q;
        }
    }
}

std::optional<GeometriaPatro> geometriaPatro(const Figure &f, const ChartTransform &tr)
{
    if (!menesPatrons().contains(f.mena) || f.p.isEmpty())
        return std::nullopt;
    const auto px = puntsEnPixels(f, tr);
    if (!px)
        return std::nullopt;
    GeometriaPatro g;
    g.nanses = *px;
    const auto rotols = rotolsPatro().constFind(f.mena);
    if (rotols != rotolsPatro().cend()) {
        g.linies = segmentsDe(*px);
        g.etiquetes = etiquetesDePunts(*px, *rotols);
    }
    const Mena *m = mena(f.mena);
    if (m && m->punts > 0 && px->size() < m->punts) {
        // still being drawn: only the path so far
        g.linies = segmentsDe(*px);
        return g;
    }
    const QList<QPointF> &p = *px;
    const auto pr = [&f](int i) { return f.p.at(i).preu; };
    if (es(f, "xabcd")) {
        g.ple = {{p[0], p[1], p[2]}, {p[2], p[3], p[4]}};
        rati(g, p, 0, 2, pr(2) - pr(1), pr(1) - pr(0));
        rati(g, p, 1, 3, pr(3) - pr(2), pr(2) - pr(1));
        rati(g, p, 2, 4, pr(4) - pr(3), pr(3) - pr(2));
        rati(g, p, 0, 4, pr(4) - pr(1), pr(1) - pr(0));
    } else if (es(f, "cypher")) {
        g.ple = {{p[0], p[1], p[2]}, {p[2], p[3], p[4]}};
        rati(g, p, 0, 2, pr(2) - pr(1), pr(1) - pr(0));
        rati(g, p, 0, 3, pr(3) - pr(0), pr(1) - pr(0));
        rati(g, p, 2, 4, pr(4) - pr(3), pr(3) - pr(2));
        rati(g, p, 0, 4, pr(4) - pr(3), pr(3) - pr(0));
    } else if (es(f, "abcd")) {
        rati(g, p, 0, 2, pr(2) - pr(1), pr(1) - pr(0));
        rati(g, p, 1, 3, pr(3) - pr(2), pr(2) - pr(1));
    } else if (es(f, "hch")) {
        espatllaCapEspatlla(p, g);
    } else if (es(f, "triangle_patro")) {
        triangle(p, g);
    } else if (es(f, "tres_impulsos")) {
        rati(g, p, 1, 3, pr(3) - pr(2), pr(1) - pr(2));
        rati(g, p, 3, 5, pr(5) - pr(4), pr(3) - pr(4));
    } else if (es(f, "linies_cicliques") || es(f, "cicles_temps") || es(f, "sinusoide")) {
        cicles(f.mena, p[0], p[1], tr.size(), g);
    } else if (es(f, "previsio")) {
        previsio(f, p, tr, g);
    } else if (es(f, "patro_barres")) {
        patroBarres(f, p, tr, g);
    } else if (es(f, "fantasma")) {
        fantasma(p, tr, g);
    } else if (es(f, "sector")) {
        sector(p[0], p[1], p[2], g);
    }
    return g;
}
