// Sorting a configurable table of 100,000 rows on three criteria (a text
// column with many ties, a rounded number column with ties and empty cells,
// and a name), and the simple table's one-column sort.
//
// The simple table on screen over 10,000 rows: a header click that sorts
// them (goal: 20 ms), and one scroll step drawn into an image at device
// pixel ratio 2 (goal: 4 ms a frame), with plain cells and with cells that
// carry a logo, a second line, a chip and a sign-coloured number.

#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Taules.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

struct Fila {
    QString sector;
    std::optional<double> preu;
    QString nom;
};

QList<Fila> files(int n)
{
    static const char *sectors[] = {"Energia", "Materials", "Indústria", "Consum discrecional",
        "Consum bàsic", "Salut", "Finances", "Tecnologia", "Comunicacions", "Serveis públics", "Immobiliari"};
    QRandomGenerator g(7);
    QList<Fila> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        Fila f;
        f.sector = QString::fromUtf8(sectors[g.bounded(11)]);
        if (g.bounded(20) != 0)
            f.preu = double(g.bounded(5000)) / 10.0;
        f.nom = QStringLiteral("Empresa %1").arg(g.bounded(1000000));
        r.append(f);
    }
    return r;
}

ValorCela valor(const Fila &f, const QString &col)
{
    if (col == QLatin1String("sector"))
        return ValorCela::text(f.sector);
    if (col == QLatin1String("preu"))
        return ValorCela::numero(f.preu);
    return ValorCela::text(f.nom);
}

