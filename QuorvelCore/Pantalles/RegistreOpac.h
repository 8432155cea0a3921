#pragma once

// A backend record that this layer passes through whole: the screen that owns
// it reads its fields; here it only has to be a JSON object. Each such record
// is its own type (declared with RegistreOpac<Tag>) so that a reply of one
// screen cannot be handed to another by mistake.

#include "Fonaments/Descodifica.h"

#include <QJsonObject>

template <typename Etiqueta> struct RegistreOpac {
    QJsonObject dades;
    bool operator==(const RegistreOpac &) const = default;
    static RegistreOpac descodifica(const Lector &l) { return {l.objecte()}; }
    QJsonObject json() const { return dades; }
};
