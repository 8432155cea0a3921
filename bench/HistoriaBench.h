#pragma once

// A synthetic history of `n` bars `pas` seconds apart ending at the bar that
// holds 1,700,000,000 s, prices wandering over a small range, shared by the
// benchmarks that feed the terminal's once-a-second write.

#include "Grafic/Candle.h"

#include <QList>

constexpr qint64 darreraBarraBench(qint64 pas)
{
    return 1700000000 - 1700000000 % pas;
}

inline QList<Candle> historiaBench(qsizetype n, qint64 pas)
{
    const qint64 fi = darreraBarraBench(pas);
    QList<Candle> r;
    r.reserve(n);
    for (qsizetype i = n - 1; i >= 0; --i) {
        const double p = 100 + double(i % 977) / 100;
        r.append({fi - i * pas, p, p + 0.5, p - 0.5, p + 0.1, 10});
    }
    return r;
}
