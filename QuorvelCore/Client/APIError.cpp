#include "Client/APIError.h"

#include "Fonaments/Idioma.h"

QString APIError::description() const
{
    switch (m_cas) {
    case Cas::server:
        return m_text;
    case Cas::notAuthenticated:
        return tr("Sessió caducada");
    case Cas::badResponse:
        break;
    }
    return tr("Resposta inesperada del servidor");
}

const char *APIError::what() const noexcept
{
    m_what = description().toUtf8();
    return m_what.constData();
}

ErrorXarxa::ErrorXarxa(QNetworkReply::NetworkError codi, QString descripcio, bool tempsEsgotat,
    bool certificatRebutjat, bool resultatIncert)
    : m_codi(codi)
    , m_descripcio(std::move(descripcio))
    , m_tempsEsgotat(tempsEsgotat)
    , m_certificatRebutjat(certificatRebutjat)
    , m_resultatIncert(resultatIncert)
    , m_what(m_descripcio.toUtf8())
{
}

bool esSessioCaducada(const std::exception &e)
{
    const auto *a = dynamic_cast<const APIError *>(&e);
    return a && a->cas() == APIError::Cas::notAuthenticated;
}

bool esSessioCaducada(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return esSessioCaducada(x);
    } catch (...) {
        return false;
    }
}
