#pragma once

// The account block: log out, delete the account for good. Log-out first
// waits for the window's before-leaving hook; both end by emptying the
// screen caches and handing over to the session-expiry handler.
//
// The deletion asks for the password in a dialog of its own, built for each
// opening and deleted when it closes: Return never deletes, Escape cancels,
// and the typed password lives only in its masked field and in the request.

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QLabel;
class QLineEdit;
class QPushButton;

class DialegEsborraCompte : public QDialog {
    Q_OBJECT
public:
    explicit DialegEsborraCompte(QWidget *parent = nullptr);
    QLineEdit *contrasenya() const { return m_contrasenya; }
    QPushButton *botoEsborra() const { return m_esborra; }
    QPushButton *botoCancella() const { return m_cancella; }
    void done(int r) override;

Q_SIGNALS:
    // The delete button, with what was typed (the field is already empty).
    void esborra(const QString &contrasenya);

private:
    QLineEdit *m_contrasenya;
    QPushButton *m_esborra;
    QPushButton *m_cancella;
};

class SeccioCompte : public QWidget {
    Q_OBJECT
public:
    SeccioCompte(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, bool ambTitol,
        QWidget *parent = nullptr);

    void surt();
    // Opens the password dialog.
    void demanaEsborrar();
    bool ocupat() const { return m_ocupat; }
    QString error() const;
    QPushButton *botoSurt() const { return m_surt; }
    QPushButton *botoEsborra() const { return m_esborra; }
    DialegEsborraCompte *dialeg() const { return m_dialeg; }

Q_SIGNALS:
    void ocupatCanviat(bool ocupat);

private:
    void setOcupat(bool si);
    void esborra(const QString &contrasenya);

    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    QPushButton *m_surt;
    QPushButton *m_esborra;
    QLabel *m_error;
    QPointer<DialegEsborraCompte> m_dialeg;
    bool m_ocupat = false;
};
