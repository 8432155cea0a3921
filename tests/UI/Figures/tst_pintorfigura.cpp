/*
 * Checks what the figure painter emits by running it against a recording paint device and
 * inspecting the recorded calls: paths, pens, brushes, clips, text and images. Most tests build a
 * Figure from pane pixels, send it through pinta(), and pick strokes, fills or texts out of the
 * returned Gravacio. Others call a helper such as textFigura, foratDelText or etiquetesDeFigures
 * directly. Real QImage rasters are used where covered pixels or drawing time matter. Each test
 * builds its own figures, recorder and image source, so no order between tests is needed.
 */
#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"
#include "Figures/FigureHitTest.h"
#include "Figures/FontsLlenc.h"
#include "Figures/ImatgesEscalades.h"
#include "Figures/PintorFigura.h"
#include "Fonaments/Formatadors.h"
#include "Grafic/TemaLlenc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

// QTest stores table cells and reads them back through Qt's meta-type system. Figures and optional
// colour codes both travel as columns below, so both types are declared to it here, ahead of the
// first addColumn that names them.
Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// A namespace-scope constant is initialised before main(), so this call runs before any
// QApplication exists. The theme must therefore be obtainable without one.
const TemaAplicada clar = TemaLlenc::clar();
const TemaAplicada fosc = TemaLlenc::fosc();

// The common route from a figure to its recorded calls. The defaults stand for the plain case: not
// selected, the standard test pane, the light theme and no image source, so a test names only what
// it varies.
Gravacio pinta(const Figure &f, bool seleccionada = false, const ChartTransform &t = panellProva(),
    const TemaAplicada &tema = clar, FontImatges *imatges = nullptr)
{
    // The recorder has the same 1000 by 500 size as the clip below, so pane coordinates and device
    // coordinates coincide when the painter has no transform.
    GravadorPintura g(1000, 500);
    {
        // The inner scope destroys the painter, and so ends painting, before the recording is
        // read. The recorder is declared outside it because a paint device has to outlive its
        // painter.
        QPainter p(&g);
        // The figure is drawn under a clip equal to the pane, so a recorded call may carry a clip
        // even when the figure adds none. Tests on clips have to allow for that.
        p.setClipRect(QRectF(0, 0, 1000, 500));
        dibuixaFigura(f, seleccionada, p, t, tema, imatges);
    }
    return g.gravacio();
}

// List equality compares doubles exactly, while dash lengths come out of arithmetic on the pen
// width. Rounding to three decimals removes the residue: 10.100000000000001 becomes
// round(10100.0...) / 1000, the same double as the literal 10.1.
QList<double> arrodoneix(const QList<double> &v)
{
    QList<double> r;
    for (double d : v)
        r << std::round(d * 1000) / 1000;
    return r;
}

// Whether a point is inside what a clip leaves paintable.
bool dinsClip(const CridaPintura &c, QPointF q)
{
    // A call without a clip leaves every point paintable. Otherwise QPainterPath::contains
    // decides, which honours the path's fill rule, so a hole cut by odd-even filling counts as
    // outside.
    return !c.clip || c.clipCami.contains(q);
}

// A source whose loading state the test sets by hand. While carregada is false it answers with no
// image, which drives the painter down its placeholder path; either way the request is logged
// first.
class ImatgesProva : public FontImatges {
public:
    QStringList demanades;
    bool carregada = false;
    std::optional<QImage> imatge(const QString &src) override
    {
        // Logged before the loading check, so a request made while the image is still missing
        // counts too. The list keeps duplicates, which lets a test tell one request from two.
        demanades << src;
        if (!carregada)
            return std::nullopt;
        QImage i(4, 4, QImage::Format_ARGB32);
        i.fill(Qt::red);
        return i;
    }
};
// A source that keeps scaled copies, as the canvas does.
class ImatgesAmbCopies : public FontImatges {
public:
    QImage font;
    // The store belongs to the source and not to a frame, so a copy made while painting one frame
    // is still there for the next one drawn with the same source.
    ImatgesEscalades copies;
    // Counts requests for a scaled image, including those answered from a kept copy. Whether
    // something was really scaled again shows in copies.mida(), not here.
    int escalades = 0;
    std::optional<QImage> imatge(const QString &) override { return font; }
    std::optional<QImage> escalada(const QImage &img, QSize pixels) override
    {
        ++escalades;
        return copies.escalada(img, pixels);
    }
};

// The box the red pixels of an image cover.
QRect caixaVermella(const QImage &img)
{
    // Starts as a null rectangle; uniting with a null QRect yields the other one, so the first red
    // pixel sets the box. Only exact red counts, so edge pixels blended with the background are
    // left out, and an image with no red gives an empty result.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == QColor(Qt::red))
                r |= QRect(x, y, 1, 1);
    return r;
}
} // namespace

