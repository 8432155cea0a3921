// The collapsible group: the title line opens and closes it by pointer and
// keyboard, the content shows only while open, and a closed group takes no
// more room than its title line, even where a layout offers more.

#include "Kit/GrupPlegable.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A content of a known height.
QWidget *contingut(int alt)
{
    auto *w = new QWidget();
    w->setFixedHeight(alt);
    w->setMinimumWidth(50);
    return w;
}

} // namespace

class TestGrupPlegable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commuta_data()
    {
        QTest::addColumn<bool>("obert");
        QTest::addColumn<QString>("accio");
        QTest::addColumn<bool>("esperat");
        QTest::newRow("click opens") << false << "click" << true;
        QTest::newRow("click closes") << true << "click" << false;
        QTest::newRow("space") << false << "space" << true;
        QTest::newRow("return") << true << "return" << false;
        QTest::newRow("right opens") << false << "right" << true;
        QTest::newRow("right keeps open") << true << "right" << true;
        QTest::newRow("left closes") << true << "left" << false;
        QTest::newRow("release off the title") << false << "off" << false;
        QTest::newRow("other key") << false << "x" << false;
    }
    void commuta()
    {
        QFETCH(bool, obert);
        QFETCH(QString, accio);
        QFETCH(bool, esperat);
        GrupPlegable g(nullptr, QStringLiteral("Correu de contacte"), contingut(60), obert);
        g.resize(300, g.sizeHint().height());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy canvis(&g, &GrupPlegable::obertCanviat);
        QWidget *cap = g.capcalera();
        const QPoint mig = cap->rect().center();
        if (accio == QLatin1String("click"))
            QTest::mouseClick(cap, Qt::LeftButton, {}, mig);
        else if (accio == QLatin1String("off")) {
            QTest::mousePress(cap, Qt::LeftButton, {}, mig);
            QTest::mouseRelease(cap, Qt::LeftButton, {}, QPoint(mig.x(), cap->height() + 30));
        } else {
            const Qt::Key k = accio == QLatin1String("space") ? Qt::Key_Space
                : accio == QLatin1String("return")            ? Qt::Key_Return
                : accio == QLatin1String("right")             ? Qt::Key_Right
                : accio == QLatin1String("left")              ? Qt::Key_Left
                                                              : Qt::Key_X;
            QTest::keyClick(cap, k);
        }
        QCOMPARE(g.obert(), esperat);
        QCOMPARE(g.contingut()->isVisibleTo(&g), esperat);
        QCOMPARE(canvis.size(), esperat != obert ? 1 : 0);
    }

    // Closed: the title line alone; open: the title, the gap and the content.
    void mida()
    {
        GrupPlegable g(nullptr, QStringLiteral("Detalls"), contingut(60), false, 8);
        const int cap = g.capcalera()->sizeHint().height();
        QCOMPARE(g.sizeHint().height(), cap);
        g.setObert(true);
        QCOMPARE(g.sizeHint().height(), cap + 8 + 60);
        g.setObert(false);
        QCOMPARE(g.sizeHint().height(), cap);

        GrupPlegable buit(nullptr, QStringLiteral("Sense contingut"), nullptr, false);
        buit.commuta();
        QVERIFY(buit.obert());
        QCOMPARE(buit.sizeHint().height(), buit.capcalera()->sizeHint().height());
    }

    // In a column taller than it needs, a closed group keeps to its title
    // line and the next widget follows right under it.
    void enUnaColumna()
    {
        QWidget pare;
        auto *l = new QVBoxLayout(&pare);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto *g = new GrupPlegable(nullptr, QStringLiteral("Detalls"), contingut(60), false);
        auto *seguent = new QWidget();
        seguent->setMinimumHeight(10);
        seguent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        l->addWidget(g);
        l->addWidget(seguent);
        pare.resize(300, 500);
        pare.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pare));
        const int cap = g->capcalera()->sizeHint().height();
        QCOMPARE(g->height(), cap);
        QCOMPARE(seguent->y(), cap);
        g->setObert(true);
        QTRY_COMPARE(seguent->y(), cap + 8 + 60);
        QCOMPARE(g->contingut()->geometry().top(), cap + 8);
    }
};

QTEST_MAIN(TestGrupPlegable)
#include "tst_grupplegable.moc"
