// The stand-in's forex ("forex"), liquidation map ("liquidacions"),
// commodities ("materies") and crypto-asset sheet ("cripto-fitxa")
// records, drawn from the market catalogue and its price path so that their
// prices match the quotes, the streams and the charts.
//
// Data switches (setInterruptor):
//   "forex.incompleta" = "1"   the matrix lacks a currency and says so
//   "liquidacions.error" = "1" the backend reports a problem in a valid reply
//   "liquidacions.oi_ok" = "0" open interest was missing for the period
//   "liquidacions.fora_pct" = x the share of volume outside the grid

#include "Mercats.h"
#include "Rutes.h"
#include "RutesFitxaValor.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// ---- forex ----

const char *const codisForex[] = {"USD", "EUR", "JPY", "GBP", "CHF", "AUD", "CAD", "NZD"};

// Builds the logo path from the lower-cased code, so "USD" gives "/api/imatge/logos/usd.png". The
// path has no host.
QString logoMoneda(const QString &codi)
{
    return QStringLiteral("/api/imatge/logos/%1.png").arg(codi.toLower());
}

// Dollars per unit of a currency at `t`, from the catalogue's dollar pairs,
// so that every cross agrees with them.
double dolars(const QString &codi, qint64 t)
{
    // The dollar is the unit of account, so it is worth exactly 1 at any time and needs no
    // catalogue entry.
    if (codi == QLatin1String("USD"))
        return 1;
    // The direct pair is tried first, then the inverse one. With USDJPY at 150, the inverse branch
    // gives 1/150, about 0.00667 dollars per yen.
    if (const Mercats::Instrument *i = Mercats::busca(QStringLiteral("FX:") + codi + QStringLiteral("USD")))
        return Mercats::preu(*i, t);
    if (const Mercats::Instrument *i = Mercats::busca(QStringLiteral("FX:USD") + codi))
        return 1 / Mercats::preu(*i, t);
    // Not quoted against the dollar in the catalogue: a steady synthetic level.
    Sintetic g(QStringLiteral("forex|") + codi);
    // The base level comes from a generator seeded with the code, so only the sine depends on `t`.
    // It moves the level by at most 0.3% either way, which keeps the result well above zero for
    // the division in taxa().
    return g.entre(0.5, 0.8) * (1 + 0.003 * std::sin(double(t) / 7200.0));
}

// Units of `contra` per unit of `base`, crossed through the dollar. With EUR at 1.10 dollars and
// JPY at 1/150, EURJPY is 1.10 × 150 = 165. A currency against itself gives 1.
double taxa(const QString &base, const QString &contra, qint64 t)
{
    return dolars(base, t) / dolars(contra, t);
}

// Builds the record of one pair: the price at `ara`, its change since midnight UTC, and the day's
// samples with their extremes. `ara` is in seconds since the epoch.
QJsonObject parell(const QString &base, const QString &contra, qint64 ara)
{
    const QString p = base + contra;
    // Prices are rounded to 3 places against the yen and 5 otherwise. The record's "decimals"
    // field is one less, 2 or 4, so a reader showing that many places drops the last digit.
    const int decimals = contra == QLatin1String("JPY") ? 3 : 5;
    const auto arrod = [decimals](double x) { return Sintetic::arrodoneix(x, decimals); };
    // The day starts at 00:00 UTC for the stand-in's currencies.
    const qint64 inici = ara - ara % 86400;
    const double preu = taxa(base, contra, ara);
    // The reference price is the rate at midnight UTC, not a stored close. Exactly at midnight it
    // equals the current price, and both "canvi" and "moviment" are 0.
    const double anterior = taxa(base, contra, inici);
    double maxim = std::max(preu, anterior), minim = std::min(preu, anterior);
    QJsonArray punts;
    // Both ends are included, so there are 25 points: k = 0 is midnight and k = 24 is exactly
    // `ara`. At 06:00 UTC 21600 seconds have passed and the points are 900 seconds apart.
    // Multiplying before dividing keeps the integer division from losing the step early in the
    // day.
    for (int k = 0; k <= 24; ++k) {
        const qint64 t = inici + (ara - inici) * k / 24;
        const double x = taxa(base, contra, t);
        // The extremes are tracked on unrounded rates and rounded only on output. They cover the
        // sampled points, so a peak between two samples does not show.
        maxim = std::max(maxim, x);
        minim = std::min(minim, x);
        punts.append(arrod(x));
    }
    // "canvi" is a percentage taken from the unrounded rates, while "moviment" is the same move in
    // price units. From 1.0945 to 1.1 they are 0.503 and 0.0055.
    QJsonObject o{{QStringLiteral("parell"), p}, {QStringLiteral("base"), base},
        {QStringLiteral("contra"), contra}, {QStringLiteral("yahoo"), p + QStringLiteral("=X")},
        {QStringLiteral("logo_base"), logoMoneda(base)}, {QStringLiteral("logo_contra"), logoMoneda(contra)},
        {QStringLiteral("nom"), base + QLatin1Char('/') + contra}, {QStringLiteral("preu"), arrod(preu)},
        {QStringLiteral("anterior"), arrod(anterior)}, {QStringLiteral("decimals"), decimals - 1},
        {QStringLiteral("canvi"), Sintetic::arrodoneix((preu / anterior - 1) * 100, 3)},
        {QStringLiteral("max"), arrod(maxim)}, {QStringLiteral("min"), arrod(minim)},
        {QStringLiteral("moviment"), arrod(preu - anterior)}, {QStringLiteral("punts"), punts}};
    // The one stale quote of the demo.
    if (p == QLatin1String("USDCHF"))
        o.insert(QStringLiteral("vell"), true);
    return o;
}

