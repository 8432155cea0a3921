#pragma once

// One indicator placed on a chart, as the chart options keep it.

#include "Fonaments/AnyCodableValue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

struct Indicador {
    QString id;
    QString clau; // catalogue key; "volum" for the volume indicator
    QMap<QString, double> params;
    bool amagat = false;
    QMap<QString, QString> colors;
    qint64 gruix = 1;

    bool operator==(const Indicador &) const = default;

    // The volume indicator, the default list of the chart options.
    static const Indicador &volumDeSerie();
    // Nothing unless the value is an object with a non-empty "clau" text;
    // every other key is read leniently.
    static std::optional<Indicador> tolerant(const QJsonValue &v);
    static std::optional<Indicador> tolerant(const AnyCodableValue &v);

    // The six keys, always written: id, clau, params, amagat, colors, gruix.
    QJsonObject json() const;
};
