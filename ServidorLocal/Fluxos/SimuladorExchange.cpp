#include "Fluxos/SimuladorExchange.h"

#include "Mercats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString compacte(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString primerText(const QJsonValue &a)
{
    const QJsonArray arr = a.toArray();
    return arr.isEmpty() ? QString() : arr.first().toString();
}

QJsonObject primerObjecte(const QJsonValue &a)
{
    const QJsonArray arr = a.toArray();
    return arr.isEmpty() ? QJsonObject() : arr.first().toObject();
}

} // namespace

QStringList SimuladorExchange::codis()
{
    return {QStringLiteral("BINANCE"), QStringLiteral("BINANCEF"), QStringLiteral("MEXCF"),
        QStringLiteral("BYBIT"), QStringLiteral("OKX"), QStringLiteral("COINBASE"), QStringLiteral("BITVAVO"),
        QStringLiteral("GATE"), QStringLiteral("BITGET")};
}

SimuladorExchange::SimuladorExchange(const QString &codi, QObject *parent)
    : SimuladorFlux(parent)
    , m_codi(codi)
{
}

QUrl SimuladorExchange::adreca() const
{
    static const QHash<QString, QString> camins{{QStringLiteral("BINANCE"), QStringLiteral("/ws")},
        {QStringLiteral("BINANCEF"), QStringLiteral("/ws")},
        {QStringLiteral("MEXCF"), QStringLiteral("/edge")},
        {QStringLiteral("BYBIT"), QStringLiteral("/v5/public/spot")},
        {QStringLiteral("OKX"), QStringLiteral("/ws/v5/public")}, {QStringLiteral("COINBASE"), QString()},
        {QStringLiteral("BITVAVO"), QStringLiteral("/v2/")},
        {QStringLiteral("GATE"), QStringLiteral("/ws/v4/")},
        {QStringLiteral("BITGET"), QStringLiteral("/v2/ws/public")}};
    QUrl u = base();
    u.setPath(camins.value(m_codi));
    return u;
}

QString SimuladorExchange::simbolCami(const QString &pair) const
{
    const bool binance = m_codi.startsWith(QLatin1String("BINANCE"));
    return m_codi + QLatin1Char(':') + (binance ? pair.toUpper() : pair);
}

