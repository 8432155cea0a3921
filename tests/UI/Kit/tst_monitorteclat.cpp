// The keyboard monitor and the small platform helpers.

#include "Comu/ComptaTecles.h"
#include "Kit/AjudesPlataforma.h"
#include "Kit/MonitorTeclat.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TestMonitorTeclat : public QObject {
    Q_OBJECT

    struct Finestra {
        ComptaTecles alBoto; // presses that reached the button
        QWidget finestra;
        QLineEdit *camp;
        QPushButton *boto;
        QWidget *vista;
        QList<int> vistes; // keys the monitor was asked about
        QList<QWidget *> destins; // the widget each was bound for
        MonitorTeclat *monitor;

        Finestra()
        {
            auto *capa = new QVBoxLayout(&finestra);
            camp = new QLineEdit(&finestra);
            boto = new QPushButton(QStringLiteral("b"), &finestra);
            vista = new QWidget(&finestra);
            capa->addWidget(camp);
            capa->addWidget(boto);
            capa->addWidget(vista);
            // Consumes "a", lets everything else through.
            monitor = monitorTeclat(vista, [this](QKeyEvent *e, QWidget *desti) {
                vistes.append(e->key());
                destins.append(desti);
                return e->key() == Qt::Key_A;
            });
            boto->installEventFilter(&alBoto);
            finestra.show();
            boto->setFocus();
        }
        void prem(Qt::Key tecla) { QTest::keyClick(finestra.windowHandle(), tecla); }
    };

private Q_SLOTS:
    // The handler is asked once per press, with the widget the press is
    // bound for, and what it consumes reaches no widget; presses bound for a
    // text field go to the field without asking it.
    void consumeixIDeixaPassar_data()
    {
        QTest::addColumn<bool>("alCamp");
        QTest::addColumn<QList<int>>("preguntades");
        QTest::addColumn<int>("alBoto");
        QTest::addColumn<QString>("text");
        QTest::newRow("focus al botó") << false << QList<int>{Qt::Key_A, Qt::Key_B} << 1 << QString();
        QTest::newRow("focus al camp") << true << QList<int>{} << 0 << QStringLiteral("ab");
    }
    void consumeixIDeixaPassar()
    {
        QFETCH(bool, alCamp);
        QFETCH(QList<int>, preguntades);
        QFETCH(int, alBoto);
        QFETCH(QString, text);
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.finestra));
        QVERIFY(f.monitor->installat());
        if (alCamp)
            f.camp->setFocus();
        f.prem(Qt::Key_A);
        f.prem(Qt::Key_B);
        QCOMPARE(f.vistes, preguntades);
        QCOMPARE(f.alBoto.n, alBoto);
        QCOMPARE(f.camp->text(), text);
        for (QWidget *d : std::as_const(f.destins))
            QCOMPARE(d, f.boto);
    }

    // Each window's presses name that window's widget, so that a view of one
    // window can leave alone what is typed in another or in a dialog.
    void destiDeCadaFinestra()
    {
        Finestra f, g;
        QDialog dialeg(&f.finestra);
        auto *boto = new QPushButton(QStringLiteral("d"), &dialeg);
        dialeg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.finestra));
        QVERIFY(QTest::qWaitForWindowExposed(&g.finestra));
        QVERIFY(QTest::qWaitForWindowExposed(&dialeg));
        boto->setFocus();
        QTest::keyClick(dialeg.windowHandle(), Qt::Key_B);
        f.prem(Qt::Key_B);
        g.prem(Qt::Key_B);
        const QList<QWidget *> esperats{boto, f.boto, g.boto};
        QCOMPARE(f.destins, esperats);
        QCOMPARE(g.destins, esperats);
        QCOMPARE(destiTecla(nullptr), nullptr);
    }

    void vistaDesactivada()
    {
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.finestra));
        f.vista->setEnabled(false);
        f.prem(Qt::Key_A);
        QCOMPARE(f.alBoto.n, 1);
        QVERIFY(f.vistes.isEmpty());
        QVERIFY(f.monitor->installat());
        f.vista->setEnabled(true);
        f.prem(Qt::Key_A);
        QCOMPARE(f.alBoto.n, 1);
    }

    void vistaAmagada()
    {
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.finestra));
        f.vista->hide();
        QVERIFY(!f.monitor->installat());
        f.prem(Qt::Key_A);
        QCOMPARE(f.alBoto.n, 1);
        QVERIFY(f.vistes.isEmpty());
        f.vista->show();
        QVERIFY(f.monitor->installat());
    }

    void midaEnPixels()
    {
        QImage img(100, 50, QImage::Format_ARGB32);
        img.fill(Qt::red);
        img.setDevicePixelRatio(2); // shown at 50 by 25
        QCOMPARE(::midaEnPixels(img), std::optional<QSize>(QSize(100, 50)));
        QCOMPARE(::midaEnPixels(QImage()), std::optional<QSize>());
    }

    void imatgeIPng()
    {
        QImage img(100, 50, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        const auto r = ::imatgeIPng(img, QSizeF(50, 25));
        QVERIFY(r);
        QVERIFY(r->second.startsWith("\x89PNG"));
        QCOMPARE(r->first.deviceIndependentSize(), QSizeF(50, 25));
        QCOMPARE(QImage::fromData(r->second).size(), QSize(100, 50));
        QVERIFY(!::imatgeIPng(QImage(), QSizeF(1, 1)));
    }

    void alCanviar()
    {
        QList<int> vistos;
        AlCanviar<int> observador(1, [&](const int &v) { vistos.append(v); });
        observador.valor(1);
        observador.valor(2);
        observador.valor(2);
        observador.valor(3);
        QCOMPARE(vistos, (QList<int>{2, 3}));
    }

    void cursorInvisible()
    {
        const QCursor &c = ::cursorInvisible();
        QCOMPARE(c.hotSpot(), QPoint(0, 0));
        QCOMPARE(c.pixmap().size(), QSize(1, 1));
        QCOMPARE(c.pixmap().toImage().pixelColor(0, 0).alpha(), 0);
    }
};

QTEST_MAIN(TestMonitorTeclat)
#include "tst_monitorteclat.moc"
