// Every run sees its own candles and its own options, whatever the run
// before it had: the candles go over as columns of one buffer whose layout
// depends on their number, so every field is checked.

#include "Indicadors/MotorPine.h"
#include "Indicadors/ResultatPine.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QTest>

namespace {

template <typename T> QCoro::Task<T> esperaTasca(QFuture<T> f)
{
    co_return co_await f;
}
// The host's futures never fail, so waiting on them cannot hang.
template <typename T> T espera(QFuture<T> f)
{
    return QCoro::waitFor(esperaTasca(std::move(f)));
}

QList<Candle> espelmes(int n, double base)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i)
        r.append(Candle{1700000000 + qint64(i) * 3600, base + i + 0.25, base + i + 1, base + i - 1,
            base + i + 0.5, 10.0 + i});
    return r;
}

const QString kScript = QStringLiteral("//@version=5\nindicator('t')\nk = input.float(1.0, 'K')\n"
                                       "plot(close * k + bar_index * 0)\nplot(open)\nplot(high)\nplot(low)\n"
                                       "plot(volume)\nplot(time / 1000)");

} // namespace

class TestMotorPineRepeticions : public QObject {
    Q_OBJECT

    // One host for every row, gone before the application is.
    MotorPine m_motor{MotorPine::fontsPerDefecte()};

private Q_SLOTS:
    void cadaRunVeuLesSevesDades_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("k");
        // One engine runs the rows in order: each row changes what the row
        // before it had (or nothing, to read from the kept candles).
        QTest::newRow("primer") << 5 << 100.0 << 1.0;
        QTest::newRow("les mateixes") << 5 << 100.0 << 1.0;
        QTest::newRow("altra opcio") << 5 << 100.0 << 2.0;
        QTest::newRow("altres preus") << 5 << 200.0 << 2.0;
        QTest::newRow("mes espelmes") << 8 << 200.0 << 2.0;
        QTest::newRow("menys espelmes") << 3 << 200.0 << 1.0;
        QTest::newRow("una espelma") << 1 << 300.0 << 1.0;
        QTest::newRow("de nou les primeres") << 5 << 100.0 << 1.0;
    }
    void cadaRunVeuLesSevesDades()
    {
        QFETCH(int, n);
        QFETCH(double, base);
        QFETCH(double, k);
        const ResultatPine r = espera(m_motor.executa(kScript, espelmes(n, base), {{QStringLiteral("K"), k}},
            QStringLiteral("60"), QStringLiteral("BINANCE:BTCUSDT"), false));
        QVERIFY(!r.errors);
        QVERIFY(r.plots && r.plots->size() == 6);
        const QList<Candle> e = espelmes(n, base);
        for (int i = 0; i < n; ++i) {
            const Candle &c = e.at(i);
            const double esperat[] = {c.close * k, c.open, c.high, c.low, c.volume, double(c.time)};
            for (int p = 0; p < 6; ++p) {
                QCOMPARE(r.plots->at(p).valors.size(), n);
                QCOMPARE(r.plots->at(p).valors.at(i).value_or(-1), esperat[p]);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMotorPineRepeticions)
#include "tst_motorpinerepeticions.moc"
