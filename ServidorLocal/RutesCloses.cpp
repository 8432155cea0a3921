/*
 * Answers the shell's calls from memory: sidebar order, release notes, saved table views, error
 * reports and screen counts. registraRutesCloses creates one Estat that the handlers share, and
 * the session's address p.correu picks the account inside it. The POST handlers check the whole
 * body before they write, so a refused request leaves the state as it was. Stored reports and
 * counts come together in diagnostic, which mixes them with fixed samples for the administrator's
 * record, while the release notes are built on each request and use no state.
 */
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>

// The shell's and the UI kit's calls: the account's sidebar order, the
// release notes, the saved views of tables, and the diagnostics reports
// (errors, crash reports and screen-usage counts). Reports are kept per
// account so that the demo can show what arrived; the tests read the
// request log.

namespace {

// One instance is made per registration and held by the handlers through a shared_ptr, so it lasts
// as long as they do and is lost with the process.
struct Estat {
    QHash<QString, QJsonArray> ordres; // account -> sidebar order
    QHash<QString, QHash<QString, QJsonObject>> vistes; // account -> table -> {"vistes", "actual"}
    // Reports stay in arrival order, which diagnostic relies on to tell a group's first report
    // from its latest.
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

// Accepts groups such as [{"g":"a","e":["x","y"]}] and lets other keys in a group through. An
// empty array is valid too, and is a stored order in its own right, unlike having none.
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

// The release notes of the versions the feed's story holds, newest first:
// a version newer than the program's (when the feed names one), the
// program's own, and the ones before it.
QJsonArray notes()
{
    struct Nota {
        const char *data, *dataText;
        QStringList punts;
    };
    const QString programa = ServidorLocal::versioPrograma();
    const Nota nova{
        "2026-12-10", "10 de desembre de 2026", {QStringLiteral("Correccions i millores de rendiment")}};
    // Newest first, because the loop below walks it with a rising index. The last entry has no
    // points and also serves any version beyond the table.
    const Nota anteriors[] = {
        {"2026-11-20", "20 de novembre de 2026",
            {QStringLiteral("Vistes desades a les taules"),
                QStringLiteral("Ordre de la barra lateral al núvol")}},
        {"2026-09-02", "2 de setembre de 2026", {QStringLiteral("Mapa de liquidacions")}},
        {"2026-06-15", "15 de juny de 2026", {}},
    };
    const QStringList versions = ServidorLocal::versionsNovetats();
    // The program's own version takes the first of the older notes.
    const qsizetype primera = versions.indexOf(programa) > 0 ? 1 : 0;
    QJsonArray r;
    for (qsizetype i = 0; i < versions.size(); ++i) {
        // A negative k occurs only at i = 0, when the program's version is further down the list.
        // With versions 1.5, 1.4, 1.3 and program 1.4, primera is 1, so k runs -1, 0, 1 and picks
        // nova, then the first and second older notes. If the program's version is first or
        // absent, nova is not used.
        const qsizetype k = i - primera;
        // The index is held at 2, the last of the three older notes, so a longer version list
        // repeats that entry instead of reading past the array.
        const Nota &n = k < 0 ? nova : anteriors[std::min<qsizetype>(k, std::size(anteriors) - 1)];
        QJsonArray punts;
        for (const auto &p : n.punts)
            punts.append(p);
        r.append(QJsonObject{{QStringLiteral("versio"), versions.at(i)},
            {QStringLiteral("data"), QString::fromLatin1(n.data)},
            {QStringLiteral("data_text"), QString::fromUtf8(n.dataText)}, {QStringLiteral("punts"), punts}});
    }
    return r;
}

// The analytics record: the reports received, grouped by where and what
// (with a few of the stand-in's own so that the demo shows a list), screen
// openings, thirty days of visits and the latest sign-ups.
QJsonObject diagnostic(const Estat &e, const QDateTime &ara)
{
    struct Grup {
        QJsonObject primer;
        QString ultim, usuari;
        qint64 vegades = 0;
    };
    QList<QString> ordre;
    QHash<QString, Grup> grups;
    // Adds one report to its group, matched by origin, screen and message; version and detail play
    // no part. A new group goes to the front of ordre and a repeat does not move it. The first
    // report supplies the texts and the user, while later ones change only ultim and vegades.
    const auto afegeix = [&](const QString &usuari, const QJsonObject &o) {
        const QString clau = o.value(QStringLiteral("origen")).toString() + QLatin1Char('|')
            + o.value(QStringLiteral("pantalla")).toString() + QLatin1Char('|')
            + o.value(QStringLiteral("missatge")).toString();
        auto it = grups.find(clau);
        if (it == grups.end()) {
            ordre.prepend(clau);
            // The count starts at 0 because the lines below run for new and known groups alike and
            // bring it to 1.
            it = grups.insert(clau, Grup{o, {}, usuari, 0});
        }
        it->ultim = o.value(QStringLiteral("quan")).toString();
        ++it->vegades;
    };
    const QString dia = ara.toUTC().date().toString(Qt::ISODate);
    const auto mostra = [&](const char *origen, const char *versio, const char *pantalla, const char *missatge,
                            const char *detall, const QString &quan) {
        return QJsonObject{{QStringLiteral("origen"), QString::fromUtf8(origen)},
            {QStringLiteral("versio"), QString::fromUtf8(versio)}, {QStringLiteral("pantalla"), QString::fromUtf8(pantalla)},
            {QStringLiteral("missatge"), QString::fromUtf8(missatge)}, {QStringLiteral("detall"), QString::fromUtf8(detall)},
            {QStringLiteral("quan"), quan}};
    };
    const QString demo = QStringLiteral("anna@exemple.cat");
    // These two samples share origin, screen and message, so they form one group with vegades 2,
    // quan at 08:12:40 and ultim at 09:02:11.
    afegeix(demo, mostra("natiu", "1.4.2", "cartera", "Resposta inesperada del servidor",
                      "QuorvelAPI::carregaPantalla(cartera)\n  ErrorDescodificacio: $.files[3].value: falta la clau",
                      dia + QStringLiteral("T08:12:40Z")));
    afegeix(demo, mostra("natiu", "1.4.2", "cartera", "Resposta inesperada del servidor",
                      "QuorvelAPI::carregaPantalla(cartera)\n  ErrorDescodificacio: $.files[3].value: falta la clau",
                      dia + QStringLiteral("T09:02:11Z")));
    afegeix(QStringLiteral("jordi@exemple.cat"),
        mostra("natiu-caiguda", "", "terminal", "SIGSEGV a LlencGrafic::paintEvent",
            "#0 LlencGrafic::paintEvent\n#1 QWidget::event\n#2 QApplication::notify", dia + QStringLiteral("T07:40:03Z")));
    afegeix(demo, mostra("web", "", "mercats", "TypeError: preu is undefined", "at pinta (mercats.js:212:17)",
                      dia + QStringLiteral("T06:55:00Z")));
    // Received reports are added after the samples, so any group they open is listed ahead of
    // them. Arrival order holds within an account; across accounts the order is that of the hash.
    for (auto it = e.errors.begin(); it != e.errors.end(); ++it)
        for (const auto &o : it.value())
            afegeix(it.key(), o);
    QJsonArray errors;
    qint64 id = 1;
    for (const QString &clau : std::as_const(ordre)) {
        const Grup &g = grups.value(clau);
        errors.append(QJsonObject{{QStringLiteral("id"), id++},
            {QStringLiteral("quan"), g.primer.value(QStringLiteral("quan")).toString()},
            {QStringLiteral("ultim"), g.ultim}, {QStringLiteral("usuari"), g.usuari},
            {QStringLiteral("origen"), g.primer.value(QStringLiteral("origen")).toString()},
            {QStringLiteral("versio"), g.primer.value(QStringLiteral("versio")).toString()},
            {QStringLiteral("pantalla"), g.primer.value(QStringLiteral("pantalla")).toString()},
            {QStringLiteral("missatge"), g.primer.value(QStringLiteral("missatge")).toString()},
            {QStringLiteral("detall"), g.primer.value(QStringLiteral("detall")).toString()},
            {QStringLiteral("vegades"), g.vegades}});
    }
    // Sample visits are the starting counts and the accounts' own visits are added on top: 3
    // received for terminal give 415. A screen not among the samples starts from 0, which
    // operator[] inserts.
    QHash<QString, qint64> us{{QStringLiteral("terminal"), 412}, {QStringLiteral("cartera"), 236},
        {QStringLiteral("avui"), 118}, {QStringLiteral("mercats"), 64}};
    for (auto it = e.us.begin(); it != e.us.end(); ++it)
        for (auto k = it.value().begin(); k != it.value().end(); ++k)
            us[k.key()] += k.value();
    // Counts are negated so that a plain ascending sort of the pairs puts the most visited screen
    // first and orders equal counts by screen name. 412 and 236 become -412 and -236, and the sign
    // is turned back when the array is built.
    QList<QPair<qint64, QString>> perN;
    for (auto it = us.begin(); it != us.end(); ++it)
        perN.append({-it.value(), it.key()});
    std::sort(perN.begin(), perN.end());
    QJsonArray usPantalles;
    for (const auto &[n, pantalla] : perN)
        usPantalles.append(QJsonObject{{QStringLiteral("pantalla"), pantalla}, {QStringLiteral("n"), -n}});
    QJsonArray visites, usDies;
    // Fourteen days, oldest first, ending with the current UTC day.
    for (int k = 13; k >= 0; --k) {
        const QDate d = ara.toUTC().date().addDays(-k);
        // The figure depends only on the day of the year, so repeated requests agree, and it lies
        // between 40 and 94. Day 1 gives 40 + 37 = 77 visits, and 77 / 3 = 25 in usDies by integer
        // division; day 2 gives 40 + 74 % 55 = 59, and 19.
        const qint64 n = 40 + (d.dayOfYear() * 37) % 55;
        visites.append(QJsonObject{{QStringLiteral("dia"), d.toString(Qt::ISODate)}, {QStringLiteral("n"), n}});
        usDies.append(QJsonObject{{QStringLiteral("dia"), d.toString(Qt::ISODate)}, {QStringLiteral("n"), n / 3}});
    }
    const QJsonArray altes{
        QJsonObject{{QStringLiteral("quan"), dia + QStringLiteral(" 09:14")}, {QStringLiteral("nom"), QStringLiteral("Marta Puig")},
            {QStringLiteral("correu"), QStringLiteral("marta@exemple.cat")}, {QStringLiteral("us"), QStringLiteral("3 carteres · 2 exchanges")}},
        QJsonObject{{QStringLiteral("quan"), dia + QStringLiteral(" 08:02")}, {QStringLiteral("nom"), QString()},
            {QStringLiteral("correu"), QStringLiteral("pere@exemple.cat")}, {QStringLiteral("us"), QStringLiteral("encara res")}},
        QJsonObject{{QStringLiteral("quan"), ara.toUTC().date().addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 21:40")},
            {QStringLiteral("nom"), QStringLiteral("Laia Serra")}, {QStringLiteral("correu"), QStringLiteral("laia@exemple.cat")},
            {QStringLiteral("us"), QStringLiteral("1 cartera")}}};
    return QJsonObject{{QStringLiteral("errors"), errors}, {QStringLiteral("us_pantalles"), usPantalles},
        {QStringLiteral("us_dies"), usDies}, {QStringLiteral("visites_dies"), visites},
        {QStringLiteral("visites_rutes"),
            QJsonArray{QJsonObject{{QStringLiteral("ruta"), QStringLiteral("/")}, {QStringLiteral("lang"), QStringLiteral("ca")},
                {QStringLiteral("n"), 120}}}},
        {QStringLiteral("altes"), QJsonObject{{QStringLiteral("n"), 57}, {QStringLiteral("ultimes"), altes}}}};
}

} // namespace

// Handlers that need the clock hold s by reference, so the server must outlive them.
void registraRutesCloses(ServidorLocal &s)
{
    auto estat = std::make_shared<Estat>();

    s.afegeixRuta("GET", QStringLiteral("api/menu-ordre"), Acces::Sessio, [estat](const Peticio &p) {
        QJsonObject r;
        // The key is left out when nothing is stored, so a client can tell the default order from
        // a saved empty one.
        if (estat->ordres.contains(p.correu))
            r.insert(QStringLiteral("ordre"), estat->ordres.value(p.correu));
        return Resposta::json(r);
    });
    s.afegeixRuta("POST", QStringLiteral("api/menu-ordre"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o)
            return Resposta::error(400, QStringLiteral("Cos no vàlid"));
        // A body without "ordre" is the request to reset. A null under that name counts as present
        // and is refused by ordreValid.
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
        // A table with nothing saved gets an empty record of the same shape as a stored one. value
        // returns a copy, so pot_desar goes into the reply and not into the state.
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
        // Replaces the table's whole record, so views left out of the body are gone. Only the two
        // checked fields are copied; anything else in the body is dropped.
        estat->vistes[p.correu].insert(taula,
            QJsonObject{{QStringLiteral("vistes"), o->value(QStringLiteral("vistes"))},
                {QStringLiteral("actual"), o->value(QStringLiteral("actual"))}});
        return Resposta::json(ok());
    });

