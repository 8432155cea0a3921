/*
 * Holds the candle under the crosshair, signalling only when its value changes, and picks between
 * it and the live bar by time.
 */
#include "Terminal/CursorEspelma.h"

void CursorEspelma::setVela(const std::optional<Candle> &v)
{
    if (m_vela == v)
        return;
    m_vela = v;
    Q_EMIT velaCanviada();
}

std::optional<Candle> velaLiniaEstat(const std::optional<Candle> &cursor, const std::optional<Candle> &ultima)
{
    if (!cursor)
        return ultima;
    if (ultima && ultima->time == cursor->time)
        return ultima;
    return cursor;
}

#include "moc_CursorEspelma.cpp"
