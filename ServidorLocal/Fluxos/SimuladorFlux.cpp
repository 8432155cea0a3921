#include "Fluxos/SimuladorFlux.h"

#include "Fluxos/CamiPreus.h"
#include "Mercats.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cmath>

SimuladorFlux::SimuladorFlux(QObject *parent)
    : QObject(parent)
    , m_tcp(new QTcpServer(this))
    , m_ws(new QWebSocketServer(QStringLiteral("quorvel-simulador"), QWebSocketServer::NonSecureMode, this))
    , m_periode(new QTimer(this))
{
    connect(m_tcp, &QTcpServer::newConnection, this, &SimuladorFlux::nova);
    connect(m_ws, &QWebSocketServer::newConnection, this, &SimuladorFlux::acceptada);
    connect(m_periode, &QTimer::timeout, this, &SimuladorFlux::emet);
}

SimuladorFlux::~SimuladorFlux()
{
    for (const auto &c : std::as_const(m_connexions))
        if (c->ws)
            disconnect(c->ws, nullptr, this, nullptr);
}

bool SimuladorFlux::escolta(const QHostAddress &adreca, quint16 port)
{
    return m_tcp->listen(adreca, port);
}

quint16 SimuladorFlux::port() const
{
    return m_tcp->serverPort();
}

QUrl SimuladorFlux::base() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port()));
}

void SimuladorFlux::setPeriode(std::chrono::milliseconds periode)
{
    m_periode->stop();
    if (periode.count() > 0)
        m_periode->start(periode);
}

void SimuladorFlux::setRellotge(std::function<double()> rellotge)
{
    m_rellotge = std::move(rellotge);
}

double SimuladorFlux::ara() const
{
    return m_rellotge ? m_rellotge() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void SimuladorFlux::nova()
{
    while (QTcpSocket *s = m_tcp->nextPendingConnection()) {
        m_pendents.append(s);
        // The websocket server reads the handshake; keeping the TCP socket
        // lets the simulator stop reading from it later.
        m_ws->handleConnection(s);
    }
}

void SimuladorFlux::acceptada()
{
    while (QWebSocket *ws = m_ws->nextPendingConnection()) {
        ++m_totals;
        // the server hands sockets over without a parent: owned here, the ones
        // still open when the simulator goes are deleted with it
        ws->setParent(this);
        auto c = std::make_shared<Connexio>();
        c->ws = ws;
        c->url = ws->requestUrl();
        m_urls.append(c->url);
        for (qsizetype i = 0; i < m_pendents.size(); ++i) {
            QTcpSocket *t = m_pendents.at(i);
            if (t && t->peerPort() == ws->peerPort()) {
                c->tcp = t;
                m_pendents.removeAt(i);
                break;
            }
        }
        m_pendents.removeAll(nullptr);
        if (m_rebutja) {
            ws->abort();
            ws->deleteLater();
            continue;
        }
        m_connexions.append(c);
        std::weak_ptr<Connexio> feble = c;
        connect(ws, &QWebSocket::textMessageReceived, this, [this, feble](const QString &text) {
            m_missatges.append(text);
            if (auto c = feble.lock())
                enMissatge(*c, text);
            Q_EMIT missatgeRebut(text);
        });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            const int codi = int(ws->closeCode());
            m_codis.append(codi);
            m_connexions.removeIf([ws](const std::shared_ptr<Connexio> &c) { return c->ws == ws; });
            ws->deleteLater();
            Q_EMIT desconnectat(codi);
        });
        enObrir(*c);
        if (m_sensePong)
            gela(*c);
        Q_EMIT connectat();
    }
}

void SimuladorFlux::gela(Connexio &c)
{
    // With its signals blocked the TCP socket never tells the websocket that
    // data arrived, so pings, frames and close requests go unanswered.
    if (c.tcp)
        c.tcp->blockSignals(true);
}

void SimuladorFlux::setSensePong(bool actiu)
{
    m_sensePong = actiu;
    for (const auto &c : std::as_const(m_connexions)) {
        if (!c->tcp)
            continue;
        if (actiu)
            gela(*c);
        else if (c->tcp->signalsBlocked()) {
            c->tcp->blockSignals(false);
            if (c->tcp->bytesAvailable() > 0)
                Q_EMIT c->tcp->readyRead();
        }
    }
}

void SimuladorFlux::setSilenci(bool actiu)
{
    m_silenci = actiu;
}

void SimuladorFlux::setRebutja(bool actiu)
{
    m_rebutja = actiu;
}

void SimuladorFlux::tallaConnexions()
{
    const auto connexions = m_connexions;
    for (const auto &c : connexions) {
        if (c->tcp && c->tcp->signalsBlocked())
            c->tcp->blockSignals(false);
        if (c->ws)
            c->ws->abort();
    }
}

void SimuladorFlux::envia(Connexio &c, const QString &text)
{
    if (c.ws)
        c.ws->sendTextMessage(text);
}

void SimuladorFlux::enviaText(const QString &text)
{
    for (const auto &c : std::as_const(m_connexions))
        envia(*c, text);
}

void SimuladorFlux::enviaBinari(const QByteArray &bytes)
{
    for (const auto &c : std::as_const(m_connexions))
        if (c->ws)
            c->ws->sendBinaryMessage(bytes);
}

QString SimuladorFlux::frameMalformat() const
{
    return QStringLiteral("{\"no es JSON");
}

QString SimuladorFlux::frameTruncat() const
{
    // Half of a real price frame.
    const QString f = framePreu(QStringLiteral("TRUNC"), 1.5, ara());
    return f.left(f.size() / 2);
}

double SimuladorFlux::preuDe(const QString &id, double t) const
{
    // An instrument of the catalogue streams what its quote and its candles
    // say at the same whole second: the last close while its market is shut.
    if (const Mercats::Instrument *i = Mercats::busca(simbolCami(id)))
        return Mercats::preu(*i, Mercats::darrerMoment(*i, qint64(std::floor(t))));
    // Anything else: two decimals, as most exchanges write a quote.
    return std::round(CamiPreus::preu(simbolCami(id), t) * 100) / 100;
}

QString SimuladorFlux::textPreu(double preu)
{
    return QString::number(preu, 'f', Mercats::decimals(preu));
}

void SimuladorFlux::emet()
{
    if (m_silenci)
        return;
    const double t = ara();
    const auto connexions = m_connexions;
    for (const auto &c : connexions) {
        for (const QString &id : std::as_const(c->subscrits)) {
            const double p = preuDe(id, t);
            m_ultims.insert(id, p);
            envia(*c, framePreu(id, p, t));
            Q_EMIT preuEnviat(id, p);
        }
    }
}

int SimuladorFlux::connexions() const
{
    return int(m_connexions.size());
}

#include "moc_SimuladorFlux.cpp"
