#include "Closca/PantallaWebView.h"

#include "CaminsBuild.h"
#include "Client/APIError.h"
#include "Client/SessionManager.h"
#include "Client/Xarxa.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Idioma.h"
#include "Kit/EtiquetaAjustada.h"
#include "Kit/FormatsKit.h"
#include "Kit/PantallaBase.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPushButton>
#include <QSslCertificate>
#include <QStackedLayout>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <cctype>
#include <charconv>
#include <memory>

namespace {

// How long a load waits for the cookie store to confirm the session cookie
// before it goes ahead anyway.
constexpr int esperaGaletesMs = 3000;

int limitCarrega = 60000;

// The failure of a page load as the backend client would have thrown it,
// so that the line shown is the loaders' own.
std::exception_ptr falladaDe(const QWebEngineLoadingInfo &info)
{
    const int codi = info.errorCode();
    const QString descripcio = info.errorString();
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return std::make_exception_ptr(APIError::server(QStringLiteral("HTTP %1").arg(codi)));
    QNetworkReply::NetworkError x = info.errorDomain() == QWebEngineLoadingInfo::DnsErrorDomain
        ? QNetworkReply::HostNotFoundError
        : info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain ? QNetworkReply::ProtocolFailure
                                                                       : QNetworkReply::UnknownServerError;
    bool certificat = false;
    switch (codi) {
    case -102: // connection refused
        x = QNetworkReply::ConnectionRefusedError;
        break;
    case -105: // name not resolved
    case -137: // name resolution failed
        x = QNetworkReply::HostNotFoundError;
        break;
    case -7: // timed out
    case -118: // connection timed out
        x = QNetworkReply::TimeoutError;
        break;
    case -106: // internet disconnected
    case -109: // address unreachable
        x = QNetworkReply::NetworkSessionFailedError;
        break;
    case -100: // connection closed
    case -101: // connection reset
        x = QNetworkReply::RemoteHostClosedError;
        break;
    default:
        // Chromium's certificate errors are -200 to -299.
        if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain
            || (codi <= -200 && codi > -300)) {
            x = QNetworkReply::SslHandshakeFailedError;
            certificat = true;
        }
        break;
    }
    return std::make_exception_ptr(ErrorXarxa(x, descripcio, false, certificat));
}

const QString estilMenus = QStringLiteral(
    ".lateral, .barra-mobil, .fons-menu, .plega, .obre-menu { display: none !important; }");

bool certificatDeConfianca(const QUrl &url, const QList<QSslCertificate> &cadena)
{
#ifdef QUORVEL_CERT_LOCAL
    // The local stand-in's own certificate, on loopback addresses only.
    static const QList<QSslCertificate> locals = QSslCertificate::fromPath(QStringLiteral(QUORVEL_CERT_LOCAL));
    return Xarxa::esLoopback(url) && !cadena.isEmpty() && locals.contains(cadena.first());
#else
    Q_UNUSED(url);
    Q_UNUSED(cadena);
    return false;
#endif
}

// Decimal digits with an optional sign, within the signed 64-bit range.
bool esEnter(const QString &text)
{
    QByteArray b = text.toLatin1();
    if (b.startsWith('+'))
        b.remove(0, 1);
    if (b.isEmpty() || b.startsWith('+') || (b.startsWith('-') && (b.size() == 1 || !std::isdigit(uchar(b[1])))))
        return false;
    qint64 v = 0;
    const char *fi = b.constData() + b.size();
    const auto r = std::from_chars(b.constData(), fi, v);
    return r.ec == std::errc() && r.ptr == fi;
}

std::optional<QString> item(const QUrlQuery &q, const QString &nom)
{
    if (!q.hasQueryItem(nom))
        return std::nullopt;
    return q.queryItemValue(nom, QUrl::FullyDecoded);
}

// The page of a web screen. A request for a new window is taken by a
// throw-away page that only reads the address; the view then decides.
class PaginaWeb : public QWebEnginePage {
public:
    using Decideix = std::function<bool(const QUrl &, bool)>;
    PaginaWeb(QWebEngineProfile *perfil, Decideix decideix, std::function<void(const QUrl &)> finestraNova,
        QObject *parent)
        : QWebEnginePage(perfil, parent)
        , m_decideix(std::move(decideix))
        , m_finestraNova(std::move(finestraNova))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool principal) override
    {
        return m_decideix(url, principal);
    }
    QWebEnginePage *createWindow(WebWindowType) override;

