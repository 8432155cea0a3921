// The symbol search and the tracking screen:
// - the stand-in's search: 1,000 queries of 2 to 12 characters over 100,000
//   instruments (goal: 5 ms at p99);
// - the sheet: a keystroke with 5,000 list rows as defaults (2 ms); a reply
//   of 150 and of 3,000 hits decoded, sectioned and painted (4 ms, 16 ms);
//   ↓ with centring over 3,000 hits (2 ms); the last keystroke to painted
//   hits on loopback, through the stand-in (270 ms at p95, 250 of them the
//   pause);
// - the tracking screen: its reply of 500 symbols × 250 points decoded
//   (20 ms); 500 cards first painted (100 ms); a quote refresh (4 ms, no
//   layout); one scroll frame (8 ms).

#include "Client/QuorvelAPI.h"
#include "AccesDemo.h"
#include "Fonaments/Rellotge.h"
#include "Kit/Entorn.h"
#include "Llistes/ModelSeguiment.h"
#include "Llistes/SymbolSearchView.h"
#include "Mercats.h"
#include "Pantalles/Seguiment/GraellaSeguiment.h"
#include "ServidorLocal.h"
#include "Sintetic.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size())) - 1));
    return v.at(i);
}

// ---- the stand-in's search ----

void BM_CercaServidor(benchmark::State &state)
{
    const auto &c = Mercats::cataleg();
    c.cercaPerGrups(QStringLiteral("warm"), 50, {}); // builds the tail and the index once
    // Queries from the catalogue's own texts, 2 to 12 characters long.
    QStringList consultes;
    Sintetic g(QStringLiteral("bench|cerca"));
    const auto &cua = c.cua();
    const auto &ins = c.instruments();
    for (int k = 0; k < 1000; ++k) {
        const Mercats::Instrument &i
            = k % 2 ? cua.at(size_t(g.seguent() % cua.size())) : ins.at(size_t(g.seguent() % ins.size()));
        const QString font = k % 3 == 0 ? i.descripcio : k % 3 == 1 ? i.curt : i.simbol;
        const int llarg = 2 + int(g.seguent() % 11);
        consultes.append(font.left(llarg));
    }
    const auto grup = [](const Mercats::Instrument &i) {
        return i.mena == QLatin1String("cripto") ? 0 : i.mena == QLatin1String("futur") ? 1 : 2;
    };
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (const QString &q : consultes) {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(c.cercaPerGrups(q, 50, grup));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["p50_ms"] = percentil(ms, 0.5);
    state.counters["p99_ms"] = percentil(ms, 0.99);
    state.counters["max_ms"] = percentil(ms, 1.0);
    state.counters["instruments"] = double(ins.size() + cua.size());
}
BENCHMARK(BM_CercaServidor)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the sheet ----

QList<GrupSimbols> llista(int files)
{
    QList<GrupSimbols> grups;
    for (int g = 0; g < 10; ++g) {
        GrupSimbols grup{QStringLiteral("Grup %1").arg(g), g % 2 == 0, {}};
        for (int i = g; i < files; i += 10)
            grup.files.append({QStringLiteral("BINANCE:C%1USDT").arg(i), QStringLiteral("C%1").arg(i),
                QStringLiteral("Binance"), QStringLiteral("C"), {}, {}});
        grups.append(grup);
    }
    return grups;
}

QByteArray respostaJson(int hits)
{
    QJsonArray cripto, borsa;
    for (int i = 0; i < hits; ++i) {
        QJsonObject h{{"simbol", QStringLiteral("NASDAQ:T%1").arg(i)}, {"curt", QStringLiteral("T%1").arg(i)},
            {"descripcio", QStringLiteral("Empresa de prova número %1 Inc.").arg(i)},
            {"mena", i % 3 ? "accio" : "cripto"}, {"casa", "NASDAQ"}, {"nom", "Nasdaq"}, {"logo", ""},
            {"logo2", ""}};
        (i % 3 ? borsa : cripto).append(h);
    }
    return QJsonDocument(QJsonObject{{"cripto", cripto}, {"borsa", borsa}}).toJson(QJsonDocument::Compact);
}

struct Full {
    RellotgeManual rellotge{0};
    EstatCerca estat;
    QList<GrupSimbols> grups;
    QByteArray resposta;
    std::unique_ptr<SymbolSearchView> full;

    explicit Full(int files)
        : grups(llista(files))
    {
        SymbolSearchView::Entrades e;
        e.grups = [this] { return grups; };
        e.cerca = &estat;
        e.tema.fonsClar = true;
        e.rellotge = &rellotge;
        // Decoding is part of the measure: the reply comes as bytes.
        e.cercador = [this](QString) -> QCoro::Task<ResultatsCerca> {
            co_return descodificaJson<ResultatsCerca>(resposta);
        };
        full = std::make_unique<SymbolSearchView>(std::move(e));
        full->show();
        pinta();
    }
    void pinta()
    {
        QWidget *vp = full->llista()->viewport();
        QImage img(vp->size(), QImage::Format_ARGB32_Premultiplied);
        vp->render(&img);
    }
};

void BM_TeclaPerDefecte(benchmark::State &state)
{
    Full f(5000);
    int k = 0;
    for (auto _ : state) {
        f.full->camp()->setText(QString(QChar(u'a' + (k++ % 26))));
        f.pinta();
    }
}
BENCHMARK(BM_TeclaPerDefecte)->Unit(benchmark::kMillisecond);

void BM_RespostaPintada(benchmark::State &state)
{
    Full f(50);
    f.resposta = respostaJson(int(state.range(0)));
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.full->camp()->setText(QStringLiteral("tt%1").arg(k++));
        state.ResumeTiming();
        f.rellotge.avanca(ModelCerca::pausaMs); // the search runs: decode, sections
        f.pinta();
    }
}
BENCHMARK(BM_RespostaPintada)->Arg(150)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_FletxaCentrada(benchmark::State &state)
{
    Full f(50);
    f.resposta = respostaJson(3000);
    f.full->camp()->setText(QStringLiteral("tt"));
    f.rellotge.avanca(ModelCerca::pausaMs);
    int k = 0;
    for (auto _ : state) {
        f.full->model()->tecla(k++ % 400 < 200 ? Qt::Key_Down : Qt::Key_Up);
        f.pinta();
    }
}
BENCHMARK(BM_FletxaCentrada)->Unit(benchmark::kMillisecond);

