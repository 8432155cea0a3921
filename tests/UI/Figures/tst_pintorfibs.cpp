// The retracement and the other level tools as painted: where each level's
// line runs, its label, colour and shading, the dashed guides, and that
// absurd anchors paint nothing absurd.

#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"

#include "Figures/Menes.h"
#include "Figures/PintorFigura.h"
#include "Temes/TemaAplicada.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// Passed as the drawing's own colour in the recorder tests. It shares no channel value with the
// #20c060 given to the 0.5 level, so a check can tell which of the two a line, label or band took.
const QColor colorDibuix(0x1a, 0x2b, 0x3c);

// The pen handed to the painters: an unset width counts as 1, and selection adds 0.7, so a
// selected drawing of width 2 is stroked at 2.7.
QPen estilDe(const Figure &f, bool seleccionada = false)
{
    return estilTrac(f.trac, f.gruix.value_or(1) + (seleccionada ? 0.7 : 0), colorDibuix);
}

// The strokes (not fills) painted, in order.
QList<CridaPintura> traços(const GravadorPintura &g)
{
    // A call that both strokes and fills is left out here and lands in `farciments`, so no call is
    // counted in both lists.
    QList<CridaPintura> r;
    for (const CridaPintura &o : g.crides())
        if (o.traca() && !o.omple())
            r.append(o);
    return r;
}

// Takes in filled shapes that also have an outline; a test that wants bare bands has to check
// `traca()` itself.
QList<CridaPintura> farciments(const GravadorPintura &g)
{
    QList<CridaPintura> r;
    for (const CridaPintura &o : g.crides())
        if (o.omple())
            r.append(o);
    return r;
}

// Records a "fib" drawing into g. The painter is local, so painting has ended by the time the
// caller reads `g.crides()`.
void pintaFib(const Figure &f, GravadorPintura &g, const ChartTransform &t = panellProva())
{
    QPainter p(&g);
    p.setRenderHint(QPainter::Antialiasing); // as the dispatch paints
    dibuixaFib(f, p, t, colorDibuix, estilDe(f), TemaAplicada::defecte());
}

// The same for the kinds that go through `dibuixaFibs`, on the default pane. Selection reaches the
// painter through the pen's width alone.
void pintaFibs(const Figure &f, GravadorPintura &g, bool seleccionada = false)
{
    QPainter p(&g);
    p.setRenderHint(QPainter::Antialiasing);
    dibuixaFibs(f, p, panellProva(), colorDibuix, estilDe(f, seleccionada), TemaAplicada::defecte());
}

// A retracement from price 20 at x 105 to price 80 at x 305: with the
// default ratios 0, 0.5 and 1 its levels lie at y 100, 250 and 400 (0 at
// the second anchor).
Figure retroces()
{
    // The pane shows 5 points per unit of price, with y = 500 − 5 · price: price 20 gives 400,
    // price 80 gives 100, and the 0.5 level at price 50 gives 250.
    return figuraEnPx(QStringLiteral("fib"), {{105, 400}, {305, 100}});
}

// An absolute tolerance, so that a comparison with 0, such as the height of a level line, works as
// well as one with 1000.
bool prop(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

// The sizes are compared first because the loop indexes b with a's positions; lists of different
// length are unequal, whatever they share.
bool prop(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!prop(a.at(i), b.at(i)))
            return false;
    return true;
}

} // namespace

