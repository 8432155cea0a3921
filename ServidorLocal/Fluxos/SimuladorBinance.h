#pragma once

// Binance's combined mini-ticker stream: the streams are named in the
// address ("/stream?streams=a@miniTicker/b@miniTicker"), frames are JSON.

#include "Fluxos/SimuladorFlux.h"

class SimuladorBinance : public SimuladorFlux {
    Q_OBJECT
public:
    using SimuladorFlux::SimuladorFlux;
    QString frameAltreCanal() const override;

protected:
    void enObrir(Connexio &c) override;
    void enMissatge(Connexio &, const QString &) override { }
    QString framePreu(const QString &id, double preu, double t) const override;
    QString simbolCami(const QString &id) const override;
};
