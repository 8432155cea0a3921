#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

// The error of the backend client's own checks.
class APIError : public std::exception {
public:
    enum class Cas {
        server, // the backend refused the request; text() says why
        notAuthenticated, // status 401: the log-in session has expired
        badResponse, // no HTTP reply, no URL, or a body that does not decode
    };

    static APIError server(QString text) { return APIError(Cas::server, std::move(text)); }
    static APIError notAuthenticated() { return APIError(Cas::notAuthenticated, {}); }
    static APIError badResponse() { return APIError(Cas::badResponse, {}); }

    Cas cas() const { return m_cas; }
    // The refusal text of `server` (empty for the other cases).
    const QString &text() const { return m_text; }
    // The text for the user: the server's text as it came, or a translated
    // text for the two other cases (translated when asked for).
    QString description() const;
    const char *what() const noexcept override;

    bool operator==(const APIError &o) const { return m_cas == o.m_cas && m_text == o.m_text; }

private:
    APIError(Cas c, QString t)
        : m_cas(c)
        , m_text(std::move(t))
    {
    }
    Cas m_cas;
    QString m_text;
    mutable QByteArray m_what;
};

// True when `e` is the backend's 401: the log-in session has expired.
bool esSessioCaducada(const std::exception &e);
bool esSessioCaducada(const std::exception_ptr &e);

// A failure of the network layer itself (no connection, host not found,
// time-out, TLS, cancellation). Keeps Qt's code so that the failure can be
// classified; a transfer time-out of our own is told apart from an
// abort by anyone else, which Qt reports with the same code.
class ErrorXarxa : public std::exception {
public:
    ErrorXarxa(QNetworkReply::NetworkError codi, QString descripcio, bool tempsEsgotat = false,
        bool certificatRebutjat = false, bool resultatIncert = false);

    QNetworkReply::NetworkError codi() const { return m_codi; }
    // True when the request was ended by its own transfer time-out.
    bool tempsEsgotat() const { return m_tempsEsgotat; }
    // True when the TLS set-up failed on the server's certificate (untrusted,
    // expired, for another host) rather than on the connection itself.
    bool certificatRebutjat() const { return m_certificatRebutjat; }
    // True when a request that changes state may have reached the server but
    // its answer was lost: whether it took effect is unknown, so it must not
    // be sent again without the user looking first.
    bool resultatIncert() const { return m_resultatIncert; }
    // A cancellation (an abort that was not a time-out).
    bool cancellada() const { return m_codi == QNetworkReply::OperationCanceledError && !m_tempsEsgotat; }
    const QString &description() const { return m_descripcio; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QNetworkReply::NetworkError m_codi;
    QString m_descripcio;
    bool m_tempsEsgotat;
    bool m_certificatRebutjat;
    bool m_resultatIncert;
    QByteArray m_what;
};
