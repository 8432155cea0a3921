/*
 * Turns bursts of requests into script runs: programa builds a request, comenca opens a turn and
 * waits out the pause, executa runs the scripts one after another and publishes their results
 * together, and acaba frees the turn and starts the waiting request. The turn number in m_tasca
 * ties these steps together, since a step that finds another number there, or none, stops. The
 * editor's check goes straight to the engine outside the turns, with the candles, timeframe and
 * symbol that programa stored last. Two free functions convert timeframe codes and colour texts.
 */
#include "Terminal/EstatScripts.h"

#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Rellotge.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/MotorPine.h"

#include <QCoroFuture>
#include <QPointer>

#include <charconv>
#include <limits>

EstatScripts::EstatScripts(QObject *parent)
    : EstatScripts(MotorPine::fontsPerDefecte(), parent)
{
}

EstatScripts::EstatScripts(QStringList fonts, QObject *parent)
    : QObject(parent)
    , m_motor(std::make_unique<MotorPine>(std::move(fonts)))
    , m_rellotgeSistema(std::make_unique<RellotgeSistema>())
    , m_rellotge(m_rellotgeSistema.get())
{
    // The lambdas capture the engine, not this. m_motor is declared before the two functions that
    // hold them, so the engine is destroyed after them.
    MotorPine *motor = m_motor.get();
    m_executa = [motor](const QString &codi, const QList<Candle> &espelmes,
                    const QMap<QString, AnyCodableValue> &valors, const QString &marc, const QString &simbol,
                    bool enCurs) { return motor->executa(codi, espelmes, valors, marc, simbol, enCurs); };
    m_comprova = [motor](const QString &codi) { return motor->comprova(codi); };
}

EstatScripts::~EstatScripts() = default;

void EstatScripts::setRellotge(Rellotge *r)
{
    m_rellotge = r ? r : m_rellotgeSistema.get();
}

void EstatScripts::setScripts(QList<ScriptUsuari> s)
{
    // An equal list emits nothing, so setting it again does not make listeners ask for another
    // run.
    if (s == m_scripts)
        return;
    m_scripts = std::move(s);
    Q_EMIT scriptsCanviats();
}

std::optional<ScriptUsuari> EstatScripts::script(const QString &clau) const
{
    for (const ScriptUsuari &s : m_scripts)
        if (s.clau() == clau)
            return s;
    return std::nullopt;
}

void EstatScripts::setEditor(const std::optional<EditorObert> &e)
{
    // Each EditorObert made afresh has its own id, so opening the same script twice counts as a
    // change; only the very same value, or none over none, is silent.
    if (e == m_editor)
        return;
    m_editor = e;
    Q_EMIT editorCanviat();
}

void EstatScripts::setInforme(const std::optional<InformeObert> &i)
{
    if (i == m_informe)
        return;
    m_informe = i;
    Q_EMIT informeCanviat();
}

void EstatScripts::programa(const QList<Indicador> &indicadors, const QList<Candle> &candles,
    const QString &marc, const QString &simbol)
{
    // Stored before looking for work, so that comprova has candles to try a script on even when
    // the chart shows no script indicator.
    m_marc = marcPine(marc);
    m_simbol = simbol;
    // The trial run of the editor reads only the newest candles; keeping
    // just those avoids holding a second reference to the chart's whole
    // list, whose next live write would then copy it.
    m_espelmes = candles.size() > espelmesProva ? candles.last(espelmesProva) : candles;

    QList<Treball> treball;
    for (const Indicador &ind : indicadors) {
        if (ind.amagat)
            continue;
        if (const auto s = script(ind.clau))
            treball.append({ind, *s});
    }
    // Clearing m_tasca makes a paused or running turn stale. The version goes up only when there
    // were results to clear, so repeated requests without work stay silent.
    if (treball.isEmpty() || candles.isEmpty()) {
        m_tasca.reset();
        m_pendent.reset();
        if (!m_resultats.isEmpty()) {
            m_resultats.clear();
            ++m_versio;
            Q_EMIT versioCanviada();
        }
        return;
    }
    Peticio p{std::move(treball), candles, m_marc, simbol};
    // A turn is taken during its pause too, and its request is not replaced. If B and then C
    // arrive while A holds the turn, A goes on and only C is left waiting.
    if (m_tasca) {
        m_pendent = std::move(p);
        return;
    }
    comenca(std::move(p));
}

