/*
 * Checks how dibuixaFigura paints pattern drawings such as XABCD, ghost feeds and bar patterns.
 * Small builders place a figure by pixel position on the fixture pane; pinta paints it on a
 * recording device, and arees and tracDesDe pick out the recorded calls a test wants to measure.
 * Expected positions often come from geometriaPatro, so those tests check that the painting
 * follows the geometry, not that the geometry itself is right. Other tests paint into an image and
 * look at its pixels. The tests share nothing but two constant themes, so none depends on another
 * having run.
 */
#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"
#include "Comu/PixelsFigura.h"
#include "Figures/Menes.h"
#include "Figures/Patrons.h"
#include "Figures/PintorFigura.h"
#include "Grafic/TemaLlenc.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

// Lets a Figure be stored in a test table column. The macro specialises a Qt template, so it has
// to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(Figure)

namespace {
const TemaAplicada clar = TemaLlenc::clar();
const TemaAplicada fosc = TemaLlenc::fosc();

// An XABCD pattern on the fixture pane: two filled triangles, its legs as
// solid lines and four dashed ratio legs with a label each.
Figure xabcd()
{
    // On the default pane price p lies at y = 500 − 5p and candle i at x = 10i + 5. X at (105,
    // 300) is therefore candle 10 at price 40, and A at (205, 100) is candle 20 at price 80.
    Figure f
        = figuraEnPx(QStringLiteral("xabcd"), {{105, 300}, {205, 100}, {305, 250}, {405, 150}, {505, 350}});
    f.color = QStringLiteral("#2962ff");
    return f;
}

// A ghost feed whose second and third points share a price: one candle with
// a flat body.
Figure fantasma()
{
    Figure f = figuraEnPx(QStringLiteral("fantasma"), {{105, 300}, {205, 200}, {305, 200}, {405, 260}});
    f.color = QStringLiteral("#2962ff");
    return f;
}

Figure barres()
{
    // Two anchors are given, at prices 60 and 40. The candles between them are left to
    // geometriaPatro, and espelmes checks that it yields at least one before measuring.
    Figure f = figuraEnPx(QStringLiteral("patro_barres"), {{105, 200}, {305, 300}});
    f.color = QStringLiteral("#2962ff");
    return f;
}

// Paints the figure on a recorder as large as the default pane, 1000 x 500, and returns the calls
// made. A test that passes its own transform should keep that size, or positions and device no
// longer match.
Gravacio pinta(const Figure &f, bool seleccionada = false, const TemaAplicada &tema = clar,
    const ChartTransform &t = panellProva())
{
    GravadorPintura g(1000, 500);
    {
        // The inner block ends the painter before the recording is read, so whatever painting does
        // on finishing has already reached the device.
        QPainter p(&g);
        dibuixaFigura(f, seleccionada, p, t, tema, nullptr);
    }
    return g.gravacio();
}

// QColor::rgb() leaves the alpha out, so the colour is compared exactly and the opacity apart,
// within 0.01. That margin absorbs rounding: 0.12 kept in 8 bits becomes 31/255, about 0.1216.
bool mateixColor(const QColor &a, const QColor &b)
{
    return a.rgb() == b.rgb() && std::abs(a.alphaF() - b.alphaF()) < 0.01;
}

QColor ambAlfa(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// The fills of the pattern's areas (label boxes are filled at 88 %).
QList<CridaPintura> arees(const Gravacio &g)
{
    // Areas and label boxes are both plain fills, told apart by opacity alone. A test that gave an
    // area an opacity between 0.87 and 0.89 would lose it here, so the rows below stay well away
    // from that range.
    QList<CridaPintura> r;
    for (const CridaPintura &c : g.ompliments())
        if (std::abs(c.brush.color().alphaF() - 0.88) > 0.01)
            r << c;
    return r;
}

// The one stroke whose path starts at that point.
std::optional<CridaPintura> tracDesDe(const Gravacio &g, QPointF inici)
{
    // An empty path has no element 0, so the count is tested first. The search stops at the first
    // match, which matters when two strokes leave from the same point, as the legs and the ratio
    // legs do at X.
    for (const CridaPintura &c : g.tracos())
        if (c.cami.elementCount() > 0 && QPointF(c.cami.elementAt(0)) == inici)
            return c;
    return std::nullopt;
}
} // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name
// ending in _data adds, or once if there is none. A failed check returns from the slot, so the
// later checks of that row are skipped.
class TestPintorPatrons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every area polygon is filled on its own, in the fill colour at the fill
    // opacity, before any line.
    void ompliments_data()
    {
        // The two optional columns keep an unset field apart from one that is set, since an unset
        // field has to fall back on the painter's default.
        QTest::addColumn<std::optional<double>>("ompliment");
        QTest::addColumn<std::optional<QString>>("fons");
        QTest::addColumn<bool>("fonsClar");
        QTest::addColumn<QColor>("esperat");
        // The colour that xabcd gives the drawing, expected wherever no usable fill colour is set.
        const QColor blau(0x29, 0x62, 0xff);
        QTest::newRow("per defecte") << std::optional<double>() << std::optional<QString>() << true
                                     << ambAlfa(blau, 0.12);
        // Opacity is stored as a percentage: 40 becomes an alpha of 0.4. The row before shows that
        // an unset value means 12 %.
        QTest::newRow("ompliment 40")
            << std::optional<double>(40) << std::optional<QString>() << true << ambAlfa(blau, 0.4);
        // A fill colour that is present but empty counts as unset, so the drawing's own blue is
        // expected again.
        QTest::newRow("fons buit") << std::optional<double>() << std::optional<QString>(QString()) << true
                                   << ambAlfa(blau, 0.12);
        // The code has no leading # and must still be read. The dark theme shows that an ordinary
        // colour is kept as given there.
        QTest::newRow("fons verd") << std::optional<double>(25)
                                   << std::optional<QString>(QStringLiteral("00ff00")) << false
                                   << ambAlfa(QColor(0, 255, 0), 0.25);
        QTest::newRow("fons blanc, fosc")
            << std::optional<double>() << std::optional<QString>(QStringLiteral("#fff")) << false
            << ambAlfa(Qt::white, 0.12);
        // White stands for the colour that contrasts with the background: the same #fff that stays
        // white on the dark theme turns black on the light one.
        QTest::newRow("fons blanc, clar")
            << std::optional<double>() << std::optional<QString>(QStringLiteral("#fff")) << true
            << ambAlfa(Qt::black, 0.12);
        // The invalid colour marks a row that expects no area fill at all, not even a fully
        // transparent one.
        QTest::newRow("ompliment 0") << std::optional<double>(0) << std::optional<QString>() << true
                                     << QColor();
    }
    void ompliments()
    {
        QFETCH(std::optional<double>, ompliment);
        QFETCH(std::optional<QString>, fons);
        QFETCH(bool, fonsClar);
        QFETCH(QColor, esperat);
        Figure f = xabcd();
        f.ompliment = ompliment;
        f.fons = fons;
        const Gravacio g = pinta(f, false, fonsClar ? clar : fosc);
        const QList<CridaPintura> plens = arees(g);
        if (!esperat.isValid()) {
            QVERIFY(plens.isEmpty());
            return;
        }
        // Two triangles, two fills: overlapping areas add up.
        QCOMPARE(plens.size(), 2);
        // The first triangle is X, A, B: x runs from 105 to 305 and y from 100 to 300. The second
        // is B, C, D: x from 305 to 505 and y from 150 to 350. The list order is thus checked too.
        QCOMPARE(plens[0].cami.boundingRect(), QRectF(105, 100, 200, 200));
        QCOMPARE(plens[1].cami.boundingRect(), QRectF(305, 150, 200, 200));
        for (const CridaPintura &c : plens) {
            QVERIFY2(
                mateixColor(c.brush.color(), esperat), qPrintable(c.brush.color().name(QColor::HexArgb)));
            // A QPainterPath starts with the odd-even rule, so the winding rule must have been set
            // on purpose.
            QCOMPARE(c.cami.fillRule(), Qt::WindingFill);
        }
        const qsizetype primerTrac
            = std::find_if(g.totes.cbegin(), g.totes.cend(), [](const CridaPintura &c) { return c.traca(); })
            - g.totes.cbegin();
        // Searches backwards for the last area fill, leaving label boxes out because the order
        // rule is about areas. The base() of a reverse iterator points one past the element found,
        // hence the − 1: a match at index 1 has its base at 2 and gives 1 again.
        const qsizetype darrerPle
            = std::find_if(g.totes.crbegin(), g.totes.crend(),
                  [](const CridaPintura &c) {
                      return c.omple() && std::abs(c.brush.color().alphaF() - 0.88) > 0.01;
                  })
                  .base()
            - g.totes.cbegin() - 1;
        QVERIFY(darrerPle < primerTrac);
    }

