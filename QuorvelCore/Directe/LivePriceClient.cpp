#include "Directe/LivePriceClient.h"

#include "Directe/Reconnexio.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

LivePriceClient::LivePriceClient(ConfigDirecte config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_heartbeatTimer(new QTimer(this))
    , m_reconnectDelay(m_config.reintentInicial)
    , m_reconnectItem(new QTimer(this))
{
    m_reconnectItem->setSingleShot(true);
    m_reconnectItem->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_reconnectItem, &QTimer::timeout, this, [this] {
        if (m_currentSymbol != m_reconnectSymbol)
            return;
        if (const auto f = ExchangeFeed::forSymbol(m_reconnectSymbol))
            startSocket(f->feed, f->pair, m_reconnectSymbol);
    });
    m_heartbeatTimer->setInterval(m_config.batec);
    QObject::connect(Reconnexio::instancia(), &Reconnexio::reconnecta, this, [this] {
        if (m_currentSymbol)
            connect(*m_currentSymbol);
    });
}

LivePriceClient::~LivePriceClient()
{
    onPrice = nullptr;
    onStateChange = nullptr;
    if (m_task)
        drop(m_task);
}

void LivePriceClient::report(State s)
{
    if (onStateChange)
        onStateChange(s);
}

void LivePriceClient::drop(QWebSocket *s)
{
    // Nothing of this socket reaches the client again; it is closed with
    // "going away" and deleted once closed or after a grace period.
    QObject::disconnect(s, nullptr, this, nullptr);
    if (m_task == s)
        m_task = nullptr;
    s->setParent(nullptr);
    if (s->state() == QAbstractSocket::ConnectedState) {
        QObject::connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
        QTimer::singleShot(m_config.graciaTancament, s, [s] {
            s->abort();
            s->deleteLater();
        });
        s->close(QWebSocketProtocol::CloseCodeGoingAway);
    } else {
        s->abort();
        s->deleteLater();
    }
}

void LivePriceClient::disconnect()
{
    ++m_generation;
    m_heartbeatTimer->stop();
    QObject::disconnect(m_heartbeatTimer, nullptr, this, nullptr);
    m_reconnectItem->stop();
    if (m_task)
        drop(m_task);
    m_currentSymbol.reset();
    m_reconnectDelay = m_config.reintentInicial;
}

void LivePriceClient::connect(const QString &symbolRef)
{
    // The argument may be our own `currentSymbol()` (a wake, or an owner
    // restarting): copy it before `disconnect()` destroys it.
    const QString symbol = symbolRef;
    disconnect();
    m_currentSymbol = symbol;
    const auto f = ExchangeFeed::forSymbol(symbol);
    if (!f) {
        report(State::disconnected);
        return;
    }
    startSocket(f->feed, f->pair, symbol);
}

void LivePriceClient::startSocket(const ExchangeFeed &feed, const QString &pair, const QString &symbol)
{
    m_heartbeatTimer->stop();
    QObject::disconnect(m_heartbeatTimer, nullptr, this, nullptr);
    const qint64 g = m_generation;
    report(State::connecting);
    if (m_generation != g)
        return;

    auto *s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_task = s;
    const QString subscripcio = jsonCompacte(feed.subscribe(pair));
    // Frames can only go out once the handshake is done.
    QObject::connect(s, &QWebSocket::connected, this, [s, subscripcio] { s->sendTextMessage(subscripcio); });
    QObject::connect(s, &QWebSocket::pong, this, [this, g](quint64, const QByteArray &) {
        if (m_generation == g)
            m_pongPendent = false;
    });
    QObject::connect(s, &QWebSocket::textMessageReceived, this,
        [this, g, feed](const QString &text) { received(g, feed, text); });
    auto falla = [this, s, g, symbol] { failed(g, s, symbol); };
    QObject::connect(s, &QWebSocket::disconnected, this, falla);
    QObject::connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, falla);

    m_pongPendent = false;
    QObject::connect(m_heartbeatTimer, &QTimer::timeout, this, [this, g, s, feed] { heartbeat(g, s, feed); });
    m_heartbeatTimer->start();
    s->open(m_config.urlExchange(feed.codi, feed.url));
}

void LivePriceClient::heartbeat(qint64 g, QWebSocket *s, const ExchangeFeed &feed)
{
    if (m_generation != g || m_task != s)
        return;
    if (m_pongPendent) {
        // The last ping got no pong within a whole period: the socket is dead.
        const QString symbol = m_currentSymbol.value_or(QString());
        drop(s);
        m_heartbeatTimer->stop();
        scheduleReconnect(symbol);
        return;
    }
    m_pongPendent = true;
    // Before the opening handshake is done no frame may go out (a ping
    // would be written ahead of or after the upgrade request and break it);
    // the pong stays owed, so a handshake that has not finished by the next
    // tick fails like a lost pong.
    if (s->state() != QAbstractSocket::ConnectedState)
        return;
    s->ping();
    if (feed.heartbeat)
        s->sendTextMessage(feed.heartbeat().encoded());
}

void LivePriceClient::received(qint64 g, const ExchangeFeed &feed, const QString &text)
{
    if (m_generation != g)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const auto price = feed.extractPrice(doc.object());
    if (!price || !preuAcceptable(*price))
        return;
    m_reconnectDelay = m_config.reintentInicial;
    report(State::connected);
    if (m_generation == g && onPrice)
        onPrice(*price);
}

void LivePriceClient::failed(qint64 g, QWebSocket *s, const QString &symbol)
{
    if (m_generation != g || m_task != s)
        return;
    QObject::disconnect(s, nullptr, this, nullptr);
    m_task = nullptr;
    s->deleteLater();
    m_heartbeatTimer->stop();
    scheduleReconnect(symbol);
}

void LivePriceClient::scheduleReconnect(const QString &symbol)
{
    const qint64 g = m_generation;
    report(State::disconnected);
    if (m_generation != g)
        return;
    m_reconnectSymbol = symbol;
    m_reconnectItem->start(m_reconnectDelay);
    m_reconnectDelay = std::min(m_config.reintentMaxim, m_reconnectDelay * 2);
}

#include "moc_LivePriceClient.cpp"
