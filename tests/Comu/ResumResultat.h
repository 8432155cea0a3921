#pragma once

// How a client call ended, as one comparable text: "ok", "notAuthenticated",
// "badResponse", "server:" and the refusal's text, "xarxa:" and the network
// error's code (with " temps" for a time-out), "codificacio" for a body that
// could not be written, or "altre".

#include "Comu/EsperaTasca.h"

#include "Client/APIError.h"
#include "Fonaments/Descodifica.h"

#include <QString>

template <typename T> QString resum(const Resultat<T> &r)
{
    if (r.ok())
        return QStringLiteral("ok");
    if (auto a = r.template errorDe<APIError>()) {
        switch (a->cas()) {
        case APIError::Cas::notAuthenticated:
            return QStringLiteral("notAuthenticated");
        case APIError::Cas::badResponse:
            return QStringLiteral("badResponse");
        case APIError::Cas::server:
            return QStringLiteral("server:") + a->text();
        }
    }
    if (auto x = r.template errorDe<ErrorXarxa>())
        return QStringLiteral("xarxa:%1%2").arg(int(x->codi())).arg(x->tempsEsgotat() ? " temps" : "");
    if (r.template errorDe<ErrorCodificacio>())
        return QStringLiteral("codificacio");
    return QStringLiteral("altre");
}
