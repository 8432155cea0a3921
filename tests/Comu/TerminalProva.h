#pragma once

// A chart terminal against the in-process stand-in and its price
// simulators, logged in with the demo account: one stand-in per test
// program, a fresh terminal per test case.

#include "Comu/ServidorAmbAPI.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Terminal/TerminalView.h"

#include <chrono>
#include <memory>

struct TerminalDeProva {
    ServidorAmbAPI s;
    std::unique_ptr<ConjuntFluxos> fluxos;

    // Starts the stand-in and the simulators (a price every 100 ms) and
    // logs in; false when any step fails.
    bool inicia()
    {
        if (!s.inicia())
            return false;
        fluxos = std::make_unique<ConjuntFluxos>();
        if (!fluxos->escolta())
            return false;
        fluxos->setPeriode(std::chrono::milliseconds(100));
        return true;
    }

    // A new terminal with every fault of the stand-in switched off, its live
    // prices from the simulators.
    std::unique_ptr<TerminalView> nou()
    {
        s.servidor.treuFalles();
        auto t = std::make_unique<TerminalView>(*s.api, nullptr);
        t->estat()->usaConfigDirecte(fluxos->config());
        return t;
    }
};
