#pragma once

// The one client of the system's own web backend: JSON over HTTPS on paths
// beginning "api/", authenticated by the session cookie that the session's
// network access manager carries.
//
// Writing an endpoint method: pick the request style and the check the
// backend's call needs, and decode the reply record with the Descodifica.h
// vocabulary. A typical one is two statements:
//
//   QCoro::Task<FilaSimbol> QuorvelAPI::infoSimbol(QString simbol)
//   {
//       Items query;
//       query.append({QStringLiteral("s"), simbol});
//       co_return co_await getRegistre<FilaSimbol>(QStringLiteral("api/simbol-info"), query);
//   }
//
// (GCC 12 rejects braced lists of pairs inside a coroutine with "array used
// as initializer": fill lists and JSON objects with statements instead.)
//
// After a co_await, touch no member of the client (no m_…, no non-static
// member function): the main window may have dropped the client while the
// call was in flight. Copy what is needed into locals before the first
// co_await.

#include "Client/APIError.h"
#include "Grafic/Candle.h"
#include "Client/CauDisc.h"
#include "Fonaments/Descodifica.h"
#include "Llistes/GrupSimbols.h"
#include "Client/Xarxa.h"
#include "Client/RegistresGenerals.h"
#include "Llistes/Llistes.h"
#include "Pantalles/Carteres.h"
#include "Pantalles/Calendari.h"
#include "Pantalles/Configuracio.h"
#include "Pantalles/Divulgacio.h"
#include "Pantalles/FitxaValor.h"
#include "Pantalles/Idoneitat.h"
#include "Pantalles/Mercats.h"
#include "Fonaments/Tic.h"
#include "Fonaments/AnyCodableValue.h"
#include "Llistes/ResultatCerca.h"
#include "Pantalles/BlocsValor.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <QCoroFuture>
#include <QCoroTask>

#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

struct OrdreGrup;
struct VersioNovetats;
struct VistesTaula;
struct ResultatTemes;
struct TemaColors;
struct ColorsBasics;

// Records of the chart side's endpoints.
struct AvisPreu;
struct Calaix;
struct CondicionsAvis;
struct DadesRemotes;
struct Enviament;
struct Figure;
struct HistorialExchanges;
struct Indicador;
struct Marca;
struct OpcionsGrafic;
struct OperarInfo;
struct PeticioOrdre;
struct Posicions;
struct Preparacio;
struct ScriptUsuari;

// The screen-record cache: which caches a load may use.
namespace CauPantalles {

enum class Politica {
    xarxa, // fetch from the network and refresh both caches
    nomesCau, // answer from memory or a fresh disk file only, never waiting on the network
};
inline constexpr Politica xarxa = Politica::xarxa;
inline constexpr Politica nomesCau = Politica::nomesCau;

// A cache-only load found nothing usable.
class SenseCau : public std::exception {
public:
    const char *what() const noexcept override { return "no cached record"; }
};

} // namespace CauPantalles

// A body that cannot be encoded as JSON (a number that is not finite, which
// JSON cannot carry) throws ErrorCodificacio (Descodifica.h). Nothing is sent.

// The body record of the calls that name one stored record by its number.
struct CosId {
    qint64 id = 0;
    bool operator==(const CosId &) const = default;
    QJsonObject json() const { return {{QStringLiteral("id"), id}}; }
};

// The result of the candle call.
struct ResultatVeles {
    QList<Candle> veles;
    bool potEnrere = false; // older history exists before these bars
    QString font; // the data source
    bool operator==(const ResultatVeles &) const = default;
};

// Quotes with the number the backend is still fetching.
struct ResultatCotitzacions {
    QHash<QString, Cotitzacio> preus;
    qint64 pendents = 0; // above 0: ask again sooner
    bool operator==(const ResultatCotitzacions &) const = default;
};

// The chart's timeframes: the top bar's and the user's own.
struct MarcsGrafic {
    QStringList barra;
    QStringList propis;
    bool operator==(const MarcsGrafic &) const = default;
};

// Drawing kind -> template name -> style key -> value.
using MapaPlantilles = QMap<QString, QMap<QString, QMap<QString, AnyCodableValue>>>;

