#include "Client/FallsXarxa.h"

#include "Client/APIError.h"
#include "Fonaments/Idioma.h"

namespace {

const ErrorXarxa *comXarxa(const std::exception &e)
{
    return dynamic_cast<const ErrorXarxa *>(&e);
}

// The user's own words for a failure of the network layer outside the two
// fixed lists (Qt's description is in English only); the description follows
// in brackets where it says something the words do not.
QString textDeXarxa(const ErrorXarxa &x)
{
    QString text;
    bool detall = true;
    switch (x.codi()) {
    case QNetworkReply::OperationCanceledError:
        text = tr("S'ha cancel·lat la petició.");
        detall = false;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        text = tr("No s'ha pogut establir una connexió segura amb el servidor.");
        break;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        text = tr("El servidor ha redirigit la petició a un lloc no permès.");
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        text = tr("El servidor intermediari (proxy) no deixa arribar al servidor.");
        break;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        text = tr("La resposta del servidor no segueix el protocol.");
        break;
    default:
        text = tr("Error de xarxa.");
        break;
    }
    const QString descripcio = x.description().trimmed();
    if (!detall || descripcio.isEmpty())
        return text;
    return text + QStringLiteral(" (") + descripcio + QLatin1Char(')');
}

} // namespace

bool esSenseXarxa(const std::exception &e)
{
    const ErrorXarxa *x = comXarxa(e);
    // A lost answer is not a lost network: the request may have been applied.
    if (!x || x->resultatIncert())
        return false;
    switch (x->codi()) {
    case QNetworkReply::NetworkSessionFailedError: // no connection at all
    case QNetworkReply::TemporaryNetworkFailureError: // the connection went away
    case QNetworkReply::RemoteHostClosedError: // dropped while under way
    case QNetworkReply::BackgroundRequestNotAllowedError: // the system forbids network use
    // The socket's own network failure: network or host unreachable, the
    // cable pulled out.
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

bool esServidorInabastable(const std::exception &e)
{
    if (const ErrorXarxa *x = comXarxa(e)) {
        // Retrying on its own could apply the request twice.
        if (x->resultatIncert())
            return false;
        if (x->tempsEsgotat())
            return true;
        switch (x->codi()) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::TimeoutError:
            return true;
        // A certificate the client refuses is no passing failure: retrying
        // would not help, and the user must see what is wrong with it.
        case QNetworkReply::SslHandshakeFailedError:
            return !x->certificatRebutjat();
        default:
            return false;
        }
    }
    if (const auto *a = dynamic_cast<const APIError *>(&e)) {
        if (a->cas() != APIError::Cas::server)
            return false;
        const QString &t = a->text();
        return t == QLatin1String("HTTP 502") || t == QLatin1String("HTTP 503")
            || t == QLatin1String("HTTP 504");
    }
    return false;
}

bool esPassatger(const std::exception &e)
{
    return esSenseXarxa(e) || esServidorInabastable(e);
}

QString textAmable(const std::exception &e)
{
    if (const ErrorXarxa *x = comXarxa(e); x && x->resultatIncert())
        return tr("No ha arribat la resposta del servidor: no se sap si l'operació s'ha fet. "
                  "Comprova-ho abans de tornar-ho a provar.");
    if (esSenseXarxa(e))
        return tr("Sense connexió. Torna-ho a provar quan tornis a tenir xarxa.");
    if (esServidorInabastable(e))
        return tr("No s'arriba al servidor d'Quorvel.");
    if (const ErrorXarxa *x = comXarxa(e))
        return textDeXarxa(*x);
    if (const auto *a = dynamic_cast<const APIError *>(&e))
        return a->description();
    return QString::fromUtf8(e.what());
}
