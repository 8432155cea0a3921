#pragma once

// One main window: the log-in view or the shell, as the application record's
// log-in state says, with the menus that act on this window's shell.

#include <QMainWindow>
#include <QPointer>

class ClosaView;
class LoginView;
class OrdresActualitzacio;
class OrdresQuorvel;
class QuorvelApp;

class FinestraQuorvel : public QMainWindow {
    Q_OBJECT
public:
    explicit FinestraQuorvel(QuorvelApp &app, QWidget *parent = nullptr);

    // The current content: exactly one of the two is set.
    ClosaView *closa() const;
    LoginView *login() const;
    OrdresQuorvel *ordres() const { return m_ordres; }
    OrdresActualitzacio *ordresActualitzacio() const { return m_actualitzacio; }

private:
    void construeixMenus();
    void mostraContingut();

    QuorvelApp &m_app;
    QPointer<QWidget> m_contingut;
    OrdresQuorvel *m_ordres = nullptr;
    OrdresActualitzacio *m_actualitzacio = nullptr;
};
