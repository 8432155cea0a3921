// The scripts' layer: line extension, label boxes and table layout as
// tables of cases (a cell far out or at a negative index included), which
// results are painted, and a reference picture of a small fixture.

#include "CaminsBuild.h"
#include "Comu/DiferenciaImatges.h"

#include "Grafic/CapaScripts.h"
#include "Indicadors/GeometriaScripts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Bar i of every test is at t0 + i * pas: the candles, the fixture and the marks share this grid
// of one hour, in seconds.
constexpr qint64 t0 = 1700000000;
constexpr qint64 pas = 3600;

// The middle price swings between 90 and 110 and the wicks reach 3 further, so the candles stay
// within 87 and 113, inside the fixed range of transform().
QList<Candle> espelmes(int n)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i) {
        const double c = 100 + 10 * std::sin(i / 3.0);
        r << Candle{t0 + i * pas, c - 1, c + 3, c - 3, c + 1, 10};
    }
    return r;
}

// The price range is given and not taken from the candles, so the height of a price depends only
// on the size of the image.
ChartTransform transform(const QList<Candle> &c, QSizeF mida)
{
    return ChartTransform(c, mida, RangPreu{80, 120}, std::nullopt, EscalaPreu::normal, std::nullopt);
}

// Returns an optional because the styles, colours and positions of a script's result may be
// absent. The text is read as UTF-8, which the accent in "Màx" needs.
std::optional<QString> s(const char *t)
{
    return QString::fromUtf8(t);
}

// The column comes first and then the row: cella(1, 0) is the second cell of the top row.
ResultatPine::Cella cella(qint64 col, qint64 fila, const char *text = "x")
{
    ResultatPine::Cella c;
    c.col = col;
    c.fila = fila;
    c.text = QString::fromUtf8(text);
    return c;
}

// Every text 20 × 10, so that the layout is plain arithmetic.
QSizeF mesuraFixa(const ResultatPine::Cella &)
{
    // The layout adds its own margins to this: in the cases below a cell measures 32 × 16, that is
    // 12 more in width and 6 more in height.
    return {20, 10};
}

// A result that uses every kind of drawing once or twice.
ResultatPine fixture()
{
    ResultatPine r;
    QList<std::optional<QString>> fons;
    QList<double> temps;
    // Times and backgrounds run in parallel, one entry per bar. Bars 0, 5, 10, 15 and 20 have a
    // colour and the others none.
    for (int i = 0; i < 24; ++i) {
        temps << double(t0 + i * pas);
        fons << (i % 5 == 0 ? s("#2962ff33") : std::nullopt);
    }
    r.fons = fons;
    r.temps = temps;
    ResultatPine::Caixa b;
    // The box covers bars 3 to 8 and prices 104 to 112. Like all places in this fixture it is
    // given as time and price, so it follows the transform to any image size.
    b.esquerra = double(t0 + 3 * pas);
    b.dreta = double(t0 + 8 * pas);
    b.dalt = 112;
    b.baix = 104;
    b.fons = s("#26a69a40");
    b.vora = s("#26a69a");
    b.estil = s("line.style_dashed");
    b.text = s("Zona");
    b.colorText = s("#26a69a");
    r.caixes = QList<ResultatPine::Caixa>{b};
    ResultatPine::Linia l;
    l.x1 = double(t0 + 2 * pas);
    l.x2 = double(t0 + 6 * pas);
    l.y1 = 90;
    l.y2 = 96;
    l.color = s("#ff9800");
    l.gruix = 2;
    // The line is defined from bar 2 to bar 6, but extended to the right it goes on to the edge of
    // the pane.
    l.esten = s("extend.right");
    r.linies = QList<ResultatPine::Linia>{l};
    ResultatPine::Forma up;
    up.estil = s("shape.triangleup");
    up.posicio = s("location.belowbar");
    up.mida = s("size.small");
    up.punts = {{double(t0 + 10 * pas), std::nullopt, s("#089981"), std::nullopt},
        {double(t0 + 16 * pas), std::nullopt, s("#089981"), std::nullopt}};
    ResultatPine::Forma dn;
    dn.estil = s("shape.circle");
    dn.posicio = s("location.abovebar");
    dn.punts = {{double(t0 + 13 * pas), std::nullopt, s("#f23645"), std::nullopt}};
    r.formes = QList<ResultatPine::Forma>{up, dn};
    ResultatPine::Estrategia e;
    e.marques = {ResultatPine::Estrategia::Marca(double(t0 + 18 * pas), 95, 1, s("L"), 1.0),
        ResultatPine::Estrategia::Marca(double(t0 + 21 * pas), 108, -1, s("S"))};
    r.estrategia = e;
    ResultatPine::Etiqueta et;
    et.x = double(t0 + 12 * pas);
    et.y = 114;
    et.text = s("Màx");
    et.estil = s("label.style_label_down");
    et.color = s("#7e57c2");
    r.etiquetes = QList<ResultatPine::Etiqueta>{et};
    ResultatPine::Taula tb;
    tb.posicio = s("position.bottom_left");
    tb.fons = s("#00000014");
    tb.vora = s("#888888");
    tb.gruixVora = 1;
    // Two columns by two rows; the cell aligned to the right below is the second in the list,
    // "54.2".
    tb.celles = {cella(0, 0, "RSI"), cella(1, 0, "54.2"), cella(0, 1, "Tend."), cella(1, 1, "↑")};
    tb.celles[1].alineaH = s("text.align_right");
    r.taules = QList<ResultatPine::Taula>{tb};
    return r;
}

