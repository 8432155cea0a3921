#pragma once

// Logs the demo account in to an in-process stand-in, so that the network
// access manager carries its session cookie.

#include "Client/Xarxa.h"
#include "ServidorLocal.h"

#include "Comu/EsperaTasca.h"

#include <QNetworkAccessManager>
#include <QUrl>

// True when the stand-in answered the log-in with 200.
inline bool entraDemo(ServidorLocal &servidor, QNetworkAccessManager &nam)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(servidor.adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    const auto r = espera(Xarxa::envia(&nam, req, "POST", form));
    return r.ok() && r.valor->status == 200;
}
