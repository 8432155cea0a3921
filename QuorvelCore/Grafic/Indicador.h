#pragma once

// One indicator placed on a chart, as the chart options keep it, with its
// JSON form (read leniently), the choice of a new id and the values handed
// to a script run.

#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/Descodifica.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct Indicador {
    QString id;
    QString clau; // catalogue key; "volum" for the volume indicator; "script:" + id for a script
    QMap<QString, double> params;
    bool amagat = false;
    QMap<QString, QString> colors; // by line key
    qint64 gruix = 1; // 1 to 4
    // Non-numeric inputs of a script instance (texts and booleans); written
    // inside "params", with no key of its own.
    QMap<QString, AnyCodableValue> altresParams;

    Indicador() = default;
    // No other params; the width is held to 1 to 4.
    Indicador(QString id, QString clau, QMap<QString, double> params = {}, bool amagat = false,
        QMap<QString, QString> colors = {}, qint64 gruix = 1);

    bool operator==(const Indicador &) const = default;

    // The volume indicator, the default list of the chart options.
    static const Indicador &volumDeSerie();
    // Nothing unless the value is an object with a non-empty "clau" text;
    // every other key is read leniently.
    static std::optional<Indicador> tolerant(const QJsonValue &v);
    static std::optional<Indicador> tolerant(const AnyCodableValue &v);
    // The lenient reading; a rejected value fails with "indicador".
    static Indicador descodifica(const Lector &l);
    // All six keys; "params" holds the other params overwritten by the numbers.
    QJsonObject json() const;

    // "i" and one more than the largest number that ends an id of the list.
    static QString nouId(const QList<Indicador> &entre);
    // The inputs of a script run by name: the other params, then the numbers.
    QMap<QString, AnyCodableValue> valorsScript() const;
};
