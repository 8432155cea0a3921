#include "Temes/ComprovacionsTema.h"
#include "Temes/Tema.h"

#include "Grafic/ColorHex.h"

#include <QJsonDocument>
#include <QTest>

Q_DECLARE_METATYPE(TemaColors)

namespace {

// A theme that reads well on a dark background: no advice.
TemaColors bo()
{
    return {QStringLiteral("#131722"), QStringLiteral("#1f2733"), QStringLiteral("#26a69a"),
        QStringLiteral("#ef5350"), QStringLiteral("#9aa3b2"), QStringLiteral("#262c38"),
        QStringLiteral("#6b7688"), {}, {}, {}, {}};
}

QJsonObject objecte(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonObject colorsJson()
{
    return bo().json();
}

using Llista = QList<RecomanacioTema>;

RecomanacioTema avis(const char *codi, double valor)
{
    return {QString::fromLatin1(codi), QStringLiteral("avis"), valor};
}

RecomanacioTema consell(const char *codi, double valor)
{
    return {QString::fromLatin1(codi), QStringLiteral("consell"), valor};
}

} // namespace

namespace {
// JSON texts live outside the test class: moc 6.4 misreads raw strings.
const char *const basicsComplets
    = R"({"fons":"#000000","reixa":"#111111","puja":"#00ff00","baixa":"#ff0000"})";
const char *const basicsSenseText = R"({"fons":"#000000","reixa":"#111111","puja":"#0f0","baixa":"#f00"})";
const char *const basicsTextNul
    = R"({"fons":"#000000","reixa":"#111111","puja":"#0f0","baixa":"#f00","text":null})";
const char *const basicsTextBuit
    = R"({"fons":"#000000","reixa":"#111111","puja":"#0f0","baixa":"#f00","text":""})";
const char *const basicsTextNombre
    = R"({"fons":"#000000","reixa":"#111111","puja":"#0f0","baixa":"#f00","text":3})";
const char *const paletaBona = R"([{"clau":"a","nom":"A","per_que":"x","colors":COLORS}])";
const char *const paletaSensePerQue = R"([{"clau":"a","nom":"A","colors":COLORS}])";
const char *const paletaColorsIncomplets
    = R"([{"clau":"a","nom":"A","per_que":"x","colors":{"fons":"#000000"}}])";
const char *const objecteBuit = R"({})";
const char *const llistaBase
    = R"({"temes":{},"propis":{"Meu":COLORS},"colors":{"fons":"#000000","reixa":"#111111","puja":"#0f0","baixa":"#f00"})";
const char *const llistaSenseColors = R"({"temes":{},"propis":{}})";
const char *const recomanacioBona = R"({"codi":"text","nivell":"avis","valor":2.5})";
const char *const recomanacioValorText = R"({"codi":"text","nivell":"avis","valor":"2.5"})";
} // namespace

class TestTemes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void temaSenseUnaClauFalla()
    {
        QJsonObject tema = colorsJson();
        tema.insert(QStringLiteral("nom"), QStringLiteral("Nit"));
        QCOMPARE(descodifica<Tema>(tema).nom, QStringLiteral("Nit"));
        QCOMPARE(descodifica<Tema>(tema).colors, bo());
        tema.remove(QStringLiteral("metxa_baixa"));
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodifica<Tema>(tema));

