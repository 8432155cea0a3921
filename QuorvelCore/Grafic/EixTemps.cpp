#include "Grafic/EixTemps.h"

#include <cmath>

namespace {
double intervalValid(double interval)
{
    return interval > 0 && std::isfinite(interval) ? interval : 3600.0;
}
} // namespace

EixTemps::EixTemps(const QList<Candle> &candles, double interval)
    : m_temps(std::make_shared<Temps>())
    , m_n(candles.size())
    , m_interval(intervalValid(interval))
    , m_pista(std::make_shared<Pista>())
{
    m_temps->reserve(size_t(candles.size()));
    for (const Candle &c : candles)
        m_temps->push_back(c.time);
    calcula();
}

EixTemps::EixTemps(std::shared_ptr<Temps> temps, qsizetype n, double interval)
    : m_temps(std::move(temps))
    , m_n(n)
    , m_interval(interval)
    , m_pista(std::make_shared<Pista>())
{
    calcula();
}

void EixTemps::calcula()
{
    if (m_n == 0) {
        m_senseForats = true;
        m_t0 = m_tL = 0;
        return;
    }
    const qint64 *t = m_temps->data();
    m_t0 = double(t[0]);
    m_tL = double(t[m_n - 1]);
    // Only the two ends are compared: a list whose spacing is irregular but
    // whose span is a whole number of intervals counts as gapless.
    qint64 span = 0;
    m_senseForats
        = !__builtin_sub_overflow(t[m_n - 1], t[0], &span) && double(m_n - 1) * m_interval == double(span);
}

EixTemps EixTemps::actualitzat(const QList<Candle> &candles, double interval) const
{
    interval = intervalValid(interval);
    const qsizetype n = candles.size();
    const bool estes = m_n > 0 && n >= m_n && candles.constFirst().time == tempsBarra(0)
        && candles.at(m_n - 1).time == tempsBarra(m_n - 1);
    if (!estes)
        return EixTemps(candles, interval);
    std::shared_ptr<Temps> temps = m_temps;
    // Another axis may already have appended to the shared times: reuse them
    // only when they are the same bars, otherwise take a private copy.
    qsizetype comuns = m_n;
    while (comuns < n && comuns < qsizetype(temps->size())
        && (*temps)[size_t(comuns)] == candles.at(comuns).time)
        ++comuns;
    if (comuns < qsizetype(temps->size()) && comuns < n) {
        temps = std::make_shared<Temps>(temps->begin(), temps->begin() + comuns);
        temps->reserve(size_t(n));
    }
    for (qsizetype i = qMax(comuns, qsizetype(temps->size())); i < n; ++i)
        temps->push_back(candles.at(i).time);
    EixTemps r(std::move(temps), n, interval);
    r.m_pista->i = qMin(m_pista->i, qMax<qsizetype>(0, n - 2));
    return r;
}

bool EixTemps::operator==(const EixTemps &o) const
{
    if (m_interval != o.m_interval || m_n != o.m_n)
        return false;
    return m_n == 0 || (tempsBarra(0) == o.tempsBarra(0) && tempsBarra(m_n - 1) == o.tempsBarra(m_n - 1));
}

qsizetype EixTemps::parella(double t) const
{
    const qint64 *tm = m_temps->data();
    const qsizetype n = m_n;
    const qsizetype c = m_pista->i;
    if (c < n - 1 && double(tm[c]) <= t && t < double(tm[c + 1]))
        return c;
    if (c + 1 < n - 1 && double(tm[c + 1]) <= t && t < double(tm[c + 2])) {
        m_pista->i = c + 1;
        return c + 1;
    }
    qsizetype lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        if (t >= double(tm[mid]))
            lo = mid;
        else
            hi = mid;
    }
    m_pista->i = lo;
    return lo;
}

double EixTemps::index(double t) const
{
    if (m_n == 0)
        return t / m_interval;
    if (std::isnan(t)) // would fall through every region test
        return t;
    if (m_t0 >= t)
        return (t - m_t0) / m_interval;
    if (t >= m_tL)
        return double(m_n - 1) + (t - m_tL) / m_interval;
    const qsizetype lo = parella(t);
    const double a = double(tempsBarra(lo)), b = double(tempsBarra(lo + 1));
    return b > a ? double(lo) + (t - a) / (b - a) : double(lo);
}

double EixTemps::temps(double d) const
{
    if (m_n == 0)
        return d * m_interval;
    if (d <= 0)
        return m_t0 + d * m_interval;
    if (d >= double(m_n - 1))
        return m_tL + (d - double(m_n - 1)) * m_interval;
    if (!std::isfinite(d)) // NaN: no bar to read
        return d;
    const qsizetype i = qsizetype(std::floor(d));
    const double a = double(tempsBarra(i)), b = double(tempsBarra(i + 1));
    return a + (b - a) * (d - double(i));
}

std::optional<double> EixTemps::obertura(double t) const
{
    if (m_n == 0 || !(t > m_t0 && t < m_tL))
        return std::nullopt;
    const qsizetype lo = parella(t);
    const double a = double(tempsBarra(lo)), b = double(tempsBarra(lo + 1));
    if (b - a > 1.5 * m_interval && t > a + m_interval)
        return b;
    return std::nullopt;
}

double intervalRobust(const QList<Candle> &candles, qint64 segonsMarc)
{
    if (segonsMarc > 0)
        return double(segonsMarc);
    const qsizetype n = candles.size();
    if (n < 2)
        return 3600;
    qint64 menor = 0;
    for (qsizetype i = qMax<qsizetype>(1, n - 50); i < n; ++i) {
        qint64 d = 0;
        if (__builtin_sub_overflow(candles.at(i).time, candles.at(i - 1).time, &d))
            continue;
        if (d > 0 && (menor == 0 || d < menor))
            menor = d;
    }
    return menor > 0 ? double(menor) : 3600.0;
}
