#include "Comu/PanellProva.h"
#include "Figures/FigureHitTest.h"

#include <QTest>

#include <limits>

namespace {
Figure posicio()
{
    Figure f = figuraDe(QStringLiteral("llarg"), {puntA(105, 200), puntA(305, 300), puntA(305, 100)});
    f.tps = QList<TPParcial>{{preuDeY(150), 50}};
    return f;
}
const double NaN = std::numeric_limits<double>::quiet_NaN();
using H = FigureHit;
} // namespace

Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(FigureHit)

class TestHitTest : public QObject {
    Q_OBJECT
    const ChartTransform m_tr = panellProva();

private Q_SLOTS:
    void casos_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<FigureHit>("esperat");

        // a box of zero width: the pointer's side picks the handle
        const Figure zero = figuraDe(QStringLiteral("rectangle"), {puntA(55, 100), puntA(55, 110)});
        QTest::newRow("caixa estreta, a la dreta") << zero << QPointF(56, 99) << true << H::handle(2);
        QTest::newRow("caixa estreta, a l'esquerra") << zero << QPointF(54, 99) << true << H::handle(0);
        QTest::newRow("caixa no triada") << zero << QPointF(56, 99) << false << H::body();

        const Figure h = figuraDe(QStringLiteral("horitzontal"), {puntA(105, 200)});
        QTest::newRow("horitzontal pel cos") << h << QPointF(105, 200) << true << H::body();
        QTest::newRow("horitzontal lluny") << h << QPointF(105, 208) << true << H::none();
        const Figure hSenseX = figuraDe(QStringLiteral("horitzontal"), {{NaN, preuDeY(200)}});
        QTest::newRow("horitzontal sense x") << hSenseX << QPointF(400, 203) << false << H::body();

        const Figure p = posicio();
        QTest::newRow("tp parcial sense triar") << p << QPointF(205, 153) << false << H::handle(4);
        QTest::newRow("tp parcial triada") << p << QPointF(205, 153) << true << H::handle(4);
        QTest::newRow("nansa d'objectiu") << p << QPointF(108, 103) << true << H::handle(0);
        QTest::newRow("posicio pel cos") << p << QPointF(250, 250) << false << H::body();
        QTest::newRow("posicio fora") << p << QPointF(320, 250) << false << H::none();

        Figure buit = figuraDe(QStringLiteral("rectangle"), {puntA(105, 100), puntA(305, 300)});
        buit.ompliment = 0;
        QTest::newRow("rectangle buit al mig") << buit << QPointF(205, 200) << false << H::none();
        QTest::newRow("rectangle buit a la vora") << buit << QPointF(205, 105) << false << H::body();
        Figure ple = buit;
        ple.ompliment.reset();
        QTest::newRow("rectangle sense ompliment al mig") << ple << QPointF(205, 200) << false << H::body();
        Figure dreta = ple;
        dreta.dreta = true;
        QTest::newRow("rectangle estes a la dreta") << dreta << QPointF(900, 100) << false << H::body();
        QTest::newRow("rectangle no estes") << ple << QPointF(900, 100) << false << H::none();

        Figure text = figuraDe(QStringLiteral("text"), {puntA(105, 200)});
        text.text = QString();
        QTest::newRow("text buit a prop") << text << QPointF(120, 200) << false << H::body();
        QTest::newRow("text buit lluny") << text << QPointF(130, 200) << false << H::none();
        text.text = QStringLiteral("un text llarg");
        // 13 characters at 11 points: 85.8 wide, 14.3 high, above and to the right
        QTest::newRow("text dins la caixa") << text << QPointF(180, 190) << false << H::body();

        const Figure ray = figuraDe(QStringLiteral("ray"), {puntA(105, 200), puntA(205, 200)});
        QTest::newRow("semirecta mes enlla") << ray << QPointF(800, 204) << false << H::body();
        QTest::newRow("semirecta enrere") << ray << QPointF(50, 200) << false << H::none();
        const Figure tend = figuraDe(QStringLiteral("tendencia"), {puntA(105, 200), puntA(205, 200)});
        QTest::newRow("tendencia mes enlla") << tend << QPointF(800, 200) << false << H::none();

        const Figure cercle = figuraDe(QStringLiteral("cercle"), {puntA(205, 200), puntA(305, 200)});
        QTest::newRow("cercle a la vora") << cercle << QPointF(205, 295) << false << H::body();
        QTest::newRow("cercle dins") << cercle << QPointF(215, 210) << false << H::body();
        QTest::newRow("cercle fora") << cercle << QPointF(205, 310) << false << H::none();