void EstatScripts::comenca(Peticio p)
{
    // Turn numbers grow and are not reused: if turn 4 is cancelled and turn 5 opens, the callback
    // of 4 finds 5 and stops.
    const qint64 torn = ++m_torns;
    m_tasca = torn;
    m_rellotge->despres(pausaMs, this, [this, torn, p = std::move(p)]() mutable {
        // Cancelled during the pause: nothing runs, nothing is published.
        if (m_tasca != torn)
            return;
        executa(std::move(p), torn);
    });
}

QCoro::Task<void> EstatScripts::executa(Peticio p, qint64 torn)
{
    // The object may be destroyed during a wait, so viu is tested before any member is touched
    // again.
    QPointer<EstatScripts> viu(this);
    QMap<QString, ResultatPine> nous;
    for (const Treball &t : std::as_const(p.treball)) {
        // A script that ran out of time would only do so again, holding up
        // every other script behind it: it waits for its next edit.
        if (const auto e = m_esgotats.find(t.script.clau()); e != m_esgotats.end()) {
            if (e->first == t.script.codi) {
                nous.insert(t.indicador.id, e->second);
                continue;
            }
            // Edited since: it runs, and a later edit back to the old code
            // is an edit too.
            m_esgotats.erase(e);
        }
        ResultatPine r = co_await m_executa(
            t.script.codi, p.espelmes, t.indicador.valorsScript(), p.marc, p.simbol, true);
        if (!viu)
            co_return;
        // The error result is kept with the code that caused it, before the turn check below, so
        // even a cancelled run leaves the mark.
        if (MotorPine::tempsEsgotat(r, m_motor->tempsMaxim())) {
            r = ResultatPine::nomesError(
                ::tr("%@ · No es tornarà a executar fins que el modifiquis.", r.primerError()->text));
            m_esgotats.insert(t.script.clau(), {t.script.codi, r});
        }
        nous.insert(t.indicador.id, r);
        // The definition follows every run, published or not, so that the
        // legend and the settings know the script's lines.
        RegistreScripts::posa(definicioDeScript(t.script, r));
        // A script already handed to the engine is not interrupted; a cancelled run stops here,
        // before the next one.
        if (m_tasca != torn)
            co_return;
    }
    if (m_tasca != torn)
        co_return;
    // programa may have stored another symbol or timeframe during the run: results for "60" are
    // dropped once m_marc is "1D". The turn still ends below, so the waiting request gets its
    // start.
    if (m_simbol == p.simbol && m_marc == p.marc) {
        m_resultats = std::move(nous);
        ++m_versio;
        // Sent while the turn is still taken: a request that a listener makes here waits in
        // m_pendent, and acaba then starts it.
        Q_EMIT versioCanviada();
    }
    if (viu)
        acaba(torn);
}

void EstatScripts::acaba(qint64 torn)
{
    // A listener of the signal may have cancelled this turn and opened another, which must not be
    // freed here.
    if (m_tasca != torn)
        return;
    m_tasca.reset();
    if (m_pendent) {
        Peticio p = std::move(*m_pendent);
        m_pendent.reset();
        comenca(std::move(p));
    }
}

QCoro::Task<QList<ResultatPine::ErrorScript>> EstatScripts::comprova(QString codi)
{
    QPointer<EstatScripts> viu(this);
    QList<ResultatPine::ErrorScript> errors = co_await m_comprova(codi);
    // Only a script that passes the check gets the trial run, and only when an earlier request
    // left candles.
    if (!errors.isEmpty() || !viu || m_espelmes.isEmpty())
        co_return errors;
    const ResultatPine r = co_await m_executa(codi, m_espelmes, {}, m_marc, m_simbol, true);
    co_return r.errors.value_or(QList<ResultatPine::ErrorScript>{});
}