void SimuladorExchange::enMissatge(Connexio &c, const QString &text)
{
    const auto subscriu = [&c](const QString &pair) {
        if (!pair.isEmpty() && !c.subscrits.contains(pair))
            c.subscrits.append(pair);
    };
    // Text heartbeats.
    if (text == QLatin1String("ping")) {
        if (m_codi == QLatin1String("OKX") || m_codi == QLatin1String("BITGET")) {
            ++m_batecs;
            envia(c, QStringLiteral("pong"));
        }
        return;
    }
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const qint64 ms = qint64(ara() * 1000);
    if (m_codi.startsWith(QLatin1String("BINANCE"))) {
        if (o.value(QLatin1String("method")).toString() == QLatin1String("SUBSCRIBE")) {
            const QString p = primerText(o.value(QLatin1String("params")));
            if (p.endsWith(QLatin1String("@trade")))
                subscriu(p.chopped(6));
            envia(c,
                compacte({{QStringLiteral("result"), QJsonValue::Null},
                    {QStringLiteral("id"), o.value(QLatin1String("id"))}}));
        }
    } else if (m_codi == QLatin1String("MEXCF")) {
        const QString metode = o.value(QLatin1String("method")).toString();
        if (metode == QLatin1String("ping")) {
            ++m_batecs;
            envia(c,
                compacte(
                    {{QStringLiteral("channel"), QStringLiteral("pong")}, {QStringLiteral("data"), ms}}));
        } else if (metode == QLatin1String("sub.ticker")) {
            subscriu(o.value(QLatin1String("param")).toObject().value(QLatin1String("symbol")).toString());
            envia(c,
                compacte({{QStringLiteral("channel"), QStringLiteral("rs.sub.ticker")},
                    {QStringLiteral("data"), QStringLiteral("success")}, {QStringLiteral("ts"), ms}}));
        }
    } else if (m_codi == QLatin1String("BYBIT")) {
        const QString op = o.value(QLatin1String("op")).toString();
        if (op == QLatin1String("ping")) {
            ++m_batecs;
            envia(c, QStringLiteral(R"({"success":true,"ret_msg":"pong","op":"ping"})"));
        } else if (op == QLatin1String("subscribe")) {
            const QString t = primerText(o.value(QLatin1String("args")));
            if (t.startsWith(QLatin1String("publicTrade.")))
                subscriu(t.mid(12));
            envia(c, QStringLiteral(R"({"success":true,"ret_msg":"","op":"subscribe"})"));
        }
    } else if (m_codi == QLatin1String("OKX") || m_codi == QLatin1String("BITGET")) {
        if (o.value(QLatin1String("op")).toString() == QLatin1String("subscribe")) {
            const QJsonObject arg = primerObjecte(o.value(QLatin1String("args")));
            subscriu(arg.value(QLatin1String("instId")).toString());
            envia(c,
                compacte(
                    {{QStringLiteral("event"), QStringLiteral("subscribe")}, {QStringLiteral("arg"), arg}}));
        }
    } else if (m_codi == QLatin1String("COINBASE")) {
        if (o.value(QLatin1String("type")).toString() == QLatin1String("subscribe")) {
            const QString p = primerText(o.value(QLatin1String("product_ids")));
            subscriu(p);
            envia(c,
                compacte({{QStringLiteral("type"), QStringLiteral("subscriptions")},
                    {QStringLiteral("channels"),
                        QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("ticker")},
                            {QStringLiteral("product_ids"), QJsonArray{p}}}}}}));
        }
    } else if (m_codi == QLatin1String("BITVAVO")) {
        if (o.value(QLatin1String("action")).toString() == QLatin1String("subscribe")) {
            const QString p = primerText(
                primerObjecte(o.value(QLatin1String("channels"))).value(QLatin1String("markets")));
            subscriu(p);
            envia(c,
                compacte({{QStringLiteral("event"), QStringLiteral("subscribed")},
                    {QStringLiteral("subscriptions"),
                        QJsonObject{{QStringLiteral("ticker24h"), QJsonArray{p}}}}}));
        }
    } else if (m_codi == QLatin1String("GATE")) {
        if (o.value(QLatin1String("event")).toString() == QLatin1String("subscribe")
            && o.value(QLatin1String("channel")).toString() == QLatin1String("spot.tickers")) {
            subscriu(primerText(o.value(QLatin1String("payload"))));
            envia(c,
                compacte({{QStringLiteral("time"), ms / 1000},
                    {QStringLiteral("channel"), QStringLiteral("spot.tickers")},
                    {QStringLiteral("event"), QStringLiteral("subscribe")},
                    {QStringLiteral("result"),
                        QJsonObject{{QStringLiteral("status"), QStringLiteral("success")}}}}));
        }
    }
}

