// Banded fills and image draws: the same pixels as one fill or one draw
// (whole and fractional rectangles and origins, pixel ratios 1, 2 and a
// fractional one), and, seen from the paint engine, no single fill taller
// than the rows the raster engine paints on the calling thread.

#include "Kit/OmpleEnBandes.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

namespace {

QImage tela(QSize logica, qreal ratio)
{
    QImage img((QSizeF(logica) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(QColor(0x13, 0x17, 0x22));
    return img;
}

// An engine that only records the rectangles it is asked to fill, in
// device rows, on a device of a chosen pixel ratio.
class EngineRegistre : public QPaintEngine {
public:
    EngineRegistre()
        : QPaintEngine(AllFeatures)
    {
    }
    QList<QRectF> rects;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawRects(const QRectF *r, int n) override
    {
        for (int i = 0; i < n; ++i)
            rects << r[i];
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return User; }
};

class DispositiuRegistre : public QPaintDevice {
public:
    explicit DispositiuRegistre(int ratio)
        : m_ratio(ratio)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    EngineRegistre &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 800;
        case PdmHeight:
            return 1000;
        case PdmDevicePixelRatio:
            return m_ratio;
        case PdmDevicePixelRatioScaled:
            return int(m_ratio * devicePixelRatioFScale());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        default:
            return 1;
        }
    }

private:
    int m_ratio;
    mutable EngineRegistre m_engine;
};

} // namespace

class TestOmpleBandes : public QObject {
    Q_OBJECT

private slots:
    void mateixosPixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("despl");
        QTest::newRow("1 whole, pane high") << 1.0 << QRectF(10, 0, 7, 900) << QPointF();
        QTest::newRow("1 fractional edges") << 1.0 << QRectF(10.4, 3.6, 6.8, 411.3) << QPointF();
        QTest::newRow("1 just one band") << 1.0 << QRectF(3, 5, 40, 95) << QPointF();
        QTest::newRow("1 one row over") << 1.0 << QRectF(3, 5, 40, 96) << QPointF();
        QTest::newRow("1 moved by whole pixels") << 1.0 << QRectF(-3.5, 0.5, 9.2, 700) << QPointF(12, 40);
        QTest::newRow("2 whole, pane high") << 2.0 << QRectF(10, 0, 7, 900) << QPointF();
        QTest::newRow("2 fractional edges") << 2.0 << QRectF(10.3, 3.7, 6.8, 411.3) << QPointF();
        QTest::newRow("2 half pixels") << 2.0 << QRectF(0.5, 0.5, 3.5, 300.5) << QPointF(1, 2);
        QTest::newRow("1.5 fills whole") << 1.5 << QRectF(10.4, 3.6, 6.8, 411.3) << QPointF();
    }
    void mateixosPixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(QRectF, rect);
        QFETCH(QPointF, despl);
        const QColor color(0x26, 0xa6, 0x9a, 0x22);
        const auto pinta = [&](bool bandes) {
            QImage img = tela(QSize(120, 960), ratio);
            QPainter p(&img);
            p.translate(despl);
            if (bandes)
                ompleEnBandes(p, rect, color, altBandaSenseFils(p));
            else
                p.fillRect(rect, color);
            p.end();
            return img;
        };
        QCOMPARE(pinta(true), pinta(false));
        if (rect == rect.toRect()) {
            QImage img = tela(QSize(120, 960), ratio);
            QPainter p(&img);
            p.translate(despl);
            ompleEnBandes(p, rect.toRect(), color, altBandaSenseFils(p));
            p.end();
            QCOMPARE(img, pinta(false));
        }
    }

    void capBandaMassaAlta_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("1 pane high") << 1 << QRectF(10, 0, 7, 900);
        QTest::newRow("1 fractional") << 1 << QRectF(10, 0.7, 7, 899.1);
        QTest::newRow("2 pane high") << 2 << QRectF(10, 0, 7, 900);
        QTest::newRow("2 fractional") << 2 << QRectF(10, 0.3, 7, 451.45);
    }
    void capBandaMassaAlta()
    {
        QFETCH(int, ratio);
        QFETCH(QRectF, rect);
        DispositiuRegistre d(ratio);
        QPainter p(&d);
        ompleEnBandes(p, rect, Qt::red, altBandaSenseFils(p));
        p.end();
        const QList<QRectF> &r = d.engine().rects;
        QVERIFY(r.size() > 1);
        double alt = 0;
        for (const QRectF &b : r) {
            // Whole device rows between the rectangle's own edges.
            QVERIFY2(std::ceil(b.bottom() * ratio) - std::floor(b.top() * ratio) <= filesSenseFils + 1,
                qPrintable(QStringLiteral("%1 rows").arg(b.height() * ratio)));
            QCOMPARE(b.left(), rect.left());
            QCOMPARE(b.width(), rect.width());
            alt += b.height();
        }
        QCOMPARE(r.first().top(), rect.top());
        QCOMPARE(r.last().bottom(), rect.bottom());
        QVERIFY(qFuzzyCompare(alt, rect.height()));
    }

    void imatge_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPointF>("origen");
        QTest::addColumn<int>("alt");
        QTest::newRow("1 whole origin") << 1.0 << QPointF(20, 30) << 700;
        QTest::newRow("1 fractional origin") << 1.0 << QPointF(20.5, 30.25) << 700;
        QTest::newRow("1 one band") << 1.0 << QPointF(3, 3) << 90;
        QTest::newRow("2 whole origin") << 2.0 << QPointF(20, 30) << 400;
        QTest::newRow("2 fractional origin") << 2.0 << QPointF(20.5, 30.75) << 401;
        QTest::newRow("1.5 drawn whole") << 1.5 << QPointF(20.5, 30.25) << 400;
    }
    void imatge()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPointF, origen);
        QFETCH(int, alt);
        // A translucent picture whose every row differs, so a band put one
        // row off shows.
        QImage font(QSize(60, alt) * ratio, QImage::Format_ARGB32_Premultiplied);
        font.setDevicePixelRatio(ratio);
        for (int y = 0; y < font.height(); ++y)
            for (int x = 0; x < font.width(); ++x)
                font.setPixelColor(x, y, QColor::fromHsv((y * 7 + x) % 360, 200, 220, 40 + (y % 150)));
        const auto pinta = [&](bool bandes) {
            QImage img = tela(QSize(120, 960), ratio);
            QPainter p(&img);
            if (bandes)
                dibuixaEnBandes(p, origen, font);
            else
                p.drawImage(origen, font);
            p.end();
            return img;
        };
        QCOMPARE(pinta(true), pinta(false));
    }
};

QTEST_MAIN(TestOmpleBandes)
#include "tst_omplebandes.moc"
