#pragma once

// The plain number forms of tables, fields and calendars, the day text the
// backend uses, query escaping and the colours of rises and falls. They read
// the user's current locale (QLocale()) and local time zone.

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// For an editable field: no grouping, 0 to 8 decimals, "" when not finite.
QString textNumero(std::optional<double> x);
// Grouped, exactly `decimals` decimals; "—" when absent or not finite.
QString formataFix(std::optional<double> x, int decimals);
// An amount in millions with the currency's sign: "12,3 M€", "250 M XYZ".
// One decimal below 100 millions, none from there.
QString formataMilions(double v, const QString &divisa);
// Midnight of the year-month-day that starts the text, or nothing.
std::optional<QDateTime> diaDe(const QString &text);
// Year-month-day of the date in the local time zone.
QString iso(const QDateTime &data);
// Escaped to stand as one URL query value.
QString perQuery(const QString &text);

namespace Color {
const QColor &puja(); // rises, live state, positive changes
const QColor &baixa(); // falls, negative changes
// Gains in the rise colour, losses in the fall colour; zero, not a number
// and none invalid, so that the text keeps its own colour.
QColor perSigne(std::optional<double> x);
} // namespace Color
