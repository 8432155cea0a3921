#include "Grafic/TemaLlenc.h"
#include "Llistes/ModelLlista.h"
#include "Llistes/SymbolListView.h"
#include "Terminal/TerminalView.h"

#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"

#include <QSettings>
#include <QTest>

// The terminal with the watch list at its right, in the light and the dark
// theme: the top section, an empty own section, a folded group, a row under
// the pointer and a drop line. Saved as PNG files when QUORVEL_CAPTURES names
// a folder (the documentation's screenshots).
class TestCapturaLlista : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("en")); }

    void captura()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        QSettings().clear();
        QSettings().setValue(SymbolListView::clauGrupsTancats, QStringList{QStringLiteral("Accions i ETF")});
        TerminalDeProva e;
        QVERIFY(e.inicia());
        const QList<SeccioPersonalitzada> seccions{
            {QString(),
                {QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("NASDAQ:AAPL"),
                    QStringLiteral("NASDAQ:NVDA"), QStringLiteral("INDEX:SPX")}},
            {QStringLiteral("Vigilo"), {}}};
        QVERIFY(espera(e.s.api->desaSeccions(seccions, {})).ok());
        auto t = e.nou();
        t->resize(1400, 900);
        t->show();
        t->setActiva(true);
        SymbolListView *l = t->llistaView();
        QVERIFY(l);
        QTRY_VERIFY_WITH_TIMEOUT(!t->grafic()->candles().isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(l->model()->indexDeClau(QStringLiteral("Vigilo|")) >= 0, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!l->model()->cotitzacions().isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(l->llistes(), 15000);
        for (const auto &[tema, nom] :
            {std::pair{TemaLlenc::clar(), "clar"}, std::pair{TemaLlenc::fosc(), "fosc"}}) {
            t->estat()->setTema(tema);
            l->setFilaSota(QStringLiteral("NASDAQ:NVDA"));
            l->setArrossegada(QStringLiteral("|NASDAQ:AAPL"));
            l->setDesti(QStringLiteral("|INDEX:SPX"));
            QTest::qWait(800);
            QVERIFY(t->grab().save(carpeta + QStringLiteral("/llista-%1.png").arg(QLatin1String(nom))));
            QVERIFY(
                l->grab().save(carpeta + QStringLiteral("/llista-panell-%1.png").arg(QLatin1String(nom))));
            l->setDesti(std::nullopt);
        }
    }
};

QTEST_MAIN(TestCapturaLlista)
#include "tst_capturallista.moc"
