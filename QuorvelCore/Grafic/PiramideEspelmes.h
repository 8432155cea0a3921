#pragma once

// What a chart keeps between frames to gather a long candle history into
// pixel columns without walking every candle: the highest high and the
// lowest low of any range of candles from a binary pyramid of block
// extremes, and the total volume of any range from running sums. When the
// list changes, only what lies after the first changed candle is rebuilt
// (a new bar rebuilds the last blocks); a change of the live bar alone, which
// the chart paints over the list's last candle, touches nothing here.

#include "Grafic/Candle.h"

#include <QList>

#include <cstddef>
#include <optional>
#include <vector>

class PiramideEspelmes {
public:
    // Brings the copies up to date with `serie`, rebuilding from its first
    // candle that differs from the ones held.
    void prepara(const QList<Candle> &serie);
    std::size_t mida() const { return m_temps.size(); }

    // Whether candles [0, n - 1) of `pintades` are candles [primer, …) of
    // the list prepared (its last may be the live bar): checked on the ends.
    bool encaixa(const Candle *pintades, std::ptrdiff_t n, std::ptrdiff_t primer) const;

    // The highest high and the lowest low of candles [a, b) that are not
    // NaN; -inf / +inf when every one is.
    double maxim(std::size_t a, std::size_t b) const;
    double minim(std::size_t a, std::size_t b) const;
    // The sum of the volumes of candles [a, b) (a volume that is not finite
    // or not positive counts as 0), exact and then rounded once; none when
    // the volumes are too far apart in scale to be summed exactly.
    std::optional<double> volum(std::size_t a, std::size_t b) const;

    // The candle's first difference from the held copies (the new length
    // when none), for tests.
    std::size_t primeraDiferencia(const QList<Candle> &serie) const;

private:
    // Wide enough for the exact sum of a long history of volumes.
    __extension__ typedef unsigned __int128 Suma;
    // The maximum of aligned blocks of 16 values, then of pairs of those, …
    struct Arbre {
        std::vector<std::vector<double>> nivells;
        void refes(const std::vector<double> &v, std::size_t desDe);
        double maxim(const std::vector<double> &v, std::size_t a, std::size_t b) const;
    };
    void refesVolums(std::size_t desDe);

    std::vector<qint64> m_temps;
    // Highs and negated lows, NaN as -inf (so that the maximum skips it).
    std::vector<double> m_alts, m_baixosNeg;
    Arbre m_arbreAlts, m_arbreBaixos;
    // The volumes as held, the running sums of their exact values as
    // integer multiples of 2^m_exponent (m_sumes[i] = candles [0, i)).
    std::vector<double> m_volums;
    std::vector<Suma> m_sumes;
    int m_exponent = 0, m_exponentMax = 0;
    bool m_volumsExactes = false;
};

struct ColumnesLlenc;
// The columns of `agregaPerColumnes` for `count` candles painted from
// candle `primer` of the list `p` was prepared over (the last may be the
// live bar): each column but the last read from the pyramid, the same
// values as the walk. Falls back to the walk when the list does not fit.
void agregaPerColumnes(ColumnesLlenc &c, const Candle *candles, qsizetype count, double x0, double pas, int n,
    const PiramideEspelmes &p, qsizetype primer);