QString SimuladorExchange::framePreu(const QString &pair, double preu, double t) const
{
    const QString p = textPreu(preu);
    const qint64 ms = qint64(t * 1000);
    if (m_codi.startsWith(QLatin1String("BINANCE")))
        return compacte({{QStringLiteral("e"), QStringLiteral("trade")}, {QStringLiteral("E"), ms},
            {QStringLiteral("s"), pair.toUpper()}, {QStringLiteral("t"), ms}, {QStringLiteral("p"), p},
            {QStringLiteral("q"), QStringLiteral("0.010")}, {QStringLiteral("T"), ms},
            {QStringLiteral("m"), true}});
    if (m_codi == QLatin1String("MEXCF"))
        return compacte({{QStringLiteral("channel"), QStringLiteral("push.ticker")},
            {QStringLiteral("data"),
                QJsonObject{{QStringLiteral("symbol"), pair}, {QStringLiteral("lastPrice"), preu}}},
            {QStringLiteral("symbol"), pair}, {QStringLiteral("ts"), ms}});
    if (m_codi == QLatin1String("BYBIT")) {
        // Several trades per message: the last one is the latest price.
        const QJsonObject antic{{QStringLiteral("T"), ms - 5}, {QStringLiteral("s"), pair},
            {QStringLiteral("p"), textPreu(Mercats::arrodonit(preu * 0.999))}};
        const QJsonObject nou{
            {QStringLiteral("T"), ms}, {QStringLiteral("s"), pair}, {QStringLiteral("p"), p}};
        return compacte({{QStringLiteral("topic"), QStringLiteral("publicTrade.") + pair},
            {QStringLiteral("type"), QStringLiteral("snapshot")}, {QStringLiteral("ts"), ms},
            {QStringLiteral("data"), QJsonArray{antic, nou}}});
    }
    if (m_codi == QLatin1String("OKX"))
        return compacte({{QStringLiteral("arg"),
                             QJsonObject{{QStringLiteral("channel"), QStringLiteral("tickers")},
                                 {QStringLiteral("instId"), pair}}},
            {QStringLiteral("data"),
                QJsonArray{QJsonObject{{QStringLiteral("instType"), QStringLiteral("SPOT")},
                    {QStringLiteral("instId"), pair}, {QStringLiteral("last"), p}}}}});
    if (m_codi == QLatin1String("COINBASE"))
        return compacte({{QStringLiteral("type"), QStringLiteral("ticker")}, {QStringLiteral("sequence"), ms},
            {QStringLiteral("product_id"), pair}, {QStringLiteral("price"), p}});
    if (m_codi == QLatin1String("BITVAVO"))
        return compacte({{QStringLiteral("event"), QStringLiteral("ticker24h")},
            {QStringLiteral("data"),
                QJsonArray{QJsonObject{{QStringLiteral("market"), pair}, {QStringLiteral("last"), p}}}}});
    if (m_codi == QLatin1String("GATE"))
        return compacte(
            {{QStringLiteral("time"), ms / 1000}, {QStringLiteral("channel"), QStringLiteral("spot.tickers")},
                {QStringLiteral("event"), QStringLiteral("update")},
                {QStringLiteral("result"),
                    QJsonObject{{QStringLiteral("currency_pair"), pair}, {QStringLiteral("last"), p}}}});
    // BITGET
    return compacte({{QStringLiteral("action"), QStringLiteral("snapshot")},
        {QStringLiteral("arg"),
            QJsonObject{{QStringLiteral("instType"), QStringLiteral("SPOT")},
                {QStringLiteral("channel"), QStringLiteral("ticker")}, {QStringLiteral("instId"), pair}}},
        {QStringLiteral("data"),
            QJsonArray{QJsonObject{{QStringLiteral("instId"), pair}, {QStringLiteral("lastPr"), p}}}},
        {QStringLiteral("ts"), ms}});
}

QString SimuladorExchange::frameAltreCanal() const
{
    if (m_codi.startsWith(QLatin1String("BINANCE")))
        return QStringLiteral(R"({"e":"aggTrade","s":"BTCUSDT","p":"1.00"})");
    if (m_codi == QLatin1String("MEXCF"))
        return QStringLiteral(R"({"channel":"push.deal","data":{"p":1.0}})");
    if (m_codi == QLatin1String("BYBIT"))
        return QStringLiteral(R"({"topic":"orderbook.1.BTCUSDT","data":[{"p":"1.00"}]})");
    if (m_codi == QLatin1String("OKX"))
        return QStringLiteral(R"({"arg":{"channel":"trades"},"data":[{"px":"1.00","last":"1.00"}]})");
    if (m_codi == QLatin1String("COINBASE"))
        return QStringLiteral(R"({"type":"heartbeat","price":"1.00"})");
    if (m_codi == QLatin1String("BITVAVO"))
        return QStringLiteral(R"({"event":"ticker","data":[{"last":"1.00"}]})");
    if (m_codi == QLatin1String("GATE"))
        return QStringLiteral(R"({"channel":"spot.trades","event":"update","result":{"last":"1.00"}})");
    return QStringLiteral(R"({"arg":{"channel":"trade"},"data":[{"lastPr":"1.00"}]})");
}

#include "moc_SimuladorExchange.cpp"
