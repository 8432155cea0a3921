#include "Fonaments/Idioma.h"
#include "Kit/FranjaSenseConnexio.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

class TestFranja : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textIColor_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("text");
        QTest::newRow("angles") << "en"
                                << "No connection: what you see is the last copy.";
        QTest::newRow("catala") << "ca"
                                << "Sense connexió: el que veus és l'última còpia.";
    }
    void textIColor()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, text);
        Idioma::setCodi(idioma);
        FranjaSenseConnexio franja;
        franja.resize(600, franja.sizeHint().height());
        const auto etiquetes = franja.findChildren<QLabel *>();
        QCOMPARE(etiquetes.size(), 1);
        QCOMPARE(etiquetes.first()->text(), text);
        QCOMPARE(etiquetes.first()->textFormat(), Qt::PlainText);
        QCOMPARE(franja.accessibleName(), text);
        // the corner shows the orange tint over the window
        const QImage imatge = franja.grab().toImage();
        const QColor c = imatge.pixelColor(1, 1);
        QVERIFY2(c.red() > c.blue(), qPrintable(c.name(QColor::HexArgb)));
    }
};

QTEST_MAIN(TestFranja)
#include "tst_franjasenseconnexio.moc"
