// The performance log, switched on as a developer does (QUORVEL_PERF set
// before the first use), records the terminal's own labels: a live tick, a
// refresh of the terminal's content and the reading of a trackpad scroll's
// vertical delta. The log is read where it goes, on standard error.

#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/Rendiment.h"
#include "Terminal/TerminalView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <unistd.h>

class TstRendimentTerminal : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    TerminalDeProva m_e;
    QString m_registre; // every "[perf]" line written during the run

    // Standard error into a file for as long as it lives.
    struct ErrorsAFitxer {
        QTemporaryFile fitxer;
        int copia = -1;
        bool obre()
        {
            if (!fitxer.open())
                return false;
            std::fflush(stderr);
            copia = ::dup(STDERR_FILENO);
            return copia >= 0 && ::dup2(fitxer.handle(), STDERR_FILENO) >= 0;
        }
        QString llegeix()
        {
            std::fflush(stderr);
            QFile f(fitxer.fileName());
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        }
        ~ErrorsAFitxer()
        {
            if (copia >= 0) {
                std::fflush(stderr);
                ::dup2(copia, STDERR_FILENO);
                ::close(copia);
            }
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("QUORVEL_PERF", "");
        QVERIFY(Rendiment::actiu());
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());

        ErrorsAFitxer errors;
        QVERIFY(errors.obre());
        {
            auto t = m_e.nou();
            t->resize(1200, 700);
            t->show();
            t->setActiva(true);
            QTRY_VERIFY(!t->grafic()->candles().isEmpty());
            t->grafic()->actualitzaUltimaEspelma(t->grafic()->candles().constLast().close * 1.01);
            DrawingCanvasView *c = t->canvas();
            QVERIFY(c);
            const QPointF p(c->ampleSubfinestra() / 2, c->alcadaSubfinestra() / 2);
            QWheelEvent roda(p, c->mapToGlobal(p), QPoint(0, 6), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                Qt::ScrollUpdate, false);
            QApplication::sendEvent(c, &roda);
        }
        // A line sums up the samples since the previous one, and is written
        // by the first sample 2 s or more after it.
        QTest::qWait(2100);
        Rendiment::registra(QStringLiteral("prova.fi"), 0);
        const QString tot = errors.llegeix();
        for (const QString &l : tot.split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("[perf] ")))
                m_registre += l + QLatin1Char('\n');
        QVERIFY2(m_registre.contains(QStringLiteral("prova.fi n=1 ")), qPrintable(tot.left(2000)));
    }

    void etiqueta_data()
    {
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("un tic en directe") << "tic.directe";
        QTest::newRow("el contingut del terminal") << "terminal.body";
        QTest::newRow("el desplaçament vertical llegit") << "scroll.|dy|";
        QTest::newRow("el desplaçament comptat") << "scroll.dy";
        QTest::newRow("el carril d'eines") << "carril.body";
        QTest::newRow("un botó de grup d'eines") << "grupeina.body";
        QTest::newRow("el botó dels cursors") << "peu.body";
    }
    void etiqueta()
    {
        QFETCH(QString, etiqueta);
        QVERIFY2(m_registre.contains(etiqueta + QStringLiteral(" n=")), qPrintable(m_registre));
    }
};

QTEST_MAIN(TstRendimentTerminal)
#include "tst_rendimentterminal.moc"
