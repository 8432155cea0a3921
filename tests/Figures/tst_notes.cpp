/*
 * Checks the geometry, hit tests and handles of the note-like drawings: markers, arcs, curves,
 * notes, tables, labels, flags and emoji. A drawing is built from pane pixels, geometriaNota()
 * turns it into lines, filled polygons, boxes, labels and handles, and hitTest() is asked about
 * points on and beside that picture. All tests read one constant transform, so they do not depend
 * on each other's order. One list of hit cases serves two tests: the first runs the cases, the
 * second checks that no kind of the family was forgotten.
 */
#include "Comu/PanellProva.h"
#include "Figures/Corbes.h"
#include "Figures/FigureHitTest.h"
#include "Figures/Notes.h"
#include "Figures/UnClic.h"

#include <QTest>

#include <cmath>

namespace {
using Punts = QList<QPointF>;

// A drawing of a kind anchored at pane points of the test pane, with its
// text when one is given.
Figure figuraA(const char *mena, const Punts &punts, const char *text = nullptr)
{
    Figure f = figuraEnPx(QString::fromLatin1(mena), punts);
    // A null text leaves the field unset, so a kind that has a default text shows it. The text is
    // read as UTF-8 because some rows hold accented letters.
    if (text)
        f.text = QString::fromUtf8(text);
    return f;
}

// One table cell's box at pane point (x, y).
CaixaNota cela(double x, double y, const QString &text)
{
    // Cells are 80 wide and 22 high, so the next column starts at x + 80 and the next row at y +
    // 22. Expected boxes in the table test are built from this.
    return CaixaNota{x, y, 80, 22, text, QStringLiteral("rect"), std::nullopt};
}

// Computed points carry rounding errors from divisions and roots, so they are compared by distance
// and not for equality.
bool aprop(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-9;
}

// Only the start of each segment is looked at. That is enough for inner points of a polyline, but
// its very last point would not be found.
bool polilineaPassaPer(const QList<SegmentPx> &linies, QPointF q)
{
    return std::any_of(linies.cbegin(), linies.cend(), [q](const SegmentPx &s) { return aprop(s.a, q); });
}

using H = FigureHit;

// The name becomes the row's label in the test output, and triada says whether the drawing is
// selected, which decides if handles and some boxes can be hit.
struct CasHit {
    const char *nom;
    Figure f;
    QPointF p;
    bool triada;
    FigureHit esperat;
};

// A new kind needs at least one row that hits and one that expects none; hitTestsDeCadaMena()
// fails otherwise.
QList<CasHit> casosHit()
{
    QList<CasHit> r;
    const auto fila = [&r](const char *nom, const Figure &f, QPointF p, bool triada, FigureHit h) {
        r.append({nom, f, p, triada, h});
    };
    const QPointF p0(505, 250);
    // With its default width the stroke is hit 12 px from its centre line and missed at 14 px.
    Figure fl = figuraA("fluorescent", {{105, 100}, {205, 100}});
    fila("fluorescent dins del gruix", fl, {150, 112}, false, H::body());
    fila("fluorescent fora", fl, {150, 114}, false, H::none());
    // The rows hold copies of the figure, so widening it now leaves the two rows above as they
    // were. The point that missed at 14 px is now inside.
    fl.gruix = 2;
    fila("fluorescent gruixut", fl, {150, 114}, false, H::body());
    // The point is exactly on an anchor of a selected drawing, where most kinds would answer with
    // a handle; this kind has none and answers with its body.
    fila("fluorescent triat: sense nanses", fl, {105, 100}, true, H::body());
    const Figure mf = figuraA("marcador_fletxa", {{105, 250}, {205, 250}});
    fila("marcador", mf, {150, 256}, false, H::body());
    fila("marcador fora", mf, {150, 258}, false, H::none());
    // Near the last anchor both the line and the handle are in reach, and the handle wins while
    // the drawing is selected.
    fila("marcador nansa", mf, {203, 252}, true, H::handle(1));
    fila("marca amunt", figuraA("marca_amunt", {p0}), {505, 265}, false, H::body());
    fila("marca amunt fora", figuraA("marca_amunt", {p0}), {515, 262}, false, H::none());
    fila("marca avall", figuraA("marca_avall", {p0}), {505, 235}, false, H::body());
    fila("marca avall per sota", figuraA("marca_avall", {p0}), {505, 265}, false, H::none());
    // The path is an open V turned over. The point (205, 300) lies midway between its two ends and
    // would be hit only if the path were closed.
    const Figure cami = figuraA("cami", {{105, 300}, {205, 200}, {305, 300}});
    fila("cami", cami, {255, 250}, false, H::body());
    fila("cami obert", cami, {205, 300}, false, H::none());
    fila("cami nansa", cami, {210, 200}, true, H::handle(1));
    // These three points make a half circle with centre (205, 250) and radius 100. The point (205,
    // 153) is 3 px from the stroke, while (205, 220) lies deep inside and is hit once a fill is
    // set.
    Figure arc = figuraA("arc", {{105, 250}, {305, 250}, {205, 150}});
    fila("arc", arc, {205, 153}, false, H::body());
    fila("arc buit", arc, {205, 220}, false, H::none());
    arc.ompliment = 20;
    fila("arc ple", arc, {205, 220}, false, H::body());
    // Two anchors already give a bent curve: the middle of the straight chord misses, and a point
    // 47 px above it hits.
    const Figure corba = figuraA("corba", {{105, 250}, {305, 250}});
    fila("corba pel mig", corba, {205, 203}, false, H::body());
    fila("corba fora", corba, {205, 250}, false, H::none());
    fila("corba nansa", corba, {305, 252}, true, H::handle(1));
    // The first two anchors are the ends, and the other two are the points the curve bends
    // through, the first of them at (205, 200).
    const Figure doble = figuraA("corba_doble", {{105, 250}, {405, 250}, {205, 200}, {305, 300}});
    fila("corba doble", doble, {205, 202}, false, H::body());
    fila("corba doble fora", doble, {205, 260}, false, H::none());
    // The position comes from fx and fy as fractions of the pane, so the anchor at (5, 5) plays no
    // part: even when selected, nothing is hit there.
    Figure ta = figuraA("text_ancorat", {{5, 5}}, "abcd");
    ta.fx = 0.5;
    ta.fy = 0.5;
    fila("text ancorat", ta, {510, 256}, false, H::body());
    fila("text ancorat al marge", ta, {497, 250}, false, H::body());
    fila("text ancorat fora", ta, {495, 250}, false, H::none());
    fila("text ancorat triat: ni nansa ni cos a l'ancora", ta, {5, 5}, true, H::none());
    // The marker at the anchor can be hit in either state, the box just while selected. At the
    // same point (507, 251) a selected note answers with its handle and an unselected one with its
    // body.
    const Figure nota = figuraA("nota", {p0}, "abcd");
    fila("nota punt", nota, {507, 251}, false, H::body());
    fila("nota caixa sense triar", nota, {505, 230}, false, H::none());
    fila("nota caixa triada", nota, {505, 230}, true, H::body());
    fila("nota nansa", nota, {507, 251}, true, H::handle(0));
    // The line runs level at the first anchor's price to the second anchor's x, so (600, 253) is 3
    // px from it. The second handle stays on its own anchor at (705, 150), 100 px above the end of
    // the line.
    const Figure np = figuraA("nota_preu", {p0, {705, 150}});
    fila("nota de preu linia", np, {600, 253}, false, H::body());
    fila("nota de preu caixa", np, {750, 250}, false, H::body());
    fila("nota de preu fora", np, {600, 270}, false, H::none());
    fila("nota de preu segona nansa", np, {705, 152}, true, H::handle(1));
    // The needle stands on the anchor with the head above it; the box spans y 210.7 to 233, so
    // (505, 225) is inside it but counts only when selected.
    const Figure xx = figuraA("xinxeta", {p0}, "abcd");
    fila("xinxeta agulla", xx, {505, 247}, false, H::body());
    fila("xinxeta cap", xx, {508, 241}, false, H::body());
    fila("xinxeta caixa sense triar", xx, {505, 225}, false, H::none());
    fila("xinxeta caixa triada", xx, {505, 225}, true, H::body());
    // With no table set, two rows of two cells are laid out: x 505 to 665 and y 250 to 294.
    const Figure taula = figuraA("taula", {p0});
    fila("taula", taula, {600, 280}, false, H::body());
    fila("taula fora", taula, {700, 280}, false, H::none());
    Figure desigual = taula;
    // The third column spans x 665 to 745, so (700, 260) falls on c. The second row has a single
    // cell ending at x 585, so (600, 280) is over empty space.
    desigual.taula = QList<QStringList>{{"a", "b", "c"}, {"d"}};
    fila("taula: una cel·la de la fila llarga", desigual, {700, 260}, false, H::body());
    fila("taula: on la fila curta no té cel·la", desigual, {600, 280}, false, H::none());
    // The box is centred on the second anchor and the tail runs back to the first. The point (555,
    // 200) is halfway along that tail.
    const Figure gl = figuraA("globus", {p0, {605, 150}}, "abcd");
    fila("globus caixa", gl, {610, 155}, false, H::body());
    fila("globus cua", gl, {555, 200}, false, H::body());
    fila("globus al costat", gl, {555, 150}, false, H::none());
    // The box sits up and to the right of its anchor, from (505, 217.7), which is why a point 10
    // px to the left misses.
    const Figure cm = figuraA("comentari", {p0}, "abcd");
    fila("comentari", cm, {540, 220}, false, H::body());
    fila("comentari cua", cm, {512, 242}, false, H::body());
    fila("comentari fora", cm, {495, 225}, false, H::none());
    const Figure ep = figuraA("etiqueta_preu", {p0});
    fila("etiqueta de preu", ep, {560, 250}, false, H::body());
    fila("etiqueta de preu fora", ep, {600, 250}, false, H::none());
    // The post goes up from the anchor to a box whose lower edge is at y 210; the box is hit here
    // without being selected.
    const Figure sy = figuraA("senyal", {p0}, "abcd");
    fila("senyal pal", sy, {507, 230}, false, H::body());
    fila("senyal caixa", sy, {505, 200}, false, H::body());
    fila("senyal fora", sy, {560, 200}, false, H::none());
    const Figure bd = figuraA("bandera", {p0});
    fila("bandera drap", bd, {513, 240}, false, H::body());
    fila("bandera fora", bd, {522, 240}, false, H::none());
    // The symbol's box ends at y 265.6. A point 3.4 px below it still hits through the tolerance,
    // one 9.4 px below does not.
    const Figure em = figuraA("emoji", {p0});
    fila("emoji", em, {505, 269}, false, H::body());
    fila("emoji fora", em, {505, 275}, false, H::none());
    return r;
}
} // namespace

