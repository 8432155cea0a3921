// Scripts on the chart: the script editor with a 2,000-line script (a key
// to the painted viewport, opening the sheet), the check plus the 500-bar
// trial run in the engine, and the scripts' layer panning a 1600x900 pane
// (pixel ratio 1 and 2) over 20,000 and 200,000 bars.
//
// Goals: key to painted viewport median <= 2 ms, worst <= 8 ms over 500
// keys; open <= 60 ms; check plus trial <= 250 ms; layer pan <= 3 ms at
// pixel ratio 1, <= 5 ms at 2, flat from 20,000 to 200,000 bars.
//
// Also what a script result costs the main thread, from the engine's answer
// to the layer fed and painted (the three demo scripts over 5,000 bars; the
// engine's answers made beforehand), and a flood of 1,000 prices a second
// on a chart with the three demo scripts running in the real engine:
// prices applied and script runs a second, the main thread's busy share,
// its longest stall (wall, and its own CPU inside it) and stalls over a
// 60 Hz frame. The prices reach the candle list as the terminal writes it
// (at most once a second, at once on a new bar). BM_inundacio/0: prices
// inside one bar (scripts rerun on the terminal's own throttle); /1: a new
// bar every second (every new bar asks for a run). QUORVEL_INUNDACIO_S sets
// the seconds (default 10).

#include "BucleBench.h"
#include "Fonaments/Rellotge.h"
#include "Grafic/CapaScripts.h"
#include "Grafic/IndicadorsLlenc.h"
#include "Indicadors/MotorPine.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Scripts/EditorScriptView.h"
#include "ScriptsDemo.h"
#include "Terminal/EstatScripts.h"
#include "Terminal/IndicadorsTerminal.h"
#include "Terminal/TerminalGrafic.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <time.h>

namespace {

QString scriptLlarg()
{
    QString s = QStringLiteral("//@version=6\nindicator(\"Llarg\", overlay=true)\n");
    for (int i = 0; s.count(QLatin1Char('\n')) < 2000; ++i)
        s += QStringLiteral("v%1 = ta.sma(close, %2) + ta.ema(high, %3) * 0.5 // línia %1\n")
                 .arg(i)
                 .arg(5 + i % 40)
                 .arg(3 + i % 20);
    return s;
}

EditorScriptView *nouEditor()
{
    auto comprova = [](QString) -> QCoro::Task<QList<ResultatPine::ErrorScript>> { co_return {}; };
    return new EditorScriptView(ScriptUsuari{QStringLiteral("u1"), QStringLiteral("Llarg"), scriptLlarg()},
        TemaAplicada(), comprova, {}, {});
}

void BM_editorTecla(benchmark::State &state)
{
    std::unique_ptr<EditorScriptView> e(nouEditor());
    e->show();
    QPlainTextEdit *codi = e->campCodi();
    codi->setFocus();
    QTextCursor c = codi->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 1000);
    codi->setTextCursor(c);
    codi->viewport()->repaint();
    QList<double> temps;
    for (auto _ : state) {
        temps.clear();
        for (int i = 0; i < 500; ++i) {
            QElapsedTimer t;
            t.start();
            const Qt::Key k = i % 10 == 9 ? Qt::Key_Backspace : Qt::Key(Qt::Key_A + i % 26);
            QKeyEvent prem(QEvent::KeyPress, k, Qt::NoModifier,
                k == Qt::Key_Backspace ? QString() : QString(QChar('a' + i % 26)));
            QApplication::sendEvent(codi, &prem);
            codi->viewport()->repaint();
            temps << double(t.nsecsElapsed()) / 1e6;
        }
    }
    std::sort(temps.begin(), temps.end());
    state.counters["mediana_ms"] = temps[temps.size() / 2];
    state.counters["pitjor_ms"] = temps.constLast();
}
BENCHMARK(BM_editorTecla)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_editorObre(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<EditorScriptView> e(nouEditor());
        e->show();
        e->campCodi()->viewport()->repaint();
        e->repaint();
    }
}
BENCHMARK(BM_editorObre)->Unit(benchmark::kMillisecond)->MinTime(1);

QList<Candle> espelmes(qsizetype n)
{
    QList<Candle> r;
    r.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double c = 100 + 10 * std::sin(double(i) / 50.0) + 3 * std::sin(double(i) / 7.0);
        r << Candle{1600000000 + i * 60, c - 0.3, c + 0.8, c - 0.8, c + 0.3, 100};
    }
    return r;
}

