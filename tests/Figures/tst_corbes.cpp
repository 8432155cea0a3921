#include "Comu/PanellProva.h"
#include "Figures/Corbes.h"
#include "Figures/Figure.h"
#include "Figures/UnClic.h"

#include <QTest>

namespace {
bool prop(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}
} // namespace

class TestCorbes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bezier()
    {
        QCOMPARE(controlQuadratica({0, 0}, {10, 0}, {5, 0}), QPointF(5, 0));
        const auto q = bezierQuadratica({0, 0}, {10, 0}, {5, 10}, 32);
        QCOMPARE(q.size(), 33);
        QCOMPARE(q.first(), QPointF(0, 0));
        QCOMPARE(q.last(), QPointF(10, 0));
        QVERIFY(prop(q.at(16), {5, 5}));
        const auto [c1, c2] = controlsCubica({0, 0}, {3, 0}, {1, 0}, {2, 0});
        QVERIFY(prop(c1, {1, 0}));
        QVERIFY(prop(c2, {2, 0}));
        // the cubic through two handles passes through them at 1/3 and 2/3
        const auto [d1, d2] = controlsCubica({0, 0}, {30, 0}, {10, 9}, {20, -6});
        const auto c = bezierCubica({0, 0}, {30, 0}, d1, d2, 48);
        QCOMPARE(c.size(), 49);
        QVERIFY(prop(c.at(16), {10, 9}));
        QVERIFY(prop(c.at(32), {20, -6}));
        QCOMPARE(bezierCubica({1, 1}, {3, 0}, {1, 0}, {2, 0}, 0), QList<QPointF>{QPointF(1, 1)});
    }

    void arcs_data()
    {
        QTest::addColumn<QPointF>("c");
        QTest::addColumn<int>("punts");
        QTest::addColumn<QPointF>("mig");
        QTest::newRow("per sota") << QPointF(0, 1) << 25 << QPointF(0, 1);
        QTest::newRow("per sobre") << QPointF(0, -1) << 25 << QPointF(0, -1);
        QTest::newRow("alineats") << QPointF(0.5, 0) << 2 << QPointF(-1, 0);
    }
    void arcs()
    {
        QFETCH(QPointF, c);
        QFETCH(int, punts);
        QFETCH(QPointF, mig);
        const auto r = arcPerTresPunts({1, 0}, {-1, 0}, c);
        QCOMPARE(r.size(), punts);
        QVERIFY(prop(r.first(), {1, 0}));
        QVERIFY(prop(r.last(), {-1, 0}));
        QVERIFY(prop(r.at(r.size() / 2), mig));
        QCOMPARE(arcPerTresPunts({1, 1}, {1, 1}, {5, 5}), (QList<QPointF>{{1, 1}, {1, 1}}));
    }

    void migCorba()
    {
        QCOMPARE(migCorbaNova({0, 0}, {100, 0}), QPointF(50, -25));
        QCOMPARE(migCorbaNova({100, 0}, {0, 0}), QPointF(50, -25));
        QCOMPARE(migCorbaNova({0, 0}, {0, 100}), QPointF(25, 50));
        QCOMPARE(migCorbaNova({0, 100}, {0, 0}), QPointF(25, 50));
    }

    void retolador()
    {
        Figure f;
        QCOMPARE(gruixFluorescent(f), 12.0);
        f.gruix = 2;
        QCOMPARE(gruixFluorescent(f), 16.0);
        QVERIFY(traçRetolador({{1, 1}}, 10).isEmpty());
        QVERIFY(traçRetolador({{1, 1}, {1, 1}, {1, 1}}, 10).isEmpty());
        const auto q = traçRetolador({{0, 0}, {10, 0}, {10, 10}}, 16);
        QCOMPARE(q.size(), 4);
        // every quad winds the same way
        for (const auto &quad : q) {
            double area = 0;
            for (int i = 0; i < 4; ++i)
                area += quad[i].x() * quad[(i + 1) % 4].y() - quad[(i + 1) % 4].x() * quad[i].y();
            QVERIFY2(area < 0, qPrintable(QString::number(area)));
        }
    }

    void taules()
    {
        QCOMPARE(taulaDeText(QStringLiteral("a;b\nc")), (QList<QStringList>{{"a", "b"}, {"c"}}));
        QCOMPARE(taulaDeText(QString()), (QList<QStringList>{{""}}));
        QCOMPARE(taulaDeText(QStringLiteral("x;\n")), (QList<QStringList>{{"x", ""}, {""}}));
        QCOMPARE(textDeTaula({{"a", "b"}, {"c"}}), QStringLiteral("a;b\nc"));
        for (const QString &s : {QStringLiteral(""), QStringLiteral(" a ;;\n\n;b"), QStringLiteral("\n")})
            QCOMPARE(textDeTaula(taulaDeText(s)), s);
        Figure f;
        QCOMPARE(taulaDe(f), (QList<QStringList>{{"", ""}, {"", ""}}));
        f.taula = QList<QStringList>{};
        QCOMPARE(taulaDe(f).size(), 2);
    }

    void unClic()
    {
        const ChartTransform tr = panellProva();
        Figure f = figuraNova(QStringLiteral("text_ancorat"), {tempsDeX(500), preuDeY(250)}, tr);
        QCOMPARE(f.fx, std::optional<double>(0.5));
        QCOMPARE(f.fy, std::optional<double>(0.5));
        QCOMPARE(posicioTextAncorat(f, tr), QPointF(500, 250));
        f = figuraNova(QStringLiteral("text_ancorat"), {tempsDeX(1500), preuDeY(250)}, tr);
        QCOMPARE(f.fx, std::optional<double>(1));
        const ChartTransform pla = panellProva(candlesProva(100), {1000, 0});
        f = figuraNova(QStringLiteral("text_ancorat"), {tempsDeX(305), 50}, pla);
        QVERIFY(!f.fx && !f.fy);
        QCOMPARE(posicioTextAncorat(f, pla), QPointF(305, 0));
        f = figuraNova(QStringLiteral("creu"), {60, 5}, tr);
        QCOMPARE(f.json().keys(), (QStringList{"mena", "p"}));
        QCOMPARE(figuraNova(QStringLiteral("curt"), {60, 50}, tr).p.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestCorbes)
#include "tst_corbes.moc"
