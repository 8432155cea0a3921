/*
 * Keeps one terminal's applied theme in step with EstatTemes and with the other terminals of the
 * process, and holds the bar's timeframe lists as the backend last answered them. A change in
 * EstatTemes arrives through its signal at `segueixTemes`, which hands a new theme version to
 * `posaTema` to be stored and announced. Colours the backend accepted go out through `comunica`,
 * reach the other terminals by TemaDelCompte and are applied there locally. The coroutines hold a
 * QPointer to the object and test it after a wait, because the terminal can be destroyed while a
 * request is under way.
 */
#include "Terminal/MarcsTerminal.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/CodisColor.h"
#include "Grafic/Marcs.h"

#include <QPointer>

TemaDelCompte &TemaDelCompte::shared()
{
    static TemaDelCompte t;
    return t;
}

MarcsTerminal::MarcsTerminal(QuorvelAPI *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_temes(api)
    , m_tema(TemaAplicada::defecte())
    , m_barra(Marcs::preferitsPerDefecte())
{
    m_temes.setOnSessioCaducada([this] { Q_EMIT sessioCaducada(); });
    connect(&m_temes, &EstatTemes::canviat, this, &MarcsTerminal::segueixTemes);
    connect(&TemaDelCompte::shared(), &TemaDelCompte::aplicat, this,
        [this](const TemaColors &colors, const QObject *origen) {
            // The terminal that applied the colours hears its own announcement too. Without this
            // return it would apply them a second time and emit `colorsSeguits` on top of
            // `colorsAplicats`.
            if (origen == this)
                return;
            // Newer than any application of this terminal still under way.
            m_temes.aplicaLocal(colors);
            Q_EMIT colorsSeguits(colors);
        });
}

void MarcsTerminal::comunica(const TemaColors &colors)
{
    Q_EMIT colorsAplicats(colors);
    TemaDelCompte::shared().avisa(colors, this);
}

bool MarcsTerminal::caducada(const std::exception &e)
{
    // The result tells the caller whether the failure has been dealt with. `fallaMarcs` stops on
    // true, while `carregaMarcs` ignores it, which is what keeps its other failures silent.
    if (!esSessioCaducada(e))
        return false;
    Q_EMIT sessioCaducada();
    return true;
}

// ---- themes ----

void MarcsTerminal::segueixTemes()
{
    // With the version already seen, `m_tema` is left alone, and with it the border and wick
    // colours that `posaVoresIMetxes` laid over it; taking `m_temes.tema()` again would wipe them.
    if (m_temes.versioTema() != m_versioVista) {
        m_versioVista = m_temes.versioTema();
        posaTema(m_temes.tema());
    }
    Q_EMIT temesCanviats();
}

void MarcsTerminal::posaTema(const TemaAplicada &t)
{
    // Compared before `m_tema` is overwritten, since afterwards the old background is gone.
    const bool fons = t.fonsHex != m_tema.fonsHex;
    m_tema = t;
    Q_EMIT temaCanviat();
    if (fons)
        Q_EMIT fonsCanviat(m_tema);
}

QCoro::Task<bool> MarcsTerminal::carregaTemes()
{
    QPointer<MarcsTerminal> viu(this);
    co_await m_temes.carrega();
    // A failed load leaves its error on the themes; a loaded one clears it.
    co_return viu && m_temes.error().isEmpty();
}

void MarcsTerminal::posaVoresIMetxes(const OpcionsGrafic &opcions)
{
    posaTema(m_tema.ambVoresIMetxes(opcions));
}

QCoro::Task<void> MarcsTerminal::aplicaTema(QString nom, std::optional<TemaColors> colors)
{
    QPointer<MarcsTerminal> viu(this);
    const EstatTemes::Aplicacio r = co_await m_temes.aplica(std::move(nom), std::move(colors));
    if (!viu)
        co_return;
    // A theme asked for that does not come must say why: the chart would
    // otherwise simply stay as it was.
    if (r == EstatTemes::Aplicacio::fallida) {
        const QString text = m_temes.error();
        Q_EMIT error(text);
        Q_EMIT aplicacioFallida(text);
    } else if (r == EstatTemes::Aplicacio::aplicada && m_temes.actuals())
        comunica(*m_temes.actuals());
}

void MarcsTerminal::demanaTema(const QString &nom)
{
    // The task is dropped on purpose of the call's shape: a QCoro coroutine starts at once and
    // runs on without its Task, and `nom` is copied into its by-value parameter.
    aplicaTema(nom, std::nullopt);
}

QCoro::Task<void> MarcsTerminal::desaTema(QString nom, QString abans, TemaColors colors)
{
    QPointer<MarcsTerminal> viu(this);
    QString text;
    try {
        // True means that the saved theme is also the applied one, so the other terminals must be
        // told as after `aplicaTema`.
        const bool aplicat = co_await m_temes.desa(std::move(nom), std::move(abans), std::move(colors));
        if (viu && aplicat && m_temes.actuals())
            comunica(*m_temes.actuals());
    } catch (const APIError &e) {
        // An expired session has already been reported by the themes.
        if (e.cas() != APIError::Cas::notAuthenticated)
            text = textAmable(e);
    } catch (const std::exception &e) {
        // A cancelled request leaves `text` empty, and an empty text emits nothing below.
        if (const auto *x = dynamic_cast<const ErrorXarxa *>(&e); !(x && x->cancellada()))
            text = textAmable(e);
    }
    if (viu && !text.isEmpty())
        Q_EMIT error(text);
}

QCoro::Task<void> MarcsTerminal::esborraTema(QString nom)
{
    QPointer<MarcsTerminal> viu(this);
    // `nom` is passed without a move because the check after the wait still needs it.
    co_await m_temes.esborra(nom);
    // The themes keep the failure to themselves; the theme still listed
    // tells that the deletion did not happen.
    if (viu && m_temes.propis().contains(nom) && !m_temes.error().isEmpty())
        Q_EMIT error(m_temes.error());
}

TemaColors MarcsTerminal::colorsTemaActuals(const OpcionsGrafic &opcions) const
{
    // Background, grid, candle and text colours come from the applied theme; crosshair, borders
    // and wicks come from the chart options. `separadors` is not filled here, which is the case
    // `colorsTemaPerEditar` completes with the grid colour.
    TemaColors c;
    c.fons = m_tema.fonsHex;
    c.reixa = toHex(m_tema.reixa);
    c.puja = m_tema.pujaHex;
    c.baixa = m_tema.baixaHex;
    c.text = m_tema.textHex;
    c.creuat = opcions.creuat;
    c.vora_puja = opcions.voraPuja;
    c.vora_baixa = opcions.voraBaixa;
    c.metxa_puja = opcions.metxaPuja;
    c.metxa_baixa = opcions.metxaBaixa;
    return c;
}

TemaColors MarcsTerminal::colorsTemaPerEditar(const OpcionsGrafic &opcions) const
{
    TemaColors c = colorsTemaActuals(opcions);
    if (c.separadors.isEmpty())
        c.separadors = c.reixa;
    return c;
}

void MarcsTerminal::setColorsTema(const TemaColors &colors)
{
    m_temes.aplicaLocal(colors);
}

// ---- timeframes ----

void MarcsTerminal::posaMarcs(QStringList barra, QStringList propis)
{
    // Equal lists emit nothing, so a reload that brings no change does not disturb the bar.
    if (barra == m_barra && propis == m_propis)
        return;
    m_barra = std::move(barra);
    m_propis = std::move(propis);
    Q_EMIT marcsCanviats();
}

QCoro::Task<void> MarcsTerminal::carregaMarcs()
{
    QPointer<MarcsTerminal> viu(this);
    // Shared with `marcaFavorit`: if this load takes number 4 and a favourite is then marked as 5,
    // the answer to 4 is discarded even if it arrives last.
    const quint64 g = ++m_generacioMarcs;
    try {
        MarcsGrafic r = co_await m_api->carregaMarcs();
        if (viu && g == m_generacioMarcs)
            posaMarcs(std::move(r.barra), std::move(r.propis));
    } catch (const std::exception &e) {
        if (viu)
            caducada(e);
    }
}

void MarcsTerminal::fallaMarcs(const std::exception &e)
{
    if (caducada(e))
        return;
    if (const auto *x = dynamic_cast<const ErrorXarxa *>(&e); x && x->cancellada())
        return;
    // The action the user asked for did not happen: the bar must not look
    // as if it had.
    Q_EMIT error(textAmable(e));
}

QCoro::Task<bool> MarcsTerminal::marcaFavorit(QString codi)
{
    QPointer<MarcsTerminal> viu(this);
    const quint64 g = ++m_generacioMarcs;
    try {
        QStringList barra = co_await m_api->marcaFavorit(codi);
        // This answer holds the bar alone, so the user's own timeframes are passed back as they
        // are.
        if (viu && g == m_generacioMarcs)
            posaMarcs(std::move(barra), m_propis);
    } catch (const std::exception &e) {
        if (viu)
            fallaMarcs(e);
        co_return false;
    }
    // True also when a newer request made this answer stale: the backend did take the change, and
    // only the writing of the lists was skipped.
    co_return true;
}

QCoro::Task<bool> MarcsTerminal::afegeixMarc(QString codi)
{
    co_return co_await accioIRecarrega(m_api->afegeixMarc(std::move(codi)));
}

QCoro::Task<bool> MarcsTerminal::treuMarc(QString codi)
{
    co_return co_await accioIRecarrega(m_api->treuMarc(std::move(codi)));
}

QCoro::Task<bool> MarcsTerminal::accioIRecarrega(QCoro::Task<void> accio)
{
    // The answer carries no lists: both are asked again.
    QPointer<MarcsTerminal> viu(this);
    try {
        // The caller already made the request; its failure surfaces at this wait, inside the try.
        co_await std::move(accio);
    } catch (const std::exception &e) {
        if (viu)
            fallaMarcs(e);
        co_return false;
    }
    // A reload that fails does not turn the result into false, because `carregaMarcs` handles its
    // own errors and the action itself succeeded.
    if (viu)
        co_await carregaMarcs();
    co_return true;
}

#include "moc_MarcsTerminal.cpp"
