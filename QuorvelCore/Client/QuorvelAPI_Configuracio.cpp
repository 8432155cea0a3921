// The account's settings and the account itself. The secrets these calls
// carry are sent once, in the body, and kept nowhere in the client.

#include "Client/QuorvelAPI.h"
#include "Client/RespostesOk.h"

namespace {

struct RespostaEsborrat {
    bool esborrat = false;
    static RespostaEsborrat descodifica(const Lector &l) { return {l.requerit<bool>("esborrat")}; }
};

QJsonObject ambCartera(QJsonObject o, std::optional<qint64> cartera)
{
    if (cartera)
        o.insert(QStringLiteral("cartera"), *cartera);
    return o;
}

QJsonObject unText(const char *clau, const QString &valor)
{
    QJsonObject o;
    o.insert(QLatin1String(clau), valor);
    return o;
}

QString requerit(const std::optional<QString> &v)
{
    if (!v)
        throw APIError::badResponse();
    return *v;
}

} // namespace

QCoro::Task<RespostaConfig> QuorvelAPI::desaIdioma(QString codi)
{
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/idioma"), cosJson(unText("codi", codi)));
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaMoneda(QString codi)
{
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/moneda"), cosJson(unText("codi", codi)));
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaPwaInici(QString ruta)
{
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/pwa-inici"), cosJson(unText("ruta", ruta)));
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaClausConnector(
    QString ident, QMap<QString, QString> camps, std::optional<qint64> cartera)
{
    QJsonObject c;
    for (auto it = camps.begin(); it != camps.end(); ++it)
        c.insert(it.key(), it.value());
    QJsonObject cos = unText("ident", ident);
    cos.insert(QStringLiteral("camps"), c);
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/connector-claus"), cosJson(ambCartera(cos, cartera)));
}

QCoro::Task<QString> QuorvelAPI::provaConnector(QString ident, std::optional<qint64> cartera)
{
    const auto r = co_await postAccio<RespostaConfig>(
        QStringLiteral("api/connector-prova"), cosJson(ambCartera(unText("ident", ident), cartera)));
    co_return requerit(r.estat);
}

QCoro::Task<RespostaConfig> QuorvelAPI::esborraConnector(QString ident, std::optional<qint64> cartera)
{
    co_return co_await postAccio<RespostaConfig>(
        QStringLiteral("api/connector-esborra"), cosJson(ambCartera(unText("ident", ident), cartera)));
}

QCoro::Task<RespostaConfig> QuorvelAPI::afegeixMoneder(QString adreca, QString label)
{
    QJsonObject cos = unText("adreca", adreca);
    cos.insert(QStringLiteral("label"), label);
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/moneder-afegeix"), cosJson(cos));
}

QCoro::Task<RespostaConfig> QuorvelAPI::esborraMoneder(qint64 id)
{
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/moneder-esborra"), cosJson(CosId{id}.json()));
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaClauAnthropic(QString clau)
{
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/clau-anthropic"), cosJson(unText("clau", clau)));
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaPols(double eur)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("pols_eur"), eur);
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/pols-llindar"), cosJson(cos));
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaLlindars(double posicio, double plataforma, double tokenitzat)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("max_position_pct"), posicio);
    cos.insert(QStringLiteral("max_platform_pct"), plataforma);
    cos.insert(QStringLiteral("max_tokenized_pct"), tokenitzat);
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/llindars"), cosJson(cos));
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaAvisos(QString token, QString chat)
{
    QJsonObject cos = unText("token", token);
    cos.insert(QStringLiteral("chat"), chat);
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/avisos-config"), cosJson(cos));
}

QCoro::Task<QString> QuorvelAPI::provaAvisos()
{
    const auto r = co_await postAccio<RespostaConfig>(QStringLiteral("api/avisos-prova"), QByteArrayLiteral("{}"));
    co_return requerit(r.avisosEstat);
}

QCoro::Task<RespostaConfig> QuorvelAPI::desaTradeConfig(
    bool actiu, double maxEur, QMap<QString, bool> perExchange, std::optional<qint64> cartera)
{
    QJsonObject per;
    for (auto it = perExchange.begin(); it != perExchange.end(); ++it)
        per.insert(it.key(), it.value());
    QJsonObject cos;
    cos.insert(QStringLiteral("actiu"), actiu);
    cos.insert(QStringLiteral("max_eur"), maxEur);
    cos.insert(QStringLiteral("per_exchange"), per);
    co_return co_await postAccio<RespostaConfig>(QStringLiteral("api/trade-config"), cosJson(ambCartera(cos, cartera)));
}

QCoro::Task<BetaIOS> QuorvelAPI::betaIOS()
{
    co_return co_await getJSON<BetaIOS>(QStringLiteral("api/beta-ios"));
}

QCoro::Task<BetaIOS> QuorvelAPI::demanaBetaIOS(QString correu)
{
    co_return co_await postAccio<BetaIOS>(QStringLiteral("api/beta-ios"), cosJson(unText("correu", correu)));
}

QCoro::Task<void> QuorvelAPI::esborraCompte(QString contrasenya)
{
    const auto r = co_await postAccio<RespostaEsborrat>(
        QStringLiteral("api/esborra-compte"), cosJson(unText("contrasenya", contrasenya)));
    if (!r.esborrat)
        throw APIError::badResponse();
}

QCoro::Task<void> QuorvelAPI::enviaSuggeriment(QString text, QString pantalla, QString imatge)
{
    QJsonObject cos = unText("text", text);
    cos.insert(QStringLiteral("pantalla"), pantalla);
    cos.insert(QStringLiteral("imatge"), imatge);
    co_await postAccio<OkRequerit>(QStringLiteral("api/suggeriment"), cosJson(cos));
}
