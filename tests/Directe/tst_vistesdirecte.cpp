#include "Comu/PortTancat.h"
#include "Directe/DirecteVM.h"
#include "Directe/PreusViusLlista.h"
#include "Directe/RellotgeMercat.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Fluxos/SimuladorExchange.h"
#include "Fluxos/SimuladorYahoo.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

constexpr auto periode = 100ms;

// Every endpoint on loopback: the simulators given, a closed port otherwise.
ConfigDirecte config(const SimuladorFlux *yahoo = nullptr, const SimuladorExchange *exchange = nullptr)
{
    ConfigDirecte c;
    c.yahoo = c.binance = portTancat();
    for (const QString &codi : ExchangeFeed::table().keys())
        c.exchanges.insert(codi, c.yahoo);
    if (yahoo)
        c.yahoo = yahoo->base();
    if (exchange)
        c.exchanges.insert(exchange->codi(), exchange->adreca());
    c.publicacio = periode;
    c.reintentInicial = 20ms;
    c.graciaTancament = 500ms;
    c.batec = 1000ms;
    // Tuesday 10:00 in New York: the market is open.
    c.ara = [] { return QDateTime(QDate(2024, 3, 12), QTime(10, 0), zonaNY()); };
    return c;
}

Tic tic(const QString &s, double p)
{
    return Tic{s, p, p / 100, SessioTic::regular};
}

const QHash<QString, QString> dos{
    {QStringLiteral("Apple"), QStringLiteral("AAPL")}, {QStringLiteral("Microsoft"), QStringLiteral("MSFT")}};

} // namespace

