// The poll of triggered alerts against the stand-in, with a fake desktop
// notification service on a private session bus: the first answer is
// silent, a batch gives one notification per alert, one sound (through the
// server when it plays sounds) and a banner that goes after 8 s, and an
// alert is never announced twice in a run.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Fonaments/Rellotge.h"
#include "Ordres/AvisosDisparats.h"
#include "Ordres/Ordres.h"
#include "Ordres/SoTema.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

namespace {

struct Notificacio {
    QString app;
    uint substitueix = 0;
    QString titol, cos;
    QVariantMap pistes;
};

} // namespace

// The desktop's notification server, as far as the client uses it.
class ServeiFals : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<Notificacio> rebudes;
    QStringList capacitats{QStringLiteral("body"), QStringLiteral("body-markup")};

public Q_SLOTS:
    QStringList GetCapabilities() { return capacitats; }
    uint Notify(const QString &app, uint substitueix, const QString &, const QString &titol,
        const QString &cos, const QStringList &, const QVariantMap &pistes, int)
    {
        rebudes.append({app, substitueix, titol, cos, pistes});
        return substitueix ? substitueix : uint(100 + rebudes.size());
    }
};

class SoComptat : public So {
public:
    int vegades = 0;
    void sona() override { ++vegades; }
};

class TestAvisosDisparats : public QObject {
    Q_OBJECT

private:
    IdiomaDeProva m_idioma;
    QProcess m_bus;
    QString m_adreca;
    std::optional<QDBusConnection> m_client, m_servidor;
    ServeiFals m_servei;

    std::unique_ptr<ServidorAmbAPI> m_s;
    QDateTime m_ara;

    bool ambBus() const { return m_client.has_value(); }

