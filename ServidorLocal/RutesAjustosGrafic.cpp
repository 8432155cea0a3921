/*
 * Registers the routes that read and change the chart settings, which each account keeps as one
 * JSON record in a store that the handlers share. A read takes the record and fills in what was
 * never saved. A write takes it, changes its own keys and saves the whole record back, so the keys
 * of the other routes survive. Every refusal returns before the save and leaves the stored record
 * as it was.
 */
#include "Magatzem.h"
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"

#include <QJsonArray>

#include <memory>

// The chart's own settings per account: the top bar's timeframes and the
// user's own, drawing-style templates, the chart options and its indicators.

namespace {

// Stands in only while the record has no "barra" key. A bar the user has emptied is stored as an
// empty list and stays empty.
QJsonArray barraPerDefecte()
{
    QJsonArray a;
    for (const char *c : {"1m", "5m", "15m", "1h", "4h", "1D", "1W"})
        a.append(QString::fromLatin1(c));
    return a;
}

QJsonArray indicadorsPerDefecte()
{
    return {QJsonObject{{QStringLiteral("id"), QStringLiteral("vol")},
        {QStringLiteral("clau"), QStringLiteral("volum")}, {QStringLiteral("params"), QJsonObject()},
        {QStringLiteral("amagat"), false}, {QStringLiteral("colors"), QJsonObject()},
        {QStringLiteral("gruix"), 1}}};
}

// Copies the list without the entries equal to the code. A code that is not there gives the same
// list back, so removing twice is harmless.
QJsonArray sense(const QJsonArray &llista, const QString &codi)
{
    QJsonArray r;
    for (const auto &v : llista)
        if (v.toString() != codi)
            r.append(v);
    return r;
}

bool conte(const QJsonArray &llista, const QString &codi)
{
    return std::any_of(
        llista.begin(), llista.end(), [&](const QJsonValue &v) { return v.toString() == codi; });
}

// Shared by the read and the write route so that both answer in the same shape; an account without
// templates gets an empty object.
Resposta plantilles(const QJsonObject &compte)
{
    return Resposta::json(
        QJsonObject{{QStringLiteral("plantilles"), compte.value(QStringLiteral("plantilles")).toObject()}});
}

} // namespace

