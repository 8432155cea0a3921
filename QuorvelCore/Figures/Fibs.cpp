#include "Figures/Fibs.h"

#include "Figures/Menes.h"
#include "Fonaments/Formatadors.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

const QList<double> &fibsTots()
{
    static const QList<double> v{
        0, 0.236, 0.382, 0.5, 0.618, 0.786, 1, 1.272, 1.414, 1.618, 2, 2.272, 2.414, 2.618, 3, 3.618, 4.236};
    return v;
}

const QList<double> &fibsDefecte()
{
    static const QList<double> v{0, 0.5, 1};
    return v;
}

const QHash<QString, QString> &colorFib()
{
    static const QHash<QString, QString> v{{QStringLiteral("0"), QStringLiteral("#9aa3b2")},
        {QStringLiteral("0.236"), QStringLiteral("#e8b64c")}, {QStringLiteral("0.382"), QStringLiteral("#5aa9e6")},
        {QStringLiteral("0.5"), QStringLiteral("#c98bdb")}, {QStringLiteral("0.618"), QStringLiteral("#2fc3ba")},
        {QStringLiteral("0.786"), QStringLiteral("#ef8f5a")}, {QStringLiteral("1"), QStringLiteral("#9aa3b2")}};
    return v;
}

const QHash<QString, QList<double>> &nivellsDefecteFibs()
{
    static const QHash<QString, QList<double>> v{
        {QStringLiteral("fib_ext"), {0, 0.382, 0.618, 1, 1.618, 2.618}},
        {QStringLiteral("fib_canal"), {0, 0.382, 0.618, 1, 1.618}},
        {QStringLiteral("fib_temps"), {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89}},
        {QStringLiteral("fib_ventall"), {0, 0.25, 0.382, 0.5, 0.618, 0.75, 1}},
        {QStringLiteral("fib_temps_tendencia"), {0, 0.382, 0.618, 1, 1.382, 1.618, 2, 2.618}},
        {QStringLiteral("fib_cercles"), {0.382, 0.618, 1, 1.618, 2.618}},
        {QStringLiteral("fib_espiral"), {1}},
        {QStringLiteral("fib_arcs"), {0.382, 0.5, 0.618, 1}},
        {QStringLiteral("fib_falca"), {0.382, 0.5, 0.618, 1}},
        {QStringLiteral("ventall_forca"), {0, 0.382, 0.5, 0.618, 1}},
    };
    return v;
}

QSet<QString> menesDe(const QHash<QString, QList<double>> &nivells)
{
    QSet<QString> s;
    for (auto it = nivells.cbegin(); it != nivells.cend(); ++it)
        s.insert(it.key());
    return s;
}

const QSet<QString> &menesFibs()
{
    static const QSet<QString> v = menesDe(nivellsDefecteFibs());
    return v;
}

const QSet<QString> &menesFibsSenseNivells()
{
    static const QSet<QString> v{QStringLiteral("fib_temps"), QStringLiteral("fib_espiral")};
    return v;
}

QString clauNivell(double n)
{
    if (!std::isfinite(n))
        return QStringLiteral("·");
    return retallaZeros(n, 6);
}

std::optional<QString> colorNivellFib(const Figure &f, double n)
{
    if (f.unColor.value_or(true))
        return std::nullopt;
    const QString k = clauNivell(n);
    if (f.colors) {
        const auto it = f.colors->constFind(k);
        if (it != f.colors->cend())
            return *it;
    }
    if (const auto it = colorFib().constFind(k); it != colorFib().cend())
        return *it;
    if (f.color)
        return f.color;
    return QStringLiteral("#8892a4");
}

QList<NivellFib> nivellsFib(const Figure &f)
{
    if (f.p.size() < 2)
        return {};
    const QList<double> &ratios = (f.nivells && !f.nivells->isEmpty()) ? *f.nivells : fibsDefecte();
    const bool inv = f.invers.value_or(false);
    const double b = inv ? f.p[0].preu : f.p[1].preu;
    const double a = inv ? f.p[1].preu : f.p[0].preu;
    QList<NivellFib> r;
    r.reserve(ratios.size());
    for (double n : ratios)
        r.append({n, b + (a - b) * n, colorNivellFib(f, n)});
    return r;
}

QList<FranjaFib> franjesFib(const QList<NivellFib> &nivells)
{
    QList<FranjaFib> r;
    for (qsizetype i = 0; i + 1 < nivells.size(); ++i)
        r.append({nivells[i].preu, nivells[i + 1].preu, nivells[i].color});
    return r;
}

