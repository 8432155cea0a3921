// The drawer as a user meets it, against the stand-in: the header, the tabs,
// the tables' heading clicks, row clicks and share button, the resize strip
// (drag, double click), folding, and the card sheet closed with Escape.
// With QUORVEL_CAPTURES set it also writes the pictures of the README.

#include "Calaix/CalaixPosicionsView.h"
#include "Calaix/CalculadoraRiscView.h"
#include "Calaix/CapcaleraCalaix.h"
#include "Calaix/TargetaPosicioSheet.h"
#include "Calaix/TaulaCalaix.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Fonaments/Rellotge.h"
#include "Ordres/AlarmesView.h"
#include "Ordres/OperarView.h"
#include "Temes/Tema.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace {

// Gives the view a palette in which just the background differs between light and dark; the other
// base colours keep the defaults of ColorsBasics.
TemaAplicada tema(bool clar)
{
    ColorsBasics b;
    b.fons = clar ? QStringLiteral("#ffffff") : QStringLiteral("#131722");
    return TemaAplicada(b);
}

} // namespace

// Each slot builds its own drawer with nou() and works it through real mouse and key events, while
// the server, the recorded picks and the chart price are members shared between slots. That is why
// init() puts the shared state back before each slot, and why the checks wait with QTRY wherever a
// reply has to travel through the event loop first.
class TestCalaixView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    ServidorAmbAPI s;
    // Symbols passed to onSelect, in click order, so a slot can prove both that a row was picked
    // and that none was.
    QStringList m_triats;
    double m_preu = 100; // the chart's price, as the terminal reads it

    // Builds a drawer that is not yet shown, so the caller decides when it starts to load. The
    // view keeps a pointer to the clock: declare the clock before the view, as the slots do, so
    // that it is destroyed after it. The lambdas reach into this object, which outlives the views
    // made in its slots.
    std::unique_ptr<CalaixPosicionsView> nou(RellotgeManual &r, bool clar = false)
    {
        CalaixPosicionsView::Entrades e;
        e.api = s.api.get();
        e.tema = tema(clar);
        e.simbolActiu = QStringLiteral("BINANCEF:BTCUSDT");
        // Reads m_preu at each call instead of copying it now; preuActualAlClicar changes the
        // price after the view exists and relies on this.
        e.preuActual = [this] { return std::optional<double>(m_preu); };
        e.onSelect = [this](const QString &x) { m_triats << x; };
        e.altFinestra = 800;
        e.rellotge = &r;
        auto v = std::make_unique<CalaixPosicionsView>(std::move(e));
        // Pins the number format, so that text such as 123.5 has a decimal point whatever the
        // machine's own locale is.
        v->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // The total is 291, and its last term is the 260 that franjaIPlegat expects as the height
        // of the body.
        v->resize(1100, 1 + 30 + 260);
        return v;
    }

    // Saves a PNG of the widget when the folder variable is set, and otherwise returns without
    // touching the disk. A failed save is recorded as a test failure, but QVERIFY returns from
    // this helper alone, so the calling slot carries on.
    void captura(QWidget *w, const QString &nom)
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            return;
        QDir().mkpath(carpeta);
        // Let the queued layout and show requests run before the grab.
        for (int i = 0; i < 3; ++i) {
            // Handling one posted event can post another, for instance a layout that triggers a
            // resize, so a single round may not settle the widget.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QVERIFY(w->grab().save(QDir(carpeta).filePath(nom + QStringLiteral(".png"))));
    }

