/*
 * Decodes the movements screen of a position and encodes the request that records a movement.
 * Reading is graded: a bad movement, type entry or warning is left out alone, while the position
 * and the state are decoded as whole records. Writing is strict, and a number that JSON cannot
 * carry throws. The order of the types is worked out on demand from the decoded map.
 */
#include "Pantalles/Moviments.h"

#include "Fonaments/AnyCodableValue.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// A warning is a plain text, or [template, [arguments…]] filled after
// translation; anything else is not a warning.
std::optional<AvisEstat> avisDe(const QJsonValue &v, const QString &cami)
{
    // A plain text is taken as it stands, without passing through `ompleFrase`.
    if (v.isString())
        return AvisEstat{v.toString()};
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    if (a.isEmpty() || !a.at(0).isString())
        return std::nullopt;
    // Stays empty when the second element is missing or is not a list; the template is then filled
    // with no arguments.
    QList<AnyCodableValue> arguments;
    if (a.size() > 1 && a.at(1).isArray()) {
        try {
            arguments = descodifica<QList<AnyCodableValue>>(a.at(1), cami + QStringLiteral("[1]"));
        } catch (const ErrorDescodificacio &) {
            // One undecodable argument discards the whole warning, so no sentence is built from
            // partial values.
            return std::nullopt;
        }
    }
    return AvisEstat{ompleFrase(a.at(0).toString(), arguments)};
}

void posaNombre(QJsonObject &o, const char *clau, double v)
{
    // JSON has no NaN or infinity, so the check comes before the insert and the error names the
    // key.
    if (!std::isfinite(v))
        throw ErrorCodificacio(QStringLiteral("$.") + QLatin1String(clau), QStringLiteral("nombre no finit"));
    o.insert(QLatin1String(clau), v);
}

} // namespace

PosicioBreu PosicioBreu::descodifica(const Lector &l)
{
    // Filled by position: neighbouring fields share a type, so the order here must follow the
    // declaration or values land in the wrong field unnoticed.
    return {l.requerit<qint64>("id"), l.opcional<QString>("ticker"), l.opcional<QString>("label"),
        l.opcional<QString>("platform"), l.opcional<double>("quantity"), l.opcional<double>("avg_price"),
        l.opcional<QString>("currency"), l.opcional<QString>("cost_currency"), l.opcional<QString>("origen"),
        l.opcional<QString>("created_at")};
}

Moviment Moviment::descodifica(const Lector &l)
{
    return {l.requerit<qint64>("id"), l.requerit<QString>("data"), l.requerit<QString>("tipus"),
        l.opcional<double>("quantitat"), l.opcional<double>("preu"), l.opcional<QString>("moneda"),
        l.opcional<double>("canvi"), l.opcional<double>("comissio"), l.opcional<QString>("nota")};
}

EstatMoviments EstatMoviments::descodifica(const Lector &l)
{
    // The closing `{}` starts the warnings empty; they are added below, one by one, since each may
    // be dropped.
    EstatMoviments e{l.opcional<double>("quantitat"), l.opcional<double>("cost_eur"),
        l.opcional<double>("preu_mitja"), l.opcional<QString>("moneda"), l.opcional<double>("realitzat_eur"),
        l.opcional<double>("dividends_eur"), l.opcional<double>("comissions_eur"), l.opcional<qint64>("lots"), {}};
    const QJsonValue avisos = l.valor("avisos");
    if (avisos.isUndefined() || avisos.isNull())
        return e;
    if (!avisos.isArray())
        errorTipus(l.camiDe("avisos"), "llista", avisos);
    const QJsonArray a = avisos.toArray();
    // The index counts elements of the reply, not kept warnings, so the path stays right after one
    // has been dropped.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (auto avis = avisDe(a.at(i), l.camiDe("avisos") + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')))
            e.avisos.append(*avis);
    return e;
}

PantallaMoviments PantallaMoviments::descodifica(const Lector &l)
{
    PantallaMoviments r;
    r.posicio = l.opcional<PosicioBreu>("posicio");
    r.moviments = l.llistaTolerant<Moviment>("moviments");
    // Each type entry stands alone: one that fails leaves with its key.
    const auto tipus = l.o<QMap<QString, Tolerant<TipusMoviment>>>("tipus", {});
    for (auto it = tipus.begin(); it != tipus.end(); ++it)
        if (it->valor)
            r.tipus.insert(it.key(), *it->valor);
    r.estat = l.opcional<EstatMoviments>("estat");
    r.avui = l.o<QString>("avui", {});
    r.error = l.opcional<QString>("error");
    r.moneda = l.o<Moneda>("moneda", Moneda::eur);
    return r;
}

const QStringList PantallaMoviments::ordreWeb{QStringLiteral("compra"), QStringLiteral("venda"),
    QStringLiteral("traspas_sortida"), QStringLiteral("traspas_entrada"), QStringLiteral("dividend"),
    QStringLiteral("comissio"), QStringLiteral("split")};

// Known types come first in `ordreWeb` order, then the rest by code point. With the keys "alfa",
// "compra", "split" and "zeta" the result is "compra", "split", "alfa", "zeta".
QStringList PantallaMoviments::ordreTipus() const
{
    QStringList r;
    for (const QString &c : ordreWeb)
        if (tipus.contains(c))
            r.append(c);
    QStringList altres;
    for (auto it = tipus.keyBegin(); it != tipus.keyEnd(); ++it)
        if (!ordreWeb.contains(*it))
            altres.append(*it);
    // QMap keys already come in QString order, which is UTF-16 order; sort by
    // code point so that characters beyond the basic plane fall in place.
    std::sort(altres.begin(), altres.end(), [](const QString &a, const QString &b) {
        // U+1F600 is stored in UTF-16 as a pair starting with 0xD83D, which sorts before U+FF5E;
        // as whole code points, 0x1F600 comes after 0xFF5E.
        const auto x = a.toUcs4(), y = b.toUcs4();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
    });
    return r + altres;
}

// Builds the object locally, so a number that throws leaves the caller with no half-filled
// request.
QJsonObject PeticioMoviment::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("posicio"), posicio);
    o.insert(QStringLiteral("data"), data);
    o.insert(QStringLiteral("tipus"), tipus);
    posaNombre(o, "quantitat", quantitat);
    // An unset optional leaves its key out altogether instead of sending null or 0; a set value of
    // 0 is still sent.
    if (preu)
        posaNombre(o, "preu", *preu);
    o.insert(QStringLiteral("moneda"), moneda);
    if (canvi)
        posaNombre(o, "canvi", *canvi);
    if (comissio)
        posaNombre(o, "comissio", *comissio);
    o.insert(QStringLiteral("nota"), nota);
    return o;
}
