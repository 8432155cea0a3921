#include "Kit/Taules.h"
#include "Kit/VistesTaula.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

// One cell written as text: "_" an empty number, "nan", "t:xyz" a text,
// anything else a number.
ValorCela cela(const QString &s)
{
    if (s == QLatin1String("_"))
        return ValorCela::numero(std::nullopt);
    if (s == QLatin1String("nan"))
        return ValorCela::numero(std::numeric_limits<double>::quiet_NaN());
    if (s.startsWith(QLatin1String("t:")))
        return ValorCela::text(s.mid(2));
    return ValorCela::numero(s.toDouble());
}

// Rows of a table written as "a1;b1|a2;b2": row i is its cells by column
// name "a", "b", ... Rows are identified by their input position.
struct Taula {
    QList<QStringList> files;
    explicit Taula(const QString &s)
    {
        for (const auto &f : s.split(QLatin1Char('|')))
            files.append(f.split(QLatin1Char(';')));
    }
    QList<int> posicions() const
    {
        QList<int> r;
        for (int i = 0; i < files.size(); ++i)
            r.append(i);
        return r;
    }
    ValorCela valor(int fila, const QString &col) const
    {
        return cela(files.at(fila).value(col.at(0).unicode() - 'a'));
    }
};

QList<CriteriOrdre> criteris(const QString &s)
{
    QList<CriteriOrdre> r;
    for (const auto &c : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto p = c.split(QLatin1Char(':'));
        r.append({p.at(0), p.at(1).toLongLong()});
    }
    return r;
}

QString text(const QList<CriteriOrdre> &o)
{
    QStringList r;
    for (const auto &c : o)
        r << c.col + QLatin1Char(':') + QString::number(c.dir);
    return r.join(QLatin1Char(','));
}

QString text(const QList<int> &p)
{
    QStringList r;
    for (int i : p)
        r << QString::number(i);
    return r.join(QLatin1Char(','));
}

ValorOrdre clau(const QString &s)
{
    if (s == QLatin1String("cap"))
        return ValorOrdre::cap();
    if (s.startsWith(QLatin1String("t:")))
        return ValorOrdre::t(s.mid(2));
    return ValorOrdre::n(s.toDouble());
}

} // namespace

