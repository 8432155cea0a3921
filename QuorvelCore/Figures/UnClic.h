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

// The drawing's cells, or two rows of two empty cells.
QList<QStringList> taulaDe(const Figure &f);
// One row per line, cells separated by ";"; nothing trimmed.
QList<QStringList> taulaDeText(const QString &text);
QString textDeTaula(const QList<QStringList> &taula);
Figure figuraNova(const QString &mena, const FigurePoint &punt, const ChartTransform &transform);
std::optional<QPointF> posicioTextAncorat(const Figure &f, const ChartTransform &transform);
