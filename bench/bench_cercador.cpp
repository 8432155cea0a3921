// The screener's costs: one stand-in query over the ten thousand stocks
// (three filters, a sort and a page), decoding replies of 100, 503 and
// 10,000 rows, the result table with logos at those sizes (first paint, a
// scroll frame, a local sort by a number and by a text column with its
// repaint), one keystroke in a filter field, the 6 s poll that brings the
// same page again, and "Filtra" round trips through the in-process stand-in
// to new rows painted. Offscreen.

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Descodifica.h"
#include "Kit/PantallaBase.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Cercador.h"
#include "Pantalles/Cercador/CercadorView.h"
#include "Pantalles/Cercador/TaulesCercador.h"
#include "RespostaCercador.h"
#include "ServidorLocal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QUrlQuery consulta(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QUrlQuery q;
    for (const auto &[k, v] : items)
        q.addQueryItem(QString::fromLatin1(k), QString::fromUtf8(v));
    return q;
}

// A reply of n stock rows: every market's stocks, as the stand-in writes them.
const QByteArray &resposta(int n)
{
    static QHash<int, QByteArray> cache;
    auto it = cache.find(n);
    if (it != cache.end())
        return *it;
    QJsonArray files;
    const char *mercats[] = {"us", "es", "de", "fr", "gb", "it", "jp", "ca"};
    for (const char *m : mercats) {
        for (int p = 1; files.size() < n; ++p) {
            const QJsonObject r = respostaCercador(
                consulta({{"v", "accions"}, {"mercat", m}, {"p", QByteArray::number(p).constData()}}))
                                      .value("r")
                                      .toObject();
            const QJsonArray f = r.value("files").toArray();
            for (const QJsonValue &v : f)
                if (files.size() < n)
                    files.append(v);
            if (p >= r.value("pagines").toInteger())
                break;
        }
        if (files.size() >= n)
            break;
    }
    QJsonObject r{{"files", files}, {"n", n}, {"total", 10000}, {"ordre", "cap"}, {"mercat", "us"}, {"any", 2024}};
    return *cache.insert(n, QJsonDocument(QJsonObject{{"vista", "accions"}, {"r", r}}).toJson(QJsonDocument::Compact));
}

PantallaCercador registre(int n)
{
    PantallaCercador r = descodificaJson<PantallaCercador>(resposta(n));
    // One table of other markets shows every row it is given.
    r.mercat = QStringLiteral("de");
    // The backend's order is the dividend: a click on it reverses it locally.
    r.ordre = QStringLiteral("div");
    return r;
}

void dibuixa(QWidget *w)
{
    QPixmap p(w->size());
    w->render(&p);
    benchmark::DoNotOptimize(p);
}

std::unique_ptr<TaulaSimple> taula(const PantallaCercador &r)
{
    auto t = std::make_unique<TaulaSimple>(nullptr);
    TaulesCercador::omple(*t, r, TaulesCercador::menaDe(r), [](const QString &) {}, [](qsizetype) {});
    t->resize(1300, 800);
    return t;
}

// ---- stand-in ----

void BM_ConsultaServidor(benchmark::State &state)
{
    const QUrlQuery q = consulta({{"v", "accions"}, {"mercat", "de"}, {"per", "30"}, {"roe", "5"}, {"marge", "0"},
        {"ordre", "roe"}, {"p", "2"}});
    respostaCercador(q); // the universe is built once
    for (auto _ : state) {
        const QByteArray cos = QJsonDocument(respostaCercador(q)).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(cos);
    }
    state.SetLabel("10,000 stocks, three filters, sort, page of 50, JSON text");
}
BENCHMARK(BM_ConsultaServidor)->Unit(benchmark::kMillisecond);

void BM_ConsultaSP500(benchmark::State &state)
{
    const QUrlQuery q = consulta({{"v", "accions"}, {"cap", "10"}, {"ordre", "per"}});
    respostaCercador(q);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(respostaCercador(q)).toJson(QJsonDocument::Compact));
}
BENCHMARK(BM_ConsultaSP500)->Unit(benchmark::kMillisecond);

// ---- decoding ----

void BM_Descodifica(benchmark::State &state)
{
    const QByteArray &cos = resposta(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(descodificaJson<PantallaCercador>(cos));
}
BENCHMARK(BM_Descodifica)->Arg(100)->Arg(503)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- tables ----

void BM_TaulaPrimerFrame(benchmark::State &state)
{
    const PantallaCercador r = registre(int(state.range(0)));
    for (auto _ : state) {
        auto t = taula(r);
        t->show();
        QCoreApplication::processEvents();
        dibuixa(t->vista()->viewport());
    }
}
BENCHMARK(BM_TaulaPrimerFrame)->Arg(100)->Arg(503)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TaulaDesplaca(benchmark::State &state)
{
    auto t = taula(registre(int(state.range(0))));
    t->show();
    QCoreApplication::processEvents();
    QScrollBar *b = t->vista()->verticalScrollBar();
    const int pas = std::max(1, b->pageStep() / 3);
    for (auto _ : state) {
        b->setValue(b->value() + pas >= b->maximum() ? 0 : b->value() + pas);
        dibuixa(t->vista()->viewport());
    }
}
BENCHMARK(BM_TaulaDesplaca)->Arg(100)->Arg(503)->Arg(10000)->Unit(benchmark::kMillisecond);

// Column 1 (exchange, text) and 6 (dividend, number) sort locally: the
// backend cannot sort the first, and a second click reverses the second.
void BM_TaulaOrdena(benchmark::State &state)
{
    auto t = taula(registre(int(state.range(0))));
    const int col = int(state.range(1));
    t->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        t->clicaCapcalera(col);
        dibuixa(t->vista()->viewport());
    }
    state.SetLabel(col == 1 ? "text column" : "number column");
}
BENCHMARK(BM_TaulaOrdena)
    ->Args({100, 1})
    ->Args({503, 1})
    ->Args({10000, 1})
    ->Args({100, 6})
    ->Args({503, 6})
    ->Args({10000, 6})
    ->Unit(benchmark::kMillisecond);

