// The log-in view driven through its real widgets against the in-process
// stand-in backend.

#include "Client/SessionManager.h"
#include "Closca/LoginView.h"
#include "Comu/EtiquetesProva.h"
#include "Comu/PortTancat.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/KeychainStore.h"
#include "Kit/CarregadorLogos.h"
#include "ServidorLocal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// A random UUID after the prefix keeps the accounts and key store names of one test apart from
// those of other tests and of earlier runs.
QString nou(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// Each test gets its own SessionManager, with a key store name of its own, and a fresh LoginView
// whose success callback counts in m_entrades; the server and the settings folder last for the
// whole run. A test prepares the server's answer first, then types and presses through entraAmb,
// which comes back when the view is no longer sending, and then reads the message, the fields and
// the request log. Tests that need another address or window size build a local session and view
// and leave the members alone.
class TestLoginView : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    std::unique_ptr<SessionManager> m_sessio;
    // Works on *m_sessio by reference, so it is declared after it and is destroyed before it.
    std::unique_ptr<LoginView> m_vista;
    // Log-ins reported by the view: 0 after a refusal, 1 after a success.
    int m_entrades = 0;

    // The default password is the one that the tests type when the log-in should get past it.
    QString compteNou(const QString &contrasenya = QStringLiteral("bona-1234"))
    {
        const QString correu = nou("u-") + QStringLiteral("@quorvel.local");
        m_servidor.afegeixCompte(correu, contrasenya);
        return correu;
    }
    // Adds 1 for each logged request whose path matches exactly, since the comparison counts as 0
    // or 1.
    int peticions(const QString &cami) const
    {
        int n = 0;
        for (const auto &p : m_servidor.registre())
            n += p.cami == cami;
        return n;
    }
    // Types through key events, as a user would, so that the view reacts to each change. An empty
    // text just clears the field.
    void escriu(QLineEdit *camp, const QString &text)
    {
        camp->clear();
        if (!text.isEmpty())
            QTest::keyClicks(camp, text);
    }
    void entraAmb(const QString &correu, const QString &contrasenya)
    {
        escriu(m_vista->campCorreu(), correu);
        escriu(m_vista->campContrasenya(), contrasenya);
        QTest::mouseClick(m_vista->botoEntra(), Qt::LeftButton);
        // On a timeout the macro leaves this helper only: the failure is recorded, and the calling
        // test goes on to its own checks.
        QTRY_VERIFY_WITH_TIMEOUT(!m_vista->enviant(), 30000);
    }

    QTemporaryDir m_preferencies;

private Q_SLOTS:
    void initTestCase()
    {
        // Settings of this run only.
        QVERIFY(m_preferencies.isValid());
        // The view keeps the e-mail in the settings, so the path is set before the first view or
        // QSettings object exists.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        QVERIFY(m_servidor.inicia());
        // The logo loader is shared by all the views, so it gets its address once, before the
        // first of them asks for the wordmark.
        CarregadorLogos::shared().setBase(m_servidor.adreca());
    }

    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        // Must come before the view is built, which fills the e-mail field from this key. Left in
        // place, the address typed by one test would greet the next.
        QSettings().remove(LoginView::clauCorreu);
        // A new key store name each time, so no session kept by an earlier test is found.
        m_sessio = std::make_unique<SessionManager>(m_servidor.adreca(), KeychainStore(nou("prova.login.")));
        m_entrades = 0;
        m_vista = std::make_unique<LoginView>(*m_sessio, [this] { ++m_entrades; });
        m_vista->show();
    }

    void cleanup()
    {
        // The view goes first, as it holds a reference to the session.
        m_vista.reset();
        m_sessio.reset();
    }

    // The product name stands in the logo's place until the backend's
    // wordmark has come, then the image shows at its height.
    void logo()
    {
        QLabel *marca = m_vista->marca();
        // Read before the wait below lets the image arrive.
        QCOMPARE(marca->text(), QStringLiteral("Quorvel"));
        QTRY_VERIFY_WITH_TIMEOUT(!marca->pixmap().isNull(), 20000);
        const QPixmap px = marca->pixmap();
        // A pixmap counts device pixels. At a ratio of 2 it has twice altLogo rows, and the
        // division brings it back to altLogo.
        QCOMPARE(qRound(px.height() / px.devicePixelRatio()), LoginView::altLogo);
        QVERIFY(px.width() > px.height());
        QCOMPARE(peticions(QStringLiteral("static/logo/quorvel-fosc.png")), 1);
    }

    // Every refusal ends as one line, and only the code case shows the code field.
    void refusos_data()
    {
        // The preparation is a word, or a word, a colon and its argument: the refusal's text or a
        // status number. An empty argument makes the view fall back on a message of its own.
        QTest::addColumn<QString>("preparacio");
        QTest::addColumn<bool>("ambCorreu");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("wrong password") << "dolenta" << true << ::tr("Correu o contrasenya incorrectes.");
        // With no e-mail typed the message speaks of the password alone.
        QTest::newRow("no e-mail") << "dolenta" << false << ::tr("Contrasenya incorrecta");
        QTest::newRow("429 with text") << "frena:Espera una mica" << true << ::tr("Espera una mica");
        QTest::newRow("429 without text")
            << "frena:" << true << ::tr("Massa intents. Torna-ho a provar més tard.");
        QTest::newRow("403 with text") << "refusa:Compte suspès" << true << ::tr("Compte suspès");
        // A 403 without text gets the general line with its number, while a 429 without text has a
        // line of its own.
        QTest::newRow("403 without text")
            << "refusa:" << true << ::tr("El servidor ha respost amb un error (%d)", 403);
        QTest::newRow("500") << "estat:500" << true << ::tr("El servidor ha respost amb un error (%d)", 500);
    }
    void refusos()
    {
        QFETCH(QString, preparacio);
        QFETCH(bool, ambCorreu);
        QFETCH(QString, esperat);
        // The account exists and its password is right, so the refusal can only come from what is
        // prepared below.
        const QString correu = compteNou();
        QString contrasenya = QStringLiteral("bona-1234");
        // The prefixes "frena:" and "estat:" are 6 long and "refusa:" is 7, which are the offsets
        // given to mid(): "estat:500" gives 500, and "frena:" alone gives an empty text.
        if (preparacio == QLatin1String("dolenta"))
            contrasenya = QStringLiteral("dolenta");
        else if (preparacio.startsWith(QLatin1String("frena:")))
            m_servidor.frenaLogin(preparacio.mid(6), 1);
        else if (preparacio.startsWith(QLatin1String("refusa:")))
            m_servidor.refusaCompte(correu, preparacio.mid(7));
        else if (preparacio.startsWith(QLatin1String("estat:")))
            m_servidor.forcaEstat(
                QStringLiteral("login"), preparacio.mid(6).toInt(), "{}", "application/json", 1);

        entraAmb(ambCorreu ? correu : QString(), contrasenya);
        QCOMPARE(m_vista->error(), esperat);
        QCOMPARE(m_entrades, 0);
        QVERIFY(!m_vista->calCodi());
        // isHidden() asks about the field itself, whatever the state of its parents.
        QVERIFY(m_vista->campCodi()->isHidden());
        // What was typed stays.
        QCOMPARE(m_vista->campContrasenya()->text(), contrasenya);
        QCOMPARE(m_vista->botoEntra()->text(), ::tr("Entra"));
        QVERIFY(m_vista->botoEntra()->isEnabled());
    }

    // The password is right all along; what changes is the code: not given, left empty, wrong and
    // right. A missing code is a question and not an error, so only the wrong one brings up a
    // message.
    void codiDemanatIErroni()
    {
        const QString correu = compteNou();
        m_servidor.exigeixCodi(correu, QStringLiteral("123456"));

        // First the code field, without an error line.
        entraAmb(correu, QStringLiteral("bona-1234"));
        QVERIFY(m_vista->calCodi());
        QVERIFY(m_vista->campCodi()->isVisible());
        QCOMPARE(m_vista->error(), QString());

        // Return in the code field with it empty: asked again, still no error.
        QTest::keyClick(m_vista->campCodi(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m_vista->enviant(), 30000);
        QCOMPARE(m_vista->error(), QString());

        // A wrong code: the error line, and the field emptied.
        QTest::keyClicks(m_vista->campCodi(), QStringLiteral("999999"));
        QTest::keyClick(m_vista->campCodi(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m_vista->enviant(), 30000);
        QCOMPARE(m_vista->error(), ::tr("Codi incorrecte"));
        // The next code is typed without clearing the field. Had the wrong one stayed, the server
        // would get 999999123456.
        QCOMPARE(m_vista->campCodi()->text(), QString());
        QCOMPARE(m_entrades, 0);

        // The right one logs in.
        QTest::keyClicks(m_vista->campCodi(), QStringLiteral("123456"));
        QTest::keyClick(m_vista->campCodi(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_entrades, 1, 30000);
        QVERIFY(m_sessio->isLoggedIn());
    }

    void entradaCorrecta()
    {
        const QString correu = compteNou();
        entraAmb(correu, QStringLiteral("bona-1234"));
        // Compared with no further wait, so the callback has to have run by the time enviant()
        // turns false.
        QCOMPARE(m_entrades, 1);
        QCOMPARE(m_vista->error(), QString());
        QVERIFY(m_sessio->isLoggedIn());
    }

    // Return obeys the button's guard: no empty password, no second log-in
    // while one runs.
    void retornAmbLaGuardaDelBoto()
    {
        const QString correu = compteNou();
        escriu(m_vista->campCorreu(), correu);
        QVERIFY(!m_vista->botoEntra()->isEnabled());
        QTest::keyClick(m_vista->campContrasenya(), Qt::Key_Return);
        QVERIFY(!m_vista->enviant());
        // Gives a request sent by mistake time to reach the log before it is counted.
        QTest::qWait(50);
        QCOMPARE(peticions(QStringLiteral("login")), 0);

        // Return in the e-mail field does nothing either.
        QTest::keyClicks(m_vista->campContrasenya(), QStringLiteral("bona-1234"));
        QVERIFY(m_vista->botoEntra()->isEnabled());
        QTest::keyClick(m_vista->campCorreu(), Qt::Key_Return);
        QVERIFY(!m_vista->enviant());
        QTest::qWait(50);
        QCOMPARE(peticions(QStringLiteral("login")), 0);

        // Holds one log-in back for 400 ms, long enough to look at the busy state and to press
        // again within it.
        m_servidor.retarda(QStringLiteral("login"), 400, 1);
        QTest::keyClick(m_vista->campContrasenya(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_vista->enviant(), 30000);
        QCOMPARE(m_vista->botoEntra()->text(), ::tr("Entrant…"));
        QVERIFY(!m_vista->botoEntra()->isEnabled());
        QVERIFY(!m_vista->botoOblidat()->isEnabled());
        QTest::keyClick(m_vista->campContrasenya(), Qt::Key_Return);
        // Besides Return, the method is called directly: its own guard has to refuse while a
        // log-in runs, since no disabled button stands in the way. One request in the log proves
        // both.
        m_vista->entra();
        QTRY_COMPARE_WITH_TIMEOUT(m_entrades, 1, 30000);
        QCOMPARE(peticions(QStringLiteral("login")), 1);
    }

    void noConnecta()
    {
        // A port where nothing listens.
        const QUrl adreca(QStringLiteral("https://127.0.0.1:%1/").arg(portSenseEscoltar()));
        // A session and view of its own, because the members point to the server that does answer.
        SessionManager sessio(adreca, KeychainStore(nou("prova.login.")));
        LoginView vista(sessio, [] {});
        vista.campCorreu()->setText(QStringLiteral("algu@quorvel.local"));
        vista.campContrasenya()->setText(QStringLiteral("x"));
        vista.entra();
        QTRY_VERIFY_WITH_TIMEOUT(!vista.enviant(), 30000);
        // Filled with an empty argument, the message leaves just its fixed beginning. The error
        // must start with it and be longer, so that a reason follows.
        const QString prefix = ::tr("No s'ha pogut connectar: %@", QString());
        QVERIFY2(vista.error().startsWith(prefix) && vista.error().size() > prefix.size(),
            qPrintable(vista.error()));
    }

    void restabliment()
    {
        // Blanks only: the error line and nothing sent.
        escriu(m_vista->campCorreu(), QStringLiteral("  \t "));
        QTest::mouseClick(m_vista->botoOblidat(), Qt::LeftButton);
        QCOMPARE(m_vista->error(), ::tr("Escriu el correu del compte."));
        QCOMPARE(peticions(QStringLiteral("oblidat")), 0);

        const QString correu = compteNou();
        escriu(m_vista->campCorreu(), correu);
        QTest::mouseClick(m_vista->botoOblidat(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_vista->avis().isEmpty(), 30000);
        QCOMPARE(m_vista->error(), QString());
        // The address typed in the form is the one that reached the server.
        QCOMPARE(m_servidor.restablimentsDemanats().last(), correu);

        // A log-in started afterwards clears the notice.
        escriu(m_vista->campContrasenya(), QStringLiteral("dolenta"));
        QTest::mouseClick(m_vista->botoEntra(), Qt::LeftButton);
        // Checked before the wait, so the notice has to go when the log-in starts and not when its
        // answer comes. The wrong password keeps the form in place.
        QCOMPARE(m_vista->avis(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!m_vista->enviant(), 30000);
    }

    // Each message line is as tall as its text at the window size of the
    // demo, in both languages: a wrapped line keeps its first and last lines.
    void missatgesSencers_data()
    {
        // Two languages by three cases give six rows, named like "ca, contrasenya".
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("cas");
        for (const char *idioma : {"ca", "en"})
            for (const char *cas : {"contrasenya", "sense connexio", "restabliment"})
                QTest::addRow("%s, %s", idioma, cas)
                    << QString::fromLatin1(idioma) << QString::fromLatin1(cas);
    }
    void missatgesSencers()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, cas);
        // Holds the language in force before the change and puts it back on each way out, also
        // after a failed check, so that later rows and tests are not left in another one.
        const struct Torna {
            QString codi = Idioma::codi();
            ~Torna() { Idioma::setCodi(codi); }
        } torna;
        Idioma::setCodi(idioma);
        const QUrl tancat(QStringLiteral("https://127.0.0.1:%1/").arg(portSenseEscoltar()));
        // Only the case without connection goes to the closed port; the other two need the
        // server's answer.
        SessionManager sessio(cas == QLatin1String("sense connexio") ? tancat : m_servidor.adreca(),
            KeychainStore(nou("prova.login.")));
        LoginView vista(sessio, [] {});
        vista.resize(1280, 800);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        vista.campCorreu()->setText(compteNou());
        vista.campContrasenya()->setText(QStringLiteral("dolenta"));
        if (cas == QLatin1String("restabliment"))
            QTest::mouseClick(vista.botoOblidat(), Qt::LeftButton);
        else
            vista.entra();
        // The log-in cases fill error() and the reset fills avis(). Joining the two texts lets one
        // condition wait for either.
        QTRY_VERIFY_WITH_TIMEOUT(!vista.enviant() && !(vista.error() + vista.avis()).isEmpty(), 30000);
        QCoreApplication::processEvents();
        // The two lines are told apart by object name, and the pointer is checked before its
        // visibility is asked.
        auto *linia = vista.findChild<QLabel *>(
            cas == QLatin1String("restabliment") ? QStringLiteral("avis") : QStringLiteral("error"));
        QVERIFY(linia && linia->isVisible());
        const QStringList retallades = etiquetesRetallades(&vista);
        QVERIFY2(retallades.isEmpty(), qPrintable(retallades.join(QLatin1Char('\n'))));
        // The line wraps within the fields' width.
        QVERIFY(linia->width() <= vista.campCorreu()->width());
    }

    // Pictures for the documentation, only when asked for with
    // QUORVEL_CAPTURES (a folder): a wrapped error line and the notice.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        // The first round uses the closed port and gives the error line; the second uses the
        // server and gives the notice of a reset.
        for (const bool avis : {false, true}) {
            const QUrl tancat(QStringLiteral("https://127.0.0.1:%1/").arg(portSenseEscoltar()));
            SessionManager sessio(avis ? m_servidor.adreca() : tancat, KeychainStore(nou("prova.login.")));
            LoginView vista(sessio, [] {});
            vista.resize(1280, 800);
            vista.show();
            QVERIFY(QTest::qWaitForWindowExposed(&vista));
            vista.campCorreu()->setText(QStringLiteral("demo@quorvel.local"));
            vista.campContrasenya()->setText(QStringLiteral("secreta"));
            if (avis)
                QTest::mouseClick(vista.botoOblidat(), Qt::LeftButton);
            else
                vista.entra();
            QTRY_VERIFY_WITH_TIMEOUT(!vista.enviant() && !(vista.error() + vista.avis()).isEmpty(), 30000);
            QCoreApplication::processEvents();
            QVERIFY(vista.grab().save(carpeta
                + (avis ? QStringLiteral("/closca-login-avis.png")
                        : QStringLiteral("/closca-login-error.png"))));
        }
    }

    // No log-in takes place here: typing alone is enough for the address to be kept, and a second
    // view on the same session picks it up. The password and the code must not come back with it.
    void correuRecordat()
    {
        escriu(m_vista->campCorreu(), QStringLiteral("recorda@quorvel.local"));
        escriu(m_vista->campContrasenya(), QStringLiteral("secreta"));
        LoginView altra(*m_sessio, [] {});
        QCOMPARE(altra.campCorreu()->text(), QStringLiteral("recorda@quorvel.local"));
        QCOMPARE(altra.campContrasenya()->text(), QString());
        QCOMPARE(altra.campCodi()->text(), QString());
    }
};

// The .moc file follows because the Q_OBJECT class is defined in this .cpp file and not in a
// header.
QTEST_MAIN(TestLoginView)
#include "tst_loginview.moc"