// Gathers the whole forex screen for a single instant: the pair lists, the matrix of rates and the
// change of each currency. Everything uses the same `ara`, so a pair shown in several places has
// the same price.
QJsonObject forex(ServidorLocal *s, qint64 ara)
{
    // Turns a literal list of pairs into records, keeping the order in which they are written.
    const auto llista = [ara](std::initializer_list<std::pair<const char *, const char *>> parells) {
        QJsonArray a;
        for (const auto &[b, c] : parells)
            a.append(parell(QString::fromLatin1(b), QString::fromLatin1(c), ara));
        return a;
    };
    const QJsonArray majors = llista({{"EUR", "USD"}, {"USD", "JPY"}, {"GBP", "USD"}, {"USD", "CHF"},
        {"AUD", "USD"}, {"USD", "CAD"}, {"NZD", "USD"}});
    const QJsonArray targetes = llista({{"EUR", "USD"}, {"USD", "JPY"}, {"GBP", "USD"}, {"USD", "CHF"},
        {"AUD", "USD"}, {"USD", "CAD"}, {"EUR", "GBP"}, {"EUR", "JPY"}});
    const QJsonArray creuats = llista(
        {{"EUR", "GBP"}, {"EUR", "JPY"}, {"EUR", "CHF"}, {"GBP", "JPY"}, {"AUD", "JPY"}, {"EUR", "AUD"}});
    // The switch removes NZD from `codis` alone. The pair lists above are literal, so NZDUSD still
    // appears among the majors.
    const bool incompleta = s->interruptor(QStringLiteral("forex.incompleta")) == QLatin1String("1");
    QJsonArray monedes, files, relatiu;
    QStringList codis;
    for (const char *c : codisForex)
        if (!(incompleta && QLatin1String(c) == QLatin1String("NZD")))
            codis.append(QString::fromLatin1(c));
    // Rows and columns both follow the order of `codis`, and a row's values carry no column names.
    // A reader matches them to "monedes" by position, so the orders must stay equal.
    for (const QString &c : codis)
        monedes.append(c);
    const qint64 inici = ara - ara % 86400;
    // Each cell holds how many units of the column's currency one unit of the row's buys. The
    // diagonal is therefore 1.
    for (const QString &fila : codis) {
        QJsonArray valors;
        for (const QString &col : codis) {
            // One quote the source did not serve: an empty cell.
            if (fila == QLatin1String("CAD") && col == QLatin1String("AUD"))
                valors.append(QJsonValue::Null);
            else
                valors.append(Sintetic::arrodoneix(taxa(fila, col, ara), 5));
        }
        files.append(QJsonObject{{QStringLiteral("moneda"), fila}, {QStringLiteral("logo"), logoMoneda(fila)},
            {QStringLiteral("valors"), valors}});
        // Percentage change of the currency's dollar value since midnight UTC. The dollar is
        // measured against itself, so its own row gets 0.
        const double c = (dolars(fila, ara) / dolars(fila, inici) - 1) * 100;
        relatiu.append(QJsonObject{{QStringLiteral("moneda"), fila},
            {QStringLiteral("canvi"), Sintetic::arrodoneix(c, 3)},
            {QStringLiteral("n"), qint64(codis.size() - 1)}, {QStringLiteral("logo"), logoMoneda(fila)}});
    }
    // "completa" depends on the switch alone: the null CAD/AUD cell does not make the matrix
    // incomplete, since its row and column are still there.
    return {{QStringLiteral("targetes"), targetes}, {QStringLiteral("majors"), majors},
        {QStringLiteral("creuats"), creuats}, {QStringLiteral("relatiu"), relatiu},
        {QStringLiteral("matriu"),
            QJsonObject{{QStringLiteral("monedes"), monedes}, {QStringLiteral("files"), files},
                {QStringLiteral("completa"), !incompleta}}},
        {QStringLiteral("moneda"),
            QJsonObject{{QStringLiteral("codi"), QStringLiteral("EUR")},
                {QStringLiteral("simbol"), QStringLiteral("€")}}}};
}

