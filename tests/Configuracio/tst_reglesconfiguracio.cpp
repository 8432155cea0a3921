// The settings record read strictly, its replies, and the screen's rules.

#include "Comu/IdiomaProva.h"

#include "Configuracio/ReglesConfiguracio.h"
#include "Pantalles/Configuracio.h"
#include "Pantalles/PantallaConfiguracio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include <clocale>

using namespace ReglesConfiguracio;

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The smallest record that decodes.
QJsonObject minim()
{
    return json(R"({"moneda_actual":{"codi":"EUR","simbol":"€"},"pwa_rutes":{},"pwa_inici":"",
        "connectors":[],"moneders":[],"trade_actiu":false,"operables":[],"avisos_actius":false,
        "avisos_chat":"","avisos_estat":"","te_clau":false,"idioma":"ca","idiomes":{"ca":"Català"},
        "monedes":["EUR"],"moneda":{"codi":"EUR","simbol":"€"}})");
}

QJsonObject connector(const char *id)
{
    return QJsonObject{{"id", id}, {"nom", QString::fromLatin1(id).toUpper()}, {"tipus", "exchange"},
        {"camps", QJsonArray{QJsonArray{"api_key", "API Key"}}}, {"configurat", true}, {"estat", ""}};
}

std::optional<PantallaConfiguracio> llegeix(const QJsonObject &o)
{
    try {
        return PantallaConfiguracio::descodifica(Lector(QJsonValue(o)));
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

} // namespace

class TestReglesConfiguracio : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    void initTestCase()
    {
        // The numbers must read the same whatever the process locale says.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::Catalan));
    }

    // A required key missing, null or of another type fails the record; an
    // optional one absent leaves no value.
    void registreEstricte_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QJsonValue>("valor"); // undefined: key removed
        QTest::addColumn<bool>("llegible");
        QTest::newRow("sense connectors") << "connectors" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("connectors null") << "connectors" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("connectors objecte") << "connectors" << QJsonValue(QJsonObject{}) << false;
        QTest::newRow("sense idioma") << "idioma" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("trade_actiu text") << "trade_actiu" << QJsonValue("true") << false;
        QTest::newRow("moneda sense simbol") << "moneda" << QJsonValue(QJsonObject{{"codi", "EUR"}}) << false;
        QTest::newRow("sostre text") << "sostre" << QJsonValue("5") << false;
        QTest::newRow("sostre null") << "sostre" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("cartera sense nom") << "cartera" << QJsonValue(QJsonObject{{"id", 3}}) << false;
        QTest::newRow("limits amb text") << "limits" << QJsonValue(QJsonObject{{"max_position_pct", "10"}}) << false;
        QTest::newRow("limits buits") << "limits" << QJsonValue(QJsonObject{}) << true;
        QTest::newRow("platforms amb nombre") << "platforms" << QJsonValue(QJsonArray{1}) << false;
    }
    void registreEstricte()
    {
        QFETCH(QString, clau);
        QFETCH(QJsonValue, valor);
        QFETCH(bool, llegible);
        QJsonObject o = minim();
        if (valor.isUndefined())
            o.remove(clau);
        else
            o.insert(clau, valor);
        QCOMPARE(llegeix(o).has_value(), llegible);
    }

    void opcionalsAbsents()
    {
        const auto d = llegeix(minim());
        QVERIFY(d);
        QVERIFY(d->connectors().isEmpty());
        QVERIFY(d->platforms().isEmpty());
        QVERIFY(d->assetTypes().isEmpty());
        QVERIFY(!d->carteres.has_value()); // absent, not empty
        QVERIFY(!d->cartera);
        QVERIFY(!d->limits);
        QVERIFY(!d->polsEur);
    }

    // Bad connector rows are left out, the others keep their order.
    void filesDolentes_data()
    {
        QTest::addColumn<QJsonValue>("dolenta");
        QJsonObject senseCamps = connector("x");
        senseCamps.remove("camps");
        QJsonObject campObjecte = connector("x");
        campObjecte.insert("camps", QJsonArray{QJsonObject{{"camp", "a"}, {"etiqueta", "A"}}});
        QJsonObject campCurt = connector("x");
        campCurt.insert("camps", QJsonArray{QJsonArray{"a"}});
        QJsonObject actiusText = connector("x");
        actiusText.insert("actius", "3");
        QTest::newRow("sense camps") << QJsonValue(senseCamps);
        QTest::newRow("camp objecte") << QJsonValue(campObjecte);
        QTest::newRow("camp d'un text") << QJsonValue(campCurt);
        QTest::newRow("actius text") << QJsonValue(actiusText);
        QTest::newRow("no objecte") << QJsonValue(7);
    }
    void filesDolentes()
    {
        QFETCH(QJsonValue, dolenta);
        QJsonObject o = minim();
        QJsonObject extra = connector("c");
        extra.insert("camps", QJsonArray{QJsonArray{"k", "K", "sobra"}}); // extra elements are not read
        o.insert("connectors", QJsonArray{connector("a"), dolenta, extra});
        o.insert("moneders", QJsonArray{QJsonObject{{"id", 1}, {"xarxa", "bitcoin"}}, // no address
                                 QJsonObject{{"id", 2}, {"xarxa", "ethereum"}, {"adreca", "0xabc"}}});
        const auto d = llegeix(o);
        QVERIFY(d);
        const auto cs = d->connectors();
        QCOMPARE(cs.size(), 2);
        QCOMPARE(cs.at(0).id, QStringLiteral("a"));
        QCOMPARE(cs.at(1).id, QStringLiteral("c"));
        QCOMPARE(cs.at(1).camps, (QList<CampConnector>{{"k", "K"}}));
        QCOMPARE(d->moneders().size(), 1);
        QCOMPARE(d->moneders().first().id, 2);
    }

    void estatProva_data()
    {
        QTest::addColumn<QString>("estat");
        QTest::addColumn<int>("prova");
        QTest::addColumn<QString>("detall");
        QTest::newRow("OK") << "OK" << int(Connector::EstatProva::be) << "";
        QTest::newRow("OK amb més") << "OK · 5 actius" << int(Connector::EstatProva::be) << "";
        QTest::newRow("ERROR amb missatge") << "ERROR · la teva IP no hi és" << int(Connector::EstatProva::error)
                                            << "la teva IP no hi és";
        QTest::newRow("ERROR sol") << "ERROR" << int(Connector::EstatProva::error) << "";
        QTest::newRow("ok en minúscules") << "ok" << int(Connector::EstatProva::cap) << "";
        QTest::newRow("error en minúscules") << "error · x" << int(Connector::EstatProva::cap) << "";
        QTest::newRow("buit") << "" << int(Connector::EstatProva::cap) << "";
        QTest::newRow("OK no al principi") << " OK" << int(Connector::EstatProva::cap) << "";
    }
    void estatProva()
    {
        QFETCH(QString, estat);
        QFETCH(int, prova);
        QFETCH(QString, detall);
        QCOMPARE(int(ReglesConfiguracio::estatProva(estat)), prova);
        QCOMPARE(detallError(estat), detall);
    }

    void dataProvat_data()
    {
        QTest::addColumn<QString>("provat");
        QTest::addColumn<QDateTime>("instant"); // invalid: none
        QTest::newRow("amb desfasament")
            << "2026-03-04T10:15+01:00" << QDateTime(QDate(2026, 3, 4), QTime(9, 15), Qt::UTC);
        QTest::newRow("desfasament negatiu")
            << "2026-03-04T10:15-05:30" << QDateTime(QDate(2026, 3, 4), QTime(15, 45), Qt::UTC);
        QTest::newRow("amb segons") << "2026-03-04T10:15:00+01:00" << QDateTime();
        QTest::newRow("Z") << "2026-03-04T10:15Z" << QDateTime();
        QTest::newRow("desfasament sense dos punts") << "2026-03-04T10:15+0100" << QDateTime();
        QTest::newRow("dia impossible") << "2026-02-30T10:15+01:00" << QDateTime();
        QTest::newRow("buit") << "" << QDateTime();
    }
    void dataProvat()
    {
        QFETCH(QString, provat);
        QFETCH(QDateTime, instant);
        const auto d = ReglesConfiguracio::dataProvat(provat);
        QCOMPARE(d.has_value(), instant.isValid());
        if (d)
            QCOMPARE(d->toUTC(), instant);
        QVERIFY(!ReglesConfiguracio::dataProvat(std::nullopt));
    }

    // The C library's grammar, whole text, finite; "," is ".".
    void llegeixNombre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("valor"); // empty: does not read
        QTest::newRow("coma") << "2,5" << "2.5";
        QTest::newRow("punt amb espais") << "  2.5\t" << "2.5";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("exponent") << "1e3" << "1000";
        QTest::newRow("exponent de llindar") << "1e1" << "10";
        QTest::newRow("hexadecimal") << "0x1p4" << "16";
        QTest::newRow("negatiu") << "-3" << "-3";
        QTest::newRow("decimals 1500,50") << "1500,50" << "1500.5";
        QTest::newRow("buit") << "" << "";
        QTest::newRow("només espais") << "   " << "";
        QTest::newRow("dos punts") << "1.234,5" << "";
        QTest::newRow("lletres") << "abc" << "";
        QTest::newRow("percentatge") << "12%" << "";
        QTest::newRow("inf") << "inf" << "";
        QTest::newRow("nan") << "NaN" << "";
        QTest::newRow("salt de línia") << "5\n" << "";
        QTest::newRow("salt al davant") << "\n5" << "";
        QTest::newRow("espai dur") << QString(QChar(0xa0)) + "7" << "7";
        QTest::newRow("punt sol") << "." << "";
        QTest::newRow("0x sense xifres") << "0x" << "";
        QTest::newRow("desbordament") << "1e999" << "";
    }
    void llegeixNombre()
    {
        QFETCH(QString, text);
        QFETCH(QString, valor);
        const auto v = ReglesConfiguracio::llegeixNombre(text);
        QCOMPARE(v.has_value(), !valor.isEmpty());
        if (v)
            QCOMPARE(*v, valor.toDouble());
    }

    void llegeixPols()
    {
        QCOMPARE(ReglesConfiguracio::llegeixPols(QStringLiteral("0")), 0.0);
        QVERIFY(!ReglesConfiguracio::llegeixPols(QStringLiteral("-0.5")));
        QCOMPARE(ReglesConfiguracio::llegeixPols(QStringLiteral(" 2,5 ")), 2.5);
    }

    void seccio_data()
    {
        QTest::addColumn<QString>("desada");
        QTest::addColumn<bool>("sensOperar");
        QTest::addColumn<int>("seccio");
        QTest::newRow("buida") << "" << false << int(SeccioConfig::aparenca);
        QTest::newRow("desconeguda") << "res" << false << int(SeccioConfig::aparenca);
        QTest::newRow("majúscules") << "Compte" << false << int(SeccioConfig::aparenca);
        QTest::newRow("compte") << "compte" << false << int(SeccioConfig::compte);
        QTest::newRow("operar") << "operar" << false << int(SeccioConfig::operar);
        QTest::newRow("operar amagada") << "operar" << true << int(SeccioConfig::aparenca);
    }
    void seccio()
    {
        QFETCH(QString, desada);
        QFETCH(bool, sensOperar);
        QFETCH(int, seccio);
        QCOMPARE(int(ReglesConfiguracio::seccio(desada, sensOperar)), seccio);
        QCOMPARE(visibles(sensOperar).size(), sensOperar ? 5 : 6);
    }

    // Capitals, then small letters, then accented capitals, by scalar value
    // after composition, whatever the codes.
    void ordreIdiomes()
    {
        QMap<QString, QString> m{{"a", "español"}, {"b", "English"}, {"c", QStringLiteral("E\u0301ire")},
            {"d", "Deutsch"}, {"e", "espanyol"}};
        QStringList noms;
        for (const auto &[codi, nom] : ReglesConfiguracio::ordreIdiomes(m))
            noms << nom.normalized(QString::NormalizationForm_C);
        QCOMPARE(noms, (QStringList{"Deutsch", "English", "espanyol", "español", QStringLiteral("\u00c9ire")}));
    }

    void ordreRutes_data()
    {
        QTest::addColumn<QStringList>("rutes");
        QTest::addColumn<QStringList>("registre");
        QTest::addColumn<QStringList>("ordre");
        QTest::newRow("registre, i desconegudes al final")
            << QStringList{"zeta", "cartera", "alfa", "avui"} << QStringList{"avui", "mercats", "cartera"}
            << QStringList{"avui", "cartera", "alfa", "zeta"};
        QTest::newRow("registre buit") << QStringList{"b", "a"} << QStringList{} << QStringList{"a", "b"};
    }
    void ordreRutes()
    {
        QFETCH(QStringList, rutes);
        QFETCH(QStringList, registre);
        QFETCH(QStringList, ordre);
        QCOMPARE(ReglesConfiguracio::ordreRutes(rutes, registre), ordre);
    }

    void valorInici()
    {
        QCOMPARE(ReglesConfiguracio::valorInici({}, QStringLiteral("cartera")), QString());
        QCOMPARE(ReglesConfiguracio::valorInici({{"cartera", "C"}}, QStringLiteral("cartera")), QStringLiteral("cartera"));
        QCOMPARE(ReglesConfiguracio::valorInici({{"cartera", "C"}}, QStringLiteral("mercats")), QString());
    }

    void adrecaCurta_data()
    {
        QTest::addColumn<QString>("adreca");
        QTest::addColumn<QString>("curta");
        QTest::newRow("16") << "0123456789abcdef" << "0123456789abcdef";
        QTest::newRow("17") << "0123456789abcdefg" << QStringLiteral("0123456789\u2026bcdefg");
    }
    void adrecaCurta()
    {
        QFETCH(QString, adreca);
        QFETCH(QString, curta);
        QCOMPARE(ReglesConfiguracio::adrecaCurta(adreca), curta);
    }

    // The record's cap shows rounded to whole euros; none shows nothing.
    void textSostre_data()
    {
        QTest::addColumn<double>("sostre");
        QTest::addColumn<QString>("text");
        QTest::newRow("99.6") << 99.6 << "100";
        QTest::newRow("mig") << 2.5 << "3";
        QTest::newRow("mig negatiu") << -2.5 << "-3";
        QTest::newRow("gran") << 150000.4 << "150000";
    }
    void textSostre()
    {
        QFETCH(double, sostre);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(ReglesConfiguracio::textSostre(sostre), text);
        QCOMPARE(ReglesConfiguracio::textSostre(std::nullopt), QString());
        QLocale::setDefault(QLocale(QLocale::Catalan));
    }

    // One asset with a balance is written in the singular, in either language.
    void textActius_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("un en català") << "ca" << qint64(1) << "1 actiu amb saldo";
        QTest::newRow("dos en català") << "ca" << qint64(2) << "2 actius amb saldo";
        QTest::newRow("one in English") << "en" << qint64(1) << "1 asset with a balance";
        QTest::newRow("none in English") << "en" << qint64(0) << "0 assets with a balance";
    }
    void textActius()
    {
        QFETCH(QString, idioma);
        QFETCH(qint64, n);
        const QString abans = Idioma::codi();
        m_idioma.posa(idioma);
        const QString text = ReglesConfiguracio::textActius(n);
        m_idioma.posa(abans);
        QTEST(text, "text");
    }

    void exchangesOferts()
    {
        QJsonObject o = minim();
        QJsonObject b = connector("b");
        b.insert("trade", true);
        o.insert("connectors", QJsonArray{connector("a"), b, connector("c")});
        o.insert("operables", QJsonArray{"c", "b", "fantasma"});
        const auto d = *llegeix(o);
        const auto oferts = ReglesConfiguracio::exchangesOferts(d);
        QCOMPARE(oferts.size(), 2);
        QCOMPARE(oferts.at(0).id, QStringLiteral("b")); // the connectors' order
        QCOMPARE(oferts.at(1).id, QStringLiteral("c"));
        QVERIFY(togglePerExchange(oferts.at(0), {}));
        QVERIFY(!togglePerExchange(oferts.at(0), {{"b", false}}));
        QVERIFY(!togglePerExchange(oferts.at(1), {})); // no "trade": not allowed
    }

    void plens()
    {
        const QMap<QString, QString> valors{{"api_key", " clau\n"}, {"api_secret", " \t\n"}, {"passphrase", ""}};
        QCOMPARE(ReglesConfiguracio::plens(valors), (QMap<QString, QString>{{"api_key", "clau"}}));
    }

    // The reply of a save: every key optional, but of its type.
    void respostaConfig_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("llegible");
        QTest::newRow("buida") << "{}" << true;
        QTest::newRow("ok text") << R"({"ok":"si"})" << false;
        QTest::newRow("estat") << R"({"ok":true,"estat":"OK · 3 actius"})" << true;
        QTest::newRow("connectors no llista") << R"({"connectors":{}})" << false;
        QTest::newRow("fila dolenta") << R"({"connectors":[5]})" << true;
        QTest::newRow("sostre text") << R"({"sostre":"1"})" << false;
        QTest::newRow("cartera dolenta") << R"({"cartera":{"id":"1","nom":"x"}})" << false;
    }
    void respostaConfig()
    {
        QFETCH(QString, text);
        QFETCH(bool, llegible);
        bool ok = true;
        try {
            descodificaJson<RespostaConfig>(text.toUtf8());
        } catch (const ErrorDescodificacio &) {
            ok = false;
        }
        QCOMPARE(ok, llegible);
    }
};

QTEST_GUILESS_MAIN(TestReglesConfiguracio)
#include "tst_reglesconfiguracio.moc"
