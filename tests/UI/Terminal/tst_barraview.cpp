// The chart's top bar driven through its own widgets with recording
// actions: every control reaches its action, disabled and absent controls,
// the delete-all confirmation, the chart-type and snapshot menus, the alarm
// popover, the timeframe catalogue with its add row, which timeframes fit a
// width, and that an unchanged record rebuilds nothing.

#include "Comu/EsperaTasca.h"
#include "Comu/ServidorAmbAPI.h"
#include "Grafic/BarraMarcs.h"
#include "Grafic/ColorHex.h"
#include "Kit/BotoBarra.h"
#include "Kit/Entorn.h"
#include "Kit/Paleta.h"
#include "Kit/PaletaWidgets.h"
#include "Ordres/QuadreNovaAlarma.h"
#include "Temes/Tema.h"
#include "Terminal/BarraView.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

TemaAplicada temaClar()
{
    // The colour, its hex text and the light flag are separate fields, and all three are set
    // together so that they agree.
    TemaAplicada t = TemaAplicada::defecte();
    t.fons = QColor(QStringLiteral("#ffffff"));
    t.fonsHex = QStringLiteral("#ffffff");
    t.fonsClar = true;
    return t;
}

// The starting record of nearly every test, which then changes the fields it is about. The current
// 1h is pinned to the bar, the pinned list is deliberately out of order of length, and 7m is the
// user's own timeframe but not pinned.
DadesBarra dades()
{
    DadesBarra d;
    d.marc = QStringLiteral("1h");
    d.simbol = QStringLiteral("BINANCEF:BTCUSDT");
    d.barra = {QStringLiteral("1h"), QStringLiteral("15m"), QStringLiteral("1D")};
    d.propis = {QStringLiteral("7m")};
    d.potDesfer = true;
    d.potRefer = true;
    d.hiHaFigures = true;
    d.decimals = 2;
    return d;
}

} // namespace

// Each action of the bar appends a tagged text to m_fet, so comparing the whole list shows both
// that the right action ran with the right value and that no other one did. fes() builds the bar
// from a record; later calls to setDades() act as the owner sending a new one.
class TestBarraView : public QObject {
    Q_OBJECT

    QStringList m_fet;
    // Read by the preuActual action when the bar asks for it, so a test can change or empty it
    // before opening the alarm popover.
    std::optional<double> m_preu = 64123.456;
    // The answer callback of the last request to add a timeframe. Holding it lets a test act
    // between the request and the answer, and then accept or refuse.
    std::function<void(bool)> m_fetAfegeix;
    std::unique_ptr<BarraView> m_b;

    // With totes false the snapshot, replay and two menu actions stay empty, and the bar is
    // expected to leave out their controls.
    AccionsBarra accions(bool totes = true)
    {
        AccionsBarra a;
        // The inner function outlives this call, so it takes the tag by copy; a reference to t
        // would be left dangling.
        const auto anota = [this](const QString &t) { return [this, t] { m_fet.append(t); }; };
        a.onSelectMarc = [this](const QString &c) { m_fet.append(QStringLiteral("marc:") + c); };
        a.onFavorit = [this](const QString &c) { m_fet.append(QStringLiteral("favorit:") + c); };
        a.onAfegeixMarc = [this](const QString &c, std::function<void(bool)> fet) {
            m_fet.append(QStringLiteral("afegeix:") + c);
            m_fetAfegeix = std::move(fet);
        };
        a.onTreuMarc = [this](const QString &c) { m_fet.append(QStringLiteral("treu:") + c); };
        a.onCerca = anota(QStringLiteral("cerca"));
        a.onDesfes = anota(QStringLiteral("desfes"));
        a.onRefes = anota(QStringLiteral("refes"));
        a.onEsborraTot = anota(QStringLiteral("esborraTot"));
        a.preuActual = [this] { return m_preu; };
        a.onNovaAlarma = [this](double p, const QString &n) {
            // arg() writes a double with six significant digits, enough for 65000.5. A test with a
            // longer price would find it rounded in the record.
            m_fet.append(QStringLiteral("alarma:%1:%2").arg(p).arg(n));
        };
        a.onAjustos = anota(QStringLiteral("ajustos"));
        a.onTipusGrafic = [this](TipusGrafic t) { m_fet.append(QStringLiteral("tipus:") + rawValue(t)); };
        // The flag is written as 1 or 0, so the expected texts are "llista:1" and "llista:0".
        a.onMostraLlista = [this](bool b) { m_fet.append(QStringLiteral("llista:%1").arg(b)); };
        a.onCalaixObert = [this](bool b) { m_fet.append(QStringLiteral("calaix:%1").arg(b)); };
        if (totes) {
            a.onFoto = [this](AccioFoto f) {
                m_fet.append(
                    f == AccioFoto::copia ? QStringLiteral("foto:copia") : QStringLiteral("foto:desa"));
            };
            a.onReplay = anota(QStringLiteral("replay"));
            a.onMenu = anota(QStringLiteral("menu"));
            a.onAmagaMenu = anota(QStringLiteral("amagaMenu"));
        }
        return a;
    }

