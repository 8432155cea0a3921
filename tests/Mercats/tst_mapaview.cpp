// The heat-map screens against the stand-in, on a scaled clock: reloads
// while the backend gathers, the live-changes loop and its period, a reply
// older than the record, live ticks from the stand-in's quote stream (over
// the live changes, flashing only when a price moves), the chips, boxes that
// open the terminal, the sector filter, server refreshes that fail, and the
// README's pictures.

#include "Comu/IdiomaProva.h"
#include "Comu/PortTancat.h"
#include "Comu/ServidorAmbAPI.h"
#include "Kit/FormatsKit.h"
#include "Kit/TextPintat.h"

#include "Closca/NavegacioClosa.h"
#include "Fluxos/ConjuntFluxos.h"
#include "Kit/Entorn.h"
#include "Kit/Xips.h"
#include "Pantalles/Mercats/MapaView.h"
#include "Pantalles/Mercats/TreemapMapa.h"
#include "Temes/TemaAplicada.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace {

ConfigDirecte senseFluxos()
{
    ConfigDirecte c;
    c.yahoo = portTancat();
    c.binance = portTancat();
    return c;
}

} // namespace

class TestMapaView : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    std::unique_ptr<ServidorAmbAPI> m_s;
    std::unique_ptr<NavegacioClosa> m_nav;
    std::unique_ptr<Entorn> m_entorn;
    std::unique_ptr<MapaView> m_v;
    int m_caducades = 0;

    void obre(MenaMapa mena, QSize mida = {1300, 900}, ConfigDirecte config = senseFluxos())
    {
        m_v = std::make_unique<MapaView>(*m_s->api, mena, *m_nav, m_entorn.get(), nullptr, config);
        m_v->resize(mida);
        m_v->show();
    }
    QList<PeticioRegistrada> peticions(const QString &cami) const
    {
        QList<PeticioRegistrada> r;
        for (const auto &p : m_s->servidor.registre())
            if (p.cami == cami)
                r << p;
        return r;
    }
    QPushButton *boto() const { return m_v->findChild<QPushButton *>(QStringLiteral("actualitza")); }
    // The centre of the company box of a ticker, in the map's coordinates.
    QPoint centreDe(const QString &tiquer) const
    {
        TreemapMapa *t = m_v->treemap();
        for (const Caixa &c : t->caixes())
            if (c.ticker == tiquer)
                return ReglesMapa::rectCaixa(c, t->size()).center().toPoint();
        return {};
    }

