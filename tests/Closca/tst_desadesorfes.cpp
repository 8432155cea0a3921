// The shell rebuilds its backend client at log-out and on a change of
// language. A save still waiting its turn in the sidebar-order store or in a
// saved-views model must then be dropped, never sent through the destroyed
// client.

#include "Comu/EsperaTasca.h"

#include "Client/QuorvelAPI.h"
#include "Closca/OrdreMenu.h"
#include "Kit/ModelVistes.h"
#include "ServidorLocal.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTest>

class TestDesadesOrfes : public QObject {
    Q_OBJECT

    ServidorLocal m_servidor;
    QNetworkAccessManager m_nam;

    int posts(const QString &cami) const
    {
        int n = 0;
        for (const PeticioRegistrada &p : m_servidor.registre())
            n += p.metode == "POST" && p.cami == cami;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QuorvelProves"));
        QCoreApplication::setApplicationName(QStringLiteral("desades-orfes"));
        QVERIFY(m_servidor.inicia());
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(m_servidor.adreca(), QStringLiteral("login")));
        req.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
            + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
        const auto r = espera(Xarxa::envia(&m_nam, req, "POST", form));
        QVERIFY(r.valor);
        QCOMPARE(r.valor->status, 200);
    }
    void init()
    {
        m_servidor.treuFalles();
        m_servidor.buidaRegistre();
        QSettings().clear();
    }
    void cleanupTestCase() { QSettings().clear(); }

    void clientDestruitAMitjaDesada_data()
    {
        QTest::addColumn<QString>("magatzem");
        QTest::addColumn<QString>("cami");
        QTest::newRow("ordre del menu") << "ordre"
                                        << "api/menu-ordre";
        QTest::newRow("vistes desades") << "vistes"
                                        << "api/vistes";
    }
    void clientDestruitAMitjaDesada()
    {
        QFETCH(QString, magatzem);
        QFETCH(QString, cami);
        auto api = std::make_unique<QuorvelAPI>(m_servidor.adreca(), &m_nam);
        OrdreMenu ordre;
        ModelVistes vistes(api.get(), QStringLiteral("posicions"));
        if (magatzem == QLatin1String("vistes")) {
            espera(vistes.carrega());
            QVERIFY(vistes.vistes().potDesar);
        }
        // The first save stays in flight while the second one queues.
        m_servidor.retarda(cami, 300, 1);
        for (const char *nom : {"Operar", "Mercats"}) {
            if (magatzem == QLatin1String("ordre"))
                ordre.desa(QList<OrdreGrup>{{QString::fromLatin1(nom), {}}}, *api);
            else
                QVERIFY(vistes.desa(QString::fromLatin1(nom), EstatTaula{}));
        }
        api.reset();

        QTRY_COMPARE(posts(cami), 1);
        // Long enough for the held reply to come back and the queue to move on.
        QTest::qWait(500);
        QCOMPARE(posts(cami), 1);
        // What the user chose is still there locally.
        if (magatzem == QLatin1String("ordre"))
            QCOMPARE(ordre.ordre()->constFirst().g, QStringLiteral("Mercats"));
        else
            QVERIFY(vistes.vistes().vistes.contains(QStringLiteral("Mercats")));
        // A model left without its client loads nothing.
        QVERIFY(!espera(vistes.carrega()).valor->has_value());
    }
};

QTEST_GUILESS_MAIN(TestDesadesOrfes)
#include "tst_desadesorfes.moc"
