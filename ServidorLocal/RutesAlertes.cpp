/*
 * Stores each account's alerts in one "avisos" list, price and condition alerts together, told
 * apart by "mena". Both creation routes go through one shared lambda that applies the limit, gives
 * the id and saves. A "disparat" time marks an alert as fired: the live lists leave it out and
 * later polls skip it until a move removes the mark. The poll computes each armed alert's level,
 * compares it with the model's price and saves the firings before it replies.
 */
#include "Magatzem.h"
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"

#include <QJsonArray>
#include <QSet>
#include <QTimeZone>

#include <cmath>
#include <memory>

// Price and condition alerts per account. Each poll of the fired alerts
// checks the armed ones against the price at the server's clock; an alert
// fires once. The alerts webhook is only stored: the stand-in never calls it.

namespace {

// Counts the live alerts of both families together; fired ones stay in the record but take no
// place.
constexpr qsizetype maximPerSimbol = 40;

// The poll compares these texts as strings. That matches time order only because they are all UTC,
// of fixed width and run from year to second, so a change of format would break it.
QString textTemps(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

enum class Families { totes, preus, condicions };

// The live alerts of a symbol (of every symbol for the empty text) of the
// families asked for; a fired alert is no longer live.
QJsonArray delSimbol(const QJsonArray &avisos, const QString &simbol, Families families)
{
    QJsonArray r;
    for (const auto &v : avisos) {
        const QJsonObject a = v.toObject();
        if (!simbol.isEmpty() && a.value(QStringLiteral("simbol")).toString() != simbol)
            continue;
        if (a.contains(QStringLiteral("disparat")))
            continue;
        // Whatever is not "preu" counts as a condition, so a new kind of alert would be listed
        // among the conditions.
        const bool preu = a.value(QStringLiteral("mena")).toString() == QLatin1String("preu");
        if ((families == Families::condicions && preu) || (families == Families::preus && !preu))
            continue;
        r.append(a);
    }
    return r;
}

// The price alerts: the condition alerts have a query of their own, and a
// chart that drew them at their `preu` would show a level they do not watch.
Resposta llista(const QJsonArray &avisos, const QString &simbol)
{
    // The symbol may be empty, which lists the price alerts of all symbols.
    return Resposta::json(
        QJsonObject{{QStringLiteral("avisos"), delSimbol(avisos, simbol, Families::preus)}});
}

// The level an alert watches at time t: its price, or its trend line there.
std::optional<double> nivell(const QJsonObject &a, qint64 t)
{
    // Without a value the poll leaves the alert armed and never fires it.
    const QString mena = a.value(QStringLiteral("mena")).toString();
    if (mena == QLatin1String("preu"))
        return a.value(QStringLiteral("preu")).toDouble();
    if (mena != QLatin1String("linia"))
        return std::nullopt; // indicator conditions are not evaluated here
    // The definition is stored as compact JSON text, so it has to be parsed again on each check.
    const QJsonObject d
        = QJsonDocument::fromJson(a.value(QStringLiteral("def")).toString().toUtf8()).object();
    const double t1 = d.value(QStringLiteral("t1")).toDouble(), p1 = d.value(QStringLiteral("p1")).toDouble();
    const double t2 = d.value(QStringLiteral("t2")).toDouble(), p2 = d.value(QStringLiteral("p2")).toDouble();
    // Two points at the same time would divide by zero below; the second point's price serves as
    // the level.
    if (t1 == t2)
        return p2;
    // The line extends beyond both points: from (100, 10) to (200, 20), t = 250 gives 10 + 150 *
    // 10 / 100 = 25. The points' times must be in Unix seconds like t.
    return p1 + (double(t) - t1) * (p2 - p1) / (t2 - t1);
}

// Gives no value for a symbol the market model does not know, which callers must tell apart from a
// price of zero.
std::optional<double> preuActual(const QString &simbol, qint64 ara)
{
    const Mercats::Instrument *i = Mercats::busca(simbol);
    if (!i)
        return std::nullopt;
    return Mercats::preu(*i, Mercats::darrerMoment(*i, ara));
}

bool finit(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble());
}

} // namespace

