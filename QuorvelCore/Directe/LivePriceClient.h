#pragma once

// Follows the last price of one crypto-exchange symbol ("CODE:PAIR") over
// that exchange's public websocket, with pings and the feed's own heartbeat,
// reopening the socket with a growing wait when it fails.

#include "Directe/ConfigDirecte.h"
#include "Directe/ExchangeFeed.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;
class QWebSocket;

class LivePriceClient : public QObject {
    Q_OBJECT
public:
    enum class State { connecting, connected, disconnected };

    explicit LivePriceClient(ConfigDirecte config = ConfigDirecte::perDefecte(), QObject *parent = nullptr);
    ~LivePriceClient() override;

    std::function<void(double)> onPrice;
    std::function<void(State)> onStateChange;

    void connect(const QString &symbol);
    void disconnect();

    const std::optional<QString> &currentSymbol() const { return m_currentSymbol; }
    qint64 generation() const { return m_generation; }
    ConfigDirecte::ms reconnectDelay() const { return m_reconnectDelay; }
    bool hasSocket() const { return !m_task.isNull(); }

private:
    void startSocket(const ExchangeFeed &feed, const QString &pair, const QString &symbol);
    void heartbeat(qint64 g, QWebSocket *s, const ExchangeFeed &feed);
    void received(qint64 g, const ExchangeFeed &feed, const QString &text);
    void failed(qint64 g, QWebSocket *s, const QString &symbol);
    void scheduleReconnect(const QString &symbol);
    void report(State s);
    void drop(QWebSocket *s);

    ConfigDirecte m_config;
    QPointer<QWebSocket> m_task;
    QTimer *m_heartbeatTimer;
    ConfigDirecte::ms m_reconnectDelay;
    QTimer *m_reconnectItem;
    QString m_reconnectSymbol;
    std::optional<QString> m_currentSymbol;
    qint64 m_generation = 0;
    bool m_pongPendent = false;
};
