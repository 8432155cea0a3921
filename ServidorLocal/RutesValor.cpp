// The data of the sheet blocks: the technical reading and the price history,
// both computed from the market model's candles (so the history is the
// chart's own bars), and a company's statements, whose last four quarters
// add up to the trailing-twelve-months figures.

#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"
#include "Sintetic.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using Mercats::Instrument;

double r2(double x)
{
    return Sintetic::arrodoneix(x, 2);
}

// The bar's time is read in UTC, so a bar gets the same date whatever time zone the server runs
// in.
QString diaDe(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t, QTimeZone::utc()).date().toString(Qt::ISODate);
}

bool esFons(const Instrument &i)
{
    return i.mena == QLatin1String("fons");
}

// Blank text gives a null pointer without a catalogue lookup; other text is trimmed and
// upper-cased first, so " aapl " is looked up as "AAPL". The routes test the result for null
// before they dereference it.
const Instrument *instrumentDe(const QString &t)
{
    return t.trimmed().isEmpty() ? nullptr : Mercats::cataleg().resol(t.trimmed().toUpper());
}

// The bars of a timeframe up to now, oldest first.
QList<Candle> barres(const Instrument &i, const QString &codi, qint64 ara, int maxim)
{
    const auto marc = Mercats::llegeixMarc(codi);
    // An unreadable timeframe code ends as an empty list, not an error. Callers handle that as no
    // data: tecnic falls under its minimum of bars and historial leaves out its summary.
    if (!marc)
        return {};
    return Mercats::veles(i, *marc, ara, ara, maxim).veles;
}

// ---- technical reading ----

QString lectura(double preu, std::optional<double> nivell)
{
    // A missing level, or a price exactly on it, votes neutral, so an average that can't be
    // computed leans to neither side. The indicators reuse this with a fixed level, such as 0 for
    // MACD or 50 for the stochastic.
    if (!nivell)
        return QStringLiteral("neutral");
    if (preu > *nivell)
        return QStringLiteral("alcista");
    if (preu < *nivell)
        return QStringLiteral("baixista");
    return QStringLiteral("neutral");
}

// Mean of the last n closes, or no value when there are fewer than n, which also keeps c.end() - n
// inside the list.
std::optional<double> mitjanaSimple(const QList<double> &c, int n)
{
    if (c.size() < n)
        return std::nullopt;
    // The 0.0 start makes the sum run in double; an integer 0 would truncate at each step.
    return std::accumulate(c.end() - n, c.end(), 0.0) / n;
}

// Starts from the simple mean of the first n closes, then folds in each later close with weight k.
// With n = 5, k is 1/3: a running value of 10 and a close of 13 give 13/3 + 10 * 2/3 = 11. The
// result depends on the whole list, so the number of bars fetched affects it slightly.
std::optional<double> mitjanaExp(const QList<double> &c, int n)
{
    if (c.size() < n)
        return std::nullopt;
    double e = std::accumulate(c.begin(), c.begin() + n, 0.0) / n;
    const double k = 2.0 / (n + 1);
    for (qsizetype i = n; i < c.size(); ++i)
        e = c.at(i) * k + e * (1 - k);
    return e;
}

// Wilder's RSI: the first n changes give plain average gains and losses, and each later change is
// blended in with weight 1/n. It needs n + 1 closes, since n changes lie between them, hence the
// <= in the guard.
std::optional<double> rsi(const QList<double> &c, int n)
{
    if (c.size() <= n)
        return std::nullopt;
    double puja = 0, baixa = 0;
    for (int i = 1; i <= n; ++i) {
        // Both sums hold positive sizes; a zero change goes to the losing side, where it adds
        // nothing.
        const double d = c.at(i) - c.at(i - 1);
        (d > 0 ? puja : baixa) += std::fabs(d);
    }
    puja /= n;
    baixa /= n;
    for (qsizetype i = n + 1; i < c.size(); ++i) {
        const double d = c.at(i) - c.at(i - 1);
        puja = (puja * (n - 1) + std::max(d, 0.0)) / n;
        baixa = (baixa * (n - 1) + std::max(-d, 0.0)) / n;
    }
    // With no losses the quotient would divide by zero, so the result is fixed at 100. Otherwise
    // an average gain of 1 against an average loss of 0.5 gives 100 - 100 / 3, about 66.67.
    return baixa == 0 ? 100.0 : 100 - 100 / (1 + puja / baixa);
}

