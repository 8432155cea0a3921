// The calendars and the bonds page: decoding a week of releases (280) and
// 90 days (2,500), the first paint of the economic section for a week and
// for 90 days (90 tables), a bell's reload in place, the calendar texts
// (10,000 day texts, 100,000 figures), the bonds page and one curve's
// repaint. Goals: 2 ms and 15 ms decoding, 30 ms and 120 ms first paint,
// 16 ms reload, 10 ms day texts, 50 ms figures, 25 ms bonds page, 2 ms curve.

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/Grafics.h"
#include "Pantalles/Bons/BonsView.h"
#include "Pantalles/Calendari/CalendariView.h"
#include "Pantalles/TextosCalendari.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Makes dies days of perDia releases each: 7 x 40 gives 280 and 90 x 28 gives 2,520. Day labels go
// through QDate, so 90 days run correctly over the year's end, from 2026-12-14 to 2027-03-13.
QByteArray calendari(int dies, int perDia)
{
    const QDate inici(2026, 12, 14);
    const char *const titols[]
        = {"IPC (interanual)", "Taxa d'atur", "PIB (trimestral)", "Nòmines no agrícoles"};
    const char *const monedes[] = {"EUR", "USD", "GBP", "JPY"};
    const char *const pesos[] = {"alta", "mitjana", "baixa"};
    QJsonArray llista;
    for (int d = 0; d < dies; ++d) {
        QJsonArray fets;
        // Titles change on every release and currencies on every fourth, so 16 title and currency
        // pairs pass before one repeats. For k = 5 the release is "Taxa d'atur", USD, "baixa", at
        // 05:15. Hours wrap after 24 releases, so a day of 40 is not in time order.
        for (int k = 0; k < perDia; ++k)
            fets.append(QJsonObject{{"quan", "2026-12-14T10:00:00"}, {"titol", titols[k % 4]},
                {"moneda", monedes[(k / 4) % 4]}, {"pais", "Zona euro"},
                {"bandera", "/api/imatge/banderes/eu.png"}, {"periode", "nov."}, {"unitat", "%"},
                {"real", 2.1 + k * 0.01}, {"previst", 2.0}, {"anterior", 1.9}, {"importancia", pesos[k % 3]},
                {"desviacio", "sobre"},
                {"hora",
                    QStringLiteral("%1:%2")
                        .arg(k % 24, 2, 10, QLatin1Char('0'))
                        .arg(k % 4 * 15, 2, 10, QLatin1Char('0'))}});
        llista.append(QJsonObject{{"dia", inici.addDays(d).toString(Qt::ISODate)}, {"fets", fets}});
    }
    // The fixed "avui" falls inside both the week and the 90 days. "lliure" is true only for
    // ranges longer than a week. The subscription key is the lower-case title and currency joined
    // by a bar, matching the release at k = 0.
    const QJsonObject o{{"setmana", 0}, {"minim", -1}, {"desde", inici.toString(Qt::ISODate)},
        {"fins", inici.addDays(dies - 1).toString(Qt::ISODate)}, {"avui", "2026-12-17"}, {"dies", llista},
        {"lliure", dies > 7},
        {"subscrits",
            QJsonArray{
                QJsonObject{{"id", 1}, {"titol", "IPC (interanual)"}, {"moneda", "EUR"}, {"minuts", 30}}}},
        {"subscrits_claus", QJsonObject{{"ipc (interanual)|eur", 1}}}, {"avisos_actius", true},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Declaration order matters: members are constructed from top to bottom, and api takes the address
// of nam while vista takes api, nav and entorn. Moving vista up would hand it objects not yet
// constructed. The navigation callback does nothing.
struct Entorns {
    QNetworkAccessManager nam;
    QuorvelAPI api{QUrl(QStringLiteral("https://127.0.0.1:9/")), &nam};
    NavegacioClosa nav{[](const QString &) {}};
    Entorn entorn;
    CalendariView vista{api, nav, &entorn};
};

// Built on first use, which happens inside a benchmark and so after main has created the
// QApplication. A plain namespace-level object would be constructed before it.
Entorns &entorns()
{
    static Entorns e;
    return e;
}

void BM_Descodifica(benchmark::State &s)
{
    const QByteArray cos = calendari(int(s.range(0)), int(s.range(1)));
    for (auto _ : s)
        benchmark::DoNotOptimize(descodificaJson<PantallaCalendari>(cos));
}
BENCHMARK(BM_Descodifica)->Args({7, 40})->Args({90, 28})->Unit(benchmark::kMillisecond);

// Every pass builds, lays out, paints and destroys a new section, so no layout survives from one
// pass to the next. Decoding stays outside the loop.
void BM_PrimeraPintada(benchmark::State &s)
{
    const PantallaCalendari r
        = descodificaJson<PantallaCalendari>(calendari(int(s.range(0)), int(s.range(1))));
    QImage img(1200, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        SeccioEconomica sec(&entorns().vista, &entorns().entorn, r);
        sec.resize(1200, sec.sizeHint().height());
        sec.ensurePolished();
        // Runs after ensurePolished so that the size hint already reflects the applied style.
        sec.adjustSize();
        QPainter p(&img);
        // Only the top 1200 x 900 is painted however tall the section is; with 90 days the extra
        // cost comes mainly from building and laying out the tables.
        sec.render(&p, QPoint(), QRegion(0, 0, 1200, 900));
    }
}
BENCHMARK(BM_PrimeraPintada)->Args({7, 40})->Args({90, 28})->Unit(benchmark::kMillisecond);

// One section lives through all passes and is updated in place, unlike the first-paint benchmark.
void BM_RecarregaCampana(benchmark::State &s)
{
    PantallaCalendari r = descodificaJson<PantallaCalendari>(calendari(7, 40));
    SeccioEconomica sec(&entorns().vista, &entorns().entorn, r);
    sec.resize(1200, 900);
    QImage img(1200, 900, QImage::Format_ARGB32_Premultiplied);
    qint64 k = 0;
    for (auto _ : s) {
        // The key names the release at k = 5 of each day, and also those at 21 and 37. Inserting
        // replaces the previous value, so the map does not grow, while the rising number makes
        // each snapshot differ from the last.
        r.subscritsClaus.insert(QStringLiteral("taxa d'atur|usd"), ++k);
        sec.actualitza(r);
        QPainter p(&img);
        sec.render(&p, QPoint(), QRegion(0, 0, 1200, 900));
    }
}
BENCHMARK(BM_RecarregaCampana)->Unit(benchmark::kMillisecond);

// Each pass makes 10,000 calls, so the reported milliseconds divided by 10 are microseconds per
// text.
void BM_DiesLlargs(benchmark::State &s)
{
    for (auto _ : s)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(diaLlarg(QStringLiteral("2026-12-17")));
}
BENCHMARK(BM_DiesLlargs)->Unit(benchmark::kMillisecond);

void BM_Xifres(benchmark::State &s)
{
    const QString unitat = QStringLiteral("%");
    // Values run from 0 to 36,999.63, so the texts vary in length and decimals.
    for (auto _ : s)
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(xifra(i * 0.37, unitat));
}
BENCHMARK(BM_Xifres)->Unit(benchmark::kMillisecond);

// The local server exists only while the lambda runs; its body is copied out and kept, so both
// bonds benchmarks decode the same bytes.
const QByteArray &cosBons()
{
    static const QByteArray cos = [] {
        ServidorLocal s;
        return s.respostaInterna(QStringLiteral("api/pantalla/bons"), QStringLiteral("demo@quorvel.local"))
            .cos;
    }();
    return cos;
}

void BM_PaginaBons(benchmark::State &s)
{
    const PantallaBons r = descodificaJson<PantallaBons>(cosBons());
    QImage img(1200, 1100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        // The returned page is owned here, so its deletion is timed as well. The painter is
        // declared later and therefore ends before the page goes.
        std::unique_ptr<QWidget> w(BonsView::pagina(r, &entorns().entorn));
        w->resize(1200, 1100);
        QPainter p(&img);
        w->render(&p);
    }
}
BENCHMARK(BM_PaginaBons)->Unit(benchmark::kMillisecond);

void BM_RepintaCorba(benchmark::State &s)
{
    const PantallaBons r = descodificaJson<PantallaBons>(cosBons());
    QStringList terminis;
    SerieCategories a{QStringLiteral("Avui"), {}}, m{QStringLiteral("Fa un mes"), {}},
        y{QStringLiteral("Fa un any"), {}};
    // Each point adds one term and one value to every series, which keeps the four lists the same
    // length and aligned by index. The body must carry the usd curve.
    for (const PuntCorba &p : r.usd->punts) {
        terminis << p.termini;
        a.valors << p.ara;
        m.valors << p.faUnMes;
        y.valors << p.faUnAny;
    }
    // Built once outside the loop, so only repainting is timed.
    GraficCategories g(&entorns().entorn, terminis, {a, m, y}, 220, nullptr);
    g.resize(560, 220);
    QImage img(560, 220, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        QPainter p(&img);
        g.render(&p);
    }
}
BENCHMARK(BM_RepintaCorba)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, and replaces any platform set in the environment, so this program
    // always runs offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
