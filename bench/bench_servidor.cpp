// The stand-in's candles, which the chart benchmarks page through: one page,
// a million one-minute bars generated page by page (goal: under 5 s for a
// crypto pair and for a stock), and pages fetched over HTTPS through the
// client (goal: under 20 ms a page of 500 bars). Its start-up, which every
// test that starts it pays: listening, the log-in and the first quote (the
// first question about a symbol builds what the markets need).

#include "Client/QuorvelAPI.h"
#include "AccesDemo.h"
#include "Mercats.h"
#include "ServidorLocal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

const qint64 ara = QDateTime(QDate(2026, 3, 18), QTime(14, 37), QTimeZone::utc()).toSecsSinceEpoch();

void milioMinuts(benchmark::State &state, const char *simbol)
{
    const Mercats::Instrument &i = *Mercats::busca(QString::fromLatin1(simbol));
    const Mercats::Marc minut = *Mercats::llegeixMarc(QStringLiteral("1m"));
    for (auto _ : state) {
        qint64 limit = ara;
        qint64 barres = 0;
        while (barres < 1000000) {
            const Mercats::Pagina p = Mercats::veles(i, minut, limit, ara, 500);
            if (p.veles.isEmpty())
                break;
            barres += p.veles.size();
            limit = p.veles.first().time - 1;
        }
        state.counters["barres"] = double(barres);
        state.counters["barres/s"] = benchmark::Counter(double(barres), benchmark::Counter::kIsRate);
    }
}

QCoro::Task<qint64> pagines(QuorvelAPI &api, int quantes)
{
    qint64 barres = 0;
    std::optional<qint64> fins;
    for (int k = 0; k < quantes; ++k) {
        const ResultatVeles r
            = co_await api.candles(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1m"), fins);
        if (r.veles.isEmpty())
            break;
        barres += r.veles.size();
        fins = r.veles.first().time;
    }
    co_return barres;
}

} // namespace

static void BM_paginaMinutsCripto(benchmark::State &state)
{
    const Mercats::Instrument &i = *Mercats::busca(QStringLiteral("BINANCEF:BTCUSDT"));
    const Mercats::Marc minut = *Mercats::llegeixMarc(QStringLiteral("1m"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Mercats::veles(i, minut, ara, ara, 500));
}
BENCHMARK(BM_paginaMinutsCripto)->Unit(benchmark::kMillisecond);

static void BM_milioMinutsCripto(benchmark::State &state)
{
    milioMinuts(state, "BINANCEF:BTCUSDT");
}
BENCHMARK(BM_milioMinutsCripto)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_milioMinutsAccio(benchmark::State &state)
{
    milioMinuts(state, "NASDAQ:AAPL");
}
BENCHMARK(BM_milioMinutsAccio)->Unit(benchmark::kMillisecond)->Iterations(1);

// Pages of 500 one-minute bars over HTTPS, through the client.
static void BM_paginesHttps(benchmark::State &state)
{
    ServidorLocal servidor;
    if (!servidor.inicia()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    QNetworkAccessManager nam;
    if (QCoro::waitFor(entraAmbDemo(&nam, servidor.adreca())) != 200) {
        state.SkipWithError("no log-in");
        return;
    }
    QuorvelAPI api(servidor.adreca(), &nam);
    const int quantes = int(state.range(0));
    for (auto _ : state) {
        QElapsedTimer rellotge;
        rellotge.start();
        const qint64 barres = QCoro::waitFor(pagines(api, quantes));
        state.counters["barres"] = double(barres);
        state.counters["ms_per_pagina"] = double(rellotge.elapsed()) / quantes;
    }
}
BENCHMARK(BM_paginesHttps)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

// The market catalogue as the first question about a symbol builds it
// (funds left for later), and whole, funds included.
static void BM_cataleg(benchmark::State &state)
{
    const bool ambFons = state.range(0) != 0;
    for (auto _ : state) {
        const Mercats::Cataleg c;
        benchmark::DoNotOptimize(c.busca(QStringLiteral("NASDAQ:AAPL")));
        if (ambFons)
            benchmark::DoNotOptimize(c.instruments().size());
    }
}
BENCHMARK(BM_cataleg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first question about a symbol in a process, which builds the catalogue.
static void BM_primeraPregunta(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Mercats::busca(QStringLiteral("NASDAQ:AAPL")));
}
BENCHMARK(BM_primeraPregunta)->Unit(benchmark::kMillisecond)->Iterations(1);

// A search through the whole catalogue, as the symbol search asks it.
static void BM_cerca(benchmark::State &state)
{
    const Mercats::Cataleg &c = Mercats::cataleg();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.cerca(QStringLiteral("a"), c.instruments().size()));
}
BENCHMARK(BM_cerca)->Unit(benchmark::kMillisecond);

// A stand-in from nothing to its first answer, as a test starts one.
static void BM_arrencada(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer rellotge;
        rellotge.start();
        ServidorLocal servidor;
        if (!servidor.inicia()) {
            state.SkipWithError("the stand-in did not start");
            return;
        }
        const double escoltant = double(rellotge.nsecsElapsed()) / 1e6;
        QNetworkAccessManager nam;
        if (QCoro::waitFor(entraAmbDemo(&nam, servidor.adreca())) != 200) {
            state.SkipWithError("no log-in");
            return;
        }
        const double entrat = double(rellotge.nsecsElapsed()) / 1e6;
        QuorvelAPI api(servidor.adreca(), &nam);
        QCoro::waitFor(api.cotitzacionsAmbPendents({QStringLiteral("NASDAQ:AAPL")}));
        state.counters["ms_escoltant"] = escoltant;
        state.counters["ms_entrat"] = entrat;
        state.counters["ms_primera_cotitzacio"] = double(rellotge.nsecsElapsed()) / 1e6;
    }
}
// One iteration: the first start in a process is the one a test pays.
BENCHMARK(BM_arrencada)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
