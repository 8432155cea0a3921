/*
 * Keeps the indicator list of a chart and drives what depends on it: the computed lines, the
 * script runs and the series fetched from the server. Changed inputs lead to revisa, which
 * compares fingerprints and flags with what it saw last and starts only the work that the
 * difference calls for. Lines are computed in place or on a worker that borrows the calculation
 * cache, while script results and server series arrive later and go through revisa again. Members
 * are used on the main thread only; the worker gets copies and posts its result back. Saving or
 * removing a script goes to the server first and touches the local lists only on success.
 */
#include "Terminal/IndicadorsTerminal.h"

#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Closca/Diagnostic.h"
#include "Fonaments/Rellotge.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/MotorPine.h"
#include "Temes/TemaAplicada.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {
QString textNombre(double v)
{
    // Seventeen significant digits are enough to tell any two different finite doubles apart, so
    // the smallest price move changes the text.
    return QString::number(v, 'g', 17);
}

// A free value as compact JSON; a value that JSON cannot hold (a number
// that is not finite) still gets a text of its own.
QString textValor(const AnyCodableValue &v)
{
    try {
        // The value is wrapped in an array because a QJsonDocument holds an array or an object at
        // its top, not a bare value: 5 becomes [5].
        return QString::fromUtf8(QJsonDocument(QJsonArray{v.json()}).toJson(QJsonDocument::Compact));
    } catch (...) {
        return QStringLiteral("?");
    }
}

template <typename Map, typename F> QString llistaParams(const Map &m, F text)
{
    QStringList parts;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + text(it.value());
    return parts.join(QLatin1Char(','));
}
} // namespace

IndicadorsTerminal::IndicadorsTerminal(QObject *parent)
    : IndicadorsTerminal(MotorPine::fontsPerDefecte(), parent)
{
}

IndicadorsTerminal::IndicadorsTerminal(QStringList fontsMotor, QObject *parent)
    : QObject(parent)
    , m_scripts(new EstatScripts(std::move(fontsMotor), this))
    , m_rellotgeSistema(std::make_unique<RellotgeSistema>())
    , m_rellotge(m_rellotgeSistema.get())
{
    // The fingerprints last seen start as those of an empty chart, so a first check with no
    // candles and no indicators finds no change in them.
    m_vistaEspelmes = empremtaEspelmes({});
    m_empremtaIndicadors = empremtaIndicadors(m_indicadors);
    m_empremtaRemots = empremtaRemots(m_simbol, m_marc, m_indicadors);
    m_vistaIndicadors = m_empremtaIndicadors;
    m_vistaRemots = m_empremtaRemots;
    connect(m_scripts, &EstatScripts::versioCanviada, this, &IndicadorsTerminal::revisa);
    // The script list has no fingerprint of its own, so a flag tells the check that it changed.
    connect(m_scripts, &EstatScripts::scriptsCanviats, this, [this] {
        m_scriptsCanviats = true;
        revisa();
    });
}

IndicadorsTerminal::~IndicadorsTerminal() = default;

void IndicadorsTerminal::setAPI(QuorvelAPI *api)
{
    // The client outlives the terminal, which is built on it.
    QuorvelAPI *p = api;
    // A null client still sets the function, and each call then fails with an error the callers
    // handle. The coroutine reads p through the lambda object, so p must not be used after the
    // wait, when the stored function may have been replaced.
    m_demanaDerivats = [p](QString mena, QString s, QString m) -> QCoro::Task<DadesRemotes> {
        if (!p)
            throw APIError::badResponse();
        co_return co_await p->carregaDerivats(std::move(mena), std::move(s), std::move(m));
    };
    m_desaScript = [p](std::optional<QString> id, QString nom, QString codi) -> QCoro::Task<ScriptUsuari> {
        if (!p)
            throw APIError::badResponse();
        co_return co_await p->desaScript(std::move(id), std::move(nom), std::move(codi));
    };
    m_treuScript = [p](QString id) -> QCoro::Task<void> {
        if (!p)
            throw APIError::badResponse();
        co_await p->treuScript(std::move(id));
    };
}

