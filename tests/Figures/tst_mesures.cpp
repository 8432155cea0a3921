/*
 * Checks how a two-point measure becomes numbers and text: price move, candle count and elapsed
 * time. Figures built by a helper go through mesura(), and textMesura() then writes the result for
 * a given kind; espelmesEntre() and durada() are also checked on their own. The interface language
 * is shared state, set to English before the first test, so a test that switches it has to put
 * English back.
 */
#include "Comu/IdiomaProva.h"
#include "Figures/Mesures.h"

#include <QTest>

namespace {
Figure mesuraDe(double t0, double p0, double t1, double p1)
{
    Figure f;
    f.mena = QStringLiteral("mesura");
    f.p = {{t0, p0}, {t1, p1}};
    return f;
}
// Daily candles Monday to Friday over two weeks, from Monday 5 January 2026.
QList<Candle> diaries()
{
    QList<Candle> r;
    const qint64 dilluns = 1767571200;
    // Five candles, then a two-day hole: index 4 is Friday and index 5 the next Monday, seven days
    // after index 0.
    for (int setmana = 0; setmana < 2; ++setmana)
        for (int d = 0; d < 5; ++d)
            r.append(Candle{dilluns + (setmana * 7 + d) * 86400, 1, 1, 1, 1, 0});
    return r;
}
} // namespace

class TestMesures : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void textos_data()
    {
        QTest::addColumn<double>("de");
        QTest::addColumn<double>("a");
        QTest::addColumn<QString>("linia");
        QTest::newRow("baixa") << 100.0 << 90.0 << "\u221210.00  (\u221210.00%)";
        // No change counts as a rise and takes the plus sign.
        QTest::newRow("igual") << 90.0 << 90.0 << "+0.000  (+0.00%)";
        // A start of zero allows no percentage, so that part is left out.
        QTest::newRow("de zero") << 0.0 << 5.0 << "+5.000";
        // The move is -1234.5, and -1234.5 / 30000 is -4.115 %, written with two decimals.
        QTest::newRow("gran") << 30000.0 << 28765.5 << "\u22121,234.50  (\u22124.12%)";
        QTest::newRow("quatre xifres") << 100.0 << 112.3456 << "+12.35  (+12.35%)";
    }
    void textos()
    {
        QFETCH(double, de);
        QFETCH(double, a);
        QFETCH(QString, linia);
        const auto m = mesura(mesuraDe(0, de, 0, a), {});
        QCOMPARE(m->puja, a >= de);
        QCOMPARE(textMesura(*m, QStringLiteral("mesura_preu")), QStringList{linia});
        QCOMPARE(textMesura(*m, QStringLiteral("mesura")).size(), 2);
        QCOMPARE(textMesura(*m, QStringLiteral("mesura_data")), QStringList{"0 candles  0 s"});
    }

    // The interface language decides how a large move is written.
    void localeDeLaInterficie()
    {
        Idioma::setCodi(QStringLiteral("ca"));
        const auto m = mesura(mesuraDe(0, 30000, 0, 28765.5), {});
        const QString t = textMesura(*m, QStringLiteral("mesura_preu")).first();
        // English comes back before the check, because a failed QVERIFY2 leaves the function at
        // once and later tests would run in Catalan.
        Idioma::setCodi(QStringLiteral("en"));
        QVERIFY2(t.startsWith(QStringLiteral("\u22121.234,50")), qPrintable(t));
    }

    void espelmes()
    {
        const QList<Candle> c = diaries();
        // Friday to Monday across the weekend: one bar, three days
        const auto m = mesura(mesuraDe(c[4].time, 1, c[5].time, 1), c);
        QCOMPARE(m->espelmes, 1);
        QCOMPARE(m->segons, 259200.0);
        QCOMPARE(textMesura(*m, QStringLiteral("mesura_data")), QStringList{"1 candle  3 d"});
        QCOMPARE(espelmesEntre(c, c[2].time, c[2].time), 0);
        // before the first candle: extrapolated with the first interval
        QCOMPARE(espelmesEntre(c, c[0].time - 2 * 86400, c[0].time), 2);
        // One candle gives no interval to extrapolate with, so the count is 0 however long the
        // span.
        QCOMPARE(espelmesEntre(c.mid(0, 1), 0, 1e9), 0);
        QCOMPARE(espelmesEntre({}, 0, 1e9), 0);
        QVERIFY(!mesura(Figure(), c));
    }

    // One bar is one candle, in either language.
    void comptaEspelmes_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<int>("espelmes");
        QTest::addColumn<QString>("linia");
        QTest::newRow("una en anglès") << "en" << 1 << "1 candle  1 h";
        QTest::newRow("dues en anglès") << "en" << 2 << "2 candles  1 h";
        QTest::newRow("una en català") << "ca" << 1 << "1 espelma  1 h";
        QTest::newRow("dues en català") << "ca" << 2 << "2 espelmes  1 h";
        QTest::newRow("cap en català") << "ca" << 0 << "0 espelmes  1 h";
    }
    void comptaEspelmes()
    {
        QFETCH(QString, idioma);
        QFETCH(int, espelmes);
        QFETCH(QString, linia);
        // Count and duration are set by hand here, so two candles can go with a single hour.
        Mesura m;
        m.espelmes = espelmes;
        m.segons = 3600;
        Idioma::setCodi(idioma);
        const QStringList t = textMesura(m, QStringLiteral("mesura_data"));
        Idioma::setCodi(QStringLiteral("en"));
        QCOMPARE(t, QStringList{linia});
    }

    void durades_data()
    {
        QTest::addColumn<double>("segons");
        QTest::addColumn<QString>("text");
        // 90061 s is 1 d 1 h 1 min 1 s; the text stops after two units.
        QTest::newRow("dia i hora") << 90061.0 << "1 d 1 h";
        // A second unit of zero is dropped, and the 59 s left over do not show.
        QTest::newRow("hora justa") << 3659.0 << "1 h";
        QTest::newRow("hora i mitja") << 5400.0 << "1 h 30 min";
        QTest::newRow("minuts") << 150.0 << "2 min";
        // The unit is chosen before rounding: 59.5 is under a minute, so it becomes 60 s and not 1
        // min.
        QTest::newRow("mig minut") << 59.5 << "60 s";
        QTest::newRow("dos dies tres hores") << 183600.0 << "2 d 3 h";
    }
    void durades()
    {
        QFETCH(double, segons);
        QFETCH(QString, text);
        QCOMPARE(durada(segons), text);
    }
};

QTEST_GUILESS_MAIN(TestMesures)
#include "tst_mesures.moc"
