// Forex, commodities and the liquidation map against the stand-in: what
// each loads and subscribes, where a click leads (the terminal on
// "EURUSD=X", a future's symbol), live quotes that move only the pairs they
// name, the liquidation choice kept across views, the backend's own error
// with its retry, the warnings, and an expired session.

#include "Comu/IdiomaProva.h"
#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"

#include "Closca/NavegacioClosa.h"
#include "Fluxos/SimuladorYahoo.h"
#include "Kit/Advertiment.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Mercats/ColorsMapa.h"
#include "Pantalles/Mercats/ForexView.h"
#include "Pantalles/Mercats/LiquidacionsView.h"
#include "Pantalles/Mercats/MapaCalorLiq.h"
#include "Pantalles/Mercats/MateriesView.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

#include <cmath>
#include <memory>

using namespace std::chrono_literals;

namespace {

ConfigDirecte fluxos(const SimuladorFlux *yahoo = nullptr)
{
    ConfigDirecte c;
    c.yahoo = yahoo ? yahoo->base() : portTancat();
    c.binance = portTancat();
    c.publicacio = 20ms;
    // Tuesday noon in New York: currencies trade.
    c.ara = [] { return QDateTime(QDate(2024, 3, 12), QTime(12, 0), QTimeZone("America/New_York")); };
    return c;
}

} // namespace

class TestAltresMercatsView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;

    template <typename V> void espera(V &v)
    {
        v.resize(1300, 900);
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(v.carregador()->estat().esDades() && !v.carregador()->refrescant(), 20000);
    }
    QList<PeticioRegistrada> peticions(const QString &cami) const
    {
        QList<PeticioRegistrada> r;
        for (const auto &p : m_s->servidor.registre())
            if (p.cami.endsWith(cami))
                r << p;
        return r;
    }

