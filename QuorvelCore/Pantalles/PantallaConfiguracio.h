#pragma once

// The settings screen's record, as far as the shell reads it at start: the
// interface language stored on the backend. Other members are not read
// here.

#include "Fonaments/Descodifica.h"

#include <QString>

#include <optional>

struct PantallaConfiguracio {
    std::optional<QString> idioma;
    bool operator==(const PantallaConfiguracio &) const = default;
    static PantallaConfiguracio descodifica(const Lector &l) { return {l.opcional<QString>("idioma")}; }
};
