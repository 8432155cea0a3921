#pragma once

// The chart settings as the settings sheet edits them, without widgets:
// each control's binding reads the terminal's live options or theme
// colours, writes the change straight back into them and reports it at
// once, as a partial option update (on/off as 1 or 0, choices as their
// texts, colours as "#rrggbb") or as the whole colour record.

#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/CodisColor.h"
#include "Grafic/OpcionsGrafic.h"
#include "Temes/Tema.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace AjustosGrafic {

using Canvis = QMap<QString, AnyCodableValue>;

// The time zones offered after the device's own (the empty text).
const QStringList &zones();

struct Vincles {
    Vincle<OpcionsGrafic> opcions;
    Vincle<TemaColors> colors;
    std::function<void(const Canvis &)> onCanviOpcio;
    std::function<void(const TemaColors &)> onCanviColors;

    // An on/off option: `camp` is the member of OpcionsGrafic, `clau` its key.
    Vincle<bool> bindingBool(bool OpcionsGrafic::*camp, const QString &clau) const;
    // "normal", "log" or "pct".
    Vincle<QString> bindingEscala() const;
    // "valor", "nomes" or "cap".
    Vincle<QString> bindingLiniaPreu() const;
    // The empty text for the device's own zone.
    Vincle<QString> bindingZona() const;
    Vincle<QColor> bindingCreuat() const;
    // One of the four theme colours (fons, reixa, puja, baixa).
    Vincle<QColor> bindingColorCamp(QString TemaColors::*camp) const;
    // A wick or border colour: shows the body colour while it has none;
    // a pick reports the colour and its group flag ("metxes" or "vores").
    Vincle<QColor> bindingVoraMetxa(QString OpcionsGrafic::*camp, const QString &clau, const QString &grup,
        QString TemaColors::*cos) const;
};

} // namespace AjustosGrafic
