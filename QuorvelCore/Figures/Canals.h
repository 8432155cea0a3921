#pragma once

// Channels and line information: the information line, the trend angle,
// the parallel, flat and disjoint channels and the linear-regression
// channel, as segments, dashed segments, one fill, one label and handles.

#include "Figures/Figure.h"
#include "Figures/Geometria.h"

#include <QList>
#include <QPointF>
#include <QSet>

#include <optional>

class ChartTransform;

struct GeometriaCanal {
    QList<SegmentPx> linies;
    QList<SegmentPx> discontinues;
    std::optional<QList<QPointF>> ple;
    std::optional<EtiquetaCanal> etiqueta;
    QList<QPointF> nanses;
    bool operator==(const GeometriaCanal &) const = default;
};

struct RegressioLineal {
    double pendent = 0;
    double origen = 0;
    double sigma = 0;
    bool operator==(const RegressioLineal &) const = default;
};

const QSet<QString> &menesCanal();
std::optional<GeometriaCanal> geometriaCanal(const Figure &f, const ChartTransform &transform);
// Least squares of the values against their positions 0, 1, 2 …, with the
// root mean square of the residuals.
std::optional<RegressioLineal> regressioLineal(const QList<double> &valors);
// Degrees, positive when b lies higher on the screen than a.
double angleDePantalla(QPointF a, QPointF b);
double desviacioEfectiva(const Figure &f);
