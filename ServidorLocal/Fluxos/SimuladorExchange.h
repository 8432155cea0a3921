#pragma once

// The public stream of one crypto exchange, by exchange code: its subscribe
// message, its acknowledgement, its heartbeat replies and its price frames.

#include "Fluxos/SimuladorFlux.h"

class SimuladorExchange : public SimuladorFlux {
    Q_OBJECT
public:
    // The nine codes: BINANCE, BINANCEF, MEXCF, BYBIT, OKX, COINBASE,
    // BITVAVO, GATE, BITGET.
    static QStringList codis();

    explicit SimuladorExchange(const QString &codi, QObject *parent = nullptr);
    const QString &codi() const { return m_codi; }
    // The endpoint of the feed on this server (base address and path).
    QUrl adreca() const;
    // Heartbeat messages received (application-level, not websocket pings).
    int batecs() const { return m_batecs; }

    QString frameAltreCanal() const override;

protected:
    void enMissatge(Connexio &c, const QString &text) override;
    QString framePreu(const QString &pair, double preu, double t) const override;
    QString simbolCami(const QString &pair) const override;

private:
    QString m_codi;
    int m_batecs = 0;
};