void BM_ordenaTresCriteris(benchmark::State &state)
{
    const auto fs = files(int(state.range(0)));
    const QList<CriteriOrdre> criteris{
        {QStringLiteral("sector"), -1}, {QStringLiteral("preu"), -1}, {QStringLiteral("nom"), 1}};
    for (auto _ : state) {
        auto r = Taules::ordena(fs, criteris, valor);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ordenaTresCriteris)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ordenaFilesUnaColumna(benchmark::State &state)
{
    const auto fs = files(int(state.range(0)));
    for (auto _ : state) {
        auto r = ordenaFiles(fs, 0, false, [](const Fila &f, int) { return ValorOrdre::t(f.nom); });
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ordenaFilesUnaColumna)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- the simple table on screen ----

constexpr int nPantalla = 10000;

struct Valor {
    QString tiquer;
    QString nom;
    QString sector;
    double preu;
    double canvi;
    double volum;
};

const QList<Valor> &valors()
{
    static const QList<Valor> r = [] {
        static const char *sectors[]
            = {"Energia", "Materials", "Indústria", "Consum", "Salut", "Finances", "Tecnologia", "Telecom"};
        QRandomGenerator g(11);
        QList<Valor> v;
        v.reserve(nPantalla);
        for (int i = 0; i < nPantalla; ++i)
            v.append({QStringLiteral("T%1").arg(g.bounded(100000)), QStringLiteral("Empresa %1").arg(i),
                QString::fromUtf8(sectors[g.bounded(8)]), 1 + g.bounded(90000) / 100.0,
                (g.bounded(2001) - 1000) / 100.0, double(g.bounded(1000000000))});
        return v;
    }();
    return r;
}

QList<Columna> columnesPantalla()
{
    return {Columna{QStringLiteral("Valor"), {}, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Sector"), 120, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Preu"), 90, Alineacio::inici, true, {}},
        Columna{QStringLiteral("Canvi"), 80, Alineacio::inici, true, {}},
        Columna{QStringLiteral("Volum"), 90, Alineacio::inici, true, {}}};
}

Cela celaPlana(qsizetype f, int c)
{
    const Valor &v = valors().at(f);
    Cela x;
    switch (c) {
    case 0:
        x.text = v.tiquer;
        x.pes = QFont::DemiBold;
        break;
    case 1:
        x.text = v.sector;
        x.tenue = true;
        break;
    case 2:
        x.text = formataFix(v.preu, 2);
        break;
    case 3:
        x.text = formataFix(v.canvi, 2);
        x.color = v.canvi >= 0 ? Color::puja() : Color::baixa();
        break;
    default:
        x.text = formataFix(v.volum / 1e6, 1) + QLatin1Char('M');
        break;
    }
    return x;
}

ValorOrdre valorPantalla(qsizetype f, int c)
{
    const Valor &v = valors().at(f);
    switch (c) {
    case 0:
        return ValorOrdre::t(v.tiquer);
    case 1:
        return ValorOrdre::t(v.sector);
    case 2:
        return ValorOrdre::n(v.preu);
    case 3:
        return ValorOrdre::n(v.canvi);
    default:
        return ValorOrdre::n(v.volum);
    }
}

std::unique_ptr<TaulaSimple> taulaPantalla(TaulaSimple::CelFn cel)
{
    auto t = std::make_unique<TaulaSimple>(nullptr);
    t->setColumnes(columnesPantalla());
    t->setFiles(nPantalla, std::move(cel));
    t->setValor(valorPantalla);
    t->resize(900, 700);
    t->show();
    QCoreApplication::processEvents();
    return t;
}

// One header click that sorts the 10,000 rows by a number column, then by a
// text column, turn by turn (no drawing).
void BM_TaulaSimpleOrdena(benchmark::State &state)
{
    auto t = taulaPantalla(celaPlana);
    int i = 0;
    for (auto _ : state) {
        t->clicaCapcalera(i++ % 2 ? 0 : 4);
        benchmark::DoNotOptimize(t->filesVistes().data());
    }
    state.SetLabel("10,000 rows");
}
BENCHMARK(BM_TaulaSimpleOrdena)->Unit(benchmark::kMillisecond);

// One scroll step (a third of a page) and the rows drawn into an image at
// device pixel ratio 2, as on a high-density screen.
void desplaca(benchmark::State &state, TaulaSimple::CelFn cel)
{
    auto t = taulaPantalla(std::move(cel));
    t->clicaCapcalera(3);
    QWidget *vp = t->vista()->viewport();
    QImage img(vp->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    QScrollBar *b = t->vista()->verticalScrollBar();
    const int pas = std::max(1, b->pageStep() / 3);
    for (auto _ : state) {
        b->setValue(b->value() + pas >= b->maximum() ? 0 : b->value() + pas);
        img.fill(Qt::transparent);
        vp->render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_TaulaSimpleDesplacaPlana(benchmark::State &state)
{
    desplaca(state, celaPlana);
    state.SetLabel("plain cells, DPR 2");
}
BENCHMARK(BM_TaulaSimpleDesplacaPlana)->Unit(benchmark::kMillisecond);

// The cells of a screen's list: a logo (its initial: no loader answers
// here), the ticker with the name as a second line, a chip on some rows, a
// price with its currency as a note, a sign-coloured change and a hover text.
Cela celaRica(qsizetype f, int c)
{
    const Valor &v = valors().at(f);
    Cela x;
    switch (c) {
    case 0:
        x.text = v.tiquer;
        x.pes = QFont::DemiBold;
        x.segona = v.nom;
        x.inicial = v.tiquer.left(1);
        if (f % 3 == 0)
            x.xips = {XipCela{QStringLiteral("preu vell"), QColor(0xff, 0x9f, 0x0a), QStringLiteral("ajuda"),
                false, QFont::Normal}};
        break;
    case 1:
        x.text = v.sector;
        x.tenue = true;
        break;
    case 2:
        x.text = formataFix(v.preu, 2);
        x.nota = QStringLiteral("USD");
        break;
    case 3:
        x.text = formataFix(v.canvi, 2);
        x.signe = v.canvi;
        x.ajuda = QStringLiteral("variació del dia");
        break;
    default:
        x.text = formataFix(v.volum / 1e6, 1) + QLatin1Char('M');
        break;
    }
    return x;
}

void BM_TaulaSimpleDesplacaRica(benchmark::State &state)
{
    desplaca(state, celaRica);
    state.SetLabel("logo, second line, chip, note, sign; DPR 2");
}
BENCHMARK(BM_TaulaSimpleDesplacaRica)->Unit(benchmark::kMillisecond);

// The frame without cells: what the view, the dividers and the image cost.
void BM_TaulaSimpleDesplacaBuida(benchmark::State &state)
{
    desplaca(state, [](qsizetype, int) { return Cela{}; });
    state.SetLabel("empty cells, DPR 2");
}
BENCHMARK(BM_TaulaSimpleDesplacaBuida)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
