#pragma once

// Short texts of the drawer's figures (results, percentages, target and stop
// prices, the age of the data) and the sort order of a drawer table as it is
// kept in the settings. Pure functions: nothing here keeps state or fails.

#include <QLocale>
#include <QString>

#include <optional>

// "+12,50 $": the sign before rounding ("−" below zero, "+" otherwise), the
// magnitude with two decimals, a space and the currency; "·" when not finite.
QString formataResultat(double x, const QString &moneda, const QLocale &locale);
// "+12,3 %": the same sign, one decimal; "·" when not finite.
QString formataPercent(double x, const QLocale &locale);
// "ara mateix", "fa 5 s", "fa 2 min 3 s", "fa 25 h 1 min", in the interface
// language.
QString formataEdat(qint64 segons);
// "—" absent, the translation of "cap" / "sense stop" at zero, "·" when not
// finite, otherwise the price with the list's decimals.
QString textObjectiu(std::optional<double> preu, const QLocale &locale);
QString textStop(std::optional<double> preu, const QLocale &locale);
// A price with the list's decimals ("·" when not finite).
QString textPreuCalaix(double x, const QLocale &locale);

// The sort order of a drawer table; kept as "3:d" (column, colon, a or d).
struct OrdreTaula {
    int col = 0;
    bool desc = false;

    bool operator==(const OrdreTaula &) const = default;
    // None for a text that does not read (see the .cpp for the rule).
    static std::optional<OrdreTaula> llegeix(const QString &text);
    QString text() const;
    // After a click on the heading of `col`: the same column flips; another
    // one starts ascending when it holds text, descending otherwise.
    OrdreTaula clica(int columna, bool esText) const;
    static OrdreTaula clica(const std::optional<OrdreTaula> &actual, int columna, bool esText);
};
