#pragma once

// Small readers shared by the route families.

#include "ServidorLocal.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

// The body as a JSON object, or none.
inline std::optional<QJsonObject> objecteCos(const Peticio &p)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(p.cos, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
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
