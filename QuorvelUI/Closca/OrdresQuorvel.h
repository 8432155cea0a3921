#pragma once

// The settings item and the screens menu: each switches the screen of its
// window through the window's navigation state, in registry order with the
// registry's shortcuts, whatever the user's sidebar order.

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;
class NavegacioClosa;
struct Pantalla;

class OrdresQuorvel : public QObject {
    Q_OBJECT
public:
    // `finestra`: the window whose menus these are; a dialog in front of it
    // keeps its place.
    explicit OrdresQuorvel(QWidget *finestra, QObject *parent = nullptr);
    // The screens menu goes with the commands.
    ~OrdresQuorvel() override;

    // The navigation state of the window's shell; none while it shows the
    // log-in view (every item is then disabled).
    void setNavegacio(NavegacioClosa *navegacio);
    NavegacioClosa *navegacio() const { return m_navegacio; }

    // "Configuració…" (Cmd+,), for the application menu.
    QAction *configuracio() const { return m_configuracio; }
    // The "Pantalles" menu: 23 items, no separators.
    QMenu *menuPantalles() const { return m_pantalles; }
    QList<QAction *> accionsPantalles() const { return m_accions; }

    // The action of every item.
    void navega(const QString &id);

    // Cmd is Ctrl and Ctrl is Meta here, so a macOS build keeps the keys.
    static QKeySequence tecla(const QString &key);

private:
    QAction *boto(const Pantalla &p);
    void actualitza();

    QWidget *m_finestra;
    QPointer<NavegacioClosa> m_navegacio;
    QAction *m_configuracio = nullptr;
    QPointer<QMenu> m_pantalles;
    QList<QAction *> m_accions;
};
