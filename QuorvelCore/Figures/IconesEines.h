#pragma once

// The vector icons of the drawing tools, cursor modes and rail commands.
// Each icon is a small drawing function on a 16 x 16 grid that adds strokes
// to one path and solid parts to another; the view layer strokes the first
// and fills the second in the caller's colour, at any size.

#include <QHash>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// The surface one icon draws on. Grid point (x, y) lands at
// origen + (x, y) * k, in points; lengths scale by k.
struct Trac {
    QPainterPath path; // outlines, stroked
    QPainterPath ple; // solid parts, filled
    double k = 1;
    QPointF origen;

    // A grid point in points.
    QPointF p(double x, double y) const { return {origen.x() + x * k, origen.y() + y * k}; }
    QPointF p(QPointF g) const { return p(g.x(), g.y()); }

    // A polyline through grid points, closed when `tanca`; nothing for an
    // empty list.
    void poli(const QList<QPointF> &punts, bool tanca = false);
    // Segments (x1, y1, x2, y2) cut where they come within 2 units of a ring
    // centre, then a ring of radius 1.4 around each centre: the look of a
    // point the user places.
    void ambAnells(const QList<QPointF> &anells, const QList<QLineF> &segments);
    // The cubic from a to d (controls b, c), cut where it leaves the
    // radius-2 circle around a (`inici`) and enters the one around d (`fi`),
    // as one cubic.
    void cubicaRetallada(QPointF a, QPointF b, QPointF c, QPointF d, bool inici, bool fi);
};

// One icon's drawing function. Every one is a constant of the program.
using DibuixEina = void (*)(Trac &);

// The icon families. The keys of all of them differ; the drawing kinds use
// their kind code.
const QHash<QString, DibuixEina> &dibuixosFormes();
const QHash<QString, DibuixEina> &dibuixosFib();
const QHash<QString, DibuixEina> &dibuixosVolum();
const QHash<QString, DibuixEina> &dibuixosForques();
const QHash<QString, DibuixEina> &dibuixosPatrons();
const QHash<QString, DibuixEina> &dibuixosNotes();
const QHash<QString, DibuixEina> &dibuixosPeu();
// All families merged (lines, shapes, Fibonacci, volume, pitchforks and
// Gann, patterns, notes, footer); a key repeated later would lose.
const QHash<QString, DibuixEina> &dibuixos();
// Every key of `dibuixos`, family by family in that order and, inside a
// family, in the order it lists them: the order of an icon sheet.
const QStringList &clausIcones();

// One icon as a shape: drawn in the largest square centred in the rectangle
// it is laid out in. A code without a drawing gives an empty path.
struct FormaEina {
    QString codi;
    bool plena = false; // the solid parts; otherwise the outline
    QPainterPath path(const QRectF &rect) const;
};

// The magnet: a horseshoe opening downwards, to be filled.
struct IconaImant {
    QPainterPath path(const QRectF &rect) const;
};
