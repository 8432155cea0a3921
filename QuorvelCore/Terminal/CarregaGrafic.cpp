#include "Terminal/CarregaGrafic.h"

#include "Directe/ClientDirecte.h"
#include "Directe/LivePriceClient.h"

#include <QPointer>
#include <QSettings>
#include <QTimer>

QString CarregaGrafic::marcInicial()
{
    const QString marc = qEnvironmentVariable("QUORVEL_MARC");
    return marc.isEmpty() ? QStringLiteral("1W") : marc;
}

CarregaGrafic::CarregaGrafic(QSettings *preferencies, QObject *parent)
    : QObject(parent)
    , m_figures(std::make_unique<FigureStore>(FigureStore::Rellotge{}, preferencies))
{
    m_grafic.selecciona(simbolInicial, marcInicial());
    connect(&m_grafic, &TerminalGrafic::sessioCaducada, this, &CarregaGrafic::sessioCaducada);
    connect(&m_plantilles, &PlantillesStore::sessioCaducada, this, &CarregaGrafic::sessioCaducada);
    connect(&m_plantilles, &PlantillesStore::perMenaChanged, this, &CarregaGrafic::plantillesCanviades);
    connect(&m_plantilles, &PlantillesStore::errorChanged, this,
        [this] { m_grafic.setError(m_plantilles.error()); });
    usaConfigDirecte(ConfigDirecte::perDefecte());
}

CarregaGrafic::~CarregaGrafic()
{
    m_grafic.setClients(nullptr, nullptr);
}

void CarregaGrafic::usaConfigDirecte(const ConfigDirecte &config)
{
    const bool connectat = !m_directeDe.isEmpty();
    m_grafic.desconnectaEnDirecte();
    auto exchange = std::make_unique<LivePriceClient>(config);
    auto accions = std::make_unique<ClientDirecte>(config);
    m_grafic.setClients(exchange.get(), accions.get());
    m_exchange = std::move(exchange);
    m_accions = std::move(accions);
    if (connectat)
        m_grafic.connectaEnDirecte(m_directeDe);
    m_configDirecte = std::make_unique<ConfigDirecte>(config);
    Q_EMIT configDirecteCanviada();
}

void CarregaGrafic::setAPI(QuorvelAPI *api)
{
    m_api = api;
    m_grafic.setAPI(api);
    m_plantilles.setAPI(api);
}

// --- State ---

void CarregaGrafic::setGrups(const QList<GrupSimbols> &g)
{
    if (m_grups == g)
        return;
    m_grups = g;
    Q_EMIT grupsCanviats();
}

void CarregaGrafic::setMarcs(const QStringList &barra, const QStringList &propis)
{
    if (m_barraMarcs == barra && m_propisMarcs == propis)
        return;
    m_barraMarcs = barra;
    m_propisMarcs = propis;
    Q_EMIT marcsCanviats();
}

void CarregaGrafic::setOpcions(const OpcionsGrafic &o)
{
    if (m_opcions == o)
        return;
    const bool colors = o.voraPuja != m_opcions.voraPuja || o.voraBaixa != m_opcions.voraBaixa
        || o.metxaPuja != m_opcions.metxaPuja || o.metxaBaixa != m_opcions.metxaBaixa;
    m_opcions = o;
    Q_EMIT opcionsCanviades();
    if (colors)
        setTema(m_temaBase);
}

void CarregaGrafic::setTema(const TemaAplicada &t)
{
    m_temaBase = t;
    m_tema = t.ambVoresIMetxes(m_opcions);
    Q_EMIT temaCanviat();
}

void CarregaGrafic::setDibuixos(bool carregats, bool fallits)
{
    if (m_dibuixosCarregats == carregats && m_dibuixosFallits == fallits)
        return;
    m_dibuixosCarregats = carregats;
    m_dibuixosFallits = fallits;
    Q_EMIT dibuixosCanviat();
}

// --- Start-up ---

