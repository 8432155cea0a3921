#include "Comu/PanellProva.h"
#include "Figures/Figure.h"
#include "Figures/Menes.h"

#include <QTest>

class TestMenes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void totalsDeTrets()
    {
        const auto &t = menes();
        QCOMPARE(t.size(), 87);
        QStringList linies, caixes, tancades, lliures, prolongades;
        QMap<int, int> perPunts;
        for (auto it = t.begin(); it != t.end(); ++it) {
            if (it->esLinia)
                linies << it.key();
            if (it->esCaixa)
                caixes << it.key();
            if (it->esTancada)
                tancades << it.key();
            if (it->lliure)
                lliures << it.key();
            if (it->prolongaImplicit)
                prolongades << it.key() + QLatin1Char('=') + *it->prolongaImplicit;
            ++perPunts[it->punts];
        }
        for (QStringList *l : {&linies, &caixes, &tancades, &lliures, &prolongades})
            l->sort();
        QCOMPARE(linies,
            (QStringList{"angle_tendencia", "fletxa", "linia_estesa", "linia_info", "ray", "tendencia"}));
        QCOMPARE(caixes, (QStringList{"imatge", "mesura", "mesura_data", "mesura_preu", "rectangle"}));
        QCOMPARE(tancades,
            (QStringList{"cercle", "curt", "ellipse", "llarg", "poligonal", "rectangle", "rectangle_girat",
                "triangle"}));
        QCOMPARE(lliures, (QStringList{"fluorescent", "pinzell"}));
        QCOMPARE(prolongades, (QStringList{"linia_estesa=totes", "ray=dreta"}));
        QCOMPARE(
            perPunts, (QMap<int, int>{{0, 5}, {1, 20}, {2, 32}, {3, 18}, {4, 5}, {5, 2}, {6, 3}, {7, 2}}));
        QCOMPARE(mena(QStringLiteral("Tendencia")), nullptr);
        QCOMPARE(mena(QStringLiteral("hch"))->punts, 7);
        QCOMPARE(mena(QStringLiteral("emoji"))->punts, 1);
        QCOMPARE(menesAmbRectaAB().size(), 12);
        for (const QString &c : menesAmbRectaAB())
            QVERIFY2(menes().contains(c), qPrintable(c));
    }

    void recta45_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<bool>("admet");
        QTest::newRow("tendencia") << "tendencia" << true;
        QTest::newRow("angle_tendencia") << "angle_tendencia" << true;
        QTest::newRow("canal") << "canal" << true;
        QTest::newRow("forca") << "forca" << true;
        QTest::newRow("rectangle") << "rectangle" << false;
        QTest::newRow("fib") << "fib" << false;
        QTest::newRow("fib_temps") << "fib_temps" << false;
        QTest::newRow("horitzontal") << "horitzontal" << false;
        QTest::newRow("desconeguda") << "zzz" << false;
    }
    void recta45()
    {
        QFETCH(QString, codi);
        QFETCH(bool, admet);
        QCOMPARE(admetRecta45(codi), admet);
    }

    void prolonga_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("propia"); // null: absent
        QTest::addColumn<QString>("efectiva");
        QTest::newRow("ray amb no") << "ray"
                                    << "no"
                                    << "dreta";
        QTest::newRow("ray sense") << "ray" << QString() << "dreta";
        QTest::newRow("estesa") << "linia_estesa"
                                << "esquerra"
                                << "totes";
        QTest::newRow("tendencia sense") << "tendencia" << QString() << "no";
        QTest::newRow("tendencia esquerra") << "tendencia"
                                            << "esquerra"
                                            << "esquerra";
        QTest::newRow("desconeguda amb") << "zzz"
                                         << "dreta"
                                         << "dreta";
        QTest::newRow("desconeguda sense") << "zzz" << QString() << "no";
        QTest::newRow("text buit es guarda") << "tendencia"
                                             << ""
                                             << "";
    }
    void prolonga()
    {
        QFETCH(QString, codi);
        QFETCH(QString, propia);
        QFETCH(QString, efectiva);
        Figure f = figuraDe(codi);
        if (!propia.isNull())
            f.prolonga = propia;
        QCOMPARE(prolongaDe(f), efectiva);
    }

    void tancada()
    {
        QVERIFY(figuraDe(QStringLiteral("rectangle")).esTancada());
        QVERIFY(!figuraDe(QStringLiteral("tendencia")).esTancada());
        QVERIFY(!figuraDe(QStringLiteral("zzz")).esTancada());
        Figure p = figuraDe(QStringLiteral("poligonal"));
        QVERIFY(!p.esTancada());
        p.tancat = false;
        QVERIFY(!p.esTancada());
        p.tancat = true;
        QVERIFY(p.esTancada());
    }

    void filtre_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QList<FigurePoint>>("punts");
        QTest::addColumn<bool>("queda");
        const FigurePoint a{1, 10}, b{2, 10}, c{3, 11};
        QTest::newRow("linia de punts iguals") << "tendencia" << QList<FigurePoint>{a, a} << false;
        QTest::newRow("linia que canvia el temps") << "tendencia" << QList<FigurePoint>{a, b} << true;
        QTest::newRow("linia d'un punt") << "tendencia" << QList<FigurePoint>{a} << true;
        QTest::newRow("tres punts iguals") << "triangle" << QList<FigurePoint>{a, a, a} << true;
        QTest::newRow("pinzell de 2") << "pinzell" << QList<FigurePoint>{a, b} << false;
        QTest::newRow("pinzell de 3") << "pinzell" << QList<FigurePoint>{a, b, c} << true;
        QTest::newRow("fluorescent d'1") << "fluorescent" << QList<FigurePoint>{a} << true;
        QTest::newRow("fluorescent buit") << "fluorescent" << QList<FigurePoint>{} << false;
        QTest::newRow("desconeguda de punts iguals") << "zzz" << QList<FigurePoint>{a, a} << true;
    }
    void filtre()
    {
        QFETCH(QString, codi);
        QFETCH(QList<FigurePoint>, punts);
        QFETCH(bool, queda);
        const Figure abans = figuraDe(QStringLiteral("cercle"), {{0, 1}, {5, 2}});
        const Figure despres = figuraDe(QStringLiteral("text"), {{9, 9}});
        const QList<Figure> r = filtraDegenerades({abans, figuraDe(codi, punts), despres});
        QCOMPARE(r.size(), queda ? 3 : 2);
        QCOMPARE(r.first(), abans);
        QCOMPARE(r.last(), despres);
    }
};

QTEST_GUILESS_MAIN(TestMenes)
#include "tst_menes.moc"
