#include "Directe/ExchangeFeed.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {
QJsonObject json(const QByteArray &t)
{
    return QJsonDocument::fromJson(t).object();
}
} // namespace

class TestExchangeFeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forSymbol_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("pair");
        QTest::newRow("futurs") << "BINANCEF:BTCUSDT"
                                << "BINANCEF"
                                << "BTCUSDT";
        QTest::newRow("minuscula") << "binance:BTCUSDT" << QString() << QString();
        QTest::newRow("sense parell") << "BINANCE" << QString() << QString();
        QTest::newRow("dos punts al final") << "BINANCE:" << QString() << QString();
        QTest::newRow("buit") << "" << QString() << QString();
        QTest::newRow("codi desconegut") << "KRAKEN:XBTUSD" << QString() << QString();
        QTest::newRow("parell amb dos punts") << "OKX:BTC:USDT"
                                              << "OKX"
                                              << "BTC:USDT";
        QTest::newRow("dos punts inicials") << "::COINBASE:BTC-USD"
                                            << "COINBASE"
                                            << "BTC-USD";
        QTest::newRow("nomes dos punts") << ":::" << QString() << QString();
    }
    void forSymbol()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, codi);
        QFETCH(QString, pair);
        const auto r = ExchangeFeed::forSymbol(simbol);
        QCOMPARE(r.has_value(), !codi.isEmpty());
        if (r) {
            QCOMPARE(r->feed.codi, codi);
            QCOMPARE(r->pair, pair);
        }
    }

    void taula_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("subscripcio");
        QTest::addColumn<QString>("batec");
        QTest::newRow("BINANCE") << "BINANCE"
                                 << ":9443/ws"
                                 << QByteArray(R"({"id":1,"method":"SUBSCRIBE","params":["btcusdt@trade"]})")
                                 << QString();
        QTest::newRow("BINANCEF") << "BINANCEF"
                                  << "/market/ws"
                                  << QByteArray(R"({"id":1,"method":"SUBSCRIBE","params":["btcusdt@trade"]})")
                                  << QString();
        QTest::newRow("MEXCF") << "MEXCF"
                               << "/edge"
                               << QByteArray(R"({"method":"sub.ticker","param":{"symbol":"BtcUsdt"}})")
                               << R"({"method":"ping"})";
        QTest::newRow("BYBIT") << "BYBIT"
                               << "/v5/public/spot"
                               << QByteArray(R"({"args":["publicTrade.BtcUsdt"],"op":"subscribe"})")
                               << R"({"op":"ping"})";
        QTest::newRow("OKX") << "OKX"
                             << ":8443/ws/v5/public"
                             << QByteArray(
                                    R"({"args":[{"channel":"tickers","instId":"BtcUsdt"}],"op":"subscribe"})")
                             << "ping";
        QTest::newRow("COINBASE")
            << "COINBASE"
            << ".com" << QByteArray(R"({"channels":["ticker"],"product_ids":["BtcUsdt"],"type":"subscribe"})")
            << QString();
        QTest::newRow("BITVAVO")
            << "BITVAVO"
            << "/v2/"
            << QByteArray(R"({"action":"subscribe","channels":[{"markets":["BtcUsdt"],"name":"ticker24h"}]})")
            << QString();
        QTest::newRow("BITGET")
            << "BITGET"
            << "/v2/ws/public"
            << QByteArray(
                   R"({"args":[{"channel":"ticker","instId":"BtcUsdt","instType":"SPOT"}],"op":"subscribe"})")
            << "ping";
    }
    void taula()
    {
        QFETCH(QString, codi);
        QFETCH(QString, url);
        QFETCH(QByteArray, subscripcio);
        QFETCH(QString, batec);
        const auto r = ExchangeFeed::forSymbol(codi + QStringLiteral(":BtcUsdt"));
        QVERIFY(r);
        QCOMPARE(r->feed.url.scheme(), QStringLiteral("wss"));
        QVERIFY2(r->feed.url.toString().endsWith(url), qPrintable(r->feed.url.toString()));
        QCOMPARE(r->feed.subscribe(r->pair), json(subscripcio));
        QCOMPARE(bool(r->feed.heartbeat), !batec.isEmpty());
        if (r->feed.heartbeat)
            QCOMPARE(r->feed.heartbeat().encoded(), batec);
    }

    void gate()
    {
        QCOMPARE(ExchangeFeed::table().size(), 9);
        const auto r = ExchangeFeed::forSymbol(QStringLiteral("GATE:BTC_USDT"));
        QVERIFY(r);
        QVERIFY(r->feed.url.toString().endsWith(QLatin1String("/ws/v4/")));
        const qint64 abans = QDateTime::currentSecsSinceEpoch();
        const QJsonObject o = r->feed.subscribe(r->pair);
        QVERIFY(o.value(QLatin1String("time")).isDouble());
        const qint64 t = o.value(QLatin1String("time")).toInteger();
        QVERIFY(t >= abans && t <= QDateTime::currentSecsSinceEpoch());
        QCOMPARE(o.value(QLatin1String("payload")).toArray(), QJsonArray{QStringLiteral("BTC_USDT")});
        QCOMPARE(o.value(QLatin1String("event")).toString(), QStringLiteral("subscribe"));
        QCOMPARE(o.value(QLatin1String("channel")).toString(), QStringLiteral("spot.tickers"));
    }

    void preus_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QByteArray>("missatge");
        QTest::addColumn<std::optional<double>>("preu");
        const std::optional<double> cap;
        QTest::newRow("binance trade")
            << "BINANCE" << QByteArray(R"({"e":"trade","p":"12.5"})") << std::optional(12.5);
        QTest::newRow("binance aggTrade")
            << "BINANCEF" << QByteArray(R"({"e":"aggTrade","p":"12.5"})") << cap;
        QTest::newRow("binance resposta") << "BINANCE" << QByteArray(R"({"result":null,"id":1})") << cap;
        QTest::newRow("mexc") << "MEXCF"
                              << QByteArray(R"({"channel":"push.ticker","data":{"lastPrice":7.25}})")
                              << std::optional(7.25);
        QTest::newRow("mexc pong") << "MEXCF" << QByteArray(R"({"channel":"pong","data":1})") << cap;
        QTest::newRow("bybit tercer")
            << "BYBIT"
            << QByteArray(R"({"topic":"publicTrade.BTCUSDT","data":[{"p":"1"},{"p":"2"},{"p":"3"}]})")
            << std::optional(3.0);
        QTest::newRow("bybit buit") << "BYBIT" << QByteArray(R"({"topic":"publicTrade.X","data":[]})") << cap;
        QTest::newRow("bybit element no objecte")
            << "BYBIT" << QByteArray(R"({"topic":"publicTrade.X","data":[{"p":"1"},2]})") << cap;
        QTest::newRow("bybit altre tema")
            << "BYBIT" << QByteArray(R"({"topic":"orderbook.1","data":[{"p":"1"}]})") << cap;
        QTest::newRow("okx") << "OKX"
                             << QByteArray(
                                    R"({"arg":{"channel":"tickers"},"data":[{"last":"5"},{"last":"6"}]})")
                             << std::optional(5.0);
        QTest::newRow("okx buit") << "OKX" << QByteArray(R"({"arg":{"channel":"tickers"},"data":[]})") << cap;
        QTest::newRow("okx data objecte")
            << "OKX" << QByteArray(R"({"arg":{"channel":"tickers"},"data":{"last":"5"}})") << cap;
        QTest::newRow("coinbase") << "COINBASE" << QByteArray(R"({"type":"ticker","price":"100.5"})")
                                  << std::optional(100.5);
        QTest::newRow("coinbase subscripcions")
            << "COINBASE" << QByteArray(R"({"type":"subscriptions"})") << cap;
        QTest::newRow("bitvavo") << "BITVAVO" << QByteArray(R"({"event":"ticker24h","data":[{"last":"9"}]})")
                                 << std::optional(9.0);
        QTest::newRow("gate") << "GATE"
                              << QByteArray(
                                     R"({"channel":"spot.tickers","event":"update","result":{"last":"3.5"}})")
                              << std::optional(3.5);
        QTest::newRow("gate confirmacio")
            << "GATE"
            << QByteArray(R"({"channel":"spot.tickers","event":"subscribe","result":{"status":"success"}})")
            << cap;
        QTest::newRow("bitget") << "BITGET"
                                << QByteArray(R"({"arg":{"channel":"ticker"},"data":[{"lastPr":"4"}]})")
                                << std::optional(4.0);
        QTest::newRow("bitget buit") << "BITGET" << QByteArray(R"({"arg":{"channel":"ticker"},"data":[]})")
                                     << cap;
        QTest::newRow("bitget sense preu")
            << "BITGET" << QByteArray(R"({"arg":{"channel":"ticker"},"data":[{}]})") << cap;
        QTest::newRow("objecte buit") << "COINBASE" << QByteArray("{}") << cap;
    }
    void preus()
    {
        QFETCH(QString, codi);
        QFETCH(QByteArray, missatge);
        QFETCH(std::optional<double>, preu);
        const QJsonObject o = json(missatge);
        QVERIFY(!missatge.startsWith('{') || missatge == "{}" || !o.isEmpty());
        QCOMPARE(ExchangeFeed::table().value(codi).extractPrice(o), preu);
    }

    void numberFrom_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<std::optional<double>>("esperat");
        const std::optional<double> cap;
        QTest::newRow("text") << QJsonValue(QStringLiteral("12.5")) << std::optional(12.5);
        QTest::newRow("espai davant") << QJsonValue(QStringLiteral(" 12.5")) << cap;
        QTest::newRow("espai darrere") << QJsonValue(QStringLiteral("12.5 ")) << cap;
        QTest::newRow("lletra darrere") << QJsonValue(QStringLiteral("12.5x")) << cap;
        QTest::newRow("signe mes") << QJsonValue(QStringLiteral("+2")) << std::optional(2.0);
        QTest::newRow("doble signe") << QJsonValue(QStringLiteral("+-2")) << cap;
        QTest::newRow("exponent") << QJsonValue(QStringLiteral("-1.5e3")) << std::optional(-1500.0);
        QTest::newRow("coma decimal") << QJsonValue(QStringLiteral("1,5")) << cap;
        QTest::newRow("text buit") << QJsonValue(QString()) << cap;
        // Decimal only, and only what a double can hold: hexadecimal, the
        // names of infinity and NaN and numbers beyond the range are refused.
        QTest::newRow("hexadecimal") << QJsonValue(QStringLiteral("0x1A")) << cap;
        QTest::newRow("hexadecimal amb exponent") << QJsonValue(QStringLiteral("-0x1p3")) << cap;
        QTest::newRow("infinit") << QJsonValue(QStringLiteral("inf")) << cap;
        QTest::newRow("menys infinit") << QJsonValue(QStringLiteral("-infinity")) << cap;
        QTest::newRow("nan") << QJsonValue(QStringLiteral("NaN")) << cap;
        QTest::newRow("massa gran") << QJsonValue(QStringLiteral("1e400")) << cap;
        QTest::newRow("massa petit") << QJsonValue(QStringLiteral("1e-400")) << cap;
        QTest::newRow("punt davant") << QJsonValue(QStringLiteral(".5")) << std::optional(0.5);
        QTest::newRow("menys punt") << QJsonValue(QStringLiteral("-.5")) << std::optional(-0.5);
        QTest::newRow("exponent sense xifres") << QJsonValue(QStringLiteral("1e")) << cap;
        QTest::newRow("caracter nul")
            << QJsonValue(QStringLiteral("12").append(QChar(0)).append(u'5')) << cap;
        QTest::newRow("nombre") << QJsonValue(41000.25) << std::optional(41000.25);
        QTest::newRow("cert") << QJsonValue(true) << std::optional(1.0);
        QTest::newRow("fals") << QJsonValue(false) << std::optional(0.0);
        QTest::newRow("nul") << QJsonValue(QJsonValue::Null) << cap;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << cap;
        QTest::newRow("llista") << QJsonValue(QJsonArray{1}) << cap;
    }
    void numberFrom()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(std::optional<double>, esperat);
        QCOMPARE(::numberFrom(valor), esperat);
    }

    void encoded()
    {
        QCOMPARE(WSMessage::text(QStringLiteral("ping")).encoded(), QStringLiteral("ping"));
        QCOMPARE(WSMessage::json({{QStringLiteral("op"), QStringLiteral("ping")}}).encoded(),
            QStringLiteral(R"({"op":"ping"})"));
    }
};

QTEST_GUILESS_MAIN(TestExchangeFeed)
#include "tst_exchangefeed.moc"
