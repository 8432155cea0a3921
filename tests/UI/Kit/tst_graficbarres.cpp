// Horizontal bars: the length and place of one value's bar against the
// largest of its list, one- and two-sided, with zero, negative, missing and
// non-finite values; the chart's rows drawn and clicked as the user sees
// them.

#include "Kit/FormatsKit.h"
#include "Kit/GraficBarres.h"

#include <QSignalSpy>
#include <QTest>

namespace {

bool semblant(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 14 && std::abs(a.green() - b.green()) < 14
        && std::abs(a.blue() - b.blue()) < 14;
}

FilaGraficBarres fila(const QString &nom, std::optional<double> v)
{
    return FilaGraficBarres{
        nom, QStringLiteral("Nom llarg"), v, v ? QString::number(*v) : QStringLiteral("—"), {}, nom};
}

} // namespace

class TestGraficBarres : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In a 200-point track; x and width of the bar, or none.
    void barra_data()
    {
        QTest::addColumn<std::optional<double>>("valor");
        QTest::addColumn<double>("maxim");
        QTest::addColumn<bool>("doble");
        QTest::addColumn<bool>("hiHa");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("ample");
        using O = std::optional<double>;
        QTest::newRow("half") << O(5) << 10.0 << false << true << 0.0 << 100.0;
        QTest::newRow("negative, one-sided") << O(-5) << 10.0 << false << true << 0.0 << 100.0;
        QTest::newRow("the largest") << O(-10) << 10.0 << false << true << 0.0 << 200.0;
        QTest::newRow("beyond the largest") << O(25) << 10.0 << false << true << 0.0 << 200.0;
        QTest::newRow("zero keeps a sliver") << O(0) << 10.0 << false << true << 0.0 << 2.0;
        QTest::newRow("tiny keeps a sliver") << O(0.001) << 10.0 << false << true << 0.0 << 2.0;
        QTest::newRow("two-sided up") << O(5) << 10.0 << true << true << 100.0 << 50.0;
        QTest::newRow("two-sided down ends at the centre") << O(-5) << 10.0 << true << true << 50.0 << 50.0;
        QTest::newRow("two-sided down full") << O(-30) << 10.0 << true << true << 0.0 << 100.0;
        QTest::newRow("two-sided zero") << O(0) << 10.0 << true << true << 100.0 << 2.0;
        QTest::newRow("two-sided tiny down") << O(-0.001) << 10.0 << true << true << 98.0 << 2.0;
        QTest::newRow("list without values") << O(3) << 0.0 << false << true << 0.0 << 2.0;
        QTest::newRow("nan maximum") << O(3) << qQNaN() << false << true << 0.0 << 2.0;
        QTest::newRow("infinite maximum") << O(3) << qInf() << true << true << 100.0 << 2.0;
        QTest::newRow("missing") << O() << 10.0 << false << false << 0.0 << 0.0;
        QTest::newRow("nan") << O(qQNaN()) << 10.0 << true << false << 0.0 << 0.0;
        QTest::newRow("infinite") << O(-qInf()) << 10.0 << false << false << 0.0 << 0.0;
    }
    void barra()
    {
        QFETCH(std::optional<double>, valor);
        QFETCH(double, maxim);
        QFETCH(bool, doble);
        QFETCH(bool, hiHa);
        QFETCH(double, x);
        QFETCH(double, ample);
        const auto r = BarraProporcional::rectBarra(valor, maxim, doble, 200, 10);
        QCOMPARE(r.has_value(), hiHa);
        if (!r)
            return;
        QCOMPARE(r->x(), x);
        QCOMPARE(r->width(), ample);
        QCOMPARE(r->height(), 10.0);
    }

    void maxim_data()
    {
        QTest::addColumn<QList<std::optional<double>>>("valors");
        QTest::addColumn<double>("esperat");
        using O = std::optional<double>;
        QTest::newRow("empty") << QList<O>{} << 0.0;
        QTest::newRow("none with a value") << QList<O>{O(), O()} << 0.0;
        QTest::newRow("a fall is the largest") << QList<O>{O(2.5), O(-7), O(), O(4)} << 7.0;
        QTest::newRow("non-finite left out") << QList<O>{O(qQNaN()), O(qInf()), O(-1.5)} << 1.5;
    }
    void maxim()
    {
        QFETCH(QList<std::optional<double>>, valors);
        QFETCH(double, esperat);
        QCOMPARE(BarraProporcional::maximAbsolut(valors), esperat);
    }

    // The chart scales every row to its list's largest move; the bars are
    // painted where they are said to be, in the sign's colour, and a row
    // without a number shows its track alone.
    void grafic_data()
    {
        QTest::addColumn<bool>("doble");
        QTest::newRow("one-sided") << false;
        QTest::newRow("two-sided") << true;
    }
    void grafic()
    {
        QFETCH(bool, doble);
        GraficBarres g(nullptr, QStringLiteral("El que més puja"),
            {fila(QStringLiteral("AAA"), 8), fila(QStringLiteral("BBB"), -4),
                fila(QStringLiteral("CCC"), std::nullopt), fila(QStringLiteral("DDD"), qQNaN()),
                fila(QStringLiteral("EEE"), 0)},
            doble, 140);
        QCOMPARE(g.maxim(), 8.0);
        g.resize(640, g.sizeHint().height());
        QCOMPARE(g.height(), int(g.rectFila(4).bottom() + 0.5));
        const QRectF pista = g.rectPista(0);
        QVERIFY(pista.width() >= 56);
        const double mig = doble ? pista.width() / 2 : pista.width();
        QCOMPARE(g.rectBarra(0)->width(), mig);
        QCOMPARE(g.rectBarra(1)->width(), mig / 2);
        if (doble)
            QCOMPARE(g.rectBarra(1)->right(), pista.center().x());
        QVERIFY(!g.rectBarra(2));
        QVERIFY(!g.rectBarra(3));
        QCOMPARE(g.rectBarra(4)->width(), 2.0);
        // The value column stays clear of the bar.
        QVERIFY(pista.right() <= g.rectFila(0).right() - 140);

        const QImage img = g.grab().toImage();
        const auto punt = [&](const QRectF &r) { return img.pixelColor(r.center().toPoint()); };
        QVERIFY(semblant(punt(*g.rectBarra(0)), Color::puja()));
        QVERIFY(semblant(punt(*g.rectBarra(1)), Color::baixa()));
        for (int i : {2, 3}) {
            const QRectF p = g.rectPista(i);
            const QColor c = img.pixelColor(QPoint(int(p.left() + p.width() * 0.2), int(p.center().y())));
            QVERIFY2(!semblant(c, Color::puja()) && !semblant(c, Color::baixa()), qPrintable(c.name()));
        }
    }

    // A value text wider than the column asked for widens the column: the
    // bar gives way, the value is never cut.
    void columnaValor()
    {
        const FilaGraficBarres r{
            QStringLiteral("AAA"), {}, 5.0, QStringLiteral("+12.345 %"), QStringLiteral("1,234.56"), {}};
        GraficBarres g(nullptr, {}, {r}, false, 20);
        g.resize(500, g.sizeHint().height());
        QFont negreta = EstilKit::lletra(nullptr, 16, QFont::Bold);
        const double text = QFontMetricsF(negreta).horizontalAdvance(r.textValor)
            + QFontMetricsF(EstilKit::lletra(nullptr, 16))
                  .horizontalAdvance(QStringLiteral("  ") + r.detallValor);
        QVERIFY(g.rectPista(0).right() + text <= g.rectFila(0).right());
        QVERIFY(g.minimumSizeHint().width() > text);
    }

    // A click on a row names it; a press moved to another row names none.
    void clic()
    {
        GraficBarres g(
            nullptr, {}, {fila(QStringLiteral("AAA"), 1), fila(QStringLiteral("BBB"), 2)}, false, 64);
        g.resize(400, g.sizeHint().height());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy clics(&g, &GraficBarres::filaClicada);
        QTest::mouseClick(&g, Qt::LeftButton, {}, g.rectFila(1).center().toPoint());
        QTest::mousePress(&g, Qt::LeftButton, {}, g.rectFila(0).center().toPoint());
        QTest::mouseRelease(&g, Qt::LeftButton, {}, g.rectFila(1).center().toPoint());
        QCOMPARE(clics.size(), 1);
        QCOMPARE(clics.first().first().value<qsizetype>(), qsizetype(1));
        QCOMPARE(g.filaA(QPointF(10, g.height() + 5)), qsizetype(-1));
    }
};

QTEST_MAIN(TestGraficBarres)
#include "tst_graficbarres.moc"
