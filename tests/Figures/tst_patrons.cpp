#include "Comu/IdiomaProva.h"
#include "Comu/PanellProva.h"
#include "Figures/FigureHitTest.h"
#include "Figures/Menes.h"
#include "Figures/Patrons.h"
#include "Figures/VolumDibuix.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

namespace {
using Punts = QList<QPointF>;
using Enters = QList<int>;
using Valors = QList<double>;
using H = FigureHit;

QList<SegmentPx> polilinia(const Punts &px)
{
    QList<SegmentPx> r;
    for (qsizetype i = 1; i < px.size(); ++i)
        r.append({px[i - 1], px[i]});
    return r;
}

bool aprop(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

bool aprop(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

// Candles one minute apart whose closes, opens and volumes are given; high
// and low one above and below the larger and smaller of open and close.
QList<Candle> veles(const Valors &obertures, const Valors &tancaments, const Valors &volums)
{
    QList<Candle> c;
    for (int i = 0; i < tancaments.size(); ++i) {
        const double o = obertures[i], t = tancaments[i];
        c.append({qint64(i) * 60, o, std::max(o, t) + 1, std::min(o, t) - 1, t, volums[i]});
    }
    return c;
}

QStringList textos(const QList<EtiquetaPatro> &e)
{
    QStringList r;
    for (const EtiquetaPatro &x : e)
        r << x.text;
    return r;
}

// The harmonic fixture, in pane points: X 20, A 80, B 40, C 70, D 30.
const Punts xabcd{{105, 400}, {205, 100}, {305, 300}, {405, 150}, {505, 350}};
} // namespace

Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(FigureHit)

class TestPatrons : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    const ChartTransform m_tr = panellProva();

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void senseGeometria_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<bool>("senseEspelmes");
        QTest::newRow("altra familia") << figuraEnPx("tendencia", {{105, 100}, {205, 200}}) << false;
        QTest::newRow("sense punts") << figuraDe("xabcd") << false;
        QTest::newRow("fora de l'eix") << figuraEnPx("xabcd", xabcd) << true;
        QTest::newRow("vwap sense punts") << figuraDe("vwap") << false;
        QTest::newRow("perfil fora de l'eix") << figuraEnPx("perfil_fix", {{105, 100}, {205, 200}}) << true;
    }
    void senseGeometria()
    {
        QFETCH(Figure, f);
        QFETCH(bool, senseEspelmes);
        const ChartTransform tr = senseEspelmes ? panellProva({}) : m_tr;
        QVERIFY(!geometriaPatro(f, tr));
        QVERIFY(!geometriaVolum(f, tr));
        QVERIFY(nansesDe(f, tr).isEmpty() || !menesPatrons().contains(f.mena));
    }

