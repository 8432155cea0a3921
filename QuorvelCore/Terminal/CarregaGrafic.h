#pragma once

// The chart terminal's data for the chosen symbol and timeframe, without
// views: the start-up loads and their retries, the load sequence of one
// symbol (information, position levels, price alerts, candles, drawings, the
// live source, the history preload), the symbol and timeframe switches and
// the 60-second refresh of levels and alerts.
//
// Every load carries the generation of the candle model at its start and
// writes nothing once a newer switch has moved it on. Waits run on the
// terminal's clock, so tests move time by hand.

#include "Client/QuorvelAPI.h"
#include "Figures/FigureStore.h"
#include "Terminal/PlantillesStore.h"
#include "Grafic/Marca.h"
#include "Grafic/OpcionsGrafic.h"
#include "Terminal/TerminalGrafic.h"
#include "Llistes/GrupSimbols.h"
#include "Ordres/Avisos.h"
#include "Temes/TemaAplicada.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ClientDirecte;
class LivePriceClient;
class QSettings;
struct ConfigDirecte;

class CarregaGrafic : public QObject {
    Q_OBJECT
public:
    static inline const QString simbolInicial = QStringLiteral("BINANCEF:BTCUSDT");
    // QUORVEL_MARC, or "1W".
    static QString marcInicial();

    // Start-up retries: twelve waits of 5 s, then every 30 s.
    static qint64 pausaReintent(int intent) { return intent < 13 ? 5000 : 30000; }
    static constexpr qint64 periodeMarques = 60000;
    static constexpr qint64 periodeAvisos = 60000;
    // A failed drawings load is asked again after 5 s, the wait doubling up
    // to a minute, until it succeeds or the symbol changes.
    static constexpr qint64 primerReintentDibuixos = 5000;
    static constexpr qint64 maxReintentDibuixos = 60000;

    // Without `preferencies` the drawing store keeps its remembered styles in
    // memory only.
    explicit CarregaGrafic(QSettings *preferencies = nullptr, QObject *parent = nullptr);
    ~CarregaGrafic() override;

    void setAPI(QuorvelAPI *api);
    QuorvelAPI *api() const { return m_api; }
    TerminalGrafic *grafic() { return &m_grafic; }
    // The live clients' endpoints and timings (the shipped ones by default);
    // a new value replaces both clients, reconnecting the shown symbol.
    void usaConfigDirecte(const ConfigDirecte &config);
    // The live sources' addresses last given (the symbol list follows them).
    const ConfigDirecte &configDirecte() const { return *m_configDirecte; }
    FigureStore *figures() { return m_figures.get(); }

    // --- Work of other parts of the terminal, run by the start-up ---
    // Each is optional; the start-up waits for the asynchronous ones. Each
    // answers whether its load got through: one that did not is asked again
    // with the start-up's retries.
    std::function<QCoro::Task<bool>()> carregaTemes;
    std::function<QCoro::Task<bool>()> carregaScripts;
    // Run once the chart options (and so the indicator list) are known.
    std::function<void()> refrescaRemots;

    // --- State ---
    const QString &simbol() const { return m_grafic.simbol(); }
    const QString &marc() const { return m_grafic.marc(); }
    qint64 generacioGrafic() const { return m_grafic.generacioGrafic(); }
    const QList<GrupSimbols> &grups() const { return m_grups; }
    void setGrups(const QList<GrupSimbols> &g);
    const QStringList &barraMarcs() const { return m_barraMarcs; }
    const QStringList &propisMarcs() const { return m_propisMarcs; }
    void setMarcs(const QStringList &barra, const QStringList &propis);
    const OpcionsGrafic &opcions() const { return m_opcions; }
    void setOpcions(const OpcionsGrafic &o);
    // False until the backend's options have arrived: a save of options or
    // indicators before then would overwrite the stored list with defaults.
    bool opcionsCarregades() const { return m_opcionsCarregades; }
    // The user's style templates, loaded once at start-up; their failures
    // show as the chart's error.
    const MapaPlantilles &plantilles() const { return m_plantilles.perMena(); }
    PlantillesStore *plantillesStore() { return &m_plantilles; }
    // The applied theme with the options' border and wick colours laid over
    // it; either changing makes it again.
    const TemaAplicada &tema() const { return m_tema; }
    void setTema(const TemaAplicada &t);
    const std::optional<FilaSimbol> &infoSimbol() const { return m_info; }
    const QList<Marca> &marques() const { return m_marques; }
    const QList<AvisPreu> &avisos() const { return m_avisos; }
    // The current symbol's drawings are in the store; edits may be saved.
    bool dibuixosCarregats() const { return m_dibuixosCarregats; }
    // The current symbol's drawings could not be loaded (yet): edits made
    // now are not saved, and the user must be told.
    bool dibuixosFallits() const { return m_dibuixosFallits; }
    bool activa() const { return m_grafic.activa(); }

