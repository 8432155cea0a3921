// The main window's shell: what each navigation state shows, the route
// conversion of web links, the sidebar's visibility rules, the terminal kept
// for the window's life, and the router.

#include "Client/QuorvelAPI.h"
#include "Closca/ClosaView.h"
#include "Closca/Encaminador.h"
#include "Closca/NavegacioClosa.h"
#include "Closca/OrdresQuorvel.h"
#include "Closca/PantallaPendent.h"
#include "Closca/PantallaWebView.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "ServidorLocal.h"
#include "Temes/Tema.h"
#include "Terminal/BarraView.h"
#include "Terminal/TerminalView.h"

#include "Comu/EntradaDemo.h"

#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>

#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(std::optional<QString>)

// The record of a small test screen the stand-in serves: its load's number.
struct PantallaComptada {
    int n = 0;
    bool operator==(const PantallaComptada &) const = default;
    static PantallaComptada descodifica(const Lector &l) { return {l.requerit<int>("n")}; }
};

// QtTest runs the private slots in order and wraps each test, or each data row, in init() and
// cleanup(), so no test sees the window of another. Tests drive the window through nav() or by
// emitting the terminal's signals, then read the result back through clau(), contingut() and the
// sidebar's state. State that outlives a window sits in QSettings, which init() clears for the two
// keys used here.
class TestClosaView : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_nam;
    // Declared after m_nam, so it is destroyed first: the client inside the window holds a pointer
    // to that manager.
    std::unique_ptr<ClosaView> m_closa;
    // Calls of the session-expiry callback given to the windows; init() sets it back to 0, so
    // arrencada() can expect exactly 1.
    int m_caducades = 0;

    // The reference belongs to the current window and dangles once m_closa is reset.
    NavegacioClosa &nav() { return m_closa->navegacio(); }
    // Names what is in front through the content widget's dynamic "clau" property, for example
    // "pantalla:bons" or "risc:pes&AAPL". With the terminal in front there is no content widget,
    // and the result is an empty string.
    QString clau() const
    {
        return m_closa->contingut() ? m_closa->contingut()->property("clau").toString() : QString();
    }

    // A member, so the directory lasts for the whole run and is removed with the test object.
    QTemporaryDir m_preferencies;

