#include "Client/Xarxa.h"

#include "Client/APIError.h"
#include "Client/TempsEspera.h"
#include "CaminsBuild.h"

#include <QCoroFuture>
#include <QHostAddress>
#include <QPointer>
#include <QPromise>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace Xarxa {

namespace {
std::atomic<qint64> g_tempsEsperaPost{tempsEsperaPost.count()};
} // namespace

std::chrono::milliseconds tempsEsperaPostActual()
{
    return std::chrono::milliseconds(g_tempsEsperaPost.load(std::memory_order_relaxed));
}

void setTempsEsperaPost(std::chrono::milliseconds t)
{
    const qint64 ms = t.count() > 0 ? qint64(t.count()) : qint64(tempsEsperaPost.count());
    g_tempsEsperaPost.store(ms, std::memory_order_relaxed);
}

QByteArray RespostaHttp::capcalera(const QByteArray &nom) const
{
    for (const auto &[n, v] : capcaleres)
        if (n.compare(nom, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QString RespostaHttp::tipusMime() const
{
    const qsizetype punt = tipus.indexOf(';');
    return QString::fromLatin1(punt < 0 ? tipus : tipus.left(punt)).trimmed().toLower();
}

bool esLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

void validaAdrecaBase(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty())
        throw AdrecaNoSegura("the backend address is not a valid URL");
    if (base.scheme() == QLatin1String("https"))
        return;
    if (base.scheme() == QLatin1String("http") && esLoopback(base))
        return;
    throw AdrecaNoSegura("the backend address must use https");
}

QUrl ambCami(const QUrl &base, const QString &cami)
{
    QUrl u = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString p = u.path(QUrl::FullyDecoded);
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    p += cami.startsWith(QLatin1Char('/')) ? cami.mid(1) : cami;
    u.setPath(p, QUrl::DecodedMode);
    return u;
}

QByteArray textQuery(const QList<std::pair<QString, QString>> &items)
{
    QByteArray q;
    for (const auto &[nom, valor] : items) {
        if (!q.isEmpty())
            q += '&';
        q += QUrl::toPercentEncoding(nom) + '=' + QUrl::toPercentEncoding(valor);
    }
    return q;
}

QUrl ambQuery(QUrl url, const QList<std::pair<QString, QString>> &items)
{
    if (!items.isEmpty())
        url.setQuery(QString::fromLatin1(textQuery(items)), QUrl::StrictMode);
    return url;
}

namespace {

#ifdef QUORVEL_CERT_LOCAL
const QList<QSslCertificate> &certificatsLocals()
{
    static const QList<QSslCertificate> c = QSslCertificate::fromPath(QStringLiteral(QUORVEL_CERT_LOCAL));
    return c;
}
#endif

// A body that can be read once only. Qt resends a request whose connection
// closes before the answer arrives, POSTs included; to do so it rewinds the
// body, and this one refuses, so that the reply fails instead of reaching
// the server a second time.
class CosUnic : public QIODevice {
public:
    explicit CosUnic(QByteArray dades)
        : m_dades(std::move(dades))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        return m_dades.size() - m_llegits + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return m_llegits >= m_dades.size(); }

protected:
    qint64 readData(char *dades, qint64 maxim) override
    {
        const qint64 n = std::min(maxim, qint64(m_dades.size()) - m_llegits);
        if (n <= 0)
            return -1;
        std::memcpy(dades, m_dades.constData() + m_llegits, size_t(n));
        m_llegits += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_dades;
    qint64 m_llegits = 0;
};

// Requests that only read may be sent again; any other may change state.
bool canviaEstat(const QByteArray &verb)
{
    return verb != "GET" && verb != "HEAD" && verb != "OPTIONS";
}

bool esErrorDeTransport(QNetworkReply::NetworkError e)
{
    // Qt numbers the failures of the connection itself below 100 and those
    // of a proxy from 101 to 199; the rest describe an HTTP status.
    return e != QNetworkReply::NoError && int(e) < 200;
}

} // namespace

QNetworkRequest peticio(const QUrl &url)
{
    QNetworkRequest req(url);
    // Qt would follow a redirect to another host and send it the Cookie
    // header made for this one: redirects stay within the request's origin.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
#ifdef QUORVEL_CERT_LOCAL
    if (esLoopback(url) && !certificatsLocals().isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(certificatsLocals());
        req.setSslConfiguration(ssl);
    }
#endif
    return req;
}

QCoro::Task<RespostaHttp> envia(
    QNetworkAccessManager *nam, QNetworkRequest req, QByteArray verb, QByteArray cos)
{
    // Qt's own transfer time-out ends a reply with the same code as an
    // abort; the timer below marks the reply before aborting it instead.
    const int ms = req.transferTimeout() > 0 ? req.transferTimeout() : int(tempsEsperaPerDefecte.count());
    req.setTransferTimeout(0);

    const bool unic = canviaEstat(verb);
    QNetworkReply *r = nullptr;
    if (!unic) {
        r = verb == "GET" ? nam->get(req) : nam->sendCustomRequest(req, verb, cos);
    } else {
        // Sent once (see CosUnic). Qt would otherwise copy the body into a
        // buffer it can rewind. HTTP/2 takes another path for resending,
        // which this guard has not been proven against: HTTP/1.1 it is.
        req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        req.setHeader(QNetworkRequest::ContentLengthHeader, cos.size());
        auto *cosUnic = new CosUnic(std::move(cos));
        r = nam->sendCustomRequest(req, verb, cosUnic);
        cosUnic->setParent(r);
    }
    // The reply is the manager's child: it may be gone if the manager went first.
    struct Allibera {
        QPointer<QNetworkReply> r;
        ~Allibera()
        {
            if (r)
                r->deleteLater();
        }
    } allibera{r};

    auto *rellotge = new QTimer(r);
    rellotge->setSingleShot(true);
    rellotge->setInterval(ms);
    QObject::connect(rellotge, &QTimer::timeout, r, [r] {
        r->setProperty("quorvelTempsEsgotat", true);
        r->abort();
    });
    // Qt ends a refused certificate with the same code as a failed TLS
    // set-up; only the first is the server's own doing.
    QObject::connect(r, &QNetworkReply::sslErrors, r, [r] { r->setProperty("quorvelCertificat", true); });
    // A transfer time-out: no byte in either direction for that long.
    QObject::connect(r, &QNetworkReply::downloadProgress, rellotge, qOverload<>(&QTimer::start));
    QObject::connect(r, &QNetworkReply::uploadProgress, rellotge, qOverload<>(&QTimer::start));
    // Whether any of the body left: a time-out after that leaves the outcome
    // open.
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [r](qint64 enviats, qint64 total) {
        if (enviats > 0 || total == 0)
            r->setProperty("quorvelCosEnviat", true);
    });
    rellotge->start();

    // A reply destroyed with its manager ends the call too, with an error.
    co_await esperaFinal(r);
    if (!allibera.r)
        throw ErrorXarxa(
            QNetworkReply::OperationCanceledError, QStringLiteral("the network session has ended"));
    rellotge->stop();

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError e = r->error();
    if (esErrorDeTransport(e) || (e != QNetworkReply::NoError && !status.isValid())) {
        const bool tempsEsgotat = r->property("quorvelTempsEsgotat").toBool();
        // The connection closed before the answer (Qt's refused resend ends
        // the same way), or the wait ran out once the body had left: the
        // server may have acted on the request.
        const bool incert = unic && !status.isValid()
            && (e == QNetworkReply::RemoteHostClosedError || e == QNetworkReply::ContentReSendError
                || (tempsEsgotat && r->property("quorvelCosEnviat").toBool()));
        throw ErrorXarxa(
            e, r->errorString(), tempsEsgotat, r->property("quorvelCertificat").toBool(), incert);
    }

    RespostaHttp resposta;
    resposta.status = status.isValid() ? status.toInt() : 0;
    resposta.cos = r->readAll();
    resposta.url = r->url();
    resposta.redireccio = r->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    resposta.tipus = r->rawHeader("Content-Type");
    resposta.capcaleres = r->rawHeaderPairs();
    co_return resposta;
}

QCoro::Task<void> esperaFinal(QNetworkReply *r)
{
    auto acabada = std::make_shared<QPromise<void>>();
    acabada->start();
    const auto acaba = [acabada] {
        if (!acabada->future().isFinished())
            acabada->finish();
    };
    QObject::connect(r, &QNetworkReply::finished, acaba);
    QObject::connect(r, &QObject::destroyed, acaba);
    if (r->isFinished())
        acaba();
    co_await acabada->future();
}

} // namespace Xarxa