private slots:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("ca")));
    }
    void init()
    {
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_entorn = std::make_unique<Entorn>();
    }
    void cleanup()
    {
        m_nav.reset();
        m_s.reset();
    }

    // The stand-in's forex: cards, both tables, a matrix with an empty cell
    // in the secondary style only against its own currency, the stale chip,
    // and the subscription of cards and crosses.
    void forex()
    {
        ForexView v(*m_s->api, *m_nav, m_entorn.get(), nullptr, fluxos());
        espera(v);
        ContingutForex *c = v.contingut();
        QVERIFY(c);
        QCOMPARE(c->targetes().size(), 8);
        QCOMPARE(c->majors()->filesVistes().size(), 7);
        QCOMPARE(c->creuats()->filesVistes().size(), 6);
        const PantallaForex &r = *v.carregador()->estat().valor();
        QCOMPARE(v.directe().ultimsParells, r.parellsDirecte());
        QCOMPARE(v.directe().ultimsParells.value(QStringLiteral("EURUSD")), QStringLiteral("EURUSD=X"));
        QCOMPARE(v.directe().horari(), HorariDirecte::divises);
        // USDCHF is the stand-in's stale quote: its row carries the chip.
        const qsizetype chf = 3;
        QCOMPARE(r.majors.at(chf).parell, QStringLiteral("USDCHF"));
        const DisposicioCela d = c->majors()->disposicio(int(chf), 0);
        QCOMPARE(d.xips.size(), 1);
        QCOMPARE(c->celaTenue(1, 1), std::optional<bool>(true));
        QCOMPARE(c->celaTenue(1, 0), std::optional<bool>(false));
        QCOMPARE(c->nota().endsWith(QStringLiteral("diferencial.")), true);
        // A reload with the same pairs is shown in place: the cards are new
        // and shown, the tables the same.
        QPointer<TaulaSimple> majors = c->majors();
        const qsizetype n = peticions(QStringLiteral("api/pantalla/forex")).size();
        v.carregador()->recarrega();
        QTRY_VERIFY_WITH_TIMEOUT(
            peticions(QStringLiteral("api/pantalla/forex")).size() > n && !v.carregador()->recarregant(),
            20000);
        QCOMPARE(v.contingut(), c);
        QCOMPARE(c->majors(), majors.data());
        QCOMPARE(c->targetes().size(), 8);
        for (TargetaParell *t : c->targetes())
            QTRY_VERIFY(t->isVisible());
    }

    // An incomplete matrix ends the note with its second sentence.
    void forexIncompleta()
    {
        m_s->servidor.setInterruptor(QStringLiteral("forex.incompleta"), QStringLiteral("1"));
        ForexView v(*m_s->api, *m_nav, m_entorn.get(), nullptr, fluxos());
        espera(v);
        QVERIFY(v.contingut()->nota().endsWith(QStringLiteral("ara mateix.")));
    }

    // A card and a row open the terminal on the pair's stream symbol; a
    // pair without one on base + counter + "=X"; with nothing, nowhere.
    void forexTerminal_data()
    {
        QTest::addColumn<QString>("targeta");
        QTest::addColumn<QString>("simbol");
        QTest::newRow("amb símbol") << R"({"parell":"EURUSD","base":"EUR","contra":"USD","yahoo":"EURUSD=X"})"
                                    << "EURUSD=X";
        QTest::newRow("sense símbol") << R"({"parell":"EURUSD","base":"EUR","contra":"USD"})"
                                      << "EURUSD=X";
        QTest::newRow("sense res") << R"({"parell":"EURUSD"})"
                                   << "";
    }
    void forexTerminal()
    {
        QFETCH(QString, targeta);
        QFETCH(QString, simbol);
        m_s->servidor.forcaEstat(QStringLiteral("api/pantalla/forex"), 200,
            "{\"targetes\":[" + targeta.toUtf8() + "],\"majors\":[" + targeta.toUtf8()
                + "],\"creuats\":[],\"relatiu\":[],\"moneda\":{\"codi\":\"EUR\",\"simbol\":\"€\"}}");
        ForexView v(*m_s->api, *m_nav, m_entorn.get(), nullptr, fluxos());
        espera(v);
        v.contingut()->targetes().at(0)->clica();
        QCOMPARE(m_nav->simbolDemanat().value_or(QString()), simbol);
        m_nav->setSimbolDemanat(std::nullopt);
        QTest::mouseClick(v.contingut()->majors()->vista()->viewport(), Qt::LeftButton, {},
            v.contingut()
                ->majors()
                ->vista()
                ->visualRect(v.contingut()->majors()->vista()->model()->index(0, 1))
                .center());
        QCOMPARE(m_nav->simbolDemanat().value_or(QString()), simbol);
    }

    // Live quotes move the price and change of the cards and rows of the
    // pairs they name; the card's high and low stay the record's.
    void forexDirecte()
    {
        SimuladorYahoo sim;
        QVERIFY(sim.escolta());
        ForexView v(*m_s->api, *m_nav, m_entorn.get(), nullptr, fluxos(&sim));
        espera(v);
        TargetaParell *eur = v.contingut()->targetes().at(0);
        QCOMPARE(eur->parell().parell, QStringLiteral("EURUSD"));
        QTRY_COMPARE_WITH_TIMEOUT(
            v.directe().estat(), EstatDirecte::enDirecte(v.directe().ultimsParells.size()), 20000);
        sim.emet();
        QTRY_VERIFY_WITH_TIMEOUT(v.directe().tics().contains(QStringLiteral("EURUSD")), 20000);
        const Tic t = v.directe().tics().value(QStringLiteral("EURUSD"));
        QCOMPARE(eur->textPreu(), formataFix(t.preu, eur->parell().decimalsMostrats()));
        QCOMPARE(eur->textCanvi(), formataPct(t.canvi, 1, true, QLocale()));
        // Nothing new: nothing is redrawn.
        QCOMPARE(v.contingut()->enTics(), 0);
        QCOMPARE(v.contingut()->majors()->disposicio(0, 1).textMostrat, eur->textPreu());
    }

    // Commodities: the groups in the reply's order, a row opens its future.
    void materies()
    {
        MateriesView v(*m_s->api, *m_nav, m_entorn.get());
        espera(v);
        const PantallaMateries &r = *v.carregador()->estat().valor();
        QCOMPARE(r.grups.size(), 5);
        const QList<TaulaSimple *> taules = v.taules();
        QCOMPARE(taules.size(), 5);
        QCOMPARE(taules.at(0)->columnes().size(), 10);
        QTest::mouseClick(taules.at(0)->vista()->viewport(), Qt::LeftButton, {},
            taules.at(0)->vista()->visualRect(taules.at(0)->vista()->model()->index(0, 1)).center());
        QCOMPARE(m_nav->simbolDemanat().value_or(QString()),
            r.grups.at(0).files.at(taules.at(0)->filesVistes().at(0)).simbol);
        QVERIFY(m_nav->simbolDemanat()->contains(QLatin1Char(':')));
        // A reload with the same futures keeps each table and its order.
        taules.at(1)->clicaCapcalera(3);
        const QList<qsizetype> ordre = taules.at(1)->filesVistes();
        const std::optional<int> direccio = taules.at(1)->direccio(3);
        QVERIFY(direccio);
        const qsizetype n = peticions(QStringLiteral("api/pantalla/materies")).size();
        v.carregador()->recarrega();
        QTRY_VERIFY_WITH_TIMEOUT(
            peticions(QStringLiteral("api/pantalla/materies")).size() > n && !v.carregador()->recarregant(),
            20000);
        QCOMPARE(v.taules(), taules);
        QCOMPARE(taules.at(1)->direccio(3), direccio);
        QCOMPARE(taules.at(1)->filesVistes().size(), ordre.size());
    }

    // A chip sets the choice in the navigation state and reloads with it; a
    // new view on the same navigation asks for the same pair and range.
    void liquidacionsTria()
    {
        {
            LiquidacionsView v(*m_s->api, *m_nav, m_entorn.get());
            espera(v);
            QVERIFY(v.mapa());
            QCOMPARE(v.mapa()->dades().graella.size(), 168);
            QCOMPARE(v.mapa()->dades().preus.size(), 200);
            QVERIFY(v.findChild<Xip *>(QStringLiteral("simbol-BTCUSDT"))->actiu());
            v.findChild<Xip *>(QStringLiteral("simbol-ETHUSDT"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(v.findChild<Xip *>(QStringLiteral("simbol-ETHUSDT"))
                    && v.findChild<Xip *>(QStringLiteral("simbol-ETHUSDT"))->actiu(),
                20000);
            v.findChild<Xip *>(QStringLiteral("rang-30d"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(v.findChild<Xip *>(QStringLiteral("rang-30d"))
                    && v.findChild<Xip *>(QStringLiteral("rang-30d"))->actiu(),
                20000);
        }
        QCOMPARE(m_nav->liqSimbol(), QStringLiteral("ETHUSDT"));
        LiquidacionsView v(*m_s->api, *m_nav, m_entorn.get());
        espera(v);
        const QUrlQuery q(peticions(QStringLiteral("api/pantalla/liquidacions")).last().consulta);
        QCOMPARE(q.queryItemValue(QStringLiteral("simbol")), QStringLiteral("ETHUSDT"));
        QCOMPARE(q.queryItemValue(QStringLiteral("rang")), QStringLiteral("30d"));
        QCOMPARE(v.carregador()->estat().valor()->simbol, QStringLiteral("ETHUSDT"));
    }

    // Warnings come and go with the reply; the backend's error shows alone
    // with a retry that loads again.
    void liquidacionsAvisos_data()
    {
        QTest::addColumn<QString>("interruptor");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<bool>("error");
        QTest::newRow("tot bé") << ""
                                << "" << QStringList{} << false;
        QTest::newRow("sense interès obert") << "liquidacions.oi_ok"
                                             << "0" << QStringList{"avisOi"} << false;
        QTest::newRow("fora 1") << "liquidacions.fora_pct"
                                << "1" << QStringList{} << false;
        QTest::newRow("fora 1,04") << "liquidacions.fora_pct"
                                   << "1.04" << QStringList{"avisFora"} << false;
        QTest::newRow("error") << "liquidacions.error"
                               << "1" << QStringList{} << true;
    }
    void liquidacionsAvisos()
    {
        QFETCH(QString, interruptor);
        QFETCH(QString, valor);
        QFETCH(QStringList, avisos);
        QFETCH(bool, error);
        if (!interruptor.isEmpty())
            m_s->servidor.setInterruptor(interruptor, valor);
        LiquidacionsView v(*m_s->api, *m_nav, m_entorn.get());
        espera(v);
        QStringList vistos;
        for (Advertiment *a : v.findChildren<Advertiment *>())
            vistos << a->objectName();
        QCOMPARE(vistos, avisos);
        if (avisos.contains(QStringLiteral("avisFora")))
            QVERIFY(v.findChild<Advertiment *>(QStringLiteral("avisFora"))
                        ->text()
                        .contains(QStringLiteral("1,0")));
        QCOMPARE(v.findChild<TextKit *>(QStringLiteral("error")) != nullptr, error);
        QCOMPARE(v.mapa() == nullptr, error);
        if (error) {
            const qsizetype n = peticions(QStringLiteral("api/pantalla/liquidacions")).size();
            v.findChild<QPushButton *>(QStringLiteral("tornaHoAProvar"))->click();
            QTRY_COMPARE_WITH_TIMEOUT(
                peticions(QStringLiteral("api/pantalla/liquidacions")).size(), n + 1, 20000);
            // The chips stay usable beside the error.
            QVERIFY(v.findChild<Xip *>(QStringLiteral("simbol-ETHUSDT")));
        }
    }

    // The canvas on a small grid (plot 100 x 30 at the top left, rows of 10,
    // columns of 50): the normaliser, cells past the prices, empty cells,
    // a candle whose close equals its open, and a candle beyond the grid
    // kept inside the plot.
    void canvasPixels()
    {
        DadesLiquidacions d;
        d.preus = {100, 110, 120};
        d.graella = {{1, 0, -3, 7}, {0.5}};
        d.espelmes = {{115, 200, 50, 115}, {1, 2}};
        d.maxim = 0; // normalised by 1: the value 1 takes the top colour
        MapaCalorLiq m(d);
        QImage img(178, 60, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            m.pinta(p, 178, 60);
        }
        const QColor fons(8, 10, 28);
        const RGB dalt = colorCalorLiq(1);
        QCOMPARE(img.pixelColor(10, 30), QColor(dalt.r, dalt.g, dalt.b)); // column 0, lowest row
        QCOMPARE(img.pixelColor(10, 20), fons); // value 0
        QCOMPARE(img.pixelColor(10, 10), fons); // value below 0
        QCOMPARE(img.pixelColor(10, 4), fons); // a fourth value past three prices draws nothing
        const RGB mig = colorCalorLiq(std::pow(0.5, 0.42));
        QCOMPARE(img.pixelColor(60, 30), QColor(mig.r, mig.g, mig.b));
        // The flat candle of column 0: a body one point high at y(115) = 15.5,
        // nothing above or below it but its wick.
        QVERIFY(img.pixelColor(22, 15).red() > 120 && img.pixelColor(22, 16).red() > 120);
        QCOMPARE(img.pixelColor(22, 11), fons);
        QCOMPARE(img.pixelColor(22, 20), fons);
        // Its wick runs from 200 to 50, far beyond the grid: drawn inside the
        // plot, clipped above it and over the time labels below it.
        QVERIFY(img.pixelColor(25, 10).red() > 200);
        QCOMPARE(img.pixelColor(25, 2), fons);
        QCOMPARE(img.pixelColor(25, 50), fons);
    }

    // A grid with fewer than two prices, or falling prices, draws only the
    // background.
    void canvasBuit_data()
    {
        QTest::addColumn<QList<double>>("preus");
        QTest::newRow("un preu") << QList<double>{100};
        QTest::newRow("preus iguals") << QList<double>{100, 100};
        QTest::newRow("preus de baixada") << QList<double>{110, 100};
    }
    void canvasBuit()
    {
        QFETCH(QList<double>, preus);
        DadesLiquidacions d;
        d.preus = preus;
        d.graella = {{5, 5}};
        d.maxim = 5;
        QImage img(178, 60, QImage::Format_ARGB32);
        {
            QPainter p(&img);
            MapaCalorLiq(d).pinta(p, 178, 60);
        }
        for (const QPoint &q : {QPoint(10, 30), QPoint(150, 30), QPoint(50, 55)})
            QCOMPARE(img.pixelColor(q), QColor(8, 10, 28));
    }

    // Wall texts, prices and the map's height.
    void textosLiquidacions()
    {
        QCOMPARE(MapaCalorLiq::preu(9.87654), QStringLiteral("9,8765"));
        QCOMPARE(MapaCalorLiq::preu(12345.6), QStringLiteral("12.346"));
        QCOMPARE(MapaCalorLiq::preu(2.5), QStringLiteral("2,5"));
        QCOMPARE(LiquidacionsView::mur(QString(), std::nullopt, 1), QStringLiteral("—"));
        QCOMPARE(LiquidacionsView::mur(QString(), Mur{70123.4, 12.53, 2.34}, -1),
            QStringLiteral("70.123 · 12,5 M$ · −2,3 %"));
        QCOMPARE(LiquidacionsView::altMapa(500), 420);
        QCOMPARE(LiquidacionsView::altMapa(800), 630);
    }

    // The README's pictures, light and dark, when asked for.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        m_s->servidor.setInterruptor(QStringLiteral("liquidacions.fora_pct"), QStringLiteral("3.2"));
        m_s->servidor.setInterruptor(QStringLiteral("liquidacions.oi_ok"), QStringLiteral("0"));
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            m_entorn->setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            const auto desa = [&](QWidget &v, const char *nom, int alt) {
                v.resize(1300, alt);
                QTest::qWait(300);
                QVERIFY(v.grab().save(
                    carpeta + QLatin1Char('/') + QLatin1String(nom) + sufix + QStringLiteral(".png")));
            };
            {
                ForexView v(*m_s->api, *m_nav, m_entorn.get(), nullptr, fluxos());
                espera(v);
                desa(v, "forex", 1750);
            }
            {
                MateriesView v(*m_s->api, *m_nav, m_entorn.get());
                espera(v);
                desa(v, "materies", 1500);
            }
            {
                LiquidacionsView v(*m_s->api, *m_nav, m_entorn.get());
                espera(v);
                desa(v, "liquidacions", 900);
            }
        }
    }

    // A reply that is no map (no current price and no problem reported) is
    // a failed load with its retry, never an empty map at price 0.
    void liquidacionsIndescodificable()
    {
        m_s->servidor.forcaEstat(QStringLiteral("api/pantalla/liquidacions"), 200, R"({"x":1})");
        LiquidacionsView v(*m_s->api, *m_nav, m_entorn.get());
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(v.carregador()->estat().esError(), 20000);
        for (const TextKit *t : v.findChildren<TextKit *>())
            QVERIFY(t->text() != ::tr("Encara no hi ha dades."));
        QVERIFY(!v.mapa());
    }

    // An expired session goes back to the log-in view.
    void sessioCaducada()
    {
        bool sortida = false;
        NavegacioClosa nav([](const QString &) {});
        nav.onSessioCaducada = [&sortida] { sortida = true; };
        m_s->servidor.forcaEstat(QStringLiteral("api/pantalla/liquidacions"), 401, R"({"error":"no"})");
        LiquidacionsView v(*m_s->api, nav, m_entorn.get());
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(v.carregador()->estat().esError(), 20000);
        QTRY_VERIFY(sortida);
    }
};

QTEST_MAIN(TestAltresMercatsView)
#include "tst_altresmercatsview.moc"
