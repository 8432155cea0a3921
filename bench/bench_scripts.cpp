// Scripts on the chart: the script editor with a 2,000-line script (a key
// to the painted viewport, opening the sheet), the check plus the 500-bar
// trial run in the engine, and the scripts' layer panning a 1600x900 pane
// (pixel ratio 1 and 2) over 20,000 and 200,000 bars.
//
// Goals: key to painted viewport median <= 2 ms, worst <= 8 ms over 500
// keys; open <= 60 ms; check plus trial <= 250 ms; layer pan <= 3 ms at
// pixel ratio 1, <= 5 ms at 2, flat from 20,000 to 200,000 bars.

#include "Grafic/CapaScripts.h"
#include "Indicadors/MotorPine.h"
#include "Scripts/EditorScriptView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>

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
BENCHMARK(BM_capaPa)
    ->Args({20000, 1})
    ->Args({20000, 2})
    ->Args({200000, 1})
    ->Args({200000, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