// The layer is taken by reference because it keeps measured texts between frames, which some tests
// count. The transform is made anew for each call, so one layer can be painted at several sizes.
QImage pintaCapa(CapaScripts &capa, const QList<Candle> &c, QSize mida, const QColor &fons)
{
    QImage img(mida, QImage::Format_ARGB32_Premultiplied);
    img.fill(fons);
    QPainter p(&img);
    capa.pinta(p, transform(c, QSizeF(mida)), c, QSizeF(mida));
    return img;
}

// The path starts at the source directory, so the pictures are found from any working directory,
// and new ones are written next to the sources.
QString cami(const QString &nom)
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/UI/Grafic/referencies/") + nom + QStringLiteral(".png");
}

} // namespace

// The table tests call the layout functions directly with plain numbers. The others paint a
// CapaScripts on an image with pintaCapa() and look at its pixels, most of them with the result of
// fixture().
class TstCapaScripts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void liniaEstesa_data()
    {
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<QPointF>("p2");
        QTest::addColumn<QString>("esten");
        QTest::addColumn<QLineF>("linia");
        // The line drops 50 for every 100 to the right. From (100, 50) it reaches x = 400 at y =
        // 50 + 300 / 2 = 200, and x = 0 at y = 0.
        const QPointF a(100, 50), b(200, 100);
        QTest::newRow("cap") << a << b << QString() << QLineF(a, b);
        QTest::newRow("dreta") << a << b << "extend.right" << QLineF(a, QPointF(400, 200));
        QTest::newRow("esquerra") << a << b << "extend.left" << QLineF(QPointF(0, 0), b);
        QTest::newRow("totes dues") << a << b << "extend.both" << QLineF(QPointF(0, 0), QPointF(400, 200));
        // "Right" means onwards from the second point, not towards the right of the screen: drawn
        // from b to a, the line is extended to x = 0.
        QTest::newRow("dreta, de dreta a esquerra") << b << a << "extend.right" << QLineF(b, QPointF(0, 0));
        QTest::newRow("totes dues, de dreta a esquerra")
            << b << a << "extend.both" << QLineF(QPointF(400, 200), QPointF(0, 0));
        // With no width there is no slope to reach a side with, so the line stays as it is.
        QTest::newRow("vertical no s'estén")
            << a << QPointF(100, 90) << "extend.both" << QLineF(a, QPointF(100, 90));
        QTest::newRow("nom desconegut") << a << b << "extend.none" << QLineF(a, b);
    }
    void liniaEstesa()
    {
        QFETCH(QPointF, p1);
        QFETCH(QPointF, p2);
        QFETCH(QString, esten);
        QFETCH(QLineF, linia);
        // The leading :: is needed because the slot has the name of the function under test and
        // would hide it. An empty name in the table stands for an absent option.
        const QLineF r
            = ::liniaEstesa(p1, p2, esten.isEmpty() ? std::nullopt : std::optional<QString>(esten), 400);
        QCOMPARE(r, linia);
    }

    void caixaEtiqueta_data()
    {
        QTest::addColumn<QString>("estil");
        QTest::addColumn<QSizeF>("text");
        QTest::addColumn<QRectF>("caixa"); // null: not boxed
        QTest::addColumn<int>("punter");
        // A text of 30 × 12 gets 5 on each side and 3 above and below. The anchor is (100, 100)
        // and the box keeps 5 away from it: label_up begins at y = 105, label_down ends at 95, and
        // both are centred, from x = 80 to 120.
        const QSizeF t(30, 12); // box 40 × 18
        QTest::newRow("label_up") << "label_up" << t << QRectF(80, 105, 40, 18)
                                  << int(CaixaEtiqueta::Punter::amunt);
        QTest::newRow("label_down") << "label_down" << t << QRectF(80, 77, 40, 18)
                                    << int(CaixaEtiqueta::Punter::avall);
        QTest::newRow("label_left") << "label_left" << t << QRectF(105, 91, 40, 18) << 0;
        QTest::newRow("label_right") << "label_right" << t << QRectF(55, 91, 40, 18) << 0;
        QTest::newRow("label_center") << "label_center" << t << QRectF(80, 91, 40, 18) << 0;
        // Same place as label_down, but with no pointer.
        QTest::newRow("label_upper_left, sense punter")
            << "label_upper_left" << t << QRectF(80, 77, 40, 18) << 0;
        // An empty text counts as 4 wide, so the box is 4 + 10 = 14 and starts at 93.
        QTest::newRow("text buit: 4 d'ample")
            << "label_center" << QSizeF(0, 12) << QRectF(93, 91, 14, 18) << 0;
        QTest::newRow("cercle no fa caixa") << "circle" << t << QRectF() << 0;
        QTest::newRow("none no fa caixa") << "none" << t << QRectF() << 0;
    }
    void caixaEtiqueta()
    {
        QFETCH(QString, estil);
        QFETCH(QSizeF, text);
        QFETCH(QRectF, caixa);
        QFETCH(int, punter);
        const auto r = ::caixaEtiqueta(estil, QPointF(100, 100), text);
        // A null rectangle in the table means that the style must give no box at all.
        QCOMPARE(r.has_value(), !caixa.isNull());
        if (r) {
            QCOMPARE(r->caixa, caixa);
            QCOMPARE(int(r->punter), punter);
        }
    }

    void disposaTaula_data()
    {
        QTest::addColumn<QList<ResultatPine::Cella>>("celles");
        QTest::addColumn<QString>("posicio");
        QTest::addColumn<int>("columnes");
        QTest::addColumn<int>("files");
        QTest::addColumn<QRectF>("rect");
        // Pane 400 × 300; each cell 32 × 16.
        QTest::newRow("una, a dalt a la dreta per defecte")
            << QList<ResultatPine::Cella>{cella(0, 0)} << QString() << 1 << 1 << QRectF(360, 72, 32, 16);
        // Column 1 has no cell and takes no room: columns 0 and 2 lie side by side, 64 wide in
        // all.
        QTest::newRow("columna buida fa 0") << QList<ResultatPine::Cella>{cella(0, 0), cella(2, 1)}
                                            << "position.top_left" << 2 << 2 << QRectF(8, 72, 64, 32);
        // Centred at (400 - 64) / 2 = 168, and 8 above the lower edge: 300 - 8 - 16 = 276.
        QTest::newRow("a baix al centre") << QList<ResultatPine::Cella>{cella(0, 0), cella(1, 0)}
                                          << "position.bottom_center" << 2 << 1 << QRectF(168, 276, 64, 16);
        QTest::newRow("al mig a l'esquerra") << QList<ResultatPine::Cella>{cella(0, 0)}
                                             << "position.middle_left" << 1 << 1 << QRectF(8, 142, 32, 16);
        // One negative index is enough to drop a cell, so only the one at (1, 1) is left.
        QTest::newRow("índexs negatius fora")
            << QList<ResultatPine::Cella>{cella(-1, 0), cella(0, -3), cella(1, 1)} << "position.top_left" << 1
            << 1 << QRectF(8, 72, 32, 16);
        QTest::newRow("només negatius")
            << QList<ResultatPine::Cella>{cella(-1, -1)} << QString() << 0 << 0 << QRectF();
        QTest::newRow("cap cel·la") << QList<ResultatPine::Cella>{} << QString() << 0 << 0 << QRectF();
        // The far cell makes one column and one row. The layout must follow the cells present and
        // not count up to their index.
        QTest::newRow("cel·la a (1e6, 1e6)") << QList<ResultatPine::Cella>{cella(1000000, 1000000)}
                                             << "position.top_left" << 1 << 1 << QRectF(8, 72, 32, 16);
    }
    void disposaTaula()
    {
        QFETCH(QList<ResultatPine::Cella>, celles);
        QFETCH(QString, posicio);
        QFETCH(int, columnes);
        QFETCH(int, files);
        QFETCH(QRectF, rect);
        ResultatPine::Taula t;
        t.celles = celles;
        if (!posicio.isEmpty())
            t.posicio = posicio;
        const auto d = ::disposaTaula(t, mesuraFixa, QSizeF(400, 300));
        // Without a usable cell there is no layout, which the table marks with 0 columns.
        QCOMPARE(d.has_value(), columnes > 0);
        if (!d)
            return;
        QCOMPARE(d->columnes.size(), qsizetype(columnes));
        QCOMPARE(d->files.size(), qsizetype(files));
        QCOMPARE(QRectF(d->origen, d->mida), rect);
    }

    void taulaMoltGranEsRetalla()
    {
        // 1500 cells along the top row, 1500 down the first column and one more at the corner:
        // 3001 in all, on 1500 columns and 1500 rows.
        ResultatPine::Taula t;
        for (int i = 0; i < 1500; ++i)
            t.celles << cella(i, 0) << cella(0, i);
        t.celles << cella(0, 0, "darrera");
        int mesures = 0;
        const auto d = ::disposaTaula(
            t, [&](const ResultatPine::Cella &) { return ++mesures, QSizeF(20, 10); }, QSizeF(400, 300));
        QVERIFY(d);
        QCOMPARE(d->columnes.size(), DisposicioTaula::maximFiles);
        QCOMPARE(d->files.size(), DisposicioTaula::maximFiles);
        QCOMPARE(d->columnes.constLast().index, qint64(999));
        // Two cells at one place: the later one is drawn.
        QCOMPARE(d->cella(0, 0), t.celles.size() - 1);
        // Indices 0 to 999 are kept, which leaves 1000 + 1000 + 1 = 2001 cells to measure.
        // Measuring the 3001 would show that cells are cut only after the costly step.
        QVERIFY(mesures < 2100);
    }

    void mides()
    {
        // An absent size gives the normal one, 11 for text and 6 for shapes, and a shape with an
        // unknown name does the same.
        QCOMPARE(midaTextScript(s("size.huge")), 20.0);
        QCOMPARE(midaTextScript(std::nullopt), 11.0);
        QCOMPARE(midaFormaScript(s("size.huge")), 12.0);
        QCOMPARE(midaFormaScript(s("size.gegant")), 6.0);
        QCOMPARE(midaFormaScript(std::nullopt), 6.0);
        // Qt counts the dash pattern in pen widths: with a pen of 4, 0.5 and 0.75 are a dot of 2
        // pixels and a gap of 3.
        QCOMPARE(
            CapaScripts::traç(s("line.style_dotted"), 4, Qt::red).dashPattern(), (QList<qreal>{0.5, 0.75}));
        QCOMPARE(CapaScripts::traç(std::nullopt, 1, Qt::red).style(), Qt::SolidLine);
    }

    // Hidden instances, instances without a result and results drawn in a
    // pane of their own paint nothing; a result that says nothing paints.
    void queEsPinta_data()
    {
        QTest::addColumn<bool>("amagat");
        QTest::addColumn<bool>("ambResultat");
        QTest::addColumn<int>("sobrePreu"); // -1 absent
        QTest::addColumn<bool>("pinta");
        QTest::newRow("visible, sobrePreu absent") << false << true << -1 << true;
        QTest::newRow("visible, sobrePreu cert") << false << true << 1 << true;
        QTest::newRow("sobrePreu fals") << false << true << 0 << false;
        QTest::newRow("amagat") << true << true << -1 << false;
        QTest::newRow("sense resultat") << false << false << -1 << false;
    }
    void queEsPinta()
    {
        QFETCH(bool, amagat);
        QFETCH(bool, ambResultat);
        QFETCH(int, sobrePreu);
        QFETCH(bool, pinta);
        ResultatPine r = fixture();
        // With -1 the field is left unset, which must act like true: only an explicit false keeps
        // the result off the price pane.
        if (sobrePreu >= 0)
            r.sobrePreu = sobrePreu == 1;
        CapaScripts capa;
        capa.setIndicadors({Indicador(QStringLiteral("i1"), QStringLiteral("script:u1"), {}, amagat)});
        QMap<QString, ResultatPine> m;
        if (ambResultat)
            m.insert(QStringLiteral("i1"), r);
        capa.setResultats(m, 1);
        const QList<Candle> c = espelmes(24);
        const QImage img = pintaCapa(capa, c, QSize(240, 160), Qt::white);
        QImage blanc(img.size(), img.format());
        blanc.fill(Qt::white);
        // One differing pixel is enough to count as painted.
        QCOMPARE(pixelsDiferents(img, blanc, 0) > 0, pinta);
    }

    // Texts are measured once per results version, not on every frame.
    void textosMesuratsUnCop()
    {
        CapaScripts capa;
        capa.setIndicadors({Indicador(QStringLiteral("i1"), QStringLiteral("script:u1"))});
        capa.setResultats({{QStringLiteral("i1"), fixture()}}, 1);
        const QList<Candle> c = espelmes(24);
        pintaCapa(capa, c, QSize(240, 160), Qt::white);
        // Must be above zero, or the comparison after the second frame would prove nothing.
        const qsizetype n = capa.textosMesurats();
        QVERIFY(n > 0);
        pintaCapa(capa, c, QSize(240, 160), Qt::white);
        QCOMPARE(capa.textosMesurats(), n);
        // A new version drops the measured texts at once, before any frame is painted.
        capa.setResultats({{QStringLiteral("i1"), ResultatPine()}}, 2);
        QCOMPARE(capa.textosMesurats(), 0);
    }

    // The replay's paper trades come last, even with no script result.
    void marquesDelReplay()
    {
        CapaScripts capa;
        const QList<Candle> c = espelmes(24);
        capa.setMarquesReplay(
            {ResultatPine::Estrategia::Marca(double(t0 + 5 * pas), 100, 0, std::nullopt, 2.0)});
        const QImage img = pintaCapa(capa, c, QSize(240, 160), Qt::white);
        // A sell (dir 0) is red and above the price.
        const auto t = transform(c, QSizeF(240, 160));
        // The time is that of bar 5, so the transform has an x for it and the optional can be
        // read.
        const int x = int(*t.x(double(t0 + 5 * pas))), y = int(t.y(100));
        // Six pixels above the price the mark is filled, and six below the background is
        // untouched.
        const QColor sobre = img.pixelColor(x, y - 6);
        QVERIFY2(sobre.red() > 200 && sobre.blue() < 120, qPrintable(sobre.name()));
        QCOMPARE(img.pixelColor(x, y + 6), QColor(Qt::white));
    }

    // A table keeps its place at the pane's edge when the pane changes size,
    // and follows new results.
    void laTaulaSegueixElPane()
    {
        ResultatPine r;
        ResultatPine::Taula tb;
        tb.fons = s("#ff0000");
        tb.celles = {cella(0, 0, "A")};
        r.taules = QList<ResultatPine::Taula>{tb};
        CapaScripts capa;
        capa.setIndicadors({Indicador(QStringLiteral("i1"), QStringLiteral("script:u1"))});
        capa.setResultats({{QStringLiteral("i1"), r}}, 1);
        const QList<Candle> c = espelmes(24);
        // The table has no position, so it goes to the top right: it starts at y = 72 and ends 8
        // from the edge. At height 75, 10 pixels in is therefore table and 5 pixels in is margin.
        // Going back to 200 shows that the place for 300 is not kept.
        for (const int ample : {200, 300, 200}) {
            const QImage img = pintaCapa(capa, c, QSize(ample, 150), Qt::white);
            QCOMPARE(img.pixelColor(ample - 10, 75), QColor(Qt::red));
            QCOMPARE(img.pixelColor(ample - 5, 75), QColor(Qt::white));
        }
        // Only the colour and the version change; the old red would mean that the layer still
        // paints the earlier result.
        r.taules->first().fons = s("#0000ff");
        capa.setResultats({{QStringLiteral("i1"), r}}, 2);
        QCOMPARE(pintaCapa(capa, c, QSize(200, 150), Qt::white).pixelColor(190, 75), QColor(Qt::blue));
    }

    void referencia_data()
    {
        QTest::addColumn<bool>("clar");
        QTest::newRow("clar") << true;
        QTest::newRow("fosc") << false;
    }
    void referencia()
    {
        QFETCH(bool, clar);
        CapaScripts capa;
        // The layer is told whether the background is light, and the image is filled to match.
        capa.setFonsClar(clar);
        capa.setIndicadors({Indicador(QStringLiteral("i1"), QStringLiteral("script:u1"))});
        capa.setResultats({{QStringLiteral("i1"), fixture()}}, 1);
        const QList<Candle> c = espelmes(24);
        const QImage img
            = pintaCapa(capa, c, QSize(240, 160), clar ? QColor(Qt::white) : QColor(0x13, 0x17, 0x22));
        const QString nom = clar ? QStringLiteral("capa-scripts-clar") : QStringLiteral("capa-scripts-fosc");
        // Set QUORVEL_DESA_GOLDEN to write the reference pictures afresh.
        if (qEnvironmentVariableIsSet("QUORVEL_DESA_GOLDEN"))
            QVERIFY(img.save(cami(nom)));
        const QImage ref(cami(nom));
        QVERIFY2(!ref.isNull(), qPrintable(QStringLiteral("no reference picture ") + nom));
        const int n = pixelsDiferents(img, ref, 48);
        // The picture obtained goes to the temporary folder only on a failure, to be looked at
        // beside the reference. Up to 60 of the 38,400 pixels may differ.
        if (n > 60)
            img.save(QDir::temp().filePath(nom + QStringLiteral("-obtinguda.png")));
        QVERIFY2(n <= 60, qPrintable(QString::number(n)));
    }
};

QTEST_MAIN(TstCapaScripts)
#include "tst_capascripts.moc"