class QuorvelAPI {
public:
    using Params = QMap<QString, QString>; // sorted by name, as the generic calls send them
    using Items = QList<std::pair<QString, QString>>; // sent in the order given
    using RespostaHttp = Xarxa::RespostaHttp;

    // Throws Xarxa::AdrecaNoSegura for an address that is neither https nor
    // loopback. `session` belongs to the log-in session and must outlive the
    // client.
    QuorvelAPI(QUrl baseURL, QNetworkAccessManager *session);
    QuorvelAPI(const QuorvelAPI &) = delete;
    QuorvelAPI &operator=(const QuorvelAPI &) = delete;

    const QUrl &baseURL() const { return m_baseURL; }
    // Expires when this client is destroyed: work that waits for later (a
    // queued save) checks it before it touches the client.
    std::weak_ptr<const void> vida() const { return m_vida; }
    // The log-in session's network access (its cookie jar holds the session).
    QNetworkAccessManager *sessio() const { return m_session; }

    // ---- generic transport ----

    // GET with the parameters sorted by name; the body of an accepted reply.
    QCoro::Task<QByteArray> getDades(QString cami, Params params = {});
    // The same, decoded as T (badResponse when it does not decode).
    template <typename T> QCoro::Task<T> getJSON(QString cami, Params params = {});
    // JSON POST of an encoded body; an accepted reply holding an "error" text
    // is a refusal.
    // `clau`, when not empty, goes as the Idempotency-Key header.
    template <typename T>
    QCoro::Task<T> postAccio(QString cami, QByteArray cos, Params params = {}, QByteArray clau = {});
    // Uploads an image placed on a chart; the backend's path of the stored copy.
    QCoro::Task<QString> pujaImatge(QByteArray dades, QString nomFitxer, QString tipus);
    // The bytes of an image stored on the backend.
    QCoro::Task<QByteArray> carregaImatge(QString ruta);

    // ---- screen records ----

    template <typename T>
    QCoro::Task<T> carregaPantalla(
        QString nom, Params params = {}, CauPantalles::Politica politica = CauPantalles::xarxa);
    // Empties the memory cache and removes the disk cache folder.
    void buidaCauPantalles();
    // "%name?k1=v1&k2=v2": name, keys and values percent-encoded ("%" and "+"
    // too), parameters sorted by name, behind a mark of the escaped form.
    static QString clauCau(const QString &nom, const Params &params);
    // The disk key: the base address, "|", then `clau`.
    QString clauDisc(const QString &clau) const;
    static QString clauDisc(const QString &clau, const QUrl &base);

    // ---- chart data ----

    QCoro::Task<ResultatVeles> candles(QString symbol, QString timeframe, std::optional<qint64> fins = {});
    QCoro::Task<QList<GrupSimbols>> carregaLlistaSimbols();
    // The last symbol list from disk, without the network; never throws.
    std::optional<QList<GrupSimbols>> llistaSimbolsDelCau() const;
    QCoro::Task<void> desaSeccions(QList<SeccioPersonalitzada> seccions, QMap<QString, QStringList> ordres);
    QCoro::Task<FilaSimbol> infoSimbol(QString simbol);

    // ---- building blocks of the endpoint methods ----

    enum class Comprovacio {
        generica, // `comprova`: the body's "error" text explains a refusal
        curta, // `comprovaCurta`: a refusal is "HTTP nnn", the body unread
    };

    // Own GET: `query` in the order given (empty: no query at all).
    QCoro::Task<RespostaHttp> getPropi(QString cami, Items query = {});
    // Own JSON POST of an encoded body, with the 60-second time-out.
    // `clauIdempotencia`, when not empty, goes as the Idempotency-Key header.
    QCoro::Task<RespostaHttp> postPropi(QString cami, QByteArray cosJson, QByteArray clauIdempotencia = {});
    // A one-file multipart upload; the body of an accepted reply.
    QCoro::Task<QByteArray> postMultipart(
        QString cami, QString camp, QString nomFitxer, QString tipus, QByteArray dades);
    // The multipart body itself, for a given boundary.
    static QByteArray cosMultipart(const QByteArray &frontera, const QString &camp, const QString &nomFitxer,
        const QString &tipus, const QByteArray &dades);

