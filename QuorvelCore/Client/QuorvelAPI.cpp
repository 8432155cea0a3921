#include "Client/QuorvelAPI.h"

#include "Client/TempsEspera.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cmath>

namespace {

// {"error": text}, the one key required and a string.
struct TextError {
    QString error;
    static TextError descodifica(const Lector &l) { return {l.requerit<QString>("error")}; }
};

std::optional<QString> textError(const QByteArray &cos)
{
    try {
        return descodificaJson<TextError>(cos).error;
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

QString textHttp(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

bool totFinit(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble());
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        return std::all_of(a.begin(), a.end(), [](const QJsonValue &x) { return totFinit(x); });
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        return std::all_of(o.begin(), o.end(), [](const QJsonValue &x) { return totFinit(x); });
    }
    return true;
}

} // namespace

std::optional<QString> QuorvelAPIDetall::errorAccio(const QByteArray &cos)
{
    return textError(cos);
}

QuorvelAPI::QuorvelAPI(QUrl baseURL, QNetworkAccessManager *session)
    : m_baseURL(std::move(baseURL))
    , m_session(session)
{
    Xarxa::validaAdrecaBase(m_baseURL);
}

// ---- checks ----

void QuorvelAPI::comprova(const RespostaHttp &r)
{
    if (!r.esHttp())
        throw APIError::badResponse();
    if (r.status == 401)
        throw APIError::notAuthenticated();
    if (r.status >= 200 && r.status <= 299)
        return;
    if (auto error = textError(r.cos))
        throw APIError::server(*error);
    throw APIError::server(textHttp(r.status));
}

void QuorvelAPI::comprovaCurta(const RespostaHttp &r)
{
    if (!r.esHttp())
        throw APIError::badResponse();
    if (r.status == 401)
        throw APIError::notAuthenticated();
    if (r.status < 200 || r.status > 299)
        throw APIError::server(textHttp(r.status));
}

QByteArray QuorvelAPI::cosJson(const QJsonValue &v)
{
    // QJsonDocument would quietly write a NaN or an infinity as null.
    if (!totFinit(v))
        throw ErrorCodificacio(QStringLiteral("$"), QStringLiteral("nombre no finit"));
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// ---- requests ----

QUrl QuorvelAPI::urlGeneric(const QString &cami, const Params &params) const
{
    Items items;
    for (auto it = params.begin(); it != params.end(); ++it)
        items.append({it.key(), it.value()});
    return Xarxa::ambQuery(Xarxa::ambCami(m_baseURL, cami), items);
}

QCoro::Task<Xarxa::RespostaHttp> QuorvelAPI::getUrl(QUrl url)
{
    if (!url.isValid())
        throw APIError::badResponse();
    if (!m_session)
        throw ErrorXarxa(QNetworkReply::OperationCanceledError, QStringLiteral("the session has ended"));
    co_return co_await Xarxa::envia(m_session, Xarxa::peticio(url), "GET");
}

QCoro::Task<Xarxa::RespostaHttp> QuorvelAPI::postJson(QUrl url, QByteArray cos, QByteArray clauIdempotencia)
{
    if (!m_session)
        throw ErrorXarxa(QNetworkReply::OperationCanceledError, QStringLiteral("the session has ended"));
    QNetworkRequest req = Xarxa::peticio(url);
    req.setTransferTimeout(int(Xarxa::tempsEsperaPostActual().count()));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!clauIdempotencia.isEmpty())
        req.setRawHeader(QByteArrayLiteral("Idempotency-Key"), clauIdempotencia);
    co_return co_await Xarxa::envia(m_session, req, "POST", std::move(cos));
}

QCoro::Task<QByteArray> QuorvelAPI::getDades(QString cami, Params params)
{
    const RespostaHttp r = co_await getUrl(urlGeneric(cami, params));
    comprova(r);
    co_return r.cos;
}

QCoro::Task<Xarxa::RespostaHttp> QuorvelAPI::getPropi(QString cami, Items query)
{
    co_return co_await getUrl(Xarxa::ambQuery(Xarxa::ambCami(m_baseURL, cami), query));
}

QCoro::Task<Xarxa::RespostaHttp> QuorvelAPI::postPropi(
    QString cami, QByteArray cosJson, QByteArray clauIdempotencia)
{
    co_return co_await postJson(
        Xarxa::ambCami(m_baseURL, cami), std::move(cosJson), std::move(clauIdempotencia));
}

QCoro::Task<void> QuorvelAPI::postSenseResposta(QString cami, QByteArray cos, Comprovacio c)
{
    const RespostaHttp r = co_await postPropi(std::move(cami), std::move(cos));
    comprova(r, c);
}

QByteArray QuorvelAPI::cosMultipart(const QByteArray &frontera, const QString &camp, const QString &nomFitxer,
    const QString &tipus, const QByteArray &dades)
{
    // A quote would end the file name early and a line break would start a
    // header of its own.
    QString nom = nomFitxer;
    nom.replace(QLatin1Char('"'), QLatin1Char('_'));
    nom.remove(QLatin1Char('\r'));
    nom.remove(QLatin1Char('\n'));

    QByteArray cos;
    cos += "--" + frontera + "\r\n";
    cos += "Content-Disposition: form-data; name=\"" + camp.toUtf8() + "\"; filename=\"" + nom.toUtf8()
        + "\"\r\n";
    cos += "Content-Type: " + tipus.toUtf8() + "\r\n\r\n";
    cos += dades;
    cos += "\r\n--" + frontera + "--\r\n";
    return cos;
}

QCoro::Task<QByteArray> QuorvelAPI::postMultipart(
    QString cami, QString camp, QString nomFitxer, QString tipus, QByteArray dades)
{
    if (!m_session)
        throw ErrorXarxa(QNetworkReply::OperationCanceledError, QStringLiteral("the session has ended"));
    const QByteArray frontera = "quorvel-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_baseURL, cami));
    req.setTransferTimeout(int(Xarxa::tempsEsperaPostActual().count()));
    req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + frontera);
    const RespostaHttp r = co_await Xarxa::envia(
        m_session, req, "POST", cosMultipart(frontera, camp, nomFitxer, tipus, dades));
    comprova(r);
    co_return r.cos;
}

