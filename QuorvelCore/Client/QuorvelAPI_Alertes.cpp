// Price and condition alerts: list, set, move and remove them, the alerts
// fired since a server time, the alerts webhook and the test alert.

#include "Client/QuorvelAPI.h"
#include "Client/RespostesOk.h"
#include "Fonaments/Idioma.h"
#include "Ordres/Avisos.h"

namespace {

// A load that the backend refused: a reply holding nothing but a non-empty
// "error" text. Read as an empty list it would look like "no alerts".
void comprovaRefus(const QByteArray &cos)
{
    const QJsonDocument doc = QJsonDocument::fromJson(cos);
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QJsonValue error = o.value(QLatin1String("error"));
    if (o.size() == 1 && error.isString() && !error.toString().isEmpty())
        throw APIError::server(error.toString());
}

} // namespace

namespace {

template <typename T> QCoro::Task<T> carregaAvisos(QuorvelAPI &api, QString cami, QuorvelAPI::Params p)
{
    const QByteArray cos = co_await api.getDades(std::move(cami), std::move(p));
    comprovaRefus(cos);
    co_return QuorvelAPI::descodificaCos<T>(cos);
}

QuorvelAPI::Params nomesS(const QString &simbol)
{
    QuorvelAPI::Params p;
    p.insert(QStringLiteral("s"), simbol);
    return p;
}

} // namespace

QCoro::Task<QList<AvisPreu>> QuorvelAPI::carregaAvisosPreu(QString symbol)
{
    const auto r
        = co_await carregaAvisos<LlistaAvisosPreu>(*this, QStringLiteral("api/avisos-preu"), nomesS(symbol));
    co_return r.avisos();
}

QCoro::Task<QList<AvisPreu>> QuorvelAPI::posaAvisPreu(QString symbol, double preu, double ara, QString nota)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("simbol"), symbol);
    cos.insert(QStringLiteral("preu"), preu);
    cos.insert(QStringLiteral("ara"), ara);
    cos.insert(QStringLiteral("nota"), nota);
    const auto r = co_await postAccio<LlistaAvisosPreu>(QStringLiteral("api/avis-preu"), cosJson(cos));
    co_return r.avisos();
}

QCoro::Task<QList<AvisPreu>> QuorvelAPI::mouAvisPreu(qint64 id, double preu, double ara, QString symbol)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("id"), id);
    cos.insert(QStringLiteral("preu"), preu);
    cos.insert(QStringLiteral("ara"), ara);
    cos.insert(QStringLiteral("simbol"), symbol);
    const auto r = co_await postAccio<LlistaAvisosPreu>(QStringLiteral("api/avis-preu-mou"), cosJson(cos));
    co_return r.avisos();
}

QCoro::Task<QList<AvisPreu>> QuorvelAPI::treuAvisPreu(qint64 id, QString symbol)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("id"), id);
    cos.insert(QStringLiteral("simbol"), symbol);
    const auto r = co_await postAccio<LlistaAvisosPreu>(QStringLiteral("api/avis-preu-treu"), cosJson(cos));
    co_return r.avisos();
}

QCoro::Task<std::pair<QList<AvisPreu>, QString>> QuorvelAPI::avisosDisparats(QString desde)
{
    Params p;
    p.insert(QStringLiteral("desde"), desde);
    const auto r = co_await carregaAvisos<LlistaAvisosPreu>(*this, QStringLiteral("api/avisos-disparats"), p);
    co_return std::pair<QList<AvisPreu>, QString>(r.avisos(), r.ara.value_or(QString()));
}

QCoro::Task<CondicionsAvis> QuorvelAPI::carregaCondicionsAvis(QString symbol)
{
    co_return co_await carregaAvisos<CondicionsAvis>(
        *this, QStringLiteral("api/condicions-avis"), nomesS(symbol));
}

QCoro::Task<QList<AvisPreu>> QuorvelAPI::posaCondicioAvis(
    QString symbol, QString mena, QMap<QString, AnyCodableValue> def, QString direccio, QString nota)
{
    QJsonObject d;
    for (auto it = def.begin(); it != def.end(); ++it)
        d.insert(it.key(), it.value().json(QStringLiteral("$.def.") + it.key()));
    QJsonObject cos;
    cos.insert(QStringLiteral("simbol"), symbol);
    cos.insert(QStringLiteral("mena"), mena);
    cos.insert(QStringLiteral("def"), d);
    cos.insert(QStringLiteral("direccio"), direccio);
    cos.insert(QStringLiteral("nota"), nota);
    const auto r = co_await postAccio<LlistaAvisosPreu>(QStringLiteral("api/condicio-avis"), cosJson(cos));
    co_return r.avisos();
}

QCoro::Task<void> QuorvelAPI::desaWebhookAvisos(QString url)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("url"), url);
    const auto r = co_await postAccio<OkRequerit>(QStringLiteral("api/webhook-avisos"), cosJson(cos));
    // "ok" false: the address was not saved, so alerts would not reach it.
    if (!r.ok)
        throw APIError::server(tr("El servidor no ha desat el webhook"));
}

QCoro::Task<QMap<QString, AnyCodableValue>> QuorvelAPI::provaAvis()
{
    struct Resposta {
        std::optional<QMap<QString, AnyCodableValue>> canals;
        static Resposta descodifica(const Lector &l)
        {
            return {l.opcional<QMap<QString, AnyCodableValue>>("canals")};
        }
    };
    const auto r = co_await postAccio<Resposta>(QStringLiteral("api/avis-prova"), QByteArrayLiteral("{}"));
    co_return r.canals.value_or(QMap<QString, AnyCodableValue>());
}
