/*
 * Builds the JSON answers about one security, and a calendar file made from them, out of catalogue
 * prices, the company's statements and figures drawn from keyed generators. A request's ticker is
 * resolved to a catalogue instrument, whose daily closes and price now feed the figures, the
 * return profile and the chart; the instrument's kind then decides which further blocks are added.
 * The calendar route builds the complete sheet again and keeps just its coming events, while the
 * reading route recomputes the same figures without the sheet. The account's holding and watch
 * flag come from the server's own internal answers. The last function registers the four routes
 * and must be given a server that outlives their handlers.
 */
#include "RutesFitxaValor.h"
#include "FitxaFonsLocal.h"
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

// The security sheet (api/pantalla/valor), its calendar file (valor.ics),
// its peers (api/comparables) and its automatic reading (api/valor-lectura).
// Every price comes from the market catalogue, so that the sheet's price,
// its ten-year chart, the history and the quote stream agree; the figures
// derived from the closes (52-week range, return profile) are computed from
// the same closes the chart shows.
//
// Test tickers: "ERROR" answers a record with an error text; a fund of the
// catalogue answers a hand-over to the fund sheet; a crypto pair
// ("BTC-USD") answers the coin sheet; a European technology stock keeps
// its accounts in dollars (dues_monedes).

namespace {

constexpr int diesHistoria = 2520; // ten years of sessions

// Tries the ticker as a Yahoo symbol first and as a catalogue name second, in upper case both
// times, so the order decides when a text would fit both. Null means that neither lookup knew it,
// and the callers test for that before they dereference.
const Mercats::Instrument *instrumentDe(const QString &t)
{
    if (const Mercats::Instrument *i = Mercats::resolYahoo(t.toUpper()))
        return i;
    return Mercats::cataleg().resol(t.toUpper());
}

// The day is taken in UTC, as `perfil` does when it splits the closes into years, so a close near
// midnight falls on the same day in the chart and in the profile.
QString dia(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t, QTimeZone::utc()).date().toString(Qt::ISODate);
}

// Asks for daily candles ending at `ara`, `diesHistoria` of them. The users of the list index it
// from the end and take its first item as the oldest, so they depend on ascending time, and a
// shorter list is something they have to cope with.
QList<Candle> diaries(const Mercats::Instrument &i, qint64 ara)
{
    const Mercats::Marc d{1, QLatin1Char('D')};
    return Mercats::veles(i, d, ara, ara, diesHistoria).veles;
}

double r2(double x)
{
    return Sintetic::arrodoneix(x, 2);
}

// Return from the close `n` sessions back to the last one, in percent.
std::optional<double> rendiment(const QList<Candle> &v, qsizetype n)
{
    // Going back n sessions needs n + 1 closes: for n = 21 the list must hold 22. With exactly 22
    // the base is index 0, and a move from 100 to 105 gives 5. A base close of zero or less gives
    // no return, as the division would have no meaning.
    if (v.size() <= n || v.at(v.size() - 1 - n).close <= 0)
        return std::nullopt;
    return r2((v.last().close / v.at(v.size() - 1 - n).close - 1) * 100);
}