void IndicadorsTerminal::setRellotge(Rellotge *r)
{
    m_rellotge = r ? r : m_rellotgeSistema.get();
    // Passes on r itself, null included: the scripts then fall back to their own system clock.
    m_scripts->setRellotge(r);
}

void IndicadorsTerminal::setEspelmes(const QList<Candle> *candles)
{
    // Only the pointer is kept, so the list must stay alive while it is set here. Changes inside
    // it are noticed at the next check, which espelmesCanviades asks for.
    m_candles = candles;
    revisa();
}

// ---- fingerprints ----

QString IndicadorsTerminal::empremtaEspelmes(const QList<Candle> &candles)
{
    // Only the size, the first and last times and the last close count, so the cost does not grow
    // with the list. 500 candles from time 1000 to 30940 closing at 1.5 give "500|1000|30940|1.5".
    if (candles.isEmpty())
        return QStringLiteral("0|0|0|0");
    return QString::number(candles.size()) + QLatin1Char('|') + QString::number(candles.constFirst().time)
        + QLatin1Char('|') + QString::number(candles.constLast().time) + QLatin1Char('|')
        + textNombre(candles.constLast().close);
}

QString IndicadorsTerminal::empremtaIndicadors(const QList<Indicador> &indicadors)
{
    QStringList parts;
    parts.reserve(indicadors.size());
    // Entries follow the order of the list, so moving an indicator counts as a change, as does
    // hiding it or editing a parameter.
    for (const Indicador &i : indicadors)
        parts << i.id + QLatin1Char('|') + i.clau + QLatin1Char('|')
                + (i.amagat ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('|')
                + llistaParams(i.params, textNombre) + QLatin1Char('|')
                + llistaParams(i.altresParams, textValor);
    return parts.join(QLatin1Char(';'));
}

QList<Indicador> IndicadorsTerminal::remotsVisibles(const QList<Indicador> &indicadors)
{
    QList<Indicador> r;
    for (const Indicador &i : indicadors) {
        if (i.amagat)
            continue;
        // An indicator whose key has no definition is left out, like one that is computed locally.
        const auto d = definicio(i.clau);
        if (d && d->remot)
            r << i;
    }
    return r;
}

QString IndicadorsTerminal::empremtaRemots(
    const QString &simbol, const QString &marc, const QList<Indicador> &indicadors)
{
    QStringList entrades;
    for (const Indicador &i : remotsVisibles(indicadors))
        entrades << i.id + QLatin1Char(':') + i.clau;
    // Sorted so that reordering the indicators does not start a new round of server requests.
    std::sort(entrades.begin(), entrades.end());
    return simbol + QLatin1Char('|') + marc + QLatin1Char('|') + entrades.join(QLatin1Char(','));
}

// ---- inputs and the check ----

void IndicadorsTerminal::selecciona(const QString &simbol, const QString &marc)
{
    m_simbol = simbol;
    m_marc = marc;
    m_empremtaRemots = empremtaRemots(m_simbol, m_marc, m_indicadors);
    // The series of the previous symbol go before the check, so that the recomputation cannot use
    // them under the new one. The new remote fingerprint then makes refrescaRemots end the old
    // pass.
    setRemotes({});
    revisa();
}

void IndicadorsTerminal::espelmesCanviades()
{
    revisa();
}

void IndicadorsTerminal::posaIndicadors(QList<Indicador> llista)
{
    if (llista == m_indicadors)
        return;
    m_indicadors = std::move(llista);
    // The fingerprints are rebuilt here, when the list changes, so that revisa need not go through
    // all parameters at each live price.
    m_empremtaIndicadors = empremtaIndicadors(m_indicadors);
    m_empremtaRemots = empremtaRemots(m_simbol, m_marc, m_indicadors);
    Q_EMIT indicadorsCanviats();
}

void IndicadorsTerminal::carregaIndicadors(QList<Indicador> llista)
{
    posaIndicadors(std::move(llista));
    revisa();
}

void IndicadorsTerminal::actualitzaIndicadors(QList<Indicador> llista)
{
    posaIndicadors(std::move(llista));
    // Saves from m_indicadors because llista has been moved from, and does so even when the list
    // was equal. carregaIndicadors is the way in that does not save.
    if (m_desaIndicadors)
        m_desaIndicadors(m_indicadors);
    revisa();
}

void IndicadorsTerminal::setRemotes(QMap<QString, DadesRemotes> r)
{
    if (r == m_remotes)
        return;
    m_remotes = std::move(r);
    // Only raises the flag: whoever calls this must see that revisa runs afterwards, or the lines
    // are not recomputed with the new series.
    m_remotesCanviats = true;
    Q_EMIT remotesCanviats();
}

void IndicadorsTerminal::revisa()
{
    const QString espelmes = empremtaEspelmes(this->espelmes());
    const QString &indicadors = m_empremtaIndicadors;
    const QString &remots = m_empremtaRemots;
    const qint64 versio = m_scripts->versio();

    const bool canviEspelmes = espelmes != m_vistaEspelmes;
    const bool canviIndicadors = indicadors != m_vistaIndicadors;
    const bool canviRemots = remots != m_vistaRemots;
    const bool canviVersio = versio != m_vistaVersio;
    const bool canviRemotes = m_remotesCanviats;
    const bool canviScripts = m_scriptsCanviats;
    // What was seen is stored before any work starts, because that work emits signals that can
    // lead back into revisa; the nested check then reacts only to what is new.
    m_vistaEspelmes = espelmes;
    m_vistaIndicadors = indicadors;
    m_vistaRemots = remots;
    m_vistaVersio = versio;
    m_remotesCanviats = false;
    m_scriptsCanviats = false;

    // One recomputation serves every change of this check; it always comes
    // before the script request, which reads the same inputs.
    if (canviEspelmes || canviIndicadors || canviRemotes || canviVersio)
        recalculaIndicadors();
    // New script results only recompute the lines. If they asked for a run here as well, each
    // published run would cause the next. A change of candles alone goes through the throttle.
    if (canviIndicadors || canviScripts)
        programaScripts();
    else if (canviEspelmes)
        programaScriptsSiCal();
    // The nested check below finds the remote fingerprint already seen, so it does not prune again
    // for the same change.
    if (canviRemots)
        refrescaRemots();
    // The pruning above may have changed the series: recompute for it now
    // rather than at the next change of anything else.
    if (m_remotesCanviats)
        revisa();
}

// ---- recompute and scheduling ----

void IndicadorsTerminal::recalculaIndicadors()
{
    if (m_enFil) {
        // The worker holds the cache: this change is computed after it.
        m_tornaACalcular = true;
        return;
    }
    ++m_versioCalcul;
    const QString serie = m_simbol + QLatin1Char('|') + m_marc;
    const QList<Candle> &candles = espelmes();
    // A short list, or a change for which the cache answers nomesUltima, is computed right here,
    // so a live price on a long history need not go through the worker.
    if (candles.size() > m_llindarFil && !m_cau->nomesUltima(candles, serie)) {
        // A whole pass over a long history would freeze the window for a
        // good part of a second: it runs on a worker over shared copies of
        // the inputs (the candles are not copied: the list is shared until
        // the chart changes it). The chart keeps the previous lines.
        m_enFil = true;
        const qint64 generacio = ++m_generacioFil;
        // The worker takes the cache and a new one stands in, so the two threads do not share one
        // and m_cau is not left null.
        std::shared_ptr<CauCalculs> cau = std::exchange(m_cau, std::make_shared<CauCalculs>());
        QPointer<IndicadorsTerminal> viu(this);
        QThreadPool::globalInstance()->start(
            [viu, generacio, cau, indicadors = m_indicadors, candles, remotes = m_remotes,
                scripts = m_scripts->resultats(), versio = m_versioCalcul, serie] {
                IndicadorsCalculats r
                    = calculaIndicadors(indicadors, candles, remotes, scripts, versio, cau.get(), serie);
                // Back on the main thread; `viu` is read only there.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [viu, generacio, r = std::move(r), cau]() mutable {
                        // Posted to the application object and not to the terminal, which may have
                        // been destroyed while the worker ran.
                        if (viu)
                            viu->rebutDelFil(generacio, std::move(r), cau);
                    },
                    Qt::QueuedConnection);
            });
        return;
    }
    // The series of the previous computation share their storage with the
    // cached calculations; let go of them first, so that a live price
    // rewrites the last slot in place instead of copying every series.
    m_calculats = IndicadorsCalculats{};
    m_calculats = calculaIndicadors(
        m_indicadors, candles, m_remotes, m_scripts->resultats(), m_versioCalcul, m_cau.get(), serie);
    Q_EMIT calculatsCanviats();
}

