// The heat-map canvas on small fixtures: colours of boxes and the lines
// between them, live changes over a box's own, the flash at mid-fade and
// after it, headers that do not fit, hovering and clicking; and, on the
// stand-in's S&P 500 layout, the kept image of the map giving the very
// pixels of painting every box afresh.

#include "Kit/Entorn.h"
#include "Pantalles/Mapa.h"
#include "Pantalles/Mercats/TreemapMapa.h"
#include "ServidorLocal.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTest>

namespace {

Caixa caixa(const char *tipus, double x, double y, double w, double h, const char *tiquer = nullptr,
    std::optional<double> canvi = std::nullopt, const char *nom = nullptr)
{
    Caixa c;
    c.tipus = QString::fromLatin1(tipus);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    if (tiquer)
        c.ticker = QString::fromLatin1(tiquer);
    c.change = canvi;
    if (nom)
        c.name = QString::fromUtf8(nom);
    return c;
}

// A 200 x 100 map: A and B side by side on top, C across the bottom, D a box
// with no ticker in C's corner.
QList<Caixa> fixture()
{
    return {caixa("empresa", 0, 0, 50, 50, "A", 1.5), caixa("empresa", 50, 0, 50, 50, "B"),
        caixa("empresa", 0, 50, 100, 50, "C", 0.4), caixa("empresa", 90, 90, 10, 10)};
}

QColor px(const QImage &i, int x, int y)
{
    return i.pixelColor(x, y);
}

const PantallaMapa &sp500()
{
    static const PantallaMapa r = [] {
        ServidorLocal s;
        return descodificaJson<PantallaMapa>(
            s.respostaInterna(QStringLiteral("api/pantalla/mapa"), QStringLiteral("demo@quorvel.local")).cos);
    }();
    return r;
}

// Every ticker's change at round 1; the first `moguts` (all when negative) at
// round `volta`.
QHash<QString, double> canvisSp500(int volta, int moguts)
{
    QHash<QString, double> r;
    int k = 0;
    for (const Caixa &c : sp500().caixes)
        if (c.ticker) {
            const bool mou = moguts < 0 || k < moguts;
            r.insert(*c.ticker, std::sin(k * 0.7 + (mou ? volta : 1)) * 3);
            ++k;
        }
    return r;
}

bool prop(const QColor &a, const QColor &b, int tol = 2)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol
        && qAbs(a.blue() - b.blue()) <= tol;
}

} // namespace

class TestTreemapMapa : public QObject {
    Q_OBJECT
    Entorn m_entorn;
    double m_ara = 1000;

    std::unique_ptr<TreemapMapa> nou(const QList<Caixa> &caixes, QSize mida = {200, 100})
    {
        auto t = std::make_unique<TreemapMapa>(&m_entorn);
        t->rellotge = [this] { return m_ara; };
        t->resize(mida);
        t->setCaixes(caixes, 3);
        return t;
    }

private slots:
    // Box colours by change (a live change wins over the box's own), the
    // line of background between boxes.
    void colors_data()
    {
        QTest::addColumn<QPoint>("punt");
        QTest::addColumn<QColor>("esperat");
        QTest::newRow("A pel seu canvi") << QPoint(6, 6) << QColor(50, 138, 79);
        QTest::newRow("B sense canvi") << QPoint(106, 6) << QColor(65, 69, 84);
        QTest::newRow("C pel canvi viu") << QPoint(30, 94) << QColor(246, 53, 56);
        QTest::newRow("línia entre A i B") << QPoint(99, 20) << QColor(27, 29, 36);
        QTest::newRow("línia sota A") << QPoint(20, 50) << QColor(27, 29, 36);
    }
    void colors()
    {
        QFETCH(QPoint, punt);
        QFETCH(QColor, esperat);
        auto t = nou(fixture());
        t->setCanvis({{"C", -10}});
        const QImage img = t->grab().toImage();
        QVERIFY2(prop(px(img, punt.x(), punt.y()), esperat, 0),
            qPrintable(px(img, punt.x(), punt.y()).name() + QStringLiteral(" vs ") + esperat.name()));
    }

