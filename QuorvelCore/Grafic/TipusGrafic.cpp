#include "Grafic/TipusGrafic.h"

#include "Grafic/ChartTransform.h"

#include <algorithm>

namespace TipusGrafics {
const QList<TipusGrafic> &allCases()
{
    static const QList<TipusGrafic> t{TipusGrafic::espelmes, TipusGrafic::buides, TipusGrafic::heikin,
        TipusGrafic::barres, TipusGrafic::linia, TipusGrafic::area};
    return t;
}
} // namespace TipusGrafics

QString rawValue(TipusGrafic t)
{
    switch (t) {
    case TipusGrafic::espelmes:
        return QStringLiteral("espelmes");
    case TipusGrafic::buides:
        return QStringLiteral("buides");
    case TipusGrafic::heikin:
        return QStringLiteral("heikin");
    case TipusGrafic::barres:
        return QStringLiteral("barres");
    case TipusGrafic::linia:
        return QStringLiteral("linia");
    case TipusGrafic::area:
        return QStringLiteral("area");
    }
    return QStringLiteral("espelmes");
}

std::optional<TipusGrafic> tipusGraficDeRaw(const QString &text)
{
    for (TipusGrafic t : TipusGrafics::allCases())
        if (rawValue(t) == text)
            return t;
    return std::nullopt;
}

QString nom(TipusGrafic t)
{
    switch (t) {
    case TipusGrafic::espelmes:
        return QStringLiteral("Espelmes");
    case TipusGrafic::buides:
        return QStringLiteral("Espelmes buides");
    case TipusGrafic::heikin:
        return QStringLiteral("Heikin Ashi");
    case TipusGrafic::barres:
        return QStringLiteral("Barres");
    case TipusGrafic::linia:
        return QStringLiteral("Línia");
    case TipusGrafic::area:
        return QStringLiteral("Àrea");
    }
    return {};
}

namespace {
// Heikin-Ashi bars of c[ini..fi), keeping the last `guarda` of them.
QList<Candle> heikinDeTram(const Candle *c, qsizetype n, qsizetype guarda)
{
    QList<Candle> r;
    r.reserve(guarda);
    double obre = 0, tanca = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Candle &k = c[i];
        const double nouTanca = (((k.open + k.high) + k.low) + k.close) * 0.25;
        // A bar with an unusable price would carry it into every later
        // open: the chain starts afresh after it.
        const bool reinicia = i == 0 || !preuRaonable(obre) || !preuRaonable(tanca);
        const double nouObre = reinicia ? (k.open + k.close) * 0.5 : (obre + tanca) * 0.5;
        obre = nouObre;
        tanca = nouTanca;
        if (i >= n - guarda)
            r.append({k.time, obre, std::max({k.high, obre, tanca}), std::min({k.low, obre, tanca}), tanca,
                k.volume});
    }
    return r;
}
} // namespace

QList<Candle> heikinAshi(const QList<Candle> &candles)
{
    return heikinDeTram(candles.constData(), candles.size(), candles.size());
}

QList<Candle> heikinAshi(const QList<Candle> &visibles, const QList<Candle> &tot, qsizetype escalfament)
{
    if (visibles.isEmpty())
        return {};
    const qint64 primer = visibles.constFirst().time;
    const auto it = std::lower_bound(
        tot.cbegin(), tot.cend(), primer, [](const Candle &c, qint64 t) { return c.time < t; });
    const qsizetype k = qsizetype(it - tot.cbegin());
    const qsizetype ini = std::max<qsizetype>(0, k - std::max<qsizetype>(0, escalfament));
    QList<Candle> junts;
    junts.reserve(k - ini + visibles.size());
    junts.append(tot.mid(ini, k - ini));
    junts.append(visibles);
    return heikinDeTram(junts.constData(), junts.size(), visibles.size());
}
