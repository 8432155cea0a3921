// The security sheet against the stand-in: the sections a stock shows, the
// hand-over of a fund, the error and crypto variants, the follow button and
// its failures, the terminal button, the calendar button's private file and
// its refusals, and the reading asked for.

#include "Comu/IdiomaProva.h"
#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/QuorvelAPI_Resultats.h"

#include "BlocsFitxa/BlocLectura.h"
#include "BlocsFitxa/BlocResultats.h"
#include "BlocsFitxa/BlocsPerfil.h"
#include "BlocsFitxa/BotoCalendari.h"
#include "Kit/TaulaSimple.h"
#include "Closca/NavegacioClosa.h"
#include "Directe/DirecteVM.h"
#include "FitxaValor/ValorView.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/PaletaWidgets.h"
#include "Temes/TemaAplicada.h"
#include "Mercats.h"
#include "Pantalles/Mercats/CriptoFitxaView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <memory>

namespace {

// Both live sources get the address from portTancat() in place of their defaults, so a sheet under
// test does not depend on the real feeds.
ConfigDirecte senseFluxos()
{
    ConfigDirecte c;
    c.yahoo = portTancat();
    c.binance = portTancat();
    return c;
}

// The server's clock in every test, so that what it works out from the date is the same on
// whatever day the tests run.
const QDateTime dimecres(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc());

} // namespace

