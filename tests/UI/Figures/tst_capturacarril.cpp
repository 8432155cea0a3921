#include "Figures/DrawingToolRailView.h"
#include "Figures/GrupEinaView.h"
#include "Figures/PeuCarril.h"
#include "Grafic/TemaLlenc.h"
#include "Terminal/TerminalView.h"

#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"

#include <QCursor>
#include <QPainter>
#include <QSettings>
#include <QTest>

// The terminal with its drawing-tool rail, and with a group's list open
// beside the rail, in the light and the dark theme, saved as PNG files when
// QUORVEL_CAPTURES names a folder (the documentation's screenshots).
class TestCapturaCarril : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;

    // The terminal, and the open list drawn where it shows on the screen.
    static QImage captura(TerminalView &t, QWidget *llista)
    {
        QImage img = t.grab().toImage();
        if (llista) {
            QPainter p(&img);
            p.drawImage(
                llista->mapToGlobal(QPoint(0, 0)) - t.mapToGlobal(QPoint(0, 0)), llista->grab().toImage());
        }
        return img;
    }

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void captura()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        // A chosen tool in the lines group, a few favourites, the magnet on.
        QSettings().setValue(QStringLiteral("eina.linies"), QStringLiteral("canal"));
        QSettings().setValue(QStringLiteral("eines.favorits"), QStringLiteral("tendencia,fib,rectangle"));
        QSettings().setValue(QStringLiteral("grafic.imant"), 1);
        TerminalDeProva e;
        QVERIFY(e.inicia());
        auto t = e.nou();
        t->resize(1300, 900);
        t->show();
        t->setActiva(true);
        QTRY_VERIFY_WITH_TIMEOUT(!t->grafic()->candles().isEmpty(), 15000);
        t->setActiveTool(QStringLiteral("canal"));
        // The pointer off the rail, so that no hover label shows.
        QCursor::setPos(t->mapToGlobal(QPoint(700, 400)));
        QEvent surt(QEvent::Leave);
        QCoreApplication::sendEvent(t->carril()->botoCursors()->boto(), &surt);
        for (const auto &[tema, nom] :
            {std::pair{TemaLlenc::clar(), "clar"}, std::pair{TemaLlenc::fosc(), "fosc"}}) {
            t->estat()->setTema(tema);
            QTest::qWait(800);
            QVERIFY(captura(*t, nullptr)
                        .save(carpeta + QStringLiteral("/carril-%1.png").arg(QLatin1String(nom))));
            GrupEinaView *linies = t->carril()->grups().first();
            linies->setDesplegat(true);
            QTRY_VERIFY(linies->popover() && linies->popover()->isVisible());
            QTest::qWait(200);
            QVERIFY(captura(*t, linies->popover())
                        .save(carpeta + QStringLiteral("/carril-llista-%1.png").arg(QLatin1String(nom))));
            linies->setDesplegat(false);
            // The notes group's list, whose "Nota" is the note tool, not a
            // press release.
            GrupEinaView *notes = nullptr;
            for (GrupEinaView *g : t->carril()->grups())
                if (g->grup().id == QLatin1String("notes"))
                    notes = g;
            QVERIFY(notes);
            notes->setDesplegat(true);
            QTRY_VERIFY(notes->popover() && notes->popover()->isVisible());
            QTest::qWait(200);
            QVERIFY(captura(*t, notes->popover())
                        .save(carpeta + QStringLiteral("/carril-notes-%1.png").arg(QLatin1String(nom))));
            notes->setDesplegat(false);
        }
    }
};

QTEST_MAIN(TestCapturaCarril)
#include "tst_capturacarril.moc"
