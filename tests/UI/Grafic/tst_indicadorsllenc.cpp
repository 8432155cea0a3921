// The computed series handed to the canvas: which instances, in what order,
// on which pane, in which colours, with candle lines complete.

#include "Grafic/IndicadorsLlenc.h"

#include <QTest>

class TstIndicadorsLlenc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conversio()
    {
        QList<Candle> c;
        for (int i = 0; i < 40; ++i)
            c << Candle{1000 + i * 60, 10, 12, 9, 11.0 + i % 3, 5};
        Indicador sma(QStringLiteral("a"), QStringLiteral("sma"), {{QStringLiteral("n"), 5}});
        sma.colors.insert(QStringLiteral("sma"), QStringLiteral("#123456"));
        sma.gruix = 3;
        const Indicador rsi(QStringLiteral("b"), QStringLiteral("rsi"));
        const Indicador amagat(QStringLiteral("c"), QStringLiteral("ema"), {}, true);
        const Indicador oi(QStringLiteral("d"), QStringLiteral("oi"));
        const QList<Indicador> llista{Indicador::volumDeSerie(), rsi, sma, amagat, oi};
        DadesRemotes dades;
        dades.espelmes.insert(QStringLiteral("oi"), {{c[3].time, 1, 3, 0.5, 2}});
        const auto calc = calculaIndicadors(llista, c, {{QStringLiteral("d"), dades}}, {}, 1);
        const PaletaIndicadors paleta = paletaIndicadors(false, "#000000", "#00ff00", "#ff0000", "#d6dae2");

        const auto r = indicadorsPerAlLlenc(llista, calc, paleta);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].id, QStringLiteral("b"));
        QCOMPARE(r[1].id, QStringLiteral("a"));
        QCOMPARE(r[2].id, QStringLiteral("d"));
        QVERIFY(!r[0].sobrePreu);
        QVERIFY(r[1].sobrePreu);
        QCOMPARE(r[1].nom, QStringLiteral("SMA 5"));
        QCOMPARE(r[1].gruix, 3.0);
        QCOMPARE(r[1].linies[0].color, QColor(QStringLiteral("#123456")));
        QCOMPARE(r[0].linies[0].color, QColor(colorLinia(rsi, definicio("rsi")->linies[0], paleta)));
        QCOMPARE(r[1].linies[0].valors.size(), size_t(40));
        QCOMPARE(r[1].linies[0].valors.back(), calc.resultats["a"]["sma"].cru(39));
        QVERIFY(r[0].temps == r[1].temps);
        QCOMPARE(r[0].temps->size(), size_t(40));
        // The server's candles keep their open, high and low.
        const LiniaIndicadorLlenc &l = r[2].linies[0];
        QCOMPARE(l.mena, MenaLiniaLlenc::espelma);
        QCOMPARE(l.obre.size(), size_t(40));
        QCOMPARE(l.obre[3], 1.0);
        QCOMPARE(l.alt[3], 3.0);
        QCOMPARE(l.baix[3], 0.5);
        QCOMPARE(l.valors[3], 2.0);
    }
};

QTEST_MAIN(TstIndicadorsLlenc)
#include "tst_indicadorsllenc.moc"
