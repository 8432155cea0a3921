#pragma once

// Logs the demo account into a running stand-in backend, so that the session
// cookie lands in the given network manager's jar. Only for a test's start.

#include "Comu/EsperaTasca.h"

#include "Client/Xarxa.h"
#include "ServidorLocal.h"

#include <QNetworkAccessManager>
#include <QUrl>

inline bool entraComDemo(const ServidorLocal &servidor, QNetworkAccessManager *nam)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(servidor.adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    const auto r = espera(Xarxa::envia(nam, req, "POST", form));
    return r.ok() && r.valor->status == 200;
}
