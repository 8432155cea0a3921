/*
 * Drives the figure editor as a user would, by clicking its buttons, setting its fields and
 * sending keys, then reads the outcome back from the FigureStore and from the editor's own labels.
 * Muntatge joins one store to one editor: edits travel from control to store by the figure's id,
 * and onTanca reports back that the editor wants to close. Other tests place the editor in a
 * PanellEditor or a DrawingCanvasView, where closing and position belong to the host. The template
 * tests add a PlantillesStore that talks to a local server, so they wait for its answers before
 * checking.
 */
#include "Comu/ColorDominant.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Figures/ControlsEditor.h"
#include "Figures/EditorFiguraView.h"
#include "Figures/FigureStore.h"
#include "Figures/PanellEditor.h"
#include "Grafic/ColorHex.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/PlantillesStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QCoroTimer>

namespace {

// Builds an otherwise default figure with one point per price, spaced 600 apart from 0. The
// default prices give (0, 10) and (600, 20), while {10} gives the single point (0, 10) used for
// the kinds placed with one click.
Figure figuraDe(const QString &mena, QList<double> preus = {10, 20})
{
    Figure f;
    f.mena = mena;
    for (qsizetype i = 0; i < preus.size(); ++i)
        f.p.append({double(i) * 600, preus.at(i)});
    return f;
}

// A chart stand-in that counts the presses it receives.
class Grafic : public QWidget {
public:
    int premudes = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++premudes; }
};

// Holds a store and the editor open on it. The editor is declared last so it is destroyed first,
// while the store it points to still exists. onTanca captures this, so a Muntatge must stay where
// it was built as long as its editor lives.
struct Muntatge {
    FigureStore store;
    bool tancat = false;
    std::unique_ptr<EditorFiguraView> editor;

    // Opens the editor on the figure now at index i. The index is used once, to look up the id, so
    // later moves in the list don't matter to the caller. Opening again destroys the previous
    // editor, which leaves earlier EditorFiguraView pointers and the widgets found inside them
    // dangling. The index must be within the list.
    EditorFiguraView *obre(int i, std::function<void(EntradesEditor &)> ajusta = {})
    {
        EntradesEditor e;
        e.store = &store;
        e.id = store.figures().at(i).id;
        e.onTanca = [this] { tancat = true; };
        // Runs after the defaults are filled in, so a test can add its own entries or replace the
        // ones set above, onTanca included.
        if (ajusta)
            ajusta(e);
        editor = std::make_unique<EditorFiguraView>(std::move(e));
        return editor.get();
    }
    const Figure &figura(int i) const { return store.figures().at(i); }
};

// Finds a descendant at any depth by the name it gives to assistive tools, for controls that have
// no text of their own to search by. It returns the first match, or null when there is none, so
// callers check it before use.
template <typename T> T *amb(QWidget *arrel, const QString &nomAccessible)
{
    for (T *w : arrel->findChildren<T *>())
        if (w->accessibleName() == nomAccessible)
            return w;
    return nullptr;
}

// Plays an alert request that answers after 50 ms. The task starts running as soon as it is
// called, so the count rises at the press and not at the answer. The result is taken by value:
// changing the caller's variable affects later calls, not one already waiting. The counter must
// outlive the wait, as it is written through a pointer.
QCoro::Task<bool> respostaDespres(int *crides, bool resultat)
{
    ++*crides;
    QTimer t;
    t.start(50);
    co_await t;
    co_return resultat;
}

