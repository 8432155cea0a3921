// Every symbol name of the screen registry has a drawing, drawn in the
// colour asked for.

#include "Closca/RegistrePantalles.h"
#include "Kit/IconesSimbol.h"

#include <QImage>
#include <QTest>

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
        QTest::newRow("unknown") << "star.fill";
        QTest::newRow("path") << "../aplicacio/quorvel";
    }
    void desconegut()
    {
        QFETCH(QString, simbol);
        QVERIFY(!teIconaSimbol(simbol));
        QVERIFY(iconaSimbol(simbol, Qt::white).isNull());
    }

    // The strokes take the colour given, nothing else.
    void color()
    {
        const QColor vermell(0xe5, 0x48, 0x4d);
        const QImage img = iconaSimbol(QStringLiteral("percent"), vermell, 24).pixmap(24, 24).toImage();
        int pintats = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() < 250)
                    continue;
                ++pintats;
                QCOMPARE(c.rgb(), vermell.rgb());
            }
        QVERIFY(pintats > 10);
    }
};

QTEST_MAIN(TestIconesSimbol)
#include "tst_iconessimbol.moc"