void IndicadorsTerminal::rebutDelFil(qint64 generacio, IndicadorsCalculats r, std::shared_ptr<CauCalculs> cau)
{
    // Takes only the result of the latest worker, and only while one is awaited.
    if (generacio != m_generacioFil || !m_enFil)
        return;
    // Cleared before the recomputation below, which would otherwise only raise m_tornaACalcular
    // again and return.
    m_enFil = false;
    // The cache comes back whatever happened meanwhile: it knows the list it
    // was made for, and a later computation over another list starts afresh.
    m_cau = std::move(cau);
    // However many changes came in meanwhile, they share one recomputation: three live prices
    // during the pass lead to a single new one.
    if (m_tornaACalcular) {
        // The candles or the inputs changed while the worker ran: its result
        // is stale and is dropped; the lines shown stay until the new one.
        m_tornaACalcular = false;
        recalculaIndicadors();
        return;
    }
    m_calculats = std::move(r);
    Q_EMIT calculatsCanviats();
}

void IndicadorsTerminal::programaScripts()
{
    // desaScriptIDona compares this count before and after its changes to learn whether a run was
    // already asked for.
    ++m_peticionsScripts;
    m_scripts->programa(m_indicadors, espelmes(), m_marc, m_simbol);
}

void IndicadorsTerminal::programaScriptsSiCal()
{
    const QList<Candle> &c = espelmes();
    // The close is left out on purpose of the key: a price that only moves the last candle is held
    // to the pause, while going from 500 to 501 candles, or to another symbol, asks for a run at
    // once.
    const QString clau = QString::number(c.size()) + QLatin1Char('|')
        + QString::number(c.isEmpty() ? 0 : c.constFirst().time) + QLatin1Char('|')
        + QString::number(c.isEmpty() ? 0 : c.constLast().time) + QLatin1Char('|') + m_simbol
        + QLatin1Char('|') + m_marc;
    const qint64 ara = m_rellotge->araMs();
    // A skipped change leaves both stored values alone, so the pause counts from the last request
    // made through here and a steady stream of prices cannot push it back.
    if (clau == m_estructuraScripts && ara - m_darrersScripts < pausaScriptsMs)
        return;
    m_estructuraScripts = clau;
    m_darrersScripts = ara;
    programaScripts();
}