    // The two status checks; each throws APIError on a refused reply.
    static void comprova(const RespostaHttp &r);
    static void comprovaCurta(const RespostaHttp &r);
    static void comprova(const RespostaHttp &r, Comprovacio c)
    {
        c == Comprovacio::generica ? comprova(r) : comprovaCurta(r);
    }
    // An accepted body decoded as T; badResponse when it does not decode.
    template <typename T> static T descodificaCos(const QByteArray &cos);
    // A JSON body; throws ErrorCodificacio for a number that is not finite.
    static QByteArray cosJson(const QJsonValue &v);

    // Request, check and decode in one step.
    template <typename T>
    QCoro::Task<T> getRegistre(QString cami, Items query = {}, Comprovacio c = Comprovacio::curta);
    template <typename T>
    QCoro::Task<T> postRegistre(QString cami, QByteArray cos, Comprovacio c = Comprovacio::curta);
    // A save whose reply is not read: any accepted status is success.
    QCoro::Task<void> postSenseResposta(QString cami, QByteArray cos, Comprovacio c = Comprovacio::curta);

    // ---- shell and kit: sidebar order, release notes, table views, reports
    // (QuorvelAPI_Closca.cpp) ----

    // The account's order of the sidebar groups; nothing when it has none.
    QCoro::Task<std::optional<QList<OrdreGrup>>> carregaOrdreMenu();
    // Saves the order; nothing sends "{}", back to the registry order.
    QCoro::Task<void> desaOrdreMenu(std::optional<QList<OrdreGrup>> ordre);
    // The release notes of every version, in the backend's order.
    QCoro::Task<QList<VersioNovetats>> novetats();
    // The saved views of one table, and their save (the whole set).
    QCoro::Task<VistesTaula> vistes(QString taula);
    QCoro::Task<void> desaVistes(QString taula, VistesTaula vistes);
    // The two reports of the diagnostics service; neither throws.
    QCoro::Task<void> registraError(
        QString origen, QString versio, QString pantalla, QString missatge, QString detall);
    QCoro::Task<bool> registraUs(QString versio, QMap<QString, qint64> pantalles);

    // ---- market-screen actions (QuorvelAPI_Mercats.cpp) ----

    QCoro::Task<PantallaMercat> afegeixWatch(QString ticker, QString label, QString grup);
    QCoro::Task<RespostaAvisos> posaAvisCalendari(QString titol, QString moneda, qint64 minuts);
    QCoro::Task<RespostaAvisos> treuAvisCalendari(qint64 id);
    QCoro::Task<RespostaMeus> afegeixFons(QString ticker, QString label, QString category);
    QCoro::Task<RespostaMeus> treuFons(qint64 id);
    QCoro::Task<RespostaMeus> treuFonsTicker(QString ticker);
    QCoro::Task<RespostaFixada> fixaVista(QString pagina, QString vista);
    QCoro::Task<QMap<QString, QString>> explicacionsFonsPerfil();
    QCoro::Task<RespostaBaixant> refrescaInsiders();
    QCoro::Task<RespostaBaixant> refrescaCongres();
    QCoro::Task<RespostaBaixant> refrescaGurus(QString que);
    // `cami` is one more path under the base address: a "?" in it is sent
    // percent-encoded, never as a query.
    QCoro::Task<CanvisMapa> carregaCanvisMapa(QString cami);
    QCoro::Task<RespostaBaixant> refrescaMapa();
    QCoro::Task<RespostaBaixant> refrescaCripto();
    QCoro::Task<RespostaContacte> desaContacteEdgar(QString contacte);
    QCoro::Task<RespostaGurus> afegeixGuru(QString cik, QString name);
    QCoro::Task<RespostaGurus> treuGuru(QString cik);
    // The hits that decode, in the reply's order.
    QCoro::Task<QList<ResultatCercaGuru>> cercaGuru(QString q);
    QCoro::Task<PantallaPerfil> desaPerfil(QMap<QString, QString> respostes, QString autor);
    QCoro::Task<RespostaJustificacio> desaJustificacio(QString text);

    // ---- lists, follows and tracking (QuorvelAPI_Llistes.cpp) ----

    QCoro::Task<EstatLlistes> carregaLlistes();
    QCoro::Task<EstatLlistes> accioLlista(QString accio, QString id, QString nom, QString text);
    QCoro::Task<CongresSeguits> carregaCongresSeguits();
    QCoro::Task<CongresSeguits> segueixCongressistes(QStringList membres, bool vendes);
    QCoro::Task<CongresSeguits> deixaCongressista(QString membre);
    // Always from the network: the tracking screen is never cached.
    QCoro::Task<PantallaSeguiment> carregaSeguiment();

