// The sidebar driven as a user would: the hover label's timing, collapse and
// expand, selection, and reordering by drag and drop with the new order
// stored locally and sent to the stand-in; the reset of the order.

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/BarraLateralView.h"
#include "Closca/NavegacioClosa.h"
#include "Closca/OrdreMenu.h"
#include "Closca/OrdresQuorvel.h"
#include "Comu/EsperaTasca.h"
#include "Comu/SessioDemo.h"
#include "Fonaments/Idioma.h"
#include "Kit/EtiquetaRapida.h"
#include "ServidorLocal.h"
#include "Temes/Tema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QCursor>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Builds a theme that differs between cases only in its background; the grid, rise and fall
// colours are fixed here so that no case depends on them.
TemaAplicada tema(const char *fons)
{
    ColorsBasics b;
    b.fons = QString::fromLatin1(fons);
    b.reixa = QStringLiteral("#808080");
    b.puja = QStringLiteral("#2fbf71");
    b.baixa = QStringLiteral("#e5484d");
    return TemaAplicada(b);
}

// Delivers the enter event straight to the widget and returns once its handler has run. The real
// cursor does not move, so code that asks QCursor::pos() still sees the old place; a case that
// needs both must also set the cursor.
void entra(QWidget *w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

// Counterpart of entra(): the leave handler has run by the time this returns, so a caller can
// check at once that a label is hidden.
void surt(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// A drag over `w` at height `y` and a drop there, as the platform sends them.
void deixaSobre(QWidget *w, const QString &text, int y)
{
    // The events keep only a pointer to this object, so it has to outlive all three sends; they
    // are synchronous, which makes a local enough.
    QMimeData dades;
    dades.setText(text);
    // `y` is in the widget's own coordinates: 2 falls in its upper half, height() - 2 in its lower
    // half.
    const QPointF p(w->width() / 2.0, y);
    // The enter has to come first and be accepted: QApplication passes the move and the drop on
    // only to the widget that accepted the enter.
    QDragEnterEvent entra(p.toPoint(), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &entra);
    QDragMoveEvent mou(p.toPoint(), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &mou);
    QDropEvent deixa(p, Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &deixa);
    // Runs what the drop queued. The column may have been rebuilt by then, so callers look rows
    // and headers up again instead of keeping `w`.
    QCoreApplication::processEvents();
}

// Flattens the groups to screen ids in display order. Passing a list with a single group gives the
// order inside that group, which is how the reordering case checks "Mercats".
QStringList ids(const QList<GrupPantalles> &grups)
{
    QStringList r;
    for (const auto &g : grups)
        for (const auto &p : g.pantalles)
            r << p.id;
    return r;
}

// Group titles in display order, to compare the order of the groups apart from that of their
// screens.
QStringList titols(const QList<GrupPantalles> &grups)
{
    QStringList r;
    for (const auto &g : grups)
        r << g.titol;
    return r;
}

} // namespace

// The server, the network manager and the API are set up once and shared by the cases; the order
// store and the sidebar are made anew for each. A drop travels from the sidebar through onOrdre to
// OrdreMenu::desa, which writes the settings and posts to the server, whose request log desades()
// reads back.
class TestBarraLateral : public QObject {
    Q_OBJECT

    QTemporaryDir m_preferencies;
    // Members are destroyed in reverse order of declaration, so the sidebar goes before the order
    // store, the API, the network manager and the server that its callbacks and requests reach.
    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;
    std::unique_ptr<OrdreMenu> m_ordre;
    std::unique_ptr<BarraLateralView> m_barra;
    // What the callbacks of fesBarra() were given or how often they ran; init() empties these, so
    // each case can compare with exact values.
    QStringList m_triats;
    int m_plegades = 0;
    QStringList m_temes;
    int m_novetats = 0;
    int m_suggeriments = 0;

    // Replaces any sidebar from before with a new one wired to the recorders, and returns once its
    // window is on screen. It needs m_ordre, made by init(), and m_servidor and m_api, made ready
    // by initTestCase().
    void fesBarra(const TemaAplicada &t, bool plegada)
    {
        BarraLateralView::Accions a;
        // Most callbacks only record. A click on the fold or theme button therefore changes
        // nothing in the sidebar by itself; a case that wants the change calls setPlegada() or
        // setTema().
        a.onPlega = [this] { ++m_plegades; };
        a.onTema = [this](const QString &k) { m_temes << k; };
        a.onNovetats = [this] { ++m_novetats; };
        a.onSuggeriment = [this] { ++m_suggeriments; };
        a.onTria = [this](const QString &id) { m_triats << id; };
        // The one callback with a real effect. An empty optional means going back to the default
        // order, and desa() gets it like any other order.
        a.onOrdre = [this](const std::optional<QList<OrdreGrup>> &o) { m_ordre->desa(o, *m_api); };
        m_barra = std::make_unique<BarraLateralView>(t, m_servidor.adreca(), QStringLiteral("fons"), plegada,
            std::move(a), *m_ordre);
        // A fixed size keeps the row geometry independent of the window system's default; the
        // scrolling cases shrink the height afterwards.
        m_barra->resize(216, 1100);
        m_barra->show();
        // Positions, visibility and hover handling can only be relied on once the window system
        // has exposed the window.
        QVERIFY(QTest::qWaitForWindowExposed(m_barra.get()));
    }

    // Picks the saves of the order out of the request log by path and method, so other traffic
    // such as the logo picture does not disturb the counts. Oldest first, so last() is the latest
    // save.
    QList<PeticioRegistrada> desades() const
    {
        QList<PeticioRegistrada> r;
        for (const auto &p : m_servidor.registre())
            if (p.cami == QLatin1String("api/menu-ordre") && p.metode == "POST")
                r << p;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_preferencies.isValid());
        // Must come before the first QSettings object, since existing ones keep their path. It
        // sends the settings to the temporary folder, so that the clear() in init() does not touch
        // the user's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        QVERIFY(m_servidor.inicia());
        // restableixOrdre() parses the body of a logged request, so the log has to keep bodies as
        // well as paths.
        m_servidor.registraCossos(true);
        // The log-in uses the same network manager the API is then built on, so the session it
        // opens also covers the API's requests.
        QVERIFY(entraComDemo(m_servidor, &m_nam));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }

    // Runs before each case and each data row. The settings are cleared before OrdreMenu is made,
    // because a new OrdreMenu reads the stored order and would otherwise start with the one left
    // by the previous case.
    void init()
    {
        QSettings().clear();
        // Emptied so that the counts from desades() start at zero: one after a drop, two after a
        // drop and a reset.
        m_servidor.buidaRegistre();
        m_ordre = std::make_unique<OrdreMenu>();
        m_triats.clear();
        m_temes.clear();
        m_plegades = m_novetats = m_suggeriments = 0;
    }
    // The sidebar goes first: it was given a reference to *m_ordre, and its onOrdre callback uses
    // that object.
    void cleanup()
    {
        m_barra.reset();
        m_ordre.reset();
    }

    // ---- hover label ----

    void etiquetaRapida_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clar");
        QTest::newRow("fosc") << QStringLiteral("Cartera") << false;
        QTest::newRow("clar") << QStringLiteral("Cartera") << true;
        // A label without text: it must stay hidden however long the pointer rests, and give the
        // widget no accessible name.
        QTest::newRow("sense text") << QString() << true;
    }
    void etiquetaRapida()
    {
        QFETCH(QString, text);
        QFETCH(bool, clar);
        QWidget finestra;
        finestra.resize(300, 200);
        auto *vista = new QWidget(&finestra);
        vista->setGeometry(20, 20, 10, 10); // narrower than its label
        finestra.show();
        const TemaAplicada t = tema(clar ? "#ffffff" : "#131722");
        // The leading :: is needed, as inside the class the plain name means this test method and
        // not the function that attaches a label to a widget.
        auto *e = ::etiquetaRapida(vista, text, EtiquetaRapida::Costat::sota, t);

        // Entering and leaving within the delay shows nothing.
        entra(vista);
        // 100 ms has to stay below EtiquetaRapida::esperaMs; with a shorter delay the label would
        // rightly be visible here and the check would fail.
        QTest::qWait(100);
        QVERIFY(!e->visible());
        surt(vista);
        // Waits past the whole delay counted from the leave, which shows that leaving cancels the
        // pending label and does not merely postpone it.
        QTest::qWait(EtiquetaRapida::esperaMs + 100);
        QVERIFY(!e->visible());

        entra(vista);
        // Nothing to show, so the checks of place and colours below do not apply to this row.
        if (text.isEmpty()) {
            QTest::qWait(EtiquetaRapida::esperaMs + 100);
            QVERIFY(!e->visible());
            QVERIFY(vista->accessibleName().isEmpty());
            return;
        }
        QVERIFY(!e->visible());
        // Polls instead of sleeping for the exact delay, so a slow machine does not fail the case.
        QTRY_VERIFY(e->visible());
        QLabel *l = e->etiqueta();
        QVERIFY(l && l->isVisible());
        QCOMPARE(l->text(), ::tr(text));
        QCOMPARE(vista->accessibleName(), ::tr(text));
        // Centred under the view, 6 points below its bottom edge, wider
        // than the view on both sides.
        QCOMPARE(l->y(), 20 + 10 + 6);
        // The view spans x 20 to 30, so its centre is 25. A label 40 wide would sit at x 5, and 5
        // + 20 gives 25; the tolerance of 1 below covers odd widths, whose half is rounded down.
        QVERIFY(l->x() < 20 && l->x() + l->width() > 30);
        QVERIFY(qAbs((l->x() + l->width() / 2) - 25) <= 1);
        // Each theme expects its own pair of colours. They are looked for anywhere in the style
        // sheet, so the check does not say which is the text and which the fill.
        const QString estil = l->styleSheet();
        QVERIFY(estil.contains(clar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2")));
        QVERIFY(estil.contains(clar ? t.panell().name() : QStringLiteral("#0c0f14")));
        // Leaving hides it at once; entering again waits anew.
        surt(vista);
        // No event loop runs between the leave and this check, so hiding has to happen inside the
        // leave handler.
        QVERIFY(!e->visible());
        QVERIFY(!l->isVisible());
        entra(vista);
        // Still hidden after 100 ms: the second enter starts the full delay again and does not
        // profit from the label having been shown just before.
        QTest::qWait(100);
        QVERIFY(!e->visible());
        QTRY_VERIFY(e->visible());
    }


    // ---- reordering ----

    void arrossegaGrupIFila_data()
    {
        QTest::addColumn<bool>("grup"); // a group header, else a row
        QTest::addColumn<QString>("peca");
        QTest::addColumn<QString>("sobre"); // "g:" a header, "e:" a row
        QTest::addColumn<bool>("abans"); // upper half of the target
        QTest::addColumn<QStringList>("grups");
        QTest::addColumn<QStringList>("mercats"); // the screens of "Mercats" after it
        // The default screens of "Mercats" in their default order. The expected lists below are
        // derived from it, so it has to follow any change in grupsPantalles().
        const QStringList mercats{"mercats", "mapa", "cripto", "mercat", "forex", "bons", "materies", "liquidacions",
            "calendari", "resultats", "setmana"};
        // The default order is Avui, Cartera, Mercats, Recerca, Operar, Configuració. Dropping
        // "Recerca" on the upper half of the "Cartera" header puts it just before that group and
        // leaves the screens as they were.
        QTest::newRow("grup abans d'un grup")
            << true << "Recerca" << "g:Cartera" << true
            << QStringList{"Avui", "Recerca", "Cartera", "Mercats", "Operar", "Configuració"} << mercats;
        // Over a row of another group the half does not count: "Cartera" is dropped on the upper
        // half of "mapa" and still lands after the whole of "Mercats", never in its middle.
        QTest::newRow("grup sobre una fila d'un altre grup")
            << true << "Cartera" << "e:mapa" << true
            << QStringList{"Avui", "Mercats", "Cartera", "Recerca", "Operar", "Configuració"} << mercats;
        QStringList ambFons = mercats;
        // "cripto" has index 2 and the drop is on its lower half, so "fons" comes in at index 3,
        // between "cripto" and "mercat".
        ambFons.insert(3, QStringLiteral("fons"));
        QTest::newRow("fila a un altre grup")
            << false << "fons" << "e:cripto" << false
            << QStringList{"Avui", "Cartera", "Mercats", "Recerca", "Operar", "Configuració"} << ambFons;
        QStringList mapaPrimer = mercats;
        // "mapa", at index 1, is dropped on the upper half of "mercats", at index 0, so the two
        // change places.
        mapaPrimer.move(1, 0);
        QTest::newRow("fila dins el grup")
            << false << "mapa" << "e:mercats" << true
            << QStringList{"Avui", "Cartera", "Mercats", "Recerca", "Operar", "Configuració"} << mapaPrimer;
    }
    // Makes one drop and follows the new order through each place it must reach: the sidebar's
    // groups, the local settings, a single POST, and the answer when the server is asked for it
    // again.
    void arrossegaGrupIFila()
    {
        QFETCH(bool, grup);
        QFETCH(QString, peca);
        QFETCH(QString, sobre);
        QFETCH(bool, abans);
        QFETCH(QStringList, grups);
        QFETCH(QStringList, mercats);
        fesBarra(tema("#131722"), false);
        const PecaMenu p = grup ? PecaMenu::grup(peca) : PecaMenu::entrada(peca);
        // The first two characters only tell a header from a row; mid(2) leaves the group title or
        // the screen id.
        QWidget *desti = sobre.startsWith(QLatin1String("g:")) ? m_barra->capGrup(sobre.mid(2))
                                                                : m_barra->fila(sobre.mid(2));
        QVERIFY(desti);
        m_barra->setArrossegant(p); // what the drag's start records
        // A height of 2 picks the upper half of the target and height() - 2 the lower. The text
        // has to name the same piece as setArrossegant(), or the drop changes nothing, as the
        // "peça antiga" row of deixesSenseCanvi() shows.
        deixaSobre(desti, BarraLateralView::textPeca(p), abans ? 2 : desti->height() - 2);
        // A finished drop must clear both the dragged piece and the insertion line, or the next
        // drag would start with stale ones.
        QVERIFY(!m_barra->arrossegant());
        QVERIFY(!m_barra->linia());

        // The column shows the new order at once, stored in the settings…
        QCOMPARE(titols(m_barra->grups()), grups);
        QList<GrupPantalles> g = m_barra->grups();
        // The titles were just found equal to `grups`, so an index taken from the expected list is
        // also right in the sidebar's own.
        QCOMPARE(ids({g.at(grups.indexOf(QStringLiteral("Mercats")))}), mercats);
        QVERIFY(QSettings().contains(OrdreMenu::clau));
        // A second OrdreMenu starts from the settings alone, so equality shows that the stored
        // text reads back to the same order, not just that the key exists.
        OrdreMenu llegit;
        QCOMPARE(llegit.ordre(), m_ordre->ordre());
        // Polled because the widgets may be rebuilt a little after grups() already gives the new
        // order.
        QTRY_VERIFY(m_barra->capGrup(QStringLiteral("Recerca")));
        // …and on the stand-in, which gives it back.
        QTRY_COMPARE(desades().size(), 1);
        // Waits for the request to finish. The value is itself an optional order, hence the check
        // of ok() before it is unwrapped.
        const auto r = espera(m_api->carregaOrdreMenu());
        QVERIFY(r.ok());
        QCOMPARE(*r.valor, m_ordre->ordre());
        // Applies the order that came back to the screens, to show that it produces the same
        // column and is not only equal as data.
        QCOMPARE(titols(grupsOrdenats(*r.valor)), grups);
    }

    // Follows the insertion line during a drag that never drops. A line is a piece plus a flag:
    // true draws above the piece, false below it.
    void liniaDeDeixa()
    {
        fesBarra(tema("#ffffff"), false);
        QWidget *cripto = m_barra->fila(QStringLiteral("cripto"));
        QMimeData dades;
        dades.setText(BarraLateralView::textPeca(PecaMenu::entrada(QStringLiteral("fons"))));
        m_barra->setArrossegant(PecaMenu::entrada(QStringLiteral("fons")));
        // For "cripto", y 2 has to give {cripto, true} and height() - 2 {cripto, false}. No drop
        // is sent, so the line is still there to be read.
        for (const bool dalt : {true, false}) {
            const QPoint p(10, dalt ? 2 : cripto->height() - 2);
            QDragEnterEvent e(p, Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(cripto, &e);
            QDragMoveEvent m(p, Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(cripto, &m);
            QCOMPARE(m_barra->linia(), (LiniaMenu{PecaMenu::entrada(QStringLiteral("cripto")), dalt}));
        }
        // Leaving without a drop must take the line away, or it would stay drawn after the drag
        // has gone elsewhere.
        QDragLeaveEvent surt;
        QApplication::sendEvent(cripto, &surt);
        QVERIFY(!m_barra->linia());
        // A group over any row of another group: the line under that group's
        // last row.
        m_barra->setArrossegant(PecaMenu::grup(QStringLiteral("Recerca")));
        dades.setText(BarraLateralView::textPeca(PecaMenu::grup(QStringLiteral("Recerca"))));
        QDragEnterEvent e(QPoint(10, 2), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cripto, &e);
        QDragMoveEvent m(QPoint(10, 2), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cripto, &m);
        // "cripto" belongs to "Mercats", whose last row is "setmana", so the line goes under
        // "setmana" although the pointer is at the top of "cripto". This matches where a dropped
        // group lands.
        QCOMPARE(m_barra->linia(), (LiniaMenu{PecaMenu::entrada(QStringLiteral("setmana")), false}));
        // Ends the second drag as well, so that it does not stay open when the sidebar is
        // destroyed.
        QApplication::sendEvent(cripto, &surt);
    }

    // Drags that must leave the order alone, in two kinds: those refused at the enter, and those
    // accepted whose drop then does nothing. `acceptada` tells them apart.
    void deixesSenseCanvi_data()
    {
        QTest::addColumn<QString>("arrossegant"); // "" none, "g:…" or "e:…"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sobre");
        QTest::addColumn<bool>("acceptada");
        // The text carries the prefix "quorvel-menu:", then "e:" and a screen id or "g:" and a
        // group title. Here the piece is over its own row, which is refused.
        QTest::newRow("sobre si mateixa") << "e:fons" << "quorvel-menu:e:fons" << "e:fons" << false;
        QTest::newRow("fila fixa") << "e:fons" << "quorvel-menu:e:fons" << "e:inici" << false;
        QTest::newRow("grup fix") << "e:fons" << "quorvel-menu:e:fons" << "e:configuracio" << false;
        // Text from elsewhere has no such prefix and no piece was recorded as dragged, so the row
        // must refuse it.
        QTest::newRow("text d'una altra aplicació") << "" << "hola" << "e:cripto" << false;
        // The text names "gurus" while the sidebar recorded "fons". The enter is accepted, but the
        // mismatch makes the drop do nothing.
        QTest::newRow("peça antiga") << "e:fons" << "quorvel-menu:e:gurus" << "e:cripto" << true;
        // A group over one of its own rows is accepted, yet it has nowhere new to go.
        QTest::newRow("grup sobre una fila seva") << "g:Recerca" << "quorvel-menu:g:Recerca" << "e:gurus" << true;
    }
    // Sends the drag by hand rather than with deixaSobre(), because it has to look at the enter's
    // acceptance and go on differently for each answer.
    void deixesSenseCanvi()
    {
        QFETCH(QString, arrossegant);
        QFETCH(QString, text);
        QFETCH(QString, sobre);
        QFETCH(bool, acceptada);
        fesBarra(tema("#131722"), false);
        // An empty value leaves the sidebar with no dragged piece, as when the drag began in
        // another application.
        if (!arrossegant.isEmpty())
            m_barra->setArrossegant(arrossegant.startsWith(QLatin1String("g:"))
                    ? PecaMenu::grup(arrossegant.mid(2))
                    : PecaMenu::entrada(arrossegant.mid(2)));
        // All the targets in the table are rows, so the "e:" is simply cut off.
        QWidget *w = m_barra->fila(sobre.mid(2));
        QVERIFY(w);
        QMimeData dades;
        dades.setText(text);
        QDragEnterEvent entra(QPoint(10, 2), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &entra);
        QCOMPARE(entra.isAccepted(), acceptada);
        // A platform sends a drop only where the enter was accepted; a refused drag just goes
        // away, so that branch sends a leave.
        if (acceptada) {
            QDropEvent deixa(QPointF(10, 2), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &deixa);
            QVERIFY(deixa.isAccepted());
        } else {
            QDragLeaveEvent surt;
            QApplication::sendEvent(w, &surt);
        }
        QCoreApplication::processEvents();
        // Absence cannot be polled for. The short wait gives a save sent by mistake time to reach
        // the log before the checks below.
        QTest::qWait(50);
        QVERIFY(!m_ordre->ordre());
        QVERIFY(!QSettings().contains(OrdreMenu::clau));
        QVERIFY(desades().isEmpty());
        // Fixed pieces offer no context menu at all; others do.
        QCOMPARE(w->acceptDrops(), sobre != QLatin1String("e:inici") && sobre != QLatin1String("e:configuracio"));
    }

    // Makes an order with one drop, resets it from the context menu and checks that the reset
    // reaches the sidebar, the order store and the server.
    void restableixOrdre()
    {
        fesBarra(tema("#131722"), true); // the rows of a collapsed column drag too
        // The caller owns the returned menu, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(m_barra->menuContext(m_barra.get()));
        QAction *a = menu->findChild<QAction *>(QStringLiteral("restableix"));
        QVERIFY(a);
        // With no order stored there is nothing to reset, so the action is there but disabled.
        QVERIFY(!a->isEnabled());

        QWidget *fons = m_barra->fila(QStringLiteral("fons"));
        m_barra->setArrossegant(PecaMenu::entrada(QStringLiteral("fons")));
        deixaSobre(m_barra->fila(QStringLiteral("avui")), BarraLateralView::textPeca(PecaMenu::entrada(QStringLiteral("fons"))), 2);
        Q_UNUSED(fons);
        QVERIFY(m_ordre->ordre());
        QTRY_COMPARE(desades().size(), 1);

        // Whether the action is enabled is checked on a freshly made menu. reset() deletes the old
        // one together with its action, so `a` has to be looked up again before it is used.
        menu.reset(m_barra->menuContext(m_barra.get()));
        a = menu->findChild<QAction *>(QStringLiteral("restableix"));
        QVERIFY(a->isEnabled());
        a->trigger();
        // Resetting empties the stored order instead of saving a copy of the default one, and the
        // groups are again those of grupsPantalles().
        QVERIFY(!m_ordre->ordre());
        QCOMPARE(m_barra->grups(), grupsPantalles());
        // The first save is the drop, the second the reset; the last entry of the log is therefore
        // the reset's body.
        QTRY_COMPARE(desades().size(), 2);
        const QJsonObject cos = QJsonDocument::fromJson(desades().last().cos).object();
        // The reset is sent by leaving the key out, not as an empty list.
        QVERIFY(!cos.contains(QStringLiteral("ordre")));
        const auto r = espera(m_api->carregaOrdreMenu());
        QVERIFY(r.ok());
        // The request succeeds and its value is an empty optional: the server no longer holds an
        // order, which is different from a failed load.
        QVERIFY(!*r.valor);
    }

    // ---- the column ----

    void plegaIDesplega()
    {
        // Starts expanded, folds and unfolds again. The lookups return null for parts that the
        // current state does not show, which is what the checks for logo, headers and theme
        // buttons rely on.
        fesBarra(tema("#131722"), false);
        QVERIFY(m_barra->logo());
        QVERIFY(m_barra->capGrup(QStringLiteral("Cartera")));
        QVERIFY(m_barra->capGrup(QStringLiteral("Mercats")));
        // A group of one screen titled like the group shows a gap.
        QVERIFY(!m_barra->capGrup(QStringLiteral("Avui")));
        QVERIFY(m_barra->botoTema(QStringLiteral("clar")));
        auto *novetats = qobject_cast<QToolButton *>(m_barra->botoNovetats());
        QCOMPARE(novetats->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // text() gives the label as written, with the macOS glyphs; what is shown to the user goes
        // through teclesNatives() and is checked in etiquetaAmbTeclesNatives().
        QCOMPARE(m_barra->botoPlega()->findChild<EtiquetaRapida *>()->text(), QStringLiteral("Amaga el menú (⌃⌘S)"));

        QTest::mouseClick(m_barra->botoPlega(), Qt::LeftButton);
        // The click only reports through onPlega; the sidebar does not fold itself, so the next
        // line does it as the owner of the callback would.
        QCOMPARE(m_plegades, 1);
        m_barra->setPlegada(true);
        // Lets the column finish rebuilding before its parts are looked up.
        QCoreApplication::processEvents();
        QVERIFY(!m_barra->logo());
        QVERIFY(!m_barra->capGrup(QStringLiteral("Cartera")));
        QVERIFY(!m_barra->botoTema(QStringLiteral("clar")));
        // Looked up again because the rebuild may have replaced the button found earlier.
        novetats = qobject_cast<QToolButton *>(m_barra->botoNovetats());
        QCOMPARE(novetats->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(m_barra->botoPlega()->findChild<EtiquetaRapida *>()->text(), QStringLiteral("Mostra el menú (⌃⌘S)"));
        // Rows stay, with their title as hover label.
        QWidget *fila = m_barra->fila(QStringLiteral("cartera"));
        QVERIFY(fila);
        // Folded, the label carries the title, as the row has no room for it; unfolded it carries
        // only the shortcut, as etiquetesDeFiles() checks.
        QCOMPARE(fila->findChild<EtiquetaRapida *>()->text(), QStringLiteral("Gestió de carteres"));

        m_barra->setPlegada(false);
        QCoreApplication::processEvents();
        QVERIFY(m_barra->logo());
        QVERIFY(m_barra->capGrup(QStringLiteral("Cartera")));
        // The product name until the stand-in's logo picture arrives, then the picture.
        QVERIFY(m_barra->logo()->text() == QStringLiteral("Quorvel") || !m_barra->logo()->pixmap().isNull());
    }

    // In the expanded column a row's label is just its shortcut, for example "⌘1" for the key "1".
    // A screen without a shortcut has an empty text, which never shows a label.
    void etiquetesDeFiles()
    {
        fesBarra(tema("#131722"), false);
        for (const auto &g : grupsPantalles())
            for (const auto &p : g.pantalles) {
                const auto tecla = drecera(p.id);
                QCOMPARE(m_barra->fila(p.id)->findChild<EtiquetaRapida *>()->text(),
                    tecla ? QStringLiteral("⌘") + *tecla : QString());
            }
    }

    // At the demo's window height the list does not fit: a bar shows it,
    // a screen chosen elsewhere (keyboard, menu) is scrolled into view, and
    // a rebuild keeps the list where it was.
    void llistaDesplacable()
    {
        fesBarra(tema("#131722"), false);
        m_barra->resize(216, 800);
        QCoreApplication::processEvents();
        // Good only until the next rebuild. It is used up to the theme change; after that the list
        // is asked for again.
        QScrollArea *llista = m_barra->llistaGrups();
        QScrollBar *barra = llista->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        QVERIFY(barra->isVisible());
        // The list is rebuilt with the column: asked for afresh each time.
        const auto visible = [&](const QString &id) {
            // Maps the row into the viewport and wants it wholly inside, so a row cut off at the
            // edge counts as not visible.
            QWidget *vista = m_barra->llistaGrups()->viewport();
            QWidget *f = m_barra->fila(id);
            const QRect r(f->mapTo(vista, QPoint(0, 0)), f->size());
            return vista->rect().contains(r);
        };
        QVERIFY(visible(QStringLiteral("inici")));
        // Makes sure the last screen really starts out of view; otherwise the scrolling below
        // would prove nothing.
        QVERIFY(!visible(QStringLiteral("configuracio")));

        m_barra->setSeleccio(QStringLiteral("configuracio"));
        QVERIFY(visible(QStringLiteral("configuracio")));
        // The scroll position to find again after the rebuild; being above zero, it cannot be
        // mistaken for a list that went back to the top.
        const int baix = barra->value();
        QVERIFY(baix > 0);

        m_barra->setTema(tema("#ffffff"));
        // Polled, since the new list can only take the old position once it has been laid out and
        // its bar has a range.
        QTRY_VERIFY(m_barra->llistaGrups()->verticalScrollBar()->value() == baix);
        QVERIFY(visible(QStringLiteral("configuracio")));

        // The same in the other direction: choosing a screen above the view must scroll back up.
        m_barra->setSeleccio(QStringLiteral("inici"));
        QVERIFY(visible(QStringLiteral("inici")));
        QVERIFY(m_barra->llistaGrups()->verticalScrollBar()->value() < baix);
    }

    // A row's hover fill follows where the pointer is: after the list
    // scrolls, or a drop lands, under a pointer that did not move, the row
    // left behind loses it and the row now under the pointer has it.
    void sotaSegueixElPunter_data()
    {
        QTest::addColumn<bool>("desplaca"); // true: a scroll; false: a drop on another row
        QTest::newRow("scroll") << true;
        QTest::newRow("drop") << false;
    }
    void sotaSegueixElPunter()
    {
        QFETCH(bool, desplaca);
        fesBarra(tema("#131722"), false);
        // Low enough for the list to have a scroll range, which the scroll row of the table needs.
        m_barra->resize(216, 500);
        QCoreApplication::processEvents();
        QWidget *abans = m_barra->fila(QStringLiteral("fons"));
        QVERIFY(abans);
        // Moves the real cursor as well as sending the enter: the sidebar has to work out later
        // from the cursor's position which row is under it. The "sota" property is the hover mark
        // being checked.
        QCursor::setPos(abans->mapToGlobal(abans->rect().center()));
        QCoreApplication::processEvents();
        entra(abans);
        QVERIFY(abans->property("sota").toBool());

        QWidget *sota = nullptr;
        if (desplaca) {
            QScrollBar *barra = m_barra->llistaGrups()->verticalScrollBar();
            QVERIFY(barra->maximum() > 0);
            // The content moves while the pointer stays still, and the case sends no enter or
            // leave, so the sidebar has to update the hover by itself.
            barra->setValue(barra->maximum());
        } else {
            // The pointer went to another row while a drag ran, and the drop
            // lands there without changing the order.
            sota = m_barra->fila(QStringLiteral("cripto"));
            QVERIFY(sota);
            QCursor::setPos(sota->mapToGlobal(QPoint(10, 2)));
            QCoreApplication::processEvents();
            m_barra->setArrossegant(PecaMenu::entrada(QStringLiteral("fons")));
            QMimeData dades;
            // The text does not match the recorded "fons", so the drop is accepted but leaves the
            // order alone, and only the hover is being tested.
            dades.setText(QStringLiteral("quorvel-menu:e:gurus"));
            QDropEvent deixa(QPointF(10, 2), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
            QDragEnterEvent entraDrag(QPoint(10, 2), Qt::MoveAction, &dades, Qt::LeftButton, Qt::NoModifier);
            // The enter is sent before the drop, although the drop event was built first; without
            // an accepted enter the drop would not be delivered.
            QApplication::sendEvent(sota, &entraDrag);
            QVERIFY(entraDrag.isAccepted());
            QApplication::sendEvent(sota, &deixa);
            QVERIFY(deixa.isAccepted());
        }
        QCoreApplication::processEvents();
        const QPoint punter = QCursor::pos();
        // Confirms that the pointer is outside the old row, as otherwise the next check would
        // expect the wrong thing.
        QVERIFY(!abans->rect().contains(abans->mapFromGlobal(punter)));
        QVERIFY(!abans->property("sota").toBool());
        // Compares each row's mark with the pointer's real place, so both a leftover hover and a
        // missing one fail, with the screen's id in the message.
        for (const auto &g : m_barra->grups())
            for (const auto &p : g.pantalles) {
                QWidget *f = m_barra->fila(p.id);
                const bool dins = f->isVisible() && f->rect().contains(f->mapFromGlobal(punter));
                QVERIFY2(f->property("sota").toBool() == dins, qPrintable(p.id));
                // Reused to note that some row is under the pointer; after a scroll it stays null
                // if none is.
                if (dins)
                    sota = f;
            }
        // The drop's target row is under the pointer; a scroll may leave a
        // header or a gap there.
        QVERIFY(desplaca || sota);
        // Later cases start with the pointer away from the column.
        QCursor::setPos(m_barra->mapToGlobal(QPoint(-1000, -1000)));
        QCoreApplication::processEvents();
    }

    // Hover labels write a shortcut as this platform does: the keys of the
    // menus (Cmd is Ctrl here, Ctrl is Meta), never macOS glyphs.
    void teclesNatives_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("esperat");
        // The expected texts come from Qt's own native form of the keys, so the table holds
        // whatever the language and desktop.
        const auto nativa = [](const QKeySequence &k) { return k.toString(QKeySequence::NativeText); };
        QTest::newRow("fila") << "⌘1" << nativa(OrdresQuorvel::tecla(QStringLiteral("1")));
        QTest::newRow("coma") << "⌘," << nativa(OrdresQuorvel::tecla(QStringLiteral(",")));
        // ⌃ corresponds to Meta and ⌘ to Ctrl, so "⌃⌘S" is written here as Meta+Ctrl+S. The words
        // and the brackets around the keys stay as they are.
        QTest::newRow("menú")
            << "Amaga el menú (⌃⌘S)"
            << QStringLiteral("Amaga el menú (%1)").arg(nativa(QKeySequence(QStringLiteral("Meta+Ctrl+S"))));
        QTest::newRow("refés")
            << "Refés (⇧⌘Z)"
            << QStringLiteral("Refés (%1)").arg(nativa(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
        QTest::newRow("sense tecla") << "Cartera"
                                     << "Cartera";
        // A ⌘ followed by a space has no key after it, so it is not a shortcut and the text comes
        // back unchanged.
        QTest::newRow("signe sol") << "⌘ sol"
                                   << "⌘ sol";
    }
    void teclesNatives()
    {
        QFETCH(QString, text);
        QFETCH(QString, esperat);
        QCOMPARE(EtiquetaRapida::teclesNatives(text), esperat);
    }

    // Checks that the conversion of teclesNatives() is really used by a label on screen and by the
    // row's accessible name.
    void etiquetaAmbTeclesNatives()
    {
        fesBarra(tema("#131722"), false);
        QWidget *fila = m_barra->fila(QStringLiteral("cartera"));
        auto *e = fila->findChild<EtiquetaRapida *>();
        entra(fila);
        QTRY_VERIFY(e->visible());
        // Dereferenced without a check, so "cartera" has to keep a shortcut for this case to work.
        const QString esperat
            = OrdresQuorvel::tecla(*drecera(QStringLiteral("cartera"))).toString(QKeySequence::NativeText);
        QCOMPARE(e->etiqueta()->text(), esperat);
        QCOMPARE(fila->accessibleName(), esperat);
        auto *plega = m_barra->botoPlega()->findChild<EtiquetaRapida *>();
        // The two code points are ⌘ and ⌃, neither of which may be left in the text shown on the
        // fold button.
        QVERIFY(!plega->textMostrat().contains(QChar(0x2318)));
        QVERIFY(!plega->textMostrat().contains(QChar(0x2303)));
    }

    // A hover label lives on the window but goes with its widget: rebuilds
    // of the column (theme, fold) leave no label behind.
    void etiquetesAmbLaFila()
    {
        fesBarra(tema("#131722"), false);
        const auto etiquetes = [&] {
            // Widgets released with deleteLater() live on until this event is handled, and
            // ordinary event processing may not do it here; without this line they would still be
            // counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return m_barra->window()->findChildren<QLabel *>(QStringLiteral("etiquetaRapida")).size();
        };
        // Rows with a shortcut: a label expanded and collapsed.
        QStringList ids;
        for (const auto &g : grupsPantalles())
            for (const auto &p : g.pantalles)
                if (drecera(p.id) && ids.size() < 3)
                    ids << p.id;
        // Fewer than three screens with a shortcut would make the counts below wrong, so it is
        // checked first.
        QCOMPARE(ids.size(), 3);
        // Round 0 folds the column, round 1 changes to the light theme while folded, and round 2
        // unfolds it, so labels are tried in both states and across both kinds of rebuild.
        for (int i = 0; i < 3; ++i) {
            for (const QString &id : ids) {
                // Looked up in each round, since the rebuild at the end of the previous one
                // replaced the rows.
                QWidget *fila = m_barra->fila(id);
                entra(fila);
                QTRY_VERIFY(fila->findChild<EtiquetaRapida *>()->visible());
                surt(fila);
            }
            // The pointer has left all three rows, so the labels are hidden, but they still exist
            // on the window until their rows go.
            QCOMPARE(etiquetes(), 3);
            if (i % 2)
                m_barra->setTema(tema(i % 4 == 1 ? "#ffffff" : "#131722"));
            else
                m_barra->setPlegada(!m_barra->plegada());
            // The rows went with the rebuild, and their labels must go with them even though the
            // window is their parent.
            QCOMPARE(etiquetes(), 0);
        }
    }

    // Each click must reach its own callback exactly once and with the right argument, which the
    // recorders show by exact comparison.
    void triaIBotons()
    {
        fesBarra(tema("#FFFFFF"), false);
        QTest::mouseClick(m_barra->fila(QStringLiteral("cripto")), Qt::LeftButton);
        QCOMPARE(m_triats, QStringList{QStringLiteral("cripto")});
        QTest::mouseClick(m_barra->botoNovetats(), Qt::LeftButton);
        QTest::mouseClick(m_barra->botoSuggeriment(), Qt::LeftButton);
        QTest::mouseClick(m_barra->botoTema(QStringLiteral("sepia")), Qt::LeftButton);
        QCOMPARE(m_novetats, 1);
        QCOMPARE(m_suggeriments, 1);
        // The sidebar only asks for the theme; nobody applies it here, so the light one stays
        // marked in the checks below.
        QCOMPARE(m_temes, QStringList{QStringLiteral("sepia")});
        // A background written in capitals still marks "Clar" active.
        QVERIFY(m_barra->botoTema(QStringLiteral("clar"))->property("actiu").toBool());
        QVERIFY(!m_barra->botoTema(QStringLiteral("fosc"))->property("actiu").toBool());
    }

    void temaActual_data()
    {
        QTest::addColumn<QString>("fons");
        QTest::addColumn<QString>("clau");
        QTest::newRow("clar") << "#FFFFFF" << "clar";
        QTest::newRow("fosc") << "#131722" << "fosc";
        QTest::newRow("sepia") << "#E8E2D5" << "sepia";
        // A background that is none of the known themes gives an empty optional, written as an
        // empty key in this table.
        QTest::newRow("altre") << "#101010" << "";
    }
    void temaActual()
    {
        QFETCH(QString, fons);
        QFETCH(QString, clau);
        QCOMPARE(BarraLateralView::temaActual(fons).value_or(QString()), clau);
    }


    // Pictures of the column for the documentation, only when asked for
    // with QUORVEL_CAPTURES (a folder).
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        // Each theme gives three pictures: expanded, folded, and expanded but scrolled to the end.
        // Each call of fesBarra() replaces the sidebar of the picture before.
        for (const auto &[nom, fons] : {std::pair{"clar", "#ffffff"}, std::pair{"fosc", "#131722"}}) {
            for (const bool plegada : {false, true}) {
                fesBarra(tema(fons), plegada);
                m_barra->resize(plegada ? 72 : 216, 980);
                QCoreApplication::processEvents();
                // save() returns false if the folder does not exist or cannot be written, so a
                // wrong path fails the case instead of passing without pictures. A name comes out
                // as barra-clar-plegada.png.
                QVERIFY(m_barra->grab().save(carpeta + QStringLiteral("/barra-%1-%2.png")
                        .arg(QString::fromLatin1(nom), plegada ? QStringLiteral("plegada") : QStringLiteral("oberta"))));
            }
            // At the demo's window height, scrolled to the last screen.
            fesBarra(tema(fons), false);
            m_barra->resize(216, 800);
            QCoreApplication::processEvents();
            // Choosing the last screen is what scrolls the list, as llistaDesplacable() checks.
            m_barra->setSeleccio(QStringLiteral("configuracio"));
            QCoreApplication::processEvents();
            QVERIFY(m_barra->grab().save(
                carpeta + QStringLiteral("/barra-%1-desplacada.png").arg(QString::fromLatin1(nom))));
        }
    }

    // Needs no sidebar, as the function is static. The flag picks the picture: true gives the
    // "clar" file and false the "fosc" one, both under the server's base address.
    void urlLogo()
    {
        const QUrl base(QStringLiteral("https://127.0.0.1:8443/"));
        QCOMPARE(BarraLateralView::urlLogo(base, true), QStringLiteral("https://127.0.0.1:8443/static/logo/quorvel-clar.png"));
        QCOMPARE(BarraLateralView::urlLogo(base, false), QStringLiteral("https://127.0.0.1:8443/static/logo/quorvel-fosc.png"));
    }
};

// Makes the QApplication that widgets need and runs the private slots. The .moc file is included
// afterwards because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestBarraLateral)
#include "tst_barralateral.moc"