// QTest runs every private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Several slots share their name with the
// free function they exercise, so inside the class those functions need the :: prefix.
class TestPintorFigura : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colorDelCodi_data()
    {
        QTest::addColumn<std::optional<QString>>("codi");
        QTest::addColumn<bool>("fonsClar");
        QTest::addColumn<QColor>("esperat");
        const QColor ambre = QColor::fromRgbF(0.91f, 0.71f, 0.30f);
        const QColor c1a = QColor(0x1a, 0x2b, 0x3c);
        // Black and white in any spelling, as well as a missing or empty code, must follow the
        // background instead of being taken literally: "fff" gives black on a light ground and
        // white on a dark one. Extra # marks at either end do not matter. Amber is the answer to a
        // code that cannot be read, and it does not depend on the background.
        for (bool fonsClar : {true, false}) {
            const QColor contrast = fonsClar ? Qt::black : Qt::white;
            const QByteArray t = fonsClar ? " clar" : " fosc";
            QTest::newRow("cap codi" + t) << std::optional<QString>() << fonsClar << contrast;
            QTest::newRow("buit" + t) << std::optional<QString>(QString()) << fonsClar << contrast;
            QTest::newRow("fff" + t) << std::optional<QString>(QStringLiteral("fff")) << fonsClar << contrast;
            QTest::newRow("#FFF" + t)
                << std::optional<QString>(QStringLiteral("#FFF")) << fonsClar << contrast;
            QTest::newRow("000" + t) << std::optional<QString>(QStringLiteral("000")) << fonsClar << contrast;
            QTest::newRow("#000000#" + t)
                << std::optional<QString>(QStringLiteral("#000000#")) << fonsClar << contrast;
            QTest::newRow("FFFFFF" + t)
                << std::optional<QString>(QStringLiteral("FFFFFF")) << fonsClar << contrast;
            QTest::newRow("quatre xifres" + t)
                << std::optional<QString>(QStringLiteral("12ab")) << fonsClar << ambre;
            QTest::newRow("1A2B3C" + t)
                << std::optional<QString>(QStringLiteral("1A2B3C")) << fonsClar << c1a;
            QTest::newRow("##1a2b3c" + t)
                << std::optional<QString>(QStringLiteral("##1a2b3c")) << fonsClar << c1a;
        }
        QTest::newRow("no hexadecimal") << std::optional<QString>(QStringLiteral("zz2b3c")) << true << ambre;
        // General number parsers tend to accept a sign, a 0x prefix or leading blanks. "+1a2b3"
        // and "0x1a2b" are even six characters long, so a length check alone would let them
        // through; only six true hexadecimal digits may pass.
        QTest::newRow("amb signe") << std::optional<QString>(QStringLiteral("+1a2b3")) << true << ambre;
        QTest::newRow("prefix 0x") << std::optional<QString>(QStringLiteral("0x1a2b")) << true << ambre;
        QTest::newRow("amb espai") << std::optional<QString>(QStringLiteral(" 1a2b3c")) << true << ambre;
        QTest::newRow("set xifres") << std::optional<QString>(QStringLiteral("1a2b3c4")) << true << ambre;
    }
    void colorDelCodi()
    {
        QFETCH(std::optional<QString>, codi);
        QFETCH(bool, fonsClar);
        QFETCH(QColor, esperat);
        // Compared as 8-bit channels, because QColor keeps 16 bits per channel and its own
        // equality would also see differences too small to reach a normal pixel.
        QCOMPARE(colorFigura(codi, fonsClar).rgba(), esperat.rgba());
    }

    // The stroke as the painter receives it: width widened when selected,
    // butt caps, miter joins with limit 10, dashes in points.
    void tracDelDibuix_data()
    {
        QTest::addColumn<std::optional<double>>("gruix");
        QTest::addColumn<QString>("trac");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("ample");
        QTest::addColumn<QList<double>>("guions");
        // Selection adds 0.7 to the width: 2 becomes 2.7. The dotted rows fit a dash of max(1,
        // width) and a gap of three dashes plus 2, so 2.7 gives 3 * 2.7 + 2 = 10.1.
        QTest::newRow("triada 2, punts")
            << std::optional<double>(2) << "punts" << true << 2.7 << QList<double>{2.7, 10.1};
        QTest::newRow("2, punts") << std::optional<double>(2) << "punts" << false << 2.0
                                  << QList<double>{2, 8};
        // A thin line shows the lower bound on the dash: width 0.5 still gives a dash of 1 and a
        // gap of 3 * 1 + 2 = 5, while the pen itself stays 0.5 wide.
        QTest::newRow("prim, punts") << std::optional<double>(0.5) << "punts" << false << 0.5
                                     << QList<double>{1, 5};
        // Without a stored width the base is 1, so selection gives 1.7. The [6, 4] pattern does
        // not grow with the width, as the row of width 3 shows as well.
        QTest::newRow("sense gruix, triada, discontinu")
            << std::optional<double>() << "discontinu" << true << 1.7 << QList<double>{6, 4};
        QTest::newRow("3, discontinu")
            << std::optional<double>(3) << "discontinu" << false << 3.0 << QList<double>{6, 4};
        QTest::newRow("solid") << std::optional<double>(2) << "solid" << false << 2.0 << QList<double>{};
        QTest::newRow("codi desconegut")
            << std::optional<double>(2) << "ratlles" << false << 2.0 << QList<double>{};
        // NaN must not reach the pen: it falls back to the same width of 1 as a missing value. The
        // empty pattern code, like the unknown one above, means a solid line.
        QTest::newRow("gruix no finit") << std::optional<double>(std::numeric_limits<double>::quiet_NaN())
                                        << "" << false << 1.0 << QList<double>{};
    }
    void tracDelDibuix()
    {
        QFETCH(std::optional<double>, gruix);
        QFETCH(QString, trac);
        QFETCH(bool, seleccionada);
        QFETCH(double, ample);
        QFETCH(QList<double>, guions);
        Figure f = figuraEnPx(QStringLiteral("horitzontal"), {{100, 200}});
        f.gruix = gruix;
        f.trac = trac;
        const auto t = pinta(f, seleccionada).tracos();
        QCOMPARE(t.size(), 1);
        const QPen pen = t.first().pen;
        // The width is rounded like the dashes, since 2 + 0.7 need not be the exact double written
        // in the table.
        QCOMPARE(std::round(pen.widthF() * 1000) / 1000, ample);
        QCOMPARE(pen.capStyle(), Qt::FlatCap);
        QCOMPARE(pen.joinStyle(), Qt::MiterJoin);
        QCOMPARE(pen.miterLimit(), 10.0);
        // QPen keeps dash lengths in multiples of its width, so [6, 4] at width 3 is stored as 2
        // and 1.333. The table holds points, and the rounding absorbs what the division and
        // multiplication leave behind.
        QCOMPARE(arrodoneix(t.first().guions()), guions);
        // Across the whole pane at the point's price.
        const QRectF r = t.first().cami.boundingRect();
        QCOMPARE(r.top(), 200.0);
        QVERIFY(r.left() <= 0 && r.right() >= 1000);
    }

    // A channel's middle line keeps its own [6, 4] dashes whatever the
    // drawing's pattern; the rails follow the pattern.
    void canalAmbGuiesDiscontinues()
    {
        Figure f = figuraEnPx(QStringLiteral("canal"), {{100, 300}, {400, 200}, {100, 400}});
        f.trac = QStringLiteral("punts");
        f.gruix = 2;
        const auto g = pinta(f);
        // The patterns are gathered without regard to the order in which rails and middle line are
        // drawn; the test only asks that both patterns occur. The rails follow the dotted rule for
        // width 2, which gives [2, 8].
        QList<QList<double>> patrons;
        for (const CridaPintura &c : g.tracos())
            patrons << arrodoneix(c.guions());
        QVERIFY2(patrons.contains(QList<double>{6, 4}), "the middle line is not dashed [6, 4]");
        QVERIFY(patrons.contains(QList<double>{2, 8}));
        // The channel's body is a single fill. No fill strength is set on the figure, so 0.12 is
        // the opacity this kind gets by default.
        QCOMPARE(g.ompliments().size(), 1);
        QVERIFY(std::abs(g.ompliments().first().brush.color().alphaF() - 0.12) < 1e-3);
    }

    void rectangle_data()
    {
        QTest::addColumn<bool>("senseVora");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<bool>("ambVora");
        QTest::newRow("amb vora") << false << false << true;
        QTest::newRow("sense vora") << true << false << false;
        // Selecting a borderless rectangle brings its edge back, so senseVora alone does not
        // decide whether a stroke is drawn.
        QTest::newRow("sense vora, triat") << true << true << true;
    }
    void rectangle()
    {
        QFETCH(bool, senseVora);
        QFETCH(bool, seleccionada);
        QFETCH(bool, ambVora);
        Figure f = figuraEnPx(QStringLiteral("rectangle"), {{100, 100}, {300, 250}});
        f.senseVora = senseVora;
        f.color = QStringLiteral("#2962ff");
        f.ompliment = 30;
        const auto g = pinta(f, seleccionada);
        // Only the presence of an edge is tested, not how many strokes make it up. The fill below
        // has to be there in every row, with or without an edge.
        QCOMPARE(g.tracos().isEmpty(), !ambVora);
        QCOMPARE(g.ompliments().size(), 1);
        const CridaPintura ple = g.ompliments().first();
        QCOMPARE(ple.cami.boundingRect(), QRectF(100, 100, 200, 150));
        QCOMPARE(ple.brush.color().rgb(), QColor(0x29, 0x62, 0xff).rgb());
        // A fill strength of 30 is a percentage and becomes an alpha of 0.3. The tolerance is
        // needed because QColor stores alpha in 16 bits and cannot hold 0.3 exactly.
        QVERIFY(std::abs(ple.brush.color().alphaF() - 0.3) < 1e-3);
    }

    void rectangleAmpleIMig()
    {
        Figure f = figuraEnPx(QStringLiteral("rectangle"), {{300, 100}, {500, 300}});
        // Extending both ways replaces the sides at x 300 and 500 with the pane's own edges, 0 and
        // 1000, while the heights 100 and 300 stay. Their middle, y 200, is where the half line
        // and its price of 60 belong.
        f.esquerra = true;
        f.dreta = true;
        f.mig50 = true;
        const auto g = pinta(f);
        QCOMPARE(g.ompliments().first().cami.boundingRect().left(), 0.0);
        QCOMPARE(g.ompliments().first().cami.boundingRect().right(), 1000.0);
        // The middle line: 0.25 wide in the contrast colour; the price at
        // the middle in 6 significant digits above it.
        bool linia = false;
        // The rectangle's edge is stroked too, so the middle line is recognised by its width. The
        // flag makes the test fail when no stroke of that width exists, since the loop alone would
        // then check nothing.
        for (const CridaPintura &c : g.tracos())
            if (qFuzzyCompare(c.pen.widthF(), 0.25)) {
                linia = true;
                QCOMPARE(c.pen.color().rgb(), QColor(Qt::black).rgb());
                QCOMPARE(c.cami.boundingRect().top(), 200.0);
            }
        QVERIFY(linia);
        const auto textos = g.textos();
        QCOMPARE(textos.size(), 1);
        QCOMPARE(textos.first().text, xifresSignificatives(60, 6));
        QCOMPARE(textos.first().pen.color().rgb(), QColor(Qt::black).rgb());
        // The price starts 4 points in from the left edge the rectangle was extended to. Its top
        // must lie above 197, more than 3 points over the line at 200.
        QCOMPARE(textos.first().rect.left(), 4.0);
        QVERIFY(textos.first().rect.top() < 197);
    }

    // A label on the line cuts the line 4 points left and right and 3 above
    // and below its text; the label itself is not clipped.
    void foratDelText()
    {
        Figure f = figuraEnPx(QStringLiteral("tendencia"), {{100, 200}, {700, 200}});
        f.text = QStringLiteral("Suport");
        f.textOn = QStringLiteral("mig");
        f.textH = QStringLiteral("centre");
        const auto g = pinta(f);
        const auto tracos = g.tracos();
        QCOMPARE(tracos.size(), 1);
        const CridaPintura &linia = tracos.first();
        QVERIFY(linia.clip);
        const auto textos = g.textos();
        QCOMPARE(textos.size(), 1);
        const QSizeF mida = midaTextPintat(FontsLlenc::fontFigura(11), QStringLiteral("Suport"));
        // The label is centred on the line from x 100 to 700, so its box is built around the
        // midpoint (400, 200) using the size the painter itself measures for this font.
        const QRectF caixa(400 - mida.width() / 2, 200 - mida.height() / 2, mida.width(), mida.height());
        // The hole: the text box grown 4 points sideways and 3 up and down
        // (the painter may round it out to whole pixels).
        const auto forat = ::foratDelText(f, panellProva(), true);
        QVERIFY(forat);
        // The path is a huge outer rectangle with the text box inside it. Under odd-even filling
        // the outer area counts as inside and the box as outside, so clipping to it removes only
        // the box. A winding fill could cover the hole.
        QCOMPARE(forat->fillRule(), Qt::OddEvenFill);
        QVERIFY(!forat->contains(caixa.center()));
        QVERIFY(forat->contains(QPointF(100, 200)));
        QCOMPARE(forat->boundingRect(), QRectF(-1000000, -1000000, 2000000, 2000000));
        // The returned path is exact, so points a tenth either side of the limit pin it down: 3.9
        // points left of the text is cut away and 4.1 is kept. The clip seen by the painter gets
        // wider margins below, 3.5 and 5.5, because of pixel rounding.
        QVERIFY(!forat->contains(QPointF(caixa.left() - 3.9, 200))
            && forat->contains(QPointF(caixa.left() - 4.1, 200)));
        QVERIFY(!forat->contains(QPointF(400, caixa.bottom() + 2.9))
            && forat->contains(QPointF(400, caixa.bottom() + 3.1)));
        QVERIFY(!dinsClip(linia, caixa.center()));
        QVERIFY(!dinsClip(linia, QPointF(caixa.left() - 3.5, 200)));
        QVERIFY(dinsClip(linia, QPointF(caixa.left() - 5.5, 200)));
        QVERIFY(!dinsClip(linia, QPointF(400, caixa.top() - 2.5)));
        QVERIFY(dinsClip(linia, QPointF(400, caixa.top() - 4.5)));
        QVERIFY(dinsClip(linia, QPointF(100, 200)));
        QVERIFY(linia.antialias);
        // The label may still carry the pane's clip, so the test accepts any clip that contains
        // the label's centre. If the line's hole were left in force, it would erase the text it
        // was cut for.
        QVERIFY(!textos.first().clip || textos.first().clipCami.contains(caixa.center()));
    }

    void senseForatFora_data()
    {
        // Three separate reasons for no hole: a label above its line does not touch it, while for
        // a rectangle and a measure a label in the middle leaves the strokes uncut.
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QString>("textOn");
        QTest::newRow("a dalt") << "tendencia"
                                << "dalt";
        QTest::newRow("caixa") << "rectangle"
                               << "mig";
        QTest::newRow("mesura") << "mesura"
                                << "mig";
    }
    void senseForatFora()
    {
        QFETCH(QString, mena);
        QFETCH(QString, textOn);
        Figure f = figuraEnPx(mena, {{100, 200}, {700, 300}});
        f.text = QStringLiteral("x");
        f.textOn = textOn;
        QVERIFY(!::foratDelText(f, panellProva(), true));
    }

    void textDelDibuix_data()
    {
        QTest::addColumn<QString>("textOn");
        QTest::addColumn<QString>("textH");
        QTest::addColumn<QPointF>("desplacament");
        QTest::addColumn<QPointF>("ancorat");
        // The offset moves the text away from its anchor, and the fraction says which point of the
        // text box lands there. Above and to the left gives (5, -3) with (0, 1), the bottom left
        // corner; below and to the right mirrors both. Unknown words behave as if nothing had been
        // set.
        QTest::newRow("per defecte") << ""
                                     << "" << QPointF(5, -3) << QPointF(0, 1);
        QTest::newRow("mig, centre") << "mig"
                                     << "centre" << QPointF(0, 0) << QPointF(0.5, 0.5);
        QTest::newRow("baix, dreta") << "baix"
                                     << "dreta" << QPointF(-5, 3) << QPointF(1, 0);
        QTest::newRow("desconeguts") << "sota"
                                     << "enlloc" << QPointF(5, -3) << QPointF(0, 1);
    }
    void textDelDibuix()
    {
        QFETCH(QString, textOn);
        QFETCH(QString, textH);
        QFETCH(QPointF, desplacament);
        QFETCH(QPointF, ancorat);
        Figure f = figuraEnPx(QStringLiteral("horitzontal"), {{100, 200}});
        f.text = QStringLiteral("Nivell");
        // An empty cell leaves the field untouched, so the first row tests the figure's own
        // defaults and not an empty string.
        if (!textOn.isEmpty())
            f.textOn = textOn;
        if (!textH.isEmpty())
            f.textH = textH;
        f.color = QStringLiteral("#112233");
        f.lletra = 14;
        f.negreta = true;
        f.cursiva = true;
        const ChartTransform t = panellProva();
        const auto ancora = ancoratgeTextFigura(f, t);
        QVERIFY(ancora);
        const auto text = textFigura(f, t, true);
        QVERIFY(text);
        QCOMPARE(text->punt, *ancora + desplacament);
        QCOMPARE(text->ancorat, ancorat);
        QCOMPARE(text->color.rgb(), QColor(0x11, 0x22, 0x33).rgb());
        QCOMPARE(text->lletra.pixelSize(), 14);
        QVERIFY(text->lletra.italic());
        QVERIFY(text->lletra.weight() >= QFont::DemiBold);
        // The bundled faces, not synthesised ones.
        QCOMPARE(QFontInfo(text->lletra).family(), FontsLlenc::familia());
        QVERIFY(QFontInfo(text->lletra).italic());

        // The label takes the figure's colour until it has one of its own, which then wins.
        // Emptying the text afterwards removes the label altogether, whatever colours are set.
        f.textColor = QStringLiteral("#445566");
        QCOMPARE(textFigura(f, t, true)->color.rgb(), QColor(0x44, 0x55, 0x66).rgb());
        f.text = QString();
        QVERIFY(!textFigura(f, t, true));
    }

    void capsaDeText_data()
    {
        QTest::addColumn<QStringList>("linies");
        QTest::addColumn<QColor>("fons");
        QTest::addColumn<double>("alt");
        QTest::addColumn<QColor>("tinta");
        // The heights follow 13 points per line plus 6 in all: two lines give 32 and one gives 19.
        // The ink turns light on a dark box and dark on a light one.
        QTest::newRow("fosca, dues linies")
            << QStringList{"a", "bb"} << QColor(0x20, 0x20, 0x40) << 32.0 << QColor(0xf2, 0xf4, 0xf8);
        QTest::newRow("clara, una linia")
            << QStringList{"ccc"} << QColor(0xf0, 0xe0, 0x90) << 19.0 << QColor(0x0b, 0x0e, 0x13);
        QTest::newRow("buida") << QStringList{} << QColor(Qt::red) << 0.0 << QColor();
    }
    void capsaDeText()
    {
        QFETCH(QStringList, linies);
        QFETCH(QColor, fons);
        QFETCH(double, alt);
        QFETCH(QColor, tinta);
        GravadorPintura g;
        {
            QPainter p(&g);
            capsaText(linies, QPointF(200, 100), fons, false, 11, p);
        }
        // With no lines not even an empty box may be painted, so there is nothing further to check
        // for this row; its height and ink are placeholders.
        if (linies.isEmpty()) {
            QVERIFY(g.crides().isEmpty());
            return;
        }
        const auto caixa = g.ompliments();
        QCOMPARE(caixa.size(), 1);
        const QRectF r = caixa.first().cami.boundingRect();
        QCOMPARE(r.height(), alt);
        QCOMPARE(r.center(), QPointF(200, 100));
        // The measured width and the painted width have to agree, so that code that places boxes
        // with ampleCapsa matches what is drawn. Text begins 5 points inside the box, and with no
        // lines only the two paddings remain, 10 in all.
        QCOMPARE(r.width(), ampleCapsa(linies, 11));
        QVERIFY(std::abs(caixa.first().brush.color().alphaF() - 0.88) < 1e-3);
        const auto textos = g.textos();
        QCOMPARE(textos.size(), linies.size());
        for (const CridaPintura &t : textos) {
            QCOMPARE(t.pen.color().rgb(), tinta.rgb());
            QVERIFY(std::abs(t.rect.left() - (r.left() + 5)) < 0.05);
        }
        QCOMPARE(ampleCapsa({}, 11), 10.0);
    }

    void nanses_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<double>("costat");
        QTest::addColumn<QColor>("ple");
        QTest::addColumn<QColor>("vora");
        QTest::addColumn<int>("extra");
        Figure llarg = figuraEnPx(QStringLiteral("llarg"), {{100, 200}, {300, 250}});
        // Position figures have larger handles, 10 points against 8, in fixed white and blue.
        // Other kinds fill theirs with the theme's background and edge them in the figure's
        // colour, or in the contrast colour when none is set.
        QTest::newRow("posicio") << llarg << 10.0 << QColor(Qt::white) << QColor::fromRgbF(0.16f, 0.38f, 1.0f)
                                 << 0;
        Figure rect = figuraEnPx(QStringLiteral("rectangle"), {{100, 100}, {300, 250}});
        rect.color = QStringLiteral("#ff0000");
        QTest::newRow("rectangle") << rect << 8.0 << clar.fons << QColor(Qt::red) << 0;
        // A brush stroke shows marks at its ends beyond what nansesDe reports. When the last point
        // equals the first, as here, one mark serves for both; an open stroke gets two.
        Figure pinzell = figuraEnPx(QStringLiteral("pinzell"), {{100, 100}, {150, 130}, {100, 100}});
        QTest::newRow("pinzell tancat") << pinzell << 8.0 << clar.fons << QColor(Qt::black) << 1;
        Figure obert = figuraEnPx(QStringLiteral("pinzell"), {{100, 100}, {150, 130}, {200, 100}});
        QTest::newRow("pinzell obert") << obert << 8.0 << clar.fons << QColor(Qt::black) << 2;
    }
    void nanses()
    {
        QFETCH(Figure, f);
        QFETCH(double, costat);
        QFETCH(QColor, ple);
        QFETCH(QColor, vora);
        QFETCH(int, extra);
        const ChartTransform t = panellProva();
        GravadorPintura g;
        {
            QPainter p(&g);
            dibuixaNanses(f, p, t, clar);
        }
        // The expected number comes from nansesDe, so the painted handles are tied to the ones it
        // lists, and the extra column covers only what is drawn on top of that list.
        const qsizetype n = nansesDe(f, t).size();
        QCOMPARE(g.crides().size(), n + extra);
        for (const CridaPintura &c : g.crides()) {
            QCOMPARE(c.cami.boundingRect().size(), QSizeF(costat, costat));
            QCOMPARE(c.brush.color().rgb(), ple.rgb());
            QCOMPARE(c.pen.color().rgb(), vora.rgb());
            QCOMPARE(c.pen.widthF(), 1.5);
        }
    }

    void anellImant()
    {
        GravadorPintura g;
        {
            QPainter p(&g);
            dibuixaAnellImant(QPointF(50, 60), p);
        }
        QCOMPARE(g.tracos().size(), 1);
        // The ring has radius 6 around (50, 60), hence 44 to 56 across, and the dot radius 2,
        // hence 48 to 52. Reading the last fill requires the dot to be painted after any other
        // fill.
        QCOMPARE(g.tracos().first().cami.boundingRect(), QRectF(44, 54, 12, 12));
        QCOMPARE(g.ompliments().last().cami.boundingRect(), QRectF(48, 58, 4, 4));
        QCOMPARE(g.ompliments().last().brush.color().rgb(), QColor(0x2f, 0xc3, 0xba).rgb());
    }

    void etiquetesDelEix()
    {
        Figure tendencia = figuraEnPx(QStringLiteral("tendencia"), {{100, 200}, {300, 100}});
        tendencia.etiquetes = true;
        tendencia.color = QStringLiteral("#00ff00");
        Figure rect = figuraEnPx(QStringLiteral("rectangle"), {{100, 200}, {300, 100}});
        rect.etiquetes = true;
        Figure h = figuraEnPx(QStringLiteral("horitzontal"), {{100, 250}});
        h.etiquetes = false;
        Figure raig = figuraEnPx(QStringLiteral("ray_horitzontal"), {{100, 400}});
        raig.etiquetes = true;
        // Results follow the order of the figures and, within one, of its points. The trend line
        // gives a label for each end; the rectangle gives none although its flag is on, and the
        // horizontal line none because its flag is off. The ray has no colour, so with the
        // light-background flag false it takes white.
        const auto e = etiquetesDeFigures({tendencia, rect, h, raig}, false);
        const QList<EtiquetaFigura> esperat{{preuDeY(200), QColor(0, 255, 0)},
            {preuDeY(100), QColor(0, 255, 0)}, {preuDeY(400), QColor(Qt::white)}};
        QCOMPARE(e, esperat);
    }

    void textBuit()
    {
        // A text figure without text would otherwise be invisible. It leaves a faint ring of
        // radius 3 around its anchor, from 97 to 103 across, and nothing else.
        const auto g = pinta(figuraEnPx(QStringLiteral("text"), {{100, 200}}));
        QCOMPARE(g.crides().size(), 1);
        const CridaPintura &c = g.crides().first();
        QVERIFY(c.traca());
        QCOMPARE(c.cami.boundingRect(), QRectF(97, 197, 6, 6));
        QVERIFY(std::abs(c.pen.color().alphaF() - 0.5) < 1e-3);
        QCOMPARE(c.pen.widthF(), 1.0);
    }

    void imatge_data()
    {
        QTest::addColumn<bool>("carregada");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<int>("discontinus");
        QTest::addColumn<int>("solids");
        QTest::addColumn<int>("imatges");
        // While loading, a dashed frame stands in for the picture, and the picture replaces it
        // once there. Selection adds one solid frame in both states, independent of loading.
        QTest::newRow("carregant") << false << false << 1 << 0 << 0;
        QTest::newRow("carregant, triada") << false << true << 1 << 1 << 0;
        QTest::newRow("carregada") << true << false << 0 << 0 << 1;
        QTest::newRow("carregada, triada") << true << true << 0 << 1 << 1;
    }
    void imatge()
    {
        QFETCH(bool, carregada);
        QFETCH(bool, seleccionada);
        QFETCH(int, discontinus);
        QFETCH(int, solids);
        QFETCH(int, imatges);
        // The corners are given in reverse, bottom right first, so the rectangle expected below
        // also proves that the box is normalised before the picture is placed in it.
        Figure f = figuraEnPx(QStringLiteral("imatge"), {{300, 250}, {100, 100}});
        f.src = QStringLiteral("../../etc/passwd");
        f.opacitat = 50;
        ImatgesProva font;
        font.carregada = carregada;
        const auto g = pinta(f, seleccionada, panellProva(), clar, &font);
        // Exactly one request per drawing, carrying the figure's string unchanged.
        QCOMPARE(font.demanades, QStringList{*f.src});
        int d = 0, s = 0, i = 0;
        for (const CridaPintura &c : g.crides()) {
            if (c.tipus == CridaPintura::Tipus::imatge) {
                ++i;
                QCOMPARE(c.rect, QRectF(100, 100, 200, 150));
                // An opacity of 50 is a percentage and reaches the painter as 0.5.
                QCOMPARE(c.opacitat, 0.5);
            } else if (c.traca()) {
                (c.guions().isEmpty() ? s : d)++;
                QCOMPARE(c.pen.widthF(), 1.0);
                if (!c.guions().isEmpty())
                    QCOMPARE(arrodoneix(c.guions()), (QList<double>{4, 4}));
            }
        }
        QCOMPARE(d, discontinus);
        QCOMPARE(s, solids);
        QCOMPARE(i, imatges);
    }

    // A picture laid down from a kept copy covers the same device pixels as
    // one scaled while painting, at any pixel ratio and for a box off the
    // pixel grid; a second frame scales nothing again.
    void imatgeDeLaCopia_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QPointF>("desplacament");
        QTest::newRow("1x") << 1.0 << QPointF(0, 0);
        QTest::newRow("1x, fora de la graella") << 1.0 << QPointF(0.4, 0.7);
        QTest::newRow("2x, fora de la graella") << 2.0 << QPointF(0.3, 0.6);
    }
    void imatgeDeLaCopia()
    {
        QFETCH(double, dpr);
        QFETCH(QPointF, desplacament);
        Figure f = figuraEnPx(QStringLiteral("imatge"),
            {QPointF(120.5, 90.25) + desplacament, QPointF(420.5, 240.25) + desplacament});
        f.src = QStringLiteral("imatges/a.png");
        // The source is far larger than its target even at a ratio of 2, where the 300 by 150 box
        // covers about 600 by 300 device pixels, so each frame has to shrink it.
        QImage gran(2000, 1000, QImage::Format_ARGB32);
        gran.fill(Qt::red);
        // Paints one frame at the row's pixel ratio. The image is sized in device pixels and then
        // told the ratio, so the painter still works in a pane of 1000 by 500 points. White
        // underneath keeps the red box measurable.
        const auto fotograma = [&](FontImatges *font) {
            QImage img(QSize(int(1000 * dpr), int(500 * dpr)), QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::white);
            QPainter p(&img);
            dibuixaFigura(f, false, p, panellProva(), clar, font);
            return img;
        };
        ImatgesAmbCopies ambCopies;
        ambCopies.font = gran;
        // Overrides only imatge(), so scaling takes the base class's route. The box it covers is
        // the reference for the source that keeps copies.
        class SenseCopies : public FontImatges {
        public:
            QImage font;
            std::optional<QImage> imatge(const QString &) override { return font; }
        } senseCopies;
        senseCopies.font = gran;
        const QRect esperada = caixaVermella(fotograma(&senseCopies));
        // Guards the comparison below: if nothing were painted, two empty boxes would agree and
        // the test would prove nothing.
        QVERIFY(!esperada.isEmpty());
        const QRect caixa = caixaVermella(fotograma(&ambCopies));
        // One device pixel of slack per side, since a ready-made copy has a whole number of pixels
        // while the box may start and end between them.
        QVERIFY2(std::abs(caixa.left() - esperada.left()) <= 1 && std::abs(caixa.top() - esperada.top()) <= 1
                && std::abs(caixa.right() - esperada.right()) <= 1
                && std::abs(caixa.bottom() - esperada.bottom()) <= 1,
            qPrintable(QStringLiteral("%1,%2 %3x%4 vs %5,%6 %7x%8")
                           .arg(caixa.x())
                           .arg(caixa.y())
                           .arg(caixa.width())
                           .arg(caixa.height())
                           .arg(esperada.x())
                           .arg(esperada.y())
                           .arg(esperada.width())
                           .arg(esperada.height())));
        // The second frame asks for a copy again, which makes two requests, yet the store still
        // holds one entry. A size key that shifted between equal frames would leave two.
        fotograma(&ambCopies);
        QCOMPARE(ambCopies.escalades, 2);
        QCOMPARE(ambCopies.copies.mida(), 1);
    }

    // A horizontal line needs no time; the single-point kinds that stand on a
    // time draw nothing without one.
    void puntSenseTemps_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("dibuixa");
        QTest::newRow("horitzontal") << "horitzontal" << true;
        QTest::newRow("raig") << "ray_horitzontal" << false;
        QTest::newRow("vertical") << "vertical" << false;
        QTest::newRow("creu") << "creu" << false;
    }
    void puntSenseTemps()
    {
        QFETCH(QString, mena);
        QFETCH(bool, dibuixa);
        // The price of 50 is valid and only the time is missing, so whatever is or is not drawn
        // depends on whether the kind needs an x.
        const Figure f = figuraDe(mena, {{std::numeric_limits<double>::quiet_NaN(), 50}});
        // With a pane of no visible span no time has an x.
        const ChartTransform t(
            {}, {1000, 500}, RangPreu{0, 100}, std::nullopt, EscalaPreu::normal, std::nullopt);
        // Only strokes are looked at: one of any sort counts as drawn.
        QCOMPARE(!pinta(f, false, t).tracos().isEmpty(), dibuixa);
    }

    // Far-off and impossible prices: nothing is stroked outside the pane's
    // margin, nothing with a coordinate that is not finite, and the frame
    // does not stall.
    void preusImpossibles_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<int>("escala");
        // Prices this extreme cannot be expressed as pane pixels, so these figures are built from
        // times and prices directly. The last column selects the logarithmic scale, where zero and
        // negative prices have no finite logarithm.
        QTest::newRow("tendencia a 1e12")
            << figuraDe("tendencia", {puntA(100, 200), {tempsDeX(300), 1e12}}) << 0;
        QTest::newRow("linia estesa a 1e12")
            << figuraDe("linia_estesa", {puntA(100, 200), {tempsDeX(300), 1e12}}) << 0;
        QTest::newRow("preu zero en log")
            << figuraDe("tendencia", {puntA(100, 200), {tempsDeX(300), 0}}) << 1;
        QTest::newRow("preu negatiu en log")
            << figuraDe("rectangle", {puntA(100, 200), {tempsDeX(300), -5}}) << 1;
        QTest::newRow("cercle immens") << figuraDe("cercle", {puntA(100, 200), {tempsDeX(300), 1e12}}) << 0;
        QTest::newRow("el·lipse immensa")
            << figuraDe("ellipse", {puntA(100, 200), {tempsDeX(300), 1e12}}) << 0;
        QTest::newRow("rectangle a 1e12")
            << figuraDe("rectangle", {puntA(100, 200), {tempsDeX(300), 1e12}}) << 0;
        QTest::newRow("triangle en log")
            << figuraDe("triangle", {puntA(100, 200), {tempsDeX(300), 0}, puntA(200, 50)}) << 1;
        Figure canal = figuraDe("canal", {puntA(100, 200), {tempsDeX(300), 1e12}, puntA(100, 300)});
        QTest::newRow("canal a 1e12") << canal << 0;
    }
    void preusImpossibles()
    {
        QFETCH(Figure, f);
        QFETCH(int, escala);
        // The price range starts at 1 because a logarithmic scale needs a positive lower end, and
        // the same range serves the linear rows.
        const ChartTransform t = panellProva(
            candlesProva(100), {1000, 500}, {1, 100}, escala ? EscalaPreu::log : EscalaPreu::normal);
        QElapsedTimer rellotge;
        rellotge.start();
        // Selection is run both ways because it changes what is stroked, and each state needs its
        // own recorder so that the bounds apply to one drawing at a time.
        for (bool sel : {false, true}) {
            GravadorPintura g(1000, 500);
            {
                QPainter p(&g);
                dibuixaFigura(f, sel, p, t, clar, nullptr);
            }
            for (const CridaPintura &c : g.crides()) {
                // Paths are recorded in the coordinates of their call, so they go through that
                // call's transform before being compared with limits given in device points.
                const QRectF r = c.transform.mapRect(c.cami.boundingRect());
                // Checked before the limits so that a NaN or infinite coordinate is reported as
                // such and not as a figure out of bounds.
                QVERIFY(std::isfinite(r.left()) && std::isfinite(r.right()) && std::isfinite(r.top())
                    && std::isfinite(r.bottom()));
                // The limits are the 1000 by 500 pane with 1100 points of room on every side:
                // -1100 to 2100 across and -1100 to 1600 down.
                QVERIFY2(r.left() >= -1100 && r.right() <= 2100 && r.top() >= -1100 && r.bottom() <= 1600,
                    qPrintable(QStringLiteral("%1 %2 %3 %4")
                                   .arg(r.left())
                                   .arg(r.top())
                                   .arg(r.right())
                                   .arg(r.bottom())));
            }
            // And on real pixels.
            QImage img(1000, 500, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            dibuixaFigura(f, sel, p, t, clar, nullptr);
        }
        // The time covers both selection states, recorded and rasterised. The bound is loose on
        // purpose for slow machines: it catches a stall, such as dashing an immense path, and not
        // a small slowdown.
        QVERIFY(rellotge.elapsed() < 5000);
    }

    // Drawings far off the window are skipped, but never one that still
    // reaches into it through an extension, a radius or its label.
    void foraDeLaFinestra_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<bool>("pinta");
        const auto fora = [](const QString &mena, QList<QPointF> px) { return figuraEnPx(mena, px); };
        QTest::newRow("rectangle fora") << fora("rectangle", {{-3000, 100}, {-2000, 200}}) << false;
        // Same corners as the row above, yet the right extension carries the rectangle from x
        // -3000 across the whole pane. A skip test on the anchors alone would lose it.
        Figure dreta = fora("rectangle", {{-3000, 100}, {-2000, 200}});
        dreta.dreta = true;
        QTest::newRow("rectangle fora fins a la dreta") << dreta << true;
        QTest::newRow("tendencia fora") << fora("tendencia", {{-3000, 100}, {-2000, 200}}) << false;
        // Extended by the pane's width and height past its second anchor.
        Figure estesa = fora("tendencia", {{-1000, 100}, {-900, 101}});
        estesa.prolonga = QStringLiteral("dreta");
        QTest::newRow("tendencia fora, estesa cap a dins") << estesa << true;
        // The second point sets the radius: 700 around x -500 reaches x 200, although both points
        // lie left of the pane. In the next circle the radius is 20 and the right edge stays at
        // -480.
        QTest::newRow("cercle fora que hi arriba") << fora("cercle", {{-500, 200}, {-500, 900}}) << true;
        QTest::newRow("cercle fora") << fora("cercle", {{-500, 200}, {-480, 200}}) << false;
        QTest::newRow("el·lipse fora que hi arriba") << fora("ellipse", {{-900, 200}, {300, 200}}) << true;
        QTest::newRow("triangle fora") << fora("triangle", {{-900, 200}, {-800, 100}, {-700, 250}}) << false;
        // The line itself ends 100 points left of the pane, so only the width of its label can
        // bring it in. Bounds used for skipping must include the text.
        Figure ambText = fora("tendencia", {{-150, 100}, {-100, 110}});
        ambText.text = QStringLiteral("Una etiqueta prou llarga per arribar-hi");
        QTest::newRow("etiqueta que hi arriba") << ambText << true;
    }
    void foraDeLaFinestra()
    {
        QFETCH(Figure, f);
        QFETCH(bool, pinta);
        // The fetched flag named pinta hides the helper of the same name, hence the global
        // qualifier.
        const auto g = ::pinta(f);
        QCOMPARE(!g.crides().isEmpty(), pinta);
    }

    // Dashes keep their place on a line whose start is cut off the pane.
    void guionsAmbFaseDelSegment()
    {
        Figure f = figuraEnPx(QStringLiteral("tendencia"), {{100, 200}, {900, 200}});
        f.trac = QStringLiteral("discontinu");
        GravadorPintura g(1000, 500);
        {
            QPainter p(&g);
            // The device's left edge now falls at x 500 of the line's coordinates, so the painter
            // may drop much of the line before that point.
            p.translate(-500, 0); // the line now starts 400 points left of the device
            dibuixaFigura(f, false, p, panellProva(), clar, nullptr);
        }
        const auto t = g.tracos();
        QCOMPARE(t.size(), 1);
        const QRectF r = t.first().cami.boundingRect();
        // Proves that the start was really cut; on an uncut line the phase check below would pass
        // trivially with a distance of 0.
        QVERIFY(r.left() > 100);
        // A whole number of [6, 4] periods from the line's own start.
        const double d = r.left() - 100;
        // Cutting at a multiple of 6 + 4 = 10 keeps the dashes where they were: a start 200 points
        // along is a fresh dash, while 204 would shift the whole pattern by 4 and make it crawl as
        // the pane scrolls.
        QCOMPARE(std::fmod(d, 10.0), 0.0);
    }

    // A kind outside the table draws only its label.
    void menaDesconeguda()
    {
        // The kind is matched by its string, so an unknown one must pass through without strokes
        // and still reach the label step, instead of ending the drawing early.
        Figure f = figuraEnPx(QStringLiteral("invent"), {{100, 200}});
        f.text = QStringLiteral("Etiqueta");
        const auto g = pinta(f);
        QCOMPARE(g.tracos().size(), 0);
        QCOMPARE(g.textos().size(), 1);
        QCOMPARE(g.textos().first().text, QStringLiteral("Etiqueta"));
    }
};

// Creates the application object before running the tests, which fonts and painting rely on. The
// moc output is included after the class because a Q_OBJECT class defined in a source file needs
// its generated code in the same translation unit.
QTEST_MAIN(TestPintorFigura)
#include "tst_pintorfigura.moc"
