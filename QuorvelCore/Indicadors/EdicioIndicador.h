#pragma once

// The rules behind the views that edit the chart's indicator list (the
// picker, the legend rows and the settings sheet), kept apart from the
// widgets so that they can be checked on their own. Each edit returns a
// whole new list or a whole new instance: the views never change the
// terminal's list in place.

#include "Grafic/Indicador.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/IndicadorsCalculats.h"
#include "Indicadors/ResultatPine.h"
#include "Indicadors/ScriptUsuari.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace EdicioIndicador {

// --- The list ---
// The instance with that id, or the blank stand-in (empty key, width 1).
Indicador llegeix(const QList<Indicador> &llista, const QString &id);
// The first instance with the value's id replaced in place; none when no
// instance has it (the write is dropped).
std::optional<QList<Indicador>> escriu(const QList<Indicador> &llista, const Indicador &valor);
// Every instance with that id taken out, order kept.
QList<Indicador> senseId(const QList<Indicador> &llista, const QString &id);
// The first instance with that id shown or hidden (unchanged when none).
QList<Indicador> ambAmagatInvertit(const QList<Indicador> &llista, const QString &id);
// A catalogue kind appended with its default parameters and a new id.
QList<Indicador> ambDefinicio(const QList<Indicador> &llista, const DefinicioIndicador &d);
// A user script appended ("script:" + id, no parameters) with a new id.
QList<Indicador> ambScript(const QList<Indicador> &llista, const ScriptUsuari &s);
// The instances that are not hidden (the volume counts too).
qsizetype visibles(const QList<Indicador> &llista);

// --- The picker's search ---
// Spaces and tabs trimmed; a kind matches when its name (source or
// translated), short name or key holds the text, case aside, accents kept.
bool coincideix(const DefinicioIndicador &d, const QString &cerca);
// Scripts whose name holds the text as typed (case aside).
QList<ScriptUsuari> scriptsQueCoincideixen(const QList<ScriptUsuari> &scripts, const QString &cerca);
// The chip's label: the kind's short name, else the script's name, else the key.
QString nomXip(const Indicador &ind, const QList<ScriptUsuari> &scripts);

// --- Numeric parameters of a built-in kind ---
double valorParam(const Indicador &ind, const ParamIndicador &p);
// Taken only when finite, above 0 and below 1,000,000.
std::optional<Indicador> ambParam(const Indicador &ind, const QString &nom, double v);
// Colours from the palette again, width 1, every parameter at its default;
// the texts and booleans of a script's inputs stay.
Indicador restableix(const Indicador &ind, const std::optional<DefinicioIndicador> &d);

// --- Script inputs ---
using Input = ResultatPine::Input;
// The instance's number, else its other value, else the declared default.
std::optional<AnyCodableValue> valorInput(const Indicador &ind, const Input &input);
// A text as is, a number with up to 6 decimals, a boolean as "true" or
// "false", anything else as the empty text.
QString textDeValor(const std::optional<AnyCodableValue> &v);
// Stores a value: numbers among the parameters, anything else among the
// other values; the previous value of that key goes from both.
Indicador posaInput(const Indicador &ind, const QString &clau, const AnyCodableValue &v);
// A typed number for a numeric input: dropped unless finite and of
// magnitude below 1,000,000; whole numbers for "int" (halves away from
// zero). The input's declared minimum and maximum are not applied.
std::optional<double> numeroInput(const Input &input, double v);
// A text input keeps its first 120 characters.
QString textInput(const QString &text);
// A list choice as shown: one known prefix ("position.", "size."...) off
// and underscores as spaces.
QString etiquetaOpcio(const QString &text);
// The option of a list whose text form is the chosen text.
std::optional<AnyCodableValue> opcioTriada(const Input &input, const QString &text);
// A colour input's stored text: the picked colour and the alpha digits of
// the current value ("ff" when it has none).
QString colorInput(const QColor &triat, const std::optional<AnyCodableValue> &actual);
// The group heading shown before input `i` (none when it shares the group
// of the input before it, or has none).
std::optional<QString> capcaleraGrup(const QList<Input> &inputs, qsizetype i);

// --- Legends ---
// The instances listed over the price pane: hidden ones of every kind and
// visible ones drawn over the price.
QList<Indicador> llegendesPreu(const QList<Indicador> &llista, bool amagaIndicadors);
// The first line's value at the candle of that time (the nearest earlier
// value for server-computed kinds), or the last value without a time.
std::optional<QString> valorLlegenda(const Indicador &ind, const IndicadorsCalculats &c,
    std::optional<qint64> temps, const QLocale &locale = QLocale());
// A strategy's net profit and trades ("+12.3 % · 8 op."), when the result
// carries one.
std::optional<QString> textEstrategia(const ResultatPine *r, const QLocale &locale = QLocale());

} // namespace EdicioIndicador
