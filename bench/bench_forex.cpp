// One publication of live quotes on the forex screen: 20 pairs (8 cards, 7
// majors, 5 crosses), half of them moved since the last publication. The
// page takes the ticks and redraws the cards and rows whose figures
// changed (argument 0); argument 1 adds the window's paint of the dirty
// region. Goal: 1 ms.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Pantalles/Mercats/ForexView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const char *const monedes[] = {"EUR", "USD", "JPY", "GBP", "CHF", "AUD", "CAD", "NZD"};

QJsonObject parell(int k)
{
    const QString base = QString::fromLatin1(monedes[k % 8]);
    const QString contra = QString::fromLatin1(monedes[(k / 8 + k + 1) % 8]);
    const QString p = base + contra;
    QJsonArray punts;
    for (int i = 0; i < 30; ++i)
        punts.append(1 + std::sin(double(i + k)) * 0.01);
    return {{"parell", p}, {"base", base}, {"contra", contra}, {"yahoo", p + QStringLiteral("=X")},
        {"nom", p}, {"preu", 1.1 + k * 0.01}, {"anterior", 1.09 + k * 0.01}, {"decimals", 4}, {"canvi", 0.3},
        {"max", 1.2 + k * 0.01}, {"min", 1.0 + k * 0.01}, {"moviment", 0.5}, {"punts", punts}};
}

PantallaForex registre()
{
    QJsonArray targetes, majors, creuats, relatiu, files;
    for (int k = 0; k < 20; ++k)
        (k < 8 ? targetes : k < 15 ? majors : creuats).append(parell(k));
    QJsonArray llista;
    for (const char *m : monedes) {
        llista.append(QString::fromLatin1(m));
        relatiu.append(QJsonObject{{"moneda", m}, {"canvi", 0.1}, {"n", 7}});
    }
    for (const char *m : monedes) {
        QJsonArray valors;
        for (int i = 0; i < 8; ++i)
            valors.append(1.0 + i * 0.1);
        files.append(QJsonObject{{"moneda", m}, {"valors", valors}});
    }
    const QJsonObject o{{"targetes", targetes}, {"majors", majors}, {"creuats", creuats},
        {"relatiu", relatiu},
        {"matriu", QJsonObject{{"monedes", llista}, {"files", files}, {"completa", true}}},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
    return descodificaJson<PantallaForex>(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QNetworkAccessManager *nam()
{
    static QNetworkAccessManager n;
    return &n;
}

// Publishes one batch: every pair, half of them (odd or even by the pass)
// at a new price, the other half as last published.
void publica(ForexView &v, const PantallaForex &r, int pas, QHash<QString, double> &preus)
{
    int k = 0;
    for (const QList<TargetaForex> *l : {&r.targetes, &r.majors, &r.creuats})
        for (const TargetaForex &t : *l) {
            double &preu = preus[t.parell];
            if (preu == 0)
                preu = t.preu.value_or(1);
            if ((k++ % 2) == (pas % 2))
                preu *= pas % 3 == 0 ? 1.0002 : 0.9999;
            v.directe().client().onTic(Tic{t.parell, preu, 0.3, SessioTic::regular});
        }
    // A zero batching window: the batch goes out on the next event round.
    QCoreApplication::processEvents();
}

void BM_PublicacioForex(benchmark::State &state)
{
    QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9")), nam());
    NavegacioClosa nav;
    Entorn entorn;
    ConfigDirecte config = ConfigDirecte::perDefecte();
    config.publicacio = ConfigDirecte::ms(0);
    ForexView v(api, nav, &entorn, nullptr, config);
    const PantallaForex r = registre();
    ContingutForex c(v, r);
    c.resize(1400, 1600);
    c.show();
    QCoreApplication::processEvents();
    const bool pinta = state.range(0) == 1;
    int pas = 0;
    QHash<QString, double> preus;
    int redibuixats = 0;
    for (auto _ : state) {
        state.PauseTiming();
        publica(v, r, ++pas, preus);
        state.ResumeTiming();
        redibuixats += c.enTics();
        // The repaint of what changed, as the window's next frame does it.
        if (pinta)
            QCoreApplication::processEvents();
    }
    state.counters["redibuixats"]
        = benchmark::Counter(double(redibuixats), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PublicacioForex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvelBench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
