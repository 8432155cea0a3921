#pragma once

// Sizing a futures position by the share of the account that its stop may
// lose, and the money an open position loses between its entry and stop.
// Pure: nothing rounds or formats here.

#include <optional>

struct ResultatRisc {
    bool esLlarg = false;
    double riscDiners = 0;
    double distancia = 0; // fraction of the entry (0.02 is 2 %)
    double nocional = 0;
    double quantitat = 0;
    double marge = 0;
    double palancaMinima = 1;
    bool margeInsuficient = false;
    double liquidacio = 0; // no maintenance margin, fee or funding
    std::optional<double> benefici;
    std::optional<double> ratio;

    bool operator==(const ResultatRisc &) const = default;
};

// None unless every input is finite, the account, risk, entry and stop are
// above zero, the leverage is 1 or more and the entry differs from the stop.
std::optional<ResultatRisc> calculaRisc(double compte, double riscPct, double entrada, double stop,
    std::optional<double> objectiu, double palanca);

// |(entry − stop) × size|; none without a usable stop or with a size of 0.
std::optional<double> riscDePosicio(double entrada, std::optional<double> stop, double mida);
