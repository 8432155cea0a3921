/*
 * Owns the candle list of one chart and the ways it changes: the first load, older batches put in
 * front, live prices on the last candle, and the bar replay, which shows part of the list. Answers
 * are matched to the chart by `m_generacio`, which `selecciona` raises, so a late answer for the
 * previous chart is dropped. `m_tornViva` and `m_tornJoc` do the same for delayed calls of the
 * live candle and of the replay player. During a replay `m_replay` keeps the whole list, and
 * history batches and live prices leave `m_candles` alone.
 */
#include "Terminal/TerminalGrafic.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Fonaments/Formatadors.h"
#include "Grafic/EixTemps.h"
#include "Grafic/Marcs.h"
#include "Grafic/Rendiment.h"

#include <QLocale>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

TerminalGrafic::TerminalGrafic(QObject *parent)
    : QObject(parent)
    , m_rellotgeSistema(std::make_unique<RellotgeSistema>())
    , m_rellotge(m_rellotgeSistema.get())
{
}

TerminalGrafic::~TerminalGrafic() = default;

void TerminalGrafic::setAPI(QuorvelAPI *api)
{
    m_api = api;
}

void TerminalGrafic::setRellotge(Rellotge *r)
{
    // A null clock falls back to the own one, so the code that uses `m_rellotge` needs no null
    // check.
    m_rellotge = r ? r : m_rellotgeSistema.get();
}

QCoro::Task<ResultatVeles> TerminalGrafic::demana(QString s, QString m, std::optional<qint64> fins)
{
    if (m_demana)
        co_return co_await m_demana(std::move(s), std::move(m), fins);
    // Thrown inside the coroutine, so it surfaces at the caller's wait and is handled like a
    // failed request.
    if (!m_api)
        throw APIError::badResponse();
    co_return co_await m_api->candles(std::move(s), std::move(m), fins);
}

void TerminalGrafic::selecciona(const QString &simbol, const QString &marc)
{
    aturaJoc();
    // Remembered before the reset, so that the end of the replay is announced once the new symbol
    // and the empty list are in place.
    const bool enReplay = m_replay.has_value();
    m_replay.reset();
    if (simbol != m_simbol)
        desconnectaEnDirecte();
    m_simbol = simbol;
    m_marc = marc;
    // From here on, answers still under way for the old chart fail their generation check.
    ++m_generacio;
    buidaViva();
    m_candles.clear();
    m_cursor.setVela(std::nullopt);
    m_potEnrere = true;
    // A starting value only: `precarrega` replaces it with the size of the batches that really
    // come.
    m_espelmesPerTanda = 500;
    m_fontEspelmes.clear();
    // A history request of the old chart may still be on its way; it must not
    // keep the new chart from loading its own.
    m_precarregaPendent.reset();
    m_precarregant = false;
    setCarregant(false);
    if (m_error) {
        m_error.reset();
        Q_EMIT errorCanviat();
    }
    if (enReplay)
        Q_EMIT replayCanviat();
    Q_EMIT candlesCanviades();
}

void TerminalGrafic::setError(const std::optional<QString> &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorCanviat();
}

void TerminalGrafic::anota(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const ErrorXarxa &x) {
        // Qt gives the same code to an aborted request and to one stopped by a timeout. Only the
        // abort is passed over; the timeout is a failure the user should read.
        if (x.codi() == QNetworkReply::OperationCanceledError && !x.tempsEsgotat())
            return;
        m_error = textAmable(x);
    } catch (const APIError &a) {
        // An expired session gives both the signal and an error text.
        if (a.cas() == APIError::Cas::notAuthenticated)
            Q_EMIT sessioCaducada();
        m_error = textAmable(a);
    } catch (const std::exception &x) {
        m_error = textAmable(x);
    }
    Q_EMIT errorCanviat();
}

// --- First load ---

QCoro::Task<bool> TerminalGrafic::carregaCandles(QString simbol, QString marc, qint64 generacio)
{
    QPointer<TerminalGrafic> viu(this);
    ResultatVeles r;
    try {
        r = co_await demana(simbol, marc, std::nullopt);
    } catch (...) {
        // The error of a superseded load is dropped too, or it would show over the chart that
        // replaced it.
        if (viu && m_generacio == generacio)
            anota(std::current_exception());
        co_return false;
    }
    if (!viu || m_generacio != generacio)
        co_return false;
    // The live candle belongs to the list about to be replaced; its delayed calls are voided
    // first, so that none writes an old price into the new list.
    buidaViva();
    m_candles = std::move(r.veles);
    m_decimals = decimalsPer(m_candles);
    m_potEnrere = r.potEnrere;
    m_fontEspelmes = r.font;
    Q_EMIT candlesCanviades();
    Q_EMIT historiaCanviada();
    co_return true;
}

