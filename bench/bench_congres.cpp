// The Congress trades screen: decoding a record of 5,000 operations and 600
// members, the operations body built and painted, a sort, one scrolled
// frame, a follow reply repainting every bell, and the picker's search over
// 600 members (the filter alone, and the dialog's whole keystroke). Goals:
// 15 ms decoding, 40 ms body, 10 ms sort, 4 ms frame, 1 ms bells, 0.5 ms
// per keystroke.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Divulgacio/CongresLogica.h"
#include "Kit/Entorn.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Divulgacio/CongresSeguitsView.h"
#include "Pantalles/Divulgacio/CongresView.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

QString nom(int k)
{
    static const char *const noms[] = {"Dana", "Curtis", "Renée", "Miles", "Joanna", "Grant", "Inés", "Lydia"};
    static const char *const cognoms[] = {"Whitlorne", "Oberhale", "Castelló", "Trenholt", "Perivale", "Quillby"};
    return QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(noms[k % 8]), QString::fromUtf8(cognoms[(k / 8) % 6])).arg(k);
}

QByteArray registre(int ops, int gent, const char *vista)
{
    QJsonArray o;
    for (int k = 0; k < ops; ++k)
        o.append(QJsonObject{{"ticker", QStringLiteral("T%1").arg(k % 300)}, {"type", k % 3 ? "compra" : "venda"},
            {"date", QStringLiteral("2026-%1-%2").arg(1 + k % 12, 2, 10, QLatin1Char('0')).arg(1 + k % 28, 2, 10, QLatin1Char('0'))},
            {"range", "$15,001 - $50,000"}, {"midpoint", 32500.5 + k}, {"member", nom(k % gent)},
            {"state", QStringLiteral("CA-%1").arg(k % 50)}, {"doc_id", QStringLiteral("D%1").arg(k)},
            {"retorn", (k % 41) - 20.5}});
    QJsonArray g;
    for (int k = 0; k < gent; ++k)
        g.append(QJsonObject{{"member", nom(k)}, {"state", QStringLiteral("NY-%1").arg(k % 30)}, {"n", 8},
            {"compra", 100000.0 + k}, {"venda", 50000.0}, {"valors", QJsonObject{{"AAA", 3}, {"BBB", 5}}},
            {"darrera", "2026-03-01"}, {"net", 50000.0 + k}, {"diferents", 2},
            {"top", QJsonArray{"AAA", "BBB"}}, {"mesurades", 6}, {"encerts", 4}, {"winrate", 66.7},
            {"retorn_mitja", 3.2}});
    QJsonObject noms;
    for (int k = 0; k < 300; ++k)
        noms.insert(QStringLiteral("T%1").arg(k), QStringLiteral("Company %1 Inc.").arg(k));
    return QJsonDocument(QJsonObject{{"ops", o}, {"gent", g}, {"noms", noms}, {"vista", vista},
                             {"declaracions", 900}, {"llegides", 900}})
        .toJson(QJsonDocument::Compact);
}

struct Fixtura {
    Entorn entorn;
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9")), &nam};
    NavegacioClosa nav{[](const QString &) {}};
    CongresView vista{api, nav, &entorn};
};

Fixtura &fixtura()
{
    static Fixtura f;
    return f;
}

void BM_Descodifica(benchmark::State &s)
{
    const QByteArray json = registre(5000, 600, "operacions");
    for (auto _ : s)
        benchmark::DoNotOptimize(descodificaJson<PantallaCongres>(json));
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

void BM_CosOperacions(benchmark::State &s)
{
    const PantallaCongres r = descodificaJson<PantallaCongres>(registre(5000, 600, "operacions"));
    QImage img(1200, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        ContingutCongres c(fixtura().vista, r, [] {});
        c.resize(1200, 900);
        c.ensurePolished();
        c.adjustSize();
        QPainter p(&img);
        c.render(&p, QPoint(), QRegion(0, 0, 1200, 900));
    }
}
BENCHMARK(BM_CosOperacions)->Unit(benchmark::kMillisecond);

void BM_Ordena(benchmark::State &s)
{
    const PantallaCongres r = descodificaJson<PantallaCongres>(registre(5000, 600, "operacions"));
    ContingutCongres c(fixtura().vista, r, [] {});
    int col = 0;
    for (auto _ : s)
        c.taulaOperacions()->clicaCapcalera(col++ % 8);
}
BENCHMARK(BM_Ordena)->Unit(benchmark::kMillisecond);

void BM_FotogramaDesplacat(benchmark::State &s)
{
    const PantallaCongres r = descodificaJson<PantallaCongres>(registre(5000, 600, "operacions"));
    ContingutCongres c(fixtura().vista, r, [] {});
    c.resize(1200, 900);
    c.adjustSize();
    QImage img(1200, 900, QImage::Format_ARGB32_Premultiplied);
    int y = 0;
    const int alt = std::max(1000, c.height() - 1000);
    for (auto _ : s) {
        y = (y + 37) % alt;
        QPainter p(&img);
        c.render(&p, QPoint(), QRegion(0, y, 1200, 900));
    }
}
BENCHMARK(BM_FotogramaDesplacat)->Unit(benchmark::kMillisecond);

// The bells read the followed list when they paint: a reply costs marking
// the tables for repaint, not a rebuild (BM_Campanes); the repaint of the
// members' rows on screen follows in the next frame (BM_FotogramaMembres).
void BM_Campanes(benchmark::State &s)
{
    const PantallaCongres r = descodificaJson<PantallaCongres>(registre(5000, 600, "congressistes"));
    ContingutCongres c(fixtura().vista, r, [] {});
    for (auto _ : s)
        c.repintaCampanes();
}
BENCHMARK(BM_Campanes)->Unit(benchmark::kMicrosecond);

void BM_FotogramaMembres(benchmark::State &s)
{
    const PantallaCongres r = descodificaJson<PantallaCongres>(registre(5000, 600, "congressistes"));
    ContingutCongres c(fixtura().vista, r, [] {});
    c.resize(1200, 900);
    c.adjustSize();
    QImage img(1200, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        QPainter p(&img);
        c.render(&p, QPoint(), QRegion(0, 300, 1200, 900));
    }
}
BENCHMARK(BM_FotogramaMembres)->Unit(benchmark::kMillisecond);

QList<MembreCongres> membres600()
{
    QList<MembreCongres> m;
    for (int k = 0; k < 600; ++k)
        m.append({nom(k), QStringLiteral("TX-%1").arg(k % 40)});
    return m;
}

void BM_FiltreTria(benchmark::State &s)
{
    const QList<MembreCongres> m = membres600();
    const QString cerques[] = {QStringLiteral("d"), QStringLiteral("da"), QStringLiteral("dan"), QStringLiteral("tx-3")};
    int k = 0;
    for (auto _ : s)
        benchmark::DoNotOptimize(CongresLogica::visibles(m, cerques[k++ % 4]));
}
BENCHMARK(BM_FiltreTria)->Unit(benchmark::kMicrosecond);

void BM_TeclaTria(benchmark::State &s)
{
    TriaCongressistesView d(&fixtura().entorn, membres600(), {});
    const QString cerques[] = {QStringLiteral("d"), QStringLiteral("da"), QStringLiteral("dan"), QStringLiteral("tx-3")};
    int k = 0;
    for (auto _ : s)
        d.cerca()->setText(cerques[k++ % 4]);
}
BENCHMARK(BM_TeclaTria)->Unit(benchmark::kMicrosecond);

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
