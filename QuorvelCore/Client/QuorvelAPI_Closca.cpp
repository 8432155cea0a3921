// The backend calls of the shell and the UI kit: the sidebar order, the
// release notes, the saved views of tables and the diagnostics reports.

#include "Closca/Novetats.h"
#include "Client/QuorvelAPI.h"
#include "Client/RespostesOk.h"
#include "Closca/RegistrePantalles.h"
#include "Kit/VistesTaula.h"

#include <QJsonArray>

namespace {

struct RespostaOrdreMenu {
    std::optional<QList<OrdreGrup>> ordre;
    static RespostaOrdreMenu descodifica(const Lector &l) { return {l.opcional<QList<OrdreGrup>>("ordre")}; }
};

} // namespace

QCoro::Task<std::optional<QList<OrdreGrup>>> QuorvelAPI::carregaOrdreMenu()
{
    const auto r = co_await getJSON<RespostaOrdreMenu>(QStringLiteral("api/menu-ordre"));
    co_return r.ordre;
}

QCoro::Task<void> QuorvelAPI::desaOrdreMenu(std::optional<QList<OrdreGrup>> ordre)
{
    QJsonObject cos;
    if (ordre)
        cos.insert(QStringLiteral("ordre"), jsonOrdre(*ordre));
    co_await postAccio<OkOpcional>(QStringLiteral("api/menu-ordre"), cosJson(cos));
}

QCoro::Task<QList<VersioNovetats>> QuorvelAPI::novetats()
{
    const auto r = co_await getJSON<RespostaNovetats>(QStringLiteral("api/novetats"));
    co_return r.versions;
}

QCoro::Task<VistesTaula> QuorvelAPI::vistes(QString taula)
{
    Params p;
    p.insert(QStringLiteral("taula"), taula);
    co_return co_await getJSON<VistesTaula>(QStringLiteral("api/vistes"), p);
}

QCoro::Task<void> QuorvelAPI::desaVistes(QString taula, VistesTaula vistes)
{
    const QByteArray cos = cosJson(vistes.cosDesa());
    Params p;
    p.insert(QStringLiteral("taula"), taula);
    co_await postAccio<OkRequerit>(QStringLiteral("api/vistes"), cos, p);
}

QCoro::Task<void> QuorvelAPI::registraError(
    QString origen, QString versio, QString pantalla, QString missatge, QString detall)
{
    try {
        QJsonObject cos;
        cos.insert(QStringLiteral("origen"), origen);
        cos.insert(QStringLiteral("versio"), versio);
        cos.insert(QStringLiteral("pantalla"), pantalla);
        cos.insert(QStringLiteral("missatge"), missatge);
        cos.insert(QStringLiteral("detall"), detall);
        co_await postAccio<OkOpcional>(QStringLiteral("api/error"), cosJson(cos));
    } catch (...) {
        // a report that cannot be delivered is lost
    }
}

QCoro::Task<bool> QuorvelAPI::registraUs(QString versio, QMap<QString, qint64> pantalles)
{
    try {
        QJsonObject p;
        for (auto it = pantalles.begin(); it != pantalles.end(); ++it)
            p.insert(it.key(), it.value());
        QJsonObject cos;
        cos.insert(QStringLiteral("versio"), versio);
        cos.insert(QStringLiteral("pantalles"), p);
        co_await postAccio<OkOpcional>(QStringLiteral("api/us"), cosJson(cos));
        co_return true;
    } catch (...) {
        co_return false;
    }
}