    // ---- portfolios and their import (QuorvelAPI_Carteres.cpp) ----

    // The number of the saved position.
    // `clau`: the save's Idempotency-Key, one per user action and the same
    // on a retry, so that a request sent twice saves once.
    QCoro::Task<qint64> desaPosicio(PeticioPosicio posicio, QByteArray clau = {});
    QCoro::Task<void> esborraPosicio(qint64 id);
    QCoro::Task<void> triaCartera(qint64 id);
    // The number of the new portfolio. `clau`: its Idempotency-Key, the
    // same when the user asks again for the same name after a failure.
    QCoro::Task<qint64> novaCartera(QString name, QByteArray clau = {});
    QCoro::Task<void> reanomenaCartera(qint64 id, QString name);
    QCoro::Task<bool> esborraCartera(qint64 id);
    // The order the backend now holds.
    QCoro::Task<QList<qint64>> ordenaCarteres(QList<qint64> ids);
    QCoro::Task<LecturaValor> lecturaValor(QString t);
    QCoro::Task<PantallaMoviments> afegeixMoviment(PeticioMoviment moviment, QByteArray clau = {});
    QCoro::Task<PantallaMoviments> esborraMoviment(qint64 id);
    // `data` as "yyyy-MM-dd".
    QCoro::Task<PantallaMoviments> obreMoviments(qint64 posicio, QString data);
    QCoro::Task<PropostaImport> importaFitxer(QByteArray dades, QString nom);
    QCoro::Task<PropostaImport> importaImatge(QByteArray dades, QString tipus);
    QCoro::Task<PropostaImport> sincronitzaConnector(QString ident);
    QCoro::Task<PropostaImport> sincronitzaMoneders();
    // How many rows the backend saved.
    QCoro::Task<qint64> importaCartera(PeticioImporta peticio, QByteArray clau = {});
    // A fresh Idempotency-Key for one user action.
    static QByteArray novaClauIdempotencia();
    // The screenshot's file name for a MIME type: "captura." and its last piece.
    static QString nomCaptura(const QString &tipus);

    // ---- settings and account (QuorvelAPI_Configuracio.cpp) ----
    // Secrets typed by the user (the password, exchange keys, the AI-service
    // key, the bot token) are sent once in the body and never kept.

    QCoro::Task<RespostaConfig> desaIdioma(QString codi);
    QCoro::Task<RespostaConfig> desaMoneda(QString codi);
    QCoro::Task<RespostaConfig> desaPwaInici(QString ruta);
    QCoro::Task<RespostaConfig> desaClausConnector(
        QString ident, QMap<QString, QString> camps, std::optional<qint64> cartera);
    // The test's result text.
    QCoro::Task<QString> provaConnector(QString ident, std::optional<qint64> cartera);
    QCoro::Task<RespostaConfig> esborraConnector(QString ident, std::optional<qint64> cartera);
    QCoro::Task<RespostaConfig> afegeixMoneder(QString adreca, QString label);
    QCoro::Task<RespostaConfig> esborraMoneder(qint64 id);
    QCoro::Task<RespostaConfig> desaClauAnthropic(QString clau);
    QCoro::Task<RespostaConfig> desaPols(double eur);
    QCoro::Task<RespostaConfig> desaLlindars(double posicio, double plataforma, double tokenitzat);
    QCoro::Task<RespostaConfig> desaAvisos(QString token, QString chat);
    // The alert channel's test result text.
    QCoro::Task<QString> provaAvisos();
    QCoro::Task<RespostaConfig> desaTradeConfig(
        bool actiu, double maxEur, QMap<QString, bool> perExchange, std::optional<qint64> cartera);
    QCoro::Task<BetaIOS> betaIOS();
    QCoro::Task<BetaIOS> demanaBetaIOS(QString correu);
    // Returns only when the backend deleted the account.
    QCoro::Task<void> esborraCompte(QString contrasenya);
    QCoro::Task<void> enviaSuggeriment(QString text, QString pantalla, QString imatge);

    // ---- welcome, logos and returns (QuorvelAPI_General.cpp) ----

