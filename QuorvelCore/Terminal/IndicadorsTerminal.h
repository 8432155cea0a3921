#pragma once

// The chart terminal's indicators, without views: the indicator list of the
// chart options, the computed series the canvas draws, the scheduling of
// the user's scripts, the server-computed series and their refresh, and the
// actions of the settings sheet, the legends and the script editor.
//
// The work follows changes, not timers: every input is reduced to a short
// text (its fingerprint) and `revisa()` compares each with the value it had
// at the previous check; only what changed runs. The series are recomputed
// at once; scripts run again at once when the indicator list, the scripts
// or the shape of the candle list change, but at most every 10 s while only
// the last price moves.
//
// Everything runs on the main thread. Asynchronous results are applied only
// when the symbol and timeframe they were asked for are still the chart's.

#include "Grafic/Candle.h"
#include "Grafic/DadesRemotes.h"
#include "Terminal/EstatScripts.h"
#include "Grafic/Indicador.h"
#include "Indicadors/IndicadorsCalculats.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Indicadors/ScriptUsuari.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QuorvelAPI;
class Rellotge;
class RellotgeSistema;
struct TemaAplicada;

class IndicadorsTerminal : public QObject {
    Q_OBJECT
public:
    // The backend calls, by default the client's; tests hand in their own.
    using DemanaDerivats
        = std::function<QCoro::Task<DadesRemotes>(QString mena, QString simbol, QString marc)>;
    using DesaScriptRemot
        = std::function<QCoro::Task<ScriptUsuari>(std::optional<QString> id, QString nom, QString codi)>;
    using TreuScriptRemot = std::function<QCoro::Task<void>(QString id)>;
    // The terminal's report of a failed action (error line, expired session).
    using Anota = std::function<void(std::exception_ptr)>;
    // The save of the chart options' indicator list, after its pause.
    using DesaIndicadors = std::function<void(const QList<Indicador> &)>;

    static constexpr qint64 pausaScriptsMs = 10000;
    static constexpr qint64 pausaRemotsMs = 60000;

    // Owns the scripts' state and its engine host.
    explicit IndicadorsTerminal(QObject *parent = nullptr);
    // A scripts' state over the given engine sources (tests).
    IndicadorsTerminal(QStringList fontsMotor, QObject *parent);
    ~IndicadorsTerminal() override;

    void setAPI(QuorvelAPI *api);
    void setDemanaDerivats(DemanaDerivats f) { m_demanaDerivats = std::move(f); }
    void setDesaScriptRemot(DesaScriptRemot f) { m_desaScript = std::move(f); }
    void setTreuScriptRemot(TreuScriptRemot f) { m_treuScript = std::move(f); }
    void setAnota(Anota f) { m_anota = std::move(f); }
    void setDesaIndicadors(DesaIndicadors f) { m_desaIndicadors = std::move(f); }
    // Not owned; the system clock when none is given. Also the scripts'.
    void setRellotge(Rellotge *r);

    // The chart's candles: read, never copied, at every check; the list
    // must outlive this object's use of it.
    void setEspelmes(const QList<Candle> *candles);

    // --- State ---
    const QList<Indicador> &indicadors() const { return m_indicadors; }
    const IndicadorsCalculats &calculats() const { return m_calculats; }
    qint64 versioCalcul() const { return m_versioCalcul; }
    const QMap<QString, DadesRemotes> &remotes() const { return m_remotes; }
    EstatScripts *scriptsUsuari() { return m_scripts; }
    const QString &simbol() const { return m_simbol; }
    const QString &marc() const { return m_marc; }
    const QString &estructuraScripts() const { return m_estructuraScripts; }
    // Milliseconds; far in the past before the first run.
    qint64 darrersScripts() const { return m_darrersScripts; }
    // The refresh loop of server-computed series is running.
    bool refrescantRemots() const { return m_remotsActius; }

    // --- Inputs ---
    // A symbol or timeframe switch: the server-computed series of the old
    // chart go at once. The candle list is expected to be emptied too.
    void selecciona(const QString &simbol, const QString &marc);
    // The candle list may have changed (load, history, live price, replay).
    void espelmesCanviades();
    // The list of the loaded chart options: nothing is saved.
    void carregaIndicadors(QList<Indicador> llista);
    // Every edit of the list: applied at once, then handed to the save.
    void actualitzaIndicadors(QList<Indicador> llista);

    // Compares every input with its previous check and runs what changed.
    void revisa();

