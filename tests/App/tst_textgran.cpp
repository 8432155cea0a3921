// Large text is drawn under the program's own start-up (the QApplication
// made as main() makes it, with its look): large figures at a device pixel
// ratio of 2, and the share card of a position at its saved scale of 2,
// counted in lit pixels.

#include "QuorvelApp.h"

#include "Calaix/TargetaPosicio.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

namespace {

// Pixels whose colour is within `tolerancia` of `c` on every channel.
int pixelsDe(const QImage &img, const QRect &zona, const QColor &c, int tolerancia = 60)
{
    int n = 0;
    const QRect r = zona.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += std::abs(qRed(p) - c.red()) < tolerancia && std::abs(qGreen(p) - c.green()) < tolerancia
                && std::abs(qBlue(p) - c.blue()) < tolerancia;
        }
    return n;
}

QImage llenc(QSize punts, qreal escala)
{
    QImage img(punts * escala, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(escala);
    img.fill(Qt::black);
    return img;
}

} // namespace

class TestTextGran : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A figure drawn as text lights about as many pixels as the same figure
    // filled as an outline, which never goes through the glyph cache.
    void figuraGran_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("negreta");
        // Font sizes in points of the image; twice that in device pixels.
        QTest::newRow("16 (32 device pixels)") << 16 << false;
        QTest::newRow("28 (56)") << 28 << true;
        QTest::newRow("36 (72)") << 36 << false;
        QTest::newRow("38 bold (76)") << 38 << true;
        QTest::newRow("56 (112)") << 56 << false;
        QTest::newRow("70 bold (140)") << 70 << true;
        QTest::newRow("78 (156)") << 78 << false;
        QTest::newRow("110 (220)") << 110 << false;
    }
    void figuraGran()
    {
        QFETCH(int, pixels);
        QFETCH(bool, negreta);
        const QString figura = QStringLiteral("61,250.50");
        QFont f;
        f.setPixelSize(pixels);
        f.setBold(negreta);
        const QSize mida(pixels * 8, pixels * 2);
        const QPointF base(pixels * 0.3, pixels * 1.4);

        QImage text = llenc(mida, 2);
        {
            QPainter p(&text);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(base, figura);
        }
        QImage contorn = llenc(mida, 2);
        {
            QPainter p(&contorn);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath cami;
            cami.addText(base, f, figura);
            p.fillPath(cami, Qt::white);
        }
        const int encesText = pixelsDe(text, text.rect(), Qt::white, 100);
        const int encesContorn = pixelsDe(contorn, contorn.rect(), Qt::white, 100);
        QVERIFY2(encesContorn > pixels * 20, qPrintable(QString::number(encesContorn)));
        QVERIFY2(encesText > encesContorn * 0.8 && encesText < encesContorn * 1.25,
            qPrintable(QStringLiteral("text %1, outline %2").arg(encesText).arg(encesContorn)));
    }

    // The card as saved (2400 × 1350): the symbol line (38 points, 76
    // pixels) and the big result (70 points, 140 pixels) are there.
    void targetaAEscala2()
    {
        DadesTargeta d;
        d.simbol = QStringLiteral("BTCUSDT");
        d.subtitol = QStringLiteral("10× long");
        d.sidePos = true;
        d.entrada = QStringLiteral("60,000.00");
        d.marca = QStringLiteral("61,250.50");
        d.pnlAbs = QStringLiteral("+625.25 $");
        d.pnlPct = QStringLiteral("+20.8 %");
        d.pnlPos = true;
        d.generada = QStringLiteral("12/17/26 1:40 AM");
        const QImage img
            = TargetaPosicio::imatge(d, {}, QImage(), QImage(), 2).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(img.size(), QSize(2400, 1350));
        // In device pixels: the symbol's line from its cap height to its
        // baseline, the result's likewise.
        const int simbol = pixelsDe(img, QRect(96, 2 * 186, 1000, 2 * 42), TargetaPosicio::ink);
        const int resultat = pixelsDe(img, QRect(92, 2 * 305, 1200, 2 * 80), TargetaPosicio::pos);
        QVERIFY2(simbol > 6000, qPrintable(QString::number(simbol)));
        QVERIFY2(resultat > 15000, qPrintable(QString::number(resultat)));
        // The small texts, which any cache draws, for comparison.
        QVERIFY(pixelsDe(img, QRect(96, 2 * 166, 400, 2 * 14), TargetaPosicio::accent) > 300);
    }
};

int main(int argc, char **argv)
{
    const std::unique_ptr<QApplication> app = QuorvelApp::creaAplicacio(argc, argv);
    QuorvelApp::aplicaAspecte();
    TestTextGran t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_textgran.moc"
