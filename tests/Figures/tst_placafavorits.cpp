/*
 * Checks the geometry of a tool bar laid over a chart: its size, its orientation, its docked
 * place, and the offset that a drag adds to that place. The offsets are tested on one shared
 * layout of chart, overlay, bar size and docked base, so the expected numbers hang together and
 * changing one constant alters many rows. An offset is relative to the docked base, and a flag in
 * the state chooses whether the chart or the wider overlay bounds it. The last tests swap in
 * smaller charts to see how stored offsets behave there.
 */
#include "Figures/PlacaFavorits.h"

#include <QTest>

// The macro specializes a Qt template, so it has to stand at global scope and come before the
// first addColumn<Estat> or QFETCH(Estat, …) that uses the type.
Q_DECLARE_METATYPE(LlocFavorits)
Q_DECLARE_METATYPE(PlacaFavorits::Estat)

using namespace PlacaFavorits;

namespace {
// A chart area of 800 × 600 at (60, 40) in an overlay of 1000 × 700: the
// rail on its left, a strip on its right and the top bar's height above.
const QRectF grafic(60, 40, 800, 600);
const QSizeF overlay(1000, 700);
// Four tools, docked left: 42 × 192 at (8, 204).
const QSizeF barra(42, 192);
// Measured from the chart's corner, not the overlay's: in the overlay the bar starts at (68, 244).
// The 204 centres it vertically, (600 − 192) / 2.
const QPointF base(8, 204);
} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data runs first and fills the table
// for the test it is named after, so both must be renamed together. The names and types given to
// addColumn have to match those in QFETCH, which are checked only at run time.
class TestPlacaFavorits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mida_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QSizeF>("esperada");
        // The vertical rows fit a length of 40 + 38 × n, so four tools give 40 + 152 = 192.
        QTest::newRow("cap eina") << 0 << true << QSizeF(42, 40);
        QTest::newRow("una, vertical") << 1 << true << QSizeF(42, 78);
        QTest::newRow("quatre, vertical") << 4 << true << QSizeF(42, 192);
        QTest::newRow("quatre, horitzontal") << 4 << false << QSizeF(192, 42);
    }
    void mida()
    {
        QFETCH(int, n);
        QFETCH(bool, vertical);
        QFETCH(QSizeF, esperada);
        // The slot's own name hides the namespace function here despite the using directive, hence
        // the qualified call.
        QCOMPARE(PlacaFavorits::mida(n, vertical), esperada);
    }

    void orientacio_data()
    {
        QTest::addColumn<QString>("cru");
        QTest::addColumn<QString>("lloc");
        QTest::addColumn<bool>("vertical");
        // With no text stored, the side decides: top and bottom give a horizontal bar, the others
        // a vertical one.
        QTest::newRow("buit, esquerra") << QString() << QStringLiteral("esquerra") << true;
        QTest::newRow("buit, dreta") << QString() << QStringLiteral("dreta") << true;
        QTest::newRow("buit, dalt") << QString() << QStringLiteral("dalt") << false;
        QTest::newRow("buit, baix") << QString() << QStringLiteral("baix") << false;
        QTest::newRow("lloc desconegut") << QString() << QStringLiteral("centre") << true;
        QTest::newRow("1 força vertical") << QStringLiteral("1") << QStringLiteral("dalt") << true;
        QTest::newRow("0 força horitzontal") << QStringLiteral("0") << QStringLiteral("esquerra") << false;
        // Any text that isn't empty overrides the side, and only "1" means vertical.
        QTest::newRow("un altre text no és 1") << QStringLiteral("si") << QStringLiteral("esquerra") << false;
    }
    void orientacio()
    {
        QFETCH(QString, cru);
        QFETCH(QString, lloc);
        QFETCH(bool, vertical);
        // Qualified because the fetched local `vertical` hides the function.
        QCOMPARE(PlacaFavorits::vertical(cru, LlocFavorits::desat(lloc)), vertical);
    }

    void llocAcoblat_data()
    {
        QTest::addColumn<QString>("lloc");
        QTest::addColumn<QPointF>("esperat");
        // The orientation follows the side, as with nothing stored.
        QTest::newRow("esquerra") << QStringLiteral("esquerra") << QPointF(8, 204);
        // 78 stay free on the right, so x is 680; along the top and bottom, x is centred as (800 −
        // 192) / 2 = 304.
        QTest::newRow("dreta") << QStringLiteral("dreta") << QPointF(800 - 78 - 42, 204);
        QTest::newRow("dalt") << QStringLiteral("dalt") << QPointF(304, 40);
        QTest::newRow("baix") << QStringLiteral("baix") << QPointF(304, 600 - 32 - 42);
        // The match is case-sensitive, and an unknown side docks on the left.
        QTest::newRow("text desconegut") << QStringLiteral("DRETA") << QPointF(8, 204);
    }
    void llocAcoblat()
    {
        QFETCH(QString, lloc);
        QFETCH(QPointF, esperat);
        const LlocFavorits l = LlocFavorits::desat(lloc);
        const QSizeF m = PlacaFavorits::mida(4, l.vertical());
        QCOMPARE(PlacaFavorits::llocAcoblat(l, grafic.size(), m), esperat);
    }

    void mostrat_data()
    {
        QTest::addColumn<Estat>("estat");
        QTest::addColumn<QPointF>("translacio");
        QTest::addColumn<QPointF>("esperat");
        QTest::newRow("dins, sense canvi") << Estat{20, -30, false} << QPointF() << QPointF(20, -30);
        // Kept in the chart: x no lower than 0 − 8, y no higher than 600 −
        // 192 − 204.
        QTest::newRow("al gràfic, esquerra") << Estat{-100, 0, false} << QPointF() << QPointF(-8, 0);
        QTest::newRow("al gràfic, baix") << Estat{0, 1000, false} << QPointF() << QPointF(0, 204);
        // Once dropped across the edge: kept only in the overlay, whose left
        // edge lies 60 to the left of the chart's.
        QTest::newRow("fora, esquerra") << Estat{-100, 0, true} << QPointF() << QPointF(-68, 0);
        QTest::newRow("fora, baix") << Estat{0, 1000, true} << QPointF() << QPointF(0, 700 - 40 - 192 - 204);
        QTest::newRow("fora, dins l'overlay") << Estat{-30, 0, true} << QPointF() << QPointF(-30, 0);
        // While dragging the overlay holds it, whatever `fora` says.
        QTest::newRow("arrossegant") << Estat{0, 0, false} << QPointF(-30, 0) << QPointF(-30, 0);
        // The stored offset and the translation are added before clamping: 10 − 500 = −490, which
        // the overlay limits to −(60 + 8) = −68.
        QTest::newRow("arrossegant més enllà") << Estat{10, 0, false} << QPointF(-500, 0) << QPointF(-68, 0);
        // The top limit is −(40 + 204) = −244, where the bar touches the overlay's top.
        QTest::newRow("arrossegant a dalt") << Estat{0, 0, false} << QPointF(0, -900) << QPointF(0, -244);
    }
    void mostrat()
    {
        QFETCH(Estat, estat);
        QFETCH(QPointF, translacio);
        QFETCH(QPointF, esperat);
        QCOMPARE(desplaçamentMostrat(estat, translacio, base, barra, grafic, overlay), esperat);
    }

    void fi_data()
    {
        QTest::addColumn<Estat>("abans");
        QTest::addColumn<QPointF>("translacio");
        QTest::addColumn<Estat>("despres");
        QTest::newRow("dins el gràfic") << Estat{} << QPointF(100, -50) << Estat{100, -50, false};
        // The end of a drag sets the flag from where the bar lands: 8 − 30 = −22 is left of the
        // chart, so it becomes true.
        QTest::newRow("a través de la vora") << Estat{} << QPointF(-30, 0) << Estat{-30, 0, true};
        QTest::newRow("més enllà de l'overlay") << Estat{} << QPointF(-500, 0) << Estat{-68, 0, true};
        // 8 − 8 = 0 puts the bar flush with the chart's edge, which still counts as inside.
        QTest::newRow("a la vora exacta") << Estat{} << QPointF(-8, 0) << Estat{-8, 0, false};
        // The flag isn't sticky: −30 + 130 = 100 brings the whole bar back into the chart and
        // clears it.
        QTest::newRow("torna dins") << Estat{-30, 0, true} << QPointF(130, 10) << Estat{100, 10, false};
        QTest::newRow("fora segueix fora") << Estat{-30, 0, true} << QPointF(0, 20) << Estat{-30, 20, true};
    }
    void fi()
    {
        QFETCH(Estat, abans);
        QFETCH(QPointF, translacio);
        QFETCH(Estat, despres);
        QCOMPARE(fiArrossegament(abans, translacio, base, barra, grafic, overlay), despres);
    }

    // A chart area smaller than the bar: its top-left corner sits at the
    // area's, whatever the offset.
    void graficMesPetit_data()
    {
        QTest::addColumn<QPointF>("desplaçament");
        QTest::newRow("zero") << QPointF();
        QTest::newRow("endavant") << QPointF(50, 50);
        QTest::newRow("enrere") << QPointF(-50, -50);
    }
    void graficMesPetit()
    {
        QFETCH(QPointF, desplaçament);
        const QRectF petit(60, 40, 30, 100);
        const QPointF b = PlacaFavorits::llocAcoblat(LlocFavorits{}, petit.size(), barra);
        const QPointF d = desplaçamentMostrat(
            Estat{desplaçament.x(), desplaçament.y(), false}, QPointF(), b, barra, petit, overlay);
        // The bar is wider than the chart, so the upper limit (30 − 42 = −12) falls below the
        // lower one (0). The lower limit must win, which keeps the bar's top-left corner in view.
        QCOMPARE(posicio(petit, b, d), petit.topLeft());
    }

    // A bar dropped across the edge keeps its offset when the chart area
    // shrinks; one dropped inside is pulled back in.
    void redimensiona()
    {
        const QRectF menor(60, 40, 400, 300);
        // The base is computed again for the smaller chart: y becomes (300 − 192) / 2 = 54.
        const QPointF b = PlacaFavorits::llocAcoblat(LlocFavorits{}, menor.size(), barra);
        const QSizeF overlayMenor(600, 400);
        // In the overlay the bar spans y from 40 + 54 + 80 = 174 to 366, within 400, and starts at
        // x = 38, so nothing is clamped.
        QCOMPARE(desplaçamentMostrat(Estat{-30, 80, true}, QPointF(), b, barra, menor, overlayMenor),
            QPointF(-30, 80));
        // The chart allows x down to −8 and y up to 300 − 192 − 54 = 54, so both coordinates are
        // clamped.
        QCOMPARE(desplaçamentMostrat(Estat{-30, 80, false}, QPointF(), b, barra, menor, overlayMenor),
            QPointF(-8, 54));
    }
};

// Creates a QCoreApplication, with no GUI, which is enough for pure geometry. The moc file
// included after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlacaFavorits)
#include "tst_placafavorits.moc"
