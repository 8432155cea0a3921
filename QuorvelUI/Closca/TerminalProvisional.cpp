#include "Closca/TerminalProvisional.h"

#include "Closca/NavegacioClosa.h"
#include "Closca/PantallaPendent.h"
#include "Fonaments/Idioma.h"

#include <QVBoxLayout>

TerminalProvisional::TerminalProvisional(QuorvelAPI &api, NavegacioClosa *navegacio, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("terminal"));
    auto *capsa = new QVBoxLayout(this);
    capsa->setContentsMargins(0, 0, 0, 0);
    m_vista = new PantallaPendent(::tr("Terminal"), this);
    capsa->addWidget(m_vista);

    if (m_navegacio)
        connect(m_navegacio, &NavegacioClosa::canviat, this, &TerminalProvisional::obreDemanat);
    obreDemanat();
}

QString TerminalProvisional::marcInicial()
{
    const QString marc = qEnvironmentVariable("QUORVEL_MARC");
    return marc.isEmpty() ? QStringLiteral("1W") : marc;
}

void TerminalProvisional::setActiva(bool activa)
{
    if (activa == m_activa)
        return;
    m_activa = activa;
    ++m_canvisActiva;
}

void TerminalProvisional::setTemaDemanat(const std::optional<QString> &nom)
{
    if (!nom)
        return;
    // Taken at once; applying it is the terminal's own business.
    m_temaDemanat = std::nullopt;
    Q_EMIT temaDemanatCanviat(std::nullopt);
}

void TerminalProvisional::obreDemanat()
{
    if (m_navegacio && m_navegacio->simbolDemanat()) {
        m_simbol = *m_navegacio->simbolDemanat();
        m_navegacio->setSimbolDemanat(std::nullopt);
    }
    m_vista->setDetall(m_simbol + QStringLiteral(" · ") + marcInicial());
}

void TerminalProvisional::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_temaDit) {
        m_temaDit = true;
        // Until it loads the user's theme from the backend, the terminal
        // draws with the default one.
        Q_EMIT tema(TemaAplicada::defecte());
    }
}
