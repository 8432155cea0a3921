// Main-thread cost of the chart terminal's candle path: one live price
// against histories of growing size (goal: well under 1 ms, flat), and the
// background preload of a one-minute chart over a million bars (time per
// merged pass, flat as the history grows, and memory at the end).

#include "Fonaments/Rellotge.h"
#include "HistoriaBench.h"
#include "Terminal/TerminalGrafic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr qint64 minut = 60;
constexpr qint64 fi = darreraBarraBench(minut);

QList<Candle> historia(qsizetype n) { return historiaBench(n, minut); }

// Replies at once (no event-loop turn): every pass then runs start to end
// inside one call, and the time measured is the model's own work.
TerminalGrafic::DemanaVeles backend(const QList<Candle> &totes)
{
    return [&totes](QString, QString, std::optional<qint64> fins) -> QCoro::Task<ResultatVeles> {
        const qint64 limit = fins.value_or(fi + 1);
        const auto fiIt = std::lower_bound(totes.cbegin(), totes.cend(), limit,
            [](const Candle &c, qint64 v) { return c.time < v; });
        const qsizetype fiIdx = fiIt - totes.cbegin();
        const qsizetype iniciIdx = std::max<qsizetype>(0, fiIdx - 500);
        co_return ResultatVeles{totes.mid(iniciIdx, fiIdx - iniciIdx), iniciIdx > 0, {}};
    };
}

double rssMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void ticViu(benchmark::State &state)
{
    const QList<Candle> totes = historia(state.range(0));
    RellotgeManual rellotge((fi + 10) * 1000);
    TerminalGrafic t;
    t.setRellotge(&rellotge);
    t.setDemanaVeles([&totes](QString, QString, std::optional<qint64>) -> QCoro::Task<ResultatVeles> {
        co_return ResultatVeles{totes, true, {}};
    });
    t.selecciona(QStringLiteral("X"), QStringLiteral("1D"));
    t.carregaCandles(QStringLiteral("X"), QStringLiteral("1D"), t.generacioGrafic());
    if (t.candles().size() != totes.size())
        state.SkipWithError("first load failed");
    double p = 100;
    qint64 publicacions = 0;
    QObject::connect(&t, &TerminalGrafic::vivaCanviada, [&] { ++publicacions; });
    for (auto _ : state) {
        p = p > 120 ? 100 : p + 0.01;
        t.actualitzaUltimaEspelma(p);
        rellotge.avanca(1); // a flood of 1,000 prices a second, timers included
    }
    state.SetComplexityN(state.range(0));
    state.counters["publicacions_per_tic"] = double(publicacions) / double(state.iterations());
}

void precarregaMilioDeBarres(benchmark::State &state)
{
    const QList<Candle> totes = historia(1000000);
    for (auto _ : state) {
        TerminalGrafic t;
        t.setDemanaVeles(backend(totes));
        t.setLimitPrecarrega(state.range(0));
        t.selecciona(QStringLiteral("X"), QStringLiteral("1m"));
        t.carregaCandles(QStringLiteral("X"), QStringLiteral("1m"), t.generacioGrafic());
        QList<double> passades;
        QElapsedTimer cron;
        QObject::connect(&t, &TerminalGrafic::candlesCanviades, [&] {
            passades << cron.nsecsElapsed() / 1e6;
            cron.restart();
        });
        cron.start();
        t.precarregaHistoriaEnSegonPla(QStringLiteral("X"), QStringLiteral("1m"), t.generacioGrafic());
        if (t.candles().size() < std::min<qsizetype>(state.range(0), totes.size()))
            state.SkipWithError("preload incomplete");
        const qsizetype n = std::min<qsizetype>(50, passades.size());
        double primeres = 0, darreres = 0, maxim = 0;
        for (qsizetype i = 0; i < n; ++i) {
            primeres += passades[i];
            darreres += passades[passades.size() - 1 - i];
        }
        for (double v : passades)
            maxim = std::max(maxim, v);
        state.counters["passades"] = double(passades.size());
        state.counters["ms_passada_primeres50"] = primeres / n;
        state.counters["ms_passada_darreres50"] = darreres / n;
        state.counters["ms_passada_max"] = maxim;
        state.counters["MB_rss_final"] = rssMB();
        state.counters["veles"] = double(t.candles().size());
        state.counters["MB_veles"] = double(t.candles().capacity() * qsizetype(sizeof(Candle))) / (1024 * 1024);
    }
}

} // namespace

BENCHMARK(ticViu)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity()->Unit(benchmark::kMicrosecond);
// At the default bound, and with no bound over the whole million.
BENCHMARK(precarregaMilioDeBarres)
    ->Arg(TerminalGrafic::limitPrecarregaPerDefecte)
    ->Arg(2000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