// Most tests paint a drawing into a `GravadorPintura`, split the recorded calls into strokes,
// fills and texts, and check their geometry and pens. The last one paints into a real image and
// counts pixels. Checks by index rely on the order in which the painter issues its calls, so
// reordering the painting can break them.
class TestPintorFibs : public QObject {
    Q_OBJECT

private slots:
    void retrocesEstenLesLinies_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<double>("esquerra");
        QTest::addColumn<double>("dreta");
        const Figure f = retroces();
        QTest::newRow("between the anchors") << f << 105.0 << 305.0;
        Figure inversa = f;
        // Swapping the anchors also swaps which end is ratio 0, but 0, 0.5 and 1 are symmetrical,
        // so the same three heights are expected, and the span still runs from the smaller x to
        // the larger.
        std::swap(inversa.p[0], inversa.p[1]);
        QTest::newRow("drawn right to left") << inversa << 105.0 << 305.0;
        Figure esquerra = f;
        esquerra.esquerra = true;
        QTest::newRow("to the left edge") << esquerra << 0.0 << 305.0;
        Figure dreta = f;
        dreta.dreta = true;
        QTest::newRow("to the right edge") << dreta << 105.0 << 1000.0;
        Figure prolonga = f;
        // The text option `prolonga` has to give the same span as the flag `dreta` in the row
        // above: from the left anchor to the pane's right edge at 1000.
        prolonga.prolonga = QStringLiteral("dreta");
        QTest::newRow("extended right") << prolonga << 105.0 << 1000.0;
    }
    void retrocesEstenLesLinies()
    {
        QFETCH(Figure, figura);
        QFETCH(double, esquerra);
        QFETCH(double, dreta);
        GravadorPintura g(1000, 500);
        pintaFib(figura, g);
        const QList<CridaPintura> linies = traços(g);
        QCOMPARE(linies.size(), 3);
        QList<double> ys;
        for (qsizetype i = 0; i < linies.size(); ++i) {
            const QRectF r = linies.at(i).cami.boundingRect();
            QVERIFY2(prop(r.left(), esquerra) && prop(r.right(), dreta),
                qPrintable(QStringLiteral("level %1 spans %2..%3").arg(i).arg(r.left()).arg(r.right())));
            QVERIFY(prop(r.height(), 0));
            ys.append(r.top());
        }
        // Swapped anchors put ratio 0 at the other end, so the heights may come in the opposite
        // order; sorting makes the check independent of it.
        std::sort(ys.begin(), ys.end());
        QVERIFY(prop(ys, {100, 250, 400}));
    }

    // A retracement takes exactly two anchors. With one or with three the painter must issue no
    // call at all, not even a partial drawing.
    void retrocesSenseAncoresNoPinta_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::newRow("one anchor") << figuraEnPx(QStringLiteral("fib"), {{105, 400}});
        QTest::newRow("three anchors")
            << figuraEnPx(QStringLiteral("fib"), {{105, 400}, {305, 100}, {405, 100}});
    }
    void retrocesSenseAncoresNoPinta()
    {
        QFETCH(Figure, figura);
        GravadorPintura g(1000, 500);
        pintaFib(figura, g);
        QVERIFY(g.crides().isEmpty());
    }

    // Unset options mean that both parts show, ratio first, then two spaces and the price. Either
    // part can be turned off alone, and with both off no text may be painted, not even an empty
    // one.
    void etiquetesDeNivell_data()
    {
        QTest::addColumn<std::optional<bool>>("preus");
        QTest::addColumn<std::optional<bool>>("numeros");
        QTest::addColumn<QString>("mig"); // the label of the 0.5 level, at price 50
        QTest::newRow("default") << std::optional<bool>() << std::optional<bool>() << "0.500  50.0000";
        QTest::newRow("prices only") << std::optional<bool>(true) << std::optional<bool>(false) << "50.0000";
        QTest::newRow("ratios only") << std::optional<bool>(false) << std::optional<bool>(true) << "0.500";
        QTest::newRow("neither") << std::optional<bool>(false) << std::optional<bool>(false) << "";
    }
    void etiquetesDeNivell()
    {
        QFETCH(std::optional<bool>, preus);
        QFETCH(std::optional<bool>, numeros);
        QFETCH(QString, mig);
        Figure f = retroces();
        f.preus = preus;
        f.numeros = numeros;
        GravadorPintura g(1000, 500);
        pintaFib(f, g);
        const QList<CridaPintura> textos = g.textos();
        // Leaves before the indexing below, which would run past the end of an empty list.
        if (mig.isEmpty()) {
            QVERIFY(textos.isEmpty());
            return;
        }
        QCOMPARE(textos.size(), 3);
        // Texts come in level order, so index 1 is the 0.5 level, whose line runs at y 250 from x
        // 105. That gives a corner at x 105 + 4 = 109 and y 250 − 3 = 247.
        const CridaPintura &t = textos.at(1);
        QCOMPARE(t.text, mig);
        // Bottom-left corner 4 right of the line's left end and 3 above it:
        // the baseline starts there, a little above the corner.
        QCOMPARE(t.rect.x(), 109.0);
        // The exact baseline depends on the font's descent, so it is held to a range: above the
        // corner, but by less than the 11 pixels of the letter size.
        QVERIFY2(t.rect.y() < 247 && t.rect.y() > 247 - 11, qPrintable(QString::number(t.rect.y())));
        QCOMPARE(t.lletra.pixelSize(), 11);
        QCOMPARE(t.pen.color(), colorDibuix);
    }

    void nivellsAmbElSeuColor()
    {
        Figure f = retroces();
        f.unColor = false;
        // Colours are keyed by the ratio as text, here "0.5", and not by the "0.500" that the
        // label shows. They count because `unColor` is false.
        f.colors = QMap<QString, QString>{{QStringLiteral("0.5"), QStringLiteral("#20c060")}};
        f.ombra = 20;
        GravadorPintura g(1000, 500);
        pintaFib(f, g);
        const QList<CridaPintura> linies = traços(g);
        QCOMPARE(linies.size(), 3);
        QCOMPARE(linies.at(1).pen.color(), QColor(0x20, 0xc0, 0x60));
        QCOMPARE(g.textos().at(1).pen.color(), QColor(0x20, 0xc0, 0x60));
        // The band below a level (towards the next one) takes its colour.
        const QList<CridaPintura> bandes = farciments(g);
        // Three levels enclose two bands. The second starts at the 0.5 level, so it is the one
        // that must be green.
        QCOMPARE(bandes.size(), 2);
        const QColor banda = bandes.at(1).brush.color();
        QCOMPARE(banda.rgb(), QColor(0x20, 0xc0, 0x60).rgb());
        // The shading is a percentage: 20 must come out as 0.2. Colour alpha and painter opacity
        // are multiplied because the painter may use either or both to reach it; the margin leaves
        // room for rounding.
        QVERIFY(std::abs(banda.alphaF() * bandes.at(1).opacitat - 0.2) < 0.01);
    }

    // A shading of zero must behave like an absent one and issue no fills, rather than paint bands
    // that cannot be seen.
    void ombraDelRetroces_data()
    {
        QTest::addColumn<std::optional<double>>("ombra");
        QTest::addColumn<int>("bandes");
        QTest::newRow("absent") << std::optional<double>() << 0;
        QTest::newRow("zero") << std::optional<double>(0) << 0;
        QTest::newRow("twenty") << std::optional<double>(20) << 2;
    }
    void ombraDelRetroces()
    {
        QFETCH(std::optional<double>, ombra);
        QFETCH(int, bandes);
        Figure f = retroces();
        f.ombra = ombra;
        GravadorPintura g(1000, 500);
        pintaFib(f, g);
        const QList<CridaPintura> fills = farciments(g);
        QCOMPARE(fills.size(), bandes);
        // The bands span the anchors, x 105 to 305, and meet at the middle level: y 100 to 250,
        // then 250 to 400. In the rows without shading the list goes unused, as the loop has
        // nothing to visit.
        const QList<QRectF> esperades{QRectF(105, 100, 200, 150), QRectF(105, 250, 200, 150)};
        for (qsizetype i = 0; i < fills.size(); ++i) {
            QCOMPARE(fills.at(i).cami.boundingRect(), esperades.at(i));
            const QColor c = fills.at(i).brush.color();
            QCOMPARE(c.rgb(), colorDibuix.rgb());
            QVERIFY(std::abs(c.alphaF() * fills.at(i).opacitat - 0.2) < 0.01);
            QVERIFY(!fills.at(i).traca());
        }
    }

    // The guides keep [6, 4] dashes and the levels' width whatever the
    // drawing's own pattern, selected or not.
    void guiesDeLaForca_data()
    {
        QTest::addColumn<QString>("trac");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("gruix");
        QTest::newRow("solid") << "" << false << 1.0;
        QTest::newRow("dotted") << "punts" << false << 1.0;
        QTest::newRow("dotted, selected") << "punts" << true << 2.7;
    }
    void guiesDeLaForca()
    {
        QFETCH(QString, trac);
        QFETCH(bool, seleccionada);
        QFETCH(double, gruix);
        // Three anchors: the first at mid height on the left, the other two above and below it at
        // x 305.
        Figure f = figuraEnPx(QStringLiteral("forca"), {{105, 250}, {305, 100}, {305, 400}});
        if (!trac.isEmpty())
            f.trac = trac;
        // Selected, the width is 2 + 0.7 = 2.7, the figure in the data row; unselected it stays 1.
        f.gruix = seleccionada ? 2 : 1;
        GravadorPintura g(1000, 500);
        pintaFibs(f, g, seleccionada);
        const QList<CridaPintura> linies = traços(g);
        // At least two strokes, so that the first, a level line, and the last, a guide, are
        // different calls.
        QVERIFY(linies.size() >= 2);
        const CridaPintura &guia = linies.last();
        QVERIFY(prop(guia.guions(), {6, 4}));
        QCOMPARE(guia.pen.color(), colorDibuix);
        for (const CridaPintura &o : linies) {
            QVERIFY(prop(o.pen.widthF(), gruix));
            QCOMPARE(o.pen.capStyle(), Qt::FlatCap);
        }
        // Dots grow with the line: width 1 gives a dash of 1 and a gap of 5, width 2.7 gives 2.7
        // and 10.1. The guide's 6 and 4 stay the same at both widths.
        if (trac == QLatin1String("punts"))
            QVERIFY(prop(linies.first().guions(), {gruix, 3 * gruix + 2}));
    }

    // A band takes the colour of the coloured level of its ratio, else the
    // drawing's colour; without `ombra` the bands are not painted.
    void bandesDeLaForca_data()
    {
        QTest::addColumn<bool>("unColor");
        QTest::addColumn<std::optional<double>>("ombra");
        QTest::addColumn<bool>("colorDelNivell");
        QTest::newRow("coloured levels") << false << std::optional<double>(30) << true;
        QTest::newRow("one colour") << true << std::optional<double>(30) << false;
        QTest::newRow("no shading") << false << std::optional<double>() << false;
    }
    void bandesDeLaForca()
    {
        QFETCH(bool, unColor);
        QFETCH(std::optional<double>, ombra);
        QFETCH(bool, colorDelNivell);
        Figure f = figuraEnPx(QStringLiteral("forca"), {{105, 250}, {305, 100}, {305, 400}});
        f.unColor = unColor;
        f.ombra = ombra;
        f.colors = QMap<QString, QString>{{QStringLiteral("0.5"), QStringLiteral("#20c060")}};
        GravadorPintura g(1000, 500);
        pintaFibs(f, g);
        const QList<CridaPintura> fills = farciments(g);
        // Tests whether the option is set, not its value.
        if (!ombra) {
            QVERIFY(fills.isEmpty());
            return;
        }
        QVERIFY(!fills.isEmpty());
        bool algunVerd = false;
        for (const CridaPintura &o : fills) {
            QVERIFY(std::abs(o.brush.color().alphaF() * o.opacitat - 0.3) < 0.01);
            algunVerd = algunVerd || o.brush.color().rgb() == QColor(0x20, 0xc0, 0x60).rgb();
            if (unColor)
                QCOMPARE(o.brush.color().rgb(), colorDibuix.rgb());
        }
        // With coloured levels one green band is enough, and the colours of the others are not
        // checked. With `unColor` set, the loop has already required the drawing's colour
        // throughout, so no green may appear.
        QCOMPARE(algunVerd, colorDelNivell);
    }

    // Time zones are shaded as device rectangles, fans as polygons; both at
    // the shading's opacity, and without antialiasing so that neighbouring
    // bands leave no seam; the levels over them stay antialiased.
    void bandesRectangulars_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("rectangles");
        QTest::newRow("time zones") << "fib_temps" << true;
        QTest::newRow("fan") << "fib_ventall" << false;
    }
    void bandesRectangulars()
    {
        QFETCH(QString, mena);
        QFETCH(bool, rectangles);
        Figure f = figuraEnPx(mena, {{105, 250}, {305, 100}});
        f.ombra = 25;
        GravadorPintura g(1000, 500);
        pintaFibs(f, g);
        const QList<CridaPintura> fills = farciments(g);
        QVERIFY(fills.size() >= 2);
        QVERIFY(!traços(g).isEmpty() && traços(g).first().antialias);
        for (const CridaPintura &o : fills) {
            // The recorder's `rect` tells the two ways of painting apart: it is set for the time
            // zones and null for the fan's polygons.
            QCOMPARE(!o.rect.isNull(), rectangles);
            QVERIFY(!o.antialias);
            QVERIFY(std::abs(o.brush.color().alphaF() * o.opacitat - 0.25) < 0.01);
        }
    }

    // Prices the pane cannot show (≤ 0 on a log pane, 1e12, infinity) must
    // neither stall the frame nor reach the rasteriser as absurd numbers.
    void preusAbsurdsQuedenFora_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<double>("preu");
        QTest::addColumn<EscalaPreu>("escala");
        QTest::addColumn<double>("temps");
        for (const char *m : {"fib", "fib_ext", "fib_ventall", "fib_cercles", "forca", "gann_ventall"}) {
            const QString k = QString::fromLatin1(m);
            QTest::addRow("%s at 1e12", m) << k << 1e12 << EscalaPreu::normal << 0.0;
            QTest::addRow("%s at -1e12", m) << k << -1e12 << EscalaPreu::normal << 0.0;
            QTest::addRow("%s at 0, log", m) << k << 0.0 << EscalaPreu::log << 0.0;
            QTest::addRow("%s at infinity", m)
                << k << std::numeric_limits<double>::infinity() << EscalaPreu::normal << 0.0;
            QTest::addRow("%s at a far time", m) << k << 50.0 << EscalaPreu::normal << 1e12;
        }
    }
    void preusAbsurdsQuedenFora()
    {
        QFETCH(QString, mena);
        QFETCH(double, preu);
        QFETCH(EscalaPreu, escala);
        QFETCH(double, temps);
        // The retracement's count is fixed at 2 and the other kinds ask the table. `::mena` is
        // needed because the local string hides the function of that name.
        const int n = std::max(2, mena == QLatin1String("fib") ? 2 : ::mena(mena)->punts);
        Figure f = figuraEnPx(mena, QList<QPointF>{{105, 250}, {305, 100}, {505, 400}, {605, 300}}.mid(0, n));
        // The second anchor alone is spoilt; the others stay at ordinary places in the pane, so
        // the painter has to join a sound point to an absurd one.
        f.p[1].preu = preu;
        // A time of 0 in the data means keep the anchor's own time, so one row per kind moves the
        // time and the others move the price.
        if (temps != 0)
            f.p[1].t = temps;
        f.ombra = 20;
        // The price range starts at 1, not 0, because the same pane is also built with a log
        // scale, which has no place for 0.
        const ChartTransform t = panellProva(candlesProva(100), {1000, 500}, {1, 100}, escala);
        GravadorPintura g(1000, 500);
        {
            QPainter p(&g);
            if (mena == QLatin1String("fib"))
                dibuixaFib(f, p, t, colorDibuix, estilDe(f), TemaAplicada::defecte());
            else
                dibuixaFibs(f, p, t, colorDibuix, estilDe(f), TemaAplicada::defecte());
        }
        // The pane with a margin of 1000 on its four sides: x from −1000 to 2000, y from −1000 to
        // 1500. Lines may overshoot the pane a little, but 1e12 must not come through. Painting
        // nothing also passes.
        const QRectF dins(-1000, -1000, 3000, 2500);
        for (const CridaPintura &o : g.crides()) {
            const QRectF r = o.tipus == CridaPintura::Tipus::text ? o.rect : o.cami.boundingRect();
            // The two corners are tested as points because `QRectF::contains` refuses a rectangle
            // without height or width, which is what a level line's bounds are.
            QVERIFY2(dins.contains(r.topLeft()) && dins.contains(r.bottomRight()),
                qPrintable(
                    QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
    }

    // Every level kind leaves ink in a small pane.
    void cadaMenaPinta_data()
    {
        QTest::addColumn<QString>("mena");
        for (const char *m : {"fib", "fib_ext", "fib_canal", "fib_temps", "fib_ventall",
                 "fib_temps_tendencia", "fib_cercles", "fib_espiral", "fib_arcs", "fib_falca",
                 "ventall_forca", "forca", "forca_schiff", "forca_schiff_mod", "forca_interior", "gann_caixa",
                 "gann_quadrat_fix", "gann_quadrat", "gann_ventall"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void cadaMenaPinta()
    {
        QFETCH(QString, mena);
        // 20 bars in 200 points: bar i at x = 10 i + 5; price p at y = 100 − p.
        const ChartTransform t = panellProva(candlesProva(20), {200, 100}, {0, 100});
        const Mena *m = ::mena(mena);
        QVERIFY(m);
        // Bars are 60 time units apart, so x 45 is bar 4 at time 240. The four anchors fall at
        // (45, 30), (125, 70), (165, 40) and (85, 80) in pixels, and a kind takes as many from the
        // front as it needs.
        const QList<FigurePoint> punts{{(45 - 5) / 10.0 * 60, 70}, {(125 - 5) / 10.0 * 60, 30},
            {(165 - 5) / 10.0 * 60, 60}, {(85 - 5) / 10.0 * 60, 20}};
        const Figure f = figuraDe(mena, punts.mid(0, std::max(2, m->punts)));
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            if (mena == QLatin1String("fib"))
                dibuixaFib(f, p, t, Qt::red, estilDe(f), TemaAplicada::defecte());
            else
                dibuixaFibs(f, p, t, Qt::red, estilDe(f), TemaAplicada::defecte());
        }
        int tinta = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                tinta += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
        // More than 50 of the 20,000 pixels must have ink, so a stray dot or a single short mark
        // does not count as a drawing.
        QVERIFY2(tinta > 50, qPrintable(QString::number(tinta)));
    }
};

QTEST_MAIN(TestPintorFibs)
#include "tst_pintorfibs.moc"
