#include "Client/SessionManager.h"

#include "Client/CauDisc.h"
#include "Client/TempsEspera.h"
#include "Fonaments/Descodifica.h"
#include "Client/Xarxa.h"

#include <QTimer>

SessionError::SessionError(Cas c, int status, QString text)
    : m_cas(c)
    , m_status(status)
    , m_text(std::move(text))
{
    static const char *const noms[] = {"serverError", "frenat", "noPotEntrar", "invalidPassword", "calCodi"};
    m_what = QByteArray("SessionError.") + noms[int(c)];
    if (c == Cas::serverError)
        m_what += '(' + QByteArray::number(status) + ')';
    else if (!m_text.isEmpty())
        m_what += '(' + m_text.toUtf8() + ')';
}

namespace {

// The refusal of a log-in: every key optional; a key of another type makes
// the whole decode fail, which counts as a reply without any of them.
struct RefusLogin {
    std::optional<QString> error;
    std::optional<bool> calCodi;
    static RefusLogin descodifica(const Lector &l)
    {
        return {l.opcional<QString>("error"), l.opcional<bool>("cal_codi")};
    }
};

// The refusal of an account (403) or of a password-reset request (429): only
// the explanation is read, so that another member of the reply, whatever its
// type, never hides it.
struct RefusText {
    std::optional<QString> error;
    static RefusText descodifica(const Lector &l) { return {l.opcional<QString>("error")}; }
};

// A reply that does not decode counts as one without any of the keys.
template <typename Refus> Refus llegeixRefus(const QByteArray &cos)
{
    try {
        return descodificaJson<Refus>(cos);
    } catch (const ErrorDescodificacio &) {
        return {};
    }
}

QNetworkRequest peticioFormulari(const QUrl &url)
{
    QNetworkRequest req = Xarxa::peticio(url);
    req.setTransferTimeout(int(Xarxa::tempsEsperaPostActual().count()));
    req.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    req.setRawHeader("Accept", "application/json");
    // A 303 after a log-in is judged here, with the cookies it sets.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return req;
}

} // namespace

SessionManager::SessionManager(
    QUrl baseURL, KeychainStore keychain, QNetworkAccessManager *session, QObject *parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_session(session ? session : new QNetworkAccessManager(this))
    , m_keychain(std::move(keychain))
{
    Xarxa::validaAdrecaBase(m_baseURL);
}

std::optional<QNetworkCookie> SessionManager::galeta() const
{
    const auto galetes = cookieStorage()->cookiesForUrl(m_baseURL);
    for (const QNetworkCookie &c : galetes)
        if (c.name() == cookieName.toUtf8())
            return c;
    return std::nullopt;
}

std::optional<QByteArray> SessionManager::cookieValue() const
{
    if (auto c = galeta())
        return c->value();
    return std::nullopt;
}

bool SessionManager::isLoggedIn() const
{
    return galeta().has_value();
}

QCoro::Task<void> SessionManager::restoreSession()
{
    const std::optional<QString> valor = co_await m_keychain.load();
    if (!valor)
        co_return;
    QNetworkCookie c(cookieName.toUtf8(), valor->toUtf8());
    c.setDomain(m_baseURL.host());
    c.setPath(QStringLiteral("/"));
    c.setSecure(true);
    // No expiry: it lives for this run; the keychain carries it to the next.
    cookieStorage()->deleteCookie(c);
    cookieStorage()->insertCookie(c);
}

QString SessionManager::retallaCorreu(const QString &correu)
{
    auto blanc = [](QChar ch) { return ch == QLatin1Char('\t') || ch.category() == QChar::Separator_Space; };
    qsizetype i = 0, j = correu.size();
    while (i < j && blanc(correu.at(i)))
        ++i;
    while (j > i && blanc(correu.at(j - 1)))
        --j;
    return correu.mid(i, j - i);
}

QByteArray SessionManager::cosFormulari(const QList<std::pair<QString, QString>> &camps)
{
    return Xarxa::textQuery(camps);
}

QCoro::Task<void> SessionManager::login(QString correu, QString password, QString codi)
{
    if (auto vella = galeta())
        cookieStorage()->deleteCookie(*vella);

    const QString compte = retallaCorreu(correu);
    QList<std::pair<QString, QString>> camps;
    camps.append({QStringLiteral("password"), password});
    if (!compte.isEmpty())
        camps.append({QStringLiteral("correu"), compte});
    if (!codi.isEmpty())
        camps.append({QStringLiteral("codi"), codi});

    const Xarxa::RespostaHttp r = co_await Xarxa::envia(m_session,
        peticioFormulari(Xarxa::ambCami(m_baseURL, QStringLiteral("login"))), "POST", cosFormulari(camps));

    if (!r.esHttp())
        throw SessionError::invalidPassword();
    if (r.status == 429)
        throw SessionError::frenat(llegeixRefus<RefusLogin>(r.cos).error.value_or(QString()));
    if (r.status == 401)
        throw llegeixRefus<RefusLogin>(r.cos).calCodi.value_or(false) ? SessionError::calCodi()
                                                                      : SessionError::invalidPassword();
    if (r.status == 403) {
        const QString text = llegeixRefus<RefusText>(r.cos).error.value_or(QString());
        if (!text.isEmpty())
            throw SessionError::noPotEntrar(text);
    }
    if (r.status != 200 && r.status != 303)
        throw SessionError::serverError(r.status);

    // The jar already took the cookies as the reply arrived; make sure of it.
    const QUrl origen = r.url.isValid() ? r.url : m_baseURL;
    QList<QNetworkCookie> galetes;
    for (const auto &[nom, valor] : r.capcaleres)
        if (nom.compare("set-cookie", Qt::CaseInsensitive) == 0)
            galetes += QNetworkCookie::parseCookies(valor);
    cookieStorage()->setCookiesFromUrl(galetes, origen);

    const std::optional<QByteArray> valor = cookieValue();
    if (!valor)
        throw SessionError::invalidPassword();
    // A failed save only means the session is not kept past this run.
    co_await m_keychain.save(QString::fromUtf8(*valor));
    // Screens cached on disk for another account must not show to this one.
    CauDisc::adoptaCompte(compte.toLower());
}

QCoro::Task<void> SessionManager::demanaRestabliment(QString correu)
{
    QList<std::pair<QString, QString>> camps;
    camps.append({QStringLiteral("correu"), retallaCorreu(correu)});
    const Xarxa::RespostaHttp r = co_await Xarxa::envia(m_session,
        peticioFormulari(Xarxa::ambCami(m_baseURL, QStringLiteral("oblidat"))), "POST", cosFormulari(camps));
    if (!r.esHttp())
        throw SessionError::serverError(0);
    if (r.status == 200)
        co_return;
    if (r.status == 429)
        throw SessionError::frenat(llegeixRefus<RefusText>(r.cos).error.value_or(QString()));
    throw SessionError::serverError(r.status);
}

QCoro::Task<void> SessionManager::logout()
{
    if (const std::optional<QNetworkCookie> c = galeta()) {
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_baseURL, QStringLiteral("logout")));
        // Only the cookie being ended goes out, and nothing the reply sets
        // comes back into the jar.
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        req.setRawHeader("Cookie", cookieName.toUtf8() + '=' + c->value());
        // The header set by hand would go with a redirect wherever it led.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setTransferTimeout(int(Xarxa::tempsEsperaPostActual().count()));
        // Sent on its own; its outcome is not waited for.
        QNetworkReply *reply = m_session->post(req, QByteArray());
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        cookieStorage()->deleteCookie(*c);
    }
    co_await m_keychain.esborra();
}

#include "moc_SessionManager.cpp"
