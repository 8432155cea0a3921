#pragma once

// The figures of the shareable symbol card: the short name, the exchange
// and timeframe, the last price, a change in percent with its caption and
// the closes of the sparkline, gathered from the chart's candles, the
// backend's quote and the symbol's header information.

#include "Fonaments/Tic.h"
#include "Grafic/Candle.h"
#include "Llistes/GrupSimbols.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QuorvelAPI;

struct DadesTargetaSimbol {
    QString curt;
    QString casa; // may be empty
    QString marc;
    std::optional<double> preu; // absent hides the price
    int decimals = 2;
    std::optional<double> pct; // absent hides the change row
    QString diPct; // "avui" or "al gràfic", translated
    QList<double> tancaments; // oldest first
    QImage logo; // null: no logo
};

// The sparkline's window: this many newest candles.
inline constexpr qsizetype finestraTargeta = 120;

// The day change for the card: from the quote's price and change the
// previous close, measured against the chart's last close; else the quote's
// own change; else the candles' day change. None when nothing gives one.
std::optional<double> canviDiaTargeta(
    const QList<Candle> &candles, const std::optional<Cotitzacio> &cotitzacio);

// Everything but the logo, from the terminal's state and the quote (none
// when the quote could not be had).
DadesTargetaSimbol dadesTargeta(const QString &simbol, const QString &marc, int decimals,
    const QList<Candle> &candles, const std::optional<Cotitzacio> &cotitzacio,
    const std::optional<FilaSimbol> &info);

// The short name of a symbol without header information: its part after the
// last ":" (empty parts dropped), or the whole symbol.
QString curtDeSimbol(const QString &simbol);

// The sparkline's points in a frame of `mida`: the finite values only, 6
// points clear at the top and the bottom, a flat series on the bottom line;
// empty with fewer than two finite values.
QList<QPointF> puntsMiniGrafic(const QList<double> &valors, const QSizeF &mida);

// Asks the backend for the symbol's quote and loads its logo, then builds
// the card's figures. A failed quote or logo leaves them out; an expired
// log-in is handed to `onError` as well, since the session must end.
QCoro::Task<DadesTargetaSimbol> reuneixDadesTargeta(QuorvelAPI *api, QString simbol, QString marc,
    int decimals, QList<Candle> candles, std::optional<FilaSimbol> info,
    std::function<void(std::exception_ptr)> onError = {});
