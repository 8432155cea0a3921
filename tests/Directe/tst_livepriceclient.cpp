#include "Comu/PortTancat.h"
#include "Directe/LivePriceClient.h"
#include "Directe/Reconnexio.h"
#include "Fluxos/SimuladorExchange.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using State = LivePriceClient::State;

namespace {


// Every feed on loopback: the one under test at its simulator, the others at
// a closed port.
ConfigDirecte configRapida(const QString &codi, const QUrl &url)
{
    ConfigDirecte c;
    for (const QString &k : ExchangeFeed::table().keys())
        c.exchanges.insert(k, portTancat(QStringLiteral("/ws")));
    c.exchanges.insert(codi, url);
    // Long enough for a ping's round trip through the test's event loop.
    c.batec = 400ms;
    c.reintentInicial = 20ms;
    c.reintentMaxim = 600ms;
    c.graciaTancament = 500ms;
    return c;
}

struct Espia {
    QList<State> estats;
    QList<double> preus;
    // Each price is reported right after a `connected`.
    bool connectatAbansDeCadaPreu = true;

    explicit Espia(LivePriceClient &c)
    {
        c.onStateChange = [this](State s) { estats.append(s); };
        c.onPrice = [this](double p) {
            if (estats.isEmpty() || estats.last() != State::connected)
                connectatAbansDeCadaPreu = false;
            preus.append(p);
        };
    }
    int compta(State s) const { return int(estats.count(s)); }
};

QJsonObject json(const QString &t)
{
    return QJsonDocument::fromJson(t.toUtf8()).object();
}

} // namespace

class TestLivePriceClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every feed: subscribe, prices through the noise of other messages, and
    // the heartbeat where the exchange has one.
    void feeds_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("batec");
        QTest::newRow("BINANCE") << "BINANCE"
                                 << "BTCUSDT" << QString();
        QTest::newRow("BINANCEF") << "BINANCEF"
                                  << "BTCUSDT" << QString();
        QTest::newRow("MEXCF") << "MEXCF"
                               << "BTC_USDT"
                               << R"({"method":"ping"})";
        QTest::newRow("BYBIT") << "BYBIT"
                               << "BTCUSDT"
                               << R"({"op":"ping"})";
        QTest::newRow("OKX") << "OKX"
                             << "BTC-USDT"
                             << "ping";
        QTest::newRow("COINBASE") << "COINBASE"
                                  << "BTC-USD" << QString();
        QTest::newRow("BITVAVO") << "BITVAVO"
                                 << "BTC-EUR" << QString();
        QTest::newRow("GATE") << "GATE"
                              << "BTC_USDT" << QString();
        QTest::newRow("BITGET") << "BITGET"
                                << "BTCUSDT"
                                << "ping";
    }
    void feeds()
    {
        QFETCH(QString, codi);
        QFETCH(QString, pair);
        QFETCH(QString, batec);
        SimuladorExchange sim(codi);
        QVERIFY(sim.escolta());
        LivePriceClient c(configRapida(codi, sim.adreca()));
        Espia e(c);
        const QString simbol = codi + QLatin1Char(':') + pair;
        c.connect(simbol);
        QCOMPARE(e.estats, QList<State>{State::connecting});
        QTRY_VERIFY(!sim.missatges().isEmpty());
        QJsonObject sub = json(sim.missatges().first());
        QJsonObject esperat = ExchangeFeed::forSymbol(simbol)->feed.subscribe(pair);
        if (codi == QLatin1String("GATE")) {
            QVERIFY(sub.value(QLatin1String("time")).isDouble());
            sub.remove(QStringLiteral("time"));
            esperat.remove(QStringLiteral("time"));
        }
        QCOMPARE(sub, esperat);
        // A request always carries a path; an endpoint without one asks for "/".
        const QString cami = sim.adreca().path();
        QCOMPARE(sim.urls().value(0).path(), cami.isEmpty() ? QStringLiteral("/") : cami);

        // Acknowledgements, other channels, broken and binary frames: no price.
        sim.enviaText(sim.frameAltreCanal());
        sim.enviaText(sim.frameMalformat());
        sim.enviaText(sim.frameTruncat());
        sim.enviaText(QStringLiteral("pong"));
        sim.enviaBinari(QByteArrayLiteral("\x01\x02"));
        sim.emet();
        QTRY_COMPARE(e.preus.size(), 1);
        const QString id = codi.startsWith(QLatin1String("BINANCE")) ? pair.toLower() : pair;
        QCOMPARE(e.preus.first(), sim.ultimPreu(id));
        sim.emet();
        QTRY_COMPARE(e.preus.size(), 2);
        QCOMPARE(e.compta(State::connected), 2);
        QVERIFY(e.connectatAbansDeCadaPreu);

        // Pongs keep coming: several heartbeat periods pass without a close.
        if (!batec.isEmpty()) {
            QTRY_VERIFY(sim.batecs() >= 3);
            QVERIFY(sim.missatges().contains(batec));
        } else {
            QTest::qWait(900);
            QCOMPARE(sim.batecs(), 0);
        }
        QCOMPARE(e.compta(State::disconnected), 0);
        QCOMPARE(sim.connexionsTotals(), 1);
        c.disconnect();
        QTRY_COMPARE(sim.codisTancament(), QList<int>{1001});
    }

    void codiDesconegut()
    {
        LivePriceClient c(configRapida(QStringLiteral("X"), QUrl()));
        Espia e(c);
        c.connect(QStringLiteral("KRAKEN:XBTUSD"));
        QCOMPARE(e.estats, QList<State>{State::disconnected});
        QVERIFY(!c.hasSocket());
        QCOMPARE(c.currentSymbol(), QStringLiteral("KRAKEN:XBTUSD"));
        Q_EMIT Reconnexio::instancia()->reconnecta();
        QCOMPARE(e.estats, (QList<State>{State::disconnected, State::disconnected}));
    }

    // A ping without its pong closes the socket at the next tick.
    void sensePong()
    {
        SimuladorExchange sim(QStringLiteral("COINBASE"));
        QVERIFY(sim.escolta());
        LivePriceClient c(configRapida(QStringLiteral("COINBASE"), sim.adreca()));
        Espia e(c);
        c.connect(QStringLiteral("COINBASE:BTC-USD"));
        QTRY_COMPARE(sim.connexions(), 1);
        QTRY_VERIFY(!sim.missatges().isEmpty());
        sim.setSensePong(true);
        QTRY_COMPARE(e.compta(State::disconnected), 1);
        QTRY_COMPARE(e.compta(State::connecting), 2);
        QTRY_COMPARE(sim.connexionsTotals(), 2);
        c.disconnect();
    }

    void esperes()
    {
        LivePriceClient c(configRapida(QStringLiteral("BINANCE"), portTancat(QStringLiteral("/ws"))));
        Espia e(c);
        c.connect(QStringLiteral("BINANCE:BTCUSDT"));
        const QList<qint64> despres{40, 80, 160, 320, 600, 600};
        for (int k = 0; k < despres.size(); ++k) {
            QTRY_COMPARE(e.compta(State::disconnected), k + 1);
            QCOMPARE(c.reconnectDelay().count(), despres.at(k));
        }
        const qint64 g = c.generation();
        c.disconnect();
        QCOMPARE(c.generation(), g + 1);
        const auto n = e.estats.size();
        QTest::qWait(100);
        QCOMPARE(e.estats.size(), n);
    }

    // A price brings the next wait back to the start; a reopen keeps the
    // generation.
    void preuTornaLEspera()
    {
        SimuladorExchange sim(QStringLiteral("OKX"));
        QVERIFY(sim.escolta());
        LivePriceClient c(configRapida(QStringLiteral("OKX"), sim.adreca()));
        Espia e(c);
        c.connect(QStringLiteral("OKX:BTC-USDT"));
        const qint64 g = c.generation();
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(sim.connexions(), 1);
            QTRY_COMPARE(sim.connexionsTotals(), i + 1);
            QTRY_VERIFY(sim.missatges().size() >= i + 1);
            sim.emet();
            QTRY_COMPARE(e.preus.size(), i + 1);
            QCOMPARE(c.reconnectDelay(), 20ms);
            sim.tallaConnexions();
            QTRY_COMPARE(e.compta(State::disconnected), i + 1);
            QCOMPARE(c.reconnectDelay(), 40ms);
        }
        QCOMPARE(c.generation(), g);
        c.disconnect();
    }

    void canviDeSimbol()
    {
        SimuladorExchange sim(QStringLiteral("BINANCE"));
        QVERIFY(sim.escolta());
        LivePriceClient c(configRapida(QStringLiteral("BINANCE"), sim.adreca()));
        Espia e(c);
        c.connect(QStringLiteral("BINANCE:BTCUSDT"));
        QTRY_VERIFY(!sim.missatges().isEmpty());
        for (int i = 0; i < 20; ++i)
            sim.emet();
        c.connect(QStringLiteral("BINANCE:ETHUSDT"));
        QTRY_COMPARE(sim.missatges().size(), 2);
        QTRY_COMPARE(sim.connexions(), 1);
        sim.emet();
        QTRY_COMPARE(e.preus.size(), 1);
        QCOMPARE(e.preus.first(), sim.ultimPreu(QStringLiteral("ethusdt")));
        c.disconnect();
    }

    void despertar()
    {
        SimuladorExchange sim(QStringLiteral("BYBIT"));
        QVERIFY(sim.escolta());
        LivePriceClient c(configRapida(QStringLiteral("BYBIT"), sim.adreca()));
        Espia e(c);
        c.connect(QStringLiteral("BYBIT:BTCUSDT"));
        QTRY_COMPARE(sim.connexions(), 1);
        // the subscription proves the client's side of the opening is done too:
        // a socket closed while still opening cannot send its close code
        QTRY_VERIFY(!sim.missatges().isEmpty());
        const qint64 g = c.generation();
        Q_EMIT Reconnexio::instancia()->reconnecta();
        QCOMPARE(c.generation(), g + 1);
        QCOMPARE(e.estats, (QList<State>{State::connecting, State::connecting}));
        QTRY_COMPARE(sim.codisTancament(), QList<int>{1001});
        QTRY_COMPARE(sim.connexionsTotals(), 2);
        QTRY_COMPARE(sim.connexions(), 1);
        c.disconnect();
    }

    // A server that accepts the connection but never answers the opening
    // handshake: the heartbeat closes the attempt two periods later, and no
    // frame goes out before the handshake is done.
    void handshakeSenseResposta()
    {
        QTcpServer mut;
        QVERIFY(mut.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> socols;
        QHash<QTcpSocket *, QByteArray> rebut;
        QObject::connect(&mut, &QTcpServer::newConnection, &mut, [&] {
            while (QTcpSocket *s = mut.nextPendingConnection()) {
                socols.append(s);
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, &rebut] { rebut[s] += s->readAll(); });
            }
        });
        ConfigDirecte cfg = configRapida(
            QStringLiteral("COINBASE"), QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(mut.serverPort())));
        cfg.batec = 50ms;
        LivePriceClient c(cfg);
        Espia e(c);
        c.connect(QStringLiteral("COINBASE:BTC-USD"));
        QTRY_VERIFY(!socols.isEmpty());
        QTRY_VERIFY(rebut.value(socols.first()).contains("\r\n\r\n"));
        QTRY_COMPARE(e.compta(State::disconnected), 1);
        QTRY_VERIFY(socols.size() >= 2);
        const QByteArray primer = rebut.value(socols.first());
        QVERIFY(primer.startsWith("GET "));
        QVERIFY2(primer.endsWith("\r\n\r\n"), primer.toHex().right(40).constData());
        QCOMPARE(e.preus.size(), 0);
        c.disconnect();
    }

    // Restarting on the symbol the client itself holds (a wake, or an owner
    // that passes `currentSymbol()` back): the client owns the only copy of
    // the text, and must still follow that symbol afterwards.
    void reiniciaAmbElSimbolPropi_data()
    {
        QTest::addColumn<bool>("perDespertar");
        QTest::newRow("despertar") << true;
        QTest::newRow("connect amb currentSymbol") << false;
    }
    void reiniciaAmbElSimbolPropi()
    {
        QFETCH(bool, perDespertar);
        SimuladorExchange sim(QStringLiteral("OKX"));
        QVERIFY(sim.escolta());
        LivePriceClient c(configRapida(QStringLiteral("OKX"), sim.adreca()));
        Espia e(c);
        const QString esperat = QStringLiteral("OKX:ETH-USDT");
        // Built at run time, so that the client's copy is the last one.
        c.connect(QStringLiteral("OKX:") + QStringLiteral("ETH-USDT"));
        QTRY_VERIFY(!sim.missatges().isEmpty());
        for (int i = 0; i < 3; ++i) {
            if (perDespertar)
                Q_EMIT Reconnexio::instancia()->reconnecta();
            else
                c.connect(*c.currentSymbol());
            // The heap is busy between restarts, as in a running application.
            QStringList brossa;
            for (int k = 0; k < 64; ++k)
                brossa.append(QString(esperat.size(), QLatin1Char('#')));
            QCOMPARE(c.currentSymbol(), esperat);
            QTRY_COMPARE(sim.connexionsTotals(), i + 2);
            QTRY_COMPARE(sim.missatges().size(), i + 2);
            QCOMPARE(json(sim.missatges().last()),
                ExchangeFeed::forSymbol(esperat)->feed.subscribe(QStringLiteral("ETH-USDT")));
        }
        QCOMPARE(c.currentSymbol(), esperat);
        c.disconnect();
    }
};

QTEST_GUILESS_MAIN(TestLivePriceClient)
#include "tst_livepriceclient.moc"