    // The legs keep the drawing's own stroke; the ratio legs take [6, 4]
    // dashes at the same width, whatever the drawing's pattern.
    void liniesIDiscontinues_data()
    {
        QTest::addColumn<std::optional<QString>>("trac");
        QTest::addColumn<std::optional<double>>("gruix");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("ample");
        QTest::addColumn<QList<double>>("guionsPropis");
        // A solid pen is expected to report an empty dash list, which also shows that the ratio
        // legs are dashed even when the drawing is not.
        QTest::newRow("solid") << std::optional<QString>() << std::optional<double>() << false << 1.0
                               << QList<double>{};
        QTest::newRow("discontinu") << std::optional<QString>(QStringLiteral("discontinu"))
                                    << std::optional<double>(2) << false << 2.0 << QList<double>{6, 4};
        // Selecting adds 0.7 to the width, so 2 becomes 2.7. The dotted pattern changes with the
        // width, its first length being 2.7 as well, while the ratio legs must still report [6,
        // 4].
        QTest::newRow("punts triat") << std::optional<QString>(QStringLiteral("punts"))
                                     << std::optional<double>(2) << true << 2.7 << QList<double>{2.7, 10.1};
    }
    void liniesIDiscontinues()
    {
        QFETCH(std::optional<QString>, trac);
        QFETCH(std::optional<double>, gruix);
        QFETCH(bool, seleccionada);
        QFETCH(double, ample);
        QFETCH(QList<double>, guionsPropis);
        Figure f = xabcd();
        f.trac = trac;
        f.gruix = gruix;
        const Gravacio g = pinta(f, seleccionada);
        // Lists of doubles are compared element by element without tolerance, so lengths that come
        // out of arithmetic are first rounded to thousandths.
        const auto arrodoneix = [](QList<double> v) {
            for (double &d : v)
                d = std::round(d * 1000) / 1000;
            return v;
        };
        // The legs run X, A, B, C, D as one path; the ratio legs start at X
        // towards B.
        const GeometriaPatro geo = *geometriaPatro(f, panellProva());
        // The ratio legs leave from X as well, so this finds the legs because they are stroked
        // first. Changing the painting order would make the lookup return the other path.
        const auto potes = tracDesDe(g, geo.linies.first().a);
        QVERIFY(potes);
        // Each leg adds a move and a line to the path, so the four legs from X to D make 8
        // elements.
        QCOMPARE(potes->cami.elementCount(), 2 * geo.linies.size());
        QCOMPARE(potes->pen.widthF(), ample);
        QCOMPARE(arrodoneix(potes->guions()), guionsPropis);
        QCOMPARE(potes->pen.color().rgb(), QColor(0x29, 0x62, 0xff).rgb());
        QCOMPARE(potes->pen.capStyle(), Qt::FlatCap);
        QCOMPARE(potes->pen.joinStyle(), Qt::MiterJoin);
        // The element count alone cannot tell the two paths apart, since four ratio legs also make
        // 8 elements. The second element decides: the ratio path goes from X to B, the legs from X
        // to A.
        const auto rati = std::find_if(g.totes.cbegin(), g.totes.cend(), [&](const CridaPintura &c) {
            return c.traca() && c.cami.elementCount() == 2 * geo.discontinues.size()
                && QPointF(c.cami.elementAt(1)) == geo.discontinues.first().b;
        });
        QVERIFY(rati != g.totes.cend());
        QCOMPARE(rati->pen.widthF(), ample);
        QCOMPARE(arrodoneix(rati->guions()), (QList<double>{6, 4}));
        QCOMPARE(rati->pen.color().rgb(), QColor(0x29, 0x62, 0xff).rgb());
    }

