#pragma once

// The stock-quote stream: a JSON subscribe message, then text frames whose
// "message" holds one protobuf message in base64.

#include "Fluxos/SimuladorFlux.h"

#include <optional>

class SimuladorYahoo : public SimuladorFlux {
    Q_OBJECT
public:
    using SimuladorFlux::SimuladorFlux;

    // The protobuf message of one price, with the fields a real stream adds
    // around the ones a client reads.
    static QByteArray codificaMissatge(const QString &id, float preu, float canvi, int sessio, qint64 ms);

    // The market-hours field of the next frames (1 regular, 0 pre, 2 post),
    // for every symbol; without it, the session each symbol's market is in.
    void setSessio(std::optional<int> sessio) { m_sessio = sessio; }
    // The session the market of `id` is in at `t` (Unix seconds): for a US
    // stock out of its hours, pre before a weekday's open and post otherwise;
    // regular for the rest, whose closed markets stream their last close.
    int sessioDe(const QString &id, double t) const;

    QString frameTruncat() const override;
    QString frameAltreCanal() const override;

protected:
    void enMissatge(Connexio &c, const QString &text) override;
    QString framePreu(const QString &id, double preu, double t) const override;
    double preuDe(const QString &id, double t) const override;
    QString simbolCami(const QString &id) const override;

private:
    std::optional<int> m_sessio;
};
