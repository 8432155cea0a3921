/*
 * Builds a price reaction's two labels and its hover text once, in the constructor; the class
 * offers no setter, so another reaction needs another widget. The static color picks the colour by
 * sign, and the constructor keeps it in m_color for colorPct.
 */
#include "Pantalles/Resultats/TextReaccio.h"

#include "Avui/ReglesResultats.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <QHBoxLayout>
#include <QLocale>

TextReaccio::TextReaccio(const Entorn *entorn, const std::optional<ReaccioPreu> &reaccio, QWidget *parent)
    : WidgetKit(entorn, parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_pct = new TextKit(entorn, QString(), 14);
    m_pct->setObjectName(QStringLiteral("pct"));
    m_sessions = new TextKit(entorn, QString(), 14);
    m_sessions->setObjectName(QStringLiteral("sessions"));
    m_sessions->setTo(TextKit::To::tenue);
    h->addWidget(m_pct);
    h->addWidget(m_sessions);
    h->addStretch(1);
    if (!reaccio) {
        m_pct->setText(QStringLiteral("—"));
        m_pct->setTo(TextKit::To::tenue);
        // The label stays empty as well as hidden, so textSessions answers with an empty string;
        // m_color stays invalid and no tooltip is set.
        m_sessions->hide();
        return;
    }
    m_pct->setText(ReglesResultats::textPct(reaccio->pct, QLocale()));
    m_color = color(reaccio->pct, paleta());
    if (reaccio->pct == 0)
        m_pct->setTo(TextKit::To::tinta);
    else
        m_pct->setColor(m_color);
    // Any count other than 2 hides this part, so a one-session move shows the percentage alone.
    if (reaccio->sessions == 2)
        m_sessions->setText(QStringLiteral(" · ") + ::tr("2 sessions"));
    else
        m_sessions->hide();
    m_ajuda = ReglesResultats::ajudaReaccio(reaccio);
    // The dates come from the backend: escaped, so that a tag in them is
    // shown as written.
    setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>").arg(m_ajuda.toHtmlEscaped()));
}

QColor TextReaccio::colorPct() const
{
    // An invalid m_color means there was no reaction: the answer is then the palette's secondary
    // colour, the tone given to the dash.
    return m_color.isValid() ? m_color : paleta().tenue;
}

QColor TextReaccio::color(double pct, const Paleta &paleta)
{
    if (pct > 0)
        return Color::puja();
    if (pct < 0)
        return Color::baixa();
    return paleta.tinta;
}

#include "moc_TextReaccio.cpp"
