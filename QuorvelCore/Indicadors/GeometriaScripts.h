#pragma once

// Where the drawings a script returns go on the price pane, without
// painting: a line's extension to the pane's edges, a label's box and
// pointer, and a table's grid. The script output layer paints from these.

#include "Indicadors/ResultatPine.h"

#include <QColor>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// A colour text of a script: "#" and six hexadecimal digits (opaque) or
// eight (alpha last); none for anything else. The canvas reads every colour
// of a script's drawings through it.
std::optional<QColor> colorDeScript(const std::optional<QString> &text);

// The text sizes of the engine's size names; 11 for any other name.
double midaTextScript(const std::optional<QString> &nom);
// The half-size of a shape: 0.6 times the text size of its name, or 6.
double midaFormaScript(const std::optional<QString> &nom);

// The segment P1–P2 extended as `esten` asks ("extend.right", "extend.left",
// "extend.both") to the vertical edges x = 0 and x = `ample`, along its own
// slope. A vertical segment stays as it is.
QLineF liniaEstesa(QPointF p1, QPointF p2, const std::optional<QString> &esten, double ample);

// A boxed label ("label_…" styles once "label.style_" is taken off).
struct CaixaEtiqueta {
    QRectF caixa;
    // The pointer's base lies on this edge of the box, its apex on the point.
    enum class Punter { cap, amunt, avall } punter = Punter::cap;
    bool operator==(const CaixaEtiqueta &) const = default;
};
// The box of a label of style `s` (without "label.style_") at point `p`
// around a text measured `text`; none when the style is not a boxed one.
std::optional<CaixaEtiqueta> caixaEtiqueta(const QString &s, QPointF p, QSizeF text);

// A table laid out in a pane: the used columns and rows only (an empty one
// is 0 wide or high and holds nothing), at most `maximFiles` of each, the
// cells with a negative index left out.
struct DisposicioTaula {
    static constexpr qsizetype maximFiles = 1000;
    QPointF origen;
    QSizeF mida;
    struct Posicio {
        qint64 index = 0;
        double inici = 0; // from the table's edge
        double mida = 0;
    };
    QList<Posicio> columnes; // in index order
    QList<Posicio> files;
    // The cell drawn at each (column slot, row slot): the last one of the
    // list at that place; -1 where none.
    QList<qsizetype> celles; // files.size() × columnes.size(), row by row
    qsizetype cella(qsizetype col, qsizetype fila) const
    {
        return celles.value(fila * columnes.size() + col, -1);
    }
    QRectF rect(qsizetype col, qsizetype fila) const
    {
        return {origen.x() + columnes[col].inici, origen.y() + files[fila].inici, columnes[col].mida,
            files[fila].mida};
    }
};
// `mesura` gives the size of a cell's text (within the 400 × 200 box).
std::optional<DisposicioTaula> disposaTaula(const ResultatPine::Taula &taula,
    const std::function<QSizeF(const ResultatPine::Cella &)> &mesura, QSizeF pane);
