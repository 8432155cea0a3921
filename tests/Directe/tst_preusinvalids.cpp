// Prices that must never reach a screen, whichever stream brings them: not a
// number, infinite, zero, negative, or read from a text that is not a whole
// decimal number. Also the frames that look like trades but are none, the
// overnight session, both shapes of Bitvavo's ticker and a symbol list that
// leaves nothing to follow.

#include "Directe/ClientDirecte.h"
#include "Directe/ExchangeFeed.h"
#include "Directe/FormatsDirecte.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Where each of the nine feeds carries its price.
QJsonObject frameAmbPreu(const QString &codi, const QJsonValue &p)
{
    auto llista = [](const char *clau, const QJsonValue &v) {
        return QJsonArray{QJsonObject{{QLatin1String(clau), v}}};
    };
    if (codi == QLatin1String("BINANCE"))
        return {{"e", "trade"}, {"p", p}};
    if (codi == QLatin1String("BINANCEF"))
        return {{"e", "trade"}, {"X", "MARKET"}, {"p", p}};
    if (codi == QLatin1String("MEXCF"))
        return {{"channel", "push.ticker"}, {"data", QJsonObject{{"lastPrice", p}}}};
    if (codi == QLatin1String("BYBIT"))
        return {{"topic", "publicTrade.BTCUSDT"}, {"data", llista("p", p)}};
    if (codi == QLatin1String("OKX"))
        return {{"arg", QJsonObject{{"channel", "tickers"}}}, {"data", llista("last", p)}};
    if (codi == QLatin1String("COINBASE"))
        return {{"type", "ticker"}, {"price", p}};
    if (codi == QLatin1String("BITVAVO"))
        return {{"event", "ticker24h"}, {"data", llista("last", p)}};
    if (codi == QLatin1String("GATE"))
        return {{"channel", "spot.tickers"}, {"event", "update"}, {"result", QJsonObject{{"last", p}}}};
    return {{"arg", QJsonObject{{"channel", "ticker"}}}, {"data", llista("lastPr", p)}}; // BITGET
}

// The protobuf message of the quote stream: id, price, change, hours.
QByteArray missatge(float preu, float canvi, std::optional<quint64> hores = {})
{
    auto f32 = [](int camp, float f) {
        QByteArray b(1, char(camp << 3 | 5));
        quint32 u;
        std::memcpy(&u, &f, 4);
        for (int i = 0; i < 4; ++i)
            b.append(char((u >> (8 * i)) & 0xff));
        return b;
    };
    QByteArray b = QByteArray(1, char(1 << 3 | 2)) + char(4) + "AAPL";
    b += f32(2, preu);
    if (hores)
        b += QByteArray(1, char(7 << 3)) + char(*hores);
    b += f32(8, canvi);
    return b;
}

} // namespace

