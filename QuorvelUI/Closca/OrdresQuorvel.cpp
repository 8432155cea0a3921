/*
 * Builds the menu actions that open screens and sends each one through navega. The screen actions
 * come from the registry, while the settings action is made apart. They are enabled only while a
 * navigation state is set, so setNavegacio must be called before they work. navega does nothing
 * while a dialog is open.
 */
#include "Closca/OrdresQuorvel.h"

#include "Closca/NavegacioClosa.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Idioma.h"
#include "Kit/EstilKit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>

OrdresQuorvel::OrdresQuorvel(QWidget *finestra, QObject *parent)
    : QObject(parent)
    , m_finestra(finestra)
{
    m_configuracio = new QAction(::tr("Configuració…"), this);
    m_configuracio->setShortcut(tecla(QStringLiteral(",")));
    m_configuracio->setMenuRole(QAction::PreferencesRole);
    connect(m_configuracio, &QAction::triggered, this, [this] { navega(QStringLiteral("configuracio")); });

    m_pantalles = new QMenu(::tr("Pantalles"), finestra);
    for (const GrupPantalles &g : grupsPantalles()) {
        // The settings already have their own action with the preferences role, so their group
        // would repeat it.
        if (g.titol == QStringLiteral("Configuració"))
            continue;
        for (const Pantalla &p : g.pantalles) {
            QAction *a = boto(p);
            m_pantalles->addAction(a);
            m_accions.append(a);
        }
    }
    actualitza();
}

OrdresQuorvel::~OrdresQuorvel()
{
    // The menu is a child of the window and not of this object, so it needs deleting here.
    delete m_pantalles.data();
}

QKeySequence OrdresQuorvel::tecla(const QString &key)
{
    return QKeySequence(QStringLiteral("Ctrl+") + key);
}

QAction *OrdresQuorvel::boto(const Pantalla &p)
{
    // A title is data: an "&" in it ("S&P 500") is a letter, not a mnemonic.
    auto *a = new QAction(EstilKit::textLiteral(::tr(p.titol)), this);
    a->setObjectName(p.id);
    if (const auto k = drecera(p.id))
        a->setShortcut(tecla(*k));
    // Copied because the handler outlives the reference `p`.
    const QString id = p.id;
    connect(a, &QAction::triggered, this, [this, id] { navega(id); });
    return a;
}

void OrdresQuorvel::setNavegacio(NavegacioClosa *navegacio)
{
    m_navegacio = navegacio;
    actualitza();
}

void OrdresQuorvel::actualitza()
{
    const bool amb = !m_navegacio.isNull();
    m_configuracio->setEnabled(amb);
    for (QAction *a : std::as_const(m_accions))
        a->setEnabled(amb);
}

void OrdresQuorvel::navega(const QString &id)
{
    // A dialog in front of the window keeps its place.
    if (QApplication::activeModalWidget())
        return;
    if (m_finestra) {
        // The search covers nested children too, and a visible dialog blocks navigation even if it
        // is not modal.
        const auto dialegs = m_finestra->findChildren<QDialog *>();
        for (const QDialog *d : dialegs)
            if (d->isVisible())
                return;
    }
    if (!m_navegacio)
        return;
    // The state is emptied before the new screen is selected.
    m_navegacio->buida();
    m_navegacio->setSeleccio(id);
}

#include "moc_OrdresQuorvel.cpp"