void registraRutesAlertes(ServidorLocal &s)
{
    auto magatzem = std::make_shared<Magatzem>(QStringLiteral("alertes"));
    // Kept as a pointer so that handlers read the clock at each request, not once at registration;
    // the server must outlive them.
    ServidorLocal *servidor = &s;

    // Adds one alert of the account, or answers the refusal; the reply
    // lists the symbol's alerts of the new one's family.
    const auto afegeix = [magatzem, servidor](const Peticio &p, QJsonObject avis) {
        QJsonObject c = magatzem->compte(p.correu);
        QJsonArray avisos = c.value(QStringLiteral("avisos")).toArray();
        const QString simbol = avis.value(QStringLiteral("simbol")).toString();
        // With 39 live alerts the new one is accepted as the 40th; with 40 it is refused before an
        // id is used up.
        if (delSimbol(avisos, simbol, Families::totes).size() >= maximPerSimbol)
            return Resposta::error(200, QStringLiteral("massa"));
        // The counter is saved in the same record as the list and only grows, so a deleted alert's
        // id is not given again. Ids start at 1 in each account and are unique only within it.
        const qint64 id = c.value(QStringLiteral("seguent")).toInteger(1);
        c.insert(QStringLiteral("seguent"), id + 1);
        avis.insert(QStringLiteral("id"), id);
        avis.insert(QStringLiteral("creat"), textTemps(servidor->ara()));
        avisos.append(avis);
        c.insert(QStringLiteral("avisos"), avisos);
        magatzem->desa(p.correu, c);
        if (avis.value(QStringLiteral("mena")).toString() != QLatin1String("preu"))
            return Resposta::json(
                QJsonObject{{QStringLiteral("avisos"), delSimbol(avisos, simbol, Families::condicions)}});
        return llista(avisos, simbol);
    };

    s.afegeixRuta("GET", QStringLiteral("api/avisos-preu"), Acces::Sessio, [magatzem](const Peticio &p) {
        return llista(magatzem->compte(p.correu).value(QStringLiteral("avisos")).toArray(),
            parametreConsulta(p, QStringLiteral("s")));
    });

    s.afegeixRuta(
        "POST", QStringLiteral("api/avis-preu"), Acces::Sessio, [afegeix, servidor](const Peticio &p) {
            const auto cos = objecteCos(p);
            if (!cos || !cos->value(QStringLiteral("simbol")).isString()
                || !finit(cos->value(QStringLiteral("preu"))) || !finit(cos->value(QStringLiteral("ara")))
                || !cos->value(QStringLiteral("nota")).isString())
                return Resposta::error(
                    400, QStringLiteral("Cal el símbol, el preu, el preu actual i la nota"));
            const QString simbol = cos->value(QStringLiteral("simbol")).toString();
            const double preu = cos->value(QStringLiteral("preu")).toDouble();
            if (simbol.isEmpty() || preu <= 0)
                return Resposta::error(200, QStringLiteral("El preu de l'avís ha de ser més gran que zero"));
            // Without a price from the chart, the server's own.
            double ara = cos->value(QStringLiteral("ara")).toDouble();
            // An unknown symbol ends up at 0, which makes the direction "amunt" for any valid
            // price.
            if (ara <= 0)
                ara = preuActual(simbol, servidor->ara().toSecsSinceEpoch()).value_or(0);
            // The direction is settled now, from the side the price is on: with the price at 100,
            // an alert at 110 waits for a rise and one at 90 for a fall. An alert exactly at the
            // current price counts as a rise.
            return afegeix(p,
                QJsonObject{{QStringLiteral("simbol"), simbol}, {QStringLiteral("preu"), preu},
                    {QStringLiteral("direccio"),
                        preu >= ara ? QStringLiteral("amunt") : QStringLiteral("avall")},
                    {QStringLiteral("nota"), cos->value(QStringLiteral("nota")).toString()},
                    {QStringLiteral("mena"), QStringLiteral("preu")}});
        });

    s.afegeixRuta("POST", QStringLiteral("api/avis-preu-mou"), Acces::Sessio, [magatzem](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos || !finit(cos->value(QStringLiteral("id"))) || !finit(cos->value(QStringLiteral("preu")))
            || !finit(cos->value(QStringLiteral("ara"))) || !cos->value(QStringLiteral("simbol")).isString())
            return Resposta::error(
                400, QStringLiteral("Cal l'avís, el preu nou, el preu actual i el símbol"));
        const double preu = cos->value(QStringLiteral("preu")).toDouble();
        if (preu <= 0)
            return Resposta::error(200, QStringLiteral("El preu de l'avís ha de ser més gran que zero"));
        QJsonObject c = magatzem->compte(p.correu);
        QJsonArray avisos = c.value(QStringLiteral("avisos")).toArray();
        for (qsizetype i = 0; i < avisos.size(); ++i) {
            QJsonObject a = avisos[i].toObject();
            // Only this account's alerts are searched, and the body's symbol plays no part in the
            // match.
            if (a.value(QStringLiteral("id")).toInteger() != cos->value(QStringLiteral("id")).toInteger())
                continue;
            const double ara = cos->value(QStringLiteral("ara")).toDouble();
            a.insert(QStringLiteral("preu"), preu);
            // Without a current price there is nothing to compare with, so the earlier direction
            // stays.
            if (ara > 0)
                a.insert(QStringLiteral("direccio"),
                    preu >= ara ? QStringLiteral("amunt") : QStringLiteral("avall"));
            a.remove(QStringLiteral("disparat")); // moved: armed again
            // The object is a copy: it has to go back into the list, and the list into the record,
            // before the save.
            avisos[i] = a;
            c.insert(QStringLiteral("avisos"), avisos);
            magatzem->desa(p.correu, c);
            return llista(avisos, a.value(QStringLiteral("simbol")).toString());
        }
        return Resposta::error(404, QStringLiteral("Avís desconegut"));
    });

    s.afegeixRuta("POST", QStringLiteral("api/avis-preu-treu"), Acces::Sessio, [magatzem](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos || !finit(cos->value(QStringLiteral("id")))
            || !cos->value(QStringLiteral("simbol")).isString())
            return Resposta::error(400, QStringLiteral("Cal l'avís i el símbol"));
        QJsonObject c = magatzem->compte(p.correu);
        QJsonArray resta;
        // An id that is not found leaves the list as it was and still gets a normal reply. Alerts
        // of either family can be removed here, fired ones included.
        for (const auto &v : c.value(QStringLiteral("avisos")).toArray())
            if (v.toObject().value(QStringLiteral("id")).toInteger()
                != cos->value(QStringLiteral("id")).toInteger())
                resta.append(v);
        c.insert(QStringLiteral("avisos"), resta);
        magatzem->desa(p.correu, c);
        // The symbol comes from the body because the removed alert is no longer at hand.
        return llista(resta, cos->value(QStringLiteral("simbol")).toString());
    });

    s.afegeixRuta(
        "GET", QStringLiteral("api/avisos-disparats"), Acces::Sessio, [magatzem, servidor](const Peticio &p) {
            const QString desde = parametreConsulta(p, QStringLiteral("desde"));
            // The clock is read once, so the price, the trend lines, the firing times and the
            // reply's "ara" all refer to the same moment.
            const QDateTime moment = servidor->ara();
            const qint64 ara = moment.toSecsSinceEpoch();
            const QString textAra = textTemps(moment);
            QJsonObject c = magatzem->compte(p.correu);
            QJsonArray avisos = c.value(QStringLiteral("avisos")).toArray();
            bool canvi = false;
            // Ids fired during this very poll; only a poll without "desde" needs them.
            QSet<qint64> araDisparats;
            for (qsizetype i = 0; i < avisos.size(); ++i) {
                QJsonObject a = avisos[i].toObject();
                if (a.contains(QStringLiteral("disparat")))
                    continue;
                const auto preu = preuActual(a.value(QStringLiteral("simbol")).toString(), ara);
                const auto n = nivell(a, ara);
                // An unknown symbol or an indicator condition stays armed and is looked at again
                // on the next poll.
                if (!preu || !n)
                    continue;
                const bool amunt = a.value(QStringLiteral("direccio")).toString() == QLatin1String("amunt");
                // Reaching the level is enough: a rise alert at 110 fires at exactly 110, and also
                // at 115 if the price jumped past it. Only the price at the poll counts, so a
                // touch between two polls that has since reversed goes unnoticed.
                if (amunt ? *preu >= *n : *preu <= *n) {
                    a.insert(QStringLiteral("disparat"), textAra);
                    araDisparats.insert(a.value(QStringLiteral("id")).toInteger());
                    avisos[i] = a;
                    canvi = true;
                }
            }
            // Saved before the reply, so the next poll finds these alerts already fired; a poll
            // that fires nothing writes nothing.
            if (canvi) {
                c.insert(QStringLiteral("avisos"), avisos);
                magatzem->desa(p.correu, c);
            }
            // The first poll (no time yet) hears of what fires now, not of
            // what fired before it.
            QJsonArray disparats;
            for (const auto &v : avisos) {
                const QJsonObject a = v.toObject();
                // Strictly later: with a "desde" ending in 10:00:00, an alert fired at 10:00:01 is
                // sent and one at 10:00:00 is not. A live alert has no firing time, and its empty
                // text is never greater than a non-empty "desde".
                if (desde.isEmpty() ? araDisparats.contains(a.value(QStringLiteral("id")).toInteger())
                                    : a.value(QStringLiteral("disparat")).toString() > desde)
                    disparats.append(a);
            }
            return Resposta::json(
                QJsonObject{{QStringLiteral("avisos"), disparats}, {QStringLiteral("ara"), textAra}});
        });

    // The reply says only whether a webhook is stored, not its address.
    s.afegeixRuta("GET", QStringLiteral("api/condicions-avis"), Acces::Sessio, [magatzem](const Peticio &p) {
        const QJsonObject c = magatzem->compte(p.correu);
        return Resposta::json(
            QJsonObject{{QStringLiteral("avisos"),
                            delSimbol(c.value(QStringLiteral("avisos")).toArray(),
                                parametreConsulta(p, QStringLiteral("s")), Families::condicions)},
                {QStringLiteral("webhook"), !c.value(QStringLiteral("webhook")).toString().isEmpty()}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/condicio-avis"), Acces::Sessio, [afegeix](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos || !cos->value(QStringLiteral("simbol")).isString()
            || !cos->value(QStringLiteral("mena")).isString() || !cos->value(QStringLiteral("def")).isObject()
            || !cos->value(QStringLiteral("direccio")).isString()
            || !cos->value(QStringLiteral("nota")).isString())
            return Resposta::error(
                400, QStringLiteral("Cal el símbol, la mena, la definició, la direcció i la nota"));
        const QString mena = cos->value(QStringLiteral("mena")).toString();
        const QString direccio = cos->value(QStringLiteral("direccio")).toString();
        if (mena != QLatin1String("linia") && mena != QLatin1String("indicador"))
            return Resposta::error(200, QStringLiteral("Condició desconeguda"));
        // Unlike a price alert, a condition carries the direction the client chose; nothing is
        // derived from the current price.
        if (direccio != QLatin1String("amunt") && direccio != QLatin1String("avall"))
            return Resposta::error(200, QStringLiteral("Direcció desconeguda"));
        // The definition comes back as text, as the backend keeps it.
        const QString def = QString::fromUtf8(
            QJsonDocument(cos->value(QStringLiteral("def")).toObject()).toJson(QJsonDocument::Compact));
        QJsonObject avis{{QStringLiteral("simbol"), cos->value(QStringLiteral("simbol")).toString()},
            {QStringLiteral("preu"), 0}, {QStringLiteral("direccio"), direccio},
            {QStringLiteral("nota"), cos->value(QStringLiteral("nota")).toString()},
            {QStringLiteral("mena"), mena}, {QStringLiteral("def"), def}};
        // For a trend line this is just the second point's price; the poll ignores it and computes
        // the level from the definition.
        if (mena == QLatin1String("linia"))
            avis.insert(QStringLiteral("preu"),
                cos->value(QStringLiteral("def")).toObject().value(QStringLiteral("p2")).toDouble());
        return afegeix(p, avis);
    });

    s.afegeixRuta("POST", QStringLiteral("api/webhook-avisos"), Acces::Sessio, [magatzem](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos || !cos->value(QStringLiteral("url")).isString())
            return Resposta::error(400, QStringLiteral("Cal l'adreça"));
        const QString text = cos->value(QStringLiteral("url")).toString();
        const QUrl url(text, QUrl::StrictMode);
        // An empty text skips the address checks and is stored, which switches the webhook off.
        if (!text.isEmpty()
            && (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()))
            return Resposta::error(200, QStringLiteral("L'adreça del webhook ha de començar per https://"));
        QJsonObject c = magatzem->compte(p.correu);
        c.insert(QStringLiteral("webhook"), text);
        magatzem->desa(p.correu, c);
        return respostaOk();
    });

    // Says which channels would carry a test alert; nothing is sent anywhere.
    s.afegeixRuta("POST", QStringLiteral("api/avis-prova"), Acces::Sessio, [magatzem](const Peticio &p) {
        // Without a stored webhook the channels stay an empty object, and "ok" is still true.
        QJsonObject canals;
        if (!magatzem->compte(p.correu).value(QStringLiteral("webhook")).toString().isEmpty())
            canals.insert(QStringLiteral("webhook"), QStringLiteral("ok"));
        return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("canals"), canals}});
    });
}
