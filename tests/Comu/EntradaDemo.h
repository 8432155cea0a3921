#pragma once

// Logs the demo account in to an in-process stand-in, so that the network
// access manager carries its session cookie.

#include "AccesDemo.h"
#include "ServidorLocal.h"

#include "Comu/EsperaTasca.h"

#include <QNetworkAccessManager>

// True when the stand-in answered the log-in with 200.
inline bool entraDemo(ServidorLocal &servidor, QNetworkAccessManager &nam)
{
    const auto r = espera(entraAmbDemo(&nam, servidor.adreca()));
    return r.ok() && *r.valor == 200;
}
