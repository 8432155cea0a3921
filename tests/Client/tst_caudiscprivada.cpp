// The disk cache holds the user's portfolios and lists: its folder and files
// are readable by the user alone, also when an older run left them open.

#include "Client/CauDisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

constexpr QFileDevice::Permissions altres = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

constexpr QFileDevice::Permissions oberts = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ReadUser;

} // namespace

class TestCauDiscPrivada : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { CauDisc::buida(); }
    void cleanupTestCase() { CauDisc::buida(); }

    void nomesLUsuari_data()
    {
        QTest::addColumn<bool>("carpetaOberta"); // left world-readable by an older run
        QTest::addColumn<bool>("fitxerObert");
        QTest::newRow("cau nova") << false << false;
        QTest::newRow("carpeta oberta") << true << false;
        QTest::newRow("carpeta i fitxer oberts") << true << true;
    }
    void nomesLUsuari()
    {
        QFETCH(bool, carpetaOberta);
        QFETCH(bool, fitxerObert);
        const QString clau = QStringLiteral("https://127.0.0.1/|cartera?id=1");
        CauDisc::adoptaCompte(QStringLiteral("algu@example.com"));
        if (carpetaOberta) {
            QVERIFY(QDir().mkpath(CauDisc::carpeta()));
            QVERIFY(QFile::setPermissions(CauDisc::carpeta(),
                oberts | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        }
        if (fitxerObert) {
            QFile f(CauDisc::fitxer(clau));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("vell");
            f.close();
            QVERIFY(f.setPermissions(oberts));
        }

        CauDisc::desa(clau, QByteArray(R"({"posicions":[]})"));

        QCOMPARE(CauDisc::llegeix(clau).value_or(QByteArray()), QByteArray(R"({"posicions":[]})"));
        QCOMPARE(QFileInfo(CauDisc::carpeta()).permissions() & altres, QFileDevice::Permissions());
        const QFileInfoList fitxers = QDir(CauDisc::carpeta()).entryInfoList(QDir::Files | QDir::Hidden);
        QVERIFY(!fitxers.isEmpty());
        for (const QFileInfo &f : fitxers) {
            QVERIFY2((f.permissions() & altres) == QFileDevice::Permissions(), qPrintable(f.fileName()));
            QVERIFY(f.permissions() & QFileDevice::ReadOwner);
        }
    }
};

QTEST_GUILESS_MAIN(TestCauDiscPrivada)
#include "tst_caudiscprivada.moc"
