#include "Figures/ImatgesEscalades.h"

#include <QTest>

class TestImatgesEscalades : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The kept copy: at the size asked, without alpha when every pixel is
    // opaque whatever the source's format, premultiplied otherwise.
    void copia_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("alfa");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<int>("esperat");
        QTest::newRow("opaca amb canal alfa")
            << int(QImage::Format_ARGB32) << 255 << QSize(320, 160) << int(QImage::Format_RGB32);
        QTest::newRow("sense canal alfa")
            << int(QImage::Format_RGB888) << 255 << QSize(640, 320) << int(QImage::Format_RGB32);
        QTest::newRow("translúcida") << int(QImage::Format_ARGB32) << 128 << QSize(320, 160)
                                     << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("mateixa mida") << int(QImage::Format_ARGB32) << 10 << QSize(200, 100)
                                      << int(QImage::Format_ARGB32_Premultiplied);
    }
    void copia()
    {
        QFETCH(int, format);
        QFETCH(int, alfa);
        QFETCH(QSize, pixels);
        QFETCH(int, esperat);
        QImage font(200, 100, QImage::Format(format));
        font.fill(QColor(200, 40, 40));
        if (alfa != 255)
            font.setPixelColor(3, 3, QColor(200, 40, 40, alfa));
        font.setDevicePixelRatio(2);
        ImatgesEscalades c;
        const QImage r = c.escalada(font, pixels);
        QCOMPARE(r.size(), pixels);
        QCOMPARE(int(r.format()), esperat);
        QCOMPARE(r.devicePixelRatio(), 1.0);
        QCOMPARE(r.pixelColor(pixels.width() / 2, pixels.height() / 2).rgb(), QColor(200, 40, 40).rgb());
    }

    // A pan asks the same size again: the kept copy, not a new scaling. A
    // zoom asks another size; a picture changed since gets a copy of its own.
    void guarda()
    {
        ImatgesEscalades c;
        QImage font(2000, 1000, QImage::Format_RGB32);
        font.fill(Qt::red);
        const QImage a = c.escalada(font, QSize(320, 160));
        const QImage b = c.escalada(font, QSize(320, 160));
        QCOMPARE(a.cacheKey(), b.cacheKey());
        QCOMPARE(c.mida(), 1);
        QVERIFY(c.escalada(font, QSize(321, 160)).cacheKey() != a.cacheKey());
        QCOMPARE(c.mida(), 2);
        font.fill(Qt::blue);
        QCOMPARE(c.escalada(font, QSize(320, 160)).pixelColor(10, 10), QColor(Qt::blue));
    }

    // Nothing to scale gives nothing; a copy too large for the cache is
    // still given, only not kept, and older copies make room for new ones.
    void limits()
    {
        ImatgesEscalades c(100 * 100 * 4);
        QImage font(400, 400, QImage::Format_RGB32);
        font.fill(Qt::green);
        QVERIFY(c.escalada(QImage(), QSize(10, 10)).isNull());
        QVERIFY(c.escalada(font, QSize(0, 10)).isNull());
        QVERIFY(c.escalada(font, QSize(10, -1)).isNull());
        QCOMPARE(c.escalada(font, QSize(101, 100)).size(), QSize(101, 100));
        QCOMPARE(c.mida(), 0);
        c.escalada(font, QSize(100, 60));
        c.escalada(font, QSize(100, 60));
        QCOMPARE(c.mida(), 1);
        c.escalada(font, QSize(100, 50));
        QCOMPARE(c.mida(), 1);
    }
};

QTEST_GUILESS_MAIN(TestImatgesEscalades)
#include "tst_imatgesescalades.moc"
