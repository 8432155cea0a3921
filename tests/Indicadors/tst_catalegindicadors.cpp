#include "Indicadors/CatalegIndicadors.h"
#include "Grafic/Indicador.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <limits>
#include <thread>

namespace {
QString q(const char *s)
{
    return QString::fromUtf8(s);
}

QJsonValue J(const char *s)
{
    return QJsonDocument::fromJson(QByteArray("[") + QByteArray(s).replace('\'', '"') + "]").array().at(0);
}

QString resum(const DefinicioIndicador &d)
{
    QStringList p, l, g;
    for (const ParamIndicador &x : d.params)
        p << x.nom + QLatin1Char('=') + QString::number(x.defecte);
    for (const LiniaIndicador &x : d.linies)
        l << QStringLiteral("%1:%2:%3:%4%5%6")
                 .arg(x.clau, x.nom, x.rol)
                 .arg(int(x.mena))
                 .arg(x.discontinua ? QStringLiteral(":dash") : QString())
                 .arg(x.gros ? QStringLiteral(":gros") : QString());
    for (double x : d.guies)
        g << QString::number(x);
    return QStringList{d.clau, d.nom, d.curt, d.grup, d.sobrePreu ? q("preu") : q("panell"), p.join(q(",")),
        l.join(q(",")), g.join(q(",")), d.remot.value_or(q("-"))}
        .join(q("|"));
}
} // namespace

