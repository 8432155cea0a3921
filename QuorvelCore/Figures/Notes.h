#pragma once

// Notes, texts, arrows and paths: the highlighter, arrow markers and marks,
// the path, arcs and curves, the anchored text, notes, pins, tables,
// balloons, comments, price labels, signposts, flags and emoji, as segments
// to stroke, polygons to fill, free labels, text boxes and handles. Texts
// are plain: nothing here reads markup, and boxes are sized by the
// character-count estimate of midaText so that drawing and hit testing get
// the same box.

#include "Figures/Figure.h"
#include "Figures/Geometria.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

class ChartTransform;

// A free text label: `punt` is its top-left corner, or its centre when
// `centrat`.
struct EtiquetaNota {
    QString text;
    QPointF punt;
    double mida = 11; // font size in points
    bool centrat = false;
    QRectF rect() const;
    bool operator==(const EtiquetaNota &) const = default;
};

// A text box; `cua` is the point its tail reaches, if it has one.
struct CaixaNota {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    QString text;
    QString forma; // "rect", "rodona" or "etiqueta"
    std::optional<QPointF> cua;
    QRectF rect() const { return QRectF(x, y, w, h); }
    bool operator==(const CaixaNota &) const = default;
};

struct GeometriaNota {
    QList<SegmentPx> linies;
    QList<SegmentPx> discontinues; // none of these kinds strokes dashed
    QList<QList<QPointF>> ple; // each polygon closes implicitly
    QList<EtiquetaNota> etiquetes;
    QList<CaixaNota> caixes;
    QList<QPointF> nanses;
    bool operator==(const GeometriaNota &) const = default;
};

const QSet<QString> &menesNotes();
// The kinds whose picture shows the drawing's own text.
const QSet<QString> &menesNotesAmbText();

// Nothing for a kind outside the family, a drawing without anchors or one
// whose anchors cannot be placed. `triada`: the drawing is selected (notes
// and pins show their box only then).
std::optional<GeometriaNota> geometriaNota(const Figure &f, const ChartTransform &transform, bool triada);
