// The screen loader against the in-process stand-in: cache first, the
// back-off schedule, reload when the network returns, an expired session,
// failures shown and reported, superseded loads dropped. The loader's clock
// is scaled (one second = 2 ms).

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Closca/Connexio.h"
#include "Closca/Diagnostic.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Idioma.h"
#include "Kit/PantallaBase.h"
#include "ServidorLocal.h"

#include "Comu/EntradaDemo.h"
#include "Comu/EsperaTasca.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The record of the test screen the stand-in serves: a counter of its loads.
struct PantallaProva {
    int n = 0;
    bool operator==(const PantallaProva &) const = default;
    static PantallaProva descodifica(const Lector &l) { return {l.requerit<int>("n")}; }
};

namespace {

// Counts the loads that have ended, by reply or failure.
QCoro::Task<PantallaProva> comptada(QCoro::Task<PantallaProva> t, int *acabades)
{
    try {
        PantallaProva r = co_await std::move(t);
        ++*acabades;
        co_return r;
    } catch (...) {
        ++*acabades;
        throw;
    }
}

// A reachability source the test switches by hand.
class XarxaProva : public FontXarxa {
public:
    void posa(bool usable) { Q_EMIT estat(usable); }
};

} // namespace

class TestPantallaBase : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;
    std::unique_ptr<QuorvelAPI> m_api;
    NavegacioClosa m_nav;
    XarxaProva *m_xarxa = nullptr;
    std::unique_ptr<Connexio> m_connexio;
    QTemporaryDir m_preferencies;

    int m_carregues = 0; // records served by the stand-in
    bool m_senseXarxa = false; // the machine has no network: the call fails before it leaves
    int m_caducades = 0;
    int m_acabades = 0; // loads ended, cache passes included
    QList<std::pair<QString, QString>> m_informes; // screen, message
    QList<int> m_mostrats; // every record the content was built from

    using Vista = PantallaBase<PantallaProva>;

    std::unique_ptr<Vista> vista(Vista::Periode periode = Vista::cada(std::nullopt))
    {
        QuorvelAPI *api = m_api.get();
        auto v = std::make_unique<Vista>(
            [this, api](CauPantalles::Politica politica) -> QCoro::Task<PantallaProva> {
                if (m_senseXarxa && politica == CauPantalles::xarxa)
                    throw ErrorXarxa(QNetworkReply::NetworkSessionFailedError, QStringLiteral("offline"));
                return comptada(api->carregaPantalla<PantallaProva>(QStringLiteral("prova"), {}, politica),
                    &m_acabades);
            },
            std::move(periode),
            [this](const PantallaProva &r, std::function<void()>) {
                m_mostrats.append(r.n);
                auto *l = new QLabel(QString::number(r.n));
                return l;
            },
            &m_nav, nullptr, m_connexio.get());
        v->setInformador([this](const QString &pantalla, std::exception_ptr e) {
            m_informes.append({pantalla, Diagnostic::missatge(e)});
        });
        v->resize(400, 300);
        return v;
    }

    static int mostrat(const Vista &v) { return v.estat().valor() ? v.estat().valor()->n : -1; }
    static QString error(const Vista &v) { return v.estat().textError() ? *v.estat().textError() : QString(); }

    int peticions()
    {
        int n = 0;
        for (const auto &p : m_servidor.registre())
            n += p.cami == QLatin1String("api/pantalla/prova");
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_preferencies.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_preferencies.path());
        PantallaBaseNucli::setMsPerSegon(2);
        QVERIFY(m_servidor.inicia());
        m_servidor.afegeixPantalla(QStringLiteral("prova"),
            [this](const Peticio &) { return Resposta::json(QJsonObject{{QStringLiteral("n"), ++m_carregues}}); });
        QVERIFY(entraDemo(m_servidor, m_nam));
        m_api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
        m_nav.onSessioCaducada = [this] { ++m_caducades; };
    }

    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        m_api->buidaCauPantalles();
        auto font = std::make_unique<XarxaProva>();
        m_xarxa = font.get();
        m_connexio = std::make_unique<Connexio>(std::move(font));
        m_carregues = 0;
        m_senseXarxa = false;
        m_caducades = 0;
        m_acabades = 0;
        m_informes.clear();
        m_mostrats.clear();
    }

    // A record cached earlier shows at once, offline; the failed network
    // pass leaves it on screen, is reported, and is not retried without a
    // refresh period.
    void registreEnCauSenseXarxa()
    {
        QVERIFY(QCoro::waitFor(captura(m_api->carregaPantalla<PantallaProva>(QStringLiteral("prova")))).ok());
        m_servidor.buidaRegistre();
        m_senseXarxa = true;
        auto v = vista();
        v->show();
        QCOMPARE(mostrat(*v), 1);
        QVERIFY(!v->recarregant());
        QTRY_COMPARE(m_informes.size(), 1);
        QCOMPARE(m_informes.first().first, QStringLiteral("PantallaProva"));
        QCOMPARE(mostrat(*v), 1);
        QVERIFY(!v->refrescant());
        QTest::qWait(60); // 30 scaled seconds
        QVERIFY(v->esperes().isEmpty());
        QCOMPARE(peticions(), 0);
    }

    // Nothing cached and no network: the friendly text, retries after 10,
    // 20, 40, 60, 60 s; the network's return starts over at once, and only
    // the new run reaches the screen.
    void resSenseXarxaIReconnexio()
    {
        m_senseXarxa = true;
        auto v = vista();
        v->show();
        QTRY_COMPARE(error(*v), ::tr("Sense connexió. Torna-ho a provar quan tornis a tenir xarxa."));
        QTRY_VERIFY(v->esperes().size() >= 5);
        QCOMPARE(v->esperes().mid(0, 5), (QList<double>{10, 20, 40, 60, 60}));
        QVERIFY(v->estat().esError());

        m_senseXarxa = false;
        m_servidor.retarda(QStringLiteral("api/pantalla/prova"), 1000, 1);
        const int esperes = v->esperes().size();
        m_xarxa->posa(false);
        QTRY_VERIFY(!m_connexio->enLinia());
        QVERIFY(v->estat().esError()); // going offline changes nothing
        m_xarxa->posa(true);
        QTRY_VERIFY(v->estat().esCarregant()); // the skeleton at once, the reply held back
        QTRY_COMPARE(mostrat(*v), 1);
        QCOMPARE(m_mostrats, (QList<int>{1}));
        QCOMPARE(v->esperes().size(), esperes); // the waiting run never woke to retry
        QCOMPARE(v->tanda(), 1);
    }

    // What a failure shows while nothing is on screen, what the reporter
    // gets, and whether the loader retries by itself.
    void fallesDelServidor_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QByteArray>("tipus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informe");
        QTest::addColumn<bool>("reintenta");
        QTest::newRow("server text") << 500 << QByteArray(R"({"error":"Avaria al motor"})")
                                     << QByteArray("application/json") << QStringLiteral("Avaria al motor")
                                     << QStringLiteral("Servidor: Avaria al motor") << false;
        QTest::newRow("gateway down") << 503 << QByteArray("<html>down</html>") << QByteArray("text/html")
                                      << ::tr("No s'arriba al servidor d'Quorvel.") << QString() << true;
        QTest::newRow("undecodable") << 200 << QByteArray(R"({"m":1})") << QByteArray("application/json")
                                     << ::tr("Resposta inesperada del servidor") << QString() << false;
    }
    void fallesDelServidor()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QByteArray, tipus);
        QFETCH(QString, text);
        QFETCH(QString, informe);
        QFETCH(bool, reintenta);
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), estat, cos, tipus);
        auto v = vista();
        v->show();
        QTRY_COMPARE(error(*v), text);
        QTRY_VERIFY(!m_informes.isEmpty()); // one a try
        QCOMPARE(m_informes.first().first, QStringLiteral("PantallaProva"));
        if (!informe.isEmpty())
            QCOMPARE(m_informes.first().second, informe);
        if (reintenta) {
            QTRY_VERIFY(peticions() > 1);
        } else {
            QTest::qWait(40); // 20 scaled seconds: past the first retry delay
            QCOMPARE(peticions(), 1);
            QCOMPARE(m_informes.size(), 1);
        }
        QCOMPARE(m_caducades, 0);

        // The button retries; the record replaces the error.
        m_servidor.treuFalles();
        auto *boto = v->findChild<QPushButton *>(QStringLiteral("tornaHoAProvar"));
        QVERIFY(boto);
        boto->click();
        QTRY_VERIFY(mostrat(*v) > 0);
    }

    // A refresh answered 401: the record gives way to the expired-session
    // text, the shell is told once, nothing is reported, nothing more loads.
    void sessioCaducadaEnRefrescar()
    {
        auto v = vista(Vista::cada(25));
        v->show();
        QTRY_VERIFY(mostrat(*v) >= 1);
        QTRY_VERIFY(mostrat(*v) >= 2); // the period reloads
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), 401, R"({"error":"no"})");
        QTRY_COMPARE(error(*v), ::tr("Sessió caducada"));
        QCOMPARE(m_caducades, 1);
        QVERIFY(m_informes.isEmpty());
        const int n = peticions();
        QTest::qWait(150); // three periods
        QCOMPARE(peticions(), n);
        QCOMPARE(m_caducades, 1);
    }

    // A reload while a slower load is still out: the slow reply, when it
    // comes, is dropped; the record dims only while the reload runs.
    void carregaSuperadaDescartada()
    {
        auto v = vista();
        v->show();
        QTRY_COMPARE(mostrat(*v), 1);
        m_servidor.retarda(QStringLiteral("api/pantalla/prova"), 1000, 1);
        v->recarrega(); // the slow one: record 2, held back
        QTRY_VERIFY(v->recarregant());
        QTRY_COMPARE(m_carregues, 2);
        v->recarrega(); // record 3, at once
        QTRY_COMPARE(mostrat(*v), 3);
        QVERIFY(!v->recarregant());
        const int acabades = m_acabades;
        QTRY_COMPARE(m_acabades, acabades + 1); // the held reply
        QCOMPARE(mostrat(*v), 3);
        QCOMPARE(m_mostrats, (QList<int>{1, 3}));
    }

    // A hidden view loads nothing more; shown again it starts a run with the
    // record it had.
    void amagadaNoCarrega()
    {
        auto v = vista(Vista::cada(25));
        v->show();
        QTRY_VERIFY(mostrat(*v) >= 1);
        v->hide();
        const int n = peticions();
        QTest::qWait(150);
        QCOMPARE(peticions(), n);
        v->show();
        QVERIFY(!v->estat().esCarregant());
        QTRY_VERIFY(mostrat(*v) > 1);
    }

    // Through the real reporter: the stand-in receives the report.
    void informeArribaAlServidor()
    {
        Diagnostic::shared().setEsperes(std::chrono::hours(1), std::chrono::hours(1));
        Diagnostic::shared().arrenca(m_api.get());
        m_servidor.registraCossos(true);
        m_servidor.forcaEstat(QStringLiteral("api/pantalla/prova"), 500, R"({"error":"Avaria"})");
        auto v = vista();
        v->setInformador({});
        v->show();
        QTRY_COMPARE(error(*v), QStringLiteral("Avaria"));
        QTRY_VERIFY(m_servidor.darrera(QStringLiteral("api/error")).estat == 200);
        const QJsonObject o = QJsonDocument::fromJson(m_servidor.darrera(QStringLiteral("api/error")).cos).object();
        QCOMPARE(o.value(QStringLiteral("pantalla")).toString(), QStringLiteral("PantallaProva"));
        QCOMPARE(o.value(QStringLiteral("missatge")).toString(), QStringLiteral("Servidor: Avaria"));
        Diagnostic::shared().oblida(m_api.get());
    }
};

QTEST_MAIN(TestPantallaBase)
#include "tst_pantallabase.moc"
