// The probe against a running stand-in leaves the stand-in's data as it
// found it: what it cannot undo it skips unless asked.

#include "ServidorLocal.h"

#include "Comu/EntradaDemo.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

class TestSonda : public QObject {
    Q_OBJECT

    QString m_cami;

    // Runs the probe against `s` with the extra arguments; its exit status.
    static int executa(const QString &cami, const ServidorLocal &s, const QStringList &mes)
    {
        QProcess proces;
        QSignalSpy acabat(&proces, &QProcess::finished);
        proces.start(cami, QStringList{QStringLiteral("--url"), s.adreca().toString()} + mes);
        // The stand-in runs in this thread: wait with its events going.
        if (!acabat.wait(120000))
            return -1;
        return proces.exitStatus() == QProcess::NormalExit ? proces.exitCode() : -1;
    }

    static int crides(const ServidorLocal &s, const QString &cami)
    {
        int n = 0;
        for (const auto &r : s.registre())
            n += r.cami == cami && r.metode == "POST";
        return n;
    }

    static bool ambWebhook(ServidorLocal &s)
    {
        QNetworkAccessManager nam;
        if (!entraDemo(s, nam))
            return false;
        QNetworkRequest req
            = Xarxa::peticio(Xarxa::ambCami(s.adreca(), QStringLiteral("api/condicions-avis")));
        const auto r = espera(Xarxa::envia(&nam, req, "GET", {}));
        return r.ok()
            && QJsonDocument::fromJson(r.valor->cos).object().value(QStringLiteral("webhook")).toBool();
    }

    static void desaWebhook(ServidorLocal &s, const QString &url)
    {
        QNetworkAccessManager nam;
        QVERIFY(entraDemo(s, nam));
        QNetworkRequest req
            = Xarxa::peticio(Xarxa::ambCami(s.adreca(), QStringLiteral("api/webhook-avisos")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const auto r = espera(Xarxa::envia(
            &nam, req, "POST", QJsonDocument(QJsonObject{{QStringLiteral("url"), url}}).toJson()));
        QVERIFY(r.ok() && r.valor->status == 200);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_cami = QCoreApplication::applicationDirPath() + QStringLiteral("/../ServidorLocal/quorvel-sonda");
        if (!QFile::exists(m_cami))
            QSKIP("the probe is not beside the tests");
    }

    // Without a webhook before, the probe saves one and clears it again;
    // the dry-run order is not sent.
    void undoesWhatItCan()
    {
        ServidorLocal s;
        QVERIFY(s.inicia());
        QCOMPARE(executa(m_cami, s, {}), 0);
        QCOMPARE(crides(s, QStringLiteral("api/webhook-avisos")), 2);
        QVERIFY(!ambWebhook(s));
        QCOMPARE(crides(s, QStringLiteral("api/ordre-envia")), 0);
    }

    // A saved address cannot be restored: the probe leaves it alone.
    void keepsASavedWebhook()
    {
        ServidorLocal s;
        QVERIFY(s.inicia());
        desaWebhook(s, QStringLiteral("https://example.org/meu"));
        s.buidaRegistre();
        QCOMPARE(executa(m_cami, s, {}), 0);
        QCOMPARE(crides(s, QStringLiteral("api/webhook-avisos")), 0);
        QVERIFY(ambWebhook(s));
    }

    // Asked for, it makes every call.
    void allWhenAsked()
    {
        ServidorLocal s;
        QVERIFY(s.inicia());
        desaWebhook(s, QStringLiteral("https://example.org/meu"));
        s.buidaRegistre();
        QCOMPARE(executa(m_cami, s, {QStringLiteral("--all")}), 0);
        QCOMPARE(crides(s, QStringLiteral("api/webhook-avisos")), 1);
        QCOMPARE(crides(s, QStringLiteral("api/ordre-envia")), 1);
    }
};

QTEST_GUILESS_MAIN(TestSonda)
#include "tst_sonda.moc"
