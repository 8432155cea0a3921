#include "Grafic/AcumuladorTrackpad.h"

#include <QTest>

#include <cmath>

class TestAcumuladorTrackpad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repartimentVertical()
    {
        AcumuladorTrackpad a;
        a.scroll(0, 4, false, {10, 20});
        a.scroll(0, 6, false, {11, 21});
        const QList<double> esperat{3.5, 2.275, 1.47875, 0.9611875, 0.624771875, 0.40610171875, 0.2639661171875,
            0.4902227890625};
        double suma = 0;
        for (double e : esperat) {
            QVERIFY(a.pendent());
            const auto b = a.buida();
            QVERIFY(b.scroll);
            QVERIFY2(std::abs(b.scroll->dy - e) < 1e-9, qPrintable(QString::number(b.scroll->dy, 'g', 12)));
            QCOMPARE(b.scroll->punt, QPointF(11, 21));
            suma += b.scroll->dy;
        }
        QVERIFY(std::abs(suma - 10) < 1e-9);
        QVERIFY(!a.pendent());
        QVERIFY(!a.buida().scroll);
    }

    void inerciaIHoritzontal_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("inercia");
        QTest::addColumn<double>("primerDy");
        QTest::addColumn<double>("primerDx");
        // A momentum scroll of 10 adds 5: 0.35 of 5 first.
        QTest::newRow("inercia") << 0.0 << 10.0 << true << 1.75 << 0.0;
        QTest::newRow("directe") << 0.0 << 10.0 << false << 3.5 << 0.0;
        QTest::newRow("nomes horitzontal") << 7.0 << 0.0 << false << 0.0 << 7.0;
        QTest::newRow("petit sencer") << 0.0 << 0.4 << false << 0.4 << 0.0;
    }
    void inerciaIHoritzontal()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, inercia);
        QFETCH(double, primerDy);
        QFETCH(double, primerDx);
        AcumuladorTrackpad a;
        a.scroll(dx, dy, inercia, {});
        const auto b = a.buida();
        QVERIFY(b.scroll);
        QCOMPARE(b.scroll->dy, primerDy);
        QCOMPARE(b.scroll->dx, primerDx);
        if (dy == 0 || std::abs(dy) < 0.5)
            QVERIFY(!a.pendent());
    }

    void pessicMultiplica()
    {
        AcumuladorTrackpad a;
        a.magnify(0.1, {1, 2});
        a.magnify(0.2, {3, 4});
        const auto b = a.buida();
        QVERIFY(b.magnify);
        QVERIFY(std::abs(b.magnify->factor - 1.32) < 1e-12);
        QCOMPARE(b.magnify->pivot, QPointF(3, 4));
        QVERIFY(!a.pendent());
        a.magnify(0.5, {});
        QCOMPARE(a.buida().magnify->factor, 1.5);
    }

    void banc_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("k");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("quiet abans de 600") << QStringLiteral("1") << 599 << 0.0 << 0.0;
        QTest::newRow("u, endavant") << QStringLiteral("1") << 600 << 3.0 << 4.0;
        QTest::newRow("u, enrere") << QStringLiteral("1") << 660 << -3.0 << -4.0;
        QTest::newRow("qualsevol") << QString() << 600 << 0.0 << 12.0;
        QTest::newRow("lluny al principi") << QStringLiteral("lluny") << 700 << 0.0 << -40.0;
        QTest::newRow("lluny despres") << QStringLiteral("lluny") << 780 << 0.0 << -12.0;
    }
    void banc()
    {
        QFETCH(QString, valor);
        QFETCH(int, k);
        QFETCH(double, dx);
        QFETCH(double, dy);
        AcumuladorTrackpad a;
        QVERIFY(!a.tickBanc(k, valor, {50, 50}));
        if (dx == 0 && dy == 0) {
            QVERIFY(!a.pendent());
            return;
        }
        const auto b = a.buida();
        QVERIFY(b.scroll);
        QCOMPARE(b.scroll->dx, dx);
        // The vertical amount is eased: the first frame gives 0.35 of it.
        QCOMPARE(b.scroll->dy, 0.35 * dy);
        QCOMPARE(b.scroll->punt, QPointF(50, 50));
    }

    void bancAcaba()
    {
        AcumuladorTrackpad a;
        QVERIFY(!a.tickBanc(1200, QString(), {}));
        QVERIFY(a.tickBanc(1201, QString(), {}));
    }
};

QTEST_GUILESS_MAIN(TestAcumuladorTrackpad)
#include "tst_acumuladortrackpad.moc"