        const Figure el
            = figuraDe(QStringLiteral("ellipse"), {puntA(105, 200), puntA(305, 200), puntA(205, 150)});
        QTest::newRow("el·lipse a la vora") << el << QPointF(205, 153) << false << H::body();
        QTest::newRow("el·lipse fora") << el << QPointF(205, 140) << false << H::none();
        const Figure gir = figuraDe(
            QStringLiteral("rectangle_girat"), {puntA(105, 200), puntA(305, 200), puntA(205, 150)});
        QTest::newRow("girat a la cantonada") << gir << QPointF(108, 152) << false << H::body();
        QTest::newRow("girat fora") << gir << QPointF(95, 140) << false << H::none();

        const Figure tri
            = figuraDe(QStringLiteral("triangle"), {puntA(105, 300), puntA(305, 300), puntA(205, 100)});
        QTest::newRow("triangle dins") << tri << QPointF(205, 250) << false << H::body();
        Figure obert
            = figuraDe(QStringLiteral("poligonal"), {puntA(105, 300), puntA(305, 300), puntA(205, 100)});
        QTest::newRow("poligonal oberta dins") << obert << QPointF(205, 250) << false << H::none();
        QTest::newRow("poligonal oberta, costat que falta")
            << obert << QPointF(155, 200) << false << H::none();
        obert.tancat = true;
        QTest::newRow("poligonal tancada, costat") << obert << QPointF(155, 200) << false << H::body();

