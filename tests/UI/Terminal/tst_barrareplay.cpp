// The replay bar driven through its own widgets against the terminal's
// model on a scripted backend and a manual clock: what each state enables,
// the speeds chosen from its menu, amounts typed in its field, its keyboard
// shortcuts, and the texts and chart marks of the paper trades.

#include "Comu/EsperaTasca.h"

#include "Fonaments/Idioma.h"
#include "Terminal/BarraReplay.h"
#include "Fonaments/Rellotge.h"
#include "Terminal/TerminalGrafic.h"
#include "Terminal/TextosReplay.h"

#include <QAction>
#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

using Operacions = QList<std::pair<int, double>>; // (side: 1 buy, -1 sell, 0 close; amount)

namespace {

constexpr qint64 hora = 3600;
// Rounded down to a whole hour: 1700000000 leaves 800 over a multiple of 3600, so t0 is
// 1699999200. The tests can then name a bar as t0 minus a number of hours.
constexpr qint64 t0 = 1700000000 - 1700000000 % hora;

// 100 hourly bars ending at t0, closing at 50.
QList<Candle> cent()
{
    QList<Candle> r;
    // Both ends are included, so starting 99 hours back gives 100 bars. Index i has the time t0 -
    // (99 - i) * hora: 99 is the bar at t0, 98 the one an hour earlier and 89 the one ten hours
    // earlier. The tests that pass indexes to ReplayBarres count on this.
    for (qint64 t = t0 - 99 * hora; t <= t0; t += hora)
        r.append({t, 50, 51, 49, 50, 10});
    return r;
}

} // namespace

// The model, the bar and the outside field are built anew for each test function and data row,
// while the clock is shared and keeps whatever time earlier tests moved it to. The widget tests
// act on the bar or the model and check the other side; the tests of texts and marks work on
// ReplayBarres directly.
class TestBarraReplay : public QObject {
    Q_OBJECT

    std::unique_ptr<TerminalGrafic> m_t;
    std::unique_ptr<BarraReplay> m_barra;
    std::unique_ptr<QLineEdit> m_altre; // a text field outside the bar
    // In milliseconds, whereas the bars' times are in seconds. Playback waits on this clock, so a
    // test reveals an exact number of bars by advancing it.
    RellotgeManual m_rellotge{t0 * 1000};

    // A replay started and its start bar chosen 10 bars before the end.
    void enReplay(bool tria = true)
    {
        // A failed check in here returns from this helper, not from the test that called it. With
        // the start chosen, the chart ends at t0 - 10 h: 90 of the 100 bars are shown and ten are
        // left to reveal.
        m_t->alternaReplay();
        QVERIFY(m_t->replay());
        if (tria)
            m_t->triaInici(t0 - 10 * hora);
    }
    void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    void prem(Qt::Key k, Qt::KeyboardModifiers m)
    {
        // Keys go to the focused widget, or to the bar when nothing has the focus, so that
        // teclat() can tell a shortcut from a key typed inside a field.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_barra.get(), k, m);
    }

private Q_SLOTS:
    // The expected texts are in Catalan. A test that needs another language has to set this one
    // back, since it is set once for the whole run.
    void initTestCase() { Idioma::setCodi(QStringLiteral("ca")); }

