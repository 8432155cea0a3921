// The segmented picker as a user drives it: a click chooses, a press taken
// away chooses nothing, the keyboard steps through the segments, the
// program's choice is silent towards user handlers, and the chosen segment
// is the one painted.

#include "Kit/EstilKit.h"
#include "Kit/SelectorSegmentat.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Titles differ from tags only in case. The order matters: the tests address segments by index, so
// 0 is "dia", 1 "setmana", 2 "mes" and 3 "any".
QList<SelectorSegmentat::Segment> periodes()
{
    return {{QStringLiteral("Dia"), QStringLiteral("dia")},
        {QStringLiteral("Setmana"), QStringLiteral("setmana")},
        {QStringLiteral("Mes"), QStringLiteral("mes")}, {QStringLiteral("Any"), QStringLiteral("any")}};
}

// Compares channel by channel with a tolerance, so small rendering differences pass: a gap of 11
// is accepted, 12 is not. Alpha is ignored.
bool semblant(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12
        && std::abs(a.blue() - b.blue()) < 12;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data supplies the rows for the
// one it is named after. Every test builds its own picker, so no choice carries over between rows.
class TestSelectorSegmentat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Press on one segment, release on another (-1: outside the picker).
    void ratoli_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<int>("premut");
        QTest::addColumn<int>("deixat");
        QTest::addColumn<QString>("esperat");
        QTest::addColumn<bool>("activa");
        QTest::newRow("another segment") << "dia" << 2 << 2 << "mes" << true;
        QTest::newRow("the chosen one") << "mes" << 2 << 2 << "mes" << false;
        QTest::newRow("released on a neighbour") << "dia" << 1 << 2 << "dia" << false;
        QTest::newRow("released outside") << "dia" << 3 << -1 << "dia" << false;
        // No segment carries this tag, so the picker starts with none chosen and a click on
        // segment 0 counts as a real change.
        QTest::newRow("from a missing tag") << "trimestre" << 0 << 0 << "dia" << true;
    }
    void ratoli()
    {
        QFETCH(QString, inicial);
        QFETCH(int, premut);
        QFETCH(int, deixat);
        QFETCH(QString, esperat);
        QFETCH(bool, activa);
        SelectorSegmentat s(nullptr, periodes(), inicial);
        // Segment rectangles serve as click targets below, so the widget gets its natural size
        // first.
        s.resize(s.sizeHint());
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // The spies attach after construction, so the initial tag can't be counted as a signal.
        QSignalSpy activats(&s, &SelectorSegmentat::activat);
        QSignalSpy canvis(&s, &SelectorSegmentat::triatCanviat);
        // A negative index gives a point 20 pixels beyond the right edge at mid height; any other
        // gives the centre of that segment.
        const auto punt = [&](int i) {
            return i < 0 ? QPoint(s.width() + 20, s.height() / 2) : s.rectSegment(i).center().toPoint();
        };
        // Press and release are sent separately because they may fall on different segments:
        // pressing 1 and releasing on 2 must leave "dia" chosen.
        QTest::mousePress(&s, Qt::LeftButton, {}, punt(premut));
        QTest::mouseRelease(&s, Qt::LeftButton, {}, punt(deixat));
        QCOMPARE(s.triat(), esperat);
        QCOMPARE(activats.size(), activa ? 1 : 0);
        QCOMPARE(canvis.size(), activa ? 1 : 0);
        // The spy is empty when nothing was activated, and first() needs an element.
        if (activa)
            QCOMPARE(activats.first().first().toString(), esperat);
    }

    void teclat_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("right") << "dia" << int(Qt::Key_Right) << "setmana";
        QTest::newRow("left") << "mes" << int(Qt::Key_Left) << "setmana";
        // The ends don't wrap: Right on the last segment and Left on the first leave the choice
        // alone.
        QTest::newRow("right at the end") << "any" << int(Qt::Key_Right) << "any";
        QTest::newRow("left at the start") << "dia" << int(Qt::Key_Left) << "dia";
        QTest::newRow("home") << "mes" << int(Qt::Key_Home) << "dia";
        QTest::newRow("end") << "setmana" << int(Qt::Key_End) << "any";
        // With nothing chosen, Right enters at the first segment and Left at the last.
        QTest::newRow("right from nothing") << "" << int(Qt::Key_Right) << "dia";
        QTest::newRow("left from nothing") << "" << int(Qt::Key_Left) << "any";
        QTest::newRow("other key") << "mes" << int(Qt::Key_A) << "mes";
    }
    void teclat()
    {
        QFETCH(QString, inicial);
        QFETCH(int, tecla);
        QFETCH(QString, esperat);
        SelectorSegmentat s(nullptr, periodes(), inicial);
        QSignalSpy activats(&s, &SelectorSegmentat::activat);
        // The key goes straight to the widget, so the picker needs neither showing nor window
        // focus.
        QTest::keyClick(&s, Qt::Key(tecla));
        QCOMPARE(s.triat(), esperat);
        // A key that leaves the choice where it was must stay silent: "dia" to "setmana" expects
        // one signal, "any" to "any" none.
        QCOMPARE(activats.size(), esperat != inicial ? 1 : 0);
    }

    // A choice made by the program is announced as a change, never as the
    // user's; a tag the list lacks shows no segment chosen and survives new
    // segments until one has it.
    void triatPelPrograma()
    {
        SelectorSegmentat s(nullptr, periodes(), QStringLiteral("dia"));
        QSignalSpy activats(&s, &SelectorSegmentat::activat);
        QSignalSpy canvis(&s, &SelectorSegmentat::triatCanviat);
        s.setTriat(QStringLiteral("mes"));
        // Setting the same tag again is no change, so the count below stays at 1.
        s.setTriat(QStringLiteral("mes"));
        QCOMPARE(canvis.size(), 1);
        QCOMPARE(activats.size(), 0);
        QCOMPARE(s.indexTriat(), 2);

        s.setTriat(QStringLiteral("2019"));
        QCOMPARE(s.indexTriat(), -1);
        // The tag kept from before now matches the first new segment, so the index goes from -1 to
        // 0 without another setTriat, and still without activat.
        s.setSegments({{QStringLiteral("2019"), QStringLiteral("2019")},
            {QStringLiteral("2020"), QStringLiteral("2020")}});
        QCOMPARE(s.indexTriat(), 0);
        QCOMPARE(s.triat(), QStringLiteral("2019"));
        QCOMPARE(activats.size(), 0);
    }

    // Natural size: segments side by side, each wide enough for its title,
    // the whole as wide as its segments; the large size taller; the picker
    // never stretches.
    void mida_data()
    {
        QTest::addColumn<int>("mida");
        QTest::newRow("normal") << int(SelectorSegmentat::Mida::normal);
        QTest::newRow("large") << int(SelectorSegmentat::Mida::gran);
    }
    void mida()
    {
        QFETCH(int, mida);
        const auto m = SelectorSegmentat::Mida(mida);
        // Adds the two extremes to the four periods: a long title at index 4 and a single
        // character at index 5.
        const auto segments = periodes()
            + QList<SelectorSegmentat::Segment>{
                {QStringLiteral("Resultats trimestrals 12"), QStringLiteral("r")},
                {QStringLiteral("1"), QStringLiteral("u")}};
        SelectorSegmentat s(nullptr, segments, QStringLiteral("dia"), m);
        QCOMPARE(s.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        // Text is measured in the font size expected for each picker size, 14 for the large and 13
        // for the normal.
        const QFontMetrics fm(EstilKit::lletra(nullptr, m == SelectorSegmentat::Mida::gran ? 14 : 13));
        // Holds the right edge of the previous segment. Each segment must start exactly there,
        // which rules out gaps and overlaps, and the last value is the total width.
        double x = 0;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const QRectF r = s.rectSegment(i);
            QCOMPARE(r.left(), x);
            QVERIFY2(r.width() >= fm.horizontalAdvance(segments.at(i).titol) + 8,
                qPrintable(segments.at(i).titol));
            x = r.right();
        }
        QVERIFY(s.rectSegment(5).width() >= fm.height()); // a one-letter title still makes a target
        QVERIFY(s.rectSegment(4).width() > s.rectSegment(0).width());
        // Segment edges can be fractional while the hint is whole pixels, so it rounds up: a total
        // of 301.2 needs 302.
        QCOMPARE(s.sizeHint().width(), int(std::ceil(x)));
        // Same segments with the size argument left out, as the baseline for the height. The
        // comparison allows equality, so the normal row passes too.
        SelectorSegmentat normal(nullptr, segments, QStringLiteral("dia"));
        QVERIFY(s.sizeHint().height() >= normal.sizeHint().height());
        QCOMPARE(SelectorSegmentat(nullptr, {}, {}).sizeHint().width(), 0);
    }

    // The segment painted as chosen is the chosen one, after a click too.
    void pintat()
    {
        SelectorSegmentat s(nullptr, periodes(), QStringLiteral("setmana"));
        s.resize(s.sizeHint());
        // Grabs the widget afresh on each call, so the colour reflects the current choice. The
        // sample sits 5 pixels in from the segment's left edge, away from the centre where a
        // title's glyphs could be hit.
        const auto fons = [&](int i) {
            const QImage img = s.grab().toImage();
            const QRectF r = s.rectSegment(i);
            return img.pixelColor(QPoint(int(r.left()) + 5, int(r.center().y())));
        };
        QVERIFY(semblant(fons(1), EstilKit::accent()));
        // Without this check, a picker painted entirely in the accent colour would pass.
        QVERIFY(!semblant(fons(2), EstilKit::accent()));
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QTest::mouseClick(&s, Qt::LeftButton, {}, s.rectSegment(2).center().toPoint());
        QVERIFY(semblant(fons(2), EstilKit::accent()));
        // The previous segment must lose the accent as well, or two segments would look chosen
        // after the click.
        QVERIFY(!semblant(fons(1), EstilKit::accent()));
    }
};

QTEST_MAIN(TestSelectorSegmentat)
#include "tst_selectorsegmentat.moc"
