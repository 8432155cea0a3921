#include "Terminal/AvisSortida.h"

#include "Fonaments/Idioma.h"
#include "Terminal/DesaEdicions.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace {

// What would be lost, as one line.
QString queEsPerdria(const DesaEdicions &desa)
{
    QStringList parts;
    if (desa.dibuixosSenseDesar())
        parts << ::tr("els dibuixos de %@", desa.simbolsSenseDesar().join(QStringLiteral(", ")));
    if (desa.indicadorsSenseDesar())
        parts << ::tr("els indicadors");
    if (desa.opcionsSenseDesar())
        parts << ::tr("les opcions del gràfic");
    if (desa.colorsSenseDesar())
        parts << ::tr("els colors del tema");
    return ::tr("Aquests canvis del gràfic encara no s'han desat: %@.", parts.join(QStringLiteral(", ")));
}

} // namespace

AvisSortida::AvisSortida(DesaEdicions *desa, QWidget *finestra, QObject *parent)
    : QObject(parent)
    , m_desa(desa)
{
    vigila(finestra);
    connect(desa, &DesaEdicions::estatCanviat, this, &AvisSortida::segueix);
    m_rellotgeAvis.setSingleShot(true);
    connect(&m_rellotgeAvis, &QTimer::timeout, this, [this] {
        if (m_continua && m_potAvisar)
            mostra();
    });
}

void AvisSortida::vigila(QWidget *finestra)
{
    if (m_finestra == finestra)
        return;
    if (m_finestra)
        m_finestra->removeEventFilter(this);
    m_finestra = finestra;
    if (finestra)
        finestra->installEventFilter(this);
}

QMessageBox *AvisSortida::avis() const
{
    return m_avis;
}

bool AvisSortida::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_finestra || e->type() != QEvent::Close)
        return QObject::eventFilter(o, e);
    if (m_deixa) {
        m_deixa = false; // once: a window shown again is watched again
        return QObject::eventFilter(o, e);
    }
    const bool ara = demana(Motiu::tancaFinestra, [this] {
        m_deixa = true;
        if (m_finestra && !m_finestra->close())
            m_deixa = false; // something else kept it open
    });
    if (ara)
        return QObject::eventFilter(o, e);
    e->ignore();
    return true;
}

bool AvisSortida::demana(Motiu motiu, std::function<void()> continua)
{
    // Whatever still waits for its pause or for a retry goes now.
    m_desa->desaAra();
    if (!m_desa->senseDesar()) {
        m_continua = nullptr;
        m_rellotgeAvis.stop();
        tancaAvis();
        return true;
    }
    if (m_avis && motiu != m_motiu)
        tancaAvis(); // its buttons speak of the other leaving
    m_motiu = motiu;
    m_continua = std::move(continua);
    m_potAvisar = true;
    if (m_avis)
        m_avis->raise();
    else if (!m_rellotgeAvis.isActive())
        m_rellotgeAvis.start(esperaAvisMs);
    return false;
}

void AvisSortida::mostra()
{
    if (m_avis) {
        m_avis->setText(queEsPerdria(*m_desa));
        m_avis->raise();
        return;
    }
    m_rellotgeAvis.stop();
    QString informacio, textSurt, textQueda;
    switch (m_motiu) {
    case Motiu::tancaFinestra:
        informacio = ::tr("Es continua provant de desar-los. Si surts ara, es perdran.");
        textSurt = ::tr("Surt igualment");
        textQueda = ::tr("No surtis");
        break;
    case Motiu::tancaSessio:
        informacio = ::tr("Es continua provant de desar-los. Si tanques la sessió ara, es perdran.");
        textSurt = ::tr("Tanca la sessió igualment");
        textQueda = ::tr("No tanquis la sessió");
        break;
    case Motiu::canviaIdioma:
        informacio = ::tr("Es continua provant de desar-los; la finestra canviarà d'idioma quan s'hagin "
                          "desat. Si la canvies ara, es perdran.");
        textSurt = ::tr("Canvia-la ara");
        textQueda = ::tr("Espera");
        break;
    }
    QWidget *pare = m_finestra ? m_finestra->window() : nullptr;
    auto *avis = new QMessageBox(
        QMessageBox::Warning, ::tr("Canvis sense desar"), queEsPerdria(*m_desa), QMessageBox::NoButton, pare);
    avis->setTextFormat(Qt::PlainText);
    avis->setInformativeText(informacio);
    QPushButton *surt = avis->addButton(textSurt, QMessageBox::DestructiveRole);
    QPushButton *botoQueda = avis->addButton(textQueda, QMessageBox::RejectRole);
    // Return must not throw the edits away.
    surt->setAutoDefault(false);
    avis->setDefaultButton(botoQueda);
    avis->setEscapeButton(botoQueda);
    avis->setAttribute(Qt::WA_DeleteOnClose);
    // However it was closed by the user (a button, Escape, the window
    // manager), only the destructive button leaves.
    connect(avis, &QDialog::finished, this, [this, avis, surt] {
        if (m_avis != avis)
            return; // closed from here
        m_avis = nullptr;
        if (avis->clickedButton() == surt)
            deixaSortir();
        else
            queda();
    });
    m_avis = avis;
    avis->open();
}

void AvisSortida::segueix()
{
    if (!m_continua)
        return;
    if (!m_desa->senseDesar()) {
        // The saves went through while the leaving waited: nothing is lost.
        deixaSortir();
        return;
    }
    // A save failed again: say so now rather than after the wait.
    if (m_potAvisar && !m_desa->error().isEmpty())
        mostra();
    else if (m_avis)
        m_avis->setText(queEsPerdria(*m_desa));
}

void AvisSortida::deixaSortir()
{
    tancaAvis();
    m_rellotgeAvis.stop();
    std::function<void()> continua = std::exchange(m_continua, nullptr);
    if (!continua)
        return;
    // From the event loop: the leaving may destroy the terminal, and with it
    // the saves whose signal brought us here.
    QTimer::singleShot(0, this, std::move(continua));
}

void AvisSortida::queda()
{
    m_rellotgeAvis.stop();
    m_potAvisar = false;
    // The new language still comes, once the edits are saved.
    if (m_motiu != Motiu::canviaIdioma)
        m_continua = nullptr;
}

void AvisSortida::tancaAvis()
{
    if (QMessageBox *avis = m_avis) {
        m_avis = nullptr;
        avis->close();
    }
}

#include "moc_AvisSortida.cpp"
