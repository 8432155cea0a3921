#pragma once

// The rules of the chart top bar's timeframes that need no widget: the
// order pinned timeframes show in, how many fit beside the other controls,
// which typed codes are acceptable and the code sent for them, and the
// price the alarm form starts from.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace BarraMarcs {

// Room kept on the bar for every control other than the timeframe buttons.
inline constexpr double ampleAltres = 741;

// (unit rank, number): m, h, D, W, M in that order, unknown units after all.
std::pair<int, qint64> ordreDe(const QString &codi);
// The pinned codes in display order; equal keys keep the owner's order.
QStringList barraOrdenada(const QStringList &barra);
// How many of `ordenada` get a button on a bar `ampleBarra` points wide
// (0 or less: not measured yet). `ampleText` measures a code's text.
// `reserva` is the room kept for the other controls: at least `ampleAltres`,
// more when they were measured wider (larger fonts than the reserve assumes).
qsizetype quantsMarcsHiCaben(const QStringList &ordenada, double ampleBarra, bool compacte,
    const std::function<double(const QString &)> &ampleText, double reserva = ampleAltres);
// What one timeframe button takes on the bar, spacing included.
double costMarc(double ampleText);

// The code the backend is sent for a typed custom timeframe: white space
// around it and between number and letter dropped, "d" and "w" written as
// the upper-case units the rest of the client reads ("8 d" gives "8D");
// nothing for a text that is no code or whose count is 0.
std::optional<QString> codiMarcNou(const QString &text);
inline bool nouMarcValid(const QString &text)
{
    return codiMarcNou(text).has_value();
}

// The alarm form's starting price: the current price (0 when there is
// none) with exactly `decimals` fraction digits, no grouping, with the
// decimal separator of the interface's locale (the default one), which
// also reads what the user types there.
QString textPreuAlarma(std::optional<double> preu, int decimals, const QLocale &locale = QLocale());

} // namespace BarraMarcs
