#include "Figures/FamiliesGeometria.h"

#include "Figures/Canals.h"
#include "Figures/Fibs.h"
#include "Figures/Forques.h"
#include "Grafic/ChartTransform.h"

#include <cmath>

namespace {

bool prop(const QList<SegmentPx> &segments, QPointF p)
{
    for (const SegmentPx &s : segments)
        if (distanciaASegment(p, s.a, s.b) <= toleranciaLinia)
            return true;
    return false;
}

FamiliaFigures familiaCanal()
{
    FamiliaFigures fam;
    fam.conte = [](const QString &m) { return menesCanal().contains(m); };
    fam.prepara = [](const Figure &f, const ChartTransform &tr, bool) -> std::function<bool(QPointF)> {
        auto g = geometriaCanal(f, tr);
        if (!g)
            return {};
        const bool omple = f.teOmpliment();
        return [g = std::move(*g), omple](QPointF p) {
            return prop(g.linies, p) || prop(g.discontinues, p) || (g.ple && omple && dinsPoligon(p, *g.ple));
        };
    };
    fam.nanses = [](const Figure &f, const ChartTransform &tr) -> std::optional<QList<QPointF>> {
        if (auto g = geometriaCanal(f, tr))
            return g->nanses;
        return std::nullopt;
    };
    return fam;
}

FamiliaFigures familiaNivells()
{
    FamiliaFigures fam;
    fam.conte = esMenaDeNivells;
    fam.prepara = [](const Figure &f, const ChartTransform &tr, bool) -> std::function<bool(QPointF)> {
        auto g = geometriaNivells(f, tr);
        if (!g)
            return {};
        return [g = std::move(*g)](QPointF p) {
            for (const NivellGeometria &n : g.nivells)
                if (prop(n.linies, p))
                    return true;
            return prop(g.guia, p);
        };
    };
    fam.nanses = [](const Figure &f, const ChartTransform &tr) -> std::optional<QList<QPointF>> {
        if (auto g = geometriaNivells(f, tr))
            return g->nanses;
        return std::nullopt;
    };
    return fam;
}

// The plain retracement: its levels are prices across the anchors' span,
// or to the pane's edge on an extended side. Its handles are its anchors.
FamiliaFigures familiaRetroces()
{
    FamiliaFigures fam;
    fam.conte = [](const QString &m) { return m == QLatin1String("fib"); };
    fam.prepara = [](const Figure &f, const ChartTransform &tr, bool) -> std::function<bool(QPointF)> {
        const auto px = puntsEnPixels(f, tr);
        if (!px || px->size() != 2)
            return {};
        const bool esq = f.esquerra.value_or(false);
        const bool dre = f.dreta.value_or(false) || f.prolonga == QStringLiteral("dreta");
        const double l = esq ? -vora : std::min(px->at(0).x(), px->at(1).x());
        const double r = dre ? vora : std::max(px->at(0).x(), px->at(1).x());
        QList<double> ys;
        for (const NivellFib &n : nivellsFib(f))
            ys.append(tr.y(n.preu));
        return [l, r, ys](QPointF p) {
            if (p.x() < l - toleranciaLinia || p.x() > r + toleranciaLinia)
                return false;
            for (double y : ys)
                if (std::abs(p.y() - y) <= toleranciaLinia)
                    return true;
            return false;
        };
    };
    return fam;
}

} // namespace

std::vector<FamiliaFigures> familiesDeGeometria()
{
    return {familiaCanal(), familiaNivells(), familiaRetroces()};
}
