#include "Directe/RellotgeMercat.h"
#include "Fonaments/Idioma.h"

#include <QTest>

namespace {
// A New York wall-clock moment.
QDateTime ny(int any, int mes, int dia, int h, int m)
{
    return QDateTime(QDate(any, mes, dia), QTime(h, m), zonaNY());
}
} // namespace

Q_DECLARE_METATYPE(HorariDirecte)

class TestRellotgeMercat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(zonaNY().isValid());
        Idioma::setCodi(QStringLiteral("en"));
    }

    // 2024-03-12 is a Tuesday; 2024-03-10 (Sunday) is the spring DST change
    // in New York and 2024-11-03 (Sunday) the autumn one.
    void obert_data()
    {
        QTest::addColumn<HorariDirecte>("horari");
        QTest::addColumn<QDateTime>("ara");
        QTest::addColumn<bool>("obert");
        QTest::addColumn<QString>("propera");
        const auto eua = HorariDirecte::eua;
        const auto div = HorariDirecte::divises;
        QTest::newRow("dimarts 09:29") << eua << ny(2024, 3, 12, 9, 29) << false << "at 09:30";
        QTest::newRow("dimarts 09:30") << eua << ny(2024, 3, 12, 9, 30) << true << "Wednesday at 09:30";
        QTest::newRow("dimarts 15:59") << eua << ny(2024, 3, 12, 15, 59) << true << "Wednesday at 09:30";
        QTest::newRow("dimarts 16:00") << eua << ny(2024, 3, 12, 16, 0) << false << "Wednesday at 09:30";
        QTest::newRow("divendres 16:00") << eua << ny(2024, 3, 15, 16, 0) << false << "Monday at 09:30";
        QTest::newRow("dissabte") << eua << ny(2024, 3, 16, 12, 0) << false << "Monday at 09:30";
        QTest::newRow("diumenge") << eua << ny(2024, 3, 17, 23, 59) << false << "Monday at 09:30";
        QTest::newRow("mixt com eua")
            << HorariDirecte::mixt << ny(2024, 3, 15, 16, 0) << false << "Monday at 09:30";
        QTest::newRow("mixt obert") << HorariDirecte::mixt << ny(2024, 3, 12, 10, 0) << true
                                    << "Wednesday at 09:30";
        QTest::newRow("festiu compta obert") << eua << ny(2024, 12, 25, 10, 0) << true << "Thursday at 09:30";
        QTest::newRow("divises dissabte") << div << ny(2024, 3, 16, 12, 0) << false << "Sunday at 17:00";
        QTest::newRow("divises diumenge 16:59") << div << ny(2024, 3, 17, 16, 59) << false << "at 17:00";
        QTest::newRow("divises diumenge 17:00") << div << ny(2024, 3, 17, 17, 0) << true << "Sunday at 17:00";
        QTest::newRow("divises divendres 16:59")
            << div << ny(2024, 3, 15, 16, 59) << true << "Sunday at 17:00";
        QTest::newRow("divises divendres 17:00")
            << div << ny(2024, 3, 15, 17, 0) << false << "Sunday at 17:00";
        QTest::newRow("divises dimecres") << div << ny(2024, 3, 13, 3, 0) << true << "Sunday at 17:00";
        QTest::newRow("sempre dissabte")
            << HorariDirecte::sempre << ny(2024, 3, 16, 3, 0) << true << "Monday at 09:30";
        // Weekends with a DST change: the opening keeps New York's 09:30.
        QTest::newRow("canvi d'hora primavera") << eua << ny(2024, 3, 9, 12, 0) << false << "Monday at 09:30";
        QTest::newRow("canvi d'hora tardor") << eua << ny(2024, 11, 2, 12, 0) << false << "Monday at 09:30";
        QTest::newRow("divises diumenge de canvi") << div << ny(2024, 3, 10, 12, 0) << false << "at 17:00";
    }
    void obert()
    {
        QFETCH(HorariDirecte, horari);
        QFETCH(QDateTime, ara);
        QFETCH(bool, obert);
        QFETCH(QString, propera);
        QCOMPARE(sessioOberta(horari, ara), obert);
        // The same moment given in UTC answers the same.
        QCOMPARE(sessioOberta(horari, ara.toUTC()), obert);
        QCOMPARE(properaObertura(horari, ara, zonaNY()), propera);
    }

    // The text is given in the display zone, six hours ahead of New York
    // here (Europe/Paris; both zones on standard time in mid-January).
    void zonaVisual_data()
    {
        QTest::addColumn<HorariDirecte>("horari");
        QTest::addColumn<QDateTime>("ara");
        QTest::addColumn<QString>("propera");
        QTest::newRow("dimarts matí") << HorariDirecte::eua << ny(2024, 1, 16, 8, 0) << "at 15:30";
        QTest::newRow("dilluns vespre") << HorariDirecte::eua << ny(2024, 1, 15, 20, 0) << "at 15:30";
        QTest::newRow("divises diumenge") << HorariDirecte::divises << ny(2024, 1, 14, 12, 0) << "at 23:00";
        QTest::newRow("divendres tarda") << HorariDirecte::eua << ny(2024, 1, 19, 18, 0) << "Monday at 15:30";
        // In the weeks when only New York has moved its clocks the gap is five hours.
        QTest::newRow("setmana desfasada") << HorariDirecte::eua << ny(2024, 3, 12, 8, 0) << "at 14:30";
    }
    void zonaVisual()
    {
        QFETCH(HorariDirecte, horari);
        QFETCH(QDateTime, ara);
        QFETCH(QString, propera);
        const QTimeZone paris(QByteArrayLiteral("Europe/Paris"));
        QVERIFY(paris.isValid());
        QCOMPARE(properaObertura(horari, ara, paris), propera);
    }

    void catala()
    {
        Idioma::setCodi(QStringLiteral("ca"));
        QCOMPARE(properaObertura(HorariDirecte::eua, ny(2024, 3, 12, 16, 0), zonaNY()),
            QStringLiteral("dimecres a les 09:30"));
        Idioma::setCodi(QStringLiteral("en"));
    }
};

QTEST_GUILESS_MAIN(TestRellotgeMercat)
#include "tst_rellotgemercat.moc"
