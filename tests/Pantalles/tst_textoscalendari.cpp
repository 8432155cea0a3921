// Day texts and economic figures of the calendars, row numbering and the
// decoding of one economic release.

#include "Comu/IdiomaProva.h"
#include "Kit/Numerats.h"
#include "Pantalles/Avui.h"
#include "Pantalles/TextosCalendari.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

class TstTextosCalendari : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void diesEnCatala_data()
    {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("llarg");
        QTest::addColumn<QString>("curt");
        QTest::newRow("dijous, desembre") << "2026-12-17" << "dijous 17 de desembre" << "17 des";
        QTest::newRow("abril pren d'") << "2026-04-06" << "dilluns 6 d'abril" << "6 abr";
        QTest::newRow("agost, diumenge") << "2026-08-02" << "diumenge 2 d'agost" << "2 ago";
        QTest::newRow("octubre") << "2026-10-31" << "dissabte 31 d'octubre" << "31 oct";
        QTest::newRow("març") << "2026-03-01" << "diumenge 1 de març" << "1 mar";
        QTest::newRow("hora al darrere") << "2026-01-05T10:00:00" << "dilluns 5 de gener" << "5 gen";
        QTest::newRow("no és un dia") << "aviat" << "aviat" << "aviat";
        QTest::newRow("dia impossible") << "2026-02-30" << "2026-02-30" << "2026-02-30";
        QTest::newRow("buit") << "" << "" << "";
    }
    void diesEnCatala()
    {
        QFETCH(QString, dia);
        QFETCH(QString, llarg);
        QFETCH(QString, curt);
        IdiomaDeProva idioma;
        idioma.posa(QStringLiteral("ca"));
        QCOMPARE(diaLlarg(dia), llarg);
        QCOMPARE(diaCurt(dia), curt);
    }

    void diesEnAngles()
    {
        IdiomaDeProva idioma;
        idioma.posa(QStringLiteral("en"));
        const QString llarg = diaLlarg(QStringLiteral("2026-12-17"));
        QVERIFY2(llarg.contains(QLatin1String("Thursday")) && llarg.contains(QLatin1String("December"))
                && llarg.contains(QLatin1String("17")) && !llarg.contains(QLatin1String("2026")),
            qPrintable(llarg));
        const QString curt = diaCurt(QStringLiteral("2026-12-17"));
        QVERIFY2(curt.contains(QLatin1String("Dec")) && curt.contains(QLatin1String("17"))
                && !curt.contains(QLatin1String("Thu")) && !curt.contains(QLatin1String("2026")),
            qPrintable(curt));
        QCOMPARE(diaLlarg(QStringLiteral("x")), QStringLiteral("x"));
    }

    void xifres_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("unitat");
        QTest::addColumn<QString>("esperat");
        const QString us = QStringLiteral("en_US"), es = QStringLiteral("es_ES");
        QTest::newRow("milers sense decimals") << us << 12345.6 << "K" << "12,346K";
        QTest::newRow("entre 10 i 1000, un decimal") << us << 52.34 << "%" << "52.3%";
        QTest::newRow("negatiu gran") << us << -1500.4 << ""
                                      << "−1,500";
        QTest::newRow("negatiu petit") << us << -0.25 << "%"
                                       << "−0.25%";
        QTest::newRow("negatiu d'un decimal") << es << -0.5 << "%"
                                              << "−0,5%";
        QTest::newRow("petit, zeros fora") << us << 2.50 << "%" << "2.5%";
        QTest::newRow("petit, dos decimals") << us << 0.256 << "" << "0.26";
        QTest::newRow("enter petit") << us << 3.0 << "" << "3";
        QTest::newRow("zero") << us << 0.0 << "%" << "0%";
        QTest::newRow("negatiu que arrodoneix a zero") << us << -0.001 << "" << "0";
        QTest::newRow("coma decimal") << es << 2.5 << "%" << "2,5%";
        QTest::newRow("just 10") << us << 10.0 << "" << "10.0";
        QTest::newRow("just 1000") << us << 1000.0 << "" << "1,000";
    }
    void xifres()
    {
        QFETCH(QString, locale);
        QFETCH(double, valor);
        QFETCH(QString, unitat);
        QFETCH(QString, esperat);
        QLocale::setDefault(QLocale(locale));
        const auto u = unitat.isEmpty() ? std::optional<QString>() : std::optional<QString>(unitat);
        QCOMPARE(xifra(valor, u), esperat);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void xifraSenseValor()
    {
        QCOMPARE(xifra(std::nullopt, QStringLiteral("%")), QStringLiteral("—"));
        QCOMPARE(xifra(std::nan(""), QStringLiteral("%")), QStringLiteral("—"));
        QCOMPARE(xifra(INFINITY), QStringLiteral("—"));
    }

    void numeratsDonaLaPosicio()
    {
        QCOMPARE(numerats(QList<QString>{}).size(), 0);
        const auto files = numerats(QList<QString>{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(files.size(), 3);
        QCOMPARE(files.at(0).id, 0);
        QCOMPARE(files.at(1).id, 1);
        QCOMPARE(files.at(1).valor, QStringLiteral("a"));
        // two equal rows stay two rows
        QVERIFY(!(files.at(0) == files.at(1)));
    }

    void esdeveniment()
    {
        const auto e = descodificaJson<Esdeveniment>(
            R"({"quan":"2026-12-17T14:30","titol":"IPC","real":2.4,"previst":2.5,"pes":3,"quan_curt":"14:30","unitat":"%"})");
        QCOMPARE(e.quan, QStringLiteral("2026-12-17T14:30"));
        QCOMPARE(e.real, 2.4);
        QCOMPARE(e.pes, 3);
        QCOMPARE(e.quanCurt, QStringLiteral("14:30"));
        QVERIFY(!e.anterior);
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<Esdeveniment>(R"({"titol":"IPC"})"));
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<Esdeveniment>(R"({"quan":"x","real":"2,4"})"));
    }
};

QTEST_GUILESS_MAIN(TstTextosCalendari)
#include "tst_textoscalendari.moc"
