// The adaptive grid: how many columns a width holds, and where the children
// land: equal columns filled row by row, rows as high as their highest
// child, narrow children placed by the alignment, hidden ones skipped, and
// a new width re-flowing the grid and its height.

#include "Kit/GraellaAdaptable.h"

#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A card that fills its cell sideways, of a given height.
QWidget *targeta(int alt, QSizePolicy::Policy vertical = QSizePolicy::Fixed)
{
    auto *w = new QWidget();
    w->setSizePolicy(QSizePolicy::Preferred, vertical);
    w->setMinimumHeight(alt);
    w->setMaximumHeight(vertical == QSizePolicy::Fixed ? alt : QWIDGETSIZE_MAX);
    return w;
}

} // namespace

class TestGraellaAdaptable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnes_data()
    {
        QTest::addColumn<double>("ample");
        QTest::addColumn<double>("minim");
        QTest::addColumn<double>("espai");
        QTest::addColumn<int>("esperat");
        // Cash tiles: at least 190 wide, 8 apart.
        QTest::newRow("zero") << 0.0 << 190.0 << 8.0 << 1;
        QTest::newRow("narrower than one") << 120.0 << 190.0 << 8.0 << 1;
        QTest::newRow("one exactly") << 190.0 << 190.0 << 8.0 << 1;
        QTest::newRow("one short of two") << 387.0 << 190.0 << 8.0 << 1;
        QTest::newRow("two exactly") << 388.0 << 190.0 << 8.0 << 2;
        QTest::newRow("three exactly") << 586.0 << 190.0 << 8.0 << 3;
        QTest::newRow("three and a bit") << 700.0 << 190.0 << 8.0 << 3;
        // Fractional sizes that sum exactly must not lose a column.
        QTest::newRow("fractional exact") << 3 * 0.1 + 2 * 0.2 << 0.1 << 0.2 << 3;
        QTest::newRow("no spacing") << 900.0 << 300.0 << 0.0 << 3;
        QTest::newRow("negative spacing") << 900.0 << 300.0 << -50.0 << 3;
        QTest::newRow("negative width") << -40.0 << 190.0 << 8.0 << 1;
        QTest::newRow("zero minimum") << 900.0 << 0.0 << 8.0 << 1;
        QTest::newRow("nan width") << qQNaN() << 190.0 << 8.0 << 1;
        QTest::newRow("infinite width") << qInf() << 190.0 << 8.0 << 1;
        QTest::newRow("nan minimum") << 900.0 << qQNaN() << 8.0 << 1;
    }
    void columnes()
    {
        QFETCH(double, ample);
        QFETCH(double, minim);
        QFETCH(double, espai);
        QFETCH(int, esperat);
        QCOMPARE(GraellaAdaptable::columnes(ample, minim, espai), esperat);
    }

    // Five cards in 620 points with at least 200 per column and 10 apart:
    // three columns of 200, rows of the tallest card plus 12 between.
    void disposicio()
    {
        QWidget w;
        auto *g = new GraellaAdaptable(200, 10, 12, Qt::AlignLeft | Qt::AlignTop, &w);
        const QList<int> alts{40, 70, 50, 30, 30};
        QList<QWidget *> cards;
        for (int a : alts) {
            cards << targeta(a);
            g->addWidget(cards.last());
        }
        w.resize(620, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(g->columnesAra(), 3);
        const QList<QRect> esperat{QRect(0, 0, 200, 40), QRect(210, 0, 200, 70), QRect(420, 0, 200, 50),
            QRect(0, 82, 200, 30), QRect(210, 82, 200, 30)};
        for (int i = 0; i < cards.size(); ++i)
            QCOMPARE(cards.at(i)->geometry(), esperat.at(i));
        QCOMPARE(g->heightForWidth(620), 82 + 30);

        // Narrower: two columns, three rows; the height follows.
        w.resize(430, 400);
        QTRY_COMPARE(g->columnesAra(), 2);
        QCOMPARE(cards.at(2)->geometry(), QRect(0, 82, 210, 50));
        QCOMPARE(cards.at(4)->geometry(), QRect(0, 82 + 50 + 12, 210, 30));
        QCOMPARE(g->heightForWidth(430), 82 + 50 + 12 + 30);

        // A hidden card leaves no hole.
        cards.at(0)->hide();
        QTRY_COMPARE(cards.at(1)->geometry(), QRect(0, 0, 210, 70));
    }

    // Children that may not grow keep their width and sit by the
    // alignment; children that expand vertically fill the row.
    void alineacio_data()
    {
        QTest::addColumn<int>("alineacio");
        QTest::addColumn<QRect>("fixa");
        QTest::addColumn<QRect>("alta");
        QTest::newRow("top left") << int(Qt::AlignLeft | Qt::AlignTop) << QRect(0, 0, 80, 20)
                                  << QRect(210, 0, 200, 60);
        QTest::newRow("centred") << int(Qt::AlignHCenter | Qt::AlignVCenter) << QRect(60, 20, 80, 20)
                                 << QRect(210, 0, 200, 60);
        QTest::newRow("bottom right")
            << int(Qt::AlignRight | Qt::AlignBottom) << QRect(120, 40, 80, 20) << QRect(210, 0, 200, 60);
    }
    void alineacio()
    {
        QFETCH(int, alineacio);
        QFETCH(QRect, fixa);
        QFETCH(QRect, alta);
        QWidget w;
        auto *g = new GraellaAdaptable(200, 10, 10, Qt::Alignment(alineacio), &w);
        auto *petita = new QWidget();
        petita->setFixedSize(80, 20);
        auto *alta60 = targeta(60);
        g->addWidget(petita);
        g->addWidget(alta60);
        w.resize(620, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(petita->geometry(), fixa);
        QCOMPARE(alta60->geometry(), alta);
    }

    void ompleLaFila()
    {
        QWidget w;
        auto *g = new GraellaAdaptable(200, 10, 10, Qt::AlignLeft | Qt::AlignTop, &w);
        auto *estirada = targeta(20, QSizePolicy::Expanding);
        auto *alta = targeta(90);
        g->addWidget(estirada);
        g->addWidget(alta);
        w.resize(410, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(estirada->geometry(), QRect(0, 0, 200, 90));
    }

    // A grid in a column gets its height for the width it is given.
    void alcadaEnUnaColumna()
    {
        QWidget pare;
        auto *l = new QVBoxLayout(&pare);
        l->setContentsMargins(0, 0, 0, 0);
        auto *graella = new QWidget();
        auto *g = new GraellaAdaptable(150, 10, 10, Qt::AlignLeft | Qt::AlignTop, graella);
        for (int i = 0; i < 6; ++i)
            g->addWidget(targeta(30));
        l->addWidget(graella);
        l->addStretch(1);
        pare.resize(480, 600); // three columns: two rows
        pare.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pare));
        QCOMPARE(graella->height(), 70);
        pare.resize(320, 600); // two columns: three rows
        QTRY_COMPARE(graella->height(), 110);
    }
};

QTEST_MAIN(TestGraellaAdaptable)
#include "tst_graellaadaptable.moc"
