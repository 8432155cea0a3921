// The computed series handed to the canvas: which instances, in what order,
// on which pane, in which colours, with candle lines complete.

#include "Grafic/IndicadorsLlenc.h"
#include "Comu/ImatgeMarcada.h"

#include <QTest>

#include <cmath>
#include <vector>

namespace {
// The values depend on the index alone, so a shorter series is the beginning of a longer one. The
// tests can then change the number of candles without changing the ones they share.
QList<Candle> espelmes(int n)
{
    QList<Candle> c;
    for (int i = 0; i < n; ++i)
        c << Candle{1000 + i * 60, 10.0 + i % 4, 12.0 + i % 5, 9, 11.0 + i % 3, 5};
    return c;
}

using Llista = QList<Indicador>;
} // namespace

// One slot checks what the conversion hands over; the other checks that recycling an earlier
// result alters nothing but where the values are stored.
class TstIndicadorsLlenc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conversio()
    {
        QList<Candle> c;
        for (int i = 0; i < 40; ++i)
            c << Candle{1000 + i * 60, 10, 12, 9, 11.0 + i % 3, 5};
        Indicador sma(QStringLiteral("a"), QStringLiteral("sma"), {{QStringLiteral("n"), 5}});
        // The instance's own colour and width must reach the canvas. The rsi below sets no colour,
        // so its line takes the one colorLinia() picks from the palette.
        sma.colors.insert(QStringLiteral("sma"), QStringLiteral("#123456"));
        sma.gruix = 3;
        const Indicador rsi(QStringLiteral("b"), QStringLiteral("rsi"));
        // The last argument hides the instance, so it must be missing from the result.
        const Indicador amagat(QStringLiteral("c"), QStringLiteral("ema"), {}, true);
        const Indicador oi(QStringLiteral("d"), QStringLiteral("oi"));
        // Five go in and three come out: the series' volume and the hidden one drop out, and b, a,
        // d keep the order of this list, not that of their ids.
        const QList<Indicador> llista{Indicador::volumDeSerie(), rsi, sma, amagat, oi};
        DadesRemotes dades;
        // A single candle from the server, at the time of the fourth chart candle (1000 + 3 * 60 =
        // 1180).
        dades.espelmes.insert(QStringLiteral("oi"), {{c[3].time, 1, 3, 0.5, 2}});
        // The remote data are looked up by the instance's id, "d", and inside them the candles by
        // "oi".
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
        // One value for each of the 40 candles, so index i of a line belongs to index i of the
        // times.
        QCOMPARE(r[1].linies[0].valors.size(), size_t(40));
        QCOMPARE(r[1].linies[0].valors.back(), calc.resultats["a"]["sma"].cru(39));
        // The times are the computed series' own list, not a copy.
        QCOMPARE(r[0].temps.constData(), calc.temps.constData());
        // Comparing addresses, not contents, proves the sharing. The constData() calls matter,
        // since a non-const access could detach the list and give it storage of its own.
        QCOMPARE(r[1].temps.constData(), calc.temps.constData());
        QCOMPARE(r[0].temps.size(), qsizetype(40));
        // The server's candles keep their open, high and low.
        const LiniaIndicadorLlenc &l = r[2].linies[0];
        QCOMPARE(l.mena, MenaLiniaLlenc::espelma);
        // The lists are as long as the chart although the server sent one candle; its values land
        // at index 3, where the times match.
        QCOMPARE(l.obre.size(), size_t(40));
        QCOMPARE(l.obre[3], 1.0);
        QCOMPARE(l.alt[3], 3.0);
        QCOMPARE(l.baix[3], 0.5);
        QCOMPARE(l.valors[3], 2.0);
    }

    // Handing over the previous form lends its storage and changes nothing
    // in the result, whatever changed between the two computations.
    void reutilitza_data()
    {
        QTest::addColumn<int>("n1");
        QTest::addColumn<Llista>("llista1");
        QTest::addColumn<int>("n2");
        QTest::addColumn<Llista>("llista2");
        // True where the last instance's first line must end up at the same address as before.
        // False makes no claim about the address.
        QTest::addColumn<bool>("mateixaMemoria");
        const Indicador sma(QStringLiteral("a"), QStringLiteral("sma"), {{QStringLiteral("n"), 5}});
        const Indicador boll(QStringLiteral("b"), QStringLiteral("bollinger"));
        // These two take over the ids "a" and "b" with another kind of indicator, so a match by id
        // alone would meet lines of a different make.
        const Indicador rsiA(QStringLiteral("a"), QStringLiteral("rsi"));
        const Indicador smaB(QStringLiteral("b"), QStringLiteral("sma"), {{QStringLiteral("n"), 3}});
        QTest::newRow("les mateixes") << 50 << Llista{sma, boll} << 50 << Llista{sma, boll} << true;
        QTest::newRow("mes espelmes") << 50 << Llista{sma, boll} << 80 << Llista{sma, boll} << false;
        // Twenty values fit in storage that held fifty, so the address is kept; the eighty of the
        // row above do not.
        QTest::newRow("menys espelmes") << 50 << Llista{sma, boll} << 20 << Llista{sma, boll} << true;
        QTest::newRow("un id amb una altra mena") << 50 << Llista{sma, boll} << 50 << Llista{rsiA, smaB} << false;
        // The instance that stays moves from second place to first, so its storage has to be found
        // by what it is and not by its position.
        QTest::newRow("un de tret") << 50 << Llista{sma, boll} << 50 << Llista{boll} << true;
        QTest::newRow("sense anterior") << 0 << Llista{} << 30 << Llista{sma} << false;
    }
    void reutilitza()
    {
        QFETCH(int, n1);
        QFETCH(Llista, llista1);
        QFETCH(int, n2);
        QFETCH(Llista, llista2);
        QFETCH(bool, mateixaMemoria);
        const PaletaIndicadors paleta = paletaIndicadors(false, "#000000", "#00ff00", "#ff0000", "#d6dae2");
        const auto calc1 = calculaIndicadors(llista1, espelmes(n1), {}, {}, 1);
        const auto calc2 = calculaIndicadors(llista2, espelmes(n2), {}, {}, 2);
        QList<IndicadorLlenc> anteriors = indicadorsPerAlLlenc(llista1, calc1, paleta);
        // Taken before the list is moved from. The pointer is only compared later and not read
        // through.
        const double *primera = anteriors.isEmpty() ? nullptr : anteriors.constLast().linies.constFirst().valors.data();

        // Built from the same input with nothing to recycle, this is the result that the recycled
        // one must equal.
        const auto nou = indicadorsPerAlLlenc(llista2, calc2, paleta);
        // Moving hands over the previous form without keeping a second reference to it, which
        // would force its lists to be copied before a refill.
        const auto r = indicadorsPerAlLlenc(llista2, calc2, paleta, std::move(anteriors));
        QCOMPARE(r.size(), nou.size());
        for (qsizetype i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].id, nou[i].id);
            QCOMPARE(r[i].temps, nou[i].temps);
            QCOMPARE(r[i].linies.size(), nou[i].linies.size());
            for (qsizetype j = 0; j < r[i].linies.size(); ++j) {
                const LiniaIndicadorLlenc &a = r[i].linies[j], &b = nou[i].linies[j];
                QCOMPARE(a.clau, b.clau);
                // The candle lists are compared as well as the values, since stale opens, highs or
                // lows could survive a refill just as easily.
                QVERIFY2(mateixosValors(a.valors, b.valors), qPrintable(r[i].id + QLatin1Char(' ') + a.clau));
                QVERIFY(mateixosValors(a.obre, b.obre) && mateixosValors(a.alt, b.alt) && mateixosValors(a.baix, b.baix));
            }
        }
        // Where the last instance's first line keeps its place and fits, it
        // is refilled in the storage it had.
        if (mateixaMemoria)
            QCOMPARE(r.constLast().linies.constFirst().valors.data(), primera);
    }
};

QTEST_MAIN(TstIndicadorsLlenc)
#include "tst_indicadorsllenc.moc"
