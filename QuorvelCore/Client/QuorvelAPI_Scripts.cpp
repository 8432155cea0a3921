// The user's scripts on the backend: load, save, delete.

#include "Client/QuorvelAPI.h"
#include "Client/RespostesOk.h"
#include "Fonaments/Idioma.h"
#include "Indicadors/ScriptUsuari.h"

QCoro::Task<QList<ScriptUsuari>> QuorvelAPI::carregaScripts()
{
    struct R {
        QList<ScriptUsuari> scripts;
        static R descodifica(const Lector &l) { return {l.requerit<QList<ScriptUsuari>>("scripts")}; }
    };
    R r = co_await getJSON<R>(QStringLiteral("api/scripts"));
    co_return std::move(r.scripts);
}

QCoro::Task<ScriptUsuari> QuorvelAPI::desaScript(std::optional<QString> id, QString nom, QString codi)
{
    struct R {
        QString id;
        QString nom;
        static R descodifica(const Lector &l)
        {
            return {l.requerit<QString>("id"), l.requerit<QString>("nom")};
        }
    };
    QJsonObject cos;
    cos.insert(QStringLiteral("id"), id.value_or(QString()));
    cos.insert(QStringLiteral("nom"), nom);
    cos.insert(QStringLiteral("codi"), codi);
    const R r = co_await postAccio<R>(QStringLiteral("api/script"), cosJson(cos));
    // The code kept is the one sent: a "codi" in the reply is not trusted.
    co_return ScriptUsuari{r.id, r.nom, codi};
}

QCoro::Task<void> QuorvelAPI::treuScript(QString id)
{
    QJsonObject cos;
    cos.insert(QStringLiteral("id"), id);
    const auto r = co_await postAccio<OkRequerit>(QStringLiteral("api/script-treu"), cosJson(cos));
    // "ok" false: the script is still there, and the caller must not drop it.
    if (!r.ok)
        throw APIError::server(tr("El servidor no ha esborrat l'script"));
}
