#include "Figures/Forques.h"

#include "Fonaments/Formatadors.h"
#include "Grafic/ChartTransform.h"

#include <algorithm>
#include <cmath>

const QHash<QString, QList<double>> &nivellsDefecteForques()
{
    static const QHash<QString, QList<double>> v{
        {QStringLiteral("forca"), {0.5, 1}},
        {QStringLiteral("forca_schiff"), {0.5, 1}},
        {QStringLiteral("forca_schiff_mod"), {0.5, 1}},
        {QStringLiteral("forca_interior"), {0, 0.5}},
        {QStringLiteral("gann_caixa"), {0, 0.25, 0.382, 0.5, 0.618, 0.75, 1}},
        {QStringLiteral("gann_quadrat_fix"), {0, 0.25, 0.5, 0.75, 1}},
        {QStringLiteral("gann_quadrat"), {0, 0.25, 0.5, 0.75, 1}},
        {QStringLiteral("gann_ventall"), {8, 4, 3, 2, 1, 0.5, 1.0 / 3, 0.25, 0.125}},
    };
    return v;
}

const QSet<QString> &menesForques()
{
    static const QSet<QString> v = menesDe(nivellsDefecteForques());
    return v;
}

const QSet<QString> &menesForquesSenseNivells()
{
    static const QSet<QString> v{QStringLiteral("forca_interior"), QStringLiteral("gann_quadrat_fix"),
        QStringLiteral("gann_quadrat"), QStringLiteral("gann_ventall")};
    return v;
}

const QSet<QString> &menesForca()
{
    static const QSet<QString> v{QStringLiteral("forca"), QStringLiteral("forca_schiff"),
        QStringLiteral("forca_schiff_mod"), QStringLiteral("forca_interior")};
    return v;
}

const QStringList &nomsVentallGann()
{
    static const QStringList v{QStringLiteral("1x8"), QStringLiteral("1x4"), QStringLiteral("1x3"),
        QStringLiteral("1x2"), QStringLiteral("1x1"), QStringLiteral("2x1"), QStringLiteral("3x1"),
        QStringLiteral("4x1"), QStringLiteral("8x1")};
    return v;
}

bool esMenaDeNivells(const QString &mena)
{
    return menesFibs().contains(mena) || menesForques().contains(mena);
}

std::optional<GeometriaFib> geometriaNivells(const Figure &f, const ChartTransform &transform)
{
    if (auto g = geometriaFib(f, transform))
        return g;
    return geometriaForca(f, transform);
}

QList<double> nivellsTriatsForca(const Figure &f)
{
    const QList<double> d = nivellsDefecteForques().value(f.mena);
    if (menesForquesSenseNivells().contains(f.mena))
        return d;
    if (f.nivells && !f.nivells->isEmpty()) {
        QList<double> r = *f.nivells;
        std::stable_sort(r.begin(), r.end());
        return r;
    }
    return d;
}

QString rotolNivellForca(const QString &mena, double n)
{
    if (mena == QLatin1String("gann_ventall")) {
        const qsizetype i = nivellsDefecteForques().value(mena).indexOf(n);
        if (i >= 0)
            return nomsVentallGann().at(i);
    }
    return clauNivell(n);
}

