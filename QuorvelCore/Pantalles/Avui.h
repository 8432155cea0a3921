#pragma once

// Records of the today screen and the element rows other screens share with
// it: an economic release is also a row of the home screen and of the
// economic calendar's days.

#include "Fonaments/Descodifica.h"

#include <QString>

#include <optional>

// One scheduled economic release.
struct Esdeveniment {
    QString quan; // when it happens
    std::optional<QString> pais;
    std::optional<QString> bandera; // flag of the country
    std::optional<QString> moneda;
    std::optional<QString> titol;
    std::optional<QString> periode; // period the figure refers to
    std::optional<QString> unitat;
    std::optional<double> real; // published figure
    std::optional<double> previst; // forecast
    std::optional<double> anterior; // previous figure
    std::optional<qint64> pes;
    std::optional<QString> importancia;
    std::optional<QString> font;
    std::optional<QString> desviacio; // of the published figure from the forecast
    std::optional<QString> hora;
    std::optional<QString> quanCurt;

    bool operator==(const Esdeveniment &) const = default;
    static Esdeveniment descodifica(const Lector &l);
};
