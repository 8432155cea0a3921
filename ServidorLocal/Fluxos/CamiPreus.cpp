#include "Fluxos/CamiPreus.h"

#include "Mercats.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace CamiPreus {

namespace {

quint64 barreja(quint64 x)
{
    // splitmix64 finaliser: a good spread of every input bit.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A uniform value in [-1, 1) from a seed, an octave and a lattice index.
double soroll(quint64 llavor, int octava, qint64 index)
{
    const quint64 h = barreja(llavor ^ barreja(quint64(octava) * 0x100000001b3ull ^ quint64(index)));
    return double(h >> 11) / double(1ull << 52) - 1.0;
}

// Octaves of value noise: periods from ten seconds to about a year, with
// amplitudes growing as the square root of the period, as a random walk's
// spread does. The sum is a log-price offset.

constexpr double volatilitatPerArrelSegon = 0.02 / 293.9; // ~2 % a day (sqrt(86400) = 293.9)

const double periodes[] = {10, 60, 600, 3600, 4 * 3600, 86400, 7 * 86400, 30 * 86400, 365 * 86400};

double amplitud(double periode)
{
    return volatilitatPerArrelSegon * std::sqrt(periode);
}

double valor(quint64 ll, int octava, double periode, double t)
{
    const double x = t / periode;
    const double base = std::floor(x);
    const double f = x - base;
    const double s = f * f * (3 - 2 * f); // smooth step between lattice points
    const qint64 i = qint64(base);
    const double a = soroll(ll, octava, i);
    const double b = soroll(ll, octava, i + 1);
    return a + (b - a) * s;
}

} // namespace

quint64 llavor(const QString &simbol)
{
    // FNV-1a over the UTF-8 bytes: qHash is seeded per process.
    quint64 h = 0xcbf29ce484222325ull;
    for (const char c : simbol.toUtf8()) {
        h ^= quint8(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

namespace {

// What the price of one symbol depends on, kept for the last symbol asked
// about: candles ask for the same symbol many times in a row.
struct Perfil {
    quint64 llavor = 0;
    double base = 1;
    double escala = 1;
    double diferencial = 1; // the exchange's quote against the asset's own price
};

// A crypto asset is one price however many exchanges quote it: its path is
// that of its first listing in the catalogue (the perpetual of the largest,
// else the spot pair against Tether), and every other listing quotes it
// within a small spread of its own. A pair outside the catalogue whose base
// is a known asset ("MEXCF:BTC_USDT", "GATE:ETH_USDT") is quoted the same way.
const Mercats::Instrument *actiuDe(const QString &simbol, const Mercats::Instrument *i)
{
    QString curt;
    if (i) {
        if (i->mena != QLatin1String("cripto"))
            return nullptr;
        curt = i->curt;
    } else {
        QString parell = simbol.section(QLatin1Char(':'), 1).toUpper();
        parell.remove(QLatin1Char('_')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        for (const char *cotitzat : {"USDT", "USDC", "USD"})
            if (parell.size() > int(qstrlen(cotitzat)) && parell.endsWith(QLatin1String(cotitzat))) {
                curt = parell.chopped(int(qstrlen(cotitzat)));
                break;
            }
        if (curt.isEmpty())
            return nullptr;
    }
    for (const char *casa : {"BINANCEF:", "BINANCE:"})
        if (const Mercats::Instrument *a
            = Mercats::busca(QLatin1String(casa) + curt + QStringLiteral("USDT"));
            a && a->mena == QLatin1String("cripto"))
            return a;
    return nullptr;
}

const Perfil &perfil(const QString &simbol)
{
    thread_local QString darrer;
    thread_local Perfil p;
    thread_local bool fet = false;
    if (!fet || simbol != darrer) {
        darrer = simbol;
        fet = true;
        p.llavor = llavor(simbol);
        p.diferencial = 1;
        const Mercats::Instrument *i = Mercats::busca(simbol);
        if (const Mercats::Instrument *actiu = actiuDe(simbol, i)) {
            if (actiu->simbol != simbol) {
                // Within 0.05 % either way, the same for the same listing.
                const double u = double(barreja(p.llavor) >> 11) / double(1ull << 53);
                p.diferencial = 1 + (u * 2 - 1) * 0.0005;
            }
            i = actiu;
            p.llavor = llavor(actiu->simbol);
        }
        // Instruments the stand-in knows trade near their real levels and
        // swing as much as their kind does (the default is about 2 % a day).
        if (i) {
            p.base = i->base;
            p.escala = i->volatilitat / 0.02;
        } else {
            const double u = double(barreja(p.llavor) >> 11) / double(1ull << 53);
            p.base = std::pow(10.0, u * std::log10(50000.0));
            p.escala = 1;
        }
    }
    return p;
}

} // namespace

double preuBase(const QString &simbol)
{
    return perfil(simbol).base;
}

double preu(const QString &simbol, double t)
{
    const Perfil &p = perfil(simbol);
    double desplacament = 0;
    int n = 0;
    for (const double periode : periodes)
        desplacament += amplitud(periode) * valor(p.llavor, n++, periode, t);
    return p.base * p.diferencial * std::exp(p.escala * desplacament);
}

double canviDia(const QString &simbol, double t)
{
    const double inici = std::floor(t / 86400) * 86400;
    return (preu(simbol, t) / preu(simbol, inici) - 1) * 100;
}

EspelmaCami espelma(const QString &simbol, qint64 t, qint64 d)
{
    EspelmaCami e;
    e.t = t;
    if (d <= 0)
        return e;
    e.o = preu(simbol, double(t));
    e.c = preu(simbol, double(t + d));
    e.h = std::max(e.o, e.c);
    e.l = std::min(e.o, e.c);
    // Sample the inside of the interval: every 10 s for short candles, 128
    // points for long ones.
    const qint64 passos = std::clamp<qint64>(d / 10, 1, 128);
    for (qint64 k = 1; k < passos; ++k) {
        const double p = preu(simbol, double(t) + double(d) * double(k) / double(passos));
        e.h = std::max(e.h, p);
        e.l = std::min(e.l, p);
    }
    // Volume: a per-symbol rate, busier when the candle moves more.
    const quint64 ll = perfil(simbol).llavor;
    const double ritme = 50.0 + 950.0 * (soroll(ll, 99, t / std::max<qint64>(d, 1)) + 1) / 2;
    const double moviment = (e.h - e.l) / std::max(e.l, 1e-9);
    e.v = std::round(ritme * double(d) / 60.0 * (1 + 20 * moviment));
    return e;
}

} // namespace CamiPreus
