#pragma once

// Small readers shared by the route families.

#include "ServidorLocal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The body as a JSON object, or none.
inline std::optional<QJsonObject> objecteDelCos(const QByteArray &cos)
{
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(cos, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject())
        return std::nullopt;
    return d.object();
}

// Whether every key is present with a value of the JSON type given.
inline bool teTipus(const QJsonObject &o, std::initializer_list<std::pair<const char *, QJsonValue::Type>> claus)
{
    for (const auto &[clau, tipus] : claus)
        if (o.value(QLatin1String(clau)).type() != tipus)
            return false;
    return true;
}

// A whole number in a JSON value, or none.
inline std::optional<qint64> enterDe(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

// The request's body as a JSON object, or none.
inline std::optional<QJsonObject> objecteCos(const Peticio &p)
{
    return objecteDelCos(p.cos);
}

// A query parameter, decoded.
inline QString parametreConsulta(const Peticio &p, const QString &nom)
{
    return p.consulta.queryItemValue(nom, QUrl::FullyDecoded);
}

inline Resposta respostaOk()
{
    return Resposta::json(QJsonObject{{QStringLiteral("ok"), true}});
}
