// The settings screen against the stand-in: one action at a time, an error
// line per action, the portfolio switch, the key sheet, account deletion and
// log-out, and that no typed secret lingers anywhere.

#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Pantalles/Configuracio/ClausConnectorView.h"
#include "Pantalles/Configuracio/ConfiguracioView.h"
#include "Pantalles/Configuracio/ContingutConfiguracio.h"
#include "Pantalles/Configuracio/DiagnosticView.h"
#include "Temes/TemaAplicada.h"
#include "Pantalles/Configuracio/SeccioCompte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoroTimer>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

QStringList g_missatges;
void recull(QtMsgType, const QMessageLogContext &, const QString &m)
{
    g_missatges << m;
}

} // namespace

class TestConfiguracioView : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<ConfiguracioView> m_v;
    int m_caducades = 0;

    ContingutConfiguracio *contingut() const { return m_v->contingut(); }
    template <typename T> T *troba(const QString &nom) const
    {
        T *w = m_v->findChild<T *>(nom);
        if (!w)
            qWarning("no widget %s", qPrintable(nom));
        return w;
    }
    void obre(SeccioConfig s)
    {
        m_v->triaSeccio(s);
        QCoreApplication::processEvents();
    }
    // A record reload after an action has landed: the runner is free.
    bool lliure() const { return !m_v->ocupat(); }