// Turns a list of readings into counts and one verdict. The lists hold plain readings, and
// whatever contains neither "alcista" nor "baixista", such as "sobrecomprat" or "sobrevenut",
// counts as neutral.
QJsonObject recompteDe(const QList<QString> &lectures)
{
    qint64 a = 0, b = 0, n = 0;
    for (const QString &l : lectures)
        (l.contains(QLatin1String("alcista")) ? a : l.contains(QLatin1String("baixista")) ? b : n) += 1;
    QString to = QStringLiteral("neutral");
    // The strong verdict needs at least twice the opposing votes plus the neutral ones. With 7 up,
    // 2 down and 3 neutral the bar is 2 * 2 + 3 = 7, so it is strong; one more neutral raises it
    // to 8 and the verdict is plain "alcista". Equal counts stay neutral.
    if (a > b)
        to = a >= 2 * b + n ? QStringLiteral("fortament alcista") : QStringLiteral("alcista");
    else if (b > a)
        to = b >= 2 * a + n ? QStringLiteral("fortament baixista") : QStringLiteral("baixista");
    return {{"alcista", a}, {"baixista", b}, {"neutral", n}, {"to", to}};
}

QJsonObject tecnic(const Instrument &i, const QString &marc, qint64 ara)
{
    // Funds get no intraday timeframes. The list is also sent back in the reply, so the client can
    // offer just the ones that work for this instrument.
    const QStringList marcs = esFons(i) ? QStringList{"1D", "1W", "1M"} : QStringList{"1h", "4h", "1D", "1W", "1M"};
    QJsonObject resposta{{"marc", marc}, {"marcs", QJsonArray::fromStringList(marcs)}};
    const QList<Candle> v = marcs.contains(marc) ? barres(i, marc, ara, 400) : QList<Candle>{};
    // Thirty bars is more than the fixed look-backs below need: 26 closes for the slow MACD
    // average, 15 for RSI, and the bar before the last 14 for ATR. Lowering it under 26 would
    // leave MACD empty, and under 15 the ATR loop would index before the start of the list.
    if (v.size() < 30) {
        resposta.insert("r", QJsonObject{{"buit", true}});
        // The error text goes out just for an unsupported timeframe; an instrument with too little
        // history gets "buit" alone.
        if (!marcs.contains(marc))
            resposta.insert("error", QStringLiteral("Aquest marc no està disponible per a aquest valor."));
        return resposta;
    }
    QList<double> tancaments;
    for (const Candle &c : v)
        tancaments.append(c.close);
    const double preu = tancaments.last();

    QList<QString> lecturesMitjanes;
    QJsonArray mitjanes;
    for (int n : {5, 10, 20, 50, 100, 200}) {
        const auto s = mitjanaSimple(tancaments, n);
        const auto e = mitjanaExp(tancaments, n);
        // Both averages need the same n closes, so a missing simple one means the exponential one
        // is missing too. Lengths longer than the history get no row and cast no vote.
        if (!s)
            continue;
        const QString ls = lectura(preu, s);
        const QString le = lectura(preu, e);
        lecturesMitjanes << ls << le;
        mitjanes.append(QJsonObject{{"n", n}, {"simple", r2(*s)}, {"lectura_s", ls},
            {"exp", e ? QJsonValue(r2(*e)) : QJsonValue()}, {"lectura_e", le}});
    }

    QList<QString> lecturesIndicadors;
    QJsonArray indicadors;
    // Adds the vote and the visible row in one step, so the tally and the table can't drift apart.
    // A missing value is sent as JSON null, with whatever reading the caller passes.
    auto indicador = [&](const QString &nom, std::optional<double> valor, const QString &l) {
        lecturesIndicadors << l;
        indicadors.append(
            QJsonObject{{"nom", nom}, {"valor", valor ? QJsonValue(r2(*valor)) : QJsonValue()}, {"lectura", l}});
    };
    const auto r = rsi(tancaments, 14);
    // The extremes are tested before the 55 and 45 bounds, because 72 would also pass the > 55
    // test. So 72 reads "sobrecomprat" and votes neutral, 60 reads "alcista", and 45 to 55 is
    // neutral.
    indicador(QStringLiteral("RSI (14)"), r,
        !r ? QStringLiteral("neutral")
           : *r > 70 ? QStringLiteral("sobrecomprat")
           : *r < 30 ? QStringLiteral("sobrevenut")
           : *r > 55 ? QStringLiteral("alcista")
           : *r < 45 ? QStringLiteral("baixista")
                     : QStringLiteral("neutral"));
    const auto e12 = mitjanaExp(tancaments, 12);
    const auto e26 = mitjanaExp(tancaments, 26);
    const std::optional<double> macd = e12 && e26 ? std::optional<double>(*e12 - *e26) : std::nullopt;
    // A missing MACD is compared as 0 against 0, which reads neutral, while the row itself still
    // shows null.
    indicador(QStringLiteral("MACD (12, 26)"), macd, lectura(macd.value_or(0), 0.0));
    {
        const qsizetype n = 14;
        // Seeding from the last bar is harmless, as that bar is inside the 14-bar window scanned
        // next.
        double alt = v.last().high, baix = v.last().low;
        for (qsizetype k = v.size() - n; k < v.size(); ++k) {
            alt = std::max(alt, v.at(k).high);
            baix = std::min(baix, v.at(k).low);
        }
        // Where the close sits in the 14-bar range: a high of 110, a low of 100 and a close of 109
        // give 90. A flat range would divide by zero and takes the middle value, 50, which reads
        // neutral.
        const double estoc = alt > baix ? (preu - baix) / (alt - baix) * 100 : 50;
        indicador(QStringLiteral("Estocàstic %K (14)"), estoc,
            estoc > 80 ? QStringLiteral("sobrecomprat")
            : estoc < 20 ? QStringLiteral("sobrevenut")
                         : lectura(estoc, 50.0));
        // Williams %R over the same window is the stochastic shifted down by 100, so 90 becomes
        // -10. Its reading has no extreme zones: at 90 the stochastic row says "sobrecomprat"
        // while this one says "alcista" and does cast an upward vote.
        indicador(QStringLiteral("Williams %R (14)"), estoc - 100, lectura(estoc, 50.0));
    }
    // The last close is at size - 1, so size - 11 is exactly ten bars earlier.
    const double moment = preu - tancaments.at(tancaments.size() - 11);
    indicador(QStringLiteral("Moment (10)"), moment, lectura(moment, 0.0));
    {
        double atr = 0;
        // True range counts gaps as well as the bar's own span. After a close of 100, a bar from
        // 104 to 106 measures max(2, 6, 4) = 6. The plain mean of 14 of them has no direction, so
        // its reading is fixed to neutral.
        for (qsizetype k = v.size() - 14; k < v.size(); ++k)
            atr += std::max({v.at(k).high - v.at(k).low, std::fabs(v.at(k).high - v.at(k - 1).close),
                std::fabs(v.at(k).low - v.at(k - 1).close)});
        indicador(QStringLiteral("ATR (14)"), atr / 14, QStringLiteral("neutral"));
    }

    // Pivots of the previous bar.
    const Candle &a = v.at(v.size() - 2);
    // For a bar with high 110, low 100 and close 105, p is 105 and rang is 10; the classic S1 and
    // R1 then come out at 100 and 110.
    const double p = (a.high + a.low + a.close) / 3;
    const double rang = a.high - a.low;
    // The seven values must arrive in the order of claus, from S3 up to R3, since they are matched
    // to keys by position alone.
    auto pivot = [](const QString &metode, std::array<double, 7> n) {
        QJsonObject o{{"metode", metode}};
        static const char *const claus[7] = {"S3", "S2", "S1", "P", "R1", "R2", "R3"};
        for (int k = 0; k < 7; ++k)
            o.insert(QLatin1String(claus[k]), r2(n[k]));
        return o;
    };
    // Fibonacci spaces its levels around P, whereas Camarilla spaces them around the close and
    // takes just its middle column from p.
    QJsonArray pivots{
        pivot(QStringLiteral("Clàssic"),
            {p - 2 * rang - (p - a.low), p - rang, 2 * p - a.high, p, 2 * p - a.low, p + rang, a.high + 2 * (p - a.low)}),
        pivot(QStringLiteral("Fibonacci"),
            {p - rang, p - 0.618 * rang, p - 0.382 * rang, p, p + 0.382 * rang, p + 0.618 * rang, p + rang}),
        pivot(QStringLiteral("Camarilla"),
            {a.close - rang * 1.1 / 4, a.close - rang * 1.1 / 6, a.close - rang * 1.1 / 12, p,
                a.close + rang * 1.1 / 12, a.close + rang * 1.1 / 6, a.close + rang * 1.1 / 4}),
    };
    // Woodie's method has no third level: a row without S3 and R3.
    {
        // The close weighs double here, so this pivot differs from p unless the close sits midway
        // between high and low: 110, 100 and 108 give 106.5 against 106.
        const double pw = (a.high + a.low + 2 * a.close) / 4;
        pivots.append(QJsonObject{{"metode", QStringLiteral("Woodie")}, {"S2", r2(pw - rang)},
            {"S1", r2(2 * pw - a.high)}, {"P", r2(pw)}, {"R1", r2(2 * pw - a.low)}, {"R2", r2(pw + rang)}});
    }

    QJsonArray patrons;
    // Walks the last 12 bars from the newest back, stopping at index 1 at the latest because each
    // bar is compared with the one before it.
    for (qsizetype k = v.size() - 1; k >= std::max<qsizetype>(1, v.size() - 12); --k) {
        const Candle &c = v.at(k);
        const Candle &b = v.at(k - 1);
        const double cos = std::fabs(c.close - c.open);
        const double ombra = c.high - c.low;
        // Age in bars: 0 is the latest bar, 1 the one before.
        const qint64 fa = v.size() - 1 - k;
        // The tests form one chain, so a bar yields at most one pattern and the order sets
        // priority. A doji has a body under 8% of its range: below 0.8 on a 10-point bar. An
        // engulfing body must strictly pass both ends of the previous, opposite body. The hammer
        // looks at shadows alone, whatever the colour: open 108, close 109, high 109.5, low 100
        // has a body of 1, a lower shadow of 8 and an upper one of 0.5, so it matches.
        if (ombra > 0 && cos < 0.08 * ombra)
            patrons.append(QJsonObject{{"nom", QStringLiteral("Doji")}, {"sentit", QStringLiteral("neutral")},
                {"fiabilitat", 1}, {"fa", fa}});
        else if (c.close > c.open && b.close < b.open && c.close > b.open && c.open < b.close)
            patrons.append(QJsonObject{{"nom", QStringLiteral("Engolidora alcista")},
                {"sentit", QStringLiteral("alcista")}, {"fiabilitat", 3}, {"fa", fa}});
        else if (c.close < c.open && b.close > b.open && c.open > b.close && c.close < b.open)
            patrons.append(QJsonObject{{"nom", QStringLiteral("Engolidora baixista")},
                {"sentit", QStringLiteral("baixista")}, {"fiabilitat", 3}, {"fa", fa}});
        else if (ombra > 0 && std::min(c.open, c.close) - c.low > 2 * cos && c.high - std::max(c.open, c.close) < cos)
            patrons.append(QJsonObject{{"nom", QStringLiteral("Martell")}, {"sentit", QStringLiteral("alcista")},
                {"fiabilitat", 2}, {"fa", fa}});
    }

    // The total is recounted over both lists joined, not derived from the two partial verdicts.
    resposta.insert("r",
        QJsonObject{{"buit", false}, {"mitjanes", mitjanes}, {"indicadors", indicadors}, {"pivots", pivots},
            {"patrons", patrons},
            {"recompte",
                QJsonObject{{"total", recompteDe(lecturesMitjanes + lecturesIndicadors)},
                    {"mitjanes", recompteDe(lecturesMitjanes)}, {"indicadors", recompteDe(lecturesIndicadors)}}}});
    return resposta;
}

