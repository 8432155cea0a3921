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
// Two texts sent as an array, read by a decoder written against a text path.
struct Parell {
    QString a;
    QString b;
};
// A record that reads a sub-object through a reader of its own and writes
// its own errors with the reader's path.
struct Propi {
    qint64 z = 0;
    static Propi descodifica(const Lector &l)
    {
        if (!l.teValor("z"))
            throw ErrorDescodificacio(l.cami(), QStringLiteral("sense z"));
        const qint64 z = l.requerit<qint64>("z");
        if (z == 0)
            throw ErrorDescodificacio(l.camiDe("z"), QStringLiteral("zero"));
        return {z};
    }
};
struct Arbre {
    static Arbre descodifica(const Lector &l)
    {
        l.opcional<QList<Fila>>("rows");
        l.opcional<QList<QList<int>>>("matriu");
        l.opcional<QMap<QString, QList<qint64>>>("mapa");
        l.opcional<QHash<QString, Fila>>("hash");
        l.opcional<Fila>("opt");
        l.llistaTolerant<Fila>("tol");
        l.opcional<QList<Tolerant<Fila>>>("forats");
        l.opcional<Parell>("parell");
        l.opcional<QMap<QString, QList<Parell>>>("parells");
        l.opcional<QList<Propi>>("propis");
        if (l.teValor("sub")) {
            const Lector sub(l.valor("sub"), l.camiDe("sub"));
            sub.requerit<Fila>("fila");
        }
        return {};
    }
};
} // namespace

template <> struct Descodificador<Parell> {
    static Parell llegeix(const QJsonValue &v, const QString &cami)
    {
        if (!v.isArray())
            errorTipus(cami, "llista", v);
        const QJsonArray a = v.toArray();
        return {descodifica<QString>(a.at(0), cami + QStringLiteral("[0]")),
            descodifica<QString>(a.at(1), cami + QStringLiteral("[1]"))};
    }
};

namespace {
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
    void camiDeLError_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QString>("descripcio");
        const QString nombrePerText = QStringLiteral("s'esperava text i hi ha nombre");
        QTest::newRow("fila d'una llista") << QByteArray(
            R"({"rows":[{"nom":"a","preu":1},{"nom":"b","preu":2},{"nom":"c","preu":3},{"nom":"d","p":1}]})")
                                           << "$.rows[3].preu" << "falta la clau";
        QTest::newRow("fila que no és objecte")
            << QByteArray(R"({"rows":[5]})") << "$.rows[0]" << "s'esperava objecte i hi ha nombre";
        QTest::newRow("llista de llistes")
            << QByteArray(R"({"matriu":[[1,2],[3,"x"]]})") << "$.matriu[1][1]" << "s'esperava enter i hi ha text";
        QTest::newRow("llista dins un mapa")
            << QByteArray(R"({"mapa":{"a":[1],"b":[2,null]}})") << "$.mapa.b[1]" << "s'esperava enter i hi ha nul";
        QTest::newRow("clau no ASCII d'un mapa")
            << QByteArray(R"({"mapa":{"excés":[1.5]}})") << "$.mapa.excés[0]" << "s'esperava enter i hi ha nombre";
        QTest::newRow("registre dins un hash")
            << QByteArray(R"({"hash":{"k":{"nom":"a","preu":null}}})") << "$.hash.k.preu" << "valor nul";
        QTest::newRow("registre opcional")
            << QByteArray(R"({"opt":{"nom":"x","preu":null}})") << "$.opt.preu" << "valor nul";
        QTest::newRow("llista tolerant que no és llista")
            << QByteArray(R"({"tol":{"a":1}})") << "$.tol" << "s'esperava llista i hi ha objecte";
        QTest::newRow("files embolcallades que no són llista")
            << QByteArray(R"({"forats":"x"})") << "$.forats" << "s'esperava llista i hi ha text";
        QTest::newRow("descodificador amb camí de text")
            << QByteArray(R"({"parell":["a",5]})") << "$.parell[1]" << nombrePerText;
        QTest::newRow("descodificador amb camí de text, dins mapa i llista")
            << QByteArray(R"({"parells":{"k":[["a","b"],["c",1]]}})") << "$.parells.k[1][1]" << nombrePerText;
        QTest::newRow("error propi amb camiDe")
            << QByteArray(R"({"propis":[{"z":1},{"z":0}]})") << "$.propis[1].z" << "zero";
        QTest::newRow("error propi amb cami")
            << QByteArray(R"({"propis":[{"z":1},{"z":2},{}]})") << "$.propis[2]" << "sense z";
        QTest::newRow("lector d'un subobjecte")
            << QByteArray(R"({"sub":{"fila":{"nom":1,"preu":1}}})") << "$.sub.fila.nom" << nombrePerText;
        QTest::newRow("subobjecte que no és objecte")
            << QByteArray(R"({"sub":[]})") << "$.sub" << "s'esperava objecte i hi ha llista";
    }
    void camiDeLError()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, cami);
        QFETCH(QString, descripcio);
        try {
            descodificaJson<Arbre>(json);
            QFAIL("s'esperava un error");
        } catch (const ErrorDescodificacio &e) {
            QCOMPARE(e.cami(), cami);
            QCOMPARE(e.descripcio(), descripcio);
            QCOMPARE(QString::fromUtf8(e.what()), cami + QStringLiteral(": ") + descripcio);
        }
    }
    // Paths below a given root, and without one.
    void camiDesDeLArrel()
    {
        const QJsonArray files = QJsonDocument::fromJson(R"([{"nom":"a","preu":1},{"nom":"b","preu":true}])").array();
        try {
            descodificaJson<QList<Fila>>(R"([{"nom":"a","preu":1},{"nom":"b","preu":true}])");
            QFAIL("s'esperava un error");
        } catch (const ErrorDescodificacio &e) {
            QCOMPARE(e.cami(), QStringLiteral("$[1].preu"));
        }
        try {
            descodifica<QList<Fila>>(QJsonValue(files));
            QFAIL("s'esperava un error");
        } catch (const ErrorDescodificacio &e) {
            QCOMPARE(e.cami(), QStringLiteral("[1].preu"));
        }
        try {
            descodifica<QList<Fila>>(QJsonValue(files), QStringLiteral("resposta"));
            QFAIL("s'esperava un error");
        } catch (const ErrorDescodificacio &e) {
            QCOMPARE(e.cami(), QStringLiteral("resposta[1].preu"));
        }
        const Lector l(QJsonObject{{"x", 1}}, QStringLiteral("$.a[2]"));
        QCOMPARE(l.cami(), QStringLiteral("$.a[2]"));
        QCOMPARE(l.camiDe("x"), QStringLiteral("$.a[2].x"));
    }
};

QTEST_GUILESS_MAIN(TestDescodifica)
#include "tst_descodifica.moc"
