#pragma once

// A websocket server on loopback that plays one price stream, with synthetic
// prices from CamiPreus, and misbehaves on command. The formats are in the
// subclasses; this class holds the connections and the commands.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

class SimuladorFlux : public QObject {
    Q_OBJECT
public:
    explicit SimuladorFlux(QObject *parent = nullptr);
    ~SimuladorFlux() override;

    // Listens on the address (loopback and a free port by default).
    bool escolta(const QHostAddress &adreca = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    // "ws://127.0.0.1:<port>".
    QUrl base() const;

    // Period of the price frames; zero sends them only on `emet()`.
    void setPeriode(std::chrono::milliseconds periode);
    // The clock of the prices (Unix seconds); wall time by default.
    void setRellotge(std::function<double()> rellotge);
    double ara() const;

    // One round of price frames now, to every subscribed connection.
    void emet();

    // ---- misbehaviour ----
    // Connections stop reading: no pongs, no replies, no close handshake.
    // Applies to current and new connections.
    void setSensePong(bool actiu);
    // No price frames (control frames are still answered).
    void setSilenci(bool actiu);
    // New connections are dropped right after the handshake.
    void setRebutja(bool actiu);
    // Drops every connection at once (no close handshake).
    void tallaConnexions();
    // Sends raw frames to every connection.
    void enviaText(const QString &text);
    void enviaBinari(const QByteArray &bytes);
    // Frames of this format that carry no usable price.
    virtual QString frameMalformat() const;
    virtual QString frameTruncat() const;
    virtual QString frameAltreCanal() const = 0;

    // ---- what was seen ----
    int connexions() const;
    int connexionsTotals() const { return m_totals; }
    QStringList missatges() const { return m_missatges; }
    QList<QUrl> urls() const { return m_urls; }
    QList<int> codisTancament() const { return m_codis; }
    // The last price sent of a stream id (as the client should read it).
    double ultimPreu(const QString &id) const { return m_ultims.value(id); }

Q_SIGNALS:
    void connectat();
    void missatgeRebut(const QString &text);
    void desconnectat(int codi);
    void preuEnviat(const QString &id, double preu);

protected:
    struct Connexio {
        QPointer<QWebSocket> ws;
        QPointer<QTcpSocket> tcp;
        QUrl url;
        QStringList subscrits; // stream ids
    };
    // The format's own reactions.
    virtual void enObrir(Connexio &c) { Q_UNUSED(c) }
    virtual void enMissatge(Connexio &c, const QString &text) = 0;
    // The price frame of one stream id.
    virtual QString framePreu(const QString &id, double preu, double t) const = 0;
    // The price of a stream id at t, as the format can carry it.
    virtual double preuDe(const QString &id, double t) const;

    void envia(Connexio &c, const QString &text);
    // A price as a frame writes it: every decimal the instrument is quoted
    // with, so that the client reads back the very number sent.
    static QString textPreu(double preu);
    // The symbol of the price path behind a stream id.
    virtual QString simbolCami(const QString &id) const { return id; }

private:
    void nova();
    void acceptada();
    void gela(Connexio &c);

    QTcpServer *m_tcp;
    QWebSocketServer *m_ws;
    QTimer *m_periode;
    std::function<double()> m_rellotge;
    QList<std::shared_ptr<Connexio>> m_connexions;
    QList<QPointer<QTcpSocket>> m_pendents;
    bool m_sensePong = false;
    bool m_silenci = false;
    bool m_rebutja = false;
    int m_totals = 0;
    QStringList m_missatges;
    QList<QUrl> m_urls;
    QList<int> m_codis;
    QHash<QString, double> m_ultims;
};