// Each test, and each row of a table test, gets a new server, navigation and environment from
// init(). A test then builds either a whole sheet with obre() or a single block, and waits with
// the QTRY macros, because replies come through the event loop. What a click asks of the rest of
// the window is read back from m_nav, and what was sent to the backend from m_s.
class TstValorView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    // The addresses handed to the calendar opener, in order; its size tells how many times
    // something was opened.
    QList<QUrl> m_obertes;
    // Holds the calendar folder of the current test. Replacing it in init() deletes the previous
    // directory with its files.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The caller owns the sheet. As a local of the test it is destroyed before cleanup() drops the
    // navigation and the server it was given, also when a check fails and the test returns early.
    std::unique_ptr<ValorView> obre(const QString &t)
    {
        auto v = std::make_unique<ValorView>(*m_s->api, t, *m_nav, m_entorn.get(), nullptr, senseFluxos());
        v->resize(1400, 900);
        v->show();
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The checks compare whole Catalan sentences, so the language is fixed here; a test that
        // changes it has to put Catalan back. The default locale is fixed too, so that the
        // machine's own does not decide how numbers look.
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        // The clock is set before the server starts, so that no reply is made with the real time.
        m_s->servidor.setRellotge([] { return dimecres; });
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>();
        m_entorn = std::make_unique<Entorn>();
        m_obertes.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        // The folder and the opener belong to the class, not to one button, so what a test sets
        // would last into the next one; init() sets both again each time. The subfolder does not
        // exist yet: QTemporaryDir makes only its own directory, and the code under test has to
        // create this one.
        BotoCalendari::setCarpeta(m_dir->path() + QStringLiteral("/calendaris"));
        // Records the address in place of starting a program; true stands for a successful
        // opening.
        BotoCalendari::setObridor([this](const QUrl &u) {
            m_obertes << u;
            return true;
        });
    }
    void cleanup()
    {
        m_nav.reset();
        m_s.reset();
    }

    // A stock of the demo portfolio: one screen GET, then every section in
    // order, and the follow button sends the record's ticker and name once.
    void accio()
    {
        // The ticker goes in as lower case on purpose of the later checks: the follow request and
        // the terminal must both get AAPL.
        auto v = obre(QStringLiteral("aapl"));
        QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades(), 20000);
        QCOMPARE(m_s->peticions(QStringLiteral("api/pantalla/valor")), 1);
        // The name is also the failure message, so a missing section is told by its object name.
        for (const char *nom : {"capcalera", "xifresClau", "elTeu", "figuraPreu", "propers", "taulesRatios",
                 "blocLectura", "comptes", "analistes", "resum"})
            QVERIFY2(v->findChild<QWidget *>(QString::fromLatin1(nom)), nom);
        // A stock priced in USD has no two-currency section; variants() covers one that has it.
        QVERIFY(!v->findChild<QWidget *>(QStringLiteral("duesMonedes")));
        auto *preu = v->findChild<XifresClauValor *>();
        QVERIFY(preu->targetaPreu().value(1).endsWith(QStringLiteral(" USD")));

        auto *segueix = v->findChild<QPushButton *>(QStringLiteral("segueix"));
        QCOMPARE(segueix->text(), QStringLiteral("Segueix"));
        QVERIFY(segueix->isEnabled());
        segueix->click();
        // No event has been processed since the click, so this proves that the button is disabled
        // at once and not when the reply comes. A second click in between would send the request
        // twice.
        QVERIFY(!segueix->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(v->seguint(), 20000);
        QCOMPARE(segueix->text(), QStringLiteral("Ja el segueixes"));
        QVERIFY(!segueix->isEnabled());
        // Exactly one body must have been sent, with the group the sheet uses here.
        const QList<QJsonObject> cossos = m_s->cossos(QStringLiteral("api/watchlist"));
        QCOMPARE(cossos.size(), 1);
        QCOMPARE(cossos.first().value(QStringLiteral("ticker")).toString(), QStringLiteral("AAPL"));
        QCOMPARE(cossos.first().value(QStringLiteral("grup")).toString(), QStringLiteral("Altres"));

        // The sheet is marked as open first; otherwise the last check, that going to the terminal
        // closes it, would hold from the start.
        m_nav->setValorObert(QStringLiteral("aapl"));
        v->findChild<QPushButton *>(QStringLiteral("terminal"))->click();
        QCOMPARE(m_nav->simbolDemanat(), std::optional<QString>(QStringLiteral("AAPL")));
        QCOMPARE(m_nav->seleccio(), QStringLiteral("terminal"));
        QVERIFY(!m_nav->valorObert());
    }

    // The yearly accounts give way to the financial statements once these
    // arrive; without statements they stay.
    void comptesOEstats_data()
    {
        QTest::addColumn<bool>("ambEstats");
        QTest::newRow("statements arrive") << true;
        QTest::newRow("statements fail") << false;
    }
    void comptesOEstats()
    {
        // The failure has to be set before obre(), because the sheet starts its requests by
        // itself.
        QFETCH(bool, ambEstats);
        if (!ambEstats)
            m_s->servidor.forcaEstat(QStringLiteral("api/financers"), 500, R"({"error":"avaria"})");
        auto v = obre(QStringLiteral("aapl"));
        QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades(), 20000);
        auto *comptes = v->findChild<QWidget *>(QStringLiteral("comptes"));
        QVERIFY(comptes);
        // The yearly accounts are visible from the beginning, so in the failing row the last
        // comparison would pass before any reply. Waiting for the request and then 300 ms more
        // gives the 500 reply time to have its effect.
        QTRY_VERIFY_WITH_TIMEOUT(m_s->peticions(QStringLiteral("api/financers")) > 0, 20000);
        QTest::qWait(300);
        // isVisibleTo() asks whether the block is hidden within the sheet, whatever the state of
        // the window itself.
        QTRY_COMPARE(comptes->isVisibleTo(v.get()), !ambEstats);
    }

    // A failed follow shows the backend's text and leaves the button usable.
    void seguimentFallit()
    {
        // The refusal is for one request only: the first click meets it and the second gets the
        // normal reply.
        m_s->servidor.forcaErrorAccio(QStringLiteral("api/watchlist"), QStringLiteral("La llista és plena."), 1);
        auto v = obre(QStringLiteral("MSFT"));
        QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades(), 20000);
        auto *segueix = v->findChild<QPushButton *>(QStringLiteral("segueix"));
        segueix->click();
        QTRY_VERIFY_WITH_TIMEOUT(!v->ocupat(), 20000);
        // The error has to be the backend's sentence word for word, not a general one.
        QCOMPARE(v->error(), std::optional<QString>(QStringLiteral("La llista és plena.")));
        QVERIFY(segueix->isEnabled() && !v->seguint());
        segueix->click();
        QTRY_VERIFY_WITH_TIMEOUT(v->seguint(), 20000);
        // A follow that succeeds also clears the message of the failed one.
        QVERIFY(!v->error());
    }

    // Each row gives a ticker and the object name that must be found in its sheet: the empty
    // state, the crypto blocks or the two-currency section.
    void variants_data()
    {
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("mostra"); // the object name the content shows
        QTest::newRow("error") << "ERROR"
                               << "buit";
        QTest::newRow("crypto") << "BTC-USD"
                                << "blocsCripto";
        QTest::newRow("two currencies") << "ASML"
                                        << "duesMonedes";
    }
    void variants()
    {
        QFETCH(QString, t);
        QFETCH(QString, mostra);
        auto v = obre(t);
        // The error row waits for data as well: that reply counts as loaded, and it is the content
        // that shows the empty state.
        QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades(), 20000);
        QVERIFY(v->findChild<QWidget *>(mostra));
        // A crypto-asset has no key figures of a stock, and its terminal button translates the
        // symbol: the sheet of BTC-USD asks for BTCUSDT.
        if (mostra == QLatin1String("blocsCripto")) {
            QVERIFY(!v->findChild<XifresClauValor *>());
            v->findChild<QPushButton *>(QStringLiteral("terminal"))->click();
            QCOMPARE(m_nav->simbolDemanat(), std::optional<QString>(QStringLiteral("BTCUSDT")));
        }
    }

    // A fund hands over to the fund sheet once, with the sheet's ticker.
    void fons()
    {
        const Mercats::Instrument *f = Mercats::primerFons(QStringLiteral("Indexat global"));
        // The sheet is marked as open so that the hand-over can be seen to close it.
        m_nav->setValorObert(f->curt);
        auto v = obre(f->curt);
        // Nothing is clicked: loading the sheet is enough to set the open fund.
        QTRY_VERIFY_WITH_TIMEOUT(m_nav->fonsObert().has_value(), 20000);
        QCOMPARE(m_nav->fonsObert()->t, f->curt);
        // The fund is identified by its ticker alone; the ISIN is left empty.
        QVERIFY(m_nav->fonsObert()->isin.isEmpty());
        QVERIFY(!m_nav->valorObert() && !m_nav->rutaWeb());
        // The old sheet still exists here, so it shows a notice in place of its sections.
        QVERIFY(v->findChild<QWidget *>(QStringLiteral("redirigint")));
    }

    // The calendar lands in a private folder under a cleaned name, opened
    // once; a reply that is not a calendar is neither kept nor opened.
    void calendari()
    {
        auto v = obre(QStringLiteral("SAN"));
        QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades(), 20000);
        auto *b = v->findChild<BotoCalendari *>();
        QVERIFY(b);
        b->baixa();
        // Checked before any event is processed: baixa() has to mark the button busy by itself.
        QVERIFY(b->ocupat());
        QTRY_VERIFY_WITH_TIMEOUT(!b->ocupat(), 20000);
        // The message is passed on so that a failure prints the button's own error.
        QVERIFY2(!b->error(), qPrintable(b->error().value_or(QString())));
        QCOMPARE(m_obertes.size(), 1);
        const QFileInfo fitxer(m_obertes.first().toLocalFile());
        QCOMPARE(fitxer.fileName(), QStringLiteral("SAN.ics"));
        // Neither the group nor others may read the folder. A mode of 0700 leaves no bit after the
        // mask, while 0755 would leave both.
        QCOMPARE(QFileInfo(fitxer.absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
        QFile f(fitxer.absoluteFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("BEGIN:VCALENDAR"));

        // The status is 200, so a successful code is not enough for the button: it has to reject
        // the reply by its content. The 1 limits this to the next download.
        m_s->servidor.forcaHtml(QStringLiteral("valor.ics"), 200, 1);
        b->baixa();
        QTRY_VERIFY_WITH_TIMEOUT(!b->ocupat(), 20000);
        QCOMPARE(b->error(), std::optional<QString>(QStringLiteral("No s'ha pogut baixar el calendari.")));
        // Still the one from the first download: the rejected reply did not reach the opener.
        QCOMPARE(m_obertes.size(), 1);

        // The download is good again, but now the opener reports failure, which has a message of
        // its own. The next init() puts the recording opener back.
        BotoCalendari::setObridor([](const QUrl &) { return false; });
        b->baixa();
        QTRY_VERIFY_WITH_TIMEOUT(!b->ocupat(), 20000);
        QCOMPARE(b->error(), std::optional<QString>(QStringLiteral("No s'ha pogut obrir el calendari.")));
    }

    // The calendar button disables itself while it works: the page stays
    // where it was and the focus goes to no other button.
    void calendariNoMouLaPagina()
    {
        // The reply is held for 300 ms so that the button is still busy while the scroll position
        // and the focus are checked.
        m_s->servidor.retarda(QStringLiteral("valor.ics"), 300, 1);
        auto v = obre(QStringLiteral("SAN"));
        QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades(), 20000);
        v->activateWindow();
        // Without an active window there is no focus widget, and the checks below would have
        // nothing to look at.
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        auto *b = v->findChild<BotoCalendari *>();
        QVERIFY(b);
        auto *boto = b->findChild<QPushButton *>();
        QScrollArea *desplaca = nullptr;
        // The area is found through the button it contains, since the sheet may have several; if
        // more than one contains it, the last one found is used.
        for (auto *a : v->findChildren<QScrollArea *>())
            if (a->widget() && a->widget()->isAncestorOf(boto))
                desplaca = a;
        QVERIFY(desplaca);
        // The button is brought into view and focused before the position is read, so a later
        // change can come only from pressing it.
        desplaca->ensureWidgetVisible(boto);
        boto->setFocus(Qt::TabFocusReason);
        const int abans = desplaca->verticalScrollBar()->value();
        // A key is used because a push button reacts to Space only while it has the focus, which
        // is the case at stake here.
        QTest::keyClick(boto, Qt::Key_Space);
        QVERIFY(b->ocupat());
        QCOMPARE(desplaca->verticalScrollBar()->value(), abans);
        // When the widget with the focus is disabled, Qt passes the focus to the next one in the
        // tab order, and a QScrollArea scrolls to show it. The focus must therefore be held by
        // something that is not a button: a further press of Space would set off another action.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!qobject_cast<QAbstractButton *>(focus), qPrintable(focus->metaObject()->className()));
        QTRY_VERIFY_WITH_TIMEOUT(!b->ocupat(), 20000);
    }

    // The reading asked for arrives after its delay; a backend refusal shows
    // its own text and the button comes back.
    void lectura()
    {
        // The delay leaves time to see the state in between: reading, with the button disabled.
        m_s->servidor.retarda(QStringLiteral("api/valor-lectura"), 300, 1);
        BlocLectura b(*m_s->api, QStringLiteral("AAPL"), std::nullopt, m_entorn.get());
        b.show();
        // Showing the block must not start a reading; only the click does.
        QVERIFY(!b.mostrada());
        b.findChild<QPushButton *>(QStringLiteral("llegeix"))->click();
        QVERIFY(b.llegint());
        QVERIFY(!b.findChild<QPushButton *>(QStringLiteral("llegeix"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(b.mostrada(), 20000);
        QVERIFY(!b.llegint() && !b.error());
        // Once the reading is there its button is gone, not just disabled, and the finished block
        // takes its place.
        QVERIFY(!b.findChild<QPushButton *>(QStringLiteral("llegeix")));
        QVERIFY(b.findChild<QWidget *>(QStringLiteral("feta")));

        m_s->servidor.forcaErrorAccio(QStringLiteral("api/valor-lectura"), QStringLiteral("Massa lectures avui."), 1);
        // A second block is needed, because the first no longer has a button. It is never shown:
        // isEnabled() does not depend on visibility.
        BlocLectura c(*m_s->api, QStringLiteral("AAPL"), std::nullopt, m_entorn.get());
        c.llegeix();
        QTRY_VERIFY_WITH_TIMEOUT(!c.llegint(), 20000);
        QCOMPARE(c.error(), std::optional<QString>(QStringLiteral("Massa lectures avui.")));
        QVERIFY(c.findChild<QPushButton *>(QStringLiteral("llegeix"))->isEnabled());
    }

    // The profile's texts: signs, the year separator, the recovery states.
    void perfil_data()
    {
        // The texts are worked out here, while the table is built, and perfil() only compares
        // them. This runs before init(), so the rows use functions that need neither the server
        // nor the environment.
        QTest::addColumn<QString>("obtingut");
        QTest::addColumn<QString>("esperat");
        // The best year is 2019 with 35.24, which must come out as +35.2 with its sign; the worst
        // is 2022; 7 of 10 years went up.
        PerfilValor::Anys a{7.25, {2019, 35.24}, {2022, -18.3}, 7, 10};
        const auto anys = BlocsPerfil::filesAnys(a);
        QTest::newRow("best year") << anys.at(1).second << "+35.2 % · 2019";
        // The text has the typographic minus, U+2212; it is replaced by a hyphen so that the
        // expected text can be typed plainly.
        QTest::newRow("worst year") << QString(anys.at(2).second).replace(QChar(0x2212), QLatin1Char('-')) << "-18.3 % · 2022";
        QTest::newRow("years up") << anys.at(3).second << "7 de 10";
        PerfilValor::Caigudes c{std::nullopt, -3.5, 200, QStringLiteral("2025-01-02"), 40};
        // Without a worst fall both its line and the recovery line show a dash, hence two dashes
        // in the joined text.
        QTest::newRow("no worst fall") << BlocsPerfil::filesCaigudes(c).at(1).second + BlocsPerfil::filesCaigudes(c).at(2).second
                                       << "——";
        // The rows below share this object and change it between them. Each row keeps the text as
        // it was when added, so their order matters.
        c.pitjor = PerfilValor::Caiguda{-30, QStringLiteral("2022-01-01"), QStringLiteral("2022-10-01"), std::nullopt};
        QTest::newRow("not recovered") << BlocsPerfil::filesCaigudes(c).at(2).second << "encara no recuperada";
        c.pitjor->recuperat = QStringLiteral("2024-02-05");
        QTest::newRow("recovered") << BlocsPerfil::filesCaigudes(c).at(2).second << "05/02/2024";
        QTest::newRow("days below") << BlocsPerfil::filesCaigudes(c).at(3).second << "40 dies";
        PerfilValor p;
        p.desDe = QStringLiteral("2015-01-02");
        QTest::newRow("price returns") << BlocsPerfil::pistaPerfil(p)
                                       << "Rendiment del preu, sense dividends, amb tancaments diaris des del 02/01/2015.";
        FonsQueLaTenen f;
        // Only the number of rows counts for the hint, so they are left with default values.
        f.files.resize(10);
        f.n = 40;
        QTest::newRow("funds, more than listed") << BlocsPerfil::pistaFons(f)
                                                 << "40 fons espanyols la tenen a la cartera; aquí, els 10 on pesa més.";
        // The second half of the sentence appears only when there are more funds than rows: 40
        // against 10 has it, 10 against 10 does not, and neither does 3 against 10.
        f.n = 10;
        QTest::newRow("funds, all listed") << BlocsPerfil::pistaFons(f) << "10 fons espanyols la tenen a la cartera.";
        f.n = 3;
        QTest::newRow("funds, n below the rows") << BlocsPerfil::pistaFons(f) << "3 fons espanyols la tenen a la cartera.";
        QTest::newRow("portfolio date") << BlocsPerfil::carteraFons(QStringLiteral("2024-06")) << "06/2024";
        // Only the dollar is tested with a sign of its own; the pound keeps its code.
        QTest::newRow("dollar sign") << BlocsPerfil::signeDivisa(QStringLiteral("USD")) << "$";
        QTest::newRow("other currency") << BlocsPerfil::signeDivisa(QStringLiteral("GBP")) << "GBP";
    }
    void perfil()
    {
        QFETCH(QString, obtingut);
        QTEST(obtingut, "esperat");
    }

    // One day below the high and one fund, in the singular, in either
    // language.
    void perfilDUn_data()
    {
        QTest::addColumn<QString>("idioma");
        // The same n serves as days below the high and as number of funds, while files sets how
        // many funds are listed. The two are separate because n decides the first half of the
        // sentence and the rows the second: 40 funds with one row need a plural and then a
        // singular.
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("dies");
        QTest::addColumn<QString>("fons");
        QTest::newRow("un en català") << "ca" << qint64(1) << 1 << "1 dia"
                                      << "1 fons espanyol la té a la cartera.";
        QTest::newRow("one in English") << "en" << qint64(1) << 1 << "1 day"
                                        << "1 Spanish fund holds it.";
        QTest::newRow("one of many listed in English")
            << "en" << qint64(40) << 1 << "40 days"
            << "40 Spanish funds hold it; here, the one where it weighs most.";
        QTest::newRow("one of many listed in Catalan")
            << "ca" << qint64(40) << 1 << "40 dies"
            << "40 fons espanyols la tenen a la cartera; aquí, el fons on pesa més.";
        QTest::newRow("two in English") << "en" << qint64(2) << 2 << "2 days"
                                        << "2 Spanish funds hold it.";
    }
    void perfilDUn()
    {
        QFETCH(QString, idioma);
        QFETCH(qint64, n);
        QFETCH(int, files);
        PerfilValor::Caigudes c{std::nullopt, -3.5, 200, QStringLiteral("2025-01-02"), n};
        FonsQueLaTenen f;
        f.files.resize(files);
        f.n = n;
        // Both texts are made in the row's language and Catalan is restored before comparing.
        // QTEST returns from the function on a failure, so restoring it afterwards would leave the
        // later tests in the wrong language.
        m_idioma.posa(idioma);
        const QString dies = BlocsPerfil::filesCaigudes(c).at(3).second;
        const QString fons = BlocsPerfil::pistaFons(f);
        m_idioma.posa(QStringLiteral("ca"));
        QTEST(dies, "dies");
        QTEST(fons, "fons");
    }

    // Peers: twelve rows, the company's own row does nothing, a peer opens
    // its sheet; a fund row opens the fund's sheet in place of this one.
    void comparablesIFons()
    {
        m_nav->setValorObert(QStringLiteral("AAPL"));
        BlocComparables b(*m_s->api, QStringLiteral("AAPL"), m_nav.get(), m_entorn.get());
        b.show();
        QTRY_VERIFY_WITH_TIMEOUT(b.comparables().has_value(), 20000);
        QCOMPARE(b.comparables()->files.size(), 12);
        QVERIFY(b.findChild<QWidget *>(QStringLiteral("posicio")));
        // The loop leaves in each variable the last row of its sort: the company's own and a
        // peer's.
        qsizetype propia = -1, altra = -1;
        for (qsizetype k = 0; k < b.comparables()->files.size(); ++k)
            (b.comparables()->files.at(k).aquesta ? propia : altra) = k;
        b.obre(propia);
        QCOMPARE(m_nav->valorObert(), std::optional<QString>(QStringLiteral("AAPL")));
        b.obre(altra);
        // The row holds the peer's symbol as received; the navigation must get it in upper case.
        QCOMPARE(m_nav->valorObert(), std::optional<QString>(b.comparables()->files.at(altra).yahoo.toUpper()));

        // Another ticker empties the block at once; the old reply never comes back.
        m_s->servidor.retarda(QStringLiteral("api/comparables"), 300, 1);
        b.setTicker(QStringLiteral("ZZZZ9"));
        // Checked right after the change, with the reply still 300 ms away: the peers of AAPL must
        // not stay under another ticker.
        QVERIFY(!b.comparables());
        QTRY_COMPARE_WITH_TIMEOUT(m_s->peticions(QStringLiteral("api/comparables")), 2, 20000);
        // 500 ms outlast the delay of 300, so the second reply has had time to arrive, and the
        // block still has to be empty.
        QTest::qWait(500);
        QVERIFY(!b.comparables());

        FonsQueLaTenen f;
        // One fund with a weight of 3.456 and a position of 1.5 million dollars: the table rounds
        // the first to 3.46 % and shortens the second to 1.5M $.
        f.files.append({QStringLiteral("ES0000000001"), QStringLiteral("F"), QStringLiteral("G"), 3.456, 1.5e6,
            QStringLiteral("USD"), QStringLiteral("2024-06")});
        f.n = 1;
        BlocFonsQueLaTenen bf(f, m_nav.get(), m_entorn.get());
        auto *t = bf.findChild<TaulaSimple *>(QStringLiteral("taulaFons"));
        QCOMPARE(t->celes()(0, 2).text, QStringLiteral("3.46 %"));
        QCOMPARE(t->celes()(0, 3).text, QStringLiteral("1.5M $"));
        bf.obre(0);
        // The fund is opened by its ISIN behind the CNMV: prefix. The peer's sheet opened above
        // gives way to it.
        QCOMPARE(m_nav->fonsObert()->t, QStringLiteral("CNMV:ES0000000001"));
        QVERIFY(!m_nav->valorObert());
    }

    // Two earnings blocks, each with its own request; the full one shows the
    // table and the chart.
    void resultats()
    {
        // The two blocks differ only in the flag: with false it is the full one, with true the
        // banner alone.
        BlocResultats b(*m_s->api, QStringLiteral("AAPL"), QStringLiteral("Apple"), false, m_entorn.get());
        BlocResultats f(*m_s->api, QStringLiteral("AAPL"), QStringLiteral("Apple"), true, m_entorn.get());
        b.show();
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(b.resultats() && f.resultats(), 20000);
        // Blocks for the same ticker do not share a reply, so two requests are expected.
        QCOMPARE(m_s->peticions(QStringLiteral("api/resultats-valor")), 2);
        QVERIFY(b.findChild<QWidget *>(QStringLiteral("taulaResultats")));
        QVERIFY(b.findChild<QWidget *>(QStringLiteral("graficBpa")));
        // The banner has to exist exactly when the reply brings one, so the check holds for either
        // kind of reply.
        QCOMPARE(bool(f.findChild<QWidget *>(QStringLiteral("franja"))), f.resultats()->franja.has_value());
    }

    // The key figures: which cards and lines a record gives.
    void xifres_data()
    {
        QTest::addColumn<QByteArray>("d");
        QTest::addColumn<int>("targetes");
        QTest::addColumn<bool>("rang");
        QTest::addColumn<QString>("detallPer"); // the PER card's last line
        // The fields come without braces, so that each row can add its own before closing the
        // object.
        const QByteArray base = R"("preu": 100, "per": 20, "alt_52": 120, "baix_52": 80, "dins_52": 50)";
        QTest::newRow("no dividend, no forward PER") << QByteArray("{" + base + "}") << 5 << true << "20.0";
        QTest::newRow("dividend and forward PER") << QByteArray("{" + base + R"(, "rendiment_div": 2.5, "per_futur": 18})")
                                                  << 6 << true << "18.0 amb el benefici esperat";
        // Zero counts as no value: neither a sixth card for the dividend nor a line for the
        // expected earnings.
        QTest::newRow("zero dividend, zero forward PER") << QByteArray("{" + base + R"(, "rendiment_div": 0, "per_futur": 0})")
                                                         << 5 << true << "20.0";
        // This record lacks alt_52 and also per, so the range line is missing and the PER card
        // ends in a dash. The cards are still five.
        QTest::newRow("no year high: no range line") << QByteArray(R"({"preu": 100, "baix_52": 80, "dins_52": 50})") << 5
                                                     << false << "—";
    }
    void xifres()
    {
        QFETCH(QByteArray, d);
        QFETCH(int, targetes);
        QFETCH(bool, rang);
        // The row's record is wrapped as the backend would send it, and the block is built from it
        // without a request.
        const PantallaValor p = descodificaJson<PantallaValor>("{\"t\": \"X\", \"d\": " + d + "}");
        DirecteVM directe;
        XifresClauValor x(p, QStringLiteral("X"), directe, m_entorn.get());
        // The cards by their class name: the kit's blocks header clashes with a test helper's name.
        QList<QWidget *> cards;
        for (QWidget *w : x.findChildren<QWidget *>())
            if (qstrcmp(w->metaObject()->className(), "TargetaKPI") == 0)
                cards.append(w);
        QCOMPARE(int(cards.size()), targetes);
        QCOMPARE(bool(x.findChild<QWidget *>(QStringLiteral("rangAny"))), rang);
        // The PER card is the third. Only its direct children are searched, so texts nested deeper
        // do not count, and the last one is the detail line.
        QTEST(cards.at(2)->findChildren<TextKit *>(Qt::FindDirectChildrenOnly).last()->text(), "detallPer");
        // The record names no currency, so the price ends in the space that would come before it.
        QCOMPARE(x.targetaPreu().value(1), QStringLiteral("100.00 "));
    }

    // Pictures for the README when QUORVEL_CAPTURES names a folder: a stock
    // with its holding over three scrolls, and a crypto-asset.
    void captures()
    {
        // An ordinary run skips this test: it writes files and checks little beyond that they
        // could be saved.
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            m_entorn->setTema(clar ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                                         QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                                   : TemaAplicada::defecte());
            // The banner of a company that presented yesterday.
            QString ahir;
            // Stops at the first stock whose results bring a banner. Each request is waited for in
            // turn, and if none has one, ahir stays empty and that picture is left out.
            for (const Mercats::Instrument &i : Mercats::instruments()) {
                if (i.mena != QLatin1String("accio"))
                    continue;
                const auto r = espera(carregaResultatsValor(*m_s->api, i.curt));
                if (r.ok() && r.valor->franja) {
                    ahir = i.curt;
                    break;
                }
            }
            if (!ahir.isEmpty()) {
                QWidget fons;
                segueixPaleta(&fons, m_entorn.get());
                fons.setAutoFillBackground(true);
                auto *l = new QVBoxLayout(&fons);
                // The layout makes the block a child of fons, which deletes it at the end of this
                // scope.
                auto *b = new BlocResultats(*m_s->api, ahir, ahir, true, m_entorn.get());
                l->addWidget(b);
                // The stretch takes the spare height, so the banner stays at the top.
                l->addStretch(1);
                fons.resize(900, 160);
                fons.show();
                QTRY_VERIFY_WITH_TIMEOUT(b->resultats().has_value(), 20000);
                QTest::qWait(200);
                QVERIFY(fons.grab().save(carpeta + QStringLiteral("/fitxa-valor-franja") + sufix + QStringLiteral(".png")));
            }
            for (const char *t : {"AAPL", "BTC-USD"}) {
                auto v = obre(QString::fromLatin1(t));
                segueixPaleta(v.get(), m_entorn.get());
                QTRY_VERIFY_WITH_TIMEOUT(v->carregador()->estat().esDades(), 20000);
                // The blocks that load by themselves, before the picture.
                for (auto *b : v->findChildren<BlocResultats *>())
                    QTRY_VERIFY_WITH_TIMEOUT(b->resultats().has_value(), 20000);
                for (auto *b : v->findChildren<BlocComparables *>())
                    QTRY_VERIFY_WITH_TIMEOUT(b->comparables().has_value(), 20000);
                QTest::qWait(400);
                auto *desplaca = v->findChild<QScrollArea *>();
                QVERIFY(desplaca);
                const bool cripto = QLatin1String(t) == QLatin1String("BTC-USD");
                // A stock gives four pictures, at 0, 850, 1700 and 2550 pixels. The steps are
                // shorter than the 900 of the window, and the scroll bar stops at its maximum if
                // the page ends sooner. The crypto sheet gives only the top.
                for (int k = 0; k < (cripto ? 1 : 4); ++k) {
                    desplaca->verticalScrollBar()->setValue(k * 850);
                    QTest::qWait(300);
                    const QString nom = cripto ? QStringLiteral("fitxa-valor-cripto") : QStringLiteral("fitxa-valor-%1").arg(k + 1);
                    QVERIFY(v->grab().save(carpeta + QLatin1Char('/') + nom + sufix + QStringLiteral(".png")));
                }
            }
        }
    }
};

QTEST_MAIN(TstValorView)
#include "tst_valorview.moc"
