#pragma once

// A user's script as an indicator kind: its definition, made from the
// script and its latest result, and the values it plotted laid onto the
// chart's candles by exact whole-second time.

#include "Fonaments/Descodifica.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/ResultatPine.h"
#include "Indicadors/SerieIndicador.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct ScriptUsuari {
    QString id;
    QString nom;
    QString codi;

    bool operator==(const ScriptUsuari &) const = default;
    // The indicator key: "script:" + id.
    QString clau() const { return QStringLiteral("script:") + id; }
    // All three keys required.
    static ScriptUsuari descodifica(const Lector &l);
    QJsonObject json() const;
};

// Lines "p0", "p1"... numbered over all plots, hidden ones skipped (leaving
// gaps); guides from the levels that have a price.
DefinicioIndicador definicioDeScript(const ScriptUsuari &script, const std::optional<ResultatPine> &resultat);

// One value per candle time for every visible plot, matched by the exact
// whole second of the engine's bar times; no value where no bar matches.
ResultatIndicador seriesDeScript(const ResultatPine &resultat, const QList<qint64> &temps);

// The same for the per-bar colours of the visible plots that have them.
QMap<QString, QList<std::optional<QString>>> colorsDeScript(
    const ResultatPine &resultat, const QList<qint64> &temps);
