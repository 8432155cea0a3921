// The top bar's timeframe rules without widgets: display order, how many
// buttons fit a measured width, which typed codes are taken and the code
// sent for them, and the alarm form's starting price.

#include "Grafic/BarraMarcs.h"

#include <QTest>

namespace {

// Every code's text measured as 10 points per character: a button costs
// max(w + 16, 30) + 2, so "1m" takes 38 points and "15m" 48.
double deu(const QString &c)
{
    return 10.0 * c.size();
}

QStringList llista(const char *text)
{
    return QString::fromUtf8(text).split(u',', Qt::SkipEmptyParts);
}

} // namespace

class TestBarraMarcs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordre_data()
    {
        QTest::addColumn<QString>("barra");
        QTest::addColumn<QString>("ordenada");
        QTest::newRow("hores i dies") << "4h,1D,15m,1h"
                                      << "15m,1h,4h,1D";
        QTest::newRow("cinc unitats") << "1D,15m,1W,4h,1h"
                                      << "15m,1h,4h,1D,1W";
        QTest::newRow("mesos al final") << "1M,2W,3D,12h,90m"
                                        << "90m,12h,3D,2W,1M";
        QTest::newRow("unitat desconeguda darrere") << "5s,1M,1m"
                                                    << "1m,1M,5s";
        // Equal keys keep the owner's order.
        QTest::newRow("estable") << "x,1h,y"
                                 << "1h,x,y";
        QTest::newRow("buida") << ""
                               << "";
    }
    void ordre()
    {
        QFETCH(QString, barra);
        QFETCH(QString, ordenada);
        QCOMPARE(BarraMarcs::barraOrdenada(llista(barra.toUtf8())), llista(ordenada.toUtf8()));
    }

    void hiCaben_data()
    {
        QTest::addColumn<QString>("barra");
        QTest::addColumn<double>("ample");
        QTest::addColumn<bool>("compacte");
        QTest::addColumn<QString>("actiu");
        QTest::addColumn<QString>("mostrats");
        const double base = BarraMarcs::ampleAltres;
        QTest::newRow("sense mesurar") << "1m,5m,15m,1h" << 0.0 << false << "1m"
                                       << "1m,5m,15m,1h";
        QTest::newRow("compacte") << "1m,5m,15m,1h" << base + 10 << true << "1m"
                                  << "1m,5m,15m,1h";
        QTest::newRow("hi caben tots") << "1m,5m,15m,1h" << base + 38 + 38 + 48 + 38 << false << "1m"
                                       << "1m,5m,15m,1h";
        // Room for two: the current "1h" takes the place of the second.
        QTest::newRow("actual al lloc del darrer") << "1m,5m,15m,1h" << base + 38 + 38 + 1 << false << "1h"
                                                   << "1m,1h";
        QTest::newRow("actual no fixat") << "1m,5m,15m,1h" << base + 38 + 38 + 1 << false << "4h"
                                         << "1m,5m";
        QTest::newRow("estreta: un de sol") << "1m,5m,15m,1h" << base << false << "15m"
                                            << "15m";
        QTest::newRow("estreta: el primer") << "1m,5m,15m,1h" << base - 200 << false << "4h"
                                            << "1m";
        QTest::newRow("buida") << "" << base + 300 << false << "1h"
                               << "";
    }
    void hiCaben()
    {
        QFETCH(QString, barra);
        QFETCH(double, ample);
        QFETCH(bool, compacte);
        QFETCH(QString, actiu);
        QFETCH(QString, mostrats);
        const QStringList b = BarraMarcs::barraOrdenada(llista(barra.toUtf8()));
        const qsizetype n = BarraMarcs::quantsMarcsHiCaben(b, ample, compacte, deu);
        QCOMPARE(marcsVisiblesDe(b, n, actiu), llista(mostrats.toUtf8()));
    }
    void hiCabenBuida()
    {
        // Nothing pinned still answers one.
        QCOMPARE(BarraMarcs::quantsMarcsHiCaben({}, 900, false, deu), 1);
    }

    void codis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("enviat"); // empty: refused
        QTest::newRow("entre espais") << " 15m\t"
                                      << "15m";
        QTest::newRow("espai al mig") << "8 D"
                                      << "8D";
        QTest::newRow("d minúscula") << "8d"
                                     << "8D";
        QTest::newRow("w minúscula") << "8w"
                                     << "8W";
        QTest::newRow("espais i minúscula") << "49  w"
                                            << "49W";
        QTest::newRow("mesos") << "3M"
                               << "3M";
        QTest::newRow("zeros al davant") << "090m"
                                         << "90m";
        QTest::newRow("zero") << "0m"
                              << "";
        QTest::newRow("zeros") << "00D"
                               << "";
        QTest::newRow("segons") << "5s"
                                << "";
        QTest::newRow("H majúscula") << "4H"
                                     << "";
        QTest::newRow("dues lletres") << "4hh"
                                      << "";
        QTest::newRow("lletra davant") << "m15"
                                       << "";
        QTest::newRow("decimal") << "1.5h"
                                 << "";
        QTest::newRow("buit") << "  "
                              << "";
        QTest::newRow("salt de línia") << "5m\n"
                                       << "";
        QTest::newRow("massa llarg") << "99999999999999999999m"
                                     << "";
    }
    void codis()
    {
        QFETCH(QString, text);
        QFETCH(QString, enviat);
        const auto codi = BarraMarcs::codiMarcNou(text);
        QCOMPARE(codi.value_or(QString()), enviat);
        QCOMPARE(BarraMarcs::nouMarcValid(text), !enviat.isEmpty());
    }

    void preuAlarma_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("preu");
        QTest::addColumn<bool>("hiHa");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("anglès") << "en_US" << 64123.456 << true << 2 << "64123.46";
        QTest::newRow("català: coma, sense grups") << "ca_ES" << 64123.456 << true << 2 << "64123,46";
        QTest::newRow("sense preu") << "en_US" << 0.0 << false << 3 << "0.000";
        QTest::newRow("zero decimals") << "de_DE" << 1234.6 << true << 0 << "1235";
    }
    void preuAlarma()
    {
        QFETCH(QString, locale);
        QFETCH(double, preu);
        QFETCH(bool, hiHa);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(
            BarraMarcs::textPreuAlarma(hiHa ? std::optional(preu) : std::nullopt, decimals, QLocale(locale)),
            text);
    }

private:
    static QStringList marcsVisiblesDe(const QStringList &b, qsizetype n, const QString &actiu);
};

#include "Grafic/Marcs.h"

QStringList TestBarraMarcs::marcsVisiblesDe(const QStringList &b, qsizetype n, const QString &actiu)
{
    return marcsVisibles(b, n, actiu);
}

QTEST_GUILESS_MAIN(TestBarraMarcs)
#include "tst_barramarcs.moc"
