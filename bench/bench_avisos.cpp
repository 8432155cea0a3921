// Price alerts on the chart and the announcement of triggered alerts.
//
// Goals: the alert layer with 40 lines and their labels over a 1600 x 900
// price pane in <= 0.3 ms at device pixel ratio 1 and 2; a pan frame of the
// whole canvas with those 40 alerts still <= 4 ms (BM_PanAmbAvisos, with 0
// alerts beside it for the difference); announcing a batch of 50 triggered
// alerts (banner state, notifications handed on, one sound) in <= 5 ms.

#include "Fonaments/Rellotge.h"
#include "Grafic/CapaAvisosPreu.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/TemaLlenc.h"
#include "Ordres/AvisosDisparats.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QList<AvisPreu> avisos(int n, double base)
{
    QList<AvisPreu> r;
    for (int i = 0; i < n; ++i) {
        AvisPreu a;
        a.id = i + 1;
        a.simbol = QStringLiteral("BINANCE:BTCUSDT");
        a.preu = base * (0.9 + 0.2 * i / n);
        a.direccio = i % 2 ? QStringLiteral("amunt") : QStringLiteral("avall");
        a.nota = i % 3 ? QStringLiteral("nota %1").arg(i) : QString();
        a.disparat = QStringLiteral("2026-01-01 00:00:%1").arg(i % 60);
        r << a;
    }
    return r;
}

void BM_CapaAvisos(benchmark::State &state)
{
    const double dpr = double(state.range(0));
    const QSizeF mida(1600, 900);
    QImage img(int(mida.width() * dpr), int(mida.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    const ChartTransform t(
        {}, QSizeF(1600 - 70, 900), RangPreu{60000, 70000}, std::nullopt, EscalaPreu::normal, std::nullopt);
    const QList<AvisPreu> llista = avisos(40, 65000);
    const TemaLlenc tema = TemaLlenc::fosc();
    for (auto _ : state) {
        QPainter p(&img);
        pintaAvisosPreu(p, mida, 70, llista, std::optional<qint64>(3), t, 2, tema);
    }
}
BENCHMARK(BM_CapaAvisos)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Regular one-minute candles around 65,000 with a slow drift, so that the
// alerts' prices sit inside the visible range.
QList<Candle> espelmes(qsizetype n)
{
    QList<Candle> r;
    r.reserve(n);
    double preu = 65000;
    std::uint64_t s = 7;
    for (qsizetype i = 0; i < n; ++i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const double obre = preu;
        preu *= 1 + (double(s >> 11) / double(1ULL << 53) - 0.5) * 0.004;
        r << Candle{1704196800 + i * 60, obre, std::max(obre, preu) * 1.0005, std::min(obre, preu) * 0.9995, preu,
            1000};
    }
    return r;
}

// A pan frame of the canvas (50,000 candles, 1600 x 900) with N alerts.
void BM_PanAmbAvisos(benchmark::State &state)
{
    const int n = int(state.range(0));
    const double dpr = double(state.range(1));
    QImage img(int(1600 * dpr), int(900 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    DrawingCanvasView canvas;
    canvas.resize(1600, 900);
    canvas.setSimbolIMarc(QStringLiteral("BINANCE:BTCUSDT"), QStringLiteral("1m"));
    const QList<Candle> c = espelmes(50'000);
    canvas.setSerie(c);
    canvas.setAvisos(avisos(n, c.constLast().close));
    {
        QPainter p(&img);
        canvas.pinta(p);
    }
    double sentit = 1;
    int k = 0;
    for (auto _ : state) {
        if (++k % 40 == 0)
            sentit = -sentit;
        canvas.gestioScroll(6 * sentit, 0, 800);
        QPainter p(&img);
        canvas.pinta(p);
    }
}
BENCHMARK(BM_PanAmbAvisos)
    ->ArgsProduct({{0, 40}, {1, 2}})
    ->ArgNames({"avisos", "dpr"})
    ->Unit(benchmark::kMillisecond);

class SoMut : public So {
public:
    void sona() override { }
};
class NotificadorMut : public Notificador {
public:
    int n = 0;
    bool disponible() override { return true; }
    void notifica(const QString &, const QString &, const QString &, bool) override { ++n; }
};

void BM_LotDisparades(benchmark::State &state)
{
    SoMut so;
    NotificadorMut notificador;
    RellotgeManual rellotge;
    AvisosDisparats d(nullptr, &notificador, &so, &rellotge);
    const QList<AvisPreu> lot = avisos(50, 100);
    for (auto _ : state) {
        AvisosDisparats::oblidaAnunciades();
        d.avisa(lot);
        benchmark::DoNotOptimize(d.disparades().size());
        d.amaga();
    }
}
BENCHMARK(BM_LotDisparades)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
