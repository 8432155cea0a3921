#pragma once

// Series that the backend computes for an indicator, and their alignment
// with the chart's candles.

#include "Grafic/Candle.h"
#include "Fonaments/Descodifica.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct PuntRemot {
    qint64 time = 0;
    double value = 0;
    bool operator==(const PuntRemot &) const = default;
};

struct EspelmaRemota {
    qint64 time = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    bool operator==(const EspelmaRemota &) const = default;
};

struct DadesRemotes {
    QMap<QString, QList<PuntRemot>> series;
    QMap<QString, QList<EspelmaRemota>> espelmes;
    QStringList fonts;
    QString error;

    bool operator==(const DadesRemotes &) const = default;

    // True when every list is empty; sources and error do not count.
    bool esBuida() const;

    // Fails only when the value is not an object; each member falls back to
    // empty on its own.
    static DadesRemotes descodifica(const Lector &l);
};

// One entry per candle time; an absent entry is a bar without a value.
using SerieAlineada = QList<std::optional<double>>;

QList<qint64> tempsDe(const QList<Candle> &candles);
// Values placed on the nearest bar (a tie goes to the earlier bar); values
// outside the bars' range are dropped. One binary search per value.
SerieAlineada alineaALaReixa(const QList<PuntRemot> &punts, const QList<qint64> &temps);
// clau -> closes, clau.obre, clau.alt, clau.baix.
QMap<QString, SerieAlineada> alineaEspelmes(
    const QList<EspelmaRemota> &espelmes, const QString &clau, const QList<qint64> &temps);
// The aligned series of the given output keys, candle series first.
QMap<QString, SerieAlineada> alineaRemot(
    const DadesRemotes &dades, const QStringList &claus, const QList<qint64> &temps);

// The same for an indicator definition: its output lines' keys, in order.
template <typename Definicio>
QMap<QString, SerieAlineada> alineaRemot(
    const DadesRemotes &dades, const Definicio &definicio, const QList<qint64> &temps)
{
    QStringList claus;
    for (const auto &linia : definicio.linies)
        claus << linia.clau;
    return alineaRemot(dades, claus, temps);
}