// ---- liquidations ----

constexpr int filesLiq = 200;
// 168 is 7 × 24, so the seven-day range gets columns of exactly one hour.
constexpr int columnesLiq = 168;

// The pairs offered to the reader. The list does not limit requests: liquidacions() accepts any
// symbol that the catalogue has under BINANCE.
const char *const simbolsLiq[] = {"BTCUSDT", "ETHUSDT", "SOLUSDT", "XRPUSDT"};
const char *const rangsLiq[] = {"1d", "7d", "30d"};

// Builds the map in stages: candles from the price path, a price grid around them, a volume for
// each cell, and then the heaviest row on each side of the current price. `ara` is in seconds.
QJsonObject liquidacions(ServidorLocal *s, const QString &simbol, const QString &rang, qint64 ara)
{
    QJsonArray simbols, rangs;
    for (const char *x : simbolsLiq)
        simbols.append(QString::fromLatin1(x));
    for (const char *x : rangsLiq)
        rangs.append(QString::fromLatin1(x));
    QJsonObject o{{QStringLiteral("simbol"), simbol}, {QStringLiteral("rang"), rang},
        {QStringLiteral("simbols"), simbols}, {QStringLiteral("rangs"), rangs},
        {QStringLiteral("moneda"),
            QJsonObject{{QStringLiteral("codi"), QStringLiteral("USD")},
                {QStringLiteral("simbol"), QStringLiteral("$")}}}};
    const Mercats::Instrument *i = Mercats::busca(QStringLiteral("BINANCE:") + simbol);
    // An unknown pair and the switch share this exit, which also protects the later uses of `*i`.
    // The reply keeps the symbol, the range and the choice lists but has no "dades". If both
    // causes apply, the unknown pair decides the message.
    if (s->interruptor(QStringLiteral("liquidacions.error")) == QLatin1String("1") || !i) {
        o.insert(QStringLiteral("error"),
            i ? QStringLiteral("Binance no respon ara mateix.")
              : QStringLiteral("Parell desconegut: ") + simbol);
        return o;
    }
    const int dies = rang == QLatin1String("1d") ? 1 : rang == QLatin1String("30d") ? 30 : 7;
    // Integer division: 514 seconds for one day, 3600 for seven and 15428 for thirty. In the first
    // case 168 columns cover 86352 seconds, 48 short of a full day.
    const qint64 pas = qint64(dies) * 86400 / columnesLiq;
    // Candles of the pair's own path, one per column.
    QJsonArray quan, espelmes;
    // Starting values that the first candle replaces, since prices are positive and far below
    // 1e300.
    double baix = 1e300, alt = 0;
    QList<double> tancaments;
    for (int c = 0; c < columnesLiq; ++c) {
        // Columns are counted back from `ara`: the first starts 168 steps ago and the last one
        // step ago, so the last candle closes exactly now.
        const qint64 t0 = ara - qint64(columnesLiq - c) * pas;
        double o1 = Mercats::preu(*i, t0), h = o1, l = o1, tanca = o1;
        // Six samples follow the opening one. The sixth falls at t0 + pas, the start of the next
        // column, so each candle opens at the close of the one before. High and low see only these
        // seven points.
        for (int k = 1; k <= 6; ++k) {
            const double x = Mercats::preu(*i, t0 + pas * k / 6);
            h = std::max(h, x);
            l = std::min(l, x);
            tanca = x;
        }
        // Column times are in milliseconds, unlike "ts" further down, which is in seconds.
        quan.append(double(t0) * 1000);
        // The order is open, high, low, close, and readers depend on the position.
        espelmes.append(QJsonArray{o1, h, l, tanca});
        baix = std::min(baix, l);
        alt = std::max(alt, h);
        tancaments.append(tanca);
    }
    const double araPreu = Mercats::preu(*i, ara);
    // A quarter of the candles' span is added on each side. Candles between 100 and 120 give a
    // grid from 95 to 125.
    const double marge = (alt - baix) * 0.25;
    const double pMin = baix - marge, pMax = alt + marge;
    QJsonArray preus;
    // Dividing by filesLiq - 1 puts row 0 on pMin and row 199 on pMax. The same formula turns a
    // row into a price in the loops below and in `mur`; all of them must change together or the
    // cells will no longer match "preus".
    for (int r = 0; r < filesLiq; ++r)
        preus.append(pMin + (pMax - pMin) * r / (filesLiq - 1));
    // Liquidations pile up where leveraged positions opened: a few percent
    // away from each close, fading with time and with distance.
    Sintetic g(QStringLiteral("liq|") + simbol + QLatin1Char('|') + rang);
    // Fourteen offsets of up to 8% either way, drawn once and shared by all columns. The bands
    // therefore follow the closes across the map instead of being scattered anew in each column.
    QList<double> nivells;
    for (int k = 0; k < 14; ++k)
        nivells.append(g.entre(-0.08, 0.08));
    QJsonArray graella;
    double maxim = 0;
    QList<double> suma(filesLiq, 0);
    // The grid is stored by column: one inner array for each candle, with its rows from the lowest
    // price up. Its indexes line up with "quan" outside and "preus" inside.
    for (int c = 0; c < columnesLiq; ++c) {
        QJsonArray col;
        const double ref = tancaments.at(c);
        for (int r = 0; r < filesLiq; ++r) {
            const double p = pMin + (pMax - pMin) * r / (filesLiq - 1);
            double v = 0;
            for (double n : nivells) {
                // Distance to the level in widths of 0.4% of the close. With a close of 100 and an
                // offset of 0.05 the level is 105; a row at 105.4 is one width away and keeps
                // exp(-1), about 37% of the peak.
                const double d = (p - ref * (1 + n)) / (ref * 0.004);
                v += std::exp(-d * d) * (0.5 + std::abs(n) * 10);
            }
            // The pile grows while price has not crossed it.
            v *= 1e6 * (0.3 + double(c) / columnesLiq);
            // Rounding to whole thousands turns the long tails of the bell curves into exact
            // zeros: anything under 500 vanishes.
            v = std::round(v / 1000) * 1000;
            // `suma` adds up each row over time and later picks the walls, while `maxim` is the
            // largest single cell.
            suma[r] += v;
            maxim = std::max(maxim, v);
            col.append(v);
        }
        graella.append(col);
    }
    // Only an exact "0" marks open interest as missing; any other setting leaves it available.
    bool okOi = s->interruptor(QStringLiteral("liquidacions.oi_ok")) != QLatin1String("0");
    bool okFora = false;
    const double fora = s->interruptor(QStringLiteral("liquidacions.fora_pct")).toDouble(&okFora);
    // Text that does not parse as a number falls back to 0.4. An explicit 0 does parse and is
    // kept, which is why the flag is tested and not the value.
    const double foraPct = okFora ? fora : 0.4;
    // The largest rows above and below the price now.
    int rSobre = -1, rSota = -1;
    // Strict comparisons leave out a row lying exactly on the price and keep the lowest row on a
    // tie. An index stays at -1 when no row lies on that side.
    for (int r = 0; r < filesLiq; ++r) {
        const double p = pMin + (pMax - pMin) * r / (filesLiq - 1);
        if (p > araPreu && (rSobre < 0 || suma[r] > suma[rSobre]))
            rSobre = r;
        if (p < araPreu && (rSota < 0 || suma[r] > suma[rSota]))
            rSota = r;
    }
    // A wall is quoted as the pair is, and stays on its side of the price
    // however close it sits.
    const int decimalsMur = Mercats::decimals(araPreu);
    // The smallest step at the quoted precision: 0.01 for two decimals.
    const double ticMur = std::pow(10.0, -decimalsMur);
    // Turns a row into its wall record, or null when the search found none. It compares `r` with
    // rSobre and rSota to know which side to hold.
    const auto mur = [&](int r) -> QJsonValue {
        if (r < 0)
            return QJsonValue::Null;
        double p = Sintetic::arrodoneix(pMin + (pMax - pMin) * r / (filesLiq - 1), decimalsMur);
        // Rounding can carry a close wall onto the price or past it. With the price at 100.004 and
        // a row at 100.0045, two decimals give 100.00, which is below the price; one step up from
        // the price gives 100.01 instead.
        if (r == rSobre && p <= araPreu)
            p = Sintetic::arrodoneix(araPreu + ticMur, decimalsMur);
        if (r == rSota && p >= araPreu)
            p = Sintetic::arrodoneix(araPreu - ticMur, decimalsMur);
        // "milions" is the row's average per column in millions, scaled by 40: a total of 168
        // million gives 40.0. "dist" is an unsigned percentage, measured from the adjusted price
        // so that it agrees with the one shown.
        return QJsonObject{{QStringLiteral("preu"), p},
            {QStringLiteral("milions"), Sintetic::arrodoneix(suma[r] / columnesLiq / 1e6 * 40, 1)},
            {QStringLiteral("dist"), Sintetic::arrodoneix(std::abs(p / araPreu - 1) * 100, 2)}};
    };
    o.insert(QStringLiteral("frescor"),
        QJsonObject{{QStringLiteral("estat"), QStringLiteral("ok")},
            {QStringLiteral("edat"), QJsonArray{QStringLiteral("fa {} min"), QJsonArray{3}}}});
    o.insert(QStringLiteral("dades"),
        QJsonObject{{QStringLiteral("quan"), quan}, {QStringLiteral("preus"), preus},
            {QStringLiteral("graella"), graella}, {QStringLiteral("espelmes"), espelmes},
            {QStringLiteral("maxim"), maxim}, {QStringLiteral("oi_ok"), okOi},
            {QStringLiteral("rati_ok"), true}, {QStringLiteral("fora_pct"), foraPct},
            {QStringLiteral("ts"), double(ara)}});
    // The key is also present on success, with empty text, so readers must test its content and
    // not whether it exists.
    o.insert(QStringLiteral("error"), QString());
    // These two repeat the values placed inside "dades" and come from the same variables, so the
    // two copies cannot differ.
    o.insert(QStringLiteral("oi_ok"), okOi);
    o.insert(QStringLiteral("fora_pct"), foraPct);
    o.insert(QStringLiteral("ara"), araPreu);
    o.insert(QStringLiteral("sobre"), mur(rSobre));
    o.insert(QStringLiteral("sota"), mur(rSota));
    return o;
}

