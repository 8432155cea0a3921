#include "Closca/RegistrePantalles.h"

#include <QTest>

namespace {

// Groups written as "Title:id,id|Title:id" for compact tables.
QString text(const QList<GrupPantalles> &grups)
{
    QStringList r;
    for (const auto &g : grups) {
        QStringList ids;
        for (const auto &p : g.pantalles)
            ids << p.id;
        r << g.titol + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    return r.join(QLatin1Char('|'));
}

QList<OrdreGrup> ordre(const QString &s)
{
    QList<OrdreGrup> r;
    for (const auto &g : s.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const auto parts = g.split(QLatin1Char(':'));
        r.append({parts.at(0), parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)});
    }
    return r;
}

// The registry's groups with only the titles and ids given.
QList<GrupPantalles> grups(const QString &s)
{
    QList<GrupPantalles> r;
    for (const auto &o : ordre(s)) {
        GrupPantalles g{o.g, {}};
        for (const auto &id : o.e)
            g.pantalles.append(pantalla(id).value_or(Pantalla{id, id, id, QString(), true}));
        r.append(g);
    }
    return r;
}

const QString registreMobil = QStringLiteral(
    "Cartera:avui,cartera,fiscal,perfil,informe|"
    "Mercats:mercats,mapa,cripto,mercat,forex,bons,materies,liquidacions,calendari,resultats,setmana|"
    "Recerca:cercador,fons,gurus,insiders,congres|Operar:terminal");

QString movibles(const QList<GrupPantalles> &gs)
{
    QList<GrupPantalles> r;
    for (const auto &g : gs)
        if (!grupsFixos().contains(g.titol))
            r.append(g);
    return text(r);
}

} // namespace