private:
    Decideix m_decideix;
    std::function<void(const QUrl &)> m_finestraNova;
};

class PaginaFinestraNova : public QWebEnginePage {
public:
    PaginaFinestraNova(QWebEngineProfile *perfil, std::function<void(const QUrl &)> adreca, QObject *parent)
        : QWebEnginePage(perfil, parent)
        , m_adreca(std::move(adreca))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (m_adreca) {
            const auto adreca = std::move(m_adreca);
            m_adreca = nullptr;
            adreca(url);
        }
        deleteLater();
        return false;
    }

private:
    std::function<void(const QUrl &)> m_adreca;
};

QWebEnginePage *PaginaWeb::createWindow(WebWindowType)
{
    return new PaginaFinestraNova(profile(), m_finestraNova, this);
}

} // namespace

QString PantallaWebView::scriptEstil()
{
    // The sheet holds no quote or backslash, so it stands as a literal as it is.
    // At document creation the root element may not exist yet: the sheet
    // goes in as soon as it does, before anything is drawn.
    return QStringLiteral("var s = document.createElement('style'); s.textContent = \"") + estilMenus
        + QStringLiteral("\"; if (document.documentElement) document.documentElement.appendChild(s); "
                         "else new MutationObserver(function (m, o) { if (document.documentElement) { "
                         "o.disconnect(); document.documentElement.appendChild(s); } })"
                         ".observe(document, {childList: true});");
}

QWebEngineProfile *PantallaWebView::perfil()
{
    static QPointer<QWebEngineProfile> p;
    if (!p) {
        // Off the record: the session cookie never reaches the disk.
        p = new QWebEngineProfile(QCoreApplication::instance());
        QWebEngineScript s;
        s.setName(QStringLiteral("amaga-menus"));
        s.setInjectionPoint(QWebEngineScript::DocumentCreation);
        s.setRunsOnSubFrames(false);
        s.setWorldId(QWebEngineScript::ApplicationWorld);
        s.setSourceCode(scriptEstil());
        p->scripts()->insert(s);
    }
    return p;
}

PantallaWebView::PantallaWebView(QString ruta, QUrl baseURL, NavegaANativa onNavegaANativa,
    std::function<void()> onSessioCaducada, QNetworkCookieJar *galetes, QWidget *parent)
    : QWidget(parent)
    , m_baseURL(std::move(baseURL))
    , m_onNavegaANativa(std::move(onNavegaANativa))
    , m_onSessioCaducada(std::move(onSessioCaducada))
    , m_obreExtern([](const QUrl &u) { QDesktopServices::openUrl(u); })
    , m_galetes(galetes)
{
    m_pila = new QStackedLayout(this);
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_web = new QWebEngineView(this);
    QPointer<PantallaWebView> viu(this);
    m_pagina = new PaginaWeb(
        perfil(), [this](const QUrl &u, bool principal) { return decideix(u, principal); },
        [viu](const QUrl &u) {
            // A link that asks for a new window: the same rules, in this view.
            if (viu && viu->decideix(u, true))
                viu->m_web->load(u);
        },
        m_web);
    m_pagina->setBackgroundColor(Qt::transparent);
    connect(m_pagina, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError &e) {
        auto error = e;
        if (certificatDeConfianca(error.url(), error.certificateChain()))
            error.acceptCertificate();
        else
            error.rejectCertificate();
    });
    m_web->setPage(m_pagina);
    m_pila->addWidget(m_web);

    // The loaders' error state: the line, centred, over its retry button.
    m_panellError = new QWidget(this);
    m_panellError->setObjectName(QStringLiteral("errorWeb"));
    auto *columna = new QVBoxLayout(m_panellError);
    columna->setSpacing(10);
    columna->addStretch(1);
    m_textError = new EtiquetaAjustada(m_panellError);
    m_textError->setAlignment(Qt::AlignCenter);
    m_textError->setMaximumWidth(520);
    columna->addWidget(m_textError, 0, Qt::AlignHCenter);
    m_tornaHoAProvar = new QPushButton(::tr("Torna-ho a provar"), m_panellError);
    m_tornaHoAProvar->setObjectName(QStringLiteral("tornaHoAProvar"));
    m_tornaHoAProvar->setAutoDefault(false);
    connect(m_tornaHoAProvar, &QPushButton::clicked, this, &PantallaWebView::tornaHoAProvar);
    columna->addWidget(m_tornaHoAProvar, 0, Qt::AlignHCenter);
    columna->addStretch(1);
    m_pila->addWidget(m_panellError);
    m_pila->setCurrentWidget(m_web);

    // A page that never answers ends at the limit, as a timed-out request.
    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, [this] {
        m_web->stop();
        mostraError(PantallaBaseNucli::missatge(std::make_exception_ptr(
            ErrorXarxa(QNetworkReply::TimeoutError, QStringLiteral("Operation timed out"), true))));
    });
    connect(m_pagina, &QWebEnginePage::loadingChanged, this, &PantallaWebView::canviCarrega);
    carrega(ruta);
}

