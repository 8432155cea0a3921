#include "Comu/DiferenciaImatges.h"
#include "Comu/MotorGravador.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Grafic/BotonsLlenc.h"
#include "Grafic/DrawingCanvasView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr qint64 H = 3600;

// n hourly candles without gaps, gently rising.
QList<Candle> hores(qsizetype n)
{
    QList<Candle> r;
    for (qsizetype i = 0; i < n; ++i) {
        const double b = 100 + double(i % 50) * 0.5;
        r << Candle{H * (1000 + i), b, b + 2, b - 2, b + 1, 10};
    }
    return r;
}

// A drawing store that records what the canvas asks of it.
class FiguresProva : public FiguresLlenc {
public:
    qsizetype n = 3;
    std::optional<int> sel;
    QSet<int> mult;
    QSet<int> dins{0, 2};
    QStringList crides;
    qsizetype count() const override { return n; }
    std::optional<int> seleccionada() const override { return sel; }
    void setSeleccionada(std::optional<int> s) override { sel = s; }
    QSet<int> multiples() const override { return mult; }
    void setMultiples(const QSet<int> &m) override { mult = m; }
    bool copia(const ChartTransform &) override
    {
        crides << QStringLiteral("copia");
        return sel.has_value();
    }
    bool enganxa(const ChartTransform &) override
    {
        crides << QStringLiteral("enganxa");
        return true;
    }
    void remove(int i) override { crides << QStringLiteral("remove %1").arg(i); }
    void esborraMultiples() override { crides << QStringLiteral("esborraMultiples"); }
    QSet<int> dinsRect(const QRectF &, const ChartTransform &) const override { return dins; }
};

// One drawing, shown as the canvas asks for them.
class UnaFigura : public FiguresLlenc {
public:
    QList<Figure> llista;
    std::optional<int> sel;
    qsizetype count() const override { return llista.size(); }
    const QList<Figure> &figures() const override { return llista; }
    std::optional<int> seleccionada() const override { return sel; }
    void setSeleccionada(std::optional<int> s) override { sel = s; }
};

void envia(QWidget *w, QEvent::Type tipus, QPointF p, Qt::KeyboardModifiers m = {})
{
    const Qt::MouseButtons botons = tipus == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(tipus, p, w->mapToGlobal(p), tipus == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, botons, m);
    QApplication::sendEvent(w, &e);
}

void arrossega(QWidget *w, QPointF a, QPointF b, Qt::KeyboardModifiers m = {})
{
    envia(w, QEvent::MouseButtonPress, a, m);
    envia(w, QEvent::MouseMove, (a + b) / 2, m);
    envia(w, QEvent::MouseMove, b, m);
    envia(w, QEvent::MouseButtonRelease, b, m);
}

// The pointer passing over, no button held.
void passa(QWidget *w, QPointF p)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One frame as the widget paints it, and the same state painted whole.
QImage fotograma(DrawingCanvasView &c, bool sencer)
{
    QImage i(c.size(), QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::magenta);
    QPainter p(&i);
    if (sencer)
        c.pinta(p);
    else
        c.pintaFotograma(p);
    return i;
}

double barres(const DrawingCanvasView &c)
{
    return (c.viewport()->final - c.viewport()->inici) / H;
}
} // namespace

class TestDrawingCanvasView : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DrawingCanvasView> nou(qsizetype n = 1000)
    {
        auto c = std::make_unique<DrawingCanvasView>();
        c->resize(870, 524); // a price pane of 800 x 500 with the default volume pane... see alcades
        c->setSimbolIMarc(QStringLiteral("BINANCE:BTCUSDT"), QStringLiteral("1h"));
        OpcionsGrafic o;
        o.indicadors.clear(); // no volume pane: the price pane is 800 x 500
        c->setOpcions(o);
        c->setSerie(hores(n));
        c->setAttribute(Qt::WA_DontShowOnScreen);
        c->show(); // lays out the child buttons
        return c;
    }

