// The drawing-tool rail as a user handles it: the rail button's click and
// hold, the group buttons with their remembered tool, list, stars and menu,
// the cursor and hide buttons, and the rail's own commands. Preferences live
// in a settings file of the test's own.

#include "Figures/BotoEina.h"
#include "Figures/DrawingToolRailView.h"
#include "Figures/Favorits.h"
#include "Figures/GrupEinaView.h"
#include "Figures/PeuCarril.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Kit/EtiquetaRapida.h"

#include "Comu/IdiomaProva.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// The active tool of a test, as the terminal would keep it.
struct EinaDeProva {
    // No value means that no drawing tool is active, which is not the same as an empty code.
    std::optional<QString> valor;
    // Counts writes, so a test can tell a tool left alone from one written again with the same
    // value.
    int escrites = 0;
    // Both functions capture this object, so it must outlive the view it is given to and must not
    // be moved. Several links made from one object share the same value, which activaEina relies
    // on when the view and the free function each get their own.
    EnllacEina enllac()
    {
        return {[this] { return valor; },
            [this](const std::optional<QString> &e) {
                valor = e;
                ++escrites;
            }};
    }
};

// The reference points into the list that grupsCarril() returns, so it needs that list to last
// beyond the call. A wrong id is a mistake in the test itself and ends the program at once.
const GrupCarril &grup(const QString &id)
{
    for (const GrupCarril &g : grupsCarril())
        if (g.id == id)
            return g;
    qFatal("no group");
}