class TestRegistrePantalles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registre()
    {
        QCOMPARE(grupsPantalles().size(), 6);
        qsizetype n = 0;
        QSet<QString> ids;
        for (const auto &g : grupsPantalles())
            for (const auto &p : g.pantalles) {
                ++n;
                ids.insert(p.id);
                QVERIFY(p.nativa);
            }
        QCOMPARE(n, 24);
        QCOMPARE(ids.size(), 24);
        QCOMPARE(text(grupsOrdenats(std::nullopt)),
            QStringLiteral("Avui:inici|") + registreMobil + QStringLiteral("|Configuració:configuracio"));
        QVERIFY(!pantalla(QStringLiteral("xyz")));
        const auto t = pantalla(QStringLiteral("terminal"));
        QVERIFY(t);
        QCOMPARE(t->titol, QStringLiteral("Terminal"));
        QCOMPARE(pantalla(QStringLiteral("inici"))->ruta, QStringLiteral("."));
        QCOMPARE(pantalla(QStringLiteral("mapa"))->titol, QStringLiteral("Mapa del S&P 500"));
    }

    void dreceres_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tecla");
        QTest::newRow("primera") << "inici"
                                 << "1";
        QTest::newRow("segona") << "avui"
                                << "2";
        QTest::newRow("novena") << "cripto"
                                << "9";
        QTest::newRow("desena sense") << "mercat"
                                      << "";
        QTest::newRow("terminal") << "terminal"
                                  << "0";
        QTest::newRow("configuracio") << "configuracio"
                                      << ",";
        QTest::newRow("desconeguda") << "xyz"
                                     << "";
    }
    void dreceres()
    {
        QFETCH(QString, id);
        QFETCH(QString, tecla);
        QCOMPARE(drecera(id).value_or(QString()), tecla);
        QCOMPARE(dreceresPantalles().size(), 11);
    }

    void aplicaOrdre_data()
    {
        QTest::addColumn<QString>("ordre");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("cap") << "" << registreMobil;
        QTest::newRow("dos grups buits") << "Recerca:|Cartera:"
                                         << "Recerca:cercador,fons,gurus,insiders,congres|Operar:terminal|"
                                            "Cartera:avui,cartera,fiscal,perfil,informe|"
                                            "Mercats:mercats,mapa,cripto,mercat,forex,bons,materies,"
                                            "liquidacions,calendari,resultats,setmana";
        QTest::newRow("nomes mercats") << "Mercats:" << registreMobil;
        QTest::newRow("grup inexistent") << "Fantasma:avui" << registreMobil;
        QTest::newRow("grup repetit: el primer guanya")
            << "Operar:terminal,cripto|Operar:avui"
            << "Cartera:avui,cartera,fiscal,perfil,informe|"
               "Mercats:mercats,mapa,mercat,forex,bons,materies,liquidacions,calendari,resultats,setmana|"
               "Recerca:cercador,fons,gurus,insiders,congres|Operar:terminal,cripto";
        QTest::newRow("id a dos grups: el primer lloc guanya")
            << "Recerca:fons,cercador|Cartera:fons,avui"
            << "Recerca:fons,gurus,insiders,congres,cercador|Operar:terminal|"
               "Cartera:avui,cartera,fiscal,perfil,informe|"
               "Mercats:mercats,mapa,cripto,mercat,forex,bons,materies,liquidacions,calendari,resultats,"
               "setmana";
        QTest::newRow("ids desconeguts i duplicats") << "Operar:xyz,terminal,terminal" << registreMobil;
        QTest::newRow("pantalla nova despres del seu vei")
            << "Recerca:congres,fons,cercador"
            << "Cartera:avui,cartera,fiscal,perfil,informe|"
               "Mercats:mercats,mapa,cripto,mercat,forex,bons,materies,liquidacions,calendari,resultats,"
               "setmana|"
               "Recerca:congres,fons,gurus,insiders,cercador|Operar:terminal";
        QTest::newRow("primera pantalla nova va al davant")
            << "Operar:|Recerca:fons,terminal"
            << "Cartera:avui,cartera,fiscal,perfil,informe|"
               "Mercats:mercats,mapa,cripto,mercat,forex,bons,materies,liquidacions,calendari,resultats,"
               "setmana|"
               "Operar:|Recerca:cercador,fons,gurus,insiders,congres,terminal";
        QTest::newRow("grup buidat es queda") << "Cartera:terminal,avui,cartera,fiscal,perfil,informe|Operar:"
                                              << "Cartera:terminal,avui,cartera,fiscal,perfil,informe|"
                                                 "Mercats:mercats,mapa,cripto,mercat,forex,bons,materies,"
                                                 "liquidacions,calendari,resultats,setmana|"
                                                 "Recerca:cercador,fons,gurus,insiders,congres|Operar:";
    }
    void aplicaOrdre()
    {
        QFETCH(QString, ordre);
        QFETCH(QString, esperat);
        const auto o = ordre.isEmpty() ? std::optional<QList<OrdreGrup>>() : ::ordre(ordre);
        const auto r = grupsOrdenats(o);
        QCOMPARE(r.first().titol, QStringLiteral("Avui"));
        QCOMPARE(r.last().titol, QStringLiteral("Configuració"));
        QCOMPARE(movibles(r), esperat);
        // The order a shown sidebar represents gives the same sidebar back.
        QCOMPARE(text(grupsOrdenats(ordreDe(r))), text(r));
    }

    void ordreBuitIDefecte()
    {
        QCOMPARE(text(::aplicaOrdre(grups(registreMobil), QList<OrdreGrup>{})), registreMobil);
        QCOMPARE(ordreDe(grupsOrdenats(std::nullopt)).size(), 4);
        QCOMPARE(ordreDe(grupsOrdenats(std::nullopt)).first(),
            (OrdreGrup{QStringLiteral("Cartera"),
                {QStringLiteral("avui"), QStringLiteral("cartera"), QStringLiteral("fiscal"),
                    QStringLiteral("perfil"), QStringLiteral("informe")}}));
    }

    void mou_data()
    {
        QTest::addColumn<QString>("grups");
        QTest::addColumn<bool>("pecaEsGrup");
        QTest::addColumn<QString>("peca");
        QTest::addColumn<bool>("sobreEsGrup");
        QTest::addColumn<QString>("sobre");
        QTest::addColumn<bool>("abans");
        QTest::addColumn<QString>("esperat");

        const QString g = QStringLiteral("Avui:inici|A:a1,a2|B:b1,b2|C:c1|Configuració:configuracio");
        QTest::newRow("sobre si mateix") << g << false << "a1" << false << "a1" << true << g;
        QTest::newRow("grup sobre si mateix") << g << true << "A" << true << "A" << false << g;
        QTest::newRow("grup abans d'un grup") << g << true << "C" << true << "A" << true
                                              << "Avui:inici|C:c1|A:a1,a2|B:b1,b2|Configuració:configuracio";
        QTest::newRow("grup despres d'un grup")
            << g << true << "A" << true << "B" << false
            << "Avui:inici|B:b1,b2|A:a1,a2|C:c1|Configuració:configuracio";
        QTest::newRow("grup sobre pantalla, abans")
            << g << true << "A" << false << "b1" << true
            << "Avui:inici|B:b1,b2|A:a1,a2|C:c1|Configuració:configuracio";
        QTest::newRow("grup sobre pantalla del seu grup") << g << true << "A" << false << "a2" << true << g;
        QTest::newRow("pantalla abans del segon grup")
            << g << false << "c1" << true << "B" << true
            << "Avui:inici|A:a1,a2,c1|B:b1,b2|C:|Configuració:configuracio";
        QTest::newRow("pantalla abans del primer grup")
            << g << false << "b2" << true << "A" << true
            << "Avui:inici|A:b2,a1,a2|B:b1|C:c1|Configuració:configuracio";
        QTest::newRow("pantalla despres d'un grup")
            << g << false << "a1" << true << "C" << false
            << "Avui:inici|A:a2|B:b1,b2|C:a1,c1|Configuració:configuracio";
        QTest::newRow("pantalla abans d'una pantalla")
            << g << false << "c1" << false << "b2" << true
            << "Avui:inici|A:a1,a2|B:b1,c1,b2|C:|Configuració:configuracio";
        QTest::newRow("pantalla despres d'una pantalla")
            << g << false << "a1" << false << "b2" << false
            << "Avui:inici|A:a2|B:b1,b2,a1|C:c1|Configuració:configuracio";
        QTest::newRow("dins el mateix grup, posicio despres de treure")
            << g << false << "a1" << false << "a2" << false
            << "Avui:inici|A:a2,a1|B:b1,b2|C:c1|Configuració:configuracio";
        QTest::newRow("grup fix no es mou") << g << true << "Avui" << true << "B" << true << g;
        QTest::newRow("sobre grup fix") << g << true << "A" << true << "Configuració" << false << g;
        QTest::newRow("pantalla d'un grup fix") << g << false << "inici" << false << "b1" << true << g;
        QTest::newRow("sobre pantalla d'un grup fix")
            << g << false << "a1" << false << "configuracio" << true << g;
        QTest::newRow("peca desconeguda") << g << false << "zz" << false << "b1" << true << g;
        QTest::newRow("desti desconegut") << g << false << "a1" << true << "Z" << true << g;
    }
    void mou()
    {
        QFETCH(QString, grups);
        QFETCH(bool, pecaEsGrup);
        QFETCH(QString, peca);
        QFETCH(bool, sobreEsGrup);
        QFETCH(QString, sobre);
        QFETCH(bool, abans);
        QFETCH(QString, esperat);
        const auto p = pecaEsGrup ? PecaMenu::grup(peca) : PecaMenu::entrada(peca);
        const auto s = sobreEsGrup ? PecaMenu::grup(sobre) : PecaMenu::entrada(sobre);
        QCOMPARE(text(::mou(p, s, abans, ::grups(grups))), esperat);
    }

    void descodificaOrdre_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("correcte") << QByteArray(R"([{"g":"Cartera","e":["avui"]}])") << true;
        QTest::newRow("llista buida") << QByteArray(R"([{"g":"Cartera","e":[]}])") << true;
        QTest::newRow("falta e") << QByteArray(R"([{"g":"Cartera"}])") << false;
        QTest::newRow("un element dolent") << QByteArray(R"([{"g":"A","e":["x"]},{"g":3,"e":[]}])") << false;
        QTest::newRow("id no text") << QByteArray(R"([{"g":"A","e":["x",2]}])") << false;
    }
    void descodificaOrdre()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        bool ok = true;
        try {
            const auto o = descodificaJson<QList<OrdreGrup>>(json);
            // what is encoded decodes back unchanged
            QCOMPARE(descodificaJson<QList<OrdreGrup>>(QJsonDocument(jsonOrdre(o)).toJson()), o);
        } catch (const ErrorDescodificacio &) {
            ok = false;
        }
        QCOMPARE(ok, valid);
    }
};

QTEST_GUILESS_MAIN(TestRegistrePantalles)
#include "tst_registrepantalles.moc"