// --- Preload ---

void TerminalGrafic::setCarregant(bool b)
{
    if (m_carregantMesHistoria == b)
        return;
    m_carregantMesHistoria = b;
    Q_EMIT historiaCanviada();
}

void TerminalGrafic::precarregaHistoriaEnSegonPla(QString per, QString marc, qint64 generacio)
{
    if (m_carregantMesHistoria) {
        // The canvas asks for one batch as soon as fresh candles reach it,
        // before the load sequence gets here: the preload follows that batch
        // instead of being lost to it.
        if (!m_precarregant && generacio == m_generacio)
            m_precarregaPendent = generacio;
        return;
    }
    m_precarregaPendent.reset();
    // Tells a preload from a single batch, as both raise `m_carregantMesHistoria`. A second
    // preload asked for during a preload is dropped; one asked for during a single batch is kept
    // as pending.
    m_precarregant = true;
    setCarregant(true);
    precarrega(std::move(per), std::move(marc), generacio);
}

QList<double> TerminalGrafic::finalsDePassada(qint64 t0, double d, qsizetype n, int p)
{
    // The end times of one pass, newest first, each one full batch before the last. With t0 =
    // 1000000, d = 60, n = 500 and p = 3 they are 1000000, 970000 and 940000.
    QList<double> r;
    r.reserve(p);
    for (int i = 0; i < p; ++i)
        r << double(t0) - double(i) * d * double(n);
    return r;
}

QList<Candle> TerminalGrafic::fusiona(const QList<QList<Candle>> &llistes, qint64 t0)
{
    // Joins the batches into one ascending list of distinct times before `t0`; on a repeated time
    // the earlier list wins. With t0 = 300, {180, 240, 300} and {120, 180} give 120, 180, 240: 300
    // is not older than `t0` and the second 180 is a repeat.
    qsizetype total = 0;
    for (const auto &l : llistes)
        total += l.size();
    QList<Candle> r;
    r.reserve(total);
    QSet<qint64> vistos;
    vistos.reserve(total);
    for (const auto &l : llistes)
        for (const Candle &c : l)
            if (c.time < t0 && !vistos.contains(c.time)) {
                vistos.insert(c.time);
                r.append(c);
            }
    std::stable_sort(r.begin(), r.end(), [](const Candle &a, const Candle &b) { return a.time < b.time; });
    return r;
}

// Expects `mesVelles` ascending and older than the first candle held, which `fusiona` ensures when
// given that candle's time. It emits nothing; the callers announce the change.
void TerminalGrafic::prependeix(const QList<Candle> &mesVelles)
{
    // QList keeps free room at its front after a prepend, so putting the
    // older candles in front one by one (newest first) costs the size of the
    // batch, not of the list held, once the room is there.
    for (auto it = mesVelles.crbegin(); it != mesVelles.crend(); ++it)
        m_candles.prepend(*it);
}

