#pragma once

// The application record: the backend's base address fixed by the build,
// the one log-in session of the process, whether the windows show the shell
// or the log-in view, the interface language, and the main windows, which
// all share that log-in state while each has its own shell, client and
// navigation state.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>

class QApplication;
class QNetworkAccessManager;
class FinestraQuorvel;
class SessionManager;

class QuorvelApp : public QObject {
    Q_OBJECT
public:
    // The keychain item's service name.
    static inline const QString serveiSessio = QStringLiteral("local.quorvel.native.session");

    // The process's QApplication, made as the program starts it: whatever
    // has to be in place before Qt starts, then the names the settings and
    // the desktop know it by. Tests that check drawing under the program's
    // own start-up make theirs here too.
    static std::unique_ptr<QApplication> creaAplicacio(int &argc, char **argv);

    // The look of the whole application: the Fusion style in the palette of
    // the default theme (until a shell applies its terminal's) and the
    // application's icon.
    static void aplicaAspecte();

    // The backend's base address of this build; a literal that does not
    // parse as an https address of a host stops the application.
    static QUrl adrecaBuild();

    // `session`: the network access manager (and cookie store) of the
    // log-in session; by default the session manager builds its own.
    explicit QuorvelApp(QUrl baseURL = adrecaBuild(), QString servei = serveiSessio,
        QNetworkAccessManager *session = nullptr, QObject *parent = nullptr);
    ~QuorvelApp() override;

    // Puts a session saved in the keychain back; afterwards the windows show
    // the shell when a session cookie for the base address is present.
    QCoro::Task<void> inicia();

    const QUrl &baseURL() const { return m_baseURL; }
    SessionManager &session() const { return *m_session; }
    bool loggedIn() const { return m_loggedIn; }

    // The log-in view's callback: the windows show the shell.
    void onEntered();
    // The shell's callback: ends the session here and on the backend; the
    // windows show the log-in view.
    void onSessioCaducada();
    // The user logs out: every window's chart edits not saved yet go first,
    // and the session ends once they are saved or the user leaves them
    // anyway; choosing to stay in any window keeps the session.
    void tancaSessio();

    QString idioma() const;
    // Stores a new interface language; every window's content is rebuilt
    // in it, and the log-in state stays.
    void setIdioma(const QString &codi);

    // A new main window, shown.
    FinestraQuorvel *novaFinestra();
    QList<FinestraQuorvel *> finestres() const;

Q_SIGNALS:
    void loggedInCanviat(bool loggedIn);
    void idiomaCanviat(const QString &codi);

private:
    void setLoggedIn(bool si);

    QUrl m_baseURL;
    std::unique_ptr<SessionManager> m_session;
    bool m_loggedIn = false;
    QList<QPointer<FinestraQuorvel>> m_finestres;
};