// ---- price history ----

int barresHistorial(const QString &marc)
{
    if (marc == QLatin1String("1D"))
        return 2520;
    if (marc == QLatin1String("1W"))
        return 520;
    // Covers "1M" and any other code; the history route lets through just the three it knows. 120
    // monthly bars are ten years, and 520 weekly ones come to nearly the same span.
    return 120;
}

QJsonObject historial(const Instrument &i, const QString &marc, qint64 ara)
{
    const QList<Candle> v = barres(i, marc, ara, barresHistorial(marc));
    const bool nomesTancament = esFons(i); // a fund publishes one value a day
    QJsonArray files;
    // The infinities let the first bar set both extremes. They never reach the reply, because the
    // summary is written only when there are bars.
    double maxim = -INFINITY, minim = INFINITY, suma = 0;
    // Newest first, as the backend lists them.
    for (qsizetype k = v.size() - 1; k >= 0; --k) {
        const Candle &c = v.at(k);
        QJsonObject f{{"dia", diaDe(c.time)}, {"close", c.close}};
        // A fund's row repeats the close in the other price fields and carries no volume, so the
        // rows keep the same price keys for every kind of instrument.
        if (nomesTancament) {
            f.insert("open", c.close);
            f.insert("high", c.close);
            f.insert("low", c.close);
        } else {
            f.insert("open", c.open);
            f.insert("high", c.high);
            f.insert("low", c.low);
            f.insert("volume", std::round(c.volume));
        }
        // The list is oldest first, so k - 1 is the preceding bar even though the loop runs
        // backwards. The oldest row, or one after a zero close, has no "canvi" key at all.
        if (k > 0 && v.at(k - 1).close != 0)
            f.insert("canvi", r2((c.close / v.at(k - 1).close - 1) * 100));
        files.append(f);
        // For funds the extremes come from closes too, so the summary agrees with the rows shown.
        maxim = std::max(maxim, nomesTancament ? c.close : c.high);
        minim = std::min(minim, nomesTancament ? c.close : c.low);
        suma += c.close;
    }
    QJsonObject h{{"files", files}, {"nomes_tancament", nomesTancament}};
    if (!v.isEmpty()) {
        QJsonObject resum{{"maxim", maxim}, {"minim", minim}, {"diferencia", r2(maxim - minim)},
            {"mitjana", r2(suma / double(v.size()))}, {"des_de", diaDe(v.first().time)}, {"fins", diaDe(v.last().time)}};
        // Change from the oldest close to the newest, so the oldest bar's own move is not part of
        // it.
        if (v.first().close != 0)
            resum.insert("canvi", r2((v.last().close / v.first().close - 1) * 100));
        h.insert("resum", resum);
    }
    return {{"marc", marc}, {"h", h}};
}

