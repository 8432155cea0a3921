/*
 * Serves made-up exchange accounts and plays through an order in two steps, preparing and sending.
 * Both steps pass the request body through llegeixOrdre, which checks it in a fixed order and
 * gives either a summary or a reason for refusal. Sending also writes the attempt to a history
 * kept per account in a Magatzem, which the two position routes read back. Positions, trades and
 * the pending order are computed from Mercats prices at moments derived from the server's clock,
 * so they agree between routes for the same time. Pictures for the static route are painted on
 * request.
 */
#include "CompteDemo.h"
#include "LletresTracades.h"
#include "Magatzem.h"
#include "Mercats.h"
#include "Rutes.h"
#include "RutesComu.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

// The positions drawer and order entry: the exchange accounts' snapshot, the
// trade history, the trading permissions and the two order steps. The demo
// account's futures position is the one the chart's marks show. The stand-in
// never sends an order anywhere: a dry run is validated and answered, a real
// order is refused.

namespace {

// The limit is compared after rounding to cents, and an order of exactly 500 passes.
constexpr double sostre = 500; // euros per order
constexpr double eurosPerDolar = 0.92;

// An account that can take orders. The prefix joined to the bare symbol of a request gives the
// catalogue symbol, so it has to end in the colon.
struct Compte {
    const char *id;
    const char *nom;
    const char *prefix; // of the chart symbols it trades
};

// The ids must match those in connectorsCalaix, because the client sends back the id it saw there.
// The third account of the drawer is not in this table, so an order naming it is refused.
const Compte comptes[] = {
    {"binancef-1", "Binance Futures", "BINANCEF:"},
    {"binance-1", "Binance", "BINANCE:"},
};

// Gives a pointer into the fixed table, valid for the whole run, or nullptr for an id that is not
// there.
const Compte *compteDe(const QString &id)
{
    for (const auto &c : comptes)
        if (id == QLatin1String(c.id))
            return &c;
    return nullptr;
}

// Rounds to cents, with halves going away from zero, so gains and losses round alike.
double r2(double x)
{
    return std::round(x * 100) / 100;
}

QJsonObject cartera()
{
    return {{QStringLiteral("id"), 1}, {QStringLiteral("nom"), QStringLiteral("Cartera principal")}};
}

// A futures position on a chart symbol, `dies` days old, with a stop and a
// target as fractions of the entry (a stop of 0 is "no stop").
QJsonObject posicioFutur(const QString &grafic, bool llarg, double mida, double palanca, int dies,
    std::optional<double> stop, std::optional<double> objectiu, bool ambNocional, qint64 ara)
{
    // The symbol must exist in the catalogue: the result of busca is used without a test.
    const Mercats::Instrument &i = *Mercats::busca(grafic);
    const double marca = Mercats::preu(i, ara);
    // The entry is the price at the start of a UTC day, so it holds still while the mark moves and
    // changes only at midnight. With ara = 8650000 the day is 100, and dies = 30 gives the moment
    // 70 * 86400 = 6048000.
    const double entrada = Mercats::preu(i, (ara / 86400 - dies) * 86400);
    const double signe = llarg ? 1 : -1;
    // The sign turns the move round for a short: entry 100, mark 90 and size 4 give (90 - 100) * 4
    // * -1 = 40, a gain.
    const double resultat = r2((marca - entrada) * mida * signe);
    // The margin is the entry value divided by the leverage, and the percentage is the gain on
    // that margin: a 1 % rise is 10 % for a long at ×10. The liquidation price lies nine tenths of
    // the margin away from the entry: from 100, a long at ×10 gives 91 and a short at ×12.5 gives
    // 107.2. The leverage must not be zero.
    QJsonObject p{{QStringLiteral("simbol"), grafic.section(QLatin1Char(':'), 1)},
        {QStringLiteral("costat"), llarg ? QStringLiteral("llarg") : QStringLiteral("curt")},
        {QStringLiteral("mida"), mida}, {QStringLiteral("nocional"), ambNocional ? r2(mida * marca) : 0},
        {QStringLiteral("entrada"), entrada}, {QStringLiteral("marca"), marca},
        {QStringLiteral("palanca"), palanca}, {QStringLiteral("marge"), r2(mida * entrada / palanca)},
        {QStringLiteral("liquidacio"), Mercats::arrodonit(entrada * (1 - signe * 0.9 / palanca))},
        {QStringLiteral("resultat"), resultat},
        {QStringLiteral("resultat_pct"), r2((marca / entrada - 1) * 100 * palanca * signe)},
        {QStringLiteral("realitzat"), llarg ? 0 : -3.25}, {QStringLiteral("grafic"), grafic}};
    // Three cases: no value leaves the key out, 0 is sent as 0, and any other fraction is taken of
    // the entry, so 0.93 on an entry of 100 gives 93.
    if (stop)
        p.insert(QStringLiteral("stop"), *stop == 0 ? 0 : Mercats::arrodonit(entrada * *stop));
    if (objectiu)
        p.insert(QStringLiteral("objectiu"), Mercats::arrodonit(entrada * *objectiu));
    return p;
}

// A spot holding. "grafic" starts empty and is filled only when the catalogue has a pair of the
// asset with USDT.
QJsonObject posicioSpot(const QString &actiu, const QString &nom, double quantitat, qint64 ara)
{
    QJsonObject p{{QStringLiteral("actiu"), actiu}, {QStringLiteral("nom"), nom},
        {QStringLiteral("quantitat"), quantitat}, {QStringLiteral("grafic"), QString()}};
    if (const auto *i = Mercats::busca(QStringLiteral("BINANCE:") + actiu + QStringLiteral("USDT"))) {
        const double marca = Mercats::preu(*i, ara);
        // The entry is the price at the start of the day ninety days ago, which keeps it fixed
        // during a day.
        const double entrada = Mercats::preu(*i, (ara / 86400 - 90) * 86400);
        p.insert(QStringLiteral("marca"), marca);
        p.insert(QStringLiteral("valor"), r2(marca * quantitat));
        p.insert(QStringLiteral("entrada"), entrada);
        p.insert(QStringLiteral("resultat"), r2((marca - entrada) * quantitat));
        p.insert(QStringLiteral("resultat_pct"), r2((marca / entrada - 1) * 100));
        p.insert(QStringLiteral("grafic"), i->simbol);
    } else {
        // Without a pair the unit counts as 1, so 1500 units are worth 1500. There is no entry or
        // result to show, and those keys stay out.
        p.insert(QStringLiteral("marca"), 1);
        p.insert(QStringLiteral("valor"), quantitat);
    }
    return p;
}

// The order of the body, or the reason it cannot be taken.
struct Ordre {
    // Filled only when the order is accepted; error is then empty. With a refusal it is the other
    // way round, and callers test error first.
    QJsonObject resum;
    QString error;
};

// The lot step of an instrument: the decimals a quantity is rounded down to.
int decimalsLot(double preu)
{
    // A price of 60000 allows steps of 0.0001, one of 150 steps of 0.01, and one of 0.1 only whole
    // units.
    return preu >= 1000 ? 4 : preu >= 1 ? 2 : 0;
}

// Whether the account may trade now: the switches "operar.actiu" = "0",
// "operar.demo" = "1" and "operar.nopermes" (ids, comma separated) take
// the permission away, at preparation and again at sending.
QString refusPermis(const ServidorLocal &servidor, const QString &ident)
{
    // The first reason that applies is the one given, and an empty text means the account may
    // trade.
    if (servidor.interruptor(QStringLiteral("operar.actiu")) == QLatin1String("0"))
        return QStringLiteral("Enviar ordres està desactivat");
    if (servidor.interruptor(QStringLiteral("operar.demo")) == QLatin1String("1"))
        return QStringLiteral("El compte de demostració no envia ordres");
    // The list is split and compared item by item, so an id is matched whole and not as part of a
    // longer one. Spaces around the commas are not trimmed.
    if (servidor.interruptor(QStringLiteral("operar.nopermes")).split(QLatin1Char(',')).contains(ident))
        return QStringLiteral("Aquest compte no té permís per operar");
    return {};
}

// Checks the body and builds the summary. Each failed check returns at once with its own reason,
// so the order of the checks decides which message the client sees when several things are wrong.
// Nothing is stored, which lets both steps call it.
Ordre llegeixOrdre(const ServidorLocal &servidor, const QJsonObject &cos, qint64 ara)
{
    Ordre o;
    const Compte *compte = compteDe(cos.value(QStringLiteral("ident")).toString());
    const QString simbol = cos.value(QStringLiteral("simbol")).toString();
    const QString costat = cos.value(QStringLiteral("costat")).toString();
    const QString tipus = cos.value(QStringLiteral("tipus")).toString();
    // Quantity and price stay raw JSON values so that their type can be checked: a number sent as
    // text is refused instead of being converted or read as 0.
    const QJsonValue quantitat = cos.value(QStringLiteral("quantitat"));
    const QJsonValue preu = cos.value(QStringLiteral("preu"));
    // Has to come first, because the permission and the symbol lookup below both use the account.
    if (!compte)
        return {{}, QStringLiteral("Aquest compte no pot operar")};
    if (const QString no = refusPermis(servidor, QString::fromLatin1(compte->id)); !no.isEmpty())
        return {{}, no};
    // The client sends the symbol without its exchange: "BTCUSDT" for the futures account is
    // looked up as "BINANCEF:BTCUSDT". The same symbol may therefore exist on one account and not
    // on the other.
    const Mercats::Instrument *i = Mercats::busca(QLatin1String(compte->prefix) + simbol);
    if (simbol.isEmpty() || !i)
        return {{}, QStringLiteral("Símbol desconegut a l'exchange")};
    if (costat != QLatin1String("buy") && costat != QLatin1String("sell"))
        return {{}, QStringLiteral("Costat desconegut")};
    if (tipus != QLatin1String("market") && tipus != QLatin1String("limit"))
        return {{}, QStringLiteral("Tipus d'ordre desconegut")};
    // Written as !(x > 0) so that NaN fails as well as zero and negative numbers.
    if (!quantitat.isDouble() || !(quantitat.toDouble() > 0) || !std::isfinite(quantitat.toDouble()))
        return {{}, QStringLiteral("La quantitat ha de ser més gran que zero")};
    // The price is checked only for a limit order; for a market order whatever came in "preu" is
    // ignored.
    if (tipus == QLatin1String("limit")
        && (!preu.isDouble() || !(preu.toDouble() > 0) || !std::isfinite(preu.toDouble())))
        return {{}, QStringLiteral("Una ordre limitada necessita un preu")};
    // The flag must be present and a real boolean. Otherwise a missing value would read as false,
    // and the request would pass for a real order.
    if (!cos.value(QStringLiteral("prova")).isBool())
        return {{}, QStringLiteral("Cal dir si és una prova")};
    // A limit order is valued at its own price, a market order at the price of this moment, so
    // preparing and sending the same market order can give different amounts.
    const double preuOrdre = tipus == QLatin1String("limit") ? preu.toDouble() : Mercats::preu(*i, ara);
    // The exchange takes whole lots: the quantity goes down to the step.
    const double f = std::pow(10.0, decimalsLot(Mercats::preu(*i, ara)));
    // The tiny factor makes up for binary fractions: 0.29 * 100 comes out just below 29, and floor
    // alone would lose a whole step and give 0.28. Real excess still goes down: 0.12345 with four
    // decimals becomes 0.1234.
    const double lots = std::floor(quantitat.toDouble() * f * 1.000000000001) / f;
    // The quantity was positive, but rounding down can leave nothing: 0.00004 with four decimals
    // is 0 lots.
    if (!(lots > 0))
        return {{}, QStringLiteral("La quantitat és més petita que un lot de l'exchange")};
    // The ceiling applies to the rounded quantity, not to the one asked for. At a price of 50000,
    // 0.01 is 460 euros and passes, while 0.011 is 506 and is refused.
    const double euros = r2(lots * preuOrdre * eurosPerDolar);
    if (euros > sostre)
        return {
            {}, QStringLiteral("L'ordre (%1 €) supera el màxim de %2 € per ordre").arg(euros).arg(sostre)};
    // The summary carries the quantity rounded to lots, so what the client confirms is what is
    // valued here and written to the history.
    o.resum = {{QStringLiteral("ident"), QString::fromLatin1(compte->id)}, {QStringLiteral("simbol"), simbol},
        {QStringLiteral("costat"), costat}, {QStringLiteral("tipus"), tipus},
        {QStringLiteral("quantitat"), lots}, {QStringLiteral("euros"), euros},
        {QStringLiteral("maxim"), sostre},
        {QStringLiteral("prova"), cos.value(QStringLiteral("prova")).toBool()},
        {QStringLiteral("cartera"), 1},
        {QStringLiteral("cartera_nom"), cartera().value(QStringLiteral("nom"))},
        {QStringLiteral("exchange_nom"), QString::fromLatin1(compte->nom)}};
    // Only a limit order has a price in its summary; the send step relies on that when it writes
    // the history row.
    if (tipus == QLatin1String("limit"))
        o.resum.insert(QStringLiteral("preu"), preu.toDouble());
    return o;
}

// "operar.pretrade" = "avisos" (new warnings and worsened limits),
// "senseperfil" (no profile), "defora" (no cash in the quote currency).
QJsonObject preTrade(const QJsonObject &resum, const QString &variant)
{
    // The weights start from fixed figures: a portfolio of 25000 euros with 12 % in the symbol and
    // 20 % in cash.
    const double euros = resum.value(QStringLiteral("euros")).toDouble();
    const double total = 25000;
    const bool compra = resum.value(QStringLiteral("costat")).toString() == QLatin1String("buy");
    const double abans = 12.0;
    // A purchase of 460 euros is 1.84 % of the portfolio: the symbol goes from 12 to 13.84 and
    // cash from 20 to 18.16. A sale of the same size gives 10.16 and 21.84. What one row gains the
    // other loses, so their sum stays at 32.
    const double despres = abans + (compra ? 1 : -1) * euros / total * 100;
    // The fee is the 0.05 % named in "tarifa", so 460 euros pay 0.23; the text and the factor must
    // be changed together.
    return {{QStringLiteral("files"),
                QJsonArray{
                    QJsonObject{{QStringLiteral("label"), resum.value(QStringLiteral("simbol")).toString()},
                        {QStringLiteral("canvia"), true}, {QStringLiteral("pes_abans"), abans},
                        {QStringLiteral("pes_despres"), r2(despres)},
                        {QStringLiteral("valor_despres"), r2(total * despres / 100)}},
                    QJsonObject{{QStringLiteral("label"), QStringLiteral("Efectiu")},
                        {QStringLiteral("canvia"), true}, {QStringLiteral("pes_abans"), 20.0},
                        {QStringLiteral("pes_despres"), r2(20 - (despres - abans))},
                        {QStringLiteral("valor_despres"), r2(total * (20 - (despres - abans)) / 100)}}}},
        {QStringLiteral("empitjorats"), QJsonArray()}, {QStringLiteral("perfil"), 3},
        {QStringLiteral("quote"), QStringLiteral("USDT")}, {QStringLiteral("comissio"), r2(euros * 0.0005)},
        {QStringLiteral("tarifa"), QStringLiteral("0,05 %")}, {QStringLiteral("avisos_nous"), QJsonArray()},
        {QStringLiteral("nom_perfil"), QStringLiteral("Moderat")},
        {QStringLiteral("de_fora"), variant == QLatin1String("defora")}};
}

// Starts from the plain estimate and changes only what the variant needs. A variant it does not
// know leaves the estimate as it is.
QJsonObject preTradeVariant(const QJsonObject &resum, const QString &variant)
{
    QJsonObject pre = preTrade(resum, variant);
    if (variant == QLatin1String("avisos")) {
        pre.insert(QStringLiteral("avisos_nous"),
            QJsonArray{QStringLiteral("Una sola posició passa del 10 % de la cartera")});
        pre.insert(QStringLiteral("empitjorats"),
            QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Pes en cripto")},
                {QStringLiteral("abans"), QStringLiteral("12,5")}}});
    } else if (variant == QLatin1String("senseperfil")) {
        // The key is removed rather than set to null, so the client meets a record without any
        // profile number.
        pre.remove(QStringLiteral("perfil"));
    }
    return pre;
}

