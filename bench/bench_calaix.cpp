// The positions drawer's hot paths:
// - a refresh of 1,000 futures and 2,000 spot rows of which 200 changed:
//   rows rebuilt for the changed records only, and the tables fed (goal 3 ms);
// - an equal snapshot: compared, nothing rebuilt (goal 2 ms);
// - 40 visible rows of the futures table painted at DPR 2 (goal 2 ms);
// - decoding 5 accounts × (100 futures, 200 spot, 100 orders) (goal 5 ms) and
//   10,000 exchange trades (goal 20 ms);
// - sorting 10,000 rows by a text column (goal 20 ms);
// - the share card painted at 2400 × 1350 (goal 30 ms).

#include "Calaix/Calaix.h"
#include "Calaix/FilesCalaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Calaix/TargetaPosicio.h"
#include "Calaix/TaulaCalaix.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The index fixes every field, and delta is added to the mark and the result alone. For i = 3 the
// mark is 104 and the result 15.5; with delta 1 they become 105 and 16.5 under the same symbol, so
// a cache sees a known record with new figures rather than a new one.
QJsonObject futur(int i, double delta = 0)
{
    return {{"simbol", QStringLiteral("C%1USDT").arg(i)}, {"costat", i % 2 ? "llarg" : "curt"},
        {"mida", 1.0 + i}, {"nocional", 1000.0 + i}, {"entrada", 100.0 + i}, {"marca", 101.0 + i + delta},
        {"palanca", 10}, {"marge", 100.0}, {"liquidacio", 90.0 + i}, {"objectiu", 120.0 + i},
        {"stop", 95.0 + i}, {"resultat", 12.5 + i + delta}, {"resultat_pct", 1.2}, {"realitzat", 0},
        {"grafic", ""}};
}

// Here delta reaches only the mark, 2.0 becoming 3.0. The value stays 3 * i and the result 0.5 *
// i, so a changed spot row differs from its earlier self in one field.
QJsonObject spot(int i, double delta = 0)
{
    return {{"actiu", QStringLiteral("A%1").arg(i)}, {"nom", QStringLiteral("Moneda %1").arg(i)},
        {"quantitat", 1.0 + i}, {"marca", 2.0 + delta}, {"valor", 3.0 * i}, {"entrada", 1.5},
        {"resultat", 0.5 * i}, {"resultat_pct", 2.0}, {"grafic", ""}};
}

// The first canviats rows of each list get delta 1, so the argument counts per list and per
// account: 100 changes 100 futures and 100 spot rows, all at the top. Accounts carry identical
// rows and differ only in their id (c0, c1, ...).
QByteArray snapshot(int comptes, int futurs, int spots, int ordres, int canviats = 0)
{
    QJsonArray connectors;
    for (int c = 0; c < comptes; ++c) {
        QJsonArray fs, ss, os;
        for (int i = 0; i < futurs; ++i)
            fs.append(futur(i, i < canviats ? 1 : 0));
        for (int i = 0; i < spots; ++i)
            ss.append(spot(i, i < canviats ? 1 : 0));
        for (int i = 0; i < ordres; ++i)
            os.append(QJsonObject{{"simbol", "BTCUSDT"}, {"costat", "llarg"}, {"mena", "limit"},
                {"mida", 0.1 * i}, {"preu", 100.0 + i}, {"redueix", i % 2 == 0}, {"grafic", ""}});
        connectors.append(QJsonObject{{"id", QStringLiteral("c%1").arg(c)}, {"nom", "X"}, {"error", ""},
            {"avis", ""}, {"pols", 0}, {"spot", QJsonObject{{"USDT", 1}}}, {"spot_posicions", ss},
            {"futurs", fs}, {"ordres", os}});
    }
    return QJsonDocument(
        QJsonObject{{"total", comptes}, {"connectors", connectors},
            {"operar", QJsonObject{{"actiu", true}, {"sostre", 500}}}, {"historial", QJsonArray()}})
        .toJson(QJsonDocument::Compact);
}

// The two states have the same symbols in the same order, so a row at one index can be compared
// with the same row in the other state. Each is decoded from its own JSON text.
struct Calaixos {
    Calaix abans, despres;
    Calaixos()
    {
        abans = descodificaJson<Calaix>(snapshot(1, 1000, 2000, 0));
        // 100 futures and 100 spot rows changed: 200 rows.
        despres = descodificaJson<Calaix>(snapshot(1, 1000, 2000, 0, 100));
    }
};