// Works on the closes in three passes: fixed horizons, calendar years, then falls from a running
// maximum. With no closes it answers an empty `terminis` and none of the later keys, so a reader
// of the record must treat those as optional.
QJsonObject perfil(const QList<Candle> &v)
{
    QJsonArray terminis;
    // The ten-year horizon is one less than the number of candles requested, since 2520 closes
    // allow at most 2519 steps back; with `diesHistoria` itself `rendiment` would find too few
    // closes every time.
    const std::pair<const char *, qsizetype> horitzons[] = {{"1 mes", 21}, {"6 mesos", 126}, {"1 any", 252},
        {"3 anys", 756}, {"5 anys", 1260}, {"10 anys", diesHistoria - 1}};
    // A horizon longer than the history is left out of the list, not sent as zero, so a young
    // security has fewer entries.
    for (const auto &[clau, n] : horitzons)
        if (const auto r = rendiment(v, n))
            terminis.append(QJsonObject{{QStringLiteral("clau"), QString::fromUtf8(clau)}, {QStringLiteral("pct"), *r}});
    QJsonObject p{{QStringLiteral("terminis"), terminis}, {QStringLiteral("amb_dividends"), false}};
    // Must come before the first use of `v.first()` and `v.last()`, which need at least one
    // candle.
    if (v.isEmpty())
        return p;
    p.insert(QStringLiteral("des_de"), dia(v.first().time));

    // Calendar years complete in the closes: first to last close of each.
    QMap<int, std::pair<double, double>> perAny; // year -> (close before, last close)
    double anterior = v.first().close;
    // Starting from the first candle's own year means that year never enters `perAny`: it has no
    // close before it to measure from. A history inside a single year therefore leaves the map
    // empty.
    int anyActual = QDateTime::fromSecsSinceEpoch(v.first().time, QTimeZone::utc()).date().year();
    for (const Candle &c : v) {
        const int any = QDateTime::fromSecsSinceEpoch(c.time, QTimeZone::utc()).date().year();
        if (any != anyActual) {
            // A new year opens with the last close of the year before as its base, so the gap over
            // the new year counts. If one year ends at 100 and the next at 110, the next holds
            // {100, 110} and returns 10 %.
            perAny[any] = {anterior, c.close};
            anyActual = any;
        } else if (perAny.contains(any)) {
            perAny[any].second = c.close;
        }
        // Has to follow the year test: when the year changes, `anterior` must still be the close
        // of the previous candle.
        anterior = c.close;
    }
    perAny.remove(anyActual); // the year running is not complete
    if (!perAny.isEmpty()) {
        double suma = 0;
        qint64 positius = 0;
        // The extremes start beyond reach so that the first year replaces both; with one complete
        // year, best and worst are the same. The comparisons are strict, so of two equal years the
        // earlier one stays.
        std::pair<int, double> millor{0, -1e300}, pitjor{0, 1e300};
        for (auto it = perAny.begin(); it != perAny.end(); ++it) {
            // Rounded before it is added up, so the mean is the plain average of the yearly
            // figures. Years of 10, -5 and 4 give a mean of 3, with two positive years out of
            // three; a year at exactly 0 does not count as positive.
            const double pct = r2((it->second / it->first - 1) * 100);
            suma += pct;
            positius += pct > 0;
            if (pct > millor.second)
                millor = {it.key(), pct};
            if (pct < pitjor.second)
                pitjor = {it.key(), pct};
        }
        const auto any = [](std::pair<int, double> a) {
            return QJsonObject{{QStringLiteral("any"), a.first}, {QStringLiteral("pct"), a.second}};
        };
        p.insert(QStringLiteral("anys"),
            QJsonObject{{QStringLiteral("mitjana"), r2(suma / double(perAny.size()))}, {QStringLiteral("millor"), any(millor)},
                {QStringLiteral("pitjor"), any(pitjor)}, {QStringLiteral("positius"), positius},
                {QStringLiteral("n"), qint64(perAny.size())}});
    }

    // Drawdowns: the deepest fall from a running maximum and whether it came back.
    qsizetype iMax = 0, iPic = 0, iFons = 0, iPicPitjor = 0;
    double pitjor = 0;
    qint64 diesSota = 0;
    for (qsizetype k = 0; k < v.size(); ++k) {
        // An equal close also counts as a new maximum, so the days under the maximum run from the
        // last time it was touched. The length of the stretch must be taken before `iMax` moves,
        // because it is measured from the old maximum.
        if (v.at(k).close >= v.at(iMax).close) {
            diesSota = std::max(diesSota, (v.at(k).time - v.at(iMax).time) / 86400);
            iMax = k;
        }
        const double caiguda = (v.at(k).close / v.at(iMax).close - 1) * 100;
        // The peak is saved together with the bottom because `iMax` may move on afterwards to a
        // later maximum that has nothing to do with this fall.
        if (caiguda < pitjor) {
            pitjor = caiguda;
            iPicPitjor = iMax;
            iFons = k;
        }
    }
    iPic = iPicPitjor;
    // The loop closes a stretch when a new maximum arrives; the one still open at the last candle
    // is measured here. `iMax` now marks the highest close of the whole history, the latest one if
    // several are equal.
    diesSota = std::max(diesSota, (v.last().time - v.at(iMax).time) / 86400);
    QJsonObject caigudes{{QStringLiteral("ara"), r2((v.last().close / v.at(iMax).close - 1) * 100)},
        {QStringLiteral("maxim"), v.at(iMax).close}, {QStringLiteral("maxim_dia"), dia(v.at(iMax).time)},
        {QStringLiteral("dies_sota_max"), diesSota}};
    // Closes that never fall leave `pitjor` at 0, and then the record has no entry for a worst
    // fall.
    if (pitjor < 0) {
        QJsonObject c{{QStringLiteral("pct"), r2(pitjor)}, {QStringLiteral("pic"), dia(v.at(iPic).time)},
            {QStringLiteral("fons"), dia(v.at(iFons).time)}};
        // The search starts at the bottom and stops at the first close that reaches the old peak.
        // If none does, `recuperat` is absent, which is how a reader tells that the fall is still
        // open.
        for (qsizetype k = iFons; k < v.size(); ++k)
            if (v.at(k).close >= v.at(iPic).close) {
                c.insert(QStringLiteral("recuperat"), dia(v.at(k).time));
                break;
            }
        caigudes.insert(QStringLiteral("pitjor"), c);
    }
    p.insert(QStringLiteral("caigudes"), caigudes);
    return p;
}

// The coming events: the next quarterly results and, for a payer, the next dividend.
QJsonArray propers(const Mercats::Instrument &i, QDate avui, std::optional<double> bpa, std::optional<double> dividend)
{
    // Keyed by the ticker alone, so the draws do not depend on the date; the days are offsets
    // added to `avui` and move along with it. The results day is drawn before the dividend day,
    // and changing that order would change both.
    Sintetic g(QStringLiteral("valor-propers|") + i.curt);
    QJsonArray r;
    QJsonObject resultat{{QStringLiteral("ticker"), i.curt}, {QStringLiteral("nom"), i.descripcio},
        {QStringLiteral("mena"), QStringLiteral("resultat")},
        {QStringLiteral("dia"), avui.addDays(qint64(g.entre(6, 40))).toString(Qt::ISODate)},
        {QStringLiteral("confirmada"), true}};
    if (bpa) {
        // A quarter of the yearly earnings per share, with a band of 8 % above and 7 % below: 8 a
        // year gives 2, 2.16 and 1.86.
        resultat.insert(QStringLiteral("bpa"), r2(*bpa / 4));
        resultat.insert(QStringLiteral("bpa_alt"), r2(*bpa / 4 * 1.08));
        resultat.insert(QStringLiteral("bpa_baix"), r2(*bpa / 4 * 0.93));
    }
    r.append(resultat);
    if (dividend)
        r.append(QJsonObject{{QStringLiteral("ticker"), i.curt}, {QStringLiteral("nom"), i.descripcio},
            {QStringLiteral("mena"), QStringLiteral("dividend")},
            {QStringLiteral("dia"), avui.addDays(qint64(g.entre(3, 25))).toString(Qt::ISODate)},
            {QStringLiteral("import"), *dividend}, {QStringLiteral("divisa"), i.moneda}});
    return r;
}

