#include "Grafic/OpcionsGrafic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
QByteArray J(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}

OpcionsGrafic llegeix(const QByteArray &json)
{
    const QJsonDocument d = QJsonDocument::fromJson("[" + json + "]");
    return OpcionsGrafic::descodifica(d.array().at(0));
}
} // namespace

class TestOpcionsGrafic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void perDefecte()
    {
        const OpcionsGrafic o = llegeix("{}");
        QCOMPARE(o, OpcionsGrafic());
        QCOMPARE(o.indicadors.size(), 1);
        QCOMPARE(o.indicadors[0].clau, QStringLiteral("volum"));
        QCOMPARE(o.indicadors[0].id, QStringLiteral("vol"));
        QCOMPARE(o.dretaBarres, qint64(20));
        QCOMPARE(o.creuat, QStringLiteral("#6b7688"));
        QCOMPARE(llegeix("[1,2]"), OpcionsGrafic());
        QCOMPARE(llegeix("7"), OpcionsGrafic());
        QCOMPARE(llegeix("null"), OpcionsGrafic());
        QCOMPARE(descodificaJson<OpcionsGrafic>("[]"), OpcionsGrafic());
        QCOMPARE(descodificaJson<OpcionsGrafic>(J("{'coixi':3}")).coixi, 3.0);
    }

    void booleans_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<bool>("esperat");
        QTest::newRow("fals") << QByteArray("false") << false;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("menys zero") << QByteArray("-0") << false;
        QTest::newRow("dos") << QByteArray("2") << true;
        QTest::newRow("TRUE") << J("'TRUE'") << true;
        QTest::newRow("1 en text") << J("'1'") << true;
        QTest::newRow("yes") << J("'yes'") << false;
        QTest::newRow("text buit") << J("''") << false;
        QTest::newRow("null") << QByteArray("null") << true;
        QTest::newRow("llista") << QByteArray("[false]") << true;
        QTest::newRow("objecte") << QByteArray("{}") << true;
    }
    void booleans()
    {
        QFETCH(QByteArray, valor);
        QFETCH(bool, esperat);
        QCOMPARE(llegeix(J("{'compte_enrere':") + valor + "}").compteEnrere, esperat);
        // The same rule for a field whose default is false.
        const bool perDefecteFals = valor == "null" || valor.startsWith('[') || valor.startsWith('{');
        QCOMPARE(llegeix(J("{'e_volum':") + valor + "}").eVolum, perDefecteFals ? false : esperat);
    }

    void nombres_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<qint64>("dreta");
        QTest::addColumn<double>("coixi");
        QTest::newRow("dins") << QByteArray("12") << qint64(12) << 12.0;
        QTest::newRow("massa gran") << QByteArray("100") << qint64(60) << 40.0;
        QTest::newRow("negatiu") << QByteArray("-3") << qint64(0) << 0.0;
        QTest::newRow("truncat") << QByteArray("12.9") << qint64(12) << 12.9;
        QTest::newRow("text decimal") << J("'12.9'") << qint64(12) << 12.9;
        QTest::newRow("text 8.5") << J("'8.5'") << qint64(8) << 8.5;
        QTest::newRow("text exponent") << J("'1e1'") << qint64(10) << 10.0;
        QTest::newRow("text amb espai") << J("' 12'") << qint64(20) << 8.0;
        QTest::newRow("text amb espai darrere") << J("'12 '") << qint64(20) << 8.0;
        QTest::newRow("text amb unitat") << J("'12px'") << qint64(20) << 8.0;
        QTest::newRow("text abc") << J("'abc'") << qint64(20) << 8.0;
        QTest::newRow("text coma") << J("'8,5'") << qint64(20) << 8.0;
        QTest::newRow("text infinit") << J("'inf'") << qint64(20) << 8.0;
        QTest::newRow("booleà") << QByteArray("true") << qint64(20) << 8.0;
        QTest::newRow("null") << QByteArray("null") << qint64(20) << 8.0;
        QTest::newRow("55") << QByteArray("55") << qint64(55) << 40.0;
    }
    void nombres()
    {
        QFETCH(QByteArray, valor);
        QFETCH(qint64, dreta);
        QFETCH(double, coixi);
        QCOMPARE(llegeix(J("{'dreta_barres':") + valor + "}").dretaBarres, dreta);
        QCOMPARE(llegeix(J("{'coixi':") + valor + "}").coixi, coixi);
    }

    void textos()
    {
        QCOMPARE(llegeix(J("{'creuat':''}")).creuat, QStringLiteral("#6b7688"));
        QCOMPARE(llegeix(J("{'creuat':'#ffffff'}")).creuat, QStringLiteral("#ffffff"));
        QCOMPARE(llegeix(J("{'creuat':5}")).creuat, QStringLiteral("#6b7688"));
        QCOMPARE(llegeix(J("{'zona':''}")).zona, QString());
        QCOMPARE(llegeix(J("{'zona':'Europe/Madrid'}")).zona, QStringLiteral("Europe/Madrid"));
        QCOMPARE(llegeix(J("{'vora_puja':'no es color'}")).voraPuja, QStringLiteral("no es color"));
        QCOMPARE(llegeix(J("{'metxa_baixa':3}")).metxaBaixa, QString());
    }

    void enumeracions()
    {
        QCOMPARE(llegeix(J("{'escala':'LOG'}")).escala, EscalaPreu::normal);
        QCOMPARE(llegeix(J("{'escala':'log'}")).escala, EscalaPreu::log);
        QCOMPARE(llegeix(J("{'escala':'pct'}")).escala, EscalaPreu::percentual);
        QCOMPARE(llegeix(J("{'linia_preu':'nomes'}")).liniaPreu, LiniaPreu::nomes);
        QCOMPARE(llegeix(J("{'linia_preu':'cap'}")).liniaPreu, LiniaPreu::cap);
        QCOMPARE(llegeix(J("{'linia_preu':'Cap'}")).liniaPreu, LiniaPreu::valor);
        QCOMPARE(llegeix(J("{'tipus_grafic':'heikin'}")).tipusGrafic, TipusGrafic::heikin);
        QCOMPARE(llegeix(J("{'tipus_grafic':'velas'}")).tipusGrafic, TipusGrafic::espelmes);
        QCOMPARE(llegeix(J("{'format_data':'llarg'}")).formatData, FormatData::llarg);
        QCOMPARE(llegeix(J("{'format_data':1}")).formatData, FormatData::curt);
    }

    void zona()
    {
        OpcionsGrafic o;
        QCOMPARE(o.zonaHoraria(), QTimeZone::systemTimeZone());
        o.zona = QStringLiteral("Europe/Madrid");
        QCOMPARE(o.zonaHoraria().id(), QByteArray("Europe/Madrid"));
        o.zona = QStringLiteral("Enlloc/Cap");
        QCOMPARE(o.zonaHoraria(), QTimeZone::systemTimeZone());
    }

    void indicadors_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("claus");
        QTest::newRow("llista buida") << QByteArray("[]") << QStringList{} << QStringList{};
        QTest::newRow("objecte") << QByteArray("{}") << QStringList{"vol"} << QStringList{"volum"};
        QTest::newRow("null") << QByteArray("null") << QStringList{"vol"} << QStringList{"volum"};
        QTest::newRow("ids repetits") << J("[{'id':'a','clau':'sma'},{'id':'a','clau':'ema'}]")
                                      << QStringList{"a", "s2"} << QStringList{"sma", "ema"};
        QTest::newRow("sense clau no compta")
            << J("[{'id':'x'},{'id':'a','clau':'sma'},{'clau':''},{'clau':'rsi'},{'id':7,'clau':'ema'}]")
            << QStringList{"a", "s2", "s3"} << QStringList{"sma", "rsi", "ema"};
        QTest::newRow("id nou que ja existia") << J("[{'clau':'sma'},{'id':'s1','clau':'ema'}]")
                                               << QStringList{"s1", "s2"} << QStringList{"sma", "ema"};
        QTest::newRow("id nou ja pres per una entrada anterior")
            << J("[{'id':'s2','clau':'sma'},{'clau':'ema'},{'id':'s3','clau':'rsi'}]")
            << QStringList{"s2", "s3", "s4"} << QStringList{"sma", "ema", "rsi"};
        QTest::newRow("entrades que no son objectes")
            << J("[1,'x',null,{'clau':'macd','id':'m'}]") << QStringList{"m"} << QStringList{"macd"};
    }
    void indicadors()
    {
        QFETCH(QByteArray, valor);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, claus);
        const OpcionsGrafic o = llegeix(J("{'indicadors':") + valor + "}");
        QStringList i, c;
        for (const auto &ind : o.indicadors) {
            i << ind.id;
            c << ind.clau;
        }
        QCOMPARE(i, ids);
        QCOMPARE(c, claus);
    }

    void indicadorCamps()
    {
        const OpcionsGrafic o
            = llegeix(J("{'indicadors':[{'id':'a','clau':'sma','params':{'n':20,'x':'no'},'amagat':true,"
                        "'colors':{'linia':'#ffffff','y':3},'gruix':2}]}"));
        const Indicador &ind = o.indicadors.at(0);
        QCOMPARE(ind.params, (QMap<QString, double>{{"n", 20}}));
        QVERIFY(ind.amagat);
        QCOMPARE(ind.colors, (QMap<QString, QString>{{"linia", "#ffffff"}}));
        QCOMPARE(ind.gruix, qint64(2));
        // The same reader over a free JSON value.
        const QJsonValue v = QJsonDocument::fromJson(J("[{'clau':'sma','params':{'n':20}}]")).array().at(0);
        QCOMPARE(Indicador::tolerant(AnyCodableValue::deJson(v)), Indicador::tolerant(v));
        QVERIFY(!Indicador::tolerant(AnyCodableValue::deJson(QJsonValue(3))));
    }
};

QTEST_GUILESS_MAIN(TestOpcionsGrafic)
#include "tst_opcionsgrafic.moc"