// Through the stand-in on loopback, the system clock's pause included.
void BM_TeclaAPintatLoopback(benchmark::State &state)
{
    ServidorLocal servidor;
    QNetworkAccessManager nam;
    if (!servidor.inicia() || QCoro::waitFor(entraAmbDemo(&nam, servidor.adreca())) != 200) {
        state.SkipWithError("stand-in");
        return;
    }
    QuorvelAPI api(servidor.adreca(), &nam);
    Mercats::cataleg().cercaPerGrups(QStringLiteral("warm"), 50, {});
    RellotgeSistema rellotge;
    EstatCerca estat;
    SymbolSearchView::Entrades e;
    e.api = &api;
    e.grups = [] { return QList<GrupSimbols>(); };
    e.cerca = &estat;
    e.rellotge = &rellotge;
    SymbolSearchView full(std::move(e));
    full.show();
    const QStringList consultes{"btc", "nvid", "apple", "eth", "sol", "msft", "gold", "euro", "spx", "amzn"};
    std::vector<double> ms;
    int k = 0;
    for (auto _ : state) {
        const QString q = consultes.at(k++ % consultes.size());
        QElapsedTimer t;
        t.start();
        full.camp()->setText(q);
        while (full.model()->cercant() || estat.darreraConsultaResolta != q) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (t.elapsed() > 5000)
                break;
        }
        QImage img(full.llista()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        full.llista()->viewport()->render(&img);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        estat.darreraConsultaResolta.clear();
        full.camp()->clear();
    }
    state.counters["p95_ms"] = percentil(ms, 0.95);
}
BENCHMARK(BM_TeclaAPintatLoopback)->Iterations(20)->Unit(benchmark::kMillisecond);