const Calaixos &calaixos()
{
    // Decoded on the first call and kept for the whole run. The benchmarks that use it call it
    // before their timed loop, so decoding never enters their figures.
    static const Calaixos c;
    return c;
}

// The row caches and the tables outlive the loop, as they must for reuse to be measured. Each pass
// feeds the snapshot that was not fed last, so relative to the previous pass 100 futures and 100
// spot rows differ. The first pass starts with empty caches and has nothing to reuse.
void BM_RefrescaCanviades(benchmark::State &state)
{
    const auto &c = calaixos();
    ContextFiles ctx;
    CauFiles<PosicioCalaix> cf;
    CauFiles<PosicioSpot> cs;
    TaulaCalaix tf, ts;
    tf.setColumnes(FilesCalaix::colsFuturs(), {0});
    ts.setColumnes(FilesCalaix::colsSpot(), {0});
    // The row builders hold ctx by reference, so it has to be declared before them and live as
    // long as the loop. The value functions depend only on the record and the column.
    auto filaF = [&](const PosicioCalaix &p) { return FilesCalaix::filaFutur(p, ctx); };
    auto valF = [](const PosicioCalaix &p, int col) { return FilesCalaix::valorFutur(p, col, 0); };
    auto filaS = [&](const PosicioSpot &p) { return FilesCalaix::filaSpot(p, ctx); };
    auto valS = [](const PosicioSpot &p, int col) { return FilesCalaix::valorSpot(p, col); };
    bool gir = false;
    qsizetype construides = 0;
    for (auto _ : state) {
        // The first pass takes despres, the second abans, and so on. Feeding one snapshot twice in
        // a row would leave nothing changed to rebuild.
        const Calaix &k = gir ? c.abans : c.despres;
        gir = !gir;
        const auto &con = k.connectors.at(0);
        tf.setFiles(cf.construeix(con.futurs, QString(), 11, ctx, filaF, valF).files);
        ts.setFiles(cs.construeix(con.spotPosicions, QStringLiteral("3:d"), 7, ctx, filaS, valS).files);
        // Overwritten on each pass, so the label shows what the caches report after the last one,
        // by when they are warm if the loop ran more than once.
        construides = cf.construides() + cs.construides();
    }
    state.SetLabel(QStringLiteral("%1 rows rebuilt of 3000").arg(construides).toStdString());
}
BENCHMARK(BM_RefrescaCanviades)->Unit(benchmark::kMillisecond);

void BM_InstantaniaIgual(benchmark::State &state)
{
    const Calaix a = calaixos().abans;
    const Calaix b = calaixos().abans;
    ContextFiles ctx;
    CauFiles<PosicioCalaix> cf;
    CauFiles<PosicioSpot> cs;
    TaulaCalaix tf, ts;
    auto filaF = [&](const PosicioCalaix &p) { return FilesCalaix::filaFutur(p, ctx); };
    auto valF = [](const PosicioCalaix &p, int col) { return FilesCalaix::valorFutur(p, col, 0); };
    auto filaS = [&](const PosicioSpot &p) { return FilesCalaix::filaSpot(p, ctx); };
    auto valS = [](const PosicioSpot &p, int col) { return FilesCalaix::valorSpot(p, col); };
    tf.setFiles(cf.construeix(a.connectors.at(0).futurs, QString(), 11, ctx, filaF, valF).files);
    ts.setFiles(
        cs.construeix(a.connectors.at(0).spotPosicions, QStringLiteral("3:d"), 7, ctx, filaS, valS).files);
    // The tables were filled just above, which may itself count as an update. Taking the counter
    // here and subtracting it in the label leaves only the updates made inside the loop; a label
    // of 0 means the repeated setFiles calls added none.
    const int canvis = tf.canvisFiles() + ts.canvisFiles();
    for (auto _ : state) {
        // The model compares the snapshot first; the tables see equal rows.
        benchmark::DoNotOptimize(a == b);
        tf.setFiles(cf.construeix(b.connectors.at(0).futurs, QString(), 11, ctx, filaF, valF).files);
        ts.setFiles(
            cs.construeix(b.connectors.at(0).spotPosicions, QStringLiteral("3:d"), 7, ctx, filaS, valS)
                .files);
    }
    state.SetLabel(
        QStringLiteral("%1 table updates").arg(tf.canvisFiles() + ts.canvisFiles() - canvis).toStdString());
}
BENCHMARK(BM_InstantaniaIgual)->Unit(benchmark::kMillisecond);

