#pragma once

// Paints one saved drawing on a chart pane, and the pieces every family's
// painter shares: the drawing's colour and stroke, the hole a label on the
// line leaves, text boxes, the grab handles, the magnet ring and the price
// labels line drawings put on the axis. Keeps no state: every frame paints
// every drawing from its record.

#include "Figures/Figure.h"
#include "Figures/Geometria.h" // SegmentPx: one segment to stroke, in pixels

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class ChartTransform;
class QPainter;
struct TemaAplicada;

// Where image drawings find their pictures: a cache that loads a missing
// picture when asked and shows it on a later frame. `src` is a key, never
// opened here as a file or an address.
class FontImatges {
public:
    virtual ~FontImatges() = default;
    virtual std::optional<QImage> imatge(const QString &src) = 0;
    // `img` (a picture this source gave) scaled to `pixels` device pixels,
    // when the source keeps scaled copies; none lets the painter scale it.
    virtual std::optional<QImage> escalada(const QImage &img, QSize pixels)
    {
        Q_UNUSED(img);
        Q_UNUSED(pixels);
        return std::nullopt;
    }
};

// One label a drawing puts on the price axis.
struct EtiquetaFigura {
    double preu = 0;
    QColor color;
    bool operator==(const EtiquetaFigura &) const = default;
};

// A drawing's label: the styled text, the point it is placed at and which
// point of the text's box (0..1 in x and y, from the top left) sits there.
struct TextFigura {
    QString text;
    QFont lletra;
    QColor color;
    QPointF punt;
    QPointF ancorat;
};

// Paints one drawing. The painter's state (clip, opacity, transform) is
// saved and restored: nothing set inside reaches the caller. `ultim` is the
// chart's last price, wherever the view is (a position's open profit reads
// it); without it, the last candle the transform holds.
void dibuixaFigura(const Figure &figura, bool seleccionada, QPainter &p, const ChartTransform &t,
    const TemaAplicada &tema, FontImatges *imatges, std::optional<double> ultim = std::nullopt);

// The colour of a drawing: pure black and pure white (and no code) stand for
// the contrast colour of the background; an unreadable code is amber.
QColor colorFigura(const std::optional<QString> &hex, bool fonsClar);
// The fill colour, without the fill opacity (the caller applies it).
QColor colorOmpliment(const Figure &figura, bool fonsClar);
// The fill opacity: `ompliment` / 100, or 0.12.
double opacitatOmpliment(const Figure &figura);
// The stroke: width `gruix`, butt caps, miter joins, miter limit 10, and the
// dash pattern of `trac`.
QPen estilTrac(const std::optional<QString> &trac, double gruix, const QColor &color);
// The same stroke with another dash pattern, in points (Qt pens take dashes
// in widths; this converts).
QPen ambGuions(const QPen &estil, const QList<double> &guionsPunts);
std::optional<TextFigura> textFigura(const Figure &figura, const ChartTransform &t, bool fonsClar);
// The even-odd clip that leaves out the box of a label placed on the line.
std::optional<QPainterPath> foratDelText(const Figure &figura, const ChartTransform &t, bool fonsClar);
void pintaTextFigura(QPainter &p, const TextFigura &text);
void capsaText(
    const QStringList &linies, QPointF a, const QColor &color, bool aEsquerra, double lletra, QPainter &p);
double ampleCapsa(const QStringList &linies, double lletra);
std::pair<double, double> rangX(const Figure &figura, QPointF a, QPointF b, double amplada);
// Strokes every segment as one path. Segments with a coordinate that is not
// finite are skipped, and each is cut to the painted area plus a margin, so
// that a far-off or absurd price costs nothing; a dashed segment keeps the
// phase of its own start.
void traca(QPainter &p, const QList<SegmentPx> &segments, const QPen &estil);

// What a painter can show, in its logical coordinates: the device, cut by
// the clip when there is one, grown by `marge` on every side.
QRectF areaPintable(const QPainter &p, double marge = 16);
// A box filled as a device rectangle (cheaper than a path), cut to the
// painted area first; nothing for a box with a coordinate that is not
// finite.
void ompleCaixa(QPainter &p, const QRectF &caixa, const QColor &color);
// A path filled in a colour; a see-through colour without antialiasing,
// which costs several times less over a large area (the outline stroked
// over it hides the edge).
void ompleCami(QPainter &p, const QPainterPath &cami, const QColor &color);
// A closed polygon filled with the non-zero rule, cut to the painted area;
// nothing when a point is not finite.
void omplePoligon(QPainter &p, const QList<QPointF> &punts, const QColor &color);
// The size a drawing's text takes in a face, cached across frames.
QSizeF midaTextPintat(const QFont &lletra, const QString &text);

void dibuixaNanses(const Figure &figura, QPainter &p, const ChartTransform &t, const TemaAplicada &tema);
void dibuixaAnellImant(QPointF punt, QPainter &p);
QList<EtiquetaFigura> etiquetesDeFigures(const QList<Figure> &figures, bool fonsClar);

// The families' painters. Each gets the painter already clipped by the text
// hole, the drawing's colour and its stroke (width already widened when the
// drawing is selected).
void dibuixaLinia(
    const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color, const QPen &estil);
void dibuixaMesura(const Figure &f, QPainter &p, const ChartTransform &t, const TemaAplicada &tema);
void dibuixaPolilinia(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema);
void dibuixaFibs(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema);
void dibuixaFib(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color, const QPen &estil,
    const TemaAplicada &tema);
void dibuixaNota(const Figure &f, bool seleccionada, QPainter &p, const ChartTransform &t,
    const QColor &color, const QPen &estil, const TemaAplicada &tema);
void dibuixaPosicio(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema, std::optional<double> ultim);
void dibuixaPatro(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema);
void dibuixaVolum(const Figure &f, QPainter &p, const ChartTransform &t, const QColor &color,
    const QPen &estil, const TemaAplicada &tema);
