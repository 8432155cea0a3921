#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/Idioma.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using V = AnyCodableValue;
Q_DECLARE_METATYPE(AnyCodableValue)
Q_DECLARE_METATYPE(QList<AnyCodableValue>)

namespace {
V llegeix(const QByteArray &json)
{
    // wrapped in an array: QJsonDocument reads only arrays and objects
    return descodificaJson<QList<V>>("[" + json + "]").at(0);
}
const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestAnyCodable : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
private Q_SLOTS:
    void initTestCase()
    {
        // the language comes from a store of our own, not the shared test home
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        Idioma::setCodi(QStringLiteral("en"));
    }

    void descodifica_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<AnyCodableValue>("esperat");
        QTest::addColumn<int>("cas");
        QTest::newRow("true es bool") << QByteArray("true") << V(true) << int(V::Cas::boolean);
        QTest::newRow("1 es nombre") << QByteArray("1") << V(1.0) << int(V::Cas::number);
        QTest::newRow("0 es nombre") << QByteArray("0") << V(0) << int(V::Cas::number);
        QTest::newRow("text true") << QByteArray("\"true\"") << V("true") << int(V::Cas::string);
        QTest::newRow("text 12") << QByteArray("\"12\"") << V("12") << int(V::Cas::string);
        QTest::newRow("null") << QByteArray("null") << V() << int(V::Cas::null);
        QTest::newRow("llista buida") << QByteArray("[]") << V(V::Array{}) << int(V::Cas::array);
        QTest::newRow("objecte buit") << QByteArray("{}") << V(V::Object{}) << int(V::Cas::object);
        QTest::newRow("barreja") << QByteArray(R"([1, "a", null, {"k": false}])")
                                 << V(V::Array{1, "a", nullptr, V::Object{{"k", false}}})
                                 << int(V::Cas::array);
        QTest::newRow("enter gran") << QByteArray("9007199254740993") << V(9007199254740992.0)
                                    << int(V::Cas::number);
    }
    void descodifica()
    {
        QFETCH(QByteArray, json);
        QFETCH(AnyCodableValue, esperat);
        QFETCH(int, cas);
        const V v = llegeix(json);
        QCOMPARE(int(v.cas()), cas);
        QVERIFY(v == esperat);
    }

    void ordreDeLaLlista()
    {
        const V v = llegeix(R"([1, "a", null, {"k": false}])");
        const auto &a = *v.array();
        QCOMPARE(a.size(), 4);
        QCOMPARE(a.at(0).cas(), V::Cas::number);
        QCOMPARE(a.at(1).cas(), V::Cas::string);
        QCOMPARE(a.at(2).cas(), V::Cas::null);
        QCOMPARE(a.at(3).cas(), V::Cas::object);
        QVERIFY(*a.at(3).object()->value(QStringLiteral("k")).boolean() == false);
    }

    void valorNoReconegut()
    {
        try {
            ::descodifica<V>(QJsonValue(QJsonValue::Undefined), QStringLiteral("$.x"));
            QFAIL("s'esperava un error");
        } catch (const ErrorDescodificacio &e) {
            QCOMPARE(e.descripcio(), QStringLiteral("Valor JSON no reconegut"));
            QCOMPARE(e.cami(), QStringLiteral("$.x"));
        }
    }

    void dinsDUnRegistre()
    {
        struct Estil {
            QString nom;
            QMap<QString, V> extra;
            static Estil descodifica(const Lector &l)
            {
                return {l.requerit<QString>("nom"), l.o<QMap<QString, V>>("extra", {})};
            }
        };
        const auto e = descodificaJson<Estil>(R"({"nom":"a","extra":{"gruix":2,"ple":true,"x":null}})");
        QCOMPARE(e.extra.size(), 3);
        QVERIFY(e.extra.value(QStringLiteral("gruix")) == V(2));
        QVERIFY(e.extra.value(QStringLiteral("x")).esNull());
    }

    void igualtat_data()
    {
        QTest::addColumn<AnyCodableValue>("a");
        QTest::addColumn<AnyCodableValue>("b");
        QTest::addColumn<bool>("igual");
        QTest::newRow("1 vs true") << V(1) << V(true) << false;
        QTest::newRow("1 vs text 1") << V(1) << V("1") << false;
        QTest::newRow("true vs text true") << V(true) << V("true") << false;
        QTest::newRow("NaN vs NaN") << V(NaN) << V(NaN) << false;
        QTest::newRow("0 vs -0") << V(0.0) << V(-0.0) << true;
        QTest::newRow("3 vs 3.0") << V(3) << V(3.0) << true;
        QTest::newRow("null vs null") << V() << V() << true;
        QTest::newRow("null vs text buit") << V() << V("") << false;
        QTest::newRow("text compost vs descompost")
            << V(QStringLiteral("caf\u00e9")) << V(QStringLiteral("cafe\u0301")) << true;
        QTest::newRow("text diferent") << V("a") << V("b") << false;
        QTest::newRow("objecte en altre ordre")
            << llegeix(R"({"a":1,"b":[true,null]})") << llegeix(R"({"b":[true,null],"a":1})") << true;
        QTest::newRow("objecte amb clau de mes")
            << llegeix(R"({"a":1})") << llegeix(R"({"a":1,"b":1})") << false;
        QTest::newRow("clau equivalent") << V(V::Object{{QStringLiteral("\u00e9s"), 1}})
                                         << V(V::Object{{QStringLiteral("e\u0301s"), 1}}) << true;
        QTest::newRow("llista en altre ordre") << V(V::Array{1, 2}) << V(V::Array{2, 1}) << false;
        QTest::newRow("llista mes curta") << V(V::Array{1}) << V(V::Array{1, 1}) << false;
        QTest::newRow("llista amb NaN") << V(V::Array{NaN}) << V(V::Array{NaN}) << false;
    }
    void igualtat()
    {
        QFETCH(AnyCodableValue, a);
        QFETCH(AnyCodableValue, b);
        QFETCH(bool, igual);
        QCOMPARE(a == b, igual);
        QCOMPARE(b == a, igual);
    }

    void anadaITornada()
    {
        const QByteArray json = R"({"a":[1,2.5,"x",null,true,{"b":false}],"c":{}})";
        const V v = descodificaJson<V>(json);
        const QJsonValue j = v.json();
        QCOMPARE(j, QJsonValue(QJsonDocument::fromJson(json).object()));
        QVERIFY(AnyCodableValue::deJson(j) == v);
    }

    void noFinitNoEsCodifica_data()
    {
        QTest::addColumn<AnyCodableValue>("valor");
        QTest::newRow("NaN") << V(NaN);
        QTest::newRow("infinit dins una llista") << V(V::Array{1, std::numeric_limits<double>::infinity()});
        QTest::newRow("-infinit dins un objecte")
            << V(V::Object{{"k", -std::numeric_limits<double>::infinity()}});
    }
    void noFinitNoEsCodifica()
    {
        QFETCH(AnyCodableValue, valor);
        QVERIFY_THROWS_EXCEPTION(ErrorCodificacio, valor.json());
    }

    void ompleFrase_data()
    {
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QList<AnyCodableValue>>("valors");
        QTest::addColumn<QString>("esperat");
        const QString f = QStringLiteral("Has guanyat {} punts");
        QTest::newRow("un valor") << f << QList<V>{2.5} << QStringLiteral("Has guanyat 2.5 punts");
        QTest::newRow("sense valors") << f << QList<V>{} << f;
        QTest::newRow("valor de mes") << f << QList<V>{1, 7} << QStringLiteral("Has guanyat 1 punts");
        QTest::newRow("sense marques")
            << QStringLiteral("Res a dir") << QList<V>{1, 2} << QStringLiteral("Res a dir");
        QTest::newRow("frase traduida") << QStringLiteral("Desa") << QList<V>{1} << QStringLiteral("Save");
        QTest::newRow("marques juntes")
            << QStringLiteral("{}{}") << QList<V>{"a", "b"} << QStringLiteral("ab");
        QTest::newRow("marques a les vores")
            << QStringLiteral("{} i {}") << QList<V>{"a"} << QStringLiteral("a i {}");
        // a backend sentence is never a printf format, nor is a value
        QTest::newRow("format del servidor")
            << QStringLiteral("%s%n {} %d") << QList<V>{"%s%n"} << QStringLiteral("%s%n %s%n %d");
        // the rendering of each kind of value
        QTest::newRow("1.50") << QStringLiteral("{}") << QList<V>{1.50} << QStringLiteral("1.5");
        QTest::newRow("2.0") << QStringLiteral("{}") << QList<V>{2.0} << QStringLiteral("2");
        QTest::newRow("100") << QStringLiteral("{}") << QList<V>{100} << QStringLiteral("100");
        QTest::newRow("0.125") << QStringLiteral("{}") << QList<V>{0.125} << QStringLiteral("0.125");
        QTest::newRow("1e-9") << QStringLiteral("{}") << QList<V>{0.000000001} << QStringLiteral("0");
        QTest::newRow("nou decimals")
            << QStringLiteral("{}") << QList<V>{0.123456789} << QStringLiteral("0.12345679");
        QTest::newRow("negatiu") << QStringLiteral("{}") << QList<V>{-3.25} << QStringLiteral("-3.25");
        QTest::newRow("NaN") << QStringLiteral("{}") << QList<V>{NaN} << QStringLiteral("\u00B7");
        QTest::newRow("cert") << QStringLiteral("{}") << QList<V>{true} << QStringLiteral("yes");
        QTest::newRow("fals") << QStringLiteral("{}") << QList<V>{false} << QStringLiteral("no");
        QTest::newRow("null") << QStringLiteral("[{}]") << QList<V>{nullptr} << QStringLiteral("[]");
        QTest::newRow("objecte") << QStringLiteral("[{}]") << QList<V>{V::Object{{"a", 1}}}
                                 << QStringLiteral("[]");
        // One value that is a list: spelt out, since Clang reads a braced
        // list holding a single list as a copy of that list.
        QTest::newRow("llista") << QStringLiteral("{}") << QList<V>{V(V::Array{1, "x", V::Array{true, nullptr}})}
                                << QStringLiteral("1, x, yes, ");
    }
    void ompleFrase()
    {
        QFETCH(QString, frase);
        QFETCH(QList<AnyCodableValue>, valors);
        QFETCH(QString, esperat);
        QCOMPARE(::ompleFrase(frase, valors), esperat);
    }
};

QTEST_GUILESS_MAIN(TestAnyCodable)
#include "tst_anycodable.moc"
