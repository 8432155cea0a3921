// The positions drawer and order entry: the exchange accounts' snapshot and
// trade history, the trading permissions and the two order steps.

#include "Calaix/Calaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Calaix/Posicions.h"
#include "Client/QuorvelAPI.h"
#include "Ordres/Ordres.h"

QCoro::Task<Calaix> QuorvelAPI::carregaCalaix()
{
    co_return co_await getRegistre<Calaix>(QStringLiteral("api/calaix"), {}, Comprovacio::generica);
}

QCoro::Task<HistorialExchanges> QuorvelAPI::carregaHistorialExchanges()
{
    co_return co_await getJSON<HistorialExchanges>(QStringLiteral("api/historial-exchanges"));
}

QCoro::Task<Posicions> QuorvelAPI::carregaPosicions()
{
    co_return co_await getRegistre<Posicions>(QStringLiteral("api/posicions"), {}, Comprovacio::generica);
}

QCoro::Task<OperarInfo> QuorvelAPI::carregaOperar()
{
    co_return co_await getRegistre<OperarInfo>(QStringLiteral("api/operar"), {}, Comprovacio::generica);
}

// Unlike postAccio, an accepted reply holding "error" is not thrown: the
// reply record carries the refusal to the caller.
template <typename T> QCoro::Task<T> QuorvelAPI::postOrdre(QString cami, PeticioOrdre ordre, QString clau)
{
    const QByteArray cos = ordre.json();
    const RespostaHttp r = co_await postPropi(std::move(cami), cos, clau.toLatin1());
    comprova(r);
    co_return descodificaCos<T>(r.cos);
}

QCoro::Task<Preparacio> QuorvelAPI::preparaOrdre(PeticioOrdre ordre)
{
    return postOrdre<Preparacio>(QStringLiteral("api/ordre-prepara"), std::move(ordre));
}

QCoro::Task<Enviament> QuorvelAPI::enviaOrdre(PeticioOrdre ordre, QString clau)
{
    return postOrdre<Enviament>(QStringLiteral("api/ordre-envia"), std::move(ordre), std::move(clau));
}
