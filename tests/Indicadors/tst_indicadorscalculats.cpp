// The computed series of a chart: which instances get series and notes,
// the lookups by time, the line under the pointer, and the cache that
// redoes only the last slot on a live price (it must give exactly what a
// whole computation gives, and never reuse another chart's state).

#include "Fonaments/Idioma.h"
#include "Grafic/ChartTransform.h"
#include "Indicadors/CalculIndicador.h"
#include "Indicadors/IndicadorsCalculats.h"

#include <QTest>

#include <cmath>

namespace {

QList<Candle> veles(int n, double base = 100, qint64 inici = 1700000000)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i) {
        const double c = base + 10 * std::sin(i / 7.0) + i * 0.1;
        r << Candle{inici + i * 60, c - 0.5, c + 1, c - 1, c, 100.0 + i};
    }
    return r;
}

ResultatPine resultatScript(const QList<Candle> &c, bool ambError)
{
    ResultatPine r;
    QList<double> temps;
    ResultatPine::Plot p;
    for (const Candle &v : c) {
        temps << double(v.time);
        p.valors << v.close * 2;
    }
    r.temps = temps;
    r.plots = QList<ResultatPine::Plot>{p};
    if (ambError)
        r.errors = QList<ResultatPine::ErrorScript>{{3, std::nullopt, QStringLiteral("divisió")}};
    return r;
}

bool iguals(const IndicadorsCalculats &a, const IndicadorsCalculats &b)
{
    return a.resultats == b.resultats && a.temps == b.temps && a.avisos == b.avisos && a.fonts == b.fonts
        && a.errors == b.errors && a.colors == b.colors;
}

} // namespace

