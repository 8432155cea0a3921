// The markets overview against the stand-in: its period, what it subscribes,
// where each click leads (terminal, components sheet, security sheet, the
// map on a sector), the sheet of components and its rows, an overview still
// without sectors, and the README's pictures.

#include "Comu/IdiomaProva.h"
#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Kit/Disposicions.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraficBarres.h"
#include "Kit/TaulaParam.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Mercats/MercatsView.h"
#include "Temes/TemaAplicada.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Replaces both stream settings for every view opened here, so that the prices under test do not
// depend on live quotes; a test that needs a tick hands it in itself.
ConfigDirecte senseFluxos()
{
    ConfigDirecte c;
    c.yahoo = portTancat();
    c.binance = portTancat();
    return c;
}

} // namespace

// Each test, and each row of a table, gets its own server, navigation and surroundings from init,
// then opens the view with obre once it has prepared what the server should answer. From there it
// works as a user would: it finds a widget by its object name, clicks it and reads the result from
// the navigation or from the view's open index. Loading, ticks and closing sheets finish through
// the event loop, hence the QTRY checks where a plain one would look too early.
class TestMercatsView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    // The test owns all four, and the view is built on the other three. It comes last so that it
    // is also destroyed first.
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<MercatsView> m_v;

    // Builds the view and returns when its first load is over. Anything that must shape that load,
    // such as a switch on the server or the theme, has to be set before the call. Calling it again
    // replaces the view.
    void obre()
    {
        m_v = std::make_unique<MercatsView>(*m_s->api, *m_nav, m_entorn.get(), nullptr, senseFluxos());
        m_v->resize(1300, 900);
        m_v->show();
        // Data alone is not enough: a refresh still under way could replace the record, and the
        // widgets with it, in the middle of a test.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_v->carregador()->estat().esDades() && !m_v->carregador()->refrescant(), 20000);
    }
    // Gives null when nothing of that name and type exists, which some tests use to check that a
    // widget is absent.
    template <typename T> T *troba(const QString &nom) const { return m_v->findChild<T *>(nom); }

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }
    void init()
    {
        // The server has to be up before a view takes its API.
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        // Starting from "mercats" lets clics tell a click that changes the screen from one that
        // leaves it alone.
        m_nav->setSeleccio(QStringLiteral("mercats"));
        m_entorn = std::make_unique<Entorn>();
    }
    void cleanup()
    {
        // The view goes before the server it loads from. The navigation and the surroundings may
        // wait, since the next init replaces them when no view is left.
        m_v.reset();
        m_s.reset();
    }

    // The references, then every region's indices, each symbol once.
    void parells()
    {
        const auto r = descodificaJson<PantallaMercats>(R"({"referencies":[{"simbol":"FX:EURUSD","nom":"e"}],
            "regions":[{"regio":"A","files":[{"simbol":"INDEX:SPX","nom":"s"},{"simbol":"FX:EURUSD","nom":"e"}]}],
            "puja":[{"ticker":"AAPL","nom":"a"}]})");
        const QHash<QString, QString> p = MercatsView::parells(r);
        // Two pairs out of four entries: FX:EURUSD appears both as a reference and in a region but
        // counts once, and the company AAPL is not subscribed at all.
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.value(QStringLiteral("INDEX:SPX")), QStringLiteral("INDEX:SPX"));
        QVERIFY(MercatsView::parells(PantallaMercats{}).isEmpty());
    }

    // A reference card's sparkline takes the colour of the change it shows:
    // the live one once a tick comes, whatever the record said.
    void espurnaDelCanviViu_data()
    {
        QTest::addColumn<bool>("girat"); // the tick's change against the record's sign
        QTest::newRow("the tick turns the change") << true;
        QTest::newRow("the tick keeps its sign") << false;
    }
    void espurnaDelCanviViu()
    {
        QFETCH(bool, girat);
        obre();
        const PantallaMercats r = *m_v->carregador()->estat().valor();
        std::optional<CotitzacioMercat> q;
        for (const CotitzacioMercat &x : r.referencies)
            if (x.punts && x.punts->size() > 2 && x.canvi && *x.canvi != 0) {
                // The card must have a line to draw and a change other than zero, for without a
                // sign there would be nothing to turn.
                q = x;
                break;
            }
        QVERIFY(q);
        auto *card = troba<QWidget>(QStringLiteral("ref-") + q->simbol);
        QVERIFY(card);
        auto *esp = card->findChild<Espurna *>();
        QVERIFY(esp);
        const bool pujaRegistre = *q->canvi >= 0;
        QCOMPARE(esp->color(), pujaRegistre ? Color::puja() : Color::baixa());
        const bool puja = girat ? !pujaRegistre : pujaRegistre;
        // Only the sign of the change matters. The price repeats the record's, so the colour
        // cannot come from a price move: a record at -0.2 with the sign turned gets +1.5 and must
        // go to the rising colour.
        m_v->directe().client().onTic(Tic{q->simbol, q->preu.value_or(1), puja ? 1.5 : -1.5});
        // Waits for the tick itself first. When the sign is kept the colour is already right, and
        // the next check would pass before the tick had arrived.
        QTRY_VERIFY(m_v->directe().tics().contains(q->simbol));
        QTRY_COMPARE(esp->color(), puja ? Color::puja() : Color::baixa());
    }

    // Where each click leads.
    void clics_data()
    {
        // Each row fills in the one effect its click should have and leaves the others empty, so a
        // click that also did something else would fail.
        QTest::addColumn<QString>("objecte");
        QTest::addColumn<QString>("seleccio");
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QString>("index");
        QTest::newRow("referència") << "ref-FX:EURUSD"
                                    << "terminal"
                                    << "FX:EURUSD"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("índex sense components") << "index-INDEX:N225"
                                                << "terminal"
                                                << "INDEX:N225"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("índex amb components") << "index-INDEX:IBEX"
                                              << ""
                                              << ""
                                              << ""
                                              << ""
                                              << "ibex";
        // The ticker comes in lower case and the security sheet is opened with it in capitals.
        QTest::newRow("valor") << "valor-aapl"
                               << ""
                               << ""
                               << "AAPL"
                               << ""
                               << "";
        // The map receives the sector's key, "tec", not the name "Tecnologia" that the row shows.
        QTest::newRow("sector") << "sector-tec"
                                << "mapa"
                                << ""
                                << ""
                                << "tec"
                                << "";
    }
    void clics()
    {
        QFETCH(QString, objecte);
        // The stand-in's record with a lower-case ticker and a sector keyed
        // apart from its name.
        obre();
        // The empty "index" of the Nikkei means that it has no components, so its click goes to
        // the terminal; the IBEX names one and opens the sheet.
        const QByteArray extra
            = R"({"regions":[{"regio":"Àsia","files":[{"simbol":"INDEX:N225","nom":"Nikkei","canvi":1,"index":""},
            {"simbol":"INDEX:IBEX","nom":"IBEX 35","index":"ibex"}]}],
            "referencies":[{"simbol":"FX:EURUSD","nom":"Euro","preu":1.1,"canvi":-0.2,"punts":[1,2,3]}],
            "sectors":[{"sector":"tec","nom":"Tecnologia","n":70,"canvi":0.5}],"puja":[{"ticker":"aapl","nom":"Poma","canvi":2}]})";
        m_s->servidor.forcaEstat(QStringLiteral("api/pantalla/mercats"), 200, extra);
        m_v->carregador()->recarrega();
        // A sector keyed "tec" comes from the forced record, so its button shows that the new rows
        // are drawn. Looking for the others any earlier could find those of the first load.
        QTRY_VERIFY_WITH_TIMEOUT(troba<BotoRessalt>(QStringLiteral("sector-tec")), 20000);
        auto *b = troba<BotoRessalt>(objecte);
        QVERIFY(b);
        b->clica();
        // A click that opens a sheet leaves the selection where it was, and that counts as empty,
        // as the table expects.
        QTEST(m_nav->seleccio() == QLatin1String("terminal") || m_nav->seleccio() == QLatin1String("mapa")
                ? m_nav->seleccio()
                : QString(),
            "seleccio");
        QTEST(m_nav->simbolDemanat().value_or(QString()), "simbol");
        QTEST(m_nav->valorObert().value_or(QString()), "valor");
        QTEST(m_nav->mapaSector().value_or(QString()), "sector");
        QTEST(m_v->indexObert().value_or(QString()), "index");
    }

    // A long sector name or a wide figure takes no width from its bar:
    // every row of a list has a track of the same width, so that the
    // bigger move draws the longer bar.
    void barresIgualmentAmples()
    {
        obre();
        // Names and figures of very different lengths, such as "-0.9" beside "-12.25", so that a
        // layout fitted to each row's text would give unequal bars.
        const QByteArray extra = R"({"regions":[],"referencies":[],
            "sectors":[{"sector":"cd","nom":"Consum discrecional de luxe i lleure","n":50,"canvi":-1.0},
            {"sector":"com","nom":"Comunicacions","n":22,"canvi":-0.9},
            {"sector":"en","nom":"Energia","n":23,"canvi":-12.25}],
            "puja":[{"ticker":"A","nom":"A","canvi":2},{"ticker":"GOOGL","nom":"Alphabet Class A Shares","canvi":12.5}]})";
        m_s->servidor.forcaEstat(QStringLiteral("api/pantalla/mercats"), 200, extra);
        m_v->resize(1280, 800);
        m_v->carregador()->recarrega();
        QTRY_VERIFY_WITH_TIMEOUT(troba<BotoRessalt>(QStringLiteral("sector-en")), 20000);
        // Widths are compared within a list only; sectors and companies may differ from each
        // other.
        for (const QStringList &files :
            {QStringList{"sector-cd", "sector-com", "sector-en"}, QStringList{"valor-A", "valor-GOOGL"}}) {
            QList<int> amples;
            for (const QString &f : files) {
                auto *b = troba<BotoRessalt>(f);
                QVERIFY2(b, qPrintable(f));
                auto *barra = b->findChild<BarraProporcional *>();
                QVERIFY(barra);
                amples << barra->width();
            }
            // Equal widths would also be met by bars squeezed to nothing, so the track must keep
            // at least 56 pixels.
            QVERIFY(amples.first() >= 56);
            for (int w : amples)
                QCOMPARE(w, amples.first());
        }
    }

    // The S&P 500's sheet: seven columns grouped by sector with summed
    // weights, tickers whole beside cut names; a row opens the security
    // sheet and closes the sheet.
    void components()
    {
        obre();
        troba<QPushButton>(QStringLiteral("totsElsValors"))->click();
        QCOMPARE(m_v->indexObert().value_or(QString()), QStringLiteral("sp500"));
        // A guarded pointer, because the sheet closes at the end of the test and may be deleted
        // with it.
        QPointer<ComponentsView> full(m_v->components());
        QVERIFY(full);
        QVERIFY(full->minimumWidth() >= 760 && full->minimumHeight() >= 560);
        QTRY_VERIFY_WITH_TIMEOUT(full->taula(), 20000);
        QCOMPARE(full->taula()->taules().first()->columnes().size(), 7);
        // Long names are cut, never the ticker before them.
        bool tallat = false;
        for (TaulaSimple *t : full->taula()->taules())
            for (qsizetype k = 0; k < t->filesVistes().size(); ++k) {
                // The first column holds the ticker as its text and the name as its note. U+2026
                // is the ellipsis that marks a cut: it may appear in the note, never in the text.
                const DisposicioCela d = t->disposicio(int(k), 0);
                QVERIFY2(!d.textMostrat.isEmpty() && !d.textMostrat.contains(QChar(0x2026)),
                    qPrintable(d.textMostrat + d.notaMostrada));
                tallat |= d.notaMostrada.contains(QChar(0x2026));
            }
        // At least one name must really have been cut, or the check on the tickers would have
        // proved nothing.
        QVERIFY(tallat);
        full->obreFila(0);
        QVERIFY(m_nav->valorObert());
        QCOMPARE(*m_nav->valorObert(), m_nav->valorObert()->toUpper());
        // The sheet closes through the event loop, so the open index is cleared a little after the
        // row is opened.
        QTRY_VERIFY(!m_v->indexObert());
    }

    // Four columns for an index other than the S&P 500.
    void componentsAltres()
    {
        obre();
        m_v->obreIndex(QStringLiteral("ibex"));
        QTRY_VERIFY_WITH_TIMEOUT(m_v->components() && m_v->components()->taula(), 20000);
        QCOMPARE(m_v->components()->taula()->taules().first()->columnes().size(), 4);
        // Closing the sheet by hand must clear the open index too, not only opening a row.
        m_v->components()->reject();
        QTRY_VERIFY(!m_v->indexObert());
    }

    // Without sectors the company lists give way to the hint.
    void senseSectors()
    {
        // Set before the view opens, so that its very first record already comes without sectors.
        m_s->servidor.setInterruptor(QStringLiteral("mapes.senseSectors"), QStringLiteral("1"));
        obre();
        QVERIFY(!troba<BotoRessalt>(QStringLiteral("valor-") + QStringLiteral("AAPL")));
        bool pista = false;
        // The hint is recognised by its Catalan wording, which relies on the language set in
        // initTestCase.
        for (TextKit *t : m_v->findChildren<TextKit *>())
            pista |= t->text().startsWith(QStringLiteral("La foto del S&P 500"));
        QVERIFY(pista);
        QVERIFY(m_v->carregador()->esperes().contains(120.0));
    }

    void captures()
    {
        // Pictures are made only on request. The folder must exist already, since saving does not
        // create it and a failed save fails the test.
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            // The theme is in place before obre builds the view, so each pass is drawn in its own
            // colours from the start.
            m_entorn->setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            obre();
            m_v->resize(1300, 1500);
            // Gives the new size time to be laid out and painted before the picture is taken.
            QTest::qWait(100);
            QVERIFY(m_v->grab().save(carpeta + QStringLiteral("/mercats") + sufix + QStringLiteral(".png")));
            m_v->obreIndex(QStringLiteral("sp500"));
            QTRY_VERIFY_WITH_TIMEOUT(m_v->components() && m_v->components()->taula(), 20000);
            EstatTaula e;
            e.grup = QStringLiteral("sector");
            m_v->components()->taula()->setEstat(e);
            m_v->components()->resize(960, 700);
            QTest::qWait(100);
            QVERIFY(m_v->components()->grab().save(
                carpeta + QStringLiteral("/components") + sufix + QStringLiteral(".png")));
            // The sheet is closed before the next pass replaces the view that opened it.
            m_v->components()->reject();
        }
    }
};

// Widgets are shown and grabbed here, so the full application is needed, not the core one.
QTEST_MAIN(TestMercatsView)
#include "tst_mercatsview.moc"
