#pragma once

// How numbers, prices, volumes and times become the short texts of the
// chart and the screens. Every function is total: a value that cannot be
// shown gives a fixed placeholder ("·" U+00B7 for a non-finite price,
// number or volume and for an absent chart change).

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QVarLengthArray>

#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>

// The form of a date label.
enum class FormatData { curt, numeric, llarg };

// Translation keys of the months, January first (shown through tr()).
extern const std::array<const char *, 12> mesosCurts;
extern const std::array<const char *, 12> mesosLlargs;

// Fixed point with max(decimals, 0) decimals (always "." as separator, the
// exact double rounded), then trailing zeros and a bare point removed.
QString retallaZeros(double x, int decimals);
// x cut to n significant digits (at least 1); exponent form below 1e-6 and
// from 10^n up. Empty text for a non-finite x.
QString xifresSignificatives(double x, int n);
// A price with six significant digits, at most eight decimals, no exponent.
QString xifraPreu(double x);
// The shortest text that reads back as the same double, in the default
// form: "100.0", "0.25", "1e-05", "1e+16".
QString textCurt(double x);

// Price decimals (2 to 8) that suit the open, high, low and close values of
// a series, in order. decimalsPer() takes any list of candles with those
// four members and looks only at the last 200.
int decimalsDeValors(const double *valors, qsizetype n);
template <typename Llista> int decimalsPer(const Llista &candles)
{
    const auto n = qsizetype(std::size(candles));
    auto it = std::begin(candles);
    std::advance(it, n > 200 ? n - 200 : 0);
    QVarLengthArray<double, 800> valors;
    for (; it != std::end(candles); ++it)
        valors << double(it->open) << double(it->high) << double(it->low) << double(it->close);
    return decimalsDeValors(valors.constData(), valors.size());
}
// Price decimals (2 to 8) for a single price shown in a list.
int decimalsDeLlista(double x);

// A price in the locale with at least min(decimals, 2) and at most
// `decimals` fraction digits, ties of the value's decimal text to even.
QString formataPreu(double x, int decimals, const QLocale &locale);
QString formataNumero(double x, int minim, int maxim, const QLocale &locale);

// "+1.23%": the chart's change, C-style, no locale; "·" when absent.
QString formataCanvi(std::optional<double> x);
// Compact volume: 1.5k, 15k, 2M, −2.5k.
QString formataVolum(double x);
// The cross-hair label of an instant (seconds since 1970) in a time zone.
QString textTempsCreuat(double t, FormatData format, bool ambHora, const QTimeZone &zona);
// File name of a chart snapshot: BTCUSDT-1h-2026-05-01.png.
QString nomFotoGrafic(
    const QString &simbol, const QString &marc, const QDateTime &data, const QTimeZone &zona);

// A locale number formatter: between `minim` and `maxim` fraction digits,
// rounding the shortest decimal text of the value half to even (as a user
// reads the price, not the binary value behind it), grouping as the locale
// does. Immutable once made: any thread may use it.
class FormatadorNombre {
public:
    enum class Arrodoniment { aParell, llunyDeZero };
    FormatadorNombre(
        const QLocale &locale, int minim, int maxim, Arrodoniment arrodoniment = Arrodoniment::aParell);
    QString formata(double x) const;

private:
    int m_minim;
    int m_maxim;
    Arrodoniment m_arrodoniment;
    QString m_decimal;
    QString m_grup;
    QString m_menys;
    char16_t m_zero;
    int m_grup1 = 0; // digits of the first group (0: no grouping)
    int m_grup2 = 0; // digits of the next groups
    int m_minimAgrupar = 1; // a number is grouped from m_grup1 + this digits
};

// The shared formatters of prices, one per (locale, minim, maxim), made on
// first use and kept for the process (used by formataPreu and formataNumero).
std::shared_ptr<const FormatadorNombre> formatadorPreu(int minim, int decimals, const QLocale &locale);
