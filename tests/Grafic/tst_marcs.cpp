#include "Fonaments/Idioma.h"
#include "Grafic/Marcs.h"

#include <QTest>

#include <limits>

class TestMarcs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("ca")); }

    void segons_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<qint64>("segons");
        QTest::addColumn<qint64>("compteEnrere");
        QTest::newRow("15m") << "15m" << qint64(900) << qint64(900);
        QTest::newRow("12M") << "12M" << qint64(12 * 2629800) << qint64(12 * 2629800);
        QTest::newRow("1m") << "1m" << qint64(60) << qint64(60);
        QTest::newRow("4h") << "4h" << qint64(14400) << qint64(14400);
        QTest::newRow("1W") << "1W" << qint64(604800) << qint64(604800);
        QTest::newRow("sense numero") << "m" << qint64(0) << qint64(86400);
        QTest::newRow("zero") << "0h" << qint64(0) << qint64(86400);
        QTest::newRow("negatiu") << "-5m" << qint64(0) << qint64(86400);
        QTest::newRow("unitat desconeguda") << "15x" << qint64(0) << qint64(86400);
        QTest::newRow("unitat primer") << "h15" << qint64(0) << qint64(86400);
        QTest::newRow("buit") << "" << qint64(0) << qint64(86400);
        QTest::newRow("majuscula importa") << "15H" << qint64(0) << qint64(86400);
        // Lengths that do not fit in 64 bits are refused, not wrapped.
        QTest::newRow("desborda en multiplicar") << "9223372036854775807m" << qint64(0) << qint64(86400);
        QTest::newRow("numero massa llarg") << "99999999999999999999m" << qint64(0) << qint64(86400);
        QTest::newRow("just cap") << "153722867280912930m" << qint64(153722867280912930) * 60
                                  << qint64(153722867280912930) * 60;
        QTest::newRow("xifres d'una altra escriptura")
            << QString::fromUtf8("\u0663m") << qint64(0) << qint64(86400);
    }
    void segons()
    {
        QFETCH(QString, codi);
        QFETCH(qint64, segons);
        QFETCH(qint64, compteEnrere);
        QCOMPARE(Marcs::segons(codi), segons);
        QCOMPARE(segonsDe(codi), compteEnrere);
    }

    void taulesCoincideixen()
    {
        QCOMPARE(Marcs::unitats().size(), Marcs::segonsPerUnitat().size());
        for (const QString &u : Marcs::unitats()) {
            QCOMPARE(Marcs::segons("3" + u), 3 * Marcs::segonsPerUnitat().value(u));
            QCOMPARE(segonsDe("3" + u), 3 * Marcs::segonsPerUnitat().value(u));
        }
    }

    void parts()
    {
        QCOMPARE(unitatDe("15m"), QStringLiteral("m"));
        QCOMPARE(unitatDe("1W"), QStringLiteral("W"));
        QCOMPARE(unitatDe("W"), QStringLiteral("W"));
        QCOMPARE(unitatDe("15"), QString());
        QCOMPARE(numeroDe("45m"), qint64(45));
        QCOMPARE(numeroDe("m"), qint64(0));
    }

    void agrupats()
    {
        const auto g = marcsAgrupats({"90m", "5m", "2W", "7x"});
        QCOMPARE(g.size(), 5);
        QCOMPARE(g[0].unitat, QStringLiteral("m"));
        QCOMPARE(g[0].nom, QStringLiteral("minuts"));
        QCOMPARE(g[0].codis, (QStringList{"1m", "3m", "5m", "10m", "15m", "30m", "45m", "90m"}));
        QCOMPARE(g[3].codis, (QStringList{"1W", "2W", "3W", "4W"}));
        QCOMPARE(g[4].codis.last(), QStringLiteral("12M"));
        for (const auto &grup : g)
            QVERIFY(!grup.codis.contains("7x"));
        QCOMPARE(marcsAgrupats({"8W"})[3].codis.last(), QStringLiteral("8W"));
        Idioma::setCodi(QStringLiteral("en"));
        QCOMPARE(marcsAgrupats({})[1].nom, QStringLiteral("hours"));
        Idioma::setCodi(QStringLiteral("ca"));
    }

    void tots()
    {
        const QStringList t = marcsTots({"60m", "zz"});
        QCOMPARE(t.first(), QStringLiteral("zz"));
        const auto u = t.indexOf("1h");
        QCOMPARE(t.at(u + 1), QStringLiteral("60m"));
        QCOMPARE(t.at(u + 2), QStringLiteral("2h"));
        QCOMPARE(t.last(), QStringLiteral("12M"));
        QCOMPARE(t.count("1h"), 1);
    }

    void visibles_data()
    {
        QTest::addColumn<qsizetype>("n");
        QTest::addColumn<QString>("actiu");
        QTest::addColumn<QStringList>("esperat");
        QTest::newRow("actiu amagat") << qsizetype(3) << "1W" << QStringList{"15m", "1h", "1W"};
        QTest::newRow("actiu visible") << qsizetype(3) << "4h" << QStringList{"15m", "1h", "4h"};
        QTest::newRow("actiu fora de la llista") << qsizetype(3) << "2h" << QStringList{"15m", "1h", "4h"};
        QTest::newRow("cap boto") << qsizetype(0) << "1W" << QStringList{};
        QTest::newRow("negatiu") << qsizetype(-2) << "1W" << QStringList{};
        QTest::newRow("hi caben tots") << qsizetype(9) << "1W" << QStringList{"15m", "1h", "4h", "1D", "1W"};
    }
    void visibles()
    {
        QFETCH(qsizetype, n);
        QFETCH(QString, actiu);
        QFETCH(QStringList, esperat);
        QCOMPARE(marcsVisibles({"15m", "1h", "4h", "1D", "1W"}, n, actiu), esperat);
    }

    void etiqueta_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("1D") << "1D"
                            << "D";
        QTest::newRow("1W") << "1W"
                            << "W";
        QTest::newRow("1M") << "1M"
                            << "M";
        QTest::newRow("1h") << "1h"
                            << "1h";
        QTest::newRow("2D") << "2D"
                            << "2D";
        QTest::newRow("12M") << "12M"
                             << "12M";
    }
    void etiqueta()
    {
        QFETCH(QString, codi);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaMarc(codi), etiqueta);
    }

    void tic_data()
    {
        QTest::addColumn<QString>("marc");
        QTest::addColumn<qint64>("ara");
        QTest::addColumn<double>("preu");
        QTest::addColumn<bool>("novat");
        QTest::addColumn<Candle>("esperada");
        // The last candle: "15m" bar at 1000, open 10, high 12, low 9, close 10.
        QTest::newRow("dins la barra")
            << "15m" << qint64(1899) << 11.0 << false << Candle{1000, 10, 12, 9, 11, 5};
        QTest::newRow("nou maxim") << "15m" << qint64(1899) << 13.0 << false
                                   << Candle{1000, 10, 13, 9, 13, 5};
        QTest::newRow("nou minim") << "15m" << qint64(1500) << 8.0 << false << Candle{1000, 10, 12, 8, 8, 5};
        QTest::newRow("barra nova") << "15m" << qint64(1900) << 11.0 << true
                                    << Candle{1900, 10, 11, 10, 11, 0};
        QTest::newRow("barres saltades")
            << "15m" << qint64(4610) << 11.0 << true << Candle{4600, 10, 11, 10, 11, 0};
        QTest::newRow("barra nova a la baixa")
            << "1h" << qint64(4600) << 7.0 << true << Candle{4600, 10, 10, 7, 7, 0};
        QTest::newRow("setmanes mai")
            << "1W" << qint64(1000 + 40 * 86400) << 11.0 << false << Candle{1000, 10, 12, 9, 11, 5};
        QTest::newRow("mesos mai") << "1M" << qint64(1000 + 400 * 86400) << 11.0 << false
                                   << Candle{1000, 10, 12, 9, 11, 5};
        QTest::newRow("codi erroni") << "15x" << qint64(1000000) << 11.0 << false
                                     << Candle{1000, 10, 12, 9, 11, 5};
        QTest::newRow("codi que desborda")
            << "9223372036854775807m" << qint64(1000000) << 11.0 << false << Candle{1000, 10, 12, 9, 11, 5};
    }
    void tic()
    {
        QFETCH(QString, marc);
        QFETCH(qint64, ara);
        QFETCH(double, preu);
        QFETCH(bool, novat);
        QFETCH(Candle, esperada);
        const EspelmaTic r = espelmaAmbTic({1000, 10, 12, 9, 10, 5}, preu, ara, marc);
        QCOMPARE(r.novat, novat);
        QCOMPARE(r.candle, esperada);
    }

    void ticAlFinalDelRang()
    {
        // A bar whose end lies beyond 64 bits only updates.
        const qint64 maxim = std::numeric_limits<qint64>::max();
        const EspelmaTic r = espelmaAmbTic({maxim - 10, 1, 1, 1, 1, 0}, 2, maxim, "1D");
        QVERIFY(!r.novat);
        QCOMPARE(r.candle.close, 2.0);
    }

    void compteEnrere_data()
    {
        QTest::addColumn<qint64>("ultima");
        QTest::addColumn<qint64>("periode");
        QTest::addColumn<qint64>("ara");
        QTest::addColumn<QString>("text"); // empty: none
        QTest::newRow("comenca") << qint64(0) << qint64(900) << qint64(0) << "15:00";
        QTest::newRow("acaba") << qint64(0) << qint64(900) << qint64(900) << "0:00";
        QTest::newRow("ja ha acabat") << qint64(0) << qint64(900) << qint64(901) << "";
        QTest::newRow("no ha comencat") << qint64(0) << qint64(900) << qint64(-1) << "";
        QTest::newRow("una hora") << qint64(0) << qint64(3600) << qint64(0) << "1:00:00";
        QTest::newRow("un dia") << qint64(0) << qint64(86400) << qint64(3) << "23:59:57";
        QTest::newRow("minuts sense zero") << qint64(0) << qint64(900) << qint64(591) << "5:09";
        QTest::newRow("segons") << qint64(0) << qint64(900) << qint64(893) << "0:07";
        QTest::newRow("hores i minuts") << qint64(0) << qint64(14400) << qint64(14400 - 3909) << "1:05:09";
        QTest::newRow("desbordament") << std::numeric_limits<qint64>::max() << qint64(900) << qint64(0) << "";
    }
    void compteEnrere()
    {
        QFETCH(qint64, ultima);
        QFETCH(qint64, periode);
        QFETCH(qint64, ara);
        QFETCH(QString, text);
        const auto r = textCompteEnrere(ultima, periode, ara);
        QCOMPARE(r.value_or(QString()), text);
        QCOMPARE(r.has_value(), !text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMarcs)
#include "tst_marcs.moc"
