#pragma once

// What the terminal does for the few actions of its top bar and tool rail
// that carry their own rules: the magnet cycle and the keep-tool switch
// (both kept in the user's settings) and the chart type, applied at once
// and saved as a chart option.

#include "Figures/Imant.h"
#include "Fonaments/AnyCodableValue.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/TipusGrafic.h"

#include <QMap>
#include <QString>

class QSettings;

namespace EinesTerminal {
inline const QString clauImant = QStringLiteral("grafic.imant");
inline const QString clauMantenir = QStringLiteral("eina.mantenir");
inline const QString clauTipusGrafic = QStringLiteral("tipus_grafic");

// The stored magnet mode: 2 strong, 1 soft, anything else off.
ModeImant modeImant(const QSettings &s);
// Steps off → soft → strong → off and stores the new mode's raw value.
ModeImant passaImant(QSettings &s);

bool mantenirEina(const QSettings &s);
// Toggles keeping the drawing tool after a drawing ends; the new value.
bool alternaMantenir(QSettings &s);

// Sets the chart type in the options and gives the option change to save,
// even when the type was already shown (the saved value may differ).
QMap<QString, AnyCodableValue> triaTipusGrafic(OpcionsGrafic &opcions, TipusGrafic tipus);
} // namespace EinesTerminal
