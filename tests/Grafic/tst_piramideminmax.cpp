#include "Grafic/PiramideMinMax.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A walk with holes: single NaNs at `forats` odds, and a few long runs of
// them (a warm-up, a gap) when asked.
std::vector<double> serie(std::size_t n, double forats, bool trams, std::mt19937_64 &g)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> v(n);
    double x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x += u(g) - 0.5;
        v[i] = u(g) < forats ? NaN : x;
    }
    if (trams && n > 10) {
        for (std::size_t i = 0; i < std::min<std::size_t>(n, 300); ++i)
            v[i] = NaN;
        for (std::size_t i = n / 2; i < std::min(n, n / 2 + 777); ++i)
            v[i] = NaN;
        v[n / 3] = std::numeric_limits<double>::infinity();
    }
    return v;
}

PiramideMinMax::Resum aMa(const std::vector<double> &v, std::size_t a, std::size_t b)
{
    PiramideMinMax::Resum r;
    for (std::size_t i = a; i < std::min(b, v.size()); ++i) {
        if (!std::isfinite(v[i])) {
            r.forats = true;
            continue;
        }
        r.min = std::min(r.min, v[i]);
        r.max = std::max(r.max, v[i]);
        if (r.primer < 0)
            r.primer = std::ptrdiff_t(i);
        r.darrer = std::ptrdiff_t(i);
    }
    return r;
}

// Random ranges of every scale, the whole series and its ends.
void comparaRangs(const PiramideMinMax &p, const std::vector<double> &v, std::mt19937_64 &g)
{
    QCOMPARE(p.mida(), v.size());
    const std::size_t n = v.size();
    std::vector<std::pair<std::size_t, std::size_t>> rangs = {{0, n}, {0, n + 5}, {n, n}, {0, 0}};
    if (n > 0)
        rangs.insert(rangs.end(), {{n - 1, n}, {0, 1}, {n / 2, n / 2 + 1}});
    std::uniform_int_distribution<std::size_t> pos(0, n);
    std::uniform_int_distribution<int> escala(0, 20);
    for (int i = 0; i < 400; ++i) {
        const std::size_t a = pos(g);
        const std::size_t llarg = std::size_t(1) << escala(g);
        rangs.push_back({a, a + std::uniform_int_distribution<std::size_t>(0, llarg)(g)});
    }
    for (const auto &[a, b] : rangs) {
        const PiramideMinMax::Resum r = p.resum(a, b), e = aMa(v, a, b);
        const QByteArray on = QByteArray::number(qulonglong(a)) + ".." + QByteArray::number(qulonglong(b));
        QVERIFY2(r.primer == e.primer && r.darrer == e.darrer && r.forats == e.forats, on.constData());
        QVERIFY2(r.buit() || (r.min == e.min && r.max == e.max), on.constData());
    }
}
} // namespace

