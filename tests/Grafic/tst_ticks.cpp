#include "Fonaments/Idioma.h"
#include "Grafic/Ticks.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
constexpr qint64 H = 3600;
constexpr qint64 DIA = 1709596800; // 5 March 2024 00:00 UTC
constexpr qint64 CAP_ANY = 1735603200; // 31 December 2024 00:00 UTC

QList<Candle> ambTemps(const QList<qint64> &temps)
{
    QList<Candle> r;
    for (qint64 t : temps)
        r.append({t, 1, 1, 1, 1, 0});
    return r;
}

QStringList etiquetes(const QList<MarcaDeTemps> &m)
{
    QStringList r;
    for (const auto &x : m)
        r << x.etiqueta;
    return r;
}
} // namespace

class TestTicks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("ca")); }

    void niceTicks_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<qint64>("objectiu");
        QTest::addColumn<QList<double>>("esperat");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("0 a 10") << 0.0 << 10.0 << qint64(5) << QList<double>{0, 2, 4, 6, 8, 10};
        QTest::newRow("99 a 101") << 99.0 << 101.0 << qint64(5) << QList<double>{99, 99.5, 100, 100.5, 101};
        QTest::newRow("0.3 a 0.97") << 0.3 << 0.97 << qint64(4) << QList<double>{0.4, 0.6, 0.8};
        QTest::newRow("rang col·lapsat") << 5.0 << 5.0 << qint64(5) << QList<double>{5};
        QTest::newRow("invertit") << 10.0 << 0.0 << qint64(5) << QList<double>{10};
        QTest::newRow("NaN") << nan << 1.0 << qint64(5) << QList<double>{};
        QTest::newRow("objectiu 0 com 1") << 0.0 << 10.0 << qint64(0) << QList<double>{0, 10};
        QTest::newRow("negatius") << -7.0 << -1.0 << qint64(3) << QList<double>{-6, -4, -2};
    }
    void niceTicks()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(qint64, objectiu);
        QFETCH(QList<double>, esperat);
        const QList<double> r = ::niceTicks(min, max, objectiu);
        QCOMPARE(r.size(), esperat.size());
        for (int i = 0; i < r.size(); ++i)
            QVERIFY2(std::abs(r[i] - esperat[i]) < 1e-12, qPrintable(QString::number(r[i])));
    }

    void niceTicksLimits()
    {
        QCOMPARE(::niceTicks(0, 200, 1000), ::niceTicks(0, 200, 200));
        // A step too small to move a huge value must not loop for ever.
        const QList<double> r = ::niceTicks(1e17, 1e17 + 64, 200);
        QVERIFY(!r.isEmpty());
        QVERIFY(r.size() <= 202);
    }

    void marquesPreu_data()
    {
        QTest::addColumn<int>("escala");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("alcada");
        QTest::addColumn<qint64>("objectiu");
        QTest::addColumn<QList<double>>("esperat");
        QTest::newRow("log aprimat") << int(EscalaPreu::log) << 1.0 << 1000.0 << 300.0 << qint64(6)
                                     << QList<double>{2, 5, 20, 50, 200, 1000};
        QTest::newRow("log amb min 0 es lineal")
            << int(EscalaPreu::log) << 0.0 << 10.0 << 300.0 << qint64(5) << QList<double>{0, 2, 4, 6, 8, 10};
        QTest::newRow("log sense dues decades") << int(EscalaPreu::log) << 101.0 << 104.0 << 300.0
                                                << qint64(3) << QList<double>{101.6, 102.4, 103.2, 104};
        QTest::newRow("log amb maxim infinit")
            << int(EscalaPreu::log) << 1.0 << std::numeric_limits<double>::infinity() << 300.0 << qint64(5)
            << QList<double>{};
        QTest::newRow("lineal") << int(EscalaPreu::normal) << 0.0 << 10.0 << 300.0 << qint64(5)
                                << QList<double>{0, 2, 4, 6, 8, 10};
        QTest::newRow("percentual") << int(EscalaPreu::percentual) << 90.0 << 120.0 << 300.0 << qint64(3)
                                    << QList<double>{90, 100, 110, 120};
    }
    void marquesPreu()
    {
        QFETCH(int, escala);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, alcada);
        QFETCH(qint64, objectiu);
        QFETCH(QList<double>, esperat);
        const ChartTransform t({{0, 100, 100, 100, 100, 0}}, {100, alcada}, RangPreu{min, max}, std::nullopt,
            EscalaPreu(escala), std::nullopt);
        const QList<double> r = ::marquesPreu(t, objectiu);
        QCOMPARE(r.size(), esperat.size());
        for (int i = 0; i < r.size(); ++i)
            QVERIFY2(std::abs(r[i] - esperat[i]) < 1e-9, qPrintable(QString::number(r[i])));
    }

    void ticks_data()
    {
        QTest::addColumn<double>("inici");
        QTest::addColumn<double>("final");
        QTest::addColumn<qint64>("objectiu");
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QStringList>("esperat");
        QTest::newRow("un dia") << double(DIA) << double(DIA + 86400) << qint64(10) << QByteArray("UTC")
                                << QStringList{"5 mar", "04:00", "08:00", "12:00", "16:00", "20:00", "6 mar"};
        QTest::newRow("cap d'any") << double(CAP_ANY) << double(CAP_ANY + 86400) << qint64(10)
                                   << QByteArray("UTC")
                                   << QStringList{"31 des", "04:00", "08:00", "12:00", "16:00", "20:00",
                                          "1 gen 2025"};
        // Day marks at midnight in the zone's offset at the left edge.
        QTest::newRow("setmana a Nova York")
            << double(DIA + 5 * H) << double(DIA + 5 * H + 7 * 86400) << qint64(7)
            << QByteArray("America/New_York")
            << QStringList{"5 mar", "6 mar", "7 mar", "8 mar", "9 mar", "10 mar", "11 mar", "12 mar"};
        QTest::newRow("setmana en UTC")
            << double(DIA + 5 * H) << double(DIA + 5 * H + 7 * 86400) << qint64(7) << QByteArray("UTC")
            << QStringList{"6 mar", "7 mar", "8 mar", "9 mar", "10 mar", "11 mar", "12 mar"};
        QTest::newRow("objectiu 0") << double(DIA) << double(DIA + 86400) << qint64(0) << QByteArray("UTC")
                                    << QStringList{};
        QTest::newRow("finestra buida")
            << double(DIA) << double(DIA) << qint64(10) << QByteArray("UTC") << QStringList{};
        QTest::newRow("fora del calendari")
            << 1e300 << 1e300 + 1e290 << qint64(10) << QByteArray("UTC") << QStringList{};
        QTest::newRow("finestra infinita") << double(DIA) << std::numeric_limits<double>::infinity()
                                           << qint64(10) << QByteArray("UTC") << QStringList{};
    }
    void ticks()
    {
        QFETCH(double, inici);
        QFETCH(double, final);
        QFETCH(qint64, objectiu);
        QFETCH(QByteArray, zona);
        QFETCH(QStringList, esperat);
        const auto m = ::ticks({inici, final}, objectiu, QTimeZone(zona), std::nullopt);
        QCOMPARE(etiquetes(m), esperat);
        for (int i = 1; i < m.size(); ++i)
            QVERIFY(m[i].temps > m[i - 1].temps);
    }

    void tickUnAnyPortaAny()
    {
        const auto m = ::ticks({double(DIA), double(DIA + 365 * 86400)}, 10, QTimeZone("UTC"), std::nullopt);
        QVERIFY(!m.isEmpty());
        QCOMPARE(m[1].temps - m[0].temps, 7776000.0);
        for (const auto &x : m)
            QVERIFY2(x.etiqueta.endsWith(QLatin1String("2024")) || x.etiqueta.endsWith(QLatin1String("2025")),
                qPrintable(x.etiqueta));
    }

    void etiquetesTraduides()
    {
        Idioma::setCodi(QStringLiteral("en"));
        const auto m = ::ticks({double(DIA), double(DIA + 86400)}, 10, QTimeZone("UTC"), std::nullopt);
        Idioma::setCodi(QStringLiteral("ca"));
        QCOMPARE(m.constFirst().etiqueta, QStringLiteral("5 Mar"));
    }

    void obertures()
    {
        // Hourly stock bars 14:00 to 20:00 on three days.
        QList<qint64> t;
        for (int d = 0; d < 3; ++d)
            for (int h = 14; h <= 20; ++h)
                t << DIA + d * 86400 + h * H;
        const EixTemps eix(ambTemps(t), 3600);
        const auto m = ::ticks({double(t.first()), double(t.last())}, 20, QTimeZone("UTC"), eix);
        QStringList esperat;
        for (int d = 0; d < 3; ++d) {
            esperat << QStringLiteral("%1 mar").arg(5 + d);
            for (int h = 15; h <= 20; ++h)
                esperat << QStringLiteral("%1:00").arg(h);
        }
        QCOMPARE(etiquetes(m), esperat);
        // The night marks sit on the opening bars.
        QCOMPARE(m[7].temps, double(DIA + 86400 + 14 * H));
        QCOMPARE(m[14].temps, double(DIA + 2 * 86400 + 14 * H));
    }

    void tancamentLlarg()
    {
        // Minute bars around a ten-year closure: the window walks through
        // the closure without visiting every minute of it.
        const qint64 deu = 10 * 365 * 86400;
        QList<qint64> t{DIA, DIA + 60, DIA + 120, DIA + deu, DIA + deu + 60, DIA + deu + 120};
        const EixTemps eix(ambTemps(t), 60);
        const auto m = ::ticks({double(DIA), double(DIA + deu + 120)}, 10, QTimeZone("UTC"), eix);
        QVERIFY(!m.isEmpty());
        QCOMPARE(m.constFirst().temps, double(DIA));
        bool obertura = false;
        for (const auto &x : m)
            obertura = obertura || x.temps == double(DIA + deu);
        QVERIFY(obertura);
    }
};

QTEST_GUILESS_MAIN(TestTicks)
#include "tst_ticks.moc"
