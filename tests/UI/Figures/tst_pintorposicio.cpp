/*
 * Checks how dibuixaFigura paints long and short positions: the target and stop zones, the entry
 * line, partial targets and the labels. Most tests take one of two mirrored figures, change a few
 * fields, record the painting with pinta, and then sort the calls by shape and opacity. Strokes
 * are looked up by height, boxes at 88 % are labels, and zonaDe puts a zone back together from its
 * translucent fills and opaque frame pieces, so it depends on the painting order. Pixel tests
 * cover what calls cannot show, such as seams. The interface language is set once, before any test
 * reads a label.
 */
#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"
#include "Comu/PixelsFigura.h"
#include "Figures/Operacions.h"
#include "Figures/PintorFigura.h"
#include "Fonaments/Idioma.h"
#include "Grafic/ColorHex.h"
#include "Grafic/TemaLlenc.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {
const TemaAplicada clar = TemaLlenc::clar();
const TemaAplicada fosc = TemaLlenc::fosc();

// A long position on the fixture pane: entry 50 (y 250) from x 105 to 305,
// stop 40 (y 300), target 70 (y 150).
Figure llarg()
{
    // The point order is fixed: p[0] is the entry, p[1] the stop and p[2] the target. Tests that
    // alter a level by index rely on it.
    Figure f = figuraEnPx(QStringLiteral("llarg"), {{105, 250}, {305, 300}, {305, 150}});
    f.color = QStringLiteral("#7e57c2");
    return f;
}

// The mirror short: entry 50, stop 60 (y 200), target 30 (y 350).
Figure curt()
{
    Figure f = figuraEnPx(QStringLiteral("curt"), {{105, 250}, {305, 200}, {305, 350}});
    f.color = QStringLiteral("#7e57c2");
    return f;
}

// The transform comes before the theme in the parameters, so a test that wants another theme has
// to pass the pane as well.
Gravacio pinta(const Figure &f, bool seleccionada = false, const ChartTransform &t = panellProva(),
    const TemaAplicada &tema = clar)
{
    GravadorPintura g(1000, 500);
    {
        // The painter must be gone before the recording is taken, hence the inner block.
        QPainter p(&g);
        dibuixaFigura(f, seleccionada, p, t, tema, nullptr);
    }
    return g.gravacio();
}

QColor llegibleDe(const QString &hex, const TemaAplicada &tema)
{
    // The tests expect the theme's colours after llegible has matched them to the background, not
    // the raw codes. The dereference needs llegible to return a code that colorHex can read.
    return *colorHex(llegible(hex, tema.fonsHex));
}

