#pragma once

// Logs the stand-in's demo account in through a network manager, whose
// cookie jar then carries the session for the clients built on it.

#include "Client/Xarxa.h"
#include "Comu/EsperaTasca.h"
#include "ServidorLocal.h"

#include <QNetworkAccessManager>

inline bool iniciaSessioDemo(ServidorLocal &servidor, QNetworkAccessManager &nam)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(servidor.adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    const auto r = espera(Xarxa::envia(&nam, req, "POST", form));
    return r.valor && r.valor->status == 200;
}
