// The fund explorer at scale: a record of 5,000 funds in 60 categories with
// 52 sparkline points each, 300 followed and 200 search results (about
// 4 MB). Goals: decoding 60 ms; the catalogue filter of two words over every
// section 0.5 ms; a sort by name 5 ms and by a number 1 ms; offscreen, one
// key of the catalogue's filter to idle 16 ms on average (none over 50); a
// header click re-sorting the catalogue and the user's funds, painted, 16 ms.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Pantalles/Fons.h"
#include "Pantalles/Fons/FonsView.h"
#include "Pantalles/Fons/PecesFons.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

double r2(double x)
{
    return std::round(x * 100) / 100;
}

QJsonObject filaSintetica(int k)
{
    QJsonArray punts;
    for (int i = 0; i < 52; ++i)
        punts.append(std::round((100 + 10 * std::sin(k * 0.37 + i * 0.2)) * 100) / 100);
    const QString t = QStringLiteral("F%1").arg(k, 5, 10, QLatin1Char('0'));
    return {{"ticker", t}, {"label", QStringLiteral("Gestora %1 Global Equity Fund %2").arg(k % 97).arg(k)},
        {"category", QStringLiteral("Categoria %1").arg(k % 60)}, {"actiu", k % 3 != 0}, {"punts", punts},
        {"m",
            QJsonObject{{"ret_1y", r2(std::sin(k) * 20)}, {"ret_3y", r2(std::cos(k) * 10)},
                {"ret_5y", r2(std::sin(k * 2.0) * 8)}, {"vol", 5 + k % 20}, {"max_dd", -(k % 40)},
                {"sharpe", r2(std::sin(k * 0.5))}, {"years", 1 + k % 9}}},
        {"score", (k * 37) % 101}, {"family", QStringLiteral("Gestora %1").arg(k % 97)}, {"currency", "EUR"},
        {"type", "Fons"}, {"exchange", "FONS"}};
}

const QByteArray &cos()
{
    static const QByteArray c = [] {
        QJsonObject cats, meus;
        QJsonArray seguits, resultats;
        for (int k = 0; k < 5000; ++k) {
            const QJsonObject f = filaSintetica(k);
            const QString cat = f.value("category").toString();
            QJsonArray a = cats.value(cat).toArray();
            a.append(f);
            cats.insert(cat, a);
            if (k % 17 == 0 && seguits.size() < 300) {
                QJsonObject m = f;
                m.insert("id", k);
                QJsonArray b = meus.value(cat).toArray();
                b.append(m);
                meus.insert(cat, b);
                seguits.append(f.value("ticker"));
            }
            if (k < 200)
                resultats.append(f);
        }
        const QJsonObject r{{"vista", "cataleg"}, {"by_category", meus}, {"meus", seguits}, {"q", "global"},
            {"resultats", resultats}, {"cataleg", QJsonObject{{"categories", cats}, {"quants", 5000}}}};
        return QJsonDocument(r).toJson(QJsonDocument::Compact);
    }();
    return c;
}

const PantallaFons &registre()
{
    static const PantallaFons d = descodificaJson<PantallaFons>(cos());
    return d;
}

void BM_Descodifica(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(descodificaJson<PantallaFons>(cos()));
    s.counters["MB"] = double(cos().size()) / 1e6;
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

void BM_Filtra(benchmark::State &s)
{
    const PantallaFons &d = registre();
    const QSet<QString> meus = Fons::meusDe(d, std::nullopt);
    const Fons::Filtres f{QStringLiteral("global fund 12"), {}, {}, false};
    const QStringList ordre = Fons::ordenades(d.cataleg->categories, d.ordreCategories);
    for (auto _ : s) {
        const QStringList paraules = Fons::paraules(f.text);
        qsizetype n = 0;
        for (const QString &c : ordre)
            n += Fons::filtra(d.cataleg->categories.value(c), c, meus, f, paraules).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Filtra)->Unit(benchmark::kMicrosecond);

void BM_Ordena(benchmark::State &s)
{
    QList<FilaFons> totes;
    for (const auto &l : registre().cataleg->categories)
        totes << l;
    const QList<Numerat<FilaFons>> files = numerats(totes);
    const QList<CriteriOrdre> criteri{{s.range(0) ? QStringLiteral("nom") : QStringLiteral("r1"), -1}};
    for (auto _ : s)
        benchmark::DoNotOptimize(Taules::ordena(files, criteri,
            [](const Numerat<FilaFons> &f, const QString &clau) { return Fons::valor(f.valor, clau); }));
}
BENCHMARK(BM_Ordena)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The catalogue of the record as the screen builds it, offscreen.
struct Pantalla {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9/")), &nam};
    NavegacioClosa nav{[](const QString &) {}};
    Entorn entorn;
    FonsView vista{api, nav, &entorn};
    // Inside a scroll area, as the screen loader shows it.
    QScrollArea area;
    explicit Pantalla(const PantallaFons &d)
    {
        area.setWidgetResizable(true);
        area.setWidget(contingutFons(&vista, vista.estat(), &nav, &entorn, d, [] {}));
        area.resize(1300, 900);
        area.show();
        QApplication::processEvents();
    }
    void pinta()
    {
        QImage img(1300, 900, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        area.render(&p);
    }
};

void BM_TeclaFiltre(benchmark::State &s)
{
    Pantalla p(registre());
    const QString text = QStringLiteral("global fund");
    int k = 0;
    for (auto _ : s) {
        p.nav.setFonsFiltreText(text.left(k % text.size() + 1));
        QApplication::processEvents();
        ++k;
    }
}
BENCHMARK(BM_TeclaFiltre)->Unit(benchmark::kMillisecond);

void BM_ClicCapcalera(benchmark::State &s)
{
    Pantalla p(registre());
    for (auto _ : s) {
        p.vista.estat()->clicaOrdre(QStringLiteral("r1"));
        p.pinta();
    }
}
BENCHMARK(BM_ClicCapcalera)->Unit(benchmark::kMillisecond);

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
