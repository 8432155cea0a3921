// Alert lines under the pointer: which line a press takes, and what a drag
// of a line or of its axis label reports.

#include "Fonaments/Idioma.h"
#include "Grafic/CapaAvisosPreu.h"
#include "Grafic/DrawingCanvasView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Checks alert lines at two levels. Free functions get a hand-made transform where one price unit
// is one point, so limits such as 6 points can be tested exactly. The chart view gets real mouse
// events, and the tests look at its callbacks, its drawn alerts and its open box. In the view,
// prices are read back from the current transform at a chosen height, so the tests don't depend on
// how the scale fits the candles.
constexpr qint64 H = 3600;

// Hourly candles whose base climbs by 0.5 and restarts every 50: number 49 has 124.5, number 50
// has 100 again.
QList<Candle> hores(qsizetype n)
{
    QList<Candle> r;
    for (qsizetype i = 0; i < n; ++i) {
        const double b = 100 + double(i % 50) * 0.5;
        r << Candle{H * (1000 + i), b, b + 2, b - 2, b + 1, 10};
    }
    return r;
}

// Sends a left-button event at once, so its effects can be checked on return. A move carries the
// held button and is therefore a drag; a plain hover has to be built separately. On release no
// button is held any more.
void envia(QWidget *w, QEvent::Type tipus, QPointF p)
{
    const Qt::MouseButtons botons = tipus == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(
        tipus, p, w->mapToGlobal(p), tipus == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, botons, {});
    QApplication::sendEvent(w, &e);
}

AvisPreu avis(qint64 id, double preu)
{
    AvisPreu a;
    a.id = id;
    a.simbol = QStringLiteral("BINANCE:BTCUSDT");
    a.preu = preu;
    a.direccio = QStringLiteral("amunt");
    return a;
}

} // namespace

