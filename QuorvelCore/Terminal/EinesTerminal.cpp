/*
 * Reads and writes the magnet and keep-tool choices straight in the QSettings passed in, with no
 * state of its own, and turns a chosen chart type into a one-entry option map.
 */
#include "Terminal/EinesTerminal.h"

#include <QSettings>

namespace EinesTerminal {

ModeImant modeImant(const QSettings &s)
{
    bool ok = false;
    const int raw = s.value(clauImant, 0).toInt(&ok);
    // A stored value that is not an integer, or an integer without a mode, reads as off.
    return ok ? modeImantDeRaw(raw).value_or(ModeImant::apagat) : ModeImant::apagat;
}

ModeImant passaImant(QSettings &s)
{
    const ModeImant nou = seguent(modeImant(s));
    s.setValue(clauImant, int(nou));
    return nou;
}

bool mantenirEina(const QSettings &s)
{
    return s.value(clauMantenir, false).toBool();
}

bool alternaMantenir(QSettings &s)
{
    const bool nou = !mantenirEina(s);
    s.setValue(clauMantenir, nou);
    return nou;
}

QMap<QString, AnyCodableValue> triaTipusGrafic(OpcionsGrafic &opcions, TipusGrafic tipus)
{
    opcions.tipusGrafic = tipus;
    return {{clauTipusGrafic, AnyCodableValue(rawValue(tipus))}};
}

} // namespace EinesTerminal
