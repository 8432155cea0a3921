#include "Grafic/Candle.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {
// JSON written with single quotes, to keep the tables readable.
QByteArray J(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}
} // namespace

class TestCandle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void descodificaCandle_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("volum");
        QTest::newRow("complet") << QByteArray(
            J("{'time':60,'open':1,'high':2,'low':0.5,'close':1.5,'volume':7}"))
                                 << true << 7.0;
        QTest::newRow("sense volum") << QByteArray(J("{'time':60,'open':1,'high':2,'low':0.5,'close':1.5}"))
                                     << true << 0.0;
        QTest::newRow("volum nul") << QByteArray(
            J("{'time':60,'open':1,'high':2,'low':0.5,'close':1.5,'volume':null}"))
                                   << true << 0.0;
        QTest::newRow("volum text") << QByteArray(
            J("{'time':60,'open':1,'high':2,'low':0.5,'close':1.5,'volume':'7'}"))
                                    << false << 0.0;
        QTest::newRow("temps amb fraccio")
            << QByteArray(J("{'time':60.5,'open':1,'high':2,'low':0.5,'close':1.5}")) << false << 0.0;
        QTest::newRow("temps 60.0 enter")
            << QByteArray(J("{'time':60.0,'open':1,'high':2,'low':0.5,'close':1.5}")) << true << 0.0;
        QTest::newRow("temps text") << QByteArray(J("{'time':'60','open':1,'high':2,'low':0.5,'close':1.5}"))
                                    << false << 0.0;
        QTest::newRow("temps nul") << QByteArray(J("{'time':null,'open':1,'high':2,'low':0.5,'close':1.5}"))
                                   << false << 0.0;
        QTest::newRow("falta close") << QByteArray(J("{'time':60,'open':1,'high':2,'low':0.5}")) << false
                                     << 0.0;
        QTest::newRow("preu text") << QByteArray(J("{'time':60,'open':'1','high':2,'low':0.5,'close':1.5}"))
                                   << false << 0.0;
    }
    void descodificaCandle()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(double, volum);
        try {
            const Candle c = descodificaJson<Candle>(json);
            QVERIFY(valid);
            QCOMPARE(c.time, 60);
            QCOMPARE(c.volume, volum);
        } catch (const ErrorDescodificacio &) {
            QVERIFY(!valid);
        }
    }

    void codificaEnOrdre()
    {
        const Candle c{1700000000, 1.5, 2.25, 0.1, 1e-7, 0};
        QCOMPARE(c.json(),
            QByteArray(J("{'time':1700000000,'open':1.5,'high':2.25,'low':0.1,'close':1e-07,'volume':0}")));
        // What is written reads back as the same candle.
        QCOMPARE(descodificaJson<Candle>(c.json()), c);
        QCOMPARE(jsonDeCandles({c, c}), "[" + c.json() + "," + c.json() + "]");
        QCOMPARE(jsonDeCandles({}), QByteArray("[]"));
        QCOMPARE(descodifica<Candle>(QJsonValue(c.aJson())), c);
    }

    void igualtat()
    {
        const Candle a{1, 2, 3, 1, 2, 10};
        Candle b = a;
        QVERIFY(a == b);
        b.volume = 11;
        QVERIFY(!(a == b));
        const Candle n{1, 2, 3, 1, std::numeric_limits<double>::quiet_NaN(), 0};
        QVERIFY(!(n == n));
    }

    void resposta_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        const QByteArray vela = J("{'time':60,'open':1,'high':2,'low':0.5,'close':1.5}");
        QTest::newRow("completa") << (J("{'veles':[") + vela
            + J("],'font':'x','quan':1,'error':'','enrere':true}"))
                                  << true;
        QTest::newRow("sense enrere")
            << (J("{'veles':[") + vela + J("],'font':'x','quan':1,'error':''}")) << false;
        QTest::newRow("sense quan") << QByteArray(J("{'veles':[],'font':'x','error':'','enrere':false}"))
                                    << false;
        QTest::newRow("una vela dolenta") << (J("{'veles':[") + vela
            + J(",{'time':1.5,'open':1,'high':2,'low':0.5,'close':1.5}],'font':'x','quan':1,'error':'','"
                "enrere':true}")) << false;
        QTest::newRow("veles no llista")
            << QByteArray(J("{'veles':{},'font':'x','quan':1,'error':'','enrere':true}")) << false;
    }
    void resposta()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        bool ok = true;
        try {
            const auto r = descodificaJson<VelesResponse>(json);
            QCOMPARE(descodificaJson<VelesResponse>(r.json()), r);
        } catch (const ErrorDescodificacio &) {
            ok = false;
        }
        QCOMPARE(ok, valid);
    }

    void respostaEscriuEnOrdre()
    {
        const VelesResponse r{{{60, 1, 2, 0.5, 1.5, 0}}, QStringLiteral("bin\"ance"), 2.5, {}, true};
        QCOMPARE(r.json(),
            J("{'veles':[{'time':60,'open':1,'high':2,'low':0.5,'close':1.5,'volume':0}],"
              "'font':'bin\\'ance','quan':2.5,'error':'','enrere':true}"));
    }
};

QTEST_GUILESS_MAIN(TestCandle)
#include "tst_candle.moc"
