#pragma once

// The day's change of a security, shown everywhere as
// "+1,23 % · +0,46 USD" and coloured by its sign, and two aids of the line
// charts: the point nearest to the pointer and the date labels of a span.

#include "Fonaments/Descodifica.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

enum class SigneVariacio { puja, baixa, neutre };
// The sign of x rounded to `decimals` places (halves away from zero);
// neutre when absent, not finite or zero.
SigneVariacio signeVariacio(std::optional<double> x, int decimals);

struct VariacioDia {
    double pct = 0; // change in percent (3.5 is +3.5 %)
    double diferencia = 0; // change in price units

    bool operator==(const VariacioDia &) const = default;
    // From a price and its change in percent; absent unless the price is
    // finite and positive and the change finite and above -100.
    static std::optional<VariacioDia> crea(double preu, double canvi);
    SigneVariacio signe() const { return signeVariacio(pct, 2); }
};

// A security's day quote as the backend sends it (key "dia").
struct DiaValor {
    std::optional<double> preu;
    std::optional<double> previ;
    std::optional<double> canvi;
    std::optional<double> diferencia;
    QString divisa;

    bool operator==(const DiaValor &) const = default;
    static DiaValor descodifica(const Lector &l)
    {
        return {l.opcional<double>("preu"), l.opcional<double>("previ"), l.opcional<double>("canvi"),
            l.opcional<double>("diferencia"), l.o<QString>("divisa", {})};
    }
    // Present only when canvi and diferencia are both present and finite.
    std::optional<VariacioDia> variacio() const;
};

// "+1,23 % · +0,46 USD"; "—" when absent or not finite. The sign of the
// rounded percentage heads both numbers.
QString formataVariacio(
    const std::optional<VariacioDia> &v, const QString &divisa, int decimals, const QLocale &locale);

enum class EscalaEixDates { diaMes, mesAny, any };
EscalaEixDates escalaEixDates(const QDateTime &de, const QDateTime &a);

// Index of the date nearest to `a` in a list sorted ascending; a tie goes
// to the earlier date. Absent for an empty list.
std::optional<qsizetype> puntMesProper(const QList<QDateTime> &dates, const QDateTime &a);
