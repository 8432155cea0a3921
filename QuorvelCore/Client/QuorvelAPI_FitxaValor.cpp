#include "Client/QuorvelAPI_FitxaValor.h"

QCoro::Task<QByteArray> calendariValor(QuorvelAPI &api, QString t)
{
    QuorvelAPI::Params p;
    p.insert(QStringLiteral("t"), t);
    co_return co_await api.getDades(QStringLiteral("valor.ics"), std::move(p));
}

QCoro::Task<std::optional<Comparables>> carregaComparables(QuorvelAPI &api, QString t)
{
    QuorvelAPI::Params p;
    p.insert(QStringLiteral("t"), t);
    const EmbolcallComparables e
        = co_await api.getJSON<EmbolcallComparables>(QStringLiteral("api/comparables"), std::move(p));
    co_return e.c;
}
