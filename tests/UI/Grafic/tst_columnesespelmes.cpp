// A long candle history gathered into pixel columns from the kept pyramid
// of highs and lows and the running sums of the volumes: the same columns
// and the same picture as the walk over every candle, with holes, gaps, one
// or many candles per column, a live last bar and a new bar; and the canvas
// dropping the pyramid when its candles change.

#include "Fonaments/Idioma.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/EixTemps.h"
#include "Grafic/Llenc.h"
#include "Grafic/PiramideEspelmes.h"
#include "Grafic/PintorLlenc.h"
#include "Scripts/PanellIndicador.h"
#include "Comu/ImatgeMarcada.h"

#include <QPainter>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace PanellIndicador;

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

enum class Forats { cap, preus, volums, tot };

// One-minute bars in sessions of 390 with nights between them; volumes
// whole, or with fractions when `fraccions`. With holes: prices and volumes
// that are not usable here and there, the first candle of a stretch among
// them.
QList<Candle> espelmes(qsizetype n, Forats forats, bool fraccions, std::uint64_t llavor = 7)
{
    std::mt19937_64 g(llavor);
    std::uniform_real_distribution<double> u(0, 1);
    QList<Candle> c;
    c.reserve(n);
    double preu = 100;
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 t = 1704207600 + (i / 390) * 86400 + (i % 390) * 60;
        const double obre = preu;
        preu = std::max(1.0, preu + (u(g) - 0.5) * 0.8);
        Candle k{t, obre, std::max(obre, preu) + u(g) * 0.3, std::min(obre, preu) - u(g) * 0.3, preu,
            fraccions ? 1000 + u(g) * 5000 : double(100 * (1 + int(u(g) * 90)))};
        if (forats == Forats::preus || forats == Forats::tot) {
            const double r = u(g);
            if (r < 0.02)
                k.high = NaN;
            else if (r < 0.04)
                k.low = NaN;
            else if (r < 0.045)
                k.high = k.low = NaN;
            else if (r < 0.047)
                k.high = inf;
            // A stretch without prices.
            if (i % 5000 > 4900)
                k.high = k.low = NaN;
        }
        if (forats == Forats::volums || forats == Forats::tot) {
            const double r = u(g);
            if (r < 0.02)
                k.volume = NaN;
            else if (r < 0.03)
                k.volume = -5;
            else if (r < 0.035)
                k.volume = inf;
        }
        c << k;
    }
    return c;
}
} // namespace

