#pragma once

// Logs the demo account into a running stand-in backend, so that the session
// cookie lands in the given network manager's jar. Only for a test's start.

#include "Comu/EsperaTasca.h"

#include "AccesDemo.h"
#include "ServidorLocal.h"

#include <QNetworkAccessManager>

inline bool entraComDemo(const ServidorLocal &servidor, QNetworkAccessManager *nam)
{
    const auto r = espera(entraAmbDemo(nam, servidor.adreca()));
    return r.ok() && *r.valor == 200;
}
