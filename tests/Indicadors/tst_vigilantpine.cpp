// The host's watchdog, and its binary return of long series: a call that never returns (one endless native
// step the engine's own clock cannot see) is interrupted a little after the time limit and answered with a
// time-limit error, while the main thread keeps painting the chart; the host then serves the next calls.

#include "Comu/IdiomaProva.h"

#include "Grafic/DrawingCanvasView.h"
#include "Indicadors/MotorPine.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTest>

namespace {

// An engine whose calls loop for ever when the code says "bucle".
QStringList fontsAmbBucle()
{
    return {
        QStringLiteral("var Pine = {\n"
                       "  executa: function (codi, c, o) { if (codi === 'bucle') { for (;;) {} }\n"
                       "    return { titol: codi + ':' + c.close.length }; },\n"
                       "  comprova: function (codi) { if (codi === 'bucle') { for (;;) {} } return []; }\n"
                       "};\n")};
}

QList<Candle> espelmes(int n)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i)
        r << Candle{1700000000 + i * 60, 10, 11, 9, 10.5, 1};
    return r;
}

} // namespace

class TstVigilantPine : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void unaCridaSenseFiEsTallaIElLlencPintaMentrestant()
    {
        MotorPine motor(fontsAmbBucle());
        motor.setTempsMaxim(100);
        DrawingCanvasView llenc;
        llenc.resize(400, 300);
        llenc.setSerie(espelmes(200));
        QElapsedTimer rellotge;
        rellotge.start();
        QFuture<ResultatPine> f = motor.executa(
            QStringLiteral("bucle"), espelmes(10), {}, QStringLiteral("60"), QStringLiteral("X"), false);
        // The main thread paints frame after frame while the host is stuck.
        int fotogrames = 0;
        while (!f.isFinished() && rellotge.elapsed() < 30000) {
            QVERIFY(!llenc.grab().isNull());
            ++fotogrames;
            QCoreApplication::processEvents();
        }
        QVERIFY(f.isFinished());
        QVERIFY(rellotge.elapsed() >= 100 + MotorPine::margeVigilantMs - 50);
        QVERIFY(fotogrames > 5);
        const ResultatPine r = f.result();
        QCOMPARE(r.primerError()->text, QStringLiteral("L'script ha superat el temps màxim de 100 ms"));
        QVERIFY(MotorPine::tempsEsgotat(r, 100));

        // The host serves on, in the same engine.
        QFuture<ResultatPine> g = motor.executa(
            QStringLiteral("bé"), espelmes(3), {}, QStringLiteral("60"), QStringLiteral("X"), false);
        QTRY_VERIFY(g.isFinished());
        QCOMPARE(g.result().titol, QStringLiteral("bé:3"));
        QVERIFY(!MotorPine::tempsEsgotat(g.result(), 100));
    }

    // A script's endless loop, stopped by the engine's own clock, is told
    // apart from a script's ordinary error, so that it is not run again.
    void bucleDelScriptEsMarca_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<bool>("esgotat");
        QTest::newRow("bucle sense fi")
            << "//@version=6\nindicator(\"b\")\nvar x = 0\nwhile true\n    x += 1\nplot(x)\n"
            << true;
        QTest::newRow("error ordinari") << "//@version=6\nindicator(\"b\")\nplot(noExisteix)\n" << false;
    }
    void bucleDelScriptEsMarca()
    {
        QFETCH(QString, codi);
        QFETCH(bool, esgotat);
        MotorPine motor(MotorPine::fontsPerDefecte());
        motor.setTempsMaxim(300);
        QFuture<ResultatPine> f
            = motor.executa(codi, espelmes(20), {}, QStringLiteral("60"), QStringLiteral("X"), false);
        QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 30000);
        QVERIFY(f.result().primerError());
        QCOMPARE(MotorPine::tempsEsgotat(f.result(), 300), esgotat);
    }

    void unaComprovacioSenseFiTambe()
    {
        MotorPine motor(fontsAmbBucle());
        motor.setTempsMaxim(50);
        QFuture<QList<ResultatPine::ErrorScript>> f = motor.comprova(QStringLiteral("bucle"));
        QFuture<QList<ResultatPine::ErrorScript>> g = motor.comprova(QStringLiteral("bé"));
        QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 30000);
        QCOMPARE(f.result().size(), 1);
        QVERIFY(f.result().constFirst().text.contains(QStringLiteral("50 ms")));
        QTRY_VERIFY(g.isFinished());
        QVERIFY(g.result().isEmpty());
    }

    // Plot values and bar times come back as doubles: absent values stay
    // absent, present ones exact.
    void seriesBinaries()
    {
        MotorPine motor(MotorPine::fontsPerDefecte());
        QList<Candle> c = espelmes(6);
        c[4].close = 0.1 + 0.2;
        QFuture<ResultatPine> f = motor.executa(
            QStringLiteral("//@version=6\nindicator(\"b\")\nplot(bar_index > 2 ? close : na)\nplot(na)\n"), c,
            {}, QStringLiteral("60"), QStringLiteral("X"), false);
        QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 20000);
        const ResultatPine r = f.result();
        QVERIFY(!r.primerError());
        QList<double> temps;
        for (const Candle &e : c)
            temps << double(e.time);
        QCOMPARE(r.temps, temps);
        QCOMPARE(r.plots->size(), 2);
        QCOMPARE(r.plots->at(0).valors,
            (QList<std::optional<double>>{std::nullopt, std::nullopt, std::nullopt, 10.5, 0.1 + 0.2, 10.5}));
        QCOMPARE(r.plots->at(1).valors, QList<std::optional<double>>(6, std::nullopt));
    }

    // The limit reaches the engine in the options of every run.
    void elLimitVaALesOpcions()
    {
        const QByteArray o
            = MotorPine::jsonOpcions({}, QStringLiteral("60"), QStringLiteral("X"), true, 1234);
        QVERIFY(o.contains("\"tempsMaxim\":1234"));
        QVERIFY(MotorPine::jsonOpcions({}, QStringLiteral("60"), QStringLiteral("X"), true)
                    .contains("\"tempsMaxim\":20000"));
    }
};

QTEST_MAIN(TstVigilantPine)
#include "tst_vigilantpine.moc"