// The holding of the account's portfolio in this ticker, from its screen
// record, so that the sheet and the portfolio agree.
std::optional<QJsonObject> elTeu(ServidorLocal &s, const QString &correu, const Mercats::Instrument &i)
{
    // Reads the portfolio through the server's internal answer for this account. An answer that is
    // not a JSON object parses to an empty one, which has no rows and so ends as no holding.
    const QJsonObject c
        = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/pantalla/cartera"), correu).cos).object();
    double q = 0, valor = 0, cost = 0, pes = 0;
    bool hi = false;
    // The same ticker may fill several rows, so quantity, value, cost and weight are added up over
    // all that match, ignoring case.
    for (const QJsonValue &v : c.value(QStringLiteral("rows")).toArray()) {
        const QString t = v[QStringLiteral("ticker")].toString();
        if (t.compare(i.curt, Qt::CaseInsensitive) != 0)
            continue;
        hi = true;
        q += v[QStringLiteral("quantity")].toDouble();
        valor += v[QStringLiteral("value")].toDouble();
        cost += v[QStringLiteral("cost")].toDouble();
        pes += v[QStringLiteral("weight")].toDouble();
    }
    // A flag decides, not the quantity, so a matching row with quantity zero still counts as a
    // holding.
    if (!hi)
        return std::nullopt;
    QJsonObject o{{QStringLiteral("quantitat"), q}, {QStringLiteral("valor"), r2(valor)}, {QStringLiteral("pes"), r2(pes)}};
    // Without a cost there is neither a gain nor a base to divide by, so the three keys are left
    // out together. A value of 1200 on a cost of 1000 gives 200 and 20 %.
    if (cost > 0) {
        o.insert(QStringLiteral("cost"), r2(cost));
        o.insert(QStringLiteral("guany"), r2(valor - cost));
        o.insert(QStringLiteral("guany_pct"), r2((valor - cost) / cost * 100));
    }
    return o;
}

// Looks through all the groups of the account's watchlist and stops at the first match. An entry
// may name the security by its short ticker or by its full symbol, so both are compared.
bool seguit(ServidorLocal &s, const QString &correu, const Mercats::Instrument &i)
{
    const QJsonObject l
        = QJsonDocument::fromJson(s.respostaInterna(QStringLiteral("api/watchlist"), correu).cos).object();
    const QJsonObject grups = l.value(QStringLiteral("groups")).toObject();
    for (auto it = grups.begin(); it != grups.end(); ++it)
        for (const QJsonValue &f : it.value().toArray()) {
            const QString t = f[QStringLiteral("ticker")].toString();
            if (t.compare(i.curt, Qt::CaseInsensitive) == 0 || t.compare(i.simbol, Qt::CaseInsensitive) == 0)
                return true;
        }
    return false;
}