    // --- Operations ---
    // The start-up: the cached symbol list, the six loads at once, the first
    // load sequence, then retries while it failed. Runs once.
    void arrenca();
    bool arrencat() const { return m_arrencat; }
    QCoro::Task<void> carrega();
    QCoro::Task<void> carregaNomesCandeles();
    void seleccionaSimbol(const QString &nou);
    void seleccionaMarc(const QString &nou);
    QCoro::Task<void> carregaInfoSimbol(QString s);
    void refrescaMarques(const QString &s);
    void refrescaAvisos(const QString &s);
    // An alert action's reply: the whole list of symbol `s`, taken only
    // while `s` is still on screen.
    void aplicaAvisos(const QString &s, const QList<AvisPreu> &avisos);
    // The terminal becomes (or stops being) the screen shown: live prices
    // follow it, the candles stay.
    void setActiva(bool activa);
    // The terminal goes away: live sources closed, loops stopped.
    void atura();

Q_SIGNALS:
    void simbolCanviat();
    void marcCanviat();
    void grupsCanviats();
    void configDirecteCanviada();
    void marcsCanviats();
    void opcionsCanviades();
    void plantillesCanviades();
    void temaCanviat();
    void infoSimbolCanviada();
    void marquesCanviades();
    void avisosCanviats();
    void dibuixosCanviat(); // dibuixosCarregats or dibuixosFallits
    // A timeframe switch hid the selected drawing: its editor must close.
    void seleccioAmagada();
    void sessioCaducada();

private:
    QCoro::Task<void> arrencada(qint64 torn);
    QCoro::Task<void> carregaGrups();
    QCoro::Task<void> carregaMarcs();
    QCoro::Task<void> carregaOpcions();
    QCoro::Task<void> carregaPlantilles();
    QCoro::Task<bool> opcional(const std::function<QCoro::Task<bool>()> &f);
    // A start-up load other than the chart's own has not got through yet.
    bool faltaArrencada() const;
    void programaReintent(qint64 torn);
    QCoro::Task<void> reintenta(qint64 torn);
    // One request every `periode` while `torn` is current and the symbol
    // unchanged; a failed request keeps the list held.
    template <typename T>
    QCoro::Task<void> bucle(QString s, qint64 torn, qint64 CarregaGrafic::*tornActual, QList<T> CarregaGrafic::*valors,
        QCoro::Task<QList<T>> (QuorvelAPI::*demana)(QString), void (CarregaGrafic::*canviat)(), qint64 periode);
    QCoro::Task<void> dibuixosIDirecte(QString s, QString m, qint64 g);
    QCoro::Task<void> demanaDibuixos(QString s, qint64 torn);
    void programaDibuixos(QString s, qint64 torn, qint64 ms);
    QCoro::Task<void> reintentaDibuixos(QString s, qint64 torn, qint64 ms);
    void posaDibuixos(const QList<Figure> &figs, qint64 torn);
    void setDibuixos(bool carregats, bool fallits);
    Rellotge *rellotge() const { return m_grafic.rellotge(); }

    QuorvelAPI *m_api = nullptr;
    TerminalGrafic m_grafic;
    std::unique_ptr<LivePriceClient> m_exchange;
    std::unique_ptr<ClientDirecte> m_accions;
    std::unique_ptr<FigureStore> m_figures;

    QList<GrupSimbols> m_grups;
    std::unique_ptr<ConfigDirecte> m_configDirecte;
    QStringList m_barraMarcs;
    QStringList m_propisMarcs;
    OpcionsGrafic m_opcions;
    bool m_opcionsCarregades = false;
    bool m_marcsCarregats = false;
    bool m_temesCarregats = false;
    bool m_scriptsCarregats = false;
    PlantillesStore m_plantilles;
    TemaAplicada m_temaBase = TemaAplicada::defecte();
    TemaAplicada m_tema = TemaAplicada::defecte();
    std::optional<FilaSimbol> m_info;
    QList<Marca> m_marques;
    QList<AvisPreu> m_avisos;
    enum class EstatDibuixos { cap, demanant, carregats, fallits };
    EstatDibuixos m_estatDibuixos = EstatDibuixos::cap;
    qint64 m_tornDibuixos = 0; // bumped on every symbol switch
    // The symbol the live source was last connected for.
    QString m_directeDe;
    bool m_dibuixosCarregats = false;
    bool m_dibuixosFallits = false;
    // The error text a failed drawings load wrote, cleared when they arrive.
    std::optional<QString> m_errorDibuixos;

    bool m_arrencat = false;
    qint64 m_tornArrencada = 0; // bumped when the terminal goes away
    int m_intents = 0;
    qint64 m_tornMarques = 0;
    qint64 m_tornAvisos = 0;
};
