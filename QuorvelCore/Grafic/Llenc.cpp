#include "Grafic/Llenc.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Moneda.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<FinestraInicial> finestraInicial(const QList<Candle> &candles, const EixTemps &eix,
    qint64 dretaBarres, const std::optional<ViewportZoom> &recordada, qsizetype inicials)
{
    if (candles.isEmpty())
        return std::nullopt;
    if (recordada)
        return FinestraInicial{*recordada, true};
    const qsizetype primer = std::max<qsizetype>(0, candles.size() - inicials);
    const double interval = eix.interval();
    const double inici = double(candles.at(primer).time);
    const double final = std::max(double(candles.constLast().time) + double(dretaBarres) * interval, inici + interval);
    return FinestraInicial{{inici, final}, false};
}

std::optional<RangPreu> rangAuto(const QList<Candle> &candles, const RangVisible &r,
    const QList<Marca> &marques, double coixi, EscalaPreu escala)
{
    if (r.buit() || r.primer < 0 || r.darrer >= candles.size())
        return std::nullopt;
    double hi = -std::numeric_limits<double>::infinity();
    double lo = std::numeric_limits<double>::infinity();
    const Candle *c = candles.constData();
    for (qsizetype i = r.primer; i <= r.darrer; ++i) {
        if (preuRaonable(c[i].high))
            hi = std::max(hi, c[i].high);
        if (preuRaonable(c[i].low))
            lo = std::min(lo, c[i].low);
    }
    // Only one side has a usable value: a flat range there; none at all
    // counts as a window without candles.
    if (!std::isfinite(lo))
        lo = hi;
    if (!std::isfinite(hi))
        hi = lo;
    if (!std::isfinite(hi))
        return std::nullopt;
    RangPreu rang{lo, hi};
    if (!(hi > lo)) {
        // The same widening the transform gives a flat list.
        const double pad = std::max(1.0, std::abs(hi)) * 0.01;
        rang = {lo - pad, hi + pad};
    }
    return ambCoixi(rangAmbMarques(rang, marques), coixi, escala);
}

void ColumnesLlenc::prepara(int columnes)
{
    n = std::max(0, columnes);
    const auto mida = size_t(n);
    obre.assign(mida, 0);
    tanca.assign(mida, 0);
    maxim.assign(mida, -std::numeric_limits<double>::infinity());
    minim.assign(mida, std::numeric_limits<double>::infinity());
    te.assign(mida, 0);
}

qsizetype primeraDeColumna(double x0, double pas, qsizetype count, int i)
{
    // The first candle whose x truncates to column i or beyond: x >= i, or
    // x > -1 for column 0 (truncation sends (-1, 0) to column 0). Estimated,
    // then settled on the exact expression the columns are defined by.
    const auto dins = [&](qsizetype k) {
        const double x = x0 + double(k) * pas;
        return i == 0 ? x > -1 : x >= double(i);
    };
    const double llindar = i == 0 ? -1 : double(i);
    qsizetype k = std::clamp<qsizetype>(qsizetype(std::ceil((llindar - x0) / pas)), 0, count);
    while (k > 0 && dins(k - 1))
        --k;
    while (k < count && !dins(k))
        ++k;
    return k;
}