// The check of a 60-line script and its trial run over 500 bars.
void BM_comprovaIProva(benchmark::State &state)
{
    MotorPine motor(MotorPine::fontsPerDefecte());
    QString codi = QStringLiteral("//@version=6\nindicator(\"Prova\", overlay=true)\n");
    for (int i = 0; i < 60; ++i)
        codi += QStringLiteral("a%1 = ta.sma(close, %2)\nplot(a%1)\n").arg(i).arg(5 + i);
    const QList<Candle> e = espelmes(500);
    motor.comprova(codi).result();
    for (auto _ : state) {
        if (!motor.comprova(codi).result().isEmpty())
            state.SkipWithError("the check found errors");
        const ResultatPine r
            = motor.executa(codi, e, {}, QStringLiteral("1"), QStringLiteral("X"), true).result();
        if (r.primerError())
            state.SkipWithError(r.primerError()->text.toUtf8().constData());
    }
}
BENCHMARK(BM_comprovaIProva)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

std::optional<QString> t(const char *s)
{
    return QString::fromLatin1(s);
}

// Backgrounds on every bar, 500 boxes, lines and labels, 2,000 shapes, 300
// trades and two 20 × 50 tables, spread over the whole history.
ResultatPine fixtureGran(const QList<Candle> &c)
{
    ResultatPine r;
    const qsizetype n = c.size();
    QList<std::optional<QString>> fons(n);
    QList<double> temps(n);
    for (qsizetype i = 0; i < n; ++i) {
        temps[i] = double(c[i].time);
        if (i % 3 == 0)
            fons[i] = t(i % 2 ? "#26a69a22" : "#ef535022");
    }
    r.fons = fons;
    r.temps = temps;
    const auto en = [&](qsizetype k) { return double(c[std::min(n - 1, k)].time); };
    QList<ResultatPine::Caixa> caixes;
    QList<ResultatPine::Linia> linies;
    QList<ResultatPine::Etiqueta> etiquetes;
    for (int i = 0; i < 500; ++i) {
        const qsizetype k = qsizetype(i) * n / 500;
        ResultatPine::Caixa b;
        b.esquerra = en(k);
        b.dreta = en(k + 20);
        b.dalt = c[k].high + 2;
        b.baix = c[k].low - 2;
        b.fons = t("#2962ff22");
        b.vora = t("#2962ff");
        b.text = QStringLiteral("Z%1").arg(i);
        caixes << b;
        ResultatPine::Linia l;
        l.x1 = en(k);
        l.x2 = en(k + 30);
        l.y1 = c[k].close;
        l.y2 = c[std::min(n - 1, k + 30)].close;
        l.color = t("#ff9800");
        l.esten = i % 50 == 0 ? t("extend.right") : std::nullopt;
        linies << l;
        ResultatPine::Etiqueta e;
        e.x = en(k + 10);
        e.y = c[std::min(n - 1, k + 10)].high;
        e.text = QStringLiteral("%1").arg(c[k].close, 0, 'f', 2);
        e.estil = t("label.style_label_down");
        etiquetes << e;
    }
    r.caixes = caixes;
    r.linies = linies;
    r.etiquetes = etiquetes;
    ResultatPine::Forma f;
    f.estil = t("shape.triangleup");
    f.posicio = t("location.belowbar");
    for (int i = 0; i < 2000; ++i)
        f.punts << ResultatPine::Punt{en(qsizetype(i) * n / 2000), std::nullopt, t("#089981"), std::nullopt};
    r.formes = QList<ResultatPine::Forma>{f};
    ResultatPine::Estrategia s;
    for (int i = 0; i < 300; ++i) {
        const qsizetype k = qsizetype(i) * n / 300;
        s.marques << ResultatPine::Estrategia::Marca(en(k), c[k].close, i % 2 ? 1 : -1, t("L"), 1.0);
    }
    r.estrategia = s;
    QList<ResultatPine::Taula> taules;
    for (const char *pos : {"position.top_right", "position.bottom_left"}) {
        ResultatPine::Taula tb;
        tb.posicio = t(pos);
        tb.vora = t("#888888");
        tb.gruixVora = 1;
        for (int col = 0; col < 20; ++col)
            for (int fila = 0; fila < 50; ++fila) {
                ResultatPine::Cella ce;
                ce.col = col;
                ce.fila = fila;
                ce.text = QStringLiteral("%1").arg(col * fila);
                ce.mida = t("size.tiny");
                tb.celles << ce;
            }
        taules << tb;
    }
    r.taules = taules;
    return r;
}

