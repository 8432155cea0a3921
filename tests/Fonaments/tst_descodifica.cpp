#include "Fonaments/Descodifica.h"
#include "Fonaments/CanviDia.h"
#include "Fonaments/Moneda.h"
#include "Fonaments/SerieDates.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {
struct Fila {
    QString nom;
    double preu = 0;
    std::optional<qint64> volum;
    bool operator==(const Fila &) const = default;
    static Fila descodifica(const Lector &l)
    {
        return {l.requerit<QString>("nom"), l.requerit<double>("preu"), l.opcional<qint64>("volum")};
    }
};
struct Registre {
    QList<Fila> files;
    static Registre descodifica(const Lector &l) { return {l.llistaTolerant<Fila>("files")}; }
};
// A record that keeps its rows wrapped, empty where a row failed.
struct RegistreAmbForats {
    QList<Tolerant<Fila>> files;
    static RegistreAmbForats descodifica(const Lector &l)
    {
        return {l.requerit<QList<Tolerant<Fila>>>("files")};
    }
};
struct Enters {
    qint64 gran = 0;
    int petit = 0;
    static Enters descodifica(const Lector &l) { return {l.o<qint64>("gran", 0), l.o<int>("petit", 0)}; }
};
} // namespace

class TestDescodifica : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void estricte_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complet") << QByteArray(R"({"nom":"A","preu":1.5,"volum":3})") << true;
        QTest::newRow("sense opcional") << QByteArray(R"({"nom":"A","preu":1.5})") << true;
        QTest::newRow("opcional nul") << QByteArray(R"({"nom":"A","preu":1.5,"volum":null})") << true;
        QTest::newRow("falta requerit") << QByteArray(R"({"nom":"A"})") << false;
        QTest::newRow("requerit nul") << QByteArray(R"({"nom":null,"preu":1})") << false;
        QTest::newRow("tipus erroni") << QByteArray(R"({"nom":"A","preu":"1.5"})") << false;
        QTest::newRow("enter amb fraccio") << QByteArray(R"({"nom":"A","preu":1,"volum":2.5})") << false;
        QTest::newRow("no objecte") << QByteArray(R"([1])") << false;
        QTest::newRow("JSON trencat") << QByteArray(R"({"nom":)") << false;
    }
    void estricte()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        bool ok = true;
        try {
            descodificaJson<Fila>(json);
        } catch (const ErrorDescodificacio &) {
            ok = false;
        }
        QCOMPARE(ok, valid);
    }
    void tolerant_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("noms"); // empty with valid=false: the record fails
        QTest::addColumn<bool>("valid");
        QTest::newRow("absent") << QByteArray("{}") << QStringList{} << true;
        QTest::newRow("null") << QByteArray(R"({"files":null})") << QStringList{} << true;
        QTest::newRow("buida") << QByteArray(R"({"files":[]})") << QStringList{} << true;
        QTest::newRow("fila del mig sense preu")
            << QByteArray(R"({"files":[{"nom":"a","preu":1},{"nom":"b"},{"nom":"c","preu":3}]})")
            << QStringList{"a", "c"} << true;
        QTest::newRow("files que no son objectes")
            << QByteArray(R"({"files":[5,{"nom":"a","preu":1},"x",null,[]]})") << QStringList{"a"} << true;
        QTest::newRow("text") << QByteArray(R"({"files":"abc"})") << QStringList{} << false;
        QTest::newRow("nombre") << QByteArray(R"({"files":5})") << QStringList{} << false;
        QTest::newRow("objecte") << QByteArray(R"({"files":{}})") << QStringList{} << false;
    }
    void tolerant()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, noms);
        QFETCH(bool, valid);
        try {
            const auto r = descodificaJson<Registre>(json);
            QVERIFY(valid);
            QStringList llegits;
            for (const auto &f : r.files)
                llegits << f.nom;
            QCOMPARE(llegits, noms);
        } catch (const ErrorDescodificacio &e) {
            QVERIFY2(!valid, e.what());
            QCOMPARE(e.cami(), QStringLiteral("$.files"));
        }
    }
    void filesEmbolcallades()
    {
        const auto r
            = descodificaJson<RegistreAmbForats>(R"({"files":[{"nom":"a","preu":1},{"nom":"b"},7]})");
        QCOMPARE(r.files.size(), 3);
        QVERIFY(r.files.at(0).valor.has_value());
        QCOMPARE(r.files.at(0).valor->nom, QStringLiteral("a"));
        QVERIFY(!r.files.at(1).valor.has_value());
        QVERIFY(!r.files.at(2).valor.has_value());
        QVERIFY(r.files.at(1) == r.files.at(2)); // two empty wrappers are equal
        QVERIFY(!(r.files.at(0) == r.files.at(1)));
        const auto files = llegides(r.files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.at(0).nom, QStringLiteral("a"));
    }
    void enters_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("gran");
        QTest::addColumn<int>("petit");
        QTest::addColumn<bool>("valid");
        // beyond 2^53 a double would lose the last digit of an id
        QTest::newRow("id de 64 bits")
            << QByteArray(R"({"gran":9007199254740993})") << Q_INT64_C(9007199254740993) << 0 << true;
        QTest::newRow("negatiu") << QByteArray(R"({"gran":-5,"petit":-7})") << Q_INT64_C(-5) << -7 << true;
        QTest::newRow("enter escrit amb fraccio zero")
            << QByteArray(R"({"petit":3.0})") << Q_INT64_C(0) << 3 << true;
        QTest::newRow("no cap en int") << QByteArray(R"({"petit":3000000000})") << Q_INT64_C(0) << 0 << false;
        QTest::newRow("fraccio") << QByteArray(R"({"gran":1.5})") << Q_INT64_C(0) << 0 << false;
        QTest::newRow("massa gran") << QByteArray(R"({"gran":1e19})") << Q_INT64_C(0) << 0 << false;
        QTest::newRow("text") << QByteArray(R"({"petit":"3"})") << Q_INT64_C(0) << 0 << false;
    }
    void enters()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, gran);
        QFETCH(int, petit);
        QFETCH(bool, valid);
        try {
            const auto e = descodificaJson<Enters>(json);
            QVERIFY(valid);
            QCOMPARE(e.gran, gran);
            QCOMPARE(e.petit, petit);
        } catch (const ErrorDescodificacio &) {
            QVERIFY(!valid);
        }
    }
    void serie_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("completa") << QByteArray(R"({"dates":["2026-01-02"],"valors":[null]})") << true;
        QTest::newRow("buida") << QByteArray(R"({"dates":[],"valors":[]})") << true;
        QTest::newRow("sense valors") << QByteArray(R"({"dates":["2026-01-02"]})") << false;
        QTest::newRow("sense dates") << QByteArray(R"({"valors":[1]})") << false;
        QTest::newRow("valors nul") << QByteArray(R"({"dates":[],"valors":null})") << false;
        QTest::newRow("nombre en text")
            << QByteArray(R"({"dates":["2026-01-02"],"valors":["1.5"]})") << false;
        QTest::newRow("data que no es text") << QByteArray(R"({"dates":[20260102],"valors":[1]})") << false;
    }
    void serie()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        bool ok = true;
        try {
            descodificaJson<SerieTemporal>(json);
        } catch (const ErrorDescodificacio &) {
            ok = false;
        }
        QCOMPARE(ok, valid);
    }
    void punts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("dies"); // ISO, midnight UTC expected
        QTest::addColumn<QList<double>>("valors");
        QTest::newRow("buida") << QByteArray(R"({"dates":[],"valors":[]})") << QStringList{}
                               << QList<double>{};
        QTest::newRow("amb un buit") << QByteArray(
            R"({"dates":["2026-01-02","2026-01-03","2026-01-04"],"valors":[1.5,null,2]})")
                                     << QStringList{"2026-01-02", "2026-01-04"} << QList<double>{1.5, 2};
        QTest::newRow("menys valors")
            << QByteArray(R"({"dates":["2026-01-02","2026-01-03","2026-01-04"],"valors":[1,2]})")
            << QStringList{"2026-01-02", "2026-01-03"} << QList<double>{1, 2};
        QTest::newRow("menys dates") << QByteArray(R"({"dates":["2026-01-02"],"valors":[1,2,3]})")
                                     << QStringList{"2026-01-02"} << QList<double>{1};
        QTest::newRow("hora i desplacament ignorats")
            << QByteArray(
                   R"({"dates":["2026-01-02T23:30:00-05:00","2026-03-15T09:30:00+02:00"],"valors":[1,2]})")
            << QStringList{"2026-01-02", "2026-03-15"} << QList<double>{1, 2};
        QTest::newRow("dies illegibles")
            << QByteArray(R"({"dates":["02/01/2026","2026-01-03","2026-02-30","2026-1-4","","20260105"],)"
                          R"("valors":[1,2,3,4,5,6]})")
            << QStringList{"2026-01-03"} << QList<double>{2};
        QTest::newRow("ordre del servidor")
            << QByteArray(R"({"dates":["2026-01-05","2026-01-02","2026-01-05"],"valors":[3,1,4]})")
            << QStringList{"2026-01-05", "2026-01-02", "2026-01-05"} << QList<double>{3, 1, 4};
    }
    void punts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, dies);
        QFETCH(QList<double>, valors);
        const auto p = descodificaJson<SerieTemporal>(json).punts();
        QCOMPARE(p.size(), dies.size());
        for (qsizetype i = 0; i < p.size(); ++i) {
            QCOMPARE(p.at(i).dia,
                QDateTime(QDate::fromString(dies.at(i), Qt::ISODate), QTime(0, 0), QTimeZone::utc()));
            QCOMPARE(p.at(i).valor, valors.at(i));
        }
    }
    void puntsNoFinits()
    {
        const SerieTemporal s{{"2026-01-02", "2026-01-03", "2026-01-04"},
            {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 7}};
        const auto p = s.punts();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.at(0).valor, 7.0);
    }
    void igualtatDeSeries()
    {
        const SerieTemporal a{{"2026-01-02"}, {std::nullopt}};
        QVERIFY(a == a);
        QVERIFY(!(a == SerieTemporal{{"2026-01-02"}, {1.0}}));
        const SerieTemporal n{{"2026-01-02"}, {std::numeric_limits<double>::quiet_NaN()}};
        QVERIFY(!(n == n)); // numbers compare as IEEE values
    }
    void moneda_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("ambFactor");
        QTest::newRow("completa") << QByteArray(R"({"codi":"USD","simbol":"$","factor":1.1})") << true
                                  << true;
        QTest::newRow("factor nul") << QByteArray(R"({"codi":"USD","simbol":"$","factor":null})") << true
                                    << false;
        QTest::newRow("sense factor") << QByteArray(R"({"codi":"USD","simbol":"$"})") << true << false;
        QTest::newRow("sense simbol") << QByteArray(R"({"codi":"USD"})") << false << false;
        QTest::newRow("codi no text") << QByteArray(R"({"codi":1,"simbol":"$"})") << false << false;
        QTest::newRow("factor en text")
            << QByteArray(R"({"codi":"USD","simbol":"$","factor":"1"})") << false << false;
    }
    void moneda()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(bool, ambFactor);
        try {
            const auto m = descodificaJson<Moneda>(json);
            QVERIFY(valid);
            QCOMPARE(m.factor.has_value(), ambFactor);
        } catch (const ErrorDescodificacio &) {
            QVERIFY(!valid);
        }
    }
    void diaValor()
    {
        const auto buit = descodificaJson<DiaValor>("{}");
        QVERIFY(buit == DiaValor{});
        QVERIFY(buit.divisa.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<DiaValor>(R"({"canvi":"1.5"})"));
        const auto d = descodificaJson<DiaValor>(R"({"preu":10,"canvi":null,"divisa":"USD"})");
        QCOMPARE(d.preu, std::optional<double>(10));
        QVERIFY(!d.canvi);
    }
    void camiDeLError()
    {
        try {
            descodificaJson<QList<Fila>>(R"([{"nom":"a","preu":1},{"nom":"b","preu":true}])");
            QFAIL("s'esperava un error");
        } catch (const ErrorDescodificacio &e) {
            QCOMPARE(e.cami(), QStringLiteral("$[1].preu"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDescodifica)
#include "tst_descodifica.moc"
