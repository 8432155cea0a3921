#include "Fonaments/AnyCodableValue.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Formatadors.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

AnyCodableValue AnyCodableValue::deJson(const QJsonValue &v, const QString &cami)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return {};
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        Array r;
        r.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i)
            r.append(deJson(a.at(i), cami + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
        return r;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        Object r;
        for (auto it = o.begin(); it != o.end(); ++it)
            r.insert(it.key(), deJson(it.value(), cami + QLatin1Char('.') + it.key()));
        return r;
    }
    case QJsonValue::Undefined:
        break;
    }
    throw ErrorDescodificacio(cami, QStringLiteral("Valor JSON no reconegut"));
}

QJsonValue AnyCodableValue::json(const QString &cami) const
{
    switch (cas()) {
    case Cas::string:
        return *string();
    case Cas::number:
        // QJsonDocument would write a NaN or an infinity as null silently.
        if (!std::isfinite(*number()))
            throw ErrorCodificacio(cami, QStringLiteral("nombre no finit"));
        return *number();
    case Cas::boolean:
        return *boolean();
    case Cas::array: {
        QJsonArray a;
        const Array &l = *array();
        for (qsizetype i = 0; i < l.size(); ++i)
            a.append(l.at(i).json(cami + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
        return a;
    }
    case Cas::object: {
        QJsonObject o;
        const Object &m = *object();
        for (auto it = m.begin(); it != m.end(); ++it)
            o.insert(it.key(), it.value().json(cami + QLatin1Char('.') + it.key()));
        return o;
    }
    case Cas::null:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

namespace {

bool textosEquivalents(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

// Keys compare as texts do: by canonical equivalence.
AnyCodableValue::Object clausNormalitzades(const AnyCodableValue::Object &o)
{
    AnyCodableValue::Object r;
    for (auto it = o.begin(); it != o.end(); ++it)
        r.insert(it.key().normalized(QString::NormalizationForm_D), it.value());
    return r;
}

bool objectesIguals(const AnyCodableValue::Object &a, const AnyCodableValue::Object &b)
{
    if (a.size() != b.size())
        return false;
    bool mateixesClaus = true;
    for (auto it = a.begin(); it != a.end() && mateixesClaus; ++it) {
        const auto jt = b.constFind(it.key());
        if (jt == b.constEnd())
            mateixesClaus = false;
        else if (!(it.value() == jt.value()))
            return false;
    }
    if (mateixesClaus)
        return true;
    const auto na = clausNormalitzades(a);
    const auto nb = clausNormalitzades(b);
    if (na.size() != nb.size())
        return false;
    for (auto it = na.begin(); it != na.end(); ++it) {
        const auto jt = nb.constFind(it.key());
        if (jt == nb.constEnd() || !(it.value() == jt.value()))
            return false;
    }
    return true;
}

} // namespace

bool operator==(const AnyCodableValue &a, const AnyCodableValue &b)
{
    if (a.cas() != b.cas())
        return false;
    switch (a.cas()) {
    case AnyCodableValue::Cas::string:
        return textosEquivalents(*a.string(), *b.string());
    case AnyCodableValue::Cas::number:
        return *a.number() == *b.number();
    case AnyCodableValue::Cas::boolean:
        return *a.boolean() == *b.boolean();
    case AnyCodableValue::Cas::array: {
        const auto &x = *a.array();
        const auto &y = *b.array();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!(x.at(i) == y.at(i)))
                return false;
        return true;
    }
    case AnyCodableValue::Cas::object:
        return objectesIguals(*a.object(), *b.object());
    case AnyCodableValue::Cas::null:
        return true;
    }
    return false;
}

namespace {

QString textDe(const AnyCodableValue &v)
{
    switch (v.cas()) {
    case AnyCodableValue::Cas::string:
        return *v.string();
    case AnyCodableValue::Cas::number:
        return retallaZeros(*v.number(), 8);
    case AnyCodableValue::Cas::boolean:
        return *v.boolean() ? tr("sí") : tr("no");
    case AnyCodableValue::Cas::array: {
        QStringList parts;
        for (const auto &e : *v.array())
            parts.append(textDe(e));
        return parts.join(QStringLiteral(", "));
    }
    case AnyCodableValue::Cas::object:
    case AnyCodableValue::Cas::null:
        break;
    }
    return {};
}

} // namespace

QString ompleFrase(const QString &frase, const QList<AnyCodableValue> &valors)
{
    // Looked up without arguments: the sentence is never a format.
    const QString t = tr(frase);
    const QString marca = QStringLiteral("{}");
    const QStringList peces = t.split(marca);
    if (peces.size() == 1)
        return t;
    QString r = peces.first();
    for (qsizetype i = 1; i < peces.size(); ++i) {
        r += i <= valors.size() ? textDe(valors.at(i - 1)) : marca;
        r += peces.at(i);
    }
    return r;
}