class TestColumnesEspelmes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }

    // The columns read from the pyramid equal the walk's, value for value,
    // and the price pane and the volume pane paint the same pixels.
    void igualQueElRecorregut_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("ample");
        QTest::addColumn<int>("primer"); // first painted candle of the list
        QTest::addColumn<int>("forats");
        QTest::addColumn<bool>("fraccions");
        QTest::addColumn<bool>("viva"); // the last painted bar is the live one
        QTest::addColumn<bool>("barraNova"); // one bar more than was prepared
        QTest::newRow("moltes per columna") << 200'000 << 1500 << 0 << int(Forats::cap) << false << false << false;
        QTest::newRow("moltes, volums amb fraccions")
            << 200'000 << 1500 << 0 << int(Forats::cap) << true << false << false;
        QTest::newRow("forats de preu") << 100'000 << 1300 << 0 << int(Forats::preus) << false << false << false;
        QTest::newRow("forats de volum") << 100'000 << 1300 << 0 << int(Forats::volums) << true << false << false;
        QTest::newRow("tot amb forats") << 60'000 << 999 << 0 << int(Forats::tot) << true << false << false;
        QTest::newRow("una per columna") << 1201 << 1200 << 0 << int(Forats::preus) << false << false << false;
        QTest::newRow("poc més d'una per columna")
            << 1700 << 1200 << 0 << int(Forats::tot) << false << false << false;
        QTest::newRow("finestra al mig") << 120'000 << 800 << 37'123 << int(Forats::preus) << false << false << false;
        QTest::newRow("tic viu a la darrera") << 100'000 << 1200 << 0 << int(Forats::cap) << false << true << false;
        QTest::newRow("tic viu, finestra al mig")
            << 100'000 << 1200 << 50'000 << int(Forats::tot) << true << true << false;
        QTest::newRow("barra nova") << 100'000 << 1200 << 0 << int(Forats::preus) << false << false << true;
        QTest::newRow("barra nova i tic viu") << 100'000 << 1200 << 0 << int(Forats::tot) << true << true << true;
    }
    void igualQueElRecorregut()
    {
        QFETCH(int, n);
        QFETCH(int, ample);
        QFETCH(int, primer);
        QFETCH(int, forats);
        QFETCH(bool, fraccions);
        QFETCH(bool, viva);
        QFETCH(bool, barraNova);
        QList<Candle> serie = espelmes(n, Forats(forats), fraccions);
        PiramideEspelmes pir;
        if (barraNova) {
            // Prepared over the list without its last bar, then brought up
            // to date: only the new bar differs.
            pir.prepara(serie.mid(0, n - 1));
            QCOMPARE(pir.primeraDiferencia(serie), size_t(n - 1));
        }
        pir.prepara(serie);
        QCOMPARE(pir.mida(), size_t(n));
        QCOMPARE(pir.primeraDiferencia(serie), size_t(n));
        QList<Candle> pintades = serie.mid(primer);
        if (viva) {
            // A new extreme of the whole history on the live bar.
            Candle &d = pintades.last();
            d.high = 1e6;
            d.low = 0.5;
            d.close = d.open * 1.5;
            d.volume = 1e9;
        }
        const EixTemps eix(serie, 60);
        const ViewportZoom v{double(pintades.constFirst().time), double(pintades.constLast().time)};
        const ChartTransform t(pintades, QSizeF(ample, 300), RangPreu{50, 200}, v, EscalaPreu::normal, eix);
        const double x0 = *t.x(double(pintades.constFirst().time));
        const double pas = t.pasVela();
        QVERIFY(pas > 0);
        QVERIFY(pir.encaixa(pintades.constData(), pintades.size(), primer));

        ColumnesLlenc recorregut, llegides;
        agregaPerColumnes(recorregut, pintades.constData(), pintades.size(), x0, pas, ample);
        agregaPerColumnes(llegides, pintades.constData(), pintades.size(), x0, pas, ample, pir, primer);
        QCOMPARE(llegides.te, recorregut.te);
        QVERIFY(mateixosValors(llegides.obre, recorregut.obre));
        QVERIFY(mateixosValors(llegides.tanca, recorregut.tanca));
        QVERIFY(mateixosValors(llegides.maxim, recorregut.maxim));
        QVERIFY(mateixosValors(llegides.minim, recorregut.minim));

        const TemaLlenc tema = TemaLlenc::fosc();
        const auto preus = [&](const PiramideEspelmes *p) {
            return imatgeMarcada(QSize(ample, 300), [&](QPainter &pt) {
                pintaEspelmes(pt, pintades, t, {}, {}, tema, false, false, TipusGrafic::espelmes, nullptr, p, primer);
            });
        };
        QCOMPARE(preus(&pir), preus(nullptr));

        // Volumes: whole ones sum to the same totals bit for bit; with
        // fractions the exact sum may differ from adding one by one in the
        // last digits, and the bars stay the same pixels.
        const QList<ColumnaVolum> a = columnesDeVolum(pintades, t, ample);
        const QList<ColumnaVolum> b = columnesDeVolum(pintades, t, ample, &pir, primer);
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(b[i].hiHa, a[i].hiHa);
            QCOMPARE(b[i].amunt, a[i].amunt);
            if (fraccions)
                QVERIFY2(std::abs(b[i].total - a[i].total) <= 1e-12 * a[i].total, qPrintable(QString::number(i)));
            else
                QCOMPARE(std::bit_cast<std::uint64_t>(b[i].total), std::bit_cast<std::uint64_t>(a[i].total));
        }
        const auto volums = [&](const PiramideEspelmes *p) {
            PanellIndicador::Dades d;
            d.serie = pintades;
            d.viewport = v;
            d.eix = eix;
            d.tema = tema;
            d.ampleEixPreus = 60;
            d.espelmes = p;
            d.primer = primer;
            return imatgeMarcada(QSize(ample + 60, 120),
                [&](QPainter &pt) { PanellIndicador::dibuixaVolum(pt, QSizeF(ample + 60, 120), d, 4.0 / 15); });
        };
        QCOMPARE(volums(&pir), volums(nullptr));
    }

    // A list that is not the one prepared (other times) is not read from the
    // pyramid.
    void noEncaixa()
    {
        const QList<Candle> serie = espelmes(5000, Forats::cap, false);
        PiramideEspelmes pir;
        pir.prepara(serie);
        QVERIFY(pir.encaixa(serie.constData(), serie.size(), 0));
        QVERIFY(pir.encaixa(serie.constData() + 100, 200, 100));
        QVERIFY(!pir.encaixa(serie.constData() + 100, 200, 101));
        QVERIFY(!pir.encaixa(serie.constData(), serie.size(), 1));
        const QList<Candle> altra = espelmes(6000, Forats::cap, false).mid(1000);
        QVERIFY(!pir.encaixa(altra.constData(), altra.size(), 0));
    }

    // Volumes too far apart in scale to be summed exactly give no sum (the
    // walk adds them); a finer new volume starts the sums again.
    void escalesDeVolum()
    {
        QList<Candle> serie = espelmes(1000, Forats::cap, false);
        PiramideEspelmes pir;
        pir.prepara(serie);
        QCOMPARE(pir.volum(0, 3), serie[0].volume + serie[1].volume + serie[2].volume);
        serie.append(Candle{serie.constLast().time + 60, 100, 101, 99, 100, 0.125});
        pir.prepara(serie);
        QCOMPARE(*pir.volum(999, 1001), serie[999].volume + 0.125);
        QCOMPARE(*pir.volum(0, 2), serie[0].volume + serie[1].volume);
        serie[500].volume = 1e-300;
        serie[501].volume = 1e300;
        pir.prepara(serie);
        QVERIFY(!pir.volum(0, 10));
    }

    // The canvas after new candles paints the price and volume panes a
    // fresh canvas paints: the pyramid is dropped and rebuilt; a live tick
    // is painted over it.
    void elLlencEsRefa_data()
    {
        QTest::addColumn<QString>("canvi");
        QTest::newRow("preus canviats") << QStringLiteral("preus");
        QTest::newRow("volums canviats") << QStringLiteral("volums");
        QTest::newRow("barra nova") << QStringLiteral("barra");
        QTest::newRow("tic viu") << QStringLiteral("viva");
    }
    void elLlencEsRefa()
    {
        QFETCH(QString, canvi);
        const qsizetype n = 40'000;
        const QList<Candle> c = espelmes(n, Forats::cap, false);
        // The same times; a spike in the middle and other volumes there.
        QList<Candle> c2 = c;
        if (canvi == QLatin1String("preus")) {
            for (qsizetype i = n / 3; i < n / 3 + 40; ++i) {
                c2[i].high *= 1.5;
                c2[i].low *= 0.6;
            }
        } else if (canvi == QLatin1String("volums")) {
            for (qsizetype i = n / 2; i < n / 2 + 400; ++i)
                c2[i].volume *= 20;
        } else if (canvi == QLatin1String("barra")) {
            Candle b = c.constLast();
            b.time += 60;
            // Inside the price range kept by the canvas, the largest volume.
            b.close *= 1.001;
            b.high = b.close * 1.001;
            b.volume = 30'000;
            c2.append(b);
        }
        std::optional<Candle> viva;
        if (canvi == QLatin1String("viva")) {
            viva = c.constLast();
            viva->high = viva->close * 1.4;
            viva->low = viva->close * 0.5;
            viva->volume = 1e7;
        }
        const auto munta = [](DrawingCanvasView &v, const QList<Candle> &e, EspelmaViva *ev) {
            v.resize(1000, 700);
            v.setSimbolIMarc(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1m"));
            v.setViva(ev);
            v.setSerie(e);
            // Room after the last bar, so that it has a column.
            v.setViewport(ViewportZoom{double(e.constFirst().time), double(e.constLast().time) + 20 * 60});
        };
        const auto pinta = [](DrawingCanvasView &v) {
            QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::magenta);
            QPainter p(&img);
            v.pinta(p);
            return img;
        };
        EspelmaViva vella, nova;
        DrawingCanvasView vell;
        munta(vell, c, &vella);
        const QImage abans = pinta(vell);
        if (viva) {
            vella.setEspelma(viva);
        } else {
            vell.setSerie(c2);
            vell.setViewport(ViewportZoom{double(c2.constFirst().time), double(c2.constLast().time) + 20 * 60});
        }
        DrawingCanvasView nou;
        nova.setEspelma(viva);
        munta(nou, viva ? c : c2, &nova);
        const QImage esperat = pinta(nou);
        QVERIFY(esperat != abans);
        QCOMPARE(pinta(vell), esperat);
    }
};

QTEST_MAIN(TestColumnesEspelmes)
#include "tst_columnesespelmes.moc"
