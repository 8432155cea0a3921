// The security sheet from fixtures: a record with ten years of closes, full
// fundamentals, holding, events, dividend, profile, reading and held-by
// funds. Goals: decoding 10 ms; the whole stock sheet built and painted
// offscreen at 1400 x 900 within 100 ms; one scroll frame 8 ms; one
// publication of the live price 0.5 ms on the main thread.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/DirecteVM.h"
#include "FitxaValor/ValorView.h"
#include "Kit/Entorn.h"
#include "Pantalles/PantallaValor.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QByteArray &cos()
{
    static const QByteArray c = [] {
        QJsonArray dates, valors;
        const QDate inici(2016, 1, 4);
        for (int k = 0; k < 2520; ++k) {
            dates.append(inici.addDays(k * 365 / 252).toString(Qt::ISODate));
            valors.append(std::round((150 + 40 * std::sin(k * 0.01) + 10 * std::sin(k * 0.13)) * 100) / 100);
        }
        QJsonObject d{{"preu", 219.22}, {"alt_52", 296.9}, {"baix_52", 188.2}, {"dins_52", 29.4},
            {"capitalitzacio", 3.4e12}, {"per", 28.6}, {"per_futur", 24.6}, {"marge_net", 14.5}, {"roe", 18},
            {"rendiment_div", 0.5}, {"repartiment", 14}, {"divisa", "USD"}, {"sector", "Tecnologia"},
            {"pais", "Estats Units"}, {"industria", "Maquinari"}, {"borsa", "Nasdaq"}, {"plantilla", 150000},
            {"web", "https://www.example.com"}, {"objectiu", 250}, {"objectiu_alt", 300}, {"objectiu_baix", 200},
            {"analistes", 30}, {"marge_objectiu", 12}, {"resum", "Fa aparells."}};
        QJsonArray compte;
        for (int k = 0; k < 4; ++k)
            compte.append(QJsonObject{{"any", 2021 + k}, {"Total Revenue", 3.9e11}, {"Net Income", 9.9e10},
                {"Net Income %", 2.5}, {"marge", 25.3}});
        d.insert("compte", compte);
        QJsonArray terminis, files, propers;
        for (const char *t : {"1 mes", "6 mesos", "1 any", "3 anys", "5 anys", "10 anys"})
            terminis.append(QJsonObject{{"clau", t}, {"pct", 12.5}});
        for (int k = 0; k < 8; ++k)
            files.append(QJsonObject{{"isin", QStringLiteral("ES%1").arg(k)}, {"nom", "Fons"}, {"gestora", "G"},
                {"pes", 2.5}, {"valor", 1e6}, {"divisa", "EUR"}, {"periode", "202506"}});
        propers.append(QJsonObject{{"ticker", "AAPL"}, {"mena", "resultat"}, {"dia", "2026-04-01"}, {"bpa", 1.9}});
        const QJsonObject r{{"t", "AAPL"}, {"nom", "Apple"}, {"d", d}, {"propers", propers},
            {"grafic_cru", QJsonObject{{"dates", dates}, {"valors", valors}}},
            {"dia", QJsonObject{{"preu", 219.22}, {"canvi", -0.3}, {"diferencia", -0.7}, {"divisa", "USD"}}},
            {"teu", QJsonObject{{"quantitat", 40}, {"valor", 8431}, {"cost", 6521}, {"guany", 1909}, {"guany_pct", 29}}},
            {"perfil", QJsonObject{{"terminis", terminis}, {"des_de", "2016-01-04"}}},
            {"fons_que_la_tenen", QJsonObject{{"files", files}, {"n", 40}}},
            {"lectura", QJsonObject{{"paragrafs", QJsonArray{"Un.", "Dos."}}, {"fet", "2026-03-11T10:00:00"}}},
            {"dividend", QJsonObject{{"anys_pujant", 12}, {"almenys", false}, {"frequencia", "trimestral"},
                             {"ultim", QJsonObject{{"ex", "2026-02-10"}, {"import", 0.26}}}}}};
        return QJsonDocument(r).toJson(QJsonDocument::Compact);
    }();
    return c;
}

void BM_Descodifica(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(descodificaJson<PantallaValor>(cos()));
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

// The sheet against a backend that does not answer: the blocks that load by
// themselves stay empty, as they are before their replies.
struct Fitxa {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9/")), &nam};
    NavegacioClosa nav;
    Entorn entorn;
    PantallaValor p = descodificaJson<PantallaValor>(cos());
};

void BM_FitxaSencera(benchmark::State &s)
{
    Fitxa f;
    QImage imatge(1400, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        ValorView v(f.api, QStringLiteral("AAPL"), f.nav, &f.entorn);
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setWidget(v.contingut(f.p));
        area.resize(1400, 900);
        area.show();
        QApplication::processEvents();
        QPainter pintor(&imatge);
        area.render(&pintor);
    }
}
BENCHMARK(BM_FitxaSencera)->Unit(benchmark::kMillisecond);

void BM_Desplacament(benchmark::State &s)
{
    Fitxa f;
    ValorView v(f.api, QStringLiteral("AAPL"), f.nav, &f.entorn);
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setWidget(v.contingut(f.p));
    area.resize(1400, 900);
    area.show();
    QApplication::processEvents();
    QImage imatge(1400, 900, QImage::Format_ARGB32_Premultiplied);
    int k = 0;
    for (auto _ : s) {
        area.verticalScrollBar()->setValue((k++ % 20) * 120);
        QPainter pintor(&imatge);
        area.render(&pintor);
    }
}
BENCHMARK(BM_Desplacament)->Unit(benchmark::kMillisecond);

// One publication of the live model: the price card is made again.
void BM_PublicacioPreu(benchmark::State &s)
{
    Fitxa f;
    DirecteVM directe;
    QWidget pare;
    auto *l = new QVBoxLayout(&pare);
    auto *x = new XifresClauValor(f.p, QStringLiteral("AAPL"), directe, &f.entorn);
    l->addWidget(x);
    pare.resize(1400, 300);
    pare.show();
    QApplication::processEvents();
    for (auto _ : s) {
        Q_EMIT directe.ticsCanviat();
        QApplication::processEvents();
    }
    directe.atura();
}
BENCHMARK(BM_PublicacioPreu)->Unit(benchmark::kMicrosecond);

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
