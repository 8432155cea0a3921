// The object tree and the favourites bar on the terminal, against the
// in-process stand-in: the rail's actions open and close the tree and show
// or hide the bar; the bar sits over the chart area and follows it when the
// window is resized; a tool picked on the bar becomes the chart's tool and
// its group's remembered tool; a rename in the tree is one undo step of the
// chart's drawings.

#include "Terminal/TerminalView.h"

#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"
#include "Figures/ArbreObjectesView.h"
#include "Figures/BarraFavoritsView.h"
#include "Figures/BotoEina.h"
#include "Figures/DrawingToolRailView.h"
#include "Figures/FigureStore.h"
#include "Figures/GrupsEines.h"
#include "Figures/PreferenciesCarril.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/OrdresBarra.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class TstTerminalFavorits : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    TerminalDeProva m_e;
    std::unique_ptr<TerminalView> m_t;

    void obre()
    {
        m_t->resize(1200, 700);
        m_t->show();
        m_t->setActiva(true);
        QVERIFY(QTest::qWaitForWindowExposed(m_t.get()));
    }
    // The chart's rectangle in the terminal's coordinates.
    QRect grafic() const
    {
        return QRect(m_t->canvas()->mapTo(m_t.get(), QPoint(0, 0)), m_t->canvas()->size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());
    }
    void init()
    {
        PreferenciesCarril *p = PreferenciesCarril::compartides();
        for (const QString &k : {PreferenciesCarril::clauFavorits, PreferenciesCarril::clauFavoritsVisible,
                 PreferenciesCarril::clauFavoritsDx, PreferenciesCarril::clauFavoritsDy,
                 PreferenciesCarril::clauFavoritsFora, PreferenciesCarril::clauFavoritsVertical,
                 PreferenciesCarril::clauGrup(grupDeEina(QStringLiteral("fib_ext"))->id)})
            p->treu(k);
        m_t = m_e.nou();
    }
    void cleanup() { m_t.reset(); }

    // Docked at the chart's left edge, centred on it, and still so when the
    // chart area shrinks with the window.
    void barraSobreElGrafic()
    {
        PreferenciesCarril::compartides()->setFavorits(QStringLiteral("tendencia,fib"));
        obre();
        BarraFavoritsView *b = m_t->barraFavorits();
        QTRY_VERIFY(b->isVisible());
        const auto comprova = [&] {
            const QRect g = grafic();
            return b->geometry() == QRect(g.left() + 8, qRound(g.top() + (g.height() - 116) / 2.0), 42, 116);
        };
        const auto diu = [&] {
            QString t;
            QDebug(&t) << b->geometry() << grafic();
            return t.toUtf8();
        };
        QTRY_VERIFY2(comprova(), diu().constData());
        const int abans = grafic().height();
        m_t->resize(1000, 560);
        QTRY_VERIFY(grafic().height() != abans);
        QTRY_VERIFY2(comprova(), diu().constData());
        QVERIFY(b->geometry().top() > 0);
    }

    // The rail's switch shows and hides the bar, through the stored
    // preference.
    void interruptorFavorits()
    {
        PreferenciesCarril::compartides()->setFavorits(QStringLiteral("tendencia"));
        obre();
        const AccionsCarril a = m_t->accionsCarril();
        QVERIFY(a.favoritsVisibles());
        QTRY_VERIFY(m_t->barraFavorits()->isVisible());
        a.onFavorits();
        QVERIFY(!a.favoritsVisibles());
        QVERIFY(!m_t->barraFavorits()->isVisible());
        a.onFavorits();
        QVERIFY(m_t->barraFavorits()->isVisible());
    }

    // A click on the bar makes the tool the chart's, and its group keeps it.
    void activaDesDeLaBarra()
    {
        PreferenciesCarril::compartides()->setFavorits(QStringLiteral("tendencia,fib_ext"));
        obre();
        BarraFavoritsView *b = m_t->barraFavorits();
        QTRY_VERIFY(b->isVisible());
        QTest::mouseClick(b->boto(QStringLiteral("fib_ext")), Qt::LeftButton);
        QCOMPARE(m_t->activeTool(), std::optional<QString>(QStringLiteral("fib_ext")));
        const auto g = grupDeEina(QStringLiteral("fib_ext"));
        QVERIFY(g);
        QCOMPARE(PreferenciesCarril::compartides()->einaDeGrup(g->id), QStringLiteral("fib_ext"));
    }

    // The tree opens and closes from the rail's action, says so, and writes
    // through the chart's drawing store.
    void arbre()
    {
        obre();
        FigureStore *store = m_t->figureStore();
        Figure f;
        f.mena = QStringLiteral("tendencia");
        f.p = {FigurePoint{0, 1}, FigurePoint{3600, 2}};
        store->add(f);
        const AccionsCarril a = m_t->accionsCarril();
        QSignalSpy canvis(m_t.get(), &TerminalView::arbreCanviat);
        QVERIFY(!a.arbreObert());
        a.onArbre();
        QTRY_VERIFY(a.arbreObert());
        QCOMPARE(canvis.size(), 1);
        ArbreObjectesView *arbre = m_t->popoverArbre()->arbre();
        QCOMPARE(arbre->model()->rowCount(), 1);
        const qsizetype passos = store->midaHistorial();
        arbre->reanomena(store->figures().at(0).id, QStringLiteral("Suport"));
        QCOMPARE(store->figures().at(0).nom, std::optional<QString>(QStringLiteral("Suport")));
        QCOMPARE(store->midaHistorial(), passos + 1);
        store->desfes();
        QCOMPARE(store->figures().at(0).nom, std::nullopt);
        // Closed as a click outside closes it: the rail follows.
        m_t->popoverArbre()->close();
        QTRY_VERIFY(!a.arbreObert());
        QVERIFY(canvis.size() >= 2);
        BotoEina *boto = m_t->carril()->findChild<BotoEina *>(QStringLiteral("boto_arbre"));
        QVERIFY(boto);
        QVERIFY(!boto->actiu());
    }
};

QTEST_MAIN(TstTerminalFavorits)
#include "tst_terminalfavorits.moc"
