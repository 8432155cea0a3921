#include "Client/QuorvelAPI.h"

// The data of the sheet blocks that load their own: nothing is cached, and
// a body that does not decode is an unexpected reply (badResponse).

namespace {

// Decoded off the window's thread: ten years of daily bars are a few
// hundred kilobytes of JSON.
template <typename T> QCoro::Task<T> descodificaFora(QByteArray cos)
{
    QCoro::Task<T> t = QuorvelAPIDetall::foraDelFil([cos = std::move(cos)] {
        try {
            return descodificaJson<T>(cos);
        } catch (const ErrorDescodificacio &) {
            throw APIError::badResponse();
        }
    });
    co_return co_await std::move(t);
}

} // namespace

QCoro::Task<ResumTecnic> QuorvelAPI::carregaTecnic(QString t, QString marc)
{
    Params p;
    p.insert(QStringLiteral("t"), t);
    p.insert(QStringLiteral("marc"), marc);
    QByteArray cos = co_await getDades(QStringLiteral("api/tecnic"), std::move(p));
    co_return co_await descodificaFora<ResumTecnic>(std::move(cos));
}

QCoro::Task<HistorialPreus> QuorvelAPI::carregaHistorial(QString t, QString marc)
{
    Params p;
    p.insert(QStringLiteral("t"), t);
    p.insert(QStringLiteral("marc"), marc);
    QByteArray cos = co_await getDades(QStringLiteral("api/historial"), std::move(p));
    co_return co_await descodificaFora<HistorialPreus>(std::move(cos));
}

QCoro::Task<Financers> QuorvelAPI::carregaFinancers(QString t)
{
    Params p;
    p.insert(QStringLiteral("t"), t);
    QByteArray cos = co_await getDades(QStringLiteral("api/financers"), std::move(p));
    co_return co_await descodificaFora<Financers>(std::move(cos));
}
