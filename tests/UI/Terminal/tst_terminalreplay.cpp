// The terminal's bar replay, symbol card and top-bar actions, against the
// in-process stand-in: the replay bar floats over the chart's bottom while
// a replay runs, a click on the chart picks the start, the bar steps and
// trades, leaving restores the live chart; the share button builds the
// card; the chart type is applied and saved.

#include "Terminal/TerminalView.h"

#include "Comu/EsperaTasca.h"
#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"
#include "Comu/SessioDemo.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Terminal/BarraReplay.h"
#include "Grafic/DrawingCanvasView.h"
#include "Terminal/EinesTerminal.h"
#include "Terminal/LiniaEstat.h"
#include "Terminal/OrdresBarra.h"
#include "Terminal/TargetaSimbol.h"
#include "ServidorLocal.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTest>

#include <memory>

class TstTerminalReplay : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    TerminalDeProva m_e;
    std::unique_ptr<TerminalView> m_t;

    void obre()
    {
        m_t->resize(1200, 700);
        m_t->show();
        m_t->setActiva(true);
        QTRY_VERIFY(m_t->grafic()->candles().size() > 20);
    }
    void clica(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());
    }
    void init()
    {
        m_t = m_e.nou();
    }
    void cleanup() { m_t.reset(); }

    void replayAlTerminal()
    {
        obre();
        BarraReplay *barra = m_t->barraReplayView();
        QVERIFY(!barra->isVisible());
        m_t->setActiveTool(QStringLiteral("tendencia"));
        m_t->alternaReplay();
        QVERIFY(m_t->grafic()->replay());
        QVERIFY(!m_t->activeTool());
        QVERIFY(barra->isVisible());
        QCOMPARE(barra->etiquetaEstat()->text(), QStringLiteral("Clica l'espelma on vols començar"));
        // Over the chart's bottom edge, inside its sides.
        const QRect c = m_t->canvas()->geometry();
        QCOMPARE(barra->geometry().bottom(), c.bottom() - 34);
        QVERIFY(barra->geometry().left() >= c.left() + 8 && barra->geometry().right() <= c.right() - 8);

        // A click on the chart picks the start bar.
        const QList<Candle> totes = m_t->grafic()->candles();
        const qint64 triada = totes[totes.size() - 20].time;
        Q_EMIT m_t->canvas()->espelmaTriada(double(triada));
        QCOMPARE(m_t->grafic()->candles().last().time, triada);
        QCOMPARE(m_t->preuDeDebo(), totes.last().close);
        QCOMPARE(m_t->accionsBarra().preuActual(), totes.last().close);

        // A step and a paper trade typed with a decimal comma.
        clica(barra->botoPas());
        QCOMPARE(m_t->grafic()->candles().size(), totes.size() - 18);
        QLineEdit *camp = barra->campImport();
        camp->selectAll();
        QTest::keyClick(camp, Qt::Key_Delete);
        QTest::keyClicks(camp, QStringLiteral("2,5"));
        clica(barra->botoCompra());
        const double tancament = m_t->grafic()->candles().last().close;
        QVERIFY(qAbs(m_t->grafic()->replay()->pos - 2.5 / tancament) < 1e-12);
        QVERIFY(barra->etiquetaResultat()->isVisible());
        QTRY_VERIFY(
            !m_t->grafic()->enDirecte() || m_t->estatView()->text().indexOf(QStringLiteral("directe")) < 0);
        if (const QByteArray desti = qgetenv("QUORVEL_DESA_REPLAY"); !desti.isEmpty())
            QVERIFY(m_t->grab().save(QString::fromLocal8Bit(desti)));

        // Leaving restores every bar and hides the bar.
        clica(barra->botoSurt());
        QVERIFY(!m_t->grafic()->replay());
        QVERIFY(!barra->isVisible());
        QVERIFY(m_t->grafic()->candles().size() >= totes.size());
    }

    // The status line and the result change with every step and trade: the
    // buttons stay where the user's pointer is aimed.
    // The buttons keep their place as the texts change and when the first
    // trade's result appears: on a chart wide enough for the whole bar, on
    // one where the centred bar has no room on its right for the result,
    // and in the narrow form, where the result takes a row of its own.
    void botonsQuiets_data()
    {
        QTest::addColumn<int>("ample");
        QTest::addColumn<bool>("estret");
        QTest::newRow("wide") << 2000 << false;
        QTest::newRow("no room for the result") << 1300 << false;
        QTest::newRow("narrow form") << 900 << true;
    }
    void botonsQuiets()
    {
        QFETCH(int, ample);
        QFETCH(bool, estret);
        obre();
        m_t->resize(ample, 700);
        QTRY_COMPARE(m_t->estret(), estret);
        BarraReplay *barra = m_t->barraReplayView();
        m_t->alternaReplay();
        QVERIFY(barra->isVisible());
        QTRY_VERIFY(barra->width() >= barra->sizeHint().width());
        const QList<BotoReplay *> botons{
            barra->botoTria(), barra->botoPas(), barra->botoCompra(), barra->botoVen(), barra->botoTanca()};
        const auto llocs = [&] {
            QList<QPoint> r;
            for (BotoReplay *b : botons)
                r << b->mapTo(m_t.get(), QPoint(0, 0));
            return r;
        };
        const QList<QPoint> abans = llocs();
        const QList<Candle> totes = m_t->grafic()->candles();
        Q_EMIT m_t->canvas()->espelmaTriada(double(totes[totes.size() - 6].time));
        QCOMPARE(llocs(), abans);
        clica(barra->botoCompra());
        QVERIFY(barra->etiquetaResultat()->isVisible());
        QCOMPARE(llocs(), abans);
        for (int i = 0; i < 5; ++i) {
            clica(barra->botoPas());
            QCOMPARE(llocs(), abans);
        }
        QCOMPARE(barra->etiquetaEstat()->text(), QStringLiteral("Ja ets al present"));
        clica(barra->botoTanca());
        QCOMPARE(llocs(), abans);
        // A narrower chart places it afresh, inside the chart.
        m_t->resize(1000, 700);
        const QRect c = m_t->canvas()->geometry();
        QTRY_VERIFY(barra->geometry().left() >= c.left() + 8 && barra->geometry().right() <= c.right() - 8);
    }

    void replayAmbPoquesEspelmes()
    {
        // With fewer than two candles the switch does nothing, and the tool stays.
        m_t->setActiveTool(QStringLiteral("tendencia"));
        m_t->alternaReplay();
        QVERIFY(!m_t->grafic()->replay());
        QCOMPARE(m_t->activeTool(), std::optional<QString>(QStringLiteral("tendencia")));
    }

    void targetaDelTerminal()
    {
        obre();
        QTRY_VERIFY(m_t->estat()->infoSimbol().has_value());
        BotoComparteixSimbol *boto = m_t->botoComparteix();
        QVERIFY(m_t->liniaEstat()->isAncestorOf(boto));
        QCOMPARE(boto->toolTip(), QStringLiteral("Comparteix una targeta del símbol"));
        QVERIFY(espera(boto->comparteix(BotoComparteixSimbol::Accio::copia)).valor.value());
        QCOMPARE(boto->feta()->first.size(), QSize(2400, 1260));
    }

    void accionsDeLaBarraIDelCarril()
    {
        obre();
        QList<QMap<QString, AnyCodableValue>> desats;
        m_t->desaOpcioGrafic = [&](const QMap<QString, AnyCodableValue> &m) { desats << m; };
        const AccionsBarra barra = m_t->accionsBarra();
        for (int vegada = 0; vegada < 2; ++vegada)
            barra.onTipusGrafic(TipusGrafic::heikin);
        QCOMPARE(m_t->estat()->opcions().tipusGrafic, TipusGrafic::heikin);
        QCOMPARE(m_t->canvas()->opcions().tipusGrafic, TipusGrafic::heikin);
        QCOMPARE(desats.size(), 2);
        QCOMPARE(
            desats.last().value(QStringLiteral("tipus_grafic")), AnyCodableValue(QStringLiteral("heikin")));
        barra.onReplay();
        QVERIFY(m_t->grafic()->replay());
        barra.onReplay();
        QVERIFY(!m_t->grafic()->replay());

        const AccionsCarril carril = m_t->accionsCarril();
        QSettings().setValue(EinesTerminal::clauImant, 7);
        QCOMPARE(carril.modeImant(), ModeImant::apagat);
        carril.onImant();
        QCOMPARE(carril.modeImant(), ModeImant::fluix);
        QCOMPARE(QSettings().value(EinesTerminal::clauImant).toInt(), 1);
        carril.setActiveTool(QStringLiteral("tendencia"));
        QCOMPARE(m_t->activeTool(), std::optional<QString>(QStringLiteral("tendencia")));
    }
};

QTEST_MAIN(TstTerminalReplay)
#include "tst_terminalreplay.moc"
