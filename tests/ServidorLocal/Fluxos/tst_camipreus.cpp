#include "Fluxos/CamiPreus.h"

#include <QTest>

#include <cmath>

using CamiPreus::espelma;
using CamiPreus::preu;

class TestCamiPreus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void determinista()
    {
        const double t = 1710252000.5;
        QCOMPARE(preu("AAPL", t), preu("AAPL", t));
        QCOMPARE(espelma("AAPL", 1710252000, 3600), espelma("AAPL", 1710252000, 3600));
        QVERIFY(preu("AAPL", t) != preu("MSFT", t));
        // FNV-1a of the UTF-8 bytes: the same in every process (qHash is not).
        QCOMPARE(CamiPreus::llavor("AAPL"), Q_UINT64_C(0x89106b8b9f086ccb));
    }

    // Prices stay positive and move like a market: small steps over a
    // minute, larger over a day, bounded over years.
    void versemblant_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::newRow("accio") << "AAPL";
        QTest::newRow("cripto") << "BINANCEF:BTCUSDT";
        QTest::newRow("divisa") << "EURUSD=X";
    }
    void versemblant()
    {
        QFETCH(QString, simbol);
        const double base = CamiPreus::preuBase(simbol);
        QVERIFY(base >= 1 && base <= 100000);
        double maxMinut = 0;
        double maxDia = 0;
        const double inici = 1.6e9;
        for (int i = 0; i < 2000; ++i) {
            const double t = inici + i * 37 * 3600.0;
            const double p = preu(simbol, t);
            QVERIFY(std::isfinite(p) && p > 0);
            QVERIFY(p > base / 5 && p < base * 5);
            maxMinut = std::max(maxMinut, std::abs(std::log(preu(simbol, t + 60) / p)));
            maxDia = std::max(maxDia, std::abs(std::log(preu(simbol, t + 86400) / p)));
        }
        QVERIFY2(maxMinut < 0.01, qPrintable(QString::number(maxMinut)));
        QVERIFY2(maxDia > 0.005 && maxDia < 0.2, qPrintable(QString::number(maxDia)));
    }

    void espelmes_data()
    {
        QTest::addColumn<qint64>("durada");
        QTest::newRow("minut") << qint64(60);
        QTest::newRow("hora") << qint64(3600);
        QTest::newRow("dia") << qint64(86400);
        QTest::newRow("mes") << qint64(2629800);
    }
    void espelmes()
    {
        QFETCH(qint64, durada);
        const qint64 t0 = 1700000000 / durada * durada;
        CamiPreus::EspelmaCami anterior;
        for (int i = 0; i < 50; ++i) {
            const auto e = espelma("MSFT", t0 + i * durada, durada);
            QCOMPARE(e.t, t0 + i * durada);
            QVERIFY(e.l <= std::min(e.o, e.c) && e.h >= std::max(e.o, e.c));
            QVERIFY(e.l > 0 && e.v > 0);
            QCOMPARE(e.o, preu("MSFT", double(e.t)));
            if (i > 0)
                QCOMPARE(e.o, anterior.c); // consecutive candles join
            anterior = e;
        }
        QCOMPARE(espelma("MSFT", t0, 0).v, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestCamiPreus)
#include "tst_camipreus.moc"