private Q_SLOTS:
    void initTestCase() { Idioma::setCodi(QStringLiteral("en")); }
    void init() { QSettings().clear(); }

    void primeraFinestra()
    {
        auto c = nou();
        QVERIFY(c->viewport());
        QCOMPARE(c->viewport()->inici, double(H * (1000 + 800)));
        QCOMPARE(c->viewport()->final, double(H * (1000 + 999 + 20)));
        QCOMPARE(c->ampleSubfinestra(), 800.0);
        QCOMPARE(c->alcadaSubfinestra(), 500.0);
        QVERIFY(c->rangPreusAuto());
    }

    void pan_data()
    {
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<int>("sentitTemps"); // sign of the window's shift
        QTest::addColumn<int>("sentitPreu"); // sign of the price offset
        QTest::newRow("cap a la dreta: passat") << QPointF(400, 250) << QPointF(500, 250) << -1 << 0;
        QTest::newRow("cap a l'esquerra: futur") << QPointF(400, 250) << QPointF(300, 250) << 1 << 0;
        QTest::newRow("avall: preus mes alts") << QPointF(400, 250) << QPointF(400, 300) << 0 << 1;
        QTest::newRow("amunt: preus mes baixos") << QPointF(400, 250) << QPointF(400, 200) << 0 << -1;
    }
    void pan()
    {
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(int, sentitTemps);
        QFETCH(int, sentitPreu);
        auto c = nou();
        const ViewportZoom abans = *c->viewport();
        const RangPreu rang = *c->rangPreusAuto();
        arrossega(c.get(), a, b);
        const double despl = c->viewport()->inici - abans.inici;
        QCOMPARE(despl > 0 ? 1 : (despl < 0 ? -1 : 0), sentitTemps);
        // The content follows the pointer: 100 pt are 100 / 800 of the span.
        if (sentitTemps)
            QVERIFY(std::abs(std::abs(despl) - (abans.final - abans.inici) / 8) < 1);
        QCOMPARE(c->viewport()->final - c->viewport()->inici, abans.final - abans.inici);
        const double o = c->desplacamentPreuManual();
        QCOMPARE(o > 0 ? 1 : (o < 0 ? -1 : 0), sentitPreu);
        if (sentitPreu) // 50 pt of a 500 pt pane: a tenth of the range
            QVERIFY(std::abs(std::abs(o) - (rang.max - rang.min) / 10) < 1e-6);
        // A pan keeps the automatic range.
        QCOMPARE(*c->rangPreusAuto(), rang);
    }

    void zoomRoda_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("vegades");
        QTest::addColumn<double>("barresEsperades");
        QTest::newRow("un pas endins") << 120 << 1 << 220 / 1.1;
        QTest::newRow("un pas enfora") << -120 << 1 << 220 * 1.1;
        QTest::newRow("limit de 20 barres") << 120 << 60 << 20.0;
    }
    void zoomRoda()
    {
        QFETCH(int, angle);
        QFETCH(int, vegades);
        QFETCH(double, barresEsperades);
        auto c = nou();
        QCOMPARE(barres(*c), 219.0);
        for (int i = 0; i < vegades; ++i) {
            QWheelEvent e(QPointF(400, 250), c->mapToGlobal(QPointF(400, 250)), QPoint(), QPoint(0, angle),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(c.get(), &e);
        }
        QVERIFY2(std::abs(barres(*c) - (vegades == 1 ? 219 * barresEsperades / 220 : barresEsperades)) < 1e-6,
            qPrintable(QString::number(barres(*c))));
    }

    void zoomFora()
    {
        // Outward, the window stops at a century of compressed time.
        auto c = nou();
        for (int i = 0; i < 400; ++i)
            c->gestioScroll(0, -1000, 400);
        QVERIFY(std::abs(c->viewport()->final - c->viewport()->inici - 3.1536e9) < 1);
        // A scroll outside the price pane does nothing.
        const ViewportZoom v = *c->viewport();
        QWheelEvent e(QPointF(400, 515), c->mapToGlobal(QPointF(400, 515)), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c.get(), &e);
        QCOMPARE(*c->viewport(), v);
    }

    void seleccioArea()
    {
        auto c = nou();
        FiguresProva f;
        f.sel = 1;
        c->setFigures(&f);
        envia(c.get(), QEvent::MouseButtonPress, {100, 100}, Qt::ControlModifier);
        envia(c.get(), QEvent::MouseMove, {300, 200}, Qt::ControlModifier);
        QCOMPARE(c->seleccioArea(), std::optional<QRectF>(QRectF(100, 100, 200, 100)));
        const ViewportZoom v = *c->viewport();
        envia(c.get(), QEvent::MouseButtonRelease, {300, 200}, Qt::ControlModifier);
        QCOMPARE(f.mult, (QSet<int>{0, 2}));
        QVERIFY(!f.sel);
        QVERIFY(!c->seleccioArea());
        QCOMPARE(*c->viewport(), v); // no pan
        // With a tool active, Ctrl-drag is not a selection.
        c->setActiveTool(QStringLiteral("lupa"));
        f.mult.clear();
        envia(c.get(), QEvent::MouseButtonPress, {100, 100}, Qt::ControlModifier);
        envia(c.get(), QEvent::MouseMove, {300, 200}, Qt::ControlModifier);
        QVERIFY(!c->seleccioArea());
    }

    void lupa()
    {
        auto c = nou();
        c->setActiveTool(QStringLiteral("lupa"));
        QSignalSpy eina(c.get(), &DrawingCanvasView::activeToolChanged);
        arrossega(c.get(), {100, 100}, {500, 300});
        QCOMPARE(eina.count(), 1);
        QVERIFY(!c->activeTool());
        QVERIFY(std::abs(barres(*c) - 219.0 * 400 / 800) < 1e-6);
        // Narrower than 4 pt: the view stays, the tool is released anyway.
        c->setActiveTool(QStringLiteral("lupa"));
        const ViewportZoom v = *c->viewport();
        arrossega(c.get(), {100, 100}, {102, 300});
        QCOMPARE(*c->viewport(), v);
        QVERIFY(!c->activeTool());
    }

    void escalaEix_data()
    {
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("escala");
        QTest::newRow("avall estira") << 100.0 << std::pow(1.001, 100);
        QTest::newRow("amunt comprimeix") << -100.0 << std::pow(1.001, -100);
        QTest::newRow("menys de 10 pt: res") << 8.0 << 1.0;
        QTest::newRow("limit superior") << 5000.0 << 20.0;
    }
    void escalaEix()
    {
        QFETCH(double, dy);
        QFETCH(double, escala);
        auto c = nou();
        const RangPreu abans = *c->rangPreusAuto();
        const ChartTransform t0 = c->transformActual();
        const QPointF a(830, 0); // the top edge of the price axis
        envia(c.get(), QEvent::MouseButtonPress, a);
        envia(c.get(), QEvent::MouseMove, a + QPointF(0, dy));
        envia(c.get(), QEvent::MouseButtonRelease, a + QPointF(0, dy));
        QVERIFY2(std::abs(c->escalaPreuManual() - escala) < 1e-9, qPrintable(QString::number(c->escalaPreuManual())));
        if (escala != 1) {
            // The price at the press (the top) stays where it was.
            const ChartTransform t = c->transformActual();
            QVERIFY(std::abs(t.priceMax() - t0.priceMax()) < 1e-9);
        }
        // A double click on the axis puts the automatic scale back.
        QTest::mouseDClick(c.get(), Qt::LeftButton, {}, QPoint(830, 200));
        QCOMPARE(c->escalaPreuManual(), 1.0);
        QVERIFY(!c->pivotPreuManual());
        QCOMPARE(*c->rangPreusAuto(), abans);
    }

    void tecles_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadors");
        QTest::addColumn<QString>("eina");
        QTest::addColumn<int>("seleccio"); // -1: none
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("usada");
        QTest::addColumn<QString>("crides");
        QTest::addColumn<QString>("einaDespres");
        QTest::addColumn<int>("seleccioDespres");
        QTest::addColumn<bool>("editorDespres");
        const int cap = 0;
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("esc tanca l'editor i prou") << int(Qt::Key_Escape) << cap << "rectangle" << 1 << false << true
                                                   << true << "" << "rectangle" << 1 << false;
        QTest::newRow("esc amb eina la deixa, guarda la seleccio")
            << int(Qt::Key_Escape) << cap << "rectangle" << 1 << false << false << true << "" << "" << 1 << false;
        QTest::newRow("esc sense eina treu la seleccio")
            << int(Qt::Key_Escape) << cap << "" << 1 << false << false << true << "" << "" << -1 << false;
        QTest::newRow("esc sense res passa") << int(Qt::Key_Escape) << cap << "" << -1 << false << false << false
                                             << "" << "" << -1 << false;
        QTest::newRow("retorn sense esbos passa") << int(Qt::Key_Return) << cap << "" << 1 << false << false << false
                                                  << "" << "" << 1 << false;
        QTest::newRow("supr esborra la seleccionada") << int(Qt::Key_Delete) << cap << "" << 2 << false << false
                                                      << true << "remove 2" << "" << 2 << false;
        QTest::newRow("retrocés amb multiple esborra la multiple")
            << int(Qt::Key_Backspace) << cap << "" << 2 << true << false << true << "esborraMultiples" << "" << 2
            << false;
        QTest::newRow("supr sense seleccio passa") << int(Qt::Key_Delete) << cap << "rectangle" << -1 << false
                                                   << false << false << "" << "rectangle" << -1 << false;
        QTest::newRow("ctrl+c copia") << int(Qt::Key_C) << ctrl << "" << 1 << false << false << true << "copia" << ""
                                      << 1 << false;
        QTest::newRow("ctrl+c sense res no es fa servir")
            << int(Qt::Key_C) << ctrl << "" << -1 << false << false << false << "copia" << "" << -1 << false;
        QTest::newRow("ctrl+v enganxa") << int(Qt::Key_V) << ctrl << "" << -1 << false << false << true << "enganxa"
                                        << "" << -1 << false;
        QTest::newRow("ctrl+maj+c no copia") << int(Qt::Key_C) << (ctrl | int(Qt::ShiftModifier)) << "" << 1 << false
                                             << false << false << "" << "" << 1 << false;
        QTest::newRow("alt+ctrl+v no enganxa") << int(Qt::Key_V) << (ctrl | int(Qt::AltModifier)) << "" << 1
                                               << false << false << false << "" << "" << 1 << false;
    }
    void tecles()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadors);
        QFETCH(QString, eina);
        QFETCH(int, seleccio);
        QFETCH(bool, multiple);
        QFETCH(bool, editor);
        QFETCH(bool, usada);
        QFETCH(QString, crides);
        QFETCH(QString, einaDespres);
        QFETCH(int, seleccioDespres);
        QFETCH(bool, editorDespres);
        QWidget finestra;
        auto *c = new DrawingCanvasView(&finestra);
        c->resize(870, 524);
        c->setSerie(hores(300));
        FiguresProva f;
        if (seleccio >= 0)
            f.sel = seleccio;
        if (multiple)
            f.mult = {0, 1};
        c->setFigures(&f);
        if (!eina.isEmpty())
            c->setActiveTool(eina);
        if (editor)
            c->setEditingIndex(1);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        c->setFocus();
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::KeyboardModifiers(modificadors));
        QApplication::sendEvent(c, &e);
        // Used keys are swallowed by the monitor; others reach the widgets,
        // which ignore them.
        QCOMPARE(e.isAccepted(), usada);
        QCOMPARE(f.crides.value(0), crides);
        QCOMPARE(c->activeTool().value_or(QString()), einaDespres);
        QCOMPARE(f.sel.value_or(-1), seleccioDespres);
        QCOMPARE(c->editingIndex().has_value(), editorDespres);
    }

    void teclesAmbCampDeText()
    {
        QWidget finestra;
        auto *l = new QVBoxLayout(&finestra);
        auto *camp = new QLineEdit;
        auto *c = new DrawingCanvasView;
        c->setMinimumSize(400, 300);
        l->addWidget(camp);
        l->addWidget(c);
        c->setSerie(hores(300));
        FiguresProva f;
        f.sel = 1;
        c->setFigures(&f);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        camp->setFocus();
        QApplication::setActiveWindow(&finestra);
        for (int k : {int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_Escape)})
            QTest::keyClick(camp, Qt::Key(k));
        QTest::keyClick(camp, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(f.crides.isEmpty());
        QCOMPARE(f.sel, std::optional<int>(1));
        // With the editor open, Esc closes it even from a text field.
        c->setEditingIndex(0);
        QTest::keyClick(camp, Qt::Key_Escape);
        QVERIFY(!c->editingIndex());
    }

    void botoAra()
    {
        auto c = nou();
        c->setOpcions([] {
            OpcionsGrafic o;
            o.indicadors.clear();
            o.dretaBarres = 5;
            return o;
        }());
        c->gestioScroll(400, 0, 400); // well into the past
        arrossega(c.get(), {400, 250}, {400, 300}); // and a price offset
        QVERIFY(c->desplacamentPreuManual() != 0);
        const double amplada = c->viewport()->final - c->viewport()->inici;
        QTest::mouseClick(c->botoAra(), Qt::LeftButton);
        QCOMPARE(c->viewport()->final, double(H * (1000 + 999 + 5)));
        QVERIFY(std::abs(c->viewport()->final - c->viewport()->inici - amplada) < 1e-6);
        QCOMPARE(c->desplacamentPreuManual(), 0.0);
        // The button sits over the pane, left of the price axis.
        QVERIFY(c->botoAra()->geometry().right() < 800);
    }

    // Zoomed in to the fewest bars, "Go to the present" still shows the
    // newest bars: the right margin never fills the window.
    void botoAraAmbZoom()
    {
        auto c = nou(); // 20 bars of margin by default
        for (int i = 0; i < 60; ++i)
            c->gestioScroll(0, 1000, 400);
        QCOMPARE(barres(*c), 20.0);
        c->gestioScroll(2000, 0, 400);
        QTest::mouseClick(c->botoAra(), Qt::LeftButton);
        const double ultima = double(H * (1000 + 999));
        QVERIFY(c->viewport()->inici < ultima && ultima < c->viewport()->final);
        // At least three quarters of the window hold bars.
        QVERIFY2((ultima - c->viewport()->inici) / H >= 15 - 1e-6, qPrintable(QString::number(barres(*c))));
        QCOMPARE(barres(*c), 20.0);
        QVERIFY(!c->transformActual().candles().isEmpty());
    }

    void botoCantonada()
    {
        auto c = nou();
        QSignalSpy demanat(c.get(), &DrawingCanvasView::graficSencerDemanat);
        QTest::mouseClick(c->botoCantonada(), Qt::LeftButton);
        QCOMPARE(demanat.count(), 1);
        QCOMPARE(c->botoCantonada()->toolTip(), QStringLiteral("Full-screen chart"));
        c->setGraficSencer(true);
        QCOMPARE(c->botoCantonada()->toolTip(), QStringLiteral("Leave the full-screen chart"));
        QCOMPARE(c->botoCantonada()->geometry(), QRect(800, 500, 70, 24));
    }

    void seguimentReplay_data()
    {
        QTest::addColumn<bool>("alFinal");
        QTest::addColumn<bool>("segueix");
        QTest::newRow("la darrera a la vista") << true << true;
        QTest::newRow("desplacat enrere") << false << false;
    }
    void seguimentReplay()
    {
        QFETCH(bool, alFinal);
        QFETCH(bool, segueix);
        auto c = nou(300);
        c->setVersioReplay(1);
        if (!alFinal)
            c->gestioScroll(600, 0, 400);
        const ViewportZoom abans = *c->viewport();
        c->setSerie(hores(301));
        if (segueix) {
            QCOMPARE(c->viewport()->final, double(H * (1000 + 300 + 20)));
            QCOMPARE(c->viewport()->final - c->viewport()->inici, abans.final - abans.inici);
        } else {
            QCOMPARE(*c->viewport(), abans);
        }
        // Without a replay the window does not follow.
        c->setVersioReplay(std::nullopt);
        const ViewportZoom ara = *c->viewport();
        c->setSerie(hores(302));
        QCOMPARE(*c->viewport(), ara);
    }

    void historiaAntiga()
    {
        auto c = nou(300);
        QSignalSpy demana(c.get(), &DrawingCanvasView::necessitaMesHistoria);
        c->gestioScroll(2000, 0, 400);
        QVERIFY(demana.count() >= 1);
        QCOMPARE(demana.last().at(0).toDouble(), double(H * 1000));
    }

    // Dragging back towards the oldest bars asks for older history, as the
    // wheel does: otherwise the chart runs out of bars and shows nothing.
    void arrossegarDemanaHistoria()
    {
        auto c = nou(300);
        QSignalSpy demana(c.get(), &DrawingCanvasView::necessitaMesHistoria);
        envia(c.get(), QEvent::MouseButtonPress, {100, 250});
        envia(c.get(), QEvent::MouseMove, {300, 250});
        envia(c.get(), QEvent::MouseMove, {700, 250});
        QVERIFY(demana.count() >= 1);
        QCOMPARE(demana.last().at(0).toDouble(), double(H * 1000));
        envia(c.get(), QEvent::MouseButtonRelease, {700, 250});
    }

    // A position's open profit is measured at the chart's last price, not
    // at the last bar in view: scrolling the chart leaves it as it is.
    void pnlObertAmbElDarrerPreu()
    {
        auto c = nou(); // last close 125.5 (bar 999)
        UnaFigura figures;
        Figure f;
        f.mena = QStringLiteral("llarg");
        const double t0 = double(H * (1000 + 900)), t1 = double(H * (1000 + 960));
        f.p = {{t0, 110}, {t1, 100}, {t1, 130}}; // entry, stop, target
        figures.llista = {f};
        c->setFigures(&figures);
        const auto pnl = [&] {
            GravadorPintura g(c->width(), c->height());
            {
                QPainter p(&g);
                c->pinta(p);
            }
            QStringList r;
            for (const CridaPintura &t : g.gravacio().textos())
                if (t.text.contains(QStringLiteral("PnL")))
                    r << t.text;
            return r;
        };
        const QStringList abans = pnl();
        QCOMPARE(abans.size(), 1);
        // (125.5 − 110) / 110 = +14.09 %
        QVERIFY2(abans.first().contains(QStringLiteral("+14.09")), qPrintable(abans.first()));
        for (const double enrere : {100.0, 200.0}) { // the last bars out of view, the position in it
            c->gestioScroll(enrere, 0, 400);
            QCOMPARE(pnl(), abans);
        }
    }

    // The pointer's shape over a drawing: the pointing hand over its body
    // (in the eraser mode too: a click there removes it), a cross over a
    // handle that moves both ways, the pointing hand over a locked
    // drawing's handle (a click only selects it); elsewhere the mode's own.
    void formaDelCursor_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("bloquejada");
        QTest::addColumn<bool>("totBloquejat");
        QTest::addColumn<QString>("lloc");
        QTest::addColumn<int>("forma");
        QTest::newRow("cos") << "creu" << false << false << "cos" << int(Qt::PointingHandCursor);
        QTest::newRow("nansa") << "creu" << false << false << "nansa" << int(Qt::CrossCursor);
        QTest::newRow("nansa bloquejada")
            << "creu" << true << false << "nansa" << int(Qt::PointingHandCursor);
        QTest::newRow("tot bloquejat") << "fletxa" << false << true << "nansa" << int(Qt::PointingHandCursor);
        QTest::newRow("goma sobre el cos")
            << "goma" << false << false << "cos" << int(Qt::PointingHandCursor);
        QTest::newRow("goma fora") << "goma" << false << false << "fora" << int(Qt::ArrowCursor);
        QTest::newRow("creu fora") << "creu" << false << false << "fora" << int(Qt::BlankCursor);
    }
    void formaDelCursor()
    {
        QFETCH(QString, mode);
        QFETCH(bool, bloquejada);
        QFETCH(bool, totBloquejat);
        QFETCH(QString, lloc);
        QFETCH(int, forma);
        PreferenciesCarril pref;
        pref.setModeCursor(ModeCursor::desat(mode));
        pref.setBloquejat(totBloquejat);
        auto c = nou();
        c->setPreferencies(&pref);
        UnaFigura figures;
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(H * (1000 + 850)), 105}, {double(H * (1000 + 950)), 120}};
        if (bloquejada)
            f.bloquejada = true;
        figures.llista = {f};
        figures.sel = 0;
        c->setFigures(&figures);
        const ChartTransform t = c->transformActual();
        const QPointF a(*t.x(f.p[0].t), t.y(f.p[0].preu)), b(*t.x(f.p[1].t), t.y(f.p[1].preu));
        const QPointF p = lloc == QLatin1String("cos") ? (a + b) / 2
            : lloc == QLatin1String("nansa")           ? a
                                                       : QPointF(a.x(), 10);
        passa(c.get(), p);
        QCOMPARE(int(c->cursor().shape()), forma);
    }

    void versioReplay_data()
    {
        QTest::addColumn<QList<int>>("versions"); // -1: none
        QTest::addColumn<bool>("reinicia");
        QTest::newRow("a zero guarda l'escala") << QList<int>{0} << false;
        QTest::newRow("a un altre valor la reinicia") << QList<int>{3} << true;
        QTest::newRow("en acabar la reinicia") << QList<int>{0, -1} << true;
    }
    void versioReplay()
    {
        QFETCH(QList<int>, versions);
        QFETCH(bool, reinicia);
        auto c = nou();
        const QPointF a(830, 100);
        envia(c.get(), QEvent::MouseButtonPress, a);
        envia(c.get(), QEvent::MouseMove, a + QPointF(0, 50));
        envia(c.get(), QEvent::MouseButtonRelease, a + QPointF(0, 50));
        QVERIFY(c->escalaPreuManual() > 1);
        // Reset only on a change to none or to a value other than 0.
        c->setVersioReplay(0);
        for (int v : versions)
            c->setVersioReplay(v < 0 ? std::nullopt : std::optional<int>(v));
        QCOMPARE(c->escalaPreuManual() == 1.0, reinicia);
    }

    void triaEspelmaReplay()
    {
        auto c = nou();
        c->setTriantEspelma(true);
        QSignalSpy triada(c.get(), &DrawingCanvasView::espelmaTriada);
        const ViewportZoom v = *c->viewport();
        arrossega(c.get(), {400, 250}, {402, 251}); // a click: picks the bar
        QCOMPARE(triada.count(), 1);
        // The time under the press, within the two points the click moved.
        QVERIFY(std::abs(triada.first().at(0).toDouble() - *c->transformActual().time(400)) < 3 * 3600);
        arrossega(c.get(), {400, 250}, {450, 250}); // a drag still pans
        QCOMPARE(triada.count(), 1);
        QVERIFY(*c->viewport() != v);
    }

    // While a replay chooses its start, a click anywhere on the pane picks
    // the bar under it and does nothing else: the chart does not move, the
    // drawing under it is not selected (the one selected before stays so),
    // an alert line opens no box and the "+" button no new alert. A drag
    // still does what it does.
    void triaEspelmaNomesTria_data()
    {
        QTest::addColumn<QString>("lloc");
        QTest::addColumn<double>("despl");
        QTest::addColumn<int>("triades");
        QTest::addColumn<int>("seleccionada");
        QTest::newRow("clic sobre un dibuix") << "dibuix" << 2.0 << 1 << 1;
        QTest::newRow("clic sobre una linia d'avis") << "avis" << 2.0 << 1 << 1;
        QTest::newRow("clic sobre el boto +") << "boto" << 2.0 << 1 << 1;
        QTest::newRow("clic al grafic buit") << "buit" << 2.0 << 1 << 1;
        QTest::newRow("arrossegar un dibuix") << "dibuix" << 40.0 << 0 << 0;
    }
    void triaEspelmaNomesTria()
    {
        QFETCH(QString, lloc);
        QFETCH(double, despl);
        QFETCH(int, triades);
        QFETCH(int, seleccionada);
        auto c = nou();
        UnaFigura figures;
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(H * (1000 + 850)), 105}, {double(H * (1000 + 950)), 120}};
        Figure altra = f; // another drawing, selected before the replay
        altra.p = {{double(H * (1000 + 820)), 101}, {double(H * (1000 + 840)), 101}};
        figures.llista = {f, altra};
        figures.sel = 1;
        c->setFigures(&figures);
        c->onPosaAvis = [](double, QString) {};
        const ChartTransform t = c->transformActual();
        QPointF p((*t.x(f.p[0].t) + *t.x(f.p[1].t)) / 2, (t.y(f.p[0].preu) + t.y(f.p[1].preu)) / 2);
        if (lloc == QLatin1String("avis")) {
            p = QPointF(300, 60);
            AvisPreu a;
            a.id = 9;
            a.simbol = QStringLiteral("BINANCE:BTCUSDT");
            a.preu = t.price(p.y());
            a.direccio = QStringLiteral("amunt");
            c->setAvisos({a});
        } else if (lloc == QLatin1String("boto")) {
            passa(c.get(), {c->ampleSubfinestra() - 10, 200});
            QVERIFY(c->centreBotoAlarma());
            p = *c->centreBotoAlarma();
        } else if (lloc == QLatin1String("buit")) {
            p = QPointF(300, 480);
        }
        c->setTriantEspelma(true);
        QSignalSpy triada(c.get(), &DrawingCanvasView::espelmaTriada);
        envia(c.get(), QEvent::MouseButtonPress, p);
        envia(c.get(), QEvent::MouseMove, p + QPointF(despl / 2, 0));
        envia(c.get(), QEvent::MouseMove, p + QPointF(despl, 0));
        envia(c.get(), QEvent::MouseButtonRelease, p + QPointF(despl, 0));
        QCOMPARE(triada.count(), triades);
        if (triades) // the bar under the press, the chart unmoved
            QVERIFY(std::abs(triada.first().at(0).toDouble() - *t.time(p.x())) < 1);
        QCOMPARE(figures.sel, std::optional<int>(seleccionada));
        QVERIFY(!c->quadreAvisTriat());
        QVERIFY(!c->quadreAvisObert());
    }

    void trackpadUnCopPerFotograma()
    {
        auto c = nou();
        passa(c.get(), {400, 250});
        const ViewportZoom v = *c->viewport();
        // Two trackpad scrolls in one frame are delivered together.
        for (int i = 0; i < 2; ++i) {
            QWheelEvent e(QPointF(400, 250), c->mapToGlobal(QPointF(400, 250)), QPoint(30, 0), QPoint(0, 0),
                Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
            QApplication::sendEvent(c.get(), &e);
        }
        QCOMPARE(*c->viewport(), v); // nothing before the frame
        QTRY_VERIFY(*c->viewport() != v);
        // 60 pt of horizontal scroll at 0.8 pt a point: 48 pt into the past.
        QVERIFY(std::abs((v.inici - c->viewport()->inici) - (v.final - v.inici) * 48 / 800) < 1);
    }

    // Sideways scrolls go one way for every input: a horizontal wheel (how
    // most touchpads arrive on X11) and Shift with the wheel move the chart
    // as the trackpad's pixels do, positive towards the past.
    void rodaLateral_data()
    {
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<int>("modificadors");
        QTest::addColumn<int>("sentit"); // sign of the window's shift
        QTest::newRow("trackpad en pixels") << QPoint(30, 0) << QPoint(0, 0) << 0 << -1;
        QTest::newRow("roda lateral") << QPoint() << QPoint(120, 0) << 0 << -1;
        QTest::newRow("roda lateral a l'altra banda") << QPoint() << QPoint(-120, 0) << 0 << 1;
        QTest::newRow("Maj i roda amunt") << QPoint() << QPoint(0, 120) << int(Qt::ShiftModifier) << -1;
        QTest::newRow("Maj i roda avall") << QPoint() << QPoint(0, -120) << int(Qt::ShiftModifier) << 1;
    }
    void rodaLateral()
    {
        QFETCH(QPoint, pixels);
        QFETCH(QPoint, angle);
        QFETCH(int, modificadors);
        QFETCH(int, sentit);
        auto c = nou();
        passa(c.get(), {400, 250});
        c->gestioScroll(300, 0, 400); // room on both sides
        const ViewportZoom v = *c->viewport();
        QWheelEvent e(QPointF(400, 250), c->mapToGlobal(QPointF(400, 250)), pixels, angle, Qt::NoButton,
            Qt::KeyboardModifiers(modificadors), pixels.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate,
            false);
        QApplication::sendEvent(c.get(), &e);
        QTRY_VERIFY(*c->viewport() != v);
        const double despl = c->viewport()->inici - v.inici;
        QCOMPARE(despl > 0 ? 1 : -1, sentit);
        QCOMPARE(c->viewport()->final - c->viewport()->inici, v.final - v.inici);
    }

    void ctrlRodaEsPessic()
    {
        auto c = nou();
        const double abans = barres(*c);
        QWheelEvent e(QPointF(400, 250), c->mapToGlobal(QPointF(400, 250)), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c.get(), &e);
        QVERIFY(std::abs(barres(*c) - abans / 1.1) < 1e-6);
    }

    // The volume legend over the live bar follows the live volume, not the
    // copy of the bar taken when the pointer arrived.
    void etiquetaVolum_data()
    {
        QTest::addColumn<int>("barra"); // under the pointer: -1 none, else an index
        QTest::addColumn<double>("volum");
        QTest::newRow("sobre la barra viva") << 299 << 77.0;
        QTest::newRow("sobre una barra anterior") << 298 << 10.0;
        QTest::newRow("sense punter: la darrera visible, viva") << -1 << 77.0;
    }
    void etiquetaVolum()
    {
        QFETCH(int, barra);
        QFETCH(double, volum);
        auto c = nou(300);
        EspelmaViva viva;
        c->setViva(&viva);
        Candle darrera = c->candles().constLast();
        viva.setEspelma(darrera);
        if (barra >= 0) {
            const auto x = c->transformActual().x(double(c->candles().at(barra).time));
            QVERIFY(x);
            passa(c.get(), {*x, 200});
            QCOMPARE(c->cursorEspelma()->time, c->candles().at(barra).time);
        }
        darrera.volume = 77;
        darrera.close += 1;
        viva.setEspelma(darrera);
        const auto v = c->etiquetaVolum(ambLaViva(c->candles(), viva.espelma()));
        QVERIFY(v);
        QCOMPARE(v->volume, volum);
    }

    // The model's list is read where it lives: the model's next in-place
    // write of the live bar copies nothing, and the canvas sees it.
    void llistaDelModelSenseCopia()
    {
        auto c = nou(10);
        QList<Candle> model = hores(300);
        c->enllacaSerie(&model);
        c->grab();
        const Candle *dades = model.constData();
        model.last().close = 140;
        QCOMPARE(model.constData(), dades);
        c->enllacaSerie(&model);
        QCOMPARE(c->candles().constLast().close, 140.0);
        QCOMPARE(c->candles().size(), 300);
        // A list of its own is a copy: the owner's write then leaves it.
        c->setSerie(model);
        model.last().close = 150;
        QCOMPARE(c->candles().constLast().close, 140.0);
    }

    // A pointer move repaints the crosshair over the kept picture of the
    // chart; whatever else changed in between must not show the old picture.
    void capaDelPunter_data()
    {
        QTest::addColumn<QString>("canvi");
        QTest::newRow("només el punter") << QString();
        QTest::newRow("tic de la barra viva") << QStringLiteral("tic");
        QTest::newRow("sèrie nova") << QStringLiteral("serie");
        QTest::newRow("pan") << QStringLiteral("pan");
        QTest::newRow("mida") << QStringLiteral("mida");
        QTest::newRow("punter a l'eix") << QStringLiteral("eix");
    }
    void capaDelPunter()
    {
        QFETCH(QString, canvi);
        auto c = nou(300);
        EspelmaViva viva;
        c->setViva(&viva);
        Candle darrera = c->candles().constLast();
        viva.setEspelma(darrera);
        fotograma(*c, false);
        passa(c.get(), {300, 150});
        fotograma(*c, false); // draws the kept picture
        passa(c.get(), {320, 260});
        if (canvi == QLatin1String("tic")) {
            darrera.close += 3;
            darrera.high = std::max(darrera.high, darrera.close);
            viva.setEspelma(darrera);
        } else if (canvi == QLatin1String("serie")) {
            c->setSerie(hores(200));
        } else if (canvi == QLatin1String("pan")) {
            c->gestioScroll(40, 0, 400);
        } else if (canvi == QLatin1String("mida")) {
            c->resize(700, 480);
        } else if (canvi == QLatin1String("eix")) {
            passa(c.get(), {c->width() - 20.0, 200});
        }
        passa(c.get(), {340, 280});
        const QImage rapid = fotograma(*c, false);
        const QImage sencer = fotograma(*c, true);
        QCOMPARE(pixelsDiferents(rapid, sencer, 2), 0);
        // and the crosshair is there: the frame differs from one without it
        QEvent sortida(QEvent::Leave);
        QApplication::sendEvent(c.get(), &sortida);
        QVERIFY(pixelsDiferents(fotograma(*c, false), rapid, 2) > 0);
        QCOMPARE(pixelsDiferents(fotograma(*c, false), fotograma(*c, true), 2), 0);
    }

    // Off the price pane (onto the price axis, or the time axis under it)
    // no candle is under the pointer: the status line and the legends go back
    // to their resting values instead of showing the first bar on screen.
    void espelmaSotaCursorFora_data()
    {
        QTest::addColumn<QPointF>("fora");
        QTest::newRow("eix de preus") << QPointF(830, 200);
        QTest::newRow("eix de temps") << QPointF(400, 512);
    }
    void espelmaSotaCursorFora()
    {
        QFETCH(QPointF, fora);
        auto c = nou(300);
        QSignalSpy canvis(c.get(), &DrawingCanvasView::cursorEspelmaChanged);
        passa(c.get(), {402, 200});
        QVERIFY(c->cursorEspelma());
        passa(c.get(), fora);
        QVERIFY(!c->cursorEspelma());
        QVERIFY(!canvis.last().at(0).value<std::optional<Candle>>());
    }

    void espelmaSotaCursor()
    {
        auto c = nou(300);
        QSignalSpy canvis(c.get(), &DrawingCanvasView::cursorEspelmaChanged);
        passa(c.get(), {402, 200});
        QVERIFY(c->cursorEspelma());
        const qint64 t = c->cursorEspelma()->time;
        passa(c.get(), {403, 200}); // same candle: no change
        QCOMPARE(c->cursorEspelma()->time, t);
        const int n = int(canvis.count());
        passa(c.get(), {403, 220});
        QCOMPARE(canvis.count(), n);
        QEvent sortida(QEvent::Leave);
        QApplication::sendEvent(c.get(), &sortida);
        QVERIFY(!c->cursorEspelma());
    }
};

QTEST_MAIN(TestDrawingCanvasView)
#include "tst_drawingcanvasview.moc"