// ---- server-computed series ----

void IndicadorsTerminal::refrescaRemots()
{
    // The new turn stops the pass under way and its repetition, even when nothing is left to
    // fetch: hiding the last server indicator ends the requests.
    ++m_tornRemots;
    m_remotsActius = false;
    const QList<Indicador> visibles = remotsVisibles(m_indicadors);
    QSet<QString> ids;
    for (const Indicador &i : visibles)
        ids.insert(i.id);
    // Looks for a leftover series first, so that the map is rebuilt only when there is one to
    // drop.
    bool sobra = false;
    for (auto it = m_remotes.cbegin(); it != m_remotes.cend() && !sobra; ++it)
        sobra = !ids.contains(it.key());
    if (sobra) {
        QMap<QString, DadesRemotes> r;
        for (auto it = m_remotes.cbegin(); it != m_remotes.cend(); ++it)
            if (ids.contains(it.key()))
                r.insert(it.key(), it.value());
        setRemotes(std::move(r));
    }
    if (visibles.isEmpty() || !m_demanaDerivats)
        return;
    // Set before the call, because the coroutine starts at once and may clear the flag before
    // returning.
    m_remotsActius = true;
    passadaRemots(visibles, m_simbol, m_marc, m_tornRemots);
}

QCoro::Task<void> IndicadorsTerminal::passadaRemots(
    QList<Indicador> visibles, QString s, QString m, qint64 torn)
{
    QPointer<IndicadorsTerminal> viu(this);
    // viu comes first, since no member can be read once the terminal is gone. The lambda refers to
    // locals of the coroutine, which live across its waits.
    const auto vigent = [&] { return viu && m_tornRemots == torn && m_simbol == s && m_marc == m; };
    const auto acaba = [&] {
        // A newer turn may have raised the flag for itself, so an old pass leaves it alone.
        if (viu && m_tornRemots == torn)
            m_remotsActius = false;
    };
    for (const Indicador &ind : std::as_const(visibles)) {
        const auto def = definicio(ind.clau);
        if (!def || !def->remot)
            continue;
        DadesRemotes dades;
        std::exception_ptr error;
        try {
            dades = co_await m_demanaDerivats(*def->remot, s, m);
        } catch (...) {
            // Only stored here: the terminal may be gone or on another symbol, so the turn is
            // checked before the error is acted on.
            error = std::current_exception();
        }
        if (!vigent()) {
            acaba();
            co_return;
        }
        if (error) {
            // A cancelled request ends the whole pass, and no repetition is scheduled.
            if (Diagnostic::esCancellacio(error)) {
                acaba();
                co_return;
            }
            // A failed request does not replace a series that has data; the chart keeps it until a
            // later pass. Only an indicator with nothing yet, or an empty entry, gets the network
            // error.
            const auto ara = m_remotes.constFind(ind.id);
            if (ara != m_remotes.cend() && !ara->esBuida())
                continue;
            DadesRemotes xarxa;
            xarxa.error = QStringLiteral("xarxa");
            dades = xarxa;
        }
        // value() gives a default entry for an unknown id, which an empty answer may equal; the
        // contains test makes sure that a first answer is stored even then.
        if (m_remotes.value(ind.id) != dades || !m_remotes.contains(ind.id)) {
            QMap<QString, DadesRemotes> r = m_remotes;
            r.insert(ind.id, std::move(dades));
            setRemotes(std::move(r));
            revisa();
            // The check and its signals may have changed the symbol or the indicators, which ends
            // this turn.
            if (!vigent()) {
                acaba();
                co_return;
            }
        }
    }
    // The pass repeats itself after the pause, failed requests included, until refrescaRemots
    // opens another turn.
    m_rellotge->despres(pausaRemotsMs, this, [this, visibles, s, m, torn] {
        if (m_tornRemots == torn)
            passadaRemots(visibles, s, m, torn);
    });
}