// The funds whose ten largest holdings include the stock, as their own
// sheets list them: the largest weights listed, all of them counted.
QJsonObject fonsQueLaTenen(const Mercats::Instrument &i)
{
    auto tenidors = FitxaFonsLocal::tenidors(i);
    // Stable, so that funds with equal weights stay in the order in which they were received and
    // the cut at eight does not vary between calls.
    std::stable_sort(
        tenidors.begin(), tenidors.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QJsonArray llista;
    for (qsizetype k = 0; k < std::min<qsizetype>(8, tenidors.size()); ++k) {
        const UniversFons::FonsLocal &f = *tenidors.at(k).first;
        const double pes = tenidors.at(k).second;
        Sintetic gf(f.isin + i.curt);
        llista.append(QJsonObject{{QStringLiteral("isin"), f.isin}, {QStringLiteral("nom"), f.nom},
            {QStringLiteral("gestora"), f.familia}, {QStringLiteral("pes"), pes},
            {QStringLiteral("valor"), Sintetic::arrodoneix(f.patrimoni * pes / 100, 0)},
            {QStringLiteral("divisa"), f.moneda},
            {QStringLiteral("periode"),
                QStringLiteral("2025%1").arg(qint64(gf.entre(1, 5)) * 3, 2, 10, QLatin1Char('0'))}});
    }
    // `n` counts all the holders, so it may be larger than the number of rows listed.
    return {{QStringLiteral("files"), llista}, {QStringLiteral("n"), qint64(tenidors.size())}};
}

// What `xifres` hands back: the JSON for the sheet, and beside it the few numbers that the events,
// the dividend block and the reading need without parsing them out again.
struct Xifres {
    QJsonObject d;
    // Set for shares only. A share with no earnings in its statements holds 0 here, which is not
    // the same as empty.
    std::optional<double> bpa;
    std::optional<double> dividendAccio; // per share, per payment
    // Stays 0 when there is no ratio to quote, that is for anything but a share and for a share
    // without positive earnings.
    double per = 0;
    double margeExplotacio = 0;
};

// The company's statements on the day `ara` is in New York, as api/financers
// answers them.
QJsonObject comptesDeFitxaValor(const Mercats::Instrument &i, const QDateTime &ara)
{
    return financersLocals(i, ara.toTimeZone(QTimeZone("America/New_York")).date())
        .value(QStringLiteral("f"))
        .toObject();
}

// The last value of a statements row (`files` or `ratios` of api/financers).
std::optional<double> darrerDeFitxaValor(const QJsonObject &taula, const char *clau)
{
    const QJsonArray fila = taula.value(QLatin1String(clau)).toArray();
    // An empty row, a missing key and a last value that is not a number all give no value, so the
    // caller drops the figure and does not show a zero.
    if (fila.isEmpty() || !fila.last().isDouble())
        return std::nullopt;
    return fila.last().toDouble();
}

// `comptes`: the company's statements (api/financers's "f"), from which the
// earnings, margins and returns on capital are read, so that the ratios and
// the statements say the same.
Xifres xifres(const Mercats::Instrument &i, const QList<Candle> &v, double preu, const QJsonObject &comptes)
{
    // One generator serves the whole function and its draws are taken in sequence. Adding,
    // removing or moving a draw changes the figures drawn after it for the same symbol.
    Sintetic g(QStringLiteral("valor|") + i.simbol);
    Xifres x;
    const bool accio = i.mena == QLatin1String("accio");
    QJsonObject &d = x.d;
    d.insert(QStringLiteral("ticker"), i.curt);
    d.insert(QStringLiteral("nom"), i.descripcio);
    d.insert(QStringLiteral("mena"), i.mena);
    d.insert(QStringLiteral("borsa"), i.nomCasa);
    d.insert(QStringLiteral("divisa"), i.moneda);
    d.insert(QStringLiteral("preu"), preu);
    if (!i.sector.isEmpty())
        d.insert(QStringLiteral("sector"), i.sector);
    if (!i.industria.isEmpty())
        d.insert(QStringLiteral("industria"), i.industria);
    if (!i.pais.isEmpty())
        d.insert(QStringLiteral("pais"), i.pais);
    if (i.capitalitzacio > 0)
        d.insert(QStringLiteral("capitalitzacio"), i.capitalitzacio);
    if (i.accions > 0)
        d.insert(QStringLiteral("accions"), i.accions);
    if (i.beta != 0)
        d.insert(QStringLiteral("beta"), i.beta);

    // The 52-week range from the last year of closes and the price now.
    double alt = preu, baix = preu;
    for (qsizetype k = std::max<qsizetype>(0, v.size() - 252); k < v.size(); ++k) {
        alt = std::max(alt, v.at(k).high);
        baix = std::min(baix, v.at(k).low);
    }
    d.insert(QStringLiteral("alt_52"), alt);
    d.insert(QStringLiteral("baix_52"), baix);
    // The position inside the range in percent: a price of 90 between 80 and 120 is at 25. A range
    // of no width has no position, and the test also avoids dividing by zero.
    if (alt > baix)
        d.insert(QStringLiteral("dins_52"), Sintetic::arrodoneix((preu - baix) / (alt - baix) * 100, 1));
    // Everything below belongs to companies; other kinds leave with the common keys, no earnings
    // per share and no dividend.
    if (!accio)
        return x;

    d.insert(QStringLiteral("divisa_comptes"), i.moneda);
    d.insert(QStringLiteral("resum"),
        QStringLiteral("%1 és una empresa del sector %2 (%3) amb seu a %4.").arg(i.descripcio, i.sector.toLower(), i.industria, i.pais));
    d.insert(QStringLiteral("web"), QStringLiteral("https://www.%1.example").arg(i.curt.toLower()));
    d.insert(QStringLiteral("plantilla"), Sintetic::arrodoneix(g.entre(2e3, 2e5), 0));
    // Twelve months of earnings and margins, as the statements add them up.
    const QJsonObject ttm = comptes.value(QStringLiteral("ttm")).toObject();
    const QJsonObject ttmRatios = comptes.value(QStringLiteral("ttm_ratios")).toObject();
    // A missing key reads as 0 through the JSON defaults, so without statements this is 0 and no
    // price-earnings ratio follows.
    const double bpa = r2(ttm.value(QStringLiteral("bpa")).toDouble());
    x.bpa = bpa;
    d.insert(QStringLiteral("bpa"), bpa);
    d.insert(QStringLiteral("bpa_futur"), r2(bpa * g.entre(1.02, 1.3)));
    // Drawn outside the test below so that a company with losses uses up the same draw, and its
    // later figures do not hang on the sign of its earnings.
    const double factorFutur = g.entre(0.75, 0.98);
    // No ratio for losses.
    if (bpa > 0) {
        // A price of 150 over earnings of 6 gives 25; a factor of 0.8 then makes the forward ratio
        // 20.
        x.per = Sintetic::arrodoneix(preu / bpa, 1);
        d.insert(QStringLiteral("per"), x.per);
        d.insert(QStringLiteral("per_futur"), Sintetic::arrodoneix(x.per * factorFutur, 1));
    }
    const double margeBrut
        = Sintetic::arrodoneix(ttmRatios.value(QStringLiteral("marge_brut")).toDouble(), 1);
    x.margeExplotacio
        = Sintetic::arrodoneix(ttmRatios.value(QStringLiteral("marge_explotacio")).toDouble(), 1);
    const double margeNet = Sintetic::arrodoneix(ttmRatios.value(QStringLiteral("marge_net")).toDouble(), 1);
    d.insert(QStringLiteral("marge_brut"), margeBrut);
    d.insert(QStringLiteral("marge_explotacio"), x.margeExplotacio);
    d.insert(QStringLiteral("marge_net"), margeNet);
    d.insert(
        QStringLiteral("roe"), Sintetic::arrodoneix(ttmRatios.value(QStringLiteral("roe")).toDouble(), 1));
    d.insert(
        QStringLiteral("roa"), Sintetic::arrodoneix(ttmRatios.value(QStringLiteral("roa")).toDouble(), 1));
    const QJsonObject ratiosAnys = comptes.value(QStringLiteral("ratios")).toObject();
    if (const auto c = darrerDeFitxaValor(ratiosAnys, "creix_ingressos"))
        d.insert(QStringLiteral("creix_ingressos"), Sintetic::arrodoneix(*c, 1));
    if (const auto c = darrerDeFitxaValor(ratiosAnys, "creix_bpa"))
        d.insert(QStringLiteral("creix_benefici"), Sintetic::arrodoneix(*c, 1));
    // Without a capitalisation in the catalogue, the price is taken as if there were a thousand
    // million shares, so that the amounts below still have a base.
    const double cap = i.capitalitzacio > 0 ? i.capitalitzacio : preu * 1e9;
    const double vendesTtm = ttm.value(QStringLiteral("ingressos")).toDouble();
    // Sales come from the statements when they have any; otherwise they are derived from the
    // capitalisation through a drawn price-to-sales ratio, which keeps the divisor below positive
    // for a positive capitalisation.
    const double vendes = vendesTtm > 0 ? vendesTtm : cap / g.entre(1.5, 9);
    // Estimated as the operating margin plus eight points of sales: sales of 1000 with a margin of
    // 20 % give 280.
    const double ebitda = vendes * (x.margeExplotacio + 8) / 100;
    const double caixa = Sintetic::arrodoneix(cap * g.entre(0.02, 0.15), 0);
    const double deute = Sintetic::arrodoneix(cap * g.entre(0.03, 0.3), 0);
    d.insert(QStringLiteral("preu_vendes"), r2(cap / vendes));
    // Capitalisation plus debt less cash. The ratio after it uses the same sum, so the two figures
    // agree with each other.
    d.insert(QStringLiteral("valor_empresa"), Sintetic::arrodoneix(cap + deute - caixa, 0));
    d.insert(QStringLiteral("ev_ebitda"), Sintetic::arrodoneix((cap + deute - caixa) / ebitda, 1));
    const double pv = r2(g.entre(1.2, 14));
    d.insert(QStringLiteral("preu_valor"), pv);
    // Derived from the rounded ratio just inserted, so that dividing the price by the one gives
    // the other: 100 at a ratio of 4 is a book value of 25.
    d.insert(QStringLiteral("valor_comptable"), r2(preu / pv));
    d.insert(QStringLiteral("caixa"), caixa);
    d.insert(QStringLiteral("deute"), deute);
    d.insert(QStringLiteral("deute_fons"), Sintetic::arrodoneix(g.entre(10, 180), 1));
    d.insert(QStringLiteral("liquiditat"), r2(g.entre(0.7, 3)));
    d.insert(QStringLiteral("caixa_lliure"), Sintetic::arrodoneix(vendes * margeNet / 100 * g.entre(0.7, 1.1), 0));
    // About seven shares in ten pay a dividend if the draw is even over 0 to 1. For the rest
    // `dividendAccio` stays empty, and that is what later leaves out the dividend event and the
    // dividend block.
    if (g.unitat() < 0.7) {
        const double rendimentDiv = r2(g.entre(0.4, 5.5));
        d.insert(QStringLiteral("rendiment_div"), rendimentDiv);
        d.insert(QStringLiteral("rendiment_div_5a"), r2(rendimentDiv * g.entre(0.8, 1.2)));
        // Yield times price-earnings is dividend over earnings, as the price cancels out: 2 % at
        // 25 times is a payout of 50 %.
        d.insert(QStringLiteral("repartiment"), Sintetic::arrodoneix(rendimentDiv * x.per, 1));
        // The yearly yield turned into money and split into four payments: 2 % of 100 is 2 a year,
        // 0.5 a payment. Four decimals are kept because single payments are small.
        x.dividendAccio = Sintetic::arrodoneix(preu * rendimentDiv / 100 / 4, 4);
    }
    const double objectiu = r2(preu * g.entre(0.9, 1.35));
    d.insert(QStringLiteral("objectiu"), objectiu);
    // The factors for the high stay above 1 and those for the low below 1, so with a positive
    // price the low, the mean and the high target keep their order.
    d.insert(QStringLiteral("objectiu_alt"), r2(objectiu * g.entre(1.15, 1.4)));
    d.insert(QStringLiteral("objectiu_baix"), r2(objectiu * g.entre(0.6, 0.85)));
    d.insert(QStringLiteral("analistes"), Sintetic::arrodoneix(g.entre(6, 48), 0));
    static const char *const consells[] = {"compra", "compra forta", "mantenir", "venda"};
    // The divisor must equal the number of entries in `consells`; a larger one would read past the
    // table.
    d.insert(QStringLiteral("consell"), QString::fromLatin1(consells[g.seguent() % 4]));
    d.insert(QStringLiteral("marge_objectiu"), Sintetic::arrodoneix((objectiu / preu - 1) * 100, 1));

    // The last four fiscal years of the statements, oldest first, under the
    // data provider's own keys; each amount's " %" companion is its change
    // over the year before.
    QJsonArray compte;
    const QJsonObject filesAnys = comptes.value(QStringLiteral("files")).toObject();
    const QJsonArray anysComptes = comptes.value(QStringLiteral("anys")).toArray();
    std::optional<QJsonObject> anterior;
    // Takes the tail of the years: with six, the indices 2 to 5. The same index is used in every
    // row of amounts and ratios, so those rows must run parallel to `anys`; a position beyond a
    // row's end reads as 0.
    for (qsizetype k = std::max<qsizetype>(0, anysComptes.size() - 4); k < anysComptes.size(); ++k) {
        const auto valor = [&](const char *clau) {
            return filesAnys.value(QLatin1String(clau)).toArray().at(k).toDouble();
        };
        QJsonObject any{{QStringLiteral("any"), anysComptes.at(k).toString().left(4).toInt()},
            {QStringLiteral("Total Revenue"), valor("ingressos")},
            {QStringLiteral("Gross Profit"), valor("marge_brut")},
            {QStringLiteral("Operating Income"), valor("explotacio")},
            {QStringLiteral("Net Income"), valor("benefici")},
            {QStringLiteral("marge"),
                Sintetic::arrodoneix(
                    ratiosAnys.value(QStringLiteral("marge_net")).toArray().at(k).toDouble(), 1)}};
        // The first year listed has no companions, even if the statements hold an earlier one,
        // because `anterior` is filled from this loop.
        if (anterior)
            for (const char *clau : {"Total Revenue", "Gross Profit", "Operating Income", "Net Income"}) {
                const QString c = QString::fromLatin1(clau);
                const double abans = anterior->value(c).toDouble();
                // A change from zero or from a loss has no useful percentage, so the companion key
                // is left out. From 200 to 230 it is 15.
                if (abans > 0)
                    any.insert(c + QStringLiteral(" %"), Sintetic::arrodoneix((any.value(c).toDouble() / abans - 1) * 100, 1));
            }
        anterior = any;
        compte.append(any);
    }
    d.insert(QStringLiteral("compte"), compte);
    // A European technology company reporting in dollars: its price and its
    // accounts are in different currencies.
    if (i.moneda == QLatin1String("EUR") && i.sector == QLatin1String("Tecnologia")) {
        // Replaces the currency inserted near the top of the company part, so this must stay after
        // it. The flag tells the reader that price and accounts are not in the same unit.
        d.insert(QStringLiteral("divisa_comptes"), QStringLiteral("USD"));
        d.insert(QStringLiteral("dues_monedes"), true);
    }
    return x;
}

// Writes two sentences from figures already worked out. The second turns on a fixed 15: a margin
// of 15.1 reads as above, 15 itself as below. The time stamp is in UTC but carries no zone mark.
QJsonObject lectura(const QString &t, double per, double marge, const QDateTime &ara)
{
    const QJsonArray paragrafs{
        QStringLiteral("%1 cotitza a %2 vegades els beneficis dels darrers dotze mesos.").arg(t).arg(per),
        QStringLiteral("El marge d'explotació és del %1 %, %2 que la mitjana del sector.")
            .arg(marge)
            .arg(marge > 15 ? QStringLiteral("per sobre") : QStringLiteral("per sota")),
    };
    return {{QStringLiteral("paragrafs"), paragrafs},
        {QStringLiteral("fet"), ara.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))}};
}

