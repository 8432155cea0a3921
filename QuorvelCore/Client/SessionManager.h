#pragma once

#include "Fonaments/KeychainStore.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <optional>

// The error of the log-in requests.
class SessionError : public std::exception {
public:
    enum class Cas {
        serverError, // a status the request does not expect (0: not an HTTP reply)
        frenat, // 429: too many attempts; text() is the backend's explanation or empty
        noPotEntrar, // 403 with an explanation: the account may not enter
        invalidPassword, // wrong e-mail or password, or no session cookie came
        calCodi, // the backend asks for the six-digit code
    };

    static SessionError serverError(int status) { return SessionError(Cas::serverError, status, {}); }
    static SessionError frenat(QString text) { return SessionError(Cas::frenat, 0, std::move(text)); }
    static SessionError noPotEntrar(QString text)
    {
        return SessionError(Cas::noPotEntrar, 0, std::move(text));
    }
    static SessionError invalidPassword() { return SessionError(Cas::invalidPassword, 0, {}); }
    static SessionError calCodi() { return SessionError(Cas::calCodi, 0, {}); }

    Cas cas() const { return m_cas; }
    int status() const { return m_status; }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const SessionError &o) const
    {
        return m_cas == o.m_cas && m_status == o.m_status && m_text == o.m_text;
    }

private:
    SessionError(Cas c, int status, QString text);
    Cas m_cas;
    int m_status;
    QString m_text;
    QByteArray m_what;
};

// Everything around the backend's session cookie `kol_session`: the network
// access manager that carries it on every request of the application, the
// log-in form, the password-reset request, the log-out, and the copy of the
// cookie's value in the keychain that lets a session survive a restart.
class SessionManager : public QObject {
    Q_OBJECT
public:
    static inline const QString cookieName = QStringLiteral("kol_session");

    // Throws Xarxa::AdrecaNoSegura for a base address that is neither https
    // nor loopback. Without `session`, builds its own network access manager
    // (with its own cookie jar).
    SessionManager(QUrl baseURL, KeychainStore keychain, QNetworkAccessManager *session = nullptr,
        QObject *parent = nullptr);

    const QUrl &baseURL() const { return m_baseURL; }
    // The network access manager of every backend request.
    QNetworkAccessManager *session() const { return m_session; }
    QNetworkCookieJar *cookieStorage() const { return m_session->cookieJar(); }

    // A session cookie is present (not necessarily still valid).
    bool isLoggedIn() const;
    // Puts the cookie saved in the keychain back into the cookie jar.
    QCoro::Task<void> restoreSession();
    // Logs in; on success the cookie is in the jar and its value in the
    // keychain. Throws SessionError or ErrorXarxa.
    QCoro::Task<void> login(QString correu, QString password, QString codi);
    // Asks the backend to mail a password-reset link.
    QCoro::Task<void> demanaRestabliment(QString correu);
    // Ends the session here at once and tells the backend without waiting
    // for it; the returned task ends when the keychain item is gone.
    QCoro::Task<void> logout();

    // Trims what the platform's white-space set without line breaks holds:
    // the tab and every Unicode space separator.
    static QString retallaCorreu(const QString &correu);
    // The form body of the log-in requests: fields in the order given,
    // percent-encoded ("+" included, which a form would read as a space).
    static QByteArray cosFormulari(const QList<std::pair<QString, QString>> &camps);

private:
    std::optional<QNetworkCookie> galeta() const;
    std::optional<QByteArray> cookieValue() const;

    QUrl m_baseURL;
    QNetworkAccessManager *m_session;
    KeychainStore m_keychain;
};
