#include "Comu/IdiomaProva.h"
#include "Comu/PanellProva.h"
#include "Figures/Imant.h"

#include <QTest>

namespace {
// Candle i at x = 10 i + 5; its high at y 100, body from 110 to 190, low at 200.
QList<Candle> veles(double obertura = 78, double tancament = 62)
{
    QList<Candle> r = candlesProva(100);
    for (Candle &c : r) {
        c.high = 80;
        c.low = 60;
        c.open = obertura;
        c.close = tancament;
    }
    return r;
}
} // namespace

Q_DECLARE_METATYPE(ModeImant)
Q_DECLARE_METATYPE(std::optional<double>)

class TestImant : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void modes()
    {
        QCOMPARE(modeImantDeRaw(2), std::optional<ModeImant>(ModeImant::fort));
        QVERIFY(!modeImantDeRaw(3));
        QCOMPARE(seguent(ModeImant::fort), ModeImant::apagat);
        QCOMPARE(nom(ModeImant::fluix), QStringLiteral("weak"));
        QVERIFY(esEinaDePrecisio(QStringLiteral("fib_canal")));
        QVERIFY(esEinaDePrecisio(QStringLiteral("cami")));
        QVERIFY(!esEinaDePrecisio(QStringLiteral("tendencia")));
        QVERIFY(!esEinaDePrecisio(std::nullopt));
    }

    void enganxa_data()
    {
        QTest::addColumn<ModeImant>("mode");
        QTest::addColumn<bool>("precisio");
        QTest::addColumn<double>("y");
        QTest::addColumn<std::optional<double>>("preu"); // absent: not caught
        QTest::newRow("fluix lluny del cos") << ModeImant::fluix << false << 150.0 << std::optional<double>();
        QTest::newRow("fort al mig") << ModeImant::fort << false << 140.0 << std::optional<double>(78);
        QTest::newRow("fluix prop del tancament")
            << ModeImant::fluix << false << 185.0 << std::optional<double>(62);
        QTest::newRow("fort 10 sobre, precisio")
            << ModeImant::fort << true << 90.0 << std::optional<double>(80);
        QTest::newRow("fort 10 sobre") << ModeImant::fort << false << 90.0 << std::optional<double>();
        QTest::newRow("banda sota el maxim")
            << ModeImant::fort << false << 105.5 << std::optional<double>(80);
        QTest::newRow("banda sobre el minim")
            << ModeImant::fluix << false << 194.5 << std::optional<double>(60);
        QTest::newRow("apagat") << ModeImant::apagat << false << 100.0 << std::optional<double>();
    }
    void enganxa()
    {
        QFETCH(ModeImant, mode);
        QFETCH(bool, precisio);
        QFETCH(double, y);
        QFETCH(std::optional<double>, preu);
        const ChartTransform tr = panellProva(veles());
        const auto r = ::enganxa({107, y}, tr.candles(), tr, mode, precisio);
        QCOMPARE(bool(r), bool(preu));
        if (r) {
            QCOMPARE(r->preu, *preu);
            QCOMPARE(r->px, QPointF(105, tr.y(*preu)));
            QCOMPARE(r->t, 0.0 + 60 * 10);
        }
    }

    void doji()
    {
        const ChartTransform tr = panellProva(veles(70, 70));
        const auto r = ::enganxa({105, 150}, tr.candles(), tr, ModeImant::fluix, false);
        QVERIFY(r);
        QCOMPARE(r->preu, 70.0);
    }

    void foratDelTemps()
    {
        QList<Candle> dues = veles().mid(0, 2);
        dues[1].time = 600;
        const ChartTransform tr = panellProva(dues);
        // x 500 lies halfway in time: the earlier candle, at x 250
        const auto r = ::enganxa({500, 100}, dues, tr, ModeImant::fort, false);
        QVERIFY(r);
        QCOMPARE(r->px.x(), 250.0);
        QCOMPARE(r->t, 0.0);
    }

    void puntDeDibuix()
    {
        const ChartTransform tr = panellProva(veles());
        // caught: exact candle values and a ring
        auto r = ::puntDeDibuix({107, 101}, tr, ModeImant::fluix, std::nullopt, false, false);
        QCOMPARE(r, (PuntTriat{{600, 80}, QPointF(105, 100)}));
        // the 45-degree constraint moves the caught point: no ring, from pixels
        const FigurePoint ancora{tempsDeX(5), preuDeY(300)};
        r = ::puntDeDibuix({107, 101}, tr, ModeImant::fluix, ancora, true, false);
        QVERIFY(r);
        QVERIFY(!r->anell);
        const double x = *tr.x(r->punt.t), y = tr.y(r->punt.preu);
        QVERIFY(std::abs((300 - y) - (x - 5)) < 1e-6); // on the 45-degree ray
        // off: the pointer's own place
        r = ::puntDeDibuix({107, 150}, tr, ModeImant::apagat, std::nullopt, false, false);
        QCOMPARE(r, (PuntTriat{{tempsDeX(107), preuDeY(150)}, std::nullopt}));
        const ChartTransform buit = panellProva({});
        QVERIFY(!::puntDeDibuix({107, 150}, buit, ModeImant::apagat, std::nullopt, false, false));
    }
};

QTEST_GUILESS_MAIN(TestImant)
#include "tst_imant.moc"
