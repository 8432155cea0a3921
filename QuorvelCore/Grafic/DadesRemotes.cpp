#include "Grafic/DadesRemotes.h"

#include "Fonaments/Descodifica.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {
// A point row: null is kept as nothing; a row with a missing key or a
// non-finite value is dropped; a mistyped key fails the member.
std::optional<PuntRemot> llegeixPunt(const QJsonValue &v)
{
    if (v.isNull())
        return std::nullopt;
    const Lector l(v, QStringLiteral("punt"));
    const auto t = l.opcional<qint64>("time");
    const auto val = l.opcional<double>("value");
    if (!t || !val || !std::isfinite(*val))
        return std::nullopt;
    return PuntRemot{*t, *val};
}

std::optional<EspelmaRemota> llegeixEspelma(const QJsonValue &v)
{
    if (v.isNull())
        return std::nullopt;
    const Lector l(v, QStringLiteral("vela"));
    const auto t = l.opcional<qint64>("time");
    const auto o = l.opcional<double>("open");
    const auto h = l.opcional<double>("high");
    const auto b = l.opcional<double>("low");
    const auto c = l.opcional<double>("close");
    if (!t || !o || !h || !b || !c)
        return std::nullopt;
    if (!std::isfinite(*o) || !std::isfinite(*h) || !std::isfinite(*b) || !std::isfinite(*c))
        return std::nullopt;
    return EspelmaRemota{*t, *o, *h, *b, *c};
}

// A map of lists of rows; any failure inside it empties the whole map.
template <typename T, typename Llegeix>
QMap<QString, QList<T>> llegeixMapa(const QJsonValue &v, Llegeix llegeix)
{
    if (!v.isObject())
        return {};
    QMap<QString, QList<T>> r;
    try {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isArray())
                return {};
            QList<T> files;
            for (const QJsonValue &e : it.value().toArray())
                if (auto f = llegeix(e))
                    files.append(*f);
            r.insert(it.key(), files);
        }
    } catch (const ErrorDescodificacio &) {
        return {};
    }
    return r;
}

std::optional<qsizetype> barraDe(qint64 t, const QList<qint64> &temps)
{
    const qsizetype n = temps.size();
    if (n == 0 || t < temps.constFirst() || t > temps.constLast())
        return std::nullopt;
    qsizetype lo = 0, hi = n - 1;
    while (hi - lo >= 2) {
        const qsizetype mid = (lo + hi) / 2;
        if (t < temps[mid])
            hi = mid;
        else
            lo = mid;
    }
    // Differences as doubles: two far-apart times never overflow.
    return double(temps[hi]) - double(t) < double(t) - double(temps[lo]) ? hi : lo;
}
} // namespace

bool DadesRemotes::esBuida() const
{
    for (const auto &l : series)
        if (!l.isEmpty())
            return false;
    for (const auto &l : espelmes)
        if (!l.isEmpty())
            return false;
    return true;
}

DadesRemotes DadesRemotes::descodifica(const Lector &l)
{
    DadesRemotes r;
    const QJsonObject &o = l.objecte();
    r.series = llegeixMapa<PuntRemot>(o.value(QLatin1String("series")), llegeixPunt);
    r.espelmes = llegeixMapa<EspelmaRemota>(o.value(QLatin1String("veles")), llegeixEspelma);
    const QJsonValue fonts = o.value(QLatin1String("fonts"));
    if (fonts.isArray()) {
        for (const QJsonValue &f : fonts.toArray()) {
            if (!f.isString()) {
                r.fonts.clear();
                break;
            }
            r.fonts << f.toString();
        }
    }
    const QJsonValue error = o.value(QLatin1String("error"));
    r.error = error.isString() ? error.toString() : QString();
    return r;
}

QList<qint64> tempsDe(const QList<Candle> &candles)
{
    QList<qint64> t;
    t.reserve(candles.size());
    for (const Candle &c : candles)
        t.append(c.time);
    return t;
}

SerieAlineada alineaALaReixa(const QList<PuntRemot> &punts, const QList<qint64> &temps)
{
    SerieAlineada r(temps.size());
    for (const PuntRemot &p : punts) {
        if (!std::isfinite(p.value))
            continue;
        if (const auto i = barraDe(p.time, temps))
            r[*i] = p.value;
    }
    return r;
}

QMap<QString, SerieAlineada> alineaEspelmes(
    const QList<EspelmaRemota> &espelmes, const QString &clau, const QList<qint64> &temps)
{
    SerieAlineada tanca(temps.size()), obre(temps.size()), alt(temps.size()), baix(temps.size());
    for (const EspelmaRemota &e : espelmes) {
        if (const auto i = barraDe(e.time, temps)) {
            tanca[*i] = e.close;
            obre[*i] = e.open;
            alt[*i] = e.high;
            baix[*i] = e.low;
        }
    }
    return {{clau, tanca}, {clau + QStringLiteral(".obre"), obre}, {clau + QStringLiteral(".alt"), alt},
        {clau + QStringLiteral(".baix"), baix}};
}

QMap<QString, SerieAlineada> alineaRemot(
    const DadesRemotes &dades, const QStringList &claus, const QList<qint64> &temps)
{
    QMap<QString, SerieAlineada> r;
    if (dades.esBuida())
        return r;
    for (const QString &clau : claus) {
        if (!dades.espelmes.isEmpty() && dades.espelmes.contains(clau)) {
            const auto e = alineaEspelmes(dades.espelmes.value(clau), clau, temps);
            for (auto it = e.begin(); it != e.end(); ++it)
                r.insert(it.key(), it.value());
        } else if (dades.series.contains(clau)) {
            r.insert(clau, alineaALaReixa(dades.series.value(clau), temps));
        }
    }
    return r;
}
