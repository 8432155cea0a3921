#include "Figures/Favorits.h"
#include "Figures/GrupsEines.h"
#include "Figures/Menes.h"

#include <QTest>

class TestGrupsEines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalegIgualAMenes()
    {
        QStringList codis;
        int seccions = 0;
        for (const GrupCarril &g : grupsCarril()) {
            seccions += int(g.seccions.size());
            for (const EinaCarril &e : g.eines())
                codis << e.codi;
        }
        QCOMPARE(grupsCarril().size(), 6);
        QCOMPARE(seccions, 17);
        QCOMPARE(codis.size(), 87);
        QStringList menesCodis = menes().keys();
        codis.sort();
        menesCodis.sort();
        QCOMPARE(codis, menesCodis);
    }

    void cerques()
    {
        QCOMPARE(nomEina(QStringLiteral("llarg")), std::optional<QString>(QStringLiteral("Posició llarga")));
        QVERIFY(!nomEina(QStringLiteral("zzz")));
        QCOMPARE(grupDeEina(QStringLiteral("vwap"))->id, QStringLiteral("operacions"));
        QVERIFY(!grupDeEina(QString()));
        const auto notes = grupDeEina(QStringLiteral("emoji"))->eines();
        QCOMPARE(notes.size(), 13);
        QCOMPARE(notes.at(10).codi, QStringLiteral("bandera"));
        QCOMPARE(notes.at(11).codi, QStringLiteral("imatge"));
        QCOMPARE(notes.at(12).codi, QStringLiteral("emoji"));
    }

    void dreceres_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("eina"); // empty: none
        QTest::newRow("R sense shift") << int(Qt::Key_R) << false << QString();
        QTest::newRow("R amb shift") << int(Qt::Key_R) << true << "rectangle";
        QTest::newRow("T amb shift") << int(Qt::Key_T) << true << QString();
        QTest::newRow("T") << int(Qt::Key_T) << false << "tendencia";
        QTest::newRow("F") << int(Qt::Key_F) << false << "fib";
    }
    void dreceres()
    {
        QFETCH(int, tecla);
        QFETCH(bool, shift);
        QFETCH(QString, eina);
        QCOMPARE(einaPerDrecera(tecla, shift).value_or(QString()), eina);
    }

    void textDeDrecera()
    {
        QCOMPARE(dreceraDe(QStringLiteral("rectangle"))->text(), QStringLiteral("\u2325\u21e7R"));
        QCOMPARE(dreceraDe(QStringLiteral("creu"))->text(), QStringLiteral("\u2325C"));
        QVERIFY(!dreceraDe(QStringLiteral("ray")));
        const Drecera a{Qt::Key_T, false, QStringLiteral("T")}, b{Qt::Key_T, false, QStringLiteral("X")};
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(dreceresEines().size(), 7);
    }

    void llegeixIEscriu()
    {
        QVERIFY(Favorits::llegeix(QString()).isEmpty());
        QVERIFY(Favorits::llegeix(QStringLiteral(" , ,\t,")).isEmpty());
        QCOMPARE(Favorits::llegeix(QStringLiteral("  fib ,\ttendencia ")), (QStringList{"fib", "tendencia"}));
        QCOMPARE(Favorits::llegeix(QStringLiteral("fib,fib")), (QStringList{"fib", "fib"}));
        QCOMPARE(Favorits::llegeixValids(QStringLiteral("fib,zzz,llarg")), (QStringList{"fib", "llarg"}));
        QCOMPARE(Favorits::escriu({}), QString());
        QCOMPARE(Favorits::escriu({"fib", "llarg"}), QStringLiteral("fib,llarg"));
        QCOMPARE(Favorits::alterna(QStringLiteral("fib"), {"tendencia", "fib"}), QStringList{"tendencia"});
        QCOMPARE(Favorits::alterna(QStringLiteral("fib"), {"tendencia"}), (QStringList{"tendencia", "fib"}));
    }

    void mou_data()
    {
        QTest::addColumn<QString>("mogut");
        QTest::addColumn<QString>("desti");
        QTest::addColumn<QStringList>("llista");
        QTest::addColumn<QStringList>("esperat");
        const QStringList abcd{"A", "B", "C", "D"};
        QTest::newRow("endavant") << "A"
                                  << "C" << abcd << QStringList{"B", "C", "A", "D"};
        QTest::newRow("enrere") << "D"
                                << "B" << abcd << QStringList{"A", "D", "B", "C"};
        QTest::newRow("sobre si mateix") << "B"
                                         << "B" << abcd << abcd;
        QTest::newRow("desti absent") << "A"
                                      << "Z" << abcd << abcd;
        QTest::newRow("mogut absent") << "Z"
                                      << "A" << abcd << abcd;
        // edited by hand: the moved code twice ahead of the target at the end
        QTest::newRow("index mes enlla") << "A"
                                         << "C" << QStringList{"A", "A", "C"} << QStringList{"C", "A"};
    }
    void mou()
    {
        QFETCH(QString, mogut);
        QFETCH(QString, desti);
        QFETCH(QStringList, llista);
        QFETCH(QStringList, esperat);
        QCOMPARE(Favorits::mou(mogut, desti, llista), esperat);
    }

    void dins()
    {
        const QRectF area(0, 0, 500, 300);
        QCOMPARE(
            Favorits::desplaçamentDins(1000, -50, {10, 10}, {100, 30}, area), std::make_pair(390.0, -10.0));
        QCOMPARE(Favorits::desplaçamentDins(20, 20, {10, 10}, {100, 30}, area), std::make_pair(20.0, 20.0));
        QCOMPARE(Favorits::desplaçamentDins(200, 0, {10, 10}, {600, 30}, area).first, -10.0);
    }
};

QTEST_GUILESS_MAIN(TestGrupsEines)
#include "tst_grupseines.moc"
