// Drawing with the pointer on the canvas, and moving, reshaping, erasing
// and opening drawings: gestures are sent as a user makes them and the
// drawing store is read, never the pixels.

#include "Figures/FigureStore.h"
#include "Figures/Menes.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Grafic/BarraRapidaView.h"
#include "Grafic/DrawingCanvasView.h"
#include "Temes/SelectorColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QLineF>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Spacing between candles, in the unit of the candle times: candle i starts at 1700000000 + i *
// hora.
constexpr qint64 hora = 3600;

// Each call builds the same list, so a test can take a time or a high from serie().at(i) and it
// matches the candle the canvas was given in init(). The base follows a sine between 90 and 110,
// so no candle goes below 87 or above 113.
QList<Candle> serie()
{
    QList<Candle> r;
    for (int i = 0; i < 120; ++i) {
        const double base = 100 + 10 * std::sin(i * 0.2);
        r.append({1700000000 + i * hora, base, base + 3, base - 3, base + 1, 10});
    }
    return r;
}

// Lets the canvas work on a real FigureStore: each call is passed on, so what a gesture does ends
// up in the store the tests read. Writes that come through afegeix, mouNansa and substitueix also
// raise m_versio; a test that calls the store directly leaves that counter alone.
class FiguresDeProva final : public FiguresLlenc {
public:
    explicit FiguresDeProva(FigureStore *s)
        : m_s(s)
    {
    }
    const QList<Figure> &figures() const override { return m_s->figures(); }
    qsizetype count() const override { return m_s->figures().size(); }
    std::optional<int> seleccionada() const override { return m_s->selected(); }
    void setSeleccionada(std::optional<int> i) override { m_s->setSelected(i); }
    void setMultiples(const QSet<int> &m) override { m_s->setMultiples(m); }
    void remove(int i) override { m_s->remove(i); }
    void esborraMultiples() override { m_s->esborraMultiples(); }
    QSet<int> multiples() const override { return m_s->multiples(); }
    void recordaEstil(const Figure &f) override { m_s->recordaEstil(f); }
    void afegeix(const Figure &f) override
    {
        m_s->add(f);
        ++m_versio;
    }
    void mouNansa(int at, int ex, int ey, double t, double p) override
    {
        m_s->mouNansa(at, ex, ey, t, p);
        ++m_versio;
    }
    // The list is copied, one entry is swapped and the whole list is handed back to the store. The
    // index must be valid, since l[i] does not grow the list.
    void substitueix(int i, const Figure &f) override
    {
        QList<Figure> l = m_s->figures();
        l[i] = f;
        m_s->setFigures(l);
        ++m_versio;
    }
    // Mixes edits and selection into one number, so a change of either gives another value: with 3
    // writes it is 3 when nothing is selected, 1003 with drawing 0 selected and 2003 with drawing
    // 1. The two parts stay apart while there are fewer than 1000 writes.
    quint64 versio() const override { return m_versio + quint64(m_s->selected().value_or(-1) + 1) * 1000; }

private:
    // Not owned: the store has to outlive this adapter.
    FigureStore *m_s;
    quint64 m_versio = 0;
};

} // namespace

// init() builds a new store, adapter, preferences and canvas for every test function and every
// data row, so no drawing or selection passes from one to the next. The private helpers send
// gestures in widget coordinates, and the checks then read the store and the canvas state.
class TestDibuixPunter : public QObject {
    Q_OBJECT

    double m_ara = 0; // the store's clock: edits far apart are separate undo steps
    // These four are declared so that the implicit destruction, which runs in reverse, takes the
    // canvas first and the store last; the canvas and the adapter hold raw pointers to what stands
    // above them.
    std::unique_ptr<FigureStore> m_store;
    std::unique_ptr<FiguresDeProva> m_figures;
    std::unique_ptr<PreferenciesCarril> m_pref;
    std::unique_ptr<DrawingCanvasView> m_v;

