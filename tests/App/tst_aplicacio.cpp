// The application record and its windows against the in-process stand-in:
// log-in, restored sessions, an expired session, a language change, several
// windows sharing one log-in state, and the keyboard shortcuts.

#include "Kit/CarregadorLogos.h"
#include "Comu/EsperaTasca.h"

#include "Actualitzador.h"
#include "FinestraQuorvel.h"
#include "QuorvelApp.h"

#include "Client/CauDisc.h"
#include "Client/QuorvelAPI.h"
#include "Client/SessionManager.h"
#include "Closca/ClosaView.h"
#include "Closca/LoginView.h"
#include "Closca/NavegacioClosa.h"
#include "Closca/OrdresQuorvel.h"
#include "Closca/SuggerimentView.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/KeychainStore.h"
#include "ServidorLocal.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

QString nou(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool clauerDisponible()
{
    const KeychainStore k(nou("prova.app.sonda."));
    const bool ok = QCoro::waitFor(k.save(QStringLiteral("x")));
    if (ok)
        QCoro::waitFor(k.esborra());
    return ok;
}

} // namespace

// Logs in through a window and stops the test function when that failed.
#define ENTRA(f)                                                                                             \
    do {                                                                                                     \
        entraPerLaFinestra(f);                                                                               \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

class TestAplicacio : public QObject {
    Q_OBJECT

    QTemporaryDir m_preferencies;
    ServidorLocal m_servidor;
    QString m_servei;
    std::unique_ptr<QuorvelApp> m_app;

    // Logs in through the window's own log-in view (the stand-in hashes the
    // password: seconds on a loaded machine).
    void entraPerLaFinestra(FinestraQuorvel *f)
    {
        LoginView *l = f->login();
        QVERIFY(l);
        l->campCorreu()->setText(ServidorLocal::correuDemo());
        QTest::keyClicks(l->campContrasenya(), ServidorLocal::contrasenyaDemo());
        QTest::keyClick(l->campContrasenya(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f->closa(), 30000);
    }
    FinestraQuorvel *finestraActiva(QuorvelApp &app)
    {
        FinestraQuorvel *f = app.novaFinestra();
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            return nullptr;
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Settings of this run only: tests running side by side never see
        // each other's.
        QVERIFY(m_preferencies.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        QVERIFY(m_servidor.inicia());
        Idioma::setCodi(QStringLiteral("en"));
    }

    void init()
    {
        m_servidor.treuFalles();
        m_servei = nou("prova.app.");
        QSettings().remove(NavegacioClosa::clauSeleccio);
        m_app = std::make_unique<QuorvelApp>(m_servidor.adreca(), m_servei);
        espera(m_app->inicia());
    }

    void cleanup()
    {
        m_app.reset();
        QTest::qWait(0);
        Idioma::setCodi(QStringLiteral("en"));
    }

    void adrecaDeLaBuild()
    {
        const QUrl base = QuorvelApp::adrecaBuild();
        QCOMPARE(base.scheme(), QStringLiteral("https"));
        QVERIFY(!base.host().isEmpty());
        QCOMPARE(base.path(), QStringLiteral("/"));
    }

    // Logos on the backend's host go with the session, others without it.
    void logosAmbLaSessio()
    {
        const QUrl base = m_servidor.adreca();
        QCOMPARE(CarregadorLogos::shared().base(), base);
        QVERIFY(CarregadorLogos::shared().delBackend(base.resolved(QUrl(QStringLiteral("logos/AAPL.png")))));
        QVERIFY(!CarregadorLogos::shared().delBackend(QUrl(QStringLiteral("https://altre.example/logo.png"))));
    }

    void entraMostraLaClosca()
    {
        QVERIFY(!m_app->loggedIn());
        FinestraQuorvel *f = m_app->novaFinestra();
        QVERIFY(f->login());
        QVERIFY(!f->closa());
        // Logged out: every screen item is disabled.
        for (QAction *a : f->ordres()->accionsPantalles())
            QVERIFY(!a->isEnabled());
        QVERIFY(!f->ordres()->configuracio()->isEnabled());

        ENTRA(f);
        QVERIFY(m_app->loggedIn());
        ClosaView *c = f->closa();
        QCOMPARE(c->api().baseURL(), m_app->baseURL());
        QCOMPARE(f->ordres()->navegacio(), &c->navegacio());
        for (QAction *a : f->ordres()->accionsPantalles())
            QVERIFY(a->isEnabled());
    }

    // A session cookie still held by the shared cookie store opens the shell
    // at start without a log-in.
    void sessioDelMagatzemDeGaletes()
    {
        QNetworkAccessManager nam;
        SessionManager primera(m_servidor.adreca(), KeychainStore(m_servei), &nam);
        QVERIFY(espera(primera.login(ServidorLocal::correuDemo(), ServidorLocal::contrasenyaDemo(), {})).ok());

        QuorvelApp app(m_servidor.adreca(), nou("prova.app."), &nam);
        espera(app.inicia());
        QVERIFY(app.loggedIn());
        FinestraQuorvel *f = app.novaFinestra();
        QVERIFY(f->closa());
        QVERIFY(!f->login());
    }

    // A session saved in the keychain opens the shell at the next start.
    void sessioDelClauer()
    {
        if (!clauerDisponible())
            QSKIP("no Secret Service in this session");
        FinestraQuorvel *f = m_app->novaFinestra();
        ENTRA(f);

        QuorvelApp seguent(m_servidor.adreca(), m_servei);
        QVERIFY(!seguent.loggedIn());
        espera(seguent.inicia());
        QVERIFY(seguent.loggedIn());
        QVERIFY(seguent.novaFinestra()->closa());

        // Without anything saved, the log-in view.
        QuorvelApp altra(m_servidor.adreca(), nou("prova.app."));
        espera(altra.inicia());
        QVERIFY(!altra.loggedIn());
        QVERIFY(altra.novaFinestra()->login());
    }

    // A 401 from a call of the shell ends the session: the log-in view, no
    // cookie, no keychain item; the next log-in gets a new client.
    void sessioCaducada()
    {
        const bool ambClauer = clauerDisponible();
        FinestraQuorvel *f = m_app->novaFinestra();
        ENTRA(f);
        QPointer<ClosaView> vella = f->closa();
        if (ambClauer)
            QTRY_VERIFY_WITH_TIMEOUT(QCoro::waitFor(KeychainStore(m_servei).load()).has_value(), 30000);

        m_servidor.forcaEstat(QStringLiteral("api/pantalla/configuracio"), 401,
            R"({"error":"Sessió caducada"})", "application/json", 1);
        // A new window of the same application runs the start-up of a shell.
        FinestraQuorvel *g = m_app->novaFinestra();
        QTRY_VERIFY_WITH_TIMEOUT(g->login(), 30000);
        QVERIFY(f->login());
        QVERIFY(!m_app->loggedIn());
        QVERIFY(!m_app->session().isLoggedIn());
        QTRY_VERIFY_WITH_TIMEOUT(vella.isNull(), 30000);
        if (ambClauer)
            QTRY_VERIFY_WITH_TIMEOUT(!QCoro::waitFor(KeychainStore(m_servei).load()).has_value(), 30000);

        ENTRA(f);
        QVERIFY(g->closa());
        QVERIFY(f->closa() != g->closa());
        QVERIFY(&f->closa()->api() != &g->closa()->api());
    }

    // A sheet's call answered 401 ends the session as any call does.
    void suggerimentAmbLaSessioCaducada()
    {
        FinestraQuorvel *f = m_app->novaFinestra();
        ENTRA(f);
        m_servidor.forcaEstat(
            QStringLiteral("api/suggeriment"), 401, R"({"error":"Sessió caducada"})", "application/json", 1);
        auto *boto = f->closa()->findChild<QAbstractButton *>(QStringLiteral("suggeriment"));
        QVERIFY(boto);
        boto->click();
        SuggerimentView *full = nullptr;
        QTRY_VERIFY((full = f->closa()->findChild<SuggerimentView *>()));
        full->editor()->setPlainText(QStringLiteral("Hola"));
        QTest::mouseClick(full->botoEnvia(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f->login(), 30000);
        QVERIFY(!m_app->session().isLoggedIn());
    }

    void tancaLaSessioDesDelMenu()
    {
        FinestraQuorvel *f = m_app->novaFinestra();
        ENTRA(f);
        // What the screens and the chart left on disk goes with the session,
        // as with the account settings' log-out.
        const QString clau = QuorvelAPI::clauDisc(QStringLiteral("llista-grafic"), m_servidor.adreca());
        CauDisc::desa(clau, QByteArrayLiteral("{}"));
        QVERIFY(CauDisc::llegeix(clau));
        QAction *surt = f->findChild<QAction *>(QStringLiteral("tancaSessio"));
        QVERIFY(surt && surt->isEnabled());
        surt->trigger();
        QVERIFY(f->login());
        QVERIFY(!CauDisc::llegeix(clau));
        QVERIFY(!QFileInfo::exists(CauDisc::carpeta()));
        QVERIFY(!m_app->session().isLoggedIn());
        QVERIFY(!surt->isEnabled());
    }

    // Several windows share one log-in state, each with its own shell.
    void diversesFinestres()
    {
        FinestraQuorvel *a = m_app->novaFinestra();
        ENTRA(a);
        FinestraQuorvel *b = m_app->novaFinestra();
        QVERIFY(b->closa());
        QVERIFY(&a->closa()->navegacio() != &b->closa()->navegacio());
        QVERIFY(a->closa()->terminal() != b->closa()->terminal());
        a->closa()->navegacio().setSeleccio(QStringLiteral("bons"));
        QCOMPARE(b->closa()->navegacio().seleccio(), QStringLiteral("terminal"));

        b->closa()->navegacio().onSessioCaducada();
        QVERIFY(a->login());
        QVERIFY(b->login());
    }

    // A new language rebuilds every window's content, and nobody is logged out.
    void canviIdioma()
    {
        FinestraQuorvel *f = m_app->novaFinestra();
        ENTRA(f);
        QPointer<ClosaView> vella = f->closa();
        vella->navegacio().setSeleccio(QStringLiteral("fons"));
        m_app->setIdioma(QStringLiteral("ca"));
        QTRY_VERIFY_WITH_TIMEOUT(vella.isNull(), 30000);
        QVERIFY(m_app->loggedIn());
        QVERIFY(f->closa());
        QCOMPARE(Idioma::codi(), QStringLiteral("ca"));
        QCOMPARE(QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).value(QStringLiteral("idioma")).toString(),
            QStringLiteral("ca"));
        // The selected screen comes back from the settings store.
        QCOMPARE(f->closa()->navegacio().seleccio(), QStringLiteral("fons"));
        QCOMPARE(f->ordres()->menuPantalles()->title(), QStringLiteral("Pantalles"));

        // The language stored on the backend, read at the shell's start.
        m_servidor.afegeixPantalla(QStringLiteral("configuracio"), [](const Peticio &) {
            // The whole record: the shell reads it as strictly as the screen.
            return Resposta::json(QJsonDocument::fromJson(R"({"moneda_actual":{"codi":"EUR","simbol":"€"},
                "pwa_rutes":{},"pwa_inici":"","connectors":[],"moneders":[],"trade_actiu":false,"operables":[],
                "avisos_actius":false,"avisos_chat":"","avisos_estat":"","te_clau":false,"idioma":"en",
                "idiomes":{"en":"English"},"monedes":["EUR"],"moneda":{"codi":"EUR","simbol":"€"}})")
                                      .object());
        });
        vella = f->closa();
        f->closa()->navegacio().onSessioCaducada();
        ENTRA(f);
        QTRY_COMPARE_WITH_TIMEOUT(Idioma::codi(), QStringLiteral("en"), 30000);
        QVERIFY(m_app->loggedIn());
        QTRY_VERIFY_WITH_TIMEOUT(f->closa(), 30000);
        QCOMPARE(f->ordres()->menuPantalles()->title(), ::tr("Pantalles"));

        // The same language again rebuilds nothing.
        QPointer<ClosaView> actual = f->closa();
        m_app->setIdioma(QStringLiteral("en"));
        QTest::qWait(20);
        QCOMPARE(f->closa(), actual.data());
    }

    // Cmd+digit (Ctrl here) opens the registry's first nine screens, Cmd+0
    // the terminal, Cmd+, the settings; Ctrl+Cmd+S folds the sidebar.
    void dreceres_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("id");
        QTest::newRow("1") << int(Qt::Key_1) << "inici";
        QTest::newRow("2") << int(Qt::Key_2) << "avui";
        QTest::newRow("3") << int(Qt::Key_3) << "cartera";
        QTest::newRow("4") << int(Qt::Key_4) << "fiscal";
        QTest::newRow("5") << int(Qt::Key_5) << "perfil";
        QTest::newRow("6") << int(Qt::Key_6) << "informe";
        QTest::newRow("7") << int(Qt::Key_7) << "mercats";
        QTest::newRow("8") << int(Qt::Key_8) << "mapa";
        QTest::newRow("9") << int(Qt::Key_9) << "cripto";
        QTest::newRow("0") << int(Qt::Key_0) << "terminal";
        QTest::newRow("comma") << int(Qt::Key_Comma) << "configuracio";
    }
    void dreceres()
    {
        QFETCH(int, tecla);
        QFETCH(QString, id);
        FinestraQuorvel *f = finestraActiva(*m_app);
        QVERIFY(f);
        ENTRA(f);
        NavegacioClosa &n = f->closa()->navegacio();
        n.setSeleccio(QStringLiteral("bons"));
        n.setValorObert(QStringLiteral("AAPL"));
        QTest::keyClick(f, Qt::Key(tecla), Qt::ControlModifier);
        QCOMPARE(n.seleccio(), id);
        // The overlay closed.
        QCOMPARE(n.valorObert(), std::nullopt);
        QCOMPARE(f->closa()->esTerminal(), id == QLatin1String("terminal"));
    }

    void plegaLaBarra()
    {
        QSettings().setValue(ClosaView::clauBarraPlegada, false);
        FinestraQuorvel *f = finestraActiva(*m_app);
        QVERIFY(f);
        ENTRA(f);
        ClosaView *c = f->closa();
        QCOMPARE(c->barra()->width(), ClosaView::ampladaBarra);
        QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier | Qt::MetaModifier);
        QVERIFY(c->barraPlegada());
        QTRY_COMPARE_WITH_TIMEOUT(c->barra()->width(), ClosaView::ampladaBarraPlegada, 30000);
        // The choice survives a restart.
        QuorvelApp seguent(m_servidor.adreca(), m_servei, m_app->session().session());
        QVERIFY(seguent.loggedIn());
        FinestraQuorvel *g = seguent.novaFinestra();
        QCOMPARE(g->closa()->barra()->width(), ClosaView::ampladaBarraPlegada);
        QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier | Qt::MetaModifier);
        QTRY_COMPARE_WITH_TIMEOUT(c->barra()->width(), ClosaView::ampladaBarra, 30000);
    }

    // A dialog in front of the window keeps its place.
    void unDialegDavantNoNavega()
    {
        FinestraQuorvel *f = m_app->novaFinestra();
        ENTRA(f);
        NavegacioClosa &n = f->closa()->navegacio();
        n.setSeleccio(QStringLiteral("bons"));
        auto *dialeg = new QDialog(f);
        dialeg->show();
        f->ordres()->navega(QStringLiteral("configuracio"));
        QCOMPARE(n.seleccio(), QStringLiteral("bons"));
        dialeg->close();
        f->ordres()->navega(QStringLiteral("configuracio"));
        QCOMPARE(n.seleccio(), QStringLiteral("configuracio"));
    }

    // The pictures of the README: set QUORVEL_CAPTURES to a folder (under
    // xvfb-run for the desktop's own fonts) to write them there.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        QuorvelApp::aplicaAspecte();
        QSettings().setValue(ClosaView::clauBarraPlegada, false);
        QSettings().setValue(LoginView::clauCorreu, ServidorLocal::correuDemo());
        FinestraQuorvel *f = m_app->novaFinestra();
        f->resize(1200, 800);
        QTest::qWait(200);
        QVERIFY(f->grab().save(carpeta + QStringLiteral("/closca-login.png")));
        ENTRA(f);
        f->closa()->navegacio().setSeleccio(QStringLiteral("mercats"));
        QTest::qWait(300);
        QVERIFY(f->grab().save(carpeta + QStringLiteral("/closca-finestra.png")));
        f->closa()->commutaBarraPlegada();
        QTest::qWait(400);
        QVERIFY(f->grab().save(carpeta + QStringLiteral("/closca-plegada.png")));
        f->closa()->commutaBarraPlegada();
    }

    // The screens menu: registry order without the settings group, 23 items.
    void menuPantalles()
    {
        FinestraQuorvel *f = m_app->novaFinestra();
        const QList<QAction *> items = f->ordres()->menuPantalles()->actions();
        QCOMPARE(items.size(), 23);
        QCOMPARE(items.first()->objectName(), QStringLiteral("inici"));
        QCOMPARE(items.last()->objectName(), QStringLiteral("terminal"));
        QCOMPARE(items.last()->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
        for (QAction *a : items)
            QVERIFY(!a->isSeparator());
        QCOMPARE(f->ordres()->configuracio()->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    }
};

QTEST_MAIN(TestAplicacio)
#include "tst_aplicacio.moc"