QCoro::Task<bool> EstatScripts::carrega(QuorvelAPI *api)
{
    QPointer<EstatScripts> viu(this);
    QList<ScriptUsuari> llista;
    try {
        llista = co_await api->carregaScripts();
    } catch (...) {
        co_return false;
    }
    if (!viu)
        co_return false;
    // Definitions go in before the list, so a listener of scriptsCanviats already finds them.
    for (const ScriptUsuari &s : std::as_const(llista))
        registraSiCal(s);
    setScripts(std::move(llista));
    co_return true;
}

void EstatScripts::desat(const ScriptUsuari &script)
{
    QList<ScriptUsuari> s = m_scripts;
    bool trobat = false;
    for (ScriptUsuari &x : s)
        if (x.id == script.id) {
            x = script;
            trobat = true;
            break;
        }
    if (!trobat)
        s.append(script);
    registraSiCal(script);
    setScripts(std::move(s));
}

void EstatScripts::registraSiCal(const ScriptUsuari &s)
{
    // A definition already in place is left alone: it may come from a run and know the script's
    // lines, which one made without a result cannot.
    if (!definicio(s.clau()))
        RegistreScripts::posa(definicioDeScript(s, std::nullopt));
}

QString marcPine(const QString &marc)
{
    const QString perDefecte = QStringLiteral("1D");
    if (marc.size() < 2)
        return perDefecte;
    const QChar unitat = marc.back();
    const QByteArray compte = marc.left(marc.size() - 1).toLatin1();
    const char *inici = compte.constData();
    const char *fi = inici + compte.size();
    // std::from_chars takes no leading plus sign, so it is stepped over. The length check above
    // guarantees at least one character here.
    if (*inici == '+')
        ++inici;
    if (inici == fi || (*inici == '-' && inici + 1 == fi))
        return perDefecte;
    qint64 n = 0;
    const auto [resta, ec] = std::from_chars(inici, fi, n);
    // Rejects a count that overflows 64 bits or has anything after its digits, such as "1.5h".
    if (ec != std::errc() || resta != fi || compte.contains(' '))
        return perDefecte;
    // Printing the parsed number normalises the count, so "015m" gives "15". Case matters only for
    // the letter m: "3m" is three minutes, "3M" three months, and "4h" becomes "240".
    const QString xifra = QString::number(n);
    switch (unitat.unicode()) {
    case 'm':
        return xifra;
    case 'h':
    case 'H':
        // A count of hours too large to turn into minutes cannot name a
        // real timeframe.
        if (n > std::numeric_limits<qint64>::max() / 60 || n < std::numeric_limits<qint64>::min() / 60)
            return perDefecte;
        return QString::number(n * 60);
    case 'd':
    case 'D':
        return xifra + QLatin1Char('D');
    case 'w':
    case 'W':
        return xifra + QLatin1Char('W');
    case 'M':
        return xifra + QLatin1Char('M');
    default:
        return perDefecte;
    }
}

std::optional<QColor> colorPine(const std::optional<QString> &text)
{
    if (!text || !text->startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QString xifres = text->mid(1);
    if (xifres.size() != 6 && xifres.size() != 8)
        return std::nullopt;
    // Checked digit by digit because toUInt with base 16 would also accept a 0x prefix, as in
    // "#0x12ab".
    for (const QChar c : xifres) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return std::nullopt;
    }
    bool ok = false;
    quint32 v = xifres.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits move up one byte and get alpha 255, so "#FF8000" becomes FF8000FF and the same
    // shifts serve both lengths.
    if (xifres.size() == 6)
        v = v * 256 + 255;
    return QColor::fromRgb(int((v >> 24) & 0xff), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

#include "moc_EstatScripts.cpp"
