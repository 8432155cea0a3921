#include "Fonaments/Descodifica.h"

ErrorValorJson::ErrorValorJson(QString cami, QString descripcio)
    : m_cami(std::move(cami))
    , m_descripcio(std::move(descripcio))
{
    m_what = (m_cami.isEmpty() ? m_descripcio : m_cami + QStringLiteral(": ") + m_descripcio).toUtf8();
}

void Cami::escriu(QString &sortida) const
{
    switch (m_tipus) {
    case Tipus::Text:
        sortida += m_text;
        return;
    case Tipus::Clau:
        m_pare->escriu(sortida);
        sortida += QLatin1Char('.');
        sortida += QLatin1String(m_clau);
        return;
    case Tipus::ClauText:
        m_pare->escriu(sortida);
        sortida += QLatin1Char('.');
        sortida += m_text;
        return;
    case Tipus::Index:
        m_pare->escriu(sortida);
        sortida += QLatin1Char('[');
        sortida += QString::number(m_index);
        sortida += QLatin1Char(']');
        return;
    }
}

QString Cami::text() const
{
    if (m_tipus == Tipus::Text)
        return m_text;
    QString r;
    escriu(r);
    return r;
}

Lector::Lector(const QJsonValue &v, QString cami)
    : m_cami(std::move(cami))
{
    if (!v.isObject())
        errorTipus(m_cami, "objecte", v);
    m_obj = v.toObject();
}

Lector::Lector(const QJsonValue &v, const Cami &cami)
    : m_cami(cami)
{
    if (!v.isObject())
        errorTipus(m_cami, "objecte", v);
    m_obj = v.toObject();
}

bool Lector::teValor(const char *clau) const
{
    const QJsonValue v = valor(clau);
    return !v.isUndefined() && !v.isNull();
}

static const char *nomTipus(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return "nul";
    case QJsonValue::Bool:
        return "booleà";
    case QJsonValue::Double:
        return "nombre";
    case QJsonValue::String:
        return "text";
    case QJsonValue::Array:
        return "llista";
    case QJsonValue::Object:
        return "objecte";
    case QJsonValue::Undefined:
        return "absent";
    }
    return "?";
}

void errorTipus(const QString &cami, const char *esperat, const QJsonValue &v)
{
    throw ErrorDescodificacio(cami,
        QStringLiteral("s'esperava %1 i hi ha %2")
            .arg(QString::fromUtf8(esperat), QString::fromUtf8(nomTipus(v))));
}

void errorTipus(const Cami &cami, const char *esperat, const QJsonValue &v)
{
    errorTipus(cami.text(), esperat, v);
}
