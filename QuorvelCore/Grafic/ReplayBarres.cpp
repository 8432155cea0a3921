#include "Grafic/ReplayBarres.h"

#include <algorithm>
#include <cmath>

ReplayBarres::ReplayBarres(QList<Candle> candles)
    : totes(std::move(candles))
{
    idx = std::max<qsizetype>(0, totes.size() - 1);
}

QList<Candle> ReplayBarres::visibles() const
{
    if (idx < 0)
        return {};
    return totes.mid(0, std::min(idx + 1, totes.size()));
}

std::optional<Candle> ReplayBarres::actual() const
{
    if (!cursorDins())
        return std::nullopt;
    return totes.at(idx);
}

bool ReplayBarres::alFinal() const
{
    return idx >= totes.size() - 1;
}

void ReplayBarres::tria(qsizetype i)
{
    if (totes.isEmpty())
        return;
    const qsizetype n = totes.size();
    idx = n == 1 ? 0 : std::clamp<qsizetype>(i, 1, n - 1);
    triant = false;
}

bool ReplayBarres::avanca()
{
    if (triant || idx >= totes.size() - 1)
        return false;
    ++idx;
    return true;
}

void ReplayBarres::opera(Costat costat, double import)
{
    if (triant || !cursorDins())
        return;
    const Candle &c = totes.at(idx);
    if (!(import > 0) || !(c.close > 0))
        return;
    const double q = import / c.close;
    pas(costat == Costat::ven ? -q : q, c);
}

void ReplayBarres::tanca()
{
    if (triant || pos == 0 || !cursorDins())
        return;
    pas(-pos, totes.at(idx));
}

void ReplayBarres::pas(double q, const Candle &c)
{
    const double p = c.close;
    ops.append({c.time, q, p});
    if (pos != 0 && (q > 0) != (pos > 0) && q != 0) {
        const double g = std::copysign(std::min(std::abs(pos), std::abs(q)), pos);
        tancat += (p - mig) * g;
        pos -= g;
        q += g;
        if (pos == 0)
            mig = 0;
    }
    if (q != 0) {
        mig = (p * q + mig * pos) / (q + pos);
        pos = q + pos;
    }
}

double ReplayBarres::obert() const
{
    if (pos == 0 || !cursorDins())
        return 0;
    return pos * (totes.at(idx).close - mig);
}

QList<ReplayBarres::Operacio> ReplayBarres::opsVisibles() const
{
    if (!cursorDins() || ops.isEmpty())
        return {};
    const qint64 t = totes.at(idx).time;
    QList<Operacio> r;
    for (const Operacio &o : ops)
        if (o.temps <= t)
            r.append(o);
    return r;
}
