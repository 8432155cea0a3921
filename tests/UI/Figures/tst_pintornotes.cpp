// Notes, paths, the highlighter, text boxes, tables and emoji as painted:
// what is filled once, how boxes are shaped, tailed and inked, where their
// lines of text sit, and that absurd anchors paint nothing absurd.

#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"

#include "Figures/Menes.h"
#include "Figures/PintorFigura.h"
#include "Figures/PintorNotes.h"
#include "Temes/TemaAplicada.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// Its three channels differ from each other and from the other colours used below, so a swapped
// channel or a wrong source colour is noticed. It is also dark, which makes box text on it light.
const QColor colorDibuix(0x1a, 0x2b, 0x3c);

// Calls dibuixaNota directly, so it has to supply the colour and pen itself; f.color is not read
// here. The painter ends on return, and the caller then reads the recording from g.
void pinta(const Figure &f, GravadorPintura &g, bool seleccionada = false,
    const TemaAplicada &tema = TemaAplicada::defecte())
{
    QPainter p(&g);
    // An unset width counts as 1 and selection adds 0.7, so a selected default drawing gets a 1.7
    // pen.
    const QPen estil = estilTrac(f.trac, f.gruix.value_or(1) + (seleccionada ? 0.7 : 0), colorDibuix);
    dibuixaNota(f, seleccionada, p, panellProva(), colorDibuix, estil, tema);
}

// The tolerance is absolute and the comparison strict. A NaN on either side yields false, so a
// broken coordinate fails the check.
bool prop(double a, double b, double tol = 1e-6)
{
    return std::abs(a - b) < tol;
}

bool prop(QPointF a, QPointF b)
{
    return prop(a.x(), b.x()) && prop(a.y(), b.y());
}

// The effective opacity of a fill: its colour's alpha times the painter's.
double opacitat(const CridaPintura &c)
{
    // Multiplying accepts both ways of painting 40 %: a colour with alpha 0.4 under full painter
    // opacity, or an opaque colour under opacity 0.4.
    return c.brush.color().alphaF() * c.opacitat;
}

// The corners of a filled polygon, without the closing repeat.
QList<QPointF> vertexs(const CridaPintura &c)
{
    QList<QPointF> r;
    for (int i = 0; i < c.cami.elementCount(); ++i)
        r.append(c.cami.elementAt(i));
    // A closed rectangle has five elements, the last equal to the first, and comes back as four
    // corners. The size test keeps a path of one point from being emptied. Curve control points
    // would be listed as corners, so this suits straight outlines only.
    if (r.size() > 1 && r.first() == r.last())
        r.removeLast();
    return r;
}

// Each move starts a new piece, so the number of moves is the number of separate pieces; an empty
// path has none.
int subcamins(const QPainterPath &c)
{
    int n = 0;
    for (int i = 0; i < c.elementCount(); ++i)
        n += c.elementAt(i).isMoveTo() ? 1 : 0;
    return n;
}

// Rasterises a drawing for real, with the same pen rule as pinta but in red. Nothing is clipped
// except by the image itself.
QImage imatgeDe(const Figure &f, QSize mida, const ChartTransform &t, bool seleccionada)
{
    QImage img(mida, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from full transparency lets any alpha above 0
    // count as ink.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen estil = estilTrac(f.trac, f.gruix.value_or(1) + (seleccionada ? 0.7 : 0), Qt::red);
    dibuixaNota(f, seleccionada, p, t, Qt::red, estil, TemaAplicada::defecte());
    return img;
}

// The box is fixed at left 100, top 100, 80 wide and 30 high, so its right edge is 180, its bottom
// 130 and its centre (140, 115). The tests below write those numbers out, so changing the box
// means changing them too.
CaixaNota caixaDe(QString forma, std::optional<QPointF> cua, QString text = QString())
{
    return CaixaNota{100, 100, 80, 30, std::move(text), std::move(forma), cua};
}

} // namespace

