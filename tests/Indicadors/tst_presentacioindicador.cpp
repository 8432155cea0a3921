#include "Indicadors/PresentacioIndicador.h"
#include "Indicadors/ScriptUsuari.h"

#include "Grafic/ColorHex.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {
QString q(const char *s)
{
    return QString::fromUtf8(s);
}

using Params = QMap<QString, double>;

ResultatPine resultat(const char *json)
{
    return descodificaJson<ResultatPine>(QByteArray(json).replace('\'', '"'));
}
} // namespace

class TestPresentacioIndicador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hsl_data()
    {
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("l");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("a clar") << 208.0 << 42.0 << q("#1e70b8");
        QTest::newRow("b clar") << 38.0 << 42.0 << q("#b8801e");
        QTest::newRow("c clar") << 286.0 << 42.0 << q("#941eb8");
        QTest::newRow("d clar") << 172.0 << 42.0 << q("#1eb8a4");
        QTest::newRow("e clar") << 18.0 << 42.0 << q("#b84c1e");
        QTest::newRow("f clar") << 330.0 << 42.0 << q("#b81e6b");
        QTest::newRow("a fosc") << 208.0 << 66.0 << q("#6aace7");
        QTest::newRow("b fosc") << 38.0 << 66.0 << q("#e7b96a");
        QTest::newRow("c fosc") << 286.0 << 66.0 << q("#ca6ae7");
        QTest::newRow("d fosc") << 172.0 << 66.0 << q("#6ae7d6");
        QTest::newRow("e fosc") << 18.0 << 66.0 << q("#e78f6a");
        QTest::newRow("f fosc") << 330.0 << 66.0 << q("#e76aa8");
        QTest::newRow("to negatiu") << -152.0 << 42.0 << q("#1e70b8");
        QTest::newRow("to 568") << 568.0 << 42.0 << q("#1e70b8");
    }
    void hsl()
    {
        QFETCH(double, h);
        QFETCH(double, l);
        QFETCH(QString, esperat);
        QCOMPARE(hslAHex(h, 72, l), esperat);
    }

    void paleta()
    {
        // Colours already readable on a light background stay as they are.
        const PaletaIndicadors p
            = paletaIndicadors(true, q("#ffffff"), q("#0e7d76"), q("#c62828"), q("#1f2430"));
        QCOMPARE(p.size(), 10);
        QCOMPARE(p[q("a")], q("#1e70b8"));
        QCOMPARE(p[q("f")], q("#b81e6b"));
        QCOMPARE(p[q("puja")], q("#0e7d76"));
        QCOMPARE(p[q("baixa")], q("#c62828"));
        QCOMPARE(p[q("text")], q("#1f2430"));
        QCOMPARE(p[q("neutre")], barreja(q("#1f2430"), q("#ffffff"), 0.42));
        // The theme's colours with an alpha part are read as red, green,
        // blue and alpha, in that order.
        const PaletaIndicadors r
            = paletaIndicadors(true, q("#FFFFFFff"), q("#0E7D7680"), q("#c62828ff"), q("1f243000"));
        QCOMPARE(r, p);
        // A pale up colour on white is darkened until readable.
        const PaletaIndicadors f
            = paletaIndicadors(false, q("#0c0f14"), q("#2fc3ba"), q("#ef5350"), q("#d6dae2"));
        QCOMPARE(f[q("a")], q("#6aace7"));
        QCOMPARE(f[q("puja")], llegible(q("#2fc3ba"), q("#0c0f14")));
        QVERIFY(contrast(
                    paletaIndicadors(true, q("#ffffff"), q("#ffff00"), q("#c62828"), q("#000000"))[q("puja")],
                    q("#ffffff"))
            >= 3);
    }

    void colorLinia_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("propi");
        QTest::addColumn<bool>("ambPaleta");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("propi") << q("a") << q("#010203") << true << q("#010203");
        QTest::newRow("rol de paleta") << q("baixa") << QString() << true << q("#c62828");
        QTest::newRow("rol amb alfa") << q("#2962ffff") << QString() << true << q("#2962ff");
        QTest::newRow("rol amb alfa i propi") << q("#2962ffff") << q("#abcdef") << true << q("#abcdef");
        QTest::newRow("rol desconegut") << q("z") << QString() << true << q("#1e70b8");
        QTest::newRow("paleta buida") << q("a") << QString() << false << q("#888888");
    }
    void colorLinia()
    {
        QFETCH(QString, rol);
        QFETCH(QString, propi);
        QFETCH(bool, ambPaleta);
        QFETCH(QString, esperat);
        Indicador ind(q("i1"), q("sma"));
        if (!propi.isEmpty())
            ind.colors.insert(q("l"), propi);
        const PaletaIndicadors p = ambPaleta
            ? paletaIndicadors(true, q("#ffffff"), q("#0e7d76"), q("#c62828"), q("#1f2430"))
            : PaletaIndicadors{};
        QCOMPARE(::colorLinia(ind, LiniaIndicador(q("l"), q("L"), rol), p), esperat);
    }

    void etiqueta_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QString>("esperat");
        using M = QMap<QString, double>;
        QTest::newRow("rsi 14") << q("rsi") << M{{q("n"), 14}} << q("RSI 14");
        QTest::newRow("defectes") << q("bollinger") << M{} << q("BB 20 2");
        QTest::newRow("2.0") << q("sma") << M{{q("n"), 2.0}} << q("SMA 2");
        QTest::newRow("0.05") << q("psar") << M{{q("pas"), 0.05}} << q("PSAR 0.05 0.2");
        QTest::newRow("12.34567") << q("sma") << M{{q("n"), 12.34567}} << q("SMA 12.3457");
        QTest::newRow("negatiu") << q("sma") << M{{q("n"), -3.5}} << q("SMA -3.5");
        QTest::newRow("no finit") << q("sma") << M{{q("n"), std::numeric_limits<double>::infinity()}}
                                  << q("SMA \u00b7");
        QTest::newRow("sense params") << q("vwap") << M{} << q("VWAP");
        QTest::newRow("desconegut") << q("pivot") << M{{q("n"), 3}} << q("pivot");
    }
    void etiqueta()
    {
        QFETCH(QString, clau);
        QFETCH(Params, params);
        QFETCH(QString, esperat);
        QLocale::setDefault(QLocale(QLocale::Catalan));
        QCOMPARE(etiquetaIndicador(Indicador(q("i1"), clau, params)), esperat);
        QLocale::setDefault(QLocale::c());
    }

    void valor_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("9.999") << 9.999 << q("en_US") << q("10.00");
        QTest::newRow("10") << 10.0 << q("en_US") << q("10.0");
        QTest::newRow("1234567") << 1234567.0 << q("en_US") << q("1.2M");
        QTest::newRow("-2.5e9") << -2.5e9 << q("en_US") << q("-2.50B");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << q("en_US") << q("\u00b7");
        QTest::newRow("infinit") << -std::numeric_limits<double>::infinity() << q("en_US") << q("\u00b7");
        // Halves go up on the decimal the value is written with.
        QTest::newRow("2.675") << 2.675 << q("en_US") << q("2.68");
        QTest::newRow("1.005") << 1.005 << q("en_US") << q("1.01");
        QTest::newRow("-1.005") << -1.005 << q("en_US") << q("-1.01");
        QTest::newRow("12.25") << 12.25 << q("en_US") << q("12.3");
        QTest::newRow("999999.96") << 999999.96 << q("en_US") << q("1000000.0");
        QTest::newRow("sense agrupar") << 123456.7 << q("en_US") << q("123456.7");
        QTest::newRow("coma catalana") << -1234.56 << q("ca_ES") << q("-1234,6");
        QTest::newRow("menys ASCII suec") << -0.5 << q("sv_SE") << q("-0,50");
        QTest::newRow("zero negatiu") << -0.001 << q("en_US") << q("0.00");
        QTest::newRow("milers de milions") << 999999999.0 << q("de_DE") << q("1000,0M");
    }
    void valor()
    {
        QFETCH(double, v);
        QFETCH(QString, locale);
        QFETCH(QString, esperat);
        QCOMPARE(formataValorIndicador(v, QLocale(locale)), esperat);
    }

    void pesos_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("volum");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("preu");
        QTest::addColumn<double>("vol");
        QTest::addColumn<double>("altres");
        const double u1 = 600 / (100 + 16 * 38 / 42.0 + 26 * 38 / 42.0);
        QTest::newRow("600 un amb volum")
            << 1 << true << 600.0 << 100 * u1 << 16 * 38 / 42.0 * u1 << 26 * 38 / 42.0 * u1;
        QTest::newRow("800 dos") << 2 << false << 800.0 << 800 * 100 / 152.0 << 0.0 << 800 * 26 / 152.0;
        QTest::newRow("600 deu") << 10 << false << 600.0 << 600 * 100 / 180.0 << 0.0 << 600 * 8 / 180.0;
        QTest::newRow("zero") << 1 << true << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("nan") << 1 << true << std::nan("") << 0.0 << 0.0 << 0.0;
        QTest::newRow("negatius") << -3 << false << 500.0 << 500 * 100 / 100.0 << 0.0 << 500 * 26 / 100.0;
    }
    void pesos()
    {
        QFETCH(int, n);
        QFETCH(bool, volum);
        QFETCH(double, h);
        QFETCH(double, preu);
        QFETCH(double, vol);
        QFETCH(double, altres);
        const PesosPanells p = pesosPanells(n, volum, h);
        QVERIFY(std::abs(p.preu - preu) < 1e-9);
        QVERIFY(std::abs(p.volum - vol) < 1e-9);
        QVERIFY(std::abs(p.altres - altres) < 1e-9);
        if (n == 1 && volum && h == 600) {
            QVERIFY(std::abs(p.preu - 434.8) < 0.05 && std::abs(p.volum - 62.9) < 0.05
                && std::abs(p.altres - 102.3) < 0.05);
        }
    }

    // Scripts as indicator kinds.

    void definicioDeScript()
    {
        const ScriptUsuari s{q("42"), q("El meu"), q("plot(close)")};
        QCOMPARE(s.clau(), q("script:42"));
        const DefinicioIndicador buida = ::definicioDeScript(s, std::nullopt);
        QCOMPARE(buida.clau, q("script:42"));
        QCOMPARE(buida.curt, q("El meu"));
        QCOMPARE(buida.grup, q("scripts"));
        QVERIFY(buida.sobrePreu && buida.linies.isEmpty() && buida.guies.isEmpty() && buida.params.isEmpty());
        QVERIFY(!buida.remot);

        const ResultatPine r
            = resultat("{'titol':'','sobrePreu':false,'plots':["
                       "{'titol':'A','estil':'plot.style_histogram','color':'#ff000080','valors':[]},"
                       "{'amagat':true,'valors':[]},"
                       "{'estil':'plot.style_cross','valors':[]},"
                       "{'estil':'plot.style_Circles','valors':[]},"
                       "{'estil':'plot.style_columns','valors':[]},"
                       "{'estil':'plot.style_circles','valors':[]}],"
                       "'hlines':[{'preu':70},{},{'preu':30}]}");
        const DefinicioIndicador d = ::definicioDeScript(s, r);
        QCOMPARE(d.curt, q("El meu"));
        QVERIFY(!d.sobrePreu);
        QCOMPARE(d.guies, (QList<double>{70, 30}));
        QCOMPARE(d.linies,
            (QList<LiniaIndicador>{
                {q("p0"), q("A"), q("#ff000080"), MenaLinia::histograma},
                {q("p2"), q("Plot"), q("#2962ffff"), MenaLinia::punts},
                {q("p3"), q("Plot"), q("#2962ffff"), MenaLinia::linia},
                {q("p4"), q("Plot"), q("#2962ffff"), MenaLinia::histograma},
                {q("p5"), q("Plot"), q("#2962ffff"), MenaLinia::punts},
            }));
        QCOMPARE(::definicioDeScript(s, resultat("{'titol':'RSI x'}")).curt, q("RSI x"));
        QVERIFY(::definicioDeScript(s, resultat("{}")).sobrePreu);
    }

    void seriesDeScript()
    {
        const ResultatPine r = resultat("{'temps':[100,200,300.7,300.2],'plots':["
                                        "{'valors':[1,2,null]},"
                                        "{'amagat':true,'valors':[5,5,5,5]},"
                                        "{'valors':[7,8,9,10],'colors':['#a',null,'#c']}]}");
        const ResultatIndicador s = ::seriesDeScript(r, {100, 200, 300, 400, 150});
        QCOMPARE(s.keys(), (QStringList{q("p0"), q("p2")}));
        QCOMPARE(s[q("p0")], (Serie{1, 2, {}, {}, {}}));
        // Bars 300.7 and 300.2 share the second 300: the later one wins.
        QCOMPARE(s[q("p2")], (Serie{7, 8, 10, {}, {}}));
        const auto c = ::colorsDeScript(r, {100, 200, 300, 400});
        QCOMPARE(c.keys(), QStringList{q("p2")});
        QCOMPARE(
            c[q("p2")], (QList<std::optional<QString>>{q("#a"), std::nullopt, std::nullopt, std::nullopt}));
        // No candles: empty lists; no bar times: nothing matches.
        QCOMPARE(::seriesDeScript(r, {})[q("p0")], Serie{});
        const ResultatIndicador sense
            = ::seriesDeScript(resultat("{'plots':[{'valors':[1,2]}]}"), {100, 200});
        QCOMPARE(sense[q("p0")], (Serie{{}, {}}));
        QVERIFY(::seriesDeScript(resultat("{}"), {1, 2}).isEmpty());
    }

    void scriptJson()
    {
        const ScriptUsuari s = descodificaJson<ScriptUsuari>("{\"id\":\"a\",\"nom\":\"n\",\"codi\":\"c\"}");
        QCOMPARE(s, (ScriptUsuari{q("a"), q("n"), q("c")}));
        QCOMPARE(descodificaJson<ScriptUsuari>(QJsonDocument(s.json()).toJson()), s);
        QVERIFY_THROWS_EXCEPTION(
            ErrorDescodificacio, descodificaJson<ScriptUsuari>("{\"id\":\"a\",\"nom\":\"n\"}"));
    }
};

QTEST_GUILESS_MAIN(TestPresentacioIndicador)
#include "tst_presentacioindicador.moc"
