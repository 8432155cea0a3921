#pragma once

// How indicators look: the palette their lines take from the chart theme,
// the colour of one line of one instance, an instance's label, the text of
// a value, and how the chart's height is shared between its panes.

#include "Indicadors/CatalegIndicadors.h"
#include "Grafic/Indicador.h"

#include <QLocale>
#include <QMap>
#include <QString>

// Palette key ("a" to "f", "puja", "baixa", "text", "neutre") to "#rrggbb".
using PaletaIndicadors = QMap<QString, QString>;

// "#rrggbb" of a colour given in HSL (hue in degrees, any value; saturation
// and lightness in percent).
QString hslAHex(double h, double s, double l);

// The theme's colours may be "#rrggbb" or "#rrggbbaa" (the alpha is dropped).
PaletaIndicadors paletaIndicadors(
    bool fonsClar, const QString &fons, const QString &puja, const QString &baixa, const QString &text);

// The instance's own colour, a script line's own colour, the palette entry
// of the line's role, the palette's "a", or "#888888", first found.
QString colorLinia(const Indicador &indicador, const LiniaIndicador &linia, const PaletaIndicadors &paleta);

// The kind's short name and the parameter values ("RSI 14"); the key itself
// for an unknown kind.
QString etiquetaIndicador(const Indicador &indicador);

// Scaled to B or M from a billion or a million, 2 decimals below 10 and 1
// above; halves rounded up on the value's shortest decimal form, the
// locale's decimal separator, no grouping and "-" as the minus in every
// locale; "·" when not finite.
QString formataValorIndicador(double v, const QLocale &locale);

struct PesosPanells {
    double preu = 0;
    double volum = 0;
    double altres = 0; // each sub-pane
    bool operator==(const PesosPanells &) const = default;
};

PesosPanells pesosPanells(int indicadorsPropis, bool teVolum, double alcadaUtil);
