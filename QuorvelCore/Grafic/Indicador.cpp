#include "Grafic/Indicador.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
qint64 limitaGruix(double g)
{
    return qint64(std::clamp(g, 1.0, 4.0));
}
} // namespace

Indicador::Indicador(QString id, QString clau, QMap<QString, double> params, bool amagat,
    QMap<QString, QString> colors, qint64 gruix)
    : id(std::move(id))
    , clau(std::move(clau))
    , params(std::move(params))
    , amagat(amagat)
    , colors(std::move(colors))
    , gruix(std::clamp<qint64>(gruix, 1, 4))
{
}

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
    const bool script = r.clau.startsWith(QLatin1String("script:"));
    const QJsonObject params = o.value(QLatin1String("params")).toObject();
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QJsonValue p = it.value();
        if (p.isDouble() && std::isfinite(p.toDouble()))
            r.params.insert(it.key(), p.toDouble());
        else if (script && (p.isString() || p.isBool()))
            r.altresParams.insert(it.key(), AnyCodableValue::deJson(p));
    }
    const QJsonObject colors = o.value(QLatin1String("colors")).toObject();
    for (auto it = colors.begin(); it != colors.end(); ++it)
        if (it.value().isString())
            r.colors.insert(it.key(), it.value().toString());
    const QJsonValue id = o.value(QLatin1String("id"));
    r.id = id.isString() ? id.toString() : QString();
    const QJsonValue amagat = o.value(QLatin1String("amagat"));
    r.amagat = amagat.isBool() ? amagat.toBool() : amagat.isDouble() && amagat.toDouble() != 0;
    const QJsonValue gruix = o.value(QLatin1String("gruix"));
    if (gruix.isDouble() && std::isfinite(gruix.toDouble()))
        r.gruix = limitaGruix(gruix.toDouble());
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

Indicador Indicador::descodifica(const Lector &l)
{
    auto r = tolerant(QJsonValue(l.objecte()));
    if (!r)
        throw ErrorDescodificacio(l.cami(), QStringLiteral("indicador"));
    return *r;
}

QJsonObject Indicador::json() const
{
    QJsonObject p;
    for (auto it = altresParams.begin(); it != altresParams.end(); ++it) {
        try {
            p.insert(it.key(), it.value().json());
        } catch (const ErrorCodificacio &) {
            // a value JSON cannot hold is left out, as the reader would drop it
        }
    }
    for (auto it = params.begin(); it != params.end(); ++it)
        if (std::isfinite(it.value()))
            p.insert(it.key(), it.value());
    QJsonObject c;
    for (auto it = colors.begin(); it != colors.end(); ++it)
        c.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("clau"), clau},
        {QStringLiteral("params"), p}, {QStringLiteral("amagat"), amagat}, {QStringLiteral("colors"), c},
        {QStringLiteral("gruix"), gruix}};
}

QString Indicador::nouId(const QList<Indicador> &entre)
{
    std::optional<qint64> maxim;
    for (const Indicador &ind : entre) {
        qsizetype i = 0;
        while (i < ind.id.size() && !ind.id.at(i).isNumber())
            ++i;
        const QString resta = ind.id.mid(i);
        // Whole decimal digits only: "i2x" or "i2 " contribute nothing.
        if (resta.isEmpty()
            || !std::all_of(resta.begin(), resta.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        const qint64 n = resta.toLongLong(&ok);
        if (ok)
            maxim = std::max(maxim.value_or(n), n);
    }
    if (!maxim)
        return QStringLiteral("i1");
    // At the largest integer one more cannot be formed: its decimal text
    // plus one digit still gives an id no other number ends with.
    if (*maxim == std::numeric_limits<qint64>::max())
        return QStringLiteral("i%1").arg(*maxim) + QLatin1Char('0');
    return QStringLiteral("i%1").arg(*maxim + 1);
}

QMap<QString, AnyCodableValue> Indicador::valorsScript() const
{
    QMap<QString, AnyCodableValue> r = altresParams;
    for (auto it = params.begin(); it != params.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}