// ---- the tracking screen ----

QByteArray seguimentJson(int simbols, int punts)
{
    QJsonArray files;
    QJsonObject metriques;
    for (int i = 0; i < simbols; ++i) {
        const QString s = QStringLiteral("NASDAQ:S%1").arg(i);
        files.append(QJsonObject{{"simbol", s}, {"curt", QStringLiteral("S%1").arg(i)}, {"casa", "Nasdaq"},
            {"inicial", "S"}, {"logo", ""}, {"logo2", ""}});
        QJsonArray spark;
        for (int k = 0; k < punts; ++k)
            spark.append(100 + 10 * std::sin(0.05 * k + i));
        metriques.insert(s,
            QJsonObject{{"spark", spark}, {"setmana", 1.5}, {"mes", -2.0}, {"any", 12.25}, {"min52", 90},
                {"max52", 110}, {"dist52", QJsonValue::Null}});
    }
    return QJsonDocument(
        QJsonObject{{"grups", QJsonArray{QJsonObject{{"titol", ""}, {"propi", true}, {"files", files}}}},
            {"metriques", metriques}})
        .toJson(QJsonDocument::Compact);
}

void BM_SeguimentDescodifica(benchmark::State &state)
{
    const QByteArray json = seguimentJson(500, 250);
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaSeguiment>(json));
    state.counters["bytes"] = double(json.size());
}
BENCHMARK(BM_SeguimentDescodifica)->Unit(benchmark::kMillisecond);

struct Graella {
    Entorn entorn;
    PantallaSeguiment r = descodificaJson<PantallaSeguiment>(seguimentJson(500, 250));
    QHash<QString, Cotitzacio> cotitzacions;
    QScrollArea area;
    GraellaSeguiment *g;

    Graella()
    {
        g = new GraellaSeguiment(&entorn, r.grups.first(), {&cotitzacions, &r.metriques});
        area.setWidget(g);
        area.setWidgetResizable(true);
        area.resize(1200, 900);
        area.show();
        QCoreApplication::processEvents();
    }
    void pinta()
    {
        QImage img(area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        area.viewport()->render(&img);
    }
};

void BM_TargetesPrimerPintat(benchmark::State &state)
{
    Entorn entorn;
    const PantallaSeguiment r = descodificaJson<PantallaSeguiment>(seguimentJson(500, 250));
    QHash<QString, Cotitzacio> q;
    for (auto _ : state) {
        QScrollArea area;
        auto *g = new GraellaSeguiment(&entorn, r.grups.first(), {&q, &r.metriques});
        area.setWidget(g);
        area.setWidgetResizable(true);
        area.resize(1200, 900);
        area.show();
        QImage img(area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        area.viewport()->render(&img);
    }
}
BENCHMARK(BM_TargetesPrimerPintat)->Unit(benchmark::kMillisecond);

void BM_RefrescaCotitzacions(benchmark::State &state)
{
    Graella gr;
    int k = 0;
    for (auto _ : state) {
        for (const auto &grup : gr.r.grups)
            for (const auto &f : grup.files)
                gr.cotitzacions.insert(
                    f.simbol, Cotitzacio{100.0 + k, 0.5 * (k % 7 - 3), QStringLiteral("USD")});
        ++k;
        gr.g->cotitzacionsCanviades();
        gr.pinta();
    }
}
BENCHMARK(BM_RefrescaCotitzacions)->Unit(benchmark::kMillisecond);

void BM_DesplacamentGraella(benchmark::State &state)
{
    Graella gr;
    QScrollBar *b = gr.area.verticalScrollBar();
    int k = 0;
    for (auto _ : state) {
        b->setValue((k++ * 37) % std::max(1, b->maximum()));
        gr.pinta();
    }
}
BENCHMARK(BM_DesplacamentGraella)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
