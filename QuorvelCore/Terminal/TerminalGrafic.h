#pragma once

// The chart terminal's candle path, without views: the first load of a
// symbol and timeframe, the background preload of older history, one batch
// on demand, live prices moving the last candle, and bar replay.
//
// Everything runs on the main thread. Every asynchronous result is applied
// only when the load generation is unchanged after the await that produced
// it; a superseded load writes nothing.

#include "Client/QuorvelAPI.h"
#include "Fonaments/Tic.h"
#include "Grafic/Candle.h"
#include "Terminal/CursorEspelma.h"
#include "Fonaments/Rellotge.h"
#include "Grafic/ReplayBarres.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class ClientDirecte;
class LivePriceClient;

class TerminalGrafic : public QObject {
    Q_OBJECT
public:
    // The candle request: (symbol, timeframe, end bound) → reply. By default
    // the backend client's; tests hand in their own.
    using DemanaVeles = std::function<QCoro::Task<ResultatVeles>(QString, QString, std::optional<qint64>)>;
    // One batch of a preload pass: its candles and whether older ones exist.
    struct Tanda {
        QList<Candle> veles;
        bool potEnrere = false;
    };
    static constexpr qint64 passat = std::numeric_limits<qint64>::min() / 2;

    explicit TerminalGrafic(QObject *parent = nullptr);
    ~TerminalGrafic() override;

    void setAPI(QuorvelAPI *api);
    void setDemanaVeles(DemanaVeles f) { m_demana = std::move(f); }
    // Not owned; the system clock when none is given.
    void setRellotge(Rellotge *r);
    Rellotge *rellotge() const { return m_rellotge; }
    // The preload stops once this many candles are held; older history then
    // comes only on demand, when the chart is scrolled back to its start.
    void setLimitPrecarrega(qsizetype n) { m_limitPrecarrega = n; }
    qsizetype limitPrecarrega() const { return m_limitPrecarrega; }
    static constexpr qsizetype limitPrecarregaPerDefecte = 100000;

    // --- State ---
    const QString &simbol() const { return m_simbol; }
    const QString &marc() const { return m_marc; }
    qint64 generacioGrafic() const { return m_generacio; }
    // Ascending by time, unique times. Readers should hold a reference, not a
    // copy: a copy makes the next prepend or live write copy the whole list.
    const QList<Candle> &candles() const { return m_candles; }
    bool potEnrere() const { return m_potEnrere; }
    bool carregantMesHistoria() const { return m_carregantMesHistoria; }
    qsizetype espelmesPerTanda() const { return m_espelmesPerTanda; }
    int precarregaEnParalel() const { return m_precarregaEnParalel; }
    void setPrecarregaEnParalel(int n) { m_precarregaEnParalel = qMax(1, n); }
    int decimals() const { return m_decimals; }
    const QString &fontEspelmes() const { return m_fontEspelmes; }
    const std::optional<QString> &error() const { return m_error; }
    // The error line every operation of the terminal reports to: a
    // cancellation changes nothing, anything else shows its friendly text,
    // and an expired log-in also asks the window to end the session.
    void anota(std::exception_ptr e);
    void setError(const std::optional<QString> &text);
    // Written by the canvas, read by the status line; cleared on a switch.
    CursorEspelma *cursorEspelma() { return &m_cursor; }

    // Selects symbol and timeframe and starts a new generation; views call
    // the loads below afterwards. Stops replay, empties candles and the live
    // candle, clears the error.
    void selecciona(const QString &simbol, const QString &marc);

    // --- History ---
    QCoro::Task<bool> carregaCandles(QString simbol, QString marc, qint64 generacio);
    void precarregaHistoriaEnSegonPla(QString per, QString marc, qint64 generacio);
    QCoro::Task<std::optional<QList<Tanda>>> demanaTandesEnParalel(
        QString per, QString marc, QList<double> finals);
    QCoro::Task<std::optional<QList<QList<Candle>>>> omplintForats(
        QList<QList<Candle>> llistes, QString per, QString marc, qint64 generacio);
    QCoro::Task<bool> fesUnaTandaDeMesHistoria(QString per, QString marc, qint64 generacio);
    void demanaMesHistoria(qint64 abansDe);
    // A hole between batches is asked again at most this many times.
    static constexpr int maxOmplertsPerForat = 20;

    // The end times of one preload pass: e(i) = t0 − i·d·n.
    static QList<double> finalsDePassada(qint64 t0, double d, qsizetype n, int p);
    // Candles strictly before t0 from lists given newest first, each time once
    // (the newest list's candle wins), ascending.
    static QList<Candle> fusiona(const QList<QList<Candle>> &llistes, qint64 t0);

    // --- Live prices ---
    // Every accepted price moves the live candle's high, low and close at once;
    // only its publication is throttled (at most every 100 ms, the latest
    // value following on a timer) and the candle list is written at most once
    // a second (the latest value following on a timer), or at once when a
    // new bar starts.
    void actualitzaUltimaEspelma(double preu);
    // The published live candle.
    const std::optional<Candle> &espelmaViva() const { return m_viva; }
    qint64 darrerTic() const { return m_darrerTic; }
    qint64 darrerDesat() const { return m_darrerDesat; }
    void buidaViva();
    static constexpr qint64 pausaPublicacioMs = 100;
    static constexpr qint64 pausaDesatMs = 1000;

