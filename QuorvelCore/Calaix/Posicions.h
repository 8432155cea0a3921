#pragma once

// The older, smaller form of the drawer's data (GET api/posicions). No
// screen asks for it; the client can still read it. Strict like the
// snapshot.

#include "Calaix/Calaix.h"

struct PosicioFutur {
    QString simbol;
    QString costat;
    double mida = 0;
    double entrada = 0;
    double marca = 0;
    double palanca = 0;
    std::optional<double> objectiu;
    std::optional<double> stop;
    double resultat = 0;
    QString grafic;

    bool operator==(const PosicioFutur &) const = default;
    const QString &id() const { return simbol; }
    static PosicioFutur descodifica(const Lector &l);
};

struct ConnectorEstat {
    QString id;
    QString nom;
    QString error;
    QString avis;
    qint64 pols = 0;
    QMap<QString, double> spot;
    QList<PosicioFutur> futurs;

    bool operator==(const ConnectorEstat &) const = default;
    static ConnectorEstat descodifica(const Lector &l);
};

struct Posicions {
    QList<ConnectorEstat> connectors;
    QList<OrdreHistorial> historial;

    bool operator==(const Posicions &) const = default;
    static Posicions descodifica(const Lector &l);
};
