// Every symbol name of the screen registry has a drawing, drawn in the
// colour asked for.

#include "Closca/RegistrePantalles.h"
#include "Kit/IconesSimbol.h"

#include <QImage>
#include <QTest>

#include <cstdlib>

class TestIconesSimbol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registreComplet()
    {
        for (const auto &g : grupsPantalles())
            for (const auto &p : g.pantalles) {
                QVERIFY2(teIconaSimbol(p.simbol), qPrintable(p.simbol));
                QVERIFY(!iconaSimbol(p.simbol, Qt::white).isNull());
            }
    }

    void desconegut_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "star.half";
        QTest::newRow("path") << "../aplicacio/quorvel";
    }
    void desconegut()
    {
        QFETCH(QString, simbol);
        QVERIFY(!teIconaSimbol(simbol));
        QVERIFY(iconaSimbol(simbol, Qt::white).isNull());
    }

    // The strokes take the colour given, nothing else.
    void color_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::newRow("percent") << "percent";
        QTest::newRow("pin") << "pin";
        QTest::newRow("pin.fill") << "pin.fill";
        QTest::newRow("star") << "star";
        QTest::newRow("star.fill") << "star.fill";
    }
    void color()
    {
        QFETCH(QString, simbol);
        const QColor vermell(0xe5, 0x48, 0x4d);
        QVERIFY(teIconaSimbol(simbol));
        const QImage img = iconaSimbol(simbol, vermell, 24).pixmap(24, 24).toImage();
        QVERIFY(pintats(img, vermell) > 10);
    }

    // A filled symbol covers clearly more than its outline: the pinned view
    // and the followed row must read at a glance.
    void plens_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::newRow("pin") << "pin";
        QTest::newRow("star") << "star";
    }
    void plens()
    {
        QFETCH(QString, simbol);
        const QImage buit = iconaSimbol(simbol, Qt::white, 24).pixmap(24, 24).toImage();
        const QImage ple
            = iconaSimbol(simbol + QStringLiteral(".fill"), Qt::white, 24).pixmap(24, 24).toImage();
        QVERIFY2(pintats(ple, Qt::white) > pintats(buit, Qt::white) * 3 / 2,
            qPrintable(QStringLiteral("%1 / %2").arg(pintats(ple, Qt::white)).arg(pintats(buit, Qt::white))));
    }

private:
    // Opaque pixels, each of which must be of `color` (within the rounding
    // of a stroke blended over its own fill; edge pixels are left out).
    static int pintats(const QImage &img, const QColor &color)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() < 255)
                    continue;
                ++n;
                if (std::abs(c.red() - color.red()) > 2 || std::abs(c.green() - color.green()) > 2
                    || std::abs(c.blue() - color.blue()) > 2)
                    return -1;
            }
        return n;
    }
};

QTEST_MAIN(TestIconesSimbol)
#include "tst_iconessimbol.moc"
