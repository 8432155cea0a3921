// Tool icons as pixels: the caller's colour only, a line weight that does
// not grow with the icon, the centred square of any frame, the question
// mark for a code without a drawing, and kept pictures that match a direct
// paint.

#include "Figures/IconaEina.h"
#include "Kit/IconesSimbol.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

QImage buida(QSize mida, qreal dpr)
{
    QImage img((QSizeF(mida) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    return img;
}

// The device pixels with any ink.
QRect tinta(const QImage &img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

class TestIconaEina : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A code without a drawing shows the question mark symbol, centred, at
    // the size of a 15-point glyph or the frame if that is smaller.
    void desconegut_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QSize>("mida");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRect>("quadrat"); // in points
        QTest::newRow("empty code") << QString() << QSize(40, 40) << 1.0 << QRect(12, 12, 16, 16);
        QTest::newRow("unknown, wide, 2x") << "no_such_tool" << QSize(32, 20) << 2.0 << QRect(8, 2, 16, 16);
        QTest::newRow("small frame") << "Tendencia" << QSize(10, 10) << 1.0 << QRect(0, 0, 10, 10);
    }
    void desconegut()
    {
        QFETCH(QString, codi);
        QFETCH(QSize, mida);
        QFETCH(qreal, dpr);
        QFETCH(QRect, quadrat);
        QVERIFY(!teIconaEina(codi));
        QVERIFY(teIconaSimbol(QStringLiteral("questionmark")));
        const QColor blau(0x29, 0x62, 0xff);
        const QImage img = iconaEina(codi, mida, blau, dpr).toImage();
        const QRect t = tinta(img);
        QVERIFY(!t.isEmpty());
        const QRect dins(quadrat.topLeft() * dpr, quadrat.size() * dpr);
        QVERIFY2(dins.contains(t),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(t.x()).arg(t.y()).arg(t.width()).arg(t.height())));
        // The symbol itself, drawn where the frame centres it.
        QImage ref = buida(mida, dpr);
        {
            QPainter p(&ref);
            const qreal s = std::min({qreal(mida.width()), qreal(mida.height()), qreal(15)});
            const QRectF q(
                QRectF(QPointF(0, 0), QSizeF(mida)).center() - QPointF(s / 2, s / 2), QSizeF(s, s));
            iconaSimbol(QStringLiteral("questionmark"), blau, 15).paint(&p, q.toAlignedRect());
        }
        QCOMPARE(img.convertToFormat(QImage::Format_ARGB32_Premultiplied), ref);
    }

    // In a wide or tall frame the icon fills the centred square; the line
    // stays 1.1 points wide at any size.
    void marc_data()
    {
        QTest::addColumn<QSize>("mida");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("32x20") << QSize(32, 20) << 1.0;
        QTest::newRow("20x32") << QSize(20, 32) << 1.0;
        QTest::newRow("32x20 at 2x") << QSize(32, 20) << 2.0;
        QTest::newRow("64x64") << QSize(64, 64) << 1.0;
        QTest::newRow("16x16 at 3x") << QSize(16, 16) << 3.0;
    }
    void marc()
    {
        QFETCH(QSize, mida);
        QFETCH(qreal, dpr);
        // A square from grid 2 to 14, with diagonals and inner lines.
        const QImage img = iconaEina(QStringLiteral("gann_caixa"), mida, Qt::black, dpr).toImage();
        QCOMPARE(img.size(), mida * dpr);
        const qreal s = std::min(mida.width(), mida.height());
        const qreal k = s / 16;
        const QPointF o((mida.width() - s) / 2, (mida.height() - s) / 2);
        const QRectF quadrat(o + QPointF(2 * k, 2 * k), QSizeF(12 * k, 12 * k));
        const QRectF esperat = quadrat.adjusted(-0.55, -0.55, 0.55, 0.55);
        const QRect t = tinta(img);
        const QRectF tPts(QPointF(t.topLeft()) / dpr, QSizeF(t.size()) / dpr);
        QVERIFY2(std::abs(tPts.left() - esperat.left()) <= 1 && std::abs(tPts.right() - esperat.right()) <= 1
                && std::abs(tPts.top() - esperat.top()) <= 1
                && std::abs(tPts.bottom() - esperat.bottom()) <= 1,
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(tPts.x())
                           .arg(tPts.y())
                           .arg(tPts.width())
                           .arg(tPts.height())));
        // Ink across the left side, half way down: 1.1 points of it.
        const int fila = int(quadrat.center().y() * dpr);
        const int vora = int(quadrat.left() * dpr);
        double suma = 0;
        for (int x = std::max(0, vora - int(3 * dpr)); x <= vora + int(3 * dpr); ++x)
            suma += qAlpha(img.pixel(x, fila)) / 255.0;
        QVERIFY2(std::abs(suma / dpr - 1.1) < 0.2, qPrintable(QString::number(suma / dpr)));
    }

    // Lines and solid parts take the caller's colour and nothing else.
    void color_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QColor>("color");
        QTest::newRow("lines, dark ink") << "tendencia" << QColor(0x13, 0x17, 0x22);
        QTest::newRow("lines, light ink") << "fib_espiral" << QColor(0xd1, 0xd4, 0xdc);
        QTest::newRow("solid pointer") << "cursor_fletxa" << QColor(0xe5, 0x48, 0x4d);
        QTest::newRow("bars and lines") << "perfil_fix" << QColor(0x26, 0xa6, 0x9a);
    }
    void color()
    {
        QFETCH(QString, codi);
        QFETCH(QColor, color);
        const QImage img
            = iconaEina(codi, QSize(24, 24), color, 2).toImage().convertToFormat(QImage::Format_ARGB32);
        int opacs = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() < 255)
                    continue;
                ++opacs;
                QVERIFY(std::abs(c.red() - color.red()) <= 1 && std::abs(c.green() - color.green()) <= 1
                    && std::abs(c.blue() - color.blue()) <= 1);
            }
        QVERIFY(opacs > 10);
    }

    // One picture per code, size, colour and ratio.
    void cau()
    {
        const QString codi = QStringLiteral("lupa");
        const QPixmap a = iconaEina(codi, QSize(20, 20), Qt::white, 2);
        QCOMPARE(a.devicePixelRatio(), 2.0);
        QCOMPARE(a.size(), QSize(40, 40));
        QCOMPARE(iconaEina(codi, QSize(20, 20), Qt::white, 2).cacheKey(), a.cacheKey());
        QVERIFY(iconaEina(codi, QSize(20, 20), Qt::black, 2).cacheKey() != a.cacheKey());
        QVERIFY(iconaEina(codi, QSize(20, 20), QColor(255, 255, 255, 128), 2).cacheKey() != a.cacheKey());
        QVERIFY(iconaEina(codi, QSize(21, 20), Qt::white, 2).cacheKey() != a.cacheKey());
        QVERIFY(iconaEina(codi, QSize(20, 20), Qt::white, 1).cacheKey() != a.cacheKey());
        QVERIFY(iconaEina(QStringLiteral("arbre"), QSize(20, 20), Qt::white, 2).cacheKey() != a.cacheKey());
        QVERIFY(iconaEina(codi, QSize(0, 20), Qt::white, 2).isNull());
        const QIcon icona = iconaEinaIcon(codi, Qt::white, 20);
        QCOMPARE(icona.pixmap(QSize(20, 20), 2.0).toImage(), a.toImage());
    }

    // Painting from the kept picture gives the same pixels as painting
    // directly, including a ring that reaches past the frame.
    void deCau_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<bool>("surt"); // ink left of the frame
        QTest::newRow("impulse wave") << "elliott_impuls" << 1.0 << true;
        QTest::newRow("impulse wave 2x") << "elliott_impuls" << 2.0 << true;
        QTest::newRow("profile") << "perfil_fix" << 2.0 << false;
        QTest::newRow("question mark") << "no_such_tool" << 1.0 << false;
    }
    void deCau()
    {
        QFETCH(QString, codi);
        QFETCH(qreal, dpr);
        QFETCH(bool, surt);
        const QRectF marc(20, 20, 32, 32);
        QImage directe = buida(QSize(72, 72), dpr);
        QImage cau = buida(QSize(72, 72), dpr);
        {
            QPainter p(&directe);
            pintaIconaEina(p, marc, codi, Qt::black);
        }
        {
            QPainter p(&cau);
            pintaIconaEinaDeCau(p, marc, codi, Qt::black);
        }
        QCOMPARE(cau, directe);
        QCOMPARE(tinta(cau).left() < 20 * dpr, surt);
    }

    // The line symbols that the rail's menus and rows show beside the tool
    // icons.
    void simbols_data()
    {
        QTest::addColumn<QString>("simbol");
        for (const char *s : {"questionmark", "star", "star.fill", "checkmark", "eye", "eye.slash", "lock",
                 "lock.open", "trash", "bell", "line.3.horizontal", "arrow.left.arrow.right", "xmark"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void simbols()
    {
        QFETCH(QString, simbol);
        QVERIFY(teIconaSimbol(simbol));
        const QColor verd(0x26, 0xa6, 0x9a);
        const QImage img
            = iconaSimbol(simbol, verd, 24).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!tinta(img).isEmpty());
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() == 255)
                    QVERIFY(std::abs(c.red() - verd.red()) <= 2 && std::abs(c.green() - verd.green()) <= 2);
            }
    }

    // As a view, the icon takes the palette's foreground colour and follows
    // a change of code.
    void vista()
    {
        VistaIconaEina v(QStringLiteral("tendencia"));
        v.resize(24, 24);
        QPalette pal = v.palette();
        pal.setColor(QPalette::WindowText, QColor(0xe5, 0x48, 0x4d));
        v.setPalette(pal);
        const QImage a = v.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(a,
            iconaEina(
                QStringLiteral("tendencia"), QSize(24, 24), QColor(0xe5, 0x48, 0x4d), a.devicePixelRatio())
                .toImage()
                .convertToFormat(QImage::Format_ARGB32));
        v.setCodi(QStringLiteral("arbre"));
        QVERIFY(v.grab().toImage().convertToFormat(QImage::Format_ARGB32) != a);
    }

    // The magnet fills its horseshoe in the colour given, centred.
    void imant()
    {
        QImage img = buida(QSize(32, 20), 1);
        {
            QPainter p(&img);
            pintaIconaImant(p, QRectF(0, 0, 32, 20), Qt::red);
        }
        const QRect t = tinta(img);
        // Grid 2.8 … 13.2 by 2.4 … 13.6 in the centred 20-point square.
        QVERIFY(
            std::abs(t.left() - (6 + 2.8 * 1.25)) <= 1 && std::abs(t.right() + 1 - (6 + 13.2 * 1.25)) <= 1);
        QVERIFY(std::abs(t.top() - 2.4 * 1.25) <= 1 && std::abs(t.bottom() + 1 - 13.6 * 1.25) <= 1);
        QCOMPARE(qAlpha(img.pixel(16, 14)), 0); // between the legs
        QCOMPARE(img.pixelColor(int(6 + 4.5 * 1.25), 14), QColor(Qt::red));
    }
};

QTEST_MAIN(TestIconaEina)
#include "tst_iconaeina.moc"