// ---- financial statements ----

// One period's statements, built so that they add up: gross margin is
// revenue less cost, operating income the margin less expenses, and so on.
struct Periode {
    // Figures by line name. An absent key means the line was not reported and reaches the tables
    // as null, which is different from a stored 0.
    QMap<QString, double> v;
};

// `costExtra`: the company's own share of revenue that its cost of sales
// takes above or below the usual, the same in every period.
Periode periode(Sintetic &g, double ingressos, double accions, double mida, double costExtra)
{
    Periode p;
    // The generator is shared by the company's periods, so adding, removing or reordering a draw
    // below may change later figures as well as the one edited.
    auto &v = p.v;
    auto rodo = [](double x) { return std::round(x); };
    // Amounts are rounded before the subtotals are taken from them, so the subtotals match the
    // displayed lines to the unit.
    v["ingressos"] = rodo(ingressos);
    // costExtra shifts the whole band: 0.10 makes sales cost 62% to 72% of revenue.
    v["cost_vendes"] = rodo(ingressos * (g.entre(0.52, 0.62) + costExtra));
    v["marge_brut"] = v["ingressos"] - v["cost_vendes"];
    v["recerca"] = rodo(ingressos * g.entre(0.05, 0.08));
    v["comercials"] = rodo(ingressos * g.entre(0.06, 0.09));
    v["explotacio"] = v["marge_brut"] - v["recerca"] - v["comercials"];
    v["interessos"] = rodo(ingressos * g.entre(0.005, 0.015));
    // The tax follows the sign of the pre-tax result: a loss of 100 gives a tax of -18 and a net
    // loss of 82.
    v["impostos"] = rodo((v["explotacio"] - v["interessos"]) * 0.18);
    v["benefici"] = v["explotacio"] - v["interessos"] - v["impostos"];
    v["accions"] = rodo(accions);
    // Divides by the share count passed in, which must not be zero.
    v["bpa"] = r2(v["benefici"] / accions);
    // Balance lines hang from mida, not from the period's revenue, so a quarter can have a
    // full-sized balance sheet.
    v["actiu"] = rodo(mida * g.entre(1.1, 1.3));
    v["actiu_corrent"] = rodo(v["actiu"] * g.entre(0.3, 0.4));
    v["caixa"] = rodo(v["actiu_corrent"] * g.entre(0.3, 0.5));
    v["existencies"] = rodo(v["actiu_corrent"] * g.entre(0.05, 0.12));
    // Liabilities stay at 75% of assets or less, which keeps equity positive. Likewise the shares
    // for current and long-term debt add up to less than the whole.
    v["passiu"] = rodo(v["actiu"] * g.entre(0.55, 0.75));
    v["passiu_corrent"] = rodo(v["passiu"] * g.entre(0.35, 0.5));
    v["deute_llarg"] = rodo(v["passiu"] * g.entre(0.3, 0.45));
    v["fons_propis"] = v["actiu"] - v["passiu"];
    v["caixa_explotacio"] = rodo(v["benefici"] * g.entre(1.05, 1.3));
    // Money going out is stored as negative; ratiosDe relies on that sign for free cash flow and
    // payout.
    v["inversio"] = -rodo(ingressos * g.entre(0.03, 0.06));
    // A loss pays out nothing.
    v["dividends"] = -rodo(std::max(0.0, v["benefici"]) * g.entre(0.15, 0.3));
    v["recompres"] = -rodo(std::max(0.0, v["benefici"]) * g.entre(0.3, 0.6));
    return p;
}