// ---- commodities ----

struct Especificacio {
    // Resolved through the catalogue, which supplies the name, exchange, category and prices. This
    // table adds only the contract's terms.
    const char *ticker;
    // Multiplier from price to contract value. For CL1! it is 1000, so a price of 70 makes 70000
    // and a tick of 0.01 is worth 10.
    double mida;
    const char *unitatMida;
    double tic;
    // Contains characters outside ASCII, so it must be read with fromUtf8.
    const char *unitatPreu;
};

// Contract specifications of the catalogue's futures.
const Especificacio especificacions[] = {
    {"GC1!", 100, "unces troy", 0.1, "$/unça"},
    {"SI1!", 5000, "unces troy", 0.005, "$/unça"},
    {"HG1!", 25000, "lliures", 0.0005, "$/lliura"},
    {"PL1!", 50, "unces troy", 0.1, "$/unça"},
    {"CL1!", 1000, "barrils", 0.01, "$/barril"},
    {"BZ1!", 1000, "barrils", 0.01, "$/barril"},
    {"NG1!", 10000, "MMBtu", 0.001, "$/MMBtu"},
    {"ZC1!", 50, "bushels", 0.25, "¢/bushel"},
    {"ZW1!", 50, "bushels", 0.25, "¢/bushel"},
    {"ZS1!", 50, "bushels", 0.25, "¢/bushel"},
    {"KC1!", 375, "lliures", 0.05, "¢/lliura"},
    {"SB1!", 1120, "lliures", 0.01, "¢/lliura"},
    {"CC1!", 10, "tones", 1, "$/tona"},
    {"CT1!", 500, "lliures", 0.01, "¢/lliura"},
    {"ES1!", 50, "$ × índex", 0.25, "punts"},
    {"NQ1!", 20, "$ × índex", 0.25, "punts"},
    {"YM1!", 5, "$ × índex", 1, "punts"},
    {"RTY1!", 50, "$ × índex", 0.1, "punts"},
    {"ZN1!", 1000, "$ × punt", 0.015625, "punts"},
    {"6E1!", 125000, "euros", 0.00005, "$/euro"},
};