// Recorded calls answer for geometry, pens, brushes and text; real images are used where only
// pixels can tell, such as overlapping strokes or whether a kind leaves any ink.
class TestPintorNotes : public QObject {
    Q_OBJECT

private slots:
    // A click of the highlighter leaves a dot 8 × the width across (12
    // without one), 0.7 wider when selected, at 40 %.
    void retoladorUnClic_data()
    {
        QTest::addColumn<std::optional<double>>("gruix");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("diametre");
        QTest::newRow("default") << std::optional<double>() << false << 12.0;
        QTest::newRow("default, selected") << std::optional<double>() << true << 12.7;
        QTest::newRow("width 2") << std::optional<double>(2) << false << 16.0;
        // The selection's 0.7 is added after multiplying by 8: 2 × 8 + 0.7 = 16.7. Widening the
        // pen first would give 2.7 × 8 = 21.6.
        QTest::newRow("width 2, selected") << std::optional<double>(2) << true << 16.7;
    }
    void retoladorUnClic()
    {
        QFETCH(std::optional<double>, gruix);
        QFETCH(bool, seleccionada);
        QFETCH(double, diametre);
        Figure f = figuraEnPx(QStringLiteral("fluorescent"), {{300, 200}});
        f.gruix = gruix;
        GravadorPintura g(1000, 500);
        pinta(f, g, seleccionada);
        QCOMPARE(g.crides().size(), 1);
        const CridaPintura &c = g.crides().first();
        // A single point has no length to stroke, so the dot has to be a filled shape.
        QVERIFY(c.omple() && !c.traca());
        const QRectF r = c.cami.boundingRect();
        QVERIFY2(
            prop(r.width(), diametre) && prop(r.height(), diametre), qPrintable(QString::number(r.width())));
        QVERIFY(prop(r.center(), QPointF(300, 200)));
        QVERIFY(prop(opacitat(c), 0.4, 0.005));
        QCOMPARE(c.brush.color().rgb(), colorDibuix.rgb());
    }

