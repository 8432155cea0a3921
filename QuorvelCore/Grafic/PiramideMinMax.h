#pragma once

// The extremes of any range of a long series in logarithmic time: a copy of
// the values and, above it, the minimum and maximum of aligned blocks of
// 16, 32, 64, … values. A chart gathering a million points into a thousand
// pixel columns asks one range per column instead of walking every point,
// and a change of the last values rebuilds only the blocks above them.
//
// Values that are not finite (NaN where a series has no value, infinities)
// are skipped by the extremes and reported as holes.

#include <cstddef>
#include <limits>
#include <vector>

class PiramideMinMax {
public:
    // What a range holds.
    struct Resum {
        double min = std::numeric_limits<double>::infinity();
        double max = -std::numeric_limits<double>::infinity();
        // Index of the first and the last finite value; -1 when there is none.
        std::ptrdiff_t primer = -1, darrer = -1;
        // Some value of the range is not finite.
        bool forats = false;

        bool buit() const { return primer < 0; }
    };

    // Values gathered per bottom block; ranges shorter than two blocks are
    // read value by value.
    static constexpr std::size_t bloc = 16;

    PiramideMinMax() = default;
    explicit PiramideMinMax(std::vector<double> valors);

    // The series becomes `v[0..n)`. The values before `desDe` must be the
    // ones already held (the caller compared them); only what lies after is
    // copied and rebuilt.
    void refes(const double *v, std::size_t n, std::size_t desDe = 0);
    // The first index where `v[0..n)` differs from the values held (bit for
    // bit, so that a NaN equals a NaN), or the shorter length.
    std::size_t primeraDiferencia(const double *v, std::size_t n) const;

    std::size_t mida() const { return m_v.size(); }
    double valor(std::size_t i) const { return m_v[i]; }

    // The range [a, b), cut to the series.
    Resum resum(std::size_t a, std::size_t b) const;

private:
    struct Nivell {
        std::vector<double> min, max;
        std::vector<unsigned char> forats;
    };
    void escaneja(std::size_t a, std::size_t b, Resum &r) const;
    void afegeix(std::size_t nivell, std::size_t j, Resum &r, std::ptrdiff_t &primerNode, std::size_t &nivellPrimer,
        std::ptrdiff_t &darrerNode, std::size_t &nivellDarrer) const;
    std::ptrdiff_t extremDins(std::size_t nivell, std::size_t j, bool primer) const;
    bool ple(std::size_t nivell, std::size_t j) const { return m_nivells[nivell].min[j] <= m_nivells[nivell].max[j]; }

    std::vector<double> m_v;
    // Level k holds the blocks of bloc << k values; the last block of a
    // level may be short.
    std::vector<Nivell> m_nivells;
};

// Bars placed one step apart from x0 fall in pixel column trunc(x0 + k ×
// pas) (column 0 takes the bars less than a pixel left of the pane too, as
// trunc does): the first bar from `desDe` on, of `n`, whose column is
// `columna` or later. `pas` must be positive.
std::ptrdiff_t primeraDeColumna(double x0, double pas, std::ptrdiff_t n, std::ptrdiff_t desDe, double columna);
