#include "Grafic/Ticks.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Formatadors.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>

QList<double> niceTicks(double min, double max, qint64 objectiu)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return {};
    if (min >= max)
        return {min};
    const qint64 n = std::clamp<qint64>(objectiu, 1, 200);
    const double rough = (max - min) / double(n);
    const double mag = std::pow(10.0, std::floor(std::log10(rough)));
    const double r = rough / mag;
    const double factor = r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10;
    const double step = mag * factor;
    const double top = max + 1e-9 * step;
    const double first = std::ceil(min / step) * step;
    QList<double> r2;
    if (!(first <= top))
        return r2;
    // The step is at least the rough step, so about n + 1 levels come out;
    // the bound also stops a step too small to move a huge value.
    for (double v = first; v <= top && r2.size() <= n + 2; v += step) {
        if (!r2.isEmpty() && v == r2.constLast())
            break;
        r2.append(v);
    }
    return r2;
}

namespace {
QList<double> aprima(const QList<double> &candidats, double d, const ChartTransform &t)
{
    QList<double> kept;
    double yUltim = 0;
    for (qsizetype i = candidats.size() - 1; i >= 0; --i) {
        const double c = candidats[i];
        if (c <= 0)
            continue;
        const double y = t.y(c);
        if (kept.isEmpty() || std::abs(y - yUltim) >= d) {
            kept.append(c);
            yUltim = y;
        }
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

double arrodoneix6(double v)
{
    return std::round(v * 1e6) / 1e6; // std::round takes halves away from zero
}
} // namespace

QList<double> marquesPreu(const ChartTransform &t, qint64 n)
{
    const double lo = t.priceMin(), hi = t.priceMax();
    switch (t.escala()) {
    case EscalaPreu::log: {
        const double h = t.size().height();
        if (!(0 < lo && lo < hi && h > 0 && std::isfinite(hi)))
            return niceTicks(lo, hi, n);
        const int eLo = int(std::floor(std::log10(lo)));
        const int eHi = int(std::ceil(std::log10(hi)));
        const double d = h / double(std::max<qint64>(1, n)) * 0.7;
        QList<double> candidats;
        for (int e = eLo; e <= eHi; ++e) {
            const double m = std::pow(10.0, e);
            for (double k : {m, 2 * m, 5 * m})
                if (lo <= k && k <= hi)
                    candidats.append(k);
        }
        QList<double> r = aprima(candidats, d, t);
        if (r.size() >= 2)
            return r;
        return aprima(niceTicks(lo, hi, 6 * std::clamp<qint64>(n, -1, 200)), d, t);
    }
    case EscalaPreu::percentual: {
        const auto base = t.basePercentual();
        if (!base)
            return niceTicks(lo, hi, n);
        const double pMin = arrodoneix6((lo / *base - 1) * 100);
        const double pMax = arrodoneix6((hi / *base - 1) * 100);
        QList<double> r;
        for (double q : niceTicks(std::min(pMin, pMax), std::max(pMin, pMax), n))
            r.append((q / 100 + 1) * *base);
        std::sort(r.begin(), r.end());
        return r;
    }
    case EscalaPreu::normal:
        break;
    }
    return niceTicks(lo, hi, n);
}

namespace {
constexpr std::array<double, 13> passos{
    60, 300, 900, 1800, 3600, 14400, 43200, 86400, 604800, 2592000, 7776000, 31536000, 157680000};

struct Candidat {
    double temps;
    bool obertura;
    int rang;
    double x;
};

constexpr double any = 31536000;

// The smallest round step of at least `minim` seconds: one of the calendar
// steps, else whole years in a 1-2-5 series, so that a window of any width
// gets a step of its own size.
double pasRodo(double minim)
{
    for (double s : passos)
        if (s >= minim)
            return s;
    const double anys = minim / any;
    const double mag = std::pow(10.0, std::floor(std::log10(anys)));
    const double r = anys / mag;
    const double factor = r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10;
    return mag * factor * any;
}

QDate dataDe(double t, const QTimeZone &zona)
{
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(t)), zona).date();
}
} // namespace

double pasMarquesTemps(double amplada, double marques)
{
    return pasRodo(amplada / std::max(1.0, marques));
}

