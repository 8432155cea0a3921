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
#include "Grafic/GrupSimbols.h"
#include "Client/Xarxa.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

struct OrdreGrup;
struct VersioNovetats;
struct VistesTaula;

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
    // The log-in session's network access (its cookie jar holds the session).
    QNetworkAccessManager *sessio() const { return m_session; }

    // ---- generic transport ----

    // GET with the parameters sorted by name; the body of an accepted reply.
    QCoro::Task<QByteArray> getDades(QString cami, Params params = {});
    // The same, decoded as T (badResponse when it does not decode).
    template <typename T> QCoro::Task<T> getJSON(QString cami, Params params = {});
    // JSON POST of an encoded body; an accepted reply holding an "error" text
    // is a refusal.
    template <typename T> QCoro::Task<T> postAccio(QString cami, QByteArray cos, Params params = {});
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
    // "name?k1=v1&k2=v2", parameters sorted by name, nothing escaped.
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
    QCoro::Task<RespostaHttp> postPropi(QString cami, QByteArray cosJson);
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
    QCoro::Task<RespostaHttp> postJson(QUrl url, QByteArray cos);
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
} // namespace QuorvelAPIDetall

template <typename T> QCoro::Task<T> QuorvelAPI::postAccio(QString cami, QByteArray cos, Params params)
{
    const RespostaHttp r = co_await postJson(urlGeneric(cami, params), std::move(cos));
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
    T r = descodificaCos<T>(cos);
    desaCau(*cau, clau, r);
    CauDisc::desa(disc, cos);
    co_return r;
}