QCoro::Task<void> TerminalGrafic::precarrega(QString per, QString marc, qint64 generacio)
{
    QPointer<TerminalGrafic> viu(this);
    // A superseded preload leaves the flag to the one that replaced it.
    const auto acaba = [&] {
        if (viu && m_generacio == generacio) {
            m_precarregant = false;
            setCarregant(false);
        }
    };
    for (;;) {
        // Checked at the start of each pass, since the previous one awaited answers. A replay
        // stops the preload, as older candles must not enter the list it shows.
        if (m_generacio != generacio || m_replay || !m_potEnrere || m_candles.isEmpty()
            || m_candles.size() >= m_limitPrecarrega)
            break;
        const qint64 t0 = m_candles.first().time;
        const double d = intervalRobust(m_candles, Marcs::segons(marc));
        const auto finals = finalsDePassada(t0, d, m_espelmesPerTanda, m_precarregaEnParalel);
        const auto tandes = co_await demanaTandesEnParalel(per, marc, finals);
        if (!viu)
            co_return;
        if (!tandes || m_generacio != generacio)
            break;
        if (!tandes->isEmpty()) {
            // The last batch reaches furthest back, so it decides whether more history exists. The
            // first one shows how many candles the backend really gives: if 300 come where 500
            // were expected, the next pass spaces its end times 300 candles apart.
            m_potEnrere = tandes->last().potEnrere;
            if (!tandes->first().veles.isEmpty())
                m_espelmesPerTanda = tandes->first().veles.size();
        }
        QList<QList<Candle>> llistes;
        llistes.reserve(tandes->size());
        for (const auto &t : *tandes)
            llistes << t.veles;
        const auto omplertes = co_await omplintForats(std::move(llistes), per, marc, generacio);
        if (!viu)
            co_return;
        // Filling the gaps waited again, so the replay and the chart are checked once more before
        // the list is touched.
        if (!omplertes || m_replay || m_generacio != generacio)
            break;
        const QList<Candle> noves = fusiona(*omplertes, m_candles.first().time);
        // Without a new candle the oldest time would not move, and the next pass would ask for the
        // same batches again.
        if (noves.isEmpty())
            break;
        prependeix(noves);
        Q_EMIT candlesCanviades();
        Q_EMIT historiaCanviada();
        if (tandes->isEmpty() || tandes->last().veles.isEmpty())
            break;
    }
    acaba();
}

QCoro::Task<std::optional<QList<TerminalGrafic::Tanda>>> TerminalGrafic::demanaTandesEnParalel(
    QString per, QString marc, QList<double> finals)
{
    // A request that cannot throw, so that every started one is awaited.
    const auto una = [this](QString s, QString m, qint64 fins) -> QCoro::Task<std::optional<Tanda>> {
        try {
            ResultatVeles r = co_await demana(std::move(s), std::move(m), fins);
            co_return Tanda{std::move(r.veles), r.potEnrere};
        } catch (...) {
            co_return std::nullopt;
        }
    };
    std::vector<QCoro::Task<std::optional<Tanda>>> tasques;
    tasques.reserve(finals.size());
    for (double f : finals)
        tasques.push_back(una(per, marc, qint64(std::trunc(f)))); // all started at once
    QList<Tanda> r;
    bool fallada = false;
    // Awaited in the order they were started, so `r` runs from newest to oldest, as
    // `omplintForats` needs to compare neighbours.
    for (auto &t : tasques) {
        auto tanda = co_await std::move(t);
        if (!tanda)
            fallada = true;
        else
            r << std::move(*tanda);
    }
    // One failure discards the whole pass. Keeping the rest could leave a hole in the middle that
    // later passes would not reach, as they start from the oldest candle held.
    if (fallada)
        co_return std::nullopt;
    co_return r;
}

QCoro::Task<std::optional<QList<QList<Candle>>>> TerminalGrafic::omplintForats(
    QList<QList<Candle>> llistes, QString per, QString marc, qint64 generacio)
{
    QPointer<TerminalGrafic> viu(this);
    const double d = intervalRobust(m_candles, Marcs::segons(marc));
    // List i is the newer neighbour and i + 1 the older one. The gap examined lies between the
    // first candle of i and the last of i + 1; a pair with an empty list is passed over.
    for (qsizetype i = 0; i + 1 < llistes.size(); ++i) {
        int omplerts = 0;
        while (!llistes[i].isEmpty() && !llistes[i + 1].isEmpty() && omplerts < maxOmplertsPerForat) {
            const qint64 a = llistes[i].first().time;
            const qint64 b = llistes[i + 1].last().time;
            // Half an interval of tolerance. With d = 60 and a = 6000, b = 5940 is 60 away and
            // counts as adjoining, while b = 5820 is 180 away, over the limit of 90, and is asked
            // for.
            if (double(a - b) <= 1.5 * d)
                break;
            ResultatVeles r;
            try {
                r = co_await demana(per, marc, a);
            } catch (...) {
                if (!viu)
                    co_return std::nullopt;
                // A failed filling gives up this gap only; the batches already received are still
                // used.
                break;
            }
            if (!viu || m_generacio != generacio)
                co_return std::nullopt;
            QList<Candle> dins;
            for (const Candle &c : r.veles)
                if (c.time > b && c.time < a)
                    dins << c;
            // Nothing lies strictly between the two batches, so the gap is left as it is; asking
            // again from the same `a` would repeat the request.
            if (dins.isEmpty())
                break;
            // The new candles move the front of list i back, so the next round asks for what
            // remains of the gap, up to `maxOmplertsPerForat` rounds.
            llistes[i] = dins + llistes[i];
            ++omplerts;
        }
    }
    co_return llistes;
}