private Q_SLOTS:
    // Runs once before the other slots; if the server does not start, Qt Test skips them. The
    // language is set here because the slots compare English text.
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("en"));
        QVERIFY(s.inicia());
    }
    // Runs before each slot. Settings outlive a view, so a sort order, a tab or a fold left by one
    // slot would otherwise change what the next one starts with. Just the three prefixes are
    // removed, and other keys stay.
    void init()
    {
        QSettings st;
        // allKeys() returns a list of its own, so removing keys inside the loop does not disturb
        // the iteration.
        for (const QString &k : st.allKeys())
            if (k.startsWith(QLatin1String("calaix.")) || k.startsWith(QLatin1String("risc."))
                || k.startsWith(QLatin1String("targeta.")))
                st.remove(k);
        s.servidor.treuFalles();
        // Slots compare request counts with exact numbers, so counting has to start from zero.
        s.servidor.buidaRegistre();
        m_triats.clear();
        m_preu = 100;
    }

    // The alerts tab carries the number of the user's alerts once it has
    // loaded them, and none before.
    void comptaDeLesAlarmes()
    {
        // The alert exists on the server before the drawer is built, so the missing count further
        // down comes from not having loaded yet, not from having nothing to count.
        QVERIFY(espera(s.api->posaAvisPreu(QStringLiteral("BINANCE:ETHUSDT"), 9000, 3000, QString())).ok());
        RellotgeManual r(1'000'000);
        auto v = nou(r);
        v->show();
        QTRY_VERIFY(v->model()->calaix().has_value());
        // Looks the button up again at each use, so no pointer is held across the tab row's
        // updates. The cast gives null for a missing tab or another type, which the next check
        // catches.
        const auto boto
            = [&] { return qobject_cast<BotoPestanya *>(v->pestanyes().value(QStringLiteral("alarmes"))); };
        QVERIFY(boto());
        QVERIFY(!boto()->compte());
        QTest::mouseClick(boto(), Qt::LeftButton);
        QTRY_VERIFY(v->alarmes()->alarmes().has_value());
        QVERIFY(!v->alarmes()->alarmes()->isEmpty());
        // Compared with the length of the loaded list, not with 1, so alerts already on the server
        // do not break the check.
        QTRY_COMPARE(boto()->compte(), std::optional<qint64>(v->alarmes()->alarmes()->size()));
    }

    // The risk tab's current-price button puts the chart's price at the
    // click, not the one the tab opened with.
    void preuActualAlClicar()
    {
        RellotgeManual r(1'000'000);
        auto v = nou(r);
        v->show();
        QTRY_VERIFY(v->model()->calaix().has_value());
        QTest::mouseClick(v->pestanyes().value(QStringLiteral("risc")), Qt::LeftButton);
        CalculadoraRiscView *c = v->calculadora();
        QCOMPARE(c->campEntrada()->text(), QStringLiteral("100"));
        // The price moves after the tab has filled its field with 100. The typed digit then edits
        // the field by hand, so the button must both replace the user's text and fetch the new
        // price: 123.5, not 100.
        m_preu = 123.5;
        QTest::keyClicks(c->campEntrada(), QStringLiteral("7"));
        QTest::mouseClick(c->botoPreu(), Qt::LeftButton);
        QCOMPARE(c->entrada(), std::optional<double>(123.5));
        QCOMPARE(c->campEntrada()->text(), QStringLiteral("123.5"));
    }

    // One long walk through the tabs in which each step starts from the state the previous one
    // left: the chosen account, the sort order and the open tab carry over, so moving a block
    // changes what the later ones see.
    void capcaleraIPestanyes()
    {
        RellotgeManual r(1'000'000);
        auto v = nou(r);
        v->show();
        // Checked straight after show(), before the waiting below lets a reply in; the tab row
        // stays hidden for as long as there is no snapshot.
        QCOMPARE(v->textCos(), QStringLiteral("Loading…"));
        QVERIFY(!v->filaPestanyes()->isVisible());
        QTRY_VERIFY(v->model()->calaix().has_value());
        const QStringList t = v->capcalera()->textos();
        QVERIFY2(t.contains(QStringLiteral("3 of 4 exchanges")), qPrintable(t.join('|')));
        QVERIFY(t.contains(QStringLiteral("trading on · max 500 €")));
        const auto b = v->pestanyes();
        QVERIFY(b.contains(QStringLiteral("exchange:binancef-1")));
        QVERIFY(b.contains(QStringLiteral("operar")));
        QVERIFY(static_cast<BotoPestanya *>(b.value(QStringLiteral("exchange:kraken-1")))->actiu() == false);
        // The tab's count agrees with the two rows of the futures table checked next.
        QCOMPARE(static_cast<BotoPestanya *>(b.value(QStringLiteral("posicions")))->compte(), 2);
        captura(v.get(), QStringLiteral("calaix-posicions-fosc"));

        // The futures table: the chart's symbol marked, a click opens a row.
        TaulaCalaix *f = v->taulaFuturs();
        QTRY_VERIFY(f->isVisible());
        QCOMPARE(f->files().size(), 2);
        // The view was built with BINANCEF:BTCUSDT as the chart's symbol, so the first row is the
        // marked one.
        QVERIFY(f->files().at(0).marcada);
        QVERIFY(!f->files().at(1).marcada);
        // rectCela takes row, then column, in the table's own coordinates. Row 1 is ETHUSDT, and
        // the pick arrives with its exchange prefix.
        QTest::mouseClick(f, Qt::LeftButton, {}, f->rectCela(1, 2).center());
        QCOMPARE(m_triats, QStringList{QStringLiteral("BINANCEF:ETHUSDT")});
        QCOMPARE(f->files().at(1).cels.at(4).dalt, QStringLiteral("no stop"));

        // Heading clicks write the sort text and reorder.
        QCOMPARE(f->textCapcalera(0), QStringLiteral("CONTRACT"));
        QTest::mouseClick(f, Qt::LeftButton, {}, f->rectCapcalera(0).center());
        // The sort text is the column index, a colon and the direction. On column 0 the first
        // click gives 0:a and the second 0:d, which puts ETHUSDT above BTCUSDT; column 1 starts
        // descending, so its first click already gives 1:d.
        QCOMPARE(v->model()->ordre(ModelCalaix::Taula::futurs), QStringLiteral("0:a"));
        QCOMPARE(f->textCapcalera(0), QStringLiteral("CONTRACT \u25B4"));
        QTest::mouseClick(f, Qt::LeftButton, {}, f->rectCapcalera(0).center());
        QCOMPARE(v->model()->ordre(ModelCalaix::Taula::futurs), QStringLiteral("0:d"));
        QCOMPARE(f->files().at(0).cels.at(0).dalt, QStringLiteral("ETHUSDT"));
        QTest::mouseClick(f, Qt::LeftButton, {}, f->rectCapcalera(1).center());
        QCOMPARE(v->model()->ordre(ModelCalaix::Taula::futurs), QStringLiteral("1:d"));
        // The share column has no heading and ignores clicks.
        QTest::mouseClick(f, Qt::LeftButton, {}, f->rectCapcalera(10).center());
        QCOMPARE(v->model()->ordre(ModelCalaix::Taula::futurs), QStringLiteral("1:d"));

        // Another account, then the tabs that need none.
        QTest::mouseClick(b.value(QStringLiteral("exchange:binance-1")), Qt::LeftButton);
        QCOMPARE(v->model()->exchangeTriat(), QStringLiteral("binance-1"));
        QTRY_VERIFY(v->taulaSpot()->isVisible());
        QCOMPARE(v->taulaSpot()->files().size(), 3);
        QVERIFY(!v->taulaPetits()->isVisible());
        captura(v.get(), QStringLiteral("calaix-spot-fosc"));
        // The orders tab is opened with the spot account chosen. Picking the futures account
        // afterwards changes the account but stays on orders, which is why the orders table then
        // fills with two rows.
        QTest::mouseClick(v->pestanyes().value(QStringLiteral("ordres")), Qt::LeftButton);
        QCOMPARE(v->model()->vista(), QStringLiteral("ordres"));
        QTest::mouseClick(v->pestanyes().value(QStringLiteral("exchange:binancef-1")), Qt::LeftButton);
        QTRY_COMPARE(v->taulaOrdres()->files().size(), 2);
        QCOMPARE(v->taulaOrdres()->files().at(0).cels.at(4).dalt, QStringLiteral("opens"));
        QVERIFY(v->taulaOrdres()->files().at(0).cels.at(4).avis);
        captura(v.get(), QStringLiteral("calaix-ordres-fosc"));
        QTest::mouseClick(v->pestanyes().value(QStringLiteral("historial")), Qt::LeftButton);
        // The number of tables is awaited first, because at(0) on the next line needs a list that
        // is not empty.
        QTRY_VERIFY(v->taulesExchanges().size() == 3);
        QTRY_VERIFY(v->taulesExchanges().at(0)->files().size() >= 40);
        captura(v.get(), QStringLiteral("calaix-historial-fosc"));
        QTest::mouseClick(v->pestanyes().value(QStringLiteral("risc")), Qt::LeftButton);
        QCOMPARE(v->calculadora()->campEntrada()->text(), QStringLiteral("100"));
        // The entry was filled from the chart's price, 100, so typing a stop of 98 is the one
        // input still needed here for a result.
        QTest::keyClicks(v->calculadora()->campStop(), QStringLiteral("98"));
        QTRY_VERIFY(v->calculadora()->resultat().has_value());
        captura(v.get(), QStringLiteral("calaix-risc-fosc"));
    }

    // An order sent from the drawer whose answer comes after the drawer,
    // or the window holding it, has gone: the send ends with nothing of
    // the drawer touched (the refresh it would start included).
    void enviamentAmbElCalaixTancat_data()
    {
        // The two rows differ in who destroys the drawer: its own unique_ptr, or the parent window
        // that deletes its children.
        QTest::addColumn<bool>("ambFinestra");
        QTest::newRow("the drawer closed") << false;
        QTest::newRow("its window closed") << true;
    }
    void enviamentAmbElCalaixTancat()
    {
        QFETCH(bool, ambFinestra);
        RellotgeManual r(1'000'000);
        auto finestra = std::make_unique<QWidget>();
        std::unique_ptr<CalaixPosicionsView> v = nou(r);
        // Becomes null when the widget is destroyed, by whichever owner, so it can be tested after
        // v has been released or reset.
        QPointer<CalaixPosicionsView> calaix(v.get());
        if (ambFinestra) {
            // The window becomes the owner, so v has to let go; otherwise the drawer would be
            // deleted twice.
            v->setParent(finestra.get());
            v.release();
            finestra->show();
        } else {
            v->show();
        }
        QTRY_VERIFY(calaix->model()->operar().has_value());
        QTest::mouseClick(calaix->pestanyes().value(QStringLiteral("operar")), Qt::LeftButton);
        OperarView *o = calaix->operar();
        // The order form needs its instrument before a quantity can be reviewed, so typing waits
        // for it.
        QTRY_VERIFY(!o->model()->ident().isEmpty());
        QTest::keyClicks(o->campQuantitat(), textOrdre(0.0012));
        o->botoRevisa()->click();
        QTRY_COMPARE(o->model()->pas(), ModelOperar::Pas::confirmacio);

        // Holds back one reply for 600 ms, which leaves time to destroy the drawer while the send
        // is still under way.
        s.servidor.retarda(QStringLiteral("api/ordre-envia"), 600, 1);
        o->botoEnvia()->click();
        QVERIFY(o->model()->enviant());
        // Gone once the stand-in holds the request, before its answer.
        QTRY_COMPARE(s.peticions(QStringLiteral("api/ordre-envia")), 1);
        // Drops the requests of the normal start, such as the first api/operar, so the zeros at
        // the end count just what happens after the drawer has gone.
        s.servidor.buidaRegistre();
        if (ambFinestra)
            finestra.reset();
        else
            v.reset();
        QVERIFY(!calaix);
        // The answer comes; nothing asks for the drawer's data.
        QTest::qWait(1500);
        QCOMPARE(s.peticions(QStringLiteral("api/operar")), 0);
        QCOMPARE(s.peticions(QStringLiteral("api/calaix")), 0);
    }

    // Follows the height through drag, reset and fold. The saved height and the shown one are
    // separate: folded, altCos() is 0 while alt() keeps 260 for the next opening.
    void franjaIPlegat()
    {
        RellotgeManual r(1'000'000);
        auto v = nou(r);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTRY_VERIFY(v->model()->calaix().has_value());
        FranjaCalaix *fr = v->franja();
        QCOMPARE(v->altCos(), 260);
        // Drag 100 up: the body grows by 100.
        const QPoint c = fr->rect().center();
        QTest::mousePress(fr, Qt::LeftButton, {}, c);
        // Both positions are relative to the same starting point: the result is 260 + 100 = 360,
        // whereas adding the two offsets together would give 410.
        QTest::mouseMove(fr, c + QPoint(0, -50));
        QTest::mouseMove(fr, c + QPoint(0, -100));
        QTest::mouseRelease(fr, Qt::LeftButton, {}, c + QPoint(0, -100));
        QCOMPARE(v->model()->alt(), 360.0);
        QTest::mouseDClick(fr, Qt::LeftButton, {}, c);
        QCOMPARE(v->model()->alt(), 260.0);
        // A click on the strip neither folds nor opens.
        QTest::mouseClick(fr, Qt::LeftButton, {}, c);
        QVERIFY(v->model()->obert());
        // A click on the header folds, and the strip then drags nothing.
        QTest::mouseClick(v->capcalera(), Qt::LeftButton, {}, QPoint(300, 20));
        QVERIFY(!v->model()->obert());
        QCOMPARE(v->altCos(), 0);
        captura(v.get(), QStringLiteral("calaix-plegat-fosc"));
        // The same gesture as above, 80 up. If the folded strip reacted, the height would be 340
        // instead of 260.
        QTest::mousePress(fr, Qt::LeftButton, {}, c);
        QTest::mouseMove(fr, c + QPoint(0, -80));
        QTest::mouseRelease(fr, Qt::LeftButton, {}, c + QPoint(0, -80));
        QCOMPARE(v->model()->alt(), 260.0);
        // Hide.
        bool amagat = false;
        // Sender and receiver share a thread, so the lambda runs during the click and the flag can
        // be checked without waiting.
        connect(v.get(), &CalaixPosicionsView::amagat, this, [&] { amagat = true; });
        QTest::mouseClick(v->capcalera(), Qt::LeftButton, {}, v->capcalera()->rectAmaga().center());
        QVERIFY(amagat);
        QVERIFY(!v->model()->visible());
    }

    // Uses the light theme, takes its pictures of the tabs on the way, then opens the card from a
    // row's share button and closes it from the keyboard.
    void fullDeLaTargeta()
    {
        RellotgeManual r(1'000'000);
        auto v = nou(r, true);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        TaulaCalaix *f = v->taulaFuturs();
        QTRY_COMPARE(f->files().size(), 2);
        captura(v.get(), QStringLiteral("calaix-posicions-clar"));
        for (const char *t : {"ordres", "historial", "risc"}) {
            QTest::mouseClick(v->pestanyes().value(QLatin1String(t)), Qt::LeftButton);
            // The history has its own request, so the picture waits until there are tables to
            // show; the other two tabs are captured directly.
            if (QLatin1String(t) == QLatin1String("historial"))
                QTRY_VERIFY(!v->taulesExchanges().isEmpty());
            captura(v.get(), QStringLiteral("calaix-%1-clar").arg(QLatin1String(t)));
        }
        QTest::mouseClick(v->pestanyes().value(QStringLiteral("posicions")), Qt::LeftButton);
        QTRY_VERIFY(f->isVisible());
        // Column 10 is the share column, the one whose heading ignored clicks in
        // capcaleraIPestanyes. Row 0 is BTCUSDT.
        QTest::mouseClick(f, Qt::LeftButton, {}, f->rectCela(0, 10).center());
        QTRY_VERIFY(v->full());
        TargetaPosicioSheet *full = v->full();
        QCOMPARE(full->dades().simbol, QStringLiteral("BTCUSDT"));
        QVERIFY(m_triats.isEmpty()); // the button is not a row click
        // The background and the logo arrive after the sheet has opened, so both are awaited
        // before the picture is taken.
        QTRY_VERIFY(!full->fons().isNull());
        QTRY_VERIFY(!full->logo().isNull());
        // The background follows the sign of the result: one image when pnlPos is true, the
        // negative one otherwise.
        QVERIFY(full->adrecaFons().path().endsWith(QStringLiteral("static/terminal/")
            + (full->dades().pnlPos ? "targeta-fons.jpg" : "targeta-fons-negatiu.jpg")));
        full->commutadors().at(3)->click();
        full->commutadors().at(0)->click();
        QCOMPARE(full->textMostra(), QStringLiteral("entrada,stop"));
        captura(full, QStringLiteral("calaix-targeta"));
        // Escape must also clear the card in the model, not just close the widget, or the drawer
        // would still count it as open.
        QTest::keyClick(full, Qt::Key_Escape);
        QTRY_VERIFY(!v->model()->targeta());
    }
};

QTEST_MAIN(TestCalaixView)
#include "tst_calaixview.moc"