// The flow lines of a period (a year is the sum of its quarters); the
// others are balances at the period's end.
const QStringList &fluxos()
{
    // The trailing-twelve-months code sums the names listed here and takes the last quarter's
    // value for the rest. A new flow line missing from this list would show one quarter instead of
    // four. "accions" is left out on purpose of that rule: share counts must not be added up.
    static const QStringList f{"ingressos", "cost_vendes", "marge_brut", "recerca", "comercials", "explotacio",
        "interessos", "impostos", "benefici", "bpa", "caixa_explotacio", "inversio", "dividends", "recompres"};
    return f;
}

// Ratios of one period, in percent except "liquiditat". Without a previous period the two growth
// ratios are empty, and a zero denominator also gives an empty value.
QMap<QString, std::optional<double>> ratiosDe(const Periode &p, const Periode *abans)
{
    // Through the const reference a missing key reads as 0 and is not inserted into the map.
    const auto &v = p.v;
    auto pct = [](double a, double b) { return b != 0 ? std::optional<double>(r2(a / b * 100)) : std::nullopt; };
    QMap<QString, std::optional<double>> r;
    r["marge_brut"] = pct(v["marge_brut"], v["ingressos"]);
    r["marge_explotacio"] = pct(v["explotacio"], v["ingressos"]);
    r["marge_net"] = pct(v["benefici"], v["ingressos"]);
    r["roe"] = pct(v["benefici"], v["fons_propis"]);
    r["roa"] = pct(v["benefici"], v["actiu"]);
    r["creix_ingressos"] = abans ? pct(v["ingressos"] - abans->v["ingressos"], abans->v["ingressos"]) : std::nullopt;
    // The absolute value keeps the sign meaningful after a loss: from -2 to -1 is 1 / 2, a rise of
    // 50%, where dividing by -2 would show a fall.
    r["creix_bpa"] = abans ? pct(v["bpa"] - abans->v["bpa"], std::fabs(abans->v["bpa"])) : std::nullopt;
    // Investment is negative, so adding it subtracts the spending from operating cash.
    r["marge_lliure"] = pct(v["caixa_explotacio"] + v["inversio"], v["ingressos"]);
    r["liquiditat"] = v["passiu_corrent"] != 0 ? std::optional<double>(r2(v["actiu_corrent"] / v["passiu_corrent"]))
                                               : std::nullopt;
    r["deute_fons"] = pct(v["deute_llarg"], v["fons_propis"]);
    r["repartiment"] = pct(-v["dividends"], v["benefici"]);
    return r;
}

