#include "Grafic/Viewport.h"

#include <algorithm>
#include <cmath>

namespace {
// First index whose time is >= t (or > t with `estricte`).
qsizetype primerIndex(const QList<Candle> &c, double t, bool estricte)
{
    const auto it = estricte ? std::upper_bound(
                        c.cbegin(), c.cend(), t, [](double v, const Candle &k) { return v < double(k.time); })
                             : std::lower_bound(c.cbegin(), c.cend(), t,
                                 [](const Candle &k, double v) { return double(k.time) < v; });
    return qsizetype(it - c.cbegin());
}
} // namespace

RangVisible rangVisible(const QList<Candle> &candles, const ViewportZoom &v)
{
    const qsizetype n = candles.size();
    if (n == 0)
        return {};
    const qsizetype lo = primerIndex(candles, v.inici, false);
    if (lo == n)
        return {};
    const qsizetype hi = primerIndex(candles, v.final, true);
    if (hi == 0 || hi <= lo)
        return {};
    return {qMax<qsizetype>(0, lo - 1), qMin(hi, n - 1)};
}

QList<Candle> espelmesVisibles(const QList<Candle> &candles, const ViewportZoom &viewport)
{
    const RangVisible r = rangVisible(candles, viewport);
    if (r.buit())
        return {};
    if (r.count() == candles.size())
        return candles;
    return candles.mid(r.primer, r.count());
}

ViewportZoom zoomed(const ViewportZoom &v, double factor, double pivot, double minSpan, double maxSpan)
{
    const double span = v.final - v.inici;
    if (!(factor > 0) || !(span > 0) || !std::isfinite(pivot))
        return v;
    double s = span / factor;
    if (s <= minSpan)
        s = minSpan;
    if (s > maxSpan)
        s = maxSpan;
    const double inici = pivot - (pivot - v.inici) / span * s;
    return {inici, inici + s};
}

ViewportZoom zoomedEnEix(const ViewportZoom &v, double factor, double pivot, const EixTemps &eix)
{
    const double minim = 20 * eix.interval();
    const double maxim = std::max(3.1536e9, minim);
    return eix.real(zoomed(eix.comprimit(v), factor, eix.comprimit(pivot), minim, maxim));
}

ViewportZoom panned(const ViewportZoom &v, double byTime)
{
    if (!std::isfinite(byTime))
        return v;
    return {v.inici + byTime, v.final + byTime};
}

bool caldriaDemanarMesHistoria(const ViewportZoom &v, const QList<Candle> &candles, qsizetype llindar)
{
    if (llindar < 0 || llindar >= candles.size())
        return false;
    return double(candles.at(llindar).time) >= v.inici;
}

double margeDreta(const ViewportZoom &finestra, double interval, qint64 dretaBarres)
{
    // Zoomed in to a few bars, the margin alone would fill the window and the
    // present would show nothing: it never takes more than a quarter of it.
    const double ample = finestra.final - finestra.inici;
    return std::clamp(double(dretaBarres) * interval, 0.0, std::max(0.0, ample / 4));
}

ViewportZoom viewportAra(const ViewportZoom &actual, double ultima, double interval, qint64 dretaBarres)
{
    const double final = ultima + margeDreta(actual, interval, dretaBarres);
    return {final - (actual.final - actual.inici), final};
}

std::optional<ViewportZoom> viewportSeguint(
    const ViewportZoom &actual, double anterior, double ultima, double interval, qint64 dretaBarres)
{
    if (!(actual.inici <= anterior && anterior <= actual.final))
        return std::nullopt;
    const double objectiu = ultima + margeDreta(actual, interval, dretaBarres);
    if (objectiu <= actual.final)
        return std::nullopt;
    return ViewportZoom{objectiu - (actual.final - actual.inici), objectiu};
}

void MemoriaVista::desa(const QString &s, const QString &m, const ViewportZoom &viewport, const EixTemps &eix)
{
    if (eix.isEmpty())
        return;
    simbol = s;
    marc = m;
    const ViewportZoom c = eix.comprimit(viewport);
    const double mig = (c.inici + c.final) / 2;
    centre = eix.senseForats() ? mig : eix.temps((mig - eix.t0()) / eix.interval());
    barres = (c.final - c.inici) / eix.interval();
    alFinal = viewport.final >= eix.tL();
}

std::optional<ViewportZoom> MemoriaVista::vista(const QString &s, const QString &m, const EixTemps &eix) const
{
    if (s != simbol || m == marc || alFinal || !(barres > 0))
        return std::nullopt;
    const double c = eix.senseForats() ? centre : eix.t0() + eix.index(centre) * eix.interval();
    const double mitja = barres * eix.interval() * 0.5;
    return eix.real(ViewportZoom{c - mitja, c + mitja});
}

namespace ParametresZoom {
double factor(double deltaY)
{
    const double f = std::pow(per100Punts, deltaY / 100);
    return std::clamp(f, 1 / maximPerPas, maximPerPas);
}

Repartiment reparteix(double x)
{
    const double ara = std::abs(x) < 0.5 ? x : fraccioPerFotograma * x;
    double queda = x - ara;
    if (std::abs(queda) < 0.05)
        queda = 0;
    return {ara, queda};
}
} // namespace ParametresZoom