class TestCatalegIndicadors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cataleg_data()
    {
        QTest::addColumn<int>("posicio");
        QTest::addColumn<QString>("esperat");
        // mena: 0 linia, 1 histograma, 2 punts, 3 espelma
        const char *files[] = {
            "sma|Mitjana mòbil simple|SMA|mitjanes|preu|n=20|sma:SMA:a:0||-",
            "ema|Mitjana mòbil exponencial|EMA|mitjanes|preu|n=21|ema:EMA:b:0||-",
            "wma|Mitjana mòbil ponderada|WMA|mitjanes|preu|n=20|wma:WMA:c:0||-",
            "hma|Mitjana de Hull|HMA|mitjanes|preu|n=21|hma:HMA:d:0||-",
            "bollinger|Bandes de Bollinger|BB|canals|preu|n=20,k=2|alta:Banda "
            "alta:a:0,mitja:Mitjana:neutre:0:dash,"
            "baixa:Banda baixa:a:0||-",
            "keltner|Canals de Keltner|KC|canals|preu|n=20,mult=2|alta:Banda "
            "alta:e:0,mitja:Mitjana:neutre:0:dash,"
            "baixa:Banda baixa:e:0||-",
            "donchian|Canals de Donchian|DC|canals|preu|n=20|alta:Màxim:puja:0,mitja:Mig:neutre:0:dash,"
            "baixa:Mínim:baixa:0||-",
            "envelope|Sobre percentual|ENV|canals|preu|n=20,pct=2.5|alta:Sostre:c:0,baixa:Terra:c:0||-",
            "vwap|Preu mitjà per volum (sessió)|VWAP|volum|preu||vwap:VWAP:b:0||-",
            "supertrend|SuperTrend|ST|tendència|preu|n=10,mult=3|st:SuperTrend:d:0||-",
            "psar|SAR parabòlic|PSAR|tendència|preu|pas=0.02,max=0.2|psar:PSAR:neutre:2||-",
            "ichimoku|Núvol d'Ichimoku|ICH|tendència|preu|curt=9,mig=26,llarg=52|tenkan:Tenkan:a:0,"
            "kijun:Kijun:baixa:0,spanA:Span A:puja:0,spanB:Span B:e:0||-",
            "rsi|Força relativa|RSI|oscil·ladors|panell|n=14|rsi:RSI:c:0|30,70|-",
            "macd|MACD|MACD|oscil·ladors|panell|curt=12,llarg=26,senyal=9|macd:MACD:a:0,senyal:Senyal:e:0,"
            "histograma:Histograma:neutre:1|0|-",
            "estocastic|Estocàstic|STOCH|oscil·ladors|panell|n=14,k=3,d=3|k:%K:a:0,d:%D:e:0|20,80|-",
            "stochrsi|Estocàstic del RSI|STOCHRSI|oscil·ladors|panell|n=14|v:StochRSI:d:0|20,80|-",
            "williams|Williams %R|%R|oscil·ladors|panell|n=14|r:%R:e:0|-80,-20|-",
            "cci|Canal de mercaderies|CCI|oscil·ladors|panell|n=20|cci:CCI:a:0|-100,0,100|-",
            "roc|Ritme de canvi|ROC|oscil·ladors|panell|n=9|roc:ROC:c:0|0|-",
            "momentum|Moment|MOM|oscil·ladors|panell|n=10|mom:Moment:a:0|0|-",
            "ao|Oscil·lador meravellós|AO|oscil·ladors|panell|curt=5,llarg=34|ao:AO:neutre:1|0|-",
            "atr|Rang cert mitjà|ATR|volatilitat|panell|n=14|atr:ATR:e:0||-",
            "adx|Direcció mitjana|ADX|tendència|panell|n=14|adx:ADX:text:0,mesdi:+DI:puja:0,"
            "menysdi:\u2212DI:baixa:0|20,25|-",
            "volum|Volum|VOL|volum|panell||volum:Volum:neutre:1:gros||-",
            "obv|Volum equilibrat|OBV|volum|panell||obv:OBV:a:0||-",
            "mfi|Flux de diners|MFI|volum|panell|n=14|mfi:MFI:d:0|20,80|-",
            "cmf|Flux de Chaikin|CMF|volum|panell|n=20|cmf:CMF:c:0|0|-",
            "oi|Interès obert|OI|perpetus|panell||oi:Interès obert:neutre:3:gros||oi",
            "funding|Finançament|FUND|perpetus|panell||funding:Finançament:b:1|0|funding",
            "liquidacions|Liquidacions|LIQ|perpetus|panell||llargs:Llargs liquidats:baixa:1:gros,"
            "curts:Curts liquidats:puja:1:gros|0|liquidacions",
            "desviacio|Desviació típica|STDEV|volatilitat|panell|n=20|sd:Desviació:neutre:0||-",
        };
        for (int i = 0; i < 31; ++i)
            QTest::addRow("%d", i + 1) << i << q(files[i]);
    }
    void cataleg()
    {
        QFETCH(int, posicio);
        QFETCH(QString, esperat);
        QCOMPARE(catalegIndicadors().size(), 31);
        QCOMPARE(resum(catalegIndicadors().at(posicio)), esperat);
    }

    void grups()
    {
        const QList<GrupIndicadors> &g = grupsIndicadors();
        QStringList ids, titols;
        for (const auto &x : g)
            ids << x.id, titols << x.titol;
        QCOMPARE(ids,
            (QStringList{q("mitjanes"), q("canals"), q("tendència"), q("oscil·ladors"), q("volatilitat"),
                q("volum"), q("perpetus")}));
        QCOMPARE(titols,
            (QStringList{q("Mitjanes"), q("Canals"), q("Tendència"), q("Oscil·ladors"), q("Volatilitat"),
                q("Volum"), q("Perpetus")}));
        QSet<QString> usats;
        for (const DefinicioIndicador &d : catalegIndicadors()) {
            QVERIFY2(ids.contains(d.grup), qPrintable(d.clau));
            usats.insert(d.grup);
        }
        QCOMPARE(usats.size(), 7);
    }

    void cerca()
    {
        const auto rsi = definicio(q("rsi"));
        QVERIFY(rsi && !rsi->sobrePreu);
        QCOMPARE(rsi->params, (QList<ParamIndicador>{{q("n"), 14}}));
        QCOMPARE(rsi->guies, (QList<double>{30, 70}));
        QVERIFY(!definicio(q("RSI")));
        QVERIFY(!definicio(QString()));
        QVERIFY(!definicio(q("script:x")));
        QVERIFY(!definicio(q("script:rsi")));
    }

    void registre()
    {
        DefinicioIndicador a;
        a.clau = q("script:7");
        a.curt = q("primer");
        RegistreScripts::posa(a);
        a.curt = q("segon");
        RegistreScripts::posa(a);
        QCOMPARE(definicio(q("script:7"))->curt, q("segon"));
        RegistreScripts::treu(q("script:8"));
        QVERIFY(RegistreScripts::definicio(q("script:7")));
        // A catalogue key stored in the registry is never found there.
        DefinicioIndicador b;
        b.clau = q("sma");
        b.curt = q("fals");
        RegistreScripts::posa(b);
        QCOMPARE(definicio(q("sma"))->curt, q("SMA"));
        RegistreScripts::treu(q("sma"));
        RegistreScripts::treu(q("script:7"));
        QVERIFY(!definicio(q("script:7")));
        // Readers on another thread while this one stores.
        std::thread t([] {
            for (int i = 0; i < 2000; ++i)
                (void)RegistreScripts::definicio(QStringLiteral("script:f"));
        });
        for (int i = 0; i < 2000; ++i) {
            a.clau = q("script:f");
            RegistreScripts::posa(a);
            RegistreScripts::treu(a.clau);
        }
        t.join();
    }

    // Instances.

    void llegeix_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Indicador>("esperat");
        Indicador nomesClau;
        nomesClau.clau = q("sma");
        QTest::newRow("nomes clau") << J("{'clau':'sma'}") << true << nomesClau;
        QTest::newRow("clau buida") << J("{'clau':''}") << false << Indicador();
        QTest::newRow("clau numero") << J("{'clau':3}") << false << Indicador();
        QTest::newRow("sense clau") << J("{'id':'a'}") << false << Indicador();
        QTest::newRow("no objecte") << J("[1]") << false << Indicador();
        const auto gruix = [&](double g) {
            Indicador i = nomesClau;
            i.gruix = qint64(g);
            return i;
        };
        QTest::newRow("gruix 0") << J("{'clau':'sma','gruix':0}") << true << gruix(1);
        QTest::newRow("gruix 7") << J("{'clau':'sma','gruix':7}") << true << gruix(4);
        QTest::newRow("gruix 2.9") << J("{'clau':'sma','gruix':2.9}") << true << gruix(2);
        QTest::newRow("gruix -3") << J("{'clau':'sma','gruix':-3}") << true << gruix(1);
        QTest::newRow("gruix text") << J("{'clau':'sma','gruix':'3'}") << true << gruix(1);
        Indicador amagat = nomesClau;
        amagat.amagat = true;
        QTest::newRow("amagat 1") << J("{'clau':'sma','amagat':1}") << true << amagat;
        QTest::newRow("amagat -2.5") << J("{'clau':'sma','amagat':-2.5}") << true << amagat;
        QTest::newRow("amagat 0") << J("{'clau':'sma','amagat':0}") << true << nomesClau;
        QTest::newRow("amagat -0") << J("{'clau':'sma','amagat':-0.0}") << true << nomesClau;
        QTest::newRow("amagat text") << J("{'clau':'sma','amagat':'true'}") << true << nomesClau;
        Indicador complet(q("i3"), q("rsi"), {{q("n"), 9}}, true, {{q("rsi"), q("#aabbcc")}}, 3);
        QTest::newRow("complet") << J(
            "{'id':'i3','clau':'rsi','params':{'n':9,'t':'x','b':true,'z':null,'a':[1]},'amagat':true,"
            "'colors':{'rsi':'#aabbcc','x':4},'gruix':3,'altre':1}")
                                 << true << complet;
        Indicador script(q(""), q("script:42"), {{q("n"), 9}});
        script.altresParams = {{q("t"), AnyCodableValue(q("x"))}, {q("b"), AnyCodableValue(true)}};
        QTest::newRow("script") << J(
            "{'id':7,'clau':'script:42','params':{'n':9,'t':'x','b':true,'z':null,'a':[1],'o':{}},"
            "'colors':[]}") << true
                                << script;
    }
    void llegeix()
    {
        QFETCH(QJsonValue, json);
        QFETCH(bool, valid);
        QFETCH(Indicador, esperat);
        const auto r = Indicador::tolerant(json);
        QCOMPARE(r.has_value(), valid);
        if (valid) {
            QCOMPARE(*r, esperat);
            QCOMPARE(Indicador::descodifica(Lector(json)), esperat);
            // Written and read back, the instance is the same.
            QCOMPARE(Indicador::tolerant(QJsonValue(r->json())), r);
        } else {
            QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, Indicador::descodifica(Lector(json)));
        }
    }

    void escriu()
    {
        Indicador i(q("i1"), q("script:a"), {{q("n"), 3}}, false, {}, 9);
        QCOMPARE(i.gruix, qint64(4));
        QCOMPARE(Indicador(q("x"), q("sma"), {}, false, {}, 0).gruix, qint64(1));
        i.altresParams = {{q("n"), AnyCodableValue(q("text"))}, {q("m"), AnyCodableValue(false)}};
        const QJsonObject o = i.json();
        QCOMPARE(
            o.keys(), (QStringList{q("amagat"), q("clau"), q("colors"), q("gruix"), q("id"), q("params")}));
        QCOMPARE(o.value(q("params")).toObject(), (QJsonObject{{q("n"), 3}, {q("m"), false}}));
        QCOMPARE(o.value(q("gruix")).toInteger(), qint64(4));
        QCOMPARE(i.valorsScript(), (QMap<QString, AnyCodableValue>{{q("n"), 3.0}, {q("m"), false}}));
        QCOMPARE(Indicador::tolerant(QJsonValue(o))->valorsScript(), i.valorsScript());
    }

    void nouId_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("buida") << QStringList{} << q("i1");
        QTest::newRow("i3 i12") << QStringList{q("i3"), q("i12")} << q("i13");
        QTest::newRow("volum") << QStringList{q("vol")} << q("i1");
        QTest::newRow("i1 i7 vol") << QStringList{q("i1"), q("i7"), q("vol")} << q("i8");
        QTest::newRow("lletres despres") << QStringList{q("i2x"), q("s4")} << q("i5");
        QTest::newRow("espai") << QStringList{q("i9 ")} << q("i1");
        QTest::newRow("s i zeros") << QStringList{q("s007"), q("a-3")} << q("i8");
        QTest::newRow("massa gran") << QStringList{q("i99999999999999999999"), q("i2")} << q("i3");
        QTest::newRow("el mes gran") << QStringList{q("i9223372036854775807")} << q("i92233720368547758070");
    }
    void nouId()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, esperat);
        QList<Indicador> l;
        for (const QString &id : ids)
            l.append(Indicador(id, q("sma")));
        QCOMPARE(Indicador::nouId(l), esperat);
    }

    void volumDeSerie()
    {
        const Indicador &v = Indicador::volumDeSerie();
        QCOMPARE(v, Indicador(q("vol"), q("volum")));
        QVERIFY(v.altresParams.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCatalegIndicadors)
#include "tst_catalegindicadors.moc"