// Answers one of several shapes: an error, a hand-over, or a sheet whose blocks depend on the kind
// of instrument. The sheet grows step by step, and the early returns for coins and for other kinds
// that are not shares decide what is left out.
QJsonObject pantallaValor(ServidorLocal &s, const QString &correu, const QString &t)
{
    if (t.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0)
        return {{QStringLiteral("t"), t.toUpper()}, {QStringLiteral("error"), QStringLiteral("No tenim dades d'aquest valor.")}};
    const Mercats::Instrument *i = instrumentDe(t);
    if (!i)
        return {{QStringLiteral("t"), t.toUpper()},
            {QStringLiteral("error"), QStringLiteral("No trobem el valor %1.").arg(t.toUpper())}};
    if (i->mena == QLatin1String("fons"))
        return {{QStringLiteral("t"), i->curt}, {QStringLiteral("redirigeix"), i->isin}};

    // The clock is read once, so that the candles, the price, the reference and the statements all
    // belong to the same moment.
    const QDateTime araData = s.ara();
    const qint64 ara = araData.toSecsSinceEpoch();
    const QList<Candle> v = diaries(*i, ara);
    const Mercats::PreuDia q = Mercats::cotitza(*i, ara);
    const double previ = Mercats::referenciaDia(*i, ara);
    const Xifres x = xifres(*i, v, q.preu, comptesDeFitxaValor(*i, araData));

    QJsonObject r{{QStringLiteral("t"), i->curt}, {QStringLiteral("nom"), i->descripcio}, {QStringLiteral("d"), x.d},
        {QStringLiteral("moneda"),
            QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")}, {QStringLiteral("simbol"), QStringLiteral("€")},
                {QStringLiteral("factor"), 1.0}}},
        {QStringLiteral("seguit"), seguit(s, correu, *i)},
        {QStringLiteral("dia"),
            QJsonObject{{QStringLiteral("preu"), q.preu}, {QStringLiteral("previ"), previ}, {QStringLiteral("canvi"), q.canvi},
                {QStringLiteral("diferencia"), Mercats::arrodonit(q.preu - previ)},
                {QStringLiteral("divisa"), i->moneda}}}};
    // Two parallel lists, filled together so that the n-th date belongs to the n-th close. They
    // come from the same candles as the profile.
    QJsonArray dates, valors;
    for (const Candle &c : v) {
        dates.append(dia(c.time));
        valors.append(c.close);
    }
    r.insert(QStringLiteral("grafic_cru"), QJsonObject{{QStringLiteral("dates"), dates}, {QStringLiteral("valors"), valors}});
    if (const auto teu = elTeu(s, correu, *i))
        r.insert(QStringLiteral("teu"), *teu);

    if (i->mena == QLatin1String("cripto")) {
        QString base = i->curt;
        // The order matters: "-USD" has to be tried before "USD", or "BTC-USD" would be cut to
        // "BTC-". The loop stops after one match, so at most one ending is removed.
        for (const char *cua : {"USDT", "-USD", "USD"})
            if (base.endsWith(QLatin1String(cua))) {
                base.chop(qsizetype(qstrlen(cua)));
                break;
            }
        r.insert(QStringLiteral("cripto"), fitxaCriptoLocal(base, ara));
        return r;
    }
    r.insert(QStringLiteral("perfil"), perfil(v));
    if (i->mena != QLatin1String("accio"))
        return r;

    const QDate avui = araData.toUTC().date();
    // Kept in a variable because the dividend block further down looks up its next day in the same
    // list; calling it on another day would shift the dates.
    const QJsonArray fets = propers(*i, avui, x.bpa, x.dividendAccio);
    r.insert(QStringLiteral("propers"), fets);
    r.insert(QStringLiteral("menes_agenda"),
        QJsonObject{{QStringLiteral("resultat"), QStringLiteral("Resultats")}, {QStringLiteral("dividend"), QStringLiteral("Dividend")}});
    r.insert(QStringLiteral("lectura_pot"), true);
    // Dated two days back, as a reading already made. `api/valor-lectura` goes through the same
    // functions but dates its answer now.
    r.insert(QStringLiteral("lectura"), lectura(i->curt, x.per, x.margeExplotacio, araData.addDays(-2)));
    r.insert(QStringLiteral("fons_que_la_tenen"), fonsQueLaTenen(*i));
    if (x.dividendAccio) {
        Sintetic g(QStringLiteral("valor-dividend|") + i->curt);
        const double d = *x.dividendAccio;
        QJsonObject dividend{{QStringLiteral("anys_pujant"), qint64(g.entre(1, 30))},
            {QStringLiteral("almenys"), g.unitat() < 0.3}, {QStringLiteral("frequencia"), QStringLiteral("trimestral")},
            {QStringLiteral("repartiment"), x.d.value(QStringLiteral("repartiment"))},
            {QStringLiteral("ultim"),
                QJsonObject{{QStringLiteral("ex"), avui.addDays(-70).toString(Qt::ISODate)},
                    {QStringLiteral("pagament"), avui.addDays(-60).toString(Qt::ISODate)},
                    {QStringLiteral("import"), Sintetic::arrodoneix(d * 0.97, 4)}}}};
        // The next ex-date is copied from the event list and not drawn again, so the dividend
        // block, the agenda and the calendar file name the same day.
        for (const QJsonValue &f : fets)
            if (f[QStringLiteral("mena")].toString() == QLatin1String("dividend"))
                dividend.insert(QStringLiteral("proper"),
                    QJsonObject{{QStringLiteral("ex"), f[QStringLiteral("dia")]}, {QStringLiteral("import"), d}});
        r.insert(QStringLiteral("dividend"), dividend);
    }
    return r;
}