    QCoro::Task<EstatBenvinguda> estatBenvinguda();
    QCoro::Task<void> marcaBenvinguda();
    // Symbol to logo; an empty list sends nothing. A reply that does not
    // decode throws ErrorDescodificacio itself.
    QCoro::Task<QHash<QString, LogoMoneda>> logosCripto(QStringList simbols);
    QCoro::Task<RendimentsCripto> rendimentsCripto(QString simbol);
    // ---- chart themes (QuorvelAPI_Temes.cpp) ----

    // The backend's themes, the user's own themes, the colours applied now
    // and the suggested palettes.
    QCoro::Task<ResultatTemes> carregaTemes();
    // Applies a theme by name, with its colours when given; the colours the
    // backend applies now.
    QCoro::Task<TemaColors> aplicaTema(QString tema, std::optional<TemaColors> colors);
    // Saves an own theme under `nom`; `abans` is its previous name (empty for
    // a new theme). The colours the backend applies now.
    QCoro::Task<TemaColors> desaTema(QString nom, QString abans, TemaColors colors);
    QCoro::Task<void> esborraTema(QString nom);
    QCoro::Task<void> desaColorsBasics(ColorsBasics colors);
    // ---- chart side: quotes, search, marks, series, chart settings, scripts,
    // drawer, orders and alerts (QuorvelAPI_Grafic.cpp, QuorvelAPI_Ordres.cpp,
    // QuorvelAPI_Scripts.cpp, QuorvelAPI_Alertes.cpp) ----

    // A save whose reply is not read, except that an accepted reply holding
    // a non-empty "error" text is a refusal (APIError::server).
    QCoro::Task<void> postDesa(QString cami, QByteArray cos, Comprovacio c = Comprovacio::curta);
    // The value of the "X-Pendents" header: a whole base-10 number with an
    // optional sign, else 0.
    static qint64 llegeixPendents(const QByteArray &valor);

    // The drawings saved on a symbol's chart, and their save (the whole list).
    QCoro::Task<QList<Figure>> carregaDibuixos(QString symbol);
    QCoro::Task<void> desaDibuixos(QString symbol, QList<Figure> figures);
    // Quotes of the symbols, in one request; the raw reply is kept on disk.
    // A list whose address would pass `maxUrlCotitzacions` bytes is asked in
    // parts, merged (pending counts summed).
    QCoro::Task<ResultatCotitzacions> cotitzacionsAmbPendents(QStringList symbols);
    static constexpr qsizetype maxUrlCotitzacions = 4000;
    // The last quotes from disk, without the network; never throws.
    std::optional<QHash<QString, Cotitzacio>> cotitzacionsDelCau() const;
    QCoro::Task<std::optional<ForaHoresRemota>> foraHores(QString simbol);
    QCoro::Task<ResultatsCerca> cercaSimbol(QString q);
    // Only the marks whose price is finite and above 0, in the reply's order.
    QCoro::Task<QList<Marca>> carregaMarques(QString symbol);
    QCoro::Task<DadesRemotes> carregaDerivats(QString mena, QString symbol, QString timeframe);

    QCoro::Task<MarcsGrafic> carregaMarcs();
    // The top bar's timeframes after marking `codi` as favourite.
    QCoro::Task<QStringList> marcaFavorit(QString codi);
    QCoro::Task<void> afegeixMarc(QString codi);
    QCoro::Task<void> treuMarc(QString codi);
    QCoro::Task<MapaPlantilles> carregaPlantilles();
    // Saves (or with `esborra`, deletes) one template; the whole map after it.
    QCoro::Task<MapaPlantilles> desaPlantilla(
        QString mena, QString nom, QMap<QString, AnyCodableValue> estil, bool esborra);
    QCoro::Task<MapaPlantilles> reanomenaPlantilla(QString mena, QString nom, QString nou);
    QCoro::Task<void> desaIndicadors(QList<Indicador> indicadors);
    // The changed options, written as one object with its keys sorted.
    QCoro::Task<void> desaOpcionsGrafic(QMap<QString, AnyCodableValue> opcions);
    QCoro::Task<OpcionsGrafic> carregaOpcionsGrafic();