QCoro::Task<QString> QuorvelAPI::pujaImatge(QByteArray dades, QString nomFitxer, QString tipus)
{
    struct Resposta {
        QString url;
        static Resposta descodifica(const Lector &l) { return {l.requerit<QString>("url")}; }
    };
    const QByteArray cos = co_await postMultipart(QStringLiteral("api/grafic-imatge"),
        QStringLiteral("fitxer"), std::move(nomFitxer), std::move(tipus), std::move(dades));
    co_return descodificaCos<Resposta>(cos).url;
}

bool QuorvelAPI::esPaginaLogin(const QUrl &base, const QUrl &url)
{
    if (url.isEmpty())
        return false;
    const QUrl u = base.resolved(url);
    const QUrl login = Xarxa::ambCami(base, QStringLiteral("login"));
    QString cami = u.path();
    if (cami.endsWith(QLatin1Char('/')))
        cami.chop(1);
    return u.scheme() == login.scheme() && u.host().compare(login.host(), Qt::CaseInsensitive) == 0
        && u.port() == login.port() && cami == login.path();
}

QCoro::Task<QByteArray> QuorvelAPI::carregaImatge(QString ruta)
{
    const QUrl base = m_baseURL;
    const RespostaHttp r = co_await getUrl(Xarxa::ambCami(base, ruta));
    if (!r.esHttp())
        throw APIError::badResponse();
    if (r.status == 401)
        throw APIError::notAuthenticated();
    if (r.status == 404)
        throw APIError::server(QStringLiteral("no trobada"));
    // A redirect to the log-in page that was not followed means the same as 401.
    if (r.status >= 300 && r.status <= 399 && esPaginaLogin(base, r.redireccio))
        throw APIError::notAuthenticated();
    if (r.status < 200 || r.status > 299)
        throw APIError::server(textHttp(r.status));
    if (r.tipusMime().startsWith(QLatin1String("image/")))
        co_return r.cos;
    // Only the log-in page means the session has gone; anything else that
    // is not an image is an unexpected reply.
    if (esPaginaLogin(base, r.url))
        throw APIError::notAuthenticated();
    throw APIError::badResponse();
}

