// The quick toolbar's rules without widgets: the drawing's box, where the
// bar goes, how a hand-picked colour is stored, and edits by id.

#include "Figures/BarraRapida.h"
#include "Grafic/ChartTransform.h"

#include <QTest>

class TestBarraRapida : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void posicio_data()
    {
        QTest::addColumn<QRectF>("caixa");
        QTest::addColumn<bool>("oberta");
        QTest::addColumn<QPointF>("lloc");
        const QSizeF pane(1000, 600);
        Q_UNUSED(pane);
        // One point: centred on it, 12 points above.
        QTest::newRow("un punt") << QRectF(500, 300, 0, 0) << false << QPointF(500 - 145, 300 - 40 - 12);
        // Near the top: below the box.
        QTest::newRow("a dalt") << QRectF(400, 20, 100, 50) << false << QPointF(450 - 145, 70 + 12);
        // Near the left and right edges: 4 points inside.
        QTest::newRow("esquerra") << QRectF(10, 300, 20, 20) << false << QPointF(4, 300 - 52);
        QTest::newRow("dreta") << QRectF(980, 300, 10, 20) << false << QPointF(1000 - 294, 300 - 52);
        // A row open: placed as if 80 high, 40 points higher.
        QTest::newRow("fila oberta") << QRectF(500, 300, 0, 0) << true << QPointF(355, 300 - 80 - 12);
        // Below the bottom: kept inside.
        QTest::newRow("a baix") << QRectF(500, 20, 0, 590) << false << QPointF(355, 600 - 40 - 4);
    }
    void posicio()
    {
        QFETCH(QRectF, caixa);
        QFETCH(bool, oberta);
        QFETCH(QPointF, lloc);
        QCOMPARE(BarraRapida::posicio(caixa, QSizeF(1000, 600), oberta), lloc);
    }

    void caixaPosicio()
    {
        const ChartTransform t(
            {}, QSizeF(1000, 600), RangPreu{0, 600}, std::nullopt, EscalaPreu::normal, std::nullopt);
        Figure f;
        f.mena = QStringLiteral("llarg");
        f.p = {};
        QVERIFY(!BarraRapida::caixaFigura(f, t));
    }

    void colorTriat_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("desat");
        QTest::newRow("blanc") << QColor(Qt::white) << "#fefefe";
        QTest::newRow("negre") << QColor(Qt::black) << "#010101";
        QTest::newRow("un altre") << QColor(QStringLiteral("#2FC3BA")) << "#2fc3ba";
    }
    void colorTriat()
    {
        QFETCH(QColor, color);
        QFETCH(QString, desat);
        QCOMPARE(BarraRapida::colorTriat(color), desat);
    }

    void editaPerId()
    {
        Figure a, b;
        a.mena = b.mena = QStringLiteral("tendencia");
        QList<Figure> fs{a, b};
        // The list changed under the bar (an undo removed the first): the
        // edit still reaches the same drawing, or nothing.
        fs.removeFirst();
        QVERIFY(BarraRapida::edita(fs, b.id, [](Figure &x) { x.gruix = 3; }));
        QCOMPARE(fs.first().gruix, std::optional<double>(3));
        QVERIFY(!BarraRapida::edita(fs, a.id, [](Figure &x) { x.gruix = 4; }));
        QCOMPARE(fs.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBarraRapida)
#include "tst_barrarapida.moc"