QString textRatio(double n)
{
    if (!std::isfinite(n))
        return QStringLiteral("·");
    return QString::number(n, 'f', 3);
}

QString etiquetaNivell(const NivellFib &nivell, bool preus, bool numeros)
{
    QStringList parts;
    if (numeros)
        parts << textRatio(nivell.n);
    if (preus) {
        const QString p = std::isfinite(nivell.preu) ? xifresSignificatives(nivell.preu, 6) : QStringLiteral("·");
        parts << p;
    }
    parts.removeAll(QString());
    return parts.join(QStringLiteral("  "));
}

QList<double> nivellsTriatsFib(const Figure &f)
{
    const auto it = nivellsDefecteFibs().constFind(f.mena);
    const QList<double> &d = it != nivellsDefecteFibs().cend() ? *it : fibsDefecte();
    if (menesFibsSenseNivells().contains(f.mena))
        return d;
    if (f.nivells && !f.nivells->isEmpty())
        return *f.nivells;
    return d;
}

std::optional<SegmentPx> raigFinsVora(QPointF a, QPointF b, QSizeF mida, double minim)
{
    const QPointF d = b - a;
    if (d.x() == 0 && d.y() == 0)
        return std::nullopt;
    const double inf = std::numeric_limits<double>::infinity();
    const auto fins = [](double vora, double o, double dd, double infinit) {
        if (dd > 0)
            return (vora - o) / dd;
        if (dd < 0)
            return (0 - o) / dd;
        return infinit;
    };
    const double tx = fins(mida.width(), a.x(), d.x(), inf);
    const double ty = fins(mida.height(), a.y(), d.y(), inf);
    const double t = std::max(minim, std::min(tx, ty));
    return SegmentPx{a, a + t * d};
}

QList<QPointF> arcPx(QPointF centre, double radi, double de, double fins)
{
    const double span = fins - de;
    if (!std::isfinite(span) || !std::isfinite(radi))
        return {};
    const int passos = std::max(1, int(std::ceil(std::abs(span) / (2 * std::numbers::pi) * 48)));
    QList<QPointF> r;
    r.reserve(passos + 1);
    for (int j = 0; j <= passos; ++j) {
        const double angle = de + j * span / passos;
        r.append({centre.x() + radi * std::cos(angle), centre.y() + radi * std::sin(angle)});
    }
    return r;
}