// ---- screen records ----

QString QuorvelAPI::clauCau(const QString &nom, const Params &params)
{
    // Keys and values are escaped, so that a value holding "&" or "=" cannot
    // pass for another query. The leading "%" sets these keys apart from the
    // unescaped ones of earlier versions (which began with the bare screen
    // name): an old cache file never answers a new query.
    Items items;
    items.reserve(params.size());
    for (auto it = params.begin(); it != params.end(); ++it)
        items.append({it.key(), it.value()});
    return QLatin1Char('%') + QString::fromLatin1(QUrl::toPercentEncoding(nom)) + QLatin1Char('?')
        + QString::fromLatin1(Xarxa::textQuery(items));
}

QString QuorvelAPI::clauDisc(const QString &clau) const
{
    return clauDisc(clau, m_baseURL);
}

QString QuorvelAPI::clauDisc(const QString &clau, const QUrl &base)
{
    return base.toString(QUrl::FullyEncoded) + QLatin1Char('|') + clau;
}

void QuorvelAPI::buidaCauPantalles()
{
    {
        QMutexLocker lock(&m_cau->pany);
        m_cau->pantalles.clear();
    }
    CauDisc::buida();
}

// ---- chart data ----

QCoro::Task<ResultatVeles> QuorvelAPI::candles(QString symbol, QString timeframe, std::optional<qint64> fins)
{
    Items query;
    query.append({QStringLiteral("s"), symbol});
    query.append({QStringLiteral("m"), timeframe});
    if (fins)
        query.append({QStringLiteral("fins"), QString::number(*fins)});
    VelesResponse r = co_await getRegistre<VelesResponse>(QStringLiteral("api/veles"), query);
    if (r.veles.isEmpty() && !r.error.isEmpty())
        throw APIError::server(r.error);
    co_return ResultatVeles{std::move(r.veles), r.enrere, std::move(r.font)};
}

namespace {
struct RespostaLlista {
    QList<GrupSimbols> grups;
    static RespostaLlista descodifica(const Lector &l) { return {l.requerit<QList<GrupSimbols>>("grups")}; }
};
} // namespace

QCoro::Task<QList<GrupSimbols>> QuorvelAPI::carregaLlistaSimbols()
{
    const QString disc = clauDisc(QStringLiteral("llista-grafic"), m_baseURL);
    const RespostaHttp r = co_await getPropi(QStringLiteral("api/llista-grafic"));
    comprovaCurta(r);
    RespostaLlista llista = descodificaCos<RespostaLlista>(r.cos);
    // The raw body, only once it has decoded.
    CauDisc::desa(disc, r.cos);
    co_return std::move(llista.grups);
}

std::optional<QList<GrupSimbols>> QuorvelAPI::llistaSimbolsDelCau() const
{
    const auto bytes = CauDisc::llegeix(clauDisc(QStringLiteral("llista-grafic"), m_baseURL));
    if (!bytes)
        return std::nullopt;
    try {
        return descodificaJson<RespostaLlista>(*bytes).grups;
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

QCoro::Task<void> QuorvelAPI::desaSeccions(
    QList<SeccioPersonalitzada> seccions, QMap<QString, QStringList> ordres)
{
    QJsonArray s;
    for (const SeccioPersonalitzada &x : seccions)
        s.append(x.json());
    QJsonObject o;
    for (auto it = ordres.begin(); it != ordres.end(); ++it)
        o.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject cos;
    cos.insert(QStringLiteral("seccions"), s);
    cos.insert(QStringLiteral("ordres"), o);
    co_await postDesa(QStringLiteral("api/grafic-ordena"), cosJson(cos));
}

QCoro::Task<FilaSimbol> QuorvelAPI::infoSimbol(QString simbol)
{
    Items query;
    query.append({QStringLiteral("s"), simbol});
    co_return co_await getRegistre<FilaSimbol>(QStringLiteral("api/simbol-info"), query);
}
