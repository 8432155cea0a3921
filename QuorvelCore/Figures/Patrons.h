#pragma once

// Chart patterns: harmonic patterns with their leg ratios, head and
// shoulders, the triangle pattern, three drives, the Elliott waves, cyclic
// lines, time cycles, the sine wave, the forecast, the bar pattern, the ghost
// feed and the angle sector, as solid and dashed segments, fills, labels,
// candles in pixels and handles. Pure functions of a drawing and the pane.

#include "Figures/Figure.h"
#include "Figures/Geometria.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

class ChartTransform;

struct EtiquetaPatro {
    QString text;
    QPointF punt;
    bool dalt = false; // the label sits above its point
    bool aEsquerra = false; // left edge at `punt`; otherwise centred on it
    bool operator==(const EtiquetaPatro &) const = default;
};

// One candle in pixels: centre x, body width and the y of each price.
struct EspelmaPx {
    double x = 0;
    double ample = 0;
    double obertura = 0;
    double maxim = 0;
    double minim = 0;
    double tancament = 0;
    // The whole candle, from its high to its low.
    QRectF caixa() const;
    bool operator==(const EspelmaPx &) const = default;
};

struct GeometriaPatro {
    QList<SegmentPx> linies;
    QList<SegmentPx> discontinues;
    QList<QList<QPointF>> ple;
    QList<EtiquetaPatro> etiquetes;
    QList<EspelmaPx> espelmes;
    QList<QPointF> nanses; // the anchors in pixels, in order
    bool operator==(const GeometriaPatro &) const = default;
};

const QSet<QString> &menesPatrons();
// The label of each anchor of the labelled kinds; an absent entry leaves
// that point unlabelled.
const QHash<QString, QList<std::optional<QString>>> &rotolsPatro();

std::optional<GeometriaPatro> geometriaPatro(const Figure &f, const ChartTransform &transform);

// The shown text of a point label: single letters as they are, longer texts
// translated and cut at the "#" that tells their sense apart.
QString rotol(const QString &text);
QList<EtiquetaPatro> etiquetesDePunts(
    const QList<QPointF> &punts, const QList<std::optional<QString>> &rotols);
void triangle(const QList<QPointF> &punts, GeometriaPatro &g);
void previsio(
    const Figure &f, const QList<QPointF> &punts, const ChartTransform &transform, GeometriaPatro &g);
void patroBarres(
    const Figure &f, const QList<QPointF> &punts, const ChartTransform &transform, GeometriaPatro &g);
void sector(QPointF c, QPointF a, QPointF b, GeometriaPatro &g);
void cicles(const QString &mena, QPointF a, QPointF b, QSizeF mida, GeometriaPatro &g);
