// The fatal-signal handler writes a short report that the next start sends.

#include "Closca/RegistreCaigudes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestCaigudes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0")); }

    void informeDeLaCaiguda_data()
    {
        QTest::addColumn<int>("senyal");
        QTest::addColumn<QString>("nom");
        QTest::newRow("SIGSEGV") << int(SIGSEGV) << "SIGSEGV";
        QTest::newRow("SIGABRT") << int(SIGABRT) << "SIGABRT";
        QTest::newRow("SIGFPE") << int(SIGFPE) << "SIGFPE";
    }
    void informeDeLaCaiguda()
    {
        QFETCH(int, senyal);
        QFETCH(QString, nom);
        QTemporaryDir dir;
        const QString carpeta = dir.filePath(QStringLiteral("caigudes"));
        const pid_t fill = ::fork();
        QVERIFY(fill >= 0);
        if (fill == 0) {
            // the child dies of the signal; only the handler should write
            const rlimit senseNucli{0, 0};
            ::setrlimit(RLIMIT_CORE, &senseNucli);
            if (!RegistreCaigudes::instal·la(carpeta))
                ::_exit(3);
            ::raise(senyal);
            ::_exit(4);
        }
        int estat = 0;
        QCOMPARE(::waitpid(fill, &estat, 0), fill);
        // the process still dies of the same signal
        QVERIFY(WIFSIGNALED(estat));
        QCOMPARE(WTERMSIG(estat), senyal);

        const QStringList fitxers = QDir(carpeta).entryList(QDir::Files);
        QCOMPARE(fitxers.size(), 1);
        QVERIFY(fitxers.first().startsWith(QLatin1String("QuorvelApp")));
        QVERIFY(fitxers.first().endsWith(QLatin1String(".ips")));
        QFile f(QDir(carpeta).filePath(fitxers.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QString primera = text.section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(primera,
            QStringLiteral("Senyal %1 (%2) a QuorvelApp 1.2.0, pid %3").arg(senyal).arg(nom).arg(fill));
        QVERIFY(text.contains(QLatin1String("\nHora: ")));
        QVERIFY(text.contains(QStringLiteral("Traça:")));
    }

    void senseCaigudaNoHiHaInforme()
    {
        QTemporaryDir dir;
        const QString carpeta = dir.filePath(QStringLiteral("caigudes"));
        const pid_t fill = ::fork();
        QVERIFY(fill >= 0);
        if (fill == 0)
            ::_exit(RegistreCaigudes::instal·la(carpeta) ? 0 : 3);
        int estat = 0;
        QCOMPARE(::waitpid(fill, &estat, 0), fill);
        QVERIFY(WIFEXITED(estat));
        QCOMPARE(WEXITSTATUS(estat), 0);
        QVERIFY(QDir(carpeta).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCaigudes)
#include "tst_caigudes.moc"
