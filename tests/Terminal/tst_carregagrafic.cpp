// The terminal's load model against the in-process stand-in: the order of
// the start-up and load sequence, superseded loads dropped, drawings kept to
// their symbol and retried when their load fails, the start-up retries on
// a hand-moved clock, and the position levels kept across a failed refresh.

#include "Terminal/CarregaGrafic.h"

#include "Client/APIError.h"
#include "Comu/EsperaTasca.h"
#include "Comu/ServidorAmbAPI.h"
#include "ServidorLocal.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

Figure tendencia(double preu)
{
    Figure f;
    f.mena = QStringLiteral("tendencia");
    f.p = {FigurePoint{1.7e9, preu}, FigurePoint{1.7e9 + 86400 * 7, preu * 1.1}};
    return f;
}

} // namespace

class TstCarregaGrafic : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorAmbAPI> m_s;
    ServidorLocal *m_servidor = nullptr;
    QuorvelAPI *m_api = nullptr;
    std::unique_ptr<RellotgeManual> m_rellotge;
    std::unique_ptr<CarregaGrafic> m_c;

    // The paths asked since the log was last emptied, in order of arrival,
    // with "+" after a candle request that names an end (a history batch).
    QStringList camins() const
    {
        QStringList r;
        for (const auto &p : m_servidor->registre()) {
            QString c = p.cami;
            if (c.startsWith(QLatin1Char('/')))
                c.remove(0, 1);
            if (c == QLatin1String("api/veles") && QUrlQuery(p.consulta).hasQueryItem(QStringLiteral("fins")))
                c += QLatin1Char('+');
            r << c;
        }
        return r;
    }
    qsizetype compta(const QString &cami) const { return camins().count(cami); }
    QStringList simbolsDe(const QString &cami) const
    {
        QStringList r;
        for (const auto &p : m_servidor->registre())
            if (p.cami.endsWith(cami))
                r << QUrlQuery(p.consulta).queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded);
        return r;
    }
    QList<Candle> velesDe(const QString &s, const QString &m)
    {
        const auto r = espera(m_api->candles(s, m));
        return r.ok() ? r.valor->veles : QList<Candle>{};
    }
    // Start-up finished: candles, drawings and the first preload pass.
    void esperaArrencada()
    {
        m_c->arrenca();
        QTRY_VERIFY(!m_c->grafic()->candles().isEmpty());
        QTRY_VERIFY(m_c->dibuixosCarregats() || m_c->dibuixosFallits());
        QTRY_VERIFY(!m_c->grafic()->carregantMesHistoria());
    }

