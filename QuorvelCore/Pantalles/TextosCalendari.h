#pragma once

// Display texts of calendar days and economic figures, shared by the
// calendars and the today, home, week and earnings screens. Pure: they read
// only the interface language, the system locale and the calendar.

#include <QString>

#include <optional>

// "dijous 17 de desembre" in Catalan; the table locale's full form otherwise.
// A text that is not a year-month-day comes back unchanged.
QString diaLlarg(const QString &dia);
// "17 des" in Catalan; day and abbreviated month of the table locale otherwise.
QString diaCurt(const QString &dia);
// An economic figure, decimals by magnitude, then the unit; "—" when absent.
QString xifra(std::optional<double> valor, const std::optional<QString> &unitat = std::nullopt);