    // --- Live sources ---
    // The out-of-hours price drawn beside the live candle.
    struct ForaHores {
        double preu = 0;
        SessioTic sessio = SessioTic::post;
        bool operator==(const ForaHores &) const = default;
    };
    using DemanaForaHores = std::function<QCoro::Task<std::optional<ForaHoresRemota>>(QString)>;
    // Not owned; they must outlive the terminal's use of them.
    void setClients(LivePriceClient *exchange, ClientDirecte *accions);
    void setDemanaForaHores(DemanaForaHores f) { m_demanaForaHores = std::move(f); }
    bool activa() const { return m_activa; }
    // The terminal is (or stops being) the screen shown.
    void setActiva(bool activa);
    bool enDirecte() const { return m_enDirecte; }
    const std::optional<ForaHores> &foraHores() const { return m_foraHores; }
    // One source feeds the chart: the exchange client for exchange symbols,
    // else the stock-quote stream with its out-of-hours poll.
    void connectaEnDirecte(const QString &per);
    void connectaYahoo(const QString &per);
    void desconnectaEnDirecte();
    static constexpr qint64 pausaForaHoresMs = 60000;

    // --- Bar replay ---
    const std::optional<ReplayBarres> &replay() const { return m_replay; }
    bool jugant() const { return m_jugant; }
    int velReplay() const { return m_velReplay; }
    void setVelReplay(int v) { m_velReplay = v; }
    const QString &importReplay() const { return m_importReplay; }
    void setImportReplay(const QString &t) { m_importReplay = t; }
    int ajustReplay() const { return m_ajustReplay; }
    void alternaReplay();
    void triaInici(qint64 temps);
    bool pasReplay();
    void jugaReplay();
    // No side closes the simulated position.
    void operaReplay(std::optional<ReplayBarres::Costat> costat);
    void onTria();
    void onPas();
    void surtDelReplay();
    // The amount typed for a simulated trade: a decimal comma or point; 0
    // when the text is not a number.
    static double llegeixImport(const QString &text);

Q_SIGNALS:
    void candlesCanviades();
    void vivaCanviada();
    void enDirecteCanviat();
    void foraHoresCanviat();
    void replayCanviat();
    void errorCanviat();
    void historiaCanviada(); // potEnrere or carregantMesHistoria changed
    // An expired log-in: the session must end.
    void sessioCaducada();

private:
    QCoro::Task<ResultatVeles> demana(QString s, QString m, std::optional<qint64> fins);
    QCoro::Task<void> precarrega(QString per, QString marc, qint64 generacio);
    QCoro::Task<void> unaTanda(QString per, QString marc, qint64 generacio);
    QCoro::Task<void> actualitzaDespresDelReplay(QString per, QString marc, qint64 generacio);
    void prependeix(const QList<Candle> &mesVelles);
    void setCarregant(bool b);
    void publica();
    void desaViva();
    void limita(qint64 araMs, qint64 darrer, qint64 pausa, bool &pendent, void (TerminalGrafic::*fes)());
    void aturaJoc();
    void programaPas(qint64 torn);
    void posaCandles(QList<Candle> c);
    void setEnDirecte(bool b);
    void setForaHores(std::optional<ForaHores> f);
    void ticAccions(const QString &s, const Tic &tic);
    QCoro::Task<void> consultaForaHores(QString s, qint64 torn);

    QuorvelAPI *m_api = nullptr;
    DemanaVeles m_demana;
    std::unique_ptr<RellotgeSistema> m_rellotgeSistema;
    Rellotge *m_rellotge = nullptr;

    QString m_simbol;
    QString m_marc;
    qint64 m_generacio = 0;
    QList<Candle> m_candles;
    bool m_potEnrere = true;
    bool m_carregantMesHistoria = false;
    // The generation whose preload was asked while an on-demand batch ran:
    // it starts when that batch ends.
    std::optional<qint64> m_precarregaPendent;
    bool m_precarregant = false;
    qsizetype m_espelmesPerTanda = 500;
    int m_precarregaEnParalel = 5;
    qsizetype m_limitPrecarrega = limitPrecarregaPerDefecte;
    int m_decimals = 2;
    QString m_fontEspelmes;
    std::optional<QString> m_error;
    CursorEspelma m_cursor;

    // The live candle as gathered from every price, and as published.
    std::optional<Candle> m_actual;
    std::optional<Candle> m_viva;
    qint64 m_darrerTic = passat;
    qint64 m_darrerDesat = passat;
    qint64 m_tornViva = 0; // pending timer calls of an older live candle are void
    bool m_publicacioPendent = false;
    bool m_desatPendent = false;

    LivePriceClient *m_exchange = nullptr;
    ClientDirecte *m_accions = nullptr;
    DemanaForaHores m_demanaForaHores;
    bool m_activa = false;
    bool m_enDirecte = false;
    std::optional<ForaHores> m_foraHores;
    qint64 m_darrerTicForaHores = passat;
    // The stock stream said its market is closed: a tick it still marks
    // regular is outside the session and adds no bar.
    bool m_mercatTancat = false;
    qint64 m_tornForaHores = 0; // a poll of an older turn ends at its next step

    std::optional<ReplayBarres> m_replay;
    bool m_jugant = false;
    qint64 m_tornJoc = 0;
    int m_velReplay = 1;
    QString m_importReplay = QStringLiteral("1000");
    int m_ajustReplay = 0;
};
