#include "Grafic/TipusGrafic.h"

#include <QTest>

#include <limits>

namespace {
QList<Candle> serie(int n)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i) {
        const double o = 100 + (i * 37 % 11), c = 100 + (i * 53 % 13);
        r.append({qint64(i) * 60, o, std::max(o, c) + 1 + i % 3, std::min(o, c) - 1 - i % 2, c, double(i)});
    }
    return r;
}
} // namespace

class TestTipusGrafic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tipus()
    {
        QCOMPARE(TipusGrafics::allCases().size(), 6);
        QCOMPARE(TipusGrafics::allCases().at(2), TipusGrafic::heikin);
        for (TipusGrafic t : TipusGrafics::allCases())
            QCOMPARE(tipusGraficDeRaw(rawValue(t)), std::optional<TipusGrafic>(t));
        QVERIFY(!tipusGraficDeRaw("Heikin"));
        QVERIFY(!tipusGraficDeRaw("velas"));
        QCOMPARE(nom(TipusGrafic::linia), QStringLiteral("Línia"));
    }

    // An unusable price spoils its own bar only: the chain starts afresh
    // after it instead of carrying it into every later open.
    void heikinAshiDespresDUnValorDolent_data()
    {
        QTest::addColumn<double>("dolent");
        QTest::newRow("infinit") << std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("1e300") << 1e300;
    }
    void heikinAshiDespresDUnValorDolent()
    {
        QFETCH(double, dolent);
        QList<Candle> c = serie(20);
        c[5].high = dolent;
        const QList<Candle> ha = heikinAshi(c);
        QCOMPARE(ha.mid(6), heikinAshi(c.mid(6)));
        QCOMPARE(ha.mid(0, 5), heikinAshi(c.mid(0, 5)));
    }

    void heikinAshiBasic()
    {
        const QList<Candle> ha = heikinAshi({{60, 10, 12, 9, 11, 7}, {120, 11, 13, 10.5, 12.5, 8}});
        QCOMPARE(ha[0], (Candle{60, 10.5, 12, 9, 10.5, 7}));
        QCOMPARE(ha[1], (Candle{120, 10.5, 13, 10.5, 11.75, 8}));
        QVERIFY(heikinAshi(QList<Candle>{}).isEmpty());
    }

    void escalfament_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("primerVisible");
        QTest::addColumn<int>("visibles");
        QTest::addColumn<int>("escalfament");
        QTest::addColumn<int>("desDe"); // first candle of the chain, -1: the visible ones alone
        QTest::newRow("200 carregades, 30 visibles") << 200 << 170 << 30 << 50 << 120;
        QTest::newRow("nomes 20 abans") << 200 << 20 << 30 << 50 << 0;
        QTest::newRow("sense escalfament") << 200 << 170 << 30 << 0 << -1;
        QTest::newRow("visible abans de tot") << 200 << -5 << 30 << 50 << -1;
        QTest::newRow("res carregat") << 0 << 0 << 30 << 50 << -1;
    }
    void escalfament()
    {
        QFETCH(int, total);
        QFETCH(int, primerVisible);
        QFETCH(int, visibles);
        QFETCH(int, escalfament);
        QFETCH(int, desDe);
        const QList<Candle> totes = serie(std::max(total, 300));
        QList<Candle> tot = totes.mid(0, total);
        QList<Candle> vis;
        for (int i = 0; i < visibles; ++i) {
            Candle c = totes[std::max(0, primerVisible) + i];
            c.time = qint64(primerVisible + i) * 60;
            vis.append(c);
        }
        const QList<Candle> r = heikinAshi(vis, tot, escalfament);
        QList<Candle> esperat;
        if (desDe < 0) {
            esperat = heikinAshi(vis);
        } else {
            QList<Candle> cadena = tot.mid(desDe, primerVisible - desDe) + vis;
            esperat = heikinAshi(cadena).mid(cadena.size() - visibles);
        }
        QCOMPARE(r, esperat);
        QCOMPARE(r.size(), visibles);
        QVERIFY(heikinAshi({}, tot, 50).isEmpty());
    }

    void visiblesDespresDelFinal()
    {
        // A live candle past the loaded list still gets the last n as warm-up.
        const QList<Candle> tot = serie(100);
        const Candle viva{100 * 60, 1, 2, 0.5, 1.5, 0};
        const QList<Candle> r = heikinAshi({viva}, tot, 10);
        QCOMPARE(r, heikinAshi(tot.mid(90) + QList<Candle>{viva}).mid(10));
    }
};

QTEST_GUILESS_MAIN(TestTipusGrafic)
#include "tst_tipusgrafic.moc"
