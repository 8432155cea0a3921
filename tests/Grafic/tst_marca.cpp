#include "Grafic/ColorHex.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Marca.h"

#include <QTest>

#include <limits>

namespace {
QByteArray J(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}

Marca amb(const QString &mena, double preu)
{
    Marca m;
    m.mena = mena;
    m.preu = preu;
    return m;
}
} // namespace

class TestMarca : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("ca")); }

    void descodifica()
    {
        const Marca buida = descodificaJson<Marca>("{}");
        QCOMPARE(buida, Marca());
        QCOMPARE(buida.mena, QStringLiteral("entrada"));
        QCOMPARE(buida.preu, 0.0);
        QVERIFY(!buida.quantitat && !buida.pnl && !buida.costat && !buida.reduir);
        QCOMPARE(descodificaJson<Marca>(J("{'preu':'12'}")).preu, 0.0);
        const Marca m = descodificaJson<Marca>(J(
            "{'mena':'ordre','preu':12.5,'quantitat':'x','costat':'buy','reduir':true,'pnl':null,'casa':3}"));
        QCOMPARE(m.mena, QStringLiteral("ordre"));
        QCOMPARE(m.preu, 12.5);
        QVERIFY(!m.quantitat);
        QCOMPARE(m.costat, std::optional<QString>("buy"));
        QCOMPARE(m.reduir, std::optional<bool>(true));
        QVERIFY(!m.casa);
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<Marca>("[1]"));
        // A list of levels keeps its good rows.
        const auto l = descodificaJson<QList<Marca>>(J("[{'preu':1},{'preu':2}]"));
        QCOMPARE(l.size(), 2);
    }

    void nivells()
    {
        QCOMPARE(nivell("xyz"), Nivells::entrada());
        QCOMPARE(Nivells::entrada().color, QStringLiteral("#e8b64c"));
        QCOMPARE(Nivells::entrada().patro, (QList<double>{4, 4}));
        QCOMPARE(nivell("liquidacio").patro, QList<double>{});
        QCOMPARE(nivell("liquidacio").text, QStringLiteral("liquidació"));
        QCOMPARE(nivell("ordre").patro, (QList<double>{6, 4}));
        QCOMPARE(Nivells::taula().size(), 5);
    }

    void canals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("majuscules") << "#2FC3BA" << true;
        QTest::newRow("sense coixinet") << "2fc3ba" << true;
        QTest::newRow("dos coixinets") << "##2fc3ba" << true;
        QTest::newRow("coixinet darrere") << "2fc3ba#" << true;
        QTest::newRow("tres xifres") << "#2fc" << false;
        QTest::newRow("amb alfa") << "#2fc3ba80" << false;
        QTest::newRow("no hexadecimal") << "#2fc3bg" << false;
        QTest::newRow("buit") << "" << false;
    }
    void canals()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto c = canalsRGB(text);
        QCOMPARE(c.has_value(), valid);
        if (c)
            QCOMPARE(*c, (std::array<double, 3>{47, 195, 186}));
    }

    void luminanciaIContrast()
    {
        QCOMPARE(luminancia("#ffffff"), 1.0);
        QCOMPARE(luminancia("#000000"), 0.0);
        QCOMPARE(luminancia("#fff"), 0.0);
        QCOMPARE(contrast("#ffffff", "#000000"), 21.0);
        QCOMPARE(contrast("#000000", "#ffffff"), 21.0);
        QCOMPARE(contrast("#2fc3ba", "#2fc3ba"), 1.0);
        QCOMPARE(contrast("no", "#ffffff"), 21.0);
    }

    void barreja()
    {
        QCOMPARE(::barreja("#000000", "#ffffff", 0.5), QStringLiteral("#808080"));
        QCOMPARE(::barreja("no", "#ffffff", 0.5), QStringLiteral("no"));
        QCOMPARE(::barreja("#000000", "no", 0.5), QStringLiteral("#000000"));
        QCOMPARE(::barreja("#102030", "#ffffff", 0), QStringLiteral("#102030"));
        QCOMPARE(::barreja("#102030", "#ffffff", 2), QStringLiteral("#ffffff"));
    }

    void llegible_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("fons");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("un pas cap al negre") << "#2fc3ba"
                                             << "#ffffff"
                                             << "#269c95";
        QTest::newRow("dos passos") << "#e8b64c"
                                    << "#ffffff"
                                    << "#957531";
        QTest::newRow("ja es llegeix") << "#ef5350"
                                       << "#131722"
                                       << "#ef5350";
        QTest::newRow("cap al blanc") << "#333333"
                                      << "#131722"
                                      << "#7d7d7d";
        QTest::newRow("no es color") << "vermell"
                                     << "#131722"
                                     << "vermell";
    }
    void llegible()
    {
        QFETCH(QString, color);
        QFETCH(QString, fons);
        QFETCH(QString, esperat);
        QCOMPARE(::llegible(color, fons), esperat);
    }

    void mida_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "·";
        QTest::newRow("infinit") << std::numeric_limits<double>::infinity() << "·";
        QTest::newRow("gairebe mil") << 999.99999 << "1000";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("1500") << 1500.0 << "1.5k";
        QTest::newRow("25000") << 25000.0 << "25k";
        QTest::newRow("milions") << 12345678.0 << "12.3M";
        QTest::newRow("milers de milions") << 2.5e9 << "2.5B";
        QTest::newRow("petit") << 0.0123 << "0.0123";
        QTest::newRow("dos") << 2.0 << "2";
        QTest::newRow("negatiu") << -1500.0 << QString::fromUtf8("\u22121.5k");
    }
    void mida()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(::mida(x), text);
    }

    void titol()
    {
        QCOMPARE(titolMarca(amb("stop", 10), std::nullopt), QStringLiteral("stop"));
        QCOMPARE(titolMarca(amb("stop", 10), 0.0), QStringLiteral("stop"));
        Marca ordre = amb("ordre", 10);
        ordre.costat = QStringLiteral("buy");
        ordre.tipus = QStringLiteral("condicional");
        ordre.reduir = true;
        ordre.quantitat = 0.5;
        QCOMPARE(
            titolMarca(ordre, std::nullopt), QStringLiteral("ordre · compra · condicional · tanca · 0.5"));
        ordre.costat = QStringLiteral("sell");
        ordre.tipus = QStringLiteral("limit");
        ordre.reduir = false;
        QCOMPARE(titolMarca(ordre, std::nullopt), QStringLiteral("ordre · venda · 0.5"));
        Marca entrada = amb("entrada", 10);
        entrada.quantitat = 1500;
        QCOMPARE(titolMarca(entrada, 23.456), QStringLiteral("la teva entrada · 1.5k · +23.46"));
        QCOMPARE(titolMarca(entrada, -2.0), QString::fromUtf8("la teva entrada · 1.5k · \u22122.00"));
        // Order parts belong to orders only.
        entrada.costat = QStringLiteral("buy");
        QCOMPARE(titolMarca(entrada, std::nullopt), QStringLiteral("la teva entrada · 1.5k"));
        Idioma::setCodi(QStringLiteral("en"));
        const QString angles = titolMarca(amb("liquidacio", 1), std::nullopt);
        Idioma::setCodi(QStringLiteral("ca"));
        QCOMPARE(angles, QStringLiteral("liquidation"));
    }

    void pnl()
    {
        Marca e = amb("entrada", 100);
        QVERIFY(!pnlViu(e, 120));
        e.pnl = 50;
        QCOMPARE(pnlViu(e, 120), std::optional<double>(50));
        e.marca = 110;
        QCOMPARE(pnlViu(e, 120), std::optional<double>(100));
        e.marca = 100;
        QCOMPARE(pnlViu(e, 120), std::optional<double>(50));
        Marca o = amb("objectiu", 130);
        o.pnl = 7;
        o.marca = 110;
        QCOMPARE(pnlViu(o, 120), std::optional<double>(7));
    }

    void color()
    {
        const QString fons = QStringLiteral("#ffffff");
        const Marca e = amb("entrada", 100);
        QCOMPARE(colorMarca(e, 0.0, fons), ::llegible("#e8b64c", fons));
        QCOMPARE(colorMarca(e, std::nullopt, fons), ::llegible("#e8b64c", fons));
        QCOMPARE(colorMarca(e, 5.0, fons), ::llegible("#2fc3ba", fons));
        QCOMPARE(colorMarca(e, -5.0, fons), ::llegible("#ef5350", fons));
        QCOMPARE(colorMarca(amb("ordre", 1), 5.0, "#131722"), QStringLiteral("#7aa2f7"));
    }
};

QTEST_GUILESS_MAIN(TestMarca)
#include "tst_marca.moc"
