/*
 * Paints straight lines, arrows, freehand strokes, polygons and measuring boxes into a recording
 * device and checks the recorded calls instead of pixels. Each test builds a Figure from pane
 * points with figuraEnPx, sends it through pinta, and reads strokes from tracos(), fills from
 * ompliments() and text from textos(). Expected values come from the matching _data slot, which
 * QTest runs first, then calling the test once per row. The light theme is the only state the
 * tests share, and it is constant.
 */
#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"
#include "Figures/PintorFigura.h"
#include "Grafic/ColorHex.h"
#include "Grafic/TemaLlenc.h"

#include <QPainter>
#include <QTest>

#include <cmath>

// poligons_data puts whole Figures in a test column, and QTest stores column values by meta-type.
Q_DECLARE_METATYPE(Figure)

namespace {
// mesura derives its expected colours from this same object that pinta hands to the painter, so
// the two sides cannot drift apart when the theme's colours change.
const TemaAplicada clar = TemaLlenc::clar();

Gravacio pinta(const Figure &f, bool seleccionada = false)
{
    GravadorPintura g(1000, 500);
    {
        // The inner block ends the painter before the recording is read and before the device it
        // paints on goes away.
        QPainter p(&g);
        // The clip matches the device, so x = 0 and x = 1000 are the edges that extensio measures
        // against.
        p.setClipRect(QRectF(0, 0, 1000, 500));
        dibuixaFigura(f, seleccionada, p, panellProva(), clar, nullptr);
    }
    return g.gravacio();
}

// Takes the greatest distance from the tip to any element of the path, which for a straight-sided
// head is the length of its longer side. An empty path gives 0.
double llargadaCap(const QPainterPath &cap, QPointF punta)
{
    double m = 0;
    for (int i = 0; i < cap.elementCount(); ++i)
        m = std::max(m, std::hypot(cap.elementAt(i).x - punta.x(), cap.elementAt(i).y - punta.y()));
    return m;
}
} // namespace