// A theme with known colours for vora, which compares painted pixels with the colours derived from
// this same theme. The tests that look at no colours pass a default TemaAplicada instead.
TemaAplicada temaClar()
{
    TemaAplicada t;
    t.fons = Qt::white;
    t.fonsClar = true;
    return t;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, and QFETCH reads
// the columns by name, so a column and its variable must match in name and type. Rows share no
// widgets: each builds its own and starts from cleared settings.
class TstCarril : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    // The tests seed QSettings directly before they build a view. This shared object is for a
    // change made while a view is alive, as in favorits, where the rail has to react to it.
    PreferenciesCarril *prefs() { return PreferenciesCarril::compartides(); }

private Q_SLOTS:

    // A button's hover label goes away when the button is pressed, by either
    // button or through its menu: it never stays over what the press opens.
    void etiquetaRapidaAmbClic_data()
    {
        // The button travels as an int and is cast back at the press. The context menu row never
        // reads it, since that branch sends a menu event with no press before it.
        QTest::addColumn<int>("boto");
        QTest::addColumn<bool>("menu");
        QTest::newRow("clic") << int(Qt::LeftButton) << false;
        QTest::newRow("clic dret") << int(Qt::RightButton) << false;
        QTest::newRow("menu contextual") << int(Qt::RightButton) << true;
    }
    void etiquetaRapidaAmbClic()
    {
        QFETCH(int, boto);
        QFETCH(bool, menu);
        QWidget finestra;
        finestra.resize(300, 200);
        auto *b = new QWidget(&finestra);
        b->setGeometry(10, 10, 30, 30);
        EtiquetaRapida *e = etiquetaRapida(
            b, QStringLiteral("Zoom de rang"), EtiquetaRapida::Costat::dreta, TemaAplicada());
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        // The enter event is sent by hand, so the test does not depend on where the real pointer
        // is. The label shows after a delay, which is why the next check waits for it.
        QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(b, &entra);
        QTRY_VERIFY(e->visible());
        QVERIFY(e->etiqueta()->isVisible());
        if (menu) {
            QContextMenuEvent c(QContextMenuEvent::Mouse, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(b, &c);
        } else {
            QTest::mousePress(b, Qt::MouseButton(boto), {}, QPoint(5, 5));
        }
        // Checked at once, with no waiting: the label must be hidden by the time the press or menu
        // event has been handled, because a popup could open right after it.
        QVERIFY(!e->visible());
        QVERIFY(!e->etiqueta()->isVisible());
        // Nor does it come back while the pointer stays.
        QTest::qWait(EtiquetaRapida::esperaMs + 100);
        // The wait outlasts the label's own delay by 100 ms, so a timer still running after the
        // press would have shown it again by now.
        QVERIFY(!e->visible());
    }
    // Runs once, before the first test. The widgets are given source texts such as "Zoom de rang"
    // and the checks expect the English ones, such as "Range zoom", so the language has to be set
    // before any text is compared.
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }
    // Qt Test calls this before every row, so no stored tool, mode or favourite passes from one
    // row to the next, and an absent key can stand for a first run.
    void init() { QSettings().clear(); }

    // A hold-variant button: a short press is a click, one held past
    // 0.35 s runs the hold at that moment and no click, wherever it ends;
    // every press starts afresh. A plain button clicks only when released
    // over it.
    void premsa_data()
    {
        QTest::addColumn<bool>("ambMantenir");
        QTest::addColumn<QList<int>>("durades"); // ms of each press, one after another
        QTest::addColumn<QPoint>("deixa");
        QTest::addColumn<int>("clics");
        QTest::addColumn<int>("mantinguts");
        // Release points in the button's own coordinates. The button sits at the window's origin,
        // so the second one is off the button but still inside the 400-pixel window.
        const QPoint dins(18, 18), fora(300, 18);
        QTest::newRow("0.2 s: a click") << true << QList<int>{200} << dins << 1 << 0;
        QTest::newRow("0.5 s: a hold") << true << QList<int>{500} << dins << 0 << 1;
        // The first press must leave clicks 0 and holds 1, the second clicks 1 and holds 1. A held
        // state left over from the first would swallow the second one's click.
        QTest::newRow("hold, then a click") << true << QList<int>{500, 200} << dins << 1 << 1;
        QTest::newRow("two holds") << true << QList<int>{500, 500} << dins << 0 << 2;
        QTest::newRow("short, released off the button") << true << QList<int>{200} << fora << 1 << 0;
        QTest::newRow("held, released off the button") << true << QList<int>{500} << fora << 0 << 1;
        QTest::newRow("plain: held long is still a click") << false << QList<int>{500} << dins << 1 << 0;
        // The same release point on the hold variant, three rows up from the plain ones, still
        // counts as a click; here it gives none.
        QTest::newRow("plain: released off it") << false << QList<int>{200} << fora << 0 << 0;
    }
    void premsa()
    {
        QFETCH(bool, ambMantenir);
        QFETCH(QList<int>, durades);
        QFETCH(QPoint, deixa);
        QFETCH(int, clics);
        QFETCH(int, mantinguts);
        QWidget finestra;
        finestra.resize(400, 100);
        int c = 0, m = 0;
        // Left empty for the plain button: an empty hold function is what makes BotoEina behave as
        // one without a hold.
        std::function<void()> onMantenir;
        if (ambMantenir)
            onMantenir = [&m] { ++m; };
        auto *b = new BotoEina(
            glifEina(QStringLiteral("tendencia")), QStringLiteral("Zoom de rang"), false, TemaAplicada(),
            onMantenir, EtiquetaRapida::Costat::dreta, [&c] { ++c; }, &finestra);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        for (int ms : durades) {
            // A loaded machine may stretch a short press past the hold
            // time; such a press is tried again.
            for (int intent = 0;; ++intent) {
                // The totals before this attempt, so that a press the machine stretched too long
                // can be taken back without losing what earlier presses counted.
                const int c0 = c, m0 = m;
                QElapsedTimer rellotge;
                rellotge.start();
                QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
                // The hold counter is awaited while the button is still down, which proves that
                // the hold runs on time and not at the release. The plain button has no hold to
                // wait for.
                if (ms > BotoEina::esperaMantenirMs && ambMantenir)
                    QTRY_COMPARE(m, m0 + 1);
                // Waits only for what is left of the press: if the hold came after 360 ms of a 500
                // ms press, 140 ms remain. A press already over its time waits 0, as the
                // difference would be negative.
                QTest::qWait(std::max(0, ms - int(rellotge.elapsed())));
                // True only for a press meant to be short. With a 350 ms hold time, a 200 ms press
                // that really took 380 ms is tried again, while a 500 ms press never is.
                const bool massaLlarg
                    = ms < BotoEina::esperaMantenirMs && rellotge.elapsed() >= BotoEina::esperaMantenirMs;
                QTest::mouseRelease(b, Qt::LeftButton, {}, deixa);
                if (!massaLlarg)
                    break;
                // Undoes whatever the stretched press counted, be it a hold or a click, before the
                // next attempt.
                c = c0;
                m = m0;
                // Attempts are numbered from 0, so five stretched presses are forgiven and a sixth
                // fails the test instead of looping for ever.
                QVERIFY2(intent < 5, "the machine never gave a press shorter than the hold");
            }
            // Both flags must be down after each press, not just after the last, since the next
            // press in the row starts from them.
            QVERIFY(!b->premut());
            QVERIFY(!b->mantingut());
        }
        QCOMPARE(c, clics);
        QCOMPARE(m, mantinguts);
    }

    // The outline is drawn only on a hovered inactive button.
    void vora_data()
    {
        QTest::addColumn<bool>("actiu");
        QTest::newRow("inactive") << false;
        QTest::newRow("active") << true;
    }
    void vora()
    {
        QFETCH(bool, actiu);
        QWidget finestra;
        // No glyph and no text, so that the sampled points hold nothing but the button's fill and
        // outline.
        auto *b = new BotoEina(
            {}, QString(), actiu, temaClar(), {}, EtiquetaRapida::Costat::dreta, {}, &finestra);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        // Wherever the pointer was when the window showed, it leaves first.
        QEvent surt(QEvent::Leave);
        QCoreApplication::sendEvent(b, &surt);
        QVERIFY(!b->sota());
        // The picture without hover is the reference: the active case must match it at the edge,
        // the inactive case must differ from it.
        const QImage abans = b->grab().toImage();
        QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(b, &entra);
        QVERIFY(b->sota());
        const QImage despres = b->grab().toImage();
        // The left edge's midpoint: the outline's colour when hovered, on
        // an active button its fill either way.
        const QPoint p(0, despres.height() / 2);
        const ColorsCarril c = ColorsCarril::de(temaClar());
        if (actiu) {
            QCOMPARE(despres.pixel(p), abans.pixel(p));
            // A point near the top, midway across, away from the corners and the edge, shows that
            // the unchanged edge belongs to a filled button and not to one that painted nothing.
            QCOMPARE(QColor(despres.pixel(despres.width() / 2, 2)).rgb(), c.fort.rgb());
        } else {
            // Two checks, because a change alone could be any hover effect: the edge pixel must
            // differ from before and must also be the outline's colour.
            QVERIFY(despres.pixel(p) != abans.pixel(p));
            QCOMPARE(QColor(despres.pixel(p)).rgb(), c.linia.rgb());
        }
    }

    // To assistive technology the hold button and the tool row are one
    // button each, named by their text, whose press is the click.
    void accessible()
    {
        // One counter for each callback, so that the accessible press can be shown to run the
        // click and the choice and to leave the hold and the star alone.
        int clics = 0, mantinguts = 0, tries = 0, estrelles = 0;
        BotoEina b(
            glifEina(QStringLiteral("lupa")), QStringLiteral("Zoom de rang"), false, TemaAplicada(),
            [&mantinguts] { ++mantinguts; }, EtiquetaRapida::Costat::dreta, [&clics] { ++clics; });
        FilaEina f(
            {QStringLiteral("fib"), *nomEina(QStringLiteral("fib"))}, false, false, TemaAplicada(),
            [&tries] { ++tries; }, [&estrelles] { ++estrelles; });
        // The casts give the two widgets a common type for the list. Neither is shown: the
        // accessible interface has to work for a widget that is not on screen.
        for (QWidget *w : {static_cast<QWidget *>(&b), static_cast<QWidget *>(&f)}) {
            QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
            QVERIFY(i);
            QCOMPARE(i->role(), QAccessible::Button);
            QVERIFY(i->actionInterface());
            i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(
            QAccessible::queryAccessibleInterface(&b)->text(QAccessible::Name), QStringLiteral("Range zoom"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&f)->text(QAccessible::Name),
            QStringLiteral("Fibonacci retracement"));
        // One press action went to each widget, so the click and the choice count 1 while the hold
        // and the star stay at 0.
        QCOMPARE(clics, 1);
        QCOMPARE(mantinguts, 0);
        QCOMPARE(tries, 1);
        QCOMPARE(estrelles, 0);
    }

    // The shortcut text: Option, Shift when the shortcut has it, the letter,
    // in this platform's key names.
    void drecera_data()
    {
        // The rows cover two modifiers, one modifier and no shortcut at all; the last must give an
        // empty text, not a lone modifier.
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("text");
        QTest::newRow("Option and Shift") << "rectangle"
                                          << "Alt+Shift+R";
        QTest::newRow("Option") << "tendencia"
                                << "Alt+T";
        QTest::newRow("none") << "ray"
                              << "";
    }
    void drecera()
    {
        QFETCH(QString, codi);
        QFETCH(QString, text);
        // The result of nomEina is used unchecked, so a row added to this test needs a code that
        // it knows. The empty star state makes a row without a star, and the text can be read
        // without showing the row.
        FilaEina f({codi, *nomEina(codi)}, false, std::nullopt, TemaAplicada(), {});
        QCOMPARE(f.textDrecera(), text);
    }

    // A click on the row chooses it; a click on the star only stars it;
    // a row without a star has none to click.
    void filaIEstrella_data()
    {
        // Three states in one column: no value is a row without a star, false a hollow star, true
        // a filled one.
        QTest::addColumn<std::optional<bool>>("favorita");
        QTest::addColumn<bool>("aEstrella");
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("estrelles");
        QTest::addColumn<QString>("ajudaEstrella");
        QTest::newRow("row") << std::optional<bool>(false) << false << 1 << 0 << "Add it to the favourites";
        QTest::newRow("hollow star") << std::optional<bool>(false) << true << 0 << 1
                                     << "Add it to the favourites";
        QTest::newRow("filled star") << std::optional<bool>(true) << true << 0 << 1
                                     << "Remove it from the favourites";
        // With no star to catch it, the click at the star's place falls through to the row and
        // chooses it, so tries is 1 and estrelles 0.
        QTest::newRow("no star, star's place") << std::optional<bool>() << true << 1 << 0 << "";
    }
    void filaIEstrella()
    {
        QFETCH(std::optional<bool>, favorita);
        QFETCH(bool, aEstrella);
        QFETCH(int, tries);
        QFETCH(int, estrelles);
        QFETCH(QString, ajudaEstrella);
        int t = 0, e = 0;
        QWidget finestra;
        auto *f = new FilaEina(
            {QStringLiteral("fib"), *nomEina(QStringLiteral("fib"))}, false, favorita, TemaAplicada(),
            [&t] { ++t; }, [&e] { ++e; }, &finestra);
        // The width is fixed because the star's click point is measured from the right edge.
        f->resize(300, FilaEina::alcada);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        // An empty rectangle is how a row says that it has no star; it must be so exactly when no
        // favourite state was given.
        QCOMPARE(f->rectEstrella().isEmpty(), !favorita.has_value());
        // On this 300-pixel row the star click lands at x = 278, 22 pixels in from the right edge,
        // and the row click at x = 80, both at mid height.
        const QPoint on
            = aEstrella ? QPoint(300 - 14 - 8, FilaEina::alcada / 2) : QPoint(80, FilaEina::alcada / 2);
        QTest::mouseClick(f, Qt::LeftButton, {}, on);
        QCOMPARE(t, tries);
        QCOMPARE(e, estrelles);
        // The star callback here only counts and changes no favourite, so the label keeps the text
        // of the state given at construction: a hollow star just clicked still offers to add. A
        // row without a star has no label, which reads as an empty text.
        QCOMPARE(f->etiquetaEstrella() ? f->etiquetaEstrella()->textMostrat() : QString(), ajudaEstrella);
    }

    // The release of the press that held a rail button, over the list that
    // opened, chooses no row.
    void deixarSensePremer_data()
    {
        QTest::addColumn<bool>("filaEina");
        QTest::newRow("tool row") << true;
        QTest::newRow("hide row") << false;
    }
    void deixarSensePremer()
    {
        QFETCH(bool, filaEina);
        int tries = 0;
        QWidget finestra;
        // Both kinds of row are handled as a plain QWidget from here on, since the test needs
        // nothing but mouse events and the shared counter.
        QWidget *fila;
        if (filaEina)
            fila = new FilaEina(
                {QStringLiteral("fib"), *nomEina(QStringLiteral("fib"))}, false, false, TemaAplicada(),
                [&tries] { ++tries; }, {}, &finestra);
        else
            fila = new FilaAmaga(
                ModeAmagat{ModeAmagat::tot}, false, TemaAplicada(), [&tries] { ++tries; }, &finestra);
        fila->resize(300, 40);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        // A release with no press before it on this row, which is what the row gets when the press
        // began on the rail button.
        QTest::mouseRelease(fila, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(tries, 0);
        // A complete click afterwards must choose once. Without this, a row that ignores the mouse
        // altogether would pass the check above.
        QTest::mouseClick(fila, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(tries, 1);
    }

    // activaEina makes a tool active; a tool of a group becomes that group's
    // current tool at once, a tool of no group writes nothing.
    void activaEina_data()
    {
        QTest::addColumn<QString>("codi");
        // The settings key that must hold the code afterwards; empty for a tool that belongs to no
        // group.
        QTest::addColumn<QString>("clau");
        QTest::newRow("range zoom") << "lupa"
                                    << "";
        QTest::newRow("a Fibonacci tool") << "fib_canal"
                                          << "eina.fib";
        QTest::newRow("a line tool") << "horitzontal"
                                     << "eina.linies";
    }
    void activaEina()
    {
        QFETCH(QString, codi);
        QFETCH(QString, clau);
        EinaDeProva eina;
        std::unique_ptr<GrupEinaView> v;
        // A tool outside the groups, such as lupa, leaves the view null, and the checks on it
        // below are reached only when the key is not empty.
        if (const auto g = grupDeEina(codi)) {
            QCOMPARE(QStringLiteral("eina.") + g->id, clau);
            v = std::make_unique<GrupEinaView>(*g, eina.enllac(), TemaAplicada());
            // The group must show some other tool first, or finding the code on its face later
            // would prove nothing.
            QVERIFY(v->eina().codi != codi);
        }
        // Taken after the view is built, so that it holds any key the view itself may write. The
        // call that follows needs its leading colons, because this slot has the same name and
        // would hide the free function.
        const QStringList abans = QSettings().allKeys();
        ::activaEina(codi, eina.enllac().escriu);
        QCOMPARE(eina.valor, std::optional<QString>(codi));
        QStringList despres = QSettings().allKeys();
        if (clau.isEmpty()) {
            QCOMPARE(despres, abans);
        } else {
            // Three places must agree without the view being rebuilt: the stored key, the tool the
            // group shows and the active state of its face.
            QCOMPARE(QSettings().value(clau).toString(), codi);
            QCOMPARE(v->eina().codi, codi);
            QVERIFY(v->boto()->actiu());
        }
    }

    // First run: each group shows its first tool and writes nothing; a
    // stored code that left the group shows the first tool and stays.
    void einaDelGrup_data()
    {
        // An empty stored value means that the key is not written at all, which is the first run.
        QTest::addColumn<QString>("desat");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("first run") << ""
                                   << "tendencia";
        QTest::newRow("stored") << "vertical"
                                << "vertical";
        // The code is a real tool, but not one of this group, so the group falls back to its first
        // tool just as it does for an unknown code.
        QTest::newRow("a code of another group") << "fib"
                                                 << "tendencia";
        QTest::newRow("an unknown code") << "qualsevol"
                                         << "tendencia";
    }
    void einaDelGrup()
    {
        QFETCH(QString, desat);
        QFETCH(QString, mostrada);
        // Written before the view is built, as a value left by an earlier session would be.
        if (!desat.isEmpty())
            QSettings().setValue(QStringLiteral("eina.linies"), desat);
        EinaDeProva eina;
        GrupEinaView v(grup(QStringLiteral("linies")), eina.enllac(), TemaAplicada());
        QCOMPARE(v.eina().codi, mostrada);
        QCOMPARE(v.boto()->ajuda(), *nomEina(mostrada));
        // A click makes the shown tool active and stores nothing.
        v.show();
        QTest::mouseClick(v.boto(), Qt::LeftButton);
        QCOMPARE(eina.valor, std::optional<QString>(mostrada));
        // The stored text must be what it was, even when the group could not use it: with "fib"
        // stored, the click activates "tendencia" and "fib" remains. On a first run the missing
        // key reads as an empty text, which equals the empty column.
        QCOMPARE(QSettings().value(QStringLiteral("eina.linies")).toString(), desat);
        QVERIFY(!v.desplegat());
    }

    // Holding the face opens the list and leaves the tool alone; choosing a
    // row makes it active, shows it on the face, closes the list and is
    // still shown by a new button (a restart).
    void llistaDelGrup()
    {
        EinaDeProva eina;
        // A tool from outside the group, so that any change made by holding the face would show.
        eina.valor = QStringLiteral("lupa");
        auto v
            = std::make_unique<GrupEinaView>(grup(QStringLiteral("linies")), eina.enllac(), TemaAplicada());
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTest::mousePress(v->boto(), Qt::LeftButton);
        // Awaited before the release, so the list is known to open during the hold.
        QTRY_VERIFY(v->desplegat());
        QTest::mouseRelease(v->boto(), Qt::LeftButton);
        QCOMPARE(eina.valor, std::optional<QString>(QStringLiteral("lupa")));
        // The value alone could hide a write of the same tool; the counter shows that there was
        // none.
        QCOMPARE(eina.escrites, 0);
        QVERIFY(v->popover()->isVisible());
        // The popup opens to the right of the button.
        QVERIFY(v->popover()->geometry().left() >= v->boto()->mapToGlobal(QPoint(v->boto()->width(), 0)).x());

        // One divider above every section title but the first.
        QWidget *llista = v->popover()->contingut();
        // Direct children only, because a label nested inside a tool row would otherwise be taken
        // for a section title. Tool rows match neither test in the loop and leave no mark in the
        // list.
        const auto fills = llista->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QStringList forma;
        for (QWidget *w : fills) {
            if (qobject_cast<QLabel *>(w))
                forma << QStringLiteral("title");
            else if (w->objectName() == QStringLiteral("divisor"))
                forma << QStringLiteral("divider");
        }
        QStringList esperada;
        // Three sections, for example, give title, divider, title, divider, title: index 0 adds a
        // title alone and each later one a divider first.
        for (qsizetype i = 0; i < grup(QStringLiteral("linies")).seccions.size(); ++i)
            esperada << (i ? QStringList{QStringLiteral("divider"), QStringLiteral("title")}
                           : QStringList{QStringLiteral("title")});
        QCOMPARE(forma, esperada);
        QCOMPARE(v->files().size(), grup(QStringLiteral("linies")).eines().size());

        FilaEina *vertical = nullptr;
        for (FilaEina *f : v->files())
            if (f->eina().codi == QStringLiteral("vertical"))
                vertical = f;
        QVERIFY(vertical);
        // The point is near the row's left side, away from the star, so the click chooses the tool
        // and does not touch the favourites.
        QTest::mouseClick(vertical, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(eina.valor, std::optional<QString>(QStringLiteral("vertical")));
        QTRY_VERIFY(!v->desplegat());
        QCOMPARE(v->eina().codi, QStringLiteral("vertical"));
        QVERIFY(v->boto()->actiu());
        QCOMPARE(QSettings().value(QStringLiteral("eina.linies")).toString(), QStringLiteral("vertical"));

        // The new view has no link to the old one except the settings and the active tool, so the
        // tool on its face has to come from the stored key.
        v = std::make_unique<GrupEinaView>(grup(QStringLiteral("linies")), eina.enllac(), TemaAplicada());
        QCOMPARE(v->eina().codi, QStringLiteral("vertical"));
    }

    // The face is active only while its current tool is the active one.
    void caraActiva_data()
    {
        QTest::addColumn<QString>("activa");
        QTest::addColumn<bool>("actiu");
        QTest::newRow("its current tool") << "tendencia" << true;
        // The settings are clear, so the group's current tool is its first, tendencia. An active
        // vertical belongs to the group but is not the one on the face, which therefore stays
        // inactive.
        QTest::newRow("another tool of the group") << "vertical" << false;
        QTest::newRow("another group's tool") << "fib" << false;
        QTest::newRow("none") << "" << false;
    }
    void caraActiva()
    {
        QFETCH(QString, activa);
        QFETCH(bool, actiu);
        EinaDeProva eina;
        // An empty column leaves the tool without a value. Storing an empty code instead would
        // test something else.
        if (!activa.isEmpty())
            eina.valor = activa;
        GrupEinaView v(grup(QStringLiteral("linies")), eina.enllac(), TemaAplicada());
        QCOMPARE(v.boto()->actiu(), actiu);
        // The mark on the button has a state of its own, which must follow that of the face.
        QCOMPARE(v.boto()->marca()->actiu(), actiu);
    }

    // The star appends the code to the favourites or removes it; unknown
    // codes leave the stored list on any toggle.
    void estrella_data()
    {
        QTest::addColumn<QString>("abans");
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("despres");
        QTest::newRow("empty list") << ""
                                    << "fib"
                                    << "fib";
        QTest::newRow("two codes") << "tendencia,ray"
                                   << "fib"
                                   << "tendencia,ray,fib";
        // Removing a code from the middle keeps the order of the others.
        QTest::newRow("starred again") << "tendencia,fib,ray"
                                       << "fib"
                                       << "tendencia,ray";
        // The stored text also has a space after the comma. The known code must survive it, while
        // zzz disappears once the list is written back.
        QTest::newRow("unknown codes dropped") << "zzz, tendencia"
                                               << "ray"
                                               << "tendencia,ray";
    }
    void estrella()
    {
        QFETCH(QString, abans);
        QFETCH(QString, codi);
        QFETCH(QString, despres);
        if (!abans.isEmpty())
            QSettings().setValue(QStringLiteral("eines.favorits"), abans);
        EinaDeProva eina;
        // The group is found from the code, so each row opens the list that holds its tool. The
        // result is used unchecked, so the code must belong to a group.
        const GrupCarril g = *grupDeEina(codi);
        GrupEinaView v(g, eina.enllac(), TemaAplicada());
        v.show();
        v.setDesplegat(true);
        FilaEina *fila = nullptr;
        for (FilaEina *f : v.files())
            if (f->eina().codi == codi)
                fila = f;
        QVERIFY(fila);
        // Worked out by the favourites' own reader rather than by searching the text, so that
        // spaces and unknown codes count as they do for the list.
        const bool eraFavorita = Favorits::llegeixValids(abans).contains(codi);
        QCOMPARE(fila->favorita(), std::optional<bool>(eraFavorita));
        QTest::mouseClick(fila, Qt::LeftButton, {}, fila->rectEstrella().center());
        QCOMPARE(QSettings().value(QStringLiteral("eines.favorits")).toString(), despres);
        // The open list follows, and choosing nothing keeps it open.
        QCOMPARE(fila->favorita(), std::optional<bool>(!eraFavorita));
        QVERIFY(v.desplegat());
        // Starring is not choosing: the active tool must still have no value.
        QVERIFY(!eina.valor);
    }

    // The context menu: every tool of every section, translated, no
    // separators; choosing one is choosing it in the list.
    void menuDelGrup()
    {
        EinaDeProva eina;
        const GrupCarril &g = grup(QStringLiteral("linies"));
        GrupEinaView v(g, eina.enllac(), TemaAplicada());
        // menuContext() hands the menu to its caller, so the test has to free it. The menu is
        // never shown, as its actions can be read and triggered without that.
        std::unique_ptr<QMenu> menu(v.boto()->menuContext());
        QVERIFY(menu);
        QStringList titols, esperats;
        for (QAction *a : menu->actions()) {
            QVERIFY(!a->isSeparator());
            titols << a->text();
        }
        for (const EinaCarril &e : g.eines())
            esperats << ::tr(e.nom);
        // Compared as whole lists, which checks the order and the number of entries along with the
        // names. The use of position 3 below depends on this.
        QCOMPARE(titols, esperats);
        QCOMPARE(titols.first(), QStringLiteral("Trend line"));
        // The fourth entry, not the first, because the first is already the group's current tool
        // and choosing it would not show a change on the face.
        menu->actions().at(3)->trigger();
        QCOMPARE(eina.valor, std::optional<QString>(g.eines().at(3).codi));
        QCOMPARE(v.eina(), g.eines().at(3));
    }

    // The cursor button: a click or any mode clears the drawing tool; a
    // mode is stored, a stored text that names none reads as the cross.
    void cursors_data()
    {
        QTest::addColumn<QString>("desat");
        QTest::addColumn<QString>("tria"); // empty: a click on the face
        QTest::addColumn<QString>("desatDespres");
        QTest::addColumn<QString>("icona");
        QTest::newRow("a click keeps the mode") << "punt"
                                                << ""
                                                << "punt"
                                                << "cursor_punt";
        // Reading the bad text as the cross must not rewrite it: "xyz" is still stored after the
        // click.
        QTest::newRow("a garbled mode is the cross") << "xyz"
                                                     << ""
                                                     << "xyz"
                                                     << "cursor";
        QTest::newRow("choosing the eraser") << ""
                                             << "goma"
                                             << "goma"
                                             << "goma";
        QTest::newRow("choosing the cross") << "fletxa"
                                            << "creu"
                                            << "creu"
                                            << "cursor";
    }
    void cursors()
    {
        QFETCH(QString, desat);
        QFETCH(QString, tria);
        QFETCH(QString, desatDespres);
        QFETCH(QString, icona);
        if (!desat.isEmpty())
            QSettings().setValue(QStringLiteral("eina.cursor"), desat);
        EinaDeProva eina;
        // A tool is active from the start, so that clearing it can be seen, and the cursor face
        // must therefore begin inactive.
        eina.valor = QStringLiteral("tendencia");
        BotoCursors b(eina.enllac(), TemaAplicada());
        b.show();
        QVERIFY(!b.boto()->actiu());
        if (tria.isEmpty()) {
            QTest::mouseClick(b.boto(), Qt::LeftButton);
        } else {
            b.setDesplegat(true);
            // The list offers five modes, and its rows are read once it is open.
            QCOMPARE(b.files().size(), 5);
            FilaEina *fila = nullptr;
            for (FilaEina *f : b.files()) {
                // These rows carry the mode's icon name as their code, not its stored text: the
                // cross is stored as "creu" and its row has the code "cursor". The marked row
                // comes from desat, which also accepts an empty or garbled text.
                QCOMPARE(f->actiu(), f->eina().codi == ModeCursor::desat(desat).icona());
                QVERIFY(!f->favorita());
                // The wanted mode is looked up with deRawValue, whose result is used unchecked, so
                // the column must hold the exact stored text of a mode.
                if (f->eina().codi == ModeCursor::deRawValue(tria)->icona())
                    fila = f;
            }
            QTest::mouseClick(fila, Qt::LeftButton, {}, QPoint(60, 20));
            QTRY_VERIFY(!b.desplegat());
        }
        QVERIFY(!eina.valor);
        // With no drawing tool left, the face becomes active again, whichever way the tool was
        // cleared.
        QVERIFY(b.boto()->actiu());
        QCOMPARE(QSettings().value(QStringLiteral("eina.cursor"), QString()).toString(), desatDespres);
        QCOMPARE(b.mode().icona(), icona);
    }

    // The hide button's choices: picking the stored mode again shows
    // everything; a click on the face toggles drawings.
    void amaga_data()
    {
        QTest::addColumn<QString>("desat");
        QTest::addColumn<QString>("tria"); // "cara": a click on the face
        QTest::addColumn<bool>("perMenu");
        QTest::addColumn<QString>("despres");
        QTest::newRow("list: drawings") << ""
                                        << "dibuixos" << false << "dibuixos";
        // Choosing the mode that is already stored switches it off, so the stored text ends up
        // empty. The menu has to behave the same way, as a later row checks.
        QTest::newRow("list: the stored one again") << "indicadors"
                                                    << "indicadors" << false << "";
        QTest::newRow("list: another") << "dibuixos"
                                       << "tot" << false << "tot";
        QTest::newRow("menu: the stored one again") << "tot"
                                                    << "tot" << true << "";
        QTest::newRow("menu: another") << ""
                                       << "indicadors" << true << "indicadors";
        QTest::newRow("face: nothing hidden") << ""
                                              << "cara" << false << "dibuixos";
        // The face does not add drawings to what is hidden: with the indicators hidden, one click
        // shows everything.
        QTest::newRow("face: something hidden") << "indicadors"
                                                << "cara" << false << "";
        // The garbled text counts as nothing hidden, so the click hides the drawings, as it does
        // on a first run.
        QTest::newRow("face: a garbled mode") << "xyz"
                                              << "cara" << false << "dibuixos";
    }
    void amaga()
    {
        QFETCH(QString, desat);
        QFETCH(QString, tria);
        QFETCH(bool, perMenu);
        QFETCH(QString, despres);
        if (!desat.isEmpty())
            QSettings().setValue(QStringLiteral("dibuix.amagat"), desat);
        // The button offers the modes it is given here, and the counts of 3 below follow from this
        // list. The mode for nothing hidden is not among them, since it is reached by choosing the
        // stored one again.
        BotoAmagaTot b(TemaAplicada(),
            {ModeAmagat{ModeAmagat::dibuixos}, ModeAmagat{ModeAmagat::indicadors},
                ModeAmagat{ModeAmagat::tot}});
        b.show();
        // The face is active exactly when the stored text names something to hide; an empty or
        // garbled one reads as cap.
        QCOMPARE(b.boto()->actiu(), ModeAmagat::desat(desat).cas != ModeAmagat::cap);
        if (tria == QStringLiteral("cara")) {
            QTest::mouseClick(b.boto(), Qt::LeftButton);
        } else if (perMenu) {
            std::unique_ptr<QMenu> menu(b.boto()->menuContext());
            QCOMPARE(menu->actions().size(), 3);
            for (QAction *a : menu->actions()) {
                // The icon is the mark of the stored mode in the menu. When nothing is hidden no
                // entry has that name, so no entry may carry an icon.
                const bool triat = a->text() == ::tr(ModeAmagat::desat(desat).nom());
                QCOMPARE(!a->icon().isNull(), triat);
                if (a->text() == ::tr(ModeAmagat::desat(tria).nom()))
                    a->trigger();
            }
        } else {
            b.setDesplegat(true);
            QCOMPARE(b.files().size(), 3);
            for (FilaAmaga *f : b.files()) {
                // The marked row is compared by mode and the row to click is found by stored text,
                // so one pass checks the marks and makes the choice.
                QCOMPARE(f->triat(), f->mode() == ModeAmagat::desat(desat));
                if (f->mode().rawValue() == tria)
                    QTest::mouseClick(f, Qt::LeftButton);
            }
            QTRY_VERIFY(!b.desplegat());
        }
        // When everything is shown the text is empty, whether the key is missing or holds an empty
        // value; this check accepts either.
        QCOMPARE(QSettings().value(QStringLiteral("dibuix.amagat")).toString(), despres);
        QCOMPARE(b.boto()->actiu(), !despres.isEmpty());
    }

    // Holding the cursor or hide face opens its list without its click.
    void mantenirObreLlista_data()
    {
        QTest::addColumn<bool>("cursors");
        QTest::newRow("cursors") << true;
        QTest::newRow("hide") << false;
    }
    void mantenirObreLlista()
    {
        QFETCH(bool, cursors);
        EinaDeProva eina;
        eina.valor = QStringLiteral("fib");
        // Owns whichever button the row builds. The face and the function that reads the open
        // state are taken from the concrete type first, so that the steps after this serve both
        // kinds.
        std::unique_ptr<QWidget> w;
        BotoEina *boto;
        std::function<bool()> desplegat;
        if (cursors) {
            auto *b = new BotoCursors(eina.enllac(), TemaAplicada());
            boto = b->boto();
            desplegat = [b] { return b->desplegat(); };
            w.reset(b);
        } else {
            auto *b = new BotoAmagaTot(TemaAplicada(), {ModeAmagat{ModeAmagat::dibuixos}});
            boto = b->boto();
            desplegat = [b] { return b->desplegat(); };
            w.reset(b);
        }
        w->show();
        QTest::mousePress(boto, Qt::LeftButton);
        // The list must open while the button is still down, so the release that follows is the
        // one that could wrongly count as a click.
        QTRY_VERIFY(desplegat());
        QTest::mouseRelease(boto, Qt::LeftButton);
        // A click on the cursor face would have cleared this tool.
        QCOMPARE(eina.valor, std::optional<QString>(QStringLiteral("fib")));
        // A click on the hide face would have stored a mode here. Asking whether the key exists is
        // stricter than reading it, as an empty value would also be noticed.
        QVERIFY(!QSettings().contains(QStringLiteral("dibuix.amagat")));
        QVERIFY(!QSettings().contains(QStringLiteral("eina.cursor")));
    }

    // The ruler stays on when pressed again; the range zoom toggles.
    void regleILupa_data()
    {
        // The names of the rail's buttons, pressed in order. They need not be tool codes: the
        // button called regle activates the tool mesura.
        QTest::addColumn<QStringList>("premuts");
        QTest::addColumn<QString>("activa");
        QTest::newRow("ruler") << QStringList{"regle"} << "mesura";
        QTest::newRow("ruler twice") << QStringList{"regle", "regle"} << "mesura";
        QTest::newRow("range zoom") << QStringList{"lupa"} << "lupa";
        // The first press makes lupa active and the second clears it, so the expected code is
        // empty. Two presses of the ruler leave mesura active.
        QTest::newRow("range zoom twice") << QStringList{"lupa", "lupa"} << "";
        QTest::newRow("ruler, then range zoom") << QStringList{"regle", "lupa"} << "lupa";
        QTest::newRow("range zoom, then ruler") << QStringList{"lupa", "regle"} << "mesura";
    }
    void regleILupa()
    {
        QFETCH(QStringList, premuts);
        QFETCH(QString, activa);
        EinaDeProva eina;
        AccionsCarril a;
        // The rail keeps no tool of its own here: it reads and writes through these two functions,
        // so the local value is the one truth that the test and the buttons share.
        a.activeTool = [&eina] { return eina.valor; };
        a.setActiveTool = [&eina](const std::optional<QString> &e) { eina.valor = e; };
        DrawingToolRailView carril(a, TemaAplicada());
        carril.resize(DrawingToolRailView::ample, 900);
        carril.show();
        for (const QString &p : premuts)
            QTest::mouseClick(carril.boto(p), Qt::LeftButton);
        QCOMPARE(eina.valor.value_or(QString()), activa);
        // Both buttons are checked in every row, so one that stays lit after the other took over
        // is caught.
        QCOMPARE(carril.boto(QStringLiteral("regle"))->actiu(), activa == QStringLiteral("mesura"));
        QCOMPARE(carril.boto(QStringLiteral("lupa"))->actiu(), activa == QStringLiteral("lupa"));
        // The cursor face shows the plain cursor only without a tool.
        QCOMPARE(carril.botoCursors()->boto()->actiu(), activa.isEmpty());
    }

    // Delete-all: dimmed and idle without drawings; otherwise it asks, the
    // cancel button is the default, and only the destructive one deletes.
    void esborraTot_data()
    {
        QTest::addColumn<int>("figures");
        // The last three words also steer the test: two are the object names of the dialog's
        // buttons, while retorn is a key press. An empty text means that no question may appear.
        QTest::addColumn<QString>("resposta"); // "esborraTot", "cancel", "retorn"
        QTest::addColumn<int>("queden");
        QTest::newRow("no drawings") << 0 << "" << 0;
        QTest::newRow("cancel keeps them") << 2 << "cancel" << 2;
        QTest::newRow("Return keeps them") << 2 << "retorn" << 2;
        QTest::newRow("delete everything") << 2 << "esborraTot" << 0;
    }
    void esborraTot()
    {
        QFETCH(int, figures);
        QFETCH(QString, resposta);
        QFETCH(int, queden);
        int n = figures;
        AccionsCarril a;
        // The rail learns through this function whether there are drawings, and the count drops to
        // 0 only through onEsborraTot, so the count shows whether the deletion ran.
        a.hiHaFigures = [&n] { return n > 0; };
        a.onEsborraTot = [&n] { n = 0; };
        DrawingToolRailView carril(a, TemaAplicada());
        carril.resize(DrawingToolRailView::ample, 900);
        carril.show();
        BotoEina *b = carril.boto(QStringLiteral("esborra"));
        QCOMPARE(b->isEnabled(), figures > 0);
        // Clicked even when disabled, to show that an idle button asks nothing and deletes
        // nothing.
        QTest::mouseClick(b, Qt::LeftButton);
        if (resposta.isEmpty()) {
            QVERIFY(!carril.confirmaEsborrar());
            QCOMPARE(n, queden);
            return;
        }
        QVERIFY(carril.confirmaEsborrar());
        QMessageBox *box = carril.confirmacio();
        QCOMPARE(box->text(), QStringLiteral("Do you really want to delete every drawing of this symbol?"));
        // The buttons are found by object name, so a change in their text breaks the text checks
        // here but not the search.
        auto *esborra = box->findChild<QPushButton *>(QStringLiteral("esborraTot"));
        auto *cancel = box->findChild<QPushButton *>(QStringLiteral("cancel"));
        QCOMPARE(esborra->text(), QStringLiteral("Delete everything"));
        QCOMPARE(box->defaultButton(), cancel);
        // A push button with autoDefault takes the Return key when it has the focus, even though
        // another one is the default. Turning it off keeps Return away from the deletion.
        QVERIFY(!esborra->autoDefault());
        QTRY_VERIFY(box->isVisible());
        // Return is sent to the dialog itself and not to a button, so it is the default button
        // that has to answer.
        if (resposta == QStringLiteral("retorn"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(box->findChild<QPushButton *>(resposta), Qt::LeftButton);
        QTRY_VERIFY(!carril.confirmaEsborrar());
        QCOMPARE(n, queden);
        // Nothing tells the button about the new count except the rail itself, which must ask
        // again after the deletion.
        QCOMPARE(b->isEnabled(), queden > 0);
    }

    // The favourites switch: disabled and never active without a known
    // favourite; otherwise it shows and toggles the bar's visibility.
    void favorits_data()
    {
        QTest::addColumn<QString>("favorits");
        // An invalid variant leaves the key unwritten, which is the state before the switch was
        // ever used; the bar then counts as shown.
        QTest::addColumn<QVariant>("visible");
        QTest::addColumn<bool>("habilitat");
        QTest::addColumn<bool>("actiu");
        // Visibility is stored as true and the switch is still inactive, because without a known
        // favourite there is no bar to show.
        QTest::newRow("none") << "" << QVariant(true) << false << false;
        QTest::newRow("only unknown codes") << "zzz,yyy" << QVariant() << false << false;
        QTest::newRow("one code, bar shown") << "fib" << QVariant() << true << true;
        QTest::newRow("one code, bar hidden") << "fib" << QVariant(false) << true << false;
    }
    void favorits()
    {
        QFETCH(QString, favorits);
        QFETCH(QVariant, visible);
        QFETCH(bool, habilitat);
        QFETCH(bool, actiu);
        QSettings().setValue(QStringLiteral("eines.favorits"), favorits);
        if (visible.isValid())
            QSettings().setValue(QStringLiteral("eines.favorits.visible"), visible);
        DrawingToolRailView carril(AccionsCarril{}, TemaAplicada());
        carril.resize(DrawingToolRailView::ample, 900);
        carril.show();
        BotoEina *b = carril.boto(QStringLiteral("favorits"));
        QCOMPARE(b->isEnabled(), habilitat);
        QCOMPARE(b->actiu(), actiu);
        // A disabled switch has nothing to toggle, so these rows end here.
        if (!habilitat)
            return;
        QTest::mouseClick(b, Qt::LeftButton);
        // The click must store the opposite of the state shown. With the key absent and the bar
        // shown, the first click writes false.
        QCOMPARE(QSettings().value(QStringLiteral("eines.favorits.visible")).toBool(), !actiu);
        QCOMPARE(b->actiu(), !actiu);
        // A star toggled in a group's list reaches the switch at once.
        prefs()->setFavorits(QString());
        // The settings are changed through the shared preferences while the rail is alive, and the
        // button is checked without waiting, so the news has to arrive within the call.
        QVERIFY(!b->isEnabled());
    }

    // The switches the rail owns or is handed: the magnet's label follows
    // its mode, lock-all is stored, the tree stays idle until offered.
    void interruptors()
    {
        // The rail reads these locals through the functions below, so they stand in for the
        // terminal's state and must outlive both rails.
        ModeImant imant = ModeImant::apagat;
        bool mantenir = false;
        int arbres = 0;
        AccionsCarril a;
        a.modeImant = [&imant] { return imant; };
        // The rail only reports the click; choosing the next mode is the handler's work. From off
        // one step gives weak, which the label has to show afterwards.
        a.onImant = [&imant] { imant = seguent(imant); };
        a.mantenir = [&mantenir] { return mantenir; };
        a.onMantenir = [&mantenir] { mantenir = !mantenir; };
        DrawingToolRailView carril(a, TemaAplicada());
        carril.resize(DrawingToolRailView::ample, 900);
        carril.show();
        BotoEina *im = carril.boto(QStringLiteral("imant"));
        QCOMPARE(im->etiqueta()->textMostrat(), QStringLiteral("Magnet: off"));
        QVERIFY(!im->actiu());
        QTest::mouseClick(im, Qt::LeftButton);
        // The label is read again after the click: its text must follow the mode and not stay as
        // it was when the button was made.
        QCOMPARE(im->etiqueta()->textMostrat(), QStringLiteral("Magnet: weak"));
        QVERIFY(im->actiu());
        QTest::mouseClick(carril.boto(QStringLiteral("mantenir")), Qt::LeftButton);
        QVERIFY(mantenir);
        QVERIFY(carril.boto(QStringLiteral("mantenir"))->actiu());
        QTest::mouseClick(carril.boto(QStringLiteral("bloqueja")), Qt::LeftButton);
        // This switch has no handler in the actions, unlike the magnet: the rail stores the state
        // in the settings by itself.
        QCOMPARE(QSettings().value(QStringLiteral("dibuix.bloquejat")).toBool(), true);
        QVERIFY(carril.boto(QStringLiteral("bloqueja"))->actiu());
        // No tree handler has been given yet, and that is what keeps this button disabled.
        QVERIFY(!carril.boto(QStringLiteral("arbre"))->isEnabled());

        // Offered, the tree's button runs the terminal's toggle and shows
        // whether the tree is open.
        bool obert = false;
        // Added after the first rail was built, so a second rail is made from the completed
        // actions to test the button when it is offered.
        a.onArbre = [&arbres, &obert] {
            ++arbres;
            obert = !obert;
        };
        a.arbreObert = [&obert] { return obert; };
        DrawingToolRailView ambArbre(a, TemaAplicada());
        ambArbre.resize(DrawingToolRailView::ample, 900);
        ambArbre.show();
        BotoEina *arbre = ambArbre.boto(QStringLiteral("arbre"));
        QVERIFY(arbre->isEnabled());
        QVERIFY(!arbre->actiu());
        QTest::mouseClick(arbre, Qt::LeftButton);
        // One click runs the toggle once. The active state then comes from arbreObert, which the
        // rail has to ask again after the handler has run.
        QCOMPARE(arbres, 1);
        QVERIFY(arbre->actiu());
    }

    // Qt Test calls this after every row, passed or failed. A popup is a window of its own and
    // could stay over the next row's window and take its clicks, so it is found among the
    // top-level widgets by the start of its object name.
    void cleanup()
    {
        // A list left open by a failed case.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QStringLiteral("popover")))
                w->close();
    }
};

QTEST_MAIN(TstCarril)
#include "tst_carril.moc"
