#include "Directe/ConfigDirecte.h"
#include "Directe/FormatsDirecte.h"
#include "Fonaments/Tic.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <cmath>
#include <cstring>

Q_DECLARE_METATYPE(std::optional<Tic>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A tiny protobuf writer, enough to build well-formed and broken messages.
QByteArray varint(quint64 v)
{
    QByteArray b;
    do {
        quint8 byte = v & 0x7f;
        v >>= 7;
        if (v)
            byte |= 0x80;
        b.append(char(byte));
    } while (v);
    return b;
}
QByteArray clau(int camp, int tipus)
{
    return varint(quint64(camp) << 3 | quint64(tipus));
}
QByteArray text(int camp, const QByteArray &t)
{
    return clau(camp, 2) + varint(t.size()) + t;
}
QByteArray f32(int camp, float f)
{
    QByteArray b = clau(camp, 5);
    quint32 u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i)
        b.append(char((u >> (8 * i)) & 0xff));
    return b;
}
QByteArray f64(int camp, double d)
{
    QByteArray b = clau(camp, 1);
    quint64 u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i)
        b.append(char((u >> (8 * i)) & 0xff));
    return b;
}
QByteArray vint(int camp, quint64 v)
{
    return clau(camp, 0) + varint(v);
}

// Kept out of the test class: moc misreads escapes inside raw strings.
const char *const subscripcioAmbCometes = "{\"subscribe\":[\"a\\\"b\"]}";

const QByteArray basic = text(1, "AAPL") + f32(2, 187.25f) + f32(8, 1.5f);

Tic tic(const QString &s, double p, double c, SessioTic ses = SessioTic::regular)
{
    return Tic{s, p, c, ses};
}

QJsonObject json(const char *t)
{
    return QJsonDocument::fromJson(t).object();
}

} // namespace

