#pragma once

// A screen the client does not draw itself: the backend's web page for a
// route, shown inside the window with the user's session already in it. The
// web application's own menus are hidden by an injected style sheet, and the
// view keeps the user inside the client: links to pages that exist natively
// go to the shell, links to other hosts open in the user's browser, a page
// that falls back to the log-in form ends the session.
//
// The view holds the session cookie, so its main frame only ever shows
// pages of the backend's own origin; any other scheme is refused.

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QNetworkCookieJar;
class QPushButton;
class QStackedLayout;
class QTimer;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

class PantallaWebView : public QWidget {
    Q_OBJECT
public:
    using NavegaANativa = std::function<void(const QString &)>;

    // `galetes` is the log-in session's cookie jar: the session cookie for
    // `baseURL` is copied from it before each load.
    PantallaWebView(QString ruta, QUrl baseURL, NavegaANativa onNavegaANativa,
        std::function<void()> onSessioCaducada, QNetworkCookieJar *galetes, QWidget *parent = nullptr);
    ~PantallaWebView() override;

    // A new route from the shell: loads it unless it is the one last asked for.
    void setRuta(const QString &ruta);
    const std::optional<QString> &rutaCarregada() const { return m_rutaCarregada; }

    // Opens an address in the user's browser; QDesktopServices unless a test
    // replaces it.
    void setObreExtern(std::function<void(const QUrl &)> obre) { m_obreExtern = std::move(obre); }

    QWebEngineView *web() const { return m_web; }

    // A page that fails, or gives no answer within the time limit, shows
    // the loaders' one-line error with a retry button instead of a blank
    // area. 60 s, as the page's request; tests shorten it.
    static void setLimitCarregaMs(int ms);
    static int limitCarregaMs();
    // The error line shown (empty while the page shows).
    QString error() const;
    QPushButton *botoTornaHoAProvar() const { return m_tornaHoAProvar; }
    // The retry button: the shell's route again, from the start.
    void tornaHoAProvar();

    // The address of a route under the base address.
    static QUrl adreca(const QString &ruta, const QUrl &baseURL);

    // Whether a navigation may go on in the view. A refused one may have been
    // handed to the shell or the browser instead.
    bool decideix(const QUrl &url, bool marcPrincipal);

    // The profile every web screen shares: private to this run (nothing on
    // disk), with the style sheet that hides the web application's menus.
    static QWebEngineProfile *perfil();
    // The script text that injects the style sheet.
    static QString scriptEstil();

Q_SIGNALS:
    // The page of a route has been asked for (after the cookies were set).
    void carregaDemanada(const QUrl &url);

private:
    void carrega(const QString &ruta);
    void canviCarrega(const QWebEngineLoadingInfo &info);
    void mostraError(const QString &text);
    bool mateixOrigen(const QUrl &url) const;

    QUrl m_baseURL;
    NavegaANativa m_onNavegaANativa;
    std::function<void()> m_onSessioCaducada;
    std::function<void(const QUrl &)> m_obreExtern;
    QPointer<QNetworkCookieJar> m_galetes;
    std::optional<QString> m_rutaCarregada;
    QWebEngineView *m_web = nullptr;
    QWebEnginePage *m_pagina = nullptr;
    quint64 m_generacio = 0;
    QStackedLayout *m_pila = nullptr;
    QWidget *m_panellError = nullptr;
    QLabel *m_textError = nullptr;
    QPushButton *m_tornaHoAProvar = nullptr;
    QTimer *m_limit = nullptr;
};
