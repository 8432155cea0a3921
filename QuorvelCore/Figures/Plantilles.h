#pragma once

// Styles of drawings as free JSON members: the templates of the figure editor
// and the style the drawing store remembers for each kind.

#include "Figures/Figure.h"
#include "Fonaments/AnyCodableValue.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// Drawing JSON key → value.
using Estil = QMap<QString, AnyCodableValue>;
// Kind code → template name → style.
using ColleccioPlantilles = QMap<QString, QMap<QString, Estil>>;

namespace Plantilles {
// Never carried by a template and never changed by applying one.
const QSet<QString> &foraDePlantilla();
// Never carried by a remembered style.
const QSet<QString> &noEsRecorda();

// Every member of the drawing but its points, kind and image source.
Estil estilDe(const Figure &f);
// The style applied as a template: the drawing keeps its points, kind, image
// source and (unless the style has one) text; everything else comes from
// the style. The identifier stays; on failure the drawing is unchanged.
Figure aplica(const Estil &estil, const Figure &a);
// The style laid over the drawing: the style's members replace or add, the
// rest of the drawing stays.
Figure ambEstilRecordat(const Estil &estil, const Figure &a);
// Template names of a kind, in natural order (case ignored, digit runs by
// their value).
QStringList noms(const ColleccioPlantilles &plantilles, const QString &mena);
} // namespace Plantilles
