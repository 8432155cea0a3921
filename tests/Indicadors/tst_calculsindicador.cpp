#include "Indicadors/CalculIndicador.h"
#include "Indicadors/CatalegIndicadors.h"

#include "tst_calculsindicador_referencia.h"

#include <QSet>
#include <QTest>
#include <functional>

#include <cmath>
#include <limits>

// In tst_calculsindicador_desviacio.cpp: the deviation's blocks walked over
// x from des with the given means; the first difference from the window
// summed whole, or nothing.
QString desviacioPerBlocs(const std::vector<double> &x, const std::vector<double> &mitjanes, qint64 n, qsizetype des);

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
using Params = QMap<QString, double>;

QString q(const char *s)
{
    return QString::fromLatin1(s);
}

Candle vela(double h, double l, double c, double v = 0, qint64 t = 0)
{
    return Candle{t, c, h, l, c, v};
}

QList<Candle> planes(int n, double preu = 100, double volum = 10)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i)
        r.append(vela(preu, preu, preu, volum, i * 60));
    return r;
}

QList<Candle> deTancaments(const QList<double> &c, const QList<double> &v = {})
{
    QList<Candle> r;
    for (qsizetype i = 0; i < c.size(); ++i)
        r.append(vela(c[i] + 1, c[i] - 1, c[i], v.isEmpty() ? 1 : v[i], i * 60));
    return r;
}

// Windows for a row of the reference table: every window parameter w (the
// short ones half of it), multipliers left to their defaults.
Params finestres(double w)
{
    return {{q("n"), w}, {q("curt"), std::round(w / 2)}, {q("mig"), w}, {q("llarg"), w},
        {q("senyal"), std::round(w / 2)}};
}

QString diferencia(const Serie &s, const Valors &r)
{
    if (s.size() != qsizetype(r.size()))
        return QStringLiteral("length %1, expected %2").arg(s.size()).arg(r.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const double e = r[size_t(i)];
        if (s.teValor(i) != !std::isnan(e))
            return QStringLiteral("slot %1: %2, expected %3").arg(i).arg(s.cru(i)).arg(e);
        if (s.teValor(i) && std::abs(s.cru(i) - e) > 1e-9 * std::max({1.0, std::abs(e)}))
            return QStringLiteral("slot %1: %2, expected %3")
                .arg(i)
                .arg(s.cru(i), 0, 'g', 17)
                .arg(e, 0, 'g', 17);
    }
    return {};
}

void comparaSerie(const Serie &s, std::initializer_list<std::optional<double>> esperat)
{
    const Serie e(esperat);
    QVERIFY2(s.size() == e.size(), qPrintable(QString::number(s.size())));
    for (qsizetype i = 0; i < s.size(); ++i) {
        QVERIFY2(s.teValor(i) == e.teValor(i), qPrintable(QStringLiteral("slot %1").arg(i)));
        if (s.teValor(i))
            QVERIFY2(std::abs(s.cru(i) - e.cru(i)) < 1e-9 * std::max(1.0, std::abs(e.cru(i))),
                qPrintable(QStringLiteral("slot %1: %2 vs %3").arg(i).arg(s.cru(i)).arg(e.cru(i))));
    }
}

// Absent before `des`, v from there on.
void constantDes(const Serie &s, qsizetype des, double v)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        QVERIFY2(s.teValor(i) == (i >= des), qPrintable(QStringLiteral("slot %1").arg(i)));
        if (i >= des)
            QVERIFY2(std::abs(s.cru(i) - v) < 1e-9,
                qPrintable(QStringLiteral("slot %1: %2").arg(i).arg(s.cru(i))));
    }
}

qsizetype primer(const Serie &s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.teValor(i))
            return i;
    return -1;
}
// A walk with gaps of 30 times both ways and flat stretches
// longer than the longest window tested: the values leave the range the
// window had, and a flat window must read 0 after a large move has left it.
QList<Candle> ambSaltsIPlans(int n)
{
    QList<Candle> r = velesDeProva(n, 5);
    double f = 1;
    for (int i = 0; i < n; ++i) {
        if (i % 700 == 350)
            f = f == 1 ? 30 : 1;
        Candle &v = r[i];
        if (i % 900 >= 600) { // flat
            const double p = r[i - (i % 900 - 600) - 1].close;
            v = Candle{v.time, p, p, p, p, v.volume};
            continue;
        }
        v.open *= f, v.high *= f, v.low *= f, v.close *= f;
    }
    return r;
}
// Prices from five levels only: many equal values, means that land on them.
QList<Candle> repetits(int n)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i) {
        const double p = 100 + (i * 7 % 5) * 0.25 + (i / 400 % 2) * 0.5;
        r.append(vela(p, p, p, 10, i * 60));
    }
    return r;
}

