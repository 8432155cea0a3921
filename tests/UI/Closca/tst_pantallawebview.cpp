// Web screens: the navigation rules, and real pages of the stand-in in the
// web engine (the session cookie in the page's requests, the web
// application's menus hidden, what each kind of link does).

#include "Client/Xarxa.h"
#include "Closca/PantallaWebView.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Idioma.h"
#include "ServidorLocal.h"

#include "Comu/EntradaDemo.h"
#include "Comu/EsperaTasca.h"
#include "Comu/PortTancat.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

// What a web view asked of its surroundings.
struct Peticions {
    // Entries are appended in the order the callbacks fire, so a request made twice shows up as
    // two entries and fails a comparison with one.
    QStringList natives;
    QList<QUrl> navegador;
    int caducades = 0;
};

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one server and one
// logged-in session. That is why the slot that expires the sessions stands last: any test after it
// that needs a session would fail.
class TestPantallaWebView : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    // The demo log-in runs through this manager, so its cookie jar is what hands the session to
    // the views that are given it.
    QNetworkAccessManager m_nam;

    // The callbacks keep a reference to `p`, so `p` must outlive the view. The tests declare it
    // before the view, and locals are destroyed in reverse order. Without `galetes` the view gets
    // a null jar, which is enough for tests that look at addresses alone.
    std::unique_ptr<PantallaWebView> vista(const QString &ruta, const QUrl &base, Peticions &p,
        QNetworkCookieJar *galetes = nullptr)
    {
        auto v = std::make_unique<PantallaWebView>(
            ruta, base, [&p](const QString &id) { p.natives.append(id); }, [&p] { ++p.caducades; }, galetes);
        // Addresses meant for the system browser end up in a list that can be compared.
        v->setObreExtern([&p](const QUrl &u) { p.navegador.append(u); });
        return v;
    }

    // Runs a script in the page and waits for its result.
    static QVariant executa(PantallaWebView &v, const QString &script)
    {
        // runJavaScript() returns at once and delivers the result later through the callback, so
        // the event loop has to run until `fet` is set.
        QVariant resultat;
        bool fet = false;
        v.web()->page()->runJavaScript(script, [&](const QVariant &r) {
            resultat = r;
            fet = true;
        });
        fet = QTest::qWaitFor([&] { return fet; }, 20000);
        // A script that gives no result in 20 seconds yields a readable text, so the failed
        // comparison in the caller says what happened where an empty value would not.
        return fet ? resultat : QVariant(QStringLiteral("no answer"));
    }

    // A view of a stand-in page, loaded.
    std::unique_ptr<PantallaWebView> carregada(const QString &ruta, Peticions &p)
    {
        auto v = vista(ruta, m_servidor.adreca(), p, m_nam.cookieJar());
        // The spy is connected before the view is shown, so a load that ends early is still
        // counted by the wait below.
        QSignalSpy fet(v->web(), &QWebEngineView::loadFinished);
        v->resize(800, 600);
        v->show();
        // wait() is false when 30 seconds pass without the signal, and the signal's first argument
        // is false when the load failed. Both give a null pointer, so callers check the result
        // before they use it.
        if (!fet.wait(30000) || !fet.first().first().toBool())
            return nullptr;
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When a check fails here, Qt Test skips the test functions, so none of them runs without
        // a server or a session.
        QVERIFY(m_servidor.inicia());
        QVERIFY(entraDemo(m_servidor, m_nam));
        // A page with the web application's menus and one link of each kind
        // the view tells apart: its own pages, pages it shows natively, other
        // sites, other schemes, new windows and the log-in page.
        m_servidor.afegeixRuta("GET", QStringLiteral("prova-enllacos"), Acces::Web, [](const Peticio &p) {
            // The server's port is known only at run time. The Host header supplies host and port
            // for the `senseXifrat` link, which must differ from the page's own address in nothing
            // but the scheme. It is escaped because it goes into an HTML attribute.
            const QString host = QString::fromLatin1(p.capcalera("Host")).toHtmlEscaped();
            return Resposta::html(QStringLiteral(
                "<!doctype html><html><head><meta charset=\"utf-8\"><title>Quorvel</title></head><body>"
                "<nav class=\"lateral\" id=\"lateral\">Menú</nav>"
                "<div class=\"barra-mobil\" id=\"barra-mobil\">Quorvel</div>"
                "<div class=\"fons-menu\" id=\"fons-menu\"></div><button class=\"plega\" "
                "id=\"plega\">«</button>"
                "<button class=\"obre-menu\" id=\"obre-menu\">☰</button>"
                "<main id=\"contingut\"><ul>"
                "<li><a id=\"pagina\" href=\"/noticies?n=1\">Notícies</a></li>"
                "<li><a id=\"finestra\" href=\"/noticies?n=2\" target=\"_blank\">Notícies (nova)</a></li>"
                "<li><a id=\"valor\" href=\"/valor?t=aapl&amp;x=1\">AAPL</a></li>"
                "<li><a id=\"grafic\" href=\"/grafic\">Gràfic</a></li>"
                "<li><a id=\"fons\" href=\"/fons-fitxa?t=F1\">Fons</a></li>"
                "<li><a id=\"extern\" href=\"https://example.org/info\">Extern</a></li>"
                "<li><a id=\"externHttp\" href=\"http://example.org/\">Extern (http)</a></li>"
                "<li><a id=\"finestraExterna\" href=\"https://example.org/nova\" target=\"_blank\">Extern "
                "(nova)</a></li>"
                "<li><a id=\"senseXifrat\" href=\"http://%1/noticies\">Sense xifrat</a></li>"
                "<li><a id=\"dades\" href=\"data:text/html,hola\">Dades</a></li>"
                "<li><a id=\"fitxer\" href=\"file:///etc/hostname\">Fitxer</a></li>"
                "<li><a id=\"propi\" href=\"quorvel-prova:obre\">Esquema propi</a></li>"
                "<li><a id=\"login\" href=\"/login\">Entra</a></li>"
                "</ul></main></body></html>")
                                      .arg(host));
        });
    }

    // A route is one path component plus an optional query. A slash in it is therefore escaped:
    // "a/b" becomes "a%2Fb" and does not open a subfolder. An empty route and "." both give the
    // base address.
    void adreces_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("query kept byte for byte") << "pantalla?x=1&y=%20b" << "https://h.test/app/pantalla?x=1&y=%20b";
        QTest::newRow("empty") << "" << "https://h.test/app/";
        QTest::newRow("dot") << "." << "https://h.test/app/";
        QTest::newRow("slash stays in the component") << "a/b" << "https://h.test/app/a%2Fb";
    }
    void adreces()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, esperada);
        // The fully encoded form is compared because the default one shows some escapes decoded,
        // which would hide a change from "%20" to a space.
        QCOMPARE(PantallaWebView::adreca(ruta, QUrl(QStringLiteral("https://h.test/app/")))
                     .toString(QUrl::FullyEncoded),
            esperada);
    }

    // Each rule of the navigation decision, on addresses alone.
    void decisions_data()
    {
        // `url` and `principal` (main frame or not) go into the decision, and `ruta` is the route
        // the view was made for. The other columns are the expected answer and the expected calls
        // to the surroundings.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("principal");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("permesa");
        QTest::addColumn<QString>("nativa");
        QTest::addColumn<QString>("navegador");
        QTest::addColumn<int>("caducades");

        // It must be the same base as in decisions(), since the rows count as own pages or foreign
        // ones by comparison with it.
        const QString b = QStringLiteral("https://127.0.0.1:9/");
        QString rutaNativa, idNatiu;
        // Takes the first native screen in the registry that has a route. The isEmpty() test keeps
        // later ones from replacing it, so the rows below follow the registry and name no fixed
        // screen.
        for (const auto &g : grupsPantalles())
            for (const auto &p : g.pantalles)
                if (rutaNativa.isEmpty() && p.nativa && !p.ruta.isEmpty()) {
                    rutaNativa = p.ruta;
                    idNatiu = p.id;
                }
        // With an empty route the native rows would test the base address itself.
        QVERIFY(!rutaNativa.isEmpty());

        // The same kind of address is refused in the "data" row further down; only the frame
        // differs.
        QTest::newRow("sub-frame, anything") << "data:text/html,x" << false << "r" << true << "" << "" << 0;
        QTest::newRow("no address") << "" << true << "r" << true << "" << "" << 0;
        QTest::newRow("own page") << b + "noticies?n=1" << true << "r" << true << "" << "" << 0;
        QTest::newRow("other host https") << "https://example.org/a?b=1" << true << "r" << false << ""
                                          << "https://example.org/a?b=1" << 0;
        QTest::newRow("other host http") << "http://example.org/" << true << "r" << false << ""
                                         << "http://example.org/" << 0;
        // The port is part of what makes an address the view's own: 10 against 9 sends it to the
        // browser although the host matches.
        QTest::newRow("other port") << "https://127.0.0.1:10/x" << true << "r" << false << ""
                                    << "https://127.0.0.1:10/x" << 0;
        // Refused and not passed on either, unlike plain http on another host, which goes to the
        // browser.
        QTest::newRow("own host without TLS") << "http://127.0.0.1:9/noticies" << true << "r" << false << "" << ""
                                              << 0;
        // Schemes other than http and https are dropped without telling anyone: no native screen,
        // no browser, no expired session.
        QTest::newRow("file") << "file:///etc/passwd" << true << "r" << false << "" << "" << 0;
        QTest::newRow("data") << "data:text/html,hola" << true << "r" << false << "" << "" << 0;
        QTest::newRow("javascript") << "javascript:alert(1)" << true << "r" << false << "" << "" << 0;
        QTest::newRow("custom") << "quorvel-prova:obre" << true << "r" << false << "" << "" << 0;
        QTest::newRow("chart") << b + "grafic" << true << "r" << false << "terminal" << "" << 0;
        // A leading folder and a query do not stop the chart page from being recognised.
        QTest::newRow("terminal chart") << b + "x/terminal-grafic?s=1" << true << "r" << false << "terminal" << ""
                                        << 0;
        // The native id keeps only the parameter the screen needs, so `x=1` is dropped.
        QTest::newRow("security") << b + "valor?t=aapl&x=1" << true << "r" << false << "valor?t=aapl" << "" << 0;
        // The escape has to survive in the id. Decoded, "A&B" would read as the ticker "A"
        // followed by another parameter.
        QTest::newRow("security, escaped ticker")
            << b + "valor?t=A%26B" << true << "r" << false << "valor?t=A%26B" << "" << 0;
        // With no ticker there is no native screen to open, so the web page is let through.
        QTest::newRow("security, empty ticker") << b + "valor?t=" << true << "r" << true << "" << "" << 0;
        // A missing `isin` is still written, with an empty value, so fund ids have the same shape
        // in both rows.
        QTest::newRow("fund without isin") << b + "fons-fitxa?t=F1" << true << "r" << false
                                           << "fons-fitxa?t=F1&isin=" << "" << 0;
        // The id has a fixed order, `t` before `isin`, whatever the order in the address.
        QTest::newRow("fund with isin") << b + "fons-fitxa?isin=ES1&t=F%201" << true << "r" << false
                                        << "fons-fitxa?t=F%201&isin=ES1" << "" << 0;
        // `clau` may be empty but must be present: here the native screen opens, while the next
        // row, without it, stays on the web page.
        QTest::newRow("risk") << b + "risc?mena=a%20b&clau=" << true << "r" << false << "risc?mena=a%20b&clau="
                              << "" << 0;
        QTest::newRow("risk without key") << b + "risc?mena=a" << true << "r" << true << "" << "" << 0;
        QTest::newRow("movements") << b + "moviments?posicio=+12" << true << "r" << false
                                   << "moviments?posicio=+12" << "" << 0;
        QTest::newRow("movements, negative") << b + "moviments?posicio=-3" << true << "r" << false
                                             << "moviments?posicio=-3" << "" << 0;
        QTest::newRow("movements, letters") << b + "moviments?posicio=12a" << true << "r" << true << "" << "" << 0;
        // This is 2^63, one more than the largest signed 64-bit integer, so it does not count as a
        // position and the page is allowed.
        QTest::newRow("movements, too big")
            << b + "moviments?posicio=9223372036854775808" << true << "r" << true << "" << "" << 0;
        QTest::newRow("native screen") << b + rutaNativa << true << "r" << false << idNatiu << "" << 0;
        // The view shows `?p=1` of a route that also has a native screen. Going to `?p=2` stays in
        // the view because only the query differs; from route "r" the same path goes to the native
        // screen.
        QTest::newRow("the route's own page") << b + rutaNativa + "?p=2" << true << rutaNativa + "?p=1" << true
                                              << "" << "" << 0;
        QTest::newRow("log-in page") << b + "login" << true << "r" << false << "" << "" << 1;
    }
    void decisions()
    {
        QFETCH(QString, url);
        QFETCH(bool, principal);
        QFETCH(QString, ruta);
        QFETCH(bool, permesa);
        QFETCH(QString, nativa);
        QFETCH(QString, navegador);
        QFETCH(int, caducades);
        Peticions p;
        // No server listens there: the page load itself does not matter.
        auto v = vista(ruta, QUrl(QStringLiteral("https://127.0.0.1:9/")), p);
        QCOMPARE(v->decideix(QUrl(url), principal), permesa);
        // Whole lists are compared, so a second call or one to the wrong receiver fails as well.
        QCOMPARE(p.natives, nativa.isEmpty() ? QStringList() : QStringList{nativa});
        QCOMPARE(p.navegador, navegador.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(navegador)});
        QCOMPARE(p.caducades, caducades);
    }

    // The page gets the route's query as given and the session cookie; the
    // web application's menus are in the page and not displayed.
    void paginaAmbSessioIMenusAmagats()
    {
        // Empties the request log so that darrera() cannot return a request from an earlier test.
        m_servidor.buidaRegistre();
        Peticions p;
        auto v = carregada(QStringLiteral("prova-enllacos?x=1&y=%C3%A0"), p);
        QVERIFY(v);
        const PeticioRegistrada r = m_servidor.darrera(QStringLiteral("prova-enllacos"));
        QCOMPARE(r.consulta, QStringLiteral("x=1&y=%C3%A0"));
        QVERIFY(r.galetes.contains(QStringLiteral("kol_session")));
        QVERIFY(r.ambSessio);
        QCOMPARE(r.estat, 200);
        // A missing element gives 'absent' and not 'none', so a menu that is no longer in the page
        // fails the check and does not pass as hidden.
        for (const char *id : {"lateral", "barra-mobil", "fons-menu", "plega", "obre-menu"}) {
            const QString script = QStringLiteral(
                "(function(){var e=document.getElementById('%1');return e?getComputedStyle(e).display:'absent';})()")
                                       .arg(QLatin1String(id));
            QCOMPARE(executa(*v, script).toString(), QStringLiteral("none"));
        }
        // The main content must still be displayed, which rules out a style that hides too much.
        QCOMPARE(executa(*v, QStringLiteral("getComputedStyle(document.getElementById('contingut')).display"))
                     .toString(),
            QStringLiteral("block"));
        QVERIFY(p.natives.isEmpty());
        QCOMPARE(p.caducades, 0);
    }

    // Clicking each kind of link on a page served by the stand-in.
    void enllacos_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cami"); // where the view goes, empty when it stays
        QTest::addColumn<QString>("nativa");
        QTest::addColumn<QString>("navegador");
        QTest::addColumn<int>("caducades");
        QTest::newRow("own page") << "pagina" << "/noticies" << "" << "" << 0;
        // A link with target="_blank" loads in the same view, so its expectation equals that of a
        // plain link.
        QTest::newRow("own page, new window") << "finestra" << "/noticies" << "" << "" << 0;
        QTest::newRow("security") << "valor" << "" << "valor?t=aapl" << "" << 0;
        QTest::newRow("chart") << "grafic" << "" << "terminal" << "" << 0;
        QTest::newRow("fund") << "fons" << "" << "fons-fitxa?t=F1&isin=" << "" << 0;
        QTest::newRow("other site") << "extern" << "" << "" << "https://example.org/info" << 0;
        QTest::newRow("other site, http") << "externHttp" << "" << "" << "http://example.org/" << 0;
        QTest::newRow("other site, new window") << "finestraExterna" << "" << "" << "https://example.org/nova" << 0;
        QTest::newRow("own host without TLS") << "senseXifrat" << "" << "" << "" << 0;
        QTest::newRow("data") << "dades" << "" << "" << "" << 0;
        QTest::newRow("file") << "fitxer" << "" << "" << "" << 0;
        QTest::newRow("custom scheme") << "propi" << "" << "" << "" << 0;
        QTest::newRow("log-in") << "login" << "" << "" << "" << 1;
    }
    void enllacos()
    {
        QFETCH(QString, id);
        QFETCH(QString, cami);
        QFETCH(QString, nativa);
        QFETCH(QString, navegador);
        QFETCH(int, caducades);
        Peticions p;
        auto v = carregada(QStringLiteral("prova-enllacos"), p);
        QVERIFY(v);
        // Links that ask for a new window are followed without a user's click.
        v->web()->page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        const QUrl abans = v->web()->url();
        // Made after the first load has finished, so it counts only loads caused by the click.
        QSignalSpy carregues(v->web(), &QWebEngineView::loadFinished);
        executa(*v, QStringLiteral("document.getElementById('%1').click(); true").arg(id));
        // Navigation is asynchronous, so each branch waits for the one effect its row expects. The
        // exact counts after the chain then catch additional effects.
        if (!cami.isEmpty()) {
            QVERIFY(carregues.wait(30000));
            QCOMPARE(v->web()->url().path(), cami);
            QCOMPARE(v->web()->url().host(), abans.host());
        } else if (!nativa.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(p.natives, QStringList{nativa}, 20000);
        } else if (!navegador.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(p.navegador, QList<QUrl>{QUrl(navegador)}, 20000);
        } else if (caducades) {
            QTRY_COMPARE_WITH_TIMEOUT(p.caducades, caducades, 20000);
        } else {
            // Nothing is expected here, so there is no signal to wait for. Half a second gives an
            // unwanted effect time to appear.
            QTest::qWait(500);
        }
        // A refused or redirected link must leave the current page in place.
        if (cami.isEmpty())
            QCOMPARE(v->web()->url(), abans);
        QCOMPARE(p.natives.size(), nativa.isEmpty() ? 0 : 1);
        QCOMPARE(p.navegador.size(), navegador.isEmpty() ? 0 : 1);
        QCOMPARE(p.caducades, caducades);
    }

    // The same route again loads nothing; a new route loads.
    // A page that fails, or never answers, shows the loaders' error line
    // with its retry button after the time limit; the button asks for the
    // page again. A page that loads shows no error, even past the limit.
    void falladaIReintent_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("falla");
        QTest::newRow("connexió refusada") << "tancat" << true;
        QTest::newRow("no respon mai") << "mut" << true;
        QTest::newRow("pàgina del servidor") << "servidor" << false;
    }
    void falladaIReintent()
    {
        QFETCH(QString, servidor);
        QFETCH(bool, falla);
        const int limit = PantallaWebView::limitCarregaMs();
        // The limit is static and shared by the views. The destructor puts it back on every way
        // out, including the early return of a failed check.
        const struct Torna {
            int ms;
            ~Torna() { PantallaWebView::setLimitCarregaMs(ms); }
        } torna{limit};
        PantallaWebView::setLimitCarregaMs(1500);

        // Takes connections and never answers them.
        QTcpServer mut;
        // No port is given, so the system picks a free one, which serverPort() reads below.
        QVERIFY(mut.listen(QHostAddress::LocalHost));
        QUrl base = m_servidor.adreca();
        if (servidor == QLatin1String("tancat"))
            base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(portSenseEscoltar()));
        else if (servidor == QLatin1String("mut"))
            base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(mut.serverPort()));

        Peticions p;
        auto v = vista(QStringLiteral("inici"), base, p, m_nam.cookieJar());
        QSignalSpy demanades(v.get(), &PantallaWebView::carregaDemanada);
        v->resize(800, 600);
        v->show();
        const QString text = ::tr("No s'arriba al servidor d'Quorvel.");
        if (!falla) {
            QSignalSpy fet(v->web(), &QWebEngineView::loadFinished);
            QVERIFY(fet.wait(30000));
            // 2000 ms is more than the 1500 ms limit, so a time limit still running after a good
            // load would show its error here.
            QTest::qWait(2000);
            QCOMPARE(v->error(), QString());
            QVERIFY(v->web()->isVisible());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(v->error(), text, 20000);
        QVERIFY(v->botoTornaHoAProvar()->isVisible());
        QVERIFY(!v->web()->isVisible());
        // The test compares with the count before the click, so requests made while the view
        // opened do not matter.
        const qsizetype abans = demanades.size();

        QTest::mouseClick(v->botoTornaHoAProvar(), Qt::LeftButton);
        // Checked without waiting: the click itself must clear the error, before the new attempt
        // has a result.
        QCOMPARE(v->error(), QString());
        QTRY_COMPARE(demanades.size(), abans + 1);
        QCOMPARE(demanades.last().first().toUrl(), PantallaWebView::adreca(QStringLiteral("inici"), base));
        // The second attempt fails like the first, so the error line has to come back.
        QTRY_COMPARE_WITH_TIMEOUT(v->error(), text, 20000);
    }

    void rutaRepetida()
    {
        Peticions p;
        auto v = carregada(QStringLiteral("inici"), p);
        QVERIFY(v);
        // Created after the first load, so it starts at zero and sees only what setRuta() asks
        // for.
        QSignalSpy demanades(v.get(), &PantallaWebView::carregaDemanada);
        v->setRuta(QStringLiteral("inici"));
        // Leaves time for a request that is put off to the event loop; without the wait, zero
        // would prove little.
        QTest::qWait(100);
        QCOMPARE(demanades.size(), 0);
        v->setRuta(QStringLiteral("altra"));
        QTRY_COMPARE_WITH_TIMEOUT(demanades.size(), 1, 10000);
        QCOMPARE(v->rutaCarregada(), QStringLiteral("altra"));
    }

    // With an expired session the backend answers with its log-in page:
    // the session ends in the client and the page is not shown.
    void senseSessioAcabaLaSessio()
    {
        m_servidor.caducaSessions(); // last test: the session is gone for good
        Peticions p;
        // Uses vista() and not carregada(), because what counts is the callback, whatever
        // loadFinished reports.
        auto v = vista(QStringLiteral("mercats-web"), m_servidor.adreca(), p, m_nam.cookieJar());
        v->show();
        QTRY_COMPARE_WITH_TIMEOUT(p.caducades, 1, 30000);
    }
};

// The Q_OBJECT class is defined in this source file, so the generated .moc is included at its end.
QTEST_MAIN(TestPantallaWebView)
#include "tst_pantallawebview.moc"