    // --- Actions of the settings sheet, legends and script editor ---
    // The indicator with that id, or a placeholder (empty key, width 1).
    Indicador indicador(const QString &id) const;
    // Replaces the indicator with that id in place; dropped when none has it.
    void escriuIndicador(const QString &id, const Indicador &valor);
    void treuIndicador(const QString &id);
    // The default colours of indicator lines in the applied theme.
    static PaletaIndicadors paleta(const TemaAplicada &tema);
    // Saves a script (none: a new one) and puts it on the chart. None on
    // success, or the text to show in the editor.
    QCoro::Task<std::optional<QString>> desaScript(
        std::optional<ScriptUsuari> script, QString nom, QString codi);
    // The same, giving the script as saved as well, so that the editor can
    // bind its next save to the identity a new script received.
    struct ScriptDesat {
        std::optional<QString> error;
        std::optional<ScriptUsuari> desat;
    };
    QCoro::Task<ScriptDesat> desaScriptIDona(std::optional<ScriptUsuari> script, QString nom, QString codi);
    // Deletes a script on the backend, then drops its indicators, the
    // script and its definition.
    QCoro::Task<void> treuScript(ScriptUsuari script);

    // --- The steps, public for the view and the tests ---
    // A whole recomputation over more than `llindarFil` candles runs on a
    // worker thread; the previous lines stay until its result arrives. A
    // live price (the last candle only) is always redone here at once.
    void recalculaIndicadors();
    void setLlindarFil(qsizetype n) { m_llindarFil = n; }
    // A recomputation is running on the worker.
    bool calculantEnFil() const { return m_enFil; }
    void programaScripts();
    void programaScriptsSiCal();
    void refrescaRemots();

    // --- Fingerprints ---
    static QString empremtaEspelmes(const QList<Candle> &candles);
    static QString empremtaIndicadors(const QList<Indicador> &indicadors);
    // The visible indicators whose kind the backend computes, in list order.
    static QList<Indicador> remotsVisibles(const QList<Indicador> &indicadors);
    static QString empremtaRemots(
        const QString &simbol, const QString &marc, const QList<Indicador> &indicadors);

Q_SIGNALS:
    // A new computation (`calculats`, `versioCalcul`).
    void calculatsCanviats();
    // The list changed, colours and widths included: the chart redraws.
    void indicadorsCanviats();
    void remotesCanviats();

private:
    void posaIndicadors(QList<Indicador> llista);
    void setRemotes(QMap<QString, DadesRemotes> r);
    QCoro::Task<void> passadaRemots(QList<Indicador> visibles, QString s, QString m, qint64 torn);
    void anota(std::exception_ptr e);
    const QList<Candle> &espelmes() const { return m_candles ? *m_candles : m_senseEspelmes; }

    EstatScripts *m_scripts;
    DemanaDerivats m_demanaDerivats;
    DesaScriptRemot m_desaScript;
    TreuScriptRemot m_treuScript;
    Anota m_anota;
    DesaIndicadors m_desaIndicadors;
    std::unique_ptr<RellotgeSistema> m_rellotgeSistema;
    Rellotge *m_rellotge = nullptr;

    const QList<Candle> *m_candles = nullptr;
    QList<Candle> m_senseEspelmes;
    QString m_simbol;
    QString m_marc;
    QList<Indicador> m_indicadors{Indicador::volumDeSerie()};
    QMap<QString, DadesRemotes> m_remotes;
    IndicadorsCalculats m_calculats;
    qint64 m_versioCalcul = 0;
    // Handed to the worker while it computes, given back with its result.
    std::shared_ptr<CauCalculs> m_cau = std::make_shared<CauCalculs>();
    qsizetype m_llindarFil = 100000;
    bool m_enFil = false;
    bool m_tornaACalcular = false; // a change arrived while the worker ran
    qint64 m_generacioFil = 0;
    void rebutDelFil(qint64 generacio, IndicadorsCalculats r, std::shared_ptr<CauCalculs> cau);
    QString m_estructuraScripts;
    qint64 m_darrersScripts = std::numeric_limits<qint64>::min() / 2;
    qint64 m_peticionsScripts = 0;

    // The values of the previous check.
    QString m_vistaEspelmes;
    // The list's and the remote inputs' prints, kept with what they depend
    // on so that a live price does not rebuild them.
    QString m_empremtaIndicadors;
    QString m_empremtaRemots;
    QString m_vistaIndicadors;
    QString m_vistaRemots;
    qint64 m_vistaVersio = 0;
    bool m_remotesCanviats = false;
    bool m_scriptsCanviats = false;

    // The refresh loop: a pass of an older turn ends at its next step.
    qint64 m_tornRemots = 0;
    bool m_remotsActius = false;
};