    // An alert on `simbol` that fires at the next poll (its level far below the price).
    void posaAvisQueSalta(const QString &simbol, const QString &nota)
    {
        QVERIFY(espera(m_s->api->posaAvisPreu(simbol, 0.0001, 0.00001, nota)).ok());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
        // A bus of the test's own: the desktop's, if any, is left alone.
        m_bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return;
        m_adreca = QString::fromUtf8(m_bus.readLine()).trimmed();
        m_client = QDBusConnection::connectToBus(m_adreca, QStringLiteral("client"));
        m_servidor = QDBusConnection::connectToBus(m_adreca, QStringLiteral("servidor"));
        if (!m_client->isConnected() || !m_servidor->isConnected()) {
            m_client.reset();
            return;
        }
        QVERIFY(m_servidor->registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), &m_servei, QDBusConnection::ExportAllSlots));
        QVERIFY(m_servidor->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void cleanupTestCase()
    {
        if (m_client) {
            QDBusConnection::disconnectFromBus(QStringLiteral("client"));
            QDBusConnection::disconnectFromBus(QStringLiteral("servidor"));
        }
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    void init()
    {
        AvisosDisparats::oblidaAnunciades();
        m_servei.rebudes.clear();
        m_servei.capacitats = {QStringLiteral("body"), QStringLiteral("body-markup")};
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_ara = QDateTime::currentDateTimeUtc();
        m_s->servidor.setRellotge([this] { return m_ara; });
    }
    void cleanup() { m_s.reset(); }

    void lot()
    {
        if (!ambBus())
            QSKIP("no dbus-daemon here");
        NotificadorDBus notificador(*m_client);
        SoComptat so;
        notificador.soAlternatiu = &so;
        RellotgeManual rellotge;
        AvisosDisparats bucle(m_s->api.get(), &notificador, &so, &rellotge);
        QVERIFY(notificador.disponible());

        // Something fired before the start: the first answer only sets the cursor.
        posaAvisQueSalta(QStringLiteral("BINANCE:BTCUSDT"), QString());
        bucle.arrenca();
        QTRY_VERIFY(!bucle.cursor().isEmpty());
        const QString primer = bucle.cursor();
        QCOMPARE(so.vegades, 0);
        QVERIFY(m_servei.rebudes.isEmpty());
        QVERIFY(bucle.disparades().isEmpty());

        posaAvisQueSalta(QStringLiteral("BINANCE:BTCUSDT"), QStringLiteral("<b>ruptura</b> & més"));
        posaAvisQueSalta(QStringLiteral("BINANCE:ETHUSDT"), QString());
        m_ara = m_ara.addSecs(60);
        rellotge.avanca(AvisosDisparats::periodeMs);
        QTRY_COMPARE(bucle.disparades().size(), 2);
        QVERIFY(m_s->servidor.darrera(QStringLiteral("api/avisos-disparats"))
                    .consulta.contains(QUrl::toPercentEncoding(primer).left(4)));
        // This server plays no sounds: the program does, once.
        QTRY_COMPARE(so.vegades, 1);
        QTRY_COMPARE(m_servei.rebudes.size(), 2);
        const Notificacio &n = m_servei.rebudes.at(0);
        QCOMPARE(n.app, QStringLiteral("Quorvel"));
        QVERIFY(n.titol.startsWith(QStringLiteral("BINANCE:BTCUSDT ha tocat ")));
        // The server reads markup in the body: the note's own is escaped.
        QCOMPARE(n.cos, QStringLiteral("&lt;b&gt;ruptura&lt;/b&gt; &amp; més"));
        QCOMPARE(n.pistes.value(QStringLiteral("suppress-sound")).toBool(), true);
        QVERIFY(!n.pistes.contains(QStringLiteral("transient")));
        // The fired alerts left the live list.
        QCOMPARE(espera(m_s->api->carregaAvisosPreu(QStringLiteral("BINANCE:BTCUSDT"))).valor->size(), 0);

        // A poll answering the same again, and another window, stay silent.
        const QList<AvisPreu> mateixos = bucle.disparades();
        bucle.avisa(mateixos);
        AvisosDisparats altra(m_s->api.get(), &notificador, &so, &rellotge);
        altra.avisa(mateixos);
        QVERIFY(altra.disparades().isEmpty());
        QCOMPARE(so.vegades, 1);
        QVERIFY(espera(m_s->api->carregaOperar()).ok()); // a round trip for a stray Notify
        QCOMPARE(m_servei.rebudes.size(), 2);

        // Eight seconds after it came, the banner goes.
        rellotge.avanca(AvisosDisparats::banerMs - 1);
        QCOMPARE(bucle.disparades().size(), 2);
        rellotge.avanca(1);
        QVERIFY(bucle.disparades().isEmpty());
    }

    // The program's own sound is the theme's, by the name a notification
    // would carry; only when the theme cannot play it does the bell ring.
    void soDelTema_data()
    {
        QTest::addColumn<bool>("temaSona");
        QTest::newRow("the theme plays it") << true;
        QTest::newRow("no theme sound") << false;
    }
    void soDelTema()
    {
        QFETCH(bool, temaSona);
        QStringList demanats;
        int campanes = 0;
        SoTema so([&campanes] { ++campanes; },
            [&](const QString &nom) {
                demanats << nom;
                return temaSona;
            });
        so.sona();
        QCOMPARE(demanats, QStringList{NotificadorDBus::nomSo});
        QCOMPARE(campanes, temaSona ? 0 : 1);
    }

    // The batch's one sound rides on its first notification, by the sound
    // theme's name, when the server plays sounds; otherwise the program
    // sounds it itself, once.
    void soDelLot_data()
    {
        QTest::addColumn<bool>("servidorSona");
        QTest::newRow("el servidor sona") << true;
        QTest::newRow("servidor mut") << false;
    }
    void soDelLot()
    {
        if (!ambBus())
            QSKIP("no dbus-daemon here");
        QFETCH(bool, servidorSona);
        if (servidorSona)
            m_servei.capacitats << QStringLiteral("sound");
        NotificadorDBus notificador(*m_client);
        SoComptat alternatiu, propi;
        notificador.soAlternatiu = &alternatiu;
        RellotgeManual rellotge;
        AvisosDisparats bucle(nullptr, &notificador, &propi, &rellotge);
        QList<AvisPreu> lot;
        for (int i = 1; i <= 3; ++i) {
            AvisPreu a;
            a.id = 40 + i;
            a.simbol = QStringLiteral("X:Y");
            lot << a;
        }
        bucle.avisa(lot);
        QTRY_COMPARE(m_servei.rebudes.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QVariantMap &p = m_servei.rebudes.at(i).pistes;
            const bool sona = servidorSona && i == 0;
            QCOMPARE(
                p.value(QStringLiteral("sound-name")).toString(), sona ? NotificadorDBus::nomSo : QString());
            QCOMPARE(p.value(QStringLiteral("suppress-sound")).toBool(), !sona);
        }
        QCOMPARE(alternatiu.vegades, servidorSona ? 0 : 1);
        QCOMPARE(propi.vegades, 0);
    }

    // A failed poll keeps the cursor; the next good one announces what fired meanwhile.
    void pollFallit()
    {
        SoComptat so;
        RellotgeManual rellotge;
        AvisosDisparats bucle(m_s->api.get(), nullptr, &so, &rellotge);
        bucle.arrenca();
        QTRY_VERIFY(!bucle.cursor().isEmpty());
        const QString cursor = bucle.cursor();
        posaAvisQueSalta(QStringLiteral("BINANCE:SOLUSDT"), QString());
        m_ara = m_ara.addSecs(60);
        m_s->servidor.forcaEstat(QStringLiteral("api/avisos-disparats"), 502, {}, "application/json", 1);
        const qsizetype abans = m_s->peticions(QStringLiteral("api/avisos-disparats"));
        rellotge.avanca(AvisosDisparats::periodeMs);
        QTRY_COMPARE(m_s->peticions(QStringLiteral("api/avisos-disparats")), abans + 1);
        QTRY_COMPARE(rellotge.pendents(), 1);
        QCOMPARE(bucle.cursor(), cursor);
        QCOMPARE(so.vegades, 0);
        m_ara = m_ara.addSecs(60);
        rellotge.avanca(AvisosDisparats::periodeMs);
        QTRY_COMPARE(bucle.disparades().size(), 1);
        QCOMPARE(so.vegades, 1);
    }

    // Without an owner of the service: no notification, the sound and banner still.
    void senseServei()
    {
        if (!ambBus())
            QSKIP("no dbus-daemon here");
        QVERIFY(m_servidor->unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        NotificadorDBus notificador(*m_client);
        SoComptat so;
        RellotgeManual rellotge;
        AvisosDisparats bucle(nullptr, &notificador, &so, &rellotge);
        AvisPreu a;
        a.id = 3;
        a.simbol = QStringLiteral("X:Y");
        bucle.avisa({a});
        QCOMPARE(so.vegades, 1);
        QCOMPARE(bucle.disparades().size(), 1);
        QVERIFY(m_servei.rebudes.isEmpty());
        QVERIFY(m_servidor->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // One key, one entry: a second notification of an alert replaces the first.
    void substitueix()
    {
        if (!ambBus())
            QSKIP("no dbus-daemon here");
        m_servei.capacitats = {QStringLiteral("body")};
        NotificadorDBus notificador(*m_client);
        notificador.enFront = [] { return true; };
        notificador.notifica(QStringLiteral("avis-preu-5"), QStringLiteral("t"), QStringLiteral("a & b"));
        QTRY_COMPARE(m_servei.rebudes.size(), 1);
        QTRY_COMPARE(notificador.idDe(QStringLiteral("avis-preu-5")), 101u);
        notificador.notifica(QStringLiteral("avis-preu-5"), QStringLiteral("t"), QStringLiteral("c"));
        QTRY_COMPARE(m_servei.rebudes.size(), 2);
        QCOMPARE(m_servei.rebudes.at(0).substitueix, 0u);
        QCOMPARE(m_servei.rebudes.at(1).substitueix, 101u);
        QCOMPARE(m_servei.rebudes.at(0).cos, QStringLiteral("a & b")); // no markup: as it is
        QVERIFY(m_servei.rebudes.at(0).pistes.value(QStringLiteral("transient")).toBool());
        m_servei.capacitats = {QStringLiteral("body"), QStringLiteral("body-markup")};
    }

    void textos_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<double>("preu");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("titol");
        QTest::addColumn<QString>("linia");
        QTest::newRow("preu amb nota")
            << "preu" << 1234.5 << "suport"
            << "S:X ha tocat 1234,5" << QString::fromUtf8("S:X ha tocat 1234,5 · suport");
        QTest::newRow("preu sense nota") << "preu" << 0.00012345 << ""
                                         << "S:X ha tocat 0,00012345"
                                         << "S:X ha tocat 0,00012345";
        QTest::newRow("condicio") << "linia" << 5.0 << "Línia de tendència"
                                  << "S:X" << QString::fromUtf8("S:X Línia de tendència");
    }
    void textos()
    {
        QFETCH(QString, mena);
        QFETCH(double, preu);
        QFETCH(QString, nota);
        QFETCH(QString, titol);
        QFETCH(QString, linia);
        AvisPreu a;
        a.simbol = QStringLiteral("S:X");
        a.mena = mena;
        a.preu = preu;
        a.nota = nota;
        QCOMPARE(AvisosDisparats::titolNotificacio(a), titol);
        QCOMPARE(AvisosDisparats::textDisparada(a), linia);
    }
};

QTEST_GUILESS_MAIN(TestAvisosDisparats)
#include "tst_avisosdisparats.moc"
