#include "Comu/PanellProva.h"
#include "Figures/Canals.h"
#include "Figures/FigureHitTest.h"

#include <QTest>

#include <cmath>

namespace {
using Valors = QList<double>;
using H = FigureHit;

// Three candles whose closes are given, one minute apart from time 0.
ChartTransform tresEspelmes(const Valors &tancaments)
{
    QList<Candle> c;
    for (int i = 0; i < tancaments.size(); ++i)
        c.append(Candle{qint64(i) * 60, tancaments[i], tancaments[i], tancaments[i], tancaments[i], 1});
    return panellProva(c);
}
} // namespace

Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(FigureHit)

class TestCanals : public QObject {
    Q_OBJECT
    const ChartTransform m_tr = panellProva();

private Q_SLOTS:
    void regressio_data()
    {
        QTest::addColumn<Valors>("tancaments");
        QTest::addColumn<double>("pendent");
        QTest::addColumn<double>("origen");
        QTest::addColumn<double>("sigma");
        QTest::newRow("recta") << Valors{1, 2, 3} << 1.0 << 1.0 << 0.0;
        QTest::newRow("amb residus") << Valors{1, 3, 2} << 0.5 << 1.5 << std::sqrt(0.5);
    }
    void regressio()
    {
        QFETCH(Valors, tancaments);
        QFETCH(double, pendent);
        QFETCH(double, origen);
        QFETCH(double, sigma);
        const auto r = regressioLineal(tancaments);
        QVERIFY(r);
        QVERIFY(std::abs(r->pendent - pendent) < 1e-12);
        QVERIFY(std::abs(r->origen - origen) < 1e-12);
        QVERIFY(std::abs(r->sigma - sigma) < 1e-12);
        QVERIFY(!regressioLineal({4}));
    }

    void canalRegressio()
    {
        const ChartTransform tr = tresEspelmes({1, 3, 2});
        Figure f = figuraDe(QStringLiteral("regressio"), {{0, 50}, {120, 50}});
        auto g = geometriaCanal(f, tr);
        QVERIFY(g);
        const double d = 2 * std::sqrt(0.5);
        const auto x0 = *tr.x(0), x2 = *tr.x(120);
        QCOMPARE(g->linies.at(0), (SegmentPx{{x0, tr.y(1.5)}, {x2, tr.y(2.5)}}));
        QCOMPARE(g->linies.at(1), (SegmentPx{{x0, tr.y(1.5 + d)}, {x2, tr.y(2.5 + d)}}));
        QCOMPARE(g->nanses, (QList<QPointF>{g->linies.at(0).a, g->linies.at(0).b}));
        QVERIFY(g->ple);
        f.desviacio = 1;
        QCOMPARE(geometriaCanal(f, tr)->linies.at(2).a.y(), tr.y(1.5 - std::sqrt(0.5)));
        // anchors right to left: same lines, handles swapped
        std::swap(f.p[0], f.p[1]);
        const auto h = geometriaCanal(f, tr);
        QCOMPARE(h->linies.at(0), g->linies.at(0));
        QCOMPARE(h->nanses, (QList<QPointF>{g->linies.at(0).b, g->linies.at(0).a}));
        f.ompliment = 0;
        QVERIFY(!geometriaCanal(f, tr)->ple);
        // one candle inside the span: nothing
        f.p = {{50, 1}, {70, 1}};
        QVERIFY(!geometriaCanal(f, tr));
        f.p = {{10, 1}, {20, 1}};
        QVERIFY(!geometriaCanal(f, tr));
    }

    // A fit kept from an earlier frame never outlives a change of the candles.
    void regressioDespresDeCanviar()
    {
        const Figure f = figuraDe(QStringLiteral("regressio"), {{0, 50}, {120, 50}});
        const ChartTransform a = tresEspelmes({1, 2, 3});
        QCOMPARE(geometriaCanal(f, a)->linies.at(0).b.y(), a.y(3));
        const ChartTransform b = tresEspelmes({1, 2, 6});
        QCOMPARE(geometriaCanal(f, b)->linies.at(0).b.y(), b.y(5.5));
        QCOMPARE(geometriaCanal(f, a)->linies.at(0).b.y(), a.y(3));
    }

