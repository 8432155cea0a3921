// The alert layer over the price pane: what it draws for one alert, and
// what it leaves alone.

#include "Grafic/CapaAvisosPreu.h"
#include "Grafic/TemaLlenc.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

const QColor fons(10, 10, 10);

// Pixels of a rectangle that differ from the background.
int pintats(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            n += img.pixelColor(x, y) != fons ? 1 : 0;
    return n;
}

} // namespace

class TestCapaAvisosPreu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capa_data()
    {
        QTest::addColumn<double>("preu");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<bool>("linia");
        QTest::addColumn<bool>("ambNota");
        QTest::newRow("al mig") << 50.0 << "" << true << false;
        QTest::newRow("amb nota") << 50.0 << "suport" << true << true;
        QTest::newRow("sobre el rang") << 150.0 << "suport" << false << false;
        QTest::newRow("sota el rang") << -20.0 << "" << false << false;
    }
    void capa()
    {
        QFETCH(double, preu);
        QFETCH(QString, nota);
        QFETCH(bool, linia);
        QFETCH(bool, ambNota);
        QImage img(400, 200, QImage::Format_ARGB32);
        img.fill(fons);
        const ChartTransform t(
            {}, QSizeF(340, 200), RangPreu{0, 100}, std::nullopt, EscalaPreu::normal, std::nullopt);
        AvisPreu a;
        a.id = 1;
        a.preu = preu;
        a.nota = nota;
        a.direccio = QStringLiteral("amunt");
        {
            QPainter p(&img);
            pintaAvisosPreu(p, QSizeF(400, 200), 60, {a}, std::nullopt, t, 2, TemaLlenc::fosc());
        }
        const int y = int(t.y(50));
        // The dashed line across the plot, up to the label.
        const int fila = pintats(img, QRect(0, y - 1, 300, 3));
        QCOMPARE(fila > 100 && fila < 300 * 3, linia);
        // The label box over the axis.
        QCOMPARE(pintats(img, QRect(320, y - 8, 70, 16)) > 200, linia);
        // The note above the line's left end.
        QCOMPARE(pintats(img, QRect(4, y - 16, 60, 12)) > 10, ambNota);
        if (!linia)
            QCOMPARE(pintats(img, img.rect()), 0);
    }

    // A selected alert's line is thicker.
    void triat()
    {
        const ChartTransform t(
            {}, QSizeF(340, 200), RangPreu{0, 100}, std::nullopt, EscalaPreu::normal, std::nullopt);
        AvisPreu a;
        a.id = 7;
        a.preu = 50;
        int mida[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            QImage img(400, 200, QImage::Format_ARGB32);
            img.fill(fons);
            QPainter p(&img);
            pintaAvisosPreu(p, QSizeF(400, 200), 60, {a}, i ? std::optional<qint64>(7) : std::nullopt, t, 2,
                TemaLlenc::fosc());
            p.end();
            mida[i] = pintats(img, QRect(0, 90, 300, 20));
        }
        QVERIFY(mida[1] > mida[0]);
    }
};

QTEST_MAIN(TestCapaAvisosPreu)
#include "tst_capaavisospreu.moc"
