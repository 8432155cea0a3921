// The kit's tables at screen sizes: opening a 10,000-row simple table and
// drawing its first frame, scrolling it page by page (one frame drawn per
// step), sorting it by a header click, and the parametric table's pipeline
// and redraw over 10,000 rows, plain and grouped. Offscreen; the goals are a first frame
// within 100 ms and every scroll frame within one 60 Hz frame (16 ms).

#include "Kit/FormatsKit.h"
#include "Kit/TaulaParam.h"
#include "Kit/TaulaSimple.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int nFiles = 10000;

struct Fila {
    QString tiquer;
    QString nom;
    QString sector;
    double preu;
    double canvi;
};

const QList<Fila> &files()
{
    static const QList<Fila> r = [] {
        static const char *sectors[] = {"Energia", "Materials", "Indústria", "Consum", "Salut", "Finances",
            "Tecnologia", "Telecom"};
        QList<Fila> f;
        f.reserve(nFiles);
        for (int i = 0; i < nFiles; ++i)
            f.append({QStringLiteral("T%1").arg(i * 7919 % 100000), QStringLiteral("Empresa %1").arg(i),
                QString::fromUtf8(sectors[i % 8]), 10 + std::fmod(i * 37.77, 900.0), std::sin(i * 1.3) * 5});
        return f;
    }();
    return r;
}

QList<Columna> columnes()
{
    return {Columna{QStringLiteral("Tiquer"), 80, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Nom"), {}, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Sector"), 120, Alineacio::inici, false, {}},
        Columna{QStringLiteral("Preu"), 90, Alineacio::inici, true, {}},
        Columna{QStringLiteral("Canvi"), 80, Alineacio::inici, true, {}}};
}

Cela cela(qsizetype f, int c)
{
    const Fila &r = files().at(f);
    Cela x;
    switch (c) {
    case 0: x.text = r.tiquer; x.pes = QFont::DemiBold; break;
    case 1: x.text = r.nom; break;
    case 2: x.text = r.sector; x.tenue = true; break;
    case 3: x.text = formataFix(r.preu, 2); break;
    default:
        x.text = formataFix(r.canvi, 2);
        x.color = r.canvi >= 0 ? Color::puja() : Color::baixa();
        break;
    }
    return x;
}

ValorOrdre valorOrdre(qsizetype f, int c)
{
    const Fila &r = files().at(f);
    switch (c) {
    case 0: return ValorOrdre::t(r.tiquer);
    case 1: return ValorOrdre::t(r.nom);
    case 2: return ValorOrdre::t(r.sector);
    case 3: return ValorOrdre::n(r.preu);
    default: return ValorOrdre::n(r.canvi);
    }
}

std::unique_ptr<TaulaSimple> taula()
{
    auto t = std::make_unique<TaulaSimple>(nullptr);
    t->setColumnes(columnes());
    t->setFiles(nFiles, cela);
    t->setValor(valorOrdre);
    t->resize(1000, 700);
    return t;
}

// Draws what the screen would show now.
void dibuixa(QWidget *w)
{
    QPixmap p(w->size());
    w->render(&p);
    benchmark::DoNotOptimize(p);
}

void BM_ObreTaula(benchmark::State &state)
{
    for (auto _ : state) {
        auto t = taula();
        t->show();
        QCoreApplication::processEvents();
        dibuixa(t->vista()->viewport());
    }
}
BENCHMARK(BM_ObreTaula)->Unit(benchmark::kMillisecond);

void BM_DesplacaTaula(benchmark::State &state)
{
    auto t = taula();
    t->show();
    QCoreApplication::processEvents();
    QScrollBar *b = t->vista()->verticalScrollBar();
    const int pas = std::max(1, b->pageStep() / 3);
    for (auto _ : state) {
        b->setValue(b->value() + pas >= b->maximum() ? 0 : b->value() + pas);
        dibuixa(t->vista()->viewport());
    }
    state.SetLabel("one frame per step");
}
BENCHMARK(BM_DesplacaTaula)->Unit(benchmark::kMillisecond);

void BM_OrdenaTaula(benchmark::State &state)
{
    auto t = taula();
    t->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        t->clicaCapcalera(3);
        dibuixa(t->vista()->viewport());
    }
}
BENCHMARK(BM_OrdenaTaula)->Unit(benchmark::kMillisecond);

// The parametric table over the bench rows, at a screen size.
void omple(TaulaParam &t)
{
    t.setColumnes(columnes());
    t.setFiles(
        nFiles,
        [](qsizetype f, int c) {
            const Fila &r = files().at(f);
            switch (c) {
            case 0: return ValorCela::text(r.tiquer);
            case 1: return ValorCela::text(r.nom);
            case 2: return ValorCela::text(r.sector);
            case 3: return ValorCela::numero(r.preu);
            default: return ValorCela::numero(r.canvi);
            }
        },
        [](qsizetype f) { return files().at(f).tiquer + QLatin1Char(' ') + files().at(f).nom; }, cela);
    t.resize(1000, 700);
}

void BM_TaulaParamFiltre(benchmark::State &state)
{
    TaulaParam t(nullptr, nullptr, QStringLiteral("bench"));
    omple(t);
    EstatTaula e;
    e.clica(QStringLiteral("c2"), false);
    e.clica(QStringLiteral("c3"), true);
    t.setEstat(e);
    t.show();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // One keystroke: the whole pipeline and a redraw.
        t.setFiltre(i++ % 2 ? QStringLiteral("empresa 1") : QStringLiteral("empresa"));
        QCoreApplication::processEvents();
        dibuixa(&t);
    }
}
BENCHMARK(BM_TaulaParamFiltre)->Unit(benchmark::kMillisecond);

// Grouping the 10,000 rows by a column: the ticker (10,000 groups of one row,
// as a saved view may ask) or the sector (8 groups). One iteration groups,
// draws the first frame, and takes the groups down again.
void BM_TaulaParamAgrupa(benchmark::State &state)
{
    TaulaParam t(nullptr, nullptr, QStringLiteral("bench"));
    omple(t);
    t.setSuma(3);
    t.show();
    QCoreApplication::processEvents();
    EstatTaula agrupada;
    agrupada.grup = QStringLiteral("c%1").arg(state.range(0));
    for (auto _ : state) {
        t.setEstat(agrupada);
        QCoreApplication::processEvents();
        dibuixa(&t);
        t.setEstat(EstatTaula{});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.SetLabel(state.range(0) == 0 ? "10,000 groups" : "8 groups");
}
BENCHMARK(BM_TaulaParamAgrupa)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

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
