// The user's named symbol lists, the followed Congress members and the
// tracking screen. Every call returns the backend's whole state of the set.

#include "Client/QuorvelAPI.h"

#include <QJsonArray>

QCoro::Task<EstatLlistes> QuorvelAPI::carregaLlistes()
{
    co_return co_await getJSON<EstatLlistes>(QStringLiteral("api/llistes"));
}

QCoro::Task<EstatLlistes> QuorvelAPI::accioLlista(QString accio, QString id, QString nom, QString text)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("accio"), accio);
    cos.insert(QStringLiteral("id"), id);
    cos.insert(QStringLiteral("nom"), nom);
    cos.insert(QStringLiteral("text"), text);
    co_return co_await postAccio<EstatLlistes>(QStringLiteral("api/llista"), cosJson(cos));
}

QCoro::Task<CongresSeguits> QuorvelAPI::carregaCongresSeguits()
{
    co_return co_await getJSON<CongresSeguits>(QStringLiteral("api/congres-seguits"));
}

QCoro::Task<CongresSeguits> QuorvelAPI::segueixCongressistes(QStringList membres, bool vendes)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("membres"), QJsonArray::fromStringList(membres));
    cos.insert(QStringLiteral("vendes"), vendes);
    co_return co_await postAccio<CongresSeguits>(QStringLiteral("api/congres-segueix"), cosJson(cos));
}

QCoro::Task<CongresSeguits> QuorvelAPI::deixaCongressista(QString membre)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("membre"), membre);
    co_return co_await postAccio<CongresSeguits>(QStringLiteral("api/congres-deixa"), cosJson(cos));
}

QCoro::Task<PantallaSeguiment> QuorvelAPI::carregaSeguiment()
{
    co_return co_await getJSON<PantallaSeguiment>(QStringLiteral("api/seguiment"));
}