    QCoro::Task<QList<ScriptUsuari>> carregaScripts();
    // `id` none for a new script; the stored script (its code the one sent).
    QCoro::Task<ScriptUsuari> desaScript(std::optional<QString> id, QString nom, QString codi);
    QCoro::Task<void> treuScript(QString id);

    QCoro::Task<Calaix> carregaCalaix();
    QCoro::Task<HistorialExchanges> carregaHistorialExchanges();
    QCoro::Task<OperarInfo> carregaOperar();
    // The older form of the drawer's data; no screen asks for it.
    QCoro::Task<Posicions> carregaPosicions();
    // The two order steps; a refusal comes in the reply's `error`, not thrown.
    QCoro::Task<Preparacio> preparaOrdre(PeticioOrdre ordre);
    // `clau`: the confirmation's idempotency key, so that the backend runs
    // an order it gets twice only once.
    QCoro::Task<Enviament> enviaOrdre(PeticioOrdre ordre, QString clau = {});

    QCoro::Task<QList<AvisPreu>> carregaAvisosPreu(QString symbol);
    QCoro::Task<QList<AvisPreu>> posaAvisPreu(QString symbol, double preu, double ara, QString nota);
    QCoro::Task<QList<AvisPreu>> mouAvisPreu(qint64 id, double preu, double ara, QString symbol);
    QCoro::Task<QList<AvisPreu>> treuAvisPreu(qint64 id, QString symbol);
    // The alerts fired since `desde` and the server's time to ask from next.
    QCoro::Task<std::pair<QList<AvisPreu>, QString>> avisosDisparats(QString desde);
    QCoro::Task<CondicionsAvis> carregaCondicionsAvis(QString symbol);
    QCoro::Task<QList<AvisPreu>> posaCondicioAvis(
        QString symbol, QString mena, QMap<QString, AnyCodableValue> def, QString direccio, QString nota);
    QCoro::Task<void> desaWebhookAvisos(QString url);
    // Sends a test alert; the result of each channel.
    QCoro::Task<QMap<QString, AnyCodableValue>> provaAvis();

    // ---- the sheet blocks' own data (QuorvelAPI_Valor.cpp) ----

    // The technical reading of a ticker on a timeframe (GET api/tecnic).
    QCoro::Task<ResumTecnic> carregaTecnic(QString t, QString marc);
    // The price history on "1D", "1W" or "1M" (GET api/historial).
    QCoro::Task<HistorialPreus> carregaHistorial(QString t, QString marc);
    // A company's financial statements (GET api/financers).
    QCoro::Task<Financers> carregaFinancers(QString t);

private:
    QCoro::Task<void> accioMarc(QString codi, QString accio);
    template <typename T> QCoro::Task<T> postOrdre(QString cami, PeticioOrdre ordre, QString clau = {});

private:
    // The memory screen cache, shared with the loads in flight: one that ends
    // after its client has gone stores its record there harmlessly.
    struct CauMemoria {
        QMutex pany;
        QHash<QString, std::any> pantalles;
    };

    // True when `url` is the log-in page of the backend at `base`.
    static bool esPaginaLogin(const QUrl &base, const QUrl &url);
    QCoro::Task<RespostaHttp> getUrl(QUrl url);
    QCoro::Task<RespostaHttp> postJson(QUrl url, QByteArray cos, QByteArray clauIdempotencia = {});
    QUrl urlGeneric(const QString &cami, const Params &params) const;

    template <typename T> static std::optional<T> delCau(CauMemoria &cau, const QString &clau)
    {
        QMutexLocker lock(&cau.pany);
        const auto it = cau.pantalles.constFind(clau);
        if (it == cau.pantalles.constEnd())
            return std::nullopt;
        if (const T *v = std::any_cast<T>(&it.value()))
            return *v;
        return std::nullopt;
    }
    template <typename T> static void desaCau(CauMemoria &cau, const QString &clau, const T &v)
    {
        QMutexLocker lock(&cau.pany);
        cau.pantalles.insert(clau, std::any(v));
    }

    QUrl m_baseURL;
    QPointer<QNetworkAccessManager> m_session;
    std::shared_ptr<CauMemoria> m_cau = std::make_shared<CauMemoria>();
    std::shared_ptr<const int> m_vida = std::make_shared<const int>(0);
};

// ---- templates ----