QColor ambAlfa(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

bool mateixColor(const QColor &a, const QColor &b)
{
    return a.rgb() == b.rgb() && std::abs(a.alphaF() - b.alphaF()) < 0.01;
}

// Compares edges and sizes within 0.01 point, since label widths come from text measurement and
// need not be whole numbers.
bool aprop(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01
        && std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
}

// The strokes of a horizontal line at y.
QList<CridaPintura> liniesA(const Gravacio &g, double y)
{
    // Looks at strokes alone. Zone frames are painted as thin filled rectangles, so the frame
    // edges that share y 250 with the entry line are not counted with it.
    QList<CridaPintura> r;
    for (const CridaPintura &c : g.tracos()) {
        const QRectF b = c.cami.boundingRect();
        if (b.height() < 0.01 && std::abs(b.top() - y) < 0.01)
            r << c;
    }
    return r;
}

// Label boxes: filled at 88 %.
QList<CridaPintura> capses(const Gravacio &g)
{
    // The margin of 0.01 keeps label boxes apart from the zone fills, at most 0.5 in these tests,
    // and from the opaque frames.
    QList<CridaPintura> r;
    for (const CridaPintura &c : g.ompliments())
        if (std::abs(c.brush.color().alphaF() - 0.88) < 0.01)
            r << c;
    return r;
}

// What was painted of one zone: its translucent fill (perhaps in bands) and
// then its 1-point frame of opaque thin rectangles, with the call order of
// each.
struct ZonaPintada {
    // The rectangles start out null and grow by union with each piece, so a zone that was never
    // painted keeps a null rectangle and fails the comparison with its box.
    QRectF ple;
    QList<QColor> colorsPle;
    QRectF marc;
    double areaMarc = 0;
    bool marcPrim = true;
    QList<QColor> colorsMarc;
    // Positions in the list of all calls, with −1 for not seen yet. zonaDe also uses them as its
    // state, to know whether the fill or the frame has begun.
    int primerPle = -1, darrerPle = -1, primerMarc = -1, darrerMarc = -1;
};

bool dins(const QRectF &gran, const QRectF &r)
{
    // Edges may coincide, and 1e-6 of slack absorbs rounding, so a band that ends exactly on the
    // zone's border counts as inside.
    return r.left() >= gran.left() - 1e-6 && r.right() <= gran.right() + 1e-6 && r.top() >= gran.top() - 1e-6
        && r.bottom() <= gran.bottom() + 1e-6;
}

// Reads the calls in painting order through three stages: translucent fills inside the zone, then
// opaque pieces of its frame, then the first fill that is neither, which ends the search. The
// target and stop zones share an edge, so without these stages one zone would collect a piece of
// the other's frame.
ZonaPintada zonaDe(const Gravacio &g, const QRectF &z)
{
    ZonaPintada r;
    for (int i = 0; i < g.totes.size(); ++i) {
        const CridaPintura &c = g.totes.at(i);
        if (!c.omple())
            continue;
        const QRectF b = c.cami.boundingRect();
        const double alfa = c.brush.color().alphaF();
        // Fill bands are accepted until the frame begins. The limit of 0.87 leaves out label
        // boxes, which are filled at 0.88.
        if (alfa < 0.87 && dins(z, b) && r.primerMarc < 0) {
            r.ple |= b;
            r.colorsPle << c.brush.color();
            r.primerPle = r.primerPle < 0 ? i : r.primerPle;
            r.darrerPle = i;
        } else if (r.primerPle >= 0 && alfa > 0.99 && dins(z.adjusted(-0.5, -0.5, 0.5, 0.5), b)) {
            // A frame piece counts once the zone's own fill has been seen. For the stop zone this
            // skips the bottom edge of the target's frame, which lies on y 250 and would fit too.
            // The half point around the zone is there because the frame is centred on its edges.
            r.marc |= b;
            r.areaMarc += b.width() * b.height();
            // The shorter side has to be 1 point whichever way the piece runs; one thicker piece
            // clears the flag for good.
            r.marcPrim &= std::abs(std::min(b.width(), b.height()) - 1) < 1e-6;
            r.colorsMarc << c.brush.color();
            r.primerMarc = r.primerMarc < 0 ? i : r.primerMarc;
            r.darrerMarc = i;
        } else if (r.primerMarc >= 0) {
            break; // the zone's frame ends where another shape begins
        }
    }
    return r;
}

// A frame 1 point wide centred on the box's edges, not a filled box.
bool esMarc(const ZonaPintada &z, const QRectF &caixa)
{
    // The area of two full-width strips plus two sides without the corners: for 200 x 100 that is
    // 402 + 198 = 600. Summing areas works however many pieces the sides are cut into, and corners
    // painted twice would raise the total.
    const double perimetre = 2 * (caixa.width() + 1) + 2 * (caixa.height() - 1);
    return z.marcPrim && aprop(z.marc, caixa.adjusted(-0.5, -0.5, 0.5, 0.5))
        && std::abs(z.areaMarc - perimetre) < 1e-6;
}

// Wraps the change a row makes to its figure, so that a function can be stored in a test column
// under a named type.
struct Camps {
    std::function<void(Figure &)> posa;
};
} // namespace
// Both declarations stand at global scope because the macro needs it; QFETCH reads columns of
// these types back below.
Q_DECLARE_METATYPE(Camps)
Q_DECLARE_METATYPE(Figure)

