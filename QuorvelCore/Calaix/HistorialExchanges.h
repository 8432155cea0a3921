#pragma once

// The trades of the user's exchange accounts over the last days
// (GET api/historial-exchanges). Lenient: a malformed account or trade is
// left out and the rest is kept.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>

#include <optional>

struct HistorialExchanges {
    struct Fila {
        qint64 ts = 0;
        QString quan;
        QString mercat;
        QString simbol;
        QString costat;
        double quantitat = 0;
        std::optional<double> preu;
        std::optional<double> entrada;
        std::optional<double> comissio;
        std::optional<double> resultat;

        bool operator==(const Fila &) const = default;
        QString id() const;
        static Fila descodifica(const Lector &l);
    };

    struct Connector {
        QString id;
        QString nom;
        QString error;
        QList<Fila> files;

        bool operator==(const Connector &) const = default;
        static Connector descodifica(const Lector &l);
    };

    QList<Connector> connectors;

    bool operator==(const HistorialExchanges &) const = default;
    // Fails only when the value is not an object.
    static HistorialExchanges descodifica(const Lector &l);
};
