#include "Grafic/ChartTransform.h"

#include "Grafic/Marca.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

QString rawValue(EscalaPreu e)
{
    switch (e) {
    case EscalaPreu::log:
        return QStringLiteral("log");
    case EscalaPreu::percentual:
        return QStringLiteral("pct");
    case EscalaPreu::normal:
        break;
    }
    return QStringLiteral("normal");
}

std::optional<EscalaPreu> escalaPreuDeRaw(const QString &text)
{
    if (text == QLatin1String("normal"))
        return EscalaPreu::normal;
    if (text == QLatin1String("log"))
        return EscalaPreu::log;
    if (text == QLatin1String("pct"))
        return EscalaPreu::percentual;
    return std::nullopt;
}

EscalaPreu escalaPreuDeOpcio(const QString &text)
{
    return escalaPreuDeRaw(text).value_or(EscalaPreu::normal);
}

namespace {
// Room around a flat price range, so that it has a height to map onto.
RangPreu eixampla(double lo, double hi)
{
    const double pad = std::max(1.0, std::abs(hi)) * 0.01;
    return {lo - pad, hi + pad};
}
} // namespace

ChartTransform::ChartTransform(QList<Candle> candles, QSizeF size, std::optional<RangPreu> priceRange,
    std::optional<ViewportZoom> viewport, EscalaPreu escala, std::optional<EixTemps> eix)
    : m_candles(std::move(candles))
    , m_size(size)
    , m_viewport(viewport)
    , m_escala(escala)
    , m_eix(std::move(eix))
{
    if (m_eix && m_viewport)
        m_viewportComprimit = m_eix->comprimit(*m_viewport);

    if (priceRange) {
        RangPreu r = *priceRange;
        if (r.min == r.max)
            r = eixampla(r.min, r.max);
        m_priceMin = r.min;
        m_priceMax = r.max;
    } else if (m_candles.isEmpty()) {
        m_priceMin = 0;
        m_priceMax = 1;
    } else {
        double hi = -std::numeric_limits<double>::infinity();
        double lo = std::numeric_limits<double>::infinity();
        for (const Candle &c : std::as_const(m_candles)) {
            if (preuRaonable(c.high))
                hi = std::max(hi, c.high);
            if (preuRaonable(c.low))
                lo = std::min(lo, c.low);
        }
        // Only one side has a usable value: a flat range there.
        if (!std::isfinite(lo))
            lo = hi;
        if (!std::isfinite(hi))
            hi = lo;
        if (!std::isfinite(hi)) {
            m_priceMin = 0;
            m_priceMax = 1;
        } else if (hi > lo) {
            m_priceMin = lo;
            m_priceMax = hi;
        } else {
            const RangPreu r = eixampla(lo, hi);
            m_priceMin = r.min;
            m_priceMax = r.max;
        }
    }
    m_log = m_escala == EscalaPreu::log && 0 < m_priceMin && m_priceMin < m_priceMax;
    if (m_log) {
        m_lnMin = std::log(m_priceMin);
        m_lnMax = std::log(m_priceMax);
    }
}

std::optional<double> ChartTransform::indexFraccional(double t) const
{
    const qsizetype n = m_candles.size();
    if (n == 0)
        return std::nullopt;
    if (n == 1)
        return 0.0;
    const auto tm = [this](qsizetype i) { return double(m_candles[i].time); };
    if (t <= tm(0)) {
        const double d = tm(1) - tm(0);
        return d > 0 ? (t - tm(0)) / d : 0.0;
    }
    if (t >= tm(n - 1)) {
        const double d = tm(n - 1) - tm(n - 2);
        return d > 0 ? double(n - 1) + (t - tm(n - 1)) / d : double(n - 1);
    }
    // The list is ascending: the first pair around t is found by bisection.
    const auto it = std::lower_bound(m_candles.cbegin() + 1, m_candles.cend(), t,
        [](const Candle &c, double v) { return double(c.time) < v; });
    const qsizetype i = qsizetype(it - m_candles.cbegin()) - 1;
    if (i < 0 || i + 1 >= n || !(tm(i) <= t && t <= tm(i + 1)))
        return std::nullopt;
    const double d = tm(i + 1) - tm(i);
    return d > 0 ? double(i) + (t - tm(i)) / d : double(i);
}

std::optional<double> ChartTransform::x(double t) const
{
    const double w = m_size.width();
    if (m_viewportComprimit) {
        const double s = m_viewportComprimit->final - m_viewportComprimit->inici;
        if (!(s > 0))
            return std::nullopt;
        const double c = m_eix->senseForats() ? t : m_eix->comprimit(t);
        return (c - m_viewportComprimit->inici) / s * w;
    }
    if (m_viewport) {
        const double s = m_viewport->final - m_viewport->inici;
        if (!(s > 0))
            return std::nullopt;
        return (t - m_viewport->inici) / s * w;
    }
    const auto f = indexFraccional(t);
    if (!f)
        return std::nullopt;
    const double slot = w / double(m_candles.size());
    return slot * 0.5 + *f * slot;
}