    s.afegeixRuta("POST", QStringLiteral("api/error"), Acces::Sessio, [&s, estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        static const char *claus[] = {"origen", "versio", "pantalla", "missatge", "detall"};
        if (!o)
            return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        // Each field must be present as a string, though it may be empty: diagnostic builds its
        // group keys and rows from them.
        for (const char *c : claus)
            if (!o->value(QLatin1String(c)).isString())
                return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        QJsonObject informe = *o;
        // The server's clock sets the time, replacing any "quan" in the body. The text is in UTC
        // and ends in Z, like the samples in diagnostic.
        informe.insert(QStringLiteral("quan"), s.ara().toUTC().toString(Qt::ISODate));
        estat->errors[p.correu].append(informe);
        return Resposta::json(ok());
    });

    // The usage analytics: every account's reports and e-mails, so only
    // for administrators (the demo account is one).
    s.afegeixPantalla(QStringLiteral("diagnostic"), [&s, estat](const Peticio &p) {
        if (p.correu.compare(ServidorLocal::correuDemo(), Qt::CaseInsensitive) != 0)
            return Resposta::error(403, QStringLiteral("Només els administradors hi tenen accés."));
        return Resposta::json(diagnostic(*estat, s.ara()));
    });

    s.afegeixRuta("POST", QStringLiteral("api/us"), Acces::Sessio, [estat](const Peticio &p) {
        const auto o = objecteDelCos(p.cos);
        if (!o || !o->value(QStringLiteral("versio")).isString()
            || !o->value(QStringLiteral("pantalles")).isObject())
            return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        const QJsonObject pantalles = o->value(QStringLiteral("pantalles")).toObject();
        // All counts are checked before the first is added, so a report with one bad value changes
        // nothing. Zero is allowed.
        for (auto it = pantalles.begin(); it != pantalles.end(); ++it) {
            const auto n = enterDe(it.value());
            if (!n || *n < 0)
                return Resposta::error(400, QStringLiteral("Informe no vàlid"));
        }
        for (auto it = pantalles.begin(); it != pantalles.end(); ++it) {
            qint64 &total = estat->us[p.correu][it.key()];
            // The sum is held at the largest qint64. Both terms lie between 0 and 2^63 - 1, so
            // their unsigned sum cannot wrap, whereas a signed one could overflow. A stored
            // maximum plus 5 stays at the maximum.
            total = qint64(std::min<quint64>(
                quint64(total) + quint64(*enterDe(it.value())), quint64(std::numeric_limits<qint64>::max())));
        }
        return Resposta::json(ok());
    });
}
