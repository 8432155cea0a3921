// The search sheet against the stand-in: adds through the terminal's save
// gate (top and named sections, failed resync, failed reload, an add while
// a panel save runs), the keys as a user types them (Return once, keys to
// the open footer menu), the row's "+" and the chip.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Fonaments/Rellotge.h"
#include "Llistes/PortaSeccions.h"
#include "Llistes/SymbolSearchView.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QWindow>

namespace {

struct Banc {
    ServidorAmbAPI s;
    RellotgeSistema rellotge;
    QList<GrupSimbols> grups;
    EstatCerca estat;
    PortaSeccions porta;
    QStringList oberts;
    int tancats = 0;
    std::unique_ptr<SymbolSearchView> full;

    bool inicia()
    {
        if (!s.inicia())
            return false;
        porta.setAPI(s.api.get());
        porta.llegeixGrups = [this] { return grups; };
        porta.posaGrups = [this](const QList<GrupSimbols> &g) {
            grups = g;
            if (full)
                full->grupsCanviats();
        };
        return recarrega();
    }
    bool recarrega()
    {
        const auto r = espera(s.api->carregaLlistaSimbols());
        if (!r.ok())
            return false;
        grups = *r.valor;
        return true;
    }
    void obre()
    {
        SymbolSearchView::Entrades e;
        e.api = s.api.get();
        e.porta = &porta;
        e.grups = [this] { return grups; };
        e.cerca = &estat;
        e.onSelect = [this](const QString &x) { oberts.append(x); };
        // The terminal drops the sheet later, from the event loop.
        e.onTanca = [this] {
            ++tancats;
            if (full)
                full.release()->deleteLater();
        };
        e.tema.fonsClar = true;
        e.rellotge = &rellotge;
        full = std::make_unique<SymbolSearchView>(std::move(e));
        full->show();
        full->activateWindow();
    }
    QStringList propia(const QString &titol) const
    {
        for (const auto &g : grups)
            if (g.propi && g.titol == titol) {
                QStringList r;
                for (const auto &f : g.files)
                    r.append(f.simbol);
                return r;
            }
        return {};
    }
    // The list row of the first hit with this symbol.
    int fila(const QString &simbol) const
    {
        const auto &els = full->model()->elements();
        for (qsizetype i = 0; i < els.size(); ++i)
            if (els.at(i).tipus == ElementCerca::Tipus::fila && els.at(i).resultat.simbol == simbol)
                return int(i);
        return -1;
    }
};

} // namespace

