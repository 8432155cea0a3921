#pragma once

// Bar replay: walk the loaded history one bar at a time from a chosen bar,
// with simulated trades at the close of the bar under the cursor.

#include "Grafic/Candle.h"

#include <QList>

#include <optional>

struct ReplayBarres {
    enum class Costat { compra, ven };

    struct Operacio {
        qint64 temps = 0; // time of the bar it was made at
        double q = 0; // positive for a buy, negative for a sell
        double preu = 0; // that bar's close
        bool operator==(const Operacio &) const = default;
    };

    QList<Candle> totes;
    qsizetype idx = 0;
    bool triant = true;
    double pos = 0; // units: positive long, negative short
    double mig = 0; // average price of the open position
    double tancat = 0; // realised result
    QList<Operacio> ops;

    ReplayBarres() = default;
    explicit ReplayBarres(QList<Candle> candles);

    bool operator==(const ReplayBarres &) const = default;

    QList<Candle> visibles() const;
    std::optional<Candle> actual() const;
    bool alFinal() const;
    void triaUnaAltra() { triant = true; }
    void tria(qsizetype i);
    bool avanca();
    // A trade for an amount of money at the current close.
    void opera(Costat costat, double import);
    void tanca();
    double obert() const;
    double resultat() const { return obert() + tancat; }
    QList<Operacio> opsVisibles() const;

private:
    bool cursorDins() const { return idx >= 0 && idx < totes.size(); }
    void pas(double q, const Candle &c);
};