private slots:
    void init()
    {
        QSettings().clear();
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_caducades = 0;
        m_nav->onSessioCaducada = [this] { ++m_caducades; };
        m_entorn = std::make_unique<Entorn>();
        m_v = std::make_unique<ConfiguracioView>(*m_s->api, *m_nav, m_entorn.get());
        m_v->resize(1200, 900);
        m_v->show();
        QTRY_VERIFY_WITH_TIMEOUT(contingut(), 20000);
    }
    void cleanup()
    {
        m_v.reset();
        m_entorn.reset();
        m_nav.reset();
        m_s.reset();
    }

    // The menu and the body stand 28 apart at the leading edge, however
    // wide the window; the body grows up to 1000.
    void disposicio_data()
    {
        QTest::addColumn<int>("ample");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1600") << 1600;
        QTest::newRow("2000") << 2000;
    }
    void disposicio()
    {
        QFETCH(int, ample);
        m_v->resize(ample, 900);
        QWidget *menu = troba<QWidget>(QStringLiteral("menuSeccions"));
        QWidget *cos = troba<QWidget>(QStringLiteral("cosSeccio"));
        QVERIFY(menu && cos);
        QTRY_COMPARE(contingut()->width() > ample / 2, true);
        // The body's width follows once the content's layout has run, which
        // a loaded machine may deliver a little later; the menu is as wide
        // as its longest section name needs in the interface language.
        QTRY_COMPARE(cos->width(), std::min(1000, contingut()->width() - menu->width() - 28));
        QCOMPARE(menu->x(), 0);
        QCOMPARE(cos->x() - (menu->x() + menu->width()), 28);
    }

    // The "unofficial" mark of an exchange's tile is drawn in the fall
    // colour, not in ink.
    void marcaNoOficial()
    {
        obre(SeccioConfig::connexions);
        QLabel *marca = nullptr;
        for (QPushButton *b : m_v->findChildren<QPushButton *>())
            if (b->objectName().startsWith(QLatin1String("rajola-")))
                for (QLabel *l : b->findChildren<QLabel *>())
                    if (l->text() == ::tr("no oficial"))
                        marca = l;
        QVERIFY(marca);
        QTRY_VERIFY(marca->isVisible() && marca->width() > 0);
        const QImage img = marca->grab().toImage();
        int vermells = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                vermells += c.red() > 150 && c.green() < 120 && c.blue() < 120;
            }
        QVERIFY2(vermells > 5, qPrintable(marca->palette().color(QPalette::WindowText).name()));
    }

    // While one action waits for the backend, the content is disabled and
    // another action sends nothing; the runner stays busy until the new
    // record has landed.
    void unaAccioAlhora()
    {
        m_s->servidor.retarda(QStringLiteral("api/pols-llindar"), 600, 1);
        obre(SeccioConfig::connexions);
        auto *pols = troba<QLineEdit>(QStringLiteral("pols"));
        pols->setText(QStringLiteral(" 2,5 "));
        QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaPols")), Qt::LeftButton);
        QVERIFY(m_v->ocupat());
        QVERIFY(!contingut()->isEnabled());
        troba<QLineEdit>(QStringLiteral("clauAnthropic"))->setText(QStringLiteral("sk-ant-x"));
        m_v->executa(QStringLiteral("anthropic"), [a = m_s->api.get()]() -> QCoro::Task<void> {
            return [](QuorvelAPI *a) -> QCoro::Task<void> { co_await a->desaClauAnthropic(QStringLiteral("x")); }(a);
        });
        QTRY_VERIFY_WITH_TIMEOUT(lliure(), 20000);
        QCOMPARE(m_s->peticions(QStringLiteral("api/clau-anthropic")), 0);
        QCOMPARE(m_s->cossos(QStringLiteral("api/pols-llindar")).size(), 1);
        QCOMPARE(m_s->cossos(QStringLiteral("api/pols-llindar")).first().value("pols_eur").toDouble(), 2.5);
        // Free only once the record that holds the saved value is shown.
        QCOMPARE(m_v->registre()->polsEur, 2.5);
        QVERIFY(contingut()->isEnabled());
        troba<QLineEdit>(QStringLiteral("clauAnthropic"))->setText({});
    }

    // A failure shows on its own action's line only, and leaves the record.
    void errorsPerClau_data()
    {
        QTest::addColumn<QString>("cami");
        QTest::addColumn<int>("estat"); // 0: refused with 200 and a text
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QString>("text");
        QTest::newRow("text del servidor") << "api/pols-llindar" << 0 << QByteArray("Massa gran") << "pols"
                                           << "Massa gran";
        QTest::newRow("estat 500") << "api/llindars" << 500 << QByteArray() << "llindars" << "HTTP 500";
        QTest::newRow("resposta d'un altre tipus")
            << "api/avisos-config" << 200 << QByteArray(R"({"ok":"si"})") << "avisos"
            << "Resposta inesperada del servidor";
        QTest::newRow("prova de connector") << "api/connector-prova" << 0 << QByteArray("Clau caducada")
                                            << "conn-binance" << "Clau caducada";
    }
    void errorsPerClau()
    {
        QFETCH(QString, cami);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, clau);
        QFETCH(QString, text);
        text = ::tr(text);
        if (estat == 0)
            m_s->servidor.forcaErrorAccio(cami, QString::fromUtf8(cos));
        else
            m_s->servidor.forcaEstat(cami, estat, cos);
        const PantallaConfiguracio abans = *m_v->registre();
        if (clau == QLatin1String("pols")) {
            obre(SeccioConfig::connexions);
            QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaPols")), Qt::LeftButton);
        } else if (clau == QLatin1String("llindars")) {
            obre(SeccioConfig::automatismes);
            QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaLlindars")), Qt::LeftButton);
        } else if (clau == QLatin1String("avisos")) {
            obre(SeccioConfig::automatismes);
            QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaAvisos")), Qt::LeftButton);
        } else {
            obre(SeccioConfig::connexions);
            auto *targeta = troba<QWidget>(QStringLiteral("connector-binance"));
            QTest::mouseClick(targeta->findChild<QPushButton *>(QStringLiteral("prova")), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->error(clau).isEmpty(), 20000);
        QVERIFY(lliure());
        QCOMPARE(m_v->error(clau), text);
        QCOMPARE(m_v->errors().size(), 1);
        auto *linia = troba<QLabel>(QStringLiteral("error-") + clau);
        QVERIFY(linia && !linia->isHidden());
        QCOMPARE(linia->text(), text);
        QCOMPARE(*m_v->registre(), abans);
        // Trying again clears the line before anything else.
        m_s->servidor.treuFalles();
        m_s->servidor.retarda(cami, 400, 1);
        if (clau == QLatin1String("pols"))
            QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaPols")), Qt::LeftButton);
        else if (clau == QLatin1String("llindars"))
            QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaLlindars")), Qt::LeftButton);
        else if (clau == QLatin1String("avisos"))
            QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaAvisos")), Qt::LeftButton);
        else
            QTest::mouseClick(troba<QWidget>(QStringLiteral("connector-binance"))->findChild<QPushButton *>(QStringLiteral("prova")),
                Qt::LeftButton);
        QVERIFY(m_v->error(clau).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(lliure(), 20000);
        QVERIFY(m_v->error(clau).isEmpty());
    }

    // A language saved on the backend reaches the window after the action,
    // and the picker then shows it; picking the shown one sends nothing.
    void idiomaDespresDeLAccio()
    {
        obre(SeccioConfig::aparenca);
        auto *idioma = troba<QComboBox>(QStringLiteral("idioma"));
        // the demo account has chosen none: the language in use shows
        QCOMPARE(idioma->currentData().toString(), Idioma::codi());
        QSignalSpy demanat(m_v.get(), &ConfiguracioView::idiomaDemanat);
        const int en = idioma->findData(QStringLiteral("en"));
        QVERIFY(en >= 0);
        Q_EMIT idioma->activated(en);
        QVERIFY(m_v->ocupat());
        QTRY_COMPARE_WITH_TIMEOUT(demanat.size(), 1, 20000);
        QCOMPARE(demanat.first().first().toString(), QStringLiteral("en"));
        QTRY_VERIFY_WITH_TIMEOUT(lliure(), 20000);
        QCOMPARE(m_v->registre()->idioma, QStringLiteral("en"));
        QCOMPARE(idioma->currentData().toString(), QStringLiteral("en"));
        Q_EMIT idioma->activated(idioma->currentIndex());
        QCOMPARE(m_s->cossos(QStringLiteral("api/idioma")).size(), 1);
        QCOMPARE(demanat.size(), 1);
    }

    // An account without a stored language shows the one the interface
    // runs in, whichever it is.
    void idiomaEnUsSenseTriar_data()
    {
        QTest::addColumn<QString>("enUs");
        QTest::newRow("catalan") << QStringLiteral("ca");
        QTest::newRow("english") << QStringLiteral("en");
    }
    void idiomaEnUsSenseTriar()
    {
        QFETCH(QString, enUs);
        const QString abans = Idioma::codi();
        m_v.reset();
        Idioma::setCodi(enUs);
        m_v = std::make_unique<ConfiguracioView>(*m_s->api, *m_nav, m_entorn.get());
        m_v->resize(1200, 900);
        m_v->show();
        QTRY_VERIFY_WITH_TIMEOUT(contingut(), 20000);
        obre(SeccioConfig::aparenca);
        auto *idioma = troba<QComboBox>(QStringLiteral("idioma"));
        QCOMPARE(m_v->registre()->idioma, QString());
        QCOMPARE(idioma->currentData().toString(), enUs);
        Idioma::setCodi(abans);
    }

    // Switching portfolio forgets the trading edits, which belong to the
    // portfolio left; the new one's stored values show.
    void canviDeCartera()
    {
        obre(SeccioConfig::operar);
        auto *permet = troba<QCheckBox>(QStringLiteral("permetOperar"));
        auto *sostre = troba<QLineEdit>(QStringLiteral("sostre"));
        QCOMPARE(sostre->text(), QStringLiteral("750"));
        QTest::mouseClick(permet, Qt::LeftButton);
        QVERIFY(permet->isChecked());
        sostre->setFocus();
        sostre->selectAll();
        QTest::keyClicks(sostre, QStringLiteral("1234"));
        obre(SeccioConfig::connexions);
        auto *selector = troba<QComboBox>(QStringLiteral("selectorCartera"));
        QCOMPARE(selector->count(), 2);
        const int altra = selector->currentIndex() == 0 ? 1 : 0;
        const qint64 id = selector->itemData(altra).toLongLong();
        selector->setCurrentIndex(altra);
        Q_EMIT selector->activated(altra);
        QTRY_VERIFY_WITH_TIMEOUT(lliure() && m_v->registre()->cartera->id == id, 20000);
        QCOMPARE(m_s->cossos(QStringLiteral("api/cartera-tria")).last().value("id").toInteger(), id);
        obre(SeccioConfig::operar);
        QVERIFY(!permet->isChecked());
        QCOMPARE(sostre->text(), QStringLiteral("500"));
        // Picking the active portfolio again sends nothing.
        const qsizetype n = m_s->cossos(QStringLiteral("api/cartera-tria")).size();
        Q_EMIT selector->activated(selector->currentIndex());
        QCOMPARE(m_s->cossos(QStringLiteral("api/cartera-tria")).size(), n);
    }

    // Keys are sent trimmed, blank fields not at all, for the active
    // portfolio; Return twice is one request.
    void fullDeClaus()
    {
        obre(SeccioConfig::connexions);
        const Connector binance = m_v->registre()->connectors().first();
        QCOMPARE(binance.id, QStringLiteral("binance"));
        contingut()->obreClaus(binance);
        ClausConnectorView *full = contingut()->clausObertes();
        QVERIFY(full);
        QPointer<ClausConnectorView> viu(full);
        QCOMPARE(full->camps().size(), 2);
        QVERIFY(!full->botoDesa()->isEnabled());
        full->camps().at(1)->setText(QStringLiteral(" \t\n"));
        QVERIFY(!full->botoDesa()->isEnabled());
        full->camps().at(0)->setText(QStringLiteral("  clau-nova\n"));
        QVERIFY(full->botoDesa()->isEnabled());
        m_s->servidor.retarda(QStringLiteral("api/connector-claus"), 500, 1);
        full->camps().at(0)->setFocus();
        QTest::keyClick(full->camps().at(0), Qt::Key_Return);
        QTest::keyClick(full->camps().at(0), Qt::Key_Return);
        QVERIFY(full->ocupat());
        QTRY_VERIFY_WITH_TIMEOUT(viu.isNull(), 20000);
        const auto cossos = m_s->cossos(QStringLiteral("api/connector-claus"));
        QCOMPARE(cossos.size(), 1);
        QCOMPARE(cossos.first().value("camps").toObject(), (QJsonObject{{"api_key", "clau-nova"}}));
        QCOMPARE(cossos.first().value("cartera").toInteger(), m_v->registre()->cartera->id);
        QCOMPARE(cossos.first().value("ident").toString(), QStringLiteral("binance"));
    }

    // Cancel while the save runs: the sheet goes, the save ends, the screen
    // reloads.
    void cancellaMentreDesa()
    {
        obre(SeccioConfig::connexions);
        const auto connectors = m_v->registre()->connectors();
        const Connector okx = *std::find_if(
            connectors.begin(), connectors.end(), [](const Connector &c) { return c.id == QLatin1String("okx"); });
        QVERIFY(!okx.configurat);
        QCOMPARE(okx.camps.size(), 3); // with its passphrase
        contingut()->obreClaus(okx);
        QPointer<ClausConnectorView> full(contingut()->clausObertes());
        for (auto *c : full->camps())
            c->setText(QStringLiteral("k"));
        m_s->servidor.retarda(QStringLiteral("api/connector-claus"), 500, 1);
        const qsizetype carregues = m_s->peticions(QStringLiteral("api/pantalla/configuracio"));
        QTest::mouseClick(full->botoDesa(), Qt::LeftButton);
        QTest::mouseClick(full->botoCancella(), Qt::LeftButton);
        QTRY_VERIFY(full.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(m_s->peticions(QStringLiteral("api/pantalla/configuracio")) > carregues, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->registre()->connectors().at(3).configurat, 20000);
    }

    // What the user types as a key is never kept: not in the stand-in's log,
    // a logged message, the settings file or the caches, and the fields
    // are empty, without undo, after a save and after a cancel.
    void capSecretQueda()
    {
        m_s->servidor.registraCossos(false);
        m_s->servidor.buidaRegistre();
        g_missatges.clear();
        const auto anterior = qInstallMessageHandler(recull);
        const QString clauIa = QStringLiteral("SECRET-IA-0123456789");
        const QString token = QStringLiteral("SECRET-BOT:987654321");
        const QString clauExchange = QStringLiteral("SECRET-EXCHANGE-abcdef");
        const QString fallida = QStringLiteral("SECRET-FALLIDA-555");
        obre(SeccioConfig::connexions);
        auto *ia = troba<QLineEdit>(QStringLiteral("clauAnthropic"));
        QCOMPARE(ia->echoMode(), QLineEdit::Password);
        QTest::keyClicks(ia, clauIa);
        QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaAnthropic")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(lliure(), 20000);
        QVERIFY(ia->text().isEmpty());
        QVERIFY(!ia->isUndoAvailable());
        QCOMPARE(ia->placeholderText(), QStringLiteral("••••••"));
        // A failed save keeps what was typed, to correct it.
        m_s->servidor.forcaEstat(QStringLiteral("api/clau-anthropic"), 500, {}, "application/json", 1);
        QTest::keyClicks(ia, fallida);
        QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaAnthropic")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->error(QStringLiteral("anthropic")).isEmpty(), 20000);
        QCOMPARE(ia->text(), fallida);
        ia->setText({});

        obre(SeccioConfig::automatismes);
        auto *bot = troba<QLineEdit>(QStringLiteral("token"));
        QCOMPARE(bot->echoMode(), QLineEdit::Password);
        QTest::keyClicks(bot, token);
        QTest::mouseClick(troba<QPushButton>(QStringLiteral("desaAvisos")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(lliure(), 20000);
        QVERIFY(bot->text().isEmpty());
        QVERIFY(!bot->isUndoAvailable());

        obre(SeccioConfig::connexions);
        contingut()->obreClaus(m_v->registre()->connectors().at(1));
        QPointer<ClausConnectorView> full(contingut()->clausObertes());
        QPointer<QLineEdit> camp(full->camps().first());
        QTest::keyClicks(camp, clauExchange);
        QCOMPARE(camp->echoMode(), QLineEdit::Password);
        QTest::mouseClick(full->botoCancella(), Qt::LeftButton);
        QVERIFY(camp.isNull() || camp->text().isEmpty());
        QTRY_VERIFY(full.isNull());
        QCOMPARE(m_s->peticions(QStringLiteral("api/connector-claus")), 0);
        qInstallMessageHandler(anterior);

        const QStringList secrets{clauIa, token, clauExchange, fallida};
        for (const auto &p : m_s->servidor.registre()) {
            QVERIFY(p.cos.isEmpty());
            for (const auto &[nom, valor] : p.capcaleres)
                for (const auto &s : secrets)
                    QVERIFY(!valor.contains(s.toUtf8()));
        }
        for (const auto &m : std::as_const(g_missatges))
            for (const auto &s : secrets)
                QVERIFY2(!m.contains(s), qPrintable(m));
        QSettings().sync();
        for (const QString &arrel : {QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)}) {
            QDirIterator it(arrel, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.size() > 4 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray dades = f.readAll();
                for (const auto &s : secrets)
                    QVERIFY2(!dades.contains(s.toUtf8()), qPrintable(f.fileName()));
            }
        }
        const QByteArray registre = m_s->servidor.respostaInterna(
            QStringLiteral("api/pantalla/configuracio"), ServidorLocal::correuDemo()).cos;
        for (const auto &s : secrets)
            QVERIFY(!registre.contains(s.toUtf8()));
    }

    // The password dialog: Return deletes nothing; each outcome of the
    // request.
    void esborraCompte_data()
    {
        QTest::addColumn<QString>("contrasenya"); // "DEMO": the right one
        QTest::addColumn<int>("estat"); // forced status, 0: none
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("caducades");
        QTest::newRow("contrasenya dolenta") << "dolenta" << 0 << QByteArray() << "La contrasenya no és correcta." << 0;
        QTest::newRow("esborrat fals") << "DEMO" << 200 << QByteArray(R"({"esborrat":false})")
                                       << "No s'ha pogut esborrar el compte." << 0;
        QTest::newRow("sense esborrat") << "DEMO" << 200 << QByteArray("{}") << "No s'ha pogut esborrar el compte." << 0;
        QTest::newRow("sessió caducada") << "DEMO" << 401 << QByteArray(R"({"error":"no"})") << "" << 1;
        QTest::newRow("esborrat") << "DEMO" << 0 << QByteArray() << "" << 1;
    }
    void esborraCompte()
    {
        QFETCH(QString, contrasenya);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, error);
        QFETCH(int, caducades);
        error = ::tr(error);
        if (contrasenya == QLatin1String("DEMO"))
            contrasenya = ServidorLocal::contrasenyaDemo();
        if (estat)
            m_s->servidor.forcaEstat(QStringLiteral("api/esborra-compte"), estat, cos);
        obre(SeccioConfig::compte);
        auto *seccio = troba<SeccioCompte>(QStringLiteral("seccioCompte"));
        QTest::mouseClick(seccio->botoEsborra(), Qt::LeftButton);
        QPointer<DialegEsborraCompte> dialeg(seccio->dialeg());
        QVERIFY(dialeg);
        QTest::keyClicks(dialeg->contrasenya(), contrasenya);
        QTest::keyClick(dialeg->contrasenya(), Qt::Key_Return);
        QCOMPARE(m_s->peticions(QStringLiteral("api/esborra-compte")), 0);
        QVERIFY(dialeg);
        QTest::mouseClick(dialeg->botoEsborra(), Qt::LeftButton);
        QTRY_VERIFY(dialeg.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!seccio->ocupat(), 20000);
        QCOMPARE(m_s->cossos(QStringLiteral("api/esborra-compte")).size(), 1);
        QCOMPARE(m_s->cossos(QStringLiteral("api/esborra-compte")).first().value("contrasenya").toString(), contrasenya);
        QCOMPARE(seccio->error(), error);
        QCOMPARE(m_caducades, caducades);
    }

    // Five wrong passwords hold off the next attempt.
    void esborraMassaIntents()
    {
        for (int i = 0; i < 5; ++i)
            QVERIFY(!espera(m_s->api->esborraCompte(QStringLiteral("x"))).ok());
        const auto r = espera(m_s->api->esborraCompte(ServidorLocal::contrasenyaDemo()));
        QVERIFY(!r.ok());
        QVERIFY(m_s->servidor.darrera(QStringLiteral("api/esborra-compte")).estat == 429);
    }

    // Log-out waits for the before-leaving hook, then empties the caches
    // and ends the session.
    void surtDespresDelGanxo()
    {
        QStringList passos;
        m_nav->abansDeSortir = [&passos]() -> QCoro::Task<void> {
            passos << QStringLiteral("ganxo");
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
            passos << QStringLiteral("ganxo fet");
        };
        m_nav->onSessioCaducada = [&passos] { passos << QStringLiteral("caducada"); };
        obre(SeccioConfig::compte);
        auto *seccio = troba<SeccioCompte>(QStringLiteral("seccioCompte"));
        QTest::mouseClick(seccio->botoSurt(), Qt::LeftButton);
        QVERIFY(seccio->ocupat());
        QVERIFY(!seccio->botoSurt()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!seccio->ocupat(), 20000);
        QCOMPARE(passos, (QStringList{"ganxo", "ganxo fet", "caducada"}));
        // The screen records are gone from the cache.
        const auto r = espera(m_s->api->carregaPantalla<PantallaConfiguracio>(
            QStringLiteral("configuracio"), {}, CauPantalles::nomesCau));
        QVERIFY(!r.ok());
    }
    // The pictures of the README: set QUORVEL_CAPTURES to a folder to write
    // them there, in both themes.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        const auto desa = [&](QWidget *w, const QString &nom, QWidget *dialeg = nullptr) {
            QCoreApplication::processEvents();
            QImage img = w->grab().toImage();
            if (dialeg) {
                const QImage d = dialeg->grab().toImage();
                QPainter p(&img);
                p.fillRect(img.rect(), QColor(0, 0, 0, 90));
                p.drawImage(QPoint((img.width() - d.width()) / 2, 80), d);
            }
            QVERIFY(img.save(carpeta + QLatin1Char('/') + nom + QStringLiteral(".png")));
        };
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            m_entorn->setTema(clar ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                                         QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                                   : TemaAplicada::defecte());
            // Built in the theme, as the window builds it.
            m_v = std::make_unique<ConfiguracioView>(*m_s->api, *m_nav, m_entorn.get());
            m_v->resize(1180, 860);
            m_v->show();
            QTRY_VERIFY_WITH_TIMEOUT(contingut(), 20000);
            obre(SeccioConfig::connexions);
            troba<QWidget>(QStringLiteral("grupMoneders"))->findChild<QToolButton *>()->setChecked(true);
            troba<QWidget>(QStringLiteral("grupImportacio"))->findChild<QToolButton *>()->setChecked(true);
            desa(m_v.get(), QStringLiteral("configuracio-connexions") + sufix);
            contingut()->obreClaus(m_v->registre()->connectors().at(2));
            QPointer<ClausConnectorView> full(contingut()->clausObertes());
            full->resize(480, 700);
            full->camps().at(0)->setText(QStringLiteral("abc"));
            desa(full, QStringLiteral("configuracio-claus") + sufix);
            full->reject();
            obre(SeccioConfig::automatismes);
            desa(m_v.get(), QStringLiteral("configuracio-automatismes") + sufix);
            obre(SeccioConfig::operar);
            desa(m_v.get(), QStringLiteral("configuracio-operar") + sufix);
            obre(SeccioConfig::compte);
            auto *seccio = troba<SeccioCompte>(QStringLiteral("seccioCompte"));
            seccio->demanaEsborrar();
            QPointer<DialegEsborraCompte> dialeg(seccio->dialeg());
            dialeg->adjustSize();
            desa(m_v.get(), QStringLiteral("configuracio-compte") + sufix, dialeg);
            dialeg->reject();
            NavegacioClosa nav([](const QString &) {});
            DiagnosticView diag(*m_s->api, &nav, m_entorn.get());
            diag.resize(1180, 860);
            diag.show();
            QTRY_VERIFY_WITH_TIMEOUT(diag.contingut(), 20000);
            diag.contingut()->commuta(1);
            desa(&diag, QStringLiteral("configuracio-diagnostic") + sufix);
        }
    }
};

QTEST_MAIN(TestConfiguracioView)
#include "tst_configuracioview.moc"
