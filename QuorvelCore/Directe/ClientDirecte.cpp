#include "Directe/ClientDirecte.h"

#include "Directe/Reconnexio.h"
#include "Directe/RellotgeMercat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

ClientDirecte::ClientDirecte(ConfigDirecte config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_reintent(m_config.reintentInicial)
    , m_reconnexio(new QTimer(this))
    , m_vigilant(new QTimer(this))
    , m_esperaConnexio(new QTimer(this))
{
    m_reconnexio->setSingleShot(true);
    m_reconnexio->setTimerType(Qt::PreciseTimer);
    connect(m_reconnexio, &QTimer::timeout, this, [this] {
        if (m_generacio == m_generacioReobertura)
            obre();
    });
    m_vigilant->setInterval(m_config.vigilancia);
    connect(m_vigilant, &QTimer::timeout, this, &ClientDirecte::rondaVigilant);
    m_esperaConnexio->setSingleShot(true);
    connect(m_esperaConnexio, &QTimer::timeout, this, [this] {
        // The opening handshake never finished: the connection has failed.
        if (m_task && m_task->state() != QAbstractSocket::ConnectedState) {
            abandona(m_task);
            tancada();
        }
    });
    connect(Reconnexio::instancia(), &Reconnexio::reconnecta, this, &ClientDirecte::despertat);
}

ClientDirecte::~ClientDirecte()
{
    onTic = nullptr;
    onEstat = nullptr;
    if (m_task)
        abandona(m_task);
}

void ClientDirecte::informa(const EstatDirecte &e)
{
    if (onEstat)
        onEstat(e);
}

void ClientDirecte::abandona(QWebSocket *s)
{
    // The socket leaves the client: none of its signals reach us again. It
    // is closed with "going away" and deleted once the close completes (or
    // after a grace period when the peer does not answer).
    disconnect(s, nullptr, this, nullptr);
    if (m_task == s)
        m_task = nullptr;
    m_esperaConnexio->stop();
    s->setParent(nullptr);
    if (s->state() == QAbstractSocket::ConnectedState) {
        connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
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

void ClientDirecte::desconnecta()
{
    ++m_generacio;
    m_reconnexio->stop();
    m_vigilant->stop();
    if (m_task)
        abandona(m_task);
    m_parells.clear();
    m_perSimbol.clear();
    m_obert = false;
    m_viu.reset();
    m_reintent = m_config.reintentInicial;
}

void ClientDirecte::connecta(const QHash<QString, QString> &parellsRef, FontDirecte font,
    const QHash<QString, double> &refsRef, HorariDirecte horari)
{
    // The maps may be our own (`parells()`, `refs()`): copy them before
    // `desconnecta()` empties them.
    const QHash<QString, QString> parells = parellsRef;
    const QHash<QString, double> refs = refsRef;
    if (parells.isEmpty()) {
        desconnecta();
        return;
    }
    if (parells == m_parells && font == m_font) {
        m_refs = refs;
        m_horari = horari;
        return;
    }
    desconnecta();
    m_parells = parells;
    m_font = font;
    m_refs = refs;
    m_horari = horari;
    for (auto it = parells.constBegin(); it != parells.constEnd(); ++it) {
        const QString id = font == FontDirecte::binance ? it.value().toLower() : it.value();
        if (font == FontDirecte::binance && !idBinanceValid(id)) {
            qWarning("ClientDirecte: stream id refused (letters and digits only)");
            continue;
        }
        m_perSimbol[id].append(it.key());
    }
    for (auto &simbols : m_perSimbol)
        simbols.sort();
    if (m_perSimbol.isEmpty()) {
        // Nothing can form an address: say so rather than stay "connecting".
        informa(EstatDirecte::senseSimbols());
        return;
    }
    obre();
    m_ronda = 0;
    m_vigilant->start();
}

void ClientDirecte::obre()
{
    const qint64 g = m_generacio;
    m_obert = false;
    informa(EstatDirecte::connectant());
    if (m_generacio != g)
        return; // the owner changed its mind inside the callback

    QUrl adreca;
    if (m_font == FontDirecte::yahoo) {
        adreca = adrecaYahoo(m_config.yahoo);
    } else {
        const auto a = adrecaBinance(m_config.binance, m_perSimbol.keys());
        if (!a)
            return; // no id can form an address: nothing to open
        adreca = *a;
    }

    auto *s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_task = s;
    connect(s, &QWebSocket::connected, this, [this, s, g] {
        if (m_generacio != g || m_task != s)
            return;
        m_esperaConnexio->stop();
        if (m_font == FontDirecte::yahoo)
            s->sendTextMessage(missatgeSubscripcio(m_perSimbol.keys()));
        s->ping();
    });
    connect(s, &QWebSocket::pong, this, [this, g](quint64, const QByteArray &) {
        if (m_generacio == g)
            oberta();
    });
    connect(s, &QWebSocket::textMessageReceived, this, [this, g](const QString &text) { rebut(g, text); });
    connect(s, &QWebSocket::binaryMessageReceived, this, [this, g](const QByteArray &) {
        if (m_generacio == g)
            oberta();
    });
    auto falla = [this, s, g] {
        if (m_generacio != g || m_task != s)
            return;
        disconnect(s, nullptr, this, nullptr);
        m_task = nullptr;
        s->deleteLater();
        tancada();
    };
    connect(s, &QWebSocket::disconnected, this, falla);
    connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, falla);
    m_esperaConnexio->start(m_config.esperaConnexio);
    s->open(adreca);
}

void ClientDirecte::rebut(qint64 g, const QString &text)
{
    if (m_generacio != g)
        return;
    oberta();
    const QList<Tic> tics = llegeix(text);
    for (const Tic &t : tics) {
        if (m_generacio != g)
            return;
        m_viu = m_config.momentActual();
        if (onTic)
            onTic(t);
    }
}

QList<Tic> ClientDirecte::llegeix(const QString &text) const
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return {};
    const QJsonObject o = doc.object();
    if (m_font == FontDirecte::binance)
        return ticBinance(o, m_perSimbol, m_refs);
    const QJsonValue missatge = o.value(QLatin1String("message"));
    if (!missatge.isString())
        return {};
    const auto tic = llegeixYahoo(missatge.toString());
    if (!tic)
        return {};
    // Exact, case-sensitive lookup: ids nobody asked for are dropped.
    const auto it = m_perSimbol.constFind(tic->simbol);
    if (it == m_perSimbol.constEnd())
        return {};
    QList<Tic> r;
    for (const QString &simbol : it.value()) {
        Tic t = *tic;
        t.simbol = simbol;
        r.append(t);
    }
    return r;
}

void ClientDirecte::oberta()
{
    if (m_obert)
        return;
    m_obert = true;
    m_reintent = m_config.reintentInicial;
    m_viu = m_config.momentActual();
    marcaEstat();
}

void ClientDirecte::marcaEstat()
{
    if (!m_obert)
        return;
    const QDateTime ara = m_config.momentActual();
    if (sessioOberta(m_horari, ara))
        informa(EstatDirecte::enDirecte(int(m_parells.size())));
    else
        informa(EstatDirecte::tancat(properaObertura(m_horari, ara, m_config.zonaVisual())));
}

void ClientDirecte::tancada()
{
    const qint64 g = ++m_generacio;
    m_obert = false;
    m_esperaConnexio->stop();
    informa(EstatDirecte::reconnectant());
    if (m_generacio != g)
        return;
    const ConfigDirecte::ms espera = m_reintent;
    m_reintent = std::min(m_config.reintentMaxim, m_reintent * 2);
    m_generacioReobertura = g;
    m_reconnexio->start(espera);
}

void ClientDirecte::rondaVigilant()
{
    ++m_ronda;
    const QDateTime ara = m_config.momentActual();
    if (sessioOberta(m_horari, ara) && m_viu && m_obert && m_task
        && m_viu->msecsTo(ara) > m_config.silenci.count()) {
        abandona(m_task);
        tancada();
    }
    if (m_ronda % 2 == 0 && m_obert)
        marcaEstat();
}

void ClientDirecte::despertat()
{
    if (m_parells.isEmpty() || !m_task)
        return;
    m_reintent = m_config.reintentInicial;
    abandona(m_task);
    tancada();
}

#include "moc_ClientDirecte.cpp"
