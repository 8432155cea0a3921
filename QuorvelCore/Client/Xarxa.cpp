#include "Client/Xarxa.h"

#include "Client/APIError.h"
#include "CaminsBuild.h"

#include <QCoroFuture>
#include <QHostAddress>
#include <QPointer>
#include <QPromise>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace Xarxa {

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

    QNetworkReply *r = verb == "GET" ? nam->get(req)
        : verb == "POST"             ? nam->post(req, cos)
                                     : nam->sendCustomRequest(req, verb, cos);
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
    rellotge->start();

    // A reply destroyed with its manager ends the call too, with an error.
    co_await esperaFinal(r);
    if (!allibera.r)
        throw ErrorXarxa(
            QNetworkReply::OperationCanceledError, QStringLiteral("the network session has ended"));
    rellotge->stop();

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError e = r->error();
    if (esErrorDeTransport(e) || (e != QNetworkReply::NoError && !status.isValid()))
        throw ErrorXarxa(e, r->errorString(), r->property("quorvelTempsEsgotat").toBool(),
            r->property("quorvelCertificat").toBool());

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
