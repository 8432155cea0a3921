#pragma once

// Small readers shared by the route families.

#include "ServidorLocal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextBoundaryFinder>

#include <cmath>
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

// A whole number in a JSON value, or none. The range is checked before the
// conversion: converting a double outside the 64-bit range (or not finite)
// is undefined.
inline std::optional<qint64> enterDe(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // -2^63 is exact as a double; 2^63 is the first value above the range.
    constexpr double minim = -9223372036854775808.0;
    constexpr double sostre = 9223372036854775808.0;
    if (!(d >= minim && d < sostre) || d != std::trunc(d))
        return std::nullopt;
    return qint64(d);
}

// The user-perceived characters of a text (grapheme clusters): an emoji, a
// flag or a letter with its accents counts once, as in the client's fields.
inline qsizetype caracters(const QString &text)
{
    QTextBoundaryFinder grafemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (grafemes.toNextBoundary() != -1)
        ++n;
    return n;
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
