// The chart terminal as the documentation shows it, grabbed to PNG files
// when QUORVEL_CAPTURES names a folder: the status line at 1280 x 800, the
// chart zoomed in after "Go to the present", and the Graphite theme while
// the live candle falls.

#include "Terminal/TerminalView.h"

#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"
#include "Grafic/BotonsLlenc.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/SerieEspelmes.h"
#include "Temes/TemaAplicada.h"
#include "Terminal/LiniaEstat.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestCapturaGrafic : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    QTemporaryDir m_dades;
    TerminalDeProva m_e;
    QString m_carpeta;

    // A terminal on `marc`, shown at `mida` with the symbol list beside the
    // chart, loaded and following live prices.
    std::unique_ptr<TerminalView> obre(QSize mida, const char *marc)
    {
        qputenv("QUORVEL_MARC", marc);
        auto t = m_e.nou();
        t->setMostraLlista(true);
        t->setCalaixVisible(false); // the chart at its full height
        t->resize(mida);
        t->show();
        t->setActiva(true);
        const auto llest = [&] {
            return !t->grafic()->candles().isEmpty() && t->grafic()->enDirecte()
                && t->liniaEstat()->ultima().has_value() && t->estat()->infoSimbol().has_value()
                && t->estat()->dibuixosCarregats();
        };
        if (!QTest::qWaitFor(llest, 20000))
            return nullptr;
        return t;
    }

    bool desa(TerminalView &t, const char *nom)
    {
        // Painting of the layers settles over a few frames.
        QTest::qWait(1500);
        return t.grab().save(m_carpeta + QLatin1Char('/') + QLatin1String(nom));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (m_carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_dades.isValid());
        qputenv("QUORVEL_SERVIDOR_DADES", m_dades.path().toUtf8());
        QVERIFY(m_e.inicia());
    }

    void liniaEstat()
    {
        auto t = obre(QSize(1280, 800), "1h");
        QVERIFY(t);
        // Every figure the line can show: its widest form.
        OpcionsGrafic o = t->estat()->opcions();
        o.eVolum = true;
        o.eDia = true;
        t->estat()->setOpcions(o);
        QVERIFY(desa(*t, "terminal-linia-estat-1280.png"));
    }

    void presentAmpliat()
    {
        auto t = obre(QSize(1280, 800), "1h");
        QVERIFY(t);
        DrawingCanvasView *c = t->canvas();
        // Zoomed in to the shortest window, then away into the past.
        for (int i = 0; i < 60; ++i)
            c->gestioScroll(0, 1000, c->ampleSubfinestra() / 2);
        c->gestioScroll(3000, 0, c->ampleSubfinestra() / 2);
        QTest::mouseClick(c->botoAra(), Qt::LeftButton);
        QVERIFY(desa(*t, "terminal-present-ampliat.png"));
    }

    void grafitBaixant()
    {
        auto t = obre(QSize(1280, 800), "1m");
        QVERIFY(t);
        t->setTemaDemanat(QStringLiteral("grafit"));
        // Graphite's background, which its hollow falling candles are filled with.
        QTRY_COMPARE_WITH_TIMEOUT(t->temaAplicada().fonsHex.toLower(), QStringLiteral("#101114"), 10000);
        // Until the live minute has fallen clearly below its open.
        const auto baixa = [&] {
            const auto &v = t->viva()->espelma();
            return v && v->open - v->close >= 8;
        };
        QVERIFY(QTest::qWaitFor(baixa, 240000));
        DrawingCanvasView *c = t->canvas();
        for (int i = 0; i < 30; ++i)
            c->gestioScroll(0, 1000, c->ampleSubfinestra() / 2);
        QTest::mouseClick(c->botoAra(), Qt::LeftButton);
        QVERIFY(desa(*t, "terminal-grafit-baixant.png"));
    }
};

QTEST_MAIN(TestCapturaGrafic)
#include "tst_capturagrafic.moc"