// Walks the groups and, within each, the whole specification table. Group order comes from `grups`
// and row order from the table. A group with no matching contract is still sent, with an empty
// list.
QJsonObject materies(qint64 ara)
{
    // Five groups; the catalogue's rates and currency futures share one.
    const QList<std::pair<QString, QStringList>> grups{
        {QStringLiteral("Energia"), {QStringLiteral("Energia")}},
        {QStringLiteral("Metalls"), {QStringLiteral("Metalls")}},
        {QStringLiteral("Agrícoles"), {QStringLiteral("Agrícoles")}},
        {QStringLiteral("Índexs"), {QStringLiteral("Índexs")}},
        {QStringLiteral("Tipus i divises"), {QStringLiteral("Tipus d'interès"), QStringLiteral("Divises")}}};
    // Percentage change between two prices: from 100 to 110 gives 10. Its `ara` parameter is a
    // price and hides the function's timestamp of the same name.
    const auto canvi
        = [](double ara, double abans) { return Sintetic::arrodoneix((ara / abans - 1) * 100, 2); };
    QJsonArray out;
    for (const auto &[grup, categories] : grups) {
        QJsonArray files;
        for (const Especificacio &e : especificacions) {
            const Mercats::Instrument *i = Mercats::cataleg().resol(QString::fromLatin1(e.ticker));
            // A ticker is skipped if it does not resolve, is not a future, or belongs to another
            // group. Categories are compared as exact text, so one renamed in the catalogue drops
            // its contracts from every group until `grups` is changed too.
            if (!i || i->mena != QLatin1String("futur") || !categories.contains(i->categoria))
                continue;
            const Mercats::PreuDia q = Mercats::cotitza(*i, ara);
            // Looks back in fixed days of 86400 seconds. A month is therefore 30 days and three
            // years are 1095, whatever the calendar says.
            const auto abans = [&](qint64 dies) { return Mercats::preu(*i, ara - dies * 86400); };
            const QDate gener(QDateTime::fromSecsSinceEpoch(ara, Qt::UTC).date().year(), 1, 1);
            // The start of the year is taken in UTC, like `ara`, so the result does not depend on
            // the machine's time zone.
            const qint64 inici = QDateTime(gener, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
            // Cents quoted: the contract is worth a hundredth of price × size.
            const bool centims = QString::fromUtf8(e.unitatPreu).startsWith(QStringLiteral("¢"));
            const double valor = q.preu * e.mida / (centims ? 100 : 1);
            files.append(
                QJsonObject{{QStringLiteral("simbol"), i->simbol}, {QStringLiteral("nom"), i->descripcio},
                    {QStringLiteral("borsa"), i->casa}, {QStringLiteral("preu"), q.preu},
                    {QStringLiteral("canvi"), q.canvi}, {QStringLiteral("r1s"), canvi(q.preu, abans(7))},
                    {QStringLiteral("r1m"), canvi(q.preu, abans(30))},
                    {QStringLiteral("enguany"), canvi(q.preu, Mercats::preu(*i, inici))},
                    {QStringLiteral("r1a"), canvi(q.preu, abans(365))},
                    {QStringLiteral("r3a"), canvi(q.preu, abans(3 * 365))}, {QStringLiteral("mida"), e.mida},
                    {QStringLiteral("unitat_mida"), QString::fromUtf8(e.unitatMida)},
                    {QStringLiteral("tic"), e.tic},
                    {QStringLiteral("valor_tic"), e.tic * e.mida / (centims ? 100 : 1)},
                    {QStringLiteral("unitat_preu"), QString::fromUtf8(e.unitatPreu)},
                    {QStringLiteral("valor_contracte"), Sintetic::arrodoneix(valor, 2)}});
        }
        out.append(QJsonObject{{QStringLiteral("grup"), grup}, {QStringLiteral("files"), files}});
    }
    return {{QStringLiteral("grups"), out}};
}

// ---- crypto-asset sheet ----

QJsonValue criptoFitxa(const QString &s, qint64 ara)
{
    // The argument is the bare coin in any case: "btc" looks up BINANCE:BTCUSDT.
    const Mercats::Instrument *i
        = Mercats::busca(QStringLiteral("BINANCE:") + s.toUpper() + QStringLiteral("USDT"));
    if (!i || s.isEmpty())
        return QJsonValue::Null;
    // Rank among the catalogue's coins by market value.
    qint64 rang = 1;
    // Counts only coins with a strictly greater value, so equal ones share a rank: values of 900,
    // 400 and 400 rank 1, 2 and 2.
    for (const Mercats::Instrument &x : Mercats::instruments())
        if (x.mena == QLatin1String("cripto") && x.casa == QLatin1String("BINANCE")
            && x.simbol.endsWith(QLatin1String("USDT")) && x.capitalitzacio > i->capitalitzacio)
            ++rang;
    // The draws below are taken in sequence, and the braced list evaluates its entries from left
    // to right. Adding, removing or moving a draw therefore changes every synthetic figure that
    // follows it.
    Sintetic g(QStringLiteral("cripto-fitxa|") + i->curt);
    const Mercats::PreuDia q = Mercats::cotitza(*i, ara);
    const double p = q.preu;
    const auto canvi = [&](qint64 segons) {
        return Sintetic::arrodoneix((p / Mercats::preu(*i, ara - segons) - 1) * 100, 2);
    };
    double alt = p, baix = p;
    // Hourly samples, with the current price as the starting value, so `p` always lies between the
    // two extremes.
    for (int k = 1; k <= 24; ++k) {
        const double x = Mercats::preu(*i, ara - k * 3600);
        alt = std::max(alt, x);
        baix = std::min(baix, x);
    }
    // The factors stay above 1 here and below 1 for the minimum, which keeps "ath" negative and
    // "atl" positive. A price of 100 with a maximum of 200 gives -50. Both records scale with `p`,
    // so they move whenever the price does.
    const double maxim = p * g.entre(1.05, 2.2);
    const double minim = p * g.entre(0.001, 0.05);
    const QString t = i->curt.chopped(4); // the coin without "USDT"
    const bool bitcoin = t == QLatin1String("BTC");
    const double circulant = i->accions;
    QJsonObject m{{QStringLiteral("simbol"), t},
        {QStringLiteral("nom"), i->descripcio.section(QStringLiteral(" / "), 0, 0)},
        {QStringLiteral("rang"), rang}, {QStringLiteral("preu"), p},
        {QStringLiteral("cap"), i->capitalitzacio},
        {QStringLiteral("fdv"), Sintetic::arrodoneix(i->capitalitzacio * g.entre(1.0, 1.6), 0)},
        {QStringLiteral("volum"), Sintetic::arrodoneix(i->capitalitzacio * g.entre(0.02, 0.12), 0)},
        {QStringLiteral("c24h"), q.canvi}, {QStringLiteral("c1h"), canvi(3600)},
        {QStringLiteral("c7d"), canvi(7 * 86400)}, {QStringLiteral("c30d"), canvi(30 * 86400)},
        {QStringLiteral("c1a"), canvi(365 * 86400)}, {QStringLiteral("maxim"), maxim},
        {QStringLiteral("maxim_dia"), QStringLiteral("2021-11-10T14:24:11.849Z")},
        {QStringLiteral("ath"), Sintetic::arrodoneix((p / maxim - 1) * 100, 2)},
        {QStringLiteral("minim"), minim},
        {QStringLiteral("minim_dia"), QStringLiteral("2015-01-14T00:00:00.000Z")},
        {QStringLiteral("atl"), Sintetic::arrodoneix((p / minim - 1) * 100, 2)},
        {QStringLiteral("circulant"), circulant},
        {QStringLiteral("total_oferta"), Sintetic::arrodoneix(circulant * g.entre(1.0, 1.05), 0)},
        {QStringLiteral("max_oferta"), bitcoin ? QJsonValue(21e6) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("descripcio"),
            QStringLiteral(
                "<p><b>%1</b> és una moneda digital de demostració.</p><p>Les xifres són sintètiques &amp; "
                "deterministes.</p>")
                .arg(i->descripcio.section(QStringLiteral(" / "), 0, 0))},
        {QStringLiteral("web"), QStringLiteral("https://%1.example.org/").arg(t.toLower())},
        {QStringLiteral("whitepaper"), QStringLiteral("https://%1.example.org/paper.pdf").arg(t.toLower())},
        // Two that the sheet must skip: no scheme, and a scheme that is not the web's.
        {QStringLiteral("codi"), QStringLiteral("git://codi.example.org/%1").arg(t.toLower())},
        {QStringLiteral("reddit"), QStringLiteral("reddit.example.org/r/%1").arg(t.toLower())},
        {QStringLiteral("twitter"), QStringLiteral("https://x.example.org/%1").arg(t.toLower())},
        {QStringLiteral("exploradors"),
            QJsonArray{QStringLiteral("https://explorador.example.org/%1").arg(t.toLower()),
                QStringLiteral("javascript:alert(1)")}},
        {QStringLiteral("categories"), QJsonArray{QStringLiteral("Capa 1"), i->categoria}},
        {QStringLiteral("sentiment"), Sintetic::arrodoneix(g.entre(55, 92), 1)},
        {QStringLiteral("seguidors"), Sintetic::arrodoneix(g.entre(1e4, 6e6), 0)},
        {QStringLiteral("alt_24h"), alt}, {QStringLiteral("baix_24h"), baix}};
    // Bitcoin gets no "xarxes" key at all. In the first contract each number is padded to 16 hex
    // digits, so leading zeros are not lost; with the 8 fixed digits that makes 40, the length of
    // an Ethereum address.
    if (!bitcoin)
        m.insert(QStringLiteral("xarxes"),
            QJsonArray{QJsonObject{{QStringLiteral("xarxa"), QStringLiteral("Ethereum")},
                           {QStringLiteral("contracte"),
                               QStringLiteral("0x")
                                   + QString::number(g.seguent(), 16).rightJustified(16, QLatin1Char('0'))
                                   + QString::number(g.seguent(), 16).rightJustified(16, QLatin1Char('0'))
                                   + QStringLiteral("a1b2c3d4")}},
                QJsonObject{{QStringLiteral("xarxa"), QStringLiteral("BNB Smart Chain")},
                    {QStringLiteral("contracte"),
                        QStringLiteral("0xbb4c") + QString::number(g.seguent(), 16)}}});
    return m;
}

} // namespace

