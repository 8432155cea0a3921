#pragma once

// Small services of the note tools: the cells of a table drawing and their
// editable text, the drawing a single click creates, and the place of a text
// pinned to the pane.

#include "Figures/Figure.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class ChartTransform;

inline constexpr QSizeF celaTaula{80, 22};

// What one table shows at most. A larger table is kept whole in the drawing
// (it is the user's text) but shown cut: the last row shown holds only the
// mark when rows are left out, the last cell of a row is the mark when cells
// are, and a cell's text longer than the limit ends in the mark.
inline constexpr qsizetype maxFilesTaula = 100;
inline constexpr qsizetype maxColumnesTaula = 26;
inline constexpr qsizetype maxLletresCelaTaula = 100;
inline const QString marcaTallTaula = QStringLiteral("\u2026");

// The cells to draw: the drawing's table cut to the limits above, or two
// rows of two empty cells. Rows keep their own lengths. The cut is kept per
// table, so asking again for an unchanged drawing costs a look-up.
QList<QStringList> taulaDe(const Figure &f);
// One row per line, cells separated by ";"; nothing trimmed.
QList<QStringList> taulaDeText(const QString &text);
QString textDeTaula(const QList<QStringList> &taula);
Figure figuraNova(const QString &mena, const FigurePoint &punt, const ChartTransform &transform);
std::optional<QPointF> posicioTextAncorat(const Figure &f, const ChartTransform &transform);