    void angles_data()
    {
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<QString>("angle");
        QTest::newRow("amunt") << QPointF(305, 100) << QStringLiteral("45.0°");
        QTest::newRow("avall") << QPointF(305, 300) << QStringLiteral("−45.0°");
        QTest::newRow("gairebé pla, avall") << QPointF(305, 200.05) << QStringLiteral("0.0°");
        QTest::newRow("enrere") << QPointF(105, 200) << QStringLiteral("180.0°");
    }
    void angles()
    {
        QFETCH(QPointF, p1);
        QFETCH(QString, angle);
        const Figure f = figuraDe(QStringLiteral("linia_info"), {puntA(205, 200), puntA(p1.x(), p1.y())});
        const auto g = geometriaCanal(f, m_tr);
        QVERIFY(g->etiqueta->text.endsWith(QStringLiteral(" · ") + angle));
        QCOMPARE(g->etiqueta->punt, p1 + QPointF(8, 0));
        const Figure a = figuraDe(QStringLiteral("angle_tendencia"), f.p);
        QCOMPARE(geometriaCanal(a, m_tr)->etiqueta->text, angle);
        QCOMPARE(geometriaCanal(a, m_tr)->linies.size(), 2 + 16);
    }

    void angleNul()
    {
        const Figure a = figuraDe(QStringLiteral("angle_tendencia"), {puntA(205, 200), puntA(205, 200)});
        const auto g = geometriaCanal(a, m_tr);
        QCOMPARE(g->linies.at(1), (SegmentPx{{205, 200}, {205, 200}}));
        QCOMPARE(g->linies.last().b, QPointF(229, 200));
        QCOMPARE(g->etiqueta, (EtiquetaCanal{QStringLiteral("0.0°"), {237, 200}}));
    }

    void mig_data()
    {
        QTest::addColumn<AnyCodableValue>("valor");
        QTest::addColumn<bool>("discontinua");
        QTest::newRow("fals") << AnyCodableValue(false) << false;
        QTest::newRow("zero") << AnyCodableValue(0) << false;
        QTest::newRow("cert") << AnyCodableValue(true) << true;
        QTest::newRow("u") << AnyCodableValue(1) << true;
        QTest::newRow("text") << AnyCodableValue(QStringLiteral("no")) << true;
    }
    void mig()
    {
        QFETCH(AnyCodableValue, valor);
        QFETCH(bool, discontinua);
        Figure f = figuraDe(QStringLiteral("canal"), {puntA(105, 200), puntA(305, 100), puntA(205, 250)});
        f.extra.insert(QStringLiteral("mig"), valor);
        QCOMPARE(geometriaCanal(f, m_tr)->discontinues.size(), discontinua ? 1 : 0);
    }

    void canals_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<SegmentPx>("segona");
        // base from (105, 200) to (305, 100), third anchor at (205, 250)
        QTest::newRow("canal") << "canal" << SegmentPx{{105, 300}, {305, 200}};
        QTest::newRow("sostre pla") << "sostre_pla" << SegmentPx{{105, 250}, {305, 250}};
        QTest::newRow("disjunt") << "canal_disjunt" << SegmentPx{{105, 250}, {305, 350}};
    }
    void canals()
    {
        QFETCH(QString, mena);
        QFETCH(SegmentPx, segona);
        Figure f = figuraDe(mena, {puntA(105, 200), puntA(305, 100)});
        auto g = geometriaCanal(f, m_tr);
        QCOMPARE(g->linies.size(), 1);
        QVERIFY(!g->ple);
        f.p << puntA(205, 250);
        g = geometriaCanal(f, m_tr);
        QCOMPARE(g->linies.at(1), segona);
        QVERIFY(g->ple);
        QCOMPARE(hitTest(f, (segona.a + segona.b) / 2 + QPointF(0, 5), m_tr, false), H::body());
        QCOMPARE(hitTest(f, {600, 450}, m_tr, false), H::none());
        f.ompliment = 0;
        QVERIFY(!geometriaCanal(f, m_tr)->ple);
    }

    void canalVertical()
    {
        const Figure f = figuraDe(QStringLiteral("canal"), {puntA(105, 200), puntA(105, 100), puntA(205, 250)});
        QCOMPARE(geometriaCanal(f, m_tr)->linies.at(1), (SegmentPx{{105, 250}, {105, 150}}));
    }

    void hitTests_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<FigureHit>("esperat");
        const Figure c = figuraDe(QStringLiteral("canal"), {puntA(105, 200), puntA(305, 100), puntA(205, 250)});
        QTest::newRow("canal dins") << c << QPointF(205, 200) << false << H::body();
        Figure buit = c;
        buit.ompliment = 0;
        QTest::newRow("canal buit, dins") << buit << QPointF(150, 250) << false << H::none();
        QTest::newRow("canal buit, mig") << buit << QPointF(205, 200) << false << H::body();
        QTest::newRow("canal nansa 2") << c << QPointF(207, 252) << true << H::handle(2);
        const Figure info = figuraDe(QStringLiteral("linia_info"), {puntA(105, 200), puntA(305, 200)});
        QTest::newRow("linia info") << info << QPointF(205, 205) << false << H::body();
        QTest::newRow("linia info fora") << info << QPointF(405, 200) << false << H::none();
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

QTEST_GUILESS_MAIN(TestCanals)
#include "tst_canals.moc"