// Registers the four screens. Each handler reads the server's clock when it is called, so the data
// follow that clock and not the time of registration.
void registraRutesAltresMercats(ServidorLocal &s)
{
    // The handlers keep this pointer, so the server must outlive them.
    ServidorLocal *servidor = &s;
    s.afegeixPantalla(QStringLiteral("forex"), [servidor](const Peticio &) {
        return Resposta::json(forex(servidor, servidor->ara().toSecsSinceEpoch()));
    });
    s.afegeixPantalla(QStringLiteral("liquidacions"), [servidor](const Peticio &p) {
        QString simbol
            = p.consulta.queryItemValue(QStringLiteral("simbol"), QUrl::FullyDecoded).trimmed().toUpper();
        QString rang = p.consulta.queryItemValue(QStringLiteral("rang"), QUrl::FullyDecoded).trimmed();
        // A blank symbol falls back to BTCUSDT, but an unknown one goes through and receives the
        // error reply from liquidacions().
        if (simbol.isEmpty())
            simbol = QStringLiteral("BTCUSDT");
        // Any other range, including "1D" in capitals, becomes "7d". The range sent back is
        // therefore one of those offered, and the number of days agrees with it.
        if (rang != QLatin1String("1d") && rang != QLatin1String("30d"))
            rang = QStringLiteral("7d");
        return Resposta::json(liquidacions(servidor, simbol, rang, servidor->ara().toSecsSinceEpoch()));
    });
    s.afegeixPantalla(QStringLiteral("materies"),
        [servidor](const Peticio &) { return Resposta::json(materies(servidor->ara().toSecsSinceEpoch())); });
    s.afegeixPantalla(QStringLiteral("cripto-fitxa"), [servidor](const Peticio &p) {
        const QString simbol = p.consulta.queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded).trimmed();
        // The sheet is wrapped under "m", so an unknown or empty coin still produces a valid
        // object, with "m" set to null.
        return Resposta::json(
            QJsonObject{{QStringLiteral("m"), criptoFitxa(simbol, servidor->ara().toSecsSinceEpoch())}});
    });
}

// Gives code outside this unnamed namespace the same sheet that the route serves. `ara` is in
// seconds, and the result is null for an unknown coin, so callers must check before reading it as
// an object.
QJsonValue fitxaCriptoLocal(const QString &simbol, qint64 ara)
{
    return criptoFitxa(simbol, ara);
}
