// The keyboard monitor and the small platform helpers.

#include "Kit/AjudesPlataforma.h"
#include "Kit/MonitorTeclat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TestMonitorTeclat : public QObject {
    Q_OBJECT

    struct Finestra {
        QWidget finestra;
        QLineEdit *camp;
        QWidget *vista;
        QList<int> vistes; // keys the monitor was asked about
        MonitorTeclat *monitor;

        Finestra()
        {
            auto *capa = new QVBoxLayout(&finestra);
            camp = new QLineEdit(&finestra);
            vista = new QWidget(&finestra);
            capa->addWidget(camp);
            capa->addWidget(vista);
            // Consumes "a", lets everything else through.
            monitor = monitorTeclat(vista, [this](QKeyEvent *e) {
                vistes.append(e->key());
                return e->key() == Qt::Key_A;
            });
            finestra.show();
            camp->setFocus();
        }
        void prem(Qt::Key tecla) { QTest::keyClick(finestra.windowHandle(), tecla); }
    };

private Q_SLOTS:
    void consumeixIDeixaPassar()
    {
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.finestra));
        QVERIFY(f.monitor->installat());
        f.prem(Qt::Key_A);
        f.prem(Qt::Key_B);
        QCOMPARE(f.camp->text(), QStringLiteral("b"));
        // Each press asked once, though the window passes it on to the field.
        QCOMPARE(f.vistes, (QList<int>{Qt::Key_A, Qt::Key_B}));
    }

    void vistaDesactivada()
    {
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.finestra));
        f.vista->setEnabled(false);
        f.prem(Qt::Key_A);
        QCOMPARE(f.camp->text(), QStringLiteral("a"));
        QVERIFY(f.vistes.isEmpty());
        QVERIFY(f.monitor->installat());
        f.vista->setEnabled(true);
        f.prem(Qt::Key_A);
        QCOMPARE(f.camp->text(), QStringLiteral("a"));
    }

    void vistaAmagada()
    {
        Finestra f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.finestra));
        f.vista->hide();
        QVERIFY(!f.monitor->installat());
        f.prem(Qt::Key_A);
        QCOMPARE(f.camp->text(), QStringLiteral("a"));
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
