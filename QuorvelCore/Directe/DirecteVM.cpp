#include "Directe/DirecteVM.h"

#include <QTimer>

DirecteVM::DirecteVM(ConfigDirecte config, QObject *parent)
    : QObject(parent)
    , m_client(new ClientDirecte(config, this))
    , m_publica(new QTimer(this))
{
    m_publica->setSingleShot(true);
    m_publica->setInterval(config.publicacio);
    connect(m_publica, &QTimer::timeout, this, &DirecteVM::publica);
    // The client is a child: its callbacks never outlive this object.
    m_client->onTic = [this](const Tic &t) { rep(t); };
    m_client->onEstat = [this](const EstatDirecte &e) {
        m_estat = e;
        Q_EMIT estatCanviat();
    };
}

void DirecteVM::setHorari(HorariDirecte h)
{
    if (h == m_horari)
        return;
    m_horari = h;
    Q_EMIT horariCanviat();
}

void DirecteVM::rep(const Tic &t)
{
    m_pendents.insert(t.simbol, t);
    if (!m_publica->isActive())
        m_publica->start();
}

void DirecteVM::publica()
{
    for (auto it = m_pendents.constBegin(); it != m_pendents.constEnd(); ++it)
        m_tics.insert(it.key(), it.value());
    m_pendents.clear();
    Q_EMIT ticsCanviat();
}

void DirecteVM::buida()
{
    m_publica->stop();
    m_pendents.clear();
    if (!m_tics.isEmpty()) {
        m_tics.clear();
        Q_EMIT ticsCanviat();
    }
}

void DirecteVM::segueix(const QHash<QString, QString> &parells, FontDirecte font,
    const QHash<QString, double> &refs, HorariDirecte horari)
{
    if (parells != ultimsParells || !ultimaFont || *ultimaFont != font) {
        buida();
        ultimsParells = parells;
        ultimaFont = font;
    }
    setHorari(horari);
    m_client->connecta(parells, font, refs, horari);
}

void DirecteVM::atura()
{
    m_client->desconnecta();
    buida();
}

#include "moc_DirecteVM.cpp"