    // Labels of the points, then the leg ratios; dashed legs by point index.
    void etiquetats_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<Punts>("px");
        QTest::addColumn<QStringList>("etiquetes");
        QTest::addColumn<Enters>("cames");
        QTest::addColumn<int>("plens");
        QTest::newRow("xabcd") << "xabcd" << xabcd
                               << QStringList{"X", "A", "B", "C", "D", "0.667", "0.750", "1.333", "0.833"}
                               << Enters{0, 2, 1, 3, 2, 4, 0, 4} << 2;
        QTest::newRow("cypher") << "cypher" << xabcd
                                << QStringList{"X", "A", "B", "C", "D", "0.667", "0.833", "1.333", "0.800"}
                                << Enters{0, 2, 0, 3, 2, 4, 0, 4} << 2;
        // X and A level: AB/XA and AD/XA have no denominator
        Punts pla = xabcd;
        pla[0].setY(100);
        QTest::newRow("xabcd, XA pla")
            << "xabcd" << pla << QStringList{"X", "A", "B", "C", "D", "0.750", "1.333"}
            << Enters{0, 2, 1, 3, 2, 4, 0, 4} << 2;
        QTest::newRow("abcd") << "abcd" << xabcd.mid(1) << QStringList{"A", "B", "C", "D", "0.750", "1.333"}
                              << Enters{0, 2, 1, 3} << 0;
        const Punts tres{{105, 400}, {155, 200}, {205, 300}, {255, 100}, {305, 250}, {355, 50}, {405, 300}};
        QTest::newRow("tres impulsos")
            << "tres_impulsos" << tres << QStringList{"1", "A", "2", "B", "3", "2.000", "1.333"}
            << Enters{1, 3, 3, 5} << 0;
        QTest::newRow("hch") << "hch" << tres << QStringList{"Left shoulder", "Head", "Right shoulder"}
                             << Enters{} << 1;
        QTest::newRow("impuls") << "elliott_impuls" << tres.mid(0, 6) << QStringList{"1", "2", "3", "4", "5"}
                                << Enters{} << 0;
        QTest::newRow("correccio") << "elliott_correccio" << tres.mid(0, 4) << QStringList{"A", "B", "C"}
                                   << Enters{} << 0;
        QTest::newRow("triangle elliott")
            << "elliott_triangle" << tres.mid(0, 6) << QStringList{"A", "B", "C", "D", "E"} << Enters{} << 0;
        QTest::newRow("doble") << "elliott_doble" << tres.mid(0, 4) << QStringList{"W", "X", "Y"} << Enters{}
                               << 0;
        QTest::newRow("triple") << "elliott_triple" << tres.mid(0, 6) << QStringList{"W", "X", "Y", "X", "Z"}
                                << Enters{} << 0;
        QTest::newRow("triangle") << "triangle_patro" << xabcd.mid(0, 4) << QStringList{"A", "B", "C", "D"}
                                  << Enters{} << 1;
    }
    void etiquetats()
    {
        QFETCH(QString, mena);
        QFETCH(Punts, px);
        QFETCH(QStringList, etiquetes);
        QFETCH(Enters, cames);
        QFETCH(int, plens);
        const auto g = geometriaPatro(figuraEnPx(mena, px), m_tr);
        QVERIFY(g);
        QCOMPARE(g->linies.mid(0, px.size() - 1), polilinia(px));
        QCOMPARE(textos(g->etiquetes), etiquetes);
        QCOMPARE(g->discontinues.size(), cames.size() / 2);
        for (int i = 0; i < cames.size() / 2; ++i)
            QCOMPARE(g->discontinues[i], (SegmentPx{px[cames[2 * i]], px[cames[2 * i + 1]]}));
        // a ratio sits at the middle of its leg, centred below it
        QList<EtiquetaPatro> ratis;
        for (const EtiquetaPatro &e : g->etiquetes)
            if (e.text.contains('.'))
                ratis << e;
        if (ratis.size() == g->discontinues.size())
            for (int i = 0; i < ratis.size(); ++i) {
                const SegmentPx &c = g->discontinues[i];
                QCOMPARE(ratis[i].punt, (c.a + c.b) / 2);
                QVERIFY(!ratis[i].dalt && !ratis[i].aEsquerra);
            }
        QCOMPARE(g->ple.size(), plens);
        QCOMPARE(g->nanses, px);
        QVERIFY(g->espelmes.isEmpty());
    }

    // A drawing still being drawn is only its path so far.
    void enCurs()
    {
        const auto g = geometriaPatro(figuraEnPx("xabcd", xabcd.mid(0, 3)), m_tr);
        GeometriaPatro esperat;
        esperat.linies = polilinia(xabcd.mid(0, 3));
        esperat.etiquetes = {
            {"X", {105, 412}, false, false}, {"A", {205, 88}, true, false}, {"B", {305, 312}, false, false}};
        esperat.nanses = xabcd.mid(0, 3);
        QCOMPARE(*g, esperat);
        const auto p = geometriaPatro(figuraEnPx("previsio", {{105, 100}, {205, 200}}), m_tr);
        QCOMPARE(p->linies, polilinia({{105, 100}, {205, 200}}));
        QVERIFY(p->discontinues.isEmpty() && p->etiquetes.isEmpty());
    }

    void ratiArrodonit()
    {
        // B over A 100, C back 61.803: BC over AB is 0.61803
        Figure f = figuraDe("abcd", {{105 * 6, 0}, {205 * 6, 100}, {305 * 6, 38.197}, {405 * 6, 60}});
        QCOMPARE(geometriaPatro(f, m_tr)->etiquetes.at(4).text, QStringLiteral("0.618"));
    }

    void llocDeLesEtiquetes_data()
    {
        QTest::addColumn<Punts>("px");
        QTest::addColumn<QList<bool>>("dalt");
        QTest::newRow("cim i vall") << Punts{{0, 200}, {10, 100}, {20, 300}}
                                    << QList<bool>{false, true, false};
        QTest::newRow("igual que un veí")
            << Punts{{0, 100}, {10, 100}, {20, 300}} << QList<bool>{false, false, false};
        QTest::newRow("el darrer, amb un veí")
            << Punts{{0, 200}, {10, 300}, {20, 100}} << QList<bool>{true, false, true};
        QTest::newRow("sol") << Punts{{0, 200}} << QList<bool>{true};
    }
    void llocDeLesEtiquetes()
    {
        QFETCH(Punts, px);
        QFETCH(QList<bool>, dalt);
        const auto e = etiquetesDePunts(px, {"a", "b", "c"});
        QCOMPARE(e.size(), px.size());
        for (int i = 0; i < px.size(); ++i) {
            QCOMPARE(e[i].dalt, dalt[i]);
            QCOMPARE(e[i].punt, px[i] + QPointF(0, dalt[i] ? -12 : 12));
        }
        QCOMPARE(etiquetesDePunts(px, {std::nullopt}).size(), 0);
    }

    void rotols()
    {
        Idioma::setCodi(QStringLiteral("ca"));
        const QString cap = rotol("Cap#hch"), lletra = rotol("X");
        Idioma::setCodi(QStringLiteral("en"));
        QCOMPARE(cap, QStringLiteral("Cap"));
        QCOMPARE(lletra, QStringLiteral("X"));
        QCOMPARE(rotol("Cap#hch"), QStringLiteral("Head"));
        QCOMPARE(rotol("#"), QStringLiteral("#"));
    }

    void espatllaCapEspatlla()
    {
        const Punts p{{105, 400}, {155, 200}, {205, 300}, {255, 100}, {305, 350}, {355, 200}, {405, 400}};
        auto g = geometriaPatro(figuraEnPx("hch", p), m_tr);
        // neckline through (205, 300) and (305, 350), cut at x 105 and 405
        QCOMPARE(g->linies.size(), 7);
        QCOMPARE(g->linies.last(), (SegmentPx{{105, 250}, {405, 400}}));
        QCOMPARE(g->ple, (QList<Punts>{{p[2], p[3], p[4]}}));
        Punts v = p;
        v[4].setX(205);
        g = geometriaPatro(figuraEnPx("hch", v), m_tr);
        QCOMPARE(g->linies.last(), (SegmentPx{v[2], v[4]}));
    }

    void trianglePatro_data()
    {
        QTest::addColumn<Punts>("px");
        QTest::addColumn<QList<SegmentPx>>("linies");
        QTest::addColumn<QList<Punts>>("ple");
        const QPointF a(105, 100), b(155, 400), c(305, 200);
        QTest::newRow("convergent") << Punts{a, b, c, {355, 300}}
                                    << QList<SegmentPx>{{a, {430, 262.5}}, {b, {430, 262.5}}}
                                    << QList<Punts>{{a, b, {430, 262.5}}};
        QTest::newRow("paral·lel") << Punts{a, b, c, {355, 500}}
                                   << QList<SegmentPx>{{a, {605, 350}}, {b, {605, 625}}}
                                   << QList<Punts>{{a, b, {605, 625}, {605, 350}}};
        QTest::newRow("vertex darrere")
            << Punts{{105, 200}, {155, 300}, {305, 100}, {355, 400}}
            << QList<SegmentPx>{{{105, 200}, {605, -50}}, {{155, 300}, {605, 525}}}
            << QList<Punts>{{{105, 200}, {155, 300}, {605, 525}, {605, -50}}};
        // converging a little: the apex lies some 275,000 points away
        QTest::newRow("vertex lluny")
            << Punts{a, b, c, {355, 499.8}} << QList<SegmentPx>{{a, {605, 350}}, {b, {605, 624.55}}}
            << QList<Punts>{{a, b, {605, 624.55}, {605, 350}}};
        QTest::newRow("sense amplada")
            << Punts{a, b, c, {105, 300}} << QList<SegmentPx>{{a, c}, {b, {105, 300}}} << QList<Punts>{};
    }
    void trianglePatro()
    {
        QFETCH(Punts, px);
        QFETCH(QList<SegmentPx>, linies);
        QFETCH(QList<Punts>, ple);
        GeometriaPatro g;
        triangle(px, g);
        QCOMPARE(g.linies.size(), linies.size());
        for (int i = 0; i < linies.size(); ++i)
            QVERIFY2(aprop(g.linies[i].a, linies[i].a) && aprop(g.linies[i].b, linies[i].b),
                qPrintable(QStringLiteral("%1,%2").arg(g.linies[i].b.x()).arg(g.linies[i].b.y())));
        QCOMPARE(g.ple.size(), ple.size());
        for (int i = 0; i < ple.size(); ++i)
            for (int k = 0; k < ple[i].size(); ++k)
                QVERIFY(aprop(g.ple[i][k], ple[i][k]));
    }

    void cicles_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<int>("segments");
        QTest::addColumn<SegmentPx>("primer");
        QTest::addColumn<SegmentPx>("darrer");
        const SegmentPx cap;
        QTest::newRow("linies massa a prop")
            << "linies_cicliques" << QPointF(100, 200) << QPointF(101.5, 200) << 0 << cap << cap;
        QTest::newRow("linies de 10") << "linies_cicliques" << QPointF(0, 200) << QPointF(10, 300) << 101
                                      << SegmentPx{{0, 0}, {0, 500}} << SegmentPx{{1000, 0}, {1000, 500}};
        QTest::newRow("linies enrere") << "linies_cicliques" << QPointF(500, 200) << QPointF(400, 300) << 6
                                       << SegmentPx{{500, 0}, {500, 500}} << SegmentPx{{0, 0}, {0, 500}};
        // eleven arcs of 24 segments, the last starting at the right edge
        QTest::newRow("arcs amunt") << "cicles_temps" << QPointF(0, 300) << QPointF(100, 200) << 11 * 24
                                    << SegmentPx{{0, 300},
                                           {(1 - std::cos(std::numbers::pi / 24)) * 50,
                                               300 - std::sin(std::numbers::pi / 24) * 50}}
                                    << SegmentPx{{1000 + (1 - std::cos(23 * std::numbers::pi / 24)) * 50,
                                                     300 - std::sin(23 * std::numbers::pi / 24) * 50},
                                           {1100, 300}};
        QTest::newRow("arcs massa a prop")
            << "cicles_temps" << QPointF(100, 200) << QPointF(98.5, 200) << 0 << cap << cap;
        // a step of 10 points across the 1000 of the pane
        QTest::newRow("ona") << "sinusoide" << QPointF(0, 300) << QPointF(240, 100) << 100
                             << SegmentPx{{0, 300}, {10, 300 - 100 * (1 - std::cos(std::numbers::pi / 24))}}
                             << SegmentPx{{990, 300 - 100 * (1 - std::cos(99 * std::numbers::pi / 24))},
                                    {1000, 300 - 100 * (1 - std::cos(100 * std::numbers::pi / 24))}};
        QTest::newRow("ona massa a prop")
            << "sinusoide" << QPointF(0, 300) << QPointF(1, 100) << 0 << cap << cap;
    }
    void cicles()
    {
        QFETCH(QString, mena);
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(int, segments);
        QFETCH(SegmentPx, primer);
        QFETCH(SegmentPx, darrer);
        const auto g = geometriaPatro(figuraEnPx(mena, {a, b}), m_tr);
        QVERIFY(g);
        QCOMPARE(g->linies.size(), segments);
        if (segments == 0)
            return;
        QVERIFY(aprop(g->linies.first().a, primer.a) && aprop(g->linies.first().b, primer.b));
        QVERIFY(aprop(g->linies.last().a, darrer.a) && aprop(g->linies.last().b, darrer.b));
    }

    // However short the step, the loops stay bounded.
    void ciclesLimitats()
    {
        GeometriaPatro g;
        ::cicles("sinusoide", {0, 100}, {2, 200}, {4000, 500}, g);
        QCOMPARE(g.linies.size(), 12000);
        g = {};
        ::cicles("linies_cicliques", {-5000, 100}, {-4998, 200}, {4000, 500}, g);
        QCOMPARE(g.linies.size(), 0); // 500 steps never reach the pane
        ::cicles("cicles_temps", {0, 100}, {2, 200}, {4000, 500}, g);
        QCOMPARE(g.linies.size(), 500 * 24);
    }

    void previsio_data()
    {
        QTest::addColumn<std::optional<double>>("gruix");
        QTest::addColumn<QPointF>("p2");
        QTest::addColumn<double>("ala");
        QTest::newRow("sense gruix") << std::optional<double>() << QPointF(205, 200) << 11.0;
        QTest::newRow("gruix 2") << std::optional<double>(2) << QPointF(205, 200) << 13.0;
        QTest::newRow("sense cap") << std::optional<double>() << QPointF(155, 100) << 0.0;
    }
    void previsio()
    {
        QFETCH(std::optional<double>, gruix);
        QFETCH(QPointF, p2);
        QFETCH(double, ala);
        Figure f = figuraEnPx("previsio", {{105, 300}, {155, 100}, p2});
        f.gruix = gruix;
        const auto g = geometriaPatro(f, m_tr);
        QCOMPARE(g->linies.first(), (SegmentPx{{105, 300}, {155, 100}}));
        QCOMPARE(g->discontinues, (QList<SegmentPx>{{{155, 100}, p2}}));
        QCOMPARE(g->linies.size(), ala > 0 ? 3 : 1);
        for (int i = 1; i < g->linies.size(); ++i) {
            QCOMPARE(g->linies[i].a, p2);
            QVERIFY(aprop(distancia(g->linies[i].a, g->linies[i].b), ala));
        }
        // the measure from the second to the third point, beside the target
        QCOMPARE(g->etiquetes.size(), 1);
        const EtiquetaPatro &e = g->etiquetes.first();
        QCOMPARE(e.punt, p2 + QPointF(8, 0));
        QVERIFY(e.aEsquerra && !e.dalt);
        if (ala > 0)
            QVERIFY2(e.text.contains(QStringLiteral(" · 5 candles")), qPrintable(e.text));
    }

    void patroBarres()
    {
        // candle i opens at 10 + i and closes at 11 + i
        Valors o, t, v;
        for (int i = 0; i < 10; ++i) {
            o << 10 + i;
            t << 11 + i;
            v << 1;
        }
        const ChartTransform tr = panellProva(veles(o, t, v));
        // candles 2 to 6, drawn right to left
        const Figure f = figuraDe("patro_barres", {{360, 0}, {120, 0}});
        const auto g = geometriaPatro(f, tr);
        const double x0 = *tr.x(120), x1 = *tr.x(360), dalt = tr.y(18), baix = tr.y(11);
        QCOMPARE(g->discontinues,
            (QList<SegmentPx>{{{x0, dalt}, {x1, dalt}}, {{x1, dalt}, {x1, baix}}, {{x1, baix}, {x0, baix}},
                {{x0, baix}, {x0, dalt}}}));
        QCOMPARE(g->espelmes.size(), 5);
        // one bar step after the last source candle, opening at its close
        const EspelmaPx &c = g->espelmes.first();
        QCOMPARE(c.x, x1 + tr.pasVela());
        QCOMPARE(c.obertura, tr.y(17));
        QCOMPARE(c.tancament, tr.y(18));
        QCOMPARE(c.maxim, tr.y(19));
        QCOMPARE(c.minim, tr.y(16));
        // ten candles over the pane: a bar step of 100
        QCOMPARE(c.ample, 60.0);
        QCOMPARE(c.caixa(), QRectF(c.x - 30, tr.y(19), 60, tr.y(16) - tr.y(19)));
        // a range between two candles: the box spans the anchor prices
        const Figure buit = figuraDe("patro_barres", {{10, 30}, {50, 20}});
        const auto b = geometriaPatro(buit, tr);
        QVERIFY(b->espelmes.isEmpty());
        QCOMPARE(b->discontinues.first(), (SegmentPx{{*tr.x(10), tr.y(30)}, {*tr.x(50), tr.y(30)}}));
        QCOMPARE(b->discontinues.at(1).b.y(), tr.y(20));
    }

    void fantasma_data()
    {
        QTest::addColumn<int>("espelmes");
        QTest::addColumn<double>("ample");
        QTest::newRow("pas de 10") << 100 << 6.0;
        QTest::newRow("pas de 5") << 200 << 3.0;
        QTest::newRow("pas de 2") << 500 << 3.0;
    }
    void fantasma()
    {
        QFETCH(int, espelmes);
        QFETCH(double, ample);
        const ChartTransform tr = panellProva(candlesProva(espelmes));
        const Figure u = figuraDe("fantasma", {{0, 50}});
        const auto g1 = geometriaPatro(u, tr);
        QVERIFY(g1->espelmes.isEmpty() && g1->linies.isEmpty());
        QCOMPARE(g1->nanses.size(), 1);
        const Figure f = figuraDe("fantasma", {{0, 50}, {60, 40}, {120, 60}});
        const auto g = geometriaPatro(f, tr);
        QCOMPARE(g->espelmes.size(), 2);
        const double y50 = tr.y(50), y40 = tr.y(40), y60 = tr.y(60);
        QCOMPARE(g->espelmes[0], (EspelmaPx{*tr.x(60), ample, y50, y50, y40, y40}));
        QCOMPARE(g->espelmes[1], (EspelmaPx{*tr.x(120), ample, y40, y60, y40, y60}));
    }

    void sector_data()
    {
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<QPointF>("mig");
        const double r = 100 / std::sqrt(2.0);
        // centre (500, 250), radius 100 towards the right
        QTest::newRow("amunt") << QPointF(500, 150) << QPointF(500 + r, 250 - r);
        QTest::newRow("avall: el gir curt") << QPointF(500, 350) << QPointF(500 + r, 250 + r);
    }
    void sector()
    {
        QFETCH(QPointF, b);
        QFETCH(QPointF, mig);
        const auto g = geometriaPatro(figuraEnPx("sector", {{500, 250}, {600, 250}, b}), m_tr);
        // 12 steps: the centre, 13 arc points and back
        QCOMPARE(g->linies.size(), 14);
        QCOMPARE(g->linies.first().a, QPointF(500, 250));
        QCOMPARE(g->linies.last().b, QPointF(500, 250));
        QVERIFY(aprop(g->linies[6].b, mig));
        QCOMPARE(g->ple.size(), 1);
        QCOMPARE(g->ple.first().size(), 14);
        QCOMPARE(g->etiquetes.size(), 1);
        QCOMPARE(g->etiquetes.first().text, QStringLiteral("90.0°"));
        QVERIFY(aprop(g->etiquetes.first().punt, mig + QPointF(4, -3)));
        QVERIFY(g->etiquetes.first().aEsquerra);
    }

    void preuFont_data()
    {
        QTest::addColumn<std::optional<QString>>("font");
        QTest::addColumn<double>("preu");
        // open 1, high 10, low 0, close 8
        QTest::newRow("close") << std::optional<QString>("close") << 8.0;
        QTest::newRow("ohlc4") << std::optional<QString>("ohlc4") << 4.75;
        QTest::newRow("hlc3") << std::optional<QString>("hlc3") << 6.0;
        QTest::newRow("cap") << std::optional<QString>() << 6.0;
        QTest::newRow("altra") << std::optional<QString>("hl2") << 6.0;
    }
    void preuFont()
    {
        QFETCH(std::optional<QString>, font);
        QFETCH(double, preu);
        QCOMPARE(preuFontVwap(Candle{0, 1, 10, 0, 8, 1}, font), preu);
    }

    void vwapAcumulat()
    {
        const QList<Candle> c = veles({10, 20}, {10, 20}, {1, 3});
        const auto v = ::vwapAcumulat(c, QStringLiteral("close"));
        QCOMPARE(v.size(), 2);
        QCOMPARE(v[0], (PuntVwap{0, 10, 0}));
        QCOMPARE(v[1].t, 60);
        QCOMPARE(v[1].vwap, 17.5);
        QVERIFY(aprop(v[1].sigma, std::sqrt(18.75)));
        // candles before the first volume give nothing; later ones repeat
        const auto w = ::vwapAcumulat(veles({5, 10, 20}, {5, 10, 20}, {0, 2, 0}), QStringLiteral("close"));
        QCOMPARE(w, (QList<PuntVwap>{{60, 10, 0}, {120, 10, 0}}));
    }

    void vwap()
    {
        const ChartTransform tr
            = panellProva(veles({40, 40, 10, 20, 30}, {40, 40, 10, 20, 30}, {0, 0, 1, 3, 0}));
        Figure f = figuraDe("vwap", {{30, 0}});
        f.font = QStringLiteral("close");
        auto g = geometriaVolum(f, tr);
        // the line starts at the first candle with volume; the handle stays
        // at the anchor's x, on the line's first value
        QCOMPARE(g->principal,
            (Punts{{*tr.x(120), tr.y(10)}, {*tr.x(180), tr.y(17.5)}, {*tr.x(240), tr.y(17.5)}}));
        QCOMPARE(g->nanses, (Punts{{*tr.x(30), tr.y(10)}}));
        QVERIFY(g->bandes.isEmpty() && g->barres.isEmpty() && !g->caixa && !g->poc);
        f.bandes = Valors{1, 2};
        g = geometriaVolum(f, tr);
        QCOMPARE(g->bandes.size(), 4);
        const double s = std::sqrt(18.75);
        const Valors esperat{17.5 + s, 17.5 - s, 17.5 + 2 * s, 17.5 - 2 * s};
        for (int i = 0; i < 4; ++i)
            QVERIFY(aprop(g->bandes[i][1].y(), tr.y(esperat[i])));
        f.bandes = Valors{0, -1};
        QVERIFY(geometriaVolum(f, tr)->bandes.isEmpty());
        // one candle: sigma 0, the bands lie on the line
        f.bandes = Valors{1};
        f.p = {{240, 0}};
        const ChartTransform un
            = panellProva(veles({40, 40, 10, 20, 30}, {40, 40, 10, 20, 30}, {0, 0, 1, 3, 5}));
        g = geometriaVolum(f, un);
        QCOMPARE(g->bandes, (QList<Punts>{g->principal, g->principal}));
        // after the last candle, or no volume at all: nothing
        f.p = {{300, 0}};
        QVERIFY(!geometriaVolum(f, un));
        f.p = {{0, 0}};
        QVERIFY(!geometriaVolum(f, panellProva(veles({1, 2}, {1, 2}, {0, 0}))));
    }

    // The cached line never outlives a change of the candles.
    void vwapDespresDeCanviar()
    {
        const Figure f = figuraDe("vwap", {{0, 0}});
        const ChartTransform a = panellProva(veles({10, 20}, {10, 20}, {1, 1}));
        const ChartTransform b = panellProva(veles({10, 20}, {10, 30}, {1, 1}));
        const double ya = geometriaVolum(f, a)->principal.last().y();
        QVERIFY(geometriaVolum(f, b)->principal.last().y() != ya);
        QCOMPARE(geometriaVolum(f, a)->principal.last().y(), ya);
        // a profile too: here the last candle's volume moves its rows
        const Figure p = figuraDe("perfil_ancorat", {{0, 0}});
        const ChartTransform c = panellProva(veles({10, 20}, {10, 20}, {1, 5}));
        const auto barresA = geometriaVolum(p, a)->barres;
        QVERIFY(geometriaVolum(p, c)->barres != barresA);
        QCOMPARE(geometriaVolum(p, a)->barres, barresA);
    }

    // A long history is put in pixels only where the pane can show it.
    void vwapLlarg()
    {
        QList<Candle> c;
        for (int i = 0; i < 5000; ++i)
            c.append({qint64(i) * 60, 50, 51.0 + i % 7, 49, 50.0 + i % 3, 1});
        const ChartTransform tr(c, {1000, 500}, RangPreu{0, 100}, ViewportZoom{60 * 4000.0, 60 * 4100.0},
            EscalaPreu::normal, std::nullopt);
        const auto g = geometriaVolum(figuraDe("vwap", {{0, 0}}), tr);
        QVERIFY(g->principal.size() < 120);
        QVERIFY(g->principal.first().x() < 0 && g->principal.last().x() > 1000);
        const auto tot = ::vwapAcumulat(c, std::nullopt);
        const PuntVwap &p = tot.at(4050);
        QVERIFY(g->principal.contains(QPointF(*tr.x(double(p.t)), tr.y(p.vwap))));
        QCOMPARE(g->nanses.first().y(), tr.y(tot.first().vwap));
    }

    void files_data()
    {
        QTest::addColumn<std::optional<double>>("files");
        QTest::addColumn<int>("efectives");
        QTest::newRow("cap") << std::optional<double>() << 24;
        QTest::newRow("0") << std::optional<double>(0) << 1;
        QTest::newRow("1") << std::optional<double>(1) << 1;
        QTest::newRow("-3") << std::optional<double>(-3) << 1;
        QTest::newRow("24.9") << std::optional<double>(24.9) << 24;
        QTest::newRow("1000") << std::optional<double>(1000) << 500;
    }
    void files()
    {
        QFETCH(std::optional<double>, files);
        QFETCH(int, efectives);
        Figure f = figuraDe("perfil_fix");
        f.files = files;
        QCOMPARE(filesEfectives(f), efectives);
        // a candle from 10 to 12 over those rows
        const auto p = perfilVolum({{0, 10, 12, 10, 12, 300}}, filesEfectives(f), 70);
        QCOMPARE(p->franges.size(), efectives);
        QCOMPARE(p->franges.last().hi, 12.0);
        double total = 0;
        for (const FranjaVolum &r : p->franges)
            total += r.total();
        QVERIFY(aprop(total, 300));
    }

    void repartiment()
    {
        // spread over both rows; close equal to open counts as rising
        auto p = perfilVolum({{0, 10, 12, 10, 12, 300}}, 2, 70);
        QCOMPARE(p->franges[0], (FranjaVolum{10, 11, 150, 0, true}));
        QCOMPARE(p->franges[1], (FranjaVolum{11, 12, 150, 0, true}));
        p = perfilVolum({{0, 11, 12, 10, 11, 300}}, 2, 70);
        QCOMPARE(p->franges[0].puja, 150.0);
        // no range: all of it in the row of its low; falling
        p = perfilVolum({{0, 10, 12, 10, 12, 0}, {60, 11.5, 11.5, 11.5, 11.5, 7}}, 2, 70);
        QCOMPARE(p->franges[1], (FranjaVolum{11, 12, 7, 0, true}));
        p = perfilVolum({{0, 10, 12, 10, 12, 0}, {60, 12, 12, 11, 11, 8}}, 2, 70);
        QCOMPARE(p->franges[1].baixa, 8.0);
        // a broken candle is spread nowhere it should not be
        const double nan = std::numeric_limits<double>::quiet_NaN();
        p = perfilVolum(
            {{0, 10, 12, 10, 12, 1}, {60, 11, nan, 10.5, 11, 4}, {120, 11, 11.5, nan, 11, 4}}, 2, 70);
        QVERIFY(p);
        QCOMPARE(p->franges.size(), 2);
        // a single price, or no volume: no profile
        QVERIFY(!perfilVolum({{0, 10, 10, 10, 10, 5}, {60, 10, 10, 10, 10, 5}}, 24, 70));
        QVERIFY(!perfilVolum({{0, 10, 12, 10, 12, 0}}, 24, 70));
        QVERIFY(!perfilVolum({}, 24, 70));
    }

    // Rows of given totals, from the bottom, over the prices 0 … n.
    void areaValor_data()
    {
        QTest::addColumn<Valors>("totals");
        QTest::addColumn<double>("area");
        QTest::addColumn<int>("poc");
        QTest::addColumn<Enters>("dins");
        QTest::newRow("la de sota guanya") << Valors{10, 30, 40, 20} << 70.0 << 2 << Enters{1, 2};
        QTest::newRow("primer amunt") << Valors{20, 40, 20} << 60.0 << 1 << Enters{1, 2};
        QTest::newRow("poc, la de sota") << Valors{10, 40, 40, 10} << 0.0 << 1 << Enters{1};
        QTest::newRow("zero") << Valors{10, 30, 40, 20} << 0.0 << 2 << Enters{2};
        QTest::newRow("cent") << Valors{10, 30, 40, 20} << 100.0 << 2 << Enters{0, 1, 2, 3};
        QTest::newRow("per sobre de cent") << Valors{10, 30, 40, 20} << 150.0 << 2 << Enters{0, 1, 2, 3};
    }
    void areaValor()
    {
        QFETCH(Valors, totals);
        QFETCH(double, area);
        QFETCH(int, poc);
        QFETCH(Enters, dins);
        const double n = double(totals.size());
        QList<Candle> c{{0, 0, n, 0, n, 0}};
        for (int i = 0; i < totals.size(); ++i)
            c.append({qint64(i + 1) * 60, i + 0.5, i + 0.5, i + 0.5, i + 0.5, totals[i]});
        const auto p = perfilVolum(c, int(n), area);
        QCOMPARE(p->poc, poc);
        Enters marcades;
        for (int i = 0; i < p->franges.size(); ++i)
            if (p->franges[i].dinsArea)
                marcades << i;
        QCOMPARE(marcades, dins);
        QCOMPARE(p->val, double(dins.first()));
        QCOMPARE(p->vah, double(dins.last() + 1));
    }

    void perfils()
    {
        // five candles of rising prices, the last one falling
        const ChartTransform tr
            = panellProva(veles({10, 12, 14, 16, 20}, {12, 14, 16, 18, 17}, {10, 20, 30, 40, 50}));
        Figure f = figuraDe("perfil_fix", {{60, 0}, {180, 0}});
        f.files = 4;
        const auto g = geometriaVolum(f, tr);
        std::swap(f.p[0], f.p[1]);
        const auto enrere = geometriaVolum(f, tr);
        QCOMPARE(enrere->barres, g->barres);
        QCOMPARE(enrere->caixa, g->caixa);
        QCOMPARE(enrere->nanses, (Punts{g->nanses[1], g->nanses[0]}));
        // candles 1 to 3 trade from 11 to 19
        const QRectF caixa(*tr.x(60), tr.y(19), *tr.x(180) - *tr.x(60), tr.y(11) - tr.y(19));
        QCOMPARE(*g->caixa, caixa);
        QCOMPARE(*g->contorn, caixa);
        QVERIFY(g->principal.isEmpty() && g->bandes.isEmpty());
        // the point-of-control row spans 30 % of the width
        double mes = 0;
        for (const BarraVolum &b : g->barres) {
            QVERIFY(b.pujada);
            QCOMPARE(b.rect.left(), caixa.left());
            mes = std::max(mes, b.rect.right() - caixa.left());
        }
        QVERIFY(aprop(mes, 0.3 * caixa.width()));
        QCOMPARE(g->poc->a.x(), caixa.left());
        QCOMPARE(g->poc->b.x(), caixa.right());
        QCOMPARE(g->vahVal.size(), 2);

        Figure a = figuraDe("perfil_ancorat", {{60, 0}});
        a.ample = 50;
        const auto ga = geometriaVolum(a, tr);
        QVERIFY(!ga->contorn);
        QCOMPARE(ga->caixa->right(), 1000.0);
        QCOMPARE(ga->poc->b.x(), 1000.0);
        QCOMPARE(ga->vahVal[0].b.x(), 1000.0);
        QCOMPARE(ga->vahVal[1].b.x(), 1000.0);
        double mesA = 0;
        for (const BarraVolum &b : ga->barres)
            mesA = std::max(mesA, b.rect.right() - *tr.x(60));
        QVERIFY(aprop(mesA, 0.5 * (1000 - *tr.x(60))));
        QCOMPARE(ga->nanses, (Punts{{*tr.x(60), tr.y(0)}}));
        // one anchor is not a fixed range; a flat range has no profile
        QVERIFY(!geometriaVolum(figuraDe("perfil_fix", {{60, 0}}), tr));
        const QList<Candle> plana{{0, 10, 10, 10, 10, 5}, {60, 10, 10, 10, 10, 5}};
        QVERIFY(!geometriaVolum(figuraDe("perfil_fix", {{0, 0}, {60, 0}}), panellProva(plana)));
    }

    void hitTests_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<FigureHit>("esperat");
        const Figure x = figuraEnPx("xabcd", xabcd);
        QTest::newRow("xabcd, linia") << x << QPointF(155, 255) << false << H::body();
        QTest::newRow("xabcd, cama discontinua") << x << QPointF(205, 355) << false << H::body();
        QTest::newRow("xabcd, ple") << x << QPointF(205, 250) << false << H::body();
        Figure buit = x;
        buit.ompliment = 0;
        QTest::newRow("xabcd buit, dins") << buit << QPointF(205, 250) << false << H::none();
        QTest::newRow("xabcd, fora") << x << QPointF(800, 50) << false << H::none();
        QTest::newRow("xabcd, nansa C") << x << QPointF(408, 152) << true << H::handle(3);
        QTest::newRow("xabcd, nansa sense triar") << x << QPointF(408, 152) << false << H::body();
        const Figure s = figuraEnPx("sinusoide", {{100, 300}, {340, 100}});
        QTest::newRow("ona, fora de l'ancoratge") << s << QPointF(580, 300) << false << H::body();
        QTest::newRow("ona, entre") << s << QPointF(220, 300) << false << H::none();
        const Figure c = figuraEnPx("linies_cicliques", {{100, 300}, {200, 100}});
        QTest::newRow("linies ciclicas") << c << QPointF(705, 20) << false << H::body();
        QTest::newRow("linies ciclicas, entre") << c << QPointF(750, 20) << false << H::none();
        const Figure t = figuraEnPx("cicles_temps", {{100, 300}, {200, 100}});
        QTest::newRow("arc") << t << QPointF(350, 250) << false << H::body();
        QTest::newRow("arc, sota") << t << QPointF(350, 320) << false << H::none();
        const Figure g = figuraDe("fantasma", {{0, 50}, {600, 20}});
        // a candle at x 105 from 250 to 400, grown by 7
        QTest::newRow("fantasma, vora") << g << QPointF(114, 406) << false << H::body();
        QTest::newRow("fantasma, fora") << g << QPointF(116, 405) << false << H::none();
        const Figure sec = figuraEnPx("sector", {{500, 250}, {600, 250}, {500, 150}});
        QTest::newRow("sector, dins") << sec << QPointF(530, 220) << false << H::body();
        QTest::newRow("sector, l'altre quadrant") << sec << QPointF(470, 280) << false << H::none();
        QTest::newRow("previsio") << figuraEnPx("previsio", {{105, 300}, {155, 100}, {305, 200}})
                                  << QPointF(230, 150) << false << H::body();
        QTest::newRow("patro de barres, caixa")
            << figuraDe("patro_barres", {{0, 0}, {120, 0}}) << QPointF(10, 240) << false << H::body();
        QTest::newRow("patro de barres, copia")
            << figuraDe("patro_barres", {{0, 0}, {120, 0}}) << QPointF(45, 245) << false << H::body();
        QTest::newRow("patro de barres, buit")
            << figuraDe("patro_barres", {{0, 0}, {120, 0}}) << QPointF(15, 230) << false << H::none();
        QTest::newRow("hch, coll") << figuraEnPx(
            "hch", {{105, 400}, {155, 200}, {205, 300}, {255, 100}, {305, 350}, {355, 200}, {405, 400}})
                                   << QPointF(120, 260) << false << H::body();
        QTest::newRow("triangle, vertex")
            << figuraEnPx("triangle_patro", {{105, 100}, {155, 400}, {305, 200}, {355, 300}})
            << QPointF(420, 262) << false << H::body();
        Figure vw = figuraDe("vwap", {{0, 0}});
        vw.bandes = Valors{1};
        // the fixture's candles close at 51 with high 52 and low 48: the
        // VWAP lies at 50.333, y 248.33
        QTest::newRow("vwap, linia") << vw << QPointF(500, 252) << false << H::body();
        QTest::newRow("vwap, lluny") << vw << QPointF(500, 300) << false << H::none();
        QTest::newRow("vwap, nansa") << vw << QPointF(8, 248) << true << H::handle(0);
        const Figure pf = figuraDe("perfil_fix", {{600, 0}, {1200, 0}});
        QTest::newRow("perfil, dins la caixa") << pf << QPointF(200, 250) << false << H::body();
        QTest::newRow("perfil, fora") << pf << QPointF(90, 250) << false << H::none();
        QTest::newRow("perfil, nansa") << pf << QPointF(205, 500) << true << H::handle(1);
        const Figure pa = figuraDe("perfil_ancorat", {{600, 0}});
        QTest::newRow("perfil ancorat, vora dreta") << pa << QPointF(995, 245) << false << H::body();
    }
    void hitTests()
    {
        QFETCH(Figure, f);
        QFETCH(QPointF, p);
        QFETCH(bool, triada);
        QFETCH(FigureHit, esperat);
        QCOMPARE(hitTest(f, p, m_tr, triada), esperat);
    }

    // Every kind of both families takes its handles from its geometry.
    void nanses()
    {
        QSet<QString> totes = menesPatrons();
        totes.unite(menesVolum());
        QCOMPARE(totes.size(), 21);
        for (const QString &m : std::as_const(totes)) {
            Figure f = figuraDe(m,
                {puntA(105, 100), puntA(205, 300), puntA(305, 150), puntA(405, 350), puntA(505, 200),
                    puntA(605, 400), puntA(705, 250)});
            f.p = f.p.mid(0, std::max(2, mena(m)->punts));
            const QList<NansaCaixa> n = nansesDe(f, m_tr);
            QVERIFY2(!n.isEmpty(), qPrintable(m));
            for (int i = 0; i < n.size(); ++i) {
                QCOMPARE(n[i].ex, i);
                QCOMPARE(n[i].ey, i);
                QCOMPARE(eixosDeNansa(f, i, m_tr), (EixosNansa{i, i}));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPatrons)
#include "tst_patrons.moc"