// --- On demand ---

void TerminalGrafic::demanaMesHistoria(qint64 /*abansDe*/)
{
    // The batch always ends at the oldest candle held, whatever the canvas saw.
    if (m_carregantMesHistoria || m_replay)
        return;
    // Raised before the coroutine starts, so that further requests from the canvas are refused
    // meanwhile.
    setCarregant(true);
    unaTanda(m_simbol, m_marc, m_generacio);
}

QCoro::Task<void> TerminalGrafic::unaTanda(QString per, QString marc, qint64 generacio)
{
    QPointer<TerminalGrafic> viu(this);
    co_await fesUnaTandaDeMesHistoria(per, marc, generacio);
    // After a chart switch the flag belongs to the new chart, and `selecciona` has already lowered
    // it for the old one.
    if (!viu || m_generacio != generacio)
        co_return;
    // Must come before the pending preload is started, which would otherwise find the flag raised
    // and be put off again.
    setCarregant(false);
    if (m_precarregaPendent == generacio)
        precarregaHistoriaEnSegonPla(std::move(per), std::move(marc), generacio);
}

QCoro::Task<bool> TerminalGrafic::fesUnaTandaDeMesHistoria(QString per, QString marc, qint64 generacio)
{
    if (!m_potEnrere || m_candles.isEmpty())
        co_return false;
    QPointer<TerminalGrafic> viu(this);
    const qint64 t0 = m_candles.first().time;
    ResultatVeles r;
    try {
        r = co_await demana(per, marc, t0);
    } catch (...) {
        // The failure is not reported and `m_potEnrere` keeps its value, so the canvas can ask
        // again.
        co_return false;
    }
    if (!viu || m_generacio != generacio || m_replay)
        co_return false;
    m_potEnrere = r.potEnrere;
    Q_EMIT historiaCanviada();
    // One list only, yet the same de-duplication keeps a repeated time out.
    const QList<Candle> noves = fusiona({r.veles}, t0);
    if (noves.isEmpty())
        co_return false;
    prependeix(noves);
    Q_EMIT candlesCanviades();
    co_return true;
}

// --- Live prices ---

void TerminalGrafic::buidaViva()
{
    // Voids the delayed calls already scheduled; with the pending marks cleared as well, the next
    // live candle can schedule its own.
    ++m_tornViva;
    m_publicacioPendent = false;
    m_desatPendent = false;
    m_actual.reset();
    m_darrerTic = passat;
    m_darrerDesat = passat;
    if (m_viva) {
        m_viva.reset();
        Q_EMIT vivaCanviada();
    }
}

void TerminalGrafic::publica()
{
    // `m_actual` takes each accepted price, `m_viva` is what listeners see, and the last entry of
    // `m_candles` is the stored copy. This step brings the second level with the first, and the
    // time is noted even when they were equal.
    m_darrerTic = m_rellotge->araMs();
    if (m_viva != m_actual) {
        m_viva = m_actual;
        Q_EMIT vivaCanviada();
    }
}

void TerminalGrafic::desaViva()
{
    m_darrerDesat = m_rellotge->araMs();
    // The times must match, so that a live candle is never written over a different bar.
    if (m_actual && !m_candles.isEmpty() && m_candles.last().time == m_actual->time
        && m_candles.last() != *m_actual) {
        m_candles.last() = *m_actual;
        Q_EMIT candlesCanviades();
    }
}