void CarregaGrafic::arrenca()
{
    if (m_arrencat)
        return;
    m_arrencat = true;
    arrencada(m_tornArrencada);
}

QCoro::Task<bool> CarregaGrafic::opcional(const std::function<QCoro::Task<bool>()> &f)
{
    if (!f)
        co_return true;
    try {
        co_return co_await f();
    } catch (...) {
        // Each of these reports its own failures; the start-up goes on.
    }
    co_return false;
}

bool CarregaGrafic::faltaArrencada() const
{
    return !m_marcsCarregats || !m_opcionsCarregades || !m_temesCarregats || !m_scriptsCarregats;
}

QCoro::Task<void> CarregaGrafic::carregaGrups()
{
    if (!m_api)
        co_return;
    QPointer<CarregaGrafic> viu(this);
    std::exception_ptr error;
    QList<GrupSimbols> grups;
    try {
        grups = co_await m_api->carregaLlistaSimbols();
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error)
        m_grafic.anota(error);
    else
        setGrups(grups);
}

QCoro::Task<void> CarregaGrafic::carregaMarcs()
{
    if (!m_api)
        co_return;
    QPointer<CarregaGrafic> viu(this);
    try {
        const MarcsGrafic m = co_await m_api->carregaMarcs();
        if (viu) {
            m_marcsCarregats = true;
            setMarcs(m.barra, m.propis);
        }
    } catch (...) {
        // The top bar keeps the timeframes it has.
    }
}

QCoro::Task<void> CarregaGrafic::carregaOpcions()
{
    if (!m_api)
        co_return;
    QPointer<CarregaGrafic> viu(this);
    std::exception_ptr error;
    OpcionsGrafic o;
    try {
        o = co_await m_api->carregaOpcionsGrafic();
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        // The defaults stay, and saves stay held back: they would replace the
        // user's stored options and indicators with the defaults.
        m_grafic.anota(error);
        co_return;
    }
    m_opcionsCarregades = true;
    m_opcions = o;
    Q_EMIT opcionsCanviades();
}

QCoro::Task<void> CarregaGrafic::carregaPlantilles()
{
    // Queued behind any template operation already asked for, so that its
    // answer never undoes a later change; a failure leaves the menu as it is.
    m_plantilles.carrega();
    co_return;
}

QCoro::Task<void> CarregaGrafic::arrencada(qint64 torn)
{
    QPointer<CarregaGrafic> viu(this);
    // The list of the previous run shows before any request returns.
    if (m_grups.isEmpty() && m_api)
        if (const auto cau = m_api->llistaSimbolsDelCau())
            setGrups(*cau);

    // All six start at once; the symbol list is awaited only after the first
    // load sequence.
    QCoro::Task<void> a = carregaGrups();
    QCoro::Task<void> b = carregaMarcs();
    QCoro::Task<bool> c = opcional(carregaTemes);
    QCoro::Task<void> d = carregaOpcions();
    QCoro::Task<void> e = carregaPlantilles();
    QCoro::Task<bool> f = opcional(carregaScripts);
    co_await std::move(b);
    const bool temes = co_await std::move(c);
    co_await std::move(d);
    co_await std::move(e);
    const bool scripts = co_await std::move(f);
    if (!viu || torn != m_tornArrencada)
        co_return;
    m_temesCarregats = temes;
    m_scriptsCarregats = scripts;
    if (refrescaRemots)
        refrescaRemots();
    setTema(m_temaBase);
    co_await carrega();
    if (!viu || torn != m_tornArrencada)
        co_return;
    co_await std::move(a);
    if (!viu || torn != m_tornArrencada)
        co_return;
    m_intents = 0;
    programaReintent(torn);
}