    // The record is set before the bar is sized and shown, so its first layout already has the
    // timeframes. A failed check here returns from the helper alone, and the calling test goes on.
    void fes(const DadesBarra &d = dades(), bool totes = true, int ample = 1400)
    {
        m_b = std::make_unique<BarraView>(accions(totes));
        m_b->setDades(d);
        m_b->resize(ample, BarraView::alcada);
        m_b->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_b.get()));
    }
    static void clica(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    QStringList mostrats() const
    {
        QStringList r;
        // Each timeframe button carries its code in the "codi" property. Its label can be shorter,
        // as with "1D" shown as "D", so the tests compare codes.
        for (BotoBarra *b : m_b->botonsMarc())
            r.append(b->property("codi").toString());
        return r;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test uses one object for all the functions and rows, so what an earlier one recorded
        // would otherwise carry over.
        m_fet.clear();
        m_preu = 64123.456;
        m_fetAfegeix = nullptr;
    }
    // The bar's actions hold a pointer to this object, and the bar is dropped after each row so
    // none of its widgets stay on to the next.
    void cleanup() { m_b.reset(); }

    // ---- the button ----

    void boto_data()
    {
        QTest::addColumn<bool>("clar");
        QTest::addColumn<bool>("actiu");
        QTest::addColumn<bool>("sobre");
        // The label is expected in full ink when the button is active or under the pointer, and in
        // the faint colour otherwise.
        QTest::addColumn<bool>("fort");
        QTest::newRow("fosc, en repòs") << false << false << false << false;
        QTest::newRow("fosc, actiu") << false << true << false << true;
        QTest::newRow("fosc, sota el punter") << false << false << true << true;
        QTest::newRow("clar, en repòs") << true << false << false << false;
        QTest::newRow("clar, actiu i sota") << true << true << true << true;
    }
    void boto()
    {
        QFETCH(bool, clar);
        QFETCH(bool, actiu);
        QFETCH(bool, sobre);
        QFETCH(bool, fort);
        BotoBarra b(clar ? temaClar() : TemaAplicada::defecte(), actiu, false, QString(), {},
            BotoBarra::etiquetaText(QStringLiteral("D")));
        b.show();
        if (sobre) {
            // The enter event is sent straight to the button, so the result does not depend on
            // where the real pointer is.
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&b, &e);
        }
        QCOMPARE(b.colorEtiqueta(), fort ? ColorsCrom::tinta(clar) : ColorsCrom::tenue(clar));
        // The label follows the state.
        QCOMPARE(b.etiqueta()->palette().color(QPalette::WindowText), b.colorEtiqueta());
        // One letter keeps the square; a longer label makes it grow.
        QCOMPARE(b.sizeHint(), QSize(30, 30));
        BotoBarra llarg(TemaAplicada::defecte(), false, false, QString(), {},
            BotoBarra::etiquetaText(QStringLiteral("Posicions")));
        QVERIFY(llarg.sizeHint().width() > 30);
        // The help text passed was empty, so there is neither a quick label nor an accessible
        // name. botoDesactivat() checks the opposite case.
        QCOMPARE(b.etiquetaRapida(), nullptr);
        QVERIFY(b.accessibleName().isEmpty());
    }

    void botoDesactivat()
    {
        int clics = 0;
        BotoBarra b(
            TemaAplicada::defecte(), false, true, QStringLiteral("Refés (⇧⌘Z)"), [&clics] { ++clics; },
            BotoBarra::etiquetaIcona(QStringLiteral("arrow.uturn.forward")));
        b.resize(30, 30);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        clica(&b);
        QCOMPARE(clics, 0);
        auto *efecte = qobject_cast<QGraphicsOpacityEffect *>(b.graphicsEffect());
        QVERIFY(efecte);
        // The disabled state is seen as a 0.3 opacity effect on the button. Enabling it again must
        // remove the effect altogether, not just raise the opacity.
        QCOMPARE(efecte->opacity(), 0.3);
        // Its tooltip and hover are still there.
        QVERIFY(b.etiquetaRapida());
        QVERIFY(!b.accessibleName().isEmpty());
        b.setDesactivat(false);
        clica(&b);
        QCOMPARE(clics, 1);
        QVERIFY(!b.graphicsEffect());
    }

    // ---- every control reaches the terminal ----

    void controls_data()
    {
        // The name of the widget to look for, and below it the exact entry expected in the record.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("fet");
        QTest::newRow("menú") << "menu"
                              << "menu";
        QTest::newRow("desfés") << "desfes"
                                << "desfes";
        QTest::newRow("refés") << "refes"
                               << "refes";
        QTest::newRow("repetició") << "replay"
                                   << "replay";
        QTest::newRow("ajustos") << "ajustos"
                                 << "ajustos";
        QTest::newRow("amaga el menú") << "amagaMenu"
                                       << "amagaMenu";
        // The two toggles send the state they ask for, not the present one. estats() has the other
        // case: with the list hidden, a click sends 1.
        QTest::newRow("llista") << "llista"
                                << "llista:0";
        QTest::newRow("calaix") << "calaix"
                                << "calaix:0";
        QTest::newRow("marc") << "marc:15m"
                              << "marc:15m";
        QTest::newRow("símbol") << "botoSimbol"
                                << "cerca";
    }
    void controls()
    {
        QFETCH(QString, control);
        QFETCH(QString, fet);
        fes();
        // Searched as QAbstractButton and by object name, so the same lookup serves the bar's own
        // buttons and the symbol button.
        auto *w = m_b->findChild<QAbstractButton *>(control);
        QVERIFY2(w, qPrintable(control));
        clica(w);
        QCOMPARE(m_fet, QStringList{fet});
    }

    void dreceraCerca()
    {
        fes();
        // A keyboard shortcut needs its window to be the active one. Qt's ControlModifier is the
        // Command key on macOS.
        m_b->activateWindow();
        QTest::keyClick(m_b.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(m_fet, QStringList{QStringLiteral("cerca")});
    }

    void senseAccions()
    {
        // No snapshot, replay or menus: their controls are not there.
        fes(dades(), false);
        for (const char *nom : {"foto", "replay", "menu", "amagaMenu"})
            QVERIFY2(!m_b->boto(QLatin1String(nom)), nom);
        QVERIFY(m_b->boto(QStringLiteral("ajustos")));
    }

    void simbol_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("curt");
        // The market before the colon is dropped from the label; a symbol without a colon is shown
        // whole, and an empty one hides the button.
        QTest::newRow("amb mercat") << "BINANCEF:BTCUSDT"
                                    << "BTCUSDT";
        QTest::newRow("sol") << "AAPL"
                             << "AAPL";
        QTest::newRow("buit") << ""
                              << "";
    }
    void simbol()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, curt);
        DadesBarra d = dades();
        d.simbol = simbol;
        fes(d);
        QCOMPARE(m_b->botoSimbol()->text(), curt);
        QCOMPARE(m_b->botoSimbol()->isVisible(), !simbol.isEmpty());
    }

    void estats()
    {
        DadesBarra d = dades();
        d.potDesfer = false;
        d.replayActiu = true;
        d.calaixObert = true;
        d.mostraLlista = true;
        fes(d);
        QVERIFY(m_b->boto(QStringLiteral("desfes"))->desactivat());
        QVERIFY(m_b->boto(QStringLiteral("replay"))->actiu());
        QVERIFY(m_b->boto(QStringLiteral("calaix"))->actiu());
        QCOMPARE(
            m_b->boto(QStringLiteral("calaix"))->ajuda(), QStringLiteral("Amaga el calaix de posicions"));
        // The list button is never shown as on.
        QVERIFY(!m_b->boto(QStringLiteral("llista"))->actiu());
        QCOMPARE(m_b->boto(QStringLiteral("llista"))->ajuda(), QStringLiteral("Amaga la llista"));
        d.calaixObert = false;
        d.mostraLlista = false;
        // The same bar takes the new record, which checks that states and help texts are updated
        // on existing buttons, not just set when they are built.
        m_b->setDades(d);
        QVERIFY(!m_b->boto(QStringLiteral("calaix"))->actiu());
        QCOMPARE(
            m_b->boto(QStringLiteral("calaix"))->ajuda(), QStringLiteral("Mostra el calaix de posicions"));
        QCOMPARE(m_b->boto(QStringLiteral("llista"))->ajuda(), QStringLiteral("Mostra la llista"));
        // Undo is disabled in this record, so this click must leave no trace: the record compared
        // below holds the list's entry alone.
        clica(m_b->boto(QStringLiteral("desfes")));
        clica(m_b->boto(QStringLiteral("llista")));
        QCOMPARE(m_fet, QStringList{QStringLiteral("llista:1")});
    }

    // ---- delete all ----

    void esborraTot_data()
    {
        // The object name of the dialog's button to press, not its visible text.
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("esborrat");
        QTest::newRow("esborra-ho tot") << "esborra" << true;
        QTest::newRow("cancel·la") << "cancella" << false;
    }
    void esborraTot()
    {
        QFETCH(QString, resposta);
        QFETCH(bool, esborrat);
        fes();
        clica(m_b->boto(QStringLiteral("esborraTot")));
        QVERIFY(m_b->confirmaEsborrar());
        QMessageBox *m = m_b->confirmacio();
        // Cancel is the default, so pressing Return in the dialog does not delete the drawings.
        // The next check makes sure that opening the dialog has deleted nothing yet.
        QCOMPARE(m->defaultButton()->objectName(), QStringLiteral("cancella"));
        QVERIFY(m_fet.isEmpty());
        m->findChild<QPushButton *>(resposta)->click();
        QTRY_VERIFY(!m_b->confirmaEsborrar());
        QCOMPARE(m_fet, esborrat ? QStringList{QStringLiteral("esborraTot")} : QStringList());
    }
    void esborraTotSenseFigures()
    {
        DadesBarra d = dades();
        d.hiHaFigures = false;
        fes(d);
        clica(m_b->boto(QStringLiteral("esborraTot")));
        // With nothing to delete the question must not even appear.
        QVERIFY(!m_b->confirmaEsborrar());
    }

    // ---- menus ----

    void menuTipus()
    {
        DadesBarra d = dades();
        d.tipusGrafic = TipusGrafic::heikin;
        fes(d);
        clica(m_b->boto(QStringLiteral("tipus")));
        QMenu *m = m_b->menuTipus();
        QVERIFY(m);
        const QList<QAction *> items = m->actions();
        QCOMPARE(items.size(), 6);
        // Heikin is the third entry, index 2, and the current type, so it alone has an icon, the
        // checkmark. Reordering the menu means changing this index and the 5 used below for area.
        for (qsizetype i = 0; i < items.size(); ++i)
            QCOMPARE(!items[i]->icon().isNull(), i == 2);
        // Choosing the current type calls the action all the same.
        items[2]->trigger();
        items[5]->trigger();
        // Items run once the menu is done with its event.
        QVERIFY(m_fet.isEmpty());
        QTRY_COMPARE(m_fet,
            (QStringList{QStringLiteral("tipus:") + rawValue(TipusGrafic::heikin),
                QStringLiteral("tipus:") + rawValue(TipusGrafic::area)}));
    }

    void menuFoto()
    {
        fes();
        clica(m_b->boto(QStringLiteral("foto")));
        QMenu *m = m_b->menuFoto();
        QVERIFY(m);
        QCOMPARE(m->actions().size(), 2);
        m->actions()[1]->trigger();
        QTRY_COMPARE(m_fet, QStringList{QStringLiteral("foto:desa")});
    }

    // The menus' icons are drawn in the ink of the theme in use, on every
    // theme the backend offers: the current chart type's checkmark and the
    // snapshot's icons stand out from the menu's background.
    void iconesMenusSegueixenElTema_data()
    {
        QTest::addColumn<Tema>("tema");
        // The backend's themes, as the terminal loads them.
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        const auto r = espera(s.api->carregaTemes());
        QVERIFY(r.valor);
        const QMap<QString, Tema> temes = r.valor->temes;
        // A single theme would not show that the icons change with it.
        QVERIFY(temes.size() >= 2);
        for (auto it = temes.cbegin(); it != temes.cend(); ++it)
            QTest::addRow("%s", qPrintable(it.key())) << *it;
    }
    void iconesMenusSegueixenElTema()
    {
        QFETCH(Tema, tema);
        DadesBarra d = dades();
        d.tema = TemaAplicada(tema.colors);
        // Puts the checkmark at index 2, where contrastIcona looks for it further down.
        d.tipusGrafic = TipusGrafic::heikin;
        // The application takes the theme's light or dark palette, as the
        // shell does on every change of theme.
        Entorn entorn;
        entorn.setTema(d.tema);
        const QPalette abans = QApplication::palette();
        // Set before fes() builds the bar, so that the menus are created under the theme's
        // palette.
        QApplication::setPalette(paletaQt(entorn.paleta()));
        // A failed check returns from the middle of the test, and the guard still puts the palette
        // back for the tests that follow.
        const auto torna = qScopeGuard([&] { QApplication::setPalette(abans); });
        fes(d);
        // The darkest or lightest ink of an icon, against the background
        // the menu paints behind its items.
        const auto contrastIcona = [](QMenu *m, QAction *a) {
            const QImage fons = m->grab().toImage();
            // Taken at the middle of the width and close to the bottom edge, away from the icons
            // at the start of the rows.
            const QColor darrere = fons.pixelColor(fons.width() / 2, fons.height() - 3);
            const QImage icona = a->icon().pixmap(14, 14).toImage();
            // 1 is the lowest contrast there can be, that of a colour with itself. An icon with no
            // solid pixel therefore stays at 1 and fails the check for 3.
            double millor = 1;
            for (int y = 0; y < icona.height(); ++y)
                for (int x = 0; x < icona.width(); ++x) {
                    const QColor c = icona.pixelColor(x, y);
                    // Skips transparent and half-transparent pixels such as smoothed edges, whose
                    // stored colour is not the one seen once blended with the background.
                    if (c.alpha() > 200)
                        millor = std::max(millor, contrast(c.name(), darrere.name()));
                }
            return millor;
        };
        clica(m_b->boto(QStringLiteral("tipus")));
        QMenu *m = m_b->menuTipus();
        QVERIFY(m);
        const double marca = contrastIcona(m, m->actions().at(2));
        QVERIFY2(marca >= 3, qPrintable(QString::number(marca)));
        m->hide();
        clica(m_b->boto(QStringLiteral("foto")));
        QMenu *f = m_b->menuFoto();
        QVERIFY(f);
        for (QAction *a : f->actions()) {
            const double c = contrastIcona(f, a);
            QVERIFY2(c >= 3, qPrintable(a->text() + QStringLiteral(": ") + QString::number(c)));
        }
        f->hide();
    }

    // ---- the alarm popover ----

    void alarmaPreuInicial_data()
    {
        QTest::addColumn<bool>("hiHaPreu");
        QTest::addColumn<int>("decimals");
        QTest::newRow("preu, 2 decimals") << true << 2;
        QTest::newRow("sense preu") << false << 2;
        QTest::newRow("0 decimals") << true << 0;
    }
    void alarmaPreuInicial()
    {
        QFETCH(bool, hiHaPreu);
        QFETCH(int, decimals);
        if (!hiHaPreu)
            m_preu.reset();
        DadesBarra d = dades();
        d.decimals = decimals;
        fes(d);
        clica(m_b->boto(QStringLiteral("alarma")));
        QVERIFY(m_b->alarmaOberta());
        // The button stays lit for as long as its popover is open; alarmaCrea() checks that it
        // goes off afterwards.
        QVERIFY(m_b->boto(QStringLiteral("alarma"))->actiu());
        const QString text = m_b->quadreAlarma()->campPreu()->text();
        QCOMPARE(text, BarraMarcs::textPreuAlarma(m_preu, decimals));
        // It reads back as the number shown; no price gives a 0 the form
        // will not create.
        const auto llegit = QuadreNovaAlarma::preuDe(text);
        if (hiHaPreu) {
            QVERIFY(llegit);
            const double escala = std::pow(10.0, decimals);
            // The field shows the price rounded to the symbol's decimals, and that is what must
            // read back: 64123.456 gives 64123.46 with two decimals and 64123 with none.
            QCOMPARE(*llegit, std::round(*m_preu * escala) / escala);
        } else {
            QVERIFY(!llegit);
        }
    }

    void alarmaCrea()
    {
        fes();
        clica(m_b->boto(QStringLiteral("alarma")));
        QuadreNovaAlarma *q = m_b->quadreAlarma();
        // The spaces are trimmed and the comma is read as a decimal mark, so the action receives
        // 65000.5 and "sostre". Return in the note field creates the alarm without touching the
        // button.
        q->campPreu()->setText(QStringLiteral(" 65000,5 "));
        q->campNota()->setText(QStringLiteral("  sostre  "));
        QTest::keyClick(q->campNota(), Qt::Key_Return);
        QTRY_VERIFY(!m_b->alarmaOberta());
        QCOMPARE(m_fet, QStringList{QStringLiteral("alarma:65000.5:sostre")});
        QVERIFY(!m_b->boto(QStringLiteral("alarma"))->actiu());
        // Opened again: the current price and an empty note.
        clica(m_b->boto(QStringLiteral("alarma")));
        QCOMPARE(m_b->quadreAlarma()->campNota()->text(), QString());
        m_b->quadreAlarma()->botoCancella()->click();
        QTRY_VERIFY(!m_b->alarmaOberta());
        // Cancelling records nothing: the one entry is still the alarm created before.
        QCOMPARE(m_fet.size(), 1);
    }

    void preuAlarma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("preu"); // 0: refused
        QTest::newRow("punt") << "12.5" << 12.5;
        QTest::newRow("coma") << "12,5" << 12.5;
        QTest::newRow("espais") << "  7 " << 7.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negatiu") << "-3" << 0.0;
        // The exponent and "inf" are forms that Qt's own number conversion would accept, so they
        // have to be refused separately.
        QTest::newRow("exponent") << "1e3" << 0.0;
        QTest::newRow("infinit") << "inf" << 0.0;
        QTest::newRow("dos punts") << "1.2.3" << 0.0;
        QTest::newRow("buit") << "" << 0.0;
        // With both a comma and a point the text is refused, rather than guessing which one marks
        // the decimals.
        QTest::newRow("grups") << "1,234.5" << 0.0;
    }
    void preuAlarma()
    {
        QFETCH(QString, text);
        QFETCH(double, preu);
        // A refused text has no value and becomes 0 here, which is why the rows use 0 for a
        // refusal. The form built next from the same text must agree: its create button is enabled
        // just for a price above zero.
        QCOMPARE(QuadreNovaAlarma::preuDe(text).value_or(0), preu);
        QuadreNovaAlarma q(2, QString(), std::nullopt, {}, {}, text);
        QCOMPARE(q.botoCrea()->isEnabled(), preu > 0);
    }

    // ---- timeframes ----

    void marcsOrdenats()
    {
        DadesBarra d = dades();
        d.barra = {QStringLiteral("1D"), QStringLiteral("15m"), QStringLiteral("1W"), QStringLiteral("4h"),
            QStringLiteral("1h")};
        fes(d);
        // Sorted by length of time, not in the order of the record nor by text, which would put
        // "1D" before "15m".
        QCOMPARE(mostrats(), (QStringList{"15m", "1h", "4h", "1D", "1W"}));
        QCOMPARE(
            m_b->findChild<BotoBarra *>(QStringLiteral("marc:1D"))->etiqueta()->property("text").toString(),
            QStringLiteral("D"));
        QVERIFY(m_b->findChild<BotoBarra *>(QStringLiteral("marc:1h"))->actiu());
    }

    void marcsQueHiCaben()
    {
        // Room for two: the current "1h" takes the second place.
        const QFontMetricsF fm(lletra(13));
        // The width reckoned for one timeframe: its text plus 16, at least 30, plus 2 of spacing.
        // It has to match the way the bar counts, or the width computed below would not hold
        // exactly two.
        const auto cost = [&fm](const char *c) {
            return std::max(fm.horizontalAdvance(QLatin1String(c)) + 16, 30.0) + 2;
        };
        DadesBarra d = dades();
        d.barra = {QStringLiteral("1m"), QStringLiteral("5m"), QStringLiteral("15m"), QStringLiteral("1h")};
        fes(d, true, 2000);
        // The room of the other controls as this platform's fonts draw them.
        const double reserva = m_b->reservaMesurada();
        QVERIFY(reserva >= BarraMarcs::ampleAltres);
        // Rounded up, because losing a fraction of a point could leave room for just one.
        const int dos = int(std::ceil(reserva + cost("1m") + cost("5m")));
        m_b->resize(dos, BarraView::alcada);
        // The first two would be 1m and 5m, but the current timeframe must stay in sight, so 1h
        // replaces 5m in the last place.
        QCOMPARE(mostrats(), (QStringList{"1m", "1h"}));
        // Wider: all of them; 741 points: only the current one.
        m_b->resize(2000, BarraView::alcada);
        QCOMPARE(mostrats(), (QStringList{"1m", "5m", "15m", "1h"}));
        m_b->resize(741, BarraView::alcada);
        QCOMPARE(mostrats(), QStringList{"1h"});
        d.barra.clear();
        m_b->setDades(d);
        // With nothing pinned, not even the current timeframe gets a button; the catalogue's
        // button remains as the way to choose one.
        QVERIFY(m_b->botonsMarc().isEmpty());
        QVERIFY(m_b->botoCataleg()->isVisible());
    }

    // Over a sweep of widths no control is cut off at the right end: the
    // timeframes give way first; narrower than the controls with one
    // timeframe, the row scrolls sideways to its last control.
    void capControlTallat()
    {
        fes(dades(), true, 2000);
        // The drawer button is the last control of the row. Its right edge is measured in the
        // bar's coordinates, so it includes any sideways scroll of the row.
        const auto dretaDelCalaix = [this] {
            QWidget *c = m_b->boto(QStringLiteral("calaix"));
            return c->mapTo(m_b.get(), QPoint(c->width(), 0)).x();
        };
        // Remembers that the sweep reached widths where the row overflows. Without the check after
        // the loop, a row that fits at every width would pass with the scrolling untested.
        int ambUn = 0;
        for (int w = 2000; w >= 640; w -= 20) {
            m_b->resize(w, BarraView::alcada);
            const int minim = m_b->findChild<QWidget *>(QStringLiteral("fila"))->minimumSizeHint().width();
            // The drawer button may lie past the edge just when the row's minimum width exceeds
            // the bar's, which is the case where scrolling takes over.
            QVERIFY2(dretaDelCalaix() <= w || minim > w, qPrintable(QString::number(w)));
            if (minim <= w)
                continue;
            // Only one timeframe is left before anything else overflows.
            QCOMPARE(mostrats().size(), 1);
            ambUn = w;
            // Twenty wheel notches of 120 in one event, meant to overshoot, so that the row stops
            // at its end and not halfway.
            QWheelEvent roda(QPointF(10, 10), m_b->mapToGlobal(QPointF(10, 10)), QPoint(),
                QPoint(0, -120 * 20), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(m_b.get(), &roda);
            // Scrolled to the end, the last control rests 8 points from the bar's right edge.
            QCOMPARE(dretaDelCalaix(), w - 8);
            // Wider again: the row is back in place.
            m_b->resize(2000, BarraView::alcada);
            QCOMPARE(m_b->findChild<QWidget *>(QStringLiteral("fila"))->x(), 0);
            m_b->resize(w, BarraView::alcada);
        }
        QVERIFY(ambUn > 0);
    }

    void senseReconstruir()
    {
        fes();
        const QList<BotoBarra *> abans = m_b->botonsMarc();
        // The buttons are sorted, so the first is 15m. The pointer turns null if that button is
        // deleted, which comparing addresses alone could miss if a new button took the place of an
        // old one.
        QPointer<BotoBarra> primer = abans.first();
        // A new price or decimals change nothing of the timeframe buttons.
        DadesBarra d = dades();
        d.decimals = 4;
        m_b->setDades(d);
        m_b->setDades(d);
        QCOMPARE(m_b->botonsMarc(), abans);
        // A new current timeframe switches the lit button in place.
        d.marc = QStringLiteral("15m");
        m_b->setDades(d);
        QCOMPARE(m_b->botonsMarc(), abans);
        QVERIFY(primer && primer->actiu());
    }

    // ---- the catalogue ----

    void cataleg()
    {
        DadesBarra d = dades();
        d.marc = QStringLiteral("4h"); // not pinned
        d.barra = {QStringLiteral("1h"), QStringLiteral("7m")};
        fes(d);
        // The current 4h is not pinned, so no button is lit; the catalogue is where it shows as
        // current.
        QVERIFY(std::none_of(
            m_b->botonsMarc().cbegin(), m_b->botonsMarc().cend(), [](BotoBarra *b) { return b->actiu(); }));
        clica(m_b->botoCataleg());
        QFrame *c = m_b->cataleg();
        QVERIFY(c);
        QCOMPARE(c->width(), 230);
        // The current row stands out; pinned rows have the amber star; own
        // rows can be removed.
        auto *actual = c->findChild<QWidget *>(QStringLiteral("fila:4h"))->findChild<QPushButton *>("tria");
        QVERIFY(actual->property("actual").toBool());
        // Looks the star up by the row's code on every call, through the frame found above. The
        // checks made after the lists change ask the bar for its catalogue again instead.
        const auto estrella = [c](const char *codi) {
            return c->findChild<QWidget *>(QStringLiteral("fila:") + QLatin1String(codi))
                ->findChild<QPushButton *>("fixa");
        };
        QVERIFY(estrella("7m")->isChecked());
        QVERIFY(estrella("1h")->isChecked());
        QVERIFY(!estrella("4h")->isChecked());
        QVERIFY(c->findChild<QWidget *>(QStringLiteral("fila:7m"))->findChild<QPushButton *>("treu"));
        // Just the user's own timeframes have a remove button: 7m is in the record's propis and 1h
        // is not, although both are pinned.
        QVERIFY(!c->findChild<QWidget *>(QStringLiteral("fila:1h"))->findChild<QPushButton *>("treu"));
        // Pinning and removing leave it open; choosing a row closes it.
        estrella("4h")->click();
        c->findChild<QWidget *>(QStringLiteral("fila:7m"))->findChild<QPushButton *>("treu")->click();
        QVERIFY(m_b->catalegObert());
        QCOMPARE(m_fet, (QStringList{"favorit:4h", "treu:7m"}));
        // The owner's new lists show while open.
        d.barra.append(QStringLiteral("4h"));
        m_b->setDades(d);
        // The rows are not rebuilt within setDades() for sure, so the check is retried, and each
        // try looks the row up anew because the old one may be deleted meanwhile.
        QTRY_VERIFY(m_b->cataleg()->findChild<QWidget *>(QStringLiteral("fila:4h")));
        QTRY_VERIFY(m_b->cataleg()
                        ->findChild<QWidget *>(QStringLiteral("fila:4h"))
                        ->findChild<QPushButton *>("fixa")
                        ->isChecked());
        m_b->cataleg()
            ->findChild<QWidget *>(QStringLiteral("fila:1D"))
            ->findChild<QPushButton *>("tria")
            ->click();
        QTRY_VERIFY(!m_b->catalegObert());
        QCOMPARE(m_fet.last(), QStringLiteral("marc:1D"));
    }

    // The catalogue is open for several changes in one visit: a pin or a
    // removal far down the list leaves the list where the user scrolled it.
    void catalegConservaDesplacament()
    {
        DadesBarra d = dades();
        fes(d);
        clica(m_b->botoCataleg());
        // An old list can still exist beside its replacement during a rebuild, so the visible one
        // is picked each time instead of keeping a pointer.
        auto llista = [this] {
            QScrollArea *r = nullptr;
            for (QScrollArea *a : m_b->cataleg()->findChildren<QScrollArea *>(QStringLiteral("llistaMarcs")))
                if (a->isVisible())
                    r = a;
            return r;
        };
        // The list must be longer than its view by more than 100, or the position kept would be
        // too close to the top to prove anything.
        QTRY_VERIFY(llista() && llista()->verticalScrollBar()->maximum() > 100);
        QScrollBar *barra = llista()->verticalScrollBar();
        barra->setValue(barra->maximum());
        const int baix = barra->value();
        QVERIFY(baix > 100);
        QPointer<QScrollArea> abans = llista();
        d.barra.append(QStringLiteral("1M"));
        m_b->setDades(d);
        // Waits until the old list is really deleted. Checked earlier, the position could be that
        // of the list about to be replaced.
        QTRY_VERIFY(!abans);
        QVERIFY(llista());
        // Retried because a new list can take its position back only once its layout gives it a
        // scroll range.
        QTRY_COMPARE(llista()->verticalScrollBar()->value(), baix);
        QVERIFY(m_b->catalegObert());
    }

    // A change of the lists while the user types in the add field rebuilds
    // the rows only: the field keeps its text, cursor and keyboard focus.
    void campNouConservaFocus()
    {
        DadesBarra d = dades();
        fes(d);
        clica(m_b->botoCataleg());
        QPointer<QLineEdit> camp = m_b->cataleg()->findChild<QLineEdit *>(QStringLiteral("nouMarc"));
        camp->setFocus();
        QTest::keyClicks(camp, QStringLiteral("45"));
        // Moves the cursor between the 4 and the 5. At the end of the text, a field rebuilt with
        // the same text could have its cursor there by chance.
        QTest::keyClick(camp, Qt::Key_Left);
        QTRY_COMPARE(QApplication::focusWidget(), camp.data());
        QPointer<QWidget> fila = m_b->cataleg()->findChild<QWidget *>(QStringLiteral("fila:1h"));
        d.propis.append(QStringLiteral("45m"));
        m_b->setDades(d);
        // The old 1h row being deleted proves that the rebuild has happened, and the checks on the
        // field below count from then on.
        QTRY_VERIFY(!fila);
        QVERIFY(m_b->cataleg()->findChild<QWidget *>(QStringLiteral("fila:45m")));
        QVERIFY(camp);
        QCOMPARE(m_b->cataleg()->findChildren<QLineEdit *>().size(), 1);
        QCOMPARE(QApplication::focusWidget(), camp.data());
        QCOMPARE(camp->cursorPosition(), 1);
        QTest::keyClicks(camp, QStringLiteral("m"));
        // The letter goes in at the kept cursor, giving 4m5; with the cursor at the end it would
        // be 45m.
        QCOMPARE(m_b->nouMarc(), QStringLiteral("4m5"));
    }

    void afegeixMarc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("enviat"); // empty: nothing sent
        // The space is removed and the day letter made a capital. Weeks are treated the same way,
        // while the m of minutes stays in lower case.
        QTest::newRow("espai i minúscula") << "8 d"
                                           << "8D";
        QTest::newRow("setmanes") << " 8w "
                                  << "8W";
        QTest::newRow("minuts") << "90m"
                                << "90m";
        QTest::newRow("zero") << "0m"
                              << "";
        QTest::newRow("segons") << "5s"
                                << "";
    }
    void afegeixMarc()
    {
        QFETCH(QString, text);
        QFETCH(QString, enviat);
        fes();
        clica(m_b->botoCataleg());
        auto *camp = m_b->cataleg()->findChild<QLineEdit *>(QStringLiteral("nouMarc"));
        auto *mes = m_b->cataleg()->findChild<QPushButton *>(QStringLiteral("afegeix"));
        QTest::keyClicks(camp, text);
        // The add button is enabled for exactly the texts that would be sent.
        QCOMPARE(mes->isEnabled(), !enviat.isEmpty());
        QTest::keyClick(camp, Qt::Key_Return);
        if (enviat.isEmpty()) {
            QVERIFY(m_fet.isEmpty());
            // A refused text stays in the field for the user to correct, and Return sends nothing.
            QCOMPARE(m_b->nouMarc(), text);
            return;
        }
        QCOMPARE(m_fet, QStringList{QStringLiteral("afegeix:") + enviat});
        // Kept while the backend has not taken it, and after a refusal.
        QCOMPARE(camp->text(), text);
        // Plays the backend's refusal through the callback kept by the action.
        m_fetAfegeix(false);
        QCOMPARE(camp->text(), text);
        // Kept across closing and opening the catalogue.
        m_b->cataleg()->hide();
        QTRY_VERIFY(!m_b->catalegObert());
        clica(m_b->botoCataleg());
        // Looked up again, because the catalogue may be a new frame once it is reopened and the
        // old pointer may no longer be valid.
        camp = m_b->cataleg()->findChild<QLineEdit *>(QStringLiteral("nouMarc"));
        QCOMPARE(camp->text(), text);
        // Sends the kept text once more, now with the button. This also replaces the stored
        // callback, so the acceptance below answers the second request, and it alone clears both
        // the field and the text the bar remembers.
        m_b->cataleg()->findChild<QPushButton *>(QStringLiteral("afegeix"))->click();
        m_fetAfegeix(true);
        QCOMPARE(camp->text(), QString());
        QCOMPARE(m_b->nouMarc(), QString());
    }
};

QTEST_MAIN(TestBarraView)
#include "tst_barraview.moc"