// ---- iCalendar (RFC 5545) ----

QByteArray escapaIcs(const QString &text)
{
    QString r;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(','))
            r += QLatin1Char('\\');
        if (c == QLatin1Char('\n')) {
            r += QStringLiteral("\\n");
            continue;
        }
        r += c;
    }
    return r.toUtf8();
}

// Content lines end in CRLF and fold at 75 octets, never inside a UTF-8 character.
void liniaIcs(QByteArray &sortida, const QByteArray &linia)
{
    qsizetype inici = 0, limit = 75;
    // Loops while the rest does not fit, which also guarantees that the octet at `tall` exists. A
    // line of 200 ASCII octets is cut into 75, 74 and 51.
    while (linia.size() - inici > limit) {
        qsizetype tall = inici + limit;
        // Octets of the form 10xxxxxx continue a character. Stepping back over them puts the cut
        // at the start of a character, which makes that line a little shorter than the limit.
        while (tall > inici && (quint8(linia.at(tall)) & 0xC0) == 0x80)
            --tall;
        sortida += linia.mid(inici, tall - inici) + "\r\n ";
        inici = tall;
        limit = 74; // the leading space of a continuation counts
    }
    sortida += linia.mid(inici) + "\r\n";
}

// Takes the record made by `pantallaValor`. An error or a hand-over has no events, so it yields a
// valid shell of a calendar without entries.
QByteArray calendari(const QJsonObject &valor, const QDateTime &ara)
{
    QByteArray s;
    liniaIcs(s, "BEGIN:VCALENDAR");
    liniaIcs(s, "VERSION:2.0");
    liniaIcs(s, "PRODID:-//Quorvel//Servidor local//CA");
    liniaIcs(s, "CALSCALE:GREGORIAN");
    const QString t = valor.value(QStringLiteral("t")).toString();
    const QString nom = valor.value(QStringLiteral("nom")).toString(t);
    const QJsonObject menes = valor.value(QStringLiteral("menes_agenda")).toObject();
    const QByteArray segell = ara.toUTC().toString(QStringLiteral("yyyyMMddTHHmmssZ")).toUtf8();
    for (const QJsonValue &v : valor.value(QStringLiteral("propers")).toArray()) {
        const QString mena = v[QStringLiteral("mena")].toString();
        // Keeps the first ten characters, so a date followed by a time is accepted as well. An
        // entry whose day cannot be read is skipped, and the others are still written.
        const QDate dia = QDate::fromString(v[QStringLiteral("dia")].toString().left(10), Qt::ISODate);
        if (!dia.isValid())
            continue;
        liniaIcs(s, "BEGIN:VEVENT");
        // Made of ticker, kind and day, so downloading the same event again gives the same
        // identifier and a calendar program can recognise it. A change of day makes it a different
        // event.
        liniaIcs(s, "UID:" + escapaIcs(QStringLiteral("%1-%2-%3@quorvel.local").arg(t, mena, dia.toString(QStringLiteral("yyyyMMdd")))));
        liniaIcs(s, "DTSTAMP:" + segell);
        liniaIcs(s, "DTSTART;VALUE=DATE:" + dia.toString(QStringLiteral("yyyyMMdd")).toUtf8());
        // For all-day events the end is exclusive: an event on the 10th ends on the 11th.
        liniaIcs(s, "DTEND;VALUE=DATE:" + dia.addDays(1).toString(QStringLiteral("yyyyMMdd")).toUtf8());
        // A kind without a label in `menes_agenda` appears under its raw name.
        liniaIcs(s, "SUMMARY:" + escapaIcs(nom + QStringLiteral(": ") + menes.value(mena).toString(mena)));
        liniaIcs(s, "END:VEVENT");
    }
    liniaIcs(s, "END:VCALENDAR");
    return s;
}

