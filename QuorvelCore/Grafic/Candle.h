#pragma once

// One bar of a chart, and the reply of the backend's candle endpoint.

#include "Fonaments/Descodifica.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QtGlobal>

struct Candle {
    qint64 time = 0; // Unix seconds (UTC) of the bar's opening
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0; // 0 when the source gives none

    // Plain floating-point equality: a candle holding NaN is not equal to itself.
    bool operator==(const Candle &) const = default;

    // Strict: "time" must be an integer, the four prices numbers; "volume"
    // may be missing or null (0) but not of another type.
    static Candle descodifica(const Lector &l);

    // The six keys in order: time, open, high, low, close, volume.
    QByteArray json() const;
    QJsonObject aJson() const;
};

// The bar's close less its open at the chart's price precision (`decimals`
// places): a live close that reached the client as a 32-bit float is flat
// against an open kept as a double when both show the same price.
double canviEspelma(const Candle &c, int decimals);

// A JSON array of candles written in key order, without going through
// QJsonDocument (which sorts keys and is slow for long histories).
QByteArray jsonDeCandles(const QList<Candle> &candles);

struct VelesResponse {
    QList<Candle> veles; // oldest first
    QString font;
    double quan = 0;
    QString error;
    bool enrere = false; // older bars exist before the first one

    bool operator==(const VelesResponse &) const = default;

    // All five keys required; one bad candle fails the whole reply.
    static VelesResponse descodifica(const Lector &l);

    QByteArray json() const;
};
