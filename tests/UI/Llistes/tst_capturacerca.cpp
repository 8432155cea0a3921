// Screenshots of the search sheet over the terminal and of the tracking
// screen, light and dark, saved when QUORVEL_CAPTURES names a folder: the
// defaults under "Cripto", a stock section that failed on the backend, the
// button that shows every kind, the sheet in the chart area of a 1280 × 800
// window, and the grid of cards.

#include "Closca/ClosaView.h"
#include "Closca/NavegacioClosa.h"
#include "Grafic/TemaLlenc.h"
#include "Kit/CarregadorLogos.h"
#include "Kit/Entorn.h"
#include "Llistes/ResultatCerca.h"
#include "Llistes/SymbolSearchView.h"
#include "Pantalles/Seguiment/GraellaSeguiment.h"
#include "Pantalles/Seguiment/SeguimentView.h"
#include "Terminal/TerminalView.h"

#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"

#include <QLineEdit>
#include <QSettings>
#include <QTest>

// Takes the pictures in one test, against one server and one terminal that live through the whole
// run. For the light and then the dark theme it walks the terminal's search sheet through its
// states, then a second loop shows a tracking view on its own for both themes. The steps build on
// one another: the sheet, the server's failure switch and the window size are put back before the
// next picture needs them. Only the arrival of data and the saving of the PNG files are checked,
// not what the pictures show.
class TestCapturaCerca : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void captura()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        // Skips before the settings are cleared and the server is started, so a run without the
        // variable leaves both untouched.
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        QSettings().clear();
        TerminalDeProva e;
        QVERIFY(e.inicia());
        // Saved before the terminal is made. The section with no name is the top one, and the
        // named one holds two crypto rows.
        QVERIFY(espera(e.s.api->desaSeccions(
                           {{QString(),
                                {QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("NASDAQ:AAPL"),
                                    QStringLiteral("NASDAQ:NVDA"), QStringLiteral("INDEX:SPX")}},
                               {QStringLiteral("Cripto que vigilo"),
                                   {QStringLiteral("BINANCE:ETHUSDT"), QStringLiteral("BINANCE:SOLUSDT")}}},
                           {}))
                    .ok());
        // The loader is one shared object, so it is pointed at this server's address and network
        // session before anything here is shown.
        CarregadorLogos::shared().setBase(e.s.servidor.adreca());
        CarregadorLogos::shared().setSessio(&e.s.nam);
        auto t = e.nou();
        t->resize(1400, 900);
        t->show();
        t->setActiva(true);
        // Candles and groups arrive asynchronously; without these two waits the first picture
        // could show an empty chart or list.
        QTRY_VERIFY_WITH_TIMEOUT(!t->grafic()->candles().isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!t->estat()->grups().isEmpty(), 15000);

        for (const auto &[tema, nom] :
            {std::pair{TemaLlenc::clar(), "clar"}, std::pair{TemaLlenc::fosc(), "fosc"}}) {
            t->estat()->setTema(tema);
            // The defaults under "Cripto".
            t->estatCerca() = EstatCerca{};
            // Opened after the search state has been replaced by a fresh one; otherwise the dark
            // round would start with the query and kind left by the light one.
            t->setMostraCerca(true);
            SymbolSearchView *full = t->fullCercaView();
            QVERIFY(full);
            full->xips().at(1)->click();
            // Goes straight to the model, so it does not depend on the window having keyboard
            // focus.
            full->model()->tecla(Qt::Key_Down);
            // No condition is polled here: the fixed pause gives loading and drawing time to
            // settle before the grab.
            QTest::qWait(1200);
            QVERIFY(t->grab().save(carpeta + QStringLiteral("/cerca-cripto-%1.png").arg(QLatin1String(nom))));

            // The stock part failed on the backend.
            e.s.servidor.setInterruptor(
                QStringLiteral("cerca.error_borsa"), QStringLiteral("Borsa no disponible"));
            // The switch is already on when this query starts, so the query meets the failure. The
            // first chip also takes the sheet off the kind chosen for the picture before.
            full->xips().at(0)->click();
            full->camp()->setText(QStringLiteral("nvidia"));
            QTRY_VERIFY_WITH_TIMEOUT(
                full->model()->estat().darreraConsultaResolta == QLatin1String("nvidia"), 10000);
            QTest::qWait(800);
            QVERIFY(t->grab().save(
                carpeta + QStringLiteral("/cerca-error-borsa-%1.png").arg(QLatin1String(nom))));
            // The server serves both rounds, so the switch is put back before the next query.
            e.s.servidor.setInterruptor(QStringLiteral("cerca.error_borsa"), QString());

            // No hit of the kind: the button to every kind.
            full->camp()->setText(QStringLiteral("sol"));
            QTRY_VERIFY_WITH_TIMEOUT(
                full->model()->estat().darreraConsultaResolta == QLatin1String("sol"), 10000);
            // Pressed only once "sol" has been resolved, so the picture shows that answer narrowed
            // to a kind and not a search still under way.
            full->xips().at(5)->click();
            QTest::qWait(300);
            QVERIFY(t->grab().save(
                carpeta + QStringLiteral("/cerca-cap-resultat-%1.png").arg(QLatin1String(nom))));
            t->setMostraCerca(false);
            QTest::qWait(50);

            // At 1280 × 800 in the shell: the sidebar beside the terminal,
            // the list shown, the sheet narrower than its own width.
            t->resize(1280 - ClosaView::ampladaBarra - 1, 800);
            t->estatCerca() = EstatCerca{};
            t->setMostraCerca(true);
            // Asked for again, because the view in full was taken before the sheet was closed.
            QVERIFY(t->fullCercaView());
            t->fullCercaView()->camp()->setText(QStringLiteral("sol"));
            QTRY_VERIFY_WITH_TIMEOUT(
                t->fullCercaView()->model()->estat().darreraConsultaResolta == QLatin1String("sol"), 10000);
            QTest::qWait(1200);
            QVERIFY(
                t->grab().save(carpeta + QStringLiteral("/cerca-1280x800-%1.png").arg(QLatin1String(nom))));
            // Closes the sheet and restores the size, so the dark round starts from the same
            // layout as the light one.
            t->setMostraCerca(false);
            t->resize(1400, 900);
            QTest::qWait(50);
        }

        // The tracking screen.
        for (const auto &[tema, nom] :
            {std::pair{TemaLlenc::clar(), "clar"}, std::pair{TemaLlenc::fosc(), "fosc"}}) {
            // The view is given the address of entorn and a reference to nav. Both are declared
            // before it, so they are destroyed after it at the end of the round.
            Entorn entorn;
            entorn.setTema(tema);
            NavegacioClosa nav;
            SeguimentView v(*e.s.api, nav, &entorn);
            v.resize(1300, 900);
            // Shown outside the shell, the view is its own window, so the theme's background and
            // text colours are put into its palette by hand and the background is filled from
            // there.
            QPalette pal = v.palette();
            pal.setColor(QPalette::Window, entorn.paleta().fons);
            pal.setColor(QPalette::WindowText, entorn.paleta().tinta);
            v.setPalette(pal);
            v.setAutoFillBackground(true);
            v.show();
            QTRY_VERIFY_WITH_TIMEOUT(!v.graelles().isEmpty(), 15000);
            QTRY_VERIFY_WITH_TIMEOUT(!v.model()->cotitzacions().isEmpty(), 15000);
            GraellaSeguiment *g = v.graelles().first();
            // Rests the pointer on the card at index 1, so the picture includes a card under the
            // mouse.
            QTest::mouseMove(g, g->rectTargeta(1).center().toPoint());
            QTest::qWait(1200);
            QVERIFY(v.grab().save(carpeta + QStringLiteral("/seguiment-%1.png").arg(QLatin1String(nom))));
        }
    }
};

QTEST_MAIN(TestCapturaCerca)
#include "tst_capturacerca.moc"
