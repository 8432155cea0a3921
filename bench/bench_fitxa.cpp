// The fund sheet at the size of a long-lived fund: two daily series of
// 2,600 points (the fund and its benchmark), 30 years of monthly returns,
// 100 neighbours and the regulator data. Goals: decoding the record 10 ms;
// the value chart's series for a range 1 ms; a range switch in the summary,
// offscreen, to a painted frame 16 ms.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/SelectorSegmentat.h"
#include "Pantalles/Fons/FonsFitxaView.h"
#include "Pantalles/FonsFitxa.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

double r4(double x)
{
    return std::round(x * 10000) / 10000;
}

QJsonObject serie(int n, double fase)
{
    QJsonArray dates, valors;
    QDate d(2016, 1, 4);
    for (int i = 0; i < n; ++i) {
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        dates.append(d.toString(Qt::ISODate));
        valors.append(r4(100 + 20 * std::sin(i * 0.01 + fase) + i * 0.01));
        d = d.addDays(1);
    }
    return {{"dates", dates}, {"valors", valors}};
}

const QByteArray &cos()
{
    static const QByteArray c = [] {
        QJsonObject perMes;
        QJsonArray perAny;
        for (int any = 1996; any < 2026; ++any) {
            QJsonObject mesos;
            for (int m = 1; m <= 12; ++m)
                mesos.insert(QString::number(m), r4(std::sin(any * 12 + m) * 4));
            perMes.insert(QString::number(any), mesos);
            perAny.append(
                QJsonObject{{"any", any}, {"pct", r4(std::cos(any) * 15)}, {"complet", any > 1996}});
        }
        QJsonArray veins;
        for (int k = 0; k < 100; ++k)
            veins.append(QJsonObject{{"ticker", QStringLiteral("F%1").arg(k)},
                {"label", QStringLiteral("Gestora %1 Global Fund").arg(k)}, {"score", k},
                {"actiu", k % 2 == 0},
                {"m",
                    QJsonObject{
                        {"ret_1y", std::sin(k) * 10}, {"vol", 12}, {"max_dd", -20}, {"sharpe", 0.4}}}});
        QJsonArray sota;
        for (int i = 0; i < 261; ++i)
            sota.append(r4(-std::abs(std::sin(i * 0.05)) * 20));
        const QJsonObject r{{"t", "F0"}, {"isin", "ES0000000000"}, {"nom", "Gestora 0 Global Fund"},
            {"categoria", "Renda variable global"}, {"veins", veins}, {"posicio", 1}, {"per_any", perAny},
            {"per_mes", perMes}, {"sota_aigua_cru", sota},
            {"finestres",
                QJsonArray{QJsonObject{{"nom", "1 any"}, {"ret", 5.0}, {"anual", 5.0}, {"vol", 12.0}},
                    QJsonObject{{"nom", "10 anys"}, {"ret", 80.0}, {"anual", 6.0}, {"vol", 14.0}}}},
            {"risc",
                QJsonObject{
                    {"mesos", 360}, {"millor_mes", 9.0}, {"pitjor_mes", -12.0}, {"mesos_verds", 60.0}}},
            {"grafic_cru", serie(2600, 0)}, {"grafic_ref_cru", serie(2600, 0.3)}, {"nom_referencia", "Índex"},
            {"vs_ref", QJsonObject{{"beta", 1.0}, {"alfa", 0.5}, {"r2", 95}, {"seguiment", 2.0}}},
            {"cnmv", QJsonObject{{"gestora", "GESTORA SA"}, {"ter", 1.2}, {"com_gestio", 1.0}}},
            {"d",
                QJsonObject{{"familia", "Gestora"}, {"divisa", "EUR"}, {"patrimoni", 1.2e9},
                    {"inici", "1996-01-02"}}}};
        return QJsonDocument(r).toJson(QJsonDocument::Compact);
    }();
    return c;
}

const PantallaFonsFitxa &registre()
{
    static const PantallaFonsFitxa p = descodificaJson<PantallaFonsFitxa>(cos());
    return p;
}

void BM_Descodifica(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(descodificaJson<PantallaFonsFitxa>(cos()));
    s.counters["KB"] = double(cos().size()) / 1024;
}
BENCHMARK(BM_Descodifica)->Unit(benchmark::kMillisecond);

void BM_SeriesGrafic(benchmark::State &s)
{
    const PantallaFonsFitxa &p = registre();
    const qint64 dies = s.range(0);
    for (auto _ : s)
        benchmark::DoNotOptimize(FonsFitxa::seriesGrafic(p, dies));
}
BENCHMARK(BM_SeriesGrafic)->Arg(365)->Arg(1825)->Arg(0)->Unit(benchmark::kMicrosecond);

// The summary on screen; each iteration moves the range picker one step
// (as the arrow keys do) and paints the figure it changed into an image.
// Argument 1: the switch alone; 2: the painting alone.
void BM_CanviRang(benchmark::State &s)
{
    QSettings().setValue(FonsFitxaView::clauPestanya, QStringLiteral("resum"));
    QSettings().setValue(FonsFitxaView::clauRang, QStringLiteral("1A"));
    QNetworkAccessManager nam;
    QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), &nam);
    NavegacioClosa nav;
    Entorn entorn;
    FonsFitxaView vista(api, QStringLiteral("F0"), QString(), nav, &entorn);
    FitxaFons fitxa(registre(), &vista);
    fitxa.resize(1300, 1400);
    fitxa.show();
    QApplication::processEvents();
    auto *rangs = fitxa.findChild<SelectorSegmentat *>(QStringLiteral("rangs"));
    // What a switch repaints: the figure with the picker and the chart
    // (the cards, the tables and the header do not change).
    QWidget *figura = fitxa.findChild<QWidget *>(QStringLiteral("figuraValor"));
    QImage imatge(figura->size(), QImage::Format_ARGB32_Premultiplied);
    int pas = 0;
    for (auto _ : s) {
        // 1A → 3A → 5A → Màx and back.
        const Qt::Key tecla = (pas++ / 3) % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        if (s.range(0) != 2)
            QApplication::sendEvent(rangs, &e);
        if (s.range(0) != 1) {
            QApplication::sendPostedEvents(); // the layout the switch asked for
            QPainter p(&imatge);
            figura->render(&p);
        }
    }
}
BENCHMARK(BM_CanviRang)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelBenchFitxa"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