class TestSymbolSearchView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    Banc m_b;

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_b.inicia());
    }
    void init()
    {
        m_b.s.servidor.treuFalles();
        QVERIFY(espera(
            m_b.s.api->desaSeccions({SeccioPersonalitzada{{}, {"NASDAQ:AAPL"}},
                                        SeccioPersonalitzada{QStringLiteral("Meva"), {"BINANCEF:BTCUSDT"}},
                                        SeccioPersonalitzada{QStringLiteral("Altra"), {"NASDAQ:AAPL"}}},
                {}))
                    .ok());
        QVERIFY(m_b.recarrega());
        m_b.estat = EstatCerca{};
        m_b.oberts.clear();
        m_b.tancats = 0;
        m_b.porta.setDesincronitzat(false);
    }
    void cleanup() { m_b.full.reset(); }

    // "+" into the top section or a named one, from the defaults.
    void afegeix_data()
    {
        QTest::addColumn<QString>("seccio");
        QTest::addColumn<QStringList>("dalt");
        QTest::addColumn<QStringList>("altra");
        QTest::newRow("a dalt de tot")
            << "" << QStringList{"NASDAQ:AAPL", "BINANCEF:BTCUSDT"} << QStringList{"NASDAQ:AAPL"};
        QTest::newRow("a la secció Altra")
            << "Altra" << QStringList{"NASDAQ:AAPL"} << QStringList{"NASDAQ:AAPL", "BINANCEF:BTCUSDT"};
    }
    void afegeix()
    {
        QFETCH(QString, seccio);
        QFETCH(QStringList, dalt);
        QFETCH(QStringList, altra);
        m_b.obre();
        QComboBox *menu = m_b.full->seccio();
        QCOMPARE(menu->count(), 3); // the top section, then the own ones
        QCOMPARE(menu->itemText(0), QStringLiteral("A dalt de tot"));
        menu->setCurrentIndex(menu->findData(seccio));
        Q_EMIT menu->activated(menu->currentIndex());
        QCOMPARE(m_b.full->model()->destiSeccio(), seccio);
        const int f = m_b.fila(QStringLiteral("BINANCEF:BTCUSDT"));
        QVERIFY(f >= 0);
        m_b.full->premMes(f);
        QVERIFY(m_b.full->model()->enviant());
        m_b.full->premMes(f); // dropped while the first runs
        QTRY_COMPARE(m_b.tancats, 1);
        QCOMPARE(m_b.oberts, QStringList{"BINANCEF:BTCUSDT"});
        QCOMPARE(m_b.s.cossos(QStringLiteral("api/grafic-ordena")).size() > 0, true);
        QCOMPARE(m_b.propia(QString()), dalt);
        QCOMPARE(m_b.propia(QStringLiteral("Altra")), altra);
    }

    // An out-of-sync list whose resync fails: nothing is sent, the sheet
    // stays with its line; a failed save too. A failed reload after a
    // successful save opens and closes all the same.
    void falles_data()
    {
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tanca");
        QTest::newRow("resincronització")
            << 0 << "La llista no està sincronitzada amb el servidor; torna-ho a provar." << false;
        QTest::newRow("desa") << 1 << "HTTP 500" << false;
        QTest::newRow("recàrrega") << 2 << "" << true;
    }
    void falles()
    {
        QFETCH(int, cas);
        QFETCH(QString, text);
        QFETCH(bool, tanca);
        m_b.obre();
        m_b.s.servidor.buidaRegistre();
        if (cas == 0) {
            m_b.porta.setDesincronitzat(true);
            m_b.s.servidor.forcaEstat(QStringLiteral("api/llista-grafic"), 500);
        } else if (cas == 1) {
            m_b.s.servidor.forcaEstat(QStringLiteral("api/grafic-ordena"), 500);
        } else {
            m_b.s.servidor.forcaEstat(QStringLiteral("api/llista-grafic"), 500);
        }
        m_b.full->premMes(m_b.fila(QStringLiteral("NASDAQ:AAPL")));
        if (tanca) {
            QTRY_COMPARE(m_b.tancats, 1);
            QCOMPARE(m_b.oberts, QStringList{"NASDAQ:AAPL"});
            QVERIFY(m_b.porta.desincronitzat());
            return;
        }
        QTRY_VERIFY(!m_b.full->model()->enviant());
        QCOMPARE(m_b.full->model()->errorAfegeix().value_or(QString()), text);
        QVERIFY(m_b.full->textErrorAfegeix()->isVisible());
        QCOMPARE(m_b.tancats, 0);
        QCOMPARE(m_b.s.cossos(QStringLiteral("api/grafic-ordena")).size(), cas == 0 ? 0 : 1);
        // Typing clears the line.
        QTest::keyClick(m_b.full->camp(), Qt::Key_A);
        QVERIFY(!m_b.full->model()->errorAfegeix());
    }

    // A panel save and an add overlap: the add waits for it and both land.
    void ambUnDesatDelPanell()
    {
        m_b.obre();
        m_b.s.servidor.retarda(QStringLiteral("api/grafic-ordena"), 300, 1);
        m_b.porta.desa(EdicionsLlista::deSeccions(
            [](const Seccions &s) { return creaSeccio(s, QStringLiteral("Nova")); }));
        QVERIFY(m_b.porta.enviant());
        m_b.full->premMes(m_b.fila(QStringLiteral("BINANCEF:BTCUSDT")));
        QTRY_COMPARE(m_b.tancats, 1);
        QTRY_VERIFY(!m_b.porta.enviant());
        QVERIFY(m_b.propia(QString()).contains(QStringLiteral("BINANCEF:BTCUSDT")));
        bool nova = false;
        for (const auto &g : m_b.grups)
            nova = nova || (g.propi && g.titol == QLatin1String("Nova"));
        QVERIFY(nova);
    }

    // Keys as typed: Return opens the selected hit once; while the footer's
    // menu is open the arrows are the menu's.
    void tecles()
    {
        m_b.obre();
        QVERIFY(QTest::qWaitForWindowActive(m_b.full.get()));
        QTRY_VERIFY(m_b.full->camp()->hasFocus());
        // Through the window, as the platform delivers them.
        QWindow *finestra = m_b.full->windowHandle();
        QTest::keyClick(finestra, Qt::Key_Down);
        QTest::keyClick(finestra, Qt::Key_Down);
        QCOMPARE(m_b.full->model()->seleccio(), std::optional<int>(1));
        QVERIFY(m_b.full->camp()->text().isEmpty());

        m_b.full->seccio()->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget()->window()->windowHandle(), Qt::Key_Down);
        QCOMPARE(m_b.full->model()->seleccio(), std::optional<int>(1));
        m_b.full->seccio()->hidePopup();
        QTRY_VERIFY(!QApplication::activePopupWidget());

        const QString esperat = m_b.full->model()->plana().at(1).simbol;
        QTest::keyClick(finestra, Qt::Key_Return);
        QCOMPARE(m_b.oberts, QStringList{esperat});
        QCOMPARE(m_b.tancats, 1);
    }

    // A click on a row opens it; the chip narrows the defaults.
    void filaIXip()
    {
        m_b.obre();
        XipFiltre *cripto = m_b.full->xips().at(1);
        QCOMPARE(cripto->text(), QStringLiteral("Cripto"));
        QVERIFY(!cripto->actiu());
        QTest::mouseClick(cripto, Qt::LeftButton);
        QVERIFY(cripto->actiu());
        QCOMPARE(m_b.estat.mena, QStringLiteral("cripto"));
        const auto &els = m_b.full->model()->elements();
        QCOMPARE(els.last().resultat.simbol, QStringLiteral("BINANCE:XRPUSDT"));
        m_b.full->clicaFila(m_b.fila(QStringLiteral("BINANCE:ETHUSDT")));
        QCOMPARE(m_b.oberts, QStringList{"BINANCE:ETHUSDT"});
    }

    // A real search through the stand-in, its "+" text encoded in the query.
    void cercaReal()
    {
        m_b.obre();
        m_b.full->camp()->setText(QStringLiteral("S&P+ 500"));
        QTRY_VERIFY(m_b.s.peticions(QStringLiteral("api/cerca-simbol")) > 0);
        QTRY_VERIFY(!m_b.full->model()->cercant());
        const auto darrera = m_b.s.servidor.darrera(QStringLiteral("api/cerca-simbol"));
        QVERIFY2(darrera.consulta.contains(QStringLiteral("S%26P%2B")), qPrintable(darrera.consulta));
        m_b.full->camp()->setText(QStringLiteral("btcusdt"));
        QTRY_VERIFY(m_b.estat.darreraConsultaResolta == QLatin1String("btcusdt"));
        QVERIFY(!m_b.estat.resultats.cripto.isEmpty());
    }
};

QTEST_MAIN(TestSymbolSearchView)
#include "tst_symbolsearchview.moc"
