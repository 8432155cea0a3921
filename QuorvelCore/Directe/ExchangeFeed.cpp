#include "Directe/ExchangeFeed.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cctype>
#include <charconv>
#include <cmath>

QString jsonCompacte(const QJsonObject &o)
{
    const QByteArray b = QJsonDocument(o).toJson(QJsonDocument::Compact);
    if (b.isEmpty())
        return QStringLiteral("{}");
    return QString::fromUtf8(b);
}

QString WSMessage::encoded() const
{
    if (const auto *t = std::get_if<QString>(&contingut))
        return *t;
    return jsonCompacte(std::get<QJsonObject>(contingut));
}

std::optional<double> numberFrom(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QJsonValue::String: {
        const QByteArray b = v.toString().toUtf8();
        // Decimal notation only, read whole: from_chars knows no hexadecimal
        // without being asked and never skips white space; a sign "+" is
        // allowed before a digit or a point, as C's reading allowed it.
        const char *inici = b.constData();
        const char *fi = inici + b.size();
        if (inici != fi && *inici == '+' && fi - inici > 1 && inici[1] != '-' && inici[1] != '+')
            ++inici;
        const char *xifra = inici != fi && *inici == '-' ? inici + 1 : inici;
        // Digits or a point must follow the sign: "inf" and "nan" are no prices.
        if (xifra == fi || !(std::isdigit(static_cast<unsigned char>(*xifra)) || *xifra == '.'))
            return std::nullopt;
        double d = 0;
        const auto [fiLectura, error] = std::from_chars(inici, fi, d, std::chars_format::general);
        if (error != std::errc() || fiLectura != fi)
            return std::nullopt;
        return d;
    }
    default:
        return std::nullopt;
    }
}

bool preuAcceptable(double preu)
{
    return std::isfinite(preu) && preu > 0;
}

