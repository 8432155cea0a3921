// The terminal's live sources: which client feeds the chart, their
// callbacks, and the out-of-hours quote poll.

#include "Terminal/TerminalGrafic.h"

#include "Directe/ClientDirecte.h"
#include "Directe/ExchangeFeed.h"
#include "Directe/LivePriceClient.h"

#include <QPointer>

void TerminalGrafic::setClients(LivePriceClient *exchange, ClientDirecte *accions)
{
    m_exchange = exchange;
    m_accions = accions;
}

void TerminalGrafic::setEnDirecte(bool b)
{
    if (m_enDirecte == b)
        return;
    m_enDirecte = b;
    Q_EMIT enDirecteCanviat();
}

void TerminalGrafic::setForaHores(std::optional<ForaHores> f)
{
    if (m_foraHores == f)
        return;
    m_foraHores = f;
    Q_EMIT foraHoresCanviat();
}

void TerminalGrafic::setActiva(bool activa)
{
    if (m_activa == activa)
        return;
    m_activa = activa;
    if (activa) {
        if (!m_simbol.isEmpty())
            connectaEnDirecte(m_simbol);
        return;
    }
    if (m_exchange)
        m_exchange->disconnect();
    if (m_accions)
        m_accions->desconnecta();
    ++m_tornForaHores;
    // A closed source is not live, whether or not its client says so.
    setEnDirecte(false);
}

void TerminalGrafic::desconnectaEnDirecte()
{
    if (m_exchange)
        m_exchange->disconnect();
    if (m_accions)
        m_accions->desconnecta();
    ++m_tornForaHores;
    setForaHores(std::nullopt);
    setEnDirecte(false);
}

void TerminalGrafic::connectaEnDirecte(const QString &per)
{
    if (!ExchangeFeed::forSymbol(per)) {
        connectaYahoo(per);
        return;
    }
    if (m_accions)
        m_accions->desconnecta();
    if (!m_exchange)
        return;
    QPointer<TerminalGrafic> viu(this);
    m_exchange->onStateChange = [viu](LivePriceClient::State s) {
        if (viu)
            viu->setEnDirecte(s == LivePriceClient::State::connected);
    };
    // A client can still deliver a price of the previous symbol after a switch.
    m_exchange->onPrice = [viu, per](double preu) {
        if (viu && per == viu->m_simbol)
            viu->actualitzaUltimaEspelma(preu);
    };
    if (m_activa)
        m_exchange->connect(per);
}

void TerminalGrafic::connectaYahoo(const QString &per)
{
    if (m_exchange)
        m_exchange->disconnect();
    if (!m_accions)
        return;
    QPointer<TerminalGrafic> viu(this);
    m_mercatTancat = false;
    m_accions->onEstat = [viu](const EstatDirecte &e) {
        if (!viu)
            return;
        viu->m_mercatTancat = e.cas == EstatDirecte::Cas::tancat;
        viu->setEnDirecte(e.cas == EstatDirecte::Cas::enDirecte);
    };
    m_accions->onTic = [viu, per](const Tic &tic) {
        if (viu)
            viu->ticAccions(per, tic);
    };
    if (!m_activa)
        return;
    m_accions->connecta({{per, per}}, FontDirecte::yahoo, {}, HorariDirecte::eua);
    consultaForaHores(per, ++m_tornForaHores);
}

void TerminalGrafic::ticAccions(const QString &s, const Tic &tic)
{
    if (tic.simbol != s || s != m_simbol)
        return;
    // A tick marked regular while the market is closed is none of the
    // session's: it neither grows the last bar nor hides the out-of-hours
    // quote, whose poll goes on.
    if (tic.sessio == SessioTic::regular && m_mercatTancat)
        return;
    m_darrerTicForaHores = m_rellotge->araMs();
    if (tic.sessio != SessioTic::regular) {
        // An out-of-hours price does not touch the candles.
        setForaHores(ForaHores{tic.preu, tic.sessio});
        return;
    }
    setForaHores(std::nullopt);
    actualitzaUltimaEspelma(tic.preu);
}

QCoro::Task<void> TerminalGrafic::consultaForaHores(QString s, qint64 torn)
{
    QPointer<TerminalGrafic> viu(this);
    if (torn != m_tornForaHores)
        co_return;
    std::optional<ForaHoresRemota> r;
    bool ok = true;
    try {
        if (m_demanaForaHores)
            r = co_await m_demanaForaHores(s);
        else if (m_api)
            r = co_await m_api->foraHores(s);
        else
            ok = false;
    } catch (...) {
        ok = false; // tried again at the next round
    }
    if (!viu || torn != m_tornForaHores || s != m_simbol)
        co_return;
    // Within a minute of a stream tick the stream's own prices take precedence.
    if (ok && m_rellotge->araMs() - m_darrerTicForaHores > pausaForaHoresMs) {
        if (!r)
            setForaHores(std::nullopt);
        else
            setForaHores(ForaHores{r->preu, r->sessioTic()});
    }
    m_rellotge->despres(pausaForaHoresMs, this, [this, s, torn] { consultaForaHores(s, torn); });
}