private Q_SLOTS:
    void initTestCase()
    {
        // Settings of this run only.
        QVERIFY(m_preferencies.isValid());
        // setPath() affects just the QSettings objects created after it. initTestCase() runs
        // before the first init(), so the path is set before any test opens its settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
    }

    void init()
    {
        // Cleared before the window is built, because the constructor already reads the stored
        // selection, as arrencada() shows.
        QSettings().remove(NavegacioClosa::clauSeleccio);
        QSettings().remove(ClosaView::clauMenuAmagat);
        m_caducades = 0;
        // Never shown, so the start-up calls are not made.
        m_closa = std::make_unique<ClosaView>(
            std::make_unique<QuorvelAPI>(QUrl(QStringLiteral("https://127.0.0.1:9/")), &m_nam),
            QUrl(QStringLiteral("https://127.0.0.1:9/")), [this] { ++m_caducades; });
    }
    // QtTest calls this after a failed test too, so a window left half-way through a check does
    // not reach the next one.
    void cleanup() { m_closa.reset(); }

    void router()
    {
        // A fixed count, to be changed together with the set of native screens. The loops below
        // check which ids belong to it; this line catches an extra id that the registry lacks.
        QCOMPARE(pantallesNatives().size(), 23);
        QVERIFY(!pantallesNatives().contains(QStringLiteral("terminal")));
        QVERIFY(!pantallesNatives().contains(QStringLiteral("Mapa")));
        // Every registry id but the terminal is native.
        for (const auto &g : grupsPantalles())
            for (const auto &p : g.pantalles)
                QCOMPARE(pantallesNatives().contains(p.id), p.id != QLatin1String("terminal"));
        // The client, the navigation and the environment are declared before the views that
        // receive them, so they are destroyed after those views.
        QuorvelAPI api(QUrl(QStringLiteral("https://127.0.0.1:9/")), &m_nam);
        NavegacioClosa navegacio;
        Entorn entorn;
        // Every native screen has a view of its own: none is left as a placeholder.
        for (const QString &id : pantallesNatives())
            QVERIFY2(teVistaNativa(id), qPrintable(id));
        // The view comes back without a parent, so the unique_ptr owns it.
        std::unique_ptr<QWidget> cripto(vistaPantalla(QStringLiteral("cripto"), api, navegacio, entorn));
        QVERIFY(!qobject_cast<PantallaPendent *>(cripto.get()));
        QCOMPARE(cripto->objectName(), QStringLiteral("cripto"));
        // The same id in capitals must not end in a placeholder either.
        std::unique_ptr<QWidget> altre(vistaPantalla(QStringLiteral("CRIPTO"), api, navegacio, entorn));
        QVERIFY(!qobject_cast<PantallaPendent *>(altre.get()));
    }

    // Screen titles are shown in the menu as written: an "&" in one
    // ("S&P 500") is a letter, not a mnemonic.
    void titolsDelMenu()
    {
        QWidget finestra;
        OrdresQuorvel ordres(&finestra);
        // Counts the titles that contain "&". The check after the loop needs at least one, or the
        // mnemonic checks would pass without having met the case they are for.
        int amb = 0;
        for (QAction *a : ordres.menuPantalles()->actions()) {
            // The action's object name carries the screen id, which leads back to the registry
            // entry.
            const auto p = pantalla(a->objectName());
            QVERIFY(p);
            // With no icon text set, QAction derives it from the text by dropping mnemonic marks.
            // "S&&P 500" gives back "S&P 500", while an unescaped "S&P 500" would give "SP 500"
            // and make P a mnemonic.
            QCOMPARE(a->iconText(), ::tr(p->titol));
            QVERIFY2(QKeySequence::mnemonic(a->text()).isEmpty(), qPrintable(a->text()));
            amb += p->titol.contains(QLatin1Char('&'));
        }
        QVERIFY(amb > 0);
    }

    // What shows, by precedence: overlays in front, then the selected
    // screen, then the terminal.
    void precedencia()
    {
        // Kept to prove at the end that the same terminal object survived all the changes.
        TerminalView *t = m_closa->terminal();
        QVERIFY(m_closa->esTerminal());
        QVERIFY(t->activa());
        QCOMPARE(m_closa->contingut(), nullptr);

        nav().setSeleccio(QStringLiteral("bons"));
        QCOMPARE(clau(), QStringLiteral("pantalla:bons"));
        QVERIFY(!t->activa());
        nav().obreRisc(QStringLiteral("pes"), QStringLiteral("AAPL"));
        QCOMPARE(clau(), QStringLiteral("risc:pes&AAPL"));
        // The security sheet goes over the risk detail without closing it; the first click on
        // "torna" below uncovers that detail again.
        nav().setValorObert(QStringLiteral("MSFT"));
        QCOMPARE(clau(), QStringLiteral("valor:MSFT"));

        // Each back button clears only its own overlay.
        QTest::mouseClick(
            m_closa->contingut()->findChild<QPushButton *>(QStringLiteral("torna")), Qt::LeftButton);
        QCOMPARE(clau(), QStringLiteral("risc:pes&AAPL"));
        QTest::mouseClick(
            m_closa->contingut()->findChild<QPushButton *>(QStringLiteral("torna")), Qt::LeftButton);
        QCOMPARE(clau(), QStringLiteral("pantalla:bons"));

        // An id that names no registry screen shows the terminal.
        nav().setSeleccio(QStringLiteral("no-existeix"));
        QCOMPARE(m_closa->contingut(), nullptr);
        QVERIFY(m_closa->esTerminal());
        // The terminal was never rebuilt, and was told each change once.
        QCOMPARE(m_closa->terminal(), t);
        // Two of the three changes happen here: off at "bons" and on again at the unknown id. The
        // other was counted before the test began. The overlays opened and closed in between find
        // the terminal already inactive and add nothing.
        QCOMPARE(t->canvisActiva(), 3);
    }

    // A screen shown again is built afresh; the web page takes a new route.
    void pantallaNova()
    {
        nav().setSeleccio(QStringLiteral("fiscal"));
        // A QPointer turns null when its widget is deleted. A raw pointer could compare equal by
        // chance if the new screen were allocated at the old address.
        QPointer<QWidget> primera = m_closa->contingut();
        QVERIFY(primera);
        QVERIFY(!qobject_cast<PantallaWebView *>(primera.data()));
        nav().setSeleccio(QStringLiteral("terminal"));
        nav().setSeleccio(QStringLiteral("fiscal"));
        QVERIFY(m_closa->contingut() != primera.data() || primera.isNull());

        nav().setRutaWeb(QStringLiteral("a"));
        QPointer<QWidget> web = m_closa->contingut();
        nav().setRutaWeb(QStringLiteral("b"));
        // Unlike a native screen, the web content stays the same widget when the route changes
        // from "a" to "b"; the page view inside it loads the new route.
        QCOMPARE(m_closa->contingut(), web.data());
        QCOMPARE(web->findChild<PantallaWebView *>()->rutaCarregada(), QStringLiteral("b"));
    }

    // A screen under an overlay is kept, hidden, and comes back as it was;
    // choosing another screen or the terminal meanwhile lets it go.
    void pantallaSotaCapa_data()
    {
        // Overlays to open over the screen, in order. The test's loop treats a name other than
        // "valor" and "risc" as the web page.
        QTest::addColumn<QStringList>("capes");
        QTest::addColumn<QString>("despres"); // where the overlays lead: "" closes them
        QTest::addColumn<bool>("tornaLaMateixa");
        QTest::newRow("one overlay") << QStringList{"valor"} << QString() << true;
        QTest::newRow("two overlays") << QStringList{"risc", "valor"} << QString() << true;
        QTest::newRow("web page") << QStringList{"web"} << QString() << true;
        QTest::newRow("another screen") << QStringList{"valor"} << QStringLiteral("bons") << false;
        QTest::newRow("the terminal") << QStringList{"valor"} << QStringLiteral("terminal") << false;
    }
    void pantallaSotaCapa()
    {
        QFETCH(QStringList, capes);
        QFETCH(QString, despres);
        QFETCH(bool, tornaLaMateixa);
        nav().setSeleccio(QStringLiteral("fons"));
        // This local hides the registry lookup function of the same name for the rest of the test.
        QPointer<QWidget> pantalla = m_closa->contingut();
        QVERIFY(pantalla);
        for (const QString &c : capes) {
            if (c == QLatin1String("valor"))
                nav().setValorObert(QStringLiteral("MSFT"));
            else if (c == QLatin1String("risc"))
                nav().obreRisc(QStringLiteral("pes"), QStringLiteral("AAPL"));
            else
                nav().setRutaWeb(QStringLiteral("a"));
            QVERIFY(m_closa->contingut() != pantalla.data());
            // Lets the event loop run, pending deleteLater() calls included, so a covered screen
            // that had been scheduled for deletion would be gone before the next check.
            QTest::qWait(0);
            QVERIFY2(pantalla, "the covered screen was deleted");
            // The window is not shown in this test, so isVisible() would be false for any child.
            // isVisibleTo() asks whether the screen would appear if the window were shown.
            QVERIFY(!pantalla->isVisibleTo(m_closa.get()));
        }
        if (!despres.isEmpty())
            nav().setSeleccio(despres);
        // All three overlays are cleared whichever ones the row opened, so the same lines serve
        // every row.
        nav().setValorObert(std::nullopt);
        nav().setRiscObert(std::nullopt);
        nav().setRutaWeb(std::nullopt);
        QTest::qWait(0);
        // Deletions requested by the last changes are carried out now, so the null check for a
        // released screen does not depend on timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (tornaLaMateixa) {
            QCOMPARE(m_closa->contingut(), pantalla.data());
            QCOMPARE(clau(), QStringLiteral("pantalla:fons"));
        } else {
            QVERIFY(pantalla.isNull());
        }
    }

    void rutes_data()
    {
        QTest::addColumn<QString>("ruta");
        // Either the clau() of the overlay the route opens, or "seleccio:" followed by the whole
        // route when the conversion falls back to selecting it as a screen id.
        QTest::addColumn<QString>("esperat");
        // The ticker is put in capitals: "aapl" becomes "AAPL".
        QTest::newRow("security") << "valor?t=aapl"
                                  << "valor:AAPL";
        QTest::newRow("security, more items") << "valor?t=aapl&x=1"
                                              << "valor:AAPL";
        // The query is split before its values are decoded. "%26" therefore stays inside the
        // ticker, giving "a&b" and then "A&B", instead of ending the item at "a".
        QTest::newRow("security, escaped ticker") << "valor?t=a%26b"
                                                  << "valor:A&B";
        // An empty ticker counts as missing, and the route is selected unchanged, query included.
        QTest::newRow("security without ticker") << "valor?t="
                                                 << "seleccio:valor?t=";
        QTest::newRow("fund with isin") << "fons-fitxa?t=VWCE&isin=IE00BK5BQT80"
                                        << "fons:VWCE\nIE00BK5BQT80";
        // The ISIN is optional. Its part of the key stays empty, but the newline separator
        // remains, so the key is "fons:VWCE" plus a line break.
        QTest::newRow("fund without isin") << "fons-fitxa?t=VWCE"
                                           << "fons:VWCE\n";
        QTest::newRow("fund without ticker") << "fons-fitxa?isin=X"
                                             << "seleccio:fons-fitxa?isin=X";
        QTest::newRow("risk") << "risc?mena=pes&clau=AAPL"
                              << "risc:pes&AAPL";
        QTest::newRow("risk without key") << "risc?mena=pes"
                                          << "seleccio:risc?mena=pes";
        // A leading plus is accepted and dropped: "+42" and "42" name the same position.
        QTest::newRow("movements +") << "moviments?posicio=+42"
                                     << "moviments:42";
        QTest::newRow("movements -") << "moviments?posicio=-3"
                                     << "moviments:-3";
        // The whole value must be a number; the leading 42 of "42a" is not taken on its own.
        QTest::newRow("movements letter") << "moviments?posicio=42a"
                                          << "seleccio:moviments?posicio=42a";
        // Twenty nines exceed the 64-bit maximum of 9223372036854775807, so the conversion fails
        // and the route falls back instead of wrapping to another number.
        QTest::newRow("movements too big") << "moviments?posicio=99999999999999999999"
                                           << "seleccio:moviments?posicio=99999999999999999999";
        QTest::newRow("registry screen") << "bons"
                                         << "seleccio:bons";
    }
    void rutes()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, esperat);
        // Starts from an open web page, so the check after the conversion proves that following a
        // native link closes it.
        nav().setRutaWeb(QStringLiteral("pagina"));
        m_closa->navegaANativa(ruta);
        QCOMPARE(nav().rutaWeb(), std::nullopt);
        if (esperat.startsWith(QLatin1String("seleccio:"))) {
            // 9 is the length of "seleccio:", so mid(9) leaves the route itself.
            QCOMPARE(nav().seleccio(), esperat.mid(9));
            QCOMPARE(nav().capaVisible(), NavegacioClosa::Capa::cap);
            // A route that names no registry screen leaves the terminal.
            QCOMPARE(m_closa->esTerminal(), !pantalla(esperat.mid(9)).has_value());
        } else {
            QCOMPARE(clau(), esperat);
        }
    }

    // The sidebar hides in full-chart mode, and with "menu.amagat" on while
    // the terminal is the visible screen.
    void visibilitatBarra()
    {
        QVERIFY(m_closa->barraMostrada());
        QSettings().setValue(ClosaView::clauMenuAmagat, true);
        nav().setSeleccio(QStringLiteral("terminal"));
        QVERIFY(!m_closa->barraMostrada());
        // An overlay in front means the terminal is no longer the visible screen, so the sidebar
        // returns although the setting is still on; closing the overlay hides it again.
        nav().setValorObert(QStringLiteral("AAPL"));
        QVERIFY(m_closa->barraMostrada());
        nav().setValorObert(std::nullopt);
        QVERIFY(!m_closa->barraMostrada());
        // Switched off so that the full-chart checks below cannot pass because of this setting.
        QSettings().setValue(ClosaView::clauMenuAmagat, false);

        Q_EMIT m_closa->terminal()->graficSencer(true);
        QVERIFY(!m_closa->barraMostrada());
        // Full-chart mode hides the sidebar whatever screen is selected, unlike "menu.amagat", and
        // lasts until the terminal emits false.
        nav().setSeleccio(QStringLiteral("bons"));
        QVERIFY(!m_closa->barraMostrada());
        Q_EMIT m_closa->terminal()->graficSencer(false);
        QVERIFY(m_closa->barraMostrada());

        // The top bar's control toggles "menu.amagat".
        nav().setSeleccio(QStringLiteral("terminal"));
        // The setting was left false above, so this toggle turns it on. The terminal was selected
        // first because the setting hides the sidebar just there.
        Q_EMIT m_closa->terminal()->amagaMenu();
        QVERIFY(QSettings().value(ClosaView::clauMenuAmagat).toBool());
        QVERIFY(!m_closa->barraMostrada());
        // The sidebar's parent is the widget that gets hidden. isHidden() tells an explicit hide
        // from a child that is invisible merely because its window was not shown.
        QVERIFY(m_closa->barra()->parentWidget()->isHidden());

        // The shell gives the terminal nothing behind a "Menu" button, so
        // its top bar has none; the sidebar's own control stays.
        BarraView *barra = m_closa->terminal()->barraView();
        QVERIFY(barra);
        QVERIFY(barra->boto(QStringLiteral("amagaMenu")));
        QVERIFY(!barra->boto(QStringLiteral("menu")));
    }

    // At the first show, an unknown stored id becomes "terminal" and the
    // session-expiry hook is in place.
    // A screen under an overlay keeps what the reader did (typed text, its
    // content) and makes no request while covered nor when it comes back
    // before its refresh period runs out.
    void pantallaTapadaSenseTrafic_data()
    {
        QTest::addColumn<QStringList>("capes");
        QTest::newRow("security sheet") << QStringList{"valor"};
        QTest::newRow("risk detail, then a security sheet over it") << QStringList{"risc", "valor"};
        QTest::newRow("fund sheet") << QStringList{"fons"};
    }
    // Runs one counted screen against a local server, covers it, uncovers it and checks that the
    // server still saw a single request. The same widget, content and typed text must come back.
    void pantallaTapadaSenseTrafic()
    {
        QFETCH(QStringList, capes);
        ServidorLocal servidor;
        QVERIFY(servidor.inicia());
        // Numbers the answers from 1, so a record with n equal to 1 can come from the first load
        // alone.
        int carregues = 0;
        servidor.afegeixPantalla(QStringLiteral("comptada"), [&](const Peticio &) {
            return Resposta::json(QJsonObject{{QStringLiteral("n"), ++carregues}});
        });
        QNetworkAccessManager nam;
        QVERIFY(entraDemo(servidor, nam));
        QuorvelAPI api(servidor.adreca(), &nam);
        // The window and its screen go before the client and the stand-in.
        auto tanca = qScopeGuard([this] { m_closa.reset(); });
        // Counts in the server's own log, so a request is seen even if its answer never reached
        // the screen.
        auto peticions = [&] {
            int n = 0;
            for (const auto &p : servidor.registre())
                n += p.cami == QLatin1String("api/pantalla/comptada");
            return n;
        };
        // The clock scale is static and shared by all screens of the process, so the old value is
        // saved and put back even when a check returns early.
        const double msPerSegon = PantallaBaseNucli::msPerSegon();
        PantallaBaseNucli::setMsPerSegon(2);
        auto restaura = qScopeGuard([msPerSegon] { PantallaBaseNucli::setMsPerSegon(msPerSegon); });

        using Vista = PantallaBase<PantallaComptada>;
        QPointer<Vista> pantalla;
        // Must be installed before "setmana" is selected, since the screen is built through it.
        // Keeping the created view in a QPointer shows later whether the window deleted it.
        m_closa->setFabricaPantalla([&](const QString &id) -> QWidget * {
            if (id != QLatin1String("setmana"))
                return nullptr;
            auto *v = new Vista(
                [&api](CauPantalles::Politica politica) {
                    return api.carregaPantalla<PantallaComptada>(QStringLiteral("comptada"), {}, politica);
                },
                Vista::cada(1000), // 2 s of this test's clock
                [](const PantallaComptada &r, std::function<void()>) -> QWidget * {
                    // The line edit stands for what a reader changes on a screen: its text exists
                    // in the widget and not in the record, so rebuilding the content would lose
                    // it.
                    auto *filtre = new QLineEdit;
                    filtre->setPlaceholderText(QString::number(r.n));
                    return filtre;
                },
                &m_closa->navegacio());
            pantalla = v;
            return v;
        });
        nav().setSeleccio(QStringLiteral("setmana"));
        m_closa->resize(900, 600);
        // Really shown, unlike in most tests here, so isVisible() below tells a covered screen
        // from one in front.
        m_closa->show();
        QVERIFY(pantalla);
        // Keeps the event loop running until the answer arrives or the macro's time limit passes.
        QTRY_VERIFY(pantalla->estat().esDades());
        auto *filtre = qobject_cast<QLineEdit *>(pantalla->contingut());
        QVERIFY(filtre);
        filtre->setText(QStringLiteral("mitja"));
        // The baseline: one load has happened before anything covers the screen.
        QCOMPARE(peticions(), 1);

        for (const QString &c : capes) {
            if (c == QLatin1String("valor"))
                nav().setValorObert(QStringLiteral("MSFT"));
            else if (c == QLatin1String("risc"))
                nav().obreRisc(QStringLiteral("pes"), QStringLiteral("AAPL"));
            else
                nav().obreFons(QStringLiteral("VWCE"), QStringLiteral("IE00BK5BQT80"));
        }
        QVERIFY(pantalla);
        QVERIFY(!pantalla->isVisible());
        // At 2 ms per second this is 100 s of the screen's clock. Both waits together make 200 s,
        // well inside the 1000 s refresh period, so a further request could not be a due refresh.
        QTest::qWait(200);
        // Closes whatever the row opened in one call, two stacked overlays included.
        nav().buida();
        QCOMPARE(m_closa->contingut(), pantalla.data());
        QVERIFY(pantalla->isVisible());
        // The same line edit, not an equal one: the content was kept, not built again from the
        // record.
        QCOMPARE(pantalla->contingut(), filtre);
        QCOMPARE(filtre->text(), QStringLiteral("mitja"));
        QCOMPARE(pantalla->estat().valor()->n, 1);
        // A reload started by the return would reach the server a little later, so the count is
        // taken after another wait.
        QTest::qWait(200);
        QCOMPARE(peticions(), 1);
    }

    // Builds a second window, because the one from init() read its selection before the unknown id
    // was stored.
    void arrencada()
    {
        QSettings().setValue(NavegacioClosa::clauSeleccio, QStringLiteral("desconeguda"));
        ClosaView c(std::make_unique<QuorvelAPI>(QUrl(QStringLiteral("https://127.0.0.1:9/")), &m_nam),
            QUrl(QStringLiteral("https://127.0.0.1:9/")), [this] { ++m_caducades; });
        // The constructor takes the stored id as it is; the correction to "terminal" belongs to
        // the first show.
        QCOMPARE(c.navegacio().seleccio(), QStringLiteral("desconeguda"));
        QVERIFY(!c.navegacio().onSessioCaducada);
        c.show();
        QCOMPARE(c.navegacio().seleccio(), QStringLiteral("terminal"));
        // The corrected id is written back too, so the next start does not meet the unknown one
        // again.
        QCOMPARE(QSettings().value(NavegacioClosa::clauSeleccio).toString(), QStringLiteral("terminal"));
        QVERIFY(c.navegacio().onSessioCaducada);
        // The hook leads to the callback given to the constructor, which raises the counter from 0
        // to 1.
        c.navegacio().onSessioCaducada();
        QCOMPARE(m_caducades, 1);
    }

    // The terminal's theme colours the whole application, light or dark.
    void tema_data()
    {
        QTest::addColumn<QString>("fons");
        QTest::addColumn<bool>("clar");
        QTest::addColumn<QString>("divisor");
        QTest::newRow("light") << "#f4f5f7" << true << "#dcdfe6";
        QTest::newRow("dark") << "#131722" << false << "#262c38";
    }
    void tema()
    {
        QFETCH(QString, fons);
        QFETCH(bool, clar);
        QFETCH(QString, divisor);
        // The rows differ in the background alone; the grid, up and down colours are the same, so
        // the light or dark result follows from the background.
        ColorsBasics c;
        c.fons = fons;
        c.reixa = QStringLiteral("#888888");
        c.puja = QStringLiteral("#2fbf71");
        c.baixa = QStringLiteral("#e5484d");
        const TemaAplicada t(c);
        QCOMPARE(t.fonsClar, clar);
        // Emitted as the terminal would do it. The checks below follow the theme into the
        // environment, the application palette and the window's own palette.
        Q_EMIT m_closa->terminal()->tema(t);
        QCOMPARE(m_closa->entorn().tema().fonsHex, t.fonsHex);
        QCOMPARE(m_closa->entorn().paleta().clar, clar);
        QCOMPARE(QApplication::palette().color(QPalette::Window), m_closa->entorn().paleta().fons);
        QCOMPARE(m_closa->palette().color(QPalette::Window), QColor(fons));
        QCOMPARE(ClosaView::colorDivisor(clar), QColor(divisor));
        // Dark text on a light background, and the reverse.
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        // Lightness runs from 0 to 255, so below 128 is the darker half. The comparison covers
        // both rows: true for light, false for dark.
        QCOMPARE(text.lightness() < 128, clar);
    }

    // Asking for the terminal with a symbol brings it to the front over the selected "bons" and
    // hands it the symbol. The request is used up once delivered, so simbolDemanat() is empty
    // afterwards.
    void terminalDemanat()
    {
        nav().setSeleccio(QStringLiteral("bons"));
        nav().obreTerminal(QStringLiteral("NASDAQ:AAPL"));
        QVERIFY(m_closa->esTerminal());
        QCOMPARE(m_closa->terminal()->simbol(), QStringLiteral("NASDAQ:AAPL"));
        QCOMPARE(nav().simbolDemanat(), std::nullopt);
    }
};

// Creates the application object before the tests, which widgets require. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestClosaView)
#include "tst_closaview.moc"