// Converts to UTC first, since the text itself carries no time zone.
QString textTemps(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Trades of the last thirty days, about fifty, the same for the same day;
// the fourth is filled in two identical parts (same time, size and price).
QJsonArray operacions(const QString &simbolGrafic, const QString &mercat, double quantitat, qint64 ara)
{
    // An unknown symbol is not an error: the loop condition also tests the pointer, and the list
    // comes back empty.
    const Mercats::Instrument *i = Mercats::busca(simbolGrafic);
    QJsonArray files;
    // Counting from the start of a day keeps the times unchanged until midnight UTC. The last
    // trade, k = 49, falls 2450000 seconds later, inside the 29 full days (2505600 seconds) that
    // have passed.
    const qint64 inici = (ara / 86400 - 29) * 86400;
    for (int k = 0; k < 50 && i; ++k) {
        // The extra hours vary the time of day. They drop by at most six from one trade to the
        // next, 21600 seconds against a step of 50000, so the times keep rising and the list is in
        // order, oldest first.
        const qint64 t = inici + k * 50000 + 3600 * (k % 7);
        if (t > ara)
            break;
        const bool compra = k % 2 == 0;
        const double preu = Mercats::preu(*i, t);
        // "ts" is in milliseconds and "quan" is the same moment as text, so both must come from t.
        QJsonObject f{{QStringLiteral("ts"), t * 1000},
            {QStringLiteral("quan"), textTemps(QDateTime::fromSecsSinceEpoch(t, QTimeZone::utc()))},
            {QStringLiteral("mercat"), mercat},
            {QStringLiteral("simbol"), simbolGrafic.section(QLatin1Char(':'), 1)},
            {QStringLiteral("costat"), compra ? QStringLiteral("compra") : QStringLiteral("venda")},
            {QStringLiteral("quantitat"), quantitat}, {QStringLiteral("preu"), preu},
            {QStringLiteral("comissio"), r2(preu * quantitat * 0.0005)}};
        // Only sales close something, so only they have an entry and a result. The entry is the
        // price 50000 seconds before the sale.
        if (!compra) {
            const double anterior = Mercats::preu(*i, t - 50000);
            f.insert(QStringLiteral("entrada"), anterior);
            f.insert(QStringLiteral("resultat"), r2((preu - anterior) * quantitat));
        }
        files.append(f);
        // k starts at 0, so this repeats the fourth trade, and a full list has 51 rows.
        if (k == 3)
            files.append(f);
    }
    return files;
}

// The pending buy limit: placed at the start of the day two days ago, 10 %
// under that moment's price. It stays where it was put, as the position's
// entry does, instead of following the market.
double preuOrdrePendent(const Mercats::Instrument &i, qint64 ara)
{
    // With a price of 100 at that midnight the order stands at 90 for the whole day.
    return Mercats::arrodonit(Mercats::preu(i, (ara / 86400 - 2) * 86400) * 0.9);
}

// The drawer's accounts: futures with a long ×10 on the chart's symbol (stop
// and target), a short ×12.5 with stop 0 and no notional; spot with small
// balances; a third account that could not be read, and a notice.
QJsonArray connectorsCalaix(qint64 ara)
{
    // The catalogue must hold this symbol, since the result is used without a test; the pending
    // order is priced from it.
    const Mercats::Instrument &btc = *Mercats::busca(QStringLiteral("BINANCEF:BTCUSDT"));
    // The second order is a stop on the other side, for 0.5, the full size of the long, and only
    // reduces it. It has no "preu", so a reader cannot count on that key in each order.
    const QJsonObject futurs{{QStringLiteral("id"), QStringLiteral("binancef-1")},
        {QStringLiteral("nom"), QStringLiteral("Binance Futures")}, {QStringLiteral("error"), QString()},
        {QStringLiteral("avis"), QStringLiteral("Les posicions en mode aïllat no mostren el marge creuat.")},
        {QStringLiteral("pols"), 0}, {QStringLiteral("spot"), QJsonObject{{QStringLiteral("USDT"), 4200.5}}},
        {QStringLiteral("futurs"),
            QJsonArray{
                posicioFutur(QStringLiteral("BINANCEF:BTCUSDT"), true, 0.5, 10, 30, 0.93, 1.15, true, ara),
                posicioFutur(
                    QStringLiteral("BINANCEF:ETHUSDT"), false, 4, 12.5, 12, 0.0, std::nullopt, false, ara)}},
        {QStringLiteral("ordres"),
            QJsonArray{
                QJsonObject{{QStringLiteral("simbol"), QStringLiteral("BTCUSDT")},
                    {QStringLiteral("costat"), QStringLiteral("llarg")},
                    {QStringLiteral("mena"), QStringLiteral("limit")}, {QStringLiteral("mida"), 0.2},
                    {QStringLiteral("preu"), preuOrdrePendent(btc, ara)}, {QStringLiteral("redueix"), false},
                    {QStringLiteral("grafic"), QStringLiteral("BINANCEF:BTCUSDT")}},
                QJsonObject{{QStringLiteral("simbol"), QStringLiteral("BTCUSDT")},
                    {QStringLiteral("costat"), QStringLiteral("curt")},
                    {QStringLiteral("mena"), QStringLiteral("stop_market")}, {QStringLiteral("mida"), 0.5},
                    {QStringLiteral("redueix"), true},
                    {QStringLiteral("grafic"), QStringLiteral("BINANCEF:BTCUSDT")}}}}};
    // Each balance in "spot" appears again in one of two lists: worth at least the threshold of 1
    // in "spot_posicions", below it in "spot_petits". "pols" is the number of small ones. Nothing
    // computes this split, so a change to one balance has to be carried to the lists and the count
    // by hand.
    const QJsonObject spot{{QStringLiteral("id"), QStringLiteral("binance-1")},
        {QStringLiteral("nom"), QStringLiteral("Binance")}, {QStringLiteral("error"), QString()},
        {QStringLiteral("avis"), QString()}, {QStringLiteral("pols"), 2},
        {QStringLiteral("spot"),
            QJsonObject{{QStringLiteral("BTC"), 0.12}, {QStringLiteral("SOL"), 25}, {QStringLiteral("USDT"), 1500},
                {QStringLiteral("SHIB"), 12000}, {QStringLiteral("DOGE"), 3}}},
        {QStringLiteral("spot_posicions"),
            QJsonArray{posicioSpot(QStringLiteral("BTC"), QStringLiteral("Bitcoin"), 0.12, ara),
                posicioSpot(QStringLiteral("SOL"), QStringLiteral("Solana"), 25, ara),
                posicioSpot(QStringLiteral("USDT"), QStringLiteral("Tether"), 1500, ara)}},
        {QStringLiteral("spot_petits"),
            QJsonArray{QJsonObject{{QStringLiteral("actiu"), QStringLiteral("SHIB")},
                           {QStringLiteral("quantitat"), 12000}, {QStringLiteral("valor"), 0.3},
                           {QStringLiteral("grafic"), QString()}},
                QJsonObject{{QStringLiteral("actiu"), QStringLiteral("DOGE")}, {QStringLiteral("quantitat"), 3},
                    {QStringLiteral("valor"), 0.45}, {QStringLiteral("grafic"), QString()}}}},
        {QStringLiteral("llindar_pols"), 1}, {QStringLiteral("futurs"), QJsonArray()},
        {QStringLiteral("ordres"), QJsonArray()}};
    // The failed account keeps the keys of the others with empty lists, so a reader can go through
    // it in the same way and learns of the failure only from "error".
    const QJsonObject caigut{{QStringLiteral("id"), QStringLiteral("kraken-1")},
        {QStringLiteral("nom"), QStringLiteral("Kraken")},
        {QStringLiteral("error"), QStringLiteral("La clau d'API ha caducat")}, {QStringLiteral("avis"), QString()},
        {QStringLiteral("pols"), 0}, {QStringLiteral("spot"), QJsonObject()}, {QStringLiteral("futurs"), QJsonArray()},
        {QStringLiteral("ordres"), QJsonArray()}};
    // The order matters to the "calaix.connectors" switch, which drops accounts from the end: with
    // "1" only the futures account is left.
    return {futurs, spot, caigut};
}

// A picture of the static folder: (bytes, content type), or none.
std::optional<std::pair<QByteArray, QByteArray>> imatgeEstatica(const QString &cami)
{
    // The name is compared with a few fixed ones and no file is opened. Any other name gives no
    // value, which the route turns into a 404.
    QImage img;
    QByteArray format;
    if (cami == QLatin1String("terminal/targeta-fons.jpg") || cami == QLatin1String("terminal/targeta-fons-negatiu.jpg")) {
        const bool negatiu = cami.contains(QLatin1String("negatiu"));
        // A new QImage holds undefined pixels; the gradient covers the whole picture, so no
        // clearing is needed here.
        img = QImage(1200, 675, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 1200, 675);
        g.setColorAt(0, QColor(negatiu ? 0x2a : 0x0c, 0x12, negatiu ? 0x18 : 0x22));
        g.setColorAt(1, QColor(0x08, negatiu ? 0x0a : 0x1e, 0x14));
        p.fillRect(img.rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(negatiu ? QColor(255, 69, 58, 90) : QColor(48, 209, 88, 90), 6));
        QPainterPath corba;
        corba.moveTo(560, negatiu ? 200 : 560);
        // The curve uses only the right part of the card, from x = 560. As y grows downwards, the
        // negative one runs from about 200 to 520 and falls, and the positive one from 560 to 208
        // and rises, both with a wave of up to 30 points.
        for (int x = 560; x <= 1200; x += 40)
            corba.lineTo(x, (negatiu ? 200 + (x - 560) * 0.5 : 560 - (x - 560) * 0.55) + 30 * std::sin(x / 37.0));
        p.drawPath(corba);
        format = "jpg";
    } else if (cami == QLatin1String("logo/quorvel-fosc.png")
        || cami == QLatin1String("logo/quorvel-clar.png")) {
        // The wordmark for a dark or a light background, drawn as strokes:
        // a font would need a GUI application, which the stand-in is not.
        const bool clar = cami.contains(QLatin1String("clar"));
        // This format keeps transparency, and the fill is needed because only the strokes and the
        // disc are painted; without it the rest would be undefined pixels.
        img = QImage(260, 58, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xff, 0x8f, 0x40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 5, 48, 48));
        // The letters are placed as 6 units high: 28.8 points, centred in the 58 of the picture
        // with 14.6 above. Spacing and stroke width are taken from the unit too, so the word
        // scales with one number.
        constexpr qreal unitat = 4.8;
        constexpr qreal espai = unitat * 1.6;
        // The disc needed a fill and no outline, the letters need the opposite. A brush left on
        // would fill the shapes enclosed by the strokes.
        p.setBrush(Qt::NoBrush);
        // The name tells the background, not the ink: "clar" is drawn with dark strokes and the
        // other with light ones.
        p.setPen(QPen(clar ? QColor(0x13, 0x17, 0x22) : QColor(0xe9, 0xed, 0xf5), unitat * 1.15,
            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(LletresTracades::cami(
            QStringLiteral("QUORVEL"), QPointF(64, (58 - 6 * unitat) / 2), unitat, espai));
        format = "png";
    } else {
        return std::nullopt;
    }
    QByteArray dades;
    // The buffer writes into dades and has to be open before save. The painter was local to its
    // branch, so it has already finished with the image.
    QBuffer b(&dades);
    b.open(QIODevice::WriteOnly);
    // Saving fails if Qt has no writer for the format; the caller then answers as for an unknown
    // name.
    if (!img.save(&b, format.constData()))
        return std::nullopt;
    // Bytes first, content type second; the route hands them to Resposta the other way round.
    return std::make_pair(dades, format == "jpg" ? QByteArray("image/jpeg") : QByteArray("image/png"));
}

} // namespace

// Gives other files the same accounts as the drawer, with equal figures for an equal ara.
QJsonArray connectorsDemo(qint64 ara)
{
    return connectorsCalaix(ara);
}

// Registers the routes and creates the state they share. The handlers capture a plain pointer to
// the server, which must outlive them.
void registraRutesOrdres(ServidorLocal &s)
{
    // Shared by the routes that touch the order history: sending writes it, and the drawer and the
    // older positions route read it, each under the account of the request.
    auto magatzem = std::make_shared<Magatzem>(QStringLiteral("ordres"));
    ServidorLocal *servidor = &s;

    s.afegeixRuta("GET", QStringLiteral("api/calaix"), Acces::Sessio, [magatzem, servidor](const Peticio &p) {
        const qint64 ara = servidor->ara().toSecsSinceEpoch();
        QJsonArray connectors = connectorsCalaix(ara);
        // Switches: "calaix.connectors" = "0" or "1" keeps that many accounts.
        const QString quants = servidor->interruptor(QStringLiteral("calaix.connectors"));
        // An empty switch keeps all accounts. Text that is not a number reads as 0 and removes
        // them all; a number of three or more changes nothing.
        if (!quants.isEmpty())
            while (connectors.size() > quants.toInt())
                connectors.removeLast();
        return Resposta::json(QJsonObject{{QStringLiteral("cartera"), cartera()},
            {QStringLiteral("total"), connectors.size() + 1}, {QStringLiteral("connectors"), connectors},
            {QStringLiteral("operar"),
                QJsonObject{{QStringLiteral("actiu"), true}, {QStringLiteral("sostre"), sostre}}},
            {QStringLiteral("historial"),
                magatzem->compte(p.correu).value(QStringLiteral("historial")).toArray()}});
    });

    // The older, smaller form of the same data.
    s.afegeixRuta("GET", QStringLiteral("api/posicions"), Acces::Sessio, [magatzem, servidor](const Peticio &p) {
        // Built from the drawer's accounts by taking keys away, so both forms show the same
        // positions. The "calaix.connectors" switch has no effect here.
        QJsonArray connectors;
        for (const QJsonValue &v : connectorsCalaix(servidor->ara().toSecsSinceEpoch())) {
            QJsonObject c = v.toObject();
            for (const char *k : {"spot_posicions", "spot_petits", "llindar_pols", "ordres"})
                c.remove(QLatin1String(k));
            QJsonArray futurs;
            // The JSON values are copies, so the shortened positions are gathered in a new array
            // and put back into the account.
            for (const QJsonValue &f : c.value(QStringLiteral("futurs")).toArray()) {
                QJsonObject o = f.toObject();
                for (const char *k : {"nocional", "marge", "liquidacio", "resultat_pct", "realitzat"})
                    o.remove(QLatin1String(k));
                futurs.append(o);
            }
            c.insert(QStringLiteral("futurs"), futurs);
            connectors.append(c);
        }
        return Resposta::json(QJsonObject{{QStringLiteral("connectors"), connectors},
            {QStringLiteral("historial"),
                magatzem->compte(p.correu).value(QStringLiteral("historial")).toArray()}});
    });

    // The share card's photos and the product logo: pictures made here;
    // any other name is unknown.
    s.afegeixRuta("GET", QStringLiteral("static/*"), Acces::Public, [](const Peticio &p) {
        // p.resta is compared as the path below "static/", so the names in imatgeEstatica are
        // written without that prefix.
        const auto dades = imatgeEstatica(p.resta);
        if (!dades)
            return Resposta::error(404, QStringLiteral("No trobada"));
        return Resposta{200, dades->second, dades->first, {}};
    });

    s.afegeixRuta(
        "GET", QStringLiteral("api/historial-exchanges"), Acces::Sessio, [servidor](const Peticio &) {
            const qint64 ara = servidor->ara().toSecsSinceEpoch();
            // The list has the fourth trade twice, at indices 3 and 4. The row inserted at index 3
            // pushes both back by one and leaves them next to each other.
            QJsonArray futurs = operacions(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("futurs"), 0.05, ara);
            // A malformed row, which the client leaves out.
            futurs.insert(3, QJsonObject{{QStringLiteral("ts"), QStringLiteral("ahir")},
                                 {QStringLiteral("quan"), QStringLiteral("?")}});
            return Resposta::json(QJsonObject{{QStringLiteral("connectors"),
                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("binancef-1")},
                               {QStringLiteral("nom"), QStringLiteral("Binance Futures")},
                               {QStringLiteral("error"), QString()}, {QStringLiteral("files"), futurs}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("binance-1")},
                        {QStringLiteral("nom"), QStringLiteral("Binance")}, {QStringLiteral("error"), QString()},
                        {QStringLiteral("files"),
                            operacions(QStringLiteral("BINANCE:SOLUSDT"), QStringLiteral("spot"), 4, ara)}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("kraken-1")},
                        {QStringLiteral("nom"), QStringLiteral("Kraken")},
                        {QStringLiteral("error"), QStringLiteral("La clau d'API ha caducat")},
                        {QStringLiteral("files"), QJsonArray()}}}}});
        });

    s.afegeixRuta("GET", QStringLiteral("api/operar"), Acces::Sessio, [servidor](const Peticio &) {
        // "permes" tells only whether the account is in the "operar.nopermes" list. The two
        // general switches travel in "actiu" and "demo", so an account may read as allowed while
        // trading is off; refusPermis looks at all three.
        QJsonArray operables;
        for (const auto &c : comptes)
            operables.append(QJsonObject{{QStringLiteral("id"), QString::fromLatin1(c.id)},
                {QStringLiteral("nom"), QString::fromLatin1(c.nom)},
                {QStringLiteral("permes"),
                    !servidor->interruptor(QStringLiteral("operar.nopermes"))
                         .split(QLatin1Char(','))
                         .contains(QLatin1String(c.id))}});
        return Resposta::json(QJsonObject{
            {QStringLiteral("actiu"), servidor->interruptor(QStringLiteral("operar.actiu")) != QLatin1String("0")},
            {QStringLiteral("sostre"), sostre},
            {QStringLiteral("demo"), servidor->interruptor(QStringLiteral("operar.demo")) == QLatin1String("1")},
            {QStringLiteral("operables"), operables},
            {QStringLiteral("cartera"), cartera()}});
    });

    // Checks the order and shows what it would do, without storing anything. The send step does
    // not depend on this one having been called.
    s.afegeixRuta("POST", QStringLiteral("api/ordre-prepara"), Acces::Sessio, [servidor](const Peticio &p) {
        const auto cos = objecteCos(p);
        if (!cos)
            return Resposta::error(400, QStringLiteral("Cal una ordre"));
        // A refused order is a normal answer with status 200 and the reason in the body; 400 is
        // kept for a request without a usable body.
        const Ordre o = llegeixOrdre(*servidor, *cos, servidor->ara().toSecsSinceEpoch());
        if (!o.error.isEmpty())
            return Resposta::error(200, o.error);
        // A copy, so the switch below can alter what is confirmed while the estimate still works
        // from the checked order.
        QJsonObject resum = o.resum;
        // "operar.confirma" = "real": a faulty backend that turns a dry run
        // into a real order (the client must not accept it).
        if (servidor->interruptor(QStringLiteral("operar.confirma")) == QLatin1String("real"))
            resum.insert(QStringLiteral("prova"), false);
        const QString variant = servidor->interruptor(QStringLiteral("operar.pretrade"));
        QJsonObject r{{QStringLiteral("confirma"), resum}, {QStringLiteral("error"), QString()}};
        // The value "cap" leaves the estimate out of the answer altogether; the other variants are
        // handled in preTradeVariant.
        if (variant != QLatin1String("cap"))
            r.insert(QStringLiteral("pre"), preTradeVariant(o.resum, variant));
        return Resposta::json(r);
    });

    // Answers already given, by idempotency key: a repeated send gets the
    // first answer and changes nothing more.
    auto respostes = std::make_shared<QHash<QString, Resposta>>();
    s.afegeixRuta("POST", QStringLiteral("api/ordre-envia"), Acces::Sessio,
        [magatzem, servidor, respostes](const Peticio &p) {
            // A request without the header has an empty key. It is neither looked up nor
            // remembered, so repeating it makes a new attempt.
            const QString clau = QString::fromLatin1(p.capcalera("Idempotency-Key"));
            // The account is part of the key, so two accounts may use the same one without seeing
            // each other's answers. The line break keeps the two parts apart.
            const QString clauCompte = p.correu + QLatin1Char('\n') + clau;
            // This comes before the body is read, so a known key gets its first answer even if the
            // body has changed since, and the history gains no second row.
            if (!clau.isEmpty())
                if (const auto it = respostes->constFind(clauCompte); it != respostes->cend())
                    return *it;
            const auto cos = objecteCos(p);
            if (!cos)
                return Resposta::error(400, QStringLiteral("Cal una ordre"));
            // Everything is checked again, because the body is sent anew and the price or the
            // permissions may have changed since the preparation.
            const Ordre o = llegeixOrdre(*servidor, *cos, servidor->ara().toSecsSinceEpoch());
            QString error = o.error;
            // A flag that is not a boolean reads as false here, but llegeixOrdre has then already
            // set an error, so it cannot lead to a filled order.
            const bool prova = cos->value(QStringLiteral("prova")).toBool();
            // "operar.reals" = "1" fills a real order in memory; otherwise the
            // stand-in refuses it: it never sends anything anywhere.
            const bool reals = servidor->interruptor(QStringLiteral("operar.reals")) == QLatin1String("1");
            // Applies only to an order that passed the checks, so a validation message is not
            // replaced by this one.
            if (error.isEmpty() && !prova && !reals)
                error = QStringLiteral("El servidor local no envia ordres reals: fes-ho en mode de prova");
            // Every attempt that names an account goes to the sent-orders list.
            if (const Compte *compte = compteDe(cos->value(QStringLiteral("ident")).toString())) {
                // The whole record is read, changed and saved, so other keys it may hold are kept.
                QJsonObject c = magatzem->compte(p.correu);
                QJsonArray historial = c.value(QStringLiteral("historial")).toArray();
                // An accepted order is recorded with its quantity in lots, a refused one with the
                // quantity as it was asked and 0 euros. "error" is empty for a success, so the
                // list shows both kinds.
                QJsonObject fila{{QStringLiteral("quan"), textTemps(servidor->ara())},
                    {QStringLiteral("exchange"), QString::fromLatin1(compte->nom)},
                    {QStringLiteral("simbol"), cos->value(QStringLiteral("simbol")).toString()},
                    {QStringLiteral("costat"),
                        cos->value(QStringLiteral("costat")).toString() == QLatin1String("buy")
                            ? QStringLiteral("compra")
                            : QStringLiteral("venda")},
                    {QStringLiteral("quantitat"),
                        o.resum.isEmpty() ? cos->value(QStringLiteral("quantitat")).toDouble()
                                          : o.resum.value(QStringLiteral("quantitat")).toDouble()},
                    {QStringLiteral("tipus"), cos->value(QStringLiteral("tipus")).toString()},
                    {QStringLiteral("euros"), o.resum.value(QStringLiteral("euros")).toDouble()},
                    {QStringLiteral("prova"), prova ? 1 : 0}, {QStringLiteral("error"), error}};
                // Present only for an accepted limit order, as llegeixOrdre sets it.
                if (o.resum.contains(QStringLiteral("preu")))
                    fila.insert(QStringLiteral("preu"), o.resum.value(QStringLiteral("preu")));
                // Newest first, so the cut to fifty drops the oldest rows.
                historial.prepend(fila);
                while (historial.size() > 50)
                    historial.removeLast();
                c.insert(QStringLiteral("historial"), historial);
                magatzem->desa(p.correu, c);
            }
            Resposta r;
            if (!error.isEmpty()) {
                r = Resposta::error(200, error);
            } else {
                // The answer repeats the checked summary and adds the exchange's reply, which
                // differs between a dry run and an order filled in memory.
                QJsonObject fet = o.resum;
                fet.insert(QStringLiteral("resposta"),
                    prova ? QStringLiteral("Ordre de prova validada per l'exchange; no s'ha executat")
                          : QStringLiteral("{\"status\":\"FILLED\",\"origen\":\"servidor local, en memòria\"}"));
                r = Resposta::json(QJsonObject{{QStringLiteral("fet"), fet}, {QStringLiteral("error"), QString()}});
            }
            // Refusals are remembered as well as successes, so trying again after an error needs a
            // new key. The earlier 400 for a missing body returns before this point and is not
            // kept.
            if (!clau.isEmpty())
                respostes->insert(clauCompte, r);
            return r;
        });
}