        const Figure creu = figuraDe(QStringLiteral("creu"), {puntA(105, 200)});
        QTest::newRow("creu vertical") << creu << QPointF(108, 450) << false << H::body();
        const Figure rh = figuraDe(QStringLiteral("ray_horitzontal"), {puntA(105, 200)});
        QTest::newRow("semirecta horitzontal enrere") << rh << QPointF(90, 200) << false << H::none();
        QTest::newRow("desconeguda") << figuraDe(QStringLiteral("zzz"), {puntA(105, 200)})
                                     << QPointF(105, 200) << true << H::none();
    }
    void casos()
    {
        QFETCH(Figure, f);
        QFETCH(QPointF, p);
        QFETCH(bool, triada);
        QFETCH(FigureHit, esperat);
        const FigureHit r = hitTest(f, p, m_tr, triada);
        QVERIFY2(r == esperat, qPrintable(QStringLiteral("%1 %2").arg(int(r.cas)).arg(r.nansa)));
    }

    void nanses()
    {
        // one time without x: no handles and no partial hit
        Figure p = posicio();
        p.p[1].t = NaN;
        QVERIFY(nansesDe(p, m_tr).isEmpty());
        QVERIFY(!tpParcialSotaElPunt(p, {205, 150}, m_tr));
        // an ellipse of two points has no cross-radius handle yet
        QCOMPARE(
            nansesDe(figuraDe(QStringLiteral("ellipse"), {puntA(105, 200), puntA(305, 200)}), m_tr).size(),
            2);
        QCOMPARE(
            nansesDe(figuraDe(QStringLiteral("ellipse"), {puntA(105, 200), puntA(305, 200), puntA(205, 150)}),
                m_tr)
                .size(),
            3);
        QVERIFY(nansesDe(figuraDe(QStringLiteral("pinzell"), {puntA(1, 1), puntA(2, 2), puntA(3, 3)}), m_tr)
                    .isEmpty());
        QCOMPARE(nansesDe(posicio(), m_tr).at(3), (NansaCaixa{{105, 300}, -1, 1, true}));
    }

    void eixos()
    {
        const Figure p = posicio();
        QCOMPARE(eixosDeNansa(p, 2, m_tr), (EixosNansa{1, -1}));
        QCOMPARE(eixosDeNansa(p, 4, m_tr), (EixosNansa{-1, 3}));
        QVERIFY(!eixosDeNansa(p, 5, m_tr));
        QVERIFY(!eixosDeNansa(p, -1, m_tr));
        const Figure caixa = figuraDe(QStringLiteral("mesura"), {puntA(305, 300), puntA(105, 100)});
        QCOMPARE(eixosDeNansa(caixa, 0, m_tr), (EixosNansa{1, 1}));
        QVERIFY(!eixosDeNansa(caixa, 8, m_tr));
        QCOMPARE(eixosDeNansa(figuraDe(QStringLiteral("tendencia"), {puntA(1, 1), puntA(2, 2)}), 1, m_tr),
            (EixosNansa{1, 1}));
        QVERIFY(!eixosDeNansa(figuraDe(QStringLiteral("tendencia"), {puntA(1, 1), puntA(2, 2)}), 2, m_tr));
    }

    void rectangleDeSeleccio()
    {
        const QList<Figure> l{figuraDe(QStringLiteral("tendencia"), {puntA(105, 100), puntA(305, 300)}),
            figuraDe(QStringLiteral("tendencia"), {puntA(505, 100), puntA(705, 100)}),
            figuraDe(QStringLiteral("rectangle"), {puntA(105, 400), puntA(205, 450)})};
        // 3 × 3 across the first line between its anchors: the far corner is sampled
        QCOMPARE(figuresDinsRect(l, QRectF(202, 194, 3, 3), m_tr), QSet<int>{0});
        QCOMPARE(figuresDinsRect(l, QRectF(600, 120, 50, 50), m_tr), QSet<int>{});
        QCOMPARE(figuresDinsRect(l, QRectF(0, 0, 1000, 500), m_tr), (QSet<int>{0, 1, 2}));
        QCOMPARE(figuresDinsRect(l, QRectF(150, 410, 10, 10), m_tr), QSet<int>{2});
    }

    // Skipping the samples a drawing cannot reach must not change what the
    // rubber band takes: compared with testing every sample of the grid.
    void rectangleIgualAlDeMostres()
    {
        const QStringList menes{"tendencia", "ray", "linia_estesa", "horitzontal", "ray_horitzontal",
            "vertical", "creu", "rectangle", "mesura", "cercle", "ellipse", "rectangle_girat", "triangle",
            "poligonal", "text", "llarg", "curt"};
        QList<Figure> l;
        for (int i = 0; i < 120; ++i) {
            const QString m = menes.at(i % menes.size());
            const int n = m == "horitzontal" || m == "ray_horitzontal" || m == "vertical" || m == "creu"
                    || m == "text"
                ? 1
                : (m == "ellipse" || m == "rectangle_girat" || m == "triangle" || m == "llarg" || m == "curt")
                ? 3
                : 2;
            QList<FigurePoint> p;
            for (int k = 0; k < n; ++k)
                p.append(puntA(5 + 10 * ((i * 37 + k * 53) % 100), (i * 71 + k * 29) % 500));
            Figure f = figuraDe(m, p);
            if (m == "text")
                f.text = QStringLiteral("etiqueta");
            if (i % 4 == 0)
                f.ompliment = 0;
            if (m == "llarg" || m == "curt")
                f.tps = QList<TPParcial>{{(p[0].preu + p[2].preu) / 2, 50}};
            l.append(f);
        }
        QList<QRectF> rects{QRectF(10, 10, 50, 40), QRectF(400, 200, 300, 150), QRectF(900, 0, 99, 499),
            QRectF(0, 0, 1000, 500), QRectF(500, 250, 2, 2)};
        // small bands over the whole pane, where a reach cut too short shows
        for (double x = 0; x < 1000; x += 53)
            for (double y = 0; y < 500; y += 47)
                rects.append(QRectF(x, y, 20, 15));
        for (const QRectF &r : std::as_const(rects)) {
            QSet<int> esperat;
            for (int i = 0; i < l.size(); ++i) {
                const auto px = puntsEnPixels(l[i], m_tr);
                if (!px || px->isEmpty())
                    continue;
                bool pres = std::any_of(px->begin(), px->end(), [&](QPointF q) { return r.contains(q); });
                for (double x = r.left(); x < r.right() + pasRectangle && !pres; x += pasRectangle)
                    for (double y = r.top(); y < r.bottom() + pasRectangle && !pres; y += pasRectangle)
                        pres = hitTest(l[i], {std::min(x, r.right()), std::min(y, r.bottom())}, m_tr, false)
                                   .cas
                            != FigureHit::Cas::none;
                if (pres)
                    esperat.insert(i);
            }
            QCOMPARE(figuresDinsRect(l, r, m_tr), esperat);
        }
    }

    // Families with their own geometry are asked before the traits of a kind.
    void families()
    {
        const Figure info = figuraDe(QStringLiteral("linia_info"), {puntA(105, 200), puntA(305, 200)});
        QCOMPARE(hitTest(info, {205, 200}, m_tr, false), H::body());
        instal·laFamiliaFigures({[](const QString &m) { return m == QLatin1String("linia_info"); },
            [](const Figure &, const ChartTransform &, bool) {
                return std::function<bool(QPointF)>([](QPointF p) { return p.y() > 400; });
            },
            [](const Figure &, const ChartTransform &) {
                return std::optional<QList<QPointF>>({{1, 2}});
            }});
        QCOMPARE(hitTest(info, {205, 200}, m_tr, false), H::none());
        QCOMPARE(hitTest(info, {205, 450}, m_tr, false), H::body());
        QCOMPARE(nansesDe(info, m_tr), (QList<NansaCaixa>{{{1, 2}, 0, 0, false}}));
        QCOMPARE(hitTest(info, {2, 2}, m_tr, true), H::handle(0));
    }
};

QTEST_GUILESS_MAIN(TestHitTest)
#include "tst_hittest.moc"
