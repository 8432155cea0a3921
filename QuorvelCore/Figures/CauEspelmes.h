#pragma once

// Results computed by walking a long candle history (regression fits, the
// running VWAP, volume profiles) are asked for again by every frame and
// every pointer event, with the same candles and the same drawing. They are
// kept per candle list and per argument, so that a frame or a pan costs what
// the visible part costs, not what the history costs.
//
// The key of a candle list holds what changes when candles come or move:
// its storage, its length and both end candles (a live tick rewrites the
// last one, older history grows the front). Main thread only, like every
// drawing operation.

#include "Grafic/Candle.h"

#include <QList>

#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

using ClauCau = std::vector<std::uint64_t>;

inline std::uint64_t bitsDe(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

// The key of a candle list, to which a cache appends its own arguments.
inline ClauCau clauEspelmes(const QList<Candle> &c)
{
    ClauCau k{std::uint64_t(reinterpret_cast<std::uintptr_t>(c.constData())), std::uint64_t(c.size())};
    if (c.isEmpty())
        return k;
    for (const Candle &e : {c.constFirst(), c.constLast()}) {
        k.push_back(std::uint64_t(e.time));
        for (double v : {e.open, e.high, e.low, e.close, e.volume})
            k.push_back(bitsDe(v));
    }
    return k;
}

// A bounded cache: the oldest entries go first once it holds more than
// `maxEntrades` results or more than `maxPes` units of weight (what a result
// weighs is the caller's measure, e.g. its number of points), so results of
// candle lists that no longer exist age out instead of piling up.
template <typename V> class CauEspelmes {
public:
    CauEspelmes(std::size_t maxEntrades, std::size_t maxPes)
        : m_maxEntrades(maxEntrades)
        , m_maxPes(maxPes)
    {
    }

    template <typename Calcula, typename Pesa> const V &obte(const ClauCau &clau, Calcula calcula, Pesa pesa)
    {
        if (const auto it = m_valors.find(clau); it != m_valors.end())
            return it->second.first;
        V v = calcula();
        const std::size_t pes = pesa(v);
        while (!m_ordre.empty() && (m_valors.size() >= m_maxEntrades || m_pes + pes > m_maxPes)) {
            const auto vell = m_valors.find(m_ordre.front());
            m_pes -= vell->second.second;
            m_valors.erase(vell);
            m_ordre.pop_front();
        }
        m_pes += pes;
        m_ordre.push_back(clau);
        return m_valors.emplace(clau, std::pair<V, std::size_t>(std::move(v), pes)).first->second.first;
    }

private:
    std::map<ClauCau, std::pair<V, std::size_t>> m_valors;
    std::deque<ClauCau> m_ordre;
    std::size_t m_pes = 0;
    std::size_t m_maxEntrades;
    std::size_t m_maxPes;
};
