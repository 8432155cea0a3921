#pragma once

// The drawer's snapshot of the user's exchange accounts (GET api/calaix).
// Decoding is all or nothing: one bad key anywhere fails the snapshot.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// A short reference to a portfolio.
struct CarteraBreu {
    qint64 id = 0;
    QString nom;
    bool operator==(const CarteraBreu &) const = default;
    static CarteraBreu descodifica(const Lector &l);
};

struct OperarEstat {
    bool actiu = false;
    double sostre = 0; // cap of one order's value, in euros
    bool operator==(const OperarEstat &) const = default;
    static OperarEstat descodifica(const Lector &l);
};

// One open futures position.
struct PosicioCalaix {
    QString simbol;
    QString costat; // "llarg" is long
    double mida = 0;
    double nocional = 0;
    double entrada = 0;
    double marca = 0;
    double palanca = 0;
    double marge = 0;
    double liquidacio = 0;
    std::optional<double> objectiu;
    std::optional<double> stop;
    double resultat = 0;
    double resultatPct = 0;
    double realitzat = 0;
    QString grafic;

    bool operator==(const PosicioCalaix &) const = default;
    const QString &id() const { return simbol; }
    bool esLlarg() const { return costat == QLatin1String("llarg"); }
    // The quantity of the base asset.
    double quantitat() const { return nocional > 0 && marca > 0 ? nocional / marca : mida; }
    static PosicioCalaix descodifica(const Lector &l);
};

// One open order on the exchange.
struct OrdrePendent {
    QString simbol;
    QString costat;
    QString mena;
    double mida = 0;
    std::optional<double> preu;
    bool redueix = false;
    QString grafic;

    bool operator==(const OrdrePendent &) const = default;
    QString id() const;
    static OrdrePendent descodifica(const Lector &l);
};

// One spot balance.
struct PosicioSpot {
    QString actiu;
    QString nom;
    double quantitat = 0;
    std::optional<double> marca;
    std::optional<double> valor;
    std::optional<double> entrada;
    std::optional<double> resultat;
    std::optional<double> resultatPct;
    QString grafic;

    bool operator==(const PosicioSpot &) const = default;
    const QString &id() const { return actiu; }
    static PosicioSpot descodifica(const Lector &l);
};

// One connected exchange account.
struct ConnectorCalaix {
    QString id;
    QString nom;
    QString error;
    QString avis;
    qint64 pols = 0; // small balances hidden from the lists
    QMap<QString, double> spot;
    QList<PosicioSpot> spotPosicions;
    QList<PosicioSpot> spotPetits;
    std::optional<double> llindarPols;
    QList<PosicioCalaix> futurs;
    QList<OrdrePendent> ordres;

    bool operator==(const ConnectorCalaix &) const = default;
    qint64 quants() const { return spot.size() + futurs.size(); }
    static ConnectorCalaix descodifica(const Lector &l);
};

// One order sent from the application.
struct OrdreHistorial {
    QString quan;
    QString exchange;
    QString simbol;
    QString costat;
    double quantitat = 0;
    QString tipus;
    std::optional<double> preu;
    double euros = 0;
    qint64 prova = 0; // non-zero for a dry run
    QString error;

    bool operator==(const OrdreHistorial &) const = default;
    QString id() const { return quan + QLatin1Char('|') + exchange + QLatin1Char('|') + simbol; }
    static OrdreHistorial descodifica(const Lector &l);
};

struct Calaix {
    std::optional<CarteraBreu> cartera;
    qint64 total = 0;
    QList<ConnectorCalaix> connectors;
    OperarEstat operar;
    QList<OrdreHistorial> historial;

    bool operator==(const Calaix &) const = default;
    static Calaix descodifica(const Lector &l);
};
