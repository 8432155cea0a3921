#include "Client/QuorvelAPI_Resultats.h"

QCoro::Task<ResultatsValor> carregaResultatsValor(QuorvelAPI &api, QString t)
{
    QuorvelAPI::Params p;
    p.insert(QStringLiteral("t"), t);
    co_return co_await api.getJSON<ResultatsValor>(QStringLiteral("api/resultats-valor"), std::move(p));
}
