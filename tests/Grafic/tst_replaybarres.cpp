#include "Grafic/ReplayBarres.h"

#include <QTest>

namespace {
QList<Candle> serie(int n, double preu = 50)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i)
        r.append({qint64(i) * 60, preu, preu, preu, preu, 0});
    return r;
}
} // namespace

class TestReplayBarres : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void inici()
    {
        const ReplayBarres r(serie(100));
        QCOMPARE(r.idx, qsizetype(99));
        QVERIFY(r.triant);
        QCOMPARE(r.visibles().size(), 100);
        QVERIFY(r.alFinal());
        QVERIFY(ReplayBarres(QList<Candle>{}).alFinal());
        QCOMPARE(ReplayBarres(QList<Candle>{}).idx, qsizetype(0));
        QVERIFY(!ReplayBarres(QList<Candle>{}).actual());
    }

    void tria_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<qsizetype>("i");
        QTest::addColumn<qsizetype>("cursor");
        QTest::newRow("zero va a 1") << 100 << qsizetype(0) << qsizetype(1);
        QTest::newRow("massa lluny") << 100 << qsizetype(500) << qsizetype(99);
        QTest::newRow("negatiu") << 100 << qsizetype(-4) << qsizetype(1);
        QTest::newRow("dins") << 100 << qsizetype(40) << qsizetype(40);
        QTest::newRow("una vela") << 1 << qsizetype(5) << qsizetype(0);
    }
    void tria()
    {
        QFETCH(int, n);
        QFETCH(qsizetype, i);
        QFETCH(qsizetype, cursor);
        ReplayBarres r(serie(n));
        r.tria(i);
        QCOMPARE(r.idx, cursor);
        QVERIFY(!r.triant);
        QCOMPARE(r.visibles().size(), cursor + 1);
    }

    void avanca()
    {
        ReplayBarres r(serie(10));
        QVERIFY(!r.avanca()); // still choosing
        QCOMPARE(r.idx, qsizetype(9));
        r.tria(7);
        QVERIFY(r.avanca());
        QCOMPARE(r.idx, qsizetype(8));
        QVERIFY(r.avanca());
        QVERIFY(!r.avanca()); // at the last candle
        QCOMPARE(r.idx, qsizetype(9));
        r.triaUnaAltra();
        QVERIFY(r.triant);
        QCOMPARE(r.idx, qsizetype(9));
        ReplayBarres buit{QList<Candle>{}};
        buit.tria(3);
        QVERIFY(buit.triant);
    }

    void operacions()
    {
        QList<Candle> c = serie(10);
        c[2].close = 50;
        c[3].close = 100;
        c[4].close = 100;
        c[5].close = 90;
        ReplayBarres r(c);
        r.opera(ReplayBarres::Costat::compra, 1000); // while choosing: nothing
        QVERIFY(r.ops.isEmpty());
        r.tria(2);
        r.opera(ReplayBarres::Costat::compra, 1000);
        QCOMPARE(r.pos, 20.0);
        QCOMPARE(r.mig, 50.0);
        r.avanca();
        r.opera(ReplayBarres::Costat::compra, 1000);
        QCOMPARE(r.pos, 30.0);
        QVERIFY(qFuzzyCompare(r.mig, 2000.0 / 30));
        r.avanca();
        r.opera(ReplayBarres::Costat::ven, 3000);
        QVERIFY(qFuzzyCompare(r.tancat, 1000.0));
        QCOMPARE(r.pos, 0.0);
        QCOMPARE(r.mig, 0.0);
        QCOMPARE(r.ops.size(), 3);
        QCOMPARE(r.ops[2], (ReplayBarres::Operacio{240, -30, 100}));
        r.tanca(); // flat: nothing
        QCOMPARE(r.ops.size(), 3);
    }

    void girDePosicio()
    {
        QList<Candle> c = serie(10);
        c[3].close = 100;
        c[4].close = 90;
        ReplayBarres r(c);
        r.tria(2);
        r.opera(ReplayBarres::Costat::compra, 1000); // 20 at 50
        r.avanca();
        r.opera(ReplayBarres::Costat::ven, 3000); // 30 at 100
        QCOMPARE(r.tancat, 1000.0);
        QCOMPARE(r.pos, -10.0);
        QCOMPARE(r.mig, 100.0);
        r.avanca();
        QCOMPARE(r.obert(), 100.0);
        QCOMPARE(r.resultat(), 1100.0);
        r.tanca();
        QCOMPARE(r.pos, 0.0);
        QCOMPARE(r.tancat, 1100.0);
        QCOMPARE(r.ops.last().q, 10.0);
    }

    void importsInvalids()
    {
        QList<Candle> c = serie(5);
        c[2].close = 0;
        ReplayBarres r(c);
        r.tria(1);
        r.opera(ReplayBarres::Costat::compra, 0);
        r.opera(ReplayBarres::Costat::compra, -5);
        QVERIFY(r.ops.isEmpty());
        r.avanca();
        r.opera(ReplayBarres::Costat::compra, 100); // close 0
        QVERIFY(r.ops.isEmpty());
    }

    void operacionsVisibles()
    {
        ReplayBarres r(serie(10));
        r.tria(3);
        r.opera(ReplayBarres::Costat::compra, 100);
        r.avanca();
        r.avanca();
        r.opera(ReplayBarres::Costat::ven, 50);
        QCOMPARE(r.opsVisibles().size(), 2);
        const double pos = r.pos, mig = r.mig, tancat = r.tancat;
        r.tria(4);
        QCOMPARE(r.opsVisibles().size(), 1);
        QCOMPARE(r.opsVisibles()[0].temps, qint64(180));
        QCOMPARE(r.pos, pos);
        QCOMPARE(r.mig, mig);
        QCOMPARE(r.tancat, tancat);
        r.tria(1);
        QVERIFY(r.opsVisibles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReplayBarres)
#include "tst_replaybarres.moc"
