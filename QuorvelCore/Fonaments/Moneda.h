#pragma once

// The display currency and the money and percentage texts of the screens.
// Amounts and percentages are rounded half away from zero before the locale
// formats them; "—" (U+2014) stands for an absent or non-finite value and
// "−" (U+2212) is the minus sign.

#include "Fonaments/Descodifica.h"

#include <QLocale>
#include <QString>

#include <optional>

struct Moneda {
    QString codi;
    QString simbol; // written after the amount
    // Multiplier from the amounts as the backend sends them; absent is 1.
    std::optional<double> factor;

    bool operator==(const Moneda &) const = default;
    static Moneda descodifica(const Lector &l)
    {
        return {l.requerit<QString>("codi"), l.requerit<QString>("simbol"), l.opcional<double>("factor")};
    }
    static const Moneda eur;
};

inline const Moneda Moneda::eur{QStringLiteral("EUR"), QStringLiteral("€"), 1.0};

// v rounded to d places, halves away from zero (2.5 to 3, -2.5 to -3).
double arrodoneixLluny(double v, int decimals);

// x with exactly `decimals` fraction digits in the locale (grouping as the
// locale has it); ties of its decimal text go to even.
QString nombre(double x, int decimals, const QLocale &locale);
// "345,68 €"; "−14 €"; "—" when absent or not finite.
QString formataDiners(std::optional<double> x, const Moneda &moneda, int decimals, const QLocale &locale);
// "+3,5 %"; x is already in percent.
QString formataPct(std::optional<double> x, int decimals, bool signe, const QLocale &locale);

// The tint of a heat-map cell: hue in degrees and opacity.
struct TintCalor {
    double to = 0;
    double alfa = 0;
    bool operator==(const TintCalor &) const = default;
};
TintCalor colorCalor(std::optional<double> x);