// ---- the screen over the in-process stand-in ----

bool fins(const std::function<bool()> &c, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!c() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return c();
}

QCoro::Task<void> entra(ServidorLocal *s, QNetworkAccessManager *nam, bool *fet)
{
    QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(s->adreca(), QStringLiteral("login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
        + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
    try {
        co_await Xarxa::envia(nam, req, "POST", form);
    } catch (...) {
    }
    *fet = true;
}

struct Pantalla {
    ServidorLocal s;
    QNetworkAccessManager nam;
    std::unique_ptr<QuorvelAPI> api;
    NavegacioClosa nav;
    std::unique_ptr<CercadorView> v;

    bool obre()
    {
        if (!s.inicia())
            return false;
        bool fet = false;
        entra(&s, &nam, &fet);
        if (!fins([&] { return fet; }, 10000))
            return false;
        api = std::make_unique<QuorvelAPI>(s.adreca(), &nam);
        v = std::make_unique<CercadorView>(*api, nav, nullptr);
        v->resize(1400, 1000);
        v->show();
        return fins([&] { return v->contingut() && !v->carregador()->refrescant(); }, 15000);
    }
    bool quiet() const { return !v->carregador()->recarregant() && !v->carregador()->refrescant(); }
};

Pantalla &pantalla()
{
    static Pantalla *p = [] {
        auto *x = new Pantalla;
        if (!x->obre())
            qFatal("the screener did not open over the stand-in");
        return x;
    }();
    return *p;
}

// "Filtra" with a new value each time, until the new rows are painted.
void BM_FiltraFinsPintat(benchmark::State &state)
{
    Pantalla &p = pantalla();
    int k = 0;
    for (auto _ : state) {
        p.v->estat().editaFiltre(QStringLiteral("per"), QString::number(15 + (k++ % 40)));
        p.v->estat().filtra();
        if (!fins([&] { return p.quiet(); }, 10000))
            state.SkipWithError("no reply");
        // What the window shows (the table is as tall as its rows, inside the page).
        dibuixa(p.v.get());
    }
}
BENCHMARK(BM_FiltraFinsPintat)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same query again: the client's memory cache answers first.
void BM_ConsultaDesada(benchmark::State &state)
{
    Pantalla &p = pantalla();
    PantallaBase<PantallaCercador> *c = p.v->carregador();
    for (auto _ : state) {
        // The cache-only pass of a reload, as the loader runs it.
        auto t = p.api->carregaPantalla<PantallaCercador>(
            QStringLiteral("cercador"), p.v->estat().consulta(), CauPantalles::nomesCau);
        benchmark::DoNotOptimize(t.isReady());
        p.v->contingut()->actualitza(c->estat().valor() ? *c->estat().valor() : PantallaCercador{});
    }
}
BENCHMARK(BM_ConsultaDesada)->Unit(benchmark::kMillisecond);

// One typed character in a filter field: the edited filters and the form.
void BM_Tecla(benchmark::State &state)
{
    Pantalla &p = pantalla();
    QLineEdit *camp = p.v->contingut()->camp(QStringLiteral("roe"));
    int k = 0;
    for (auto _ : state) {
        const QString t = QString::number(k++ % 10);
        QKeyEvent prem(QEvent::KeyPress, Qt::Key_0 + t.toInt(), Qt::NoModifier, t);
        QCoreApplication::sendEvent(camp, &prem);
        if (camp->text().size() > 6)
            camp->clear();
    }
}
BENCHMARK(BM_Tecla)->Unit(benchmark::kMillisecond);

// The 6 s poll of a page that did not change (503 rows on screen).
void BM_RefrescIgual(benchmark::State &state)
{
    Pantalla &p = pantalla();
    p.v->estat().triaVista(QStringLiteral("accions"));
    fins([&] { return p.quiet(); }, 10000);
    const PantallaCercador r = p.v->contingut()->registre();
    for (auto _ : state) {
        // What the decoder hands over: equal rows in lists of their own.
        PantallaCercador copia = r;
        copia.accions.detach();
        p.v->contingut()->actualitza(copia);
    }
    state.SetLabel(QStringLiteral("%1 rows").arg(r.accions.size()).toStdString());
}
BENCHMARK(BM_RefrescIgual)->Unit(benchmark::kMillisecond);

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