void TerminalGrafic::actualitzaUltimaEspelma(double preu)
{
    // Counted before any filter: the log tells how many ticks arrive.
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("tic.directe"), 0);
    if (m_replay || !std::isfinite(preu) || preu <= 0 || m_candles.isEmpty())
        return;
    const qint64 araMs = m_rellotge->araMs();
    const Candle &ultima = m_candles.last();
    // The stored candle can lag behind the live one between two calls of `desaViva`, so the live
    // one is the base while it belongs to the same bar. It is a copy because the list is changed
    // below.
    const Candle base = m_actual && m_actual->time == ultima.time ? *m_actual : ultima;
    const EspelmaTic t = espelmaAmbTic(base, preu, araMs / 1000, m_marc);
    if (t.novat) {
        // The delayed calls were meant for the bar now closing. They are voided because the new
        // candle is stored and published here at once, which also starts both pauses afresh.
        ++m_tornViva;
        m_publicacioPendent = m_desatPendent = false;
        m_candles.last() = base; // the closing bar keeps what the live candle gathered
        m_candles.append(t.candle);
        m_actual = t.candle;
        m_viva = t.candle;
        m_darrerTic = m_darrerDesat = araMs;
        Q_EMIT vivaCanviada();
        Q_EMIT candlesCanviades();
        return;
    }
    if (preu == base.close)
        return;
    m_actual = t.candle;
    // Publishing and storing have separate pauses, so the price on show and the candle list can be
    // refreshed at different rates.
    limita(araMs, m_darrerTic, pausaPublicacioMs, m_publicacioPendent, &TerminalGrafic::publica);
    limita(araMs, m_darrerDesat, pausaDesatMs, m_desatPendent, &TerminalGrafic::desaViva);
}

void TerminalGrafic::limita(qint64 araMs, qint64 darrer, qint64 pausa, bool &pendent, void (TerminalGrafic::*fes)())
{
    // At once when the pause has passed; else once, when it ends, with the
    // latest value then (a newer live candle voids the call).
    if (araMs - darrer >= pausa) {
        (this->*fes)();
        return;
    }
    // The waiting call will read the newest value itself. With a pause of 100 ms and the last call
    // at 1000, a price at 1040 schedules a call 60 ms later; one at 1070 returns here and is still
    // included at 1100.
    if (pendent)
        return;
    pendent = true;
    const qint64 torn = m_tornViva;
    // `pendent` is captured by reference and used after this method has returned, so callers must
    // pass a member and not a local.
    m_rellotge->despres(darrer + pausa - araMs, this, [this, torn, &pendent, fes] {
        if (torn != m_tornViva)
            return;
        pendent = false;
        (this->*fes)();
    });
}

// --- Bar replay ---

void TerminalGrafic::posaCandles(QList<Candle> c)
{
    m_candles = std::move(c);
    Q_EMIT candlesCanviades();
}

void TerminalGrafic::alternaReplay()
{
    if (m_replay) {
        surtDelReplay();
        return;
    }
    if (m_candles.size() < 2)
        return;
    // Voids a delayed store that would otherwise write into the list while the replay shows it.
    buidaViva();
    m_ajustReplay = 0;
    // Takes its own copy of the whole list, the one `surtDelReplay` puts back. The candles shown
    // stay unchanged until a start is chosen.
    ReplayBarres r(m_candles);
    r.idx = m_candles.size() - 1;
    r.triant = true;
    m_replay = std::move(r);
    Q_EMIT replayCanviat();
}

void TerminalGrafic::triaInici(qint64 temps)
{
    if (!m_replay || !m_replay->triant || m_replay->totes.isEmpty())
        return;
    // The candle nearest the time, the later one on a tie; among the bars
    // shown, so that choosing again only moves the start back.
    const auto &t = m_candles;
    auto it = std::lower_bound(
        t.cbegin(), t.cend(), temps, [](const Candle &c, qint64 v) { return c.time < v; });
    // With candles at 100, 160 and 220, a time of 120 finds 160 first and steps back to 100, as 20
    // is less than 40. A time of 130 is a tie and stays at 160; one after 220 takes the last
    // candle.
    qsizetype i = it - t.cbegin();
    if (i >= t.size())
        i = t.size() - 1;
    else if (i > 0 && temps - t[i - 1].time < t[i].time - temps)
        --i;
    m_replay->tria(i);
    posaCandles(m_replay->visibles());
    ++m_ajustReplay;
    Q_EMIT replayCanviat();
}

bool TerminalGrafic::pasReplay()
{
    if (!m_replay)
        return false;
    // The step is tried on a copy, so a refused one leaves the replay as it was and emits nothing.
    ReplayBarres copia = *m_replay;
    if (!copia.avanca())
        return false;
    m_replay = std::move(copia);
    posaCandles(m_replay->visibles());
    Q_EMIT replayCanviat();
    return true;
}

