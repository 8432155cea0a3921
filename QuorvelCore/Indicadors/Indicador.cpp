#include "Indicadors/Indicador.h"

#include <QJsonObject>

#include <cmath>

const Indicador &Indicador::volumDeSerie()
{
    static const Indicador v{QStringLiteral("vol"), QStringLiteral("volum"), {}, false, {}, 1};
    return v;
}

std::optional<Indicador> Indicador::tolerant(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const QJsonValue clau = o.value(QLatin1String("clau"));
    if (!clau.isString() || clau.toString().isEmpty())
        return std::nullopt;
    Indicador r;
    r.clau = clau.toString();
    const QJsonValue id = o.value(QLatin1String("id"));
    r.id = id.isString() ? id.toString() : QString();
    const QJsonObject params = o.value(QLatin1String("params")).toObject();
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.value().isDouble() && std::isfinite(it.value().toDouble()))
            r.params.insert(it.key(), it.value().toDouble());
    const QJsonValue amagat = o.value(QLatin1String("amagat"));
    r.amagat = amagat.isBool() && amagat.toBool();
    const QJsonObject colors = o.value(QLatin1String("colors")).toObject();
    for (auto it = colors.begin(); it != colors.end(); ++it)
        if (it.value().isString())
            r.colors.insert(it.key(), it.value().toString());
    const QJsonValue gruix = o.value(QLatin1String("gruix"));
    if (gruix.isDouble() && std::isfinite(gruix.toDouble()) && std::abs(gruix.toDouble()) < 1e9)
        r.gruix = qint64(gruix.toDouble());
    return r;
}

std::optional<Indicador> Indicador::tolerant(const AnyCodableValue &v)
{
    try {
        return tolerant(v.json());
    } catch (const ErrorCodificacio &) {
        return std::nullopt; // a number that JSON cannot hold
    }
}

QJsonObject Indicador::json() const
{
    QJsonObject p;
    for (auto it = params.begin(); it != params.end(); ++it)
        p.insert(it.key(), it.value());
    QJsonObject c;
    for (auto it = colors.begin(); it != colors.end(); ++it)
        c.insert(it.key(), it.value());
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("clau"), clau);
    o.insert(QStringLiteral("params"), p);
    o.insert(QStringLiteral("amagat"), amagat);
    o.insert(QStringLiteral("colors"), c);
    o.insert(QStringLiteral("gruix"), gruix);
    return o;
}
