#pragma once

// What the offscreen screenshot tools share: waiting on the event loop, the
// demo login on the local stand-in, the theme of the pictures and where they
// are written.

#include "Client/QuorvelAPI.h"
#include "Fluxos/ConjuntFluxos.h"
#include "ServidorLocal.h"

#include <QNetworkAccessManager>
#include <QString>

#include <functional>
#include <memory>

class Entorn;

namespace ComuPng {

// Runs the event loop for `ms` milliseconds.
void espera(int ms);
// Runs the event loop until `condicio` holds or `ms` have passed; whether it held.
bool fins(const std::function<bool()> &condicio, int ms);
// Logs the demo account in on `nam`, whose cookies then carry the session.
bool entraDemo(ServidorLocal &servidor, QNetworkAccessManager &nam);
// The stand-in started and logged into as the demo account, with the
// client over it and, when asked, its market streams ticking every 200 ms.
struct SessioDemo {
    ServidorLocal servidor;
    QNetworkAccessManager nam;
    std::unique_ptr<QuorvelAPI> api;
    ConjuntFluxos fluxos;
    // 0 when ready, else the tool's exit code for the step that failed.
    // `abansEntrar` sets the stand-in's switches before the login.
    int inicia(bool ambFluxos, const std::function<void(ServidorLocal &)> &abansEntrar = {});
};

// The light or dark theme every screenshot is taken in.
void aplicaTema(Entorn &entorn, bool fosc);
// "fosc" or "clar", the suffix of a picture's name.
QString sufix(bool fosc);
// Names the application (its settings stay apart from the terminal's) and
// makes the folder named by the first argument, or the current one.
QString preparaCarpeta(int argc, char **argv, const QString &nomAplicacio);

} // namespace ComuPng