void CarregaGrafic::programaReintent(qint64 torn)
{
    if (torn != m_tornArrencada)
        return;
    // Every start-up load that failed is asked again, not only the chart's:
    // a terminal started while the backend was away would otherwise keep
    // the default timeframes, options and theme until a restart.
    const bool graficFallit = m_grafic.error() && (m_grafic.candles().isEmpty() || m_grups.isEmpty());
    if (!graficFallit && !faltaArrencada())
        return;
    ++m_intents;
    rellotge()->despres(pausaReintent(m_intents), this, [this, torn] {
        if (torn == m_tornArrencada)
            reintenta(torn);
    });
}

QCoro::Task<void> CarregaGrafic::reintenta(qint64 torn)
{
    // An error cleared meanwhile (say by a switch that loaded) ends the
    // chart's part of the loop.
    if (!m_grafic.error() && !faltaArrencada())
        co_return;
    QPointer<CarregaGrafic> viu(this);
    if (m_grafic.error()) {
        m_grafic.setError(std::nullopt);
        if (m_grups.isEmpty()) {
            co_await carregaGrups();
            if (!viu || torn != m_tornArrencada)
                co_return;
        }
        if (m_grafic.candles().isEmpty()) {
            co_await carrega();
            if (!viu || torn != m_tornArrencada)
                co_return;
        }
    }
    if (!m_marcsCarregats) {
        co_await carregaMarcs();
        if (!viu || torn != m_tornArrencada)
            co_return;
    }
    if (!m_opcionsCarregades) {
        co_await carregaOpcions();
        if (!viu || torn != m_tornArrencada)
            co_return;
        // As at start-up: the indicator list and the options' colours.
        if (m_opcionsCarregades) {
            if (refrescaRemots)
                refrescaRemots();
            setTema(m_temaBase);
        }
    }
    if (!m_temesCarregats) {
        const bool fet = co_await opcional(carregaTemes);
        if (!viu || torn != m_tornArrencada)
            co_return;
        m_temesCarregats = fet;
    }
    if (!m_scriptsCarregats) {
        const bool fet = co_await opcional(carregaScripts);
        if (!viu || torn != m_tornArrencada)
            co_return;
        m_scriptsCarregats = fet;
    }
    programaReintent(torn);
}

// --- The load sequence ---

QCoro::Task<void> CarregaGrafic::carrega()
{
    const QString s = simbol();
    const QString m = marc();
    const qint64 g = generacioGrafic();
    QPointer<CarregaGrafic> viu(this);
    carregaInfoSimbol(s); // not awaited
    refrescaMarques(s);
    refrescaAvisos(s);
    if (!co_await m_grafic.carregaCandles(s, m, g) || !viu)
        co_return;
    co_await dibuixosIDirecte(s, m, g);
}

QCoro::Task<void> CarregaGrafic::carregaNomesCandeles()
{
    const QString s = simbol();
    const QString m = marc();
    const qint64 g = generacioGrafic();
    QPointer<CarregaGrafic> viu(this);
    if (!co_await m_grafic.carregaCandles(s, m, g) || !viu)
        co_return;
    // A timeframe switch that superseded the symbol's first load before its
    // drawings or its live source came still needs them.
    if (m_estatDibuixos == EstatDibuixos::cap || m_directeDe != s) {
        co_await dibuixosIDirecte(s, m, g);
        co_return;
    }
    m_grafic.precarregaHistoriaEnSegonPla(s, m, g);
}

QCoro::Task<void> CarregaGrafic::dibuixosIDirecte(QString s, QString m, qint64 g)
{
    QPointer<CarregaGrafic> viu(this);
    if (m_estatDibuixos == EstatDibuixos::cap) {
        co_await demanaDibuixos(s, m_tornDibuixos);
        if (!viu)
            co_return;
    }
    if (generacioGrafic() != g)
        co_return;
    // With or without drawings the chart goes live and loads older history.
    if (m_directeDe != s) {
        m_directeDe = s;
        m_grafic.connectaEnDirecte(s);
    }
    m_grafic.precarregaHistoriaEnSegonPla(s, m, g);
}

