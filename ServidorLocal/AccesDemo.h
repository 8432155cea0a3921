#pragma once

// Logs a network access manager in to a stand-in with the demo account, as
// the log-in form does; the status answered (200 when it worked). A failure
// of the network itself is thrown as ErrorXarxa.

#include "Client/Xarxa.h"
#include "ServidorLocal.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <QCoroTask>

inline QCoro::Task<int> entraAmbDemo(QNetworkAccessManager *nam, QUrl base)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(base, QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    const Xarxa::RespostaHttp r = co_await Xarxa::envia(nam, req, "POST", form);
    co_return r.status;
}
