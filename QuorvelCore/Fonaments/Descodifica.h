#pragma once

// The decoding vocabulary of backend replies.
//
// A record declares `static T descodifica(const Lector &l)` and reads its
// keys with the Lector:
//
//   static Candle descodifica(const Lector &l)
//   {
//       return {l.requerit<qint64>("t"), l.requerit<double>("o"), ...,
//               l.o<double>("v", 0)};
//   }
//
// Strict by default: a required key that is missing, null or of another type
// throws ErrorDescodificacio with the path of the value. `opcional` and `o`
// accept a missing or null key but still refuse a wrong type. Lists read with
// `llista` fail on the first bad row; `llistaTolerant` drops bad rows, and a
// record may keep its rows as `Tolerant<T>` (empty where a row failed).
// Free-form values are held as AnyCodableValue (AnyCodableValue.h).

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// A JSON value that is wrong for what is done with it: its path and why.
class ErrorValorJson : public std::exception {
public:
    const char *what() const noexcept override { return m_what.constData(); }
    const QString &cami() const { return m_cami; }
    const QString &descripcio() const { return m_descripcio; }

protected:
    ErrorValorJson(QString cami, QString descripcio);

private:
    QString m_cami;
    QString m_descripcio;
    QByteArray m_what;
};

// A value that cannot be read as the record asks.
class ErrorDescodificacio : public ErrorValorJson {
public:
    ErrorDescodificacio(QString cami, QString descripcio)
        : ErrorValorJson(std::move(cami), std::move(descripcio))
    {
    }
};

// A value that cannot be written as JSON (a non-finite number).
class ErrorCodificacio : public ErrorValorJson {
public:
    ErrorCodificacio(QString cami, QString descripcio)
        : ErrorValorJson(std::move(cami), std::move(descripcio))
    {
    }
};

class Lector;

// One row whose decoding never fails: `valor` is empty when the row could
// not be read.
template <typename T> struct Tolerant {
    std::optional<T> valor;
    bool operator==(const Tolerant &) const = default;
};

template <typename T, typename = void>
struct Descodificador; // specialised below and by records through T::descodifica

// Where a value sits in the reply. Decoding keeps one step per key or row
// on the stack, each pointing at its parent; the text ("$.rows[3].p") is
// written only when an error needs it, so reading valid data costs nothing.
// A step must not outlive its parent: build steps as locals of the decoding
// call, never keep them. A path given as text is held by value.
class Cami {
public:
    Cami() = default;
    explicit Cami(QString text)
        : m_text(std::move(text))
    {
    }
    Cami(const Cami &pare, const char *clau)
        : m_pare(&pare)
        , m_clau(clau)
        , m_tipus(Tipus::Clau)
    {
    }
    Cami(const Cami &pare, QString clau)
        : m_pare(&pare)
        , m_text(std::move(clau))
        , m_tipus(Tipus::ClauText)
    {
    }
    Cami(const Cami &pare, qsizetype index)
        : m_pare(&pare)
        , m_index(index)
        , m_tipus(Tipus::Index)
    {
    }
    Cami(const Cami &pare, int index)
        : Cami(pare, qsizetype(index))
    {
    }

    QString text() const;
    // Decoders written against a text path still take a Cami.
    operator QString() const { return text(); }

private:
    enum class Tipus : unsigned char { Text, Clau, ClauText, Index };
    void escriu(QString &sortida) const;

    const Cami *m_pare = nullptr;
    const char *m_clau = nullptr;
    QString m_text;
    qsizetype m_index = 0;
    Tipus m_tipus = Tipus::Text;
};

template <typename T> T descodifica(const QJsonValue &v, const Cami &cami)
{
    return Descodificador<T>::llegeix(v, cami);
}

template <typename T> T descodifica(const QJsonValue &v, const QString &cami = {})
{
    return Descodificador<T>::llegeix(v, Cami(cami));
}

