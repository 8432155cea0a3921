#include "Comu/PanellProva.h"
#include "Figures/Figure.h"
#include "Figures/Geometria.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
bool prop(QPointF u, QPointF v)
{
    return std::abs(u.x() - v.x()) < 1e-9 && std::abs(u.y() - v.y()) < 1e-9;
}
const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestGeometria : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void puntsEnPixels()
    {
        const ChartTransform tr = panellProva();
        const auto px = ::puntsEnPixels(figuraDe(QStringLiteral("tendencia"), {{0, 100}, {60, 0}}), tr);
        QVERIFY(px);
        QCOMPARE(*px, (QList<QPointF>{{5, 0}, {15, 500}}));
        // one point without x: the whole drawing has no pixels
        QVERIFY(!::puntsEnPixels(figuraDe(QStringLiteral("tendencia"), {{0, 1}, {NaN, 1}}), tr));
        QCOMPARE(::puntsEnPixels(figuraDe(QStringLiteral("tendencia"), {}), tr), QList<QPointF>());
    }

    void recta45_data()
    {
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<QPointF>("esperat");
        const double r = 100;
        auto polar = [&](double graus) {
            const double a = graus * M_PI / 180;
            return QPointF(r * std::cos(a), r * std::sin(a));
        };
        QTest::newRow("30 graus avall") << polar(30) << polar(45);
        QTest::newRow("20 graus") << polar(20) << polar(0);
        QTest::newRow("-30 graus") << polar(-30) << polar(-45);
        QTest::newRow("170 graus") << polar(170) << polar(180);
        QTest::newRow("coincident") << QPointF(0, 0) << QPointF(0, 0);
    }
    void recta45()
    {
        QFETCH(QPointF, b);
        QFETCH(QPointF, esperat);
        const QPointF r = ::recta45({0, 0}, b);
        QVERIFY2(std::abs(r.x() - esperat.x()) < 1e-9 && std::abs(r.y() - esperat.y()) < 1e-9,
            qPrintable(QStringLiteral("%1,%2").arg(r.x()).arg(r.y())));
    }

    void eixos()
    {
        const auto e0 = ::eix({{3, 3}, {3, 3}});
        QVERIFY(e0);
        QCOMPARE(e0->rx, 0.5);
        QCOMPARE(e0->ry, 0.5);
        QCOMPARE(e0->angle, 0.0);
        const auto e2 = ::eix({{0, 0}, {100, 0}});
        QCOMPARE(e2->rx, 50.0);
        QCOMPARE(e2->ry, 7.5);
        const auto e3 = ::eix({{0, 0}, {0, 100}, {-20, 50}});
        QCOMPARE(e3->ry, 20.0);
        QVERIFY(prop(::rotacioInversa({0, 80}, *e3), {30, 0}));
        QVERIFY(!::eix({{1, 1}}));
        // the cross-radius handle sits on the third point's side
        QVERIFY(prop(*::nansaRadiPetit({{0, 0}, {0, 100}, {-20, 50}}), {-20, 50}));
        QVERIFY(prop(*::nansaRadiPetit({{0, 0}, {0, 100}, {30, 70}}), {30, 50}));
        QVERIFY(!::nansaRadiPetit({{0, 0}, {0, 100}}));
    }

    void distancies()
    {
        const QList<QPointF> triangle{{0, 0}, {10, 0}, {0, 10}};
        QCOMPARE(
            ::distanciaAPolilinia({6, 6}, triangle, true), ::distanciaASegment({6, 6}, {10, 0}, {0, 10}));
        QCOMPARE(::distanciaAPolilinia({-3, 5}, triangle, false), 4 * std::sqrt(2.0));
        QCOMPARE(::distanciaAPolilinia({-3, 5}, triangle, true), 3.0);
        QCOMPARE(::distanciaAPolilinia({1, 1}, {}, true), std::numeric_limits<double>::infinity());
        QCOMPARE(::distanciaAPolilinia({3, 4}, {{0, 0}}, false), 5.0);
        QCOMPARE(::distanciaASegment({3, 4}, {0, 0}, {0, 0}), 5.0);
        QCOMPARE(::distanciaASegment({20, 3}, {0, 0}, {10, 0}), std::hypot(10, 3));
    }

    void poligon_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("dins");
        QTest::newRow("centre") << QPointF(5, 5) << true;
        QTest::newRow("vora de dalt") << QPointF(5, 0) << true;
        QTest::newRow("vora de baix") << QPointF(5, 10) << false;
        QTest::newRow("fora") << QPointF(11, 5) << false;
    }
    void poligon()
    {
        QFETCH(QPointF, p);
        QFETCH(bool, dins);
        QCOMPARE(::dinsPoligon(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), dins);
        QVERIFY(!::dinsPoligon(p, {}));
    }

    void prolongacio_data()
    {
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<QString>("prolonga");
        QTest::addColumn<QPointF>("a2");
        QTest::addColumn<QPointF>("b2");
        // pane 100 × 50: K is 150 long
        QTest::newRow("no") << QPointF(10, 10) << QPointF(20, 10) << "no" << QPointF(10, 10)
                            << QPointF(20, 10);
        QTest::newRow("totes vertical")
            << QPointF(10, 10) << QPointF(10, 20) << "totes" << QPointF(10, -140) << QPointF(10, 170);
        QTest::newRow("dreta de dreta a esquerra")
            << QPointF(50, 10) << QPointF(40, 10) << "dreta" << QPointF(50, 10) << QPointF(-110, 10);
        QTest::newRow("esquerra") << QPointF(10, 10) << QPointF(20, 10) << "esquerra" << QPointF(-140, 10)
                                  << QPointF(20, 10);
        QTest::newRow("coincidents") << QPointF(1, 1) << QPointF(1, 1) << "totes" << QPointF(1, 1)
                                     << QPointF(1, 1);
        QTest::newRow("text desconegut")
            << QPointF(1, 1) << QPointF(2, 1) << "xx" << QPointF(1, 1) << QPointF(2, 1);
    }
    void prolongacio()
    {
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(QString, prolonga);
        QFETCH(QPointF, a2);
        QFETCH(QPointF, b2);
        const auto [ra, rb] = ::retallaRecta(a, b, QRectF(0, 0, 100, 50), prolonga);
        QVERIFY(prop(ra, a2));
        QVERIFY(prop(rb, b2));
    }

    void nansesDeCaixa()
    {
        // equal x: the first point holds the minimum, the second the maximum
        const auto n = ::nansesDeCaixa({5, 0}, {5, 10});
        QCOMPARE(n.size(), 8);
        QCOMPARE(n[0], (NansaCaixa{{5, 0}, 0, 0, false}));
        QCOMPARE(n[2], (NansaCaixa{{5, 0}, 1, 0, false}));
        QCOMPARE(n[1], (NansaCaixa{{5, 0}, -1, 0, true}));
        QCOMPARE(n[7], (NansaCaixa{{5, 10}, 1, 1, false}));
        // corners given bottom-right first
        const auto m = ::nansesDeCaixa({20, 30}, {0, 10});
        QCOMPARE(m[0], (NansaCaixa{{0, 10}, 1, 1, false}));
        QCOMPARE(m[4], (NansaCaixa{{20, 20}, 0, -1, true}));
        QCOMPARE(m[6], (NansaCaixa{{10, 30}, -1, 0, true}));
    }

    void ancoratgeText_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QList<FigurePoint>>("punts");
        QTest::addColumn<QString>("textH");
        QTest::addColumn<QString>("textOn");
        QTest::addColumn<QPointF>("esperat");
        QTest::newRow("horitzontal al centre") << "horitzontal" << QList<FigurePoint>{puntA(305, 100)}
                                               << "centre" << QString() << QPointF(500, 100);
        QTest::newRow("semirecta des de 205") << "ray_horitzontal" << QList<FigurePoint>{puntA(205, 100)}
                                              << "centre" << QString() << QPointF(602.5, 100);
        QTest::newRow("semirecta fora per l'esquerra")
            << "ray_horitzontal" << QList<FigurePoint>{puntA(-95, 100)} << "dreta" << QString()
            << QPointF(1000, 100);
        QTest::newRow("caixa a baix sense alineacio")
            << "rectangle" << QList<FigurePoint>{puntA(105, 100), puntA(55, 300)} << QString() << "baix"
            << QPointF(55, 300);
        QTest::newRow("caixa al mig a la dreta")
            << "rectangle" << QList<FigurePoint>{puntA(105, 100), puntA(55, 300)} << "dreta"
            << "mig" << QPointF(105, 200);
        QTest::newRow("linia sense alineacio")
            << "tendencia" << QList<FigurePoint>{puntA(105, 100), puntA(55, 300)} << QString() << "baix"
            << QPointF(105, 100);
        QTest::newRow("linia a l'esquerra")
            << "tendencia" << QList<FigurePoint>{puntA(105, 100), puntA(55, 300)} << "esquerra" << QString()
            << QPointF(55, 300);
    }
    void ancoratgeText()
    {
        QFETCH(QString, mena);
        QFETCH(QList<FigurePoint>, punts);
        QFETCH(QString, textH);
        QFETCH(QString, textOn);
        QFETCH(QPointF, esperat);
        Figure f = figuraDe(mena, punts);
        if (!textH.isNull())
            f.textH = textH;
        if (!textOn.isNull())
            f.textOn = textOn;
        const auto r = ::ancoratgeTextFigura(f, panellProva());
        QVERIFY(r);
        QVERIFY2(prop(*r, esperat), qPrintable(QStringLiteral("%1,%2").arg(r->x()).arg(r->y())));
    }

    void midaText()
    {
        QCOMPARE(::midaText(QStringLiteral("abcd\nab"), 10), QSizeF(24, 26));
        // characters as the user sees them: a flag and a combining accent count once
        QCOMPARE(::midaText(QStringLiteral("\U0001F1EA\U0001F1F8e\u0301"), 10), QSizeF(12, 13));
        QCOMPARE(::midaText(QString(), 10), QSizeF(0, 13));
    }
};

QTEST_GUILESS_MAIN(TestGeometria)
#include "tst_geometria.moc"