void PantallaWebView::setLimitCarregaMs(int ms)
{
    limitCarrega = ms;
}

int PantallaWebView::limitCarregaMs()
{
    return limitCarrega;
}

QString PantallaWebView::error() const
{
    return m_pila->currentWidget() == m_panellError ? m_textError->text() : QString();
}

void PantallaWebView::mostraError(const QString &text)
{
    m_limit->stop();
    m_textError->setText(text);
    m_pila->setCurrentWidget(m_panellError);
}

void PantallaWebView::tornaHoAProvar()
{
    carrega(m_rutaCarregada.value_or(QString()));
}

void PantallaWebView::canviCarrega(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_limit->start(limitCarrega);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_limit->stop();
        m_pila->setCurrentWidget(m_web);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_limit->stop();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // A load cut short by a newer one is no failure.
        if (info.errorCode() == -3)
            break;
        mostraError(PantallaBaseNucli::missatge(falladaDe(info)));
        break;
    }
}

PantallaWebView::~PantallaWebView() = default;

void PantallaWebView::setRuta(const QString &ruta)
{
    if (m_rutaCarregada != ruta)
        carrega(ruta);
}

QUrl PantallaWebView::adreca(const QString &ruta, const QUrl &baseURL)
{
    const QStringList peces = ruta.split(QLatin1Char('?'), Qt::SkipEmptyParts);
    const QString cami = peces.isEmpty() ? QString() : peces.first();
    QUrl u = baseURL;
    if (!cami.isEmpty() && cami != QLatin1String(".")) {
        QString p = u.path(QUrl::FullyEncoded);
        if (!p.endsWith(QLatin1Char('/')))
            p += QLatin1Char('/');
        // One path component: a "/" inside it stays in it.
        p += QString::fromLatin1(QUrl::toPercentEncoding(cami));
        u.setPath(p, QUrl::StrictMode);
    }
    if (peces.size() == 2) {
        QUrl amb = u;
        amb.setQuery(peces[1], QUrl::StrictMode);
        if (amb.isValid())
            u = amb;
    }
    return u;
}

void PantallaWebView::carrega(const QString &ruta)
{
    m_rutaCarregada = ruta;
    m_pila->setCurrentWidget(m_web);
    const quint64 generacio = ++m_generacio;
    const QUrl url = adreca(ruta, m_baseURL);

    QList<QNetworkCookie> sessio;
    if (m_galetes)
        for (const QNetworkCookie &c : m_galetes->cookiesForUrl(m_baseURL))
            if (QString::fromLatin1(c.name()) == SessionManager::cookieName)
                sessio.append(c);

    QPointer<PantallaWebView> viu(this);
    auto fet = std::make_shared<bool>(false);
    auto carregaAra = [viu, generacio, url, fet] {
        if (*fet)
            return;
        *fet = true;
        // A newer route, or the view gone: this load is superseded.
        if (!viu || viu->m_generacio != generacio)
            return;
        Q_EMIT viu->carregaDemanada(url);
        // The limit runs from the request, whatever the engine reports.
        viu->m_limit->start(limitCarrega);
        viu->m_web->load(url);
    };
    if (sessio.isEmpty()) {
        carregaAra();
        return;
    }
    // Setting a cookie reports no completion: wait until the store says it
    // holds each one (or, if it never says so, go ahead after a while).
    QWebEngineCookieStore *magatzem = perfil()->cookieStore();
    auto pendents = std::make_shared<QList<QByteArray>>();
    for (const QNetworkCookie &c : sessio)
        pendents->append(c.name() + '=' + c.value());
    auto connexio = std::make_shared<QMetaObject::Connection>();
    *connexio = connect(magatzem, &QWebEngineCookieStore::cookieAdded, this,
        [pendents, connexio, carregaAra](const QNetworkCookie &c) {
            pendents->removeAll(c.name() + '=' + c.value());
            if (pendents->isEmpty()) {
                QObject::disconnect(*connexio);
                carregaAra();
            }
        });
    QTimer::singleShot(esperaGaletesMs, this, [connexio, carregaAra] {
        QObject::disconnect(*connexio);
        carregaAra();
    });
    for (QNetworkCookie c : sessio) {
        if (c.domain().isEmpty())
            c.setDomain(m_baseURL.host());
        magatzem->setCookie(c, m_baseURL);
    }
}

