// The shell's three sheets against the in-process stand-in: the release
// notes (once after an update, and all of them on demand), the welcome
// sheet (only for a new user without positions) and the suggestion box
// (an image uploaded first, then the suggestion; one send at a time).

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/Benvinguda.h"
#include "Closca/BenvingudaView.h"
#include "Closca/ClosaView.h"
#include "Closca/Novetats.h"
#include "Closca/NovetatsView.h"
#include "Closca/SuggerimentView.h"
#include "Comu/EsperaTasca.h"
#include "Comu/EtiquetesProva.h"
#include "Comu/SessioDemo.h"
#include "Fonaments/Idioma.h"
#include "ServidorLocal.h"
#include "Temes/Tema.h"

#include <QApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <memory>

// Drives the three sheets through real key presses, clicks and their public accessors, against one
// local server that lives for the whole run. initTestCase starts that server, logs the demo
// account in and builds the API client on the same network manager. init then lifts forced answers
// and wipes the request log and the settings, so each test starts level while the session stays. A
// typical test forces an answer or writes a setting, opens a sheet, waits for its state and then
// reads the log to prove what was sent. Checks on the number of requests therefore count from the
// last wipe.
class TestFullsClosca : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order: the client goes first, then the network manager it
    // points to, and the server they talk to last.
    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;

    // Matches the path exactly and keeps the order of arrival, so first() is the earliest request
    // to it. The entries are copies: a list already taken survives a later wipe of the log.
    QList<PeticioRegistrada> peticions(const QString &cami) const
    {
        QList<PeticioRegistrada> r;
        for (const auto &p : m_servidor.registre())
            if (p.cami == cami)
                r << p;
        return r;
    }
    // Writes a plain 40 by 30 PNG in the temporary folder and returns its full path. The same name
    // overwrites the earlier file.
    QString png(const QString &nom)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(QColor(0x2f, 0xbf, 0x71));
        const QString cami = m_dir.filePath(nom);
        img.save(cami, "PNG");
        return cami;
    }
    // Reads valor() without a guard, so the view must already hold data; callers check esDades()
    // first.
    static QStringList versions(const NovetatsView &v)
    {
        QStringList r;
        for (const auto &x : *v.estat().valor())
            r << x.versio;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Must run before the first QSettings object is made, since a path set later does not
        // reach objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QVERIFY(m_servidor.inicia());
        // Later tests read the body of the upload and of the suggestion from the log, so bodies
        // have to be recorded as well as paths.
        m_servidor.registraCossos(true);
        // The log-in goes through the same manager that the client gets on the next line.
        QVERIFY(entraComDemo(m_servidor, &m_nam));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
    }
    // Qt Test runs this before each data row too, not just before each function, so a row can
    // force an answer without having to undo it.
    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        QSettings().clear();
    }

    // ---- release notes ----

    void novetatsUnCopDespresDUnCanvi()
    {
        // After an update from the version before: the notes of the newest, once.
        const QStringList vs = ServidorLocal::versionsNovetats();
        // Index 0 is the newest version and index 1 the one before it. Running as the first with
        // the second stored as last seen is what an update looks like to novetatsPendents.
        QCoreApplication::setApplicationVersion(vs.at(0));
        QSettings().setValue(NovetatsVistes::clau, vs.at(1));
        // The result has two layers: r.ok() says that the task ended without an error, and
        // *r.valor whether there is a sheet to show. Hence the double dereference below.
        auto r = espera(novetatsPendents(*m_api, false));
        QVERIFY(r.ok() && *r.valor);
        const FullNovetats full = **r.valor;
        QCOMPARE(full.nomes->versio, vs.at(0));
        // The call itself stores the new version as seen, before a sheet exists. That is why the
        // same call, repeated, has nothing to offer.
        QCOMPARE(QSettings().value(NovetatsVistes::clau).toString(), vs.at(0));
        r = espera(novetatsPendents(*m_api, false));
        QVERIFY(r.ok() && !*r.valor);

        NovetatsView v(*m_api, TemaAplicada(), full);
        // Forgets the fetch made by novetatsPendents, so that the empty log checked below speaks
        // for the sheet alone: notes handed to it are shown without asking the server again, and
        // at once, with no loading state.
        m_servidor.buidaRegistre();
        v.show();
        QVERIFY(v.estat().esDades());
        // The leading colons pick the global tr; a plain tr inside a QObject class would be the
        // class's own.
        QCOMPARE(v.titol(), ::tr("Novetats de la %@", vs.at(0)));
        QCOMPARE(versions(v), QStringList{vs.at(0)});
        // Rows are found by object name, "versio:" followed by the version, and each point inside
        // is a label named "punt". The newest notes hold two.
        QCOMPARE(v.llista()
                     ->findChild<QWidget *>(QStringLiteral("versio:") + vs.at(0))
                     ->findChildren<QLabel *>(QStringLiteral("punt"))
                     .size(),
            2);
        QVERIFY(peticions(QStringLiteral("api/novetats")).isEmpty());
        // Escape closes it.
        QTest::keyClick(&v, Qt::Key_Escape);
        QVERIFY(!v.isVisible());
    }

    // The stand-in's notes and its version feed tell one story around the
    // program as built: the feed's newest heads the notes, nothing newer is
    // listed, and the program's own version is there, so that its notes
    // show once after an update from the version before it.
    void novetatsAlVoltantDelPrograma_data()
    {
        QTest::addColumn<QString>("feed"); // empty: the feed's own default
        QTest::newRow("el programa és la darrera") << "";
        QTest::newRow("n'hi ha una de nova") << "99.0.0";
    }
    void novetatsAlVoltantDelPrograma()
    {
        QFETCH(QString, feed);
        // The destructor clears the variable on each way out, also when a failed check returns
        // early. Otherwise the 99.0.0 of the second row would reach the tests after it.
        const struct Torna {
            ~Torna() { qunsetenv("QUORVEL_SERVIDOR_VERSIO"); }
        } torna;
        if (!feed.isEmpty())
            qputenv("QUORVEL_SERVIDOR_VERSIO", feed.toUtf8());
        const QString programa = QStringLiteral(QUORVEL_VERSIO_PROGRAMA);
        const auto darrera
            = espera(m_api->getJSON<QJsonObject>(QStringLiteral("actualitzacions/quorvel.json")));
        QVERIFY(darrera.ok());
        const QString versioFeed = darrera.valor->value(QStringLiteral("versio")).toString();
        // With the variable unset the feed has to name the version the program was built with;
        // with it set, the feed has to repeat that value.
        QCOMPARE(versioFeed, feed.isEmpty() ? programa : feed);

        const auto totes = espera(m_api->novetats());
        QVERIFY(totes.ok());
        QStringList llista;
        for (const VersioNovetats &v : *totes.valor) {
            // A result of zero or less means not newer than the feed's version.
            QVERIFY2(comparaVersions(v.versio, versioFeed) <= 0, qPrintable(v.versio));
            llista << v.versio;
        }
        // value(0) gives an empty string for an empty list, so that case ends as a failed
        // comparison and not as an access out of range.
        QCOMPARE(llista.value(0), versioFeed);
        // The program's own version must be listed with an older one after it, because at(propia +
        // 1) is stored below as the last one seen. In the first row propia is 0; in the second
        // 99.0.0 heads the list, so it is at least 1.
        const qsizetype propia = llista.indexOf(programa);
        QVERIFY2(propia >= 0 && propia + 1 < llista.size(), qPrintable(llista.join(u',')));

        QCoreApplication::setApplicationVersion(programa);
        QSettings().setValue(NovetatsVistes::clau, llista.at(propia + 1));
        const auto r = espera(novetatsPendents(*m_api, false));
        QVERIFY(r.ok() && *r.valor);
        // The notes offered follow the running program and not the feed: even when 99.0.0 is
        // announced, the sheet is about the version installed.
        QCOMPARE((*r.valor)->nomes->versio, programa);
        QVERIFY(!(*r.valor)->nomes->punts.isEmpty());
    }

    // With the second argument true nothing is offered and nothing is fetched, yet the version is
    // stored as seen. The notes that gave way to the welcome sheet do not come up at a later
    // start.
    void novetatsAmbLaBenvinguda()
    {
        const QStringList vs = ServidorLocal::versionsNovetats();
        QCoreApplication::setApplicationVersion(vs.at(0));
        QSettings().setValue(NovetatsVistes::clau, vs.at(1));
        const auto r = espera(novetatsPendents(*m_api, true));
        QVERIFY(r.ok() && !*r.valor);
        QCOMPARE(QSettings().value(NovetatsVistes::clau).toString(), vs.at(0));
        QVERIFY(peticions(QStringLiteral("api/novetats")).isEmpty());
    }

    // An empty FullNovetats selects the list of all versions: the title names no version and the
    // view fetches the notes itself. The path here is error, retry, loading, data.
    void totesLesNovetats()
    {
        // The last argument limits the failure to one request, so the retry gets the server's real
        // answer. That makes the two requests counted at the end.
        m_servidor.forcaEstat(QStringLiteral("api/novetats"), 500, "{}", "application/json", 1);
        NovetatsView v(*m_api, TemaAplicada(), FullNovetats{});
        v.show();
        QCOMPARE(v.titol(), ::tr("Novetats"));
        QTRY_VERIFY(v.estat().esError());
        QCOMPARE(v.textError()->text(), ::tr("No s'han pogut carregar les novetats."));
        QVERIFY(v.botoTorna()->isVisible());
        QTest::mouseClick(v.botoTorna(), Qt::LeftButton);
        // Checked right after the click, before a wait lets the answer in: the retry has to leave
        // the error state at once.
        QVERIFY(v.estat().esCarregant());
        QTRY_VERIFY(v.estat().esDades());
        const QStringList vs = ServidorLocal::versionsNovetats();
        QCOMPARE(vs.size(), 3);
        // The order counts too: the sheet lists the versions just as the server gives them, newest
        // first.
        QCOMPARE(versions(v), vs);
        // A version without points shows its heading only.
        QWidget *u = v.llista()->findChild<QWidget *>(QStringLiteral("versio:") + vs.last());
        QVERIFY(u);
        QVERIFY(u->findChildren<QLabel *>(QStringLiteral("punt")).isEmpty());
        QCOMPARE(peticions(QStringLiteral("api/novetats")).size(), 2);
    }

    // An expired session is told to the owner through the handler, once, and the sheet still falls
    // into its error state instead of loading on.
    void novetatsAmbLaSessioCaducada()
    {
        m_servidor.forcaEstat(QStringLiteral("api/novetats"), 401, "{}");
        NovetatsView v(*m_api, TemaAplicada(), FullNovetats{});
        int cridades = 0;
        // Set before the wait below runs the event loop, since that is where the 401 arrives.
        v.setOnSessioCaducada([&] { ++cridades; });
        v.show();
        QTRY_VERIFY(v.estat().esError());
        QCOMPARE(cridades, 1);
    }

    // ---- welcome ----

    // Every text of the sheet keeps all its lines, in both languages, and
    // a title that fits the column stays on one line.
    void benvingudaSencera_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::newRow("ca") << "ca";
        QTest::newRow("en") << "en";
    }
    void benvingudaSencera()
    {
        QFETCH(QString, idioma);
        // Keeps the language in force when it is built, so it must stand before setCodi; the
        // destructor puts it back on each way out, a failed check included.
        const struct Torna {
            QString codi = Idioma::codi();
            ~Torna() { Idioma::setCodi(codi); }
        } torna;
        Idioma::setCodi(idioma);
        ColorsBasics b{QStringLiteral("#131722"), QStringLiteral("#808080"), QStringLiteral("#2fbf71"),
            QStringLiteral("#e5484d"), std::nullopt};
        BenvingudaView v(
            TemaAplicada(b), [](const QString &) {}, [] {});
        v.show();
        // The labels have their final sizes only once the window is exposed and the pending layout
        // events have run. Measured earlier, the clipping check would judge other sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCoreApplication::processEvents();
        const QStringList retallades = etiquetesRetallades(&v);
        QVERIFY2(retallades.isEmpty(), qPrintable(retallades.join(QLatin1Char('\n'))));
        const QList<QLabel *> etiquetes = v.findChildren<QLabel *>();
        // Guards the checks around it, which would all pass on a sheet without labels.
        QVERIFY(etiquetes.size() >= 5);
        // The point mapped is the label's right edge: a label at x 20 and 300 wide gives 320,
        // which must not exceed the sheet's width. Just the two titles named here have to fit on
        // one line; other texts may wrap.
        for (const QLabel *l : etiquetes) {
            // Inside the sheet, not under its right edge.
            QVERIFY2(l->mapTo(&v, QPoint(l->width(), 0)).x() <= v.width(), qPrintable(l->text()));
            if (l->text() == ::tr("Posa-hi la cartera") || l->text() == ::tr("Benvingut a Quorvel"))
                QCOMPARE(liniesDe(*l), 1);
        }
    }

    // The sheet shows in one case alone: not seen before and no positions. Either condition
    // missing, a server error or a body of the wrong shape all mean no sheet.
    void benvingudaNomesPerAUnUsuariNou_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("mostra");
        QTest::newRow("nou i sense posicions")
            << 200 << QByteArray(R"({"vista":false,"posicions":0})") << true;
        QTest::newRow("nou amb posicions") << 200 << QByteArray(R"({"vista":false,"posicions":3})") << false;
        QTest::newRow("ja vista") << 200 << QByteArray(R"({"vista":true,"posicions":0})") << false;
        QTest::newRow("error del servidor") << 500 << QByteArray("{}") << false;
        // "vista" is a string here instead of a boolean and the count is absent.
        QTest::newRow("resposta il·legible") << 200 << QByteArray(R"({"vista":"no"})") << false;
    }
    void benvingudaNomesPerAUnUsuariNou()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(bool, mostra);
        m_servidor.forcaEstat(QStringLiteral("api/benvinguda"), estat, cos);
        const auto r = espera(benvingudaPendent(*m_api));
        // Holds for the 500 row as well: benvingudaPendent turns a failure into "do not show" and
        // does not pass it on as an error.
        QVERIFY(r.ok());
        QCOMPARE(*r.valor, mostra);
    }

    void benvingudaDelServidor()
    {
        // The demo account holds positions: no sheet.
        const auto r = espera(benvingudaPendent(*m_api));
        QVERIFY(r.ok());
        QVERIFY(!*r.valor);
    }

    // The row names are labels for the test log; the id on the right is both the key of the button
    // and the value that the callback receives.
    void botonsDeBenvinguda_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("cartera") << "cartera";
        QTest::newRow("exchange") << "configuracio";
        QTest::newRow("idoneïtat") << "perfil";
        QTest::newRow("terminal") << "terminal";
    }
    void botonsDeBenvinguda()
    {
        QFETCH(QString, id);
        QStringList triats;
        int saltats = 0;
        // Both callbacks write to locals by reference, so triats and saltats are declared before
        // the view and outlive it.
        BenvingudaView v(
            TemaAplicada(), [&](const QString &t) { triats << t; }, [&] { ++saltats; });
        v.show();
        QTest::mouseClick(v.boto(id), Qt::LeftButton);
        QCOMPARE(triats, QStringList{id});
        // Choosing a step is not skipping: each action reaches just its own callback.
        QCOMPARE(saltats, 0);
        QTest::keyClick(&v, Qt::Key_Escape);
        QCOMPARE(saltats, 1);
        // The empty id belongs to the skip button. Escape and that button run the same callback,
        // so the count goes 0, 1, 2.
        QTest::mouseClick(v.boto(QString()), Qt::LeftButton);
        QCOMPARE(saltats, 2);
    }

    // Sheets open over the window follow the theme it applies (at start-up
    // the terminal reports its own only after they opened), and the
    // welcome sheet's three step actions are all prominent.
    void fullsSegueixenElTema_data()
    {
        // Only the background goes into the theme. The ink and the secondary colour are what the
        // theme must derive from it: dark ink on the white and sepia rows, light ink on #131722.
        QTest::addColumn<QString>("fons");
        QTest::addColumn<QString>("tinta");
        QTest::addColumn<QString>("secundari");
        QTest::newRow("clar") << "#ffffff"
                              << "#1f2430"
                              << "#6b7280";
        QTest::newRow("sepia") << "#e8e2d5"
                               << "#1f2430"
                               << "#6b7280";
        QTest::newRow("fosc") << "#131722"
                              << "#d6dae2"
                              << "#7b8494";
    }
    void fullsSegueixenElTema()
    {
        QFETCH(QString, fons);
        QFETCH(QString, tinta);
        QFETCH(QString, secundari);
        // Never shown: no start-up calls; the sheets are built with the
        // theme of before, a dark one unlike two of the rows.
        ClosaView c(std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam), m_servidor.adreca(), [] {});
        ColorsBasics abans{QStringLiteral("#000000"), QStringLiteral("#808080"), QStringLiteral("#2fbf71"),
            QStringLiteral("#e5484d"), std::nullopt};
        auto *benvinguda = new BenvingudaView(
            TemaAplicada(abans), [](const QString &) {}, [] {}, &c);
        auto *novetats = new NovetatsView(*m_api, TemaAplicada(abans),
            FullNovetats{VersioNovetats{
                QStringLiteral("0.1.0"), {}, QStringLiteral("1 de gener"), {QStringLiteral("Un punt")}}},
            &c);
        novetats->show();
        // The point label checked further down exists once the view holds its notes, so wait for
        // them before changing the theme.
        QTRY_VERIFY(novetats->estat().valor());

        ColorsBasics b{fons, QStringLiteral("#808080"), QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"),
            std::nullopt};
        c.aplicaTema(TemaAplicada(b));
        for (QWidget *full : {static_cast<QWidget *>(benvinguda), static_cast<QWidget *>(novetats)}) {
            QCOMPARE(full->palette().color(QPalette::Window), QColor(fons));
            QCOMPARE(full->palette().color(QPalette::WindowText), QColor(tinta));
        }
        // The hint is found by its text. If that wording changes, QVERIFY(pista) stops the test
        // before the null pointer is used.
        const QLabel *pista = nullptr;
        for (const QLabel *l : benvinguda->findChildren<QLabel *>())
            if (l->text() == ::tr("Gràfics, dibuix, indicadors i alarmes de preu."))
                pista = l;
        QVERIFY(pista);
        QCOMPARE(pista->palette().color(QPalette::WindowText), QColor(secundari));
        const QLabel *punt = novetats->llista()->findChild<QLabel *>(QStringLiteral("punt"));
        QVERIFY(punt);
        QCOMPARE(punt->palette().color(QPalette::WindowText), QColor(tinta));

        // The three step actions are drawn alike, as the prominent ones;
        // the extra route of step 1 is not.
        const QString prominent = benvinguda->boto(QStringLiteral("cartera"))->styleSheet();
        // Without this, three buttons with no style at all would compare equal and pass.
        QVERIFY(!prominent.isEmpty());
        QCOMPARE(benvinguda->boto(QStringLiteral("perfil"))->styleSheet(), prominent);
        QCOMPARE(benvinguda->boto(QStringLiteral("terminal"))->styleSheet(), prominent);
        QVERIFY(benvinguda->boto(QStringLiteral("configuracio"))->styleSheet().isEmpty());
    }

    // ---- suggestion box ----

    void suggerimentAmbCaptura()
    {
        SuggerimentView v(*m_api, QStringLiteral("cripto"), TemaAplicada());
        // Milliseconds between the thanks and the closing of the sheet, kept short here so that
        // the test can wait for both.
        v.setEsperaTancament(50);
        v.show();
        QVERIFY(!v.botoEnvia()->isEnabled());
        auto r = espera(v.posaCaptura(png(QStringLiteral("captura.png"))));
        QVERIFY(r.ok());
        QVERIFY(!v.captura().isEmpty());
        QVERIFY(v.miniatura()->isVisible());
        // The image is uploaded when it is chosen, not when the suggestion is sent. The form's
        // filename is the bare name, without the folder.
        const auto pujades = peticions(QStringLiteral("api/grafic-imatge"));
        QCOMPARE(pujades.size(), 1);
        QVERIFY(pujades.first().tipus.startsWith("multipart/form-data"));
        QVERIFY(pujades.first().cos.contains("name=\"fitxer\""));
        QVERIFY(pujades.first().cos.contains("filename=\"captura.png\""));
        QVERIFY(pujades.first().cos.contains("image/png"));

        v.editor()->setPlainText(QStringLiteral("Més indicadors, si us plau"));
        QVERIFY(v.botoEnvia()->isEnabled());
        // Two quick presses send once.
        QTest::mouseClick(v.botoEnvia(), Qt::LeftButton);
        QTest::mouseClick(v.botoEnvia(), Qt::LeftButton);
        // A direct call goes round the button, so the guard has to sit in envia() itself and not
        // just in the button's enabled state.
        v.envia();
        QTRY_COMPARE(v.estat(), ::tr("Gràcies! Rebut."));
        QTRY_VERIFY(!v.isVisible());
        // Gives a stray second send time to reach the log before the requests are counted.
        QTest::qWait(50);
        const auto enviats = peticions(QStringLiteral("api/suggeriment"));
        QCOMPARE(enviats.size(), 1);
        const QJsonObject cos = QJsonDocument::fromJson(enviats.first().cos).object();
        // The text must come through with its accents, "pantalla" is the name given to the
        // constructor, and "imatge" is what the upload left in captura().
        QCOMPARE(cos.value(QStringLiteral("text")).toString(), QStringLiteral("Més indicadors, si us plau"));
        QCOMPARE(cos.value(QStringLiteral("pantalla")).toString(), QStringLiteral("cripto"));
        QCOMPARE(cos.value(QStringLiteral("imatge")).toString(), v.captura());
        // The upload went first.
        const auto tot = m_servidor.registre();
        // -1 stands for not found. An upload at 0 and a send at 1 pass; a missing upload fails the
        // first half of the check, and a missing send fails the second, as no index from 0 up is
        // below -1.
        qsizetype iPujada = -1, iEnviament = -1;
        for (qsizetype i = 0; i < tot.size(); ++i) {
            if (tot.at(i).cami == QLatin1String("api/grafic-imatge"))
                iPujada = i;
            if (tot.at(i).cami == QLatin1String("api/suggeriment"))
                iEnviament = i;
        }
        QVERIFY(iPujada >= 0 && iPujada < iEnviament);
    }

    void tancadaMentreDonaLesGracies()
    {
        // Closed while the thanks show: the pending close dies with the view.
        // (A send task still waiting its minute would outlive the process;
        // the sanitizer build reports it as a leak.)
        auto v = std::make_unique<SuggerimentView>(*m_api, QStringLiteral("terminal"), TemaAplicada());
        // A minute, far longer than the test, so the close is still pending when the view is
        // destroyed.
        v->setEsperaTancament(60000);
        v->show();
        v->editor()->setPlainText(QStringLiteral("Tanca'm"));
        v->envia();
        QTRY_COMPARE(v->estat(), ::tr("Gràcies! Rebut."));
        v.reset();
        // Runs the event loop after the view is gone: a close that had outlived it would run now,
        // on a deleted object.
        QTest::qWait(50);
    }

    void capturaMassaGran()
    {
        SuggerimentView v(*m_api, QStringLiteral("terminal"), TemaAplicada());
        QFile f(m_dir.filePath(QStringLiteral("gran.png")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit. resize() sets the length without writing any content, so the
        // file is no real image and the refusal must go by size alone.
        QVERIFY(f.resize(SuggerimentView::midaMaximaCaptura + 1));
        f.close();
        const auto r = espera(v.posaCaptura(f.fileName()));
        // A refused file is not a failed task: the result is ok and the reason stands in estat().
        QVERIFY(r.ok());
        QCOMPARE(v.estat(), ::tr("La captura passa de 10 MB: tria'n una de més petita."));
        QVERIFY(v.captura().isEmpty());
        QVERIFY(peticions(QStringLiteral("api/grafic-imatge")).isEmpty());
        // A file that cannot be read is ignored.
        const auto r2 = espera(v.posaCaptura(m_dir.filePath(QStringLiteral("no-hi-es.png"))));
        QVERIFY(r2.ok());
        QVERIFY(peticions(QStringLiteral("api/grafic-imatge")).isEmpty());
    }

    void fallades_data()
    {
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<int>("estat");
        // Calls of the session-expiry handler: a 401 ends the session too.
        QTest::addColumn<int>("caducades");
        QTest::newRow("enviament 500") << "api/suggeriment" << QByteArray("{}") << 500 << 0;
        // A 200 is not enough: an answer whose body lacks the confirmation counts as a failure,
        // with the same message as a 500.
        QTest::newRow("enviament sense ok") << "api/suggeriment" << QByteArray("{}") << 200 << 0;
        QTest::newRow("enviament 401") << "api/suggeriment" << QByteArray("{}") << 401 << 1;
        QTest::newRow("pujada 500") << "api/grafic-imatge" << QByteArray("{}") << 500 << 0;
        QTest::newRow("pujada 401") << "api/grafic-imatge" << QByteArray("{}") << 401 << 1;
    }
    void fallades()
    {
        QFETCH(QString, cami);
        QFETCH(QByteArray, cos);
        QFETCH(int, estat);
        QFETCH(int, caducades);
        SuggerimentView v(*m_api, QStringLiteral("terminal"), TemaAplicada());
        int cridades = 0;
        v.setOnSessioCaducada([&] { ++cridades; });
        v.show();
        QVERIFY(espera(v.posaCaptura(png(QStringLiteral("a.png")))).ok());
        const QString abans = v.captura();
        QVERIFY(!abans.isEmpty());
        // Forced only after the first image is up, so that there is a good capture to lose. The
        // failure that follows must leave it as it was.
        m_servidor.forcaEstat(cami, estat, cos);
        v.editor()->setPlainText(QStringLiteral("Hola"));
        // The upload rows fail on a second image, b.png, which must not replace the first; the
        // other rows fail on the send itself.
        if (cami == QLatin1String("api/grafic-imatge"))
            QVERIFY(espera(v.posaCaptura(png(QStringLiteral("b.png")))).ok());
        else
            QVERIFY(espera(v.envia()).ok());
        QCOMPARE(v.estat(), ::tr("No s'ha pogut enviar. Torna-ho a provar."));
        // After a failure the sheet is ready for another try: still open, not busy, with its text,
        // its image and an enabled button. This holds for a 401 too, which also calls the handler
        // once.
        QVERIFY(!v.enviant());
        QVERIFY(v.isVisible());
        QCOMPARE(v.editor()->toPlainText(), QStringLiteral("Hola"));
        QCOMPARE(v.captura(), abans);
        QVERIFY(v.botoEnvia()->isEnabled());
        QCOMPARE(cridades, caducades);
    }

    void retornAlFinal()
    {
        SuggerimentView v(*m_api, QStringLiteral("terminal"), TemaAplicada());
        v.setEsperaTancament(20);
        v.show();
        // Only spaces and line breaks: nothing to send.
        v.editor()->setPlainText(QStringLiteral("  \n "));
        QVERIFY(!v.botoEnvia()->isEnabled());
        v.editor()->moveCursor(QTextCursor::End);
        // At the end of the text Return means send. With blanks only it does nothing at all: no
        // request, and no line break added.
        QTest::keyClick(v.editor(), Qt::Key_Return);
        QCOMPARE(v.editor()->toPlainText(), QStringLiteral("  \n "));
        // A line break in the middle stays.
        v.editor()->setPlainText(QStringLiteral("ab"));
        QTextCursor c = v.editor()->textCursor();
        // Position 1 lies between "a" and "b". textCursor() returns a copy, so the move takes
        // effect only through setTextCursor.
        c.setPosition(1);
        v.editor()->setTextCursor(c);
        QTest::keyClick(v.editor(), Qt::Key_Return);
        QCOMPARE(v.editor()->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(!v.enviant());
        // At the end it sends, without the break; the first 4000 characters.
        const QString llarg = QString(4100, QLatin1Char('x'));
        v.editor()->setPlainText(llarg);
        v.editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(v.editor(), Qt::Key_Return);
        // The editor keeps all 4100 characters; the cut to 4000 applies to what is sent.
        QCOMPARE(v.editor()->toPlainText(), llarg);
        // The log was last wiped in init, so a count of one also shows that the two earlier
        // presses of Return sent nothing.
        QTRY_COMPARE(peticions(QStringLiteral("api/suggeriment")).size(), 1);
        const QJsonObject cos
            = QJsonDocument::fromJson(peticions(QStringLiteral("api/suggeriment")).first().cos).object();
        QCOMPARE(cos.value(QStringLiteral("text")).toString(), QString(4000, QLatin1Char('x')));
        // No image was chosen. A key that is absent and one that is empty both read as an empty
        // string here.
        QCOMPARE(cos.value(QStringLiteral("imatge")).toString(), QString());
    }

    // Pictures of the sheets for the documentation, only when asked for
    // with QUORVEL_CAPTURES (a folder).
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        ColorsBasics b{QStringLiteral("#131722"), QStringLiteral("#808080"), QStringLiteral("#2fbf71"),
            QStringLiteral("#e5484d"), std::nullopt};
        const TemaAplicada fosc(b);
        NovetatsView n(*m_api, fosc, FullNovetats{});
        n.show();
        // Wait for the notes, or the picture would show the loading state.
        QTRY_VERIFY(n.estat().esDades());
        QVERIFY(n.grab().save(carpeta + QStringLiteral("/barra-novetats.png")));
        BenvingudaView w(
            fosc, [](const QString &) {}, [] {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(carpeta + QStringLiteral("/barra-benvinguda.png")));
        SuggerimentView s(*m_api, QStringLiteral("terminal"), fosc);
        s.show();
        // Waits for the upload to end, so that the picture is taken with the image in place.
        QVERIFY(espera(s.posaCaptura(png(QStringLiteral("c.png")))).ok());
        s.editor()->setPlainText(QStringLiteral("Una drecera per canviar de temporalitat."));
        QCoreApplication::processEvents();
        QVERIFY(s.grab().save(carpeta + QStringLiteral("/barra-suggeriment.png")));
    }

    void caractersVisibles()
    {
        // "e" with a combining accent counts once.
        const QString t = QStringLiteral("ae\u0301io");
        // The text is five UTF-16 units but four visible characters. Two of them take three units:
        // "a", "e" and the accent; a cut by units would have left a bare "e". A limit beyond the
        // length, such as 10, returns the text whole.
        QCOMPARE(primersCaracters(t, 2), QStringLiteral("ae\u0301"));
        QCOMPARE(primersCaracters(t, 10), t);
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because a Q_OBJECT class defined in a .cpp file needs its meta-object code there.
QTEST_MAIN(TestFullsClosca)
#include "tst_fullsclosca.moc"
