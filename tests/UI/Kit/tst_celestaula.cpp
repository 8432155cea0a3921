// The simple table's painted cells as a screen uses them: what each kind of
// cell puts on screen (read back from an image at device pixel ratio 2),
// hover texts, clicks and context menus reported with the caller's row,
// logos loaded once, sorting by the sort key rather than the text shown,
// and the equal-width digits of number columns.

#include "Comu/ImatgeProva.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/LletraXifres.h"
#include "Kit/TaulaSimple.h"

#include <QFontInfo>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolTip>

// QTest::addColumn<Cela> and QFETCH(Cela) carry the cell through the test table as a QVariant, so
// the type must be declared to the meta-object system first, and at global scope.
Q_DECLARE_METATYPE(Cela)

namespace {

// Every column made here has leading alignment, so a number seen at the trailing edge is there
// because of `numerica`. An empty `ample` sets no width. Titles are read as UTF-8, which "Cel·la"
// needs.
Columna col(const char *titol, std::optional<double> ample = {}, bool numerica = false)
{
    return Columna{QString::fromUtf8(titol), ample, Alineacio::inici, numerica, {}};
}

Cela text(const QString &t)
{
    Cela c;
    c.text = t;
    return c;
}

// The viewport of a table drawn on its palette's background at device pixel
// ratio 2.
QImage imatgeDe(TaulaSimple &t)
{
    // The image has twice the viewport's size, and its ratio is set before rendering, so the
    // painter works in points and fills all of it. A 500 x 200 viewport gives 1000 x 400 pixels.
    // The fill comes first because a new QImage holds undefined pixels, and because translucent
    // paint must blend over a known colour for `sobre` to predict the result.
    QWidget *vp = t.vista()->viewport();
    QImage img(vp->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(t.paleta().fons);
    vp->render(&img);
    return img;
}

// The opaque colour that `c` at opacity `a` leaves on top of `fons`, channel by channel. With a =
// 0.15, a channel of 0 over one of 1.0 gives 0 * 0.15 + 1.0 * 0.85 = 0.85.
QColor sobre(const QColor &c, double a, const QColor &fons)
{
    return QColor::fromRgbF(c.redF() * a + fons.redF() * (1 - a), c.greenF() * a + fons.greenF() * (1 - a),
        c.blueF() * a + fons.blueF() * (1 - a));
}

// How many pixels of `r` (in points) are within a few levels of `c`.
int pixels(const QImage &img, const QRectF &r, const QColor &c, int tolerancia = 6)
{
    // Points become image pixels by doubling, and toAlignedRect rounds outwards so that partly
    // covered pixels count too: x from 10.25 with width 5 becomes 20.5 to 30.5, that is columns 20
    // to 30. Clipping to the image keeps pixel() within range. If nothing is left, the loops do
    // not run and the count is 0.
    const QRect q = QRectF(r.topLeft() * 2, r.size() * 2).toAlignedRect() & img.rect();
    int n = 0;
    for (int y = q.top(); y <= q.bottom(); ++y)
        for (int x = q.left(); x <= q.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - c.red()) <= tolerancia && std::abs(qGreen(p) - c.green()) <= tolerancia
                && std::abs(qBlue(p) - c.blue()) <= tolerancia)
                ++n;
        }
    return n;
}

// Turns the piece name of a test case into its rectangle. For chips and actions it is the first
// one, and value(0) yields an empty rectangle when the list is empty, where at(0) would assert. An
// unknown name also gives an empty rectangle, which `pinta` rejects before it looks at pixels.
QRectF peca(const DisposicioCela &d, const QString &nom)
{
    if (nom == QLatin1String("text"))
        return d.text;
    if (nom == QLatin1String("nota"))
        return d.nota;
    if (nom == QLatin1String("segona"))
        return d.segona;
    if (nom == QLatin1String("logo"))
        return d.logo;
    if (nom == QLatin1String("simbol"))
        return d.simbol;
    if (nom == QLatin1String("espurna"))
        return d.espurna;
    if (nom == QLatin1String("xip"))
        return d.xips.value(0);
    if (nom == QLatin1String("accio"))
        return d.accions.value(0);
    return {};
}