void BM_capaPa(benchmark::State &state)
{
    const qsizetype n = state.range(0);
    const int dpr = int(state.range(1));
    const QList<Candle> c = espelmes(n);
    CapaScripts capa;
    capa.setIndicadors({Indicador(QStringLiteral("i1"), QStringLiteral("script:u1"))});
    capa.setResultats({{QStringLiteral("i1"), fixtureGran(c)}}, 1);
    const QSizeF mida(1600, 900);
    QImage img(QSize(1600 * dpr, 900 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    qsizetype inici = n / 2;
    // The canvas builds the transform over the visible bars; the layer's
    // own work is what is timed.
    const auto frame = [&] {
        const ViewportZoom v{double(c[inici].time), double(c[inici + 200].time)};
        const ChartTransform tr(
            c.mid(inici, 201), mida, RangPreu{80, 120}, v, EscalaPreu::normal, std::nullopt);
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRectF(QPointF(0, 0), mida), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        capa.pinta(p, tr, c, mida);
    };
    frame(); // texts measured once per result
    for (auto _ : state) {
        inici = (inici + 7) % (n - 400);
        frame();
    }
}
// The frame's clear alone, as BM_capaPa does it before the layer: the part
// of those figures that is not the layer's.
void BM_capaPaBuit(benchmark::State &state)
{
    const int dpr = int(state.range(0));
    QImage img(QSize(1600 * dpr, 900 * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRectF(0, 0, 1600, 900), Qt::white);
    }
}
BENCHMARK(BM_capaPaBuit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1);

BENCHMARK(BM_capaPa)
    ->Args({20000, 1})
    ->Args({20000, 2})
    ->Args({200000, 1})
    ->Args({200000, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);


// The demo account's three scripts, as the terminal holds them, and one
// indicator on the chart for each.
struct ScriptsDemoAlGrafic {
    QList<ScriptUsuari> scripts;
    QList<Indicador> indicadors;
    ScriptsDemoAlGrafic()
    {
        int n = 0;
        for (const QJsonValue &v : scriptsDemo()) {
            const QJsonObject o = v.toObject();
            ScriptUsuari s{QStringLiteral("u%1").arg(++n), o.value(QStringLiteral("nom")).toString(),
                o.value(QStringLiteral("codi")).toString()};
            scripts << s;
            indicadors << Indicador(QStringLiteral("i%1").arg(n), s.clau());
        }
    }
};

// What the terminal does with a published result: the layer gets the
// results, the list and the theme; the canvas gets the lines; the layer is
// painted over a 1600x900 pane.
struct PantallaCapa {
    CapaScripts capa;
    QImage img{QSize(1600, 900), QImage::Format_ARGB32_Premultiplied};
    QList<IndicadorLlenc> llenc;
    void alimenta(IndicadorsTerminal &t)
    {
        EstatScripts *e = t.scriptsUsuari();
        capa.setResultats(e->resultats(), e->versio());
        capa.setIndicadors(t.indicadors());
        capa.setFonsClar(false);
    }
    void linies(IndicadorsTerminal &t)
    {
        llenc = indicadorsPerAlLlenc(t.indicadors(), t.calculats(),
            paletaIndicadors(false, "#000000", "#00ff00", "#ff0000", "#d6dae2"));
    }
    void pinta(const QList<Candle> &c)
    {
        const qsizetype n = c.size();
        const ViewportZoom v{double(c[n - 201].time), double(c[n - 1].time)};
        const ChartTransform tr(
            c.mid(n - 201), QSizeF(1600, 900), RangPreu{80, 120}, v, EscalaPreu::normal, std::nullopt);
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(img.rect(), Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        capa.pinta(p, tr, c, QSizeF(1600, 900));
    }
};

// From the engine's answer to the layer painted, on the main thread: the
// run's continuation, the publication, the terminal's recompute of the
// script lines, the layer and canvas fed, one layer paint. The engine's
// answers are ready before the timing starts.
void BM_resultatACapa(benchmark::State &state)
{
    const ScriptsDemoAlGrafic demo;
    QList<Candle> c = espelmes(5000);
    QMap<QString, ResultatPine> respostes;
    {
        MotorPine motor(MotorPine::fontsPerDefecte());
        for (const ScriptUsuari &s : demo.scripts) {
            const ResultatPine r
                = motor.executa(s.codi, c, {}, QStringLiteral("1"), QStringLiteral("X"), true).result();
            if (r.errors) {
                state.SkipWithError(r.errors->first().text.toUtf8().constData());
                return;
            }
            respostes.insert(s.codi, r);
        }
    }
    RellotgeManual rellotge(1'700'000'000'000);
    IndicadorsTerminal t(QStringList(), nullptr);
    t.setRellotge(&rellotge);
    t.scriptsUsuari()->setExecuta([&](const QString &codi, const QList<Candle> &, const auto &, const QString &,
                                      const QString &, bool) {
        QPromise<ResultatPine> p;
        p.start();
        p.addResult(respostes.value(codi));
        p.finish();
        return p.future();
    });
    t.setEspelmes(&c);
    t.selecciona(QStringLiteral("X"), QStringLiteral("1m"));
    t.scriptsUsuari()->setScripts(demo.scripts);
    t.carregaIndicadors(demo.indicadors);
    PantallaCapa pantalla;
    int publicats = 0;
    QObject::connect(t.scriptsUsuari(), &EstatScripts::versioCanviada, [&] {
        ++publicats;
        pantalla.alimenta(t);
        pantalla.pinta(c);
    });
    QObject::connect(&t, &IndicadorsTerminal::calculatsCanviats, [&] { pantalla.linies(t); });
    const auto unResultat = [&] {
        const int abans = publicats;
        t.programaScripts();
        rellotge.avanca(EstatScripts::pausaMs);
        for (int i = 0; i < 100 && publicats == abans; ++i)
            QCoreApplication::processEvents();
        return publicats > abans;
    };
    if (!unResultat()) {
        state.SkipWithError("no result published");
        return;
    }
    for (auto _ : state)
        if (!unResultat()) {
            state.SkipWithError("no result published");
            return;
        }
    state.counters["scripts"] = double(demo.scripts.size());
}
BENCHMARK(BM_resultatACapa)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_inundacio(benchmark::State &state)
{
    const bool barresNoves = state.range(0) != 0;
    const ScriptsDemoAlGrafic demo;
    QList<Candle> c = espelmes(5000);
    IndicadorsTerminal t; // the real engine, on its own thread
    t.setEspelmes(&c);
    t.selecciona(QStringLiteral("X"), QStringLiteral("1m"));
    t.scriptsUsuari()->setScripts(demo.scripts);
    t.carregaIndicadors(demo.indicadors);
    PantallaCapa pantalla;
    int execucions = 0;
    double cpuCapa = 0;
    QObject::connect(t.scriptsUsuari(), &EstatScripts::versioCanviada, [&] {
        const double cpu0 = cpuFil();
        ++execucions;
        pantalla.alimenta(t);
        pantalla.pinta(c);
        cpuCapa = std::max(cpuCapa, cpuFil() - cpu0);
    });
    QObject::connect(&t, &IndicadorsTerminal::calculatsCanviats, [&] { pantalla.linies(t); });
    corre(30000, [&] { return execucions > 0; });
    if (execucions == 0) {
        state.SkipWithError("the scripts never ran");
        return;
    }
    // The prices: every tick of a 1 ms timer applies as many as are due
    // since the start, so that a late tick catches up. They move the live
    // candle; the candle list is written as the terminal writes it: at once
    // when a new bar starts, else at most every TerminalGrafic::pausaDesatMs.
    qint64 preus = 0;
    qint64 desat = 0;
    Candle viva = c.last();
    QElapsedTimer rellotge;
    QTimer tic;
    tic.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tic, &QTimer::timeout, [&] {
        const qint64 deguts = rellotge.elapsed();
        if (preus >= deguts)
            return;
        bool novaBarra = false;
        for (; preus < deguts; ++preus) {
            if (barresNoves && preus > 0 && preus % 1000 == 0) {
                c.last() = viva;
                viva = Candle{viva.time + 60, viva.close, viva.close, viva.close, viva.close, 0};
                c.append(viva);
                novaBarra = true;
            }
            viva.close = 100 + 5 * std::sin(double(preus) / 300.0);
            viva.high = std::max(viva.high, viva.close);
            viva.low = std::min(viva.low, viva.close);
            viva.volume += 1;
        }
        if (novaBarra || deguts - desat >= TerminalGrafic::pausaDesatMs) {
            desat = deguts;
            c.last() = viva;
            t.espelmesCanviades();
        }
    });
    Batec batec;
    const int segons = qEnvironmentVariableIsSet("QUORVEL_INUNDACIO_S")
        ? std::max(1, qEnvironmentVariableIntValue("QUORVEL_INUNDACIO_S"))
        : 10;
    for (auto _ : state) {
        execucions = 0;
        cpuCapa = 0;
        preus = 0;
        desat = 0;
        const double cpu0 = cpuFil();
        QElapsedTimer paret;
        paret.start();
        rellotge.start();
        tic.start(1);
        batec.inicia();
        corre(segons * 1000);
        tic.stop();
        batec.atura();
        const double s = double(paret.nsecsElapsed()) / 1e9;
        state.counters["preus_per_s"] = double(preus) / s;
        state.counters["execucions_per_s"] = execucions / s;
        state.counters["principal_pct"] = 100 * (cpuFil() - cpu0) / s;
        batec.escriu(state);
        state.counters["capa_cpu_max_ms"] = 1000 * cpuCapa;
    }
}
BENCHMARK(BM_inundacio)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
