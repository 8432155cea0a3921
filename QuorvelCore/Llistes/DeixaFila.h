#pragma once

// What dropping a dragged row of the symbol list does, and where the drop
// line shows while dragging. Keys are row keys ("title|symbol"), a header's
// key ("title|") or the top zone's ("|").

#include "Llistes/PortaSeccions.h"

#include <optional>

struct ResultatDeixar {
    bool fet = false;
    // A reorder within one group shows at once: the list with the row moved.
    std::optional<QList<GrupSimbols>> grupsLocals;
    // What the save applies.
    EdicioSeccions edicio;
};

ResultatDeixar mouFila(const QList<GrupSimbols> &grups, const QString &arrossegat, const QString &desti);
// The drop line goes under the target row when the dragged row comes from
// above it in the same group, over it otherwise.
bool ratllaSota(
    const std::optional<QString> &arrossegada, const QString &clau, const QList<GrupSimbols> &grups);