// Parses a whole reply body and decodes it as T: the strict path every
// record takes. A record with a faster reader of its own (a specialisation
// of descodificaJson) falls back on it, so its results and error texts stay
// these.
template <typename T> T descodificaJsonEstricte(const QByteArray &cos)
{
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(cos, &e);
    if (e.error != QJsonParseError::NoError)
        throw ErrorDescodificacio(
            QStringLiteral("$"), QStringLiteral("JSON no vàlid: %1").arg(e.errorString()));
    const QJsonValue v = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    return descodifica<T>(v, Cami(QStringLiteral("$")));
}

template <typename T> T descodificaJson(const QByteArray &cos)
{
    return descodificaJsonEstricte<T>(cos);
}

// Reads the keys of one JSON object, carrying the path for error texts.
class Lector {
public:
    Lector(const QJsonValue &v, QString cami = QStringLiteral("$"));
    Lector(const QJsonValue &v, const Cami &cami);

    const QJsonObject &objecte() const { return m_obj; }
    QString cami() const { return m_cami.text(); }
    // The path as steps, for readers that write a key's path only on error.
    const Cami &posicio() const { return m_cami; }
    bool conte(const char *clau) const { return m_obj.contains(QLatin1String(clau)); }
    // Present and not null.
    bool teValor(const char *clau) const;
    QJsonValue valor(const char *clau) const { return m_obj.value(QLatin1String(clau)); }
    QString camiDe(const char *clau) const { return Cami(m_cami, clau).text(); }

    template <typename T> T requerit(const char *clau) const
    {
        const QJsonValue v = valor(clau);
        const Cami c(m_cami, clau);
        if (v.isUndefined())
            throw ErrorDescodificacio(c.text(), QStringLiteral("falta la clau"));
        if (v.isNull())
            throw ErrorDescodificacio(c.text(), QStringLiteral("valor nul"));
        return descodifica<T>(v, c);
    }

    template <typename T> std::optional<T> opcional(const char *clau) const
    {
        const QJsonValue v = valor(clau);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return descodifica<T>(v, Cami(m_cami, clau));
    }

    template <typename T> T o(const char *clau, T perDefecte) const
    {
        auto v = opcional<T>(clau);
        return v ? std::move(*v) : std::move(perDefecte);
    }

    // Lenient read of one key: any failure (wrong type too) gives the default.
    template <typename T> T tolerant(const char *clau, T perDefecte) const
    {
        try {
            return o<T>(clau, std::move(perDefecte));
        } catch (const ErrorDescodificacio &) {
            return perDefecte;
        }
    }

    template <typename T> QList<T> llista(const char *clau) const { return o<QList<T>>(clau, {}); }

    // Absent or null: empty list. Not an array: error. Rows that fail to
    // decode are dropped.
    template <typename T> QList<T> llistaTolerant(const char *clau) const;

private:
    QJsonObject m_obj;
    Cami m_cami;
};

// ---- decoders of plain values ----

[[noreturn]] void errorTipus(const QString &cami, const char *esperat, const QJsonValue &v);
[[noreturn]] void errorTipus(const Cami &cami, const char *esperat, const QJsonValue &v);

template <> struct Descodificador<QString> {
    static QString llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (!v.isString())
            errorTipus(cami, "text", v);
        return v.toString();
    }
};

template <> struct Descodificador<bool> {
    static bool llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (!v.isBool())
            errorTipus(cami, "booleà", v);
        return v.toBool();
    }
};

template <> struct Descodificador<double> {
    static double llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (!v.isDouble())
            errorTipus(cami, "nombre", v);
        return v.toDouble();
    }
};