class TestPintorPosicio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once before the others. The setting lasts for the whole run, and
    // etiquetes reads the same locale when it builds the texts it expects.
    void initTestCase()
    {
        // The label texts are read in the interface locale; the tests want
        // the source texts.
        Idioma::setCodi(QStringLiteral("ca"));
    }

    // Each zone spans the box between the entry and its level, filled in its
    // colour at its opacity and outlined 1 point wide in its side's colour.
    void zones_data()
    {
        QTest::addColumn<Camps>("camps");
        QTest::addColumn<bool>("fonsClar");
        QTest::addColumn<QColor>("plenO");
        QTest::addColumn<QColor>("plenS");
        QTest::addColumn<QColor>("voraO");
        QTest::addColumn<QColor>("voraS");
        // Runs the same three cases on both themes; pointers spare copying them. The suffix keeps
        // the row names distinct.
        for (const TemaAplicada *tema : {&clar, &fosc}) {
            const QByteArray nom = tema->fonsClar ? " clar" : " fosc";
            const QColor cO = llegibleDe(tema->pujaHex, *tema), cS = llegibleDe(tema->baixaHex, *tema);
            QTest::newRow("colors del tema" + nom) << Camps{[](Figure &) {}} << tema->fonsClar
                                                   << ambAlfa(cO, 0.16) << ambAlfa(cS, 0.16) << cO << cS;
            // The general opacity reaches both zones when the stop has none of its own: 30 gives
            // 0.3 on each side.
            QTest::newRow("ompliment 30" + nom)
                << Camps{[](Figure &f) { f.ompliment = 30; }} << tema->fonsClar << ambAlfa(cO, 0.3)
                << ambAlfa(cS, 0.3) << cO << cS;
            // The stop's own opacity changes its zone alone, so the target stays at the default
            // 0.16.
            QTest::newRow("ompliment stop 10" + nom)
                << Camps{[](Figure &f) { f.omplimentStop = 10; }} << tema->fonsClar << ambAlfa(cO, 0.16)
                << ambAlfa(cS, 0.1) << cO << cS;
        }
        const QColor blau(0x29, 0x62, 0xff), taronja(0xff, 0x98, 0x00);
        // Own colours serve for fill and frame alike and are expected exactly as written, without
        // the step that llegibleDe applies to theme colours. The stop's code also lacks its
        // leading #.
        QTest::newRow("colors propis") << Camps{[](Figure &f) {
            f.colorObjectiu = QStringLiteral("#2962ff");
            f.colorStop = QStringLiteral("ff9800");
        }} << true << ambAlfa(blau, 0.16)
                                       << ambAlfa(taronja, 0.16) << blau << taronja;
        // A fill colour replaces the zone's inside and leaves the frame alone. The target's frame
        // keeps its own blue, and the stop, which has no colour set, keeps the theme's.
        QTest::newRow("fons propis") << Camps{[](Figure &f) {
            f.colorObjectiu = QStringLiteral("#2962ff");
            f.fons = QStringLiteral("#112233");
            f.fonsStop = QStringLiteral("#445566");
            f.ompliment = 50;
        }} << true << ambAlfa(QColor(0x11, 0x22, 0x33), 0.5)
                                     << ambAlfa(QColor(0x44, 0x55, 0x66), 0.5) << blau
                                     << llegibleDe(clar.baixaHex, clar);
        // Codes that are present but empty behave as if unset, so the theme's colours are expected
        // for fill and frame.
        QTest::newRow("codis buits") << Camps{[](Figure &f) {
            f.colorObjectiu = QString();
            f.fons = QString();
        }} << true << ambAlfa(llegibleDe(clar.pujaHex, clar), 0.16)
                                     << ambAlfa(llegibleDe(clar.baixaHex, clar), 0.16)
                                     << llegibleDe(clar.pujaHex, clar) << llegibleDe(clar.baixaHex, clar);
        // Pure white stands for the background's contrast colour, as for
        // every drawing colour.
        QTest::newRow("blanc en fons fosc")
            << Camps{[](Figure &f) { f.colorObjectiu = QStringLiteral("#ffffff"); }} << false
            << ambAlfa(Qt::white, 0.16) << ambAlfa(llegibleDe(fosc.baixaHex, fosc), 0.16) << QColor(Qt::white)
            << llegibleDe(fosc.baixaHex, fosc);
    }
    void zones()
    {
        QFETCH(Camps, camps);
        QFETCH(bool, fonsClar);
        QFETCH(QColor, plenO);
        QFETCH(QColor, plenS);
        QFETCH(QColor, voraO);
        QFETCH(QColor, voraS);
        Figure f = llarg();
        // Each row starts from a fresh long position, so its change cannot leak into the next.
        camps.posa(f);
        const Gravacio g = pinta(f, false, panellProva(), fonsClar ? clar : fosc);
        // The target zone runs from y 150, price 70, to the entry at 250; the stop zone from there
        // to 300, price 40. They meet at y 250.
        const QRectF zonaO(105, 150, 200, 100), zonaS(105, 250, 200, 50);
        const ZonaPintada o = zonaDe(g, zonaO), st = zonaDe(g, zonaS);
        QVERIFY(aprop(o.ple, zonaO));
        QVERIFY(aprop(st.ple, zonaS));
        // A zone may arrive in several bands, and each must carry the expected colour, or the zone
        // would look striped.
        for (const QColor &c : o.colorsPle)
            QVERIFY2(mateixColor(c, plenO), qPrintable(c.name(QColor::HexArgb)));
        for (const QColor &c : st.colorsPle)
            QVERIFY2(mateixColor(c, plenS), qPrintable(c.name(QColor::HexArgb)));
        QVERIFY(esMarc(o, zonaO));
        QVERIFY(esMarc(st, zonaS));
        for (const QColor &c : o.colorsMarc)
            QVERIFY2(mateixColor(c, voraO), qPrintable(c.name(QColor::HexArgb)));
        for (const QColor &c : st.colorsMarc)
            QVERIFY2(mateixColor(c, voraS), qPrintable(c.name(QColor::HexArgb)));
        // Each fill comes before its frame, the target zone before the stop
        // zone.
        QVERIFY(o.darrerPle < o.primerMarc);
        QVERIFY(o.darrerMarc < st.primerPle);
        QVERIFY(st.darrerPle < st.primerMarc);
    }

    // Tall zones are filled in bands (off Qt's thread pool) that meet on
    // whole device rows: the shade is even, with no seam where bands meet.
    void zonaAltaSenseCostures_data()
    {
        QTest::addColumn<int>("dpr");
        QTest::newRow("dpr 1") << 1;
        QTest::newRow("dpr 2") << 2;
    }
    void zonaAltaSenseCostures()
    {
        QFETCH(int, dpr);
        // The fractional heights put the zone edges between device rows, where bands cut
        // carelessly would overlap or leave a gap. The zones are 224.7 and 201.4 points tall.
        Figure f = figuraEnPx(QStringLiteral("llarg"), {{105, 250.3}, {305, 451.7}, {305, 25.6}});
        // Hiding the prices keeps labels off the column that is sampled below.
        f.preus = false;
        // The image has dpr times the pixels, while the ratio set on it lets the figure be painted
        // in the same 1000 x 500 points.
        QImage img(1000 * dpr, 500 * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(clar.fons);
        {
            QPainter p(&img);
            dibuixaFigura(f, false, p, panellProva(), clar, nullptr);
        }
        // Both ranges stop short of the zone edges, since frames, the entry line and partly
        // covered rows have other shades. At dpr 2 the first one covers device rows 54 to 497.
        for (const auto &[dalt, baix] : {std::pair{27.0, 249.0}, std::pair{252.0, 450.0}}) {
            const QRgb primer = img.pixel(200 * dpr, int(dalt * dpr));
            // Without this, a zone that was not painted at all would pass as perfectly even.
            QVERIFY(primer != QColor(clar.fons).rgb());
            for (int y = int(dalt * dpr); y < int(baix * dpr); ++y)
                QVERIFY2(img.pixel(200 * dpr, y) == primer, qPrintable(QString::number(y)));
        }
        GravadorPintura g(1000, 500);
        {
            QPainter p(&g);
            dibuixaFigura(f, false, p, panellProva(), clar, nullptr);
        }
        // The limit applies to frame pieces as well as fills. At 64 points at most, the 224.7
        // point zone needs at least four bands.
        for (const CridaPintura &c : g.gravacio().ompliments())
            QVERIFY(c.cami.boundingRect().height() <= 64);
    }

    // Selecting the drawing thickens the entry line only; zone outlines and
    // partial-target lines keep 1 point.
    void seleccioNomesEngruixaLEntrada_data()
    {
        QTest::addColumn<std::optional<double>>("gruix");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("ampleEntrada");
        QTest::newRow("per defecte") << std::optional<double>() << false << 1.0;
        // Selection adds 0.7 to whatever width the drawing has: 1 becomes 1.7, and 3 becomes 3.7.
        QTest::newRow("triada") << std::optional<double>() << true << 1.7;
        QTest::newRow("gruix 3 triada") << std::optional<double>(3) << true << 3.7;
    }
    void seleccioNomesEngruixaLEntrada()
    {
        QFETCH(std::optional<double>, gruix);
        QFETCH(bool, seleccionada);
        QFETCH(double, ampleEntrada);
        Figure f = llarg();
        f.gruix = gruix;
        // A partial at price 60 lies at y 200, halfway between the entry at 250 and the target at
        // 150, so its line cannot be taken for either.
        f.tps = QList<TPParcial>{{60, 50}};
        const Gravacio g = pinta(f, seleccionada);
        const QList<CridaPintura> entrada = liniesA(g, 250);
        // Both zone frames also have an edge at y 250, but those are fills, so a single stroke is
        // expected here.
        QCOMPARE(entrada.size(), 1);
        QCOMPARE(entrada[0].pen.widthF(), ampleEntrada);
        QCOMPARE(entrada[0].pen.color().rgb(), QColor(0x7e, 0x57, 0xc2).rgb());
        QCOMPARE(entrada[0].cami.boundingRect().left(), 105.0);
        QCOMPARE(entrada[0].cami.boundingRect().right(), 305.0);
        const QList<CridaPintura> parcial = liniesA(g, 200);
        QCOMPARE(parcial.size(), 1);
        QCOMPARE(parcial[0].pen.widthF(), 1.0);
        // The frames are measured again because a selected or thicker drawing must leave them 1
        // point wide.
        QVERIFY(esMarc(zonaDe(g, QRectF(105, 150, 200, 100)), QRectF(105, 150, 200, 100)));
        QVERIFY(esMarc(zonaDe(g, QRectF(105, 250, 200, 50)), QRectF(105, 250, 200, 50)));
    }

    // A partial target: a [5, 4] dashed line in the colour of its side, and
    // above it a one-line box starting 4 points right of the left edge.
    void parcials_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<double>("preu");
        QTest::addColumn<bool>("costatObjectiu");
        // The side depends on where the price lies from the entry at 50, and it flips for a short:
        // 60 is on the target's side of a long, while 55 is on the stop's side of a short.
        QTest::newRow("llarg guanyador") << "llarg" << 60.0 << true;
        QTest::newRow("llarg perdedor") << "llarg" << 45.0 << false;
        QTest::newRow("curt guanyador") << "curt" << 40.0 << true;
        QTest::newRow("curt perdedor") << "curt" << 55.0 << false;
    }
    void parcials()
    {
        QFETCH(QString, mena);
        QFETCH(double, preu);
        QFETCH(bool, costatObjectiu);
        Figure f = mena == QLatin1String("llarg") ? llarg() : curt();
        f.tps = QList<TPParcial>{{preu, 25}};
        // Switches off the other labels, so the single box and text left can be assumed to be the
        // partial's.
        f.numeros = false;
        f.etiquetaObjectiu = false;
        f.etiquetaStop = false;
        const Gravacio g = pinta(f);
        // The default pane's price scale: 60 gives y 200 and 45 gives y 275.
        const double y = 500 - 5 * preu;
        const QColor esperat = llegibleDe(costatObjectiu ? clar.pujaHex : clar.baixaHex, clar);
        const QList<CridaPintura> linia = liniesA(g, y);
        QCOMPARE(linia.size(), 1);
        QCOMPARE(linia[0].guions(), (QList<double>{5, 4}));
        QCOMPARE(linia[0].pen.widthF(), 1.0);
        QCOMPARE(linia[0].pen.capStyle(), Qt::FlatCap);
        QVERIFY(mateixColor(linia[0].pen.color(), esperat));

        const QList<CridaPintura> caixes = capses(g);
        QCOMPARE(caixes.size(), 1);
        const QRectF b = caixes[0].cami.boundingRect();
        // The box starts at 105 + 4 = 109 and ends 2.5 points above the line. For a line at y 200
        // it spans 176.5 to 197.5.
        QCOMPARE(b.left(), 109.0);
        QCOMPARE(b.height(), 21.0);
        QCOMPARE(b.bottom(), y - 2.5);
        QVERIFY(mateixColor(caixes[0].brush.color(), ambAlfa(esperat, 0.88)));
        const QList<CridaPintura> textos = g.textos();
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos[0].text.startsWith(QStringLiteral("TP1")), qPrintable(textos[0].text));
        // A font sized in pixels reports a negative point size, so the size is read from whichever
        // unit was set.
        QCOMPARE(
            textos[0].lletra.pointSizeF() > 0 ? textos[0].lletra.pointSizeF() : textos[0].lletra.pixelSize(),
            13.0);
    }

    // Which label boxes show, and each fills exactly the rectangle the
    // position's label places give it.
    void etiquetes_data()
    {
        QTest::addColumn<Camps>("camps");
        QTest::addColumn<bool>("objectiu");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("mig");
        QTest::newRow("totes") << Camps{[](Figure &) {}} << true << true << true;
        QTest::newRow("sense stop") << Camps{[](Figure &f) { f.etiquetaStop = false; }} << true << false
                                    << true;
        QTest::newRow("sense objectiu")
            << Camps{[](Figure &f) { f.etiquetaObjectiu = false; }} << false << true << true;
        QTest::newRow("sense numeros")
            << Camps{[](Figure &f) { f.numeros = false; }} << true << true << false;
        // Hiding the prices overrides the three separate switches, none of which this row touches.
        QTest::newRow("preus fals") << Camps{[](Figure &f) { f.preus = false; }} << false << false << false;
    }
    void etiquetes()
    {
        QFETCH(Camps, camps);
        QFETCH(bool, objectiu);
        QFETCH(bool, stop);
        QFETCH(bool, mig);
        Figure f = llarg();
        camps.posa(f);
        // The last close equals the entry: no open profit, neutral block.
        const ChartTransform t = panellProva(candlesProva(100, 49));
        const Gravacio g = pinta(f, false, t);

        const Posicio pos = *posicio(f);
        // The expected texts are built from the same position, last close and locale as the
        // painted ones, so the test checks that they are placed and shown, not how they are
        // worded.
        const EtiquetesPosicio textos = etiquetesPosicio(pos, true, 50.0, false, Idioma::locale());
        QVERIFY(textos.pnl && *textos.pnl == 0);
        // Heights follow the number of lines at 15 points each plus 6: one line gives 21, two
        // would give 36. The y values are passed in the order entry, stop, target.
        const LlocsEtiquetes llocs = llocsEtiquetesPosicio(105, 305, 250, 300, 150,
            {ampleCapsa({textos.objectiu}, 13), 21}, {ampleCapsa({textos.stop}, 13), 21},
            {ampleCapsa(textos.mig, 13), double(textos.mig.size()) * 15 + 6}, 996);
        const QColor cO = llegibleDe(clar.pujaHex, clar), cS = llegibleDe(clar.baixaHex, clar);
        const QList<CridaPintura> caixes = capses(g);
        // Looks a box up by place and colour instead of by order, so the labels may be painted in
        // any sequence.
        const auto te = [&](const QRectF &lloc, const QColor &c) {
            for (const CridaPintura &k : caixes)
                if (aprop(k.cami.boundingRect(), lloc) && mateixColor(k.brush.color(), ambAlfa(c, 0.88)))
                    return true;
            return false;
        };
        QCOMPARE(te(llocs.objectiu, cO), objectiu);
        QCOMPARE(te(llocs.stop, cS), stop);
        QCOMPARE(te(llocs.mig, QColor(0x7e, 0x57, 0xc2)), mig);
        // Adding up the three flags gives the number of boxes expected, which catches an extra box
        // that the lookups above would not notice.
        QCOMPARE(caixes.size(), int(objectiu) + int(stop) + int(mig));
        QStringList escrits;
        for (const CridaPintura &c : g.textos())
            escrits << c.text;
        QCOMPARE(escrits.contains(textos.objectiu), objectiu);
        QCOMPARE(escrits.contains(textos.stop), stop);
        // Each line of the middle block is painted as a text of its own, so each is looked up
        // separately and must appear or be absent together with its box.
        for (const QString &l : textos.mig)
            QCOMPARE(escrits.contains(l), mig);
    }

    // The labels are kept inside the pane while a part of the box shows;
    // once the whole box is out of view (scrolled past, or not reached yet)
    // none is left standing at the pane's edge.
    void etiquetesFora_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<int>("caixes");
        QTest::newRow("dins") << 105.0 << 305.0 << 3;
        // The pane is 1000 points wide. This box shows its first 100 points, so its three labels
        // must be moved back inside; the rows that lie wholly outside expect none.
        QTest::newRow("mig fora per la dreta") << 900.0 << 1100.0 << 3;
        QTest::newRow("mig fora per l'esquerra") << -100.0 << 100.0 << 3;
        QTest::newRow("tota a la dreta") << 1100.0 << 1300.0 << 0;
        QTest::newRow("tota a l'esquerra") << -300.0 << -100.0 << 0;
    }
    void etiquetesFora()
    {
        QFETCH(double, x1);
        QFETCH(double, x2);
        QFETCH(int, caixes);
        Figure f = figuraEnPx(QStringLiteral("llarg"), {{x1, 250}, {x2, 300}, {x2, 150}});
        const ChartTransform t = panellProva();
        // The fixture places the anchors where they were asked, in view or not.
        QCOMPARE(*t.x(f.p[0].t), x1);
        QCOMPARE(*t.x(f.p[1].t), x2);
        const Gravacio g = pinta(f, false, t);
        QCOMPARE(capses(g).size(), caixes);
        for (const CridaPintura &k : capses(g)) {
            const QRectF b = k.cami.boundingRect();
            // Checks the sides alone. With no boxes the loop does nothing, and the count above has
            // already settled the case.
            QVERIFY(b.left() >= 0 && b.right() <= 1000);
        }
    }

    // With prices hidden, no partial label and no position label; the zones,
    // the entry and the partial lines remain.
    void preusFalsDeixaLesLinies()
    {
        Figure f = llarg();
        f.preus = false;
        // The partials lie at y 200 and 175, clear of each other and of the zone edges, so each
        // line can be counted by its height.
        f.tps = QList<TPParcial>{{60, 50}, {65, 50}};
        const Gravacio g = pinta(f);
        QVERIFY(g.textos().isEmpty());
        QVERIFY(capses(g).isEmpty());
        QCOMPARE(liniesA(g, 250).size(), 1);
        QCOMPARE(liniesA(g, 200).size(), 1);
        QCOMPARE(liniesA(g, 175).size(), 1);
        const ZonaPintada z = zonaDe(g, QRectF(105, 150, 200, 100));
        QVERIFY(aprop(z.ple, QRectF(105, 150, 200, 100)));
        QVERIFY(esMarc(z, QRectF(105, 150, 200, 100)));
    }

    // The middle block follows the open profit or loss at the last close.
    void colorDelBlocDelMig_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<double>("tancament");
        QTest::addColumn<QString>("costat");
        // A long gains above its entry at 50 and a short gains below it, so 45 is a loss for one
        // and a profit for the other. At exactly 50 the block takes the drawing's own colour.
        QTest::newRow("llarg guanyant") << "llarg" << 60.0 << "objectiu";
        QTest::newRow("llarg perdent") << "llarg" << 45.0 << "stop";
        QTest::newRow("llarg pla") << "llarg" << 50.0 << "dibuix";
        QTest::newRow("curt guanyant") << "curt" << 45.0 << "objectiu";
        QTest::newRow("curt perdent") << "curt" << 58.0 << "stop";
    }
    void colorDelBlocDelMig()
    {
        QFETCH(QString, mena);
        QFETCH(double, tancament);
        QFETCH(QString, costat);
        Figure f = mena == QLatin1String("llarg") ? llarg() : curt();
        // With the target and stop labels off, the one box left is the middle block.
        f.etiquetaObjectiu = false;
        f.etiquetaStop = false;
        // The fixture's last close comes out 1 above the number passed, just as 49 gives 50 in
        // etiquetes, so 1 is taken off to land on the wanted close.
        const Gravacio g = pinta(f, false, panellProva(candlesProva(100, tancament - 1)));
        const QColor esperat = costat == QLatin1String("objectiu") ? llegibleDe(clar.pujaHex, clar)
            : costat == QLatin1String("stop")                      ? llegibleDe(clar.baixaHex, clar)
                                                                   : QColor(0x7e, 0x57, 0xc2);
        const QList<CridaPintura> caixes = capses(g);
        QCOMPARE(caixes.size(), 1);
        QVERIFY2(mateixColor(caixes[0].brush.color(), ambAlfa(esperat, 0.88)),
            qPrintable(caixes[0].brush.color().name(QColor::HexArgb)));
    }

    // Without two placeable anchors the body draws nothing.
    void senseAncoratgesNoPintaRes_data()
    {
        QTest::addColumn<Figure>("figura");
        // A lone entry gives the box no second side, so nothing can be placed.
        QTest::newRow("un punt") << figuraEnPx(QStringLiteral("llarg"), {{105, 250}});
        QTest::newRow("sense punts") << figuraDe(QStringLiteral("curt"));
        Figure fora = llarg();
        // The stop's time is the bad one here. The target still has a valid time, yet the whole
        // position must be dropped.
        fora.p[1].t = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("temps no finit") << fora;
    }
    void senseAncoratgesNoPintaRes()
    {
        QFETCH(Figure, figura);
        QVERIFY(pinta(figura).crides().isEmpty());
    }

    // Absurd levels (a price of 1e12, or a stop at or below 0 on a log pane)
    // leave the rest painted and cut what they reach to the painted area.
    void nivellsAbsurds_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<bool>("log");
        Figure lluny = llarg();
        lluny.p[2].preu = 1e12;
        QTest::newRow("objectiu 1e12") << lluny << false;
        Figure negatiu = llarg();
        // A price of −5 has no logarithm, so the stop has no place of its own on the log pane. The
        // next figure does the same with 0 and adds a partial there, next to a valid one at 60.
        negatiu.p[1].preu = -5;
        QTest::newRow("stop negatiu en log") << negatiu << true;
        Figure zero = llarg();
        zero.p[1].preu = 0;
        zero.tps = QList<TPParcial>{{0, 20}, {60, 20}};
        QTest::newRow("stop i parcial a zero en log") << zero << true;
    }
    void nivellsAbsurds()
    {
        QFETCH(Figure, figura);
        QFETCH(bool, log);
        // The range starts at 1 because a logarithmic scale cannot reach 0. Both scales use it, so
        // the entry is no longer at y 250, and its height is asked of the transform.
        const ChartTransform t = panellProva(
            candlesProva(100), {1000, 500}, {1, 100}, log ? EscalaPreu::log : EscalaPreu::normal);
        const Gravacio g = pinta(figura, false, t);
        QVERIFY(!liniesA(g, t.y(50)).isEmpty()); // the entry line
        // The pane with 100 points of margin on each side: x from −100 to 1100 and y from −100 to
        // 600. A shape running to the height of 1e12 would go far beyond it.
        const QRectF abast(-100, -100, 1200, 700);
        for (const CridaPintura &c : g.crides()) {
            const QRectF b = c.cami.boundingRect();
            const bool dins = b.left() >= abast.left() && b.right() <= abast.right() && b.top() >= abast.top()
                && b.bottom() <= abast.bottom();
            // Texts are exempt from the limit; fills and strokes have to be cut to it.
            QVERIFY2(dins || c.tipus == CridaPintura::Tipus::text,
                qPrintable(
                    QStringLiteral("%1 %2 %3 %4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
        }
        QImage img(1000, 500, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        // Paints the same figure selected on a real image as well; nothing is measured, it just
        // has to finish.
        dibuixaFigura(figura, true, p, t, clar, nullptr);
    }

    // Both kinds paint on a small pane in either theme.
    void pintaPixels_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("fonsClar");
        for (const char *m : {"llarg", "curt"})
            for (bool c : {true, false})
                QTest::newRow(QByteArray(m) + (c ? " clar" : " fosc")) << QString::fromLatin1(m) << c;
    }
    void pintaPixels()
    {
        QFETCH(QString, mena);
        QFETCH(bool, fonsClar);
        // 20 candles in 200 x 100: candle i at x = 10 i + 5, price p at y = 100 − p.
        const ChartTransform t = panellProva(candlesProva(20), {200, 100}, {0, 100});
        // Undoes the pane's mapping: x 45 is candle 4, time 240, and y 65 is price 35.
        const auto punt = [](double x, double y) { return FigurePoint{(x - 5) / 10 * 60, 100 - y}; };
        Figure f = figuraDe(mena);
        const bool esLlarg = mena == QLatin1String("llarg");
        // The points go entry, stop, target. The long has its stop below the entry at price 35 and
        // its target at 75; the short swaps the sides, with 65 and 25.
        f.p = {punt(45, 50), punt(125, esLlarg ? 65 : 35), punt(125, esLlarg ? 25 : 75)};
        // The two zones together cover 80 x 40 points, about 3200 pixels, so 500 leaves ample room
        // and still rules out a drawing reduced to its lines.
        QVERIFY(pixelsPintats(f, t, fonsClar ? clar : fosc) > 500);
    }
};

// Painting and measuring text need the application object this macro creates. The moc output
// follows because the class is declared in this .cpp file.
QTEST_MAIN(TestPintorPosicio)
#include "tst_pintorposicio.moc"
