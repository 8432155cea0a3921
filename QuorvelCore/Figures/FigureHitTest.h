#pragma once

// What a pointer hits on a drawing (a grab handle, its body or nothing),
// which handles a drawing shows and which points each moves, and which
// drawings a rubber band takes. Everything is recomputed from the drawing and
// the pane; tolerances are fixed in pane points.

#include "Figures/Figure.h"
#include "Figures/Geometria.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>

#include <functional>
#include <optional>

class ChartTransform;

struct FigureHit {
    enum class Cas { handle, none, body };
    Cas cas = Cas::none;
    int nansa = -1; // handle index; for a position drawing 4 + partial index

    static FigureHit handle(int i) { return {Cas::handle, i}; }
    static FigureHit none() { return {}; }
    static FigureHit body() { return {Cas::body, -1}; }
    bool operator==(const FigureHit &) const = default;
};

inline constexpr int nansesPosicio = 4;
inline constexpr double toleranciaNansa = 11;
inline constexpr double toleranciaLinia = 7;
inline constexpr double toleranciaAncoraText = 21;
inline constexpr double margeCaixaText = 4;
inline constexpr double pasRectangle = 9.1;
// Stands for the pane edge on the far side of a box extended sideways.
inline constexpr double vora = 1000000;

// A family of drawing kinds whose pixels come from its own geometry: it says
// which kinds it holds, how to test a body against that geometry and where
// the handles sit. `prepara` builds the geometry once and gives a test of
// one point (true: the body is hit), or nothing when the drawing has no
// geometry; `nanses` gives the handle points, or nothing. The families are
// tested in the order they are installed, before the traits of the kinds.
struct FamiliaFigures {
    std::function<bool(const QString &mena)> conte;
    std::function<std::function<bool(QPointF)>(const Figure &, const ChartTransform &, bool triada)> prepara;
    std::function<std::optional<QList<QPointF>>(const Figure &, const ChartTransform &)> nanses;
};
void instal·laFamiliaFigures(FamiliaFigures familia);

FigureHit hitTest(const Figure &f, QPointF at, const ChartTransform &transform, bool seleccionada);
// The same test with the drawing's pixels and geometry built once, for many
// points against one drawing.
std::function<FigureHit(QPointF)> preparaHitTest(
    const Figure &f, const ChartTransform &transform, bool seleccionada);
std::optional<int> tpParcialSotaElPunt(const Figure &f, QPointF at, const ChartTransform &transform);
QList<NansaCaixa> nansesDe(const Figure &f, const ChartTransform &transform);

struct EixosNansa {
    int ex = -1;
    int ey = -1;
    bool operator==(const EixosNansa &) const = default;
};
std::optional<EixosNansa> eixosDeNansa(const Figure &f, int nansa, const ChartTransform &transform);
// Indices of the drawings a rubber band takes.
QSet<int> figuresDinsRect(const QList<Figure> &figures, const QRectF &rect, const ChartTransform &transform);
