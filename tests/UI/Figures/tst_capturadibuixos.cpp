#include "DibuixosDemo.h"
#include "Magatzem.h"
#include "Terminal/TerminalView.h"

#include "Comu/TerminalProva.h"

#include <QTemporaryDir>
#include <QTest>

// The demo's drawings on the terminal, one selected with its handles and the
// line drawings' prices on the axis, grabbed to a PNG file when
// QUORVEL_CAPTURES names a folder (the documentation's screenshot).
class TestCapturaDibuixos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captura()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        QTemporaryDir dades;
        QVERIFY(dades.isValid());
        qputenv("QUORVEL_SERVIDOR_DADES", dades.path().toUtf8());
        qputenv("QUORVEL_MARC", "1h");
        {
            Magatzem grafic(QStringLiteral("grafic"));
            QVERIFY(
                sembraDibuixosDemo(grafic, ServidorLocal::correuDemo(), QDateTime::currentSecsSinceEpoch()));
        }
        TerminalDeProva e;
        QVERIFY(e.inicia());
        auto t = e.nou();
        t->resize(1400, 820);
        t->show();
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->dibuixosCarregats(), 15000);
        QTRY_VERIFY(
            t->figureStore()->figures().size() >= dibuixosDemo(QDateTime::currentSecsSinceEpoch()).size());
        // The trend line, the first drawing given.
        t->figureStore()->setSelected(0);
        QTest::qWait(1500);
        QVERIFY(t->grab().save(carpeta + QStringLiteral("/terminal-dibuixos.png")));
    }
};

QTEST_MAIN(TestCapturaDibuixos)
#include "tst_capturadibuixos.moc"