QJsonValue opcional(std::optional<double> x)
{
    return x ? QJsonValue(*x) : QJsonValue();
}

// Columns of periods as the reply's tables: key -> one value per period.
QJsonObject taula(const QList<QMap<QString, std::optional<double>>> &periodes)
{
    QJsonObject t;
    if (periodes.isEmpty())
        return t;
    // The first period's keys decide the rows, so each column has to carry the full set of keys,
    // with empty values where a figure is missing.
    for (auto it = periodes.first().begin(); it != periodes.first().end(); ++it) {
        QJsonArray fila;
        for (const auto &p : periodes)
            fila.append(opcional(p.value(it.key())));
        t.insert(it.key(), fila);
    }
    return t;
}

QJsonObject financers(const Instrument &i, const QDate &avui)
{
    // Other instruments get an empty "f" and no "ind", which callers can tell apart from an
    // unknown symbol.
    if (!Mercats::esBorsa(i) || i.mena != QLatin1String("accio"))
        return {{"f", QJsonObject{}}};
    Sintetic g(QStringLiteral("financers|") + i.simbol);
    // The company's own profile, the same in every period: how costly its
    // sales are, and the earnings multiple the market pays for it, from which
    // its revenue follows (a thin margin goes with a low price to sales). So
    // margins, the odd loss and P/E ratios spread as across a real index (the
    // screener ranks and filters on them).
    Sintetic perfil(QStringLiteral("financers-perfil|") + i.simbol);
    const double costExtra = perfil.entre(-0.14, 0.26);
    // Expected net margin from the middle of the ranges in periode: 1 - 0.57 - 0.065 - 0.075 -
    // 0.01 = 0.28 before the company's extra cost, times 0.82 after the 18% tax. An extra cost of
    // 0 gives about 0.23; at 0.26 the formula gives 0.016 and the floor of 0.02 applies. Change
    // those ranges and this line must follow.
    const double margeEsperat = std::max(0.02, 0.82 * (0.28 - costExtra));
    // Drawn on a log scale so high multiples don't dominate: the middle of the range is the square
    // root of 9 * 45, about 20, not 27.
    const double perEsperat = std::exp(perfil.entre(std::log(9.0), std::log(45.0)));
    // Price to sales is margin times earnings multiple: 0.23 * 20 = 4.6, so a market value of 46
    // billion implies revenue of 10 billion. The clamp bounds extreme pairs.
    const double vegadesVendes = std::clamp(margeEsperat * perEsperat, 0.3, 12.0);
    // The catalogue's share count and market value win; the draws are fallbacks for when they are
    // not positive.
    const double accions0 = i.accions > 0 ? i.accions : g.entre(2e8, 5e9);
    const double ingressosAra = i.capitalitzacio > 0 ? i.capitalitzacio / vegadesVendes : g.entre(2e9, 8e10);
    const int darrerAny = avui.year() - 1;

    // Ten fiscal years, oldest first, ending 31 December; revenue grows
    // towards today's size and the share count falls with buybacks.
    QStringList anys;
    QList<Periode> periodesAny;
    const double creixement = g.entre(0.03, 0.12);
    for (int k = 0; k < 10; ++k) {
        const int any = darrerAny - 9 + k;
        anys << QStringLiteral("%1-12-31").arg(any);
        // The exponent runs from -9 to 0, so the last year lands on today's size, give or take 4%.
        // At 10% growth the year before is scaled by 1 / 1.1, about 0.91.
        const double escala = std::pow(1 + creixement, k - 9) * g.entre(0.96, 1.04);
        // The share count starts 9% above today's and falls by one point a year to reach it in the
        // last one.
        periodesAny.append(periode(
            g, ingressosAra * escala, accions0 * (1 + 0.01 * (9 - k)), ingressosAra * 0.6 * escala, costExtra));
    }
    // The oldest years were filed without a research line.
    for (int k = 0; k < 2; ++k)
        periodesAny[k].v.remove("recerca");

    // Builds either the statement table or the ratio table. In ratio mode claus is ignored and
    // each period is compared with the one before it in the list, so the oldest has no growth
    // figures.
    auto filesDe = [](const QList<Periode> &ps, const QStringList &claus, bool ratis) {
        QList<QMap<QString, std::optional<double>>> columnes;
        for (qsizetype k = 0; k < ps.size(); ++k) {
            if (ratis) {
                columnes.append(ratiosDe(ps.at(k), k > 0 ? &ps.at(k - 1) : nullptr));
            } else {
                QMap<QString, std::optional<double>> c;
                for (const QString &clau : claus)
                    c.insert(clau, ps.at(k).v.contains(clau) ? std::optional<double>(ps.at(k).v.value(clau)) : std::nullopt);
                columnes.append(c);
            }
        }
        return taula(columnes);
    };
    QStringList claus = periodesAny.last().v.keys();
    claus.append("recerca");
    claus.removeDuplicates();

    // Eight quarters, oldest first, the last ending at the last quarter
    // closed before today.
    QDate finalTrimestre(avui.year(), ((avui.month() - 1) / 3) * 3 + 1, 1);
    // The day before the current quarter starts: 20 May gives 1 April, then 31 March. In January
    // it falls on 31 December of the year before.
    finalTrimestre = finalTrimestre.addDays(-1);
    QStringList trimestres;
    QList<Periode> periodesTrim;
    for (int k = 7; k >= 0; --k) {
        // addMonths keeps the day number, so 30 June less three months is 30 March. Going to the
        // first of that month, one month on and one day back restores the true month end, 31
        // March.
        const QDate fi = QDate(finalTrimestre.addMonths(-3 * k).year(), finalTrimestre.addMonths(-3 * k).month(), 1)
                             .addMonths(1)
                             .addDays(-1);
        trimestres << fi.toString(Qt::ISODate);
        // Each step back is a quarter of a year of growth; the 4.0 avoids integer division, which
        // would flatten the exponent to whole years.
        const double escala = std::pow(1 + creixement, -k / 4.0) * g.entre(0.93, 1.07);
        // Revenue is a quarter of the yearly figure, while the balance size stays at the yearly
        // scale.
        periodesTrim.append(
            periode(g, ingressosAra / 4 * escala, accions0, ingressosAra * 0.6 * escala, costExtra));
    }

    // Twelve months: the flows of the last four quarters added up, the
    // balances of the last one.
    QJsonObject ttm;
    Periode dotze;
    for (const QString &clau : claus) {
        if (fluxos().contains(clau)) {
            double s = 0;
            for (qsizetype k = periodesTrim.size() - 4; k < periodesTrim.size(); ++k)
                s += periodesTrim.at(k).v.value(clau);
            // Quarterly earnings per share are already in cents; rounding again removes
            // floating-point residue from the sum.
            dotze.v[clau] = clau == QLatin1String("bpa") ? r2(s) : s;
        } else {
            dotze.v[clau] = periodesTrim.last().v.value(clau);
        }
        ttm.insert(clau, dotze.v[clau]);
    }
    ttm.insert("fins", trimestres.last());
    QJsonObject ttmRatios;
    // There is no earlier twelve-month period to compare with, so the growth ratios go out as
    // null.
    const auto rd = ratiosDe(dotze, nullptr);
    for (auto it = rd.begin(); it != rd.end(); ++it)
        ttmRatios.insert(it.key(), opcional(it.value()));

    QJsonObject f{{"anys", QJsonArray::fromStringList(anys)}, {"divisa", i.moneda.isEmpty() ? "USD" : i.moneda},
        {"files", filesDe(periodesAny, claus, false)}, {"ratios", filesDe(periodesAny, {}, true)},
        {"trimestres",
            QJsonObject{{"anys", QJsonArray::fromStringList(trimestres)}, {"files", filesDe(periodesTrim, claus, false)},
                {"ratios", filesDe(periodesTrim, {}, true)}}},
        {"ttm", ttm}, {"ttm_ratios", ttmRatios}};
    // Seeded by the industry's name rather than the symbol, so companies of one industry share the
    // same reference figures. They are drawn directly, not averaged from the companies'
    // statements.
    Sintetic gi(QStringLiteral("industria|") + i.industria);
    const QJsonObject ind{{"nom", i.industria.isEmpty() ? QStringLiteral("Programari") : i.industria},
        {"nivell", QStringLiteral("indústria")}, {"any", darrerAny}, {"n", 8 + qint64(gi.seguent() % 40)},
        {"marge_brut", r2(gi.entre(30, 60))}, {"marge_explotacio", r2(gi.entre(10, 30))},
        {"marge_net", r2(gi.entre(8, 22))}, {"roe", r2(gi.entre(10, 35))}, {"roa", r2(gi.entre(4, 14))},
        {"marge_lliure", r2(gi.entre(8, 25))}, {"liquiditat", r2(gi.entre(0.9, 2.2))},
        {"deute_fons", r2(gi.entre(20, 120))}, {"repartiment", r2(gi.entre(10, 50))}};
    return {{"f", f}, {"ind", ind}};
}

} // namespace