    // Candles are hollow, stroked once with the drawing's width: half
    // opacity for the bar pattern, full for the ghost feed.
    void espelmes_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("opacitat");
        QTest::addColumn<double>("ample");
        QTest::newRow("barres") << barres() << false << 0.5 << 1.0;
        QTest::newRow("barres triat") << barres() << true << 0.5 << 1.7;
        QTest::newRow("fantasma") << fantasma() << false << 1.0 << 1.0;
        // Width 3 plus 0.7 for the selection gives 3.7. The dashed style is set to show that
        // candles ignore it, as the test expects a solid pen in every row.
        Figure gruixut = fantasma();
        gruixut.gruix = 3;
        gruixut.trac = QStringLiteral("discontinu");
        QTest::newRow("fantasma gruixut discontinu") << gruixut << true << 1.0 << 3.7;
    }
    void espelmes()
    {
        QFETCH(Figure, figura);
        QFETCH(bool, seleccionada);
        QFETCH(double, opacitat);
        QFETCH(double, ample);
        const GeometriaPatro geo = *geometriaPatro(figura, panellProva());
        QVERIFY(!geo.espelmes.isEmpty());
        const Gravacio g = pinta(figura, seleccionada);
        // One path holds every candle: it spans them all.
        QRectF abast;
        // The union of the candle boxes identifies the candle path. Path bounds leave the pen
        // width out, so the match holds for thin and thick strokes alike.
        for (const EspelmaPx &e : geo.espelmes)
            abast |= e.caixa();
        QList<CridaPintura> candeles;
        for (const CridaPintura &c : g.tracos())
            if (c.cami.boundingRect() == abast)
                candeles << c;
        // A single stroke matters for the half-opaque bars: strokes painted one by one would
        // darken wherever a wick meets a body, while one path keeps an even shade.
        QCOMPARE(candeles.size(), 1);
        const CridaPintura &c = candeles.first();
        QCOMPARE(c.brush.style(), Qt::NoBrush);
        QCOMPARE(c.pen.style(), Qt::SolidLine);
        QCOMPARE(c.pen.widthF(), ample);
        QCOMPARE(c.pen.capStyle(), Qt::FlatCap);
        QCOMPARE(c.pen.joinStyle(), Qt::MiterJoin);
        // Qt's default miter limit is 2, so 10 has to be set explicitly by the painter.
        QCOMPARE(c.pen.miterLimit(), 10.0);
        QVERIFY(mateixColor(c.pen.color(), ambAlfa(QColor(0x29, 0x62, 0xff), opacitat)));
        for (const EspelmaPx &e : geo.espelmes) {
            // These fields are pane coordinates, where y grows downwards. The high is the smaller
            // y, and the upper edge of the body is the smaller of open and close.
            const QPointF alt(e.x, e.maxim), baix(e.x, e.minim);
            // Both wick ends, and the body's corners, are on the path.
            const double dalt = std::min(e.obertura, e.tancament);
            const QPointF cantonada(e.x - e.ample / 2, dalt);
            bool metxaAlta = false, metxaBaixa = false, cos = false;
            for (int i = 0; i < c.cami.elementCount(); ++i) {
                metxaAlta |= QPointF(c.cami.elementAt(i)) == alt;
                metxaBaixa |= QPointF(c.cami.elementAt(i)) == baix;
                cos |= QPointF(c.cami.elementAt(i)) == cantonada;
            }
            // A wick of no length leaves nothing on the path.
            QVERIFY(metxaAlta || e.maxim == dalt);
            // The lower edge of the body is the larger y. When the low lies on it there is no
            // lower wick to look for, so the missing point is accepted.
            QVERIFY(metxaBaixa || e.minim == std::max(e.obertura, e.tancament));
            QVERIFY(cos);
        }
    }

    // A candle whose open equals its close keeps a flat body between its
    // wicks.
    void cosPla()
    {
        const GeometriaPatro geo = *geometriaPatro(fantasma(), panellProva());
        // Both points of the flat candle are given at y 200, so open and close must come out
        // exactly equal for it to be found.
        const auto pla = std::find_if(geo.espelmes.cbegin(), geo.espelmes.cend(),
            [](const EspelmaPx &e) { return e.obertura == e.tancament; });
        QVERIFY(pla != geo.espelmes.cend());
        QImage img(1000, 500, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            dibuixaFigura(fantasma(), false, p, panellProva(), clar, nullptr);
        }
        // Across the flat body's width, the row at its price is painted.
        const int y = int(std::floor(pla->obertura));
        int pintats = 0;
        // A one-point outline centred on y 200 covers 199.5 to 200.5, so it may land on row 200 or
        // on row 199, and either counts. The loop stays inside the body, and two missing columns
        // are tolerated at its ends.
        for (int x = int(pla->x - pla->ample / 2) + 1; x < int(pla->x + pla->ample / 2); ++x)
            pintats += img.pixel(x, y) != qRgb(255, 255, 255) || img.pixel(x, y - 1) != qRgb(255, 255, 255);
        QVERIFY2(pintats >= int(pla->ample) - 2, qPrintable(QString::number(pintats)));
    }

    // Each label is a one-line box 19 points high centred on its point's y,
    // starting at the point or centred on it, its text dark on light colours
    // and light on dark ones.
    void etiquetes_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<QColor>("tinta");
        Figure groc = xabcd();
        groc.color = QStringLiteral("#ffeb3b");
        QTest::newRow("groc, centrades") << groc << QColor(0x0b, 0x0e, 0x13);
        Figure blauFosc = figuraEnPx(QStringLiteral("elliott_impuls"),
            {{105, 300}, {205, 200}, {305, 250}, {405, 100}, {505, 200}, {605, 50}});
        blauFosc.color = QStringLiteral("#1a237e");
        QTest::newRow("blau fosc, punts") << blauFosc << QColor(0xf2, 0xf4, 0xf8);
        // Covers the labels that start at their point instead of being centred on it, which the
        // test tells apart by aEsquerra.
        Figure previsio = figuraEnPx(QStringLiteral("previsio"), {{105, 300}, {205, 200}, {405, 100}});
        previsio.color = QStringLiteral("#ffeb3b");
        QTest::newRow("previsio, a l'esquerra") << previsio << QColor(0x0b, 0x0e, 0x13);
    }
    void etiquetes()
    {
        QFETCH(Figure, figura);
        QFETCH(QColor, tinta);
        const GeometriaPatro geo = *geometriaPatro(figura, panellProva());
        QVERIFY(!geo.etiquetes.isEmpty());
        const Gravacio g = pinta(figura);
        const QColor color = colorFigura(figura.color, true);
        QList<CridaPintura> caixes;
        for (const CridaPintura &c : g.ompliments())
            if (std::abs(c.brush.color().alphaF() - 0.88) < 0.01)
                caixes << c;
        // There must be one box and one text for each label, in the order of geo.etiquetes,
        // because the loop pairs the three lists by index.
        QCOMPARE(caixes.size(), geo.etiquetes.size());
        const QList<CridaPintura> textos = g.textos();
        QCOMPARE(textos.size(), geo.etiquetes.size());
        for (qsizetype i = 0; i < geo.etiquetes.size(); ++i) {
            const EtiquetaPatro &e = geo.etiquetes.at(i);
            const double w = ampleCapsa({e.text}, 11);
            // Half of 19 is 9.5, so a label at y 200 spans 190.5 to 209.5. Horizontally it starts
            // at the point, or half its width before it when centred.
            const QRectF esperat(e.aEsquerra ? e.punt.x() : e.punt.x() - w / 2, e.punt.y() - 9.5, w, 19);
            const QRectF b = caixes.at(i).cami.boundingRect();
            QVERIFY2(std::abs(b.left() - esperat.left()) < 0.01 && std::abs(b.top() - esperat.top()) < 0.01
                    && std::abs(b.width() - w) < 0.01 && std::abs(b.height() - 19) < 0.01,
                qPrintable(e.text));
            QVERIFY(mateixColor(caixes.at(i).brush.color(), ambAlfa(color, 0.88)));
            QCOMPARE(textos.at(i).text, e.text);
            QCOMPARE(textos.at(i).pen.color().rgb(), tinta.rgb());
            // Keeps the text at least 4.9 points clear of the left edge of its box.
            QVERIFY(textos.at(i).rect.left() >= esperat.left() + 4.9);
        }
    }

    // A pattern that cannot be placed draws nothing.
    void senseGeometria_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::newRow("sense punts") << figuraDe(QStringLiteral("xabcd"));
        // One NaN time among five points is enough: the third point has no x, and the whole
        // pattern must be dropped, labels included.
        Figure fora = xabcd();
        fora.p[2].t = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("temps no finit") << fora;
    }
    void senseGeometria()
    {
        QFETCH(Figure, figura);
        QVERIFY(pinta(figura).crides().isEmpty());
    }

    // Far-off or absurd prices on a log pane neither stall nor throw out the
    // painting of what shows.
    void preusAbsurds()
    {
        const ChartTransform t = panellProva(candlesProva(100), {1000, 500}, {1, 100}, EscalaPreu::log);
        // The first price is finite but far off the pane; 0 and −3 have no logarithm; the last is
        // infinite. Each goes to the last point of the XABCD and to the second of the ghost feed.
        for (double preu : {1e12, 0.0, -3.0, std::numeric_limits<double>::infinity()}) {
            Figure f = xabcd();
            f.p[4].preu = preu;
            Figure g = fantasma();
            g.p[1].preu = preu;
            QImage img(1000, 500, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            dibuixaFigura(f, true, p, t, clar, nullptr);
            dibuixaFigura(g, true, p, t, clar, nullptr);
            const Gravacio r = pinta(f, true, clar, t);
            // The legs among the first four points do not touch the bad price, so some stroke must
            // remain. The ghost feed only has to return from painting.
            QVERIFY(!r.tracos().isEmpty());
        }
    }

    // Every pattern kind paints on a small pane.
    void pintaPixels_data()
    {
        QTest::addColumn<QString>("mena");
        QStringList menes = menesPatrons().values();
        // Sorting gives the rows a fixed order, whatever order the container hands its values out
        // in.
        menes.sort();
        for (const QString &m : menes)
            QTest::newRow(qPrintable(m)) << m;
    }
    void pintaPixels()
    {
        QFETCH(QString, mena);
        // 20 candles in 200 x 100: candle i at x = 10 i + 5, price p at y = 100 − p.
        const ChartTransform t = panellProva(candlesProva(20), {200, 100}, {0, 100});
        // The leading :: is needed because the fetched variable has the same name as the function.
        // The pointer is checked before its point count is read.
        const Mena *m = ::mena(mena);
        QVERIFY(m);
        // A kind without a fixed number of points gets four.
        const int n = m->punts > 0 ? m->punts : 4;
        Figure f = figuraDe(mena);
        for (int i = 0; i < n; ++i) {
            // Spreads the points evenly from x 25 to x 165: five of them fall at 25, 60, 95, 130
            // and 165. The max keeps a one-point kind from dividing by zero.
            const double x = 25 + 140.0 * i / std::max(1, n - 1);
            // Turns x back into time at 60 units per candle, so x 25 is candle 2 at time 120.
            // Prices alternate between 35 and 70 to give the pattern some height.
            f.p.append({(x - 5) / 10 * 60, i % 2 ? 70.0 : 35.0});
        }
        QVERIFY2(pixelsPintats(f, t, clar) > 40, qPrintable(mena));
        QVERIFY2(pixelsPintats(f, t, fosc, true) > 40, qPrintable(mena));
    }
};

// Provides main with an application object, which painting text needs. The class is declared in a
// .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestPintorPatrons)
#include "tst_pintorpatrons.moc"
