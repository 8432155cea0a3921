#pragma once

// The plumbing shared by the backend client and the log-in session: how a
// request URL is formed, how a request is configured and sent, and what comes
// back.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace Xarxa {

// Requests without a time-out of their own wait this long for the next byte
// (the platform's usual default); POST requests set theirs explicitly.
inline constexpr std::chrono::milliseconds tempsEsperaPerDefecte{60000};
inline constexpr std::chrono::milliseconds tempsEsperaPost{60000};

// The reply of one request as the checks read it.
struct RespostaHttp {
    int status = 0; // 0: not an HTTP reply
    QByteArray cos;
    QUrl url; // where the reply finally came from (after redirects)
    QUrl redireccio; // the target of a redirect that was not followed
    QByteArray tipus; // the Content-Type header, as sent
    QList<QNetworkReply::RawHeaderPair> capcaleres;

    bool esHttp() const { return status > 0; }
    // A header value; names match without regard to case. Absent: empty.
    QByteArray capcalera(const QByteArray &nom) const;
    // The MIME type without parameters, in lower case.
    QString tipusMime() const;
};

// Refused base address of the backend.
class AdrecaNoSegura : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// True for addresses of this machine (127.0.0.0/8, ::1, "localhost").
bool esLoopback(const QUrl &url);
// The backend is reached over HTTPS only; a loopback address (the local
// stand-in) is the one exception. Throws AdrecaNoSegura otherwise.
void validaAdrecaBase(const QUrl &base);

// `base` with `cami` appended as path segments ("a/b" adds two); characters
// that a path does not allow are percent-encoded. A leading "/" of `cami` is
// not doubled.
QUrl ambCami(const QUrl &base, const QString &cami);
// The query text of name/value pairs, in the given order; names and values are
// UTF-8 and every byte outside the unreserved set is percent-encoded
// (so "&", "=", "+" and spaces never change the meaning).
QByteArray textQuery(const QList<std::pair<QString, QString>> &items);
// `url` with that query; an empty list adds no "?" at all.
QUrl ambQuery(QUrl url, const QList<std::pair<QString, QString>> &items);

// A request for `url` with the TLS settings of the session; it follows
// redirects only within its own origin (scheme, host and port). When the build
// names a local stand-in certificate, it is trusted for loopback addresses
// only; certificate checks are never turned off.
QNetworkRequest peticio(const QUrl &url);

// Sends one request and waits for its end. A failure of the network layer is
// thrown as ErrorXarxa; any HTTP reply (whatever its status) comes back.
// A request that may change state (any verb but GET, HEAD and OPTIONS) goes
// out once: the network layer never resends it, and when its answer is lost
// the ErrorXarxa says that the outcome is unknown (resultatIncert).
// The request's transfer time-out (or tempsEsperaPerDefecte when it has
// none) is enforced here, so that a time-out can be told from a cancellation.
QCoro::Task<RespostaHttp> envia(
    QNetworkAccessManager *nam, QNetworkRequest req, QByteArray verb, QByteArray cos = {});

// Waits until a reply finishes or is destroyed with its manager (awaiting
// the reply itself would then never return).
QCoro::Task<void> esperaFinal(QNetworkReply *r);

} // namespace Xarxa
