#include "Indicadors/SerieIndicador.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

namespace {
using Opt = std::optional<double>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Equal lengths, the same slots absent, values within a relative 1e-12.
bool aprop(const Serie &a, const Serie &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.teValor(i) != b.teValor(i))
            return false;
        if (a.teValor(i)) {
            const double x = a.cru(i), y = b.cru(i);
            if (std::abs(x - y) > 1e-12 * std::max({1.0, std::abs(x), std::abs(y)}))
                return false;
        }
    }
    return true;
}

QByteArray text(const Serie &s)
{
    QByteArray r = "[";
    for (qsizetype i = 0; i < s.size(); ++i)
        r += (i ? ", " : "") + (s.teValor(i) ? QByteArray::number(s.cru(i), 'g', 17) : QByteArray("-"));
    return r + "]";
}

#define COMPARA_SERIE(a, b) QVERIFY2(aprop((a), (b)), text(a) + " != " + text(b))

Candle vela(double h, double l, double c, double v = 0, qint64 t = 0)
{
    return Candle{t, c, h, l, c, v};
}

QList<double> aleatoris(int n, unsigned llavor)
{
    std::mt19937 g(llavor);
    std::normal_distribution<double> d(0, 1);
    QList<double> x;
    double p = 100;
    for (int i = 0; i < n; ++i) {
        p += d(g);
        x.append(p);
    }
    return x;
}

// The weighted average as written: every window summed afresh.
Serie wmaDirecta(const QList<double> &x, qint64 n)
{
    Serie s(x.size());
    for (qsizetype i = n - 1; i < x.size(); ++i) {
        double w = 0;
        for (qint64 j = 0; j < n; ++j)
            w += double(n - j) * x[i - j];
        s.posa(i, w / (n * (n + 1) / 2.0));
    }
    return s;
}
} // namespace

