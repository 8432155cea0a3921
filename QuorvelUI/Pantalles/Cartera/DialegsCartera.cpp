/*
 * Builds two small prompts and leaves it to the caller to show them. The name dialog closes itself
 * as accepted and then hands its text to a callback; the delete question is a message box whose
 * destructive button carries the callback. Cancelling either one runs no callback.
 */
#include "Pantalles/Cartera/DialegsCartera.h"

#include "Fonaments/Idioma.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

DialegNom::DialegNom(const QString &titol, const QString &etiqueta, const QString &placeholder,
    const QString &boto, const QString &inicial, std::function<void(QString)> accepta, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialegNom"));
    setWindowTitle(titol);
    auto *l = new QVBoxLayout(this);
    auto *t = new QLabel(titol, this);
    t->setTextFormat(Qt::PlainText);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    l->addWidget(t);
    auto *e = new QLabel(etiqueta, this);
    e->setTextFormat(Qt::PlainText);
    l->addWidget(e);
    m_camp = new QLineEdit(inicial, this);
    m_camp->setObjectName(QStringLiteral("nom"));
    m_camp->setPlaceholderText(placeholder);
    e->setBuddy(m_camp);
    l->addWidget(m_camp);
    auto *botons = new QDialogButtonBox(this);
    m_boto = botons->addButton(boto, QDialogButtonBox::AcceptRole);
    m_boto->setObjectName(QStringLiteral("accepta"));
    m_boto->setDefault(true);
    auto *cancel = botons->addButton(::tr("Cancel·la"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancella"));
    l->addWidget(botons);
    // The text is read before accept() and the callback runs last, so it finds the dialog already
    // closed. The text goes out untrimmed, and an empty one is passed on too, so the callback must
    // check it.
    connect(botons, &QDialogButtonBox::accepted, this, [this, accepta = std::move(accepta)] {
        const QString text = m_camp->text();
        accept();
        if (accepta)
            accepta(text);
    });
    connect(botons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(340);
}

QMessageBox *preguntaEsborrarCartera(const QString &name, std::function<void()> esborra, QWidget *parent)
{
    auto *m = new QMessageBox(parent);
    m->setObjectName(QStringLiteral("confirmaEsborrarCartera"));
    m->setIcon(QMessageBox::Warning);
    // As plain text, a name holding something like <b> is shown as typed instead of being read as
    // markup.
    m->setTextFormat(Qt::PlainText);
    m->setText(::tr("Esborrar la cartera «%@»?", name));
    m->setInformativeText(
        ::tr("S'hi esborren totes les posicions, l'historial i les connexions amb exchanges "
             "d'aquesta cartera, claus incloses. No es pot desfer."));
    auto *b = m->addButton(::tr("Esborra la cartera"), QMessageBox::DestructiveRole);
    b->setObjectName(QStringLiteral("esborra"));
    // Return must not delete.
    b->setAutoDefault(false);
    auto *cancel = m->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Return and Escape give the harmless
    // answer.
    m->setDefaultButton(cancel);
    m->setEscapeButton(cancel);
    QObject::connect(b, &QPushButton::clicked, m, [esborra = std::move(esborra)] {
        if (esborra)
            esborra();
    });
    // The box comes back not yet shown and without delete-on-close; it lives until `parent` goes
    // or the caller deletes it.
    return m;
}

#include "moc_DialegsCartera.cpp"
