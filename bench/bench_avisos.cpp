// Price alerts on the chart and the announcement of triggered alerts.
//
// Goals: the alert layer with 40 lines and their labels over a 1600 x 900
// price pane in <= 0.3 ms at device pixel ratio 1 and 2; announcing a
// batch of 50 triggered alerts (banner state, notifications handed on,
// one sound) in <= 5 ms.

#include "Fonaments/Rellotge.h"
#include "Grafic/CapaAvisosPreu.h"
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

class SoMut : public So {
public:
    void sona() override { }
};
class NotificadorMut : public Notificador {
public:
    int n = 0;
    bool disponible() override { return true; }
    void notifica(const QString &, const QString &, const QString &) override { ++n; }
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