class TestGestosAvisos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("ca")); }
    // Runs before every test and every data row, so settings saved by one chart can't change the
    // next.
    void init() { QSettings().clear(); }

    // Over a 128-point-high plot with prices 0 to 128 a price p sits at y = 128 - p, exactly.
    void sota_data()
    {
        QTest::addColumn<QList<double>>("distancies"); // of each alert's line from the pointer
        QTest::addColumn<bool>("eina");
        QTest::addColumn<int>("triat"); // index, -1 none
        // The nearest line wins, whatever its place in the list: 4 points beats 5.
        QTest::newRow("4 i 5 punts") << QList<double>{5, 4} << false << 1;
        QTest::newRow("5 i 4 punts") << QList<double>{4, -5} << false << 0;
        QTest::newRow("empat: la darrera") << QList<double>{3, -3} << false << 1;
        // The limit is inclusive: exactly 6 points still takes the line, 6.01 doesn't.
        QTest::newRow("6 punts compta") << QList<double>{6} << false << 0;
        QTest::newRow("6,01 no") << QList<double>{6.01} << false << -1;
        // With a tool active no line is taken, even right under the pointer.
        QTest::newRow("amb una eina") << QList<double>{0} << true << -1;
    }
    void sota()
    {
        QFETCH(QList<double>, distancies);
        QFETCH(bool, eina);
        QFETCH(int, triat);
        const ChartTransform t(
            {}, QSizeF(300, 128), RangPreu{0, 128}, std::nullopt, EscalaPreu::normal, std::nullopt);
        QList<AvisPreu> llista;
        // The pointer is at price 64. A distance of 4 gives price 68 at y = 60, four points above
        // it. Ids start at 1, so the index is the id minus one.
        for (int i = 0; i < distancies.size(); ++i)
            llista << avis(i + 1, 64 + distancies.at(i));
        const auto a = avisSota(llista, t.y(64), t, eina);
        QCOMPARE(a ? int(a->id - 1) : -1, triat);
    }

    void gestos_data()
    {
        QTest::addColumn<bool>("eix");
        QTest::addColumn<QPointF>("despl");
        QTest::addColumn<bool>("mou");
        QTest::addColumn<bool>("quadre");
        QTest::newRow("avall 20") << false << QPointF(0, 20) << true << false;
        // Only the vertical part counts: 50 points sideways with 2 down is still a click and opens
        // the box.
        QTest::newRow("de costat 50, avall 2") << false << QPointF(50, 2) << false << true;
        QTest::newRow("3 punts: clic") << false << QPointF(0, 3) << false << true;
        QTest::newRow("4 punts: mou") << false << QPointF(0, 4) << true << false;
        // On the axis label a drag starts at 10 points, not at 4 as on the line. A shorter one
        // does nothing at all: no move is reported and no box opens.
        QTest::newRow("etiqueta 10 punts") << true << QPointF(0, 10) << true << false;
        QTest::newRow("etiqueta 9 punts") << true << QPointF(0, 9) << false << false;
    }
    void gestos()
    {
        QFETCH(bool, eix);
        QFETCH(QPointF, despl);
        QFETCH(bool, mou);
        QFETCH(bool, quadre);
        DrawingCanvasView c;
        c.resize(870, 524);
        OpcionsGrafic o;
        o.indicadors.clear();
        c.setOpcions(o);
        c.setSerie(hores(1000));
        c.setAttribute(Qt::WA_DontShowOnScreen);
        c.show();
        const double y = 250;
        // The alert gets the price found at y = 250, so its line is exactly under the press.
        const double preu = c.transformActual().price(y);
        c.setAvisos({avis(9, preu)});
        QList<std::pair<qint64, double>> moguts;
        c.onMouAvis = [&](qint64 id, double p) { moguts.append({id, p}); };
        // x = 850 is on the axis, which takes the last 70 of 870 points; x = 400 is in the plot.
        const QPointF inici(eix ? c.width() - 20 : 400, y);
        const QPointF fi = inici + despl;
        envia(&c, QEvent::MouseButtonPress, inici);
        // The halfway step can be below the limit while the full one reaches it: for 4 points it
        // is 2.
        envia(&c, QEvent::MouseMove, inici + despl / 2);
        envia(&c, QEvent::MouseMove, fi);
        if (mou)
            QVERIFY(c.avisosPintats().constFirst().preu != preu); // drawn where it is dragged
        envia(&c, QEvent::MouseButtonRelease, fi);
        // The moves during the drag report nothing; there is one report, on release.
        QCOMPARE(moguts.size(), mou ? 1 : 0);
        if (mou) {
            QCOMPARE(moguts.at(0).first, qint64(9));
            // The press was exactly on the line, so the reported price is the one at the pointer's
            // last height.
            QCOMPARE(moguts.at(0).second, c.transformActual().price(fi.y()));
        }
        QCOMPARE(c.quadreAvisTriat() != nullptr, quadre);
        QCOMPARE(c.avisosPintats().constFirst().preu, preu); // the list itself is the terminal's
        if (c.quadreAvisTriat()) {
            // Removed elsewhere: its box goes.
            c.setAvisos({});
            // The box may go only when the event loop runs, so this waits.
            QTRY_VERIFY(!c.quadreAvisTriat());
        }
    }

    // An open box keeps pointing at its line when the price range under it
    // changes (here a zoom that refits the prices), and stays inside the plot
    // when the line leaves it.
    void quadreSegueixLinia()
    {
        DrawingCanvasView c;
        c.resize(870, 524);
        OpcionsGrafic o;
        o.indicadors.clear();
        c.setOpcions(o);
        QList<Candle> pujada; // prices rising, so that a zoom refits them
        for (qsizetype k = 0; k < 1000; ++k) {
            // From 100 up to 199.9 without repeating, so the last candles have a price range of
            // their own.
            const double b = 100 + double(k) * 0.1;
            pujada << Candle{H * (1000 + k), b, b + 2, b - 2, b + 1, 10};
        }
        c.setSerie(pujada);
        c.setAttribute(Qt::WA_DontShowOnScreen);
        c.show();
        const double preu = c.transformActual().price(250);
        c.setAvisos({avis(9, preu)});
        envia(&c, QEvent::MouseButtonPress, QPointF(400, 250));
        envia(&c, QEvent::MouseButtonRelease, QPointF(400, 250));
        QWidget *quadre = c.quadreAvisTriat();
        QVERIFY(quadre);
        const QPoint lloc0 = quadre->pos();
        // The anchor is the point of the line that the box refers to. It and the box's place are
        // kept to compare the shift later.
        const QPoint ancora0 = c.ancoraQuadreAvis(c.transformActual())->toPoint();
        QCOMPARE(ancora0, QPoint(400, 250));

        // Zoomed in on the last candles, whose prices are another range.
        for (int i = 0; i < 12; ++i)
            c.gestioScroll(0, 10, 800);
        // Paints at once, so that the checks below see the chart after the zoom.
        c.repaint();
        const double y = c.transformActual().y(preu);
        // Makes sure the zoom really moved the line; otherwise an unmoved box would pass too.
        QVERIFY(std::abs(y - 250) > 5);
        // A line above the plot, say at y = -30, is anchored at 0, and one below it at the plot's
        // bottom.
        const double dins = std::clamp(y, 0.0, c.alcadaSubfinestra());
        QCOMPARE(c.ancoraQuadreAvis(c.transformActual())->toPoint(), QPointF(400, dins).toPoint());
        // The box must shift by as much as its anchor: if that goes from 250 to 0, the box goes up
        // by 250.
        QTRY_COMPARE(quadre->pos(), lloc0 + QPointF(400, dins).toPoint() - ancora0);
        quadre->close();
    }

    // The "+" button on a 300 x 128 plot; an alert line at y = 64 (price 64).
    void botoLloc_data()
    {
        // The pointer is given either as a point in the plot or as a height on the axis; an empty
        // y means no button.
        QTest::addColumn<std::optional<QPointF>>("cursor");
        QTest::addColumn<std::optional<double>>("eix");
        QTest::addColumn<double>("preuAvis");
        QTest::addColumn<std::optional<double>>("y");
        using P = std::optional<QPointF>;
        using D = std::optional<double>;
        // 252 is 300 - 48, the first place where the button shows; one point further left it
        // doesn't.
        QTest::newRow("darrers 48 punts") << P(QPointF(252, 20)) << D() << 64.0 << D(20);
        QTest::newRow("49 punts dins") << P(QPointF(251, 20)) << D() << 64.0 << D();
        QTest::newRow("sobre l'eix") << P() << D(30) << 64.0 << D(30);
        // 64 - 58 = 6 points from the line hides the button, while 7 points away it shows.
        QTest::newRow("a 6 punts d'una linia") << P(QPointF(290, 58)) << D() << 64.0 << D();
        QTest::newRow("a 7 punts") << P(QPointF(290, 57)) << D() << 64.0 << D(57);
        // A line above the visible range still hides the button near its height.
        QTest::newRow("linia fora del rang") << P() << D(0) << 130.0 << D();
    }
    void botoLloc()
    {
        QFETCH(std::optional<QPointF>, cursor);
        QFETCH(std::optional<double>, eix);
        QFETCH(double, preuAvis);
        QFETCH(std::optional<double>, y);
        const ChartTransform t(
            {}, QSizeF(300, 128), RangPreu{0, 128}, std::nullopt, EscalaPreu::normal, std::nullopt);
        QCOMPARE(yBotoAlarma(cursor, eix, QSizeF(300, 128), {avis(1, preuAvis)}, t), y);
    }

    void botoPremut_data()
    {
        QTest::addColumn<double>("despl");
        QTest::addColumn<bool>("quadre");
        // The same limit as for a line: up to 3 points is a click that opens the box, from 4 on it
        // is a drag.
        QTest::newRow("3 punts") << 3.0 << true;
        QTest::newRow("4 punts: una panoramica") << 4.0 << false;
    }
    void botoPremut()
    {
        QFETCH(double, despl);
        QFETCH(bool, quadre);
        DrawingCanvasView c;
        c.resize(870, 524);
        OpcionsGrafic o;
        o.indicadors.clear();
        c.setOpcions(o);
        c.setSerie(hores(1000));
        c.setAttribute(Qt::WA_DontShowOnScreen);
        c.show();
        c.onPosaAvis = [](double, QString) {};
        const double ample = c.width() - 70.0;
        // Built by hand because a hover holds no button. x = 790 is within the last 48 points of
        // the 800-point plot, and there are no alerts whose lines could hide the button.
        QMouseEvent hover(QEvent::MouseMove, QPointF(ample - 10, 200),
            c.mapToGlobal(QPointF(ample - 10, 200)), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&c, &hover);
        const auto centre = c.centreBotoAlarma();
        QVERIFY(centre);
        const QPointF inici = *centre;
        envia(&c, QEvent::MouseButtonPress, inici);
        envia(&c, QEvent::MouseMove, inici + QPointF(0, despl));
        envia(&c, QEvent::MouseButtonRelease, inici + QPointF(0, despl));
        QCOMPARE(c.quadreAvisObert() != nullptr, quadre);
        if (auto *q = c.quadreAvisObert())
            q->close();
    }
};

QTEST_MAIN(TestGestosAvisos)
#include "tst_gestosavisos.moc"