// These types are used as table columns and fetched by QFETCH, which needs them known to QVariant.
Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(FigureHit)
Q_DECLARE_METATYPE(CaixaNota)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestNotes : public QObject {
    Q_OBJECT
    const ChartTransform m_tr = panellProva();

private Q_SLOTS:
    // Boxes sized by the text estimate plus their padding (12 across, 8 down)
    // and placed around their anchor as each kind places them.
    void caixes_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<CaixaNota>("esperada");
        const QPointF p0(505, 250);
        // Width is 4 letters x 0.6 x 11 + 12 = 38.4 and height 1.3 x 11 + 8 = 22.3. The box is
        // centred on x 505, and its lower edge is 8 px above the anchor, at y 242.
        QTest::newRow("nota triada, 4 lletres a 11") << figuraA("nota", {p0},
            "abcd") << true << CaixaNota{485.8, 219.7, 38.4, 22.3, "abcd", "rect", std::nullopt};
        // The longest line sets the width: 4 x 0.6 x 20 + 12 = 60. Two lines of 26 plus 8 give a
        // height of 60, so the top moves up to 242 - 60 = 182.
        Figure gran = figuraA("nota", {p0}, "ab\ncdef");
        gran.lletra = 20;
        QTest::newRow("nota de dues línies a 20")
            << gran << true << CaixaNota{475, 182, 60, 60, "ab\ncdef", "rect", std::nullopt};
        QTest::newRow("nota sense text: Text") << figuraA(
            "nota", {p0}) << true << CaixaNota{485.8, 219.7, 38.4, 22.3, "Text", "rect", std::nullopt};
        // Letters are counted, not bytes: these four take eight bytes in UTF-8 and would otherwise
        // give a width of 64.8.
        QTest::newRow("accents: un caràcter per lletra") << figuraA("nota", {p0},
            "àèìò") << true << CaixaNota{485.8, 219.7, 38.4, 22.3, "àèìò", "rect", std::nullopt};
        // Same size as the note, but the lower edge is at y 233, 17 px above the anchor, to clear
        // the pin.
        QTest::newRow("xinxeta triada") << figuraA("xinxeta", {p0}, "abcd") << true
                                        << CaixaNota{485.8, 210.7, 38.4, 22.3, "abcd", "rect", std::nullopt};
        QTest::newRow("senyal sense triar") << figuraA("senyal", {p0},
            "abcd") << false << CaixaNota{485.8, 187.7, 38.4, 22.3, "abcd", "rect", std::nullopt};
        QTest::newRow("comentari") << figuraA("comentari", {p0}, "abcd") << false
                                   << CaixaNota{505, 217.7, 38.4, 22.3, "abcd", "rodona", p0};
        // Centred on the second anchor, 605 - 19.2 and 150 - 11.15, with the tail pointing at the
        // first.
        QTest::newRow("globus") << figuraA("globus", {p0, {605, 150}}, "abcd") << false
                                << CaixaNota{585.8, 138.85, 38.4, 22.3, "abcd", "rect", p0};
        // The price replaces the text given. Its 7 characters make 46.2 + 12 = 58.2, and the box
        // starts 8 px right of the anchor.
        QTest::newRow("etiqueta de preu: mai el text") << figuraA("etiqueta_preu", {p0},
            "abcd") << false << CaixaNota{513, 238.85, 58.2, 22.3, "50.0000", "etiqueta", p0};
        // Text, two spaces and price are 13 characters: 85.8 + 12 = 97.8. The tail point takes x
        // from the second anchor and y from the first.
        QTest::newRow("nota de preu amb text")
            << figuraA("nota_preu", {p0, {705, 150}}, "abcd") << false
            << CaixaNota{713, 238.85, 97.8, 22.3, "abcd  50.0000", "etiqueta", QPointF(705, 250)};
        QTest::newRow("nota de preu sense text: només el preu")
            << figuraA("nota_preu", {p0, {705, 150}}) << false
            << CaixaNota{713, 238.85, 58.2, 22.3, "50.0000", "etiqueta", QPointF(705, 250)};
    }
    void caixes()
    {
        QFETCH(Figure, f);
        QFETCH(bool, triada);
        QFETCH(CaixaNota, esperada);
        const auto g = geometriaNota(f, m_tr, triada);
        QVERIFY(g);
        QCOMPARE(g->caixes.size(), 1);
        const CaixaNota &c = g->caixes.first();
        // Compared field by field because QCOMPARE allows for rounding between doubles, and sums
        // such as 505 - 19.2 need that.
        QCOMPARE(c.x, esperada.x);
        QCOMPARE(c.y, esperada.y);
        QCOMPARE(c.w, esperada.w);
        QCOMPARE(c.h, esperada.h);
        QCOMPARE(c.text, esperada.text);
        QCOMPARE(c.forma, esperada.forma);
        QCOMPARE(c.cua, esperada.cua);
    }

    // Notes and pins show their box only while selected; a signpost always.
    void caixaSegonsSeleccio_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("sempre");
        QTest::newRow("nota") << QStringLiteral("nota") << false;
        QTest::newRow("xinxeta") << QStringLiteral("xinxeta") << false;
        QTest::newRow("senyal") << QStringLiteral("senyal") << true;
    }
    void caixaSegonsSeleccio()
    {
        QFETCH(QString, mena);
        QFETCH(bool, sempre);
        // The temporary byte array lives until the end of the statement, which is long enough
        // because figuraA() makes a QString from the pointer.
        const Figure f = figuraA(mena.toLatin1().constData(), {{505, 250}});
        QCOMPARE(geometriaNota(f, m_tr, true)->caixes.size(), 1);
        QCOMPARE(geometriaNota(f, m_tr, false)->caixes.size(), sempre ? 1 : 0);
        // The filled marker of a note or pin stays when its box is hidden; a signpost has a line
        // and a box but no filled part.
        QCOMPARE(geometriaNota(f, m_tr, false)->ple.size(), mena == QLatin1String("senyal") ? 0 : 1);
    }

    // Arrowheads: 10 long and 8 wide with the tip on the last point, left out
    // between coinciding points and on a path whose `punta` is off.
    void puntes_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<Punts>("punta");
        // Tip on the last point, base 10 px behind it and 4 px to each side. The order tip, then
        // the two corners, matters to the comparison by index.
        const Punts dreta{{205, 250}, {195, 254}, {195, 246}};
        QTest::newRow("marcador") << figuraA("marcador_fletxa", {{105, 250}, {205, 250}}) << dreta;
        QTest::newRow("marcador sense llargada")
            << figuraA("marcador_fletxa", {{105, 250}, {105, 250}}) << Punts{};
        QTest::newRow("camí per defecte") << figuraA("cami", {{5, 100}, {105, 250}, {205, 250}}) << dreta;
        Figure ambPunta = figuraA("cami", {{5, 100}, {105, 250}, {205, 250}});
        ambPunta.punta = true;
        QTest::newRow("camí amb punta") << ambPunta << dreta;
        Figure sensePunta = ambPunta;
        sensePunta.punta = false;
        QTest::newRow("camí sense punta") << sensePunta << Punts{};
        // The direction comes from the last two points alone. An earlier segment with a length
        // does not help, so no head is drawn.
        QTest::newRow("camí amb els dos últims iguals")
            << figuraA("cami", {{5, 100}, {205, 250}, {205, 250}}) << Punts{};
        QTest::newRow("camí d'un punt") << figuraA("cami", {{5, 100}}) << Punts{};
        // For an upward path the head turns with it: the base is 10 px lower on the screen, at y
        // 160.
        QTest::newRow("camí cap amunt")
            << figuraA("cami", {{105, 250}, {105, 150}}) << Punts{{105, 150}, {109, 160}, {101, 160}};
    }
    void puntes()
    {
        QFETCH(Figure, f);
        QFETCH(Punts, punta);
        const auto g = geometriaNota(f, m_tr, false);
        QVERIFY(g);
        // The lines stay even when the head is left out, so a segment of zero length is still
        // counted.
        QCOMPARE(g->linies.size(), qMax(0, int(f.p.size()) - 1));
        if (punta.isEmpty()) {
            QVERIFY(g->ple.isEmpty());
            return;
        }
        QCOMPARE(g->ple.size(), 1);
        QCOMPARE(g->ple.first().size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(aprop(g->ple.first().at(i), punta.at(i)), qPrintable(QString::number(i)));
    }

    // The up mark hangs below its tip, the down mark stands above it.
    void marques()
    {
        // Tip first, then down the right side and up the left: the head is 14 wide and 9 high, the
        // shaft 5.6 wide, and the whole mark 18 high.
        const Punts amunt{
            {505, 250}, {512, 259}, {507.8, 259}, {507.8, 268}, {502.2, 268}, {502.2, 259}, {498, 259}};
        const auto a = geometriaNota(figuraA("marca_amunt", {{505, 250}}), m_tr, false);
        QCOMPARE(a->ple.size(), 1);
        QCOMPARE(a->ple.first().size(), 7);
        for (int i = 0; i < 7; ++i) {
            QVERIFY(aprop(a->ple.first().at(i), amunt.at(i)));
            const QPointF avall
                = geometriaNota(figuraA("marca_avall", {{505, 250}}), m_tr, false)->ple.first().at(i);
            // With the anchor at y 250, mirroring is 2 x 250 - y, so 259 becomes 241. Both marks
            // must list their corners in the same order.
            QVERIFY(aprop(avall, {amunt.at(i).x(), 500 - amunt.at(i).y()}));
        }
        QVERIFY(a->linies.isEmpty());
        QCOMPARE(a->nanses, (Punts{{505, 250}}));
    }

    void arc()
    {
        Figure f = figuraA("arc", {{105, 250}, {305, 250}, {205, 150}});
        auto g = geometriaNota(f, m_tr, false);
        QVERIFY(g->ple.isEmpty());
        // Segment 12 of 24 starts at the middle of the arc, which is the third anchor here because
        // it lies halfway between the ends.
        QCOMPARE(g->linies.size(), 24);
        QVERIFY(aprop(g->linies.at(12).a, {205, 150}));
        // Zero and unset both mean no fill for an arc.
        f.ompliment = 0;
        QVERIFY(geometriaNota(f, m_tr, false)->ple.isEmpty());
        f.ompliment = 20;
        g = geometriaNota(f, m_tr, false);
        QCOMPARE(g->ple.size(), 1);
        // The fill uses the very points of the stroke, so edge and fill cannot drift apart.
        QCOMPARE(g->ple.first(), arcPerTresPunts({105, 250}, {305, 250}, {205, 150}));
        // collinear: the straight segment, nothing to fill
        f.p[2] = puntA(205, 250);
        g = geometriaNota(f, m_tr, false);
        // No circle passes through three points in line, so the third anchor is ignored and one
        // segment joins the ends, even with a fill set.
        QCOMPARE(g->linies, (QList<SegmentPx>{{{105, 250}, {305, 250}}}));
        QVERIFY(g->ple.isEmpty());
    }

    void corbes()
    {
        Figure f = figuraA("corba", {{105, 250}, {305, 250}});
        auto g = geometriaNota(f, m_tr, false);
        QCOMPARE(g->linies.size(), 32);
        // With two anchors the missing middle point is supplied by migCorbaNova(). It shapes the
        // curve but gets no handle, as the next check shows.
        QVERIFY(aprop(g->linies.at(16).a, migCorbaNova({105, 250}, {305, 250})));
        QCOMPARE(g->nanses, (Punts{{105, 250}, {305, 250}}));
        // The third anchor takes the place of the supplied middle point: the curve passes through
        // it at half way, at the start of segment 16 of 32.
        f.p.append(puntA(155, 300));
        g = geometriaNota(f, m_tr, false);
        QVERIFY(aprop(g->linies.at(16).a, {155, 300}));
        QCOMPARE(g->nanses.size(), 3);

        Figure doble = figuraA("corba_doble", {{105, 250}, {405, 250}, {205, 200}, {305, 300}});
        g = geometriaNota(doble, m_tr, false);
        // The polyline runs from the first anchor to the second and passes through the other two
        // on the way, so anchor order is not drawing order.
        QCOMPARE(g->linies.size(), 48);
        QVERIFY(aprop(g->linies.first().a, {105, 250}));
        QVERIFY(aprop(g->linies.last().b, {405, 250}));
        QVERIFY(polilineaPassaPer(g->linies, {205, 200}));
        QVERIFY(polilineaPassaPer(g->linies, {305, 300}));
    }

    // A kind with a fixed number of anchors, while fewer are placed, is the
    // path through them with a handle on each.
    void enCurs_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::newRow("globus d'un punt") << figuraA("globus", {{505, 250}});
        QTest::newRow("nota de preu d'un punt") << figuraA("nota_preu", {{505, 250}});
        QTest::newRow("corba d'un punt") << figuraA("corba", {{505, 250}});
        QTest::newRow("arc de dos punts") << figuraA("arc", {{505, 250}, {605, 200}});
        QTest::newRow("corba doble de tres punts")
            << figuraA("corba_doble", {{505, 250}, {605, 200}, {705, 300}});
    }
    void enCurs()
    {
        // The figure is selected, yet no box or label may appear: half-placed drawings skip the
        // layout of their own kind, which would need the absent anchors.
        QFETCH(Figure, f);
        const auto g = geometriaNota(f, m_tr, true);
        QVERIFY(g);
        QCOMPARE(g->linies.size(), f.p.size() - 1);
        for (int i = 0; i + 1 < f.p.size(); ++i)
            QCOMPARE(g->linies.at(i), (SegmentPx{g->nanses.at(i), g->nanses.at(i + 1)}));
        QCOMPARE(g->nanses.size(), f.p.size());
        QVERIFY(g->ple.isEmpty() && g->caixes.isEmpty() && g->etiquetes.isEmpty());
    }

    // Only the cells that exist are laid out, each row as long as it is;
    // a table past the limits is shown cut, the mark where cells, rows or
    // letters were left out, and the drawing keeps its whole table.
    void taula_data()
    {
        QTest::addColumn<std::optional<QString>>("text"); // the table as typed; none: unset
        QTest::addColumn<int>("caixes");
        QTest::addColumn<CaixaNota>("darrera");
        QTest::addColumn<int>("marcaA"); // the index of the box that holds only the mark; -1 none
        QTest::addColumn<QPointF>("llocMarca");
        const QString m = marcaTallTaula;
        // Three cells and one cell give four boxes; the last starts the second row at y 272.
        QTest::newRow("files desiguals") << std::optional<QString>(QStringLiteral("a;b;c\nd")) << 4
                                         << cela(505, 272, "d") << -1 << QPointF();
        // An unset table still shows four empty cells, so a new table has something to see and
        // click.
        QTest::newRow("sense taula") << std::optional<QString>() << 4 << cela(585, 272, "") << -1
                                     << QPointF();
        // The first row has 1000 cells. It is cut to 25 plus the mark at index 25, and with the
        // two short rows that makes 28 boxes.
        QTest::newRow("primera línia de 999 ;")
            << std::optional<QString>(QString(999, QLatin1Char(';')) + QStringLiteral("\nx\nx")) << 28
            << cela(505, 294, "x") << 25 << QPointF(505 + 80 * 25, 250);
        // Of 150 rows 99 are shown, and the hundredth box holds the mark in place of a row.
        QStringList linies(150, QStringLiteral("x"));
        QTest::newRow("150 files") << std::optional<QString>(linies.join(QLatin1Char('\n'))) << 100
                                   << cela(505, 250 + 22 * 99, m) << 99 << QPointF(505, 250 + 22 * 99);
        // The cut cell keeps 99 letters and ends in the mark, all in one box, so no box holds the
        // mark alone.
        QTest::newRow("cel·la llarga")
            << std::optional<QString>(QString(300, QLatin1Char('a'))) << 1
            << cela(505, 250, QString(99, QLatin1Char('a')) + m) << -1 << QPointF();
    }
    void taula()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(int, caixes);
        QFETCH(CaixaNota, darrera);
        QFETCH(int, marcaA);
        QFETCH(QPointF, llocMarca);
        Figure f = figuraA("taula", {{505, 250}});
        // An unset optional leaves the table unset too, which is a different case from parsing an
        // empty text.
        if (text)
            f.taula = taulaDeText(*text);
        f.lletra = 30; // cells keep their size whatever the font
        const Figure abans = f;
        const auto g = geometriaNota(f, m_tr, false);
        QVERIFY(g);
        QCOMPARE(g->caixes.size(), caixes);
        QCOMPARE(g->caixes.constLast(), darrera);
        if (marcaA >= 0)
            QCOMPARE(g->caixes.at(marcaA), cela(llocMarca.x(), llocMarca.y(), marcaTallTaula));
        // The cut is made for display alone. If the layout changed the drawing itself, the user's
        // cells would be lost.
        QCOMPARE(f, abans);
        // Asked again, the unchanged drawing gives the same picture.
        QCOMPARE(*geometriaNota(f, m_tr, false), *g);
    }

    void textAncorat()
    {
        // A pane of another size shows that the fractions are scaled: 0.25 x 800 = 200 and 0.5 x
        // 600 = 300.
        const ChartTransform tr = panellProva(candlesProva(100), {800, 600});
        Figure f = figuraA("text_ancorat", {{5, 10}});
        f.fx = 0.25;
        f.fy = 0.5;
        f.text = QStringLiteral("<b>hola</b>");
        const auto g = geometriaNota(f, tr, true);
        // The tags stay in the label as typed; they are shown as plain text and not read as
        // markup.
        QCOMPARE(g->etiquetes, (QList<EtiquetaNota>{{QStringLiteral("<b>hola</b>"), {200, 300}, 11, false}}));
        QVERIFY(g->nanses.isEmpty());
        QVERIFY(nansesDe(f, tr).isEmpty());
        // without fractions it sits at its anchor
        f.fx.reset();
        // With fx gone and fy still set, the label returns to its anchor: both fractions are
        // needed.
        QCOMPARE(geometriaNota(f, tr, false)->etiquetes.first().punt, puntsEnPixels(f, tr)->first());
    }

    void emojiIBandera()
    {
        const auto e = geometriaNota(figuraA("emoji", {{505, 250}}), m_tr, false);
        QCOMPARE(e->etiquetes, (QList<EtiquetaNota>{{QStringLiteral("\U0001F642"), {505, 250}, 24, true}}));
        // The box uses the same estimate as text, at size 24: 0.6 x 24 = 14.4 wide and 1.3 x 24 =
        // 31.2 high, centred on the anchor.
        QCOMPARE(e->etiquetes.first().rect(), QRectF(505 - 7.2, 250 - 15.6, 14.4, 31.2));

        const auto b = geometriaNota(figuraA("bandera", {{505, 250}}), m_tr, false);
        QCOMPARE(b->linies, (QList<SegmentPx>{{{505, 250}, {505, 237}}}));
        const Punts drap = b->ple.first();
        // Nine points run along the top edge from left to right and nine along the bottom back to
        // the left, so indexes 8 and 9 meet at the free end of the cloth.
        QCOMPARE(drap.size(), 18);
        QVERIFY(aprop(drap.at(0), {505, 237.5}));
        QVERIFY(aprop(drap.at(8), {514, 237.5}));
        QVERIFY(aprop(drap.at(9), {514, 243.5}));
        QVERIFY(aprop(drap.at(17), {505, 243.5}));

        const auto x = geometriaNota(figuraA("xinxeta", {{505, 250}}), m_tr, false);
        QCOMPARE(x->linies, (QList<SegmentPx>{{{505, 250}, {505, 245}}}));
        QVERIFY(aprop(x->ple.first().at(0), {502, 239}));
        QVERIFY(aprop(x->ple.first().at(4), {509.5, 245}));
    }

    void fluorescent()
    {
        // One point gives a segment of zero length, so a stroke just begun already has something
        // to draw.
        const auto u = geometriaNota(figuraA("fluorescent", {{505, 250}}), m_tr, false);
        QCOMPARE(u->linies, (QList<SegmentPx>{{{505, 250}, {505, 250}}}));
        QVERIFY(u->nanses.isEmpty());
        const Figure f = figuraA("fluorescent", {{105, 100}, {205, 100}, {305, 150}});
        // A kind without a fixed number of anchors: three points are simply two segments, and
        // selecting it adds no handles.
        QCOMPARE(geometriaNota(f, m_tr, true)->linies.size(), 2);
        QVERIFY(nansesDe(f, m_tr).isEmpty());
    }

    void senseGeometria()
    {
        QVERIFY(!geometriaNota(figuraA("nota", {}), m_tr, false));
        // This kind has its own geometry elsewhere; an empty result tells the caller that it does
        // not belong to the notes.
        QVERIFY(!geometriaNota(figuraA("tendencia", {{5, 5}, {15, 15}}), m_tr, false));
        // no candles: no time has an x
        const ChartTransform buit = panellProva({});
        const Figure n = figuraA("nota", {{505, 250}});
        QVERIFY(!geometriaNota(n, buit, true));
        // Callers must accept the absence of geometry: even a point where the anchor would be
        // gives no hit, and there are no handles.
        QCOMPARE(hitTest(n, {505, 250}, buit, true), H::none());
        QVERIFY(nansesDe(n, buit).isEmpty());
    }

    // Every kind of the family is routed to its own body test: a point on
    // what is drawn hits, a point beside it does not.
    void hitTests_data()
    {
        QTest::addColumn<Figure>("f");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<FigureHit>("esperat");
        for (const CasHit &c : casosHit())
            QTest::newRow(c.nom) << c.f << c.p << c.triada << c.esperat;
    }
    void hitTests()
    {
        QFETCH(Figure, f);
        QFETCH(QPointF, p);
        QFETCH(bool, triada);
        QFETCH(FigureHit, esperat);
        QCOMPARE(hitTest(f, p, m_tr, triada), esperat);
    }

    // The table above hits and misses the body of every kind of the family.
    void hitTestsDeCadaMena()
    {
        // Kinds are collected by outcome, and a kind has to turn up in both sets. This catches one
        // added to menesNotes() with no rows in casosHit().
        QSet<QString> tocades, errades;
        for (const CasHit &c : casosHit())
            (c.esperat == H::none() ? errades : tocades).insert(c.f.mena);
        for (const QString &m : menesNotes())
            QVERIFY2(tocades.contains(m) && errades.contains(m), qPrintable(m));
        // The kinds that carry text have to be a subset of the family, or they would have text and
        // no geometry here.
        for (const QString &m : menesNotesAmbText())
            QVERIFY(menesNotes().contains(m));
    }

    // Handles are the anchors, each moving its own time and price; the
    // rubber band takes a drawing by its box alone.
    void nanses()
    {
        const Figure gl = figuraA("globus", {{505, 250}, {605, 150}});
        QCOMPARE(
            nansesDe(gl, m_tr), (QList<NansaCaixa>{{{505, 250}, 0, 0, false}, {{605, 150}, 1, 1, false}}));
        QCOMPARE(eixosDeNansa(gl, 1, m_tr), (EixosNansa{1, 1}));
        // Two anchors give handles 0 and 1, so 2 is out of range and yields nothing.
        QVERIFY(!eixosDeNansa(gl, 2, m_tr));
        // However many cells a table has, it is moved by a single handle at its anchor.
        QCOMPARE(nansesDe(figuraA("taula", {{505, 250}}), m_tr).size(), 1);
        QCOMPARE(nansesDe(figuraA("corba", {{105, 250}, {305, 250}, {205, 150}}), m_tr).size(), 3);

        const Figure cm = figuraA("comentari", {{505, 250}});
        // The rectangle lies inside the comment's box and does not contain the anchor at (505,
        // 250), so overlapping the box is enough. The second one starts to the right of the box
        // and takes nothing.
        QCOMPARE(figuresDinsRect({cm}, QRectF(510, 220, 10, 10), m_tr), (QSet<int>{0}));
        QCOMPARE(figuresDinsRect({cm}, QRectF(600, 220, 10, 10), m_tr), QSet<int>{});
    }
};

// Geometry and hit tests need no window system, so a main without a GUI application will do. The
// moc file is included because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestNotes)
#include "tst_notes.moc"
