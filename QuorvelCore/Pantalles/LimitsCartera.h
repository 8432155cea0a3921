#pragma once

// The user's portfolio concentration limits, in percent; each one may be
// unset. A present value of another type fails the record that holds it.

#include "Fonaments/Descodifica.h"

#include <optional>

struct LimitsCartera {
    std::optional<double> maxPositionPct;
    std::optional<double> maxPlatformPct;
    std::optional<double> maxTokenizedPct;
    bool operator==(const LimitsCartera &) const = default;
    static LimitsCartera descodifica(const Lector &l)
    {
        return {l.opcional<double>("max_position_pct"), l.opcional<double>("max_platform_pct"),
            l.opcional<double>("max_tokenized_pct")};
    }
};
