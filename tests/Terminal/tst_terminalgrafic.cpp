// The terminal's candle path: first load, preload passes, hole refills,
// stale generations, live prices with their throttles, and bar replay.
// History runs against a scripted backend (exact replies per end bound,
// injected failures) and against the in-process stand-in; time is a manual
// clock, so nothing here sleeps.

#include "Comu/EsperaTasca.h"

#include "Client/QuorvelAPI.h"
#include "Client/Xarxa.h"
#include "Directe/ClientDirecte.h"
#include "Directe/LivePriceClient.h"
#include "Fluxos/CamiPreus.h"
#include "Fonaments/Rellotge.h"
#include "Terminal/TerminalGrafic.h"
#include "ServidorLocal.h"

#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QUrlQuery>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr qint64 hora = 3600;
constexpr qint64 t0 = 1700000000 - 1700000000 % hora; // a whole hour

Candle vela(qint64 t, double preu = 100)
{
    return {t, preu, preu + 1, preu - 1, preu, 10};
}

// Hourly candles over [desDe, finsA), `pas` hours apart.
QList<Candle> veles(qint64 desDe, qint64 finsA, qint64 pas = 1, double preu = 100)
{
    QList<Candle> r;
    for (qint64 t = desDe; t < finsA; t += pas * hora)
        r << vela(t, preu);
    return r;
}

// A backend whose replies are written by the test, one rule per call.
struct BackendFals {
    // (end bound) → reply; throws to fail the call.
    std::function<ResultatVeles(std::optional<qint64>)> respon;
    // Runs just before a reply is handed back, as if the user acted meanwhile.
    std::function<void(std::optional<qint64>)> abans;
    QList<std::optional<qint64>> crides;

    TerminalGrafic::DemanaVeles funcio()
    {
        return [this](QString, QString, std::optional<qint64> fins) -> QCoro::Task<ResultatVeles> {
            crides << fins;
            // Replies come back on a later turn of the event loop, as over the network.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (abans)
                abans(fins);
            co_return respon(fins);
        };
    }
};

// A backend holding every hourly bar from `inici` to `fi`, 500 per reply.
std::function<ResultatVeles(std::optional<qint64>)> historia(qint64 inici, qint64 fi, qsizetype pagina = 500)
{
    return [=](std::optional<qint64> fins) {
        const qint64 limit = fins.value_or(fi + 1);
        ResultatVeles r;
        const qint64 darrera = std::min(fi, (limit - 1) - ((limit - 1) % hora));
        const qint64 primera = std::max(inici, darrera - (pagina - 1) * hora);
        r.veles = veles(primera, darrera + 1);
        r.potEnrere = primera > inici;
        r.font = QStringLiteral("prova");
        return r;
    };
}

bool ascendentUnica(const QList<Candle> &c)
{
    for (qsizetype i = 1; i < c.size(); ++i)
        if (c[i].time <= c[i - 1].time)
            return false;
    return true;
}

} // namespace

class TestTerminalGrafic : public QObject {
    Q_OBJECT

    std::unique_ptr<TerminalGrafic> m_t;
    BackendFals m_b;
    RellotgeManual m_rellotge{qint64(t0 + 10) * 1000};

    // A terminal on "X" hourly, its first load done with the backend's reply.
    void carrega(const QString &marc = QStringLiteral("1h"))
    {
        m_t->selecciona(QStringLiteral("X"), marc);
        QVERIFY(espera(m_t->carregaCandles(QStringLiteral("X"), marc, m_t->generacioGrafic())).valor.value());
    }
    void precarrega()
    {
        m_t->precarregaHistoriaEnSegonPla(m_t->simbol(), m_t->marc(), m_t->generacioGrafic());
        QTRY_VERIFY(!m_t->carregantMesHistoria());
    }

private Q_SLOTS:
    void init()
    {
        m_b = {};
        m_t = std::make_unique<TerminalGrafic>();
        m_t->setDemanaVeles(m_b.funcio());
        m_t->setRellotge(&m_rellotge);
    }

    // --- History ---

    void finalsDePassada()
    {
        QCOMPARE(TerminalGrafic::finalsDePassada(1700000000, 3600, 500, 5),
            (QList<double>{1700000000, 1698200000, 1696400000, 1694600000, 1692800000}));
    }