void agregaPerColumnes(ColumnesLlenc &c, const Candle *candles, qsizetype count, double x0, double pas, int n)
{
    c.prepara(n);
    if (count <= 0 || n <= 0 || !std::isfinite(x0) || !std::isfinite(pas))
        return;
    double *obre = c.obre.data(), *tanca = c.tanca.data(), *maxim = c.maxim.data(), *minim = c.minim.data();
    unsigned char *te = c.te.data();
    if (!(pas > 0)) {
        // All candles at one x (or going backwards): candle by candle.
        for (qsizetype k = 0; k < count; ++k) {
            const double col = std::trunc(x0 + double(k) * pas);
            if (!(col >= 0 && col < double(n)))
                continue;
            const auto i = size_t(col);
            const Candle &v = candles[k];
            if (!te[i]) {
                te[i] = 1;
                obre[i] = v.open;
            }
            tanca[i] = v.close;
            maxim[i] = std::max(maxim[i], v.high);
            minim[i] = std::min(minim[i], v.low);
        }
        return;
    }
    // Bars sit evenly, so each column holds one run of consecutive candles.
    qsizetype a = primeraDeColumna(x0, pas, count, 0);
    for (int i = 0; i < n && a < count; ++i) {
        const qsizetype b = primeraDeColumna(x0, pas, count, i + 1);
        if (b > a) {
            double hi = candles[a].high, lo = candles[a].low;
            for (qsizetype k = a + 1; k < b; ++k) {
                hi = std::max(hi, candles[k].high);
                lo = std::min(lo, candles[k].low);
            }
            te[size_t(i)] = 1;
            obre[size_t(i)] = candles[a].open;
            tanca[size_t(i)] = candles[b - 1].close;
            maxim[size_t(i)] = hi;
            minim[size_t(i)] = lo;
        }
        a = b;
    }
}

QList<QPointF> puntsLinia(const Candle *candles, qsizetype count, double x0, double pas, const ChartTransform &t)
{
    QList<QPointF> punts;
    punts.reserve(std::min<qsizetype>(count, qsizetype(t.size().width()) + 4));
    for (qsizetype k = 0; k < count; ++k) {
        const double x = x0 + double(k) * pas;
        if (!std::isfinite(x) || !preuRaonable(candles[k].close))
            continue;
        const QPointF p(x, t.y(candles[k].close));
        if (!std::isfinite(p.y()))
            continue;
        if (!punts.isEmpty() && std::trunc(punts.constLast().x()) == std::trunc(x))
            punts.last() = p;
        else
            punts.append(p);
    }
    return punts;
}

QString textEtiquetaPreu(double preu, const ChartTransform &t, int decimals, const QLocale &locale)
{
    if (t.escala() == EscalaPreu::percentual && t.basePercentual()) {
        // One decimal, halves away from zero; a whole value shows none.
        const double v = std::round(t.percent(preu) * 10) / 10;
        const bool fraccio = std::abs(v - std::trunc(v)) > 1e-9;
        return formataPct(v, fraccio ? 1 : 0, v != 0, locale);
    }
    return formataPreu(preu, decimals, locale);
}

double yFixada(double y, double alcada)
{
    return std::min(std::max(9.0, alcada - 9), std::max(9.0, y));
}

std::optional<double> tempsCreuat(const ChartTransform &t, double x)
{
    auto temps = t.time(x);
    if (!temps || !std::isfinite(*temps))
        return std::nullopt;
    if (const auto c = espelmaMesPropera(t.candles(), *temps)) {
        if (const auto xc = t.x(double(c->time)); xc && std::abs(*xc - x) <= std::max(1.0, t.pasVela() / 2))
            temps = double(c->time);
    }
    return temps;
}

QRectF caixaEtiquetaTemps(double x, double ampleText, double ample, double alcada)
{
    const double w = ampleText + 12;
    const double esquerra = std::min(std::max(0.0, x - w / 2), std::max(0.0, ample - w));
    return {esquerra, 0, w, std::min(alcada, 18.0)};
}

double escalaArrossegada(double inicial, double dy)
{
    return std::clamp(inicial * std::pow(1.001, dy), Llenc::escalaMinima, Llenc::escalaMaxima);
}

ViewportZoom viewportPanejat(const ViewportZoom &inicial, double dx, double segonsPerPunt, const EixTemps &eix)
{
    const double desplacament = -dx * segonsPerPunt;
    if (!std::isfinite(desplacament))
        return inicial;
    const ViewportZoom c = eix.comprimit(inicial);
    return eix.real(ViewportZoom{c.inici + desplacament, c.final + desplacament});
}

bool calMesHistoria(const ViewportZoom &v, const QList<Candle> &candles, qsizetype marge)
{
    if (candles.isEmpty())
        return false;
    const double primer = double(candles.constFirst().time);
    if (v.inici <= primer + 3 * (v.final - v.inici))
        return true;
    return caldriaDemanarMesHistoria(v, candles, marge);
}