template <typename T> T QuorvelAPI::descodificaCos(const QByteArray &cos)
{
    try {
        return descodificaJson<T>(cos);
    } catch (const ErrorDescodificacio &) {
        throw APIError::badResponse();
    }
}

template <typename T> QCoro::Task<T> QuorvelAPI::getJSON(QString cami, Params params)
{
    const QByteArray cos = co_await getDades(std::move(cami), std::move(params));
    co_return descodificaCos<T>(cos);
}

namespace QuorvelAPIDetall {
// The "error" text of an accepted action reply, if it has one as a string.
std::optional<QString> errorAccio(const QByteArray &cos);

// Runs a pure computation on a worker of the global pool and resumes the
// caller on its own thread with the value, or rethrows there what the
// computation threw. For the decoding of large replies, which would
// otherwise freeze the window for as long as it takes.
template <typename F> QCoro::Task<std::invoke_result_t<F>> foraDelFil(F f)
{
    using R = std::invoke_result_t<F>;
    struct Sortida {
        std::optional<R> valor;
        std::exception_ptr error;
    };
    auto promesa = std::make_shared<QPromise<Sortida>>();
    QFuture<Sortida> futur = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([promesa, f = std::move(f)]() mutable {
        Sortida s;
        try {
            s.valor.emplace(f());
        } catch (...) {
            s.error = std::current_exception();
        }
        promesa->addResult(std::move(s));
        promesa->finish();
    });
    Sortida s = co_await futur;
    if (s.error)
        std::rethrow_exception(s.error);
    co_return std::move(*s.valor);
}
} // namespace QuorvelAPIDetall

template <typename T>
QCoro::Task<T> QuorvelAPI::postAccio(QString cami, QByteArray cos, Params params, QByteArray clau)
{
    const RespostaHttp r = co_await postJson(urlGeneric(cami, params), std::move(cos), std::move(clau));
    comprova(r);
    // The backend can refuse an action with status 200.
    if (auto error = QuorvelAPIDetall::errorAccio(r.cos))
        throw APIError::server(*error);
    co_return descodificaCos<T>(r.cos);
}

template <typename T> QCoro::Task<T> QuorvelAPI::getRegistre(QString cami, Items query, Comprovacio c)
{
    const RespostaHttp r = co_await getPropi(std::move(cami), std::move(query));
    comprova(r, c);
    co_return descodificaCos<T>(r.cos);
}

template <typename T> QCoro::Task<T> QuorvelAPI::postRegistre(QString cami, QByteArray cos, Comprovacio c)
{
    const RespostaHttp r = co_await postPropi(std::move(cami), std::move(cos));
    comprova(r, c);
    co_return descodificaCos<T>(r.cos);
}

template <typename T>
QCoro::Task<T> QuorvelAPI::carregaPantalla(QString nom, Params params, CauPantalles::Politica politica)
{
    const QString clau = clauCau(nom, params);
    const QString disc = clauDisc(clau);
    const std::shared_ptr<CauMemoria> cau = m_cau;
    if (politica == CauPantalles::nomesCau) {
        // Never touches the network: ends at once, with a record or SenseCau.
        if (std::optional<T> r = delCau<T>(*cau, clau))
            co_return std::move(*r);
        if (const std::optional<QByteArray> bytes = CauDisc::llegeix(disc)) {
            std::optional<T> r;
            try {
                r = descodificaJson<T>(*bytes);
            } catch (const ErrorDescodificacio &) {
                // left in place: the next network load replaces it
            }
            if (r) {
                desaCau(*cau, clau, *r);
                co_return std::move(*r);
            }
        }
        throw CauPantalles::SenseCau();
    }
    const QByteArray cos = co_await getDades(QStringLiteral("api/pantalla/") + nom, params);
    // Decoded off the window's thread: a few megabytes of funds or screener
    // rows take long enough to freeze it. The disk copy is written back here,
    // in order with the log-in's emptying of the cache.
    // (The task is named: GCC 12 destroys a temporary of a co_await
    // expression twice, and this lambda holds the body.)
    QCoro::Task<T> descodificacio = QuorvelAPIDetall::foraDelFil([cos] { return descodificaCos<T>(cos); });
    T r = co_await std::move(descodificacio);
    desaCau(*cau, clau, r);
    CauDisc::desa(disc, cos);
    co_return r;
}