    // Asked for again on each use, because a pan changes where a time and a price fall on the
    // widget. Do not keep the result across a gesture that may move the view.
    ChartTransform t() const { return m_v->transformActual(); }
    // QTest takes whole pixels, so the point is rounded here and in deixa and clic. That is why
    // position checks allow a pixel or so, and why some tests round the start point themselves.
    void prem(QPointF p, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(m_v.get(), Qt::LeftButton, m, p.toPoint());
    }
    void deixa(QPointF p, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(m_v.get(), Qt::LeftButton, m, p.toPoint());
    }
    // A move as the window system sends it, with the held keys.
    void mou(QPointF p, Qt::KeyboardModifiers m = {}, Qt::MouseButtons b = Qt::NoButton)
    {
        // The event is built by hand because QTest::mouseMove cannot say which buttons and keys
        // are held. A move has no button of its own, so the held ones go in the buttons argument;
        // the position stays fractional.
        QMouseEvent e(QEvent::MouseMove, p, m_v->mapToGlobal(p), Qt::NoButton, b, m);
        QApplication::sendEvent(m_v.get(), &e);
    }
    // Two moves are sent with the button down, one halfway and one at the end. From (300, 200) to
    // (360, 240) the canvas sees the press, (330, 220), (360, 240) and then the release.
    void arrossega(QPointF a, QPointF b, Qt::KeyboardModifiers m = {})
    {
        prem(a, m);
        mou((a + b) / 2, m, Qt::LeftButton);
        mou(b, m, Qt::LeftButton);
        deixa(b, m);
    }
    // A double click as a user makes it: click, then press and release again.
    void dobleClic(QPointF a)
    {
        clic(a);
        // On a widget, mouseDClick sends only the double-click event, so the click before it and
        // the release after it have to be sent separately. That first click counts as a normal one
        // and can place a point.
        QTest::mouseDClick(m_v.get(), Qt::LeftButton, {}, a.toPoint());
        deixa(a);
    }
    void clic(QPointF a, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseClick(m_v.get(), Qt::LeftButton, m, a.toPoint());
    }
    // A reference to the store's live list. Copy a Figure out of it before the next edit if the
    // old values are still needed.
    const QList<Figure> &figures() const { return m_store->figures(); }
    // The pane point of a drawing point.
    QPointF px(const FigurePoint &p) const { return {*t().x(p.t), t().y(p.preu)}; }

private Q_SLOTS:
    // QtTest runs this before each test function and again before each data row.
    void init()
    {
        // QSettings outlives the process, so a value left by an earlier run could keep the tool
        // active after a drawing and change the results.
        QSettings().remove(DrawingCanvasView::clauMantenirEina);
        // The store reads m_ara through the lambda each time it asks for the time, so its clock
        // stands still until a test adds to it. m_ara is not set back between tests; only the
        // differences within one test count.
        m_store = std::make_unique<FigureStore>([this] { return m_ara; });
        m_figures = std::make_unique<FiguresDeProva>(m_store.get());
        m_pref = std::make_unique<PreferenciesCarril>();
        // deRawValue returns an optional that is dereferenced unchecked, so the text has to be a
        // mode it knows.
        m_pref->setModeCursor(*ModeCursor::deRawValue(QStringLiteral("creu")));
        m_v = std::make_unique<DrawingCanvasView>();
        m_v->setPreferencies(m_pref.get());
        m_v->setSerie(serie());
        m_v->setFigures(m_figures.get());
        // The gestures use fixed widget coordinates up to (700, 450), so a smaller canvas would
        // put some of them off the pane.
        m_v->resize(1000, 600);
        m_v->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_v.get()));
        // Clicks of one test are never taken for a double click by accident.
        m_v->setDoubleClickWindow(0.4);
    }
    void cleanup()
    {
        // The canvas goes first because it holds raw pointers to the adapter and the preferences,
        // and the adapter goes before the store it points to.
        m_v.reset();
        m_figures.reset();
        m_store.reset();
        m_pref.reset();
        QSettings().remove(DrawingCanvasView::clauMantenirEina);
    }

    void gestos_data()
    {
        // Each row names a tool and a gesture, and whether the keep-the-tool setting is on; the
        // last two columns are the number of drawings expected and whether the tool is still
        // active afterwards.
        QTest::addColumn<QString>("eina");
        QTest::addColumn<QString>("gest");
        QTest::addColumn<bool>("mantenir");
        QTest::addColumn<int>("figures");
        QTest::addColumn<bool>("einaQueda");
        QTest::newRow("línia arrossegada més de 4 pt") << "tendencia"
                                                       << "drag60" << false << 1 << false;
        // Under the drag threshold the press and release count as the first click of a two-click
        // line: nothing is stored yet and the tool waits for the second point.
        QTest::newRow("línia de 3 pt espera") << "tendencia"
                                              << "drag3" << false << 0 << true;
        QTest::newRow("línia en dos clics") << "tendencia"
                                            << "dosclics" << false << 1 << false;
        QTest::newRow("un punt, arrossegat") << "horitzontal"
                                             << "drag60" << false << 1 << false;
        QTest::newRow("mantenir l'eina") << "tendencia"
                                         << "drag60" << true << 1 << true;
        // This tool stays active after a drawing even with the setting off, unlike the trend line
        // above.
        QTest::newRow("fluorescent es queda") << "fluorescent"
                                              << "drag60" << false << 1 << true;
        QTest::newRow("poligonal, doble clic") << "poligonal"
                                               << "poligon" << false << 1 << false;
        QTest::newRow("poligonal sense doble clic") << "poligonal"
                                                    << "tresclics" << false << 0 << true;
    }
    void gestos()
    {
        QFETCH(QString, eina);
        QFETCH(QString, gest);
        QFETCH(bool, mantenir);
        // This local hides the figures() helper, hence the this-> in the checks below.
        QFETCH(int, figures);
        QFETCH(bool, einaQueda);
        QSettings().setValue(DrawingCanvasView::clauMantenirEina, mantenir);
        m_v->setActiveTool(eina);
        const QPointF a(300, 200);
        if (gest == QLatin1String("drag60")) {
            arrossega(a, a + QPointF(60, 40));
        } else if (gest == QLatin1String("drag3")) {
            arrossega(a, a + QPointF(3, 0));
        } else if (gest == QLatin1String("dosclics")) {
            clic(a);
            // After the first click the line exists only as the canvas's sketch; the store stays
            // empty until the second click.
            QVERIFY(m_v->esbosDibuix());
            QCOMPARE(this->figures().size(), 0);
            mou(a + QPointF(80, 50));
            clic(a + QPointF(80, 50));
        } else if (gest == QLatin1String("poligon")) {
            // Three corners by single clicks, then a double click at a fourth, (300, 280), which
            // closes the shape.
            clic(a);
            clic(a + QPointF(80, 0));
            clic(a + QPointF(80, 80));
            dobleClic(a + QPointF(0, 80));
        } else {
            // The remaining gesture, "tresclics", places the same three corners without the double
            // click, so the sketch stays open. A misspelt gesture name in the table would also
            // land here.
            clic(a);
            clic(a + QPointF(80, 0));
            clic(a + QPointF(80, 80));
        }
        QCOMPARE(this->figures().size(), figures);
        QCOMPARE(m_v->activeTool().has_value(), einaQueda);
        // Guarded because first() must not be called on an empty list.
        if (figures)
            QCOMPARE(this->figures().first().mena, eina);
    }

    void unPuntAlPremer()
    {
        // A one-point tool places its drawing where it was pressed.
        m_v->setActiveTool(QStringLiteral("horitzontal"));
        const QPointF a(420, 260);
        prem(a);
        mou(a + QPointF(100, 100));
        // Nothing is stored while the button is down; the drawing appears on release.
        QCOMPARE(figures().size(), 0);
        deixa(a + QPointF(100, 100));
        QCOMPARE(figures().size(), 1);
        // The press was at y 260 and the release at 360, so a drawing placed at the release would
        // miss by 100 pixels. Only y is compared, as it is what sets the price.
        QVERIFY(std::abs(px(figures().first().p.first()).y() - a.y()) < 1.5);
    }

    void poligonalDobleClicTreuElPuntRepetit()
    {
        m_v->setActiveTool(QStringLiteral("poligonal"));
        const QPointF a(300, 200);
        clic(a);
        clic(a + QPointF(80, 0));
        clic(a + QPointF(80, 80));
        // The double click falls on the third corner again, so its first click repeats a point
        // already placed. The finished drawing must still have 3 points.
        dobleClic(a + QPointF(80, 80));
        QCOMPARE(figures().size(), 1);
        QCOMPARE(figures().first().p.size(), 3);
    }

    // The keyboard on a sketch in progress: Esc and Return finish an
    // open-count drawing with the points placed so far (the rubber band
    // under the pointer is not one of them); Esc throws any other sketch
    // away, the measure Shift started included, and gives the tool back.
    void teclesAmbEsbos_data()
    {
        QTest::addColumn<QString>("eina"); // empty: a measure started with Shift
        QTest::addColumn<int>("clics");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("punts"); // of the drawing made; 0: none made
        QTest::addColumn<bool>("esbosQueda");
        QTest::addColumn<bool>("einaQueda");
        // The column type is int and QtTest requires the streamed type to match it exactly, so the
        // Qt::Key values are turned into ints.
        const int esc = Qt::Key_Escape, retorn = Qt::Key_Return;
        QTest::newRow("esc tanca la poligonal") << "poligonal" << 3 << esc << 3 << false << false;
        QTest::newRow("retorn tanca la poligonal") << "poligonal" << 3 << retorn << 3 << false << false;
        // Key_Enter is the keypad's key and a different value from Key_Return, so it needs a row
        // of its own.
        QTest::newRow("enter tanca el camí") << "cami" << 4 << int(Qt::Key_Enter) << 4 << false << false;
        QTest::newRow("esc amb un sol punt no en fa cap") << "poligonal" << 1 << esc << 0 << false << false;
        QTest::newRow("esc llença una línia a mig fer") << "tendencia" << 1 << esc << 0 << false << false;
        QTest::newRow("retorn no acaba una línia") << "tendencia" << 1 << retorn << 0 << true << true;
        QTest::newRow("esc llença la mesura de Shift") << "" << 1 << esc << 0 << false << false;
    }
    void teclesAmbEsbos()
    {
        QFETCH(QString, eina);
        QFETCH(int, clics);
        QFETCH(int, tecla);
        QFETCH(int, punts);
        QFETCH(bool, esbosQueda);
        QFETCH(bool, einaQueda);
        // Without a tool, Shift is held through the moves, the click and the key press, which is
        // what starts the measure.
        const Qt::KeyboardModifiers mods = eina.isEmpty() ? Qt::ShiftModifier : Qt::NoModifier;
        if (!eina.isEmpty())
            m_v->setActiveTool(eina);
        QList<QPointF> llocs;
        // The places zigzag so that no two are alike: (250, 180), (340, 240), (430, 180), (520,
        // 240). They are whole pixels, so clicking does not round them.
        for (int i = 0; i < clics; ++i)
            llocs << QPointF(250 + 90 * i, 180 + 60 * (i % 2));
        for (const QPointF &p : std::as_const(llocs)) {
            mou(p, mods);
            clic(p, mods);
        }
        // The pointer wanders off: the rubber band follows it.
        mou(QPointF(700, 450), mods);
        // Without this check, the rows that expect no drawing and no sketch would pass even if the
        // clicks had never started one.
        QVERIFY(m_v->esbosDibuix());
        QTest::keyClick(m_v.get(), Qt::Key(tecla), mods);
        QCOMPARE(figures().size(), punts ? 1 : 0);
        if (punts) {
            QCOMPARE(figures().first().mena, eina);
            QCOMPARE(figures().first().p.size(), punts);
            // Each stored point must match its click in order, which also shows that the pointer's
            // last place, (700, 450), was not added.
            for (int i = 0; i < punts; ++i)
                QVERIFY2(QLineF(px(figures().first().p.at(i)), llocs.at(i)).length() < 1.5,
                    qPrintable(QString::number(i)));
        }
        QCOMPARE(m_v->esbosDibuix().has_value(), esbosQueda);
        QCOMPARE(m_v->activeTool().has_value(), einaQueda);
    }

    void imantICtrl_data()
    {
        QTest::addColumn<bool>("ctrl");
        QTest::newRow("imant fort") << false;
        QTest::newRow("Ctrl l'apaga") << true;
    }
    void imantICtrl()
    {
        QFETCH(bool, ctrl);
        m_v->setModeImant(ModeImant::fort);
        m_v->setActiveTool(QStringLiteral("horitzontal"));
        // Candle 60 has its high near 97.6. The y axis grows downwards, so subtracting 4 from its
        // y below puts the click just above that high, near enough for the magnet to catch it.
        const Candle c = serie().at(60);
        // A few points off the candle's high.
        const QPointF a(*t().x(double(c.time)), t().y(c.high) - 4);
        clic(a, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(figures().size(), 1);
        const double preu = figures().first().p.first().preu;
        // With the magnet on, the price has to be the candle's high itself; with Ctrl it is the
        // price under the click, so any real difference will do.
        if (ctrl)
            QVERIFY(std::abs(preu - c.high) > 1e-6);
        else
            QCOMPARE(preu, c.high);
    }

    void shiftA45Graus()
    {
        // The drag below goes 120 across and 9 down, about 4 degrees, so the nearest multiple of
        // 45 is 0 and both ends must share the same y.
        m_v->setActiveTool(QStringLiteral("tendencia"));
        const QPointF a(300, 300);
        // Nearly horizontal with Shift: held level.
        arrossega(a, a + QPointF(120, 9), Qt::ShiftModifier);
        QCOMPARE(figures().size(), 1);
        const Figure &f = figures().first();
        QVERIFY(std::abs(px(f.p[0]).y() - px(f.p[1]).y()) < 1.0);
    }

    void mouICanviaForma()
    {
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(serie().at(30).time), 100}, {double(serie().at(70).time), 105}};
        m_store->add(f);
        // Rounded first because the press rounds too; otherwise the press and the fractional moves
        // would differ by part of a pixel and the drag would not be exactly 40 up.
        const QPointF mig = ((px(f.p[0]) + px(f.p[1])) / 2).toPoint();
        // The body moves the whole drawing.
        m_ara += 10;
        arrossega(mig, mig + QPointF(0, -40));
        QCOMPARE(m_store->selected(), 0);
        // A copy, not a reference: the handle drag below changes the stored drawing and the result
        // is compared with this state.
        const Figure moguda = figures().first();
        QVERIFY(moguda.p[0].preu > 100.5);
        QCOMPARE(moguda.p[0].t, f.p[0].t);
        // A handle moves one end only.
        const QPointF extrem = px(moguda.p[1]).toPoint();
        // Moves the store's clock on so that the reshaping becomes an undo step separate from the
        // move before it.
        m_ara += 10;
        arrossega(extrem, extrem + QPointF(0, 60));
        QCOMPARE(figures().first().p[0], moguda.p[0]);
        QVERIFY(figures().first().p[1].preu < moguda.p[1].preu);
        // Both are undone.
        m_store->desfes();
        // The first undo takes back the handle, this one the move. The drawing itself remains,
        // because adding it was an earlier step.
        m_store->desfes();
        QCOMPARE(figures().size(), 1);
        QCOMPARE(figures().first().p, f.p);
    }

    void clicSeleccionaIDobleClicObre()
    {
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(serie().at(30).time), 100}, {double(serie().at(70).time), 105}};
        m_store->add(f);
        const QPointF mig = (px(f.p[0]) + px(f.p[1])) / 2;
        clic(mig);
        QCOMPARE(m_store->selected(), 0);
        QVERIFY(!m_v->editingIndex());
        // Longer than the 0.4 s double-click window set in init(), so the click above and the
        // first one of dobleClic are not paired.
        QTest::qWait(450);
        dobleClic(mig);
        QCOMPARE(m_v->editingIndex(), std::optional<int>(0));
        // On the empty chart a click deselects.
        m_v->setEditingIndex(std::nullopt);
        QTest::qWait(450);
        // Candle 100 has its low near 106 and the line ends at candle 70, so price 88 there is
        // clear of both.
        clic(QPointF(*t().x(double(serie().at(100).time)), t().y(88)));
        QVERIFY(!m_store->selected());
    }

    // Clicks a button of the quick toolbar once it is (re)built.
    void premBarra(const QString &clau)
    {
        BarraRapidaView *b = m_v->barraRapida();
        // The button may not exist until the event loop has run, so this polls for it and reports
        // its key if it never comes. On failure the macro returns from this helper only, not from
        // the test that called it.
        QTRY_VERIFY2(b->isVisible() && b->boto(clau), qPrintable(clau));
        b->boto(clau)->click();
        // Lets the event loop run once, so that work the click has queued is done before the next
        // look at the bar.
        QTest::qWait(1);
    }

    void barraRapida()
    {
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(serie().at(30).time), 100}, {double(serie().at(70).time), 105}};
        m_store->add(f);
        m_store->setSelected(0);
        BarraRapidaView *b = m_v->barraRapida();
        QTRY_VERIFY(b->isVisible());
        // No bar while a tool is active or the editor is open.
        m_v->setActiveTool(QStringLiteral("tendencia"));
        QTRY_VERIFY(!b->isVisible());
        m_v->setActiveTool(std::nullopt);
        // Selected again so that the check does not depend on whether choosing a tool kept the
        // selection.
        m_store->setSelected(0);
        QTRY_VERIFY(b->isVisible());
        // Colours: the palette's white is the automatic colour; white
        // picked by hand is stored one step off.
        premBarra(QStringLiteral("color"));
        QCOMPARE(b->barraObert(), QStringLiteral("color"));
        premBarra(QStringLiteral("paleta:#ef5350"));
        QCOMPARE(figures().first().color, std::optional<QString>(QStringLiteral("#ef5350")));
        premBarra(QStringLiteral("paleta:#ffffff"));
        QCOMPARE(figures().first().color, std::optional<QString>(QStringLiteral("#ffffff")));
        auto *selector = qobject_cast<SelectorColor *>(b->selector());
        QVERIFY(selector);
        selector->obre();
        // Typed in capitals and stored as #fefefe: each channel goes from ff to fe, which keeps a
        // chosen white distinct from the palette's automatic #ffffff.
        selector->campCodi()->setText(QStringLiteral("#FFFFFF"));
        selector->botoAplica()->click();
        QCOMPARE(figures().first().color, std::optional<QString>(QStringLiteral("#fefefe")));
        // Width, undone.
        m_ara += 10;
        // The first press opens the widths and the second picks one; premBarra waits until the
        // second button is there.
        premBarra(QStringLiteral("gruix"));
        premBarra(QStringLiteral("gruix:3"));
        QCOMPARE(figures().first().gruix, std::optional<double>(3));
        // One undo must take back the width alone, and the field returns to having no value rather
        // than to a default number.
        m_store->desfes();
        QCOMPARE(figures().first().gruix, std::nullopt);
        // Lock stores true; unlock removes the field.
        premBarra(QStringLiteral("bloqueja"));
        QCOMPARE(figures().first().bloquejada, std::optional<bool>(true));
        premBarra(QStringLiteral("bloqueja"));
        QCOMPARE(figures().first().bloquejada, std::nullopt);
        // Settings open the editor and hide the bar.
        premBarra(QStringLiteral("ajustos"));
        QCOMPARE(m_v->editingIndex(), std::optional<int>(0));
        QTRY_VERIFY(!b->isVisible());
    }

    void barraRapidaPerId()
    {
        // Two separate objects rather than a copy of one, because the last checks tell the
        // drawings apart by id.
        Figure a, f;
        a.mena = f.mena = QStringLiteral("tendencia");
        a.p = {{double(serie().at(10).time), 90}, {double(serie().at(20).time), 95}};
        f.p = {{double(serie().at(30).time), 100}, {double(serie().at(70).time), 105}};
        m_store->add(a);
        m_store->add(f);
        m_store->setSelected(1);
        BarraRapidaView *b = m_v->barraRapida();
        QTRY_VERIFY(b->isVisible());
        premBarra(QStringLiteral("gruix"));
        QTRY_VERIFY(b->boto(QStringLiteral("gruix:2")));
        // The list changes before the click reaches the bar: the edit
        // still goes to the drawing the bar shows.
        QAbstractButton *dos = b->boto(QStringLiteral("gruix:2"));
        // Removing drawing 0 moves the selected one from index 1 to index 0, so an edit aimed at
        // the old index would miss it.
        m_store->remove(0);
        // Clicked directly and not through premBarra, which would run the event loop and give the
        // bar time to catch up with the new list.
        dos->click();
        QCOMPARE(figures().size(), 1);
        QCOMPARE(figures().first().id, f.id);
        QCOMPARE(figures().first().gruix, std::optional<double>(2));
    }

    // Emits the signal a right click would cause and looks the menu up by object name; the result
    // is null if none was opened. Although it stands among the test slots, QtTest does not run it,
    // since it takes a parameter and returns a value. The same parameter rule covers premBarra.
    QMenu *menuContextual(QPointF a)
    {
        Q_EMIT m_v->customContextMenuRequested(a.toPoint());
        return m_v->findChild<QMenu *>(QStringLiteral("menuContextual"));
    }

    void menuContextualDUnDibuix()
    {
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(serie().at(30).time), 100}, {double(serie().at(70).time), 105}};
        m_store->add(f);
        const QPointF mig = ((px(f.p[0]) + px(f.p[1])) / 2).toPoint();
        QMenu *m = menuContextual(mig);
        QVERIFY(m);
        QStringList textos;
        // Separators are actions too, with no text of interest, so they are left out of the
        // comparison.
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                textos.append(a->text());
        QCOMPARE(textos, (QStringList{::tr("Ajustos…"), ::tr("Esborra")}));
        m->actions().first()->trigger();
        QCOMPARE(m_v->editingIndex(), std::optional<int>(0));
        m->close();
        // The closed menu must be gone before the next one is asked for, or findChild could return
        // the old one.
        QTRY_VERIFY(!m_v->findChild<QMenu *>(QStringLiteral("menuContextual")));
        m_v->setEditingIndex(std::nullopt);
        m = menuContextual(mig);
        m->actions().last()->trigger();
        QCOMPARE(figures().size(), 0);
    }

    void menuContextualEsborraTot_data()
    {
        // "resposta" is the object name of the button to press in the confirmation box, and
        // "queden" the number of drawings left out of two.
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<int>("queden");
        QTest::newRow("esborra-ho tot") << "esborra" << 0;
        QTest::newRow("cancel·la") << "cancella" << 2;
    }
    void menuContextualEsborraTot()
    {
        QFETCH(QString, resposta);
        QFETCH(int, queden);
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(serie().at(30).time), 100}, {double(serie().at(70).time), 105}};
        m_store->add(f);
        // The second drawing is added from the same variable, so it needs a new id to be a drawing
        // of its own.
        f.id = QUuid::createUuid();
        m_store->add(f);
        // A place away from the candles and the drawings, where the menu offers a single action.
        QMenu *m = menuContextual(QPointF(*t().x(double(serie().at(100).time)), t().y(88)));
        QVERIFY(m);
        QCOMPARE(m->actions().size(), 1);
        m->actions().first()->trigger();
        QMessageBox *c = nullptr;
        // The box may open only after the event loop has run, so the search is repeated; the inner
        // parentheses mark the assignment as intended.
        QTRY_VERIFY((c = m_v->findChild<QMessageBox *>(QStringLiteral("confirmaEsborraTot"))));
        // Cancel is the default, so pressing Return in the box erases nothing.
        QCOMPARE(c->defaultButton()->objectName(), QStringLiteral("cancella"));
        c->findChild<QPushButton *>(resposta)->click();
        QTRY_COMPARE(figures().size(), qsizetype(queden));
    }

    void goma()
    {
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {{double(serie().at(30).time), 100}, {double(serie().at(70).time), 105}};
        m_store->add(f);
        m_pref->setModeCursor(*ModeCursor::deRawValue(QStringLiteral("goma")));
        // The canvas was given the preferences in init(), before the mode changed, so it is told
        // to read them again.
        m_v->relegeixPreferencies();
        const QPointF mig = (px(f.p[0]) + px(f.p[1])) / 2;
        // A drag pans and leaves it; a click removes it.
        arrossega(mig, mig + QPointF(30, 0));
        QCOMPARE(figures().size(), 1);
        // The pan carried the drawing 30 pixels to the right, so its middle is now here and not at
        // mig.
        clic(mig + QPointF(30, 0));
        QCOMPARE(figures().size(), 0);
    }
};

// The test class has Q_OBJECT and is declared in a .cpp, so the moc output has to be included
// after it.
QTEST_MAIN(TestDibuixPunter)
#include "tst_dibuixpunter.moc"