std::optional<QString> textNivell(const Figure &f, double n, std::optional<double> preu, bool temps)
{
    const bool numeros = f.numeros.value_or(true);
    if (temps) {
        if (!numeros)
            return std::nullopt;
        return std::isfinite(n) ? retallaZeros(n, 3) : QStringLiteral("·");
    }
    const QString t = etiquetaNivell({n, preu.value_or(0), std::nullopt}, preu && f.preus.value_or(true), numeros);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

BandaFib bandaEntre(double n, const QList<QPointF> &a, const QList<QPointF> &b)
{
    QList<QPointF> pol = a;
    for (auto it = b.crbegin(); it != b.crend(); ++it)
        pol.append(*it);
    return {n, pol};
}

QList<SegmentPx> segmentsDe(const QList<QPointF> &punts)
{
    QList<SegmentPx> r;
    for (qsizetype i = 0; i + 1 < punts.size(); ++i)
        r.append({punts[i], punts[i + 1]});
    return r;
}

namespace {

double longitud(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

struct Traç {
    QList<SegmentPx> linies;
    std::optional<EtiquetaCanal> etiqueta;
    std::optional<QList<QPointF>> cadena;
};

EtiquetaCanal etiquetaA(const std::optional<QString> &text, QPointF punt)
{
    return {*text, punt};
}

std::optional<EtiquetaCanal> etiquetaSi(const std::optional<QString> &text, QPointF punt)
{
    if (!text)
        return std::nullopt;
    return etiquetaA(text, punt);
}

bool estenDreta(const Figure &f)
{
    return f.dreta.value_or(false) || f.prolonga == QStringLiteral("dreta");
}

// The level of one ratio, or nothing when the ratio is left out.
std::optional<Traç> nivellDe(const Figure &f, const ChartTransform &tr, const QList<QPointF> &px, double n)
{
    const QString &m = f.mena;
    const QPointF p0 = px[0], p1 = px[1];
    const double w = tr.size().width(), h = tr.size().height();
    const bool teP2 = px.size() >= 3;
    const double ll = longitud(p0, p1);
    if (m == QLatin1String("fib_ext")) {
        if (!teP2 || f.p.size() < 3)
            return std::nullopt;
        const QPointF p2 = px[2];
        const double xIni = f.esquerra.value_or(false) ? 0 : p2.x();
        const double xFi = estenDreta(f) ? w : p2.x() + std::abs(p1.x() - p0.x());
        double d = f.p[1].preu - f.p[0].preu;
        if (f.invers.value_or(false))
            d = -d;
        const double preu = f.p[2].preu + d * n;
        const double y = tr.y(preu);
        return Traç{{{{xIni, y}, {xFi, y}}}, etiquetaSi(textNivell(f, n, preu, false), {xIni + 4, y - 3}),
            QList<QPointF>{{xIni, y}, {xFi, y}}};
    }
    if (m == QLatin1String("fib_canal")) {
        if (!teP2)
            return std::nullopt;
        const QPointF p2 = px[2];
        const bool vertical = p1.x() == p0.x();
        const double s = vertical ? 0 : (p1.y() - p0.y()) / (p1.x() - p0.x());
        const double yb = p0.y() + (p2.x() - p0.x()) * s;
        const double dd = p2.y() - yb;
        QPointF ini(p0.x(), p0.y() + dd * n), fi(p1.x(), p1.y() + dd * n);
        if (estenDreta(f) && !vertical) {
            if (p1.x() >= p0.x())
                fi = {w, p1.y() + dd * n + (w - p1.x()) * s};
            else
                ini = {w, p0.y() + dd * n + (w - p0.x()) * s};
        }
        const double yEt = p0.y() + dd * n;
        return Traç{{{ini, fi}}, etiquetaSi(textNivell(f, n, tr.price(yEt), false), {p0.x() + 4, yEt - 3}),
            QList<QPointF>{ini, fi}};
    }
    if (m == QLatin1String("fib_temps") || m == QLatin1String("fib_temps_tendencia")) {
        const bool tendencia = m == QLatin1String("fib_temps_tendencia");
        if (tendencia && !teP2)
            return std::nullopt;
        const QPointF a = tendencia ? px[2] : p0;
        const double x = a.x() + (p1.x() - p0.x()) * n;
        return Traç{{{{x, 0}, {x, h}}}, etiquetaSi(textNivell(f, n, std::nullopt, true), {x + 4, 14}),
            QList<QPointF>{{x, 0}, {x, h}}};
    }
    if (m == QLatin1String("fib_ventall") || m == QLatin1String("ventall_forca")) {
        QPointF t;
        if (m == QLatin1String("fib_ventall"))
            t = {p1.x(), p0.y() + (p1.y() - p0.y()) * n};
        else {
            if (!teP2)
                return std::nullopt;
            t = p1 + (px[2] - p1) * n;
        }
        if (t == p0)
            return std::nullopt;
        const auto raig = raigFinsVora(p0, t, tr.size(), 1);
        if (!raig)
            return std::nullopt;
        const QPointF e = raig->b;
        return Traç{{{p0, e}}, etiquetaSi(textNivell(f, n, std::nullopt, false), {t.x() + 4, t.y() - 3}),
            QList<QPointF>{p0, p0 + 1000 * (e - p0)}};
    }
    if (m == QLatin1String("fib_cercles") || m == QLatin1String("fib_arcs")) {
        if (!(n > 0))
            return std::nullopt;
        const double theta = std::atan2(p1.y() - p0.y(), p1.x() - p0.x());
        const double pi = std::numbers::pi;
        const QList<QPointF> arc = m == QLatin1String("fib_cercles")
            ? arcPx(p0, ll * n, 0, 2 * pi)
            : arcPx(p0, ll * n, theta - pi / 2, theta + pi / 2);
        if (arc.isEmpty())
            return std::nullopt;
        return Traç{segmentsDe(arc),
            etiquetaSi(textNivell(f, n, std::nullopt, false), arc.first() + QPointF(4, -3)), arc};
    }
    return std::nullopt;
}

GeometriaFib falca(const Figure &f, const QList<QPointF> &px, const QList<double> &ratios, GeometriaFib g)
{
    const QPointF p0 = px[0], p1 = px[1], p2 = px[2];
    const double pi = std::numbers::pi;
    const double a1 = std::atan2(p1.y() - p0.y(), p1.x() - p0.x());
    const double a2 = std::atan2(p2.y() - p0.y(), p2.x() - p0.x());
    double dlt = a2 - a1;
    // A point that maps to no pixel (a price that is not a number) gives no
    // angle, and the turns below would never bring it into range.
    if (!std::isfinite(dlt))
        return g;
    while (dlt > pi)
        dlt -= 2 * pi;
    while (!(dlt > -pi))
        dlt += 2 * pi;
    const double ll = longitud(p0, p1);
    const auto maxIt = std::max_element(ratios.cbegin(), ratios.cend());
    const qsizetype k = maxIt - ratios.cbegin();
    const double radi = *maxIt * ll;
    const SegmentPx s1{p0, p0 + radi * QPointF(std::cos(a1), std::sin(a1))};
    const SegmentPx s2{p0, p0 + radi * QPointF(std::cos(a1 + dlt), std::sin(a1 + dlt))};
    QList<QList<QPointF>> cadenes;
    for (qsizetype i = 0; i < ratios.size(); ++i) {
        const double n = ratios[i];
        const QList<QPointF> arc = arcPx(p0, ll * n, a1, a1 + dlt);
        QList<SegmentPx> linies = segmentsDe(arc);
        if (i == k)
            linies << s1 << s2;
        std::optional<EtiquetaCanal> et;
        if (!arc.isEmpty())
            et = etiquetaSi(textNivell(f, n, std::nullopt, false), arc.first() + QPointF(4, -3));
        g.nivells.append({n, colorNivellFib(f, n), linies, et});
        cadenes.append(arc);
    }
    if (f.ombra.value_or(0) > 0)
        for (qsizetype i = 0; i + 1 < cadenes.size(); ++i)
            g.bandes.append(bandaEntre(ratios[i], cadenes[i], cadenes[i + 1]));
    return g;
}

GeometriaFib espiral(const Figure &f, const ChartTransform &tr, const QList<QPointF> &px, GeometriaFib g)
{
    const QPointF p0 = px[0], p1 = px[1];
    const double pi = std::numbers::pi;
    const double ll = longitud(p0, p1);
    const double phi0 = std::atan2(p0.y() - p1.y(), p1.x() - p0.x());
    const double limit = 2 * (tr.size().width() + tr.size().height());
    QList<SegmentPx> linies;
    QList<QPointF> tram;
    const auto tanca = [&] {
        linies.append(segmentsDe(tram));
        tram.clear();
    };
    for (int i = 0; i <= 192; ++i) {
        const double a = phi0 - 6 * pi + i * pi / 24;
        const double r = ll * std::pow(1.618034, (a - phi0) / (pi / 2));
        if (r < 2 || r > limit) {
            tanca();
            continue;
        }
        tram.append({p0.x() + r * std::cos(a), p0.y() - r * std::sin(a)});
    }
    tanca();
    g.nivells.append({1, colorNivellFib(f, 1), linies, std::nullopt});
    return g;
}

} // namespace

std::optional<GeometriaFib> geometriaFib(const Figure &f, const ChartTransform &transform)
{
    if (!menesFibs().contains(f.mena) || f.p.size() < 2)
        return std::nullopt;
    const auto px = puntsEnPixels(f, transform);
    if (!px || px->size() < 2)
        return std::nullopt;
    GeometriaFib g;
    g.nanses = *px;
    const Mena *m = mena(f.mena);
    if (m && m->punts == 3 && px->size() < 3) {
        g.guia = {{px->at(0), px->at(1)}};
        return g;
    }
    g.guia = segmentsDe(*px);
    const QPointF p0 = px->at(0), p1 = px->at(1);
    if (f.mena == QLatin1String("fib_ventall"))
        g.guia = segmentsDe({p0, {p1.x(), p0.y()}, p1, {p0.x(), p1.y()}, p0});
    else if (f.mena == QLatin1String("ventall_forca") && px->size() >= 3)
        g.guia = {{p1, px->at(2)}};
    if (f.mena == QLatin1String("fib_espiral"))
        return espiral(f, transform, *px, g);
    const QList<double> ratios = nivellsTriatsFib(f);
    if (ratios.isEmpty())
        return g;
    if (f.mena == QLatin1String("fib_falca"))
        return px->size() >= 3 ? falca(f, *px, ratios, g) : g;
    QList<std::pair<double, QList<QPointF>>> cadenes;
    for (double n : ratios) {
        auto t = nivellDe(f, transform, *px, n);
        if (!t)
            continue;
        g.nivells.append({n, colorNivellFib(f, n), t->linies, t->etiqueta});
        if (t->cadena)
            cadenes.append({n, *t->cadena});
    }
    if (f.ombra.value_or(0) > 0)
        for (qsizetype i = 0; i + 1 < cadenes.size(); ++i)
            g.bandes.append(bandaEntre(cadenes[i].first, cadenes[i].second, cadenes[i + 1].second));
    return g;
}
