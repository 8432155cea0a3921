#include "Grafic/DadesRemotes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
QByteArray J(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}

DadesRemotes llegeix(const QByteArray &json)
{
    return descodificaJson<DadesRemotes>(json);
}

struct Linia {
    QString clau;
};
struct Definicio {
    QList<Linia> linies;
};

const QList<qint64> TEMPS{100, 160, 220};
} // namespace

class TestDadesRemotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void descodificaSeries()
    {
        const DadesRemotes d = llegeix(J("{'series':{'k':[{'time':100,'value':5},null,{'time':130}]}}"));
        QCOMPARE(d.series.value("k"), (QList<PuntRemot>{{100, 5}}));
        QVERIFY(d.espelmes.isEmpty());
        QVERIFY(d.fonts.isEmpty());
        QCOMPARE(d.error, QString());
        QVERIFY(!d.esBuida());
    }

    void membreTrencat_data()
    {
        QTest::addColumn<QByteArray>("series");
        QTest::newRow("valor text") << J("{'k':[{'time':100,'value':'5'}]}");
        QTest::newRow("temps amb fraccio") << J("{'k':[{'time':100.5,'value':5}]}");
        QTest::newRow("fila que no es objecte") << J("{'k':[{'time':100,'value':5},3]}");
        QTest::newRow("valor del mapa no llista") << J("{'k':{'time':100}}");
        QTest::newRow("valor del mapa nul") << J("{'k':null,'j':[{'time':100,'value':5}]}");
        QTest::newRow("membre no objecte") << J("[1]");
    }
    void membreTrencat()
    {
        QFETCH(QByteArray, series);
        const DadesRemotes d = llegeix(J("{'series':") + series
            + J(",'veles':{'v':[{'time':160,'open':1,'high':3,'low':0.5,'close':2},{'time':220,'open':1}]},"
                "'fonts':['a','b'],'error':'x'}"));
        QVERIFY(d.series.isEmpty());
        QCOMPARE(d.espelmes.value("v"), (QList<EspelmaRemota>{{160, 1, 3, 0.5, 2}}));
        QCOMPARE(d.fonts, (QStringList{"a", "b"}));
        QCOMPARE(d.error, QStringLiteral("x"));
    }

    void altresMembres()
    {
        QCOMPARE(llegeix(J("{'fonts':['a',3]}")).fonts, QStringList{});
        QCOMPARE(llegeix(J("{'fonts':'a'}")).fonts, QStringList{});
        QCOMPARE(llegeix(J("{'error':5}")).error, QString());
        QVERIFY(llegeix("{}").esBuida());
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, llegeix("[]"));
        QVERIFY(llegeix(J("{'series':{'k':[]},'veles':{'v':[]},'fonts':['a'],'error':'e'}")).esBuida());
    }

    void alineaPunts_data()
    {
        QTest::addColumn<QList<PuntRemot>>("punts");
        QTest::addColumn<SerieAlineada>("esperat");
        const std::optional<double> no;
        QTest::newRow("empat a la primera") << QList<PuntRemot>{{130, 1}} << SerieAlineada{1.0, no, no};
        QTest::newRow("mes a prop de la segona") << QList<PuntRemot>{{131, 1}} << SerieAlineada{no, 1.0, no};
        QTest::newRow("fora per davant") << QList<PuntRemot>{{90, 1}} << SerieAlineada{no, no, no};
        QTest::newRow("fora per darrere") << QList<PuntRemot>{{221, 1}} << SerieAlineada{no, no, no};
        QTest::newRow("la darrera guanya")
            << QList<PuntRemot>{{150, 1}, {170, 2}} << SerieAlineada{no, 2.0, no};
        QTest::newRow("exactes") << QList<PuntRemot>{{100, 1}, {220, 3}} << SerieAlineada{1.0, no, 3.0};
    }
    void alineaPunts()
    {
        QFETCH(QList<PuntRemot>, punts);
        QFETCH(SerieAlineada, esperat);
        QCOMPARE(alineaALaReixa(punts, TEMPS), esperat);
        QCOMPARE(alineaALaReixa(punts, {}), SerieAlineada{});
    }

    void alineaEspelmes()
    {
        const auto r = ::alineaEspelmes({{160, 1, 3, 0.5, 2}}, "k", TEMPS);
        const std::optional<double> no;
        QCOMPARE(r.size(), 4);
        QCOMPARE(r.value("k"), (SerieAlineada{no, 2.0, no}));
        QCOMPARE(r.value("k.obre"), (SerieAlineada{no, 1.0, no}));
        QCOMPARE(r.value("k.alt"), (SerieAlineada{no, 3.0, no}));
        QCOMPARE(r.value("k.baix"), (SerieAlineada{no, 0.5, no}));
    }

    void alineaRemot()
    {
        DadesRemotes d;
        d.series.insert("a", {{100, 9}});
        d.series.insert("z", {{100, 9}});
        d.espelmes.insert("a", {{160, 1, 3, 0.5, 2}});
        const Definicio def{{{"a"}, {"b"}}};
        const auto r = ::alineaRemot(d, def, TEMPS);
        QCOMPARE(r.keys(), (QStringList{"a", "a.alt", "a.baix", "a.obre"}));
        QCOMPARE(r.value("a")[1], std::optional<double>(2.0));
        // Without candles the series is used; other keys are ignored.
        d.espelmes.clear();
        const auto s = ::alineaRemot(d, def, TEMPS);
        QCOMPARE(s.keys(), QStringList{"a"});
        QCOMPARE(s.value("a")[0], std::optional<double>(9.0));
        QVERIFY(::alineaRemot(DadesRemotes{}, def, TEMPS).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDadesRemotes)
#include "tst_dadesremotes.moc"