bool PantallaWebView::mateixOrigen(const QUrl &url) const
{
    return url.scheme() == m_baseURL.scheme() && url.host() == m_baseURL.host()
        && url.port(-1) == m_baseURL.port(-1);
}

bool PantallaWebView::decideix(const QUrl &url, bool marcPrincipal)
{
    if (!marcPrincipal)
        return true;
    if (url.isEmpty())
        return true;
    const QString esquema = url.scheme();
    const bool web = esquema == QLatin1String("http") || esquema == QLatin1String("https");
    // Other schemes (file, data, javascript, custom) never load here.
    if (!web)
        return false;
    if (url.host() != m_baseURL.host() || url.port(-1) != m_baseURL.port(-1)) {
        // Another site: the user's browser, and only a well-formed address.
        const QUrl estricta(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
        if (estricta.isValid() && !estricta.host().isEmpty() && m_obreExtern)
            m_obreExtern(estricta);
        return false;
    }
    // The backend's host without its TLS: the session is not taken there.
    if (!mateixOrigen(url))
        return false;

    const QString darrer = url.path().section(QLatin1Char('/'), -1);
    const QUrlQuery q(url);
    auto nativa = [this](const QString &id) {
        if (m_onNavegaANativa)
            m_onNavegaANativa(id);
        return false;
    };
    if (darrer == QLatin1String("terminal") || darrer == QLatin1String("terminal-grafic")
        || darrer == QLatin1String("grafic"))
        return nativa(QStringLiteral("terminal"));
    if (darrer == QLatin1String("valor")) {
        const auto t = item(q, QStringLiteral("t"));
        if (t && !t->isEmpty())
            return nativa(QStringLiteral("valor?t=") + perQuery(*t));
    }
    if (darrer == QLatin1String("fons-fitxa")) {
        const auto t = item(q, QStringLiteral("t"));
        if (t && !t->isEmpty())
            return nativa(QStringLiteral("fons-fitxa?t=") + perQuery(*t) + QStringLiteral("&isin=")
                + perQuery(item(q, QStringLiteral("isin")).value_or(QString())));
    }
    if (darrer == QLatin1String("risc")) {
        const auto mena = item(q, QStringLiteral("mena"));
        const auto clau = item(q, QStringLiteral("clau"));
        if (mena && clau)
            return nativa(
                QStringLiteral("risc?mena=") + perQuery(*mena) + QStringLiteral("&clau=") + perQuery(*clau));
    }
    if (darrer == QLatin1String("moviments")) {
        const auto p = item(q, QStringLiteral("posicio"));
        if (p && esEnter(*p))
            return nativa(QStringLiteral("moviments?posicio=") + *p);
    }
    const bool propia = m_rutaCarregada && m_rutaCarregada->section(QLatin1Char('?'), 0, 0) == darrer;
    if (!propia) {
        for (const auto &g : grupsPantalles())
            for (const auto &p : g.pantalles)
                if (p.nativa && p.ruta == darrer)
                    return nativa(p.id);
    }
    if (darrer == QLatin1String("login")) {
        if (m_onSessioCaducada)
            m_onSessioCaducada();
        return false;
    }
    return true;
}

#include "moc_PantallaWebView.cpp"