QList<MarcaDeTemps> ticks(const ViewportZoom &v, qint64 objectiu, const QTimeZone &zona,
    const std::optional<EixTemps> &eix, qint64 *passos)
{
    const double span = v.final - v.inici;
    if (objectiu <= 0 || !(span > 0) || !std::isfinite(span))
        return {};
    // Beyond the calendar's range no date can be read (and the conversion
    // to whole seconds would overflow).
    constexpr double limit = 8e15;
    if (!(std::abs(v.inici) < limit && std::abs(v.final) < limit))
        return {};
    double g = span;
    if (eix) {
        const ViewportZoom c = eix->comprimit(v);
        g = c.final - c.inici;
    }
    if (!(g > 0) || !std::isfinite(g))
        return {};
    const double cap = double(std::min<qint64>(objectiu, 200));
    const QTimeZone z = zona.isValid() ? zona : QTimeZone::utc();
    const bool comprimeix = eix && !eix->senseForats();
    const double minGap = g / cap * 0.9;
    // The step is chosen for the width on screen, but the walk goes through
    // real time: on a gapped axis whose bars lie far apart the two differ
    // without bound. A walk that takes more steps than the marks can use
    // starts again with a step that covers the real width within them.
    const qint64 maxPassos = qint64(passosPerMarca * cap) + 2;
    double pas = pasMarquesTemps(g, cap);
    QList<Candidat> kept;
    for (int intent = 0;; ++intent) {
        const double offset = pas >= 86400
            ? double(z.offsetFromUtc(QDateTime::fromSecsSinceEpoch(qint64(std::floor(v.inici)), z)))
            : 0.0;
        double t = std::ceil((v.inici + offset) / pas) * pas - offset;
        const double fi = v.final + 1e-9 * pas;
        if (fi < t)
            return {};
        std::optional<QDate> anterior;
        kept.clear();
        qint64 fets = 0;
        while (t <= fi && (intent > 0 || fets < maxPassos)) {
            ++fets;
            double T = t;
            bool obertura = false;
            if (eix)
                if (const auto o = eix->obertura(t)) {
                    T = *o;
                    obertura = true;
                }
            const QDate data = dataDe(T, z);
            int rang = 1;
            if (anterior) {
                if (anterior->year() != data.year())
                    rang = 3;
                else if (anterior->month() != data.month())
                    rang = 2;
                else
                    rang = anterior->day() != data.day() ? 1 : 0;
            }
            rang = std::max(rang, obertura ? 1 : 0);
            anterior = data;
            const double x = comprimeix ? eix->comprimit(T) : T;
            while (!kept.isEmpty() && x - kept.constLast().x < minGap && kept.constLast().rang < rang)
                kept.removeLast();
            if (kept.isEmpty() || !(x - kept.constLast().x < minGap))
                kept.append({T, obertura, rang, x});
            // Every later candidate inside the same gap lands on the same opening
            // and changes nothing: skip to the first one at or after it. This
            // keeps a window over long closures from walking through them.
            if (obertura && T > t)
                t += std::ceil((T - t) / pas) * pas;
            else
                t += pas;
        }
        if (passos)
            *passos += fets;
        if (t > fi)
            break;
        pas = pasMarquesTemps(span, double(maxPassos - 2));
    }

    QList<MarcaDeTemps> r;
    r.reserve(kept.size());
    std::optional<QDate> etiquetada;
    for (const Candidat &c : std::as_const(kept)) {
        const QDateTime dt = QDateTime::fromSecsSinceEpoch(qint64(std::floor(c.temps)), z);
        const QDate d = dt.date();
        const bool ambData = pas >= 86400 || !etiquetada || *etiquetada != d || c.obertura;
        const bool ambAny = pas >= 2592000 || (etiquetada && etiquetada->year() != d.year());
        QString etiqueta;
        if (ambData) {
            const int dia = d.isValid() ? d.day() : 1;
            const int mes = d.isValid() ? d.month() : 1;
            etiqueta = QString::number(dia) + QLatin1Char(' ') + tr(mesosCurts[size_t(mes - 1)]);
            if (ambAny)
                etiqueta += QLatin1Char(' ') + QString::number(d.year());
        } else {
            const QTime h = dt.time();
            etiqueta
                = QString::asprintf("%02d:%02d", h.isValid() ? h.hour() : 0, h.isValid() ? h.minute() : 0);
        }
        etiquetada = d;
        r.append({c.temps, etiqueta});
    }
    return r;
}
