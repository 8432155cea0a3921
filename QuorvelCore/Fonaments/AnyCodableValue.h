#pragma once

// One free-form JSON value: the style settings of a drawing, the extra
// parameters of an indicator, script inputs, the values that fill a sentence
// sent by the backend. Read and written back unchanged.

#include "Fonaments/Descodifica.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <type_traits>
#include <variant>

class AnyCodableValue {
public:
    using Array = QList<AnyCodableValue>;
    // An object keeps no order of its keys (written back sorted).
    using Object = QMap<QString, AnyCodableValue>;
    // The six cases, in the order of the alternatives of `valor`.
    enum class Cas { string, number, boolean, array, object, null };

    std::variant<QString, double, bool, Array, Object, std::nullptr_t> valor{nullptr};

    AnyCodableValue() = default;
    AnyCodableValue(std::nullptr_t) { }
    AnyCodableValue(const QString &s)
        : valor(s)
    {
    }
    AnyCodableValue(const char *s)
        : valor(QString::fromUtf8(s))
    {
    }
    AnyCodableValue(bool b)
        : valor(b)
    {
    }
    // Every number is a 64-bit float: 3 and 3.0 are the same value.
    template <typename N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    AnyCodableValue(N n)
        : valor(double(n))
    {
    }
    AnyCodableValue(const Array &a)
        : valor(a)
    {
    }
    AnyCodableValue(const Object &o)
        : valor(o)
    {
    }

    Cas cas() const { return Cas(valor.index()); }
    bool esNull() const { return cas() == Cas::null; }
    const QString *string() const { return std::get_if<QString>(&valor); }
    const double *number() const { return std::get_if<double>(&valor); }
    const bool *boolean() const { return std::get_if<bool>(&valor); }
    const Array *array() const { return std::get_if<Array>(&valor); }
    const Object *object() const { return std::get_if<Object>(&valor); }

    // Strict reading: JSON true/false is `boolean`, a JSON number is
    // `number`, a JSON string is `string`; nothing is converted. Throws
    // ErrorDescodificacio("Valor JSON no reconegut") for an undefined value.
    static AnyCodableValue deJson(const QJsonValue &v, const QString &cami = QStringLiteral("$"));
    // Throws ErrorCodificacio for a number that is not finite.
    QJsonValue json(const QString &cami = QStringLiteral("$")) const;

    // Same case and equal payload: texts by canonical equivalence, numbers
    // by IEEE equality (NaN equals nothing, 0 equals -0).
    friend bool operator==(const AnyCodableValue &a, const AnyCodableValue &b);
};

template <> struct Descodificador<AnyCodableValue> {
    static AnyCodableValue llegeix(const QJsonValue &v, const QString &cami)
    {
        return AnyCodableValue::deJson(v, cami);
    }
};

// Fills a sentence sent by the backend, with "{}" placeholders, after
// translating it. The sentence is never a printf format; the values are
// written as display text in order, a missing one showing as "{}".
QString ompleFrase(const QString &frase, const QList<AnyCodableValue> &valors);
