// Every theme the backend offers, painted as the chart paints it: what the
// chart draws in a rise's or a fall's colour apart from the candles (the
// last-price line and its label, the volume bars, an indicator's candles)
// stays visible on the theme's background, also where the theme paints its
// candle bodies in the background's colour (hollow candles).

#include "Comu/MotorGravador.h"
#include "Comu/ServidorAmbAPI.h"

#include "Grafic/ColorHex.h"
#include "Grafic/OpcionsGrafic.h"
#include "Grafic/PintorLlenc.h"
#include "Grafic/TemaLlenc.h"
#include "Scripts/PanellIndicador.h"
#include "Temes/Tema.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// The chart is 800 wide and the price axis takes the 70 to its right, so x = 800 separates the two
// in the checks below.
constexpr double ample = 800, ampleEix = 70;

// Candles that all rise, or all fall, between 95 and 110.
QList<Candle> espelmes(bool puja)
{
    QList<Candle> r;
    for (int i = 0; i < 40; ++i) {
        // The last candle, i = 39, opens at 104 and closes at 107 when rising or 101 when falling.
        // Both closes start with "10", which visible() uses to recognise the label's digits.
        const double a = 100 + (i % 5), b = a + (puja ? 3 : -3);
        r << Candle{1000 + i * 60, a, std::max(a, b) + 1, std::min(a, b) - 1, b, 10.0 + i % 7};
    }
    return r;
}

// QColor::name() gives #rrggbb without the alpha, so transparency plays no part in the ratio.
double contrastDe(const QColor &a, const QColor &b)
{
    return contrast(a.name(), b.name());
}

} // namespace

