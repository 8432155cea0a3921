#include "Figures/Figure.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include <clocale>
#include <limits>

namespace {
QJsonObject objecte(const QByteArray &json)
{
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject())
        qFatal("bad fixture: %s", json.constData());
    return d.object();
}
Figure llegeix(const QByteArray &json)
{
    return Figure::deJson(objecte(json));
}
QByteArray escrit(const Figure &f)
{
    return QJsonDocument(f.json()).toJson(QJsonDocument::Compact);
}
const double inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

Q_DECLARE_METATYPE(Figure)

class TestFigure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each input is read and written back; the written object must be the
    // expected one, and `extra` must hold exactly the listed keys.
    void anadaTornada_data()
    {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("sortida");
        QTest::addColumn<QStringList>("extra");
        const QByteArray base = R"("mena":"tendencia","p":[{"t":1,"preu":2}])";
        auto fila
            = [&](const char *nom, const QByteArray &membres, const QByteArray &escrits, QStringList extra) {
                  QTest::newRow(nom) << "{" + base + membres + "}"
                                     << "{" + base + escrits + "}" << extra;
              };
        fila("text amb decimal", R"(,"gruix":"2.5")", R"(,"gruix":2.5)", {});
        fila("text amb exponent i signe", R"(,"gruix":"+1e1")", R"(,"gruix":10)", {});
        fila("text hexadecimal", R"(,"gruix":"0x1p3")", R"(,"gruix":8)", {});
        fila("text amb blanc davant", R"(,"gruix":" 2")", R"(,"gruix":" 2")", {"gruix"});
        fila("text amb cua", R"(,"gruix":"2px")", R"(,"gruix":"2px")", {"gruix"});
        fila("text buit", R"(,"gruix":"")", R"(,"gruix":"")", {"gruix"});
        fila("text infinit", R"(,"gruix":"inf")", R"(,"gruix":"inf")", {"gruix"});
        fila("text nan", R"(,"gruix":"nan")", R"(,"gruix":"nan")", {"gruix"});
        fila("text amb coma decimal", R"(,"gruix":"2,5")", R"(,"gruix":"2,5")", {"gruix"});
        fila("dos signes", R"(,"gruix":"+-2")", R"(,"gruix":"+-2")", {"gruix"});
        fila("si com a true", R"(,"etiquetes":true)", R"(,"etiquetes":1)", {});
        fila("si com a false", R"(,"etiquetes":false)", R"(,"etiquetes":0)", {});
        fila("si com a 0", R"(,"etiquetes":0)", R"(,"etiquetes":0)", {});
        fila("si com a 2", R"(,"etiquetes":2)", R"(,"etiquetes":1)", {});
        fila("si com a text", R"(,"etiquetes":"true")", R"(,"etiquetes":"true")", {"etiquetes"});
        fila("null es guarda", R"(,"color":null)", R"(,"color":null)", {"color"});
        fila("text com a nombre", R"(,"color":5)", R"(,"color":5)", {"color"});
        fila("desconegut", R"(,"zzz":{"a":[1,"x",null]})", R"(,"zzz":{"a":[1,"x",null]})", {"zzz"});
        fila("id no es llegeix", R"(,"id":"abc")", R"(,"id":"abc")", {"id"});
        fila("tps amb un element dolent", R"(,"tps":[{"preu":1,"pct":50},{"preu":2}])",
            R"(,"tps":[{"preu":1,"pct":50},{"preu":2}])", {"tps"});
        fila("tps buit es present", R"(,"tps":[])", R"(,"tps":[])", {});
        fila("tps amb membres de mes", R"(,"tps":[{"preu":1,"pct":50,"x":1}])",
            R"(,"tps":[{"preu":1,"pct":50}])", {});
        fila("nivells amb un text", R"(,"nivells":[0.5,"1"])", R"(,"nivells":[0.5,"1"])", {"nivells"});
        // "#" is written as a JSON escape: moc misreads it inside raw strings
        fila("colors amb un nombre", R"(,"colors":{"0.5":"\u0023ff0000","1":3})",
            R"(,"colors":{"0.5":"\u0023ff0000","1":3})", {"colors"});
        fila("taula", R"(,"taula":[["a","b"],[]])", R"(,"taula":[["a","b"],[]])", {});
        fila("taula amb un nombre", R"(,"taula":[["a",1]])", R"(,"taula":[["a",1]])", {"taula"});
        QTest::newRow("punt amb membres de mes")
            << QByteArray(R"({"mena":"x","p":[{"t":1,"preu":2,"z":3}]})")
            << QByteArray(R"({"mena":"x","p":[{"t":1,"preu":2}]})") << QStringList();
    }
    void anadaTornada()
    {
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, sortida);
        QFETCH(QStringList, extra);
        const Figure f = llegeix(entrada);
        QCOMPARE(f.extra.keys(), extra);
        QCOMPARE(f.json(), objecte(sortida));
        // write → read → write is stable, and every field but the id survives
        Figure g = Figure::deJson(f.json());
        QVERIFY(g.id != f.id);
        g.id = f.id;
        QCOMPARE(g, f);
        QCOMPARE(escrit(g), escrit(f));
    }

    void campsLlegits()
    {
        const Figure f
            = llegeix(R"({"mena":"llarg","p":[],"gruix":"1.5","etiquetes":0,"tancat":true,)"
                      R"("bandes":[1,2],"tps":[{"preu":10,"pct":25}],"colors":{"1":"\u0023000000"},)"
                      R"("marc_min":"1h","sense_vora":1,"text_on":"baix"})");
        QCOMPARE(f.mena, QStringLiteral("llarg"));
        QVERIFY(f.p.isEmpty());
        QCOMPARE(f.gruix, std::optional<double>(1.5));
        QCOMPARE(f.etiquetes, std::optional<bool>(false));
        QCOMPARE(f.tancat, std::optional<bool>(true));
        QCOMPARE(f.senseVora, std::optional<bool>(true));
        QCOMPARE(f.bandes, (std::optional<QList<double>>(QList<double>{1, 2})));
        QCOMPARE(f.tps, (std::optional<QList<TPParcial>>(QList<TPParcial>{{10, 25}})));
        QCOMPARE(f.colors->value(QStringLiteral("1")), QStringLiteral("#000000"));
        QCOMPARE(f.marcMin, std::optional<QString>(QStringLiteral("1h")));
        QVERIFY(!f.textADalt());
        QVERIFY(!f.color && !f.lletra);
        QCOMPARE(f.lletraEfectiva(), 11.0);
        QCOMPARE(f.omplimentEfectiu(), 12.0);
        QCOMPARE(f.opacitatEfectiva(), 100.0);
        QVERIFY(f.teOmpliment());
        QVERIFY(f.extra.isEmpty());
    }

    // Data texts are read the same whatever the process locale says.
    void nombresSenseLocale()
    {
        const QByteArray abans = setlocale(LC_NUMERIC, nullptr);
        setlocale(LC_NUMERIC, "ca_ES.UTF-8");
        const auto x = nombreDeText(QStringLiteral("0.618"));
        setlocale(LC_NUMERIC, abans.constData());
        QCOMPARE(x, std::optional<double>(0.618));
        QCOMPARE(nombreDeText(QStringLiteral("-0X10")), std::optional<double>(-16));
        QCOMPARE(nombreDeText(QStringLiteral(".5")), std::optional<double>(0.5));
        QCOMPARE(nombreDeText(QStringLiteral("1e999")), std::nullopt);
        QCOMPARE(nombreDeText(QStringLiteral("0x")), std::nullopt);
        QCOMPARE(nombreDeText(QStringLiteral("0x-1")), std::nullopt);
        QCOMPARE(nombreDeText(QStringLiteral("\t1")), std::nullopt);
        QCOMPARE(nombreDeText(QStringLiteral("1 ")), std::nullopt);
    }

    void registreInvalid_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("sense mena") << QByteArray(R"({"p":[]})");
        QTest::newRow("mena no text") << QByteArray(R"({"mena":3,"p":[]})");
        QTest::newRow("sense p") << QByteArray(R"({"mena":"x"})");
        QTest::newRow("p null") << QByteArray(R"({"mena":"x","p":null})");
        QTest::newRow("p objecte") << QByteArray(R"({"mena":"x","p":{}})");
        QTest::newRow("punt sense preu") << QByteArray(R"({"mena":"x","p":[{"t":1}]})");
        QTest::newRow("preu en text") << QByteArray(R"({"mena":"x","p":[{"t":1,"preu":"2"}]})");
        QTest::newRow("punt no objecte") << QByteArray(R"({"mena":"x","p":[3]})");
    }
    void registreInvalid()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, llegeix(json));
    }

    // A non-finite number anywhere refuses the record instead of becoming null.
    void noFinitRefusat_data()
    {
        QTest::addColumn<Figure>("figura");
        const Figure base(QStringLiteral("tendencia"), {{1, 2}}, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt);
        Figure f = base;
        f.p[0].preu = NaN;
        QTest::newRow("punt") << f;
        f = base;
        f.gruix = inf;
        QTest::newRow("camp") << f;
        f = base;
        f.nivells = QList<double>{0.5, -inf};
        QTest::newRow("nivell") << f;
        f = base;
        f.tps = QList<TPParcial>{{NaN, 50}};
        QTest::newRow("tp") << f;
        f = base;
        f.extra.insert(QStringLiteral("z"), AnyCodableValue(AnyCodableValue::Array{1, inf}));
        QTest::newRow("extra") << f;
    }
    void noFinitRefusat()
    {
        QFETCH(Figure, figura);
        QVERIFY_THROWS_EXCEPTION(ErrorCodificacio, figura.json());
        QVERIFY_THROWS_EXCEPTION(ErrorCodificacio, jsonDeFigures({figura}));
    }

    void constructorEscriuNomesMenaIPunts()
    {
        const Figure f(QStringLiteral("rectangle"), {{1, 2}, {3, 4}}, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(f.json().keys(), (QStringList{"mena", "p"}));
        const Figure g(QStringLiteral("rectangle"), {}, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(f.id != g.id);
    }

    // A member kept because it was ill-typed, then set by the editor: the
    // edit is what gets saved.
    void campEditatGuanyaExtra()
    {
        Figure f = llegeix(R"({"mena":"x","p":[],"gruix":"gruixut","zzz":1})");
        QVERIFY(f.extra.contains(QStringLiteral("gruix")));
        f.gruix = 3;
        QCOMPARE(f.json().value(QStringLiteral("gruix")).toDouble(), 3.0);
        f.treuExtraOcupat();
        QCOMPARE(f.extra.keys(), QStringList{"zzz"});
        QCOMPARE(f.json().value(QStringLiteral("gruix")).toDouble(), 3.0);
    }

    void visible_data()
    {
        QTest::addColumn<QString>("minim");
        QTest::addColumn<QString>("maxim");
        QTest::addColumn<QString>("marc");
        QTest::addColumn<bool>("visible");
        const QString h = QStringLiteral("1h"), d = QStringLiteral("1D");
        QTest::newRow("sota el minim") << h << d << "15m" << false;
        QTest::newRow("al minim") << h << d << "1h" << true;
        QTest::newRow("entre") << h << d << "4h" << true;
        QTest::newRow("al maxim") << h << d << "1D" << true;
        QTest::newRow("sobre el maxim") << h << d << "1W" << false;
        QTest::newRow("marc del grafic dolent") << h << d << "1d" << true;
        QTest::newRow("minim i maxim iguals") << h << h << "1h" << true;
        QTest::newRow("minim i maxim iguals, altre") << h << h << "2h" << false;
        // a bound that does not parse is ignored: it neither shows nor hides
        QTest::newRow("maxim dolent") << h << "xyz"
                                      << "1h" << true;
        QTest::newRow("maxim dolent, sota el minim") << h << "xyz"
                                                     << "15m" << false;
        QTest::newRow("minim dolent") << "xyz" << d << "1m" << true;
        QTest::newRow("sense limits") << QString() << QString() << "1M" << true;
    }
    void visible()
    {
        QFETCH(QString, minim);
        QFETCH(QString, maxim);
        QFETCH(QString, marc);
        QFETCH(bool, visible);
        Figure f;
        if (!minim.isNull())
            f.marcMin = minim;
        if (!maxim.isNull())
            f.marcMax = maxim;
        QCOMPARE(f.esVisible(marc, false), visible);
        QVERIFY(!f.esVisible(marc, true));
        f.amagada = true;
        QVERIFY(!f.esVisible(marc, false));
    }

    void movible()
    {
        Figure f;
        QVERIFY(f.esMovible(false));
        QVERIFY(!f.esMovible(true));
        f.bloquejada = true;
        QVERIFY(!f.esMovible(false));
    }
};

QTEST_GUILESS_MAIN(TestFigure)
#include "tst_figure.moc"