// The colours of the default palette by name, so that the cases can name
// colours that are only known at run time.
QColor color(const QString &nom)
{
    // These colours only match a table that paints with this same palette. The tables whose pixels
    // are compared, in `pinta` and `logos`, are built with a null Entorn.
    const Paleta &p = Paleta::perDefecte();
    if (nom == QLatin1String("tinta"))
        return p.tinta;
    if (nom == QLatin1String("tenue"))
        return p.tenue;
    if (nom == QLatin1String("puja"))
        return Color::puja();
    if (nom == QLatin1String("baixa"))
        return Color::baixa();
    if (nom == QLatin1String("accent"))
        return EstilKit::accent();
    // Translucent paint can't be looked up by its own colour, since the image holds the blended
    // result. The disc and the chip's tint are therefore computed as 15 % over the background, and
    // the disabled action as 50 %.
    if (nom == QLatin1String("disc"))
        return sobre(p.tenue, 0.15, p.fons);
    if (nom == QLatin1String("tint taronja"))
        return sobre(EstilKit::taronja(), 0.15, p.fons);
    if (nom == QLatin1String("taronja"))
        return EstilKit::taronja();
    if (nom == QLatin1String("tenue feble"))
        return sobre(p.tenue, 0.5, p.fons);
    if (nom == QLatin1String("vermell"))
        return QColor(Qt::red);
    if (nom == QLatin1String("blau"))
        return QColor(Qt::blue);
    // The names used in the test cases must be among those above: any other gives an invalid
    // QColor, whose channels read as 0, like black.
    return {};
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first, to fill the
// table for the test of the same name. The class has no fields: a test that needs a table, a
// loader or an Entorn builds its own on the stack, so tests can be added or reordered without
// regard to each other.
class TestCelesTaula : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each kind of cell, painted: the colour that must show where its piece
    // lies, and one that must not show there.
    void pinta_data()
    {
        // The order of the columns must match the order of the << values in each row, and their
        // names must match the QFETCH variables in `pinta`.
        QTest::addColumn<Cela>("cela");
        QTest::addColumn<bool>("numerica");
        QTest::addColumn<QString>("nomPeca");
        QTest::addColumn<QString>("hiEs");
        QTest::addColumn<QString>("noHiEs");

        // One variable is reused for several cases. Streaming it into a row stores a copy, so
        // later changes leave earlier rows alone, but a field set once stays set until `c` is
        // assigned anew. The blue given to the negative number is thus still there in the zero and
        // NaN cases.
        Cela c = text(QStringLiteral("+2,50"));
        c.signe = 2.5;
        QTest::newRow("nombre positiu") << c << true << "text"
                                        << "puja"
                                        << "baixa";
        c.text = QStringLiteral("−1,20");
        c.signe = -1.2;
        c.color = Qt::blue; // the sign wins over a colour of the cell
        QTest::newRow("nombre negatiu") << c << true << "text"
                                        << "baixa"
                                        << "blau";
        // A zero counts as neither a rise nor a fall and is drawn in the muted tone, even though
        // the cell still carries its blue.
        c.text = QStringLiteral("0,00");
        c.signe = 0.0;
        QTest::newRow("nombre zero") << c << true << "text"
                                     << "tenue"
                                     << "puja";
        // NaN compares false with everything, so it could slip into either branch of a sign test.
        // It must end up muted, as zero does.
        c.signe = qQNaN();
        QTest::newRow("nombre NaN") << c << true << "text"
                                    << "tenue"
                                    << "baixa";

        c = text(QStringLiteral("AAPL"));
        c.pes = QFont::DemiBold;
        c.segona = QStringLiteral("Aurora Inc.");
        QTest::newRow("segona línia, text") << c << false << "text"
                                            << "tinta"
                                            << "puja";
        // The same cell is measured again at its second line. Asking for no `tinta` there also
        // shows that the main line does not reach into the second line's rectangle.
        QTest::newRow("segona línia") << c << false << "segona"
                                      << "tenue"
                                      << "tinta";
        c = text(QStringLiteral("128,40"));
        c.nota = QStringLiteral("USD");
        QTest::newRow("nota") << c << true << "nota"
                              << "tenue"
                              << "tinta";

        c = text(QStringLiteral("Aurora"));
        // The third value of a chip is its hover text. The two cases below look at the same
        // rectangle: one for the faint fill, the other for the full colour of the letters on it.
        c.xips = {XipCela{QStringLiteral("preu vell"), EstilKit::taronja(), {}, false, QFont::Normal}};
        QTest::newRow("xip, tint") << c << false << "xip"
                                   << "tint taronja"
                                   << "tinta";
        QTest::newRow("xip, text") << c << false << "xip"
                                   << "taronja"
                                   << "tinta";

        c = text(QStringLiteral("Aurora"));
        // An initial with no logo reference is enough to reserve the logo's place and have its
        // disc drawn.
        c.inicial = QStringLiteral("A");
        QTest::newRow("logo sense imatge") << c << false << "logo"
                                           << "disc"
                                           << "tinta";
        c = text(QStringLiteral("Aurora"));
        c.simbol = QStringLiteral("house");
        c.color = Qt::red;
        QTest::newRow("icona del color del text") << c << false << "simbol"
                                                  << "vermell"
                                                  << "tinta";

        c = Cela{};
        c.espurna = {1, 3, 2};
        // The colour of the sparkline comes from this flag and not from the points: the same 1, 3,
        // 2 is drawn as rising here and in the muted tone once the flag is emptied below.
        c.puja = true;
        QTest::newRow("espurna que puja") << c << false << "espurna"
                                          << "puja"
                                          << "baixa";
        c.puja = std::nullopt;
        QTest::newRow("espurna neutra") << c << false << "espurna"
                                        << "tenue"
                                        << "puja";

        c = Cela{};
        c.accions = {AccioCela{QStringLiteral("edita"), {}, {}, true}};
        QTest::newRow("acció") << c << false << "accio"
                               << "accent"
                               << "tinta";
        // Only the active flag changes, so the difference in colour between the two action cases
        // is due to it alone.
        c.accions.first().activa = false;
        QTest::newRow("acció desactivada") << c << false << "accio"
                                           << "tenue feble"
                                           << "accent";
    }
    void pinta()
    {
        QFETCH(Cela, cela);
        QFETCH(bool, numerica);
        QFETCH(QString, nomPeca);
        QFETCH(QString, hiEs);
        QFETCH(QString, noHiEs);

        TaulaSimple t(nullptr);
        t.setColumnes({col("Nom", 60), col("Valor", {}, numerica)});
        // The callback holds `cela` by reference, so the cell must outlive the table. It does,
        // being fetched before the table is created.
        t.setFiles(1, [&](qsizetype, int c) { return c == 1 ? cela : text(QStringLiteral("x")); });
        t.resize(500, 200);
        t.show();
        // Positions and pixels are read only once the window is on screen, when the viewport has
        // its final size and the columns their widths.
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        const DisposicioCela d = t.disposicio(0, 1);
        const QRectF r = peca(d, nomPeca);
        // This check has to come before the pixels are counted: an empty rectangle contains no
        // pixels, so the last comparison, which expects 0, would pass without having looked at
        // anything.
        QVERIFY2(!r.isEmpty(), "the piece has no place");
        // `disposicio` gives its rectangles in viewport coordinates, the same as visualRect. The
        // image and the simulated mouse positions rely on that.
        QVERIFY(QRectF(t.vista()->visualRect(t.vista()->model()->index(0, 1))).contains(r));
        const QImage img = imatgeDe(t);
        QVERIFY2(pixels(img, r, color(hiEs)) > 0, qPrintable(hiEs));
        QCOMPARE(pixels(img, r, color(noHiEs)), 0);
    }

    // Where the pieces go in their box: numbers to the trailing edge, a long
    // text shrunk (numbers only) and cut, pieces side by side in order.
    void disposicio()
    {
        TaulaSimple t(nullptr);
        t.setColumnes({col("Nom", 90), col("Preu", 70, true), col("Xips")});
        // The name is too long for its 90 points and the amount too long for its 70, so the first
        // row shows both ways of making a text fit. The second row has only a short number, to
        // check alignment without any shrinking.
        Cela llarg = text(QStringLiteral("Una empresa de nom molt llarg"));
        Cela xifra = text(QStringLiteral("123.456.789,00"));
        Cela peces = text(QStringLiteral("Aurora"));
        peces.inicial = QStringLiteral("A");
        peces.xips = {XipCela{QStringLiteral("u"), Qt::red, {}, false, QFont::Normal},
            XipCela{QStringLiteral("dos"), Qt::red, {}, true, QFont::Normal}};
        t.setFiles(2, [&](qsizetype f, int c) {
            if (f == 1)
                return c == 1 ? text(QStringLiteral("1,00")) : Cela{};
            return c == 0 ? llarg : c == 1 ? xifra : peces;
        });
        t.resize(500, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));

        const DisposicioCela nom = t.disposicio(0, 0);
        // U+2026 is the ellipsis that marks a cut text.
        QVERIFY(nom.textMostrat.endsWith(QChar(0x2026)));
        QCOMPARE(nom.escalaText, 1.0); // texts are cut, not shrunk
        QVERIFY(nom.text.right() <= nom.cela.right() + 0.5);

        const DisposicioCela preu = t.disposicio(0, 1);
        // A number shrinks to no less than 0.8 of its size. "123.456.789,00" does not fit its
        // column at full size, so its scale must lie from 0.8 up to, but not including, 1.
        QVERIFY(preu.escalaText < 1.0);
        QVERIFY(preu.escalaText >= 0.8);
        const DisposicioCela curt = t.disposicio(1, 1);
        QCOMPARE(curt.textMostrat, QStringLiteral("1,00"));
        QCOMPARE(curt.text.right(), curt.cela.right());

        const DisposicioCela p = t.disposicio(0, 2);
        // The logo starts flush with the cell, followed by the text and then the chips in list
        // order. The strict comparisons require a gap between neighbours, not just that they don't
        // overlap.
        QCOMPARE(p.logo.left(), p.cela.left());
        QVERIFY(p.logo.right() < p.text.left());
        QCOMPARE(p.xips.size(), 2);
        QVERIFY(p.text.right() < p.xips.at(0).left());
        QVERIFY(p.xips.at(0).right() < p.xips.at(1).left());
        // Every piece is centred on the row.
        QCOMPARE(p.logo.center().y(), p.cela.center().y());
        QCOMPARE(p.xips.at(1).center().y(), p.cela.center().y());
    }

    // Texts from the backend are plain: markup in a cell, a note, a second
    // line or a chip is laid out and drawn as written.
    void textPla()
    {
        // The sample has both tags and an entity. Read as rich text, the tags would vanish and
        // "&amp;" would shrink to one character, so the measured widths would fall short of the
        // plain string's advance.
        const QString marcat = QStringLiteral("<b>Negreta</b> &amp; <i>x</i>");
        Cela c = text(marcat);
        c.nota = marcat;
        c.segona = marcat;
        c.xips = {XipCela{marcat, Qt::red, {}, false, QFont::Normal}};
        TaulaSimple t(nullptr);
        t.setColumnes({col("Nom")});
        t.setFiles(1, [&](qsizetype, int) { return c; });
        // Wide enough for the text, the note and the chip in one line, so that nothing is cut and
        // the widths can be compared exactly.
        t.resize(1200, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        const DisposicioCela d = t.disposicio(0, 0);
        QCOMPARE(d.textMostrat, marcat);
        const QFontMetricsF fm(t.lletraCela(QFont::Normal));
        QCOMPARE(d.text.width(), fm.horizontalAdvance(marcat));
        QCOMPARE(d.nota.width(), fm.horizontalAdvance(marcat));
        QCOMPARE(d.segona.width(), QFontMetricsF(t.lletraSegona()).horizontalAdvance(marcat));
        // A chip is as wide as its text plus 12 points of padding in all.
        QCOMPARE(d.xips.first().width(), fm.horizontalAdvance(marcat) + 12);
    }

    // A new text size reaches cells already drawn: nothing shaped for the
    // old size is reused.
    void escalaDelText()
    {
        // Declared before the table that holds a pointer to it, so that it is destroyed after the
        // table.
        Entorn e;
        TaulaSimple t(&e);
        t.setColumnes({col("Nom"), col("Preu", 200, true)});
        t.setFiles(1, [](qsizetype, int c) {
            Cela x = text(c ? QStringLiteral("12,50") : QStringLiteral("Aurora"));
            x.xips = {XipCela{QStringLiteral("nou"), Qt::red, {}, false, QFont::Normal}};
            return x;
        });
        t.resize(500, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // This first painting matters even though its image is dropped: it makes the table shape
        // its texts at the old size, so anything kept from then would show up in the measurements
        // after the change.
        imatgeDe(t);
        const DisposicioCela abans = t.disposicio(0, 0);
        const double preu = t.disposicio(0, 1).text.width();
        e.setEscalaText(1.5);
        imatgeDe(t);
        const DisposicioCela despres = t.disposicio(0, 0);
        // The scale grows by 1.5, but the limits are lower because glyph widths are rounded to the
        // font's sizes. The chip's limit is the lowest since its width includes padding as well as
        // text. The number column is checked apart because it draws in another face.
        QVERIFY(despres.text.width() > abans.text.width() * 1.3);
        QVERIFY(despres.xips.first().width() > abans.xips.first().width() * 1.2);
        QVERIFY(t.disposicio(0, 1).text.width() > preu * 1.3);
        QVERIFY(t.alturaFila() > QFontMetrics(t.lletra(13)).height() * 0.9);
    }

    // Rows make room for what their cells show: a second line, a logo.
    void alturaFiles()
    {
        TaulaSimple pla(nullptr);
        pla.setColumnes({col("A")});
        pla.setFiles(3, [](qsizetype, int) { return text(QStringLiteral("x")); });
        const int base = pla.alturaFila();

        Cela dues = text(QStringLiteral("x"));
        dues.segona = QStringLiteral("y");
        TaulaSimple t(nullptr);
        t.setColumnes({col("A")});
        t.setFiles(3, [&](qsizetype, int) { return dues; });
        // A second line adds exactly one line height of its own font to the plain row. The height
        // is already right after `setFiles`, before the table is shown.
        QCOMPARE(t.alturaFila(), base + QFontMetrics(t.lletraSegona()).height());
        QCOMPARE(t.vista()->rowHeight(2), t.alturaFila());
        // The second line fits inside its row.
        t.resize(300, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        const DisposicioCela d = t.disposicio(0, 0);
        const QRect fila = t.vista()->visualRect(t.vista()->model()->index(0, 0));
        // QRect::bottom() is the last pixel row inside the rectangle, not its edge: a row from 0
        // with height 40 returns 39. The 1 added brings it to the edge that the QRectF of the
        // second line is measured against.
        QVERIFY(d.segona.bottom() <= fila.bottom() + 1);
        QVERIFY(d.text.top() >= fila.top());

        Cela logo = text(QStringLiteral("x"));
        logo.inicial = QStringLiteral("X");
        t.setFiles(3, [&](qsizetype, int) { return logo; });
        QVERIFY(t.alturaFila() >= 20 + 2 * 5 + 1);
        // New rows without either go back to the plain height.
        t.setFiles(3, [](qsizetype, int) { return text(QStringLiteral("x")); });
        QCOMPARE(t.alturaFila(), base);
    }

    // The hover text: a chip's or an action's own, else the cell's.
    void ajuda_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("ajudaCela");
        QTest::addColumn<QString>("ajudaXip");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("text") << "text"
                              << "ajuda de la cel·la"
                              << "ajuda del xip"
                              << "ajuda de la cel·la";
        QTest::newRow("xip") << "xip"
                             << "ajuda de la cel·la"
                             << "ajuda del xip"
                             << "ajuda del xip";
        QTest::newRow("xip sense ajuda") << "xip"
                                         << "ajuda de la cel·la"
                                         << ""
                                         << "ajuda de la cel·la";
        QTest::newRow("acció") << "accio"
                               << "ajuda de la cel·la"
                               << ""
                               << "Operacions: compres, vendes, dividends";
        // The chip has a hover text here, but the pointer is on the cell's own text, so the chip's
        // must not stand in for the cell's missing one.
        QTest::newRow("cel·la sense ajuda") << "text"
                                            << ""
                                            << "ajuda del xip"
                                            << "";
        QTest::newRow("sota les files") << "fora"
                                        << "ajuda de la cel·la"
                                        << "ajuda del xip"
                                        << "";
    }
    void ajuda()
    {
        QFETCH(QString, on);
        QFETCH(QString, ajudaCela);
        QFETCH(QString, ajudaXip);
        QFETCH(QString, esperada);

        Cela c = text(QStringLiteral("Aurora"));
        c.ajuda = ajudaCela;
        c.xips = {XipCela{QStringLiteral("preu vell"), Qt::red, ajudaXip, false, QFont::Normal}};
        c.accions = {AccioCela{QStringLiteral("operacions"),
            QStringLiteral("Operacions: compres, vendes, dividends"), {}, true}};
        TaulaSimple t(nullptr);
        t.setColumnes({col("Nom")});
        t.setFiles(2, [&](qsizetype, int) { return c; });
        t.resize(500, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // The second row is used so that a position must be matched to its row; both rows hold the
        // same cell.
        const DisposicioCela d = t.disposicio(1, 0);
        // The last choice lies 5 points above the bottom of the viewport. With two rows in a
        // 300-point window that is below them, where no cell exists.
        const QPoint p = on == QLatin1String("xip") ? d.xips.first().center().toPoint()
            : on == QLatin1String("accio")          ? d.accions.first().center().toPoint()
            : on == QLatin1String("text")           ? d.text.center().toPoint()
                                                    : QPoint(10, t.vista()->viewport()->height() - 5);
        QCOMPARE(t.ajudaA(p), esperada);
        // With no text there is no tooltip to wait for, so the check of `ajudaA` is enough.
        if (esperada.isEmpty())
            return;
        QWidget *vp = t.vista()->viewport();
        // Qt delivers tooltip events for an item view to its viewport, so the event is sent there,
        // with the position both in the viewport and on the screen.
        QHelpEvent e(QEvent::ToolTip, p, vp->mapToGlobal(p));
        QApplication::sendEvent(vp, &e);
        QTRY_COMPARE(QToolTip::text(), esperada);
        // The tooltip is shared by the whole application. Hiding it keeps this text from
        // satisfying the check of the next case.
        QToolTip::hideText();
    }

    // Clicks and context menus reach the caller's row (the table is sorted,
    // so view rows and the caller's rows differ) and the right column.
    void clics_data()
    {
        // `filaVista` counts rows as displayed, while the expected strings name the caller's rows.
        // With three rows in descending order, displayed row v is the caller's row 2 - v: clicking
        // displayed row 0 must report "fila 2".
        QTest::addColumn<int>("filaVista");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("on");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QStringList>("esperat");
        QTest::newRow("fila") << 0 << 0 << "text" << false << QStringList{"fila 2"};
        // The expected list has a single entry, so a clickable cell reports itself and must not
        // also trigger the click of its row.
        QTest::newRow("cel·la clicable") << 1 << 1 << "text" << false << QStringList{"cel·la 1,1"};
        QTest::newRow("acció") << 0 << 2 << "accio 1" << false << QStringList{"acció 2,2,1"};
        QTest::newRow("primera acció") << 2 << 2 << "accio 0" << false << QStringList{"acció 0,2,0"};
        // A click on a disabled action is swallowed: it reports neither the action nor the row.
        // The next case clicks the same cell beside its actions and does reach the row.
        QTest::newRow("acció desactivada") << 1 << 2 << "accio 1" << false << QStringList{};
        QTest::newRow("fora de les accions") << 1 << 2 << "dreta" << false << QStringList{"fila 1"};
        QTest::newRow("menú d'una cel·la") << 2 << 1 << "text" << true << QStringList{"menú 0,1"};
        // A context menu over an action is reported for the cell, without the action's index.
        QTest::newRow("menú d'una acció") << 0 << 2 << "accio 0" << true << QStringList{"menú 2,2"};
    }
    void clics()
    {
        QFETCH(int, filaVista);
        QFETCH(int, columna);
        QFETCH(QString, on);
        QFETCH(bool, menu);
        QFETCH(QStringList, esperat);

        TaulaSimple t(nullptr);
        t.setColumnes({col("Fila", 80), col("Cel·la", 80), col("Accions")});
        // The second column alone is clickable, and only the caller's row 1 has its second action
        // disabled, which is the row in the middle whichever way the table is sorted.
        t.setFiles(3, [](qsizetype f, int c) {
            Cela x = text(QString::number(f));
            x.clicable = c == 1;
            if (c == 2)
                x.accions = {AccioCela{QStringLiteral("edita"), {}, {}, true},
                    AccioCela{QStringLiteral("esborra"), {}, {}, f != 1}};
            return x;
        });
        t.setValor([](qsizetype f, int) { return ValorOrdre::n(double(f)); });
        // Every kind of report goes into this one list, so comparing it whole also catches an
        // extra report or a second one for the same click.
        QStringList registre;
        t.setAlClicar([&](qsizetype f) { registre << QStringLiteral("fila %1").arg(f); });
        connect(&t, &TaulaSimple::celaClicada, this,
            [&](qsizetype f, int c) { registre << QStringLiteral("cel·la %1,%2").arg(f).arg(c); });
        connect(&t, &TaulaSimple::accioCela, this, [&](qsizetype f, int c, int a) {
            registre << QStringLiteral("acció %1,%2,%3").arg(f).arg(c).arg(a);
        });
        connect(&t, &TaulaSimple::menuCela, this,
            [&](qsizetype f, int c, QPoint) { registre << QStringLiteral("menú %1,%2").arg(f).arg(c); });
        t.resize(500, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // This must come before `disposicio` is asked for positions, since sorting changes which
        // cell lies at each displayed row.
        t.clicaCapcalera(0); // descending: the caller's rows 2, 1, 0
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{2, 1, 0}));

        const DisposicioCela d = t.disposicio(filaVista, columna);
        QPoint p = d.text.center().toPoint();
        // The last character of the name is the index of the action, so "accio 1" picks the
        // second. "dreta" aims 2 points inside the right edge of the cell, away from the actions
        // at its start.
        if (on.startsWith(QLatin1String("accio")))
            p = d.accions.at(on.back().digitValue()).center().toPoint();
        else if (on == QLatin1String("dreta"))
            p = QPoint(int(d.cela.right()) - 2, int(d.cela.center().y()));
        QWidget *vp = t.vista()->viewport();
        if (menu) {
            QContextMenuEvent e(QContextMenuEvent::Mouse, p, vp->mapToGlobal(p));
            QApplication::sendEvent(vp, &e);
            QVERIFY(e.isAccepted());
        } else {
            QTest::mouseClick(vp, Qt::LeftButton, {}, p);
        }
        QCOMPARE(registre, esperat);
    }

    // The rows sort by the caller's key, not by the text shown: "1.2K" is
    // larger than "900", and a row without a key goes last both ways.
    void ordenaPerClau()
    {
        const QStringList mostrats{
            QStringLiteral("900"), QStringLiteral("1.2K"), QStringLiteral("—"), QStringLiteral("15")};
        const QList<std::optional<double>> claus{900.0, 1200.0, std::nullopt, 15.0};
        TaulaSimple t(nullptr);
        t.setColumnes({col("Volum", 80, true)});
        t.setFiles(4, [&](qsizetype f, int) { return text(mostrats.at(f)); });
        t.setValor([&](qsizetype f, int) { return ValorOrdre::n(claus.at(f)); });
        t.clicaCapcalera(0);
        // The first click on a header sorts downwards: 1200, 900, 15, then the row without a key,
        // which are the caller's rows 1, 0, 3, 2. The second click reverses the keyed rows only,
        // giving 3, 0, 1, 2.
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{1, 0, 3, 2}));
        t.clicaCapcalera(0);
        QCOMPARE(t.filesVistes(), (QList<qsizetype>{3, 0, 1, 2}));
        // What the view shows follows the sorted order.
        QCOMPARE(t.vista()->model()->index(0, 0).data().toString(), QStringLiteral("15"));
    }

    // The bundled face's ten digits share one advance at every size and
    // weight the screens use.
    void xifresIguals_data()
    {
        QTest::addColumn<double>("punts");
        QTest::addColumn<int>("pes");
        for (double p : {9.0, 11.0, 13.0, 16.0, 20.0, 28.0})
            for (QFont::Weight w : {QFont::Normal, QFont::DemiBold})
                QTest::addRow("%g pt, pes %d", p, int(w)) << p << int(w);
    }
    void xifresIguals()
    {
        QFETCH(double, punts);
        QFETCH(int, pes);
        // Checked first because an empty family would mean there is no bundled face to measure,
        // and the comparisons below would say nothing about it.
        QVERIFY(!familiaXifres().isEmpty());
        const QFont f = lletraXifres(nullptr, punts, QFont::Weight(pes));
        // QFontInfo tells which font is really used after any substitution, whereas
        // QFont::family() would only repeat the name that was asked for.
        QCOMPARE(QFontInfo(f).family(), familiaXifres());
        const QFontMetricsF fm(f);
        const double zero = fm.horizontalAdvance(QLatin1Char('0'));
        // Without this, a font that measured every digit as 0 would pass the loop below.
        QVERIFY(zero > 0);
        for (char c = '1'; c <= '9'; ++c)
            QCOMPARE(fm.horizontalAdvance(QLatin1Char(c)), zero);
    }

    // Number columns draw in that face, so that numbers of as many digits
    // take the same width; text columns keep the screen's face.
    void columnesNumeriques()
    {
        TaulaSimple t(nullptr);
        t.setColumnes({col("Nom", 100), col("Preu", 100, true)});
        // Each price has five digits and one comma. In a face with proportional digits, the row of
        // ones would normally come out narrower than the row of eights.
        const QStringList preus{QStringLiteral("111,11"), QStringLiteral("888,88"), QStringLiteral("404,07")};
        t.setFiles(3, [&](qsizetype f, int c) { return text(c ? preus.at(f) : QStringLiteral("x")); });
        t.resize(400, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QCOMPARE(t.lletraCela(QFont::Normal, true).family(), familiaXifres());
        QCOMPARE(t.lletraCela(QFont::DemiBold, true).family(), familiaXifres());
        QCOMPARE(t.lletraCela(QFont::Normal).family(), t.lletra(13).family());
        const double ample = t.disposicio(0, 1).text.width();
        QCOMPARE(t.disposicio(1, 1).text.width(), ample);
        QCOMPARE(t.disposicio(2, 1).text.width(), ample);
    }

    // A code shown in the monospaced face lays out letters and digits of the
    // same count at one width, in a text column.
    void textMonospai()
    {
        TaulaSimple t(nullptr);
        t.setColumnes({col("ISIN", 200)});
        const QStringList codis{QStringLiteral("IIIIIIIIIIII"), QStringLiteral("MMMMMMMMMMMM"), QStringLiteral("US0378331005")};
        t.setFiles(3, [&](qsizetype f, int) {
            Cela c = text(codis.at(f));
            c.monospai = true;
            return c;
        });
        t.resize(400, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        const double ample = t.disposicio(0, 0).text.width();
        QVERIFY(ample > 0);
        QCOMPARE(t.disposicio(1, 0).text.width(), ample);
        QCOMPARE(t.disposicio(2, 0).text.width(), ample);
        // A cell that doesn't ask for the monospaced face keeps the ordinary cell font.
        QVERIFY(t.lletraText(text(QStringLiteral("x")), false) == t.lletraCela(QFont::Normal));
    }

    // Logos load through the loader once per reference however often the
    // rows are painted; a failed one keeps its initial.
    void logos()
    {
        // Declared before the table, which keeps using it while it paints, so that it outlives the
        // table.
        CarregadorLogos c;
        c.setBase(QUrl(QStringLiteral("https://q.example/")));
        int demanats = 0;
        // Stands in for the network and counts the requests. The URL is taken by value so that the
        // coroutine owns its copy. An empty result is a failed download.
        c.setDescarrega([&demanats](QUrl u, bool) -> QCoro::Task<std::optional<QByteArray>> {
            ++demanats;
            if (u.path() == QLatin1String("/bo.png"))
                co_return pngProva(16, Qt::red);
            co_return std::nullopt;
        });
        TaulaSimple t(nullptr);
        t.setCarregador(&c);
        t.setColumnes({col("Nom")});
        // Three rows but two distinct references: the first and the last share one, so one
        // download must serve both.
        const QStringList refs{
            QStringLiteral("/bo.png"), QStringLiteral("/dolent.png"), QStringLiteral("/bo.png")};
        t.setFiles(3, [&](qsizetype f, int) {
            Cela x = text(QStringLiteral("Aurora"));
            x.logo = refs.at(f);
            x.inicial = QStringLiteral("A");
            return x;
        });
        t.resize(300, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        const QColor vermell(Qt::red);
        // Loading is asynchronous, so the table is painted again on each try until the logo
        // appears.
        QTRY_VERIFY(pixels(imatgeDe(t), t.disposicio(0, 0).logo, vermell) > 0);
        // More paintings give the table the chance to ask again, for the failed logo as well as
        // for the loaded one. The count of 2 at the end shows that it did neither.
        for (int i = 0; i < 3; ++i)
            imatgeDe(t);
        const QImage img = imatgeDe(t);
        QVERIFY(pixels(img, t.disposicio(2, 0).logo, vermell) > 0);
        QCOMPARE(pixels(img, t.disposicio(1, 0).logo, vermell), 0);
        QVERIFY(pixels(img, t.disposicio(1, 0).logo, color(QStringLiteral("disc"))) > 0);
        QCOMPARE(demanats, 2);
    }
};

// Creates the QApplication that widgets need and runs the class above. The .moc file is included
// after it because a class with Q_OBJECT defined in a .cpp file has its generated code compiled in
// that same file.
QTEST_MAIN(TestCelesTaula)
#include "tst_celestaula.moc"