private Q_SLOTS:
    void init()
    {
        // A fresh stand-in per case: the cases inject their own faults.
        m_s = std::make_unique<ServidorAmbAPI>();
        QVERIFY(m_s->inicia());
        m_servidor = &m_s->servidor;
        m_api = m_s->api.get();
        m_rellotge = std::make_unique<RellotgeManual>(QDateTime::currentMSecsSinceEpoch());
        m_c = std::make_unique<CarregaGrafic>();
        m_c->grafic()->setRellotge(m_rellotge.get());
        m_c->grafic()->setLimitPrecarrega(1000);
        m_c->setAPI(m_api);
        m_servidor->buidaRegistre();
    }

    void cleanup()
    {
        m_c.reset();
        m_s.reset();
    }

    // The options' border and wick colours stay laid over whichever theme
    // is applied, and an edit of them reaches the theme at once.
    void voresIMetxesSobreElTema()
    {
        OpcionsGrafic o = m_c->opcions();
        o.voraPuja = QStringLiteral("#123456");
        o.metxaBaixa = QStringLiteral("#abcdef");
        QSignalSpy tema(m_c.get(), &CarregaGrafic::temaCanviat);
        m_c->setOpcions(o);
        QCOMPARE(tema.size(), 1);
        QCOMPARE(m_c->tema().voraPuja, QColor(0x12, 0x34, 0x56));
        QCOMPARE(m_c->tema().metxaBaixa, QColor(0xab, 0xcd, 0xef));

        // Another theme applied: its own colours, with the options' on top.
        TemaAplicada altre = TemaAplicada::defecte();
        altre.voraBaixa = QColor(0x01, 0x02, 0x03);
        altre.voraPuja = QColor(0x04, 0x05, 0x06);
        m_c->setTema(altre);
        QCOMPARE(m_c->tema().voraBaixa, QColor(0x01, 0x02, 0x03));
        QCOMPARE(m_c->tema().voraPuja, QColor(0x12, 0x34, 0x56));
        QCOMPARE(m_c->tema().metxaBaixa, QColor(0xab, 0xcd, 0xef));

        // An option that is not a colour leaves the theme alone; clearing a
        // colour gives the theme's own back.
        tema.clear();
        o.eVolum = !o.eVolum;
        m_c->setOpcions(o);
        QCOMPARE(tema.size(), 0);
        o.voraPuja.clear();
        m_c->setOpcions(o);
        QCOMPARE(tema.size(), 1);
        QCOMPARE(m_c->tema().voraPuja, QColor(0x04, 0x05, 0x06));
    }

    // The start-up: the five loads it waits for come before the candles, the
    // level and alert loops start before them, the drawings after them, and
    // older history only once the drawings are in.
    void arrencadaEnOrdre()
    {
        bool remotsAmbOpcions = false;
        m_c->refrescaRemots = [&] { remotsAmbOpcions = m_c->opcionsCarregades(); };
        int temes = 0;
        m_c->carregaTemes = [&]() -> QCoro::Task<bool> {
            ++temes;
            co_return true;
        };
        esperaArrencada();
        const QStringList c = camins();
        const qsizetype veles = c.indexOf(QStringLiteral("api/veles"));
        QVERIFY(veles >= 0);
        for (const char *abans : {"api/marcs", "api/grafic-opcions", "api/grafic-plantilles", "api/simbol-info"}) {
            const qsizetype i = c.indexOf(QString::fromLatin1(abans));
            QVERIFY2(i >= 0 && i < veles, abans);
        }
        const qsizetype dibuixos = c.indexOf(QStringLiteral("api/dibuixos-de"));
        QVERIFY(dibuixos > veles);
        // The level and alert loops are sent before the candles but not
        // awaited, so on another connection the server may log them just
        // after the candles; the drawings wait for the candles' answer, a
        // whole round trip later, so the loops always come before them.
        for (const char *abans : {"api/marques", "api/avisos-preu"}) {
            const qsizetype i = c.indexOf(QString::fromLatin1(abans));
            QVERIFY2(i >= 0 && i < dibuixos, abans);
        }
        QVERIFY(c.indexOf(QStringLiteral("api/veles+")) > dibuixos);
        QVERIFY(c.contains(QStringLiteral("api/llista-grafic")));
        QCOMPARE(temes, 1);
        QVERIFY(remotsAmbOpcions);
        QVERIFY(m_c->opcionsCarregades());
        QVERIFY(!m_c->grups().isEmpty());
        QVERIFY(!m_c->barraMarcs().isEmpty());
        QVERIFY(!m_c->marques().isEmpty());
        QTRY_VERIFY(m_c->infoSimbol().has_value());
        QVERIFY(!m_c->grafic()->error());
        // Runs once.
        m_servidor->buidaRegistre();
        m_c->arrenca();
        QTest::qWait(50);
        QVERIFY(camins().isEmpty());
    }

    // Switching twice quickly: the first switch's late candles are dropped,
    // it asks no drawings, and the second symbol still preloads its history
    // although the first symbol's preload was running.
    void canviRapidDescartaElVell()
    {
        esperaArrencada();
        const QString a = QStringLiteral("NASDAQ:AAPL");
        const QString b = QStringLiteral("NASDAQ:MSFT");
        const QString m = m_c->marc();
        const QList<Candle> deB = velesDe(b, m);
        QVERIFY(!deB.isEmpty());
        // The preload of the start-up symbol is still under way.
        m_servidor->retarda(QStringLiteral("api/veles"), 300, 2);
        m_c->grafic()->precarregaHistoriaEnSegonPla(m_c->simbol(), m, m_c->generacioGrafic());
        m_servidor->buidaRegistre();
        m_c->seleccionaSimbol(a);
        QVERIFY(m_c->grafic()->candles().isEmpty());
        m_c->seleccionaSimbol(b);
        QTRY_VERIFY(m_c->dibuixosCarregats());
        QTRY_VERIFY(simbolsDe(QStringLiteral("api/veles")).count(a) == 1);
        QTest::qWait(400); // the held replies arrive
        QCOMPARE(m_c->simbol(), b);
        // B's bars, told apart from A's by an older, settled one.
        const QList<Candle> &c = m_c->grafic()->candles();
        QVERIFY(c.size() >= 10 && deB.size() >= 10);
        QCOMPARE(c.at(c.size() - 10), deB.at(deB.size() - 10));
        QVERIFY(!simbolsDe(QStringLiteral("api/dibuixos-de")).contains(a));
        QTRY_VERIFY(compta(QStringLiteral("api/veles+")) > 0);
    }

    // Drawings belong to their symbol: a switch empties the store at once,
    // with no undo back to them, and drawings of a symbol left while they
    // were on their way never show.
    void dibuixosDelSeuSimbol()
    {
        const QString x = QStringLiteral("NASDAQ:NVDA");
        QVERIFY(espera(m_api->desaDibuixos(x, {tendencia(100), tendencia(120)})).ok());
        esperaArrencada();
        m_c->seleccionaSimbol(x);
        QTRY_VERIFY(m_c->dibuixosCarregats());
        QCOMPARE(m_c->figures()->figures().size(), 2);
        QSignalSpy desats(m_c.get(), &CarregaGrafic::dibuixosCanviat);

        m_c->seleccionaSimbol(QStringLiteral("NYSE:JPM"));
        QVERIFY(m_c->figures()->figures().isEmpty());
        QVERIFY(!m_c->figures()->potDesfer());
        QVERIFY(!m_c->dibuixosCarregats());
        QTRY_VERIFY(m_c->dibuixosCarregats());
        QVERIFY(m_c->figures()->figures().isEmpty());

        // Back to X, leaving it while its drawings are held by the server.
        m_servidor->retarda(QStringLiteral("api/dibuixos-de"), 300, 1);
        m_servidor->buidaRegistre();
        bool vistos = false;
        connect(m_c->figures(), &FigureStore::figuresChanged, this,
            [&] { vistos = vistos || !m_c->figures()->figures().isEmpty(); });
        m_c->seleccionaSimbol(x);
        QTRY_VERIFY(simbolsDe(QStringLiteral("api/dibuixos-de")).contains(x));
        m_c->seleccionaSimbol(QStringLiteral("AMEX:SPY"));
        QTRY_VERIFY(m_c->dibuixosCarregats());
        QTest::qWait(400);
        QVERIFY(!vistos);
        QCOMPARE(m_c->simbol(), QStringLiteral("AMEX:SPY"));
    }

    // A failed drawings load: live prices and history still start, the user
    // is told edits are not saved, and it is asked again (5 s, then 10 s)
    // until it succeeds; a drawing made meanwhile is kept beside the stored
    // ones.
    void dibuixosFallitsEsReintenten()
    {
        const QString x = QStringLiteral("BME:SAN");
        QVERIFY(espera(m_api->desaDibuixos(x, {tendencia(50)})).ok());
        esperaArrencada();
        m_servidor->forcaEstat(QStringLiteral("api/dibuixos-de"), 503, "{}", "application/json", 2);
        m_servidor->buidaRegistre();
        m_c->seleccionaSimbol(x);
        QTRY_VERIFY(m_c->dibuixosFallits());
        QVERIFY(!m_c->dibuixosCarregats());
        QVERIFY(m_c->grafic()->error().has_value());
        QTRY_VERIFY(compta(QStringLiteral("api/veles+")) > 0);
        m_c->figures()->add(tendencia(70));

        QCOMPARE(compta(QStringLiteral("api/dibuixos-de")), 1);
        m_rellotge->avanca(4999);
        QTest::qWait(50);
        QCOMPARE(compta(QStringLiteral("api/dibuixos-de")), 1);
        m_rellotge->avanca(1);
        QTRY_COMPARE(compta(QStringLiteral("api/dibuixos-de")), 2);
        QTest::qWait(50);
        QVERIFY(m_c->dibuixosFallits());
        m_rellotge->avanca(9999);
        QTest::qWait(50);
        QCOMPARE(compta(QStringLiteral("api/dibuixos-de")), 2);
        m_rellotge->avanca(1);
        QTRY_VERIFY(m_c->dibuixosCarregats());
        QVERIFY(!m_c->dibuixosFallits());
        QVERIFY(!m_c->grafic()->error());
        const QList<Figure> figs = m_c->figures()->figures();
        QCOMPARE(figs.size(), 2);
        QCOMPARE(figs.at(0).p.at(0).preu, 50.0);
        QCOMPARE(figs.at(1).p.at(0).preu, 70.0);
        // No more requests once loaded.
        m_rellotge->avanca(120000);
        QTest::qWait(50);
        QCOMPARE(compta(QStringLiteral("api/dibuixos-de")), 3);
    }

    // The backend unreachable at start-up: twelve retries 5 s apart, then
    // every 30 s, until the list and the candles are both in.
    void reintentsDArrencada()
    {
        m_servidor->forcaEstat(QStringLiteral("api/veles"), 503, "{}");
        m_c->arrenca();
        QTRY_VERIFY(m_c->grafic()->error().has_value());
        QTRY_COMPARE(compta(QStringLiteral("api/veles")), 1);
        QTest::qWait(50);
        const auto prova = [&](qint64 pausa, qsizetype esperades) {
            m_rellotge->avanca(pausa - 1);
            QTest::qWait(20);
            QCOMPARE(compta(QStringLiteral("api/veles")), esperades - 1);
            m_rellotge->avanca(1);
            QTRY_COMPARE(compta(QStringLiteral("api/veles")), esperades);
            QTRY_VERIFY(m_c->grafic()->error().has_value());
        };
        for (int i = 1; i <= 12; ++i)
            prova(5000, 1 + i);
        prova(30000, 14);
        prova(30000, 15);
        m_servidor->treuFalles();
        m_rellotge->avanca(30000);
        QTRY_VERIFY(!m_c->grafic()->candles().isEmpty());
        QTRY_VERIFY(m_c->dibuixosCarregats());
        QVERIFY(!m_c->grafic()->error());
        // The loop has ended.
        m_rellotge->avanca(60000);
        QTest::qWait(50);
        QCOMPARE(compta(QStringLiteral("api/veles")), 16);
    }

    // A start-up load other than the chart's own that failed while the
    // backend was away is asked again with the same back-off, and stops
    // being asked once it got through.
    void reintentsDeLaRestaDArrencada_data()
    {
        QTest::addColumn<QString>("cami"); // a backend load of the model itself
        QTest::addColumn<QString>("crida"); // or one of the terminal's own
        QTest::newRow("timeframes") << "api/marcs" << "";
        QTest::newRow("options") << "api/grafic-opcions" << "";
        QTest::newRow("themes") << "" << "temes";
        QTest::newRow("scripts") << "" << "scripts";
    }
    void reintentsDeLaRestaDArrencada()
    {
        QFETCH(QString, cami);
        QFETCH(QString, crida);
        bool falla = true;
        int crides = 0;
        const auto propia = [&]() -> QCoro::Task<bool> {
            ++crides;
            co_return !falla;
        };
        const auto sempreBe = []() -> QCoro::Task<bool> { co_return true; };
        m_c->carregaTemes
            = crida == QLatin1String("temes") ? std::function<QCoro::Task<bool>()>(propia) : sempreBe;
        m_c->carregaScripts
            = crida == QLatin1String("scripts") ? std::function<QCoro::Task<bool>()>(propia) : sempreBe;
        if (!cami.isEmpty())
            m_servidor->forcaEstat(cami, 503, "{}");
        const auto intents = [&] { return cami.isEmpty() ? qsizetype(crides) : compta(cami); };
        esperaArrencada();
        QCOMPARE(intents(), 1);
        // Still away at the first retry; its failure is in once the next
        // retry is set (on a loaded machine the answer may come late).
        const qsizetype pendents = m_rellotge->pendents();
        QVERIFY(pendents > 0);
        m_rellotge->avanca(5000);
        QTRY_COMPARE(intents(), 2);
        QTRY_COMPARE(m_rellotge->pendents(), pendents);
        // The backend answers again: the next retry gets it.
        m_servidor->treuFalles();
        falla = false;
        m_rellotge->avanca(4999);
        QTest::qWait(20);
        QCOMPARE(intents(), 2);
        m_rellotge->avanca(1);
        QTRY_COMPARE(intents(), 3);
        if (cami == QLatin1String("api/marcs"))
            QTRY_VERIFY(!m_c->barraMarcs().isEmpty());
        if (cami == QLatin1String("api/grafic-opcions"))
            QTRY_VERIFY(m_c->opcionsCarregades());
        // Nothing is asked again once everything is in.
        m_rellotge->avanca(60000);
        QTest::qWait(50);
        QCOMPARE(intents(), 3);
        QVERIFY(!m_c->grafic()->candles().isEmpty());
    }

    // An expired log-in during the load: the error line and the session end.
    void sessioCaducada()
    {
        QSignalSpy caducada(m_c.get(), &CarregaGrafic::sessioCaducada);
        m_servidor->forcaEstat(QStringLiteral("api/veles"), 401, "{}");
        m_c->arrenca();
        QTRY_VERIFY(caducada.count() >= 1);
        QVERIFY(m_c->grafic()->error().has_value());
    }

    // Position levels refresh every 60 s; a failed refresh keeps the last
    // levels instead of emptying the chart of the user's positions.
    void nivellsEsConserven()
    {
        esperaArrencada();
        const QList<Marca> abans = m_c->marques();
        QVERIFY(!abans.isEmpty());
        m_servidor->buidaRegistre();
        m_servidor->forcaEstat(QStringLiteral("api/marques"), 500, "{}", "application/json", 1);
        m_rellotge->avanca(CarregaGrafic::periodeMarques);
        QTRY_COMPARE(compta(QStringLiteral("api/marques")), 1);
        QTest::qWait(50);
        QCOMPARE(m_c->marques(), abans);
        m_rellotge->avanca(CarregaGrafic::periodeMarques);
        QTRY_COMPARE(compta(QStringLiteral("api/marques")), 2);
        QTest::qWait(50);
        QVERIFY(!m_c->marques().isEmpty());
    }

    // Selecting what is already shown does nothing; a timeframe switch asks
    // only the candles and keeps the symbol's drawings, levels and header.
    void mateixaSeleccioIMarc()
    {
        const QString x = QStringLiteral("BINANCEF:BTCUSDT");
        QVERIFY(espera(m_api->desaDibuixos(x, {tendencia(30000)})).ok());
        esperaArrencada();
        QTRY_VERIFY(m_c->infoSimbol().has_value());
        const qint64 g = m_c->generacioGrafic();
        m_servidor->buidaRegistre();
        m_c->seleccionaSimbol(m_c->simbol());
        m_c->seleccionaMarc(m_c->marc());
        QTest::qWait(50);
        QCOMPARE(m_c->generacioGrafic(), g);
        QVERIFY(camins().isEmpty());

        m_c->seleccionaMarc(QStringLiteral("1D"));
        QVERIFY(m_c->grafic()->candles().isEmpty());
        QTRY_VERIFY(!m_c->grafic()->candles().isEmpty());
        QTRY_VERIFY(!m_c->grafic()->carregantMesHistoria());
        for (const QString &c : camins())
            QVERIFY2(c.startsWith(QLatin1String("api/veles")), qPrintable(c));
        QCOMPARE(m_c->figures()->figures().size(), 1);
        QVERIFY(m_c->dibuixosCarregats());
        QVERIFY(m_c->infoSimbol().has_value());
        QVERIFY(!m_c->marques().isEmpty());
    }
};

QTEST_MAIN(TstCarregaGrafic)
#include "tst_carregagrafic.moc"