QCoro::Task<void> CarregaGrafic::demanaDibuixos(QString s, qint64 torn)
{
    if (!m_api)
        co_return;
    QPointer<CarregaGrafic> viu(this);
    m_estatDibuixos = EstatDibuixos::demanant;
    std::exception_ptr error;
    QList<Figure> figs;
    try {
        figs = co_await m_api->carregaDibuixos(s);
    } catch (...) {
        error = std::current_exception();
    }
    // Drawings belong to the symbol: only a symbol switch voids them.
    if (!viu || torn != m_tornDibuixos)
        co_return;
    if (!error) {
        posaDibuixos(figs, torn);
        co_return;
    }
    m_estatDibuixos = EstatDibuixos::fallits;
    m_grafic.anota(error);
    m_errorDibuixos = m_grafic.error();
    setDibuixos(false, true);
    programaDibuixos(s, torn, primerReintentDibuixos);
}

void CarregaGrafic::programaDibuixos(QString s, qint64 torn, qint64 ms)
{
    rellotge()->despres(ms, this, [this, s, torn, ms] {
        if (torn == m_tornDibuixos && m_estatDibuixos == EstatDibuixos::fallits)
            reintentaDibuixos(s, torn, ms);
    });
}

QCoro::Task<void> CarregaGrafic::reintentaDibuixos(QString s, qint64 torn, qint64 ms)
{
    QPointer<CarregaGrafic> viu(this);
    std::exception_ptr error;
    QList<Figure> figs;
    try {
        figs = co_await m_api->carregaDibuixos(s);
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu || torn != m_tornDibuixos || m_estatDibuixos != EstatDibuixos::fallits)
        co_return;
    if (!error) {
        posaDibuixos(figs, torn);
        co_return;
    }
    // An expired log-in must still end the session.
    m_grafic.anota(error);
    if (m_grafic.error())
        m_errorDibuixos = m_grafic.error();
    programaDibuixos(s, torn, qMin(ms * 2, maxReintentDibuixos));
}

void CarregaGrafic::posaDibuixos(const QList<Figure> &figs, qint64 torn)
{
    const bool fallits = m_estatDibuixos == EstatDibuixos::fallits;
    m_estatDibuixos = EstatDibuixos::carregats;
    if (fallits && m_errorDibuixos && m_grafic.error() == m_errorDibuixos)
        m_grafic.setError(std::nullopt);
    m_errorDibuixos.reset();
    const QList<Figure> locals = fallits ? m_figures->figures() : QList<Figure>{};
    if (!locals.isEmpty()) {
        // Drawings made while the load kept failing are kept after the stored
        // ones and, being new to the backend, saved with them.
        setDibuixos(true, false);
        m_figures->carrega(figs + locals);
        return;
    }
    setDibuixos(false, false);
    m_figures->carrega(figs);
    // Marked loaded only after the store's change has been seen, so that the
    // list just loaded is never sent back as an edit.
    QTimer::singleShot(0, this, [this, torn] {
        if (torn == m_tornDibuixos && m_estatDibuixos == EstatDibuixos::carregats)
            setDibuixos(true, false);
    });
}

// --- Switches ---

void CarregaGrafic::seleccionaSimbol(const QString &nou)
{
    if (nou == simbol())
        return;
    // Stops a replay, closes the old live source, empties the candles, the
    // live candle, the crosshair candle and the error, and moves the
    // generation on.
    m_grafic.selecciona(nou, marc());
    m_directeDe.clear();
    ++m_tornDibuixos;
    m_estatDibuixos = EstatDibuixos::cap;
    m_errorDibuixos.reset();
    // Not loaded first, so that emptying the store is never saved; the old
    // symbol's drawings leave the chart at once and cannot be undone back.
    setDibuixos(false, false);
    m_figures->carrega({});
    m_figures->setMultiples({});
    if (m_info) {
        m_info.reset();
        Q_EMIT infoSimbolCanviada();
    }
    ++m_tornMarques;
    ++m_tornAvisos;
    if (!m_marques.isEmpty()) {
        m_marques.clear();
        Q_EMIT marquesCanviades();
    }
    if (!m_avisos.isEmpty()) {
        m_avisos.clear();
        Q_EMIT avisosCanviats();
    }
    Q_EMIT simbolCanviat();
    carrega();
}

