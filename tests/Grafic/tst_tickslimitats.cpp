// Time marks over absurd windows: candle times come from the backend, so a
// window can be any width, in any zone, on a gapped axis whose bars lie
// decades apart. The walk must stay bounded by the marks that can be shown.

#include "Fonaments/Idioma.h"
#include "Grafic/Ticks.h"

#include <QTest>

namespace {
constexpr double ANY = 31536000;

QList<Candle> ambTemps(const QList<qint64> &temps)
{
    QList<Candle> r;
    for (qint64 t : temps)
        r.append({t, 1, 1, 1, 1, 0});
    return r;
}
} // namespace

class TestTicksLimitats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("ca")); }

    void pas_data()
    {
        QTest::addColumn<double>("amplada");
        QTest::addColumn<double>("marques");
        QTest::addColumn<double>("esperat");
        QTest::newRow("un dia") << 86400.0 << 10.0 << 14400.0;
        QTest::newRow("un any") << ANY << 10.0 << 7776000.0;
        QTest::newRow("trenta anys") << 30 * ANY << 10.0 << 5 * ANY;
        // Past the calendar steps the step keeps growing in whole years.
        QTest::newRow("cent anys") << 100 * ANY << 10.0 << 10 * ANY;
        QTest::newRow("mil anys") << 1000 * ANY << 4.0 << 500 * ANY;
        QTest::newRow("8e15 segons") << 8e15 << 10.0 << 5e7 * ANY;
    }
    void pas()
    {
        QFETCH(double, amplada);
        QFETCH(double, marques);
        QFETCH(double, esperat);
        QCOMPARE(pasMarquesTemps(amplada, marques), esperat);
    }

    void finestresAbsurdes_data()
    {
        QTest::addColumn<double>("inici");
        QTest::addColumn<double>("final");
        QTest::addColumn<QString>("zona");
        QTest::addColumn<QList<qint64>>("barres"); // empty: a plain axis
        QTest::addColumn<double>("interval");
        const QList<qint64> cap;
        QTest::newRow("8e15 s, UTC") << -4e15 << 4e15 << "UTC" << cap << 0.0;
        QTest::newRow("8e15 s, horari d'estiu") << -4e15 << 4e15 << "Europe/Madrid" << cap << 0.0;
        QTest::newRow("milions d'anys") << 0.0 << 7.9e15 << "America/New_York" << cap << 0.0;
        const qint64 t1970 = 0, t1990 = qint64(20 * ANY), t2010 = qint64(40 * ANY);
        QTest::newRow("barres de minut a decades")
            << double(t1970) << double(t2010 + 60) << "Europe/Madrid"
            << QList<qint64>{t1970, t1970 + 60, t1990, t1990 + 60, t2010, t2010 + 60} << 60.0;
        QTest::newRow("barres de minut, finestra de segles")
            << double(-100 * ANY) << double(200 * ANY) << "Europe/Madrid"
            << QList<qint64>{t1990, t1990 + 60, t1990 + 120} << 60.0;
        QList<qint64> disperses;
        for (int i = 0; i < 2000; ++i)
            disperses << qint64(i) * 13 * 86400 + (i % 7) * 60;
        QTest::newRow("barres de minut disperses")
            << 0.0 << double(disperses.last()) << "Europe/Madrid" << disperses << 60.0;
    }
    void finestresAbsurdes()
    {
        QFETCH(double, inici);
        QFETCH(double, final);
        QFETCH(QString, zona);
        QFETCH(QList<qint64>, barres);
        QFETCH(double, interval);
        std::optional<EixTemps> eix;
        if (!barres.isEmpty())
            eix.emplace(ambTemps(barres), interval);
        const qint64 objectiu = 10;
        qint64 passos = 0;
        const auto m = ::ticks({inici, final}, objectiu, QTimeZone(zona.toLatin1()), eix, &passos);
        // The work is bounded by the marks that can be shown, whatever the window.
        QVERIFY2(passos <= 2 * (qint64(passosPerMarca) * objectiu + 2), qPrintable(QString::number(passos)));
        QVERIFY(!m.isEmpty());
        QVERIFY(m.size() <= objectiu + 1);
        for (qsizetype i = 0; i < m.size(); ++i) {
            QVERIFY(m[i].temps >= inici && m[i].temps <= final);
            QVERIFY(!m[i].etiqueta.isEmpty());
            if (i > 0)
                QVERIFY(m[i].temps > m[i - 1].temps);
        }
    }
};

QTEST_GUILESS_MAIN(TestTicksLimitats)
#include "tst_tickslimitats.moc"
