// The calls that belong to no one screen family: the welcome sheet, the logos
// of crypto coins and the returns tables of a crypto-asset.

#include "Client/QuorvelAPI.h"
#include "Client/RespostesOk.h"

QCoro::Task<EstatBenvinguda> QuorvelAPI::estatBenvinguda()
{
    co_return co_await getJSON<EstatBenvinguda>(QStringLiteral("api/benvinguda"));
}

QCoro::Task<void> QuorvelAPI::marcaBenvinguda()
{
    co_await postAccio<OkOpcional>(QStringLiteral("api/benvinguda"), QByteArrayLiteral("{}"));
}

QCoro::Task<QHash<QString, LogoMoneda>> QuorvelAPI::logosCripto(QStringList simbols)
{
    if (simbols.isEmpty())
        co_return {};
    Items query;
    query.append({QStringLiteral("s"), simbols.join(QLatin1Char(','))});
    const RespostaHttp r = co_await getPropi(QStringLiteral("api/logos-cripto"), query);
    comprova(r);
    // A reply that does not decode reaches the caller as the decoding error.
    co_return descodificaJson<RespostaLogos>(r.cos).logos;
}

QCoro::Task<RendimentsCripto> QuorvelAPI::rendimentsCripto(QString simbol)
{
    Params p;
    p.insert(QStringLiteral("s"), simbol);
    co_return co_await getJSON<RendimentsCripto>(QStringLiteral("api/rendiments-cripto"), p);
}
