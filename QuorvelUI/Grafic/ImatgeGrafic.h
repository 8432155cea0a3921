#pragma once

// Renders a chart canvas offscreen into an image: used by the pixel tests,
// the PNG tool and the screenshots of the documentation.

#include "Grafic/Candle.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/PintorLlenc.h"
#include "Grafic/TemaLlenc.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>

#include <optional>

struct EscenaGrafic {
    QList<Candle> candles;
    OpcionsGrafic opcions;
    TemaLlenc tema = TemaLlenc::clar();
    QSize mida{900, 520};
    double dpr = 1;
    QString simbol = QStringLiteral("BINANCE:BTCUSDT");
    QString marc = QStringLiteral("1h");
    int decimals = 2;
    std::optional<Candle> viva;
    QList<Marca> marques;
    QList<IndicadorLlenc> indicadors;
    std::optional<QPointF> cursor;
    qint64 ara = 0; // seconds for the countdown; 0: the last bar's time plus 754 s
};

// The candles of a file: a JSON array of candles or a candle reply
// ({"veles": [...]}). None when the text is neither.
std::optional<QList<Candle>> llegeixCandles(const QByteArray &json);

QImage renderitzaGrafic(const EscenaGrafic &e);
