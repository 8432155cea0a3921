#include "Closca/TerminalProvisional.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"

#include <QLabel>
#include <QVBoxLayout>

TerminalProvisional::TerminalProvisional(QuorvelAPI &api, NavegacioClosa *navegacio, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
{
    setObjectName(QStringLiteral("terminal"));
    auto *columna = new QVBoxLayout(this);
    columna->addStretch(1);
    auto *titol = new QLabel(::tr("Terminal"), this);
    titol->setTextFormat(Qt::PlainText);
    titol->setAlignment(Qt::AlignCenter);
    QFont f = titol->font();
    f.setPointSizeF(18);
    f.setWeight(QFont::DemiBold);
    titol->setFont(f);
    columna->addWidget(titol);
    m_detall = new QLabel(this);
    m_detall->setTextFormat(Qt::PlainText);
    m_detall->setAlignment(Qt::AlignCenter);
    columna->addWidget(m_detall);
    auto *pendent = new QLabel(::tr("Pendent"), this);
    pendent->setTextFormat(Qt::PlainText);
    pendent->setAlignment(Qt::AlignCenter);
    pendent->setEnabled(false);
    columna->addWidget(pendent);
    columna->addStretch(1);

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
    m_detall->setText(m_simbol + QStringLiteral(" · ") + marcInicial());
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