namespace {

bool es(const QJsonObject &o, const char *clau, const char *valor)
{
    const QJsonValue v = o.value(QLatin1String(clau));
    return v.isString() && v.toString() == QLatin1String(valor);
}

// An array whose every element is an object; nothing otherwise.
std::optional<QJsonArray> arrayDObjectes(const QJsonObject &o, const char *clau)
{
    const QJsonValue v = o.value(QLatin1String(clau));
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    for (const QJsonValue &e : a)
        if (!e.isObject())
            return std::nullopt;
    return a;
}

std::optional<double> preuDe(const QJsonObject &o, const char *clau)
{
    return numberFrom(o.value(QLatin1String(clau)));
}

// Price from the first (or last) object of an array.
std::optional<double> preuDArray(
    const QJsonObject &o, const char *clauArray, const char *clauPreu, bool darrer)
{
    const auto a = arrayDObjectes(o, clauArray);
    if (!a || a->isEmpty())
        return std::nullopt;
    const QJsonObject e = (darrer ? a->last() : a->first()).toObject();
    return preuDe(e, clauPreu);
}

std::optional<double> preuDObjecte(const QJsonObject &o, const char *clauObjecte, const char *clauPreu)
{
    const QJsonValue v = o.value(QLatin1String(clauObjecte));
    if (!v.isObject())
        return std::nullopt;
    return preuDe(v.toObject(), clauPreu);
}

bool argCanal(const QJsonObject &o, const char *canal)
{
    const QJsonValue v = o.value(QLatin1String("arg"));
    return v.isObject() && es(v.toObject(), "channel", canal);
}

QUrl url(const char *text)
{
    return QUrl(QString::fromLatin1(text));
}

QJsonObject subscripcioBinance(const QString &pair)
{
    return {{QStringLiteral("method"), QStringLiteral("SUBSCRIBE")},
        {QStringLiteral("params"), QJsonArray{pair.toLower() + QStringLiteral("@trade")}},
        {QStringLiteral("id"), 1}};
}

std::optional<double> preuBinance(const QJsonObject &o)
{
    if (o.isEmpty() || !es(o, "e", "trade"))
        return std::nullopt;
    // The futures stream also reports fills that are no market trade
    // (insurance fund, auto-deleveraging, "NA" with a price of 0); only a
    // market trade is a price. The spot stream sends no "X" at all.
    if (o.contains(QLatin1String("X")) && !es(o, "X", "MARKET"))
        return std::nullopt;
    return preuDe(o, "p");
}

// Bitvavo documents its ticker's "data" as an object and has sent it as an
// array of objects too: both are read.
std::optional<double> preuBitvavo(const QJsonObject &o)
{
    if (o.isEmpty() || !es(o, "event", "ticker24h"))
        return std::nullopt;
    if (o.value(QLatin1String("data")).isObject())
        return preuDObjecte(o, "data", "last");
    return preuDArray(o, "data", "last", false);
}

QHash<QString, ExchangeFeed> construeixTaula()
{
    QHash<QString, ExchangeFeed> t;
    auto afegeix = [&t](ExchangeFeed f) {
        // Whatever a row reads, only a usable price comes out of it.
        f.extractPrice
            = [llegeix = std::move(f.extractPrice)](const QJsonObject &o) -> std::optional<double> {
            const std::optional<double> preu = llegeix(o);
            if (!preu || !preuAcceptable(*preu))
                return std::nullopt;
            return preu;
        };
        t.insert(f.codi, std::move(f));
    };

    afegeix({QStringLiteral("BINANCE"), url("wss://stream.binance.com:9443/ws"), subscripcioBinance, {},
        preuBinance});
    // The futures market streams (trades among them) are served under
    // "/market"; the exchange retired the unrouted "/ws" for them.
    afegeix({QStringLiteral("BINANCEF"), url("wss://fstream.binance.com/market/ws"), subscripcioBinance, {},
        preuBinance});
    afegeix({QStringLiteral("MEXCF"), url("wss://contract.mexc.com/edge"),
        [](const QString &pair) {
            return QJsonObject{{QStringLiteral("method"), QStringLiteral("sub.ticker")},
                {QStringLiteral("param"), QJsonObject{{QStringLiteral("symbol"), pair}}}};
        },
        [] {
            return WSMessage::json({{QStringLiteral("method"), QStringLiteral("ping")}});
        },
        [](const QJsonObject &o) -> std::optional<double> {
            if (o.isEmpty() || !es(o, "channel", "push.ticker"))
                return std::nullopt;
            return preuDObjecte(o, "data", "lastPrice");
        }});
    afegeix({QStringLiteral("BYBIT"), url("wss://stream.bybit.com/v5/public/spot"),
        [](const QString &pair) {
            return QJsonObject{{QStringLiteral("op"), QStringLiteral("subscribe")},
                {QStringLiteral("args"), QJsonArray{QStringLiteral("publicTrade.") + pair}}};
        },
        [] {
            return WSMessage::json({{QStringLiteral("op"), QStringLiteral("ping")}});
        },
        [](const QJsonObject &o) -> std::optional<double> {
            const QJsonValue topic = o.value(QLatin1String("topic"));
            if (o.isEmpty() || !topic.isString()
                || !topic.toString().startsWith(QLatin1String("publicTrade")))
                return std::nullopt;
            return preuDArray(o, "data", "p", true);
        }});
    afegeix({QStringLiteral("OKX"), url("wss://ws.okx.com:8443/ws/v5/public"),
        [](const QString &pair) {
            return QJsonObject{{QStringLiteral("op"), QStringLiteral("subscribe")},
                {QStringLiteral("args"),
                    QJsonArray{QJsonObject{{QStringLiteral("channel"), QStringLiteral("tickers")},
                        {QStringLiteral("instId"), pair}}}}};
        },
        [] { return WSMessage::text(QStringLiteral("ping")); },
        [](const QJsonObject &o) -> std::optional<double> {
            if (o.isEmpty() || !argCanal(o, "tickers"))
                return std::nullopt;
            return preuDArray(o, "data", "last", false);
        }});
    afegeix({QStringLiteral("COINBASE"), url("wss://ws-feed.exchange.coinbase.com"),
        [](const QString &pair) {
            return QJsonObject{{QStringLiteral("type"), QStringLiteral("subscribe")},
                {QStringLiteral("product_ids"), QJsonArray{pair}},
                {QStringLiteral("channels"), QJsonArray{QStringLiteral("ticker")}}};
        },
        {},
        [](const QJsonObject &o) -> std::optional<double> {
            if (o.isEmpty() || !es(o, "type", "ticker"))
                return std::nullopt;
            return preuDe(o, "price");
        }});
    afegeix({QStringLiteral("BITVAVO"), url("wss://ws.bitvavo.com/v2/"),
        [](const QString &pair) {
            return QJsonObject{{QStringLiteral("action"), QStringLiteral("subscribe")},
                {QStringLiteral("channels"),
                    QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("ticker24h")},
                        {QStringLiteral("markets"), QJsonArray{pair}}}}}};
        },
        {}, preuBitvavo});
    afegeix({QStringLiteral("GATE"), url("wss://api.gateio.ws/ws/v4/"),
        [](const QString &pair) {
            return QJsonObject{{QStringLiteral("time"), QDateTime::currentSecsSinceEpoch()},
                {QStringLiteral("channel"), QStringLiteral("spot.tickers")},
                {QStringLiteral("event"), QStringLiteral("subscribe")},
                {QStringLiteral("payload"), QJsonArray{pair}}};
        },
        {},
        [](const QJsonObject &o) -> std::optional<double> {
            if (o.isEmpty() || !es(o, "channel", "spot.tickers") || !es(o, "event", "update"))
                return std::nullopt;
            return preuDObjecte(o, "result", "last");
        }});
    afegeix({QStringLiteral("BITGET"), url("wss://ws.bitget.com/v2/ws/public"),
        [](const QString &pair) {
            return QJsonObject{{QStringLiteral("op"), QStringLiteral("subscribe")},
                {QStringLiteral("args"),
                    QJsonArray{QJsonObject{{QStringLiteral("instType"), QStringLiteral("SPOT")},
                        {QStringLiteral("channel"), QStringLiteral("ticker")},
                        {QStringLiteral("instId"), pair}}}}};
        },
        [] { return WSMessage::text(QStringLiteral("ping")); },
        [](const QJsonObject &o) -> std::optional<double> {
            if (o.isEmpty() || !argCanal(o, "ticker"))
                return std::nullopt;
            return preuDArray(o, "data", "lastPr", false);
        }});
    return t;
}

} // namespace

const QHash<QString, ExchangeFeed> &ExchangeFeed::table()
{
    // A function-local static is built once, even with concurrent callers.
    static const QHash<QString, ExchangeFeed> t = construeixTaula();
    return t;
}

std::optional<FeedAndPair> ExchangeFeed::forSymbol(const QString &symbol)
{
    qsizetype inici = 0;
    while (inici < symbol.size() && symbol.at(inici) == QLatin1Char(':'))
        ++inici;
    const qsizetype dosPunts = symbol.indexOf(QLatin1Char(':'), inici);
    if (dosPunts < 0 || dosPunts == inici || dosPunts + 1 >= symbol.size())
        return std::nullopt;
    const QString codi = symbol.mid(inici, dosPunts - inici);
    const auto &t = table();
    const auto it = t.constFind(codi);
    if (it == t.constEnd())
        return std::nullopt;
    return FeedAndPair{it.value(), symbol.mid(dosPunts + 1)};
}
