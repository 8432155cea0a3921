#pragma once

// The style-templates menu of one drawing (save its style under a name, go
// back to the defaults, apply a saved template) and the prompt that asks
// for a template's name. Used by the chart's context menu.

#include "Figures/Figure.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class PlantillesStore;
class QInputDialog;
class QMenu;
class QWidget;

struct EntradesMenuPlantilla {
    QPointer<PlantillesStore> plantilles;
    // The drawing as it is when an item is pressed; none once it is gone.
    std::function<std::optional<Figure>()> figura;
    // Writes the drawing back (one undo step).
    std::function<void(const Figure &)> escriu;
    // "Desa-la com a…": ask for a name.
    std::function<void()> onDemanaNom;
    // Offers deleting templates.
    bool ambEsborra = false;
    // Offers renaming when given: asks for a template's new name.
    std::function<void(const QString &)> onReanomena;
};

// Fills `menu` (cleared first) with the items for the drawing's kind, read
// from the store now; each item reads the store and the drawing again when
// pressed.
void ompleMenuPlantilla(QMenu *menu, const EntradesMenuPlantilla &e);

// The save prompt: "Desa" hands the cleaned name (never empty) to `onDesa`.
// The dialog deletes itself when closed.
QInputDialog *obreNomPlantilla(QWidget *pare, std::function<void(const QString &)> onDesa);
