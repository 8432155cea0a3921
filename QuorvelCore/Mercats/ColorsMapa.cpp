#include "Mercats/ColorsMapa.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Parada {
    double pos;
    RGB c;
};

// Both tables are constant data: initialised before any use, never changed,
// so every thread may read them.
constexpr std::array<Parada, 7> escalaMapa{{
    {-3, {246, 53, 56}},
    {-2, {191, 64, 69}},
    {-1, {139, 68, 78}},
    {0, {65, 69, 84}},
    {1, {53, 118, 78}},
    {2, {47, 158, 79}},
    {3, {48, 204, 90}},
}};

constexpr std::array<RGB, 6> rampaLiq{{
    {8, 10, 28},
    {36, 22, 96},
    {118, 32, 120},
    {196, 66, 72},
    {244, 148, 32},
    {252, 240, 120},
}};

constexpr RGB neutre{65, 69, 84};

} // namespace

RGB colorMapa(std::optional<double> canviO, double escala)
{
    double canvi = canviO.value_or(0.0);
    if (std::isnan(canvi))
        canvi = 0;
    double t = canvi / escala * 3;
    if (std::isnan(t))
        return neutre;
    t = t >= 3 ? 3.0 : std::max(t, -3.0);
    // The stops sit at the whole numbers -3 … 3, so the pair is found by
    // index. A t on a stop takes that stop's colour whichever pair holds it.
    const std::size_t k = std::min<std::size_t>(std::size_t(std::floor(t + 3)), escalaMapa.size() - 2);
    const Parada &a = escalaMapa[k];
    const Parada &b = escalaMapa[k + 1];
    const double f = (t - a.pos) / (b.pos - a.pos);
    const auto canal = [f](int lo, int hi) { return int(std::floor(lo + (hi - lo) * f + 0.5)); };
    return {canal(a.c.r, b.c.r), canal(a.c.g, b.c.g), canal(a.c.b, b.c.b)};
}

RGB colorCalorLiq(double v)
{
    const double c = !(v > 0) ? 0.0 : (v > 1 ? 1.0 : v);
    const int ultima = int(rampaLiq.size()) - 1;
    const double s = c * ultima;
    const int i = int(std::floor(s));
    const int j = std::min(i + 1, ultima);
    const double f = s - i;
    const RGB &a = rampaLiq[std::size_t(i)];
    const RGB &b = rampaLiq[std::size_t(j)];
    const auto canal = [f](int lo, int hi) { return int(std::trunc(lo + (hi - lo) * f)); };
    return {canal(a.r, b.r), canal(a.g, b.g), canal(a.b, b.b)};
}