class TestPintorLinies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which edges of the pane a straight line reaches.
    void extensio_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QString>("prolonga");
        QTest::addColumn<bool>("esquerra");
        QTest::addColumn<bool>("dreta");
        // The ray is asked to extend left and must still go right only: its kind decides, not the
        // field. The next row does the same with "no" on a line that extends both ways.
        QTest::newRow("ray, sempre a la dreta") << "ray"
                                                << "esquerra" << false << true;
        QTest::newRow("linia estesa") << "linia_estesa"
                                      << "no" << true << true;
        QTest::newRow("tendencia a l'esquerra") << "tendencia"
                                                << "esquerra" << true << false;
        QTest::newRow("tendencia sense") << "tendencia"
                                         << "" << false << false;
        QTest::newRow("fletxa estesa") << "fletxa"
                                       << "totes" << true << true;
    }
    void extensio()
    {
        QFETCH(QString, mena);
        QFETCH(QString, prolonga);
        QFETCH(bool, esquerra);
        QFETCH(bool, dreta);
        // The line rises 10 over 200, so extended it passes x = 0 at y = 315 and x = 1000 at y =
        // 265. Both lie inside the pane's height, so it leaves by the sides and not by the top or
        // bottom.
        Figure f = figuraEnPx(mena, {{300, 300}, {500, 290}});
        if (!prolonga.isEmpty())
            f.prolonga = prolonga;
        const auto t = pinta(f).tracos();
        // An arrow's head is a fill, so the arrow row also has a single stroke.
        QCOMPARE(t.size(), 1);
        const QRectF r = t.first().cami.boundingRect();
        QCOMPARE(r.left() <= 0, esquerra);
        QCOMPARE(r.right() >= 1000, dreta);
        // An end that is not extended has to stop at its anchor, not merely short of the edge.
        if (!esquerra)
            QCOMPARE(r.left(), 300.0);
        if (!dreta)
            QCOMPARE(r.right(), 500.0);
    }

    void ancoresCoincidents()
    {
        // Equal anchors give no direction to extend along, although "totes" asks for both ends.
        Figure f = figuraEnPx(QStringLiteral("tendencia"), {{300, 300}, {300, 300}});
        f.prolonga = QStringLiteral("totes");
        // A zero-length segment (with butt caps, no pixels), never extended.
        const Gravacio g = pinta(f);
        for (const CridaPintura &c : g.crides())
            QVERIFY(QRectF(299, 299, 2, 2).contains(c.cami.boundingRect()));
    }

    // The head takes the drawing's own width, sits at the second anchor even
    // on an extended line, and is filled.
    void capDeFletxa_data()
    {
        QTest::addColumn<std::optional<double>>("gruix");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("llarg");
        QTest::newRow("gruix 3") << std::optional<double>(3) << false << 15.0;
        // Selecting the arrow must not lengthen its head: 15 with and without it.
        QTest::newRow("gruix 3, triada") << std::optional<double>(3) << true << 15.0;
        QTest::newRow("sense gruix") << std::optional<double>() << false << 11.0;
    }
    void capDeFletxa()
    {
        QFETCH(std::optional<double>, gruix);
        QFETCH(bool, seleccionada);
        QFETCH(double, llarg);
        Figure f = figuraEnPx(QStringLiteral("fletxa"), {{300, 300}, {500, 300}});
        f.gruix = gruix;
        // The line now runs past 500, so a head placed at the line's end instead of at the second
        // anchor would show up in the checks below.
        f.prolonga = QStringLiteral("dreta");
        f.color = QStringLiteral("#ff0000");
        const auto g = pinta(f, seleccionada);
        const auto caps = g.ompliments();
        QCOMPARE(caps.size(), 1);
        QCOMPARE(caps.first().brush.color().rgb(), QColor(Qt::red).rgb());
        QVERIFY(std::abs(llargadaCap(caps.first().cami, {500, 300}) - llarg) < 1e-6);
        const QRectF r = caps.first().cami.boundingRect();
        QCOMPARE(r.right(), 500.0);
        // The head must lie back along the line and stay slim. With length 15 its left edge has to
        // be below 486.5, which keeps each side within about 26° of the line.
        QVERIFY(r.left() < 500 - llarg * 0.9);
    }

    void pinzell_data()
    {
        QTest::addColumn<QList<QPointF>>("punts");
        QTest::addColumn<bool>("corba");
        // Two points have nothing to smooth, so the path must hold no curve element; five points
        // must produce at least one.
        QTest::newRow("dos punts") << QList<QPointF>{{100, 100}, {200, 150}} << false;
        QTest::newRow("cinc punts") << QList<QPointF>{{100, 100}, {150, 160}, {200, 110}, {260, 170},
            {300, 120}} << true;
    }
    void pinzell()
    {
        QFETCH(QList<QPointF>, punts);
        QFETCH(bool, corba);
        const auto t = pinta(figuraEnPx(QStringLiteral("pinzell"), punts)).tracos();
        QCOMPARE(t.size(), 1);
        const QPainterPath &c = t.first().cami;
        bool teCorba = false;
        for (int i = 0; i < c.elementCount(); ++i)
            teCorba = teCorba || c.elementAt(i).type == QPainterPath::CurveToElement;
        QCOMPARE(teCorba, corba);
        // Smoothing may bend the path between the points, but it must still start and end on the
        // first and last of them.
        QCOMPARE(QPointF(c.elementAt(0)), punts.constFirst());
        QCOMPARE(QPointF(c.elementAt(c.elementCount() - 1)), punts.constLast());
        QCOMPARE(t.first().pen.capStyle(), Qt::RoundCap);
        QCOMPARE(t.first().pen.joinStyle(), Qt::RoundJoin);
        QVERIFY(pinta(figuraEnPx(QStringLiteral("pinzell"), punts)).ompliments().isEmpty());
    }

    void poligons_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<double>("opacitat"); // 0: no fill
        const QList<QPointF> px{{100, 100}, {200, 50}, {250, 200}};
        QTest::newRow("poligonal obert") << figuraEnPx(QStringLiteral("poligonal"), px) << 0.0;
        Figure tancat = figuraEnPx(QStringLiteral("poligonal"), px);
        tancat.tancat = true;
        // Closing the same three points is enough to get the default 0.12 fill, without setting
        // ompliment. Where it is set it counts as a percentage, so 40 gives 0.40.
        QTest::newRow("poligonal tancat") << tancat << 0.12;
        QTest::newRow("triangle") << figuraEnPx(QStringLiteral("triangle"), px) << 0.12;
        Figure ple = figuraEnPx(QStringLiteral("triangle"), px);
        ple.ompliment = 40;
        ple.fons = QStringLiteral("#00ff00");
        QTest::newRow("triangle al 40 %") << ple << 0.40;
    }
    void poligons()
    {
        QFETCH(Figure, f);
        QFETCH(double, opacitat);
        const auto g = pinta(f);
        QCOMPARE(g.tracos().size(), 1);
        QCOMPARE(g.tracos().first().pen.joinStyle(), Qt::RoundJoin);
        QCOMPARE(g.tracos().first().pen.capStyle(), Qt::FlatCap);
        QCOMPARE(g.ompliments().size(), opacitat > 0 ? 1 : 0);
        if (opacitat > 0) {
            // QColor keeps alpha as an integer, so 0.12 does not come back exactly.
            QVERIFY(std::abs(g.ompliments().first().brush.color().alphaF() - opacitat) < 1e-3);
            if (f.fons)
                QCOMPARE(g.ompliments().first().brush.color().rgb(), QColor(Qt::green).rgb());
        }
    }

    // Up in the theme's readable up colour with its label above; down in
    // the down colour with its label below; each kind its own arrows and
    // lines.
    void mesura_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<bool>("puja");
        QTest::addColumn<int>("linies");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horitzontal");
        // Pane y grows downwards, so going from y = 300 to y = 200 is a rise.
        QTest::newRow("puja") << "mesura" << QPointF(100, 300) << QPointF(300, 200) << true << 2 << true
                              << true;
        QTest::newRow("baixa") << "mesura" << QPointF(100, 200) << QPointF(300, 300) << false << 2 << true
                               << true;
        QTest::newRow("preu") << "mesura_preu" << QPointF(100, 300) << QPointF(300, 200) << true << 1 << true
                              << false;
        QTest::newRow("data") << "mesura_data" << QPointF(100, 300) << QPointF(300, 200) << true << 1 << false
                              << true;
    }
    void mesura()
    {
        QFETCH(QString, mena);
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(bool, puja);
        QFETCH(int, linies);
        QFETCH(bool, vertical);
        QFETCH(bool, horitzontal);
        Figure f = figuraEnPx(mena, {a, b});
        f.color = QStringLiteral("#123456"); // ignored
        const auto g = pinta(f);
        // The theme's colour passes through llegible against the background, as the painted one
        // must; comparing with the raw theme colour could fail.
        const QColor esperat = *colorHex(llegible(puja ? clar.pujaHex : clar.baixaHex, clar.fonsHex));
        const auto plens = g.ompliments();
        QCOMPARE(plens.size(), 2); // the box and the label's box
        // Order matters here: the measured box is filled first and the label's box second.
        const QRectF caixa = plens.at(0).cami.boundingRect();
        QCOMPARE(plens.at(0).brush.color().rgb(), esperat.rgb());
        QVERIFY(std::abs(plens.at(0).brush.color().alphaF() - 0.18) < 1e-3);
        const QRectF etiqueta = plens.at(1).cami.boundingRect();
        // Each line takes 13 and the padding 6 in total: two lines give 32, one line gives 19.
        QCOMPARE(etiqueta.height(), linies * 13.0 + 6);
        if (puja)
            QCOMPARE(etiqueta.bottom(), caixa.top() - 6);
        else
            QCOMPARE(etiqueta.top(), caixa.bottom() + 6);
        QCOMPARE(g.textos().size(), linies);
        // The arrows: one path, 1 point wide, in the box colour.
        const auto t = g.tracos();
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.first().pen.widthF(), 1.0);
        QCOMPARE(t.first().pen.color().rgb(), esperat.rgb());
        const QRectF r = t.first().cami.boundingRect();
        // An arrow crosses the box when the strokes span its full side. The comparison works both
        // ways, so a price measure with a horizontal arrow fails too.
        QCOMPARE(r.height() >= caixa.height() - 0.01, vertical);
        QCOMPARE(r.width() >= caixa.width() - 0.01, horitzontal);
    }

    void fletxaCurtaSenseCap()
    {
        // A span of 7 is too short for a head, leaving one move and one line. At 9 the head adds
        // three more elements, so the limit lies between the two.
        const auto t = pinta(figuraEnPx(QStringLiteral("mesura_data"), {{100, 300}, {107, 300}})).tracos();
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.first().cami.elementCount(), 2); // the shaft only
        const auto llarga
            = pinta(figuraEnPx(QStringLiteral("mesura_data"), {{100, 300}, {109, 300}})).tracos();
        QCOMPARE(llarga.first().cami.elementCount(), 5);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestPintorLinies)
#include "tst_pintorlinies.moc"