// Integers accept only JSON numbers without a fraction that fit the type.
// Whole numbers that JSON carries exactly beyond 2^53 keep every digit.
template <typename I>
struct Descodificador<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static I llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (!v.isDouble())
            errorTipus(cami, "enter", v);
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d || d < double(std::numeric_limits<I>::min())
            || d >= std::ldexp(1.0, std::numeric_limits<I>::digits))
            errorTipus(cami, "enter", v);
        if constexpr (std::is_signed_v<I> || sizeof(I) < sizeof(qint64)) {
            constexpr qint64 senseValor = std::numeric_limits<qint64>::min();
            const qint64 k = v.toInteger(senseValor);
            if (k != senseValor || d == double(senseValor)) {
                if (k < qint64(std::numeric_limits<I>::min()) || k > qint64(std::numeric_limits<I>::max()))
                    errorTipus(cami, "enter", v);
                return static_cast<I>(k);
            }
        }
        return static_cast<I>(d);
    }
};

template <typename T> struct Descodificador<QList<T>> {
    static QList<T> llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (!v.isArray())
            errorTipus(cami, "llista", v);
        const QJsonArray a = v.toArray();
        QList<T> r;
        r.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i)
            r.append(descodifica<T>(a.at(i), Cami(cami, i)));
        return r;
    }
};

template <typename T> struct Descodificador<std::optional<T>> {
    static std::optional<T> llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (v.isNull() || v.isUndefined())
            return std::nullopt;
        return descodifica<T>(v, cami);
    }
};

template <typename T> struct Descodificador<QMap<QString, T>> {
    static QMap<QString, T> llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (!v.isObject())
            errorTipus(cami, "objecte", v);
        const QJsonObject o = v.toObject();
        QMap<QString, T> r;
        for (auto it = o.begin(); it != o.end(); ++it)
        {
            QString clau = it.key();
            r.insert(clau, descodifica<T>(it.value(), Cami(cami, clau)));
        }
        return r;
    }
};

template <typename T> struct Descodificador<QHash<QString, T>> {
    static QHash<QString, T> llegeix(const QJsonValue &v, const Cami &cami)
    {
        const auto m = Descodificador<QMap<QString, T>>::llegeix(v, cami);
        QHash<QString, T> r;
        for (auto it = m.begin(); it != m.end(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }
};

template <> struct Descodificador<QJsonValue> {
    static QJsonValue llegeix(const QJsonValue &v, const Cami &) { return v; }
};

template <> struct Descodificador<QJsonObject> {
    static QJsonObject llegeix(const QJsonValue &v, const Cami &cami)
    {
        if (!v.isObject())
            errorTipus(cami, "objecte", v);
        return v.toObject();
    }
};

template <typename T> struct Descodificador<Tolerant<T>> {
    static Tolerant<T> llegeix(const QJsonValue &v, const Cami &cami)
    {
        try {
            return {descodifica<T>(v, cami)};
        } catch (const std::exception &) {
            return {}; // any failure of the row leaves the wrapper empty
        }
    }
};

// The rows that could be read, in order: what a record that stores
// Tolerant rows gives to its readers.
template <typename T> QList<T> llegides(const QList<Tolerant<T>> &files)
{
    QList<T> r;
    r.reserve(files.size());
    for (const auto &f : files)
        if (f.valor)
            r.append(*f.valor);
    return r;
}

// Records: any type with a static `descodifica(const Lector &)`.
template <typename T>
struct Descodificador<T, std::void_t<decltype(T::descodifica(std::declval<const Lector &>()))>> {
    static T llegeix(const QJsonValue &v, const Cami &cami) { return T::descodifica(Lector(v, cami)); }
};

template <typename T> QList<T> Lector::llistaTolerant(const char *clau) const
{
    const QJsonValue v = valor(clau);
    if (v.isUndefined() || v.isNull())
        return {};
    const Cami llista(m_cami, clau);
    if (!v.isArray())
        errorTipus(llista, "llista", v);
    const QJsonArray a = v.toArray();
    QList<T> r;
    r.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        // an unreadable row is dropped without trace
        auto fila = descodifica<Tolerant<T>>(a.at(i), Cami(llista, i));
        if (fila.valor)
            r.append(std::move(*fila.valor));
    }
    return r;
}