// The CCI with every window's mean and deviation summed whole, and a flat
// window (deviation within rounding of its mean) read as 0.
Valors cciDirecte(const QList<Candle> &c, qint64 n)
{
    Valors r(size_t(c.size()), NaN);
    std::vector<double> t;
    for (const Candle &v : c)
        t.push_back((v.high + v.low + v.close) / 3);
    for (qint64 i = n - 1; i < qint64(t.size()); ++i) {
        double m = 0, d = 0;
        for (qint64 j = i + 1 - n; j <= i; ++j)
            m += t[size_t(j)];
        m /= double(n);
        for (qint64 j = i + 1 - n; j <= i; ++j)
            d += std::abs(t[size_t(j)] - m);
        d /= double(n);
        r[size_t(i)] = d > std::abs(m) * 1e-12 ? (t[size_t(i)] - m) / (d * 0.015) : 0.0;
    }
    return r;
}
} // namespace

class TestCalculsIndicador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contraReferencia_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<Params>("params");
        QTest::addColumn<int>("veles");
        for (const QString &k : clausCalculades()) {
            const QByteArray n = k.toLatin1();
            QTest::addRow("%s defecte", n.constData()) << k << Params{} << 400;
            QTest::addRow("%s 14", n.constData()) << k << finestres(14) << 400;
            QTest::addRow("%s 200", n.constData()) << k << finestres(200) << 700;
            QTest::addRow("%s 1", n.constData()) << k << finestres(0.7) << 50;
            QTest::addRow("%s estranys", n.constData())
                << k
                << Params{{q("n"), 2.5}, {q("k"), -1}, {q("mult"), NaN}, {q("pct"), -3}, {q("pas"), 0},
                       {q("max"), -1}, {q("curt"), 1e12}, {q("senyal"), -3}}
                << 60;
            QTest::addRow("%s zero multiplicadors", n.constData())
                << k << Params{{q("n"), 5}, {q("k"), 0}, {q("mult"), 0}, {q("pct"), 0}, {q("pas"), 0.5}}
                << 60;
            // Gaps of 30x and flat stretches. Not for the CCI, which reads a
            // flat window as 0 where the plain formula reads its own
            // rounding (cciFinestres holds it to that).
            if (k != q("cci")) {
                QTest::addRow("%s salts", n.constData()) << k << Params{} << -3000;
                QTest::addRow("%s salts 200", n.constData()) << k << finestres(200) << -3000;
            }
            QTest::addRow("%s poques", n.constData()) << k << Params{} << 7;
            QTest::addRow("%s cap", n.constData()) << k << Params{} << 0;
        }
    }
    void contraReferencia()
    {
        QFETCH(QString, clau);
        QFETCH(Params, params);
        QFETCH(int, veles);
        // A negative count: that many candles with 30x gaps and flat stretches.
        const QList<Candle> c = veles < 0 ? ambSaltsIPlans(-veles) : velesDeProva(veles, 11);
        const ResultatIndicador r = calculaIndicador(clau, params, c);
        const Referencia e = referencia(clau, params, c);
        QCOMPARE(r.keys(), e.keys());
        for (auto it = e.begin(); it != e.end(); ++it) {
            const QString d = diferencia(r.value(it.key()), it.value());
            QVERIFY2(d.isEmpty(), qPrintable(it.key() + QStringLiteral(": ") + d));
        }
    }

    // The result keys of every computed kind are the line keys of its
    // catalogue definition.
    void clausDeLinies()
    {
        const QList<Candle> c = velesDeProva(30, 2);
        QCOMPARE(clausCalculades().size(), 28);
        for (const QString &k : clausCalculades()) {
            const auto d = definicio(k);
            QVERIFY2(d.has_value(), qPrintable(k));
            QStringList linies;
            for (const LiniaIndicador &l : d->linies)
                linies.append(l.clau);
            const ResultatIndicador r = calculaIndicador(k, {}, c);
            QCOMPARE(QSet<QString>(linies.begin(), linies.end()), QSet<QString>(r.keyBegin(), r.keyEnd()));
            for (const Serie &s : r)
                QCOMPARE(s.size(), 30);
        }
    }

    void dispatcher_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::newRow("oi") << q("oi");
        QTest::newRow("funding") << q("funding");
        QTest::newRow("liquidacions") << q("liquidacions");
        QTest::newRow("desconegut") << q("pivot");
        QTest::newRow("majuscules") << q("RSI");
        QTest::newRow("buit") << QString();
        QTest::newRow("script") << q("script:rsi");
    }
    void dispatcher()
    {
        QFETCH(QString, clau);
        QVERIFY(calculaIndicador(clau, {{q("n"), 3}}, velesDeProva(40, 1)).isEmpty());
    }

    void volumIDesviacio()
    {
        QList<Candle> c = deTancaments({1, 2, 3}, {5, -2, 0});
        const ResultatIndicador v = calculaIndicador(q("volum"), {}, c);
        QCOMPARE(v.keys(), QStringList{q("volum")});
        comparaSerie(v[q("volum")], {5, 0, 0});
        const ResultatIndicador d = calculaIndicador(q("desviacio"), {{q("n"), 3}}, c);
        QCOMPARE(d.keys(), QStringList{q("sd")});
        comparaSerie(d[q("sd")], {{}, {}, std::sqrt(2.0 / 3)});
    }

    void superposicions()
    {
        // Bollinger with k = 0: three equal lines; with k = -1 the default 2.
        const QList<Candle> c = velesDeProva(40, 5);
        const ResultatIndicador b0 = calculaBollinger(c, {{q("k"), 0}});
        QCOMPARE(b0[q("alta")], b0[q("mitja")]);
        QCOMPARE(b0[q("baixa")], b0[q("mitja")]);
        QCOMPARE(calculaBollinger(c, {{q("k"), -1}}), calculaBollinger(c, {}));
        QCOMPARE(calculaBollinger(c, {{q("k"), NaN}}), calculaBollinger(c, {{q("k"), 2}}));

        // The envelope of closes at 100.
        const ResultatIndicador e = calculaEnvelope(planes(25), {{q("pct"), 50}});
        QCOMPARE(e.keys(), (QStringList{q("alta"), q("baixa")}));
        constantDes(e[q("alta")], 19, 150);
        constantDes(e[q("baixa")], 19, 50);
        QCOMPARE(calculaEnvelope(planes(25), {{q("pct"), -3}}), calculaEnvelope(planes(25), {}));

        // Donchian over fewer candles than its window.
        const ResultatIndicador d = calculaDonchian(planes(5), {});
        QCOMPARE(d.size(), 3);
        for (const Serie &s : d)
            comparaSerie(s, {{}, {}, {}, {}, {}});

        // SuperTrend of a flat market sits on the middle price.
        constantDes(calculaSuperTrend(planes(30, 42), {})[q("st")], 9, 42);

        // Ichimoku on 30 candles, nothing displaced.
        const ResultatIndicador ich = calculaIchimoku(velesDeProva(30, 4), {});
        QCOMPARE(primer(ich[q("tenkan")]), 8);
        QCOMPARE(primer(ich[q("kijun")]), 25);
        QCOMPARE(primer(ich[q("spanA")]), 25);
        QCOMPARE(primer(ich[q("spanB")]), -1);
        QCOMPARE(ich[q("spanB")].size(), 30);
    }

    void vwap_data()
    {
        QTest::addColumn<QList<Candle>>("veles");
        QTest::addColumn<Serie>("esperat");
        const qint64 dia = 20000 * 86400;
        // Typical prices 10 and 20 (high = low = close).
        QTest::newRow("mateix dia") << QList<Candle>{vela(10, 10, 10, 1, dia + 60),
            vela(20, 20, 20, 3, dia + 120)}
                                    << Serie{10, 17.5};
        QTest::newRow("dia seguent") << QList<Candle>{vela(10, 10, 10, 1, dia + 86340),
            vela(20, 20, 20, 3, dia + 86400)}
                                     << Serie{10, 20};
        QTest::newRow("sense volum al principi") << QList<Candle>{vela(10, 10, 10, 0, dia),
            vela(20, 20, 20, 0, dia + 60), vela(30, 30, 30, 2, dia + 120), vela(40, 40, 40, 0, dia + 180)}
                                                 << Serie{{}, {}, 30, 30};
        QTest::newRow("abans de 1970") << QList<Candle>{vela(10, 10, 10, 1, -86400), vela(20, 20, 20, 1, -1),
            vela(30, 30, 30, 1, 0)} << Serie{10, 15, 30};
        QTest::newRow("volum negatiu")
            << QList<Candle>{vela(10, 10, 10, -5, dia), vela(20, 20, 20, 1, dia + 60)} << Serie{{}, 20};
    }
    void vwap()
    {
        QFETCH(QList<Candle>, veles);
        QFETCH(Serie, esperat);
        QCOMPARE(calculaVWAP(veles, {})[q("vwap")], esperat);
    }

    void psar()
    {
        // Equal closes start down, from the first high.
        const QList<Candle> c{vela(10, 8, 9), vela(9.5, 8.5, 9)};
        comparaSerie(calculaPSAR(c, {})[q("psar")], {{}, 10});
        // A higher second close starts up, from the first low.
        const QList<Candle> d{vela(10, 8, 9), vela(9.5, 8.5, 9.2)};
        comparaSerie(calculaPSAR(d, {})[q("psar")], {{}, 8});
        comparaSerie(calculaPSAR({vela(1, 1, 1)}, {})[q("psar")], {{}});
        QVERIFY(calculaPSAR({}, {})[q("psar")].isEmpty());
        // Steps of 0 or below fall back to their defaults.
        const QList<Candle> v = velesDeProva(80, 9);
        QCOMPARE(calculaPSAR(v, {{q("pas"), 0}, {q("max"), -1}}), calculaPSAR(v, {}));
        // A long rise raises AF by 0.1 a bar up to 0.3 and never past it:
        // the gap to the extreme shrinks by exactly that factor.
        QList<Candle> puja;
        for (int i = 0; i < 12; ++i)
            puja.append(vela(10 + i, 9 + i, 9.5 + i));
        const Serie s = calculaPSAR(puja, {{q("pas"), 0.1}, {q("max"), 0.3}})[q("psar")];
        for (int i = 5; i < 12; ++i) {
            const double ep = 10 + (i - 1), sar = s.cru(i - 1);
            QVERIFY(std::abs(s.cru(i) - std::min({(ep - sar) * 0.3 + sar, 9.0 + i - 1, 9.0 + i - 2})) < 1e-9);
        }
    }

    void oscilladors()
    {
        constantDes(calculaRSI(planes(30), {})[q("rsi")], 14, 100);
        constantDes(calculaRSI(deTancaments({1, 2, 3, 4, 5, 6}), {{q("n"), 3}})[q("rsi")], 3, 100);
        constantDes(calculaRSI(deTancaments({6, 5, 4, 3, 2, 1}), {{q("n"), 3}})[q("rsi")], 3, 0);
        comparaSerie(calculaRSI({vela(1, 1, 1)}, {})[q("rsi")], {{}});
        QVERIFY(calculaRSI({}, {})[q("rsi")].isEmpty());

        const QList<Candle> c = velesDeProva(60, 3);
        const Serie m = calculaMACD(c, {})[q("macd")];
        const Serie g = calculaMACD(c, {{q("curt"), 26}, {q("llarg"), 12}})[q("macd")];
        QCOMPARE(primer(m), 25);
        QCOMPARE(primer(g), 25);
        for (int i = 25; i < 60; ++i)
            QCOMPARE(g.cru(i), -m.cru(i));
        QCOMPARE(primer(calculaMACD(c, {})[q("senyal")]), 33);
        QCOMPARE(primer(calculaMACD(c, {})[q("histograma")]), 33);

        const ResultatIndicador st = calculaEstocastic(planes(30), {});
        constantDes(st[q("k")], 15, 50);
        constantDes(st[q("d")], 17, 50);
        constantDes(calculaWilliams(planes(30), {})[q("r")], 13, -50);
        constantDes(calculaCCI(planes(30), {})[q("cci")], 19, 0);
        // Prices that binary fractions cannot hold: the running mean is a
        // rounding away from them, and that is still no deviation.
        constantDes(calculaCCI(planes(60, 100.1), {})[q("cci")], 19, 0);
        constantDes(calculaCCI(planes(60, 0.3), {{q("n"), 7}})[q("cci")], 6, 0);
        constantDes(calculaCCI(velesDeProva(60, 2), {{q("n"), 1}})[q("cci")], 0, 0);
        QCOMPARE(primer(calculaStochRSI(velesDeProva(27, 1), {})[q("v")]), -1);
        QCOMPARE(primer(calculaStochRSI(velesDeProva(28, 1), {})[q("v")]), 27);

        // ROC is absent only where the close n bars back is 0.
        comparaSerie(calculaROC(deTancaments({0, 2, 4, 3}), {{q("n"), 2}})[q("roc")], {{}, {}, {}, 50});
        comparaSerie(calculaMomentum(deTancaments({0, 2, 4, 3}), {{q("n"), 2}})[q("mom")], {{}, {}, 4, 1});
        QCOMPARE(primer(calculaAO(velesDeProva(40, 1), {})[q("ao")]), 33);

        const ResultatIndicador adx = calculaADX(planes(40), {});
        QCOMPARE(adx.size(), 3);
        for (const Serie &s : adx)
            QCOMPARE(primer(s), -1);
        const ResultatIndicador adx2 = calculaADX(velesDeProva(60, 8), {});
        QCOMPARE(primer(adx2[q("mesdi")]), 13);
        QCOMPARE(primer(adx2[q("adx")]), 26);
    }

    // The CCI's deviation slides over long windows and is summed directly
    // over short ones and for a single candle: every window length against
    // the deviation summed whole at every candle.
    void cciFinestres_data()
    {
        QTest::addColumn<int>("finestra");
        QTest::addColumn<QList<Candle>>("veles");
        struct Dades {
            const char *nom;
            QList<Candle> veles;
            int desDe; // shortest window
        };
        // After the gaps the running mean keeps a rounding of the larger
        // prices, which a two-candle deviation would magnify past 1e-9.
        const QList<Dades> dades{{"passeig", velesDeProva(3000, 9), 1},
            {"salts i plans", ambSaltsIPlans(3000), 1}, {"planes", planes(500, 0.3), 1},
            {"repetits", repetits(3000), 1}};
        // Also either side of where the direct sums stop (40).
        for (const Dades &d : dades)
            for (int w : {1, 2, 14, 25, 39, 40, 41, 64, 65, 66, 128, 129, 144, 200, 255, 257, 499, 500, 501, 1500, 2999, 3000,
                     3001, 100000})
                if (w >= d.desDe)
                    QTest::addRow("%s %d", d.nom, w) << w << d.veles;
        // Histories that the walk cuts into several stretches (4096 outputs
        // up to a window of 512, 8 windows beyond), with a gap or a flat
        // run across a cut.
        const QList<Candle> passeig = velesDeProva(10000, 4), salts = ambSaltsIPlans(10000);
        for (int w : {129, 200, 512, 513, 1100})
            QTest::addRow("llarg passeig %d", w) << w << passeig;
        for (int w : {129, 600})
            QTest::addRow("llarg salts i plans %d", w) << w << salts;
        // Many gaps and flat runs, over several stretches, on either side
        // of where the direct sums stop.
        const QList<Candle> moltsSalts = ambSaltsIPlans(12000);
        for (int w : {2, 14, 20, 40, 41, 64, 65, 500, 1000})
            QTest::addRow("molts salts i plans %d", w) << w << moltsSalts;
    }
    void cciFinestres()
    {
        QFETCH(int, finestra);
        QFETCH(QList<Candle>, veles);
        const Params p{{q("n"), double(finestra)}};
        CalculIndicador viu(q("cci"), p);
        const QString d = diferencia(viu.calcula(veles)[q("cci")], cciDirecte(veles, finestra));
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // A live tick after the whole walk: the same bits as a whole
        // computation of the changed history.
        if (veles.isEmpty())
            return;
        Candle &u = veles.last();
        u.close = u.high * 1.01;
        u.high = u.close;
        CalculIndicador nou(q("cci"), p);
        QVERIFY(viu.actualitzaUltima(veles) == nou.calcula(veles));
    }

    // The deviation's blocks on their own, at any window (the CCI sums
    // short ones directly) and from any starting candle: every sum of
    // |x - m| against the window summed whole.
    void desviacioAbsoluta_data()
    {
        QTest::addColumn<int>("finestra");
        QTest::addColumn<int>("des");
        QTest::addColumn<QList<Candle>>("veles");
        const QList<std::pair<const char *, QList<Candle>>> dades{{"passeig", velesDeProva(2000, 3)},
            {"salts i plans", ambSaltsIPlans(2000)}, {"planes", planes(700, 0.3)}, {"repetits", repetits(2000)}};
        for (const auto &[nom, c] : dades)
            for (int w : {1, 2, 3, 15, 16, 17, 31, 128, 300, 1999, 2000, 5000})
                for (int des : {0, 1, 517})
                    QTest::addRow("%s %d des %d", nom, w, des) << w << des << c;
        // Across the cuts between stretches (every 4096 outputs at these
        // windows), from a candle before a cut and from one just past it.
        const QList<Candle> llarg = velesDeProva(9000, 6);
        for (int w : {2, 40, 300})
            for (int des : {0, 4095, 4097})
                QTest::addRow("llarg %d des %d", w, des) << w << des << llarg;
    }
    void desviacioAbsoluta()
    {
        QFETCH(int, finestra);
        QFETCH(int, des);
        QFETCH(QList<Candle>, veles);
        const qint64 n = finestra;
        std::vector<double> x, mitjanes;
        for (const Candle &v : veles)
            x.push_back((v.high + v.low + v.close) / 3);
        for (qint64 i = 0; i < qint64(x.size()); ++i) {
            double m = NaN;
            if (i >= n - 1) {
                m = 0;
                for (qint64 j = i + 1 - n; j <= i; ++j)
                    m += x[size_t(j)];
                m /= double(n);
            }
            mitjanes.push_back(m);
        }
        const QString error = desviacioPerBlocs(x, mitjanes, n, des);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Several windows' extremes are taken by levels over a long history, in
    // pieces, and stepped near its end: every line exactly as the window's
    // highest high and lowest low taken one by one, windows in any order,
    // and a live tick after such a walk exactly as a whole computation.
    void ichimokuLlarg_data()
    {
        QTest::addColumn<QList<qint64>>("w");
        QTest::addColumn<QList<Candle>>("veles");
        const QList<std::pair<const char *, QList<Candle>>> dades{
            {"passeig", velesDeProva(12000, 4)}, {"salts i plans", ambSaltsIPlans(12000)}};
        const QList<QList<qint64>> ws{{9, 26, 52}, {52, 9, 26}, {1, 2, 3}, {100, 200, 200}, {4096, 2048, 3},
            {5000, 9, 26}, {1, 1, 1}, {3000, 2999, 3001}};
        for (const auto &[nom, c] : dades)
            for (const QList<qint64> &w : ws)
                QTest::addRow("%s %lld %lld %lld", nom, w[0], w[1], w[2]) << w << c;
    }
    void ichimokuLlarg()
    {
        QFETCH(QList<qint64>, w);
        QFETCH(QList<Candle>, veles);
        const Params p{{q("curt"), double(w[0])}, {q("mig"), double(w[1])}, {q("llarg"), double(w[2])}};
        CalculIndicador viu(q("ichimoku"), p);
        const ResultatIndicador r = viu.calcula(veles);
        const auto mig = [&](qint64 n) {
            const Extrems e = extrems(veles, n);
            Serie s(veles.size());
            for (qsizetype i = n - 1; i < veles.size(); ++i)
                s.dades()[i] = (e.alta.cru(i) + e.baixa.cru(i)) * 0.5;
            return s;
        };
        const Serie tenkan = mig(w[0]), kijun = mig(w[1]);
        QCOMPARE(r[q("tenkan")], tenkan);
        QCOMPARE(r[q("kijun")], kijun);
        QCOMPARE(r[q("spanB")], mig(w[2]));
        Serie a(veles.size());
        for (qsizetype i = 0; i < veles.size(); ++i)
            if (tenkan.teValor(i) && kijun.teValor(i))
                a.dades()[i] = (tenkan.cru(i) + kijun.cru(i)) * 0.5;
        QCOMPARE(r[q("spanA")], a);
        veles.last().high += 7;
        veles.last().low -= 9;
        CalculIndicador nou(q("ichimoku"), p);
        QCOMPARE(viu.actualitzaUltima(veles), nou.calcula(veles));
    }

    // One window's extremes over a long history, by levels (the stochastic
    // and Williams %R up to 64 candles) or stepped: Donchian's lines,
    // Williams %R and the stochastic as from the window's highest high and
    // lowest low taken one by one.
    void unaFinestraLlarga_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QList<Candle>>("veles");
        const QList<std::pair<const char *, QList<Candle>>> dades{
            {"passeig", velesDeProva(9000, 6)}, {"salts i plans", ambSaltsIPlans(9000)}};
        for (const auto &[nom, c] : dades)
            for (qint64 n : {1, 2, 3, 14, 63, 64, 65, 200, 2047, 2049})
                QTest::addRow("%s %lld", nom, n) << n << c;
    }
    void unaFinestraLlarga()
    {
        QFETCH(qint64, n);
        QFETCH(QList<Candle>, veles);
        const Params p{{q("n"), double(n)}};
        const Extrems e = extrems(veles, n);
        const ResultatIndicador d = calculaDonchian(veles, p);
        QCOMPARE(d[q("alta")], e.alta);
        QCOMPARE(d[q("baixa")], e.baixa);
        // The stochastic's %K over one candle is its raw value, up to the
        // rounding of its running sum.
        const Serie k = calculaEstocastic(veles, {{q("n"), double(n)}, {q("k"), 1}})[q("k")];
        const Serie cru = estocasticCru(veles, n);
        QCOMPARE(k.size(), cru.size());
        for (qsizetype i = 0; i < k.size(); ++i) {
            QCOMPARE(k.teValor(i), cru.teValor(i));
            if (k.teValor(i))
                QVERIFY2(std::abs(k.cru(i) - cru.cru(i)) < 1e-9 * std::max(1.0, std::abs(cru.cru(i))),
                    qPrintable(QString::number(i)));
        }
        const ResultatIndicador w = calculaWilliams(veles, p);
        for (qsizetype i = n - 1; i < veles.size(); ++i) {
            const double a = e.alta.cru(i), b = e.baixa.cru(i);
            QCOMPARE(w[q("r")].cru(i), a == b ? -50.0 : (a - veles[i].close) / (a - b) * (-100));
        }
    }

    // A whole computation takes the deviation two stretches between fresh
    // sums at a time; every value must be the bits of the plain step by
    // step walk (the series functions), the bands too, across gaps, flat
    // windows, a single missing or infinite close and lengths that end a
    // stretch early.
    void desviacioPasAPas_data()
    {
        QTest::addColumn<QList<Candle>>("veles");
        QTest::addColumn<qint64>("n");
        QList<Candle> ambForat = ambSaltsIPlans(3000), ambInfinit = ambSaltsIPlans(3000);
        ambForat[1700].close = NaN;
        ambInfinit[1300].close = std::numeric_limits<double>::infinity();
        const QList<std::pair<const char *, QList<Candle>>> dades{{"salts i plans", ambSaltsIPlans(5000)},
            {"repetits", repetits(3000)}, {"sense tancament", ambForat}, {"infinit", ambInfinit},
            {"curta", velesDeProva(61, 3)}};
        for (const auto &[nom, c] : dades)
            for (qint64 n : {2, 3, 14, 20, 29, 200})
                QTest::addRow("%s %lld", nom, n) << c << n;
    }
    void desviacioPasAPas()
    {
        QFETCH(QList<Candle>, veles);
        QFETCH(qint64, n);
        QList<double> x;
        for (const Candle &v : veles)
            x.append(v.close);
        const Serie m = ::sma(x, n), dv = ::desviacio(x, n, m);
        const auto igual = [](const Serie &s, qsizetype i, double e) {
            return std::isnan(e) ? !s.teValor(i) : s.teValor(i) && s.cru(i) == e;
        };
        for (qsizetype mida : {veles.size(), veles.size() - 1, veles.size() - qsizetype(n) - 1}) {
            if (mida < 1)
                continue;
            const QList<Candle> c = veles.first(mida);
            const Serie sd = calculaIndicador(q("desviacio"), {{q("n"), double(n)}}, c)[q("sd")];
            const ResultatIndicador b = calculaBollinger(c, {{q("n"), double(n)}, {q("k"), 1.5}});
            QCOMPARE(sd.size(), mida);
            for (qsizetype i = 0; i < mida; ++i) {
                const double d = dv.cru(i), mi = m.cru(i);
                const bool hi = !std::isnan(d) && !std::isnan(mi);
                QVERIFY2(igual(sd, i, d) && igual(b[q("mitja")], i, hi ? mi : NaN)
                        && igual(b[q("alta")], i, hi ? d * 1.5 + mi : NaN)
                        && igual(b[q("baixa")], i, hi ? mi - d * 1.5 : NaN),
                    qPrintable(QStringLiteral("%1 candles, slot %2: %3, expected %4")
                            .arg(mida)
                            .arg(i)
                            .arg(sd.cru(i), 0, 'g', 17)
                            .arg(d, 0, 'g', 17)));
            }
        }
    }

    // Long walks go in lanes cut where the sums are made afresh: every value
    // exactly as a single walk makes it. A history too short for lanes is
    // walked whole, so each shorter history's values, cut elsewhere or not
    // at all, must equal the first ones of the longest; and the longest
    // follows the plain formulas.
    void carrils_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<qint64>("n");
        const QList<qint64> ns{1, 2, 3, 14, 20, 21, 200, 1024, 1025, 13000};
        for (const char *k : {"wma", "hma", "bollinger", "desviacio", "mfi", "cmf"})
            for (qint64 n : ns)
                QTest::addRow("%s %lld", k, n) << q(k) << n;
    }
    void carrils()
    {
        QFETCH(QString, clau);
        QFETCH(qint64, n);
        const QList<Candle> c = ambSaltsIPlans(12000);
        const Params p{{q("n"), double(n)}};
        const ResultatIndicador tot = calculaIndicador(clau, p, c);
        const Referencia e = referencia(clau, p, c);
        for (auto it = e.begin(); it != e.end(); ++it) {
            const QString d = diferencia(tot.value(it.key()), it.value());
            QVERIFY2(d.isEmpty(), qPrintable(it.key() + QStringLiteral(": ") + d));
        }
        // Lengths that end a lane or a group right at a fresh sum, one step
        // off it, and too short for lanes.
        QList<qsizetype> llargades{1, qsizetype(n) - 1, qsizetype(n), 4000, 4095, 4096, 4097, 5000};
        for (qsizetype m : {4096, 8192, 8192 + 4096})
            for (qsizetype d : {-1, 0, 1})
                llargades.append(m + (m % n == 0 ? 0 : n - m % n) + d + qsizetype(n) - 1);
        for (qsizetype m : llargades) {
            if (m < 1 || m >= c.size())
                continue;
            const ResultatIndicador r = calculaIndicador(clau, p, c.first(m));
            for (auto it = r.begin(); it != r.end(); ++it) {
                const Serie &t = tot.value(it.key());
                for (qsizetype i = 0; i < m; ++i)
                    QVERIFY2(it->teValor(i) == t.teValor(i) && (!t.teValor(i) || it->cru(i) == t.cru(i)),
                        qPrintable(QStringLiteral("%1, %2 candles, slot %3").arg(it.key()).arg(m).arg(i)));
            }
        }
        // A flat window reads exactly 0 (a deviation) or the mean (bands).
        if (clau == q("desviacio")) {
            const Serie &s = tot[q("sd")];
            for (qsizetype i = n - 1, iguals = 0; i < c.size(); ++i) {
                iguals = 0;
                while (iguals < n && c[i - iguals].close == c[i].close)
                    ++iguals;
                if (iguals == n)
                    QVERIFY2(s.cru(i) == 0.0, qPrintable(QStringLiteral("slot %1: %2").arg(i).arg(s.cru(i))));
            }
        }
    }

    // The weighted averages over a history of several of the Hull
    // average's blocks, whole and cut around a block's end: every value
    // exactly as the plain walk, one candle after another, makes it; and a
    // live tick at the end exactly as a whole computation.
    void ponderadesLlargues_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<qint64>("n");
        for (const char *k : {"wma", "hma"})
            for (qint64 n : {1, 2, 3, 5, 20, 21, 200, 1025})
                QTest::addRow("%s %lld", k, n) << q(k) << n;
    }
    void ponderadesLlargues()
    {
        QFETCH(QString, clau);
        QFETCH(qint64, n);
        QList<Candle> c = ambSaltsIPlans(40000);
        const Params p{{q("n"), double(n)}};
        const auto pla = [&](const QList<Candle> &v) { return clau == q("wma") ? wma(closes(v), n) : hma(closes(v), n); };
        const Serie tot = pla(c);
        for (qsizetype m : {qsizetype(40000), qsizetype(16383), qsizetype(16384), qsizetype(16385),
                 qsizetype(32768 + 17), qsizetype(97)}) {
            const Serie s = calculaIndicador(clau, p, c.first(m))[clau];
            QCOMPARE(s.size(), m);
            for (qsizetype i = 0; i < m; ++i)
                QVERIFY2(s.teValor(i) == tot.teValor(i) && (!tot.teValor(i) || s.cru(i) == tot.cru(i)),
                    qPrintable(QStringLiteral("%1 candles, slot %2").arg(m).arg(i)));
        }
        CalculIndicador viu(clau, p);
        viu.calcula(c);
        c.last().close += 3;
        QVERIFY(viu.actualitzaUltima(c).value(clau) == pla(c));
    }

    void volums()
    {
        QList<Candle> sense = velesDeProva(40, 6);
        for (Candle &c : sense)
            c.volume = 0;
        constantDes(calculaMFI(sense, {})[q("mfi")], 14, 100);
        constantDes(calculaCMF(sense, {})[q("cmf")], 19, 0);
        comparaSerie(calculaOBV(deTancaments({10, 11, 11, 9}, {5, 2, 7, 3}), {})[q("obv")], {0, 2, 2, -1});
        QVERIFY(calculaOBV({}, {})[q("obv")].isEmpty());
        // After a window of volume the sums come back to exactly 0.
        QList<Candle> c = velesDeProva(60, 2);
        for (int i = 30; i < 60; ++i)
            c[i].volume = 0;
        QCOMPARE(calculaCMF(c, {{q("n"), 10}})[q("cmf")].cru(59), 0.0);
        QCOMPARE(calculaMFI(c, {{q("n"), 10}})[q("mfi")].cru(59), 100.0);
    }

    // A live tick redoes the last candle from the saved state; the result
    // equals a whole computation exactly, tick after tick.
    void ultimaVela_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<Params>("params");
        QTest::addColumn<int>("veles");
        for (const QString &k : clausCalculades()) {
            const QByteArray n = k.toLatin1();
            QTest::addRow("%s defecte", n.constData()) << k << Params{} << 500;
            QTest::addRow("%s 14", n.constData()) << k << finestres(14) << 500;
            QTest::addRow("%s 200", n.constData()) << k << finestres(200) << 1000;
            QTest::addRow("%s una", n.constData()) << k << Params{} << 1;
            QTest::addRow("%s dues", n.constData()) << k << finestres(1) << 2;
            // Long enough for lanes: the state a whole walk leaves.
            QTest::addRow("%s llarga", n.constData()) << k << finestres(14) << 9000;
            QTest::addRow("%s llarga 20", n.constData()) << k << finestres(20) << 8192 + 20;
        }
    }
    void ultimaVela()
    {
        QFETCH(QString, clau);
        QFETCH(Params, params);
        QFETCH(int, veles);
        QList<Candle> c = velesDeProva(veles, 21);
        CalculIndicador viu(clau, params);
        viu.calcula(c);
        const QList<std::function<void(Candle &)>> ticks{
            [](Candle &v) { v.close = v.high + 3, v.high = v.close; },
            [](Candle &v) { v.close = v.low - 5, v.low = v.close, v.volume += 40; },
            [](Candle &v) { v.close = v.open, v.volume = 0; },
            [](Candle &v) { v.high = v.low = v.close; },
        };
        for (const auto &tick : ticks) {
            tick(c.last());
            const ResultatIndicador &r = viu.actualitzaUltima(c);
            CalculIndicador nou(clau, params);
            const ResultatIndicador &e = nou.calcula(c);
            QCOMPARE(r.keys(), e.keys());
            for (auto it = e.begin(); it != e.end(); ++it)
                QVERIFY2(r.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // A new bar changes the length: a whole computation again.
        c.append(c.last());
        c.last().time += 60;
        CalculIndicador nou(clau, params);
        QCOMPARE(viu.actualitzaUltima(c), nou.calcula(c));
        // The buffers are kept and cut down to a shorter history.
        c.resize(c.size() / 2);
        CalculIndicador curt(clau, params);
        QCOMPARE(viu.calcula(c), curt.calcula(c));
    }
};

QTEST_GUILESS_MAIN(TestCalculsIndicador)
#include "tst_calculsindicador.moc"