private slots:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void init()
    {
        PantallaBaseNucli::setMsPerSegon(20);
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_nav = std::make_unique<NavegacioClosa>([](const QString &) {});
        m_caducades = 0;
        m_nav->onSessioCaducada = [this] { ++m_caducades; };
        m_entorn = std::make_unique<Entorn>();
    }
    void cleanup()
    {
        m_v.reset();
        m_s.reset();
        PantallaBaseNucli::setMsPerSegon(1000);
    }

    // While the backend gathers, the record comes again every 6 s and the
    // button reads "Llegint…", disabled; once it has finished, no more.
    void baixant()
    {
        m_s->servidor.setInterruptor(QStringLiteral("mapes.baixant"), QStringLiteral("1"));
        obre(MenaMapa::sp500);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap(), 20000);
        QCOMPARE(boto()->text(), QStringLiteral("Llegint…"));
        QVERIFY(!boto()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(peticions(QStringLiteral("api/pantalla/mapa")).size() >= 3, 20000);
        QVERIFY(m_v->carregador()->esperes().contains(6.0));
        m_s->servidor.setInterruptor(QStringLiteral("mapes.baixant"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(boto()->isEnabled(), 20000);
        QCOMPARE(boto()->text(), QStringLiteral("Actualitza"));
        const qsizetype n = peticions(QStringLiteral("api/pantalla/mapa")).size();
        QTest::qWait(400); // 20 s of the scaled clock
        QCOMPARE(peticions(QStringLiteral("api/pantalla/mapa")).size(), n);
    }

    // The mean change is coloured by the sign of what it shows: a mean that
    // shows as 0.0 is neither a rise nor a fall.
    void colorMitjana_data()
    {
        QTest::addColumn<QString>("mitjana");
        QTest::addColumn<int>("signe"); // of the colour: rise, fall, none
        QTest::newRow("just under zero") << QStringLiteral("-0.04") << 0;
        QTest::newRow("just over zero") << QStringLiteral("0.04") << 0;
        QTest::newRow("a fall") << QStringLiteral("-0.06") << -1;
        QTest::newRow("a rise") << QStringLiteral("0.26") << 1;
    }
    void colorMitjana()
    {
        QFETCH(QString, mitjana);
        QFETCH(int, signe);
        m_s->servidor.setInterruptor(QStringLiteral("mapes.mitjana"), mitjana);
        obre(MenaMapa::sp500);
        TextPintat *t = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((t = m_v->findChild<TextPintat *>(QStringLiteral("mitjana"))), 20000);
        const QColor esperat = signe > 0 ? Color::puja() : signe < 0 ? Color::baixa() : QColor();
        QCOMPARE(t->color(), esperat);
    }

    // The live changes come one period after the map shows, every `cada`
    // seconds but never under 5; a reply older than the record is not
    // applied.
    void canvis_data()
    {
        QTest::addColumn<QString>("cada");
        QTest::addColumn<double>("periode");
        QTest::addColumn<bool>("vells");
        QTest::newRow("cada 2 puja a 5") << QStringLiteral("2") << 5.0 << false;
        QTest::newRow("cada 8") << QStringLiteral("8") << 8.0 << false;
        QTest::newRow("resposta vella") << QStringLiteral("5") << 5.0 << true;
    }
    void canvis()
    {
        QFETCH(QString, cada);
        QFETCH(double, periode);
        QFETCH(bool, vells);
        m_s->servidor.setInterruptor(QStringLiteral("mapes.cada"), cada);
        if (vells)
            m_s->servidor.setInterruptor(QStringLiteral("mapes.canvisVells"), QStringLiteral("1"));
        obre(MenaMapa::sp500);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap(), 20000);
        // the period is taken from the first changes reply
        QTRY_COMPARE_WITH_TIMEOUT(m_v->periodeCanvis(), periode, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(peticions(QStringLiteral("mapa.json")).size() >= 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->fetchesCanvis() >= 2, 20000);
        QCoreApplication::processEvents();
        const QHash<QString, double> c = m_v->canvisVius();
        QCOMPARE(c.isEmpty(), vells);
        if (!vells)
            QCOMPARE(m_v->treemap()->canvis().size(), c.size());
    }

    // Live ticks from the stand-in's quote stream: the first price of a
    // ticker moves its box without a flash; a later price that moved
    // flashes its box the way it went, one that did not stays still; a
    // live-changes reply that comes after the ticks does not undo them.
    void tics_data()
    {
        QTest::addColumn<int>("rondes");
        QTest::addColumn<bool>("respostaDespres");
        QTest::newRow("primer tic, cap flaix") << 1 << false;
        QTest::newRow("segon tic, flaix segons el preu") << 2 << false;
        QTest::newRow("resposta de canvis després dels tics") << 1 << true;
    }
    void tics()
    {
        QFETCH(int, rondes);
        QFETCH(bool, respostaDespres);
        ConjuntFluxos fluxos;
        QVERIFY(fluxos.escolta());
        // Prices of a trading day, at a moment the test moves itself.
        double moment
            = double(QDateTime(QDate(2026, 12, 16), QTime(15, 0), QTimeZone::utc()).toSecsSinceEpoch());
        fluxos.yahoo().setRellotge([&moment] { return moment; });
        m_s->servidor.setInterruptor(QStringLiteral("mapes.cada"), QStringLiteral("5"));
        obre(MenaMapa::sp500, {1300, 900}, fluxos.config());
        QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!fluxos.yahoo().missatges().isEmpty(), 20000);
        const qsizetype n = m_v->carregador()->estat().valor()->directe.size();
        QVERIFY(n > 400);
        QHash<QString, double> abans;
        for (int ronda = 0; ronda < rondes; ++ronda) {
            abans.clear();
            for (auto it = m_v->directe().tics().begin(); it != m_v->directe().tics().end(); ++it)
                abans.insert(it.key(), it->preu);
            moment += 120;
            fluxos.yahoo().emet();
            QTRY_VERIFY_WITH_TIMEOUT(m_v->directe().tics().size() == n
                    && m_v->directe().tics().value(QStringLiteral("AAPL")).preu
                        == fluxos.yahoo().ultimPreu(QStringLiteral("AAPL")),
                20000);
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    for (auto it = m_v->directe().tics().begin(); it != m_v->directe().tics().end(); ++it)
                        if (it->preu != fluxos.yahoo().ultimPreu(it.key()))
                            return false;
                    return true;
                }(),
                20000);
            QCoreApplication::processEvents();
        }
        const QHash<QString, Tic> &tics = m_v->directe().tics();
        if (rondes == 1) {
            QVERIFY(m_v->flaixos().isEmpty());
        } else {
            int moguts = 0;
            for (auto it = tics.begin(); it != tics.end(); ++it) {
                const double vell = abans.value(it.key());
                const auto f = m_v->flaixos().constFind(it.key());
                if (it->preu == vell) {
                    QVERIFY2(f == m_v->flaixos().constEnd(), qPrintable(it.key()));
                } else {
                    ++moguts;
                    QVERIFY2(f != m_v->flaixos().constEnd(), qPrintable(it.key()));
                    QCOMPARE(f->puja, it->preu > vell);
                }
            }
            QVERIFY(moguts > n / 2);
        }
        if (respostaDespres) {
            const int fets = m_v->fetchesCanvis();
            QTRY_VERIFY_WITH_TIMEOUT(m_v->fetchesCanvis() >= fets + 2, 20000);
            QVERIFY(m_v->tsDades() > 0);
            // The reply says something else for most tickers: the ticks are
            // what the map shows.
            const QJsonObject files = QJsonDocument::fromJson(
                m_s->servidor
                    .respostaInterna(QStringLiteral("mapa.json"), QStringLiteral("demo@quorvel.local"))
                    .cos)
                                          .object()
                                          .value(QStringLiteral("rows"))
                                          .toObject();
            int diferents = 0;
            for (auto it = tics.begin(); it != tics.end(); ++it)
                diferents += std::abs(files.value(it.key()).toDouble() - it->canvi) > 0.01 ? 1 : 0;
            QVERIFY(diferents > n / 2);
        }
        const QHash<QString, double> &mostrats = m_v->treemap()->canvis();
        for (auto it = tics.begin(); it != tics.end(); ++it)
            QCOMPARE(mostrats.value(it.key()), it->canvi);
    }

    // The crypto map's area chips: the record's area decides which is on;
    // a tap reloads with the other area, kept for the next visit.
    void xipsArea()
    {
        obre(MenaMapa::cripto);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap(), 20000);
        auto xip = [this](const char *k) {
            return m_v->findChild<Xip *>(QStringLiteral("area-") + QLatin1String(k));
        };
        QVERIFY(xip("comprimida")->actiu());
        QVERIFY(!xip("real")->actiu());
        QVERIFY(m_v->treemap()->liniesPista(0).filter(QStringLiteral("Capitalització")).isEmpty());
        xip("real")->click();
        QTRY_VERIFY_WITH_TIMEOUT(xip("real") && xip("real")->actiu(), 20000);
        QCOMPARE(m_nav->criptoArea(), QStringLiteral("real"));
        // A refresh sent before the tap can reach the server after the
        // reload, so the reload is looked for among all the requests.
        const QList<PeticioRegistrada> ps = peticions(QStringLiteral("api/pantalla/cripto"));
        QVERIFY(std::any_of(ps.begin(), ps.end(), [](const PeticioRegistrada &p) {
            return QUrlQuery(p.consulta).queryItemValue(QStringLiteral("area")) == QStringLiteral("real");
        }));
        QVERIFY(!m_v->treemap()->liniesPista(0).filter(QStringLiteral("Capitalització")).isEmpty());
    }

    // A box opens the terminal on its symbol.
    void obreCaixa_data()
    {
        QTest::addColumn<bool>("cripto");
        QTest::addColumn<QString>("tiquer");
        QTest::addColumn<QString>("simbol");
        QTest::newRow("cripto") << true << QStringLiteral("BTC") << QStringLiteral("BINANCE:BTCUSDT");
        QTest::newRow("S&P 500") << false << QStringLiteral("AAPL") << QStringLiteral("AAPL");
    }
    void obreCaixa()
    {
        QFETCH(bool, cripto);
        QFETCH(QString, tiquer);
        obre(cripto ? MenaMapa::cripto : MenaMapa::sp500);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap(), 20000);
        const QPoint p = centreDe(tiquer);
        QVERIFY(!p.isNull());
        QTest::mouseClick(m_v->treemap(), Qt::LeftButton, {}, p);
        QTEST(m_nav->simbolDemanat().value_or(QString()), "simbol");
        QCOMPARE(m_nav->seleccio(), QStringLiteral("terminal"));
    }

    // A sector set by another screen limits the map; its chip takes the
    // filter off, and leaving the screen drops it.
    void sector()
    {
        m_nav->setMapaSector(QStringLiteral("Tecnologia"));
        obre(MenaMapa::sp500);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->findChild<Xip *>(QStringLiteral("sector")), 20000);
        QCOMPARE(QUrlQuery(peticions(QStringLiteral("api/pantalla/mapa")).last().consulta)
                     .queryItemValue(QStringLiteral("sector")),
            QStringLiteral("Tecnologia"));
        for (const Caixa &c : m_v->treemap()->caixes())
            if (c.tipus == QLatin1String("empresa"))
                QCOMPARE(c.sector.value_or(QString()), QStringLiteral("Tecnologia"));
        m_v->findChild<Xip *>(QStringLiteral("sector"))->click();
        QVERIFY(!m_nav->mapaSector());
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->findChild<Xip *>(QStringLiteral("sector")), 20000);
        QVERIFY(peticions(QStringLiteral("api/pantalla/mapa")).last().consulta.isEmpty());

        m_nav->setMapaSector(QStringLiteral("Energia"));
        m_v->hide();
        QVERIFY(!m_nav->mapaSector());
    }

    // A refresh that fails says why in red under the header and frees the
    // button; a refused one too; an expired session goes to the shell.
    void refrescFallit_data()
    {
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("missatge");
        QTest::addColumn<int>("caducades");
        QTest::newRow("error del servidor")
            << 500 << QByteArray(R"({"error":"Massa peticions"})") << QStringLiteral("Massa peticions") << 0;
        QTest::newRow("ok fals") << 200 << QByteArray(R"({"ok":false,"baixant":false})")
                                 << QStringLiteral("El servidor no ha pogut actualitzar el mapa.") << 0;
        QTest::newRow("sessió caducada") << 401 << QByteArray(R"({"error":"x"})") << QString() << 1;
    }
    void refrescFallit()
    {
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, missatge);
        // Real seconds: on the scaled clock the screen's own periodic reload
        // can fall inside the test on a loaded machine and be taken for one
        // the failed refresh caused.
        PantallaBaseNucli::setMsPerSegon(1000);
        obre(MenaMapa::sp500);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap() && boto()->isEnabled(), 20000);
        m_s->servidor.forcaEstat(QStringLiteral("api/mapa-refresca"), estat, cos);
        const qsizetype n = peticions(QStringLiteral("api/pantalla/mapa")).size();
        boto()->click();
        QVERIFY(!boto()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!m_v->ocupat(), 20000);
        QCOMPARE(m_v->error().value_or(QString()), missatge);
        QTEST(m_caducades, "caducades");
        QCOMPARE(peticions(QStringLiteral("api/pantalla/mapa")).size(), n);
        QVERIFY(boto()->isEnabled());
    }

    // A refresh that works reloads the record, which says the backend is
    // gathering again.
    void refresc()
    {
        obre(MenaMapa::cripto);
        QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap() && boto()->isEnabled(), 20000);
        boto()->click();
        QTRY_COMPARE_WITH_TIMEOUT(boto()->text(), QStringLiteral("Llegint…"), 20000);
        QVERIFY(!m_v->error());
        QCOMPARE(m_s->cossos(QStringLiteral("api/cripto-refresca")).size(), 1);
    }

    // The README's pictures: set QUORVEL_CAPTURES to a folder.
    void captures()
    {
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        PantallaBaseNucli::setMsPerSegon(1000);
        for (const bool clar : {true, false}) {
            const QString sufix = clar ? QStringLiteral("-clar") : QStringLiteral("-fosc");
            m_entorn->setTema(clar
                    ? TemaAplicada(ColorsBasics{QStringLiteral("#ffffff"), QStringLiteral("#e6e8ec"),
                        QStringLiteral("#2fbf71"), QStringLiteral("#e5484d"), std::nullopt})
                    : TemaAplicada::defecte());
            const auto desa = [&](const QString &nom) {
                QCoreApplication::processEvents();
                QVERIFY(m_v->grab().save(carpeta + QLatin1Char('/') + nom + sufix + QStringLiteral(".png")));
            };
            m_nav->setMapaSector(std::nullopt);
            obre(MenaMapa::sp500, {1400, 900});
            QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap(), 20000);
            desa(QStringLiteral("mapa-sp500"));
            const QPoint p = centreDe(QStringLiteral("AAPL"));
            // Sent directly: a pointer already at that place moves nowhere.
            QMouseEvent moviment(QEvent::MouseMove, p, m_v->treemap()->mapToGlobal(p), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_v->treemap(), &moviment);
            QVERIFY(m_v->treemap()->caixaSobrevolada() >= 0);
            desa(QStringLiteral("mapa-sp500-pista"));
            m_v.reset();
            m_nav->setMapaSector(QStringLiteral("Tecnologia"));
            obre(MenaMapa::sp500, {1400, 900});
            QTRY_VERIFY_WITH_TIMEOUT(m_v->findChild<Xip *>(QStringLiteral("sector")), 20000);
            desa(QStringLiteral("mapa-sector"));
            for (const char *area : {"comprimida", "real"}) {
                m_nav->setCriptoArea(QString::fromLatin1(area));
                obre(MenaMapa::cripto, {1400, 900});
                QTRY_VERIFY_WITH_TIMEOUT(m_v->treemap(), 20000);
                desa(QStringLiteral("mapa-cripto-") + QLatin1String(area));
            }
        }
    }
};

QTEST_MAIN(TestMapaView)
#include "tst_mapaview.moc"
