#pragma once

// A chart terminal against the in-process stand-in and its price
// simulators, logged in with the demo account: one stand-in per test
// program, a fresh terminal per test case.

#include "Comu/SessioDemo.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Grafic/TerminalView.h"
#include "ServidorLocal.h"

#include <QNetworkAccessManager>

#include <chrono>
#include <memory>

struct TerminalDeProva {
    std::unique_ptr<ServidorLocal> servidor;
    std::unique_ptr<ConjuntFluxos> fluxos;
    std::unique_ptr<QNetworkAccessManager> nam;
    std::unique_ptr<QuorvelAPI> api;

    // Starts the stand-in and the simulators (a price every 100 ms) and
    // logs in; false when any step fails.
    bool inicia()
    {
        servidor = std::make_unique<ServidorLocal>();
        if (!servidor->inicia())
            return false;
        fluxos = std::make_unique<ConjuntFluxos>();
        if (!fluxos->escolta())
            return false;
        fluxos->setPeriode(std::chrono::milliseconds(100));
        nam = std::make_unique<QNetworkAccessManager>();
        if (!entraComDemo(*servidor, nam.get()))
            return false;
        api = std::make_unique<QuorvelAPI>(servidor->adreca(), nam.get());
        return true;
    }

    // A new terminal with every fault of the stand-in switched off, its live
    // prices from the simulators.
    std::unique_ptr<TerminalView> nou()
    {
        servidor->treuFalles();
        auto t = std::make_unique<TerminalView>(*api, nullptr);
        t->estat()->usaConfigDirecte(fluxos->config());
        return t;
    }
};