// The table holds all 1,000 futures at its full hinted height, but the region passed to render
// ends after the header, one more point and 40 rows. The cost is therefore that of a visible
// window over a long table.
void BM_Pinta40Files(benchmark::State &state)
{
    ContextFiles ctx;
    TaulaCalaix t;
    t.setColumnes(FilesCalaix::colsFuturs(), {0});
    QList<FilaCalaix> files;
    for (const auto &p : calaixos().abans.connectors.at(0).futurs)
        files.append(FilesCalaix::filaFutur(p, ctx));
    t.setFiles(files);
    t.resize(1200, t.sizeHint().height());
    const int h = TaulaCalaix::altCapcalera + 1 + 40 * t.altFila();
    // The image has twice the pixels in each direction and a ratio of 2, so the painter still
    // works in 1200 x h logical points.
    QImage img(QSize(1200, h) * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter p(&img);
        // Empty flags replace Qt's default of drawing the window background and the children, so
        // only the table's own painting is timed.
        t.render(&p, QPoint(), QRegion(0, 0, 1200, h), QWidget::RenderFlags());
    }
}
BENCHMARK(BM_Pinta40Files)->Unit(benchmark::kMillisecond);

// One pass decodes 5 x (100 + 200 + 100) = 2,000 records. The text is made before the loop, so
// building the JSON is not counted.
void BM_Descodifica(benchmark::State &state)
{
    const QByteArray json = snapshot(5, 100, 200, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<Calaix>(json));
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

void BM_DescodificaHistorial(benchmark::State &state)
{
    QJsonArray files;
    // Timestamps step by 1,000 from the base and stay far below 2^53, so a double holds each
    // exactly. Sides alternate and the price rises by 1 a row, so neighbouring trades differ.
    for (int i = 0; i < 10000; ++i)
        files.append(QJsonObject{{"ts", 1700000000000.0 + i * 1000.0}, {"quan", "2026-12-01 10:00:00"},
            {"mercat", "futurs"}, {"simbol", "BTCUSDT"}, {"costat", i % 2 ? "compra" : "venda"},
            {"quantitat", 0.05}, {"preu", 40000.0 + i}, {"comissio", 1.02}});
    const QByteArray json
        = QJsonDocument(QJsonObject{{"connectors", QJsonArray{QJsonObject{{"id", "a"}, {"files", files}}}}})
              .toJson(QJsonDocument::Compact);
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<HistorialExchanges>(json));
}
BENCHMARK(BM_DescodificaHistorial)->Unit(benchmark::kMillisecond);

void BM_Ordena10000PerText(benchmark::State &state)
{
    QList<PosicioSpot> files;
    for (int i = 0; i < 10000; ++i) {
        PosicioSpot s;
        // 7919 shares no factor with 10,000, so the product modulo 10,000 visits each number once
        // in scattered order: 0, 7919, 5838, 3757. Names are thus unique and unsorted, and the
        // largest product, 79,182,081, fits an int.
        s.nom = QStringLiteral("Moneda %1").arg((i * 7919) % 10000);
        files.append(s);
    }
    // The keys are extracted again on every pass, so their cost is part of the figure. The files
    // list is never reordered, which gives each pass the same scattered input.
    for (auto _ : state) {
        QList<ValorOrdre> claus;
        claus.reserve(files.size());
        for (const auto &f : files)
            claus.append(FilesCalaix::valorSpot(f, 0));
        benchmark::DoNotOptimize(ordenaPosicionsFiles(claus, false));
    }
}
BENCHMARK(BM_Ordena10000PerText)->Unit(benchmark::kMillisecond);

void BM_Targeta(benchmark::State &state)
{
    DadesTargeta d;
    d.simbol = QStringLiteral("BTCUSDT");
    d.subtitol = QStringLiteral("10× long");
    d.entrada = d.marca = d.objectiu = d.stop = d.liq = d.marge = QStringLiteral("60,000.00");
    d.pnlAbs = QStringLiteral("+625.25 $");
    d.generada = QStringLiteral("17/12/26 1:40");
    QImage fons(1200, 675, QImage::Format_RGB32);
    // A QImage built from a size has uninitialised pixels, so it is filled before the card uses
    // it.
    fons.fill(Qt::darkBlue);
    for (auto _ : state)
        benchmark::DoNotOptimize(TargetaPosicio::imatge(d, {}, fons, QImage(), 2));
}
BENCHMARK(BM_Targeta)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication, which picks its platform plugin on construction. A value already in
    // the environment wins, so the benchmarks can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Default-constructed QLocale objects take this locale only if they are created after the
    // call, so it comes before any benchmark runs. It keeps number and date texts from depending
    // on the machine's settings.
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
