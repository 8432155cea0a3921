#include "Comu/PortTancat.h"
#include "Directe/ClientDirecte.h"
#include "Directe/Reconnexio.h"
#include "Directe/RellotgeMercat.h"
#include "Fluxos/SimuladorBinance.h"
#include "Fluxos/SimuladorYahoo.h"
#include "Fonaments/Idioma.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A clock the test moves by hand.
struct Rellotge {
    QDateTime ara;
};

// Tuesday 12 March 2024, 10:00 in New York: the stock market is open.
QDateTime dimartsObert()
{
    return QDateTime(QDate(2024, 3, 12), QTime(10, 0), zonaNY());
}

ConfigDirecte configRapida(const QUrl &base, const std::shared_ptr<Rellotge> &r)
{
    ConfigDirecte c;
    c.yahoo = base;
    c.binance = base;
    c.vigilancia = 20ms;
    c.reintentInicial = 20ms;
    c.reintentMaxim = 600ms;
    c.graciaTancament = 500ms;
    c.zona = zonaNY();
    c.ara = [r] { return r->ara; };
    return c;
}

// Everything the client reports, with the moment of each state.
struct Espia {
    QList<EstatDirecte> estats;
    QList<qint64> moments;
    QList<Tic> tics;
    QElapsedTimer rellotge;

    explicit Espia(ClientDirecte &c)
    {
        rellotge.start();
        c.onEstat = [this](const EstatDirecte &e) {
            estats.append(e);
            moments.append(rellotge.elapsed());
        };
        c.onTic = [this](const Tic &t) { tics.append(t); };
    }
    int compta(EstatDirecte::Cas cas) const
    {
        return int(std::count_if(
            estats.begin(), estats.end(), [cas](const EstatDirecte &e) { return e.cas == cas; }));
    }
    bool darrer(EstatDirecte::Cas cas) const { return !estats.isEmpty() && estats.last().cas == cas; }
};

const QHash<QString, QString> dos{
    {QStringLiteral("Apple"), QStringLiteral("AAPL")}, {QStringLiteral("Microsoft"), QStringLiteral("MSFT")}};

} // namespace

Q_DECLARE_METATYPE(HorariDirecte)