class TestSeriesIndicador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void finestra_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("esperat");
        // An absent value takes the default, rounded like any value; a
        // value that is not finite takes it truncated.
        QTest::newRow("absent") << 0.0 << false << qint64(15);
        QTest::newRow("zero") << 0.0 << true << qint64(1);
        QTest::newRow("negatiu") << -5.0 << true << qint64(1);
        QTest::newRow("0.7") << 0.7 << true << qint64(1);
        QTest::newRow("1.4") << 1.4 << true << qint64(1);
        QTest::newRow("2.4") << 2.4 << true << qint64(2);
        QTest::newRow("meitat amunt") << 2.5 << true << qint64(3);
        QTest::newRow("NaN") << NaN << true << qint64(14);
        QTest::newRow("infinit") << inf << true << qint64(14);
        QTest::newRow("-infinit") << -inf << true << qint64(14);
        QTest::newRow("sostre") << 5e12 << true << qint64(1000000000);
    }
    void finestra()
    {
        QFETCH(double, valor);
        QFETCH(bool, present);
        QFETCH(qint64, esperat);
        ParamsIndicador p;
        if (present)
            p.insert(QStringLiteral("n"), valor);
        p.insert(QStringLiteral("altre"), 99);
        QCOMPARE(::finestra(p, QStringLiteral("n"), 14.7), esperat);
    }

    void preus()
    {
        const QList<Candle> c{vela(12, 8, 10, 5), vela(15, 11, 14, -3), vela(13, 12, 12.5, 0)};
        QCOMPARE(closes(c), (QList<double>{10, 14, 12.5}));
        QCOMPARE(tp(c), (QList<double>{10, 40.0 / 3, 12.5}));
        QCOMPARE(hl2(c), (QList<double>{10, 13, 12.5}));
        QCOMPARE(volums(c), (QList<double>{5, 0, 0}));
        // 4; max(4, |15-10|, |11-10|); max(1, |13-14|, |12-14|)
        QCOMPARE(rangCert(c), (QList<double>{4, 5, 2}));
        QVERIFY(rangCert({}).isEmpty());
    }

    void suavitzadors_data()
    {
        QTest::addColumn<int>("tipus"); // 0 sma, 1 ema, 2 wilder, 3 wma, 4 hma
        QTest::addColumn<QList<double>>("x");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<Serie>("esperat");
        const QList<double> q{1, 2, 3, 4};
        QTest::newRow("ema") << 1 << q << qint64(2) << Serie{{}, 1.5, 2.5, 3.5};
        QTest::newRow("wilder") << 2 << q << qint64(2) << Serie{{}, 1.5, 2.25, 3.125};
        QTest::newRow("wma 3") << 3 << QList<double>{1, 2, 3} << qint64(3) << Serie{{}, {}, 14.0 / 6};
        QTest::newRow("sma 2") << 0 << q << qint64(2) << Serie{{}, 1.5, 2.5, 3.5};
        QTest::newRow("sma massa curt") << 0 << q << qint64(5) << Serie{{}, {}, {}, {}};
        QTest::newRow("ema massa curt") << 1 << q << qint64(5) << Serie{{}, {}, {}, {}};
        QTest::newRow("wma massa curt") << 3 << q << qint64(5) << Serie{{}, {}, {}, {}};
        QTest::newRow("buit") << 1 << QList<double>{} << qint64(3) << Serie{};
        for (int t = 0; t < 5; ++t)
            QTest::addRow("n=1 tipus %d", t)
                << t << QList<double>{3, -1, 7.25} << qint64(1) << Serie{3, -1, 7.25};
    }
    void suavitzadors()
    {
        QFETCH(int, tipus);
        QFETCH(QList<double>, x);
        QFETCH(qint64, n);
        QFETCH(Serie, esperat);
        const Serie r = tipus == 0 ? sma(x, n)
            : tipus == 1           ? ema(x, n)
            : tipus == 2           ? wilder(x, n)
            : tipus == 3           ? wma(x, n)
                                   : hma(x, n);
        COMPARA_SERIE(r, esperat);
    }

    void smaPrimerValor()
    {
        const QList<double> x = aleatoris(20, 1);
        const Serie s = sma(x, 20);
        QCOMPARE(s.size(), 20);
        for (int i = 0; i < 19; ++i)
            QVERIFY(!s.teValor(i));
        QVERIFY(s.teValor(19));
        const Serie t = sma(x.first(19), 20);
        QCOMPARE(t.size(), 19);
        for (int i = 0; i < 19; ++i)
            QVERIFY(!t.teValor(i));
    }

    // The sliding weighted sum is summed afresh every n values: on a long
    // walk with a huge spike it stays as close as the direct sums.
    void wmaLlarga_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::newRow("2") << qint64(2);
        QTest::newRow("14") << qint64(14);
        QTest::newRow("200") << qint64(200);
    }
    void wmaLlarga()
    {
        QFETCH(qint64, n);
        QList<double> x = aleatoris(3000, 7);
        x[1000] = 1e9;
        const Serie a = wma(x, n), b = wmaDirecta(x, n);
        for (qsizetype i = 0; i < x.size(); ++i) {
            QCOMPARE(a.teValor(i), b.teValor(i));
            if (a.teValor(i))
                QVERIFY2(std::abs(a.cru(i) - b.cru(i)) < 1e-9 * std::max(1.0, std::abs(b.cru(i))),
                    qPrintable(QString::number(i)));
        }
    }

    void hmaPrimerValor_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("primer");
        QTest::newRow("21") << qint64(21) << 24;
        QTest::newRow("4") << qint64(4) << 4;
    }
    void hmaPrimerValor()
    {
        QFETCH(qint64, n);
        QFETCH(int, primer);
        const QList<double> x = aleatoris(30, 3);
        const Serie s = hma(x, n);
        QCOMPARE(s.size(), 30);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(s.teValor(i), i >= primer);
        // 2 wma(h) - wma(n), then wma over sqrt(n), each window summed whole.
        const qint64 h = qint64(std::round(n * 0.5)), r = qint64(std::round(std::sqrt(double(n))));
        const Serie a = wmaDirecta(x, h), b = wmaDirecta(x, n);
        QList<double> d;
        for (qsizetype i = n - 1; i < x.size(); ++i)
            d.append(2 * a.cru(i) - b.cru(i));
        const Serie f = wmaDirecta(d, r);
        for (qsizetype i = primer; i < x.size(); ++i)
            QVERIFY(std::abs(s.cru(i) - f.cru(i - (n - 1))) < 1e-9);
    }

    void desviacio()
    {
        const QList<double> x{2, 4, 4, 4, 5, 5, 7, 9};
        const Serie m = sma(x, 8);
        COMPARA_SERIE(::desviacio(x, 8, m), (Serie{{}, {}, {}, {}, {}, {}, {}, 2}));
        // Around a mean given from outside, absent where it is absent.
        const Serie zero{{}, 0, 0, {}};
        COMPARA_SERIE(
            ::desviacio({3, 4, -4, 1}, 2, zero), (Serie{{}, 5 / std::sqrt(2.0), std::sqrt(16.0), {}}));
        COMPARA_SERIE(::desviacio({1, 2}, 3, Serie{1, 1}), (Serie{{}, {}}));
        COMPARA_SERIE(::desviacio({1, 2, 3}, 2, Serie{1, 1}), (Serie{{}, std::sqrt(0.5)}));
        // A flat window is exactly 0, never the root of a negative rounding.
        const QList<double> pla(50, 1234.567);
        const Serie s = ::desviacio(pla, 20, sma(pla, 20));
        for (int i = 19; i < 50; ++i)
            QVERIFY(s.teValor(i) && s.cru(i) < 1e-9);
    }

    void suavitzaSenseNuls()
    {
        const Serie s{{}, {}, 1, {}, 3};
        COMPARA_SERIE(::suavitzaSenseNuls(s, 2, sma), (Serie{{}, {}, {}, 0.5, 1.5}));
        const Serie buida{{}, {}};
        COMPARA_SERIE(::suavitzaSenseNuls(buida, 2, sma), buida);
        COMPARA_SERIE(::suavitzaSenseNuls(Serie{{}, 2, 4, 6}, 2, ema), (Serie{{}, {}, 3, 5}));
    }

    void combina()
    {
        const Serie a{1, {}, 3, 4}, b{10, 20, {}};
        COMPARA_SERIE(::combina(a, b, [](double x, double y) { return x - y; }), (Serie{-9, {}, {}}));
    }

    void extrems()
    {
        const QList<Candle> c{vela(5, 1, 3), vela(7, 2, 3), vela(6, 0.5, 3), vela(4, 3, 3), vela(3, 2.5, 3)};
        const Extrems e = ::extrems(c, 2);
        COMPARA_SERIE(e.alta, (Serie{{}, 7, 7, 6, 4}));
        COMPARA_SERIE(e.baixa, (Serie{{}, 1, 0.5, 0.5, 2.5}));
        const Extrems f = ::extrems(c, 5);
        COMPARA_SERIE(f.alta, (Serie{{}, {}, {}, {}, 7}));
        const Extrems g = ::extrems(c, 6);
        COMPARA_SERIE(g.baixa, (Serie{{}, {}, {}, {}, {}}));
    }

    void serie()
    {
        Serie s{1, {}, 3};
        QCOMPARE(s.opcionals(), (QList<Opt>{1, std::nullopt, 3}));
        QCOMPARE(Serie::deOpcionals(s.opcionals()), s);
        QVERIFY(!(s == Serie({1, 2, 3})));
        QVERIFY(!(s == Serie({1, {}})));
        s.redimensiona(5);
        QCOMPARE(s, (Serie{1, {}, 3, {}, {}}));
    }
};

QTEST_GUILESS_MAIN(TestSeriesIndicador)
#include "tst_seriesindicador.moc"