namespace {

using Cadena = std::pair<double, QList<QPointF>>;

// The ray of a tool line: from q along d to the pane's edge, never
// backwards; nothing for a zero direction.
std::optional<QPointF> finalRaig(QPointF q, QPointF d, QSizeF mida)
{
    const auto r = raigFinsVora(q, q + d, mida, 0);
    if (!r)
        return std::nullopt;
    return r->b;
}

QList<QPointF> estirat(QPointF a, QPointF b)
{
    return {a, a + 1000 * (b - a)};
}

void bandesDeGrups(const Figure &f, const QList<QList<Cadena>> &grups, GeometriaFib &g)
{
    if (!(f.ombra.value_or(0) > 0))
        return;
    for (const QList<Cadena> &grup : grups)
        for (qsizetype i = 0; i + 1 < grup.size(); ++i)
            g.bandes.append(bandaEntre(grup[i].first, grup[i].second, grup[i + 1].second));
}

std::optional<QString> rotulEtiqueta(const Figure &f, const QString &text)
{
    if (!f.numeros.value_or(true))
        return std::nullopt;
    return text;
}

void forca(const Figure &f, const ChartTransform &tr, const QList<QPointF> &px, GeometriaFib &g)
{
    if (px.size() < 3) {
        g.guia = {{px[0], px[1]}};
        return;
    }
    const QPointF p0 = px[0], p1 = px[1], p2 = px[2];
    const QPointF m = (p1 + p2) / 2;
    g.guia = {{p1, p2}};
    QPointF o = p0;
    if (f.mena == QLatin1String("forca_schiff"))
        o = {p0.x(), (p0.y() + p1.y()) / 2};
    else if (f.mena == QLatin1String("forca_schiff_mod"))
        o = (p0 + p1) / 2;
    const auto e = finalRaig(o, m - o, tr.size());
    if (!e)
        return;
    const bool interior = f.mena == QLatin1String("forca_interior");
    g.nivells.append({0, colorNivellFib(f, 0), {{o, *e}}, std::nullopt});
    QList<Cadena> a{{0, estirat(o, *e)}}, b = a;
    struct Parell {
        double n;
        QPointF b, c;
    };
    QList<Parell> parells;
    if (interior)
        parells.append({0.5, (p0 + p1) / 2, (p0 + p2) / 2});
    else
        for (double n : nivellsTriatsForca(f))
            parells.append({n, m + (p1 - m) * n, m + (p2 - m) * n});
    const QPointF d = m - o;
    for (const Parell &pr : parells)
        for (int costat = 0; costat < 2; ++costat) {
            const QPointF q = costat == 0 ? pr.b : pr.c;
            const auto fi = finalRaig(q, d, tr.size());
            if (!fi)
                continue;
            std::optional<EtiquetaCanal> et;
            if (!interior)
                if (const auto t = rotulEtiqueta(f, textRatio(pr.n)))
                    et = EtiquetaCanal{*t, q + QPointF(4, -3)};
            g.nivells.append({pr.n, colorNivellFib(f, pr.n), {{q, *fi}}, et});
            (costat == 0 ? a : b).append({pr.n, estirat(q, *fi)});
        }
    bandesDeGrups(f, {a, b}, g);
}

void ventallGann(const Figure &f, const ChartTransform &tr, const QList<QPointF> &px, GeometriaFib &g)
{
    const QPointF p0 = px[0], p1 = px[1];
    const QList<double> ratios = nivellsTriatsForca(f);
    QList<Cadena> grup;
    for (qsizetype k = 0; k < ratios.size(); ++k) {
        const double n = ratios[k];
        const QPointF t(p1.x(), p0.y() + (p1.y() - p0.y()) * n);
        const auto e = finalRaig(p0, t - p0, tr.size());
        if (!e)
            continue;
        std::optional<EtiquetaCanal> et;
        if (const auto text = rotulEtiqueta(f, nomsVentallGann().value(k)))
            et = EtiquetaCanal{*text, {t.x() + 4, t.y() - 3}};
        g.nivells.append({n, colorNivellFib(f, n), {{p0, *e}}, et});
        grup.append({n, estirat(p0, *e)});
    }
    bandesDeGrups(f, {grup}, g);
}

void caixaGann(const Figure &f, const QList<QPointF> &px, GeometriaFib &g)
{
    const QPointF p0 = px[0], p1 = px[1];
    const bool fix = f.mena == QLatin1String("gann_quadrat_fix");
    const bool caixa = f.mena == QLatin1String("gann_caixa");
    QPointF q = p1;
    if (fix) {
        const double s = std::abs(p1.x() - p0.x());
        q = {p0.x() + (p1.x() < p0.x() ? -s : s), p0.y() + (p1.y() < p0.y() ? -s : s)};
    }
    if (caixa)
        g.guia = {{p0, q}, {{p0.x(), q.y()}, {q.x(), p0.y()}}};
    else if (fix)
        g.guia = {{p0, p1}};
    const double xMin = std::min(p0.x(), q.x()), xMax = std::max(p0.x(), q.x());
    const double yMin = std::min(p0.y(), q.y()), yMax = std::max(p0.y(), q.y());
    const double dx = q.x() - p0.x(), dy = q.y() - p0.y();
    QList<Cadena> preus, temps;
    for (double n : nivellsTriatsForca(f)) {
        const double y = p0.y() + dy * n;
        const double x = p0.x() + dx * n;
        const auto text = caixa ? rotulEtiqueta(f, textRatio(n)) : std::nullopt;
        const auto col = colorNivellFib(f, n);
        g.nivells.append({n, col, {{{xMin, y}, {xMax, y}}},
            text ? std::optional(EtiquetaCanal{*text, {xMin + 4, y - 3}}) : std::nullopt});
        preus.append({n, {{xMin, y}, {xMax, y}}});
        g.nivells.append({n, col, {{{x, yMin}, {x, yMax}}},
            text ? std::optional(EtiquetaCanal{*text, {x + 4, yMax + 12}}) : std::nullopt});
        temps.append({n, {{x, yMin}, {x, yMax}}});
    }
    if (caixa) {
        bandesDeGrups(f, {preus, temps}, g);
        return;
    }
    static const QList<std::pair<double, double>> diagonals{{0.25, 1}, {0.5, 1}, {1, 1}, {1, 0.5}, {1, 0.25}};
    QList<Cadena> diag;
    for (const auto &[a, b] : diagonals) {
        const double n = std::min(a, b);
        const QPointF fi(p0.x() + dx * a, p0.y() + dy * b);
        g.nivells.append({n, colorNivellFib(f, n), {{p0, fi}}, std::nullopt});
        diag.append({n, {p0, fi}});
    }
    bandesDeGrups(f, {diag}, g);
}

} // namespace

std::optional<GeometriaFib> geometriaForca(const Figure &f, const ChartTransform &transform)
{
    if (!menesForques().contains(f.mena) || f.p.size() < 2)
        return std::nullopt;
    const auto px = puntsEnPixels(f, transform);
    if (!px || px->size() < 2)
        return std::nullopt;
    GeometriaFib g;
    g.nanses = *px;
    if (menesForca().contains(f.mena))
        forca(f, transform, *px, g);
    else if (f.mena == QLatin1String("gann_ventall"))
        ventallGann(f, transform, *px, g);
    else
        caixaGann(f, *px, g);
    return g;
}
