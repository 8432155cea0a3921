#include "Grafic/Rendiment.h"

#include <QTest>

using Comptes = QMap<QString, RegistreRendiment::Compte>;

class TestRendiment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linia_data()
    {
        using C = RegistreRendiment::Compte;
        QTest::addColumn<Comptes>("comptes");
        QTest::addColumn<QByteArray>("esperada");
        QTest::newRow("comptat") << Comptes{{QStringLiteral("llenc.body"), C{5, 0, 0}}}
                                 << QByteArray("[perf] llenc.body n=5 avg=0.00ms max=0.00ms\n");
        QTest::newRow("ordre de codi") << Comptes{{QStringLiteral("llenc.body"), C{1, 0, 0}},
            {QStringLiteral("gest.drag"), C{2, 0, 0}}}
                                       << QByteArray("[perf] gest.drag n=2 avg=0.00ms max=0.00ms | "
                                                     "llenc.body n=1 avg=0.00ms max=0.00ms\n");
        QTest::newRow("majuscules primer") << Comptes{{QStringLiteral("b"), C{1, 0.001, 0.001}},
            {QStringLiteral("Z"), C{1, 0.002, 0.002}}}
                                           << QByteArray("[perf] Z n=1 avg=2.00ms max=2.00ms | "
                                                         "b n=1 avg=1.00ms max=1.00ms\n");
        QTest::newRow("mitjana i maxim") << Comptes{{QStringLiteral("gest.scroll"), C{4, 0.010, 0.0046}}}
                                         << QByteArray("[perf] gest.scroll n=4 avg=2.50ms max=4.60ms\n");
    }
    void linia()
    {
        QFETCH(Comptes, comptes);
        QFETCH(QByteArray, esperada);
        QCOMPARE(RegistreRendiment::linia(comptes), esperada);
    }

    void finestraDeDosSegons()
    {
        double ara = 100;
        QList<QByteArray> linies;
        RegistreRendiment r([&] { return ara; }, [&](const QByteArray &l) { linies << l; });
        r.registra(QStringLiteral("a"), 0.001);
        QVERIFY(linies.isEmpty()); // the first sample never writes
        ara = 101.9;
        r.registra(QStringLiteral("a"), 0.003);
        QVERIFY(linies.isEmpty());
        ara = 102.0;
        r.registra(QStringLiteral("b"), 0);
        QCOMPARE(linies.size(), 1);
        QCOMPARE(linies[0], QByteArray("[perf] a n=2 avg=2.00ms max=3.00ms | b n=1 avg=0.00ms max=0.00ms\n"));
        // The window restarts at the report; labels without samples vanish.
        ara = 103;
        r.registra(QStringLiteral("c"), 0.002);
        ara = 104.5;
        r.registra(QStringLiteral("c"), 0.001);
        QCOMPARE(linies.size(), 2);
        QCOMPARE(linies[1], QByteArray("[perf] c n=2 avg=1.50ms max=2.00ms\n"));
    }

    void maximIgualSubstitueix()
    {
        double ara = 0;
        QList<QByteArray> linies;
        RegistreRendiment r([&] { return ara; }, [&](const QByteArray &l) { linies << l; });
        r.registra(QStringLiteral("x"), 0.005);
        r.registra(QStringLiteral("x"), 0.001);
        ara = 5;
        r.registra(QStringLiteral("x"), 0.005);
        QCOMPARE(linies.value(0), QByteArray("[perf] x n=3 avg=3.67ms max=5.00ms\n"));
    }

    void variableBuidaCompta()
    {
        qputenv("QUORVEL_PROVA_PRESENT", "");
        QVERIFY(variablePresent("QUORVEL_PROVA_PRESENT"));
        qunsetenv("QUORVEL_PROVA_PRESENT");
        QVERIFY(!variablePresent("QUORVEL_PROVA_PRESENT"));
    }
};

QTEST_GUILESS_MAIN(TestRendiment)
#include "tst_rendiment.moc"