double ChartTransform::y(double p) const
{
    const double h = m_size.height();
    if (m_log && p > 0)
        return (1 - (std::log(p) - m_lnMin) / (m_lnMax - m_lnMin)) * h;
    return (1 - (p - m_priceMin) / (m_priceMax - m_priceMin)) * h;
}

std::optional<double> ChartTransform::time(double x) const
{
    // Pointer positions are finite; anything else has no time.
    if (!std::isfinite(x))
        return std::nullopt;
    const double w = m_size.width();
    if (m_viewportComprimit) {
        const ViewportZoom &v = *m_viewportComprimit;
        if (w <= 0 || v.inici >= v.final)
            return std::nullopt;
        const double c = (v.final - v.inici) * (x / w) + v.inici;
        return m_eix->senseForats() ? c : m_eix->temps((c - m_eix->t0()) / m_eix->interval());
    }
    if (m_viewport) {
        const ViewportZoom &v = *m_viewport;
        if (w <= 0 || v.final - v.inici <= 0)
            return std::nullopt;
        return v.inici + x / w * (v.final - v.inici);
    }
    const qsizetype n = m_candles.size();
    if (n == 0)
        return std::nullopt;
    const double slot = w / double(n);
    if (!(slot > 0))
        return std::nullopt;
    const auto tm = [this](qsizetype i) { return double(m_candles[i].time); };
    if (n == 1)
        return tm(0);
    const double k = (x - 0.5 * slot) / slot;
    if (!std::isfinite(k)) // an infinite pane width
        return std::nullopt;
    if (k <= 0)
        return tm(0) + k * (tm(1) - tm(0));
    if (k >= double(n - 1))
        return tm(n - 1) + (k - double(n - 1)) * (tm(n - 1) - tm(n - 2));
    const qsizetype i = qsizetype(std::floor(k));
    return tm(i) + (tm(i + 1) - tm(i)) * (k - double(i));
}

double ChartTransform::price(double y) const
{
    const double h = m_size.height();
    if (h <= 0)
        return m_priceMin;
    if (m_log)
        return std::exp((m_lnMax - m_lnMin) * (1 - y / h) + m_lnMin);
    return (1 - y / h) * (m_priceMax - m_priceMin) + m_priceMin;
}

std::optional<FigurePoint> ChartTransform::punt(QPointF a) const
{
    const auto t = time(a.x());
    if (!t)
        return std::nullopt;
    return FigurePoint{*t, price(a.y())};
}

double ChartTransform::pasVela() const
{
    if (m_viewportComprimit) {
        const double s = m_viewportComprimit->final - m_viewportComprimit->inici;
        return s > 0 ? m_eix->interval() / s * m_size.width() : 0.0;
    }
    if (m_pasVela)
        return *m_pasVela;
    m_pasVela = 0.0;
    const qsizetype n = m_candles.size();
    if (n < 2)
        return 0;
    std::vector<double> passos;
    passos.reserve(size_t(n - 1));
    std::optional<double> anterior = x(double(m_candles[0].time));
    for (qsizetype i = 1; i < n; ++i) {
        const std::optional<double> actual = x(double(m_candles[i].time));
        if (anterior && actual) {
            const double d = *actual - *anterior;
            if (d != 0 && !std::isnan(d))
                passos.push_back(std::abs(d));
        }
        anterior = actual;
    }
    if (passos.empty())
        return 0;
    const auto mig = passos.begin() + std::ptrdiff_t(passos.size() / 2);
    std::nth_element(passos.begin(), mig, passos.end());
    m_pasVela = *mig;
    return *mig;
}

double ChartTransform::ampleCos() const
{
    if (!m_viewportComprimit && m_candles.size() < 2)
        return 4;
    const double p = pasVela();
    return p > 0 ? std::max(1.0, 0.6 * p) : 1.0;
}

std::optional<double> ChartTransform::basePercentual() const
{
    if (m_candles.isEmpty() || m_candles.constFirst().close == 0)
        return std::nullopt;
    return m_candles.constFirst().close;
}

double ChartTransform::percent(double preu) const
{
    const auto base = basePercentual();
    return base ? (preu / *base - 1) * 100 : 0.0;
}

bool ChartTransform::operator==(const ChartTransform &o) const
{
    if (m_size != o.m_size || m_priceMin != o.m_priceMin || m_priceMax != o.m_priceMax
        || m_viewport != o.m_viewport || m_escala != o.m_escala || m_eix != o.m_eix
        || m_candles.size() != o.m_candles.size())
        return false;
    if (m_candles.isEmpty())
        return true;
    return m_candles.constFirst().time == o.m_candles.constFirst().time
        && m_candles.constLast().time == o.m_candles.constLast().time
        && m_candles.constLast().close == o.m_candles.constLast().close;
}

