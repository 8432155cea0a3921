#include "Terminal/AvisSortida.h"

#include "Fonaments/Idioma.h"
#include "Terminal/DesaEdicions.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

AvisSortida::AvisSortida(DesaEdicions *desa, QWidget *finestra, QObject *parent)
    : QObject(parent)
    , m_desa(desa)
    , m_finestra(finestra)
{
    finestra->installEventFilter(this);
    connect(desa, &DesaEdicions::estatCanviat, this, &AvisSortida::segueix);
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
    if (!m_desa->dibuixosSenseDesar())
        return QObject::eventFilter(o, e);
    // Whatever still waits for its pause goes now; the window stays open
    // until it is through or the user leaves anyway.
    m_desa->desaAra();
    if (!m_desa->dibuixosSenseDesar())
        return QObject::eventFilter(o, e);
    e->ignore();
    mostra();
    return true;
}

void AvisSortida::mostra()
{
    if (m_avis) {
        m_avis->raise();
        return;
    }
    auto *avis = new QMessageBox(QMessageBox::Warning, ::tr("Dibuixos sense desar"),
        ::tr("Els dibuixos de %@ encara no s'han desat.",
            m_desa->simbolsSenseDesar().join(QStringLiteral(", "))),
        QMessageBox::NoButton, m_finestra);
    avis->setTextFormat(Qt::PlainText);
    avis->setInformativeText(::tr("Es continua provant de desar-los. Si surts ara, es perdran."));
    QPushButton *surt = avis->addButton(::tr("Surt igualment"), QMessageBox::DestructiveRole);
    QPushButton *queda = avis->addButton(::tr("No surtis"), QMessageBox::RejectRole);
    // Return must not throw the drawings away.
    surt->setAutoDefault(false);
    avis->setDefaultButton(queda);
    avis->setEscapeButton(queda);
    avis->setAttribute(Qt::WA_DeleteOnClose);
    connect(surt, &QPushButton::clicked, this, &AvisSortida::deixaSortir);
    m_avis = avis;
    avis->open();
}

void AvisSortida::segueix()
{
    // The saves went through while the warning was open: nothing is lost.
    if (m_avis && !m_desa->dibuixosSenseDesar())
        deixaSortir();
}

void AvisSortida::deixaSortir()
{
    if (m_avis)
        m_avis->close();
    m_deixa = true;
    if (m_finestra)
        m_finestra->close();
}
