#include "Figures/FamiliesGeometria.h"

#include "Figures/Canals.h"
#include "Figures/Fibs.h"
#include "Figures/Forques.h"
#include "Figures/Notes.h"
#include "Figures/Patrons.h"
#include "Figures/VolumDibuix.h"
#include "Grafic/ChartTransform.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

// Groups of segments, each with the rectangle outside which none of them
// can be within the line tolerance, so that most points are refused at once.
class Traços {
public:
    explicit Traços(double tolerancia = toleranciaLinia)
        : m_tolerancia(tolerancia)
    {
    }
    void afegeix(const QList<SegmentPx> &segments)
    {
        if (segments.isEmpty())
            return;
        double x0 = segments[0].a.x(), x1 = x0, y0 = segments[0].a.y(), y1 = y0;
        for (const SegmentPx &s : segments)
            for (QPointF q : {s.a, s.b}) {
                x0 = std::min(x0, q.x());
                x1 = std::max(x1, q.x());
                y0 = std::min(y0, q.y());
                y1 = std::max(y1, q.y());
            }
        m_grups.append({QRectF(QPointF(x0, y0), QPointF(x1, y1))
                            .adjusted(-m_tolerancia, -m_tolerancia, m_tolerancia, m_tolerancia),
            segments});
    }
    bool toca(QPointF p) const
    {
        for (const auto &[caixa, segments] : m_grups)
            if (caixa.contains(p))
                for (const SegmentPx &s : segments)
                    if (distanciaASegment(p, s.a, s.b) <= m_tolerancia)
                        return true;
        return false;
    }

private:
    double m_tolerancia;
    QList<std::pair<QRectF, QList<SegmentPx>>> m_grups;
};

