#include "Directe/PreusViusLlista.h"

#include <QTimer>

#include <cmath>

PreusViusLlista::PreusViusLlista(ConfigDirecte config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_yahoo(new ClientDirecte(m_config, this))
    , m_publica(new QTimer(this))
{
    m_publica->setSingleShot(true);
    m_publica->setInterval(m_config.publicacio);
    connect(m_publica, &QTimer::timeout, this, &PreusViusLlista::publica);
    m_yahoo->onTic = [this](const Tic &t) { rep(t.simbol, t.preu, t.canvi); };
}

PreusViusLlista::~PreusViusLlista()
{
    for (LivePriceClient *c : std::as_const(m_exchanges))
        c->onPrice = nullptr;
}

void PreusViusLlista::segueix(const QStringList &simbols)
{
    if (simbols == m_simbols)
        return;
    atura();
    m_simbols = simbols;
    if (simbols.isEmpty())
        return;

    QHash<QString, QString> parells;
    for (const QString &s : simbols)
        if (!s.contains(QLatin1Char(':')))
            parells.insert(s, s);
    if (!parells.isEmpty())
        m_yahoo->connecta(parells, FontDirecte::yahoo, {}, HorariDirecte::mixt);

    for (const QString &s : simbols) {
        if (!s.contains(QLatin1Char(':')) || m_exchanges.contains(s))
            continue; // one client per exchange symbol, even when listed twice
        if (!ExchangeFeed::forSymbol(s))
            continue;
        auto *c = new LivePriceClient(m_config, this);
        c->onPrice = [this, s](double preu) { rep(s, preu, std::nullopt); };
        c->connect(s);
        m_exchanges.insert(s, c);
    }
}

void PreusViusLlista::atura()
{
    m_yahoo->desconnecta();
    for (LivePriceClient *c : std::as_const(m_exchanges)) {
        c->onPrice = nullptr;
        c->disconnect();
        c->deleteLater();
    }
    m_exchanges.clear();
    m_simbols.clear();
    m_publica->stop();
    m_pendentsPreu.clear();
    m_pendentsCanvi.clear();
    if (!m_preus.isEmpty() || !m_canvis.isEmpty()) {
        m_darrersCanviats.clear();
        m_preus.clear();
        m_canvis.clear();
        Q_EMIT canviat();
    }
}

void PreusViusLlista::rep(const QString &simbol, double preu, std::optional<double> canvi)
{
    if (!std::isfinite(preu) || !(preu > 0))
        return;
    m_pendentsPreu.insert(simbol, preu);
    if (canvi)
        m_pendentsCanvi.insert(simbol, *canvi);
    if (!m_publica->isActive())
        m_publica->start();
}

void PreusViusLlista::publica()
{
    m_darrersCanviats = m_pendentsPreu.keys();
    for (auto it = m_pendentsCanvi.constBegin(); it != m_pendentsCanvi.constEnd(); ++it)
        if (!m_pendentsPreu.contains(it.key()))
            m_darrersCanviats.append(it.key());
    for (auto it = m_pendentsPreu.constBegin(); it != m_pendentsPreu.constEnd(); ++it)
        m_preus.insert(it.key(), it.value());
    for (auto it = m_pendentsCanvi.constBegin(); it != m_pendentsCanvi.constEnd(); ++it)
        m_canvis.insert(it.key(), it.value());
    m_pendentsPreu.clear();
    m_pendentsCanvi.clear();
    Q_EMIT canviat();
}

#include "moc_PreusViusLlista.cpp"
