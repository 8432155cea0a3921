// The application's lifecycle helpers: the delegate's wake-ups and the
// updater's version feed (served by the in-process stand-in).

#include "Comu/EsperaTasca.h"

#include "Actualitzador.h"
#include "AppDelegate.h"

#include "Directe/Reconnexio.h"
#include "Fonaments/Descodifica.h"
#include "ServidorLocal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

class TestCicle : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;

    QUrl feed() const
    {
        QUrl u = m_servidor.adreca();
        u.setPath(QStringLiteral("/actualitzacions/quorvel.json"));
        return u;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_servidor.inicia()); }
    void init() { m_servidor.treuFalles(); }

    // Each wake posts the reconnect notification once; going to sleep and
    // the screensaver starting post nothing.
    void despertars()
    {
        AppDelegate d;
        QSignalSpy reconnecta(Reconnexio::instancia(), &Reconnexio::reconnecta);
        d.prepareForSleep(true);
        d.screensaverActiveChanged(true);
        QCOMPARE(reconnecta.count(), 0);
        d.prepareForSleep(false);
        QCOMPARE(reconnecta.count(), 1);
        d.screensaverActiveChanged(false);
        QCOMPARE(reconnecta.count(), 2);
    }

    // The screensaver's signal on the session bus reaches the delegate.
    void despertarPelBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus");
        AppDelegate d;
        d.applicationDidFinishLaunching(nullptr);
        QSignalSpy despertat(&d, &AppDelegate::despertat);
        for (bool actiu : {true, false}) {
            QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
            m << actiu;
            QVERIFY(bus.send(m));
        }
        QTRY_COMPARE_WITH_TIMEOUT(despertat.count(), 1, 30000);
        QTest::qWait(100);
        QCOMPARE(despertat.count(), 1);
    }

    // Without logind, a wall clock that ran ahead of the monotonic clock
    // means the machine slept.
    void saltDeRellotge()
    {
        AppDelegate d;
        qint64 paret = 1'000'000, monoton = 0;
        d.vigilaRellotge(std::chrono::hours(1), std::chrono::seconds(30), [&] { return paret; },
            [&] { return monoton; });
        QSignalSpy despertat(&d, &AppDelegate::despertat);
        paret += 10'000;
        monoton += 10'000;
        d.comprovaRellotge();
        QCOMPARE(despertat.count(), 0);
        // An hour asleep between two checks.
        paret += 3'610'000;
        monoton += 10'000;
        d.comprovaRellotge();
        QCOMPARE(despertat.count(), 1);
        paret += 10'000;
        monoton += 10'000;
        d.comprovaRellotge();
        QCOMPARE(despertat.count(), 1);
        // A clock set back is no wake.
        paret -= 600'000;
        monoton += 10'000;
        d.comprovaRellotge();
        QCOMPARE(despertat.count(), 1);
    }

    void activitat()
    {
        AppDelegate d;
        QVERIFY(!d.activitat());
        d.applicationDidFinishLaunching(nullptr);
        QVERIFY(d.activitat());
        QCOMPARE(d.activitat()->rao(), QStringLiteral("Preus en directe"));
    }

    void comprova_data()
    {
        QTest::addColumn<QString>("publicada");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<int>("cas");
        QTest::newRow("newer") << "0.2.0" << "0.1.0" << int(ResultatActualitzacio::Cas::novaVersio);
        QTest::newRow("same") << "0.1.0" << "0.1.0" << int(ResultatActualitzacio::Cas::alDia);
        QTest::newRow("older") << "0.1.9" << "0.1.10" << int(ResultatActualitzacio::Cas::alDia);
        QTest::newRow("numeric, not text") << "0.10.0" << "0.9.0" << int(ResultatActualitzacio::Cas::novaVersio);
    }
    void comprova()
    {
        QFETCH(QString, publicada);
        QFETCH(QString, actual);
        QFETCH(int, cas);
        qputenv("QUORVEL_SERVIDOR_VERSIO", publicada.toUtf8());
        Actualitzador a(feed(), actual);
        QVERIFY(a.pot());
        QSignalSpy pot(&a, &Actualitzador::potCanviat);
        const auto r = espera(a.comprova());
        qunsetenv("QUORVEL_SERVIDOR_VERSIO");
        QVERIFY(r.ok());
        QCOMPARE(int(r.valor->cas), cas);
        QCOMPARE(r.valor->versio, publicada);
        if (cas == int(ResultatActualitzacio::Cas::novaVersio))
            QCOMPARE(r.valor->pagina.path(), QStringLiteral("/baixades"));
        // No second check while one runs; ready again after.
        QCOMPARE(pot.count(), 2);
        QVERIFY(a.pot());
    }

    void fallades_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::newRow("404") << 404 << QByteArray("{}");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
        QTest::newRow("no page") << 200 << QByteArray(R"({"versio":"9.0"})");
        QTest::newRow("script page") << 200 << QByteArray(R"J({"versio":"9.0","pagina":"javascript:alert(1)"})J");
        QTest::newRow("relative page") << 200 << QByteArray(R"({"versio":"9.0","pagina":"/baixades"})");
    }
    void fallades()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        m_servidor.forcaEstat(QStringLiteral("actualitzacions/quorvel.json"), estat, cos, "application/json", 1);
        Actualitzador a(feed(), QStringLiteral("0.1.0"));
        const auto r = espera(a.comprova());
        QVERIFY(r.ok());
        QCOMPARE(r.valor->cas, ResultatActualitzacio::Cas::error);
        QVERIFY(!r.valor->error.isEmpty());
        QVERIFY(a.pot());
    }

    // A build without a feed, or with one that is not https, never checks.
    void senseFeed_data()
    {
        QTest::addColumn<QString>("adreca");
        QTest::newRow("none") << "";
        QTest::newRow("plain http") << "http://example.org/feed.json";
        QTest::newRow("not an address") << "feed";
    }
    void senseFeed()
    {
        QFETCH(QString, adreca);
        Actualitzador a(QUrl(adreca), QStringLiteral("0.1.0"));
        QVERIFY(!a.pot());
        OrdresActualitzacio o(a);
        QVERIFY(!o.accioAplicacio()->isEnabled());
        QVERIFY(!o.accioFitxer()->isEnabled());
        const auto r = espera(a.comprova());
        QCOMPARE(r.valor->cas, ResultatActualitzacio::Cas::error);
    }
};

QTEST_MAIN(TestCicle)
#include "tst_cicle.moc"
