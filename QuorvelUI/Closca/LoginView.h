#pragma once

// The whole content of a main window while nobody is logged in: e-mail and
// password against the backend's log-in form, the six-digit code when the
// backend asks for one, the password-reset request and the sign-up link.
// It reaches the backend only through the session manager.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SessionManager;

class LoginView : public QWidget {
    Q_OBJECT
public:
    // The settings key of the last e-mail typed.
    static inline const QString clauCorreu = QStringLiteral("login.correu");

    // The logo on the backend, and the height it is shown at.
    static constexpr const char *camiLogo = "/static/logo/quorvel-fosc.png";
    static constexpr int altLogo = 32;

    LoginView(SessionManager &session, std::function<void()> onEntered, QWidget *parent = nullptr);

    // The logo's place: the product name until the image has come.
    QLabel *marca() const { return m_marca; }

    // The widgets, for the window's focus chain and for tests.
    QLineEdit *campCorreu() const { return m_correu; }
    QLineEdit *campContrasenya() const { return m_password; }
    QLineEdit *campCodi() const { return m_codi; }
    QPushButton *botoEntra() const { return m_entra; }
    QPushButton *botoOblidat() const { return m_oblidat; }
    // The failure and notice lines as shown; empty while hidden.
    QString error() const;
    QString avis() const;
    bool calCodi() const { return m_calCodi; }
    bool enviant() const { return m_enviant; }

    // The two actions, as the buttons and Return start them. Each obeys the
    // guard of its button: nothing starts while a request runs, and the
    // log-in needs a password.
    void entra();
    void oblidat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<void> fesEntra();
    QCoro::Task<void> fesOblidat();
    void setError(const std::optional<QString> &text);
    void setAvis(const std::optional<QString> &text);
    void setEnviant(bool enviant);
    void actualitzaBotons();

    SessionManager &m_session;
    std::function<void()> m_onEntered;
    bool m_calCodi = false;
    bool m_enviant = false;
    bool m_logoDemanat = false;

    QLabel *m_marca = nullptr;
    QLineEdit *m_correu = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_codi = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_avis = nullptr;
    QPushButton *m_entra = nullptr;
    QPushButton *m_oblidat = nullptr;
    QLabel *m_alta = nullptr;
};