void CarregaGrafic::seleccionaMarc(const QString &nou)
{
    if (nou == marc())
        return;
    const auto sel = m_figures->selected();
    if (sel && *sel >= 0 && *sel < m_figures->figures().size()
        && !m_figures->figures().at(*sel).esVisible(nou, false)) {
        m_figures->setSelected(std::nullopt);
        Q_EMIT seleccioAmagada();
    }
    m_grafic.selecciona(simbol(), nou);
    Q_EMIT marcCanviat();
    carregaNomesCandeles();
}

// --- Symbol information, levels and alerts ---

QCoro::Task<void> CarregaGrafic::carregaInfoSimbol(QString s)
{
    if (!m_api)
        co_return;
    QPointer<CarregaGrafic> viu(this);
    std::optional<FilaSimbol> r;
    try {
        r = co_await m_api->infoSimbol(s);
    } catch (...) {
        // No answer: the header keeps what it has.
    }
    if (!viu || simbol() != s || !r || m_info == r)
        co_return;
    m_info = r;
    Q_EMIT infoSimbolCanviada();
}

void CarregaGrafic::refrescaMarques(const QString &s)
{
    bucle(s, ++m_tornMarques, &CarregaGrafic::m_tornMarques, &CarregaGrafic::m_marques, &QuorvelAPI::carregaMarques,
        &CarregaGrafic::marquesCanviades, periodeMarques);
}

void CarregaGrafic::refrescaAvisos(const QString &s)
{
    bucle(s, ++m_tornAvisos, &CarregaGrafic::m_tornAvisos, &CarregaGrafic::m_avisos, &QuorvelAPI::carregaAvisosPreu,
        &CarregaGrafic::avisosCanviats, periodeAvisos);
}

void CarregaGrafic::aplicaAvisos(const QString &s, const QList<AvisPreu> &avisos)
{
    if (simbol() != s || m_avisos == avisos)
        return;
    m_avisos = avisos;
    Q_EMIT avisosCanviats();
}

template <typename T>
QCoro::Task<void> CarregaGrafic::bucle(QString s, qint64 torn, qint64 CarregaGrafic::*tornActual,
    QList<T> CarregaGrafic::*valors, QCoro::Task<QList<T>> (QuorvelAPI::*demana)(QString),
    void (CarregaGrafic::*canviat)(), qint64 periode)
{
    if (!m_api)
        co_return;
    QPointer<CarregaGrafic> viu(this);
    std::optional<QList<T>> r;
    try {
        // Through std::invoke: GCC 12's undefined-behaviour checker tests a
        // `->*` call made inside a coroutine at a wrong address and reports
        // (or dereferences) garbage.
        r = co_await std::invoke(demana, m_api, s);
    } catch (...) {
        // The last list stays until a request succeeds: a passing failure
        // must not make the user's positions or alerts vanish from the chart.
    }
    if (!viu || torn != this->*tornActual || simbol() != s)
        co_return;
    if (r && *r != this->*valors) {
        this->*valors = *r;
        Q_EMIT(this->*canviat)();
    }
    rellotge()->despres(periode, this, [=, this] {
        if (torn == this->*tornActual)
            bucle(s, torn, tornActual, valors, demana, canviat, periode);
    });
}

// --- Shown, hidden, gone ---

void CarregaGrafic::setActiva(bool activa)
{
    // Showing the terminal connects the current symbol's live source.
    if (activa && !m_grafic.activa())
        m_directeDe = simbol();
    m_grafic.setActiva(activa);
}

void CarregaGrafic::atura()
{
    ++m_tornArrencada;
    ++m_tornMarques;
    ++m_tornAvisos;
    ++m_tornDibuixos;
    m_grafic.desconnectaEnDirecte();
}

#include "moc_CarregaGrafic.cpp"