class TestTemesIntegrats : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    // Filled by initTestCase(), which Qt Test runs before it asks for any data rows, so
    // visible_data() can build its rows from it.
    QMap<QString, Tema> m_temes;

    // QFETCH reads the current row, so this may be called only from a test whose data have the
    // column "clau".
    TemaLlenc tema() const
    {
        QFETCH(QString, clau);
        return TemaLlenc(TemaAplicada(m_temes.value(clau).colors));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_s.inicia());
        const auto r = espera(m_s.api->carregaTemes());
        QVERIFY(r.valor);
        m_temes = r.valor->temes;
        // With an empty map there would be no rows and no theme would be checked, so a short
        // answer from the server has to fail here.
        QVERIFY(m_temes.size() >= 2);
    }

    void visible_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<bool>("puja");
        // Two rows for each theme, because the rising and the falling colour can fail separately.
        for (auto it = m_temes.cbegin(); it != m_temes.cend(); ++it) {
            QTest::addRow("%s, puja", qPrintable(it.key())) << it.key() << true;
            QTest::addRow("%s, baixa", qPrintable(it.key())) << it.key() << false;
        }
    }

    // The last-price line and its label on the price axis.
    void visible()
    {
        QFETCH(bool, puja);
        const TemaLlenc t = tema();
        const QList<Candle> c = espelmes(puja);
        // The fixed range of 90 to 115 holds all the candles, which go from 96 to 108, so the last
        // price falls inside the chart.
        const ChartTransform tr(
            c, QSizeF(ample, 500), RangPreu{90, 115}, std::nullopt, EscalaPreu::normal, std::nullopt);
        DadesViva d;
        d.ultima = c.constLast();
        d.visibles = c;
        OpcionsGrafic o;
        o.liniaPreu = LiniaPreu::valor;
        // It records the paint calls instead of making pixels, so colours can be read without
        // antialiasing. The painter lives in the block below and has finished before the calls are
        // read.
        GravadorPintura g(int(ample + ampleEix), 500);
        {
            QPainter p(&g);
            pintaCapaViva(p, QRectF(0, 0, ample + ampleEix, 500), d, tr, o, t, 2, ampleEix);
        }
        const double y = tr.y(d.ultima->close);
        std::optional<QColor> linia;
        // The price line is recognised by its shape: a stroke with no height, at the last close,
        // across the whole 800 of the chart.
        for (const CridaPintura &k : g.tracos()) {
            const QRectF b = k.cami.boundingRect();
            if (b.height() < 0.01 && std::abs(b.top() - y) < 0.01 && b.width() >= ample - 1)
                linia = k.pen.color();
        }
        QVERIFY(linia);
        QVERIFY2(contrastDe(*linia, t.fons) >= 3,
            qPrintable(linia->name() + QStringLiteral(" on ") + t.fons.name()));
        // The label is the filled rectangle that starts at the axis and spans the height of the
        // last price. If several match, the last one counts, as it is painted on top.
        std::optional<QColor> etiqueta;
        for (const CridaPintura &k : g.ompliments())
            if (std::abs(k.rect.left() - ample) < 0.01 && k.rect.top() <= y && y <= k.rect.bottom())
                etiqueta = k.brush.color();
        QVERIFY(etiqueta);
        QVERIFY2(contrastDe(*etiqueta, t.fons) >= 3, qPrintable(etiqueta->name()));
        std::optional<QColor> xifres;
        for (const CridaPintura &k : g.textos())
            if (k.text.startsWith(QStringLiteral("10")) && k.rect.left() >= ample)
                xifres = k.pen.color();
        QVERIFY(xifres);
        // The digits are measured against the label they stand on, not against the theme's
        // background.
        QVERIFY2(contrastDe(*xifres, *etiqueta) >= 2.5,
            qPrintable(xifres->name() + QStringLiteral(" on ") + etiqueta->name()));
    }

    // The same themes and directions as visible(), so both slots can fetch "clau" and "puja".
    void panells_data() { visible_data(); }

    // The volume bars and an indicator drawn as candles (the open interest)
    // in panes of their own.
    void panells()
    {
        QFETCH(bool, puja);
        const TemaLlenc t = tema();
        const QList<Candle> c = espelmes(puja);
        PanellIndicador::Dades d;
        d.serie = c;
        d.tema = t;
        d.ampleEixPreus = ampleEix;
        IndicadorLlenc oi;
        oi.id = QStringLiteral("oi");
        oi.sobrePreu = false;
        LiniaIndicadorLlenc l;
        l.clau = QStringLiteral("oi");
        l.color = QColor(QStringLiteral("#7e57c2"));
        l.mena = MenaLiniaLlenc::espelma;
        // The times and the four value lists grow together, so one index means the same candle in
        // all of them. Reusing the chart's candles makes the indicator rise or fall as the row
        // asks.
        for (const Candle &e : c) {
            oi.temps << e.time;
            l.valors.push_back(e.close);
            l.obre.push_back(e.open);
            l.alt.push_back(e.high);
            l.baix.push_back(e.low);
        }
        oi.linies << l;
        struct Cas {
            const char *nom;
            double minim; // the bars are see-through over the background
            std::function<void(QPainter &)> pinta;
        };
        // The lambdas hold references to d and oi, so the list must not outlive this function.
        const QList<Cas> casos{
            {"volum", 1.3,
                [&](QPainter &p) {
                    PanellIndicador::dibuixaVolum(p, QSizeF(ample + ampleEix, 100), d, 4.0 / 15);
                }},
            {"interes obert", 3,
                [&](QPainter &p) { PanellIndicador::dibuixa(p, QSizeF(ample + ampleEix, 100), oi, d); }},
        };
        for (const Cas &cas : casos) {
            GravadorPintura g(int(ample + ampleEix), 100);
            {
                QPainter p(&g);
                cas.pinta(p);
            }
            int barres = 0;
            for (const CridaPintura &k : g.ompliments()) {
                // Bars are told apart by size: a fill 50 or more wide, one reaching past x = 800,
                // or one less than 1 high is not taken for a bar.
                const QRectF b = k.cami.boundingRect();
                if (b.width() >= 50 || b.right() > ample || b.height() < 1)
                    continue; // the pane's background and the axis
                ++barres;
                QVERIFY2(contrastDe(k.brush.color(), t.fons) >= cas.minim,
                    qPrintable(QStringLiteral("%1: %2 on %3")
                                   .arg(QLatin1String(cas.nom), k.brush.color().name(), t.fons.name())));
            }
            // If the filter above had skipped every fill, the loop would have checked nothing and
            // still passed.
            QVERIFY2(barres > 0, cas.nom);
        }
    }
};

QTEST_MAIN(TestTemesIntegrats)
#include "tst_temesintegrats.moc"