    void init()
    {
        m_t = std::make_unique<TerminalGrafic>();
        m_t->setRellotge(&m_rellotge);
        // Stands in for the backend: whatever symbol and timeframe are asked for, it gives the
        // same 100 bars. The zero-length sleep makes the answer come through the event loop, as a
        // reply from the network would.
        m_t->setDemanaVeles([](QString, QString, std::optional<qint64>) -> QCoro::Task<ResultatVeles> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            ResultatVeles r;
            r.veles = cent();
            co_return r;
        });
        // The selection comes first, because the load below is asked for the same symbol and
        // timeframe and with the chart generation read after selecting.
        m_t->selecciona(QStringLiteral("X"), QStringLiteral("1h"));
        QVERIFY(espera(m_t->carregaCandles(QStringLiteral("X"), QStringLiteral("1h"), m_t->generacioGrafic()))
                    .valor.value());
        m_barra = std::make_unique<BarraReplay>();
        m_barra->enllaca(m_t.get());
        m_barra->show();
        m_altre = std::make_unique<QLineEdit>();
    }
    void cleanup()
    {
        // The bar goes before the model, because enllaca() was given a plain pointer to it.
        m_barra.reset();
        m_altre.reset();
        m_t.reset();
    }

    void estatsDeLaBarra()
    {
        enReplay(false);
        // Choosing the start: only choosing again, the speed, the amount and
        // leaving work.
        for (QAbstractButton *b : {(QAbstractButton *)m_barra->botoJuga(),
                 (QAbstractButton *)m_barra->botoPas(), (QAbstractButton *)m_barra->botoCompra(),
                 (QAbstractButton *)m_barra->botoVen(), (QAbstractButton *)m_barra->botoTanca()})
            QVERIFY(!b->isEnabled());
        QVERIFY(m_barra->botoTria()->isEnabled() && m_barra->botoSurt()->isEnabled());
        QVERIFY(m_barra->campImport()->isEnabled() && m_barra->menuVelocitat()->isEnabled());
        QCOMPARE(m_barra->etiquetaEstat()->text(), QStringLiteral("Clica l'espelma on vols començar"));
        // A click on the disabled button must not reach the model, which the next line checks on
        // the model itself.
        clica(m_barra->botoJuga());
        QVERIFY(!m_t->jugant());

        m_t->triaInici(t0 - 10 * hora);
        QVERIFY(m_barra->botoJuga()->isEnabled() && m_barra->botoCompra()->isEnabled());
        QVERIFY(!m_barra->botoTanca()->isEnabled()); // flat
        // Asks whether the label would show within the bar, so the answer does not depend on the
        // bar's own window being visible.
        QVERIFY(!m_barra->etiquetaResultat()->isVisibleTo(m_barra.get()));
        QVERIFY(!m_barra->etiquetaEstat()->text().isEmpty());

        // Play shows pause; the last bar says so.
        clica(m_barra->botoJuga());
        QCOMPARE(m_barra->botoJuga()->icona(), QStringLiteral("pause.fill"));
        // Ten bars are left and each takes 1000 / speed ms, so 20 s are more than enough even at
        // one bar per second, which needs 10 s. Playback must stop by itself at the last bar.
        m_rellotge.avanca(20000);
        QVERIFY(!m_t->jugant());
        QCOMPARE(m_barra->botoJuga()->icona(), QStringLiteral("play.fill"));
        QCOMPARE(m_barra->etiquetaEstat()->text(), QStringLiteral("Ja ets al present"));

        // Choosing again keeps the trades; leaving restores every bar.
        clica(m_barra->botoTria());
        QVERIFY(m_t->replay()->triant);
        QVERIFY(!m_barra->botoPas()->isEnabled());
        clica(m_barra->botoSurt());
        QVERIFY(!m_t->replay());
        QCOMPARE(m_t->candles().size(), 100);
    }

    void triaInici_data()
    {
        QTest::addColumn<qint64>("primer"); // the first click, seconds from t0
        QTest::addColumn<qint64>("segon"); // after choosing again; 0: none
        QTest::addColumn<qint64>("final"); // the chart's last bar, from t0
        // The click falls 1000 s before the bar at -10 h and 2600 s after the one at -11 h, so the
        // nearer, later bar is taken. The next row is exactly halfway, 1800 s from both, and the
        // tie also goes to the later one.
        QTest::newRow("més a prop") << -10 * hora - 1000 << qint64(0) << -10 * hora;
        QTest::newRow("entre dues: la posterior") << -10 * hora - hora / 2 << qint64(0) << -10 * hora;
        // The first bar is at -99 h, but a click far before it lands on the second, at -98 h, so
        // at least two bars stay visible.
        QTest::newRow("la primera mai") << -500 * hora << qint64(0) << -98 * hora;
        QTest::newRow("de nou, enrere") << -10 * hora << -20 * hora << -20 * hora;
        // Choosing again can move the start back but not forward: the click at -2 h leaves the
        // chart at -10 h, where it was.
        QTest::newRow("de nou, mai endavant") << -10 * hora << -2 * hora << -10 * hora;
    }
    void triaInici()
    {
        QFETCH(qint64, primer);
        QFETCH(qint64, segon);
        QFETCH(qint64, final);
        enReplay(false);
        m_t->triaInici(t0 + primer);
        // Zero stands for no second click, so a second click exactly at t0 cannot be written as a
        // row.
        if (segon) {
            clica(m_barra->botoTria());
            m_t->triaInici(t0 + segon);
        }
        QVERIFY(!m_t->replay()->triant);
        QCOMPARE(m_t->candles().last().time, t0 + final);
        // Choosing a start hides bars from the chart but drops none: the replay still holds all
        // 100.
        QCOMPARE(m_t->replay()->totes.size(), 100);
    }

    void velocitatsDelMenu_data()
    {
        QTest::addColumn<int>("vel");
        for (int v : velocitatsReplay())
            QTest::addRow("%d×", v) << v;
    }
    void velocitatsDelMenu()
    {
        QFETCH(int, vel);
        enReplay();
        QMenu *menu = m_barra->menuVelocitat()->menu();
        QAction *entrada = nullptr;
        for (QAction *a : menu->actions())
            if (a->data().toInt() == vel)
                entrada = a;
        QVERIFY(entrada);
        QCOMPARE(entrada->text(), QString::number(vel) + QStringLiteral("×"));
        entrada->trigger();
        QCOMPARE(m_t->velReplay(), vel);
        QVERIFY(entrada->isChecked());
        QCOMPARE(m_barra->menuVelocitat()->text(), entrada->text());

        const qsizetype abans = m_t->candles().size();
        clica(m_barra->botoJuga());
        // One millisecond short of a full wait reveals nothing, and the next millisecond reveals
        // the bar. At 10× that is 99 ms and then 1 ms.
        m_rellotge.avanca(1000 / vel - 1);
        QCOMPARE(m_t->candles().size(), abans);
        m_rellotge.avanca(1);
        QCOMPARE(m_t->candles().size(), abans + 1);
        // A new speed while playing applies from the next wait on.
        for (QAction *a : menu->actions())
            if (a->data().toInt() == 10)
                a->trigger();
        // The wait already running keeps the old length, so the second bar still takes 1000 / vel
        // ms. The third takes 100 ms, which is 1000 / 10.
        m_rellotge.avanca(1000 / vel);
        QCOMPARE(m_t->candles().size(), abans + 2);
        m_rellotge.avanca(100);
        QCOMPARE(m_t->candles().size(), abans + 3);
        // Step while playing pauses, then reveals one bar.
        clica(m_barra->botoPas());
        QVERIFY(!m_t->jugant());
        QCOMPARE(m_t->candles().size(), abans + 4);
    }

    void importTeclejat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("pos");
        QTest::addColumn<QString>("resultat");
        // The bars close at 50; the trade is at the replay bar's close.
        QTest::newRow("coma decimal")
            << QStringLiteral("2,5") << 0.05 << QStringLiteral("Llarg 50,00 · Resultat 0,00");
        // Position is amount over close: 1000,5 / 50 = 20.01, and 2,5 / 50 = 0.05 in the row
        // above. Bought and valued at the same close, the result is 0,00.
        QTest::newRow("milers amb coma")
            << QStringLiteral("1000,5") << 20.01 << QStringLiteral("Llarg 50,00 · Resultat 0,00");
        // Text that is not a whole number trades nothing, rather than trading the 2,5 at its
        // start. An empty expected result means that the result label is hidden.
        QTest::newRow("lletres") << QStringLiteral("2,5a") << 0.0 << QString();
        QTest::newRow("buit") << QString() << 0.0 << QString();
    }
    void importTeclejat()
    {
        QFETCH(QString, text);
        QFETCH(double, pos);
        QFETCH(QString, resultat);
        // The comma is the decimal mark in the Catalan locale, both in the amounts typed and in
        // the texts expected. The default is set back to C before the checks on the trade, so a
        // failure there does not leave it changed for later tests.
        QLocale::setDefault(QLocale(QLocale::Catalan));
        enReplay();
        QLineEdit *camp = m_barra->campImport();
        QCOMPARE(camp->text(), QStringLiteral("1000"));
        camp->setFocus();
        camp->selectAll();
        // Empties the field first, which matters most for the empty row: keyClicks() then types
        // nothing and the initial 1000 must not remain.
        QTest::keyClick(camp, Qt::Key_Delete);
        QTest::keyClicks(camp, text);
        QCOMPARE(m_t->importReplay(), text);
        clica(m_barra->botoCompra());
        QLocale::setDefault(QLocale::c());
        QVERIFY(qAbs(m_t->replay()->pos - pos) < 1e-12);
        QCOMPARE(m_barra->etiquetaResultat()->isVisibleTo(m_barra.get()), !resultat.isEmpty());
        if (!resultat.isEmpty())
            QCOMPARE(m_barra->etiquetaResultat()->text(), resultat);
        QCOMPARE(m_barra->botoTanca()->isEnabled(), pos != 0);
        // The amount outlives the replay.
        clica(m_barra->botoSurt());
        enReplay();
        QCOMPARE(camp->text(), text);
    }

    void teclat_data()
    {
        QTest::addColumn<Qt::Key>("tecla");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("alCamp");
        QTest::addColumn<int>("pas"); // bars revealed at once
        QTest::addColumn<bool>("juga");
        // Starting to play reveals no bar at once, since the manual clock stands still; hence 0
        // bars but playing. Stepping is the opposite: one bar and not playing.
        QTest::newRow("Maj+↓ juga") << Qt::Key_Down << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 0
                                    << true;
        QTest::newRow("Maj+→ avança")
            << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 1 << false;
        QTest::newRow("dins del camp")
            << Qt::Key_Down << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 0 << false;
        QTest::newRow("dins d'un altre camp")
            << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 0 << false;
        // The modifiers must match exactly: Ctrl added to Shift is not the shortcut, nor is the
        // arrow without Shift.
        QTest::newRow("Maj+Ctrl+↓") << Qt::Key_Down << (Qt::ShiftModifier | Qt::ControlModifier) << false << 0
                                    << false;
        QTest::newRow("sense Maj") << Qt::Key_Right << Qt::KeyboardModifiers() << false << 0 << false;
    }
    void teclat()
    {
        QFETCH(Qt::Key, tecla);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, alCamp);
        QFETCH(int, pas);
        QFETCH(bool, juga);
        enReplay();
        if (alCamp) {
            // The row's name picks the field: the one containing "altre" uses the field outside
            // the bar, and the other uses the amount field. Renaming that row would silently
            // change what it tests.
            QWidget *camp = QString::fromUtf8(QTest::currentDataTag()).contains(QStringLiteral("altre"))
                ? static_cast<QWidget *>(m_altre.get())
                : m_barra->campImport();
            camp->show();
            camp->activateWindow();
            camp->setFocus();
            // The window system may grant the focus later, and prem() sends the key to whatever
            // has it by then.
            QTRY_COMPARE(QApplication::focusWidget(), camp);
        }
        const qsizetype abans = m_t->candles().size();
        prem(tecla, mods);
        QCOMPARE(m_t->candles().size(), abans + pas);
        QCOMPARE(m_t->jugant(), juga);
        // Hidden, the bar listens to nothing.
        m_barra->hide();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_altre.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_t->candles().size(), abans + pas);
    }

    void textResultat_data()
    {
        QTest::addColumn<Operacions>("ops");
        QTest::addColumn<double>("darrer"); // close of the replay bar when the text is read
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("puja");
        QTest::newRow("cap operació") << Operacions{} << 50.0 << QString() << true;
        QTest::newRow("llarg que guanya")
            << Operacions{{1, 1000}} << 60.0 << QStringLiteral("Llarg 50,00 · Resultat +200,00") << true;
        QTest::newRow("curt que perd")
            << Operacions{{-1, 1000}} << 60.0 << QStringLiteral("Curt 50,00 · Resultat −200,00") << false;
        // Closed at 50, the bar where it was bought, so the later move to 60 adds nothing. A
        // result of exactly zero counts as up.
        QTest::newRow("tancada a zero")
            << Operacions{{1, 1000}, {0, 0}} << 60.0 << QStringLiteral("Resultat 0,00") << true;
    }
    void textResultat()
    {
        QFETCH(Operacions, ops);
        QFETCH(double, darrer);
        QFETCH(QString, text);
        QFETCH(bool, puja);
        QList<Candle> c = cent();
        c.last().close = darrer;
        ReplayBarres r(c);
        // Trades are made on the bar before the last, at its close of 50, and avanca() then moves
        // to the last bar, closing at darrer. Buying 1000 gives 20 units, and 20 × (60 - 50) =
        // +200; selling 1000 gives -200.
        r.tria(98);
        for (const auto &[costat, import] : ops) {
            if (costat == 0)
                r.tanca();
            else
                r.opera(costat > 0 ? ReplayBarres::Costat::compra : ReplayBarres::Costat::ven, import);
        }
        r.avanca();
        const QLocale ca(QLocale::Catalan);
        QCOMPARE(textResultatReplay(r, 2, ca).value_or(QString()), text);
        QCOMPARE(r.resultat() >= 0, puja);
    }

    void marquesIPreuReal()
    {
        // English words with Catalan numbers show that the two come from different places: the
        // word from the application's language, the number format from the locale passed in.
        Idioma::setCodi(QStringLiteral("en"));
        QList<Candle> c = cent();
        c[97].close = 1234.5;
        c[98].close = 1240.25;
        ReplayBarres r(c);
        QVERIFY(marquesReplay(r, 2, QLocale(QLocale::Catalan)).isEmpty());
        r.tria(97);
        r.opera(ReplayBarres::Costat::compra, 1000);
        r.avanca();
        // Sells about 4.03 units against the 0.81 held, so the position turns from long to short
        // in one trade. It still gives a single mark.
        r.opera(ReplayBarres::Costat::ven, 5000);
        const auto m = marquesReplay(r, 2, QLocale(QLocale::Catalan));
        // Set back before the checks on the marks, because a failing check returns from the test
        // at once.
        Idioma::setCodi(QStringLiteral("ca"));
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].temps, double(c[97].time));
        QCOMPARE(m[0].dir, 1);
        QCOMPARE(m[0].text, QStringLiteral("Buy 1.234,50"));
        QCOMPARE(m[1].dir, -1);
        QCOMPARE(m[1].text, QStringLiteral("Sell 1.240,25"));
        QVERIFY(!m[0].qty && !m[0].entrada);
        // Stepping back before a trade hides its mark.
        r.tria(97);
        // The replay is back at bar 97: the purchase made there still shows, while the sale at bar
        // 98 now lies ahead and is left out.
        QCOMPARE(marquesReplay(r, 2, QLocale::c()).size(), 1);
        QVERIFY(marquesReplay(std::nullopt, 2, QLocale::c()).isEmpty());

        // The market's price, not the replay bar's.
        QCOMPARE(preuDeDebo(r, r.visibles()), 50.0);
        // Without a replay the price is the close of the last bar given; the first 98 bars end at
        // index 97, which closes at 1234.5. During a replay it came from the full list, whose last
        // bar closes at 50, although the replay bar closes at 1234.5.
        QCOMPARE(preuDeDebo(std::nullopt, c.mid(0, 98)), 1234.5);
        QVERIFY(!preuDeDebo(std::nullopt, {}));
    }

    void compacteIFotografia()
    {
        enReplay();
        // With a trade open the result label is on show too, so the sizes compared include it.
        m_t->operaReplay(ReplayBarres::Costat::compra);
        m_barra->resize(m_barra->sizeHint());
        const int ampleAmpla = m_barra->sizeHint().width();
        const int altAmpla = m_barra->sizeHint().height();
        m_barra->setCompacte(true);
        // The compact layout trades width for height: narrower than the wide one, but taller. The
        // amount field's width must also come back when compact is turned off.
        QVERIFY(m_barra->sizeHint().width() < ampleAmpla);
        QVERIFY(m_barra->sizeHint().height() > altAmpla);
        QCOMPARE(m_barra->campImport()->width(), 64);
        m_barra->setCompacte(false);
        QCOMPARE(m_barra->campImport()->width(), 76);
    }
};

// The class with Q_OBJECT lives in this .cpp, so the code moc generates for it has to be included
// here, after the class.
QTEST_MAIN(TestBarraReplay)
#include "tst_barrareplay.moc"
