#pragma once

// The two colour scales of the market maps: a diverging red-grey-green scale
// for day changes and a dark-blue-to-yellow ramp for intensities. Both give
// integer channels in sRGB; callers divide by 255 at full opacity.

#include <optional>

struct RGB {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const RGB &) const = default;
};

// The colour of a change in percent: `escala` is the change that reaches the
// end colours (a missing change counts as 0). Never fails.
RGB colorMapa(std::optional<double> canvi, double escala);
// The colour of an intensity between 0 and 1 (clamped; NaN is 0).
RGB colorCalorLiq(double v);