    // A stroke that crosses itself is one translucent shape: one fill, and
    // no darker where it overlaps, whatever the pixel ratio and wherever the
    // pane sits on the device.
    void retoladorOmpleUnCop_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QPointF>("desplaçament");
        QTest::addColumn<int>("trossos"); // points per side of the Z, as a drag records them
        QTest::newRow("ratio 1, three strokes") << 1.0 << QPointF() << 1;
        QTest::newRow("ratio 1, dragged") << 1.0 << QPointF() << 20;
        QTest::newRow("ratio 2, pane moved, dragged") << 2.0 << QPointF(10.5, 7) << 20;
    }
    void retoladorOmpleUnCop()
    {
        QFETCH(double, dpr);
        QFETCH(QPointF, desplaçament);
        QFETCH(int, trossos);
        // The first and last sides are diagonals that cross at (200, 200); the middle side runs
        // straight up at x = 300.
        const QList<QPointF> z{{100, 100}, {300, 300}, {300, 100}, {100, 300}};
        QList<QPointF> punts{z.first()};
        // Splits each side into equal steps. k starts at 1 because the corner before it is already
        // in the list, so 20 steps give 1 + 3 × 20 = 61 points. The conversion to double avoids an
        // integer division that would give 0 for every step but the last.
        for (qsizetype i = 1; i < z.size(); ++i)
            for (int k = 1; k <= trossos; ++k)
                punts.append(z.at(i - 1) + (z.at(i) - z.at(i - 1)) * double(k) / trossos);
        const Figure f = figuraEnPx(QStringLiteral("fluorescent"), punts);
        GravadorPintura g(1000, 500);
        pinta(f, g);
        QCOMPARE(g.crides().size(), 1);
        QVERIFY(g.crides().first().omple() && !g.crides().first().traca());
        // With the odd-even rule the doubly covered crossing would turn into a hole; winding keeps
        // it filled.
        QCOMPARE(g.crides().first().cami.fillRule(), Qt::WindingFill);

        // The image has dpr times as many pixels each way, and its device pixel ratio lets the
        // painter keep working in pane units.
        QImage img(int(1000 * dpr), int(500 * dpr), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(desplaçament);
            dibuixaNota(f, false, p, panellProva(), Qt::red, estilTrac(std::nullopt, 1, Qt::red),
                TemaAplicada::defecte());
        }
        // Turns a pane point into a device pixel by adding the shift and then scaling. In the last
        // row (150, 150) becomes (160.5 × 2, 157 × 2) = (321, 314).
        const auto alfa = [&](double x, double y) {
            const QPointF d = (QPointF(x, y) + desplaçament) * dpr;
            return qAlpha(img.pixel(int(d.x()), int(d.y())));
        };
        // This point lies on the first diagonal, away from the others, so it gives the alpha of a
        // single layer; the checks below compare with it.
        const int sol = alfa(150, 150);
        QVERIFY2(sol > 90 && sol < 115, qPrintable(QString::number(sol))); // 40 % of 255
        // Two separate layers at 40 % would cover 1 − 0.6 × 0.6 = 64 %, an alpha of about 163
        // instead of about 102.
        QCOMPARE(alfa(200, 200), sol); // where the stroke crosses itself
        QCOMPARE(alfa(300, 290), sol); // at a bend
        // At y = 120 the diagonals are at x = 120 and x = 280, so x = 200 is far from both. The
        // next point is the same gap on the left side.
        QCOMPARE(alfa(200, 120), 0); // between the strokes
        QCOMPARE(alfa(120, 200), 0);
    }

    // A path whose segments meet is one polyline with joins; a stretch
    // that leaves the pane far off comes back as a new piece, cut at the
    // pane's edge.
    void camiDeSegments_data()
    {
        QTest::addColumn<QList<QPointF>>("punts");
        QTest::addColumn<int>("peces");
        QTest::newRow("joined") << QList<QPointF>{{100, 100}, {200, 300}, {300, 150}, {400, 250}} << 1;
        // The second point is far above the pane, so the first segment leaves by the top and the
        // second comes back in, which breaks the line into 2 pieces.
        QTest::newRow("far off the top")
            << QList<QPointF>{{100, 100}, {200, -1e9}, {300, 150}, {400, 250}} << 2;
    }
    void camiDeSegments()
    {
        QFETCH(QList<QPointF>, punts);
        QFETCH(int, peces);
        Figure f = figuraEnPx(QStringLiteral("cami"), punts);
        GravadorPintura g(1000, 500);
        pinta(f, g);
        const QList<CridaPintura> tracos = g.tracos();
        // Both pieces still belong to one path painted by one call; subcamins counts them inside
        // it.
        QCOMPARE(tracos.size(), 1);
        QCOMPARE(subcamins(tracos.first().cami), peces);
        // Allows 200 around the pane, so a coordinate anywhere near −1e9 fails while a cut close
        // to the edge passes.
        QVERIFY(QRectF(-200, -200, 1400, 900).contains(tracos.first().cami.boundingRect()));
        QCOMPARE(tracos.first().pen.joinStyle(), Qt::MiterJoin);
        // The arrowhead at the end, opaque in the drawing's colour.
        const QList<CridaPintura> plens = g.ompliments();
        QCOMPARE(plens.size(), 1);
        // The arrowhead's path starts at its tip, which must be the path's last point.
        QVERIFY(prop(vertexs(plens.first()).first(), QPointF(400, 250)));
        QCOMPARE(plens.first().brush.color(), colorDibuix);
    }

    // Only an arc's fill is translucent, in its fill colour; marks and
    // flags are filled opaque in the drawing's colour.
    void omplimentsDeMenes_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QList<QPointF>>("punts");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("opacitat");
        const QList<QPointF> tres{{100, 300}, {300, 300}, {200, 200}};
        QTest::newRow("arc") << "arc" << tres << QColor(0x20, 0xc0, 0x60) << 0.3;
        QTest::newRow("up mark") << "marca_amunt" << QList<QPointF>{{200, 200}} << colorDibuix << 1.0;
        QTest::newRow("flag") << "bandera" << QList<QPointF>{{200, 200}} << colorDibuix << 1.0;
        // The arrow marker takes only the first two of the arc's three points.
        QTest::newRow("arrow marker") << "marcador_fletxa" << tres.mid(0, 2) << colorDibuix << 1.0;
    }
    void omplimentsDeMenes()
    {
        QFETCH(QString, mena);
        QFETCH(QList<QPointF>, punts);
        QFETCH(QColor, color);
        QFETCH(double, opacitat);
        Figure f = figuraEnPx(mena, punts);
        // Every row gets a fill percentage and a fill colour. Only the arc may use them, so the
        // other rows show that marks and flags ignore both.
        f.ompliment = 30;
        f.fons = QStringLiteral("#20c060");
        GravadorPintura g(1000, 500);
        pinta(f, g);
        const QList<CridaPintura> plens = g.ompliments();
        // Without this the loop below would pass on a drawing that fills nothing.
        QVERIFY(!plens.isEmpty());
        for (const CridaPintura &c : plens) {
            QCOMPARE(c.brush.color().rgb(), color.rgb());
            // The fetched column hides the helper of the same name, hence the leading colons.
            QVERIFY(prop(::opacitat(c), opacitat, 0.005));
        }
    }

    // The tail is a triangle 12 wide at the box's centre reaching its
    // point; a label-shaped box points with its tip instead, at the middle
    // of its left side when it has no tail point.
    void formaDeCaixa_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<std::optional<QPointF>>("cua");
        QTest::addColumn<bool>("triangle");
        QTest::addColumn<int>("vertexsForma"); // 0: a rounded outline
        QTest::addColumn<QPointF>("punta"); // first corner of the shape
        const std::optional<QPointF> lluny = QPointF(400, 400);
        const std::optional<QPointF> cap;
        QTest::newRow("box, far tail") << "rect" << lluny << true << 4 << QPointF(100, 100);
        // A tail that ends at the centre has no direction to point in, so no triangle is expected.
        QTest::newRow("box, tail at its centre")
            << "rect" << std::optional<QPointF>(QPointF(140, 115)) << false << 4 << QPointF(100, 100);
        QTest::newRow("box, no tail") << "rect" << cap << false << 4 << QPointF(100, 100);
        QTest::newRow("rounded, far tail") << "rodona" << lluny << true << 0 << QPointF();
        QTest::newRow("label, no tail") << "etiqueta" << cap << false << 5 << QPointF(100, 115);
        // The tip is 10 to the left of the box, and the outline has to stretch out to it: five
        // corners, starting at the tip.
        QTest::newRow("label, tail") << "etiqueta" << std::optional<QPointF>(QPointF(90, 115)) << false << 5
                                     << QPointF(90, 115);
    }
    void formaDeCaixa()
    {
        QFETCH(QString, forma);
        QFETCH(std::optional<QPointF>, cua);
        QFETCH(bool, triangle);
        QFETCH(int, vertexsForma);
        QFETCH(QPointF, punta);
        GravadorPintura g(1000, 500);
        {
            QPainter p(&g);
            // Calling dibuixaCaixa with a ready-made box keeps text measuring out of the test, so
            // the edges are known numbers.
            dibuixaCaixa(caixaDe(forma, cua), figuraDe(QStringLiteral("globus")), colorDibuix, std::nullopt,
                TemaAplicada::defecte(), p);
        }
        QList<CridaPintura> plens = g.ompliments();
        QCOMPARE(plens.size(), triangle ? 2 : 1);
        for (const CridaPintura &c : plens) {
            QCOMPARE(c.brush.color().rgb(), colorDibuix.rgb());
            QVERIFY(prop(opacitat(c), 0.88, 0.005));
        }
        if (triangle) {
            // The triangle is painted before the box. Taking it off the list leaves the box's
            // shape first, as the code after this block expects.
            const QList<QPointF> t = vertexs(plens.takeFirst());
            QCOMPARE(t.size(), 3);
            // Corner 1 is the tail's point, while 0 and 2 are the ends of its base, 12 apart with
            // their midpoint at the box's centre.
            QVERIFY(prop(t.at(1), *cua));
            const QPointF base = t.at(0) - t.at(2);
            QVERIFY(prop(std::hypot(base.x(), base.y()), 12));
            QVERIFY(prop((t.at(0) + t.at(2)) / 2, QPointF(140, 115)));
        }
        const CridaPintura &c = plens.first();
        // The shape covers the box, and the tip where it sticks out.
        const QRectF contorn = c.cami.boundingRect();
        // Only a label's tip can move the left edge: 90 for the tip at x = 90, 100 for the tip on
        // the side. Both tips are at y = 115, within the box's height, so the other three edges
        // stay put.
        QCOMPARE(contorn.left(), vertexsForma == 5 ? std::min(100.0, punta.x()) : 100.0);
        QCOMPARE(contorn.top(), 100.0);
        QCOMPARE(contorn.right(), 180.0);
        QCOMPARE(contorn.bottom(), 130.0);
        if (vertexsForma == 0) {
            // A cubic curve takes three path elements, so four rounded corners need at least 12; a
            // straight outline of four or five corners stays well below this limit.
            QVERIFY(c.cami.elementCount() > 8); // curved corners
        } else {
            const QList<QPointF> v = vertexs(c);
            QCOMPARE(v.size(), vertexsForma);
            QVERIFY(prop(v.first(), punta));
        }
    }

    // Box text: light ink on a dark box, dark ink on a light one, the
    // drawing's own text colour over both; a table writes in the drawing's
    // colour on the chart background at 90 %, outlined 1 point.
    void tintaDeCaixa_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<std::optional<QColor>>("colorText");
        QTest::addColumn<QColor>("tinta");
        const std::optional<QColor> cap;
        const QColor clara(0xf2, 0xf4, 0xf8), fosca(0x0b, 0x0e, 0x13);
        QTest::newRow("dark box") << "nota" << colorDibuix << cap << clara;
        QTest::newRow("light box") << "nota" << QColor(0xf0, 0xe0, 0x60) << cap << fosca;
        // This grey and the next one bracket the switch of ink: 139 still gets the light one, 140
        // already the dark one. Moving the threshold by a single step breaks one of the rows.
        QTest::newRow("grey 139") << "nota" << QColor(139, 139, 139) << cap << clara;
        QTest::newRow("grey 140") << "nota" << QColor(140, 140, 140) << cap << fosca;
        QTest::newRow("own text colour")
            << "nota" << colorDibuix << std::optional<QColor>(Qt::red) << QColor(Qt::red);
        QTest::newRow("table") << "taula" << colorDibuix << cap << colorDibuix;
        QTest::newRow("table, own text colour")
            << "taula" << colorDibuix << std::optional<QColor>(Qt::red) << QColor(Qt::red);
    }
    void tintaDeCaixa()
    {
        QFETCH(QString, mena);
        QFETCH(QColor, color);
        QFETCH(std::optional<QColor>, colorText);
        QFETCH(QColor, tinta);
        TemaAplicada tema;
        // A background unlike any of the box colours shows whether the table really takes its fill
        // from the theme and not from the drawing.
        tema.fons = QColor(0x10, 0x20, 0x30);
        GravadorPintura g(1000, 500);
        {
            QPainter p(&g);
            dibuixaCaixa(caixaDe(QStringLiteral("rect"), std::nullopt, QStringLiteral("x")), figuraDe(mena),
                color, colorText, tema, p);
        }
        QCOMPARE(g.textos().size(), 1);
        // Comparing rgba also requires the ink's own alpha to be full, although the box behind it
        // is translucent.
        QCOMPARE(g.textos().first().pen.color().rgba(), tinta.rgba());
        const QList<CridaPintura> plens = g.ompliments();
        QCOMPARE(plens.size(), 1);
        const bool taula = mena == QLatin1String("taula");
        QCOMPARE(plens.first().brush.color().rgb(), (taula ? tema.fons : color).rgb());
        QVERIFY(prop(opacitat(plens.first()), taula ? 0.9 : 0.88, 0.005));
        const QList<CridaPintura> vores = g.tracos();
        QCOMPARE(vores.size(), taula ? 1 : 0);
        if (taula) {
            QCOMPARE(vores.first().pen.color(), color);
            QCOMPARE(vores.first().pen.widthF(), 1.0);
            QCOMPARE(vores.first().cami.boundingRect(), QRectF(100, 100, 80, 30));
        }
    }

    // A table is one box per cell, each inked and outlined as a table.
    void taulaDeCeles()
    {
        Figure f = figuraEnPx(QStringLiteral("taula"), {{200, 100}});
        // The rows are uneven on purpose: two cells and one cell make 3 boxes, and the short row
        // gets no outline for the place it lacks.
        f.taula = QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}};
        f.textColor = QStringLiteral("#20c060");
        GravadorPintura g(1000, 500);
        pinta(f, g);
        QCOMPARE(g.tracos().size(), 3);
        QCOMPARE(g.textos().size(), 3);
        for (const CridaPintura &t : g.textos())
            QCOMPARE(t.pen.color(), QColor(0x20, 0xc0, 0x60));
        for (const CridaPintura &c : g.ompliments())
            QVERIFY(prop(opacitat(c), 0.9, 0.005));
    }

    // Lines 1.3 sizes apart, the empty one keeping its room, 6 in from the
    // left, cut at the box's edges.
    void liniesDeCaixa()
    {
        Figure f = figuraDe(QStringLiteral("globus"));
        GravadorPintura g(1000, 500);
        {
            QPainter p(&g);
            dibuixaCaixa(caixaDe(QStringLiteral("rect"), std::nullopt, QStringLiteral("una\n\ntres")), f,
                colorDibuix, std::nullopt, TemaAplicada::defecte(), p);
        }
        QList<CridaPintura> textos = g.textos();
        // The blank middle line may or may not be recorded as a text call. Dropping empty ones
        // leaves the two that matter, and the positions below still show that it kept its room.
        textos.removeIf([](const CridaPintura &c) { return c.text.isEmpty(); });
        QCOMPARE(textos.size(), 2);
        const QFontMetricsF fm(textos.first().lletra);
        // Text is recorded at its baseline. Subtracting half of ascent minus descent gives the
        // middle of the line, which does not depend on the font's metrics.
        const double mig = (fm.ascent() - fm.descent()) / 2;
        QCOMPARE(textos.at(0).text, QStringLiteral("una"));
        QCOMPARE(textos.at(1).text, QStringLiteral("tres"));
        QVERIFY(prop(textos.at(0).rect.x(), 106));
        // At 11 pixels a line takes 11 × 1.3 = 14.3. With 4 of space above, the first line's
        // middle is 100 + 4 + 7.15 = 111.15.
        QVERIFY(prop(textos.at(0).rect.y() - mig, 100 + 4 + 7.15, 1e-3));
        // Two lines further down is 2 × 14.3 = 28.6, so the middle is at 139.75. That is already
        // below the box's bottom at 130, which is why the clip checked next matters.
        QVERIFY(prop(textos.at(1).rect.y() - mig, 100 + 4 + 7.15 + 28.6, 1e-3));
        for (const CridaPintura &t : textos) {
            QVERIFY(t.clip);
            QCOMPARE(t.clipCami.boundingRect(), QRectF(100, 100, 80, 30));
        }
    }

    // Free labels: the drawing's style, the text colour over the drawing's,
    // top-left on their point or centred on it.
    void etiquetesLliures_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("negreta");
        QTest::addColumn<bool>("cursiva");
        QTest::addColumn<QString>("textColor");
        QTest::addColumn<QColor>("tinta");
        QTest::newRow("anchored text") << "text_ancorat" << false << false << "" << colorDibuix;
        QTest::newRow("bold italic, own colour")
            << "text_ancorat" << true << true << "#20c060" << QColor(0x20, 0xc0, 0x60);
        QTest::newRow("emoji") << "emoji" << false << false << "" << colorDibuix;
    }
    void etiquetesLliures()
    {
        QFETCH(QString, mena);
        QFETCH(bool, negreta);
        QFETCH(bool, cursiva);
        QFETCH(QString, textColor);
        QFETCH(QColor, tinta);
        Figure f = figuraEnPx(mena, {{300, 200}});
        f.text = QStringLiteral("Hola");
        f.negreta = negreta;
        f.cursiva = cursiva;
        // A blank column means that the drawing has no text colour of its own, and the ink must
        // then fall back to colorDibuix.
        if (!textColor.isEmpty())
            f.textColor = textColor;
        GravadorPintura g(1000, 500);
        pinta(f, g);
        const QList<CridaPintura> textos = g.textos();
        QVERIFY(!textos.isEmpty());
        const CridaPintura &t = textos.first();
        QCOMPARE(t.pen.color(), tinta);
        QCOMPARE(t.lletra.italic(), cursiva);
        // DemiBold or heavier counts as bold, and the rows without bold must stay lighter than
        // that.
        QCOMPARE(t.lletra.weight() >= QFont::DemiBold, negreta);
        if (mena == QLatin1String("emoji")) {
            // Centred on its point, at 24 points by default.
            QCOMPARE(t.lletra.pixelSize(), 24);
            const QFontMetricsF fm(t.lletra);
            // Half the text's advance added to its left end must land on x = 300; the line below
            // does the same for the height, from the baseline.
            QVERIFY(prop(t.rect.x() + fm.horizontalAdvance(t.text) / 2, 300, 0.5));
            QVERIFY(prop(t.rect.y() - (fm.ascent() - fm.descent()) / 2, 200, 0.5));
        } else {
            QCOMPARE(t.lletra.pixelSize(), 11);
        }
    }

    // Prices the pane cannot show must neither stall the frame nor reach
    // the rasteriser as absurd numbers.
    void preusAbsurdsQuedenFora_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<double>("preu");
        for (const char *m :
            {"fluorescent", "cami", "arc", "corba", "globus", "nota_preu", "comentari", "taula"}) {
            QTest::addRow("%s at 1e12", m) << QString::fromLatin1(m) << 1e12;
            QTest::addRow("%s at -1e12", m) << QString::fromLatin1(m) << -1e12;
            QTest::addRow("%s at infinity", m)
                << QString::fromLatin1(m) << std::numeric_limits<double>::infinity();
        }
    }
    void preusAbsurdsQuedenFora()
    {
        QFETCH(QString, mena);
        QFETCH(double, preu);
        // Kinds that declare fewer than two points still get two, so that one anchor stays
        // ordinary while the last goes astray. The leading colons reach the lookup function, which
        // the fetched name hides.
        const int n = std::max(2, ::mena(mena)->punts);
        Figure f = figuraEnPx(mena, QList<QPointF>{{105, 250}, {305, 100}, {505, 400}, {605, 300}}.mid(0, n));
        // Only the price is replaced; the time stays within the pane, so the point cannot be
        // dismissed for being off to one side.
        f.p.last().preu = preu;
        f.ompliment = 30;
        GravadorPintura g(1000, 500);
        pinta(f, g, true);
        // Reaches 1000 beyond the pane on each side: −1000 to 2000 across and −1000 to 1500 down.
        const QRectF dins(-1000, -1000, 3000, 2500);
        for (const CridaPintura &o : g.crides()) {
            // Text calls carry their place in rect, the others in their path.
            const QRectF r = o.tipus == CridaPintura::Tipus::text ? o.rect : o.cami.boundingRect();
            // Testing two corners as points judges a rectangle without area, such as that of a
            // horizontal line, by its position as well.
            QVERIFY2(dins.contains(r.topLeft()) && dins.contains(r.bottomRight()),
                qPrintable(
                    QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
    }

    // Every note kind leaves ink in a small pane.
    void cadaMenaPinta_data()
    {
        QTest::addColumn<QString>("mena");
        for (const char *m : {"fluorescent", "marcador_fletxa", "marca_amunt", "marca_avall", "cami", "arc",
                 "corba", "corba_doble", "text_ancorat", "nota", "nota_preu", "xinxeta", "taula", "globus",
                 "comentari", "etiqueta_preu", "senyal", "bandera", "emoji"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void cadaMenaPinta()
    {
        QFETCH(QString, mena);
        // 20 bars in 200 points: bar i at x = 10 i + 5; price p at y = 100 − p.
        const ChartTransform t = panellProva(candlesProva(20), {200, 100}, {0, 100});
        const Mena *m = ::mena(mena);
        QVERIFY(m);
        // Each time undoes the bar formula: x = 65 gives (65 − 5) / 10 = bar 6, and at 60 per bar
        // that is time 360. Its price of 30 lands at y = 70.
        const QList<FigurePoint> punts{{(65 - 5) / 10.0 * 60, 30}, {(125 - 5) / 10.0 * 60, 60},
            {(165 - 5) / 10.0 * 60, 40}, {(85 - 5) / 10.0 * 60, 20}};
        // A kind whose punts is not positive has no fixed number of points to supply, so it gets
        // three.
        Figure f = figuraDe(mena, punts.mid(0, m->punts > 0 ? m->punts : 3));
        f.ompliment = 30;
        const QImage img = imatgeDe(f, {200, 100}, t, true);
        int tinta = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                tinta += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
        // More than 20 of the 20,000 pixels must hold ink, so a stray dot is not enough.
        QVERIFY2(tinta > 20, qPrintable(QString::number(tinta)));
    }
};

// Fonts and their metrics need a running GUI application, which this macro's main creates before
// the tests start.
QTEST_MAIN(TestPintorNotes)
#include "tst_pintornotes.moc"
