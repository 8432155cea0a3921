/*
 * Checks how the volume drawings (fixed-range profile, anchored profile and VWAP) are painted,
 * mostly without looking at pixels. The checks share one cycle: build a figure and a pane, ask
 * geometriaVolum where its bars and lines belong, paint the same figure on a GravadorPintura, then
 * compare the recorded fills and strokes with that geometry. The pane must be the same on both
 * sides, which is why panell() serves both as the default of pinta and as the argument of
 * geometriaVolum. Clipping under an extreme price range is checked on the recorded paths alone,
 * and the last test counts pixels actually painted.
 */
#include "Comu/MotorGravador.h"
#include "Comu/PanellProva.h"
#include "Comu/PixelsFigura.h"
#include "Figures/PintorFigura.h"
#include "Figures/VolumDibuix.h"
#include "Grafic/ColorHex.h"
#include "Grafic/TemaLlenc.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <cmath>

// Lets QTest::addColumn and QFETCH carry a Figure through the test table. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(Figure)

namespace {
const TemaAplicada clar = TemaLlenc::clar();
const TemaAplicada fosc = TemaLlenc::fosc();

// Candles one minute apart that swing around 50, rising and falling in
// turn, with uneven volumes: rows of both colours inside and outside the
// value area.
QList<Candle> ones(int n = 100)
{
    // Every third candle falls and the other two rise. Candle 0 opens at 51.5, closes at 48.5,
    // spans 46.5 to 53.5 and has volume 100; candle 1 rises with volume 137. The middle stays
    // within 35 to 65, so all prices lie between 31.5 and 68.5, well inside the default 0 to 100
    // range of panell().
    QList<Candle> r;
    for (int i = 0; i < n; ++i) {
        const double mig = 50 + 15 * std::sin(i / 6.0);
        const double d = i % 3 == 0 ? -1.5 : 1.5;
        r.append(Candle{qint64(i) * 60, mig - d, std::max(mig - d, mig + d) + 2,
            std::min(mig - d, mig + d) - 2, mig + d, 100.0 + (i * 37) % 200});
    }
    return r;
}

// With the default 100 candles on 1000 x 500 each candle takes 10 pixels and each price unit 5, so
// candle i is centred at x = 10 i + 5 and price 50 lies at y = 250. The pixel positions in the
// figures below rely on this.
ChartTransform panell(EscalaPreu escala = EscalaPreu::normal, RangPreu rang = {0, 100})
{
    return panellProva(ones(), {1000, 500}, rang, escala);
}

Figure perfilFix()
{
    // x = 105 and x = 605 are the centres of candles 10 and 60. Both points share one height, so
    // they set the range in time only.
    Figure f = figuraEnPx(QStringLiteral("perfil_fix"), {{105, 250}, {605, 250}});
    f.color = QStringLiteral("#00bcd4");
    return f;
}

Figure perfilAncorat()
{
    Figure f = figuraEnPx(QStringLiteral("perfil_ancorat"), {{305, 250}});
    f.color = QStringLiteral("#00bcd4");
    return f;
}

// The anchor is a single point; the default x = 105 is candle 10, which leaves a long line to its
// right. Passing 995 anchors at candle 99, the last one.
Figure figuraVwap(double x = 105)
{
    Figure f = figuraEnPx(QStringLiteral("vwap"), {{x, 250}});
    f.color = QStringLiteral("#00bcd4");
    return f;
}

Gravacio pinta(const Figure &f, bool seleccionada = false, const TemaAplicada &tema = clar,
    const ChartTransform &t = panell())
{
    // Has the size of the default pane, 1000 x 500; a caller that passes another transform should
    // keep that size.
    GravadorPintura g(1000, 500);
    {
        // The painter lives in its own block so that it ends, and hands over any pending state,
        // before the recording is read. It must also be gone before the device it paints on.
        QPainter p(&g);
        dibuixaFigura(f, seleccionada, p, t, tema, nullptr);
    }
    return g.gravacio();
}

QColor ambAlfa(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

bool mateixColor(const QColor &a, const QColor &b)
{
    // rgb() leaves the alpha out, so it is compared separately. The 0.01 tolerance absorbs
    // rounding of the stored opacity: 0.7 kept in 8 bits becomes about 0.698 or 0.702.
    return a.rgb() == b.rgb() && std::abs(a.alphaF() - b.alphaF()) < 0.01;
}

QList<double> arrodoneix(QList<double> v)
{
    // Dash lengths come out of floating-point arithmetic with the pen width; rounding to
    // thousandths lets them be compared with a literal list, as 5.9999998 becomes 6.
    for (double &d : v)
        d = std::round(d * 1000) / 1000;
    return v;
}

// The strokes of exactly that segment.
QList<CridaPintura> tracosDe(const Gravacio &g, const SegmentPx &s)
{
    // The path must be one move and one line, running from s.a to s.b in that order. A longer path
    // that contains the segment, or the same segment drawn backwards, does not count.
    QList<CridaPintura> r;
    for (const CridaPintura &c : g.tracos())
        if (c.cami.elementCount() == 2 && QPointF(c.cami.elementAt(0)) == s.a
            && QPointF(c.cami.elementAt(1)) == s.b)
            r << c;
    return r;
}
} // namespace

class TestPintorVolum : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One device rectangle per bar, in the theme's rising or falling colour
    // made readable on the background, strong inside the value area and
    // faint outside it; bars have no outline.
    void barres_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<bool>("fonsClar");
        for (bool c : {true, false}) {
            const QByteArray t = c ? " clar" : " fosc";
            QTest::newRow("fix" + t) << perfilFix() << c;
            QTest::newRow("ancorat" + t) << perfilAncorat() << c;
        }
        // Many thin rows instead of the default number, to check that each one still gets its own
        // fill.
        Figure cent = perfilFix();
        cent.files = 100;
        QTest::newRow("100 files") << cent << false;
    }
    void barres()
    {
        QFETCH(Figure, figura);
        QFETCH(bool, fonsClar);
        const TemaAplicada &tema = fonsClar ? clar : fosc;
        const GeometriaVolum geo = *geometriaVolum(figura, panell());
        // Counts the bars by direction and by place in the value area. All four combinations must
        // occur, or part of the colour rule below would pass without having been tested.
        int tipus[2][2] = {};
        for (const BarraVolum &b : geo.barres)
            ++tipus[b.pujada][b.dinsArea];
        QVERIFY(tipus[0][0] && tipus[0][1] && tipus[1][0] && tipus[1][1]);

        const Gravacio g = pinta(figura, false, tema);
        const QList<CridaPintura> plens = g.ompliments();
        // Fills and bars are paired by index below, so the painter must fill in the order of
        // geo.barres and fill nothing else.
        QCOMPARE(plens.size(), geo.barres.size());
        const QColor puja = *colorHex(llegible(tema.pujaHex, tema.fonsHex));
        const QColor baixa = *colorHex(llegible(tema.baixaHex, tema.fonsHex));
        // If both colours came out equal, the loop could not tell a rising bar painted as falling.
        QVERIFY(puja.rgb() != baixa.rgb());
        for (qsizetype i = 0; i < geo.barres.size(); ++i) {
            const BarraVolum &b = geo.barres.at(i);
            const CridaPintura &c = plens.at(i);
            QCOMPARE(c.rect, b.rect);
            QCOMPARE(c.pen.style(), Qt::NoPen);
            const QColor esperat = ambAlfa(b.pujada ? puja : baixa, b.dinsArea ? 0.7 : 0.3);
            QVERIFY2(mateixColor(c.brush.color(), esperat),
                qPrintable(c.brush.color().name(QColor::HexArgb) + QStringLiteral(" ")
                    + esperat.name(QColor::HexArgb)));
        }
    }

    // The point of control is a 1-point solid red line on every theme,
    // whatever the drawing's colour, width and selection.
    void puntDeControl_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<bool>("fonsClar");
        QTest::addColumn<bool>("seleccionada");
        for (bool c : {true, false})
            for (bool s : {false, true}) {
                const QByteArray nom = QByteArray(c ? "clar" : "fosc") + (s ? " triat" : "");
                Figure f = perfilFix();
                QTest::newRow("fix " + nom) << f << c << s;
                // A thick dotted drawing in the same red as the point of control: any width or
                // dash that leaked from the drawing's own style would show up in the checks.
                f.gruix = 4;
                f.trac = QStringLiteral("punts");
                f.color = QStringLiteral("#ef5350");
                QTest::newRow("fix gruixut vermell " + nom) << f << c << s;
            }
        QTest::newRow("ancorat") << perfilAncorat() << false << true;
    }
    void puntDeControl()
    {
        QFETCH(Figure, figura);
        QFETCH(bool, fonsClar);
        QFETCH(bool, seleccionada);
        const GeometriaVolum geo = *geometriaVolum(figura, panell());
        QVERIFY(geo.poc);
        const Gravacio g = pinta(figura, seleccionada, fonsClar ? clar : fosc);
        const QList<CridaPintura> poc = tracosDe(g, *geo.poc);
        QCOMPARE(poc.size(), 1);
        QCOMPARE(poc[0].pen.color(), QColor(0xef, 0x53, 0x50));
        QCOMPARE(poc[0].pen.widthF(), 1.0);
        QCOMPARE(poc[0].pen.style(), Qt::SolidLine);
        QCOMPARE(poc[0].pen.capStyle(), Qt::FlatCap);
        // Painted over the bars.
        const qsizetype i = g.totes.size() - 1
            - std::distance(g.totes.crbegin(),
                std::find_if(
                    g.totes.crbegin(), g.totes.crend(), [](const CridaPintura &c) { return c.omple(); }));
        // The index counts back from the end: with 5 calls and the last fill at index 2, the
        // distance is 2 and i = 5 - 1 - 2 = 2. Without any fill the distance equals the size and i
        // is -1, which stops here.
        QVERIFY(i >= 0);
        bool despres = false;
        // The width is tested along with the colour because in the thick red rows the drawing's
        // own lines have the same red but are wider than 1.
        for (qsizetype k = i + 1; k < g.totes.size(); ++k)
            despres |= g.totes.at(k).traca() && g.totes.at(k).pen.color() == QColor(0xef, 0x53, 0x50)
                && g.totes.at(k).pen.widthF() == 1.0;
        QVERIFY(despres);
    }

    // The value-area lines, each stroked on its own, and the fixed range's
    // outline take the drawing's colour and width with [6, 4] dashes; the
    // anchored profile has no outline.
    void areaIContorn_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<double>("ample");
        QTest::addColumn<bool>("contorn");
        QTest::newRow("fix") << perfilFix() << false << 1.0 << true;
        // Selection adds 0.7 to the stroke width, so 1 becomes 1.7; the dashes are still expected
        // to be 6 and 4.
        QTest::newRow("fix triat") << perfilFix() << true << 1.7 << true;
        Figure punts = perfilFix();
        punts.trac = QStringLiteral("punts");
        punts.gruix = 2;
        QTest::newRow("fix de punts") << punts << false << 2.0 << true;
        QTest::newRow("ancorat") << perfilAncorat() << false << 1.0 << false;
    }
    void areaIContorn()
    {
        QFETCH(Figure, figura);
        QFETCH(bool, seleccionada);
        QFETCH(double, ample);
        QFETCH(bool, contorn);
        const GeometriaVolum geo = *geometriaVolum(figura, panell());
        QCOMPARE(geo.vahVal.size(), 2);
        const Gravacio g = pinta(figura, seleccionada);
        const QColor color(0x00, 0xbc, 0xd4);
        for (const SegmentPx &s : geo.vahVal) {
            const QList<CridaPintura> l = tracosDe(g, s);
            QCOMPARE(l.size(), 1);
            QCOMPARE(l[0].pen.widthF(), ample);
            QCOMPARE(arrodoneix(l[0].guions()), (QList<double>{6, 4}));
            QCOMPARE(l[0].pen.color(), color);
        }
        // The outline is found by shape: its bounds equal the box and it has at least 5 elements,
        // a move plus four sides. When geo.caixa is empty nothing can match, which gives the 0
        // expected for the anchored profile.
        QList<CridaPintura> vores;
        for (const CridaPintura &c : g.tracos())
            if (geo.caixa && c.cami.boundingRect() == *geo.caixa && c.cami.elementCount() >= 5)
                vores << c;
        QCOMPARE(vores.size(), contorn ? 1 : 0);
        if (contorn) {
            QCOMPARE(vores[0].pen.widthF(), ample);
            QCOMPARE(arrodoneix(vores[0].guions()), (QList<double>{6, 4}));
            QCOMPARE(vores[0].pen.color(), color);
            QCOMPARE(vores[0].brush.style(), Qt::NoBrush);
        }
    }

    // The VWAP line in the drawing's own stroke as one path; each band line
    // dashed [6, 4] on its own; lines of fewer than two points draw nothing.
    void vwap_data()
    {
        QTest::addColumn<Figure>("figura");
        QTest::addColumn<int>("bandes");
        QTest::addColumn<bool>("principal");
        QTest::newRow("sense bandes") << figuraVwap() << 0 << true;
        Figure dues = figuraVwap();
        dues.bandes = QList<double>{1, 2};
        dues.trac = QStringLiteral("discontinu");
        // Each band multiplier gives two lines, so the multipliers 1 and 2 make 4.
        QTest::newRow("dues bandes, discontinu") << dues << 4 << true;
        // Anchored at the last candle, the lines have fewer than two points, so no stroke at all
        // is expected, neither main nor band.
        Figure ultima = figuraVwap(995);
        ultima.bandes = QList<double>{1};
        QTest::newRow("a la darrera espelma") << ultima << 0 << false;
    }
    void vwap()
    {
        QFETCH(Figure, figura);
        QFETCH(int, bandes);
        QFETCH(bool, principal);
        const GeometriaVolum geo = *geometriaVolum(figura, panell());
        const Gravacio g = pinta(figura);
        const QList<CridaPintura> tracos = g.tracos();
        QCOMPARE(tracos.size(), bandes + int(principal));
        QVERIFY(g.ompliments().isEmpty());
        // The expected pen is built from the figure's own fields, with width 1 when none is set.
        // The main line must match its style; the bands take only its width and colour.
        const QPen estil = estilTrac(figura.trac, figura.gruix.value_or(1), QColor(0x00, 0xbc, 0xd4));
        if (principal) {
            const CridaPintura &l = tracos.first();
            QCOMPARE(l.cami.elementCount(), geo.principal.size());
            QCOMPARE(QPointF(l.cami.elementAt(0)), geo.principal.first());
            QCOMPARE(l.pen.widthF(), estil.widthF());
            QCOMPARE(l.pen.style(), estil.style());
            QCOMPARE(l.pen.color(), estil.color());
        }
        for (int i = 0; i < bandes; ++i) {
            // The main line is stroked first and the bands follow in the order of geo.bandes,
            // hence the shift by one.
            const CridaPintura &b = tracos.at(i + 1);
            QCOMPARE(b.cami.elementCount(), geo.bandes.at(i).size());
            QCOMPARE(QPointF(b.cami.elementAt(0)), geo.bandes.at(i).first());
            QCOMPARE(arrodoneix(b.guions()), (QList<double>{6, 4}));
            QCOMPARE(b.pen.widthF(), estil.widthF());
            QCOMPARE(b.pen.color(), estil.color());
        }
    }

    // A thick line is stroked in short pieces that overlap by one segment,
    // each carrying the dash pattern on from the length before it, so the
    // line looks as if stroked at once.
    void liniaGruixudaPerTrossos_data()
    {
        QTest::addColumn<std::optional<QString>>("trac");
        QTest::addColumn<bool>("seleccionada");
        QTest::newRow("solida, triada") << std::optional<QString>() << true;
        QTest::newRow("discontinua") << std::optional<QString>(QStringLiteral("discontinu")) << false;
        QTest::newRow("de punts, triada") << std::optional<QString>(QStringLiteral("punts")) << true;
    }
    void liniaGruixudaPerTrossos()
    {
        QFETCH(std::optional<QString>, trac);
        QFETCH(bool, seleccionada);
        Figure f = figuraVwap();
        f.gruix = 2;
        f.trac = trac;
        f.bandes = QList<double>{1};
        const GeometriaVolum geo = *geometriaVolum(f, panell());
        const Gravacio g = pinta(f, seleccionada);
        const double ample = seleccionada ? 2.7 : 2;
        const QList<QList<QPointF>> linies = QList<QList<QPointF>>{geo.principal} + geo.bandes;
        QList<CridaPintura> tracos = g.tracos();
        for (qsizetype l = 0; l < linies.size(); ++l) {
            const QList<QPointF> &punts = linies.at(l);
            // A piece holds at most 10 points, so a line of more than 20 cannot pass as a single
            // stroke.
            QVERIFY(punts.size() > 20);
            // The pieces of this line, in order, rebuild its points.
            QList<QPointF> refet;
            double recorregut = 0;
            qsizetype usat = 0;
            while (!tracos.isEmpty() && refet.size() < punts.size()) {
                const CridaPintura c = tracos.takeFirst();
                QCOMPARE(c.pen.widthF(), ample);
                QVERIFY(c.cami.elementCount() <= 10);
                const QPointF inici = c.cami.elementAt(0);
                if (!refet.isEmpty()) {
                    // overlaps the previous piece by its last segment
                    QCOMPARE(inici, refet.at(refet.size() - 2));
                    // Drops the two shared points before the whole piece is added again. If one
                    // piece holds points 0 to 9, the next starts at point 8: points 8 and 9 go,
                    // and 8 onwards come back, without duplicates.
                    refet.resize(refet.size() - 2);
                }
                // Walks the original points up to the start of this piece, adding up the length on
                // the way. usat and recorregut carry over between pieces of one line, so each
                // segment is measured once.
                for (; usat < punts.size() && punts.at(usat) != inici; ++usat)
                    recorregut += QLineF(punts.at(usat), punts.at(usat + 1)).length();
                // Qt gives the dash offset in units of the pen width, so it is multiplied by the
                // width to compare it with a length in pixels. A solid pen has no pattern to
                // continue.
                if (c.pen.style() != Qt::SolidLine)
                    QVERIFY2(std::abs(c.pen.dashOffset() * ample - recorregut) < 1e-6,
                        qPrintable(QStringLiteral("%1 %2").arg(c.pen.dashOffset() * ample).arg(recorregut)));
                for (int i = 0; i < c.cami.elementCount(); ++i)
                    refet << QPointF(c.cami.elementAt(i));
            }
            QCOMPARE(refet, punts);
        }
        // The strokes were taken off the list line by line; anything left would be a piece that
        // belongs to no line.
        QVERIFY(tracos.isEmpty());
    }

    // A price range so narrow that rows and lines reach far beyond the pane:
    // what is painted is cut to the painted area.
    void rangEstret()
    {
        // A range of 0.02 over 500 pixels makes 25000 pixels per price unit, so a candle 15 above
        // the middle lies some 375000 pixels outside the pane. The limits below allow 2000 pixels
        // beyond either edge.
        const ChartTransform t = panell(EscalaPreu::normal, {49.99, 50.01});
        Figure v = figuraVwap();
        v.bandes = QList<double>{1, 3};
        for (const Figure &f : {perfilFix(), perfilAncorat(), v}) {
            const Gravacio g = pinta(f, true, clar, t);
            for (const CridaPintura &c : g.crides()) {
                const QRectF b = c.cami.boundingRect();
                QVERIFY2(b.top() >= -2000 && b.bottom() <= 2500,
                    qPrintable(f.mena + QStringLiteral(" %1 %2").arg(b.top()).arg(b.bottom())));
            }
        }
    }

    // Each kind paints on a small pane, in either theme.
    void pintaPixels_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("fonsClar");
        for (const char *m : {"vwap", "perfil_fix", "perfil_ancorat"})
            for (bool c : {true, false})
                QTest::newRow(QByteArray(m) + (c ? " clar" : " fosc")) << QString::fromLatin1(m) << c;
    }
    void pintaPixels()
    {
        QFETCH(QString, mena);
        QFETCH(bool, fonsClar);
        // 20 candles in 200 x 100: candle i at x = 10 i + 5, price p at y = 100 − p.
        const ChartTransform t = panellProva(ones(20), {200, 100}, {0, 100});
        Figure f = figuraDe(mena);
        // Candles 2 and 15, at x = 25 and x = 155, both at y = 50. Only the fixed range keeps both
        // points; the other kinds have a single anchor.
        f.p = {{2 * 60, 50}, {15 * 60, 50}};
        if (mena != QLatin1String("perfil_fix"))
            f.p.removeLast();
        QVERIFY(pixelsPintats(f, t, fonsClar ? clar : fosc) > 200);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found.
QTEST_MAIN(TestPintorVolum)
#include "tst_pintorvolum.moc"