// Gives code outside this unit the same reply as the route, provided it passes the same date; the
// route uses New York's.
QJsonObject financersLocals(const Mercats::Instrument &i, const QDate &avui)
{
    return financers(i, avui);
}

void registraRutesValor(ServidorLocal &s)
{
    // The handlers outlive this call and keep a copy of the pointer, so the server must live as
    // long as its routes. They ask it for the time on each request.
    ServidorLocal *servidor = &s;

    s.afegeixRuta("GET", QStringLiteral("api/tecnic"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString t = parametreConsulta(p, QStringLiteral("t"));
        // The default applies when the parameter is absent; one present but empty is passed on and
        // fails the timeframe check in tecnic.
        const QString marc = p.consulta.hasQueryItem(QStringLiteral("marc"))
            ? parametreConsulta(p, QStringLiteral("marc"))
            : QStringLiteral("1D");
        const Instrument *i = instrumentDe(t);
        if (!i)
            return Resposta::json(QJsonObject{{"marc", marc}, {"error", QStringLiteral("Símbol desconegut")},
                {"r", QJsonObject{{"buit", true}}}});
        return Resposta::json(tecnic(*i, marc, servidor->ara().toSecsSinceEpoch()));
    });

    s.afegeixRuta("GET", QStringLiteral("api/historial"), Acces::Sessio, [servidor](const Peticio &p) {
        const QString t = parametreConsulta(p, QStringLiteral("t"));
        const QString marc = p.consulta.hasQueryItem(QStringLiteral("marc"))
            ? parametreConsulta(p, QStringLiteral("marc"))
            : QStringLiteral("1D");
        // Checked before the symbol, so a bad interval gets a 400 even when the symbol is unknown
        // too. An unknown symbol keeps the usual reply shape, with an empty list and an error
        // text.
        if (marc != QLatin1String("1D") && marc != QLatin1String("1W") && marc != QLatin1String("1M"))
            return Resposta::error(400, QStringLiteral("Interval desconegut"));
        const Instrument *i = instrumentDe(t);
        if (!i)
            return Resposta::json(QJsonObject{{"marc", marc}, {"error", QStringLiteral("Símbol desconegut")},
                {"h", QJsonObject{{"files", QJsonArray{}}}}});
        return Resposta::json(historial(*i, marc, servidor->ara().toSecsSinceEpoch()));
    });

    s.afegeixRuta("GET", QStringLiteral("api/financers"), Acces::Sessio, [servidor](const Peticio &p) {
        const Instrument *i = instrumentDe(parametreConsulta(p, QStringLiteral("t")));
        if (!i)
            return Resposta::error(404, QStringLiteral("Símbol desconegut"));
        // The day is New York's, which decides the last closed quarter: at 02:00 UTC on 1 April it
        // is still 31 March there, so the latest quarter shown ends on 31 December.
        const QDate avui = servidor->ara().toTimeZone(QTimeZone("America/New_York")).date();
        return Resposta::json(financers(*i, avui));
    });
}