class TestFormatsDirecte : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessions()
    {
        QCOMPARE(sessioTicDe(-1), std::nullopt);
        QCOMPARE(sessioTicDe(4), std::nullopt);
        QCOMPARE(sessioTicDe(3), SessioTic::estesa);
        QCOMPARE(rotul(SessioTic::estesa), QStringLiteral("Post"));
        QVERIFY(foraDHores(SessioTic::estesa));
        QVERIFY(foraDHores(SessioTic::pre));
        QVERIFY(!foraDHores(SessioTic::regular));
        QCOMPARE(rotul(SessioTic::regular), QString());
        QCOMPARE(rotul(SessioTic::pre), QStringLiteral("Pre"));
        const double nan = std::nan("");
        QVERIFY(!(tic("A", nan, 0) == tic("A", nan, 0)));
        QVERIFY(EstatDirecte::enDirecte(2) != EstatDirecte::enDirecte(3));
        QVERIFY(EstatDirecte::tancat("a") != EstatDirecte::tancat("b"));
        QVERIFY(EstatDirecte::tancat("a") == EstatDirecte::tancat("a"));
    }

    void canviViu_data()
    {
        QTest::addColumn<QByteArray>("cotitzacio");
        QTest::addColumn<double>("preu");
        QTest::addColumn<std::optional<double>>("esperat");
        QTest::newRow("tancament 80")
            << QByteArray(R"({"preu":100,"canvi":25})") << 88.0 << std::optional<double>(10.0);
        QTest::newRow("canvi -100") << QByteArray(R"({"preu":100,"canvi":-100})") << 88.0
                                    << std::optional<double>();
        QTest::newRow("canvi menor") << QByteArray(R"({"preu":100,"canvi":-150})") << 88.0
                                     << std::optional<double>();
        QTest::newRow("preu zero") << QByteArray(R"({"preu":0,"canvi":5})") << 88.0
                                   << std::optional<double>();
        QTest::newRow("sense canvi") << QByteArray(R"({"preu":100})") << 88.0 << std::optional<double>();
        QTest::newRow("absent") << QByteArray() << 88.0 << std::optional<double>();
    }
    void canviViu()
    {
        QFETCH(QByteArray, cotitzacio);
        QFETCH(double, preu);
        QFETCH(std::optional<double>, esperat);
        std::optional<Cotitzacio> q;
        if (!cotitzacio.isEmpty())
            q = descodificaJson<Cotitzacio>(cotitzacio);
        const auto r = ::canviViu(preu, q);
        QCOMPARE(r.has_value(), esperat.has_value());
        if (r)
            QVERIFY(std::abs(*r - *esperat) < 1e-9);
    }

    void descodificacio()
    {
        QCOMPARE(descodificaJson<Cotitzacio>(R"({"preu":null})"), Cotitzacio{});
        QCOMPARE(descodificaJson<Cotitzacio>(R"({"preu":1,"canvi":2,"moneda":"EUR"})"),
            (Cotitzacio{1.0, 2.0, QStringLiteral("EUR")}));
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<Cotitzacio>(R"({"preu":"1"})"));
        const char *base = R"({"sessio":"%1","preu":10,"canvi_pct":1.5,"quan":1700000000})";
        QCOMPARE(descodificaJson<ForaHoresRemota>(QString::fromLatin1(base).arg("pre").toUtf8()).sessioTic(),
            SessioTic::pre);
        for (const char *s : {"Pre", "post", ""})
            QCOMPARE(descodificaJson<ForaHoresRemota>(QString::fromLatin1(base).arg(s).toUtf8()).sessioTic(),
                SessioTic::post);
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio,
            descodificaJson<ForaHoresRemota>(R"({"sessio":"pre","preu":10,"canvi_pct":1})"));
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio,
            descodificaJson<ForaHoresRemota>(R"({"sessio":"pre","preu":"10","canvi_pct":1,"quan":1})"));
    }

    void protobuf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<Tic>>("esperat");
        const auto cap = std::optional<Tic>();
        QTest::newRow("basic regular") << basic << std::optional(tic("AAPL", 187.25, 1.5));
        QTest::newRow("sessio post") << basic + vint(7, 2)
                                     << std::optional(tic("AAPL", 187.25, 1.5, SessioTic::post));
        QTest::newRow("sessio 9 ignorada") << basic + vint(7, 9) << std::optional(tic("AAPL", 187.25, 1.5));
        QTest::newRow("preu en 64 bits") << text(1, "AAPL") + f64(2, 187.25) + f32(8, 1.5f) << cap;
        QTest::newRow("camp desconegut entremig")
            << text(1, "AAPL") + text(4, "USD") + vint(3, 1700000000000ull) + f32(2, 187.25f) + f32(8, 1.5f)
            << std::optional(tic("AAPL", 187.25, 1.5));
        QTest::newRow("id repetit") << text(1, "MSFT") + basic << std::optional(tic("AAPL", 187.25, 1.5));
        QTest::newRow("falta canvi") << text(1, "AAPL") + f32(2, 187.25f) << cap;
        QTest::newRow("falta id") << f32(2, 187.25f) + f32(8, 1.5f) << cap;
        QTest::newRow("buit") << QByteArray() << cap;
        QTest::newRow("tallat dins varint") << basic + clau(7, 0) + QByteArray("\x80", 1) << cap;
        QTest::newRow("clau tallada") << basic + QByteArray("\x80", 1) << cap;
        QTest::newRow("varint d'11 bytes")
            << basic + clau(3, 0) + QByteArray(10, '\x80') + QByteArray("\x01", 1) << cap;
        QTest::newRow("longitud excessiva") << basic + clau(4, 2) + varint(50) + "abc" << cap;
        QTest::newRow("longitud enorme") << basic + clau(4, 2) + varint(~0ull) + "abc" << cap;
        QTest::newRow("32 bits tallat") << basic + clau(12, 5) + "ab" << cap;
        QTest::newRow("64 bits tallat al final")
            << basic + clau(9, 1) + "abc" << std::optional(tic("AAPL", 187.25, 1.5));
        QTest::newRow("64 bits fins al final")
            << basic + f64(9, 1.0) << std::optional(tic("AAPL", 187.25, 1.5));
        QTest::newRow("marcador de grup")
            << basic + clau(5, 3) + "brossa" << std::optional(tic("AAPL", 187.25, 1.5));
        QTest::newRow("grup abans del preu")
            << text(1, "AAPL") + clau(5, 3) + f32(2, 1.f) + f32(8, 1.f) << cap;
        QTest::newRow("UTF-8 invalid") << text(1, "A\xff") + f32(2, 1.f) + f32(8, 2.f)
                                       << std::optional(tic(QStringLiteral("A\uFFFD"), 1, 2));
    }
    void protobuf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<Tic>, esperat);
        QCOMPARE(llegeixProtobufYahoo(bytes), esperat);
        // Every prefix of the message must be read without going out of bounds.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            (void)llegeixProtobufYahoo(QByteArrayView(bytes.constData(), n));
    }

    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("llegit");
        // Unpadded base64 of n bytes leaves a remainder of 2 (n % 3 == 1) or 3 (n % 3 == 2).
        const QByteArray m0 = basic + vint(7, 1);
        const QByteArray m2 = basic;
        const QByteArray m3 = basic + text(4, "ab");
        QCOMPARE(m0.size() % 3, 0);
        QCOMPARE(m2.size() % 3, 1);
        QCOMPARE(m3.size() % 3, 2);
        const QString ple = QString::fromLatin1(m0.toBase64());
        QTest::newRow("sense farciment") << ple << true;
        QTest::newRow("residu 2") << QString::fromLatin1(m2.toBase64(QByteArray::OmitTrailingEquals)) << true;
        QTest::newRow("residu 3") << QString::fromLatin1(m3.toBase64(QByteArray::OmitTrailingEquals)) << true;
        QTest::newRow("amb farciment") << QString::fromLatin1(m3.toBase64()) << true;
        QTest::newRow("residu 1") << ple + QLatin1Char('A') << false;
        QTest::newRow("caracter fora") << ple.left(8) + QLatin1Char('*') + ple.mid(9) << false;
        QTest::newRow("espai") << ple.left(8) + QLatin1Char(' ') + ple.mid(9) << false;
        QTest::newRow("no ASCII") << ple.left(8) + QChar(0x0141) + ple.mid(9) << false;
    }
    void base64()
    {
        QFETCH(QString, text);
        QFETCH(bool, llegit);
        QCOMPARE(llegeixYahoo(text).has_value(), llegit);
    }

    void binance_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<double>("ref");
        QTest::addColumn<std::optional<double>>("canvi");
        QTest::newRow("ref de l'amo")
            << QByteArray(R"({"data":{"s":"BTCUSDT","c":"41000","o":"1"}})") << 40000.0 << std::optional(2.5);
        QTest::newRow("ref zero usa o")
            << QByteArray(R"({"data":{"s":"BTCUSDT","c":41000,"o":"40000"}})") << 0.0 << std::optional(2.5);
        QTest::newRow("o zero") << QByteArray(R"({"data":{"s":"BTCUSDT","c":"41000","o":"0"}})") << 0.0
                                << std::optional<double>();
        QTest::newRow("sense o") << QByteArray(R"({"data":{"s":"btcusdt","c":"41000"}})") << 0.0
                                 << std::optional<double>();
        QTest::newRow("sense c") << QByteArray(R"({"data":{"s":"BTCUSDT","o":"1"}})") << 0.0
                                 << std::optional<double>();
        QTest::newRow("c no numeric")
            << QByteArray(R"({"data":{"s":"BTCUSDT","c":"41k","o":"1"}})") << 0.0 << std::optional<double>();
        QTest::newRow("altre simbol")
            << QByteArray(R"({"data":{"s":"ETHUSDT","c":"1","o":"1"}})") << 0.0 << std::optional<double>();
        QTest::newRow("sense data") << QByteArray(R"({"s":"BTCUSDT","c":"1","o":"1"})") << 0.0
                                    << std::optional<double>();
        QTest::newRow("data no objecte") << QByteArray(R"({"data":[1]})") << 0.0 << std::optional<double>();
        QTest::newRow("s no text") << QByteArray(R"({"data":{"s":1,"c":"1","o":"1"}})") << 0.0
                                   << std::optional<double>();
    }
    void binance()
    {
        QFETCH(QByteArray, frame);
        QFETCH(double, ref);
        QFETCH(std::optional<double>, canvi);
        const PerSimbol per{{QStringLiteral("btcusdt"), {QStringLiteral("BINANCE:BTCUSDT")}}};
        const QHash<QString, double> refs{{QStringLiteral("BINANCE:BTCUSDT"), ref}};
        const QList<Tic> t = ticBinance(QJsonDocument::fromJson(frame).object(), per, refs);
        QCOMPARE(t.size(), canvi ? 1 : 0);
        if (canvi) {
            QCOMPARE(t.at(0).simbol, QStringLiteral("BINANCE:BTCUSDT"));
            QCOMPARE(t.at(0).preu, 41000.0);
            QVERIFY(std::abs(t.at(0).canvi - *canvi) < 1e-9);
            QCOMPARE(t.at(0).sessio, SessioTic::regular);
        }
    }

    // Two symbols of one stream id each get a tick, with their own reference.
    void idCompartit()
    {
        const PerSimbol per{{QStringLiteral("btcusdt"), {QStringLiteral("A"), QStringLiteral("B")}}};
        const QList<Tic> t = ticBinance(
            json(R"({"data":{"s":"BTCUSDT","c":"110","o":"100"}})"), per, {{QStringLiteral("A"), 55.0}});
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.at(0), tic("A", 110, 100));
        QCOMPARE(t.at(1).simbol, QStringLiteral("B"));
        QVERIFY(std::abs(t.at(1).canvi - 10) < 1e-9);
    }

    void subscripcio()
    {
        QCOMPARE(
            missatgeSubscripcio({QStringLiteral("MSFT"), QStringLiteral("AAPL"), QStringLiteral("^GSPC")}),
            QStringLiteral(R"({"subscribe":["AAPL","MSFT","^GSPC"]})"));
        QCOMPARE(missatgeSubscripcio({QStringLiteral("a\"b")}), QString::fromLatin1(subscripcioAmbCometes));
        // The shipped endpoints are secure websockets.
        const ConfigDirecte enviat = ConfigDirecte::perDefecte();
        QCOMPARE(adrecaYahoo(enviat.yahoo).scheme(), QStringLiteral("wss"));
        QCOMPARE(adrecaBinance(enviat.binance, {QStringLiteral("x")})->scheme(), QStringLiteral("wss"));
        QCOMPARE(enviat.binance.port(), 9443);
        QVERIFY(enviat.exchanges.isEmpty());
        const QUrl y = adrecaYahoo(QUrl(QStringLiteral("wss://example.test")));
        QCOMPARE(y.toString(), QStringLiteral("wss://example.test/?version=2"));
    }

    void adrecesBinance_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("streams");
        QTest::newRow("ordenats en minuscula")
            << QStringList{"ethusdt", "BTCUSDT"} << QStringLiteral("btcusdt@miniTicker/ethusdt@miniTicker");
        // An id must not add streams or change the query.
        QTest::newRow("barra") << QStringList{"btcusdt/ethusdt", "solusdt"}
                               << QStringLiteral("solusdt@miniTicker");
        QTest::newRow("ampersand") << QStringList{"btcusdt&x=1", "solusdt"}
                                   << QStringLiteral("solusdt@miniTicker");
        QTest::newRow("arroba i hash")
            << QStringList{"a@b", "c#d", "solusdt"} << QStringLiteral("solusdt@miniTicker");
        QTest::newRow("lletra no ASCII")
            << QStringList{QStringLiteral("btc\u00e9"), "solusdt"} << QStringLiteral("solusdt@miniTicker");
        QTest::newRow("cap valid") << QStringList{"a/b", ""} << QString();
    }
    void adrecesBinance()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, streams);
        const auto u = adrecaBinance(QUrl(QStringLiteral("wss://example.test:9443")), ids);
        QCOMPARE(u.has_value(), !streams.isEmpty());
        if (!u)
            return;
        QCOMPARE(u->path(), QStringLiteral("/stream"));
        QCOMPARE(u->port(), 9443);
        const QUrlQuery q(*u);
        QCOMPARE(q.queryItems().size(), 1);
        QCOMPARE(q.queryItemValue(QStringLiteral("streams")), streams);
        QCOMPARE(u->query(), QStringLiteral("streams=") + streams);
    }
};

QTEST_GUILESS_MAIN(TestFormatsDirecte)
#include "tst_formatsdirecte.moc"