        // One malformed theme fails the whole theme list.
        QJsonObject temes;
        temes.insert(QStringLiteral("nit"), tema);
        QJsonObject resposta;
        resposta.insert(QStringLiteral("temes"), temes);
        resposta.insert(QStringLiteral("propis"), QJsonObject());
        resposta.insert(QStringLiteral("colors"), objecte(basicsComplets));
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodifica<ResultatTemes>(resposta));
    }

    void clauDeTipusEquivocatFalla_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QJsonValue>("valor");
        QTest::newRow("nombre") << "fons" << QJsonValue(0);
        QTest::newRow("nul") << "puja" << QJsonValue(QJsonValue::Null);
        QTest::newRow("objecte") << "text" << QJsonValue(QJsonObject());
    }
    void clauDeTipusEquivocatFalla()
    {
        QFETCH(QString, clau);
        QFETCH(QJsonValue, valor);
        QJsonObject o = colorsJson();
        o.insert(clau, valor);
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodifica<TemaColors>(o));
    }

    void textosGuardatsTalCom()
    {
        // Empty borders, colour names, short codes and blanks are kept and sent back as they came.
        TemaColors c = bo();
        c.vora_puja = QString();
        c.fons = QStringLiteral("red");
        c.reixa = QStringLiteral("#abc");
        c.text = QStringLiteral(" #ffffff");
        c.creuat = QStringLiteral("#FFFFFF");
        const QJsonObject o = c.json();
        QCOMPARE(o.size(), 11);
        QCOMPARE(o.value(QStringLiteral("vora_puja")), QJsonValue(QString()));
        QCOMPARE(descodifica<TemaColors>(o), c);
        QCOMPARE(descodifica<TemaColors>(o).json(), o);
    }

    void colorsBasics_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("teText");
        QTest::newRow("sense text") << QByteArray(basicsSenseText) << false;
        QTest::newRow("text nul") << QByteArray(basicsTextNul) << false;
        QTest::newRow("text buit") << QByteArray(basicsTextBuit) << true;
    }
    void colorsBasics()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, teText);
        const ColorsBasics b = descodificaJson<ColorsBasics>(json);
        QCOMPARE(b.text.has_value(), teText);
        QCOMPARE(b.json().contains(QStringLiteral("text")), teText);
        QCOMPARE(b.json().size(), teText ? 5 : 4);
        QCOMPARE(descodifica<ColorsBasics>(b.json()), b);
    }

    void colorsBasicsAbsentIBuitDiferents()
    {
        ColorsBasics a{QStringLiteral("#000000"), QStringLiteral("#111111"), QStringLiteral("#00ff00"),
            QStringLiteral("#ff0000"), std::nullopt};
        ColorsBasics b = a;
        b.text = QString();
        QVERIFY(a != b);
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<ColorsBasics>(basicsTextNombre));
    }

    void cossos()
    {
        const QJsonObject sense = CossosTema::aplica(QStringLiteral("nit"), std::nullopt);
        QCOMPARE(sense.keys(), QStringList{QStringLiteral("tema")});
        const QJsonObject amb = CossosTema::aplica(QStringLiteral("nit"), bo());
        QCOMPARE(amb.value(QStringLiteral("colors")).toObject(), bo().json());

        const QJsonObject desa = CossosTema::desa(QStringLiteral("Meu"), QString(), bo());
        QCOMPARE(desa.value(QStringLiteral("tema")), QJsonValue(QString()));
        QVERIFY(desa.value(QStringLiteral("desa")).isDouble());
        QCOMPARE(desa.value(QStringLiteral("desa")).toInt(), 1);
        QCOMPARE(desa.value(QStringLiteral("abans")), QJsonValue(QString()));
        QCOMPARE(desa.value(QStringLiteral("nom")), QJsonValue(QStringLiteral("Meu")));
        QCOMPARE(desa.value(QStringLiteral("colors")).toObject(), bo().json());
        QCOMPARE(desa.size(), 5);
    }

    void llistaDeTemes_data()
    {
        QTest::addColumn<QByteArray>("paletes");
        QTest::addColumn<int>("quantes"); // -1: the reply fails
        QTest::newRow("absent") << QByteArray() << 0;
        QTest::newRow("nul") << QByteArray("null") << 0;
        QTest::newRow("buida") << QByteArray("[]") << 0;
        QTest::newRow("una") << QByteArray(paletaBona) << 1;
        QTest::newRow("sense per_que") << QByteArray(paletaSensePerQue) << -1;
        QTest::newRow("colors incomplets") << QByteArray(paletaColorsIncomplets) << -1;
        QTest::newRow("no es llista") << QByteArray(objecteBuit) << -1;
    }
    void llistaDeTemes()
    {
        QFETCH(QByteArray, paletes);
        QFETCH(int, quantes);
        const QByteArray colors = QJsonDocument(colorsJson()).toJson(QJsonDocument::Compact);
        QByteArray json = llistaBase;
        if (!paletes.isEmpty())
            json += ",\"paletes\":" + paletes;
        json += "}";
        json.replace("COLORS", colors);
        if (quantes < 0) {
            QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<ResultatTemes>(json));
            return;
        }
        const ResultatTemes r = descodificaJson<ResultatTemes>(json);
        QCOMPARE(r.paletes.size(), quantes);
        QCOMPARE(r.propis.value(QStringLiteral("Meu")), bo());
    }

    void llistaSenseColorsFalla()
    {
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<ResultatTemes>(llistaSenseColors));
    }

    void recomanacioEstricta()
    {
        QCOMPARE(descodificaJson<RecomanacioTema>(recomanacioBona), avis("text", 2.5));
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<RecomanacioTema>(recomanacioValorText));
    }

    void contrastos()
    {
        QVERIFY(qAbs(contrast(QStringLiteral("#d6dae2"), QStringLiteral("#000000")) - 14.99) < 0.01);
        QCOMPARE(contrast(QStringLiteral("#ffffff"), QStringLiteral("#000000")), 21.0);
    }

    void recomanacions_data()
    {
        QTest::addColumn<TemaColors>("colors");
        QTest::addColumn<Llista>("esperat");

        QTest::newRow("tot be") << bo() << Llista{};

        const QString blanc = QStringLiteral("#ffffff");
        QTest::newRow("tot blanc") << TemaColors{blanc, blanc, blanc, blanc, blanc, {}, {}, {}, {}, {}, {}}
                                   << Llista{avis("text", 1), avis("puja", 1), avis("baixa", 1),
                                          avis("metxa_puja", 1), avis("metxa_baixa", 1), avis("iguals", 0)};

        TemaColors c = bo();
        c.puja = QStringLiteral("#4caf50");
        c.baixa = QStringLiteral("#f23645");
        QTest::newRow("verd i vermell") << c << Llista{avis("daltonisme", 9.0)};

        // A weak body with a strong border gives no advice about the candle,
        // but its wick (the body colour) still vanishes.
        c = bo();
        c.puja = QStringLiteral("#1a1e29");
        c.vora_puja = QStringLiteral("#26a69a");
        QTest::newRow("vora forta") << c << Llista{avis("metxa_puja", 1.07)};

        c = bo();
        c.reixa = QStringLiteral("#9aa3b2");
        c.creuat = QStringLiteral("  ");
        QTest::newRow("reixa cridanera, creuat en blanc")
            << c << Llista{consell("reixa", 7.03), consell("creuat", 1.17)};

        c = bo();
        c.creuat = QString();
        c.text = QStringLiteral("#3a4150");
        QTest::newRow("text fosc, creuat buit") << c << Llista{avis("text", 1.74)};
    }
    void recomanacions()
    {
        QFETCH(TemaColors, colors);
        QFETCH(Llista, esperat);
        QCOMPARE(recomanacionsTema(colors), esperat);
    }

    void pujaIBaixaDiferentsPerLaClaror()
    {
        // Their smallest simulated difference (about 26) is not below 25.
        TemaColors c = bo();
        QCOMPARE(c.puja, QStringLiteral("#26a69a"));
        QCOMPARE(c.baixa, QStringLiteral("#ef5350"));
        QVERIFY(contrast(c.puja, c.baixa) < 2);
        QVERIFY(recomanacionsTema(c).isEmpty());
    }

    void voraBuidaComLaDelCos()
    {
        TemaColors c = bo();
        c.puja = QStringLiteral("#202530");
        TemaColors amb = c;
        amb.vora_puja = c.puja;
        QCOMPARE(recomanacionsTema(c), recomanacionsTema(amb));
        QCOMPARE(recomanacionsTema(c).first().codi, QStringLiteral("puja"));
    }

    void pecaEstreta_data()
    {
        QTest::addColumn<QString>("cos");
        QTest::addColumn<QString>("vora");
        QTest::addColumn<QString>("metxa");
        QTest::addColumn<int>("esperat");
        // On black: #404040 about 2.0, #505050 about 2.6, #ffffff 21.
        QTest::newRow("cos llegible") << "#ffffff"
                                      << "#000000"
                                      << "#000000" << int(PecaEspelma::cos);
        QTest::newRow("vora i metxa iguals") << "#404040"
                                             << "#505050"
                                             << "#505050" << int(PecaEspelma::vora);
        QTest::newRow("tot igual") << "#404040"
                                   << "#404040"
                                   << "#404040" << int(PecaEspelma::cos);
        QTest::newRow("metxa millor") << "#404040"
                                      << "#404040"
                                      << "#505050" << int(PecaEspelma::metxa);
        QTest::newRow("buides, negres") << "#404040"
                                        << ""
                                        << "" << int(PecaEspelma::cos);
    }
    void pecaEstreta()
    {
        QFETCH(QString, cos);
        QFETCH(QString, vora);
        QFETCH(QString, metxa);
        QFETCH(int, esperat);
        QCOMPARE(int(pecaEspelmaEstreta(cos, vora, metxa, QStringLiteral("#000000"))), esperat);
    }
};

QTEST_GUILESS_MAIN(TestTemes)
#include "tst_temes.moc"