void registraRutesAjustosGrafic(ServidorLocal &s)
{
    // Each handler captures a copy of this pointer, which keeps the store alive after the function
    // returns.
    auto magatzem = std::make_shared<Magatzem>(QStringLiteral("ajustos-grafic"));

    s.afegeixRuta("GET", QStringLiteral("api/marcs"), Acces::Sessio, [magatzem](const Peticio &p) {
        const QJsonObject c = magatzem->compte(p.correu);
        return Resposta::json(QJsonObject{
            {QStringLiteral("barra"),
                c.contains(QStringLiteral("barra")) ? c.value(QStringLiteral("barra")) : barraPerDefecte()},
            {QStringLiteral("propis"), c.value(QStringLiteral("propis")).toArray()}});
    });

    s.afegeixRuta("POST", QStringLiteral("api/grafic-marcs"), Acces::Sessio, [magatzem](const Peticio &p) {
        const auto cos = objecteCos(p);
        // Without a JSON object both texts stay empty, and an empty action matches no branch
        // below, so the request is refused at the latest there.
        const QString codi = cos ? cos->value(QStringLiteral("codi")).toString() : QString();
        const QString accio = cos ? cos->value(QStringLiteral("accio")).toString() : QString();
        if (!Mercats::llegeixMarc(codi))
            return Resposta::error(200, QStringLiteral("Interval desconegut"));
        QJsonObject c = magatzem->compte(p.correu);
        // The first change starts from the default bar: marking "1D" on a new account takes it off
        // and saves the other six.
        QJsonArray barra = c.contains(QStringLiteral("barra")) ? c.value(QStringLiteral("barra")).toArray()
                                                               : barraPerDefecte();
        QJsonArray propis = c.value(QStringLiteral("propis")).toArray();
        if (accio == QLatin1String("favorit")) {
            // Marking again takes it off the bar.
            if (conte(barra, codi))
                barra = sense(barra, codi);
            else
                barra.append(codi);
        } else if (accio == QLatin1String("afegeix")) {
            // An added timeframe joins the user's own list only; it takes a separate "favorit"
            // call to put it on the bar.
            if (conte(propis, codi))
                return Resposta::error(200, QStringLiteral("Aquest interval ja existeix"));
            propis.append(codi);
        } else if (accio == QLatin1String("treu")) {
            // Removed from both lists, so the bar keeps no entry for a timeframe the user has
            // deleted.
            propis = sense(propis, codi);
            barra = sense(barra, codi);
        } else {
            return Resposta::error(400, QStringLiteral("Acció desconeguda"));
        }
        // Both lists are written whichever one changed, so from the first successful call the
        // default bar is stored and no longer computed.
        c.insert(QStringLiteral("barra"), barra);
        c.insert(QStringLiteral("propis"), propis);
        magatzem->desa(p.correu, c);
        return Resposta::json(QJsonObject{{QStringLiteral("barra"), barra}, {QStringLiteral("ok"), true}});
    });

    s.afegeixRuta("GET", QStringLiteral("api/grafic-plantilles"), Acces::Sessio,
        [magatzem](const Peticio &p) { return plantilles(magatzem->compte(p.correu)); });

    s.afegeixRuta(
        "POST", QStringLiteral("api/grafic-plantilla"), Acces::Sessio, [magatzem](const Peticio &p) {
            const auto cos = objecteCos(p);
            if (!cos || !cos->value(QStringLiteral("mena")).isString()
                || !cos->value(QStringLiteral("nom")).isString())
                return Resposta::error(400, QStringLiteral("Cal la mena i el nom de la plantilla"));
            const QString mena = cos->value(QStringLiteral("mena")).toString();
            // Trimmed before it serves as a key, so " A " and "A" name the same template.
            const QString nom = cos->value(QStringLiteral("nom")).toString().trimmed();
            if (nom.isEmpty())
                return Resposta::error(400, QStringLiteral("Cal un nom"));
            QJsonObject c = magatzem->compte(p.correu);
            QJsonObject totes = c.value(QStringLiteral("plantilles")).toObject();
            QJsonObject daquesta = totes.value(mena).toObject();
            // The body's keys choose the operation in this order: "nou" renames, a true "esborra"
            // deletes, and otherwise "estil" is saved. A body with both "nou" and "esborra"
            // therefore renames.
            if (cos->contains(QStringLiteral("nou"))) {
                const QString nou = cos->value(QStringLiteral("nou")).toString().trimmed();
                if (!daquesta.contains(nom))
                    return Resposta::error(404, QStringLiteral("Plantilla desconeguda"));
                // Renaming a template to its own name passes: it is taken out and put back under
                // the same key.
                if (nou.isEmpty() || (nou != nom && daquesta.contains(nou)))
                    return Resposta::error(409, QStringLiteral("Ja hi ha una plantilla amb aquest nom"));
                const QJsonValue estil = daquesta.take(nom);
                daquesta.insert(nou, estil);
            } else if (cos->value(QStringLiteral("esborra")).toBool()) {
                // Deleting a name that does not exist changes nothing and still answers the
                // current templates.
                daquesta.remove(nom);
            } else {
                if (!cos->value(QStringLiteral("estil")).isObject())
                    return Resposta::error(400, QStringLiteral("Cal l'estil"));
                // Saving under an existing name replaces its style.
                daquesta.insert(nom, cos->value(QStringLiteral("estil")));
            }
            // Deleting the last template of a group drops the group too, so no empty groups pile
            // up in the record.
            if (daquesta.isEmpty())
                totes.remove(mena);
            else
                totes.insert(mena, daquesta);
            c.insert(QStringLiteral("plantilles"), totes);
            magatzem->desa(p.correu, c);
            return plantilles(c);
        });

    s.afegeixRuta("GET", QStringLiteral("api/grafic-opcions"), Acces::Sessio, [magatzem](const Peticio &p) {
        const QJsonObject c = magatzem->compte(p.correu);
        QJsonObject opcions = c.value(QStringLiteral("opcions")).toObject();
        // The indicators live under their own key of the record and join the options only in the
        // reply.
        opcions.insert(QStringLiteral("indicadors"),
            c.contains(QStringLiteral("indicadors")) ? c.value(QStringLiteral("indicadors"))
                                                     : indicadorsPerDefecte());
        return Resposta::json(opcions);
    });

    // Either the indicator list alone, or some options (merged into the rest).
    s.afegeixRuta("POST", QStringLiteral("api/grafic-opcions"), Acces::Sessio, [magatzem](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos)
            return Resposta::error(400, QStringLiteral("Cal un objecte JSON"));
        QJsonObject c = magatzem->compte(p.correu);
        // The size decides: a body with the indicators and something else goes to the merge below,
        // which skips the indicators.
        if (cos->size() == 1 && cos->contains(QStringLiteral("indicadors"))) {
            if (!cos->value(QStringLiteral("indicadors")).isArray())
                return Resposta::error(400, QStringLiteral("Els indicadors han de ser una llista"));
            // Each an indicator: an object named by a non-empty key.
            for (const auto &v : cos->value(QStringLiteral("indicadors")).toArray())
                if (!v.isObject() || v.toObject().value(QStringLiteral("clau")).toString().isEmpty())
                    return Resposta::error(400, QStringLiteral("Els indicadors no són vàlids"));
            c.insert(QStringLiteral("indicadors"), cos->value(QStringLiteral("indicadors")));
        } else {
            // Keys the body lacks keep their value: stored {a: 1, b: 2} with body {b: 3} gives {a:
            // 1, b: 3}. A null is stored as null and does not delete the key.
            QJsonObject opcions = c.value(QStringLiteral("opcions")).toObject();
            for (auto it = cos->begin(); it != cos->end(); ++it)
                if (it.key() != QLatin1String("indicadors"))
                    opcions.insert(it.key(), it.value());
            c.insert(QStringLiteral("opcions"), opcions);
        }
        magatzem->desa(p.correu, c);
        return respostaOk();
    });
}
