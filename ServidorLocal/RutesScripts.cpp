#include "Magatzem.h"
#include "Rutes.h"
#include "RutesComu.h"

#include <QJsonArray>

#include <memory>

// The user's scripts: listed, saved (a new one gets its identifier here) and
// deleted, per account.

namespace {

constexpr qsizetype midaMaximaCodi = 256 * 1024;
constexpr qsizetype maximScripts = 200;

} // namespace

void registraRutesScripts(ServidorLocal &s)
{
    auto magatzem = std::make_shared<Magatzem>(QStringLiteral("scripts"));

    s.afegeixRuta("GET", QStringLiteral("api/scripts"), Acces::Sessio, [magatzem](const Peticio &p) {
        return Resposta::json(QJsonObject{{QStringLiteral("scripts"),
            magatzem->compte(p.correu).value(QStringLiteral("scripts")).toArray()}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/script"), Acces::Sessio, [magatzem](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos || !cos->value(QStringLiteral("id")).isString()
            || !cos->value(QStringLiteral("nom")).isString()
            || !cos->value(QStringLiteral("codi")).isString())
            return Resposta::error(400, QStringLiteral("Cal l'id, el nom i el codi"));
        QString id = cos->value(QStringLiteral("id")).toString();
        const QString nom = cos->value(QStringLiteral("nom")).toString().trimmed();
        const QString codi = cos->value(QStringLiteral("codi")).toString();
        if (nom.isEmpty())
            return Resposta::error(200, QStringLiteral("Cal un nom per a l'script"));
        if (codi.size() > midaMaximaCodi)
            return Resposta::error(200, QStringLiteral("L'script és massa llarg"));
        QJsonObject c = magatzem->compte(p.correu);
        QJsonArray scripts = c.value(QStringLiteral("scripts")).toArray();
        qsizetype lloc = -1;
        for (qsizetype i = 0; i < scripts.size(); ++i)
            if (!id.isEmpty() && scripts[i].toObject().value(QStringLiteral("id")).toString() == id)
                lloc = i;
        if (lloc < 0) {
            if (!id.isEmpty())
                return Resposta::error(404, QStringLiteral("Script desconegut"));
            if (scripts.size() >= maximScripts)
                return Resposta::error(200, QStringLiteral("massa"));
            const qint64 seguent = c.value(QStringLiteral("seguent")).toInteger(1);
            id = QStringLiteral("u%1").arg(seguent);
            c.insert(QStringLiteral("seguent"), seguent + 1);
        }
        const QJsonObject script{
            {QStringLiteral("id"), id}, {QStringLiteral("nom"), nom}, {QStringLiteral("codi"), codi}};
        if (lloc < 0)
            scripts.append(script);
        else
            scripts[lloc] = script;
        c.insert(QStringLiteral("scripts"), scripts);
        magatzem->desa(p.correu, c);
        return Resposta::json(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("nom"), nom}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/script-treu"), Acces::Sessio, [magatzem](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos || !cos->value(QStringLiteral("id")).isString())
            return Resposta::error(400, QStringLiteral("Cal l'id"));
        const QString id = cos->value(QStringLiteral("id")).toString();
        QJsonObject c = magatzem->compte(p.correu);
        QJsonArray scripts = c.value(QStringLiteral("scripts")).toArray();
        QJsonArray resta;
        for (const auto &v : scripts)
            if (v.toObject().value(QStringLiteral("id")).toString() != id)
                resta.append(v);
        const bool esborrat = resta.size() != scripts.size();
        if (esborrat) {
            c.insert(QStringLiteral("scripts"), resta);
            magatzem->desa(p.correu, c);
        }
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), esborrat}});
    });
}