// ---- peers ----

QJsonValue comparables(const Mercats::Instrument &i, qint64 ara)
{
    if (i.mena != QLatin1String("accio") || i.sector.isEmpty())
        return QJsonValue::Null;
    QList<const Mercats::Instrument *> grup;
    for (const Mercats::Instrument &x : Mercats::instruments())
        if (x.mena == QLatin1String("accio") && x.sector == i.sector && x.capitalitzacio > 0)
            grup.append(&x);
    std::sort(grup.begin(), grup.end(),
        [](const Mercats::Instrument *a, const Mercats::Instrument *b) { return a->capitalitzacio > b->capitalitzacio; });
    // The rank starts at 1 and is taken over the whole group, before the cut. A company left out
    // of the group for lack of capitalisation gets 0, as the search then gives -1.
    const qsizetype posicio = grup.indexOf(&i) + 1;
    // Twelve peers, the company itself among them.
    QList<const Mercats::Instrument *> triats = grup.mid(0, 12);
    // The company may rank below the cut. With a full list the twelfth gives up its place, so
    // number 30 appears after the eleven largest; a shorter list simply grows by one.
    if (!triats.contains(&i)) {
        if (triats.size() == 12)
            triats.removeLast();
        triats.append(&i);
    }
    const Mercats::Instrument *eurusd = Mercats::busca(QStringLiteral("FX:EURUSD"));
    // Dollars per euro, with a fixed rate in case the pair is not in the catalogue. Dollar amounts
    // are divided by it: 1080 at 1.08 is 1000 euros.
    const double canvi = eurusd ? Mercats::preu(*eurusd, ara) : 1.08;
    QJsonArray files;
    // Returns over sessions, measured as the return profile measures them,
    // so that the company's own row repeats its profile.
    const Mercats::Marc diariComparables{1, QLatin1Char('D')};
    for (const Mercats::Instrument *x : triats) {
        const double p = Mercats::preu(*x, ara);
        // One candle more than the longest horizon below, because `rendiment` needs 1261 closes to
        // go back 1260 sessions.
        const QList<Candle> sessions = Mercats::veles(*x, diariComparables, ara, ara, 1261).veles;
        const auto perfSessions = [&](qsizetype n) -> QJsonValue {
            const auto r = rendiment(sessions, n);
            // A missing return is sent as an explicit null, so every row has the same keys
            // whatever its history.
            return r ? QJsonValue(*r) : QJsonValue(QJsonValue::Null);
        };
        // Counts calendar days and not sessions, which suits the return since the start of the
        // year, whose length depends on the date.
        const auto perf = [&](qint64 dies) -> QJsonValue {
            const double abans = Mercats::preu(*x, ara - dies * 86400);
            return abans > 0 ? QJsonValue(r2((p / abans - 1) * 100)) : QJsonValue(QJsonValue::Null);
        };
        // On 10 January this is 10, and ten days back is 31 December, so the year's return starts
        // from the price at the end of the year before.
        const qint64 ytd = QDateTime::fromSecsSinceEpoch(ara, QTimeZone::utc()).date().dayOfYear();
        files.append(QJsonObject{{QStringLiteral("tv"), x->simbol},
            {QStringLiteral("description"), x->descripcio}, {QStringLiteral("yahoo"), x->curt},
            {QStringLiteral("name"), x->curt},
            {QStringLiteral("cap_eur"),
                Sintetic::arrodoneix(
                    x->moneda == QLatin1String("USD") ? x->capitalitzacio / canvi : x->capitalitzacio, 0)},
            {QStringLiteral("Perf.1M"), perfSessions(21)}, {QStringLiteral("Perf.YTD"), perf(ytd)},
            {QStringLiteral("Perf.Y"), perfSessions(252)}, {QStringLiteral("Perf.3Y"), perfSessions(756)},
            {QStringLiteral("Perf.5Y"), perfSessions(1260)}, {QStringLiteral("aquesta"), x == &i}});
    }
    return QJsonObject{{QStringLiteral("grup"), i.sector}, {QStringLiteral("per"), QStringLiteral("sector")},
        {QStringLiteral("files"), files}, {QStringLiteral("posicio"), qint64(posicio)}};
}

} // namespace

