#pragma once

// The portfolio screen record the stand-in serves (api/pantalla/cartera),
// computed at reply time from the account's positions: prices from the same
// paths the quote simulator streams, euros through the catalogue's EUR/USD,
// totals and groupings that add up the way the client adds them.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace PantallaCarteraLocal {

struct PosicioLocal {
    qint64 id = 0;
    QJsonObject camps; // as the position form sent it, plus demo extras
    QJsonArray moviments; // the ledger's rows
};

struct CarteraLocal {
    qint64 id = 0;
    QString nom;
    qint64 n = 0;
};

struct Entrada {
    QList<PosicioLocal> posicions;
    QList<CarteraLocal> carteres;
    qint64 activa = 0;
    // The exchange accounts of api/calaix, for the futures groups; empty for
    // a portfolio without connectors.
    QJsonArray connectors;
    double ara = 0; // Unix seconds
    // Test switches: that many synthetic positions instead of the account's
    // (0: none), and the total sent as text.
    qint64 sintetiques = 0;
    qint64 operacionsSintetiques = 0;
    bool totalText = false;
    // The portfolio's exchange connectors ({id, nom, configurat, logo}),
    // its public wallets and whether the account holds the screenshot key.
    QJsonArray connectorsCartera;
    QJsonArray moneders;
    bool teClau = false;
    // A dividend and a transfer pair among the operations (the demo's).
    bool operacionsDemo = false;
};

QJsonObject pantalla(const Entrada &e);

// The demo portfolio's extra positions (form fields plus demo extras).
QList<QJsonObject> posicionsDemo();

} // namespace PantallaCarteraLocal
