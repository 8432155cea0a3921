#include "Mercats.h"

#include "Fluxos/CamiPreus.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Mercats {

namespace {

constexpr qint64 dia = 86400;
constexpr qint64 hora = 3600;

qint64 divInf(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// 0 Monday … 6 Sunday; 1 January 1970 was a Thursday.
int diaSetmana(qint64 d)
{
    return int(((d % 7) + 7 + 3) % 7);
}

QDate dataDe(qint64 d)
{
    return QDate(1970, 1, 1).addDays(d);
}

QDate diumengeNumero(int any, int mes, int n)
{
    const QDate primer(any, mes, 1);
    return primer.addDays((7 - primer.dayOfWeek()) % 7 + 7 * (n - 1));
}

QDate darrerDiumenge(int any, int mes)
{
    const QDate darrer(any, mes, QDate(any, mes, 1).daysInMonth());
    return darrer.addDays(-(darrer.dayOfWeek() % 7));
}

// Summer time by the date's rule, good for the hours of a trading day (the
// changes happen at night).
qint64 desfasNovaYork(qint64 d)
{
    const QDate data = dataDe(d);
    const bool estiu = data >= diumengeNumero(data.year(), 3, 2) && data < diumengeNumero(data.year(), 11, 1);
    return estiu ? -4 * hora : -5 * hora;
}

qint64 desfasMadrid(qint64 d)
{
    const QDate data = dataDe(d);
    const bool estiu = data >= darrerDiumenge(data.year(), 3) && data < darrerDiumenge(data.year(), 10);
    return estiu ? 2 * hora : 1 * hora;
}

bool ambSessions(const Instrument &i)
{
    return i.horari == Horari::novaYork || i.horari == Horari::madrid;
}

qint64 llargadaSessio(const Instrument &i)
{
    return i.horari == Horari::madrid ? qint64(8.5 * hora) : qint64(6.5 * hora);
}

quint64 barreja(quint64 x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Volume: the day's volume spread over the bar, heavier near the open and
// the close of a session, and when the bar moves more than usual.
double volum(const Instrument &i, qint64 a, double fraccio, double forma, double alt, double baix)
{
    const double soroll
        = 0.6 + 0.8 * double(barreja(CamiPreus::llavor(i.simbol) ^ quint64(a)) >> 11) / double(1ull << 53);
    const double esperat = i.volatilitat * std::sqrt(std::max(fraccio, 1e-6));
    const double moviment = baix > 0 ? (alt - baix) / baix : 0;
    const double intensitat = 0.5 + 0.5 * std::min(moviment / esperat, 3.0);
    const double v = i.volumDia * fraccio * forma * soroll * intensitat;
    return i.volumDia >= 1e5 ? std::round(v) : std::round(v * 1000) / 1000;
}

Candle vela(const Instrument &i, qint64 temps, qint64 a, qint64 b, double fraccio, double forma)
{
    if (b <= a) {
        // A bar that opens this very second: one price, no volume yet.
        const double p = preu(i, a);
        return {temps, p, p, p, p, 0};
    }
    const auto e = CamiPreus::espelma(i.simbol, a, b - a);
    Candle c{temps, arrodonit(e.o), arrodonit(e.h), arrodonit(e.l), arrodonit(e.c), 0};
    c.volume = volum(i, a, fraccio, forma, e.h, e.l);
    return c;
}

// The stretch of a calendar bar [s, e) in which the market trades, and how
// many trading days it holds; none when it holds none.
std::optional<std::pair<std::pair<qint64, qint64>, double>> tram(
    const Instrument &i, const Marc &m, qint64 s, qint64 e)
{
    if (!ambSessions(i)) {
        if (i.horari == Horari::setmana && m.unitat == QLatin1Char('D') && m.nombre == 1
            && diaSetmana(divInf(s, dia)) >= 5)
            return std::nullopt;
        double dies = 0;
        for (qint64 d = divInf(s, dia); d * dia < e; ++d)
            dies += i.horari == Horari::sempre || diaSetmana(d) < 5 ? 1 : 0;
        return std::make_pair(std::make_pair(s, e), std::max(dies, 1.0));
    }
    std::optional<qint64> obre;
    qint64 tanca = 0;
    double dies = 0;
    for (qint64 d = divInf(s, dia); d * dia < e; ++d) {
        if (const auto ses = sessio(i, d)) {
            if (!obre)
                obre = ses->first;
            tanca = ses->second;
            ++dies;
        }
    }
    if (!obre)
        return std::nullopt;
    return std::make_pair(std::make_pair(*obre, tanca), dies);
}

} // namespace

qint64 Marc::segons() const
{
    switch (unitat.unicode()) {
    case 'm':
        return nombre * 60;
    case 'h':
        return nombre * hora;
    case 'D':
        return nombre * dia;
    case 'W':
        return nombre * 7 * dia;
    default:
        return nombre * 2629800; // 'M'
    }
}

std::optional<Marc> llegeixMarc(const QString &codi)
{
    qsizetype i = 0;
    while (i < codi.size() && codi[i].isDigit())
        ++i;
    if (i == 0 || i != codi.size() - 1)
        return std::nullopt;
    bool ok = false;
    const qint64 n = codi.left(i).toLongLong(&ok);
    const QChar u = codi.back();
    if (!ok || n < 1 || n > 1000 || !QStringLiteral("mhDWM").contains(u))
        return std::nullopt;
    return Marc{n, u};
}

qint64 iniciBarra(const Marc &m, qint64 t)
{
    if (m.unitat == QLatin1Char('M')) {
        const QDate d = dataDe(divInf(t, dia));
        const int mesos = (d.year() * 12 + d.month() - 1) / int(m.nombre) * int(m.nombre);
        return QDate(1970, 1, 1).daysTo(QDate(mesos / 12, mesos % 12 + 1, 1)) * dia;
    }
    // Weeks open on Monday, four days after the Thursday of 1 January 1970.
    const qint64 desplacament = m.unitat == QLatin1Char('W') ? 4 * dia : 0;
    const qint64 d = m.segons();
    return divInf(t - desplacament, d) * d + desplacament;
}

qint64 barraAnterior(const Marc &m, qint64 inici)
{
    if (m.unitat == QLatin1Char('M'))
        return iniciBarra(m, inici - 1);
    return inici - m.segons();
}

qint64 barraSeguent(const Marc &m, qint64 inici)
{
    if (m.unitat == QLatin1Char('M'))
        return QDate(1970, 1, 1).daysTo(dataDe(divInf(inici, dia)).addMonths(int(m.nombre))) * dia;
    return inici + m.segons();
}

std::optional<std::pair<qint64, qint64>> sessio(const Instrument &i, qint64 d)
{
    if (!ambSessions(i) || diaSetmana(d) >= 5)
        return std::nullopt;
    if (i.horari == Horari::madrid) {
        const qint64 obre = d * dia + 9 * hora - desfasMadrid(d);
        return std::make_pair(obre, obre + llargadaSessio(i));
    }
    const qint64 obre = d * dia + 9 * hora + 30 * 60 - desfasNovaYork(d);
    return std::make_pair(obre, obre + llargadaSessio(i));
}

PreuDia cotitza(const Instrument &i, qint64 t)
{
    const double actual = preu(i, darrerMoment(i, t));
    const double canvi = (actual / referenciaDia(i, t) - 1) * 100;
    return {actual, std::round(canvi * 100) / 100};
}

QList<SectorDia> sectorsSp500(qint64 t)
{
    QList<SectorDia> r;
    QList<double> ponderats; // cap x change, by the sector's place in r
    for (const Membre &m : cataleg().composicio(QStringLiteral("INDEX:SPX"))) {
        const Instrument &i = *m.instrument;
        auto it = std::find_if(r.begin(), r.end(), [&i](const SectorDia &s) { return s.nom == i.sector; });
        if (it == r.end()) {
            r.append({i.sector, 0, 0, 0});
            ponderats.append(0);
            it = std::prev(r.end());
        }
        ponderats[it - r.begin()] += i.capitalitzacio * cotitza(i, t).canvi;
        it->capitalitzacio += i.capitalitzacio;
        ++it->membres;
    }
    for (qsizetype k = 0; k < r.size(); ++k)
        if (r[k].capitalitzacio > 0)
            r[k].canvi = std::round(ponderats[k] / r[k].capitalitzacio * 100) / 100;
    std::stable_sort(r.begin(), r.end(),
        [](const SectorDia &a, const SectorDia &b) { return a.capitalitzacio > b.capitalitzacio; });
    return r;
}

std::pair<qint64, int> horaNovaYork(qint64 t)
{
    const qint64 local = t + desfasNovaYork(divInf(t, dia));
    const qint64 d = divInf(local, dia);
    return {local - d * dia, diaSetmana(d)};
}

bool obert(const Instrument &i, qint64 t)
{
    switch (i.horari) {
    case Horari::sempre:
        return true;
    case Horari::setmana: {
        const auto [segon, dSetmana] = horaNovaYork(t);
        return !(
            (dSetmana == 4 && segon >= 17 * hora) || dSetmana == 5 || (dSetmana == 6 && segon < 17 * hora));
    }
    default: {
        const auto s = sessio(i, divInf(t, dia));
        return s && t >= s->first && t < s->second;
    }
    }
}

Pagina veles(const Instrument &i, const Marc &m, qint64 limit, qint64 ara, int maxim)
{
    // One bar more than asked tells whether older history exists.
    const qsizetype objectiu = qsizetype(maxim) + 1;
    const qint64 fins = std::min(limit, ara);
    QList<Candle> inversa; // newest first
    if (m.intradia()) {
        const qint64 d = m.segons();
        if (!ambSessions(i)) {
            for (qint64 t = divInf(fins, d) * d; t >= iniciHistoria && inversa.size() < objectiu; t -= d)
                if (obert(i, t))
                    inversa.append(vela(i, t, t, std::min(t + d, ara), double(d) / dia, 1));
        } else {
            const qint64 llarg = llargadaSessio(i);
            for (qint64 dd = divInf(fins, dia); dd * dia >= iniciHistoria && inversa.size() < objectiu;
                 --dd) {
                const auto s = sessio(i, dd);
                if (!s)
                    continue;
                const auto [obre, tanca] = *s;
                for (qint64 k = (tanca - obre + d - 1) / d - 1; k >= 0 && inversa.size() < objectiu; --k) {
                    const qint64 t = obre + k * d;
                    if (t > fins)
                        continue;
                    const qint64 fi = std::min({t + d, tanca, ara});
                    const double x = (double(t - obre) + double(fi - t) / 2) / double(llarg);
                    const double forma = 0.7 + 1.2 * (2 * x - 1) * (2 * x - 1);
                    inversa.append(vela(i, t, t, fi, double(fi - t) / double(llarg), forma));
                }
            }
        }
    } else {
        const qint64 primera = iniciBarra(m, iniciHistoria);
        if (fins >= primera) {
            for (qint64 s = iniciBarra(m, fins); s >= primera && inversa.size() < objectiu;
                 s = barraAnterior(m, s)) {
                const auto t = tram(i, m, s, barraSeguent(m, s));
                if (!t || t->first.first > ara)
                    continue;
                const auto [a, b] = t->first;
                inversa.append(vela(i, s, a, std::min(b, ara), t->second, 1));
            }
        }
    }
    Pagina p;
    p.enrere = inversa.size() > maxim;
    if (p.enrere)
        inversa.removeLast();
    p.veles.reserve(inversa.size());
    for (auto it = inversa.crbegin(); it != inversa.crend(); ++it)
        p.veles.append(*it);
    return p;
}

double preu(const Instrument &i, qint64 t)
{
    return arrodonit(CamiPreus::preu(i.simbol, double(t)));
}

qint64 darrerMoment(const Instrument &i, qint64 t)
{
    if (i.horari == Horari::sempre || obert(i, t))
        return t;
    if (i.horari == Horari::setmana) {
        // Closed from Friday 17:00, New York time.
        const auto [segon, dSetmana] = horaNovaYork(t);
        const qint64 enrere = (dSetmana - 4 + 7) % 7;
        return t - segon - enrere * dia + 17 * hora;
    }
    for (qint64 d = divInf(t, dia); d > divInf(t, dia) - 10; --d)
        if (const auto s = sessio(i, d); s && t >= s->first)
            return std::min(t, s->second);
    return t;
}

double referenciaDia(const Instrument &i, qint64 t)
{
    const qint64 m = darrerMoment(i, t);
    if (!ambSessions(i))
        return preu(i, divInf(m, dia) * dia);
    for (qint64 d = divInf(m, dia) - 1; d > divInf(m, dia) - 10; --d)
        if (const auto s = sessio(i, d))
            return preu(i, s->second);
    return preu(i, m);
}

int decimals(double valor)
{
    const int magnitud = int(std::floor(std::log10(std::max(std::abs(valor), 1e-9))));
    return std::clamp(5 - magnitud, 2, 8);
}

double arrodonit(double valor)
{
    const double escala = std::pow(10.0, decimals(valor));
    return std::round(valor * escala) / escala;
}

} // namespace Mercats