    // A rising flash 0.31 s old covers its box at 0.09 of its colour; at
    // 0.62 s nothing of it is left; the clock stops once none fades.
    void flaix_data()
    {
        QTest::addColumn<double>("edat");
        QTest::addColumn<QColor>("esperat");
        QTest::newRow("0,31 s") << 0.31 << QColor(57, 149, 88);
        QTest::newRow("0,62 s") << 0.62 << QColor(50, 138, 79);
    }
    void flaix()
    {
        QFETCH(double, edat);
        QFETCH(QColor, esperat);
        auto t = nou(fixture());
        t->setFlaixos({{"A", Flaix{true, m_ara - edat}}});
        const QImage img = t->grab().toImage();
        QVERIFY2(prop(px(img, 10, 12), esperat), qPrintable(px(img, 10, 12).name()));
        if (edat < 0.5)
            QVERIFY(t->animant());
        m_ara += 1;
        QTRY_VERIFY(!t->animant());
    }

    // A header that does not fit its box less the margins is left out whole.
    void capcaleres_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("pintat");
        QTest::newRow("curt") << QStringLiteral("Tec") << true;
        QTest::newRow("massa llarg") << QStringLiteral("Tecnologia de la informació i comunicacions")
                                     << false;
    }
    void capcaleres()
    {
        QFETCH(QString, nom);
        Caixa s = caixa("sector", 0, 0, 100, 100);
        s.name = nom;
        s.change = 1.2;
        auto t = nou({s}, {160, 60});
        const QImage img = t->grab().toImage();
        QSet<QRgb> colors;
        for (int y = 3; y < 16; ++y)
            for (int x = 8; x < 150; ++x)
                colors.insert(img.pixel(x, y));
        QTEST(colors.size() > 1, "pintat");
    }

    // A company box's ticker and change never touch: between their inks a
    // row of the box's own colour is left, at every label size.
    void etiquetesSenseSolapar_data()
    {
        QTest::addColumn<QSize>("mida");
        QTest::newRow("20/13") << QSize(170, 84);
        QTest::newRow("13/11") << QSize(96, 42);
    }
    void etiquetesSenseSolapar()
    {
        QFETCH(QSize, mida);
        auto t = nou({caixa("empresa", 0, 0, 100, 100, "WMQJ", -2.5)}, mida);
        const QImage img = t->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The box's colour beside the labels, away from the rounded corners.
        const QColor fons = px(img, 8, img.height() / 2);
        QList<bool> tinta;
        for (int y = 4; y < img.height() - 4; ++y) {
            bool hi = false;
            for (int x = img.width() / 5; x < img.width() * 4 / 5 && !hi; ++x)
                hi = !prop(px(img, x, y), fons, 40);
            tinta << hi;
        }
        // Runs of rows with ink: the ticker's, then the change's.
        int trams = 0;
        for (qsizetype i = 0; i < tinta.size(); ++i)
            trams += tinta.at(i) && (i == 0 || !tinta.at(i - 1));
        QCOMPARE(trams, 2);
    }

    // Hovering finds the company box, places the tooltip by the pointer and
    // lets go when the pointer leaves; clicks open only boxes with a ticker.
    void ratoliIClic()
    {
        auto t = nou(fixture(), {400, 300});
        QStringList oberts;
        t->alClicar = [&oberts](const QString &s) { oberts << s; };
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        QTest::mouseMove(t.get(), QPoint(20, 20));
        QTRY_COMPARE(t->caixaSobrevolada(), qsizetype(0));
        QCOMPARE(t->rectPista().topLeft(), QPointF(34, 36));
        QCOMPARE(t->liniesPista(0).first(), QStringLiteral("A"));
        QTest::mouseMove(t.get(), QPoint(390, 290));
        QTRY_COMPARE(t->caixaSobrevolada(), qsizetype(3));
        QCOMPARE(t->rectPista().topLeft(), QPointF(160, 190));

        QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(390, 290));
        QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(250, 40));
        QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(20, 200));
        QCOMPARE(oberts, (QStringList{"B", "C"}));

        QEvent fora(QEvent::Leave);
        QCoreApplication::sendEvent(t.get(), &fora);
        QVERIFY(!t->ratoli());
        QCOMPARE(t->caixaSobrevolada(), qsizetype(-1));
        QVERIFY(t->rectPista().isEmpty());
    }

    // The map painted through its kept image, after some or all boxes
    // changed since the image was drawn, with flashes and the tooltip over
    // it, equals the map painted box by box, pixel for pixel.
    void imatgeIgual_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("moguts");
        QTest::newRow("ràtio 1, cap canvi") << 1.0 << 0;
        QTest::newRow("ràtio 1, tres caixes") << 1.0 << 3;
        QTest::newRow("ràtio 1, totes") << 1.0 << -1;
        QTest::newRow("ràtio 2, tres caixes") << 2.0 << 3;
        QTest::newRow("ràtio 2, totes") << 2.0 << -1;
    }
    void imatgeIgual()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, moguts);
        QVERIFY(sp500().caixes.size() > 500);
        const QSize mida(1300, 760);
        const auto pintaAmb = [&](TreemapMapa &t) {
            QImage img(mida * ratio, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(ratio);
            img.fill(Qt::magenta);
            QPainter p(&img);
            t.pinta(p, QSizeF(t.size()), m_ara, QRectF(QPointF(0, 0), QSizeF(t.size())));
            return img;
        };
        std::unique_ptr<TreemapMapa> amb = nou(sp500().caixes, mida);
        std::unique_ptr<TreemapMapa> sense = nou(sp500().caixes, mida);
        sense->setAmbImatge(false);
        amb->setCanvis(canvisSp500(1, -1));
        pintaAmb(*amb); // the image is drawn here, before the changes below
        QHash<QString, Flaix> flaixos;
        int k = 0;
        for (const Caixa &c : sp500().caixes)
            if (c.ticker && ++k % 3 == 0)
                flaixos.insert(*c.ticker, Flaix{k % 2 == 0, m_ara - 0.05 * (k % 12)});
        const QPoint sobre = ReglesMapa::rectCaixa(sp500().caixes.at(40), mida).center().toPoint();
        for (TreemapMapa *t : {amb.get(), sense.get()}) {
            t->setCanvis(canvisSp500(2, moguts));
            t->setFlaixos(flaixos);
            QMouseEvent e(
                QEvent::MouseMove, sobre, t->mapToGlobal(sobre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(t, &e);
        }
        QVERIFY(amb->caixaSobrevolada() >= 0);
        const QImage a = pintaAmb(*amb);
        const QImage b = pintaAmb(*sense);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 vs %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name())));
    }

    // The tooltip's lines: the capitalisation only when asked for and known,
    // the sector line only with a sector or industry.
    void liniesPista()
    {
        Caixa c = caixa("empresa", 0, 0, 100, 100, "AAPL", -0.5, "Poma");
        c.sector = QStringLiteral("Tecnologia");
        c.industry = QString();
        c.price = 190.5;
        c.cap = 2.5e12;
        auto t = nou({c});
        t->setMoneda(QStringLiteral("$"));
        const QStringList amb = t->liniesPista(0);
        QCOMPARE(amb.size(), 6);
        QCOMPARE(amb.at(3), QStringLiteral("Tecnologia"));
        QVERIFY(amb.at(5).endsWith(QStringLiteral("2.5T $")));
        t->setAmbCap(false);
        QCOMPARE(t->liniesPista(0).size(), 5);
        c.sector.reset();
        c.name.reset();
        c.price.reset();
        t->setCaixes({c}, 3);
        QCOMPARE(t->liniesPista(0).size(), 2);
    }
};

QTEST_MAIN(TestTreemapMapa)
#include "tst_treemapmapa.moc"