class TestVistesDirecte : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ticks within one window make one publication with the last of each.
    void finestra()
    {
        DirecteVM vm(config());
        QSignalSpy canvis(&vm, &DirecteVM::ticsCanviat);
        vm.client().onTic(tic("A", 1));
        vm.client().onTic(tic("B", 2));
        vm.client().onTic(tic("A", 3));
        QCOMPARE(canvis.count(), 0);
        QVERIFY(vm.tics().isEmpty());
        QTRY_COMPARE(canvis.count(), 1);
        QCOMPARE(vm.tics(), (QHash<QString, Tic>{{"A", tic("A", 3)}, {"B", tic("B", 2)}}));
        QTest::qWait(3 * periode.count());
        QCOMPARE(canvis.count(), 1);
        // The next tick opens a new window; symbols without ticks keep theirs.
        vm.client().onTic(tic("B", 4));
        QTRY_COMPARE(canvis.count(), 2);
        QCOMPARE(vm.tics(), (QHash<QString, Tic>{{"A", tic("A", 3)}, {"B", tic("B", 4)}}));
    }

    void buida()
    {
        DirecteVM vm(config());
        QSignalSpy canvis(&vm, &DirecteVM::ticsCanviat);
        vm.client().onTic(tic("A", 1));
        vm.buida(); // the pending batch is dropped; nothing was published
        QTest::qWait(3 * periode.count());
        QCOMPARE(canvis.count(), 0);
        QVERIFY(vm.tics().isEmpty());
        vm.client().onTic(tic("A", 1));
        QTRY_COMPARE(canvis.count(), 1);
        vm.buida();
        QCOMPARE(canvis.count(), 2);
        QVERIFY(vm.tics().isEmpty());
        vm.buida();
        QCOMPARE(canvis.count(), 2);
    }

    void estatImmediat()
    {
        DirecteVM vm(config());
        QCOMPARE(vm.estat(), EstatDirecte::connectant());
        QSignalSpy estats(&vm, &DirecteVM::estatCanviat);
        QSignalSpy canvis(&vm, &DirecteVM::ticsCanviat);
        vm.client().onTic(tic("A", 1));
        vm.client().onEstat(EstatDirecte::enDirecte(2));
        QCOMPARE(vm.estat(), EstatDirecte::enDirecte(2));
        QCOMPARE(estats.count(), 1);
        QCOMPARE(canvis.count(), 0);
    }

    // A refresh with the same symbols keeps ticks and socket; one symbol
    // more empties the ticks and opens a new socket.
    void refrescos()
    {
        SimuladorYahoo sim;
        QVERIFY(sim.escolta());
        DirecteVM vm(config(&sim));
        vm.segueix(dos, FontDirecte::yahoo, {}, HorariDirecte::mixt);
        QCOMPARE(vm.horari(), HorariDirecte::mixt);
        QTRY_COMPARE(vm.estat(), EstatDirecte::enDirecte(2));
        QTRY_COMPARE(sim.connexions(), 1);
        sim.emet();
        QTRY_COMPARE(vm.tics().size(), 2);
        QCOMPARE(vm.tics().value("Apple").preu, sim.ultimPreu("AAPL"));

        vm.segueix(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QCOMPARE(vm.tics().size(), 2);
        QCOMPARE(vm.horari(), HorariDirecte::eua);
        QCOMPARE(sim.connexionsTotals(), 1);

        QHash<QString, QString> tres = dos;
        tres.insert(QStringLiteral("Nvidia"), QStringLiteral("NVDA"));
        vm.segueix(tres, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QVERIFY(vm.tics().isEmpty());
        QCOMPARE(vm.estat(), EstatDirecte::connectant());
        QTRY_COMPARE(sim.connexionsTotals(), 2);
        QTRY_COMPARE(vm.estat(), EstatDirecte::enDirecte(3));
        sim.emet();
        QTRY_COMPARE(vm.tics().size(), 3);

        // The screen goes away: ticks emptied, the last state kept.
        vm.atura();
        QVERIFY(vm.tics().isEmpty());
        QCOMPARE(vm.estat(), EstatDirecte::enDirecte(3));
        QTRY_COMPARE(sim.connexions(), 0);
        QCOMPARE(sim.codisTancament(), (QList<int>{1001, 1001}));
    }

    void llistaMateixa()
    {
        PreusViusLlista l(config());
        QSignalSpy canvis(&l, &PreusViusLlista::canviat);
        const QStringList s{"AAPL", "BINANCE:BTCUSDT"};
        l.segueix(s);
        const auto clients = l.exchanges();
        l.clientBorsa().onTic(tic("AAPL", 10));
        QTRY_COMPARE(canvis.count(), 1);
        l.segueix(s);
        QCOMPARE(l.exchanges(), clients);
        QCOMPARE(l.preus().value("AAPL"), 10.0);
        QTest::qWait(3 * periode.count());
        QCOMPARE(canvis.count(), 1);
        // The same symbols in another order: everything rebuilt and emptied.
        l.segueix({"BINANCE:BTCUSDT", "AAPL"});
        QCOMPARE(canvis.count(), 2);
        QVERIFY(l.preus().isEmpty());
        QVERIFY(l.canvis().isEmpty());
        QCOMPARE(l.exchanges().size(), 1);
        QVERIFY(l.exchanges().value("BINANCE:BTCUSDT") != clients.value("BINANCE:BTCUSDT"));
        l.atura();
    }

    void fonts_data()
    {
        QTest::addColumn<QStringList>("simbols");
        QTest::addColumn<QStringList>("borsa");
        QTest::addColumn<QStringList>("exchanges");
        QTest::newRow("barreja") << QStringList{"AAPL", "BINANCE:BTCUSDT", "KRAKEN:XBTUSD"}
                                 << QStringList{"AAPL"} << QStringList{"BINANCE:BTCUSDT"};
        QTest::newRow("nomes exchanges") << QStringList{"OKX:BTC-USDT", "GATE:ETH_USDT"} << QStringList{}
                                         << QStringList{"GATE:ETH_USDT", "OKX:BTC-USDT"};
        QTest::newRow("repetits") << QStringList{"AAPL", "OKX:BTC-USDT", "AAPL", "OKX:BTC-USDT"}
                                  << QStringList{"AAPL"} << QStringList{"OKX:BTC-USDT"};
        QTest::newRow("buida") << QStringList{} << QStringList{} << QStringList{};
    }
    void fonts()
    {
        QFETCH(QStringList, simbols);
        QFETCH(QStringList, borsa);
        QFETCH(QStringList, exchanges);
        PreusViusLlista l(config());
        l.segueix(simbols);
        QStringList parells = l.clientBorsa().parells().keys();
        parells.sort();
        QCOMPARE(parells, borsa);
        for (const QString &s : std::as_const(borsa))
            QCOMPARE(l.clientBorsa().parells().value(s), s);
        if (!borsa.isEmpty()) {
            QCOMPARE(l.clientBorsa().font(), FontDirecte::yahoo);
            QCOMPARE(l.clientBorsa().horari(), HorariDirecte::mixt);
        }
        QStringList ex = l.exchanges().keys();
        ex.sort();
        QCOMPARE(ex, exchanges);
        l.atura();
        QVERIFY(l.exchanges().isEmpty());
        QVERIFY(l.clientBorsa().parells().isEmpty());
    }

    // An exchange symbol listed twice leaves no socket open once the list
    // changes.
    void repetitSenseSocketOrfe()
    {
        SimuladorExchange sim(QStringLiteral("BINANCE"));
        QVERIFY(sim.escolta());
        PreusViusLlista l(config(nullptr, &sim));
        l.segueix({"BINANCE:BTCUSDT", "BINANCE:BTCUSDT"});
        QTRY_COMPARE(sim.connexions(), 1);
        QTRY_VERIFY(!sim.missatges().isEmpty());
        sim.emet();
        QTRY_COMPARE(l.preus().value("BINANCE:BTCUSDT"), sim.ultimPreu("btcusdt"));
        QVERIFY(!l.canvis().contains("BINANCE:BTCUSDT"));
        QCOMPARE(sim.connexionsTotals(), 1);
        l.segueix({"AAPL"});
        QTRY_COMPARE(sim.connexions(), 0);
        l.atura();
    }

    // A mixed list against every simulator: stock prices with their change,
    // exchange prices without one, an unknown exchange with nothing.
    void llistaViva()
    {
        ConjuntFluxos fluxos;
        QVERIFY(fluxos.escolta());
        ConfigDirecte cfg = fluxos.config();
        cfg.publicacio = periode;
        PreusViusLlista l(cfg);
        l.segueix({"AAPL", "BINANCEF:BTCUSDT", "OKX:BTC-USDT", "KRAKEN:XBTUSD"});
        QTRY_COMPARE(fluxos.yahoo().connexions(), 1);
        QTRY_VERIFY(!fluxos.yahoo().missatges().isEmpty());
        QTRY_VERIFY(!fluxos.exchange("BINANCEF")->missatges().isEmpty());
        QTRY_VERIFY(!fluxos.exchange("OKX")->missatges().isEmpty());
        fluxos.emet();
        QTRY_COMPARE(l.preus().size(), 3);
        QCOMPARE(l.preus().value("AAPL"), fluxos.yahoo().ultimPreu("AAPL"));
        QCOMPARE(l.preus().value("BINANCEF:BTCUSDT"), fluxos.exchange("BINANCEF")->ultimPreu("btcusdt"));
        QCOMPARE(l.preus().value("OKX:BTC-USDT"), fluxos.exchange("OKX")->ultimPreu("BTC-USDT"));
        QCOMPARE(l.canvis().keys(), QStringList{"AAPL"});
        l.atura();
        QTRY_COMPARE(fluxos.yahoo().connexions(), 0);
        QTRY_COMPARE(fluxos.exchange("OKX")->connexions(), 0);
    }

    void deuTics()
    {
        PreusViusLlista l(config());
        QSignalSpy canvis(&l, &PreusViusLlista::canviat);
        for (int i = 1; i <= 10; ++i)
            l.clientBorsa().onTic(Tic{"AAPL", double(i), double(-i), SessioTic::regular});
        QTRY_COMPARE(canvis.count(), 1);
        QCOMPARE(l.preus(), (QHash<QString, double>{{"AAPL", 10.0}}));
        QCOMPARE(l.canvis(), (QHash<QString, double>{{"AAPL", -10.0}}));
        l.atura();
        QCOMPARE(canvis.count(), 2);
        l.atura(); // already empty: observers hear nothing
        QCOMPARE(canvis.count(), 2);
    }

    void preusInvalids_data()
    {
        QTest::addColumn<double>("preu");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negatiu") << -5.0;
        QTest::newRow("NaN") << std::nan("");
        QTest::newRow("infinit") << std::numeric_limits<double>::infinity();
    }
    void preusInvalids()
    {
        QFETCH(double, preu);
        PreusViusLlista l(config());
        l.segueix({"AAPL", "BINANCE:BTCUSDT"});
        QSignalSpy canvis(&l, &PreusViusLlista::canviat);
        l.clientBorsa().onTic(Tic{"AAPL", preu, 3.0, SessioTic::regular});
        l.exchanges().value("BINANCE:BTCUSDT")->onPrice(preu);
        QTest::qWait(3 * periode.count());
        QCOMPARE(canvis.count(), 0);
        QVERIFY(l.preus().isEmpty());
        QVERIFY(l.canvis().isEmpty());
        l.atura();
    }
};

QTEST_GUILESS_MAIN(TestVistesDirecte)
#include "tst_vistesdirecte.moc"