class TestEstatTaula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain)); }

    void clica_data()
    {
        QTest::addColumn<QString>("ordre");
        QTest::addColumn<QString>("col");
        QTest::addColumn<bool>("afegeix");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("primer clic") << ""
                                     << "preu" << false << "preu:-1";
        QTest::newRow("segon clic gira") << "preu:-1"
                                         << "preu" << false << "preu:1";
        QTest::newRow("clic en una altra") << "preu:1"
                                           << "nom" << false << "nom:-1";
        QTest::newRow("clic simple sobre diversos") << "nom:-1,preu:1"
                                                    << "preu" << false << "preu:-1";
        QTest::newRow("maj sobre existent gira al seu lloc") << "nom:-1,preu:1"
                                                             << "nom" << true << "nom:1,preu:1";
        QTest::newRow("maj sobre nova s'afegeix") << "nom:-1,preu:1"
                                                  << "vol" << true << "nom:-1,preu:1,vol:-1";
        QTest::newRow("maj sense criteris") << ""
                                            << "nom" << true << "nom:-1";
        QTest::newRow("dir desat fora de rang es gira") << "preu:-9223372036854775808"
                                                        << "preu" << false << "preu:9223372036854775807";
    }
    void clica()
    {
        QFETCH(QString, ordre);
        QFETCH(QString, col);
        QFETCH(bool, afegeix);
        QFETCH(QString, esperat);
        EstatTaula e;
        e.ordre = criteris(ordre);
        e.clica(col, afegeix);
        QCOMPARE(text(e.ordre), esperat);
    }

    void commuta()
    {
        EstatTaula e;
        e.ocultes = {QStringLiteral("a"), QStringLiteral("b")};
        e.commuta(QStringLiteral("c"));
        QCOMPARE(e.ocultes, (QList<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        e.commuta(QStringLiteral("a"));
        e.commuta(QStringLiteral("a"));
        QCOMPARE(e.ocultes, (QList<QString>{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
        e.commuta(QStringLiteral("a"));
        e.commuta(QStringLiteral("a"));
        QCOMPARE(e.ocultes, (QList<QString>{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    }

    void ordena_data()
    {
        QTest::addColumn<QString>("taula");
        QTest::addColumn<QString>("criteris");
        QTest::addColumn<QString>("esperat"); // input positions in sorted order
        QTest::newRow("nombres -1: buit al final") << "7|3|_|5"
                                                   << "a:-1"
                                                   << "0,3,1,2";
        QTest::newRow("nombres +1: buit al davant") << "7|3|_|5"
                                                    << "a:1"
                                                    << "2,1,3,0";
        QTest::newRow("text -1: de la A a la Z") << "t:pera|t:Àvila|t:ceba"
                                                 << "a:-1"
                                                 << "1,2,0";
        QTest::newRow("text +1: de la Z a la A") << "t:pera|t:Àvila|t:ceba"
                                                 << "a:1"
                                                 << "0,2,1";
        QTest::newRow("majuscules iguals, ordre d'entrada") << "t:abc|t:ABC|t:Abc"
                                                            << "a:-1"
                                                            << "0,1,2";
        QTest::newRow("iguals -1 mantenen l'ordre") << "1|2|1|2"
                                                    << "a:-1"
                                                    << "1,3,0,2";
        QTest::newRow("iguals +1 mantenen l'ordre") << "1|2|1|2"
                                                    << "a:1"
                                                    << "0,2,1,3";
        QTest::newRow("desempat pel segon criteri") << "t:b;1|t:a;5|t:b;3|t:a;2"
                                                    << "a:-1,b:1"
                                                    << "3,1,0,2";
        QTest::newRow("el segon nomes desempata") << "t:b;9|t:a;1"
                                                  << "a:-1,b:-1"
                                                  << "1,0";
        QTest::newRow("dir fora de rang actua pel signe") << "7|3|5"
                                                          << "a:5"
                                                          << "1,2,0";
        QTest::newRow("dir 0 no ordena") << "7|3|5"
                                         << "a:0"
                                         << "0,1,2";
        QTest::newRow("dir 0 passa al seguent") << "1;3|1;2|1;1"
                                                << "a:0,b:1"
                                                << "2,1,0";
        QTest::newRow("cap criteri") << "7|3|5"
                                     << ""
                                     << "0,1,2";
        const QString repetits
            = QStringLiteral("t:b|t:a|t:B|t:A|t:b|t:a|t:b|t:a|t:b|t:a|t:b|t:a|t:b|t:a|t:b|t:a");
        QTest::newRow("textos repetits -1") << repetits << "a:-1"
                                            << "1,3,5,7,9,11,13,15,0,2,4,6,8,10,12,14";
        QTest::newRow("textos repetits +1") << repetits << "a:1"
                                            << "0,2,4,6,8,10,12,14,1,3,5,7,9,11,13,15";
        QTest::newRow("text comparat amb nombre com a text") << "t:5.0|5|t:4"
                                                             << "a:-1"
                                                             << "2,0,1";
    }
    void ordena()
    {
        QFETCH(QString, taula);
        QFETCH(QString, criteris);
        QFETCH(QString, esperat);
        const Taula t(taula);
        int crides = 0;
        const auto r = Taules::ordena(t.posicions(), ::criteris(criteris), [&](int f, const QString &c) {
            ++crides;
            return t.valor(f, c);
        });
        QCOMPARE(text(r), esperat);
        // the keys are read once per row and criterion, never in a comparison
        QCOMPARE(crides, int(t.files.size() * ::criteris(criteris).size()));
    }

    // Mixed kinds and NaN make the comparison inconsistent; the sort must
    // still end and give back every row exactly once.
    void ordenaColumnesBarrejades_data()
    {
        QTest::addColumn<QString>("taula");
        QTest::newRow("text i nombres") << "t:b|3|t:a|_|1|t:10|nan|2|t:|t:c|_|0";
        QTest::newRow("nomes NaN i buits") << "nan|_|nan|1|nan|_|2|nan";
        QTest::newRow("aleatoria") << QString();
    }
    void ordenaColumnesBarrejades()
    {
        QFETCH(QString, taula);
        if (taula.isEmpty()) {
            QRandomGenerator g(42);
            QStringList f;
            for (int i = 0; i < 5000; ++i) {
                switch (g.bounded(4)) {
                case 0:
                    f << QStringLiteral("nan");
                    break;
                case 1:
                    f << QStringLiteral("_");
                    break;
                case 2:
                    f << QStringLiteral("t:%1").arg(g.bounded(50));
                    break;
                default:
                    f << QString::number(g.bounded(100) - 50);
                }
            }
            taula = f.join(QLatin1Char('|'));
        }
        const Taula t(taula);
        for (const char *c : {"a:-1", "a:1"}) {
            auto r = Taules::ordena(t.posicions(), criteris(QString::fromLatin1(c)),
                [&](int f, const QString &col) { return t.valor(f, col); });
            std::sort(r.begin(), r.end());
            QCOMPARE(r, t.posicions());
        }
    }

    void filtra_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("esperat");
        // rows: 0 "xAbY", 1 "Cafè amb llet", 2 "ab\ncd", 3 "res"
        QTest::newRow("buit") << ""
                              << "0,1,2,3";
        QTest::newRow("nomes espais") << "   \t "
                                      << "0,1,2,3";
        QTest::newRow("ab entre espais") << " ab "
                                         << "0,2";
        QTest::newRow("sense accent troba l'accent") << "cafe"
                                                     << "1";
        QTest::newRow("majuscules i accent") << "CAFÈ AMB"
                                             << "1";
        QTest::newRow("el salt de linia no es retalla") << "\nab"
                                                        << "";
        QTest::newRow("cap") << "zz"
                             << "";
    }
    void filtra()
    {
        QFETCH(QString, filtre);
        QFETCH(QString, esperat);
        const QStringList textos{QStringLiteral("xAbY"), QStringLiteral("Cafè amb llet"),
            QStringLiteral("ab\ncd"), QStringLiteral("res")};
        const auto r = Taules::filtra(QList<int>{0, 1, 2, 3}, filtre, [&](int i) { return textos.at(i); });
        QCOMPARE(text(r), esperat);
    }

    void agrupa_data()
    {
        QTest::addColumn<QString>("claus");
        QTest::addColumn<QString>("sumes"); // empty: no sum
        QTest::addColumn<QString>("esperat");
        QTest::newRow("sense suma: ordre d'aparicio") << "B,A,B,"
                                                      << ""
                                                      << "B=0,2;A=1;—=3";
        QTest::newRow("amb suma: per total") << "B,A,B,"
                                             << "1,5,1,_"
                                             << "A=1;B=0,2;—=3";
        QTest::newRow("empats en ordre d'aparicio") << "B,A,C"
                                                    << "2,2,3"
                                                    << "C=2;B=0;A=1";
        QTest::newRow("absent compta zero") << "A,B"
                                            << "_,-1"
                                            << "A=0;B=1";
        QTest::newRow("NaN al final") << "A,B,C"
                                      << "nan,-5,1"
                                      << "C=2;B=1;A=0";
    }
    void agrupa()
    {
        QFETCH(QString, claus);
        QFETCH(QString, sumes);
        QFETCH(QString, esperat);
        const QStringList k = claus.split(QLatin1Char(','));
        const QStringList s = sumes.split(QLatin1Char(','));
        QList<int> files;
        for (int i = 0; i < k.size(); ++i)
            files.append(i);
        std::function<std::optional<double>(const int &)> suma;
        if (!sumes.isEmpty())
            suma = [&](const int &i) { return cela(s.at(i)).comNumero(); };
        const auto grups = Taules::agrupa<int>(
            files, [&](const int &i) { return k.at(i); }, suma);
        QStringList r;
        for (const auto &g : grups)
            r << g.nom + QLatin1Char('=') + text(g.files);
        QCOMPARE(r.join(QLatin1Char(';')), esperat);
        if (!sumes.isEmpty() && claus == QLatin1String("B,A,B,"))
            QCOMPARE(grups.at(1).total, 2.0);
    }

    void valorOrdre_data()
    {
        QTest::addColumn<int>("tipus"); // 0 num, 1 text, 2 cap
        QTest::addColumn<QString>("text");
        QTest::addColumn<ValorOrdre>("valor");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("nombre") << 0 << "" << ValorOrdre::n(2.5);
        QTest::newRow("enter opcional") << 0 << "" << ValorOrdre::n(std::optional<qint64>(3));
        QTest::newRow("absent") << 2 << "" << ValorOrdre::n(std::optional<double>());
        QTest::newRow("infinit") << 2 << "" << ValorOrdre::n(inf);
        QTest::newRow("NaN") << 2 << "" << ValorOrdre::n(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("text d'espais") << 2 << "" << ValorOrdre::t(QStringLiteral(" \t "));
        QTest::newRow("text absent") << 2 << "" << ValorOrdre::t(std::nullopt);
        QTest::newRow("text plegat amb espais") << 1 << " alex " << ValorOrdre::t(QStringLiteral(" Àlex "));
        QTest::newRow("data") << 1 << "2024-05-01" << ValorOrdre::d(QStringLiteral("2024-05-01"));
    }
    void valorOrdre()
    {
        QFETCH(int, tipus);
        QFETCH(QString, text);
        QFETCH(ValorOrdre, valor);
        QCOMPARE(int(valor.tipus()), tipus);
        if (tipus == 1)
            QCOMPARE(valor.text(), text);
        QVERIFY(ValorOrdre::t(QStringLiteral("Àlex")) == ValorOrdre::t(QStringLiteral("alex")));
        QVERIFY(!(ValorOrdre::n(1.0) == ValorOrdre::t(QStringLiteral("1"))));
    }

    void ordenaFiles_data()
    {
        QTest::addColumn<QString>("claus");
        QTest::addColumn<bool>("desc");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("ascendent") << "10,t:b,cap,2,t:a" << false << "3,0,4,1,2";
        QTest::newRow("descendent") << "10,t:b,cap,2,t:a" << true << "1,4,0,3,2";
        QTest::newRow("xifres com a nombres") << "t:fila 10,t:fila 9,t:fila 100" << false << "1,0,2";
        QTest::newRow("iguals i cap mantenen l'ordre") << "cap,1,cap,1" << true << "1,3,0,2";
        QTest::newRow("textos iguals per la col·lacio") << "t:fila 01,t:fila 1,t:fila 01" << true << "0,1,2";
    }
    void ordenaFiles()
    {
        QFETCH(QString, claus);
        QFETCH(bool, desc);
        QFETCH(QString, esperat);
        const QStringList k = claus.split(QLatin1Char(','));
        QList<int> files;
        for (int i = 0; i < k.size(); ++i)
            files.append(i);
        int crides = 0;
        const auto r = ::ordenaFiles(files, 0, desc, [&](int i, int) {
            ++crides;
            return clau(k.at(i));
        });
        QCOMPARE(text(r), esperat);
        QCOMPARE(crides, int(k.size()));
    }

    void valorCela_data()
    {
        QTest::addColumn<ValorCela>("cela");
        QTest::addColumn<QString>("comText");
        QTest::newRow("enter") << ValorCela::numero(5) << "5.0";
        QTest::newRow("mes curt") << ValorCela::numero(0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("negatiu") << ValorCela::numero(-2.5) << "-2.5";
        QTest::newRow("buit") << ValorCela::numero(std::nullopt) << "";
        QTest::newRow("text") << ValorCela::text(QStringLiteral("x")) << "x";
        // decimal form wherever the value is written out in full
        QTest::newRow("un milio") << ValorCela::numero(1e6) << "1000000.0";
        QTest::newRow("cent") << ValorCela::numero(100) << "100.0";
        QTest::newRow("deu milesimes") << ValorCela::numero(0.0001) << "0.0001";
        QTest::newRow("2^53") << ValorCela::numero(9007199254740992.0) << "9007199254740992.0";
        QTest::newRow("zero negatiu") << ValorCela::numero(-0.0) << "-0.0";
        // very large and very small magnitudes keep the exponent form
        QTest::newRow("1e16") << ValorCela::numero(1e16) << "1e+16";
        QTest::newRow("1e-5") << ValorCela::numero(1e-5) << "1e-05";
        QTest::newRow("gran amb xifres")
            << ValorCela::numero(12345678901234567890.0) << "1.2345678901234567e+19";
        QTest::newRow("infinit") << ValorCela::numero(-std::numeric_limits<double>::infinity()) << "-inf";
    }
    void valorCela()
    {
        QFETCH(ValorCela, cela);
        QFETCH(QString, comText);
        QCOMPARE(cela.comText(), comText);
        QVERIFY(ValorCela::numero(std::nullopt) == ValorCela::numero(std::nullopt));
        QVERIFY(!(ValorCela::numero(std::nullopt) == ValorCela::numero(0)));
        QVERIFY(!ValorCela::text(QStringLiteral("1")).comNumero());
    }

    void estatTaula_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("ordre");
        QTest::addColumn<QString>("ocultes");
        QTest::addColumn<QString>("dens");
        QTest::addColumn<QString>("grup");
        QTest::newRow("complet") << QByteArray(
            R"({"ordre":[{"col":"a","dir":1}],"ocultes":["x","y"],"dens":"compacta","grup":"s"})")
                                 << "a:1"
                                 << "x,y"
                                 << "compacta"
                                 << "s";
        QTest::newRow("buit") << QByteArray("{}") << ""
                              << ""
                              << ""
                              << "";
        QTest::newRow("criteri sense dir")
            << QByteArray(R"({"ordre":[{"col":"a","dir":1},{"col":"b"}],"ocultes":["x"],"grup":"g"})") << ""
            << "x"
            << ""
            << "g";
        QTest::newRow("tipus erronis")
            << QByteArray(R"({"ordre":"a","ocultes":[1],"dens":3,"grup":null})") << ""
            << ""
            << ""
            << "";
        QTest::newRow("dir fraccionari")
            << QByteArray(R"({"ordre":[{"col":"a","dir":0.5}],"dens":"comoda"})") << ""
            << ""
            << "comoda"
            << "";
    }
    void estatTaula()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, ordre);
        QFETCH(QString, ocultes);
        QFETCH(QString, dens);
        QFETCH(QString, grup);
        const auto e = descodificaJson<EstatTaula>(json);
        QCOMPARE(text(e.ordre), ordre);
        QCOMPARE(QStringList(e.ocultes).join(QLatin1Char(',')), ocultes);
        QCOMPARE(e.dens, dens);
        QCOMPARE(e.grup, grup);
        const QJsonObject o = e.json();
        QCOMPARE(o.keys(),
            (QStringList{QStringLiteral("dens"), QStringLiteral("grup"), QStringLiteral("ocultes"),
                QStringLiteral("ordre")}));
        QCOMPARE(descodificaJson<EstatTaula>(QJsonDocument(o).toJson()), e);
    }

    void vistesTaula_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("noms");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<bool>("potDesar");
        QTest::addColumn<bool>("teEstatActual");
        QTest::newRow("buit") << QByteArray("{}") << ""
                              << "" << false << false;
        QTest::newRow("complet") << QByteArray(
            R"({"vistes":{"b":{},"a":{"dens":"compacta"}},"actual":"a","pot_desar":true})")
                                 << "a,b"
                                 << "a" << true << true;
        QTest::newRow("actual inexistent") << QByteArray(R"({"vistes":{"a":{}},"actual":"z"})") << "a"
                                           << "z" << false << false;
        QTest::newRow("pot_desar com a text")
            << QByteArray(R"({"vistes":{"a":{}},"pot_desar":"true"})") << "a"
            << "" << false << false;
        QTest::newRow("una vista no objecte") << QByteArray(R"({"vistes":{"a":{},"b":3},"actual":"a"})") << ""
                                              << "a" << false << false;
    }
    void vistesTaula()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, noms);
        QFETCH(QString, actual);
        QFETCH(bool, potDesar);
        QFETCH(bool, teEstatActual);
        const auto v = descodificaJson<VistesTaula>(json);
        QCOMPARE(QStringList(v.vistes.keys()).join(QLatin1Char(',')), noms);
        QCOMPARE(v.actual, actual);
        QCOMPARE(v.potDesar, potDesar);
        QCOMPARE(v.estatActual().has_value(), teEstatActual);
        QVERIFY(!v.cosDesa().contains(QStringLiteral("pot_desar")));
        QCOMPARE(descodificaJson<VistesTaula>(QJsonDocument(v.json()).toJson()), v);
    }

    void vistesRespostaNoObjecte()
    {
        QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, descodificaJson<VistesTaula>("[]"));
        const QJsonObject buit = VistesTaula{}.cosDesa();
        QCOMPARE(
            QJsonDocument(buit).toJson(QJsonDocument::Compact), QByteArray(R"({"actual":"","vistes":{}})"));
    }
};

QTEST_GUILESS_MAIN(TestEstatTaula)
#include "tst_estattaula.moc"
