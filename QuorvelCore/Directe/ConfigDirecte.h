#pragma once

// Endpoints, timings and clock of the live clients. The default is what the
// application ships with; tests hand the clients another value to point them
// at local simulators and to run the timers fast.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <chrono>
#include <functional>

struct ConfigDirecte {
    using ms = std::chrono::milliseconds;

    // Base (scheme, host, port) of the stock-quote stream and of Binance's
    // combined stream.
    QUrl yahoo{QStringLiteral("wss://streamer.finance.yahoo.com")};
    QUrl binance{QStringLiteral("wss://stream.binance.com:9443")};
    // Endpoint by exchange code; a code not listed uses the feed table's.
    QHash<QString, QUrl> exchanges;

    ms vigilancia{15000}; // watchdog round of the quote stream
    ms silenci{45000}; // silence limit while the market is open
    ms reintentInicial{1000}; // first wait before a reopen
    ms reintentMaxim{30000}; // the wait doubles up to this
    ms batec{20000}; // heartbeat period of the exchange feeds
    ms publicacio{250}; // batching window of the live view models
    ms esperaConnexio{60000}; // an opening handshake that takes longer fails
    ms graciaTancament{2000}; // a closed socket's handshake may take this long

    std::function<QDateTime()> ara; // the current moment
    QTimeZone zona; // display zone of the next-opening text

    QDateTime momentActual() const { return ara ? ara() : QDateTime::currentDateTimeUtc(); }
    QTimeZone zonaVisual() const { return zona.isValid() ? zona : QTimeZone::systemTimeZone(); }
    QUrl urlExchange(const QString &codi, const QUrl &perDefecte) const
    {
        return exchanges.value(codi, perDefecte);
    }

    static ConfigDirecte perDefecte();
    // Every stream on the local stand-in's simulators (demo builds), one
    // loopback port each from `primerPort`: the quote stream, Binance's
    // stream, then the exchange feeds in the order of their codes.
    static ConfigDirecte locals(quint16 primerPort);
};