class TstIndicadorsCalculats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Hidden instances, the volume and unknown kinds get nothing; a script
    // gets its series and its first error as a warning; server series are
    // aligned, with their notes.
    void quiTeSeries()
    {
        const QList<Candle> c = veles(50);
        const QList<Indicador> llista{Indicador::volumDeSerie(),
            Indicador(QStringLiteral("s"), QStringLiteral("sma")),
            Indicador(QStringLiteral("h"), QStringLiteral("rsi"), {}, true),
            Indicador(QStringLiteral("x"), QStringLiteral("desconegut")),
            Indicador(QStringLiteral("p"), QStringLiteral("script:a")),
            Indicador(QStringLiteral("q"), QStringLiteral("script:b")),
            Indicador(QStringLiteral("o"), QStringLiteral("oi")),
            Indicador(QStringLiteral("f"), QStringLiteral("funding")),
            Indicador(QStringLiteral("l"), QStringLiteral("liquidacions"))};
        QMap<QString, DadesRemotes> remotes;
        DadesRemotes oi;
        oi.espelmes.insert(QStringLiteral("oi"), {{c[10].time, 1, 2, 0.5, 1.5}});
        oi.fonts = QStringList{QStringLiteral("borsa")};
        oi.error = QStringLiteral("parcial");
        remotes.insert(QStringLiteral("o"), oi);
        remotes.insert(QStringLiteral("f"), DadesRemotes{}); // arrived empty
        remotes.insert(QStringLiteral("h"), oi); // hidden: ignored
        QMap<QString, ResultatPine> scripts{{QStringLiteral("p"), resultatScript(c, true)},
            {QStringLiteral("volum"), resultatScript(c, false)}};
        const auto r = calculaIndicadors(llista, c, remotes, scripts, 7);
        QCOMPARE(r.versio, 7);
        QCOMPARE(r.temps.size(), 50);
        QCOMPARE(r.resultats.keys(), QStringList({"f", "o", "p", "s"}));
        QCOMPARE(r.resultats["s"], calculaIndicador(QStringLiteral("sma"), {}, c));
        QCOMPARE(r.resultats["p"]["p0"].at(49), c[49].close * 2);
        const ResultatPine::ErrorScript error{3, std::nullopt, QStringLiteral("divisió")};
        QCOMPARE(r.avisos.value("p"), QStringLiteral("\u26A0 ") + error.descripcio());
        QCOMPARE(r.resultats["o"]["oi"].at(10), 1.5);
        QVERIFY(!r.resultats["o"]["oi"].at(11));
        QCOMPARE(r.fonts.value("o"), QStringList{QStringLiteral("borsa")});
        QCOMPARE(r.errors.value("o"), QStringLiteral("parcial"));
        QVERIFY(!r.avisos.contains("o"));
        QCOMPARE(r.avisos.value("f"), ::tr("sense dades per a aquest símbol"));
        QVERIFY(!r.avisos.contains("h") && !r.errors.contains("h") && !r.fonts.contains("h"));
        // Equality is the version's alone.
        IndicadorsCalculats altre;
        altre.versio = 7;
        QVERIFY(altre == r);
    }

    void consultes()
    {
        IndicadorsCalculats c;
        QCOMPARE(c.index(5), 0);
        QVERIFY(!c.valor("a", "v", 5, true));
        c.temps = {10, 20, 30, 40};
        c.resultats["a"]["v"] = Serie{1.0, std::nullopt, std::nullopt, 4.0};
        c.resultats["a"]["buida"] = Serie{std::nullopt, std::nullopt};
        QCOMPARE(c.index(20), 1);
        QCOMPARE(c.index(21), 2);
        QCOMPARE(c.index(41), 4);
        QCOMPARE(c.valor("a", "v", 40, false), 4.0);
        QVERIFY(!c.valor("a", "v", 30, false));
        QCOMPARE(c.valor("a", "v", 30, true), 1.0);
        QVERIFY(!c.valor("a", "v", 31, true)); // not a candle time
        QVERIFY(!c.valor("a", "x", 10, true));
        QVERIFY(!c.valor("b", "v", 10, true));
        c.resultats["a"]["cua"] = Serie{1.0, 2.0, std::nullopt, std::nullopt};
        QCOMPARE(c.ultim("a", "cua"), 2.0);
        QVERIFY(!c.ultim("a", "buida"));
        QVERIFY(!c.ultim("z", "cua"));
    }

    // Within 6 points of a line hits it; the later instance wins.
    void indicadorSota()
    {
        IndicadorsCalculats c;
        QList<Candle> candles;
        for (int i = 0; i < 10; ++i) {
            c.temps << 1000 + i * 60;
            candles << Candle{1000 + i * 60, 50, 60, 40, 50, 1};
        }
        c.resultats["a"]["v"] = Serie::deValors(QList<double>(10, 50));
        c.resultats["b"]["v"] = Serie::deValors(QList<double>(10, 50));
        const ChartTransform t(candles, QSizeF(540, 100), RangPreu{0, 100}, ViewportZoom{1000, 1540},
            EscalaPreu::normal, std::nullopt);
        const double x = *t.x(1000 + 4 * 60);
        const double y = t.y(50);
        const QList<Indicador> nomesA{Indicador(QStringLiteral("a"), QStringLiteral("sma"))};
        QCOMPARE(c.indicadorSota(QPointF(x, y - 6), nomesA, t), QStringLiteral("a"));
        QVERIFY(!c.indicadorSota(QPointF(x, y - 6.5), nomesA, t));
        const QList<Indicador> tots{nomesA[0], Indicador(QStringLiteral("b"), QStringLiteral("sma"))};
        QCOMPARE(c.indicadorSota(QPointF(x, y), tots, t), QStringLiteral("b"));
    }

    // Live prices moving the last candle: the cached computation equals a
    // whole one for every built-in kind, and redoes only the last slot.
    void cauIgualAUnCalculSencer()
    {
        QList<Indicador> llista;
        int k = 0;
        for (const QString &clau : clausCalculades())
            llista << Indicador(QStringLiteral("i%1").arg(k++), clau);
        QList<Candle> c = veles(300);
        CauCalculs cau;
        calculaIndicadors(llista, c, {}, {}, 1, &cau, QStringLiteral("X|1m"));
        QCOMPARE(cau.incrementals(), 0);
        for (double preu : {140.0, 90.0, 120.5}) {
            Candle &u = c.last();
            u.close = preu;
            u.high = std::max(u.high, preu);
            u.low = std::min(u.low, preu);
            u.volume += 3;
            const auto amb = calculaIndicadors(llista, c, {}, {}, 2, &cau, QStringLiteral("X|1m"));
            QVERIFY(cau.incrementals() > 0);
            QVERIFY(iguals(amb, calculaIndicadors(llista, c, {}, {}, 2)));
        }
        // A new bar, a changed parameter: whole computations, still equal.
        c << Candle{c.last().time + 60, 120, 121, 119, 120.5, 5};
        llista[0].params.insert(QStringLiteral("n"), 5);
        const auto amb = calculaIndicadors(llista, c, {}, {}, 3, &cau, QStringLiteral("X|1m"));
        QCOMPARE(cau.incrementals(), 0);
        QVERIFY(iguals(amb, calculaIndicadors(llista, c, {}, {}, 3)));
    }

    // Another symbol whose list has the same count and end times must not
    // be taken for a live update of the previous one.
    void cauNoBarrejaGrafics()
    {
        const QList<Indicador> llista{Indicador(QStringLiteral("s"), QStringLiteral("sma"))};
        CauCalculs cau;
        calculaIndicadors(llista, veles(60, 100), {}, {}, 1, &cau, QStringLiteral("X|1m"));
        const QList<Candle> altre = veles(60, 500);
        const auto r = calculaIndicadors(llista, altre, {}, {}, 2, &cau, QStringLiteral("Y|1m"));
        QCOMPARE(cau.incrementals(), 0);
        QVERIFY(iguals(r, calculaIndicadors(llista, altre, {}, {}, 2)));
    }
};

QTEST_GUILESS_MAIN(TstIndicadorsCalculats)
#include "tst_indicadorscalculats.moc"
