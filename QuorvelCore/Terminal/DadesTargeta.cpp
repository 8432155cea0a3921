/*
 * Builds the figures of the symbol card in two layers. The plain functions compute from their
 * arguments alone; the coroutine at the end fetches the quote, hands it to dadesTargeta and loads
 * the logo last. Price and sparkline come from the chart's candles, so a quote affects the change
 * in percent but does not replace the price shown.
 */
#include "Terminal/DadesTargeta.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"
#include "Kit/CarregadorLogos.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

std::optional<double> canviDiaTargeta(
    const QList<Candle> &candles, const std::optional<Cotitzacio> &cotitzacio)
{
    // A change above -100 keeps the divisor below positive. A NaN fails these comparisons, so the
    // next source is tried.
    if (cotitzacio && !candles.isEmpty() && cotitzacio->preu && cotitzacio->canvi && *cotitzacio->preu > 0
        && *cotitzacio->canvi > -100) {
        // A quote of 110 at +10 % gives a previous close of 100; a last candle closing at 112 then
        // shows +12 %.
        const double anterior = *cotitzacio->preu / (1 + *cotitzacio->canvi / 100);
        const double v = (candles.last().close / anterior - 1) * 100;
        if (std::isfinite(v))
            return v;
    }
    if (cotitzacio && cotitzacio->canvi && std::isfinite(*cotitzacio->canvi))
        return cotitzacio->canvi;
    return variacioDia(candles);
}

QString curtDeSimbol(const QString &simbol)
{
    const QStringList parts = simbol.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? simbol : parts.last();
}

DadesTargetaSimbol dadesTargeta(const QString &simbol, const QString &marc, int decimals,
    const QList<Candle> &candles, const std::optional<Cotitzacio> &cotitzacio,
    const std::optional<FilaSimbol> &info)
{
    const qsizetype inici = std::max<qsizetype>(0, candles.size() - finestraTargeta);
    DadesTargetaSimbol d;
    d.curt = info ? info->curt : curtDeSimbol(simbol);
    d.casa = info ? info->casa : QString();
    d.marc = marc;
    d.decimals = decimals;
    if (!candles.isEmpty())
        d.preu = candles.last().close;
    if (const auto dia = canviDiaTargeta(candles, cotitzacio)) {
        d.pct = dia;
        d.diPct = tr("avui");
    } else {
        // Without a day change the move spans the sparkline's window: first open 50 and last close
        // 55 give 10. A zero open leaves `pct` empty, though the caption is still set.
        if (inici < candles.size() && candles.at(inici).open != 0) {
            const double obre = candles.at(inici).open;
            const double v = (candles.last().close - obre) / obre * 100;
            if (std::isfinite(v))
                d.pct = v;
        }
        d.diPct = tr("al gràfic");
    }
    d.tancaments.reserve(candles.size() - inici);
    for (qsizetype i = inici; i < candles.size(); ++i)
        d.tancaments.append(candles.at(i).close);
    return d;
}

QList<QPointF> puntsMiniGrafic(const QList<double> &valors, const QSizeF &mida)
{
    QList<double> v;
    for (double x : valors)
        if (std::isfinite(x))
            v.append(x);
    if (v.size() < 2)
        return {};
    const auto [mn, mx] = std::minmax_element(v.cbegin(), v.cend());
    const double minim = *mn;
    // The range of 1 avoids a division by zero when all values are equal.
    const double rang = *mx - minim > 0 ? *mx - minim : 1;
    const qsizetype n = v.size();
    QList<QPointF> r;
    r.reserve(n);
    // Values 10, 20, 15 in a frame 100 wide and 62 high land at (0, 56), (50, 6) and (100, 31).
    for (qsizetype i = 0; i < n; ++i)
        r.append({double(i) * mida.width() / double(n - 1),
            (1 - (v[i] - minim) / rang) * (mida.height() - 12) + 6});
    return r;
}

// Parameters are taken by value so that the coroutine keeps its own copies while suspended. A null
// `api` skips the quote, and the card is built without it.
QCoro::Task<DadesTargetaSimbol> reuneixDadesTargeta(QuorvelAPI *api, QString simbol, QString marc,
    int decimals, QList<Candle> candles, std::optional<FilaSimbol> info,
    std::function<void(std::exception_ptr)> onError)
{
    std::optional<Cotitzacio> cotitzacio;
    if (api) {
        try {
            const QStringList simbols{simbol};
            const ResultatCotitzacions r = co_await api->cotitzacionsAmbPendents(simbols);
            if (const auto it = r.preus.constFind(simbol); it != r.preus.cend())
                cotitzacio = *it;
        } catch (const APIError &e) {
            // The card goes on without the quote; only an expired log-in is told.
            if (e.cas() == APIError::Cas::notAuthenticated && onError)
                onError(std::current_exception());
        } catch (...) {
        }
    }
    DadesTargetaSimbol d = dadesTargeta(simbol, marc, decimals, candles, cotitzacio, info);
    if (info && !info->logo.isEmpty())
        d.logo = co_await CarregadorLogos::shared().imatge(info->logo);
    co_return d;
}
