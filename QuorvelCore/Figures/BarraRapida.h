#pragma once

// The rules of the small toolbar beside the selected drawing that need no
// widget: the drawing's box on the pane, where the bar goes, the colour a
// hand-picked colour is stored as, and the edits it makes, addressed by the
// drawing's id so that an undo in between never edits another drawing.

#include "Figures/Figure.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class ChartTransform;

namespace BarraRapida {

inline constexpr double ample = 290;
inline constexpr double alcadaTancada = 40;
inline constexpr double alcadaOberta = 80;

const QStringList &paleta();
const QList<double> &gruixos();
const QStringList &tracos();

// The anchors' box on the pane (position tools with their price labels grow
// 26 points up and down); nothing when no anchor maps.
std::optional<QRectF> caixaFigura(const Figure &f, const ChartTransform &t);
// The bar's top-left corner on a pane of `pane` size.
QPointF posicio(const QRectF &caixa, QSizeF pane, bool filaOberta);
// A colour picked by hand never reads as the automatic black or white.
QString colorTriat(const QColor &c);
// Applies `canvi` to the drawing with `id`; false when it is gone.
bool edita(QList<Figure> &figures, const QUuid &id, const std::function<void(Figure &)> &canvi);
std::optional<int> indexDe(const QList<Figure> &figures, const QUuid &id);

} // namespace BarraRapida
