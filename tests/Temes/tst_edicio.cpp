#include "Fonaments/Idioma.h"
#include "Temes/EdicioTema.h"

#include <QTest>

Q_DECLARE_METATYPE(RecomanacioTema)

namespace {

TemaColors colors(const char *fons)
{
    return {QString::fromLatin1(fons), QStringLiteral("#1f2733"), QStringLiteral("#26a69a"),
        QStringLiteral("#ef5350"), QStringLiteral("#9aa3b2"), {}, {}, {}, {}, {}, {}};
}

PaletaTema paleta(const char *clau, const char *fons)
{
    return {QString::fromLatin1(clau), QStringLiteral("P"), QStringLiteral("per"), colors(fons)};
}

} // namespace

class TestEdicio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Idioma::setCodi(QStringLiteral("en")); }

    void omple()
    {
        TemaColors c = colors("#131722");
        c.text = QStringLiteral("#aaaaaa");
        c.vora_baixa = QStringLiteral("#010101");
        const TemaColors o = EdicioTemes::omple(c);
        QCOMPARE(o.vora_puja, c.puja);
        QCOMPARE(o.vora_baixa, QStringLiteral("#010101"));
        QCOMPARE(o.metxa_puja, c.puja);
        QCOMPARE(o.metxa_baixa, c.baixa);
        QCOMPARE(o.separadors, c.reixa);
        QCOMPARE(o.creuat, c.text);
        // The five main colours stay as they are, even empty.
        c.fons = QString();
        QCOMPARE(EdicioTemes::omple(c).fons, QString());
    }

    void noms_data()
    {
        QTest::addColumn<QString>("escrit");
        QTest::addColumn<QString>("limitat");
        QTest::addColumn<QString>("net");
        const QString quaranta = QString(40, QLatin1Char('x'));
        QTest::newRow("enganxat 40") << quaranta << QString(30, QLatin1Char('x'))
                                     << QString(30, QLatin1Char('x'));
        QTest::newRow("espais") << "  Meu\t "
                                << "  Meu\t "
                                << "Meu";
        QTest::newRow("nomes espais") << "   "
                                      << "   "
                                      << "";
        QTest::newRow("salt de linia") << "Meu\n"
                                       << "Meu\n"
                                       << "Meu\n";
        // 29 letters and two flags: a flag is one character of two code points.
        const QString bandera = QString::fromUtf8("\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8");
        QTest::newRow("grafemes") << QString(29, QLatin1Char('a')) + bandera + bandera
                                  << QString(29, QLatin1Char('a')) + bandera
                                  << QString(29, QLatin1Char('a')) + bandera;
        QTest::newRow("retallat despres de netejar")
            << QStringLiteral("   ") + QString(30, QLatin1Char('b')) + "   "
            << QStringLiteral("   ") + QString(27, QLatin1Char('b')) << QString(30, QLatin1Char('b'));
    }
    void noms()
    {
        QFETCH(QString, escrit);
        QFETCH(QString, limitat);
        QFETCH(QString, net);
        QCOMPARE(EdicioTemes::limitaNom(escrit), limitat);
        QCOMPARE(EdicioTemes::nomNet(escrit), net);
    }

    void textConsell_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<RecomanacioTema>("recomanacio");
        QTest::addColumn<QString>("valor");
        const RecomanacioTema reixa{QStringLiteral("reixa"), QStringLiteral("consell"), 3.14159};
        const RecomanacioTema iguals{QStringLiteral("iguals"), QStringLiteral("avis"), 3.14159};
        QTest::newRow("ca reixa") << "ca" << reixa << "3,14";
        QTest::newRow("ca iguals") << "ca" << iguals << "3,1";
        QTest::newRow("en reixa") << "en" << reixa << "3.14";
        QTest::newRow("en iguals") << "en" << iguals << "3.1";
    }
    void textConsell()
    {
        QFETCH(QString, idioma);
        QFETCH(RecomanacioTema, recomanacio);
        QFETCH(QString, valor);
        Idioma::setCodi(idioma);
        const QString text = EdicioTemes::text(recomanacio);
        QVERIFY2(text.contains(valor), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("%@")));
        if (idioma == QStringLiteral("ca") && recomanacio.codi == QStringLiteral("reixa"))
            QCOMPARE(text,
                QStringLiteral("La reixa crida massa: 3,14:1 sobre el fons (millor per sota d'1,6:1)."));
    }

    void codiDesconegut()
    {
        QCOMPARE(EdicioTemes::text({QStringLiteral("lluentor"), QStringLiteral("avis"), 2.5}),
            QStringLiteral("lluentor"));
    }

    void colorsNouTema()
    {
        const QMap<QString, TemaColors> propis{
            {QStringLiteral("b"), colors("#000002")}, {QStringLiteral("Z"), colors("#000001")}};
        const QList<PaletaTema> paletes{paleta("p", "#000003")};
        QCOMPARE(
            EdicioTemes::colorsNouTema(colors("#000009"), propis, paletes).fons, QStringLiteral("#000009"));
        // "Z" sorts before "b".
        QCOMPARE(EdicioTemes::colorsNouTema(std::nullopt, propis, paletes).fons, QStringLiteral("#000001"));
        QCOMPARE(EdicioTemes::colorsNouTema(std::nullopt, {}, paletes).fons, QStringLiteral("#000003"));
        const TemaColors fixos = EdicioTemes::colorsNouTema(std::nullopt, {}, {});
        QCOMPARE(fixos.fons, QStringLiteral("#131722"));
        QCOMPARE(fixos.creuat, QStringLiteral("#6b7688"));
        QVERIFY(fixos.vora_puja.isEmpty() && fixos.vora_baixa.isEmpty() && fixos.metxa_puja.isEmpty()
            && fixos.metxa_baixa.isEmpty());
    }

    void ordreUnicode_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("majuscula abans") << "Zeta"
                                         << "alfa";
        QTest::newRow("accent despres") << "zeta"
                                        << "àlfa";
        QTest::newRow("accent majuscula despres") << "zeta" << QStringLiteral("Àlfa");
    }
    void ordreUnicode()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QVERIFY(EdicioTemes::abansUnicode(a, b));
        QVERIFY(!EdicioTemes::abansUnicode(b, a));
        // Canonically equivalent texts are equal.
        const QString compost = QStringLiteral("\u00e0"), descompost = QStringLiteral("a\u0300");
        QVERIFY(!EdicioTemes::abansUnicode(compost, descompost));
        QVERIFY(!EdicioTemes::abansUnicode(descompost, compost));
    }

    void temesOrdenatsPelNom()
    {
        QMap<QString, Tema> temes;
        temes.insert(QStringLiteral("a"), {QStringLiteral("Nit"), colors("#000000")});
        temes.insert(QStringLiteral("b"), {QStringLiteral("Dia"), colors("#ffffff")});
        temes.insert(QStringLiteral("c"), {QStringLiteral("Dia"), colors("#eeeeee")});
        const auto r = EdicioTemes::temesOrdenats(temes);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.at(2).first, QStringLiteral("a"));
        QCOMPARE(r.at(0).second.nom, QStringLiteral("Dia"));
        QCOMPARE(r.at(1).second.nom, QStringLiteral("Dia"));
    }
};

QTEST_GUILESS_MAIN(TestEdicio)
#include "tst_edicio.moc"
