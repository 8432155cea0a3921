#include "Grafic/Marcs.h"

#include "Fonaments/Idioma.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
qsizetype finalNumeric(const QString &codi)
{
    qsizetype i = 0;
    while (i < codi.size() && codi.at(i).isNumber())
        ++i;
    return i;
}

// Seconds of a unit, looked up without building a text: the live price
// path calls this for every tick.
std::optional<qint64> segonsUnitat(QStringView u)
{
    if (u.size() != 1)
        return std::nullopt;
    switch (u.at(0).unicode()) {
    case u'm':
        return 60;
    case u'h':
        return 3600;
    case u'D':
        return 86400;
    case u'W':
        return 604800;
    case u'M':
        return 2629800;
    default:
        return std::nullopt;
    }
}

// n × unit seconds, or nothing when the code does not parse or overflows.
std::optional<qint64> llargada(const QString &codi)
{
    const qint64 n = numeroDe(codi);
    if (n <= 0)
        return std::nullopt;
    const auto s = segonsUnitat(QStringView(codi).mid(finalNumeric(codi)));
    if (!s)
        return std::nullopt;
    qint64 r = 0;
    if (__builtin_mul_overflow(n, *s, &r))
        return std::nullopt;
    return r;
}

} // namespace

qint64 numeroDe(const QString &codi)
{
    const qsizetype fi = finalNumeric(codi);
    if (fi == 0)
        return 0;
    qint64 n = 0;
    for (qsizetype i = 0; i < fi; ++i) {
        const char16_t c = codi.at(i).unicode();
        // Other numeric characters (fractions, other scripts) do not read as
        // a decimal integer.
        if (c < u'0' || c > u'9')
            return 0;
        if (__builtin_mul_overflow(n, qint64(10), &n) || __builtin_add_overflow(n, qint64(c - u'0'), &n))
            return 0;
    }
    return n;
}

QString unitatDe(const QString &codi)
{
    return codi.mid(finalNumeric(codi));
}

namespace Marcs {
const QStringList &unitats()
{
    static const QStringList u{QStringLiteral("m"), QStringLiteral("h"), QStringLiteral("D"),
        QStringLiteral("W"), QStringLiteral("M")};
    return u;
}

const QHash<QString, QString> &noms()
{
    static const QHash<QString, QString> n{{QStringLiteral("m"), QStringLiteral("minuts")},
        {QStringLiteral("h"), QStringLiteral("hores")}, {QStringLiteral("D"), QStringLiteral("dies")},
        {QStringLiteral("W"), QStringLiteral("setmanes")}, {QStringLiteral("M"), QStringLiteral("mesos")}};
    return n;
}

const QHash<QString, QStringList> &cataleg()
{
    static const QHash<QString, QStringList> c{
        {QStringLiteral("m"), {"1m", "3m", "5m", "10m", "15m", "30m", "45m"}},
        {QStringLiteral("h"), {"1h", "2h", "3h", "4h", "6h", "8h", "12h"}},
        {QStringLiteral("D"), {"1D", "2D", "3D", "4D", "5D", "6D"}},
        {QStringLiteral("W"), {"1W", "2W", "3W", "4W"}},
        {QStringLiteral("M"), {"1M", "2M", "3M", "6M", "12M"}}};
    return c;
}

const QHash<QString, qint64> &segonsPerUnitat()
{
    static const QHash<QString, qint64> s{{QStringLiteral("m"), 60}, {QStringLiteral("h"), 3600},
        {QStringLiteral("D"), 86400}, {QStringLiteral("W"), 604800}, {QStringLiteral("M"), 2629800}};
    return s;
}

const QStringList &preferitsPerDefecte()
{
    static const QStringList p{"15m", "1h", "4h", "1D", "1W"};
    return p;
}

qint64 segons(const QString &codi)
{
    return llargada(codi).value_or(0);
}
} // namespace Marcs

qint64 segonsDe(const QString &codi)
{
    return llargada(codi).value_or(86400);
}

QList<GrupMarcs> marcsAgrupats(const QStringList &propis)
{
    QList<GrupMarcs> grups;
    for (const QString &u : Marcs::unitats()) {
        QStringList codis = Marcs::cataleg().value(u);
        for (const QString &p : propis)
            if (unitatDe(p) == u && !codis.contains(p))
                codis << p;
        std::stable_sort(codis.begin(), codis.end(), [](const QString &a, const QString &b) {
            const qint64 na = numeroDe(a), nb = numeroDe(b);
            return na != nb ? na < nb : a < b;
        });
        codis.removeDuplicates();
        const auto nom = Marcs::noms().constFind(u);
        grups << GrupMarcs{u, nom != Marcs::noms().constEnd() ? tr(nom.value()) : tr(u), codis};
    }
    return grups;
}

QStringList marcsTots(const QStringList &propis)
{
    QSet<QString> tots(propis.cbegin(), propis.cend());
    for (const QString &u : Marcs::unitats())
        for (const QString &c : Marcs::cataleg().value(u))
            tots.insert(c);
    QStringList r(tots.cbegin(), tots.cend());
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) {
        const qint64 sa = Marcs::segons(a), sb = Marcs::segons(b);
        return sa != sb ? sa < sb : a < b;
    });
    return r;
}

QStringList marcsVisibles(const QStringList &codis, qsizetype n, const QString &actiu)
{
    QStringList r = codis.mid(0, std::max<qsizetype>(n, 0));
    if (!r.isEmpty() && codis.contains(actiu) && !r.contains(actiu))
        r.last() = actiu;
    return r;
}

QString etiquetaMarc(const QString &codi)
{
    if (codi.size() == 2 && codi.startsWith(QLatin1Char('1'))) {
        const QString u = unitatDe(codi);
        if (u == QLatin1String("D") || u == QLatin1String("W") || u == QLatin1String("M"))
            return codi.mid(1);
    }
    return codi;
}

EspelmaTic espelmaAmbTic(const Candle &ultima, double preu, qint64 ara, const QString &marc)
{
    const QStringView u = QStringView(marc).mid(finalNumeric(marc));
    if (u == u"m" || u == u"h" || u == u"D") {
        const qint64 w = Marcs::segons(marc);
        qint64 fi = 0;
        // A bar end beyond 64 bits never comes: the bar is only updated.
        if (w > 0 && !__builtin_add_overflow(ultima.time, w, &fi) && ara >= fi) {
            // ara >= time + w > time, so the difference is positive; it fits
            // unless the two times sit at opposite ends of the range.
            qint64 dif = 0;
            if (!__builtin_sub_overflow(ara, ultima.time, &dif)) {
                const qint64 temps = ultima.time + w * (dif / w);
                return {{temps, ultima.close, std::max(preu, ultima.close), std::min(preu, ultima.close),
                            preu, 0},
                    true};
            }
        }
    }
    Candle c = ultima;
    c.high = ultima.high <= preu ? preu : ultima.high;
    c.low = preu < ultima.low ? preu : ultima.low;
    c.close = preu;
    return {c, false};
}

std::optional<QString> textCompteEnrere(qint64 ultima, qint64 periode, qint64 ara)
{
    qint64 s = 0;
    if (__builtin_add_overflow(ultima, periode, &s) || __builtin_sub_overflow(s, ara, &s))
        return std::nullopt;
    if (s < 0 || s > periode)
        return std::nullopt;
    const qint64 sec = s % 60, min = (s % 3600) / 60;
    if (s >= 3600)
        return tr("%d:%02d:%02d", s / 3600, min, sec);
    return tr("%d:%02d", s / 60, sec);
}