FamiliaFigures familiaCanal()
{
    FamiliaFigures fam;
    fam.conte = [](const QString &m) { return menesCanal().contains(m); };
    fam.prepara = [](const Figure &f, const ChartTransform &tr, bool) -> std::function<bool(QPointF)> {
        auto g = geometriaCanal(f, tr);
        if (!g)
            return {};
        Traços t;
        t.afegeix(g->linies);
        t.afegeix(g->discontinues);
        std::optional<QList<QPointF>> ple;
        if (f.teOmpliment())
            ple = g->ple;
        return [t = std::move(t), ple = std::move(ple)](QPointF p) {
            return t.toca(p) || (ple && dinsPoligon(p, *ple));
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
        Traços t;
        for (const NivellGeometria &n : g->nivells)
            t.afegeix(n.linies);
        t.afegeix(g->guia);
        return [t = std::move(t)](QPointF p) { return t.toca(p); };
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

// Long lines (a VWAP across the pane, cycles, a sine wave) are tested in runs
// of a few segments, each with its own bounds, so that a point far from most
// of the line is refused by a few rectangle checks.
void afegeixPerTrossos(Traços &t, const QList<SegmentPx> &segments)
{
    constexpr qsizetype tros = 16;
    for (qsizetype i = 0; i < segments.size(); i += tros)
        t.afegeix(segments.mid(i, tros));
}

// A VWAP is hit along its main line (not its bands); a profile inside its box.
FamiliaFigures familiaVolum()
{
    FamiliaFigures fam;
    fam.conte = [](const QString &m) { return menesVolum().contains(m); };
    fam.prepara = [](const Figure &f, const ChartTransform &tr, bool) -> std::function<bool(QPointF)> {
        auto g = geometriaVolum(f, tr);
        if (!g)
            return {};
        if (g->caixa)
            return [c = *g->caixa](QPointF p) { return c.contains(p); };
        Traços t;
        afegeixPerTrossos(t, segmentsDe(g->principal));
        return [t = std::move(t)](QPointF p) { return t.toca(p); };
    };
    fam.nanses = [](const Figure &f, const ChartTransform &tr) -> std::optional<QList<QPointF>> {
        if (auto g = geometriaVolum(f, tr))
            return g->nanses;
        return std::nullopt;
    };
    return fam;
}

// A pattern is hit on its lines, on its candles (grown by the line
// tolerance) and inside its fills when the drawing is filled.
FamiliaFigures familiaPatro()
{
    FamiliaFigures fam;
    fam.conte = [](const QString &m) { return menesPatrons().contains(m); };
    fam.prepara = [](const Figure &f, const ChartTransform &tr, bool) -> std::function<bool(QPointF)> {
        auto g = geometriaPatro(f, tr);
        if (!g)
            return {};
        Traços t;
        afegeixPerTrossos(t, g->linies);
        afegeixPerTrossos(t, g->discontinues);
        QList<QRectF> espelmes;
        for (const EspelmaPx &e : std::as_const(g->espelmes))
            espelmes.append(
                e.caixa().adjusted(-toleranciaLinia, -toleranciaLinia, toleranciaLinia, toleranciaLinia));
        QList<QList<QPointF>> ple;
        if (f.teOmpliment())
            ple = g->ple;
        return [t = std::move(t), espelmes = std::move(espelmes), ple = std::move(ple)](QPointF p) {
            const auto dins = [p](const QRectF &r) { return r.contains(p); };
            const auto dinsPle = [p](const QList<QPointF> &q) { return dinsPoligon(p, q); };
            return t.toca(p) || std::any_of(espelmes.begin(), espelmes.end(), dins)
                || std::any_of(ple.begin(), ple.end(), dinsPle);
        };
    };
    // The handles are the anchors in pane points: no need to build the
    // pattern's lines and labels for them.
    fam.nanses = [](const Figure &f, const ChartTransform &tr) -> std::optional<QList<QPointF>> {
        if (f.p.isEmpty())
            return std::nullopt;
        return puntsEnPixels(f, tr);
    };
    return fam;
}

// Notes, texts, arrows and paths: lines (a highlighter as wide as its
// stroke), any filled shape whatever its fill, boxes and their tails, and
// labels with a margin around their estimated text.
FamiliaFigures familiaNotes()
{
    FamiliaFigures fam;
    fam.conte = [](const QString &m) { return menesNotes().contains(m); };
    fam.prepara = [](const Figure &f, const ChartTransform &tr, bool triada) -> std::function<bool(QPointF)> {
        auto g = geometriaNota(f, tr, triada);
        if (!g)
            return {};
        double tolerancia = toleranciaLinia;
        if (f.mena == QLatin1String("fluorescent"))
            tolerancia = f.gruix ? *f.gruix * 8 * 0.5 + toleranciaLinia : 13;
        Traços t(tolerancia);
        t.afegeix(g->linies);
        t.afegeix(g->discontinues);
        Traços cues;
        QList<QRectF> caixes;
        for (const CaixaNota &c : std::as_const(g->caixes)) {
            caixes.append(c.rect());
            if (c.cua)
                cues.afegeix({{c.rect().center(), *c.cua}});
        }
        for (const EtiquetaNota &e : std::as_const(g->etiquetes))
            caixes.append(
                e.rect().adjusted(-margeCaixaText, -margeCaixaText, margeCaixaText, margeCaixaText));
        return [t = std::move(t), cues = std::move(cues), caixes = std::move(caixes),
                   ple = std::move(g->ple)](QPointF p) {
            return t.toca(p)
                || std::any_of(ple.cbegin(), ple.cend(), [p](const auto &q) { return dinsPoligon(p, q); })
                || std::any_of(caixes.cbegin(), caixes.cend(), [p](const QRectF &r) { return r.contains(p); })
                || cues.toca(p);
        };
    };
    fam.nanses = [](const Figure &f, const ChartTransform &tr) -> std::optional<QList<QPointF>> {
        if (auto g = geometriaNota(f, tr, false))
            return g->nanses;
        return std::nullopt;
    };
    return fam;
}

} // namespace

std::vector<FamiliaFigures> familiesDeGeometria()
{
    return {familiaCanal(), familiaNivells(), familiaRetroces(), familiaVolum(), familiaPatro(),
        familiaNotes()};
}