void registraRutesFitxaValor(ServidorLocal &s)
{
    // The handlers run after this function has returned, so they capture this pointer by value.
    ServidorLocal *servidor = &s;
    s.afegeixPantalla(QStringLiteral("valor"), [servidor](const Peticio &p) {
        const QString t = parametreConsulta(p, QStringLiteral("t")).trimmed();
        if (t.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el paràmetre t"));
        return Resposta::json(pantallaValor(*servidor, p.correu, t));
    });

    s.afegeixRuta("GET", QStringLiteral("valor.ics"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString t = parametreConsulta(p, QStringLiteral("t")).trimmed();
        if (t.isEmpty())
            return Resposta::error(400, QStringLiteral("Falta el paràmetre t"));
        Resposta r;
        r.tipus = "text/calendar; charset=utf-8";
        // Builds the full sheet for the account and then reads only the ticker, the name, the
        // events and their labels from it.
        r.cos = calendari(pantallaValor(*servidor, p.correu, t), servidor->ara());
        return r;
    });

    s.afegeixRuta("GET", QStringLiteral("api/comparables"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString t = parametreConsulta(p, QStringLiteral("t")).trimmed();
        const Mercats::Instrument *i = t.isEmpty() ? nullptr : instrumentDe(t);
        // A missing or unknown ticker gives a null `c`, the same answer as for a security without
        // peers, and not an error status.
        return Resposta::json(QJsonObject{
            {QStringLiteral("c"), i ? comparables(*i, servidor->ara().toSecsSinceEpoch()) : QJsonValue(QJsonValue::Null)}});
    });

    // The reading quotes the sheet's own figures.
    s.afegeixRuta("POST", QStringLiteral("api/valor-lectura"), Acces::Sessio, [servidor](const Peticio &p) {
        // The body may not parse to an object; that case and an empty `t` end in the same message.
        // Errors on this route travel as an `error` key in a JSON answer, unlike the 400 of the
        // sheet.
        const auto o = objecteDelCos(p.cos);
        const QString t = o ? o->value(QStringLiteral("t")).toString() : QString();
        if (t.isEmpty())
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Falta el valor.")}});
        const Mercats::Instrument *i = instrumentDe(t);
        if (!i || i->mena != QLatin1String("accio"))
            return Resposta::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("No hi ha prou dades per llegir.")}});
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        // Called with the same inputs as the sheet uses, so the ratio and the margin quoted match
        // those it shows for the same moment.
        const Xifres x = xifres(
            *i, diaries(*i, ara), Mercats::cotitza(*i, ara).preu, comptesDeFitxaValor(*i, servidor->ara()));
        return Resposta::json(
            QJsonObject{{QStringLiteral("lectura"), lectura(i->curt, x.per, x.margeExplotacio, servidor->ara())}});
    });
}
