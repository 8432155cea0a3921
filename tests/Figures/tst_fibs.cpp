#include "Comu/PanellProva.h"
#include "Figures/FigureHitTest.h"
#include "Figures/Fibs.h"
#include "Figures/Forques.h"

#include <QTest>

#include <cmath>

namespace {
Figure fibPreus(double a, double b)
{
    return figuraDe(QStringLiteral("fib"), {{0, a}, {60, b}});
}
using Preus = QList<double>;
using Textos = QStringList;
using H = FigureHit;

Preus preusDe(const QList<NivellFib> &n)
{
    Preus r;
    for (const NivellFib &x : n)
        r << x.preu;
    return r;
}
Preus ratiosDe(const GeometriaFib &g)
{
    Preus r;
    for (const NivellGeometria &n : g.nivells)
        r << n.n;
    return r;
}
Textos etiquetesDe(const GeometriaFib &g)
{
    Textos r;
    for (const NivellGeometria &n : g.nivells)
        r << (n.etiqueta ? n.etiqueta->text : QStringLiteral("-"));
    return r;
}
} // namespace

Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(FigureHit)

class TestFibs : public QObject {
    Q_OBJECT
    const ChartTransform m_tr = panellProva();

private Q_SLOTS:
    void nivells_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<Preus>("preus");
        QTest::addColumn<Preus>("ratios");
        Figure f = fibPreus(100, 200);
        QTest::newRow("per defecte") << f << Preus{200, 150, 100} << Preus{0, 0.5, 1};
        f.invers = true;
        QTest::newRow("invers") << f << Preus{100, 150, 200} << Preus{0, 0.5, 1};
        f = fibPreus(100, 200);
        f.nivells = Preus{0.618, 0, 1.618};
        QTest::newRow("ordre propi") << f << Preus{200 - 100 * 0.618, 200, 200 - 100 * 1.618}
                                     << Preus{0.618, 0, 1.618};
        f.nivells = Preus{};
        QTest::newRow("llista buida") << f << Preus{200, 150, 100} << Preus{0, 0.5, 1};
        QTest::newRow("un punt") << figuraDe(QStringLiteral("fib"), {{0, 1}}) << Preus{} << Preus{};
    }
    void nivells()
    {
        QFETCH(Figure, f);
        QFETCH(Preus, preus);
        QFETCH(Preus, ratios);
        const auto n = nivellsFib(f);
        QCOMPARE(preusDe(n), preus);
        Preus r;
        for (const auto &x : n)
            r << x.n;
        QCOMPARE(r, ratios);
    }

    void colors_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("color"); // empty: none
        Figure f = fibPreus(1, 2);
        f.colors = QMap<QString, QString>{{QStringLiteral("0.5"), QStringLiteral("#111111")}};
        QTest::newRow("un color per defecte") << f << 0.5 << QString();
        f.unColor = false;
        QTest::newRow("color propi del nivell") << f << 0.5 << QStringLiteral("#111111");
        QTest::newRow("taula") << f << 0.618 << QStringLiteral("#2fc3ba");
        f.colors = QMap<QString, QString>{{QStringLiteral("0.50"), QStringLiteral("#111111")}};
        QTest::newRow("clau amb zero final no es troba") << f << 0.5 << QStringLiteral("#c98bdb");
        f.color = QStringLiteral("#222222");
        QTest::newRow("color de la figura") << f << 1.272 << QStringLiteral("#222222");
        f.color.reset();
        QTest::newRow("color de reserva") << f << 1.272 << QStringLiteral("#8892a4");
    }
    void colors()
    {
        QFETCH(Figure, f);
        QFETCH(double, n);
        QFETCH(QString, color);
        QCOMPARE(colorNivellFib(f, n).value_or(QString()), color);
    }

    void franges()
    {
        Figure f = fibPreus(100, 200);
        f.nivells = Preus{0, 0.5, 1, 1.272};
        f.unColor = false;
        const auto b = franjesFib(nivellsFib(f));
        QCOMPARE(b.size(), 3);
        QCOMPARE(b[1], (FranjaFib{150, 100, QStringLiteral("#c98bdb")}));
        QCOMPARE(b[2].color, std::optional<QString>(QStringLiteral("#9aa3b2")));
        QCOMPARE(clauNivell(1.0 / 3), QStringLiteral("0.333333"));
        QCOMPARE(clauNivell(NAN), QStringLiteral("·"));
    }

    void etiquetes_data()
    {
        QTest::addColumn<bool>("preus");
        QTest::addColumn<bool>("numeros");
        QTest::addColumn<QString>("text");
        QTest::newRow("tot") << true << true << QStringLiteral("0.500  1.50000");
        QTest::newRow("numeros") << false << true << QStringLiteral("0.500");
        QTest::newRow("preus") << true << false << QStringLiteral("1.50000");
        QTest::newRow("res") << false << false << QString();
    }
    void etiquetes()
    {
        QFETCH(bool, preus);
        QFETCH(bool, numeros);
        QFETCH(QString, text);
        QCOMPARE(etiquetaNivell({0.5, 1.5, {}}, preus, numeros), text);
    }

    void triats()
    {
        Figure t = figuraDe(QStringLiteral("fib_temps"));
        t.nivells = Preus{1, 2};
        QCOMPARE(nivellsTriatsFib(t), (Preus{0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89}));
        t.mena = QStringLiteral("fib_ext");
        QCOMPARE(nivellsTriatsFib(t), (Preus{1, 2}));
        t.mena = QStringLiteral("desconeguda");
        t.nivells.reset();
        QCOMPARE(nivellsTriatsFib(t), fibsDefecte());
    }

    void zonesTemps()
    {
        const Figure f = figuraDe(QStringLiteral("fib_temps"), {puntA(105, 200), puntA(115, 300)});
        const auto g = geometriaFib(f, m_tr);
        QVERIFY(g);
        QList<double> xs;
        for (const auto &n : g->nivells) {
            xs << n.linies.at(0).a.x();
            QCOMPARE(n.linies.at(0).b.y(), 500.0);
            QCOMPARE(n.etiqueta->punt.y(), 14.0);
        }
        QCOMPARE(xs, (Preus{105, 115, 125, 135, 155, 185, 235, 315, 445, 655, 995}));
        QCOMPARE(etiquetesDe(*g).mid(0, 7), (Textos{"0", "1", "2", "3", "5", "8", "13"}));
        // the trend-based zones start at the third anchor, spaced by the first two
        const Figure t
            = figuraDe(QStringLiteral("fib_temps_tendencia"), {puntA(105, 200), puntA(125, 300), puntA(305, 250)});
        const auto gt = geometriaFib(t, m_tr);
        QCOMPARE(gt->nivells.at(3).linies.at(0).a.x(), 305.0 + 20);
    }

    void extensio_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<double>("xIni");
        QTest::addColumn<double>("xFi");
        const Figure f = figuraDe(QStringLiteral("fib_ext"), {puntA(105, 300), puntA(225, 200), puntA(305, 250)});
        QTest::newRow("sense estendre") << f << 305.0 << 425.0;
        Figure e = f;
        e.esquerra = true;
        QTest::newRow("esquerra") << e << 0.0 << 425.0;
        e = f;
        e.dreta = true;
        QTest::newRow("dreta") << e << 305.0 << 1000.0;
        e = f;
        e.prolonga = QStringLiteral("dreta");
        QTest::newRow("prolonga") << e << 305.0 << 1000.0;
    }
    void extensio()
    {
        QFETCH(Figure, f);
        QFETCH(double, xIni);
        QFETCH(double, xFi);
        const auto g = geometriaFib(f, m_tr);
        QVERIFY(g && !g->nivells.isEmpty());
        for (const auto &n : g->nivells) {
            QCOMPARE(n.linies.at(0).a.x(), xIni);
            QCOMPARE(n.linies.at(0).b.x(), xFi);
        }
    }

    void extensioPreus()
    {
        Figure f = figuraDe(QStringLiteral("fib_ext"), {{0, 10}, {600, 20}, {1200, 15}});
        f.nivells = Preus{0, 1};
        auto g = geometriaFib(f, m_tr);
        QCOMPARE(g->nivells.at(0).linies.at(0).a.y(), m_tr.y(15));
        QCOMPARE(g->nivells.at(1).linies.at(0).a.y(), m_tr.y(25));
        QCOMPARE(etiquetesDe(*g), (Textos{"0.000  15.0000", "1.000  25.0000"}));
        f.invers = true;
        f.preus = false;
        g = geometriaFib(f, m_tr);
        QCOMPARE(g->nivells.at(1).linies.at(0).a.y(), m_tr.y(5));
        QCOMPARE(etiquetesDe(*g), (Textos{"0.000", "1.000"}));
        f.numeros = false;
        QCOMPARE(etiquetesDe(*geometriaFib(f, m_tr)), (Textos{"-", "-"}));
        // still being placed: the guide and the handles only
        f.p.removeLast();
        g = geometriaFib(f, m_tr);
        QVERIFY(g->nivells.isEmpty());
        QCOMPARE(g->guia.size(), 1);
        QCOMPARE(g->nanses.size(), 2);
    }

    void canalFib()
    {
        // base line vertical: no extension, offset from P0's height
        Figure f = figuraDe(QStringLiteral("fib_canal"), {puntA(105, 300), puntA(105, 200), puntA(205, 250)});
        f.dreta = true;
        f.nivells = Preus{1};
        const auto g = geometriaFib(f, m_tr);
        QCOMPARE(g->nivells.at(0).linies.at(0), (SegmentPx{{105, 250}, {105, 150}}));
    }

    void ventalls()
    {
        Figure f = figuraDe(QStringLiteral("fib_ventall"), {puntA(105, 300), puntA(105, 200)});
        auto g = geometriaFib(f, m_tr);
        QVERIFY(!ratiosDe(*g).contains(0)); // its target is P0 itself
        QCOMPARE(ratiosDe(*g).size(), 6);
        QCOMPARE(g->guia.size(), 4);
    }

    void cerclesIFalca()
    {
        Figure c = figuraDe(QStringLiteral("fib_cercles"), {puntA(505, 250), puntA(605, 250)});
        c.nivells = Preus{0, 0.5, 1};
        c.ombra = 20;
        auto g = geometriaFib(c, m_tr);
        QCOMPARE(ratiosDe(*g), (Preus{0.5, 1}));
        QCOMPARE(g->nivells.at(0).linies.size(), 48);
        QCOMPARE(g->bandes.size(), 1);
        c.ombra = 0;
        QVERIFY(geometriaFib(c, m_tr)->bandes.isEmpty());

        Figure w = figuraDe(QStringLiteral("fib_falca"), {puntA(505, 250), puntA(605, 250), puntA(505, 150)});
        w.nivells = Preus{1, 0.5, 1};
        g = geometriaFib(w, m_tr);
        QCOMPARE(g->nivells.size(), 3);
        const auto costats = [](const NivellGeometria &n) { return n.linies.size() - 12; };
        QCOMPARE(costats(g->nivells.at(0)), 2); // a quarter turn is 12 segments, then the sides
        QCOMPARE(costats(g->nivells.at(2)), 0);
        QCOMPARE(g->nivells.at(0).linies.last().b, QPointF(505, 150));
    }

    void espiral()
    {
        const Figure s = figuraDe(QStringLiteral("fib_espiral"), {puntA(505, 250), puntA(605, 250)});
        const auto g = geometriaFib(s, m_tr);
        QCOMPARE(g->nivells.size(), 1);
        bool perP1 = false;
        for (const SegmentPx &sg : g->nivells.at(0).linies) {
            perP1 = perP1 || distancia(sg.a, {605, 250}) < 1e-9;
            QVERIFY(distancia(sg.a, {505, 250}) >= 2 - 1e-9);
            QVERIFY(distancia(sg.b, {505, 250}) <= 2 * 1500 + 1e-9);
        }
        QVERIFY(perP1);
        QCOMPARE(g->nanses.size(), 2);
    }

    void forques()
    {
        Figure f = figuraDe(QStringLiteral("forca"), {puntA(105, 250), puntA(305, 150)});
        auto g = geometriaForca(f, m_tr);
        QVERIFY(g->nivells.isEmpty());
        QCOMPARE(g->guia, (QList<SegmentPx>{{{105, 250}, {305, 150}}}));
        f.p << puntA(305, 350);
        g = geometriaForca(f, m_tr);
        QCOMPARE(ratiosDe(*g), (Preus{0, 0.5, 0.5, 1, 1}));
        QCOMPARE(etiquetesDe(*g), (Textos{"-", "0.500", "0.500", "1.000", "1.000"}));
        QCOMPARE(g->nivells.at(3).linies.at(0).a, QPointF(305, 150));
        QCOMPARE(g->nivells.at(3).etiqueta->punt, QPointF(309, 147));
        QCOMPARE(g->nivells.at(0).linies.at(0).b, QPointF(1000, 250)); // the median to the edge
        f.nivells = Preus{1, 0.25, 0.5};
        QCOMPARE(ratiosDe(*geometriaForca(f, m_tr)), (Preus{0, 0.25, 0.25, 0.5, 0.5, 1, 1}));
        f.numeros = false;
        QCOMPARE(etiquetesDe(*geometriaForca(f, m_tr)).count(QStringLiteral("-")), 7);

        Figure s = f;
        s.mena = QStringLiteral("forca_schiff");
        QCOMPARE(geometriaForca(s, m_tr)->nivells.at(0).linies.at(0).a, QPointF(105, 200));
        s.mena = QStringLiteral("forca_schiff_mod");
        QCOMPARE(geometriaForca(s, m_tr)->nivells.at(0).linies.at(0).a, QPointF(205, 200));
        s.mena = QStringLiteral("forca_interior");
        g = geometriaForca(s, m_tr);
        QCOMPARE(etiquetesDe(*g), (Textos{"-", "-", "-"}));
        QCOMPARE(g->nivells.at(1).linies.at(0).a, QPointF(205, 200));
    }

    void gann()
    {
        Figure v = figuraDe(QStringLiteral("gann_ventall"), {puntA(105, 400), puntA(205, 300)});
        v.nivells = Preus{1};
        auto g = geometriaForca(v, m_tr);
        QCOMPARE(etiquetesDe(*g), (Textos{"1x8", "1x4", "1x3", "1x2", "1x1", "2x1", "3x1", "4x1", "8x1"}));
        QVERIFY(g->guia.isEmpty());

        Figure fix = figuraDe(QStringLiteral("gann_quadrat_fix"), {puntA(105, 300), puntA(205, 260)});
        g = geometriaForca(fix, m_tr);
        QCOMPARE(g->guia, (QList<SegmentPx>{{{105, 300}, {205, 260}}}));
        QCOMPARE(g->nivells.at(8).linies.at(0), (SegmentPx{{105, 200}, {205, 200}})); // ratio 1, price line
        QCOMPARE(g->nanses, (QList<QPointF>{{105, 300}, {205, 260}}));
        fix.ombra = 10;
        fix.mena = QStringLiteral("gann_quadrat");
        fix.nivells = Preus{0.5};
        g = geometriaForca(fix, m_tr);
        QCOMPARE(g->nivells.size(), 10 + 5);
        QCOMPARE(g->bandes.size(), 4);

        Figure c = figuraDe(QStringLiteral("gann_caixa"), {puntA(105, 300), puntA(205, 200)});
        c.ombra = 10;
        g = geometriaForca(c, m_tr);
        QCOMPARE(g->nivells.size(), 14);
        QCOMPARE(g->bandes.size(), 12);
        QCOMPARE(g->guia.size(), 2);
        QCOMPARE(g->nivells.at(3).etiqueta->punt, QPointF(105 + 25 + 4, 300 + 12)); // 0.25 time line
    }

    void rotols_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<double>("n");
        QTest::addColumn<QString>("nom");
        QTest::newRow("2x1") << "gann_ventall" << 0.5 << "2x1";
        QTest::newRow("3x1") << "gann_ventall" << 1.0 / 3 << "3x1";
        QTest::newRow("fora de la llista") << "gann_ventall" << 0.3 << "0.3";
        QTest::newRow("forca") << "forca" << 0.5 << "0.5";
    }
    void rotols()
    {
        QFETCH(QString, mena);
        QFETCH(double, n);
        QFETCH(QString, nom);
        QCOMPARE(rotolNivellForca(mena, n), nom);
    }

    void menesDeNivells()
    {
        QVERIFY(esMenaDeNivells(QStringLiteral("fib_ext")));
        QVERIFY(esMenaDeNivells(QStringLiteral("forca")));
        QVERIFY(esMenaDeNivells(QStringLiteral("gann_ventall")));
        QVERIFY(!esMenaDeNivells(QStringLiteral("fib")));
        QVERIFY(!esMenaDeNivells(QStringLiteral("canal")));
    }

    // The pointer meets what is drawn: a level, a guide, nothing between.
    void hitTests_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<FigureHit>("esperat");
        const Figure fib = figuraDe(QStringLiteral("fib"), {puntA(105, 300), puntA(305, 200)});
        QTest::newRow("fib al nivell 0.5") << fib << QPointF(200, 256) << false << H::body();
        QTest::newRow("fib entre nivells") << fib << QPointF(200, 225) << false << H::none();
        QTest::newRow("fib fora del tram") << fib << QPointF(400, 250) << false << H::none();
        Figure fibD = fib;
        fibD.dreta = true;
        QTest::newRow("fib estesa") << fibD << QPointF(900, 250) << false << H::body();
        QTest::newRow("fib nansa") << fib << QPointF(303, 202) << true << H::handle(1);
        const Figure temps = figuraDe(QStringLiteral("fib_temps"), {puntA(105, 200), puntA(115, 300)});
        QTest::newRow("zones de temps") << temps << QPointF(158, 20) << false << H::body();
        QTest::newRow("entre zones") << temps << QPointF(170, 20) << false << H::none();
        const Figure forca = figuraDe(QStringLiteral("forca"), {puntA(105, 250), puntA(305, 150), puntA(305, 350)});
        QTest::newRow("forca mediana") << forca << QPointF(700, 253) << false << H::body();
        QTest::newRow("forca guia") << forca << QPointF(308, 250) << false << H::body();
        QTest::newRow("forca buit") << forca << QPointF(700, 220) << false << H::none();
        QTest::newRow("forca nansa 2") << forca << QPointF(305, 345) << true << H::handle(2);
        const Figure ventall = figuraDe(QStringLiteral("gann_ventall"), {puntA(105, 400), puntA(205, 300)});
        QTest::newRow("ventall 1x1") << ventall << QPointF(255, 250) << false << H::body();
        const Figure cercles = figuraDe(QStringLiteral("fib_cercles"), {puntA(505, 250), puntA(605, 250)});
        QTest::newRow("cercle 1") << cercles << QPointF(505, 151) << false << H::body();
        QTest::newRow("dins del cercle") << cercles << QPointF(505, 230) << false << H::none();
    }
    void hitTests()
    {
        QFETCH(Figure, f);
        QFETCH(QPointF, p);
        QFETCH(bool, triada);
        QFETCH(FigureHit, esperat);
        QCOMPARE(hitTest(f, p, m_tr, triada), esperat);
    }
};

QTEST_GUILESS_MAIN(TestFibs)
#include "tst_fibs.moc"
