#pragma once

// The Fibonacci tools: the level arithmetic of the plain retracement, the
// ratio tables and colour rule shared by every level tool, and the pixel
// picture of the ten-kind Fibonacci family (extension, channel, time zones,
// fans, circles, arcs, wedge and spiral). Pure functions of a drawing and
// the pane.

#include "Figures/Figure.h"
#include "Figures/Geometria.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

class ChartTransform;

// One priced level of a retracement.
struct NivellFib {
    double n = 0;
    double preu = 0;
    std::optional<QString> color;
    bool operator==(const NivellFib &) const = default;
};

// The band between two consecutive levels, coloured as the first.
struct FranjaFib {
    double a = 0;
    double b = 0;
    std::optional<QString> color;
    bool operator==(const FranjaFib &) const = default;
};

// One drawn level of a level tool.
struct NivellGeometria {
    double n = 0;
    std::optional<QString> color;
    QList<SegmentPx> linies;
    std::optional<EtiquetaCanal> etiqueta;
    bool operator==(const NivellGeometria &) const = default;
};

// One filled band between two levels: a closed outline.
struct BandaFib {
    double n = 0;
    QList<QPointF> poligon;
    bool operator==(const BandaFib &) const = default;
};

// The picture of a Fibonacci, pitchfork or Gann drawing.
struct GeometriaFib {
    QList<NivellGeometria> nivells;
    QList<SegmentPx> guia;
    QList<BandaFib> bandes;
    QList<QPointF> nanses; // the anchors in pane points
    bool operator==(const GeometriaFib &) const = default;
};

const QList<double> &fibsTots();
const QList<double> &fibsDefecte();
const QHash<QString, QString> &colorFib();
const QHash<QString, QList<double>> &nivellsDefecteFibs();
// The kinds named by a table of default levels.
QSet<QString> menesDe(const QHash<QString, QList<double>> &nivells);
const QSet<QString> &menesFibs();
const QSet<QString> &menesFibsSenseNivells();

// A ratio as the key of `colors`: six decimals, trailing zeros cut.
QString clauNivell(double n);
QList<NivellFib> nivellsFib(const Figure &f);
std::optional<QString> colorNivellFib(const Figure &f, double n);
QList<FranjaFib> franjesFib(const QList<NivellFib> &nivells);
QString etiquetaNivell(const NivellFib &nivell, bool preus, bool numeros);
QList<double> nivellsTriatsFib(const Figure &f);

std::optional<GeometriaFib> geometriaFib(const Figure &f, const ChartTransform &transform);
// The ray from a through b up to the pane's edge, never shorter than
// `minim` times the step a → b.
std::optional<SegmentPx> raigFinsVora(QPointF a, QPointF b, QSizeF mida, double minim);
// An arc as a polyline of 48 segments per full turn (at least one).
QList<QPointF> arcPx(QPointF centre, double radi, double de, double fins);
std::optional<QString> textNivell(const Figure &f, double n, std::optional<double> preu, bool temps);

// The band between two level outlines: the first, then the second reversed.
BandaFib bandaEntre(double n, const QList<QPointF> &a, const QList<QPointF> &b);
// The segments of a polyline, in order.
QList<SegmentPx> segmentsDe(const QList<QPointF> &punts);
// A ratio in the fixed form of level labels: three decimals, a point.
QString textRatio(double n);
