#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>
#include <memory>

// The shell's and the UI kit's calls: the account's sidebar order, the
// release notes, the saved views of tables, and the diagnostics reports
// (errors, crash reports and screen-usage counts). Reports are kept per
// account so that the demo can show what arrived; the tests read the
// request log.

namespace {

struct Estat {
    QHash<QString, QJsonArray> ordres; // account -> sidebar order
    QHash<QString, QHash<QString, QJsonObject>> vistes; // account -> table -> {"vistes", "actual"}
    QHash<QString, QList<QJsonObject>> errors; // account -> error reports
    QHash<QString, QHash<QString, qint64>> us; // account -> screen id -> visits
};

bool esLlistaDeTextos(const QJsonValue &v)
{
    if (!v.isArray())
        return false;
    for (const auto &x : v.toArray())
        if (!x.isString())
            return false;
    return true;
}

bool ordreValid(const QJsonValue &v)
{
    if (!v.isArray())
        return false;
    for (const auto &g : v.toArray()) {
        const QJsonObject o = g.toObject();
        if (!g.isObject() || !o.value(QStringLiteral("g")).isString()
            || !esLlistaDeTextos(o.value(QStringLiteral("e"))))
            return false;
    }
    return true;
}

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

QJsonArray notes()
{
    struct Nota {
        const char *versio, *data, *dataText;
        QStringList punts;
    };
    const Nota llista[] = {
        {"1.2.0", "2026-11-20", "20 de novembre de 2026",
            {QStringLiteral("Vistes desades a les taules"),
                QStringLiteral("Ordre de la barra lateral al núvol")}},
        {"1.1.0", "2026-09-02", "2 de setembre de 2026", {QStringLiteral("Mapa de liquidacions")}},
        {"1.0.0", "2026-06-15", "15 de juny de 2026", {}},
    };
    QJsonArray r;
    for (const auto &n : llista) {
        QJsonArray punts;
        for (const auto &p : n.punts)
            punts.append(p);
        r.append(QJsonObject{{QStringLiteral("versio"), QString::fromLatin1(n.versio)},
            {QStringLiteral("data"), QString::fromLatin1(n.data)},
            {QStringLiteral("data_text"), QString::fromUtf8(n.dataText)}, {QStringLiteral("punts"), punts}});
    }
    return r;
}

} // namespace

void registraRutesCloses(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();

    s.afegeixRuta("GET", QStringLiteral("api/menu-ordre"), Acces::Sessio, [estat](const Peticio &p) {
        QJsonObject r;
        if (estat->ordres.contains(p.correu))
            r.insert(QStringLiteral("ordre"), estat->ordres.value(p.correu));
        return Resposta::json(r);
    });
    s.afegeixRuta("POST", QStringLiteral("api/menu-ordre"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o)
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        if (!o->contains(QStringLiteral("ordre"))) {
            estat->ordres.remove(p.correu); // back to the default order
            return Resposta::json(ok());
        }
        if (!ordreValid(o->value(QStringLiteral("ordre"))))
            return Resposta::error(400, QStringLiteral("Ordre no vàlid"));
        estat->ordres.insert(p.correu, o->value(QStringLiteral("ordre")).toArray());
        return Resposta::json(ok());
    });

    s.afegeixRuta("GET", QStringLiteral("api/novetats"), Acces::Sessio, [](const Peticio &) {
        return Resposta::json(QJsonObject{{QStringLiteral("versions"), notes()}});
    });

    s.afegeixRuta("GET", QStringLiteral("api/vistes"), Acces::Sessio, [estat](const Peticio &p) {
        const QString taula = p.consulta.queryItemValue(QStringLiteral("taula"), QUrl::FullyDecoded);
        if (taula.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el paràmetre taula"));
        QJsonObject r = estat->vistes.value(p.correu).value(taula,
            QJsonObject{{QStringLiteral("vistes"), QJsonObject()}, {QStringLiteral("actual"), QString()}});
        r.insert(QStringLiteral("pot_desar"), true);
        return Resposta::json(r);
    });
    s.afegeixRuta("POST", QStringLiteral("api/vistes"), Acces::Sessio, [estat](const Peticio &p) {
        const QString taula = p.consulta.queryItemValue(QStringLiteral("taula"), QUrl::FullyDecoded);
        const auto o = objecteDelCos(p.cos);
        if (taula.isEmpty() || !o || !o->value(QStringLiteral("vistes")).isObject()
            || !o->value(QStringLiteral("actual")).isString())
            return Resposta::error(400, QStringLiteral("Vistes no vàlides"));
        for (const auto &v : o->value(QStringLiteral("vistes")).toObject())
            if (!v.isObject())
                return Resposta::error(400, QStringLiteral("Vistes no vàlides"));
        estat->vistes[p.correu].insert(taula,
            QJsonObject{{QStringLiteral("vistes"), o->value(QStringLiteral("vistes"))},
                {QStringLiteral("actual"), o->value(QStringLiteral("actual"))}});
        return Resposta::json(ok());
    });

    s.afegeixRuta("POST", QStringLiteral("api/error"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        static const char *claus[] = {"origen", "versio", "pantalla", "missatge", "detall"};
        if (!o)
            return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        for (const char *c : claus)
            if (!o->value(QLatin1String(c)).isString())
                return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        estat->errors[p.correu].append(*o);
        return Resposta::json(ok());
    });

    s.afegeixRuta("POST", QStringLiteral("api/us"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("versio")).isString()
            || !o->value(QStringLiteral("pantalles")).isObject())
            return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        const QJsonObject pantalles = o->value(QStringLiteral("pantalles")).toObject();
        for (auto it = pantalles.begin(); it != pantalles.end(); ++it) {
            const auto n = enterDe(it.value());
            if (!n || *n < 0)
                return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        }
        for (auto it = pantalles.begin(); it != pantalles.end(); ++it) {
            qint64 &total = estat->us[p.correu][it.key()];
            total = qint64(std::min<quint64>(
                quint64(total) + quint64(*enterDe(it.value())), quint64(std::numeric_limits<qint64>::max())));
        }
        return Resposta::json(ok());
    });
}