// ---- actions ----

void IndicadorsTerminal::anota(std::exception_ptr e)
{
    if (m_anota)
        m_anota(e);
}

Indicador IndicadorsTerminal::indicador(const QString &id) const
{
    for (const Indicador &i : m_indicadors)
        if (i.id == id)
            return i;
    // An unknown id gives an indicator that is not in the list, and writing it back with
    // escriuIndicador changes nothing.
    return Indicador(id, QString());
}

void IndicadorsTerminal::escriuIndicador(const QString &id, const Indicador &valor)
{
    // Edits a copy, because posaIndicadors compares with m_indicadors: a change made in place
    // would look equal and be passed over.
    QList<Indicador> llista = m_indicadors;
    for (Indicador &i : llista)
        if (i.id == id) {
            i = valor;
            actualitzaIndicadors(std::move(llista));
            // The loop must not go on, since the list it walks has just been moved from.
            return;
        }
}

void IndicadorsTerminal::treuIndicador(const QString &id)
{
    QList<Indicador> llista = m_indicadors;
    llista.removeIf([&](const Indicador &i) { return i.id == id; });
    actualitzaIndicadors(std::move(llista));
}

PaletaIndicadors IndicadorsTerminal::paleta(const TemaAplicada &tema)
{
    return paletaIndicadors(tema.fonsClar, tema.fonsHex, tema.pujaHex, tema.baixaHex, tema.textHex);
}

