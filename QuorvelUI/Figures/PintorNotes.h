#pragma once

// One text box of a note, label, balloon, comment or table drawing: its
// tail, its shape, its fill and its lines of text cut at its edges.

#include "Figures/Figure.h"
#include "Figures/Notes.h"

#include <QColor>

#include <optional>

class QPainter;
struct TemaAplicada;

// `colorText`: the drawing's own text colour, when it has one; otherwise a
// table writes in the drawing's colour and any other box in whichever of a
// light and a dark ink reads on its fill.
void dibuixaCaixa(const CaixaNota &caixa, const Figure &figura, const QColor &color,
    const std::optional<QColor> &colorText, const TemaAplicada &tema, QPainter &p);
