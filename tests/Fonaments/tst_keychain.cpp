#include "Fonaments/KeychainStore.h"

#include <QCoroTask>
#include <QTest>
#include <QUuid>

namespace {
// A fresh service name per test run, so runs never see each other's items.
QString serveiNou()
{
    return QStringLiteral("quorvel.prova.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

class TestKeychain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void desaLlegeixEsborra_data()
    {
        QTest::addColumn<QString>("primer");
        QTest::addColumn<QString>("segon");
        QTest::newRow("ascii") << QStringLiteral("abc123") << QStringLiteral("def456");
        QTest::newRow("no ascii") << QStringLiteral("sessió·l·l€ 🙂") << QStringLiteral("ñ");
    }
    void desaLlegeixEsborra()
    {
        QFETCH(QString, primer);
        QFETCH(QString, segon);
        const KeychainStore k(serveiNou());
        QCOMPARE(k.account(), QStringLiteral("kol_session"));
        QCOMPARE(QCoro::waitFor(k.load()), std::nullopt);
        QVERIFY(QCoro::waitFor(k.save(primer)));
        QCOMPARE(QCoro::waitFor(k.load()), std::optional<QString>(primer));
        // The second save takes the update path and replaces the value.
        QVERIFY(QCoro::waitFor(k.save(segon)));
        QCOMPARE(QCoro::waitFor(k.load()), std::optional<QString>(segon));
        QCoro::waitFor(k.esborra());
        QCOMPARE(QCoro::waitFor(k.load()), std::nullopt);
        // Removing an absent item is no error.
        QCoro::waitFor(k.esborra());
        QCOMPARE(QCoro::waitFor(k.load()), std::nullopt);
    }
    void serveisSeparats()
    {
        const QString nom = serveiNou();
        const KeychainStore a(nom), mateix(nom), altre(serveiNou());
        QVERIFY(QCoro::waitFor(a.save(QStringLiteral("x"))));
        QCOMPARE(QCoro::waitFor(mateix.load()), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(QCoro::waitFor(altre.load()), std::nullopt);
        QCoro::waitFor(mateix.esborra());
        QCOMPARE(QCoro::waitFor(a.load()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