QCoro::Task<std::optional<QString>> IndicadorsTerminal::desaScript(
    std::optional<ScriptUsuari> script, QString nom, QString codi)
{
    const ScriptDesat r = co_await desaScriptIDona(std::move(script), std::move(nom), std::move(codi));
    // Only the error text is passed on; none means that the script was saved.
    co_return r.error;
}

QCoro::Task<IndicadorsTerminal::ScriptDesat> IndicadorsTerminal::desaScriptIDona(
    std::optional<ScriptUsuari> script, QString nom, QString codi)
{
    QPointer<IndicadorsTerminal> viu(this);
    // Kept out of the awaited expression: GCC 12 mishandles a conditional
    // operator's temporaries there.
    std::optional<QString> id;
    if (script)
        id = script->id;
    ScriptUsuari desat;
    try {
        if (!m_desaScript)
            throw APIError::badResponse();
        desat = co_await m_desaScript(id, nom, codi);
    } catch (const APIError &e) {
        // An expired session ends the session as everywhere; the editor
        // still shows the line.
        if (viu && e.cas() == APIError::Cas::notAuthenticated)
            anota(std::current_exception());
        co_return ScriptDesat{textAmable(e), std::nullopt};
    } catch (const std::exception &e) {
        co_return ScriptDesat{textAmable(e), std::nullopt};
    }
    // The server has saved the script by now, so this is a success even with no terminal left to
    // show it.
    if (!viu)
        co_return ScriptDesat{std::nullopt, desat};
    // The scripts run again after a save; when the change of the scripts
    // or of the list already asked for that run, a second request would
    // only run them twice.
    const qint64 peticions = m_peticionsScripts;
    // Also registers a missing definition, so the key is known before an indicator with it joins
    // the list.
    m_scripts->desat(desat);
    const QString clau = desat.clau();
    // A script already on the chart, hidden or not, is not added a second time.
    const bool alGrafic = std::any_of(
        m_indicadors.cbegin(), m_indicadors.cend(), [&](const Indicador &i) { return i.clau == clau; });
    if (!alGrafic) {
        QList<Indicador> llista = m_indicadors;
        llista.append(Indicador(Indicador::nouId(m_indicadors), clau));
        actualitzaIndicadors(std::move(llista));
    }
    // For a new script the count may go from 7 to 9, once for the script list and once for the
    // added indicator, and nothing more is asked. Saving an unchanged script already on the chart
    // leaves it at 7, so the run is asked for here.
    if (m_peticionsScripts == peticions)
        programaScripts();
    co_return ScriptDesat{std::nullopt, desat};
}

QCoro::Task<void> IndicadorsTerminal::treuScript(ScriptUsuari script)
{
    QPointer<IndicadorsTerminal> viu(this);
    try {
        if (!m_treuScript)
            throw APIError::badResponse();
        // The server goes first: on failure the error is noted and the chart, the list and the
        // definition stay as they were.
        co_await m_treuScript(script.id);
    } catch (...) {
        if (viu)
            anota(std::current_exception());
        co_return;
    }
    if (!viu)
        co_return;
    const QString clau = script.clau();
    QList<Indicador> llista = m_indicadors;
    llista.removeIf([&](const Indicador &i) { return i.clau == clau; });
    // The indicators leave before the script and its definition, so the checks set off on the way
    // do not meet an indicator whose definition this removal has already taken out.
    actualitzaIndicadors(std::move(llista));
    QList<ScriptUsuari> scripts = m_scripts->scripts();
    scripts.removeIf([&](const ScriptUsuari &s) { return s.id == script.id; });
    m_scripts->setScripts(std::move(scripts));
    RegistreScripts::treu(clau);
}

#include "moc_IndicadorsTerminal.cpp"
