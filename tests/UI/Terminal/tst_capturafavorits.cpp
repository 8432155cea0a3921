#include "DibuixosDemo.h"
#include "Figures/ArbreObjectesView.h"
#include "Figures/BarraFavoritsView.h"
#include "Figures/PreferenciesCarril.h"
#include "Grafic/TemaLlenc.h"
#include "Magatzem.h"
#include "Terminal/OrdresBarra.h"
#include "Terminal/TerminalView.h"

#include "Comu/TerminalProva.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// The terminal with the demo's drawings, the favourites bar over the chart
// and the object tree open beside the rail, dark and light, grabbed to PNG
// files when QUORVEL_CAPTURES names a folder (the documentation's
// screenshots). The tree is a window of its own: it is drawn over the
// terminal's picture where it shows.
class TestCapturaFavorits : public QObject {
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
        PreferenciesCarril *prefs = PreferenciesCarril::compartides();
        prefs->setFavorits(QStringLiteral("tendencia,horitzontal,fib,rectangle,llarg"));
        prefs->setFavoritsVisibles(true);
        // Dragged right, clear of the tree that opens beside the rail.
        prefs->posa(PreferenciesCarril::clauFavoritsDx, 340.0);
        TerminalDeProva e;
        QVERIFY(e.inicia());
        auto t = e.nou();
        t->resize(1400, 820);
        t->show();
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->dibuixosCarregats(), 15000);
        QTRY_VERIFY(!t->figureStore()->figures().isEmpty());
        QTRY_VERIFY(t->barraFavorits()->isVisible());
        t->setActiveTool(QStringLiteral("fib"));
        t->figureStore()->setSelected(0);
        t->accionsCarril().onArbre();
        QTRY_VERIFY(t->arbreObert());

        const auto desa = [&](const QString &nom) {
            QTest::qWait(1500);
            QImage imatge = t->grab().toImage();
            QPainter p(&imatge);
            QWidget *arbre = t->popoverArbre();
            p.drawPixmap(arbre->pos() - t->mapToGlobal(QPoint(0, 0)), arbre->grab());
            p.end();
            return imatge.save(carpeta + QStringLiteral("/") + nom);
        };
        QVERIFY(desa(QStringLiteral("terminal-favorits-fosc.png")));
        t->estat()->setTema(TemaLlenc::clar());
        QVERIFY(desa(QStringLiteral("terminal-favorits-clar.png")));
        prefs->treu(PreferenciesCarril::clauFavorits);
        prefs->treu(PreferenciesCarril::clauFavoritsDx);
    }
};

QTEST_MAIN(TestCapturaFavorits)
#include "tst_capturafavorits.moc"