    void passadesAprenenLaMidaDeTanda()
    {
        // The backend returns 300 bars per reply: the second pass is spaced by 300.
        m_b.respon = historia(t0 - 5000 * hora, t0, 300);
        carrega();
        m_t->setLimitPrecarrega(2601);
        precarrega();
        // First pass spaced by 500: four 200-bar holes refilled once each; the
        // second pass spaced by 300 leaves no hole.
        QCOMPARE(m_b.crides.size(), 1 + 5 + 4 + 5);
        const qint64 primer = t0 - 299 * hora;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_b.crides[1 + i], std::optional<qint64>(primer - i * 500 * hora));
        const qint64 segon = primer - 4 * 500 * hora - 300 * hora;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_b.crides[10 + i], std::optional<qint64>(segon - i * 300 * hora));
        QCOMPARE(m_t->candles().size(), 300 + 2300 + 1500);
        QCOMPARE(m_t->espelmesPerTanda(), qsizetype(300));
        QVERIFY(ascendentUnica(m_t->candles()));
    }

    void precarregaFinsAlPrincipi()
    {
        // Adjacent 500-bar batches, holes refilled, up to the backend's start.
        m_b.respon = historia(t0 - 3999 * hora, t0);
        carrega();
        precarrega();
        QCOMPARE(m_t->candles().size(), 4000);
        QCOMPARE(m_t->candles().first().time, t0 - 3999 * hora);
        QVERIFY(ascendentUnica(m_t->candles()));
        QVERIFY(!m_t->potEnrere());
        // Nothing older exists: the on-demand batch asks nothing.
        const auto n = m_b.crides.size();
        m_t->demanaMesHistoria(m_t->candles().first().time);
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        QCOMPARE(m_b.crides.size(), n);
    }

    // The canvas asks for one batch as soon as the fresh candles reach it,
    // inside the first load or just after it: the preload the load sequence
    // then asks for still runs, once that batch is over, up to the start.
    void precarregaDespresDeLaDemanda_data()
    {
        QTest::addColumn<bool>("dinsDeLaCarrega");
        QTest::newRow("dins de la càrrega") << true;
        QTest::newRow("abans de la precàrrega") << false;
    }
    void precarregaDespresDeLaDemanda()
    {
        QFETCH(bool, dinsDeLaCarrega);
        m_b.respon = historia(t0 - 3999 * hora, t0);
        std::optional<QMetaObject::Connection> canvas;
        if (dinsDeLaCarrega)
            canvas = connect(m_t.get(), &TerminalGrafic::candlesCanviades, this, [this] {
                if (!m_t->candles().isEmpty())
                    m_t->demanaMesHistoria(m_t->candles().first().time);
            });
        carrega();
        if (canvas)
            disconnect(*canvas);
        if (!dinsDeLaCarrega)
            m_t->demanaMesHistoria(m_t->candles().first().time);
        QVERIFY(m_t->carregantMesHistoria());
        precarrega();
        QCOMPARE(m_t->candles().size(), 4000);
        QVERIFY(!m_t->potEnrere());
        QVERIFY(ascendentUnica(m_t->candles()));
    }

    void precarregaLimitadaIDespresALaDemanda()
    {
        m_b.respon = historia(t0 - 100000 * hora, t0);
        carrega();
        m_t->setLimitPrecarrega(3000);
        precarrega();
        // One pass of 2,500 bars reaches the bound and the preload ends.
        QCOMPARE(m_t->candles().size(), 3000);
        QVERIFY(m_t->potEnrere());
        m_t->demanaMesHistoria(0);
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        QCOMPARE(m_t->candles().size(), 3500);
        QVERIFY(ascendentUnica(m_t->candles()));
    }

    void tandaFallada()
    {
        const auto base = historia(t0 - 10000 * hora, t0);
        m_b.respon = base;
        carrega();
        const auto abans = m_t->candles();
        const qint64 dolent = t0 - 499 * hora - 2 * 500 * hora;
        m_b.respon = [&](std::optional<qint64> fins) {
            if (fins == dolent)
                throw std::runtime_error("caiguda");
            return base(fins);
        };
        QSignalSpy canvis(m_t.get(), &TerminalGrafic::candlesCanviades);
        precarrega();
        QCOMPARE(m_t->candles(), abans);
        QCOMPARE(canvis.count(), 0);
        QVERIFY(!m_t->carregantMesHistoria());
    }

    void fusio_data()
    {
        QTest::addColumn<QList<QList<Candle>>>("llistes");
        QTest::addColumn<QList<Candle>>("esperat");
        const qint64 b = t0 - 10 * hora;
        QTest::newRow("encavalcades: guanya la més nova")
            << QList<QList<Candle>>{{vela(b - 3 * hora, 7), vela(b - 2 * hora, 7)},
                   {vela(b - 4 * hora, 1), vela(b - 3 * hora, 1), vela(b - 2 * hora, 1)}}
            << QList<Candle>{vela(b - 4 * hora, 1), vela(b - 3 * hora, 7), vela(b - 2 * hora, 7)};
        QTest::newRow("res a partir del més antic que tenim")
            << QList<QList<Candle>>{{vela(b - hora), vela(b), vela(b + hora)}}
            << QList<Candle>{vela(b - hora)};
        QTest::newRow("repetides dins una llista i desordenades")
            << QList<QList<Candle>>{{vela(b - hora, 2), vela(b - 3 * hora), vela(b - hora, 5)}}
            << QList<Candle>{vela(b - 3 * hora), vela(b - hora, 2)};
        QTest::newRow("buides") << QList<QList<Candle>>{{}, {}} << QList<Candle>{};
    }
    void fusio()
    {
        QFETCH(QList<QList<Candle>>, llistes);
        QFETCH(QList<Candle>, esperat);
        QCOMPARE(TerminalGrafic::fusiona(llistes, t0 - 10 * hora), esperat);
    }

    void respostaAmbVelesJaTingudes()
    {
        // The backend includes the bound's own bar and newer ones: nothing is doubled.
        m_b.respon = historia(t0 - 1000 * hora, t0);
        carrega();
        m_b.respon = [](std::optional<qint64> fins) {
            ResultatVeles r;
            r.veles = veles(*fins - 3 * hora, *fins + 3 * hora);
            r.potEnrere = true;
            return r;
        };
        QVERIFY(espera(m_t->fesUnaTandaDeMesHistoria(QStringLiteral("X"), QStringLiteral("1h"), m_t->generacioGrafic()))
                    .valor.value());
        QCOMPARE(m_t->candles().size(), 503);
        QVERIFY(ascendentUnica(m_t->candles()));
    }

    void forats_data()
    {
        QTest::addColumn<qint64>("forat"); // seconds between the two batches' ends
        QTest::addColumn<int>("demandes");
        QTest::newRow("1,5 barres: res") << qint64(hora * 3 / 2) << 0;
        QTest::newRow("1,5 barres i un segon: s'omple") << qint64(hora * 3 / 2 + 1) << 1;
    }
    void forats()
    {
        QFETCH(qint64, forat);
        QFETCH(int, demandes);
        m_b.respon = [](std::optional<qint64> fins) {
            ResultatVeles r;
            r.veles = {vela(*fins - hora)};
            return r;
        };
        m_t->selecciona(QStringLiteral("X"), QStringLiteral("1h"));
        const qint64 a = t0 - 100 * hora;
        const QList<QList<Candle>> llistes{{vela(a), vela(a + hora)}, {vela(a - forat - hora), vela(a - forat)}};
        const auto r = espera(m_t->omplintForats(llistes, QStringLiteral("X"), QStringLiteral("1h"), m_t->generacioGrafic()));
        QCOMPARE(m_b.crides.size(), demandes);
        QCOMPARE(r.valor.value()->first().size(), 2 + demandes);
    }

    void foratAmbTopall()
    {
        // The backend gives back one bar per refill of a hole of 100 bars.
        m_b.respon = [](std::optional<qint64> fins) {
            ResultatVeles r;
            r.veles = {vela(*fins - hora)};
            return r;
        };
        m_t->selecciona(QStringLiteral("X"), QStringLiteral("1h"));
        const qint64 a = t0 - 100 * hora;
        const qint64 b = a - 100 * hora;
        const qint64 c = b - 300 * hora;
        const QList<QList<Candle>> llistes{{vela(a)}, {vela(b)}, {vela(c - 50 * hora), vela(c)}};
        const auto r = espera(m_t->omplintForats(llistes, QStringLiteral("X"), QStringLiteral("1h"), m_t->generacioGrafic()));
        // 20 refills of the first hole, then the next pair is examined too.
        QCOMPARE(m_b.crides.size(), 40);
        QCOMPARE(r.valor.value()->at(0).size(), 21);
        QCOMPARE(r.valor.value()->at(1).size(), 21);
        // A refill that fails or brings nothing inside the hole gives up that hole only.
        m_b.crides.clear();
        m_b.respon = [](std::optional<qint64> fins) -> ResultatVeles {
            if (*fins == t0 - 100 * hora)
                throw std::runtime_error("caiguda");
            return {{vela(*fins + hora)}, true, {}};
        };
        const auto r2 = espera(m_t->omplintForats(llistes, QStringLiteral("X"), QStringLiteral("1h"), m_t->generacioGrafic()));
        QCOMPARE(m_b.crides.size(), 2);
        QCOMPARE(*r2.valor.value(), llistes);
    }

    void generacioCaducada_data()
    {
        QTest::addColumn<QString>("quan");
        QTest::newRow("primera càrrega") << QStringLiteral("primera");
        QTest::newRow("una tanda de la passada") << QStringLiteral("tanda");
        QTest::newRow("un forat") << QStringLiteral("forat");
        QTest::newRow("tanda a la demanda") << QStringLiteral("demanda");
        QTest::newRow("replay durant la passada") << QStringLiteral("replay");
    }
    void generacioCaducada()
    {
        QFETCH(QString, quan);
        // Batches with one-bar holes between them, so every pass refills.
        const auto base = [](std::optional<qint64> fins) {
            const qint64 limit = fins.value_or(t0 + 1) - 1;
            const qint64 fi = limit - limit % hora;
            return ResultatVeles{veles(fi - 498 * hora, fi + 1), true, {}};
        };
        m_b.respon = base;
        if (quan != QLatin1String("primera"))
            carrega();
        const QList<Candle> abans = m_t->candles();
        const qint64 g = m_t->generacioGrafic();
        bool fet = false;
        m_b.abans = [&](std::optional<qint64> fins) {
            const bool toca = quan == QLatin1String("primera") || (quan == QLatin1String("demanda") && fins)
                || (quan == QLatin1String("tanda") && fins) || (quan == QLatin1String("replay") && fins)
                || (quan == QLatin1String("forat") && fins && m_b.crides.size() > 6);
            if (!toca || fet)
                return;
            fet = true;
            if (quan == QLatin1String("replay"))
                m_t->alternaReplay();
            else
                m_t->selecciona(QStringLiteral("Y"), QStringLiteral("1h"));
        };
        if (quan == QLatin1String("primera")) {
            m_t->selecciona(QStringLiteral("X"), QStringLiteral("1h"));
            QVERIFY(!espera(m_t->carregaCandles(QStringLiteral("X"), QStringLiteral("1h"), m_t->generacioGrafic()))
                         .valor.value());
            QVERIFY(m_t->candles().isEmpty());
            QVERIFY(!m_t->error());
            return;
        }
        if (quan == QLatin1String("demanda"))
            m_t->demanaMesHistoria(0);
        else
            m_t->precarregaHistoriaEnSegonPla(QStringLiteral("X"), QStringLiteral("1h"), g);
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        QVERIFY(fet);
        if (quan == QLatin1String("replay")) {
            QCOMPARE(m_t->replay()->totes, abans);
            QCOMPARE(m_t->candles(), abans);
        } else {
            QVERIFY(m_t->candles().isEmpty());
        }
    }

    void primeraCarregaFallada()
    {
        m_b.respon = historia(t0 - 1000 * hora, t0);
        carrega();
        const auto abans = m_t->candles();
        m_b.respon = [](std::optional<qint64>) -> ResultatVeles { throw APIError::server(QStringLiteral("Símbol desconegut")); };
        QVERIFY(!espera(m_t->carregaCandles(QStringLiteral("X"), QStringLiteral("1h"), m_t->generacioGrafic())).valor.value());
        QCOMPARE(m_t->candles(), abans);
        QCOMPARE(m_t->error(), std::optional<QString>(QStringLiteral("Símbol desconegut")));
        // A first reply saying no older history: no pass, no on-demand batch.
        m_b.respon = [](std::optional<qint64>) { return ResultatVeles{veles(t0 - 10 * hora, t0), false, {}}; };
        carrega();
        m_b.crides.clear();
        precarrega();
        m_t->demanaMesHistoria(0);
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        QVERIFY(m_b.crides.isEmpty());
    }

    void contraElServidorLocal()
    {
        ServidorLocal servidor;
        QVERIFY(servidor.inicia());
        QNetworkAccessManager nam;
        QNetworkRequest req = Xarxa::peticio(Xarxa::ambCami(servidor.adreca(), QStringLiteral("login")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        const QByteArray form = "correu=" + QUrl::toPercentEncoding(ServidorLocal::correuDemo())
            + "&password=" + QUrl::toPercentEncoding(ServidorLocal::contrasenyaDemo());
        QVERIFY(espera(Xarxa::envia(&nam, req, "POST", form)).ok());
        QuorvelAPI api(servidor.adreca(), &nam);
        m_t->setDemanaVeles({});
        m_t->setAPI(&api);
        m_t->setLimitPrecarrega(2000);
        const QString s = QStringLiteral("BINANCE:BTCUSDT");
        m_t->selecciona(s, QStringLiteral("1h"));
        QVERIFY(espera(m_t->carregaCandles(s, QStringLiteral("1h"), m_t->generacioGrafic())).valor.value());
        QCOMPARE(m_t->candles().size(), 500);
        QVERIFY(m_t->potEnrere());
        // A failed batch: the pass merges nothing.
        servidor.buidaRegistre();
        servidor.forcaEstat(QStringLiteral("api/veles"), 500, "{}", "application/json", 1);
        m_t->precarregaHistoriaEnSegonPla(s, QStringLiteral("1h"), m_t->generacioGrafic());
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        QCOMPARE(m_t->candles().size(), 500);
        servidor.treuFalles();
        // A whole pass: five requests, ends spaced by 500 bars from the oldest held.
        servidor.buidaRegistre();
        const qint64 primer = m_t->candles().first().time;
        m_t->precarregaHistoriaEnSegonPla(s, QStringLiteral("1h"), m_t->generacioGrafic());
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        QList<qint64> finals;
        for (const auto &p : servidor.registre())
            if (p.cami.endsWith(QLatin1String("api/veles")))
                finals << QUrlQuery(p.consulta).queryItemValue(QStringLiteral("fins")).toLongLong();
        std::sort(finals.begin(), finals.end(), std::greater<>());
        QCOMPARE(finals, (QList<qint64>{primer, primer - 500 * hora, primer - 1000 * hora, primer - 1500 * hora,
                             primer - 2000 * hora}));
        QCOMPARE(m_t->candles().size(), 3000);
        QVERIFY(ascendentUnica(m_t->candles()));
    }

    // --- Live prices ---

    void ticsIDesat()
    {
        // Changing prices every 0.2 s: the live candle follows each, the list
        // is written at the first one and then only a second later.
        m_b.respon = historia(t0 - 100 * hora, t0);
        carrega();
        QSignalSpy llista(m_t.get(), &TerminalGrafic::candlesCanviades);
        QSignalSpy viva(m_t.get(), &TerminalGrafic::vivaCanviada);
        for (int i = 0; i < 5; ++i) {
            m_t->actualitzaUltimaEspelma(101 + i);
            QCOMPARE(m_t->espelmaViva()->close, 101.0 + i);
            m_rellotge.avanca(200);
        }
        QCOMPARE(viva.count(), 5);
        QCOMPARE(llista.count(), 2); // the first price and one second after it
        QCOMPARE(m_t->candles().last().close, 105.0);
        // An unchanged price does nothing, not even the tick time.
        const qint64 tic = m_t->darrerTic();
        m_rellotge.avanca(500);
        m_t->actualitzaUltimaEspelma(105);
        QCOMPARE(m_t->darrerTic(), tic);
    }

    void ticProper()
    {
        // Two prices 50 ms apart: the second one's low is kept, published 100 ms after the first.
        m_b.respon = historia(t0 - 100 * hora, t0);
        carrega();
        m_t->actualitzaUltimaEspelma(100.5);
        m_rellotge.avanca(50);
        m_t->actualitzaUltimaEspelma(90);
        QCOMPARE(m_t->espelmaViva()->close, 100.5);
        m_rellotge.avanca(50);
        QCOMPARE(m_t->espelmaViva()->low, 90.0);
        QCOMPARE(m_t->espelmaViva()->close, 90.0);
        m_rellotge.avanca(1000);
        QCOMPARE(m_t->candles().last().low, 90.0);
    }

    void ticsDescartats_data()
    {
        QTest::addColumn<double>("preu");
        QTest::addColumn<bool>("replay");
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negatiu") << -3.0 << false;
        QTest::newRow("infinit") << qInf() << false;
        QTest::newRow("nan") << qQNaN() << false;
        QTest::newRow("durant el replay") << 120.0 << true;
    }
    void ticsDescartats()
    {
        QFETCH(double, preu);
        QFETCH(bool, replay);
        m_b.respon = historia(t0 - 100 * hora, t0);
        carrega();
        if (replay)
            m_t->alternaReplay();
        const auto abans = m_t->candles();
        m_t->actualitzaUltimaEspelma(preu);
        m_rellotge.avanca(2000);
        QCOMPARE(m_t->candles(), abans);
        QVERIFY(!m_t->espelmaViva());
    }

    void barraNovaAlLimit_data()
    {
        QTest::addColumn<QString>("marc");
        QTest::addColumn<bool>("nova");
        QTest::newRow("1m") << QStringLiteral("1m") << true;
        QTest::newRow("1W") << QStringLiteral("1W") << false;
    }
    void barraNovaAlLimit()
    {
        QFETCH(QString, marc);
        QFETCH(bool, nova);
        const qint64 darrera = m_rellotge.araMs() / 1000 - 65;
        m_b.respon = [&](std::optional<qint64>) {
            return ResultatVeles{{vela(darrera - 60), vela(darrera, 100)}, true, {}};
        };
        carrega(marc);
        m_t->actualitzaUltimaEspelma(108); // gathers into the current bar... or a new one
        if (!nova) {
            QCOMPARE(m_t->candles().size(), 2);
            QCOMPARE(m_t->candles().last().high, 108.0);
            return;
        }
        QCOMPARE(m_t->candles().size(), 3);
        QCOMPARE(m_t->candles().last(), (Candle{darrera + 60, 100, 108, 100, 108, 0}));
        QCOMPARE(m_t->espelmaViva(), std::optional<Candle>(m_t->candles().last()));
    }

    void barraQueTancaGuardaElQueHaAplegat()
    {
        const qint64 darrera = m_rellotge.araMs() / 1000 - 30;
        m_b.respon = [&](std::optional<qint64>) { return ResultatVeles{{vela(darrera - 60), vela(darrera)}, true, {}}; };
        carrega(QStringLiteral("1m"));
        m_t->actualitzaUltimaEspelma(130); // written at once
        m_rellotge.avanca(10);
        m_t->actualitzaUltimaEspelma(70); // inside the one-second pause
        m_rellotge.avanca(40 * 1000 - 10);
        m_t->actualitzaUltimaEspelma(100.5); // 40 s later: a new bar
        QCOMPARE(m_t->candles().size(), 3);
        const Candle cerrada = m_t->candles()[1];
        QCOMPARE(cerrada.high, 130.0);
        QCOMPARE(cerrada.low, 70.0);
        QCOMPARE(cerrada.close, 70.0);
        QCOMPARE(m_t->candles().last().open, 70.0);
    }

    void allau()
    {
        // The stream simulator's own price path at 1,000 prices a second for five seconds.
        const qint64 darrera = m_rellotge.araMs() / 1000 - 10;
        m_b.respon = [&](std::optional<qint64>) { return ResultatVeles{{vela(darrera - 86400), vela(darrera)}, true, {}}; };
        carrega(QStringLiteral("1D"));
        QList<qint64> publicacions, escriptures;
        connect(m_t.get(), &TerminalGrafic::vivaCanviada, this, [&] { publicacions << m_rellotge.araMs(); });
        connect(m_t.get(), &TerminalGrafic::candlesCanviades, this, [&] { escriptures << m_rellotge.araMs(); });
        const qint64 inici = m_rellotge.araMs();
        double alt = vela(darrera).high, baix = vela(darrera).low, darrer = 0;
        for (int i = 0; i < 5000; ++i) {
            const double p = CamiPreus::preu(QStringLiteral("BINANCE:BTCUSDT"), (inici + i) / 1000.0) / 500;
            alt = std::max(alt, p);
            baix = std::min(baix, p);
            darrer = p;
            m_t->actualitzaUltimaEspelma(p);
            m_rellotge.avanca(1);
        }
        m_rellotge.avanca(1000); // the last throttled values follow on their timers
        for (qsizetype i = 1; i < publicacions.size(); ++i)
            QVERIFY(publicacions[i] - publicacions[i - 1] >= 100);
        for (qsizetype i = 1; i < escriptures.size(); ++i)
            QVERIFY(escriptures[i] - escriptures[i - 1] >= 1000);
        QVERIFY(publicacions.size() >= 45);
        QVERIFY(escriptures.size() >= 5);
        QCOMPARE(m_t->candles().last().high, alt);
        QCOMPARE(m_t->candles().last().low, baix);
        QCOMPARE(m_t->candles().last().close, darrer);
        QCOMPARE(m_t->espelmaViva(), std::optional<Candle>(m_t->candles().last()));
    }

    void fontsEnDirecte()
    {
        // The exchange client: prices of the symbol shown only, and its state.
        LivePriceClient exchange;
        ConfigDirecte c;
        c.yahoo = QUrl(QStringLiteral("ws://127.0.0.1:1")); // nothing listens: no outside traffic
        ClientDirecte accions(c);
        m_t->setClients(&exchange, &accions);
        m_b.respon = historia(t0 - 100 * hora, t0);
        m_t->selecciona(QStringLiteral("BINANCE:BTCUSDT"), QStringLiteral("1h"));
        QVERIFY(espera(m_t->carregaCandles(m_t->simbol(), m_t->marc(), m_t->generacioGrafic())).valor.value());
        m_t->connectaEnDirecte(m_t->simbol());
        QVERIFY(!accions.onTic); // the stock stream is not used for an exchange symbol
        exchange.onStateChange(LivePriceClient::State::connected);
        QVERIFY(m_t->enDirecte());
        exchange.onPrice(111);
        QCOMPARE(m_t->candles().last().close, 111.0);
        const auto preuVell = exchange.onPrice;
        m_t->selecciona(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1h"));
        QVERIFY(!m_t->enDirecte());
        QVERIFY(espera(m_t->carregaCandles(m_t->simbol(), m_t->marc(), m_t->generacioGrafic())).valor.value());
        preuVell(150); // a late price of the previous symbol
        QCOMPARE(m_t->candles().last().close, 100.0);

        // The stock stream, with its out-of-hours quote poll.
        std::optional<ForaHoresRemota> quota = ForaHoresRemota{QStringLiteral("post"), 99, 1, 0};
        int consultes = 0;
        m_t->setDemanaForaHores([&](QString) -> QCoro::Task<std::optional<ForaHoresRemota>> {
            ++consultes;
            co_return quota;
        });
        m_t->setActiva(true);
        QTRY_COMPARE(consultes, 1);
        QCOMPARE(m_t->foraHores(), (std::optional<TerminalGrafic::ForaHores>({99, SessioTic::post})));
        const QString s = m_t->simbol();
        accions.onTic({s, 98, 0, SessioTic::pre});
        QCOMPARE(m_t->foraHores(), (std::optional<TerminalGrafic::ForaHores>({98, SessioTic::pre})));
        QCOMPARE(m_t->candles().last().close, 100.0);
        accions.onTic({QStringLiteral("NASDAQ:MSFT"), 300, 0, SessioTic::regular}); // another symbol
        accions.onTic({s, 101, 0, SessioTic::regular});
        QVERIFY(!m_t->foraHores());
        QCOMPARE(m_t->candles().last().close, 101.0);
        // The next poll comes within a minute of the stream's tick: not applied.
        m_rellotge.avanca(TerminalGrafic::pausaForaHoresMs);
        QTRY_COMPARE(consultes, 2);
        QVERIFY(!m_t->foraHores());
        // A minute later with no stream tick: a reply with no quote clears, one with a quote sets.
        m_rellotge.avanca(TerminalGrafic::pausaForaHoresMs);
        QTRY_COMPARE(consultes, 3);
        QCOMPARE(m_t->foraHores(), (std::optional<TerminalGrafic::ForaHores>({99, SessioTic::post})));
        quota.reset();
        m_rellotge.avanca(TerminalGrafic::pausaForaHoresMs);
        QTRY_COMPARE(consultes, 4);
        QVERIFY(!m_t->foraHores());
        // Hidden: the poll stops.
        m_t->setActiva(false);
        m_rellotge.avanca(5 * TerminalGrafic::pausaForaHoresMs);
        QTest::qWait(10);
        QCOMPARE(consultes, 4);
    }

    // With the stock stream reporting its market closed, a tick it still
    // marks regular adds no bar and leaves the out-of-hours quote shown;
    // once the market trades again, regular ticks move the last bar.
    void ticsForaDeLaSessio()
    {
        LivePriceClient exchange;
        ConfigDirecte c;
        c.yahoo = QUrl(QStringLiteral("ws://127.0.0.1:1")); // nothing listens: no outside traffic
        ClientDirecte accions(c);
        m_t->setClients(&exchange, &accions);
        m_b.respon = historia(t0 - 100 * hora, t0);
        m_t->selecciona(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1h"));
        QVERIFY(
            espera(m_t->carregaCandles(m_t->simbol(), m_t->marc(), m_t->generacioGrafic())).valor.value());
        int consultes = 0;
        m_t->setDemanaForaHores([&](QString) -> QCoro::Task<std::optional<ForaHoresRemota>> {
            ++consultes;
            co_return ForaHoresRemota{QStringLiteral("post"), 99, 1, 0};
        });
        m_t->connectaEnDirecte(m_t->simbol());
        m_t->setActiva(true);
        QTRY_VERIFY(consultes >= 1);
        const TerminalGrafic::ForaHores quota{99, SessioTic::post};
        QCOMPARE(m_t->foraHores(), std::optional(quota));
        const qsizetype barres = m_t->candles().size();
        accions.onEstat(EstatDirecte::tancat(QStringLiteral("dl. 15:30")));
        accions.onTic({m_t->simbol(), 150, 0, SessioTic::regular});
        QCOMPARE(m_t->candles().size(), barres);
        QCOMPARE(m_t->candles().last().close, 100.0);
        QCOMPARE(m_t->foraHores(), std::optional(quota));
        // The poll is not held back by that tick.
        const int abans = consultes;
        m_rellotge.avanca(TerminalGrafic::pausaForaHoresMs);
        QTRY_VERIFY(consultes > abans);
        QCOMPARE(m_t->foraHores(), std::optional(quota));
        accions.onEstat(EstatDirecte::enDirecte(1));
        accions.onTic({m_t->simbol(), 101, 0, SessioTic::regular});
        QCOMPARE(m_t->candles().last().close, 101.0);
        QVERIFY(!m_t->foraHores());
        m_t->setActiva(false);
    }

    void liniaEstat_data()
    {
        QTest::addColumn<std::optional<Candle>>("cursor");
        QTest::addColumn<std::optional<Candle>>("ultima");
        QTest::addColumn<std::optional<Candle>>("esperat");
        const Candle viva{t0, 100, 120, 90, 115, 5};
        const Candle copia{t0, 100, 101, 99, 100, 1}; // the cursor's stale copy of the live bar
        const Candle altra = vela(t0 - hora);
        QTest::newRow("sense cursor") << std::optional<Candle>() << std::optional(viva) << std::optional(viva);
        QTest::newRow("cursor a la barra viva") << std::optional(copia) << std::optional(viva) << std::optional(viva);
        QTest::newRow("cursor a una altra barra") << std::optional(altra) << std::optional(viva) << std::optional(altra);
        QTest::newRow("sense veles") << std::optional(altra) << std::optional<Candle>() << std::optional(altra);
    }
    void liniaEstat()
    {
        QFETCH(std::optional<Candle>, cursor);
        QFETCH(std::optional<Candle>, ultima);
        QFETCH(std::optional<Candle>, esperat);
        QCOMPARE(velaLiniaEstat(cursor, ultima), esperat);
    }

    // --- Bar replay ---

    void velocitatsDelReplay_data()
    {
        QTest::addColumn<int>("vel");
        QTest::addColumn<qint64>("pas");
        QTest::newRow("0 va a 1 per segon") << 0 << qint64(1000);
        QTest::newRow("negatiu") << -2 << qint64(1000);
        QTest::newRow("4") << 4 << qint64(250);
    }
    void velocitatsDelReplay()
    {
        QFETCH(int, vel);
        QFETCH(qint64, pas);
        m_b.respon = historia(t0 - 99 * hora, t0);
        carrega();
        m_t->alternaReplay();
        m_t->jugaReplay(); // choosing: nothing
        QVERIFY(!m_t->jugant());
        m_t->triaInici(t0 - 10 * hora + 1000);
        QCOMPARE(m_t->candles().last().time, t0 - 10 * hora);
        m_t->setVelReplay(vel);
        m_t->jugaReplay();
        QVERIFY(m_t->jugant());
        m_rellotge.avanca(pas - 1);
        QCOMPARE(m_t->candles().size(), 90);
        m_rellotge.avanca(1);
        QCOMPARE(m_t->candles().size(), 91);
        m_rellotge.avanca(pas * 3);
        QCOMPARE(m_t->candles().size(), 94);
        // Step while playing: paused, then exactly one bar.
        m_t->onPas();
        QVERIFY(!m_t->jugant());
        QCOMPARE(m_t->candles().size(), 95);
        m_rellotge.avanca(pas * 10);
        QCOMPARE(m_t->candles().size(), 95);
        // Played to the end, the loop stops by itself.
        m_t->jugaReplay();
        m_rellotge.avanca(pas * 10);
        QCOMPARE(m_t->candles().size(), 100);
        QVERIFY(!m_t->jugant());
    }

    void operacioDelReplay_data()
    {
        QTest::addColumn<QString>("import");
        QTest::addColumn<double>("quantitat");
        QTest::newRow("coma decimal") << QStringLiteral("2,5") << 2.5 / 100;
        QTest::newRow("punt") << QStringLiteral("250") << 2.5;
        QTest::newRow("lletres") << QStringLiteral("abc") << 0.0;
        QTest::newRow("buit") << QString() << 0.0;
        QTest::newRow("negatiu") << QStringLiteral("-5") << 0.0;
    }
    void operacioDelReplay()
    {
        QFETCH(QString, import);
        QFETCH(double, quantitat);
        m_b.respon = historia(t0 - 99 * hora, t0);
        carrega();
        m_t->alternaReplay();
        m_t->triaInici(t0 - 50 * hora);
        m_t->setImportReplay(import);
        m_t->operaReplay(ReplayBarres::Costat::compra);
        QCOMPARE(m_t->replay()->pos, quantitat);
        m_t->pasReplay();
        m_t->operaReplay(std::nullopt);
        QCOMPARE(m_t->replay()->pos, 0.0);
    }

    void sortirDelReplay()
    {
        m_b.respon = historia(t0 - 99 * hora, t0);
        carrega();
        const auto totes = m_t->candles();
        m_t->alternaReplay();
        m_t->triaInici(t0 - 50 * hora);
        // Meanwhile two newer bars formed on the backend; the update request fails first.
        m_b.respon = [](std::optional<qint64>) -> ResultatVeles { throw std::runtime_error("caiguda"); };
        m_t->surtDelReplay();
        QCOMPARE(m_t->candles(), totes);
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        m_t->alternaReplay();
        m_t->triaInici(t0 - 50 * hora);
        m_b.respon = [](std::optional<qint64> fins) {
            return ResultatVeles{veles(t0 - 10 * hora, t0 + 2 * hora + 1), !fins.has_value(), {}};
        };
        m_t->surtDelReplay();
        QCOMPARE(m_t->candles(), totes); // restored at once
        QTRY_COMPARE(m_t->candles().size(), 102);
        QCOMPARE(m_t->candles().last().time, t0 + 2 * hora);
        QVERIFY(ascendentUnica(m_t->candles()));
        // Leaving and starting again before the reply: dropped, no preload.
        QTRY_VERIFY(!m_t->carregantMesHistoria());
        m_t->alternaReplay();
        m_t->triaInici(t0 - 50 * hora);
        m_b.crides.clear();
        m_b.abans = [this](std::optional<qint64>) {
            m_t->alternaReplay();
        };
        m_t->surtDelReplay();
        QTRY_VERIFY(m_t->replay().has_value());
        QCOMPARE(m_b.crides.size(), 1);
        QVERIFY(!m_t->carregantMesHistoria());
    }
};

QTEST_GUILESS_MAIN(TestTerminalGrafic)
#include "tst_terminalgrafic.moc"
