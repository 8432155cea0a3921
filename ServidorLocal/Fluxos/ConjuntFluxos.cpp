#include "Fluxos/ConjuntFluxos.h"

ConjuntFluxos::ConjuntFluxos(QObject *parent)
    : QObject(parent)
    , m_yahoo(new SimuladorYahoo(this))
    , m_binance(new SimuladorBinance(this))
{
    for (const QString &codi : SimuladorExchange::codis())
        m_exchanges.insert(codi, new SimuladorExchange(codi, this));
}

bool ConjuntFluxos::escolta(quint16 primerPort)
{
    const ConfigDirecte locals = ConfigDirecte::locals(primerPort);
    const auto port = [primerPort](const QUrl &u) { return primerPort ? quint16(u.port(0)) : quint16(0); };
    bool ok = m_yahoo->escolta(QHostAddress::LocalHost, port(locals.yahoo))
        && m_binance->escolta(QHostAddress::LocalHost, port(locals.binance));
    for (auto it = m_exchanges.constBegin(); it != m_exchanges.constEnd(); ++it)
        ok = ok && it.value()->escolta(QHostAddress::LocalHost, port(locals.exchanges.value(it.key())));
    return ok;
}

void ConjuntFluxos::setPeriode(std::chrono::milliseconds periode)
{
    m_yahoo->setPeriode(periode);
    m_binance->setPeriode(periode);
    for (SimuladorExchange *e : std::as_const(m_exchanges))
        e->setPeriode(periode);
}

void ConjuntFluxos::emet()
{
    m_yahoo->emet();
    m_binance->emet();
    for (SimuladorExchange *e : std::as_const(m_exchanges))
        e->emet();
}

ConfigDirecte ConjuntFluxos::config() const
{
    ConfigDirecte c;
    c.yahoo = m_yahoo->base();
    c.binance = m_binance->base();
    for (auto it = m_exchanges.constBegin(); it != m_exchanges.constEnd(); ++it)
        c.exchanges.insert(it.key(), it.value()->adreca());
    return c;
}

#include "moc_ConjuntFluxos.cpp"