class TestPreusInvalids : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preusDeLesBorses_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QJsonValue>("preu");
        QTest::addColumn<std::optional<double>>("esperat");
        const std::optional<double> cap;
        const QList<std::pair<const char *, std::pair<QJsonValue, std::optional<double>>>> valors = {
            {"bo", {QJsonValue(12.5), 12.5}},
            {"bo en text", {QJsonValue(QStringLiteral("12.5")), 12.5}},
            {"NaN", {QJsonValue(nan_), cap}},
            {"infinit", {QJsonValue(inf), cap}},
            {"zero", {QJsonValue(0), cap}},
            {"zero en text", {QJsonValue(QStringLiteral("0.000")), cap}},
            {"negatiu", {QJsonValue(-3.0), cap}},
            {"NaN en text", {QJsonValue(QStringLiteral("nan")), cap}},
            {"hexadecimal", {QJsonValue(QStringLiteral("0x1A")), cap}},
            {"brossa darrere", {QJsonValue(QStringLiteral("12.5abc")), cap}},
            {"fora de rang", {QJsonValue(QStringLiteral("1e999")), cap}},
        };
        for (const char *codi :
            {"BINANCE", "BINANCEF", "MEXCF", "BYBIT", "OKX", "COINBASE", "BITVAVO", "GATE", "BITGET"})
            for (const auto &[nom, v] : valors)
                QTest::addRow("%s, %s", codi, nom) << QString::fromLatin1(codi) << v.first << v.second;
    }
    void preusDeLesBorses()
    {
        QFETCH(QString, codi);
        QFETCH(QJsonValue, preu);
        QFETCH(std::optional<double>, esperat);
        QVERIFY(ExchangeFeed::table().contains(codi));
        QCOMPARE(ExchangeFeed::table().value(codi).extractPrice(frameAmbPreu(codi, preu)), esperat);
    }

    void operacionsDeFuturs_data()
    {
        QTest::addColumn<QJsonObject>("frame");
        QTest::addColumn<std::optional<double>>("esperat");
        const std::optional<double> cap;
        QTest::newRow("mercat") << QJsonObject{{"e", "trade"}, {"X", "MARKET"}, {"p", "64000.5"}}
                                << std::optional(64000.5);
        QTest::newRow("NA amb preu 0") << QJsonObject{{"e", "trade"}, {"X", "NA"}, {"p", "0"}} << cap;
        QTest::newRow("NA amb preu") << QJsonObject{{"e", "trade"}, {"X", "NA"}, {"p", "64000.5"}} << cap;
        QTest::newRow("fons d'asseguran")
            << QJsonObject{{"e", "trade"}, {"X", "INSURANCE_FUND"}, {"p", "1"}} << cap;
        QTest::newRow("X que no es text") << QJsonObject{{"e", "trade"}, {"X", 1}, {"p", "1"}} << cap;
        QTest::newRow("sense X (mercat al comptat)")
            << QJsonObject{{"e", "trade"}, {"p", "2.5"}} << std::optional(2.5);
    }
    void operacionsDeFuturs()
    {
        QFETCH(QJsonObject, frame);
        QFETCH(std::optional<double>, esperat);
        QCOMPARE(ExchangeFeed::table().value(QStringLiteral("BINANCEF")).extractPrice(frame), esperat);
    }

    void adrecaDeFuturs()
    {
        const QUrl u = ExchangeFeed::table().value(QStringLiteral("BINANCEF")).url;
        QCOMPARE(u.scheme(), QStringLiteral("wss"));
        QCOMPARE(u.path(), QStringLiteral("/market/ws"));
    }

    void tickerDeBitvavo_data()
    {
        QTest::addColumn<QJsonValue>("dades");
        QTest::addColumn<std::optional<double>>("esperat");
        QTest::newRow("objecte") << QJsonValue(QJsonObject{{"market", "BTC-EUR"}, {"last", "61000"}})
                                 << std::optional(61000.0);
        QTest::newRow("llista") << QJsonValue(QJsonArray{QJsonObject{{"last", "61000"}}})
                                << std::optional(61000.0);
        QTest::newRow("llista buida") << QJsonValue(QJsonArray{}) << std::optional<double>();
        QTest::newRow("text") << QJsonValue(QStringLiteral("61000")) << std::optional<double>();
    }
    void tickerDeBitvavo()
    {
        QFETCH(QJsonValue, dades);
        QFETCH(std::optional<double>, esperat);
        const QJsonObject frame{{"event", "ticker24h"}, {"data", dades}};
        QCOMPARE(ExchangeFeed::table().value(QStringLiteral("BITVAVO")).extractPrice(frame), esperat);
    }

    void fluxCombinatDeBinance_data()
    {
        QTest::addColumn<QJsonValue>("c");
        QTest::addColumn<QJsonValue>("o");
        QTest::addColumn<double>("ref");
        QTest::addColumn<std::optional<double>>("canvi"); // nothing: no tick
        const std::optional<double> cap;
        QTest::newRow("bo") << QJsonValue("41000") << QJsonValue("40000") << 0.0 << std::optional(2.5);
        QTest::newRow("preu NaN") << QJsonValue(nan_) << QJsonValue("40000") << 0.0 << cap;
        QTest::newRow("preu zero") << QJsonValue("0") << QJsonValue("40000") << 0.0 << cap;
        QTest::newRow("preu negatiu") << QJsonValue("-1") << QJsonValue("40000") << 0.0 << cap;
        QTest::newRow("preu hexadecimal") << QJsonValue("0xA028") << QJsonValue("40000") << 0.0 << cap;
        QTest::newRow("obertura negativa") << QJsonValue("41000") << QJsonValue("-40000") << 0.0 << cap;
        QTest::newRow("obertura infinita") << QJsonValue("41000") << QJsonValue(inf) << 0.0 << cap;
        // A reference that is no price gives way to the opening price.
        QTest::newRow("referencia NaN")
            << QJsonValue("41000") << QJsonValue("40000") << nan_ << std::optional(2.5);
        QTest::newRow("referencia negativa")
            << QJsonValue("41000") << QJsonValue("40000") << -1.0 << std::optional(2.5);
        QTest::newRow("canvi infinit") << QJsonValue("1e308") << QJsonValue("1e-300") << 0.0 << cap;
    }
    void fluxCombinatDeBinance()
    {
        QFETCH(QJsonValue, c);
        QFETCH(QJsonValue, o);
        QFETCH(double, ref);
        QFETCH(std::optional<double>, canvi);
        const QJsonObject frame{{"data", QJsonObject{{"s", "BTCUSDT"}, {"c", c}, {"o", o}}}};
        const PerSimbol perSimbol{{QStringLiteral("btcusdt"), {QStringLiteral("BINANCE:BTCUSDT")}}};
        const QList<Tic> tics = ticBinance(frame, perSimbol, {{QStringLiteral("BINANCE:BTCUSDT"), ref}});
        QCOMPARE(tics.size(), canvi ? 1 : 0);
        if (canvi)
            QCOMPARE(tics.first().canvi, *canvi);
    }

    void fluxDAccions_data()
    {
        QTest::addColumn<float>("preu");
        QTest::addColumn<float>("canvi");
        QTest::addColumn<bool>("tic");
        const float fnan = std::numeric_limits<float>::quiet_NaN();
        const float finf = std::numeric_limits<float>::infinity();
        QTest::newRow("bo") << 187.25f << 1.5f << true;
        QTest::newRow("canvi negatiu") << 187.25f << -3.0f << true;
        QTest::newRow("preu NaN") << fnan << 1.5f << false;
        QTest::newRow("preu infinit") << finf << 1.5f << false;
        QTest::newRow("preu zero") << 0.0f << 1.5f << false;
        QTest::newRow("preu negatiu") << -187.25f << 1.5f << false;
        QTest::newRow("canvi NaN") << 187.25f << fnan << false;
        QTest::newRow("canvi infinit") << 187.25f << -finf << false;
    }
    void fluxDAccions()
    {
        QFETCH(float, preu);
        QFETCH(float, canvi);
        QFETCH(bool, tic);
        QCOMPARE(llegeixProtobufYahoo(missatge(preu, canvi)).has_value(), tic);
    }

    void horesDeMercat_data()
    {
        QTest::addColumn<int>("hores");
        QTest::addColumn<int>("sessio");
        QTest::newRow("pre") << 0 << int(SessioTic::pre);
        QTest::newRow("regular") << 1 << int(SessioTic::regular);
        QTest::newRow("post") << 2 << int(SessioTic::post);
        QTest::newRow("estesa") << 3 << int(SessioTic::estesa);
        QTest::newRow("nocturna") << 4 << int(SessioTic::estesa);
        QTest::newRow("desconeguda") << 9 << int(SessioTic::regular);
    }
    void horesDeMercat()
    {
        QFETCH(int, hores);
        QFETCH(int, sessio);
        const auto t = llegeixProtobufYahoo(missatge(187.25f, 1.5f, quint64(hores)));
        QVERIFY(t);
        QCOMPARE(int(t->sessio), sessio);
        QCOMPARE(foraDHores(t->sessio), sessio != int(SessioTic::regular));
    }

    void capIdentificadorAcceptat()
    {
        ConfigDirecte config;
        config.binance = QUrl(QStringLiteral("ws://127.0.0.1:1"));
        ClientDirecte c(config);
        QList<EstatDirecte> estats;
        c.onEstat = [&estats](const EstatDirecte &e) { estats.append(e); };
        c.connecta({{QStringLiteral("BINANCE:X"), QStringLiteral("btc/usdt")},
                       {QStringLiteral("BINANCE:Y"), QStringLiteral("eth usdt")}},
            FontDirecte::binance, {}, HorariDirecte::sempre);
        QCOMPARE(estats, QList<EstatDirecte>{EstatDirecte::senseSimbols()});
        QVERIFY(!c.teSocket());
        // One id that can be followed is enough to connect.
        c.connecta({{QStringLiteral("BINANCE:X"), QStringLiteral("btc/usdt")},
                       {QStringLiteral("BINANCE:Z"), QStringLiteral("btcusdt")}},
            FontDirecte::binance, {}, HorariDirecte::sempre);
        QCOMPARE(estats.last(), EstatDirecte::connectant());
        QVERIFY(c.teSocket());
        c.desconnecta();
    }
};

QTEST_GUILESS_MAIN(TestPreusInvalids)
#include "tst_preusinvalids.moc"