class TestClientDirecte : public QObject {
    Q_OBJECT
    std::unique_ptr<SimuladorYahoo> sim;
    std::shared_ptr<Rellotge> rellotge;

private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }
    void init()
    {
        sim = std::make_unique<SimuladorYahoo>();
        // The stream's session follows its own clock: the same moment as the client's.
        sim->setRellotge([] { return double(dimartsObert().toSecsSinceEpoch()); });
        QVERIFY(sim->escolta());
        rellotge = std::make_shared<Rellotge>(Rellotge{dimartsObert()});
    }
    void cleanup() { sim.reset(); }

    void obertura_data()
    {
        QTest::addColumn<QDateTime>("ara");
        QTest::addColumn<HorariDirecte>("horari");
        QTest::addColumn<EstatDirecte>("estat");
        QTest::newRow("mercat obert") << dimartsObert() << HorariDirecte::eua << EstatDirecte::enDirecte(2);
        QTest::newRow("mercat tancat") << dimartsObert().addSecs(7 * 3600) << HorariDirecte::eua
                                       << EstatDirecte::tancat(QStringLiteral("Wednesday at 09:30"));
        QTest::newRow("divises dissabte") << dimartsObert().addDays(4) << HorariDirecte::divises
                                          << EstatDirecte::tancat(QStringLiteral("Sunday at 17:00"));
    }
    void obertura()
    {
        QFETCH(QDateTime, ara);
        QFETCH(HorariDirecte, horari);
        QFETCH(EstatDirecte, estat);
        rellotge->ara = ara;
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, horari);
        QCOMPARE(e.estats, QList<EstatDirecte>{EstatDirecte::connectant()});
        QTRY_VERIFY(e.estats.size() >= 2); // the state is repeated every second check
        QCOMPARE(e.estats.at(1), estat);
        QCOMPARE(sim->missatges(), QStringList{QStringLiteral(R"({"subscribe":["AAPL","MSFT"]})")});
        QCOMPARE(sim->urls().value(0).path(), QStringLiteral("/"));
        QCOMPARE(sim->urls().value(0).query(), QStringLiteral("version=2"));
    }

    void tics()
    {
        // Two symbols on one stream id both get their prices.
        QHash<QString, QString> parells = dos;
        parells.insert(QStringLiteral("Apple (copy)"), QStringLiteral("AAPL"));
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(parells, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        QCOMPARE(e.estats.last(), EstatDirecte::enDirecte(3));
        QCOMPARE(sim->missatges().value(0), QStringLiteral(R"({"subscribe":["AAPL","MSFT"]})"));
        QTRY_COMPARE(sim->connexions(), 1);
        sim->emet();
        QTRY_COMPARE(e.tics.size(), 3);
        QHash<QString, Tic> perSimbol;
        for (const Tic &t : std::as_const(e.tics))
            perSimbol.insert(t.simbol, t);
        QCOMPARE(perSimbol.keys().size(), 3);
        QCOMPARE(perSimbol.value(QStringLiteral("Apple")).preu, sim->ultimPreu(QStringLiteral("AAPL")));
        QCOMPARE(
            perSimbol.value(QStringLiteral("Apple (copy)")).preu, sim->ultimPreu(QStringLiteral("AAPL")));
        QCOMPARE(perSimbol.value(QStringLiteral("Microsoft")).preu, sim->ultimPreu(QStringLiteral("MSFT")));
        QCOMPARE(perSimbol.value(QStringLiteral("Apple")).sessio, SessioTic::regular);
    }

    // Frames without a usable tick are dropped and the stream goes on.
    void framesDolents_data()
    {
        QTest::addColumn<int>("tipus");
        QTest::newRow("malformat") << 0;
        QTest::newRow("protobuf tallat") << 1;
        QTest::newRow("id no demanat") << 2;
        QTest::newRow("binari") << 3;
        QTest::newRow("base64 no valid") << 4;
        QTest::newRow("sense message") << 5;
        QTest::newRow("id en minuscules") << 6;
    }
    void framesDolents()
    {
        QFETCH(int, tipus);
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        QTRY_COMPARE(sim->connexions(), 1);
        const QString en64
            = QString::fromLatin1(SimuladorYahoo::codificaMissatge("aapl", 1, 1, 1, 0).toBase64());
        switch (tipus) {
        case 0:
            sim->enviaText(sim->frameMalformat());
            break;
        case 1:
            sim->enviaText(sim->frameTruncat());
            break;
        case 2:
            sim->enviaText(sim->frameAltreCanal());
            break;
        case 3:
            sim->enviaBinari(SimuladorYahoo::codificaMissatge("AAPL", 1, 1, 1, 0));
            break;
        case 4:
            sim->enviaText(QStringLiteral(R"({"message":"@@@"})"));
            break;
        case 5:
            sim->enviaText(QStringLiteral(R"({"mensaje":"abc"})"));
            break;
        case 6:
            sim->enviaText(QStringLiteral(R"({"message":"%1"})").arg(en64));
            break;
        }
        sim->setSessio(2);
        sim->emet();
        QTRY_COMPARE(e.tics.size(), 2);
        for (const Tic &t : std::as_const(e.tics)) {
            QVERIFY(t.simbol == QLatin1String("Apple") || t.simbol == QLatin1String("Microsoft"));
            QCOMPARE(t.sessio, SessioTic::post);
        }
        QCOMPARE(e.compta(EstatDirecte::Cas::reconnectant), 0);
    }

    void mateixConjunt()
    {
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        const int estats = int(e.estats.size());
        // Other hours only: nothing reported, the socket stays.
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::divises);
        QCOMPARE(e.estats.size(), estats);
        QCOMPARE(c.horari(), HorariDirecte::divises);
        QCOMPARE(sim->connexionsTotals(), 1);
        // One symbol more: a new socket, the old one closed as going away.
        QHash<QString, QString> tres = dos;
        tres.insert(QStringLiteral("Nvidia"), QStringLiteral("NVDA"));
        c.connecta(tres, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QCOMPARE(e.estats.value(estats), EstatDirecte::connectant());
        QTRY_COMPARE(sim->connexionsTotals(), 2);
        QTRY_COMPARE(sim->codisTancament(), QList<int>{1001});
        QTRY_COMPARE(e.estats.last(), EstatDirecte::enDirecte(3));
        // An empty map stops everything without reporting.
        const int abans = int(e.estats.size());
        c.connecta({}, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_COMPARE(sim->connexions(), 0);
        QCOMPARE(sim->codisTancament(), (QList<int>{1001, 1001}));
        QVERIFY(c.parells().isEmpty());
        QCOMPARE(e.estats.size(), abans);
    }

    // An owner that switches the source of the same symbols by passing the
    // client's own map and reference prices back.
    void canviDeFontAmbElMapaPropi()
    {
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {{QStringLiteral("Apple"), 150.0}}, HorariDirecte::eua);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        c.connecta(c.parells(), FontDirecte::binance, c.refs(), HorariDirecte::sempre);
        QCOMPARE(c.parells(), dos);
        QCOMPARE(c.refs().value(QStringLiteral("Apple")), 150.0);
        QCOMPARE(c.perSimbol().size(), 2);
        QTRY_COMPARE(e.estats.last(), EstatDirecte::enDirecte(2));
        QCOMPARE(sim->urls().value(1).path(), QStringLiteral("/stream"));
    }

    // Frames of a replaced socket never reach the owner.
    void framesDUnSocketAnterior()
    {
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        QTRY_COMPARE(sim->connexions(), 1);
        for (int i = 0; i < 20; ++i)
            sim->emet();
        c.connecta(
            {{QStringLiteral("Nvidia"), QStringLiteral("NVDA")}}, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_COMPARE(sim->connexionsTotals(), 2);
        QTRY_COMPARE(sim->connexions(), 1);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        sim->emet();
        QTRY_COMPARE(e.tics.size(), 1);
        QCOMPARE(e.tics.first().simbol, QStringLiteral("Nvidia"));
    }

    // Consecutive failures wait the initial time, doubling up to the maximum.
    void esperes()
    {
        ClientDirecte c(configRapida(portTancat(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        const QList<qint64> esperes{20, 40, 80, 160, 320, 600};
        for (int k = 0; k < esperes.size(); ++k) {
            QTRY_COMPARE(e.compta(EstatDirecte::Cas::reconnectant), k + 1);
            QCOMPARE(c.reintent().count(), std::min<qint64>(600, esperes.at(k) * 2));
            QTRY_COMPARE(e.compta(EstatDirecte::Cas::connectant), k + 2);
            // The reopen came no earlier than the wait.
            qsizetype i = 0;
            for (int vistos = 0; i < e.estats.size(); ++i)
                if (e.estats.at(i).cas == EstatDirecte::Cas::connectant && ++vistos == k + 2)
                    break;
            QCOMPARE(e.estats.at(i - 1), EstatDirecte::reconnectant());
            QVERIFY2(e.moments.at(i) - e.moments.at(i - 1) >= esperes.at(k) - 1,
                qPrintable(QString::number(e.moments.at(i) - e.moments.at(i - 1))));
        }
        c.desconnecta();
    }

    // A socket that proved live brings the next wait back to the start.
    void esperaTornaAlPrincipi()
    {
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(sim->connexions(), 1);
            sim->tallaConnexions();
            QTRY_COMPARE(e.compta(EstatDirecte::Cas::reconnectant), i + 1);
            QCOMPARE(c.reintent(), 40ms);
            QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        }
    }

    void silenci_data()
    {
        QTest::addColumn<HorariDirecte>("horari");
        QTest::addColumn<QDateTime>("ara");
        QTest::addColumn<int>("segons");
        QTest::addColumn<bool>("reobre");
        QTest::newRow("46 s obert") << HorariDirecte::eua << dimartsObert() << 46 << true;
        QTest::newRow("45 s obert") << HorariDirecte::eua << dimartsObert() << 45 << false;
        QTest::newRow("sempre") << HorariDirecte::sempre << dimartsObert().addDays(4) << 46 << true;
        QTest::newRow("divises dissabte")
            << HorariDirecte::divises << dimartsObert().addDays(4) << 600 << false;
        QTest::newRow("eua tancat") << HorariDirecte::eua << dimartsObert().addSecs(8 * 3600) << 600 << false;
    }
    void silenci()
    {
        QFETCH(HorariDirecte, horari);
        QFETCH(QDateTime, ara);
        QFETCH(int, segons);
        QFETCH(bool, reobre);
        rellotge->ara = ara;
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, horari);
        QTRY_VERIFY(e.estats.size() >= 2); // the state is repeated every second check
        QTRY_COMPARE(sim->connexions(), 1);
        sim->emet();
        QTRY_COMPARE(e.tics.size(), 2);
        rellotge->ara = ara.addSecs(segons);
        if (reobre) {
            QTRY_COMPARE(e.compta(EstatDirecte::Cas::reconnectant), 1);
            QTRY_COMPARE(sim->codisTancament(), QList<int>{1001});
            QTRY_COMPARE(sim->connexionsTotals(), 2);
        } else {
            // The state is reported again every second round: four more
            // reports mean at least eight silence checks went by.
            const int n = int(e.estats.size());
            QTRY_VERIFY(e.estats.size() >= n + 4);
            QCOMPARE(e.compta(EstatDirecte::Cas::reconnectant), 0);
            QCOMPARE(sim->connexionsTotals(), 1);
        }
    }

    // The repeated report turns a closed market into a live one when it opens.
    void obreElMercat()
    {
        rellotge->ara = dimartsObert().addSecs(-31 * 60); // 09:29
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(e.estats.size() >= 2); // the state is repeated every second check
        QCOMPARE(e.estats.last(), EstatDirecte::tancat(QStringLiteral("at 09:30")));
        rellotge->ara = dimartsObert();
        QTRY_COMPARE(e.estats.last(), EstatDirecte::enDirecte(2));
    }

    void despertar()
    {
        ClientDirecte c(configRapida(sim->base(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        QTRY_COMPARE(sim->connexions(), 1);
        Q_EMIT Reconnexio::instancia()->reconnecta();
        QCOMPARE(e.estats.last(), EstatDirecte::reconnectant());
        QCOMPARE(c.reintent(), 40ms);
        QTRY_COMPARE(sim->codisTancament(), QList<int>{1001});
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        QCOMPARE(sim->connexionsTotals(), 2);
    }

    // With a reopen pending there is no socket: a wake changes nothing, and
    // stopping the client cancels the reopen.
    void reobrePendent()
    {
        ClientDirecte c(configRapida(portTancat(), rellotge));
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_COMPARE(e.compta(EstatDirecte::Cas::reconnectant), 1);
        QVERIFY(!c.teSocket());
        const qint64 g = c.generacio();
        const auto n = e.estats.size();
        Q_EMIT Reconnexio::instancia()->reconnecta();
        QCOMPARE(c.generacio(), g);
        QCOMPARE(e.estats.size(), n);
        QCOMPARE(c.reintent(), 40ms);
        c.desconnecta();
        QTest::qWait(100); // several times the pending wait
        QCOMPARE(e.estats.size(), n);
        QVERIFY(!c.teSocket());
    }

    // A stream that goes quiet on the real clock is reopened, and prices
    // flow again on the new socket.
    void fluxSilenciat()
    {
        ConfigDirecte cfg = configRapida(sim->base(), rellotge);
        cfg.ara = nullptr;
        cfg.silenci = 150ms;
        ClientDirecte c(cfg);
        Espia e(c);
        sim->setPeriode(10ms);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::sempre);
        QTRY_VERIFY(e.tics.size() >= 4);
        sim->setSilenci(true);
        // (A stalled test machine may add reopens; they only make counts grow.)
        QTRY_VERIFY(e.compta(EstatDirecte::Cas::reconnectant) >= 1);
        QTRY_VERIFY(sim->codisTancament().contains(1001));
        sim->setSilenci(false);
        QTRY_VERIFY(sim->connexionsTotals() >= 2);
        const auto n = e.tics.size();
        QTRY_VERIFY(e.tics.size() >= n + 4);
        c.desconnecta();
    }

    // A server that accepts the connection but never completes the opening
    // handshake: the attempt fails after the handshake limit.
    void handshakeSenseResposta()
    {
        QTcpServer mut;
        QVERIFY(mut.listen(QHostAddress::LocalHost, 0));
        ConfigDirecte cfg
            = configRapida(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(mut.serverPort())), rellotge);
        cfg.esperaConnexio = 100ms;
        ClientDirecte c(cfg);
        Espia e(c);
        c.connecta(dos, FontDirecte::yahoo, {}, HorariDirecte::eua);
        QTRY_COMPARE(e.compta(EstatDirecte::Cas::reconnectant), 1);
        QCOMPARE(e.estats.first(), EstatDirecte::connectant());
        QVERIFY(mut.hasPendingConnections());
        c.desconnecta();
    }

    void binance()
    {
        SimuladorBinance bin;
        QVERIFY(bin.escolta());
        ClientDirecte c(configRapida(bin.base(), rellotge));
        Espia e(c);
        const QHash<QString, QString> parells{{QStringLiteral("BTC"), QStringLiteral("BTCUSDT")},
            {QStringLiteral("Bitcoin"), QStringLiteral("btcusdt")},
            {QStringLiteral("ETH"), QStringLiteral("ethusdt")},
            {QStringLiteral("Dolent"), QStringLiteral("sol/usdt@trade")}};
        c.connecta(parells, FontDirecte::binance, {{QStringLiteral("ETH"), 1000.0}}, HorariDirecte::sempre);
        QTRY_VERIFY(e.darrer(EstatDirecte::Cas::enDirecte));
        QCOMPARE(e.estats.last(), EstatDirecte::enDirecte(4));
        const QUrl u = bin.urls().value(0);
        QCOMPARE(u.path(), QStringLiteral("/stream"));
        QCOMPARE(QUrlQuery(u).queryItems().size(), 1);
        QCOMPARE(QUrlQuery(u).queryItemValue(QStringLiteral("streams")),
            QStringLiteral("btcusdt@miniTicker/ethusdt@miniTicker"));
        QTRY_COMPARE(bin.connexions(), 1);
        bin.enviaText(bin.frameAltreCanal());
        bin.emet();
        QTRY_COMPARE(e.tics.size(), 3);
        QHash<QString, Tic> t;
        for (const Tic &x : std::as_const(e.tics))
            t.insert(x.simbol, x);
        QCOMPARE(t.size(), 3);
        QCOMPARE(t.value(QStringLiteral("BTC")).preu, bin.ultimPreu(QStringLiteral("btcusdt")));
        QCOMPARE(t.value(QStringLiteral("Bitcoin")).preu, bin.ultimPreu(QStringLiteral("btcusdt")));
        const double eth = bin.ultimPreu(QStringLiteral("ethusdt"));
        QVERIFY(std::abs(t.value(QStringLiteral("ETH")).canvi - (eth / 1000 - 1) * 100) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestClientDirecte)
#include "tst_clientdirecte.moc"
