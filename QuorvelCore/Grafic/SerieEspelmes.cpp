#include "Grafic/SerieEspelmes.h"

bool SerieEspelmes::operator==(const SerieEspelmes &o) const
{
    if (candles.size() != o.candles.size())
        return false;
    if (candles.isEmpty())
        return true;
    if (candles.constFirst().time != o.candles.constFirst().time
        || candles.constLast().time != o.candles.constLast().time)
        return false;
    return candles.constLast().close == o.candles.constLast().close;
}

EspelmaViva::EspelmaViva(QObject *parent)
    : QObject(parent)
{
}

void EspelmaViva::setEspelma(const std::optional<Candle> &c)
{
    if (c == m_espelma)
        return;
    m_espelma = c;
    Q_EMIT canviat();
}

void EspelmaViva::buida()
{
    darrerTic = -1e300;
    darrerDesat = -1e300;
    setEspelma(std::nullopt);
}

std::optional<Candle> darreraBarra(const QList<Candle> &candles, const std::optional<Candle> &viva)
{
    if (candles.isEmpty())
        return std::nullopt;
    const Candle &ultima = candles.constLast();
    if (viva && viva->time == ultima.time)
        return *viva;
    return ultima;
}

QList<Candle> ambLaViva(const QList<Candle> &candles, const std::optional<Candle> &viva)
{
    if (candles.isEmpty())
        return candles;
    const Candle barra = *darreraBarra(candles, viva);
    const Candle &ultima = candles.constLast();
    if (barra.open == ultima.open && barra.high == ultima.high && barra.low == ultima.low
        && barra.close == ultima.close && barra.volume == ultima.volume)
        return candles;
    QList<Candle> copia = candles;
    copia.last() = barra;
    return copia;
}

#include "moc_SerieEspelmes.cpp"
