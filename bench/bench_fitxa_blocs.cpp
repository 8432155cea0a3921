// The sheet blocks' data at size. Goals: the CSV text of 10,000 rows within
// 5 ms and of 20,000 rows within 10 ms (prices with six decimals trimmed, the
// volume in whole digits, dates checked for quoting); decoding ten years of
// daily bars (2,520 rows) as the history loader does.

#include "Pantalles/BlocsValor.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

HistorialPreus historial(int n)
{
    HistorialPreus h;
    h.files.reserve(n);
    const QDate inici(1990, 1, 1);
    for (int k = n - 1; k >= 0; --k) {
        const double base = 100 + 30 * std::sin(k * 0.01) + k * 0.001;
        h.files.append(FilaHistorial{inici.addDays(k).toString(Qt::ISODate), base, base * 1.0123456, base * 0.98765,
            base * 1.001, 1234567.89 + k, std::round((k % 7 - 3) * 100) / 100});
    }
    return h;
}

void BM_Csv(benchmark::State &s)
{
    const HistorialPreus h = historial(int(s.range(0)));
    qsizetype bytes = 0;
    for (auto _ : s) {
        const QByteArray csv = h.csvUtf8();
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.constData());
    }
    s.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Csv)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DescodificaHistorial(benchmark::State &s)
{
    const HistorialPreus h = historial(2520);
    QByteArray cos = "{\"marc\":\"1D\",\"h\":{\"files\":[";
    for (qsizetype k = 0; k < h.files.size(); ++k) {
        const FilaHistorial &f = h.files.at(k);
        cos += (k ? ",{\"dia\":\"" : "{\"dia\":\"") + f.dia.toLatin1() + "\",\"open\":" + QByteArray::number(f.open, 'g', 17)
            + ",\"high\":" + QByteArray::number(f.high, 'g', 17) + ",\"low\":" + QByteArray::number(f.low, 'g', 17)
            + ",\"close\":" + QByteArray::number(f.close, 'g', 17) + ",\"volume\":" + QByteArray::number(*f.volume, 'f', 2)
            + ",\"canvi\":" + QByteArray::number(*f.canvi, 'f', 2) + "}";
    }
    cos += "]}}";
    for (auto _ : s) {
        const HistorialPreus d = descodificaJson<HistorialPreus>(cos);
        benchmark::DoNotOptimize(d.files.size());
    }
}
BENCHMARK(BM_DescodificaHistorial)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication sets the C library's numeric locale from the environment,
    // as in the program.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
