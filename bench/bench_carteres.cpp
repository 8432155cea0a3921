// The portfolio records at their sizes of a heavy user: a ledger of 5,000
// operations and a tax year of 5,000 rows, decoded from their replies; the
// tax screen's page built from that year (its table included) and drawn
// once; and the stand-in's tax year over 50 positions with ten years of
// operations each.
// Goals: decoding 20 ms each, the page with its table 50 ms, the stand-in's
// year 50 ms.
// The import review sheet over 2,000 proposed rows: opened (built, laid out
// and drawn) 150 ms, a header click's sort with its redraw 20 ms, a
// keystroke in a quantity 4 ms, a scroll step with its redraw 8 ms.

#include "Client/QuorvelAPI.h"
#include "FiscalLocal.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Carteres/ImportaView.h"
#include "Kit/Entorn.h"
#include "Pantalles/Fiscal.h"
#include "Pantalles/Fiscal/FiscalView.h"
#include "Pantalles/Moviments.h"

#include <QApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QTableView>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

const QByteArray &llibre()
{
    static const QByteArray c = [] {
        QJsonArray files;
        const QDate inici(2015, 1, 2);
        for (int i = 0; i < 5000; ++i)
            files.append(QJsonObject{{"id", i + 1}, {"data", inici.addDays(i).toString(Qt::ISODate)},
                {"tipus", i % 3 == 2 ? "venda" : "compra"}, {"quantitat", 1 + i % 7}, {"preu", 10.0 + i % 50},
                {"moneda", i % 4 == 0 ? "USD" : "EUR"}, {"canvi", 1.08}, {"comissio", 1.5},
                {"nota", QStringLiteral("nota %1").arg(i)}});
        const QJsonObject r{{"posicio", QJsonObject{{"id", 1}, {"ticker", "ABC"}, {"label", "Abc"}}},
            {"moviments", files}, {"tipus", FiscalLocal::tipusOferts()}, {"avui", "2026-01-01"},
            {"estat", QJsonObject{{"quantitat", 100}, {"cost_eur", 1000}, {"lots", 40},
                          {"avisos", QJsonArray{"text", QJsonArray{"{} i {}", QJsonArray{1, "a"}}}}}},
            {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
        return QJsonDocument(r).toJson(QJsonDocument::Compact);
    }();
    return c;
}

// 2,500 positions give one sale and one dividend each in the year.
const QByteArray &fiscal()
{
    static const QByteArray c = [] {
        const auto p = FiscalLocal::posicionsSintetiques(2500, 1, 2025);
        return QJsonDocument(FiscalLocal::informe(p, 2025, QDate(2026, 1, 1))).toJson(QJsonDocument::Compact);
    }();
    return c;
}

void BM_DescodificaLlibre(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaMoviments>(llibre()));
}
BENCHMARK(BM_DescodificaLlibre)->Unit(benchmark::kMillisecond);

void BM_DescodificaFiscal(benchmark::State &state)
{
    state.counters["files"] = double(descodificaJson<PantallaFiscal>(fiscal()).r->files.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaFiscal>(fiscal()));
}
BENCHMARK(BM_DescodificaFiscal)->Unit(benchmark::kMillisecond);

void BM_PaginaFiscal(benchmark::State &state)
{
    static Entorn entorn;
    const PantallaFiscal r = descodificaJson<PantallaFiscal>(fiscal());
    for (auto _ : state) {
        std::unique_ptr<QWidget> w(FiscalView::pagina(r, &entorn, nullptr, {}));
        w->resize(1280, 900);
        w->grab();
    }
}
BENCHMARK(BM_PaginaFiscal)->Unit(benchmark::kMillisecond);

void BM_AnyFiscalLocal(benchmark::State &state)
{
    const auto p = FiscalLocal::posicionsSintetiques(50, 10, 2025);
    for (auto _ : state)
        benchmark::DoNotOptimize(FiscalLocal::informe(p, 2024, QDate(2026, 1, 1)));
}
BENCHMARK(BM_AnyFiscalLocal)->Unit(benchmark::kMillisecond);

// 2,000 rows as a broker's file gives them, some marked, some with
// suggestions, platforms and types partly off the opener's lists.
const PropostaImport &propostaGran()
{
    static const PropostaImport p = [] {
        PropostaImport r;
        r.font = QStringLiteral("degiro");
        for (int i = 0; i < 2000; ++i) {
            FilaProposada f;
            f.id = i;
            f.name = QStringLiteral("Empresa %1 SA").arg(i);
            f.ticker = QStringLiteral("T%1").arg(i);
            f.isin = QStringLiteral("ES%1").arg(1000000000 + i);
            f.quantity = 1 + i % 97;
            f.avgPrice = 3.25 + i % 400;
            f.platform = i % 5 ? QStringLiteral("degiro") : QStringLiteral("Altra");
            f.assetType = i % 7 ? QStringLiteral("accio") : QStringLiteral("bo");
            f.proposat = i % 11 == 0;
            if (i % 3 == 0)
                f.suggeriments = {Suggeriment{f.ticker + QStringLiteral(".MC"), f.name, QStringLiteral("accio")}};
            r.files.append(f);
        }
        return r;
    }();
    return p;
}

struct Revisio {
    Entorn entorn;
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9/")), &nam};
    std::unique_ptr<ImportaView> obre()
    {
        auto v = std::make_unique<ImportaView>(api, propostaGran(),
            QStringList{QStringLiteral("DEGIRO"), QStringLiteral("IBKR")},
            QStringList{QStringLiteral("accio"), QStringLiteral("etf"), QStringLiteral("fons")}, [](qint64) {},
            &entorn);
        v->resize(1280, 800);
        return v;
    }
};

void BM_RevisioObre(benchmark::State &state)
{
    static Revisio r;
    for (auto _ : state) {
        auto v = r.obre();
        v->show();
        benchmark::DoNotOptimize(v->grab());
    }
}
BENCHMARK(BM_RevisioObre)->Unit(benchmark::kMillisecond);

void BM_RevisioOrdena(benchmark::State &state)
{
    static Revisio r;
    auto v = r.obre();
    v->show();
    v->grab();
    QWidget *vp = v->taula()->vista()->viewport();
    int col = 0;
    for (auto _ : state) {
        // Each step a header click on the title, the ticker or the quantity.
        v->taula()->clicaCapcalera(
            std::array{ImportaView::colTitol, ImportaView::colTicker, ImportaView::colQuantitat}[col++ % 3]);
        vp->repaint();
    }
}
BENCHMARK(BM_RevisioOrdena)->Unit(benchmark::kMillisecond);

void BM_RevisioTecla(benchmark::State &state)
{
    static Revisio r;
    auto v = r.obre();
    v->show();
    v->grab();
    QLineEdit *l = v->taula()->editorA(5, ImportaView::colQuantitat)->findChild<QLineEdit *>();
    l->setFocus();
    l->end(false);
    bool posa = true;
    for (auto _ : state) {
        // A digit typed, then taken back, each through the whole path: the
        // field, the row by id, the save button, the editors on screen.
        QKeyEvent e(QEvent::KeyPress, posa ? Qt::Key_7 : Qt::Key_Backspace, Qt::NoModifier,
            posa ? QStringLiteral("7") : QString());
        QApplication::sendEvent(l, &e);
        l->repaint();
        posa = !posa;
    }
}
BENCHMARK(BM_RevisioTecla)->Unit(benchmark::kMillisecond);

void BM_RevisioDesplaca(benchmark::State &state)
{
    static Revisio r;
    auto v = r.obre();
    v->show();
    v->grab();
    QScrollBar *b = v->taula()->vista()->verticalScrollBar();
    QWidget *vp = v->taula()->vista()->viewport();
    int pas = 90; // about three rows a wheel step
    for (auto _ : state) {
        if (b->value() + pas > b->maximum() || b->value() + pas < 0)
            pas = -pas;
        b->setValue(b->value() + pas);
        vp->repaint();
    }
}
BENCHMARK(BM_RevisioDesplaca)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
