#pragma once

// Every stream simulator at once: the stock-quote stream, Binance's combined
// stream and the nine exchange feeds, each on its own loopback port, with the
// live clients' configuration that points at them.

#include "Fluxos/SimuladorBinance.h"
#include "Fluxos/SimuladorExchange.h"
#include "Fluxos/SimuladorYahoo.h"

#include "Directe/ConfigDirecte.h"

#include <QHash>
#include <QObject>

class ConjuntFluxos : public QObject {
    Q_OBJECT
public:
    explicit ConjuntFluxos(QObject *parent = nullptr);

    // Starts every simulator on a free loopback port or, with `primerPort`,
    // on the ports of ConfigDirecte::locals(primerPort).
    bool escolta(quint16 primerPort = 0);
    // Price frames every `periode` (zero: only on `emet()`).
    void setPeriode(std::chrono::milliseconds periode);
    void emet();

    SimuladorYahoo &yahoo() { return *m_yahoo; }
    SimuladorBinance &binance() { return *m_binance; }
    SimuladorExchange *exchange(const QString &codi) const { return m_exchanges.value(codi); }

    // The shipped timings with every endpoint on these simulators.
    ConfigDirecte config() const;

private:
    SimuladorYahoo *m_yahoo;
    SimuladorBinance *m_binance;
    QHash<QString, SimuladorExchange *> m_exchanges;
};
