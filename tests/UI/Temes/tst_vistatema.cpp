// The theme preview, pixel by pixel: every colour in its place.

#include "Temes/VistaTema.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Eleven colours that cannot be mistaken for one another.
TemaColors colors()
{
    return {QStringLiteral("#000080"), QStringLiteral("#404040"), QStringLiteral("#00ff00"),
        QStringLiteral("#ff0000"), QStringLiteral("#ffffff"), QStringLiteral("#ffff00"),
        QStringLiteral("#00ffff"), QStringLiteral("#008000"), QStringLiteral("#800000"),
        QStringLiteral("#ff00ff"), QStringLiteral("#ff8000")};
}

QImage dibuix(const TemaColors &c, QSize mida = {340, 220})
{
    QImage img(mida, QImage::Format_RGB32);
    img.fill(QColor(0x12, 0x34, 0x56));
    QPainter p(&img);
    VistaTema::dibuixa(p, VistaTema::rectangleMostra(QRectF(QPointF(0, 0), QSizeF(mida))), c);
    return img;
}

QRgb rgb(const char *codi)
{
    return QColor(QString::fromLatin1(codi)).rgb();
}

// Whether one of the pixels of a rectangle has the colour.
bool algun(const QImage &img, QRect r, QRgb color)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) == color)
                return true;
    return false;
}

} // namespace

class TestVistaTema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cadaColorAlSeuLloc_data()
    {
        QTest::addColumn<QPoint>("punt");
        QTest::addColumn<QString>("codi");
        QTest::newRow("fons") << QPoint(320, 5) << "#000080";
        QTest::newRow("separador") << QPoint(320, 168) << "#ffff00";
        QTest::newRow("cos vela 1, puja") << QPoint(6, 115) << "#00ff00";
        QTest::newRow("vora vela 1") << QPoint(3, 115) << "#008000";
        QTest::newRow("metxa vela 1") << QPoint(6, 104) << "#ff00ff";
        QTest::newRow("cos vela 3, baixa") << QPoint(31, 95) << "#ff0000";
        QTest::newRow("metxa vela 3") << QPoint(31, 105) << "#ff8000";
        QTest::newRow("creuat vertical") << QPoint(206, 1) << "#00ffff";
        QTest::newRow("creuat horitzontal") << QPoint(1, 87) << "#00ffff";
        QTest::newRow("sota la barra de volum") << QPoint(43, 216) << "#000080";
    }
    void cadaColorAlSeuLloc()
    {
        QFETCH(QPoint, punt);
        QFETCH(QString, codi);
        QCOMPARE(QColor(dibuix(colors()).pixel(punt)), QColor(codi));
    }

    void reixaIEtiquetes()
    {
        const QImage img = dibuix(colors());
        // The row of price 114 lies at 94.6, the first column at 37.5.
        QVERIFY(algun(img, QRect(250, 94, 1, 2), rgb("#404040")));
        QVERIFY(algun(img, QRect(37, 5, 2, 1), rgb("#404040")));
        // Price labels are written in the text colour right of x 306.
        QVERIFY(algun(img, QRect(306, 86, 34, 18), rgb("#ffffff")));
        QVERIFY(!algun(img, QRect(300, 0, 5, 160), rgb("#ffffff")));
    }

    void barraDeVolumMigTransparent()
    {
        // Candle 4 falls and spans 7: its bar, 31.1 high, ends at 214.
        const QImage img = dibuix(colors());
        const QColor c = img.pixel(43, 200);
        QVERIFY(qAbs(c.red() - 128) <= 2);
        QCOMPARE(c.green(), 0);
        QVERIFY(qAbs(c.blue() - 64) <= 2);
        QCOMPARE(QColor(img.pixel(43, 184)).rgb(), c.rgb());
        QCOMPARE(QColor(img.pixel(43, 181)).rgb(), rgb("#000080"));
    }

    void illegiblesEnNegre()
    {
        TemaColors c = colors();
        c.creuat = QStringLiteral("cap");
        c.fons = QStringLiteral("#12345");
        const QImage img = dibuix(c);
        QCOMPARE(img.pixel(206, 1), rgb("#000000"));
        QCOMPARE(img.pixel(320, 5), rgb("#000000"));
    }

    void pujaIBaixaIguals()
    {
        TemaColors c = colors();
        c.baixa = c.puja;
        c.vora_baixa = c.vora_puja;
        c.metxa_baixa = c.metxa_puja;
        const QImage img = dibuix(c);
        QCOMPARE(img.pixel(31, 95), rgb("#00ff00"));
        QCOMPARE(img.pixel(31, 105), rgb("#ff00ff"));
    }

    void proporcions_data()
    {
        QTest::addColumn<QSize>("espai");
        QTest::addColumn<QRectF>("mostra");
        QTest::newRow("exacte") << QSize(340, 220) << QRectF(0, 0, 340, 220);
        QTest::newRow("mes ample") << QSize(680, 220) << QRectF(170, 0, 340, 220);
        QTest::newRow("mes estret") << QSize(170, 220) << QRectF(0, 55, 170, 110);
    }
    void proporcions()
    {
        QFETCH(QSize, espai);
        QFETCH(QRectF, mostra);
        QCOMPARE(VistaTema::rectangleMostra(QRectF(QPointF(0, 0), QSizeF(espai))), mostra);
        // Outside the sample the widget's own background shows.
        const QImage img = dibuix(colors(), espai);
        const QPoint fora = espai.width() > 340 ? QPoint(100, 110) : QPoint(85, 20);
        if (espai != QSize(340, 220))
            QCOMPARE(img.pixel(fora), QColor(0x12, 0x34, 0x56).rgb());
    }

    void widgetDibuixaLaMostra()
    {
        VistaTema v(colors());
        v.resize(340, 220);
        const QImage img = v.grab().toImage();
        QCOMPARE(img.pixel(320, 5), rgb("#000080"));
        QCOMPARE(img.pixel(6, 115), rgb("#00ff00"));
    }
};

QTEST_MAIN(TestVistaTema)
#include "tst_vistatema.moc"