void TerminalGrafic::aturaJoc()
{
    // Raised even when nothing plays, so that a step still waiting on the clock ends at its turn
    // check.
    ++m_tornJoc;
    if (m_jugant) {
        m_jugant = false;
        Q_EMIT replayCanviat();
    }
}

void TerminalGrafic::jugaReplay()
{
    if (m_jugant) {
        aturaJoc();
        return;
    }
    if (!m_replay || m_replay->triant || m_replay->alFinal())
        return;
    m_jugant = true;
    Q_EMIT replayCanviat();
    programaPas(++m_tornJoc);
}

void TerminalGrafic::programaPas(qint64 torn)
{
    // The speed is read before every wait, so a change applies from the next bar.
    const qint64 espera = 1000 / qMax(m_velReplay, 1);
    m_rellotge->despres(espera, this, [this, torn] {
        if (torn != m_tornJoc)
            return;
        if (!pasReplay()) {
            aturaJoc();
            return;
        }
        // Stops together with the last bar instead of after one more empty wait.
        if (m_replay && m_replay->alFinal()) {
            aturaJoc();
            return;
        }
        // Keeps the same turn: if a listener stopped the player during the step, the turn is
        // already old and the next call returns at its check.
        programaPas(torn);
    });
}

double TerminalGrafic::llegeixImport(const QString &text)
{
    QString t = text.trimmed();
    // Accepts a decimal comma: "1,5" reads as 1.5. Thousands separators are not supported:
    // "1.234,5" becomes "1.234.5", which is no number and gives 0, as do an empty text and an
    // infinite value.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0;
}

void TerminalGrafic::operaReplay(std::optional<ReplayBarres::Costat> costat)
{
    if (!m_replay)
        return;
    ReplayBarres copia = *m_replay;
    // No side means closing the position.
    if (!costat)
        copia.tanca();
    else
        copia.opera(*costat, llegeixImport(m_importReplay));
    // An operation that changed nothing emits no signal.
    if (copia != *m_replay) {
        m_replay = std::move(copia);
        Q_EMIT replayCanviat();
    }
}

void TerminalGrafic::onTria()
{
    aturaJoc();
    if (m_replay && !m_replay->triant) {
        // Returns to choosing a start without changing the candles, so the next choice is made
        // among the bars now shown.
        m_replay->triant = true;
        Q_EMIT replayCanviat();
    }
}

void TerminalGrafic::onPas()
{
    aturaJoc();
    pasReplay();
}

void TerminalGrafic::surtDelReplay()
{
    if (!m_replay)
        return;
    aturaJoc();
    // Copied out first, because the reset destroys the list it comes from.
    QList<Candle> totes = m_replay->totes;
    m_replay.reset();
    posaCandles(std::move(totes));
    Q_EMIT replayCanviat();
    // Live prices were ignored during the replay, so the newest candles are asked for again.
    actualitzaDespresDelReplay(m_simbol, m_marc, m_generacio);
}

QCoro::Task<void> TerminalGrafic::actualitzaDespresDelReplay(QString per, QString marc, qint64 generacio)
{
    QPointer<TerminalGrafic> viu(this);
    std::optional<ResultatVeles> r;
    try {
        r = co_await demana(per, marc, std::nullopt);
    } catch (...) {
    }
    // The user may have opened another replay during the wait; its list must not be replaced.
    if (!viu || m_generacio != generacio || m_replay)
        co_return;
    if (r && !r->veles.isEmpty()) {
        buidaViva();
        const qint64 primer = r->veles.first().time;
        // Candles older than the answer are kept and the answer takes the place of the rest.
        // Holding 100 to 500 in steps of 100, an answer of 400, 500 and 600 keeps 100, 200 and 300
        // and appends the three new ones.
        auto fi = std::lower_bound(m_candles.cbegin(), m_candles.cend(), primer,
            [](const Candle &c, qint64 v) { return c.time < v; });
        QList<Candle> noves(m_candles.cbegin(), fi);
        noves.append(r->veles);
        posaCandles(std::move(noves));
    }
    // Runs also when the request failed or came back empty, as the replay stops a preload under
    // way and the history may be incomplete.
    precarregaHistoriaEnSegonPla(per, marc, generacio);
}

#include "moc_TerminalGrafic.cpp"
