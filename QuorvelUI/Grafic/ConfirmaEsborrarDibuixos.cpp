/*
 * Builds a warning box and opens it without blocking; the answer arrives later through its
 * finished signal, and the deletion itself is left to the caller's callback.
 */
#include "Grafic/ConfirmaEsborrarDibuixos.h"

#include "Fonaments/Idioma.h"

#include <QMessageBox>
#include <QPushButton>

QMessageBox *confirmaEsborrarDibuixos(QWidget *pare, const QString &nomObjecte, std::function<void()> onEsborra)
{
    auto *m = new QMessageBox(pare);
    m->setObjectName(nomObjecte);
    m->setIcon(QMessageBox::Warning);
    m->setText(::tr("Segur que vols esborrar tots els dibuixos d'aquest símbol?"));
    QPushButton *esborra = m->addButton(::tr("Esborra-ho tot"), QMessageBox::DestructiveRole);
    esborra->setObjectName(QStringLiteral("esborra"));
    QPushButton *cancella = m->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    cancella->setObjectName(QStringLiteral("cancella"));
    // An auto-default button would take over Return while it has the focus; without that, Return
    // still goes to the cancel button.
    esborra->setAutoDefault(false);
    m->setDefaultButton(cancella);
    m->setEscapeButton(cancella);
    QObject::connect(m, &QMessageBox::finished, m, [m, esborra, onEsborra = std::move(onEsborra)] {
        const bool fet = m->clickedButton() == esborra;
        // Deletion is only queued here, so the box and the callback captured in this lambda still
        // exist while the callback runs below.
        m->deleteLater();
        if (fet && onEsborra)
            onEsborra();
    });
    m->open();
    return m;
}