bool preuRaonable(double preu)
{
    return std::abs(preu) <= 1e150; // false for NaN and infinities too
}

std::optional<qsizetype> indexEspelmaMesPropera(const QList<Candle> &candles, double t)
{
    const qsizetype n = candles.size();
    if (n == 0)
        return std::nullopt;
    const auto it = std::lower_bound(
        candles.cbegin(), candles.cend(), t, [](const Candle &c, double v) { return double(c.time) < v; });
    const qsizetype lo = qsizetype(it - candles.cbegin());
    if (lo == n)
        return n - 1;
    if (lo == 0)
        return 0;
    return double(candles[lo].time) - t < t - double(candles[lo - 1].time) ? lo : lo - 1;
}

std::optional<Candle> espelmaMesPropera(const QList<Candle> &candles, double t)
{
    const auto i = indexEspelmaMesPropera(candles, t);
    if (!i)
        return std::nullopt;
    return candles.at(*i);
}

std::optional<double> tancamentAhir(const QList<Candle> &candles)
{
    if (candles.isEmpty())
        return std::nullopt;
    const qint64 dia = candles.constLast().time / 86400;
    for (qsizetype i = candles.size() - 1; i >= 0; --i)
        if (candles[i].time / 86400 < dia)
            return candles[i].close;
    return std::nullopt;
}

std::optional<double> variacioDia(const QList<Candle> &candles)
{
    const qsizetype n = candles.size();
    if (n == 0)
        return std::nullopt;
    double referencia = candles[0].open;
    if (n > 1) {
        if (double(candles[n - 1].time) - double(candles[n - 2].time) > 86400)
            return std::nullopt;
        const qint64 dia = candles[n - 1].time / 86400;
        qsizetype i = n - 1;
        while (i > 0 && candles[i - 1].time / 86400 == dia)
            --i;
        referencia = candles[i].open;
    }
    if (referencia == 0 || !std::isfinite(referencia))
        return std::nullopt;
    return (candles[n - 1].close - referencia) / referencia * 100;
}

RangPreu rangAmbMarques(const RangPreu &rang, const QList<Marca> &marques)
{
    const double span = rang.max - rang.min;
    if (!std::isfinite(span) || !(span > 0))
        return rang;
    const double lo = rang.min - 1.5 * span;
    const double hi = rang.max + 1.5 * span;
    RangPreu r = rang;
    for (const Marca &m : marques) {
        if (m.mena == QLatin1String("liquidacio") || !std::isfinite(m.preu))
            continue;
        if (m.preu < r.min)
            r.min = std::max(m.preu, lo);
        if (m.preu > r.max)
            r.max = std::min(hi, m.preu);
    }
    return r;
}

RangPreu ambCoixi(const RangPreu &rang, double percent, EscalaPreu escala)
{
    if (escala == EscalaPreu::log && rang.min > 0 && rang.max > 0) {
        const double lnMin = std::log(rang.min), lnMax = std::log(rang.max);
        const double c = percent * (lnMax - lnMin) / 100;
        const RangPreu r{std::exp(lnMin - c), std::exp(lnMax + c)};
        // Padding that overflows (or underflows to 0) is left out.
        if (!std::isfinite(c) || !std::isfinite(r.max) || !(r.min > 0))
            return rang;
        return r;
    }
    const double c = (rang.max - rang.min) * percent / 100;
    const RangPreu r{rang.min - c, rang.max + c};
    if (!std::isfinite(c) || !std::isfinite(r.min) || !std::isfinite(r.max))
        return rang;
    return r;
}

RangPreu rangPreusManual(const RangPreu &base, double desplacament, double escala,
    std::optional<double> pivot, std::optional<double> fraccio)
{
    const double s = (base.max - base.min) * escala;
    const bool ambPivot = pivot && fraccio;
    const double p = ambPivot ? *pivot : (base.min + base.max) / 2;
    const double f = ambPivot ? *fraccio : 0.5;
    const double nouMax = p + desplacament + f * s;
    return {nouMax - s, nouMax};
}

std::optional<Candle> espelmaEnViu(const std::optional<Candle> &viu, const std::optional<Candle> &ultima)
{
    if (!viu)
        return ultima;
    if (!ultima || ultima->time != viu->time)
        return viu;
    return ultima;
}

bool liniaToca(const QList<QPointF> &punts, QPointF p, double r)
{
    for (const QPointF &q : punts)
        if (std::hypot(q.x() - p.x(), q.y() - p.y()) <= r)
            return true;
    for (qsizetype i = 1; i < punts.size(); ++i) {
        const QPointF a = punts[i - 1], b = punts[i];
        if (!(a.x() < b.x()) || !(a.x() <= p.x() && p.x() <= b.x()))
            continue;
        if (std::abs(a.y() + (p.x() - a.x()) * (b.y() - a.y()) / (b.x() - a.x()) - p.y()) <= r)
            return true;
    }
    return false;
}