class TestPiramideMinMax : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rangs_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("forats");
        QTest::addColumn<bool>("trams");
        QTest::newRow("buida") << 0 << 0.0 << false;
        QTest::newRow("un valor") << 1 << 0.0 << false;
        QTest::newRow("menys d'un bloc") << 13 << 0.1 << false;
        QTest::newRow("blocs justos") << 1024 << 0.0 << false;
        QTest::newRow("bloc final curt") << 100'003 << 0.0 << false;
        QTest::newRow("forats solts") << 65'537 << 0.2 << false;
        QTest::newRow("trams sense valor") << 200'000 << 0.01 << true;
        QTest::newRow("gairebé tot forats") << 50'000 << 0.999 << false;
        QTest::newRow("tot forats") << 5'000 << 1.0 << false;
    }
    void rangs()
    {
        QFETCH(int, n);
        QFETCH(double, forats);
        QFETCH(bool, trams);
        std::mt19937_64 g(std::uint64_t(n) * 7 + 1);
        const std::vector<double> v = serie(std::size_t(n), forats, trams, g);
        comparaRangs(PiramideMinMax(v), v, g);
    }

    // A series rebuilt from an index on answers as one built afresh: a
    // changed last value, a new bar, a shorter list, a change far back.
    void refesLaCua_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("nouN");
        QTest::addColumn<int>("canviaDes");
        QTest::newRow("darrer valor") << 100'000 << 100'000 << 99'999;
        QTest::newRow("barra nova") << 100'000 << 100'001 << 99'999;
        QTest::newRow("barra nova que obre un nivell") << 16 * 1024 << 16 * 1024 + 1 << 16 * 1024;
        QTest::newRow("més curta") << 100'000 << 70'000 << 69'990;
        QTest::newRow("a mitja sèrie") << 100'000 << 100'000 << 31'234;
        QTest::newRow("des de zero") << 5'000 << 9'000 << 0;
    }
    void refesLaCua()
    {
        QFETCH(int, n);
        QFETCH(int, nouN);
        QFETCH(int, canviaDes);
        std::mt19937_64 g(99);
        std::vector<double> v = serie(std::size_t(n), 0.05, true, g);
        PiramideMinMax p(v);
        std::vector<double> w = serie(std::size_t(nouN), 0.05, true, g);
        std::copy(v.begin(), v.begin() + std::min(canviaDes, nouN), w.begin());
        // A new extreme in the changed part must reach every level.
        if (canviaDes < nouN) {
            w[std::size_t(canviaDes)] = -1e9;
            w[std::size_t(nouN) - 1] = 1e9;
        }
        QCOMPARE(p.primeraDiferencia(w.data(), w.size()), std::size_t(std::min(canviaDes, std::min(n, nouN))));
        p.refes(w.data(), w.size(), p.primeraDiferencia(w.data(), w.size()));
        comparaRangs(p, w, g);
    }

    // A NaN equals a NaN, and -0 differs from 0, as bits do.
    void primeraDiferenciaPerBits()
    {
        const std::vector<double> v{1, NaN, 0.0, 3};
        const PiramideMinMax p(v);
        const std::vector<double> igual{1, NaN, 0.0, 3, 4};
        QCOMPARE(p.primeraDiferencia(igual.data(), igual.size()), std::size_t(4));
        const std::vector<double> zeroNegatiu{1, NaN, -0.0, 3};
        QCOMPARE(p.primeraDiferencia(zeroNegatiu.data(), zeroNegatiu.size()), std::size_t(2));
    }

    // The first bar of each column equals a plain search for the first bar
    // whose truncated x reaches the column, from any starting bar, on
    // placements that put bars many per column, one per column, sparsely,
    // left of the pane and at awkward fractions.
    void primeraDeColumna_data()
    {
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("pas");
        QTest::addColumn<int>("n");
        QTest::newRow("moltes per columna") << 0.25 << 1500.0 / 1'000'000 << 1'000'000;
        QTest::newRow("una per columna") << 0.5 << 1.0 << 3'000;
        QTest::newRow("esparses") << 3.0 << 7.3 << 400;
        QTest::newRow("comença a l'esquerra") << -812.4 << 0.013 << 200'000;
        QTest::newRow("fraccions justes") << 0.0 << 0.1 << 100'000;
        QTest::newRow("just abans de zero") << -0.999999 << 1.0 / 3 << 10'000;
        QTest::newRow("pas minúscul") << 0.0 << 1e-300 << 10'000;
    }
    void primeraDeColumna()
    {
        QFETCH(double, x0);
        QFETCH(double, pas);
        QFETCH(int, n);
        const auto cerca = [&](std::ptrdiff_t desDe, double c) {
            std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, desDe);
            while (k < n && !(std::trunc(x0 + double(k) * pas) >= c))
                ++k;
            return k;
        };
        std::mt19937_64 g{std::uint64_t(n)};
        std::uniform_int_distribution<std::ptrdiff_t> bar(0, n + 2);
        std::ptrdiff_t k = 0;
        // Column after column, as a frame walks them, then random starts.
        for (int c = 0; c < 1600 && k < n; ++c) {
            const std::ptrdiff_t fi = ::primeraDeColumna(x0, pas, n, k, double(c) + 1);
            QCOMPARE(fi, cerca(k, double(c) + 1));
            k = fi;
        }
        for (int i = 0; i < 300; ++i) {
            const std::ptrdiff_t desDe = bar(g);
            const double c = double(std::uniform_int_distribution<int>(-3, 2000)(g));
            QCOMPARE(::primeraDeColumna(x0, pas, n, desDe, c), cerca(desDe, c));
        }
    }
};

QTEST_GUILESS_MAIN(TestPiramideMinMax)
#include "tst_piramideminmax.moc"