// The canvas's view of a store, as the terminal gives it.
class FiguresDeStore final : public FiguresLlenc {
public:
    explicit FiguresDeStore(FigureStore *s)
        : m_store(s)
    {
    }
    const QList<Figure> &figures() const override { return m_store->figures(); }
    qsizetype count() const override { return m_store->figures().size(); }
    std::optional<int> seleccionada() const override { return m_store->selected(); }
    void setSeleccionada(std::optional<int> i) override { m_store->setSelected(i); }

private:
    // Not owned: the store must outlive this view and the canvas that uses it.
    FigureStore *m_store;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// one with the same name. The tests build their own stores and widgets, so none relies on what
// another left behind.
class TestEditorFiguraView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private Q_SLOTS:
    // Runs once before the tests. The expected texts are Catalan, so the language is fixed here,
    // and the C locale keeps numbers written with a decimal point, as in "1:2.00", whatever the
    // machine's settings.
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale::c());
    }

    // The third tab is the one that changes: "Trade" for llarg, "Coordenades" for the others. The
    // xinxeta also differs in where it opens, at value 1 instead of 0.
    void pestanyes_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QStringList>("titols");
        QTest::addColumn<int>("inicial");
        QTest::newRow("llarg") << "llarg" << QStringList{"Estil", "Text", "Trade", "Visibilitat"} << 0;
        QTest::newRow("tendencia") << "tendencia"
                                   << QStringList{"Estil", "Text", "Coordenades", "Visibilitat"} << 0;
        QTest::newRow("xinxeta") << "xinxeta" << QStringList{"Estil", "Text", "Coordenades", "Visibilitat"}
                                 << 1;
    }
    void pestanyes()
    {
        QFETCH(QString, mena);
        QFETCH(QStringList, titols);
        QFETCH(int, inicial);
        Muntatge m;
        m.store.add(figuraDe(mena));
        EditorFiguraView *e = m.obre(0);
        QStringList r;
        for (QAbstractButton *b : e->botonsPestanya())
            r << b->text();
        QCOMPARE(r, titols);
        QCOMPARE(int(e->pestanya()), inicial);
    }

    // Follows the alert button through a refusal and a retry. A kind without an alert has no
    // button at all, so botoAvis() is null for the rectangle.
    void avis()
    {
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("rectangle")));
        QVERIFY(!m.obre(0)->botoAvis());

        // Both variables are captured by reference and resultat is read at each press, which is
        // how the same callback refuses first and accepts later.
        int crides = 0;
        m.store.add(figuraDe(QStringLiteral("horitzontal"), {10}));
        bool resultat = false;
        EditorFiguraView *e = m.obre(
            1, [&](EntradesEditor &en) { en.onAvis = [&] { return respostaDespres(&crides, resultat); }; });
        QCOMPARE(e->botoAvis()->text(), QString::fromUtf8("🔔 Avisa'm si el preu la creua"));
        // A second press while the first is out places nothing more.
        e->botoAvis()->click();
        e->botoAvis()->click();
        // Waits for any answer, not for a yes. The first answer is false, which is different from
        // having no answer yet, and leaves the button enabled so that the alert can be tried
        // again.
        QTRY_VERIFY(e->avisPosat().has_value());
        QCOMPARE(crides, 1);
        QCOMPARE(e->botoAvis()->text(), QString::fromUtf8("🔔 No s'ha pogut posar"));
        QVERIFY(e->botoAvis()->isEnabled());
        resultat = true;
        e->botoAvis()->click();
        // Compares against true because the earlier refusal may still be stored while the second
        // request is out; has_value() could pass too early.
        QTRY_COMPARE(e->avisPosat(), std::optional<bool>(true));
        QCOMPARE(crides, 2);
        QCOMPARE(e->botoAvis()->text(), QString::fromUtf8("🔔 Avís posat ✓"));
        QVERIFY(!e->botoAvis()->isEnabled());
    }

    // The alert button disables itself once the alert is placed: the focus
    // goes back to the panel, so the next Space deletes nothing.
    void avisDeixaElFocusAlPanell()
    {
        // Focus only exists in an active window, so the test must wait for activation; otherwise
        // focusWidget() could be null. When a focused widget is disabled, Qt passes the focus
        // along the tab order, and that could land on another button that Space would press.
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("horitzontal"), {10}));
        int crides = 0;
        EditorFiguraView *e = m.obre(
            0, [&](EntradesEditor &en) { en.onAvis = [&] { return respostaDespres(&crides, true); }; });
        e->show();
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        e->botoAvis()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e->botoAvis(), Qt::Key_Space);
        QTRY_COMPARE(e->avisPosat(), std::optional<bool>(true));
        QVERIFY(!e->botoAvis()->isEnabled());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The class name is printed on failure to show which button took the focus.
        QVERIFY2(!qobject_cast<QAbstractButton *>(focus), qPrintable(focus->metaObject()->className()));
        // The second Space goes to whatever holds the focus now. The figure must still be in the
        // store and the editor must not have asked to close.
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(m.store.figures().size(), 1);
        QVERIFY(!m.tancat);
    }

    void esborraITanca()
    {
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("tendencia")));
        m.store.add(figuraDe(QStringLiteral("rectangle")));
        // The id is kept before deleting, because size alone would not tell whether the right
        // figure went. The editor is on index 1, so the survivor must be the one that was at 0.
        const QUuid altre = m.figura(0).id;
        EditorFiguraView *e = m.obre(1);
        e->botoEsborra()->click();
        QVERIFY(m.tancat);
        QCOMPARE(m.store.figures().size(), 1);
        QCOMPARE(m.figura(0).id, altre);
    }

    void segueixLaFigura()
    {
        // A drawing removed before it moves the edited one down the list:
        // the edits still reach it, not whatever took its index.
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("tendencia")));
        m.store.add(figuraDe(QStringLiteral("rectangle")));
        EditorFiguraView *e = m.obre(1);
        m.store.remove(0);
        // The editor must tell a change elsewhere in the list from the loss of its own figure:
        // removing the other one is no reason to close.
        QVERIFY(!m.tancat);
        // Taken by position, so the text check that follows guards against clicking a different
        // box if the section's layout changes.
        auto *sensevora = e->contingut()->findChildren<QCheckBox *>().last();
        QCOMPARE(sensevora->text(), QStringLiteral("Sense vora"));
        sensevora->click();
        // After the removal the rectangle sits at index 0, although the editor was opened when it
        // was at 1.
        QCOMPARE(m.figura(0).mena, QStringLiteral("rectangle"));
        QCOMPARE(m.figura(0).senseVora, std::optional<bool>(true));
        // Its own removal closes the editor.
        m.store.remove(0);
        QVERIFY(m.tancat);
    }

    // Checks both directions of a control: what it writes to the store, and how its paired field
    // or sibling chips then follow the stored value.
    void controlsEscriuen()
    {
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("rectangle")));
        EditorFiguraView *e = m.obre(0);
        QCOMPARE(e->titolsSeccions(), (QStringList{"Línia", "Ompliment", "Caixa"}));
        // The fill slider writes at every step and the field follows.
        auto *regulador = e->contingut()->findChildren<ReguladorEditor *>().first();
        regulador->slider()->setValue(40);
        QCOMPARE(m.figura(0).ompliment, std::optional<double>(40));
        QCOMPARE(regulador->camp()->text(), QStringLiteral("40"));
        // Committing 250 in its field stores the top of the range.
        regulador->camp()->setText(QStringLiteral("250"));
        // setText() does not emit editingFinished, so the signal is sent by hand to stand for
        // Enter or leaving the field. The value 250 is then clamped to 100 and the slider is
        // brought to match.
        Q_EMIT regulador->camp()->editingFinished();
        QCOMPARE(m.figura(0).ompliment, std::optional<double>(100));
        QCOMPARE(regulador->slider()->value(), 100);
        // A width chip writes the width.
        auto *xips = e->contingut()->findChildren<XipsEditor *>().first();
        // The fifth chip stands for a width of 2. The two checks after it make sure that the
        // choice moves to the clicked chip and that the one at index 2 isn't left checked as well.
        xips->botons().at(4)->click();
        QCOMPARE(m.figura(0).gruix, std::optional<double>(2));
        QVERIFY(xips->botons().at(4)->isChecked());
        QVERIFY(!xips->botons().at(2)->isChecked());
    }

    // An emptied field removes the stored value instead of storing zero. The risk goes from 5 to
    // nothing, and the field then shows the fallback of 1, which is displayed but not written to
    // the figure.
    void campBuitTreu()
    {
        Muntatge m;
        Figure f = figuraDe(QStringLiteral("llarg"), {100, 98});
        f.risc = 5;
        m.store.add(f);
        EditorFiguraView *e = m.obre(0);
        auto *risc = amb<QLineEdit>(e->contingut(), QStringLiteral("Risc per operació (%)"));
        QVERIFY(risc);
        QCOMPARE(risc->text(), QStringLiteral("5"));
        risc->setText(QString());
        // setText() clears the modified flag, so it is set again to make the change look typed.
        risc->setModified(true);
        Q_EMIT risc->editingFinished();
        QVERIFY(!m.figura(0).risc);
        QCOMPARE(risc->text(), QStringLiteral("1"));
        // A zero risk isn't stored either: the figure stays without a value of its own.
        risc->setText(QStringLiteral("0"));
        risc->setModified(true);
        Q_EMIT risc->editingFinished();
        QVERIFY(!m.figura(0).risc);
    }

    // With prices 100 and 98 the summary already reads 1:2.00 before any partial TP exists. Adding
    // one creates the list with a single entry, and removing it must bring the figure back to
    // having no list, not an empty one.
    void planificador()
    {
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("llarg"), {100, 98}));
        EditorFiguraView *e = m.obre(0);
        e->setPestanya(EditorFigura::Pestanya::coordenades);
        auto *resum = e->contingut()->findChild<QLabel *>(QStringLiteral("resumPosicio"));
        QVERIFY(resum);
        QVERIFY(resum->text().startsWith(QStringLiteral("R:R 1:2.00")));
        // Found by its visible text. Don't use this pointer after the click, since the tab is
        // rebuilt and the old widgets may go with it.
        QPushButton *tp = nullptr;
        for (auto *b : e->contingut()->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Afegeix TP parcial"))
                tp = b;
        QVERIFY(tp);
        tp->click();
        QCOMPARE(m.figura(0).tps->size(), 1);
        // The tab was rebuilt with a row for it; its remove button takes it
        // away and leaves no list.
        QToolButton *treu = amb<QToolButton>(e->contingut(), QStringLiteral("Treu aquest TP"));
        QVERIFY(treu);
        treu->click();
        QVERIFY(!m.figura(0).tps);
        // Without a way into order entry there is no send block.
        QVERIFY(!e->contingut()->findChild<QWidget *>(QStringLiteral("enviaEntrada")));
    }

    // The open tab is filled, the others outlined, with at least 3:1
    // between them whatever the palette, a dull highlight included.
    void pestanyaTriadaEsVeu_data()
    {
        QTest::addColumn<QStringList>("colors"); // window, text, outline, highlight
        QTest::newRow("clar") << QStringList{"#f5f5f7", "#1f2430", "#c0c4cc", "#2962ff"};
        QTest::newRow("fosc") << QStringList{"#1e222a", "#d6dae2", "#4a5060", "#2a6df4"};
        // Here the highlight is only about 1.2:1 against the window colour, so a tab filled with
        // it directly would fall far short of the 3:1 asked for below.
        QTest::newRow("fosc, realç apagat") << QStringList{"#1e222a", "#d6dae2", "#4a5060", "#2b2f38"};
    }
    void pestanyaTriadaEsVeu()
    {
        QFETCH(QStringList, colors);
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("tendencia")));
        EditorFiguraView *e = m.obre(0);
        QPalette p = e->palette();
        // Both groups are set because the test only waits for the window to be exposed, not
        // active, and an inactive window paints from the Inactive group.
        for (auto grup : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(grup, QPalette::Window, QColor(colors[0]));
            p.setColor(grup, QPalette::Button, QColor(colors[0]));
            p.setColor(grup, QPalette::WindowText, QColor(colors[1]));
            p.setColor(grup, QPalette::ButtonText, QColor(colors[1]));
            p.setColor(grup, QPalette::Mid, QColor(colors[2]));
            p.setColor(grup, QPalette::Highlight, QColor(colors[3]));
        }
        e->setPalette(p);
        e->setAutoFillBackground(true);
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        // One pointer receives the checked tab and the other an unchecked one, the last in the
        // list. Both must be found for the comparison to mean anything.
        QAbstractButton *triat = nullptr, *altre = nullptr;
        for (QAbstractButton *b : e->botonsPestanya())
            (b->isChecked() ? triat : altre) = b;
        QVERIFY(triat && altre);
        // The colours are measured from the two buttons themselves, so the check covers what the
        // style makes of the palette and not just the palette entries.
        const QColor a = colorDominant(triat), b = colorDominant(altre);
        const double c = contrast(a.name(), b.name());
        QVERIFY2(c >= 3, qPrintable(QStringLiteral("%1 vs %2: %3").arg(a.name(), b.name()).arg(c)));
    }

    // Walks through the clicks that must leave the panel open before the one that closes it. The
    // panel is a child of the chart, which deletes it at the end.
    void panellTancaFora()
    {
        Grafic grafic;
        grafic.resize(1000, 600);
        auto *panell = new PanellEditor(&grafic);
        int tancats = 0;
        connect(panell, &PanellEditor::tancat, this, [&] { ++tancats; });
        grafic.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grafic));
        panell->obre(new QLabel(QStringLiteral("editor")));
        QVERIFY(panell->isVisible());
        // The panel rests 12 pixels from the top and right edges. QRect::right() is the last pixel
        // inside, hence the extra 1: 1000 - 12 - 1 = 987.
        QCOMPARE(panell->geometry().right(), 1000 - 12 - 1);
        QCOMPARE(panell->y(), 12);
        // The panel's area is registered while it is open and must be gone once it closes, as
        // checked at the end.
        QVERIFY(ZonaSenseTrackpad::rect());

        // A click inside stays.
        QTest::mouseClick(panell, Qt::LeftButton, {}, QPoint(5, 5));
        // Closing may be deferred to the event loop, so the pending events are run before
        // concluding that the panel stayed open.
        QCoreApplication::processEvents();
        QVERIFY(panell->obert());

        // A click in a menu (a window of its own) stays.
        QMenu menu(&grafic);
        menu.addAction(QStringLiteral("x"));
        menu.popup(grafic.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::processEvents();
        QVERIFY(panell->obert());
        menu.close();

        // Under a modal dialog nothing closes it.
        QDialog modal(&grafic);
        modal.setModal(true);
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        QTest::mouseClick(&grafic, Qt::LeftButton, {}, QPoint(50, 300));
        QCoreApplication::processEvents();
        QVERIFY(panell->obert());
        modal.close();
        QCoreApplication::processEvents();

        // A click on the chart closes it, and the chart still gets it.
        const int abans = grafic.premudes;
        QTest::mouseClick(&grafic, Qt::RightButton, {}, QPoint(50, 300));
        QCOMPARE(grafic.premudes, abans + 1);
        // The chart has its press at once, whereas the closing is waited for. The signal must fire
        // exactly once, which also shows that none of the earlier clicks emitted it.
        QTRY_VERIFY(!panell->obert());
        QCOMPARE(tancats, 1);
        QVERIFY(!ZonaSenseTrackpad::rect());
    }

    // The drag offset is measured from the resting place at the top right and is limited when the
    // drag ends. In a 1000 by 600 chart, -900 becomes -800 and 700 becomes 540, so the panel's top
    // lands at 552 and leaves 48 pixels in which to grab it.
    void panellArrossegat()
    {
        QWidget grafic;
        grafic.resize(1000, 600);
        auto *panell = new PanellEditor(&grafic);
        grafic.show();
        panell->obre(new QLabel(QStringLiteral("editor")));
        panell->acabaArrossegament({-900, 700});
        QCOMPARE(panell->desplacament(), QSizeF(-800, 540));
        // Closing and opening again keeps the place.
        panell->tanca();
        // The offset belongs to the panel and not to its content, so a different editor opens in
        // the same place.
        panell->obre(new QLabel(QStringLiteral("un altre")));
        QCOMPARE(panell->desplacament(), QSizeF(-800, 540));
        QCOMPARE(panell->y(), 12 + 540);
    }

    // A window made smaller after a drag takes the panel back inside it:
    // the sideways offset within the drag's own bounds, and high enough that
    // the editor's last row (its buttons) is not left below the edge.
    void panellDinsEnEncongir_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<double>("ample");
        QTest::addColumn<bool>("puja");
        // The columns are the new size, the sideways offset expected and whether the panel has to
        // rise. At a width of 450 the limit is -250, 200 short of the width just as -800 is for
        // 1000, so the -300 drag is cut. At 1000 and 1200 it fits and stays.
        QTest::newRow("més baixa") << QSize(1000, 520) << -300.0 << true;
        QTest::newRow("més estreta") << QSize(450, 800) << -250.0 << false;
        QTest::newRow("més petita") << QSize(450, 450) << -250.0 << true;
        QTest::newRow("més gran") << QSize(1200, 900) << -300.0 << false;
    }
    void panellDinsEnEncongir()
    {
        QFETCH(QSize, area);
        QFETCH(double, ample);
        QFETCH(bool, puja);
        QWidget grafic;
        grafic.resize(1000, 800);
        auto *panell = new PanellEditor(&grafic);
        grafic.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grafic));
        auto *editor = new QWidget;
        // A fixed size keeps the panel's height the same across the resize, so a change in its
        // place can only come from the offset.
        editor->setFixedSize(300, 360);
        panell->obre(editor);
        panell->acabaArrossegament({-300, 300});
        // Confirms that the starting offset was accepted whole; otherwise the later figures would
        // say nothing about the resize.
        QCOMPARE(panell->desplacament(), QSizeF(-300, 300));
        grafic.resize(area);
        QCOMPARE(panell->desplacament().width(), ample);
        // QRect::bottom() is the last pixel inside, so 1 is added to get the edge. A 12 pixel
        // margin must remain under it.
        const int baix = panell->geometry().bottom() + 1;
        QVERIFY2(baix + 12 <= area.height(), qPrintable(QString::number(baix)));
        // When it has to rise, the panel goes up only as far as needed: at a height of 520 its
        // edge ends at exactly 508. Otherwise the vertical offset of 300 must be untouched.
        if (puja)
            QCOMPARE(baix + 12, area.height());
        else
            QCOMPARE(panell->desplacament().height(), 300.0);
        // The offset must also show in the real geometry. For a width of 450 the right edge is at
        // 450 - 12 - 250 = 188.
        QCOMPARE(panell->geometry().right() + 1, area.width() - 12 + int(ample));
    }

    // The sections depend on the kind, and the limits apply both to the stored value and to what
    // the field shows.
    void pestanyaText()
    {
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("emoji"), {10}));
        m.store.add(figuraDe(QStringLiteral("text"), {10}));
        m.store.add(figuraDe(QStringLiteral("taula"), {10}));
        EditorFiguraView *e = m.obre(0);
        QCOMPARE(e->titolsSeccions(), (QStringList{"Emoji", "Text"}));
        auto *emoji = e->contingut()->findChild<QLineEdit *>();
        QVERIFY(emoji);
        // The figure has no emoji of its own, so the field shows the default one. It is selected
        // first so that the paste replaces it and it doesn't use up one of the eight places.
        QCOMPARE(emoji->text(), QString::fromUtf8("🙂"));
        // Ten emoji pasted keep the first eight.
        emoji->selectAll();
        emoji->insert(QString::fromUtf8("😀👍🏽🎉🔥💡🚀🌈⭐🍀🎯"));
        // The limit counts visible emoji, not code units: the thumb with its skin tone is two code
        // points yet takes one place, so the star is the eighth and the last two are dropped.
        QCOMPARE(m.figura(0).emoji,
            std::optional<QString>(QString::fromUtf8("😀👍🏽🎉🔥💡🚀🌈⭐")));

        // A plain text stops at 120 characters.
        e = m.obre(1);
        QCOMPARE(e->titolsSeccions(), (QStringList{"Text"}));
        auto *text = e->contingut()->findChild<QPlainTextEdit *>();
        QVERIFY(text);
        text->setPlainText(QString(121, QLatin1Char('x')));
        QCOMPARE(m.figura(1).text, std::optional<QString>(QString(120, QLatin1Char('x'))));
        QCOMPARE(text->toPlainText().size(), 120);

        // A table's cells come from its text, cut before it is split.
        e = m.obre(2);
        QCOMPARE(e->titolsSeccions(), (QStringList{"Taula", "Text"}));
        auto *taula = e->contingut()->findChildren<QPlainTextEdit *>().first();
        // A table without content shows as two rows of two empty cells, with semicolons between
        // cells and line breaks between rows.
        QCOMPARE(taula->toPlainText(), QStringLiteral(";\n;"));
        taula->setPlainText(QStringLiteral("a;b\n;c"));
        QCOMPARE(m.figura(2).taula, (std::optional<QList<QStringList>>({{"a", "b"}, {"", "c"}})));
        // Clearing the text doesn't remove the table: it leaves one row with one empty cell.
        taula->setPlainText(QString());
        QCOMPARE(m.figura(2).taula, (std::optional<QList<QStringList>>({{""}})));
    }

    void visibilitat()
    {
        Muntatge m;
        Figure f = figuraDe(QStringLiteral("tendencia"));
        // A timeframe that only exists because propisMarcs offers it below; the first combo can
        // select it for that reason.
        f.marcMin = QStringLiteral("7m");
        m.store.add(f);
        EditorFiguraView *e = m.obre(0, [](EntradesEditor &en) { en.propisMarcs = {QStringLiteral("7m")}; });
        e->setPestanya(EditorFigura::Pestanya::visibilitat);
        auto combos = e->contingut()->findChildren<QComboBox *>();
        QCOMPARE(combos.size(), 2);
        QCOMPARE(combos[0]->currentText(), QStringLiteral("7m"));
        QCOMPARE(combos[1]->currentText(), QStringLiteral("Sense límit"));
        // "Sense límit" stores the empty code.
        combos[0]->setCurrentIndex(0);
        // activated is only emitted for a user's choice, so changing the index in code needs the
        // signal sent by hand.
        Q_EMIT combos[0]->activated(0);
        QCOMPARE(m.figura(0).marcMin, std::optional<QString>(QString()));
        // An own timeframe that is gone selects nothing and stays stored.
        Figure g = m.figura(0);
        g.marcMax = QStringLiteral("13m");
        // The replacement is a copy that keeps the figure's id, so the open editor goes on
        // following it and refreshes its combos. Showing no selection must not be written back
        // over the stored "13m".
        m.store.setFigures({g});
        QCOMPARE(combos[1]->currentIndex(), -1);
        QCOMPARE(m.figura(0).marcMax, std::optional<QString>(QStringLiteral("13m")));
    }

    void nivellsIColors()
    {
        Muntatge m;
        m.store.add(figuraDe(QStringLiteral("fib")));
        EditorFiguraView *e = m.obre(0);
        QCheckBox *u = nullptr;
        QCheckBox *n0786 = nullptr;
        for (QCheckBox *c : e->contingut()->findChildren<QCheckBox *>()) {
            if (c->text() == QStringLiteral("Un sol color"))
                u = c;
            if (c->text() == QStringLiteral("0.786"))
                n0786 = c;
        }
        QVERIFY(u && n0786);
        QVERIFY(u->isChecked());
        // The starting state is read instead of assumed, so the test holds whether or not 0.786 is
        // on by default: a click must turn it into its opposite.
        const bool abans = n0786->isChecked();
        n0786->click();
        QVERIFY(m.figura(0).nivells);
        QCOMPARE(m.figura(0).nivells->contains(0.786), !abans);
        // The list must stay in ascending order after a change, wherever the toggled level falls.
        QVERIFY(std::is_sorted(m.figura(0).nivells->begin(), m.figura(0).nivells->end()));
    }

    // Puts the editor inside the real canvas, which owns the opening and closing. The store and
    // its view are declared before the canvas so that they outlive it.
    void llenc()
    {
        FigureStore store;
        store.add(figuraDe(QStringLiteral("horitzontal"), {50}));
        FiguresDeStore figures(&store);
        DrawingCanvasView canvas;
        canvas.resize(900, 600);
        QList<Candle> candles;
        // A hundred candles one hour apart with prices from 48 to 52, which puts the line at 50
        // inside the visible range so that it can be clicked.
        for (int i = 0; i < 100; ++i)
            candles.append(Candle{qint64(i) * 3600, 49, 52, 48, 51, 10});
        canvas.setSerie(candles);
        canvas.setFigures(&figures);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        // The canvas asks for an editor by index and hands over its own way of closing. Passing
        // that on as onTanca is what lets the editor's buttons close the panel and clear the
        // canvas's index.
        canvas.setConstructorEditor([&](int i, std::function<void()> tanca) -> QWidget * {
            EntradesEditor e;
            e.store = &store;
            e.id = store.figures().at(i).id;
            e.onTanca = std::move(tanca);
            return new EditorFiguraView(std::move(e));
        });
        QVERIFY(!canvas.panellEditor());
        // An index outside the list opens nothing.
        canvas.setEditingIndex(3);
        // The panel doesn't exist until it is needed, so after a refused index it may be either
        // missing or closed.
        QVERIFY(!canvas.panellEditor() || !canvas.panellEditor()->obert());
        canvas.setEditingIndex(0);
        QVERIFY(canvas.panellEditor()->obert());
        auto *editor = qobject_cast<EditorFiguraView *>(canvas.panellEditor()->editor());
        QVERIFY(editor);
        // "Fet" closes the panel and clears the index.
        editor->botoFet()->click();
        QVERIFY(!canvas.editingIndex());
        QVERIFY(!canvas.panellEditor()->obert());

        // A double click on the line (its first click selects it) opens it;
        // one away from every drawing opens nothing.
        const double y = canvas.transformActual().y(50);
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, QPoint(300, int(std::round(y)) + 80));
        QVERIFY(!canvas.editingIndex());
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, QPoint(300, int(std::round(y))));
        QCOMPARE(canvas.editingIndex(), std::optional<int>(0));
        QVERIFY(canvas.panellEditor()->obert());
    }

    // --- Templates against the stand-in ---

    void plantilles()
    {
        // Order matters here: the server outlives the template store that uses its API, and both
        // outlive the Muntatge whose editor points to the template store.
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        PlantillesStore store(s.api.get());
        Muntatge m;
        Figure f = figuraDe(QStringLiteral("tendencia"));
        f.color = QStringLiteral("#ef5350");
        // Set so that the save has something to leave out. The colour is the part that must travel
        // to the second figure.
        f.amagada = true;
        m.store.add(f);
        m.store.add(figuraDe(QStringLiteral("tendencia")));
        EditorFiguraView *e = m.obre(0, [&](EntradesEditor &en) { en.plantilles = &store; });

        // Save through the prompt: the name cleaned, the style without the
        // drawing's own hiding.
        e->demanaNomPlantilla();
        auto *d = e->findChild<QInputDialog *>(QStringLiteral("desaPlantilla"));
        QVERIFY(d);
        d->setTextValue(QStringLiteral("  Vermella \t"));
        d->accept();
        // The template appears once the server has answered, so it is waited for. The spaces and
        // the tab around the name must be gone.
        QTRY_VERIFY(store.perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("Vermella")));
        QVERIFY(!store.perMena()[QStringLiteral("tendencia")][QStringLiteral("Vermella")].contains(
            QStringLiteral("amagada")));

        // Apply to the other drawing from the menu.
        EditorFiguraView *e2 = m.obre(1, [&](EntradesEditor &en) { en.plantilles = &store; });
        // The menu's entries are looked up after this signal, sent by hand because the menu isn't
        // really opened.
        Q_EMIT e2->menuPlantilla()->aboutToShow();
        QAction *aplica = nullptr;
        for (QAction *a : e2->menuPlantilla()->actions())
            if (a->text() == QStringLiteral("Vermella"))
                aplica = a;
        QVERIFY(aplica);
        aplica->trigger();
        QCOMPARE(m.figura(1).color, std::optional<QString>(QStringLiteral("#ef5350")));
        QVERIFY(!m.figura(1).amagada);

        // Names that send nothing: empty, the same, one the kind has.
        store.desa(QStringLiteral("tendencia"), QStringLiteral("Blava"), {});
        // The save of "Blava" has to finish before requests are counted; otherwise its own could
        // arrive later and be taken for one of the refused renames.
        QTRY_VERIFY(!store.ocupat());
        const qsizetype abans = s.cossos(QStringLiteral("api/grafic-plantilla")).size();
        for (const QString &nou :
            {QStringLiteral("   "), QStringLiteral("Vermella"), QStringLiteral("Blava")}) {
            e2->demanaReanomena(QStringLiteral("Vermella"));
            auto *r = e2->findChild<QInputDialog *>(QStringLiteral("reanomenaPlantilla"));
            QVERIFY(r);
            QCOMPARE(r->textValue(), QStringLiteral("Vermella"));
            r->setTextValue(nou);
            r->accept();
            // Deleted at once so that the next findChild() gets the new dialog and not this one,
            // which has the same object name.
            delete r;
        }
        QCoreApplication::processEvents();
        // Compares the requests the server received, since an unchanged list alone would not show
        // that nothing was sent.
        QCOMPARE(s.cossos(QStringLiteral("api/grafic-plantilla")).size(), abans);

        // Rename, then delete.
        e2->demanaReanomena(QStringLiteral("Vermella"));
        auto *r = e2->findChild<QInputDialog *>(QStringLiteral("reanomenaPlantilla"));
        r->setTextValue(QStringLiteral("Roja"));
        r->accept();
        // A rename must both add the new name and drop the old one, hence the two checks.
        QTRY_VERIFY(store.perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("Roja")));
        QVERIFY(!store.perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("Vermella")));
        store.esborra(QStringLiteral("tendencia"), QStringLiteral("Roja"));
        QTRY_VERIFY(!store.ocupat());
        QVERIFY(!store.perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("Roja")));
        QVERIFY(!store.error());
    }

    // A failed delete must keep the template and report the server's own message with a prefix.
    // The save is completed before the failure is forced, so only the delete meets the 500.
    void plantillaError()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        PlantillesStore store(s.api.get());
        store.desa(QStringLiteral("tendencia"), QStringLiteral("A"), {});
        QTRY_VERIFY(!store.ocupat());
        s.servidor.forcaEstat(QStringLiteral("api/grafic-plantilla"), 500, R"({"error":"El disc és ple"})");
        store.esborra(QStringLiteral("tendencia"), QStringLiteral("A"));
        QTRY_VERIFY(store.error().has_value());
        QCOMPARE(*store.error(), QStringLiteral("Plantilla: El disc és ple"));
        QVERIFY(store.perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("A")));
    }

    // The two requests are issued back to back without waiting. If the save's late answer were
    // applied over the delete's, "A" would come back.
    void respostaAntigaNoGuanya()
    {
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        PlantillesStore store(s.api.get());
        // The save is held back; the delete asked after it must still be
        // the state that stays.
        s.servidor.retarda(QStringLiteral("api/grafic-plantilla"), 400, 1);
        store.desa(QStringLiteral("tendencia"), QStringLiteral("A"), {});
        store.esborra(QStringLiteral("tendencia"), QStringLiteral("A"));
        // Given more than the usual five seconds, because the held-back save has to finish before
        // the store stops being busy.
        QTRY_VERIFY_WITH_TIMEOUT(!store.ocupat(), 10000);
        QVERIFY(!store.perMena().value(QStringLiteral("tendencia")).contains(QStringLiteral("A")));
        // Both requests must have reached the server: the right final state may not come from
        // dropping the save.
        QCOMPARE(s.cossos(QStringLiteral("api/grafic-plantilla")).size(), 2);
    }
};

// Supplies main() with the application object that widgets need. The .moc include that follows is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestEditorFiguraView)
#include "tst_editorfiguraview.moc"
