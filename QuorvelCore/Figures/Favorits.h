#pragma once

// The favourite drawing tools: stored as one text of codes joined by ",",
// read back tolerantly, toggled by the star and reordered by dragging.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <utility>

namespace Favorits {
QStringList llegeix(const QString &text);
// Only the codes of the tool catalogue.
QStringList llegeixValids(const QString &text);
QString escriu(const QStringList &codis);
QStringList alterna(const QString &codi, const QStringList &llista);
// The dragged favourite lands just after the target when dragged forwards,
// just before it when dragged backwards.
QStringList mou(const QString &mogut, const QString &desti, const QStringList &llista);
// The drag offset of the favourites bar, kept inside the area.
std::pair<double, double> desplaçamentDins(
    double dx, double dy, QPointF base, QSizeF mida, const QRectF &area);
} // namespace Favorits
