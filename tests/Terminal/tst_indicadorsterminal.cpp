// The terminal's indicators: the fingerprints and what each change runs
// (recompute, script request, remote refresh), the 10-second script
// throttle, the server-computed series loop with stale answers dropped and
// pruning, the binding and script save and removal. The backend is scripted
// for the loop and the in-process stand-in for scripts and series; time is
// a manual clock and the script engine a stand-in the test controls.

#include "Comu/EsperaTasca.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Terminal/IndicadorsTerminal.h"
#include "Fonaments/Rellotge.h"
#include "Indicadors/CatalegIndicadors.h"
#include "ServidorLocal.h"
#include "Temes/TemaAplicada.h"

#include <QCoroTimer>
#include <QFuture>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <memory>

namespace {

constexpr qint64 t0 = 1700000000 - 1700000000 % 3600;

QList<Candle> veles(int n, double darrer = 100)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i)
        r << Candle{t0 + i * 3600, 99, 101, 98, i == n - 1 ? darrer : 100, 10};
    return r;
}

// Server-computed series answered by the test, one call at a time.
struct DerivatsFals {
    struct Crida {
        QString mena, simbol, marc;
    };
    QList<Crida> crides;
    // Answers queued by the test; a call waits until one is there.
    QList<std::function<DadesRemotes()>> respostes;
    int enCurs = 0;
    int maxEnCurs = 0;

    IndicadorsTerminal::DemanaDerivats funcio()
    {
        return [this](QString mena, QString s, QString m) -> QCoro::Task<DadesRemotes> {
            crides.append({mena, s, m});
            ++enCurs;
            maxEnCurs = std::max(maxEnCurs, enCurs);
            while (respostes.isEmpty())
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            const auto r = respostes.takeFirst();
            --enCurs;
            co_return r();
        };
    }
    void respon(DadesRemotes d)
    {
        respostes.append([d] { return d; });
    }
    void falla()
    {
        respostes.append([]() -> DadesRemotes { throw APIError::server(QStringLiteral("caigut")); });
    }
};

DadesRemotes punts(double v)
{
    DadesRemotes d;
    d.series.insert(QStringLiteral("funding"), {{t0, v}});
    return d;
}

ResultatPine resultatPla()
{
    ResultatPine r;
    r.temps = QList<double>{double(t0)};
    ResultatPine::Plot p;
    p.valors = {1.0};
    r.plots = QList<ResultatPine::Plot>{p};
    return r;
}

} // namespace

class TstIndicadorsTerminal : public QObject {
    Q_OBJECT

    RellotgeManual m_rellotge{1'000'000};
    QList<Candle> m_candles;
    std::unique_ptr<IndicadorsTerminal> m_t;
    // Script runs asked of the engine (each answered at once).
    int m_execucions = 0;
    QList<QList<Indicador>> m_desats;
    QList<std::exception_ptr> m_anotats;
    DerivatsFals m_d;
    const ScriptUsuari m_script{QStringLiteral("s1"), QStringLiteral("S"), QStringLiteral("plot(close)")};

    void canvia(QList<Candle> c)
    {
        m_candles = std::move(c);
        m_t->espelmesCanviades();
    }
    // Lets the scripts' pause pass and the stand-in engine answer.
    void deixaCorrerScripts()
    {
        for (int i = 0; i < 10 && m_t->scriptsUsuari()->executant(); ++i) {
            m_rellotge.avanca(EstatScripts::pausaMs);
            QTest::qWait(2);
        }
        QVERIFY(!m_t->scriptsUsuari()->executant());
    }

private Q_SLOTS:
    void init()
    {
        m_candles.clear();
        m_execucions = 0;
        m_desats.clear();
        m_anotats.clear();
        m_d = {};
        m_t = std::make_unique<IndicadorsTerminal>(QStringList(), nullptr);
        m_t->setRellotge(&m_rellotge);
        m_t->setEspelmes(&m_candles);
        m_t->setDesaIndicadors([this](const QList<Indicador> &l) { m_desats << l; });
        m_t->setAnota([this](std::exception_ptr e) { m_anotats << e; });
        m_t->setDemanaDerivats(m_d.funcio());
        m_t->scriptsUsuari()->setExecuta(
            [this](const QString &, const QList<Candle> &, const QMap<QString, AnyCodableValue> &,
                const QString &, const QString &, bool) {
                ++m_execucions;
                return QtFuture::makeReadyFuture(resultatPla());
            });
        m_t->selecciona(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1h"));
    }

    void empremtes()
    {
        QCOMPARE(IndicadorsTerminal::empremtaEspelmes({}), QStringLiteral("0|0|0|0"));
        QCOMPARE(IndicadorsTerminal::empremtaEspelmes(veles(3, 101.25)),
            QStringLiteral("3|%1|%2|101.25").arg(t0).arg(t0 + 7200));
        Indicador a(QStringLiteral("i1"), QStringLiteral("bollinger"), {{"n", 20}, {"k", 2.5}});
        a.altresParams.insert(QStringLiteral("font"), AnyCodableValue(QStringLiteral("close")));
        QCOMPARE(
            IndicadorsTerminal::empremtaIndicadors({a, Indicador(QStringLiteral("i2"), "rsi", {}, true)}),
            QStringLiteral("i1|bollinger|false|k=2.5,n=20|font=[\"close\"];i2|rsi|true||"));
        // Remote entries sorted: the order of the list does not count.
        const Indicador oi(QStringLiteral("i3"), QStringLiteral("oi"));
        const Indicador f(QStringLiteral("i4"), QStringLiteral("funding"));
        QCOMPARE(IndicadorsTerminal::empremtaRemots("S", "1h", {f, a, oi}),
            IndicadorsTerminal::empremtaRemots("S", "1h", {oi, f}));
        QCOMPARE(
            IndicadorsTerminal::empremtaRemots("S", "1h", {f, oi}), QStringLiteral("S|1h|i3:oi,i4:funding"));
    }

    // What one change runs: a recomputation, a script request, both or
    // neither.
    void queRecalcula_data()
    {
        QTest::addColumn<int>("canvi");
        QTest::addColumn<bool>("recalcula");
        QTest::addColumn<bool>("executa");
        QTest::newRow("color") << 0 << false << false;
        QTest::newRow("gruix") << 1 << false << false;
        QTest::newRow("amaga") << 2 << true << true;
        QTest::newRow("parametre") << 3 << true << true;
        QTest::newRow("obertura i maxim de la darrera") << 4 << false << false;
        QTest::newRow("vela antiga") << 5 << false << false;
        QTest::newRow("tancament de la darrera") << 6 << true << false;
        QTest::newRow("nova barra") << 7 << true << true;
        QTest::newRow("historia antiga") << 8 << true << true;
    }
    void queRecalcula()
    {
        QFETCH(int, canvi);
        QFETCH(bool, recalcula);
        QFETCH(bool, executa);
        m_t->scriptsUsuari()->setScripts({m_script});
        m_t->carregaIndicadors({Indicador(QStringLiteral("i1"), QStringLiteral("sma")),
            Indicador(QStringLiteral("i2"), m_script.clau())});
        canvia(veles(50));
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 1);
        // Within the 10 s of the last run started by a candle change.
        m_rellotge.avanca(2000);
        const qint64 versio = m_t->versioCalcul();
        QList<Indicador> l = m_t->indicadors();
        QList<Candle> c = m_candles;
        switch (canvi) {
        case 0:
            l[0].colors.insert(QStringLiteral("sma"), QStringLiteral("#123456"));
            break;
        case 1:
            l[0].gruix = 3;
            break;
        case 2:
            l[0].amagat = true;
            break;
        case 3:
            l[0].params.insert(QStringLiteral("n"), 5);
            break;
        case 4:
            c.last().open = 1;
            c.last().high = 500;
            break;
        case 5:
            c[3].close = 1;
            break;
        case 6:
            c.last().close = 103;
            break;
        case 7:
            c << Candle{c.last().time + 3600, 1, 2, 0.5, 1, 1};
            break;
        case 8:
            c.prepend(Candle{c.first().time - 3600, 1, 2, 0.5, 1, 1});
            break;
        }
        if (canvi <= 3)
            m_t->actualitzaIndicadors(l);
        else
            canvia(c);
        QCOMPARE(m_t->versioCalcul(), versio + (recalcula ? 1 : 0));
        deixaCorrerScripts();
        QCOMPARE(m_execucions, executa ? 2 : 1);
        if (canvi <= 3)
            QCOMPARE(m_desats.size(), 1);
    }

    // A whole recomputation over a long history runs off the main thread:
    // the previous lines stay until it arrives; a result made stale by a
    // change meanwhile is dropped and the change computed from it (a new
    // last price at once, a new history on the worker again).
    void calculEnFil_data()
    {
        QTest::addColumn<int>("canvi"); // 0 none, 1 the last price, 2 more candles
        QTest::addColumn<int>("mida");
        QTest::addColumn<double>("darrer");
        QTest::newRow("sol") << 0 << 500 << 100.0;
        QTest::newRow("preu nou mentrestant") << 1 << 500 << 120.0;
        QTest::newRow("historia nova mentrestant") << 2 << 600 << 100.0;
    }
    void calculEnFil()
    {
        QFETCH(int, canvi);
        QFETCH(int, mida);
        QFETCH(double, darrer);
        m_t->setLlindarFil(100);
        m_t->carregaIndicadors({Indicador(QStringLiteral("i1"), QStringLiteral("sma"), {{"n", 10}})});
        canvia(veles(50));
        QVERIFY(!m_t->calculantEnFil()); // short: computed at once
        QCOMPARE(m_t->calculats().temps.size(), 50);
        QList<qsizetype> vistos;
        connect(m_t.get(), &IndicadorsTerminal::calculatsCanviats, this,
            [&] { vistos << m_t->calculats().temps.size(); });
        canvia(veles(500));
        QVERIFY(m_t->calculantEnFil());
        QCOMPARE(m_t->calculats().temps.size(), 50); // the previous lines meanwhile
        if (canvi == 1)
            canvia(veles(500, darrer));
        else if (canvi == 2)
            canvia(veles(600));
        QTRY_VERIFY(!m_t->calculantEnFil());
        QTRY_COMPARE(vistos, QList<qsizetype>{mida});
        QCOMPARE(m_t->calculats().temps.size(), mida);
        const auto ultim = m_t->calculats().ultim(QStringLiteral("i1"), QStringLiteral("sma"));
        QVERIFY(ultim);
        QVERIFY(std::abs(*ultim - (100.0 * 9 + darrer) / 10) < 1e-9);
    }

    // Only the last price moving: the series follow every change, a script
    // run at most every 10 s; a new bar runs at once.
    void limitDeScripts()
    {
        m_t->scriptsUsuari()->setScripts({m_script});
        m_t->carregaIndicadors({Indicador(QStringLiteral("i1"), m_script.clau())});
        canvia(veles(20));
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 1);
        QTRY_VERIFY(m_t->calculats().resultats.contains(QStringLiteral("i1")));
        const qint64 inici = m_t->darrersScripts();
        for (int s = 1; s <= 9; ++s) {
            m_rellotge.avanca(1000 - (s == 1 ? EstatScripts::pausaMs : 0));
            const qint64 versio = m_t->versioCalcul();
            canvia(veles(20, 100 + s));
            QCOMPARE(m_t->versioCalcul(), versio + 1);
        }
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 1);
        QCOMPARE(m_rellotge.araMs() - inici < IndicadorsTerminal::pausaScriptsMs, true);
        m_rellotge.avanca(IndicadorsTerminal::pausaScriptsMs - (m_rellotge.araMs() - inici));
        canvia(veles(20, 120));
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 2);
        // A new bar 1 s later: at once.
        m_rellotge.avanca(1000);
        canvia(veles(21));
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 3);
    }

    // A change of the scripts reschedules without recomputing; the results
    // recompute when they are published.
    void canviDeScripts()
    {
        m_t->carregaIndicadors({Indicador(QStringLiteral("i1"), m_script.clau())});
        canvia(veles(20));
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 0);
        const qint64 versio = m_t->versioCalcul();
        m_t->scriptsUsuari()->setScripts({m_script});
        QCOMPARE(m_t->versioCalcul(), versio);
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 1);
        QCOMPARE(m_t->versioCalcul(), versio + 1);
        QVERIFY(m_t->calculats().resultats.contains(QStringLiteral("i1")));
    }

    // Two visible server-computed indicators: two requests per pass, one
    // after the other, again every 60 s; an unchanged answer recomputes
    // nothing.
    void remotsEnSerie()
    {
        canvia(veles(20));
        m_t->carregaIndicadors({Indicador(QStringLiteral("a"), QStringLiteral("funding")),
            Indicador(QStringLiteral("v"), QStringLiteral("sma")),
            Indicador(QStringLiteral("b"), QStringLiteral("oi"))});
        QCOMPARE(m_d.crides.size(), 1);
        QCOMPARE(m_d.crides[0].mena, QStringLiteral("funding"));
        QCOMPARE(m_d.crides[0].simbol, QStringLiteral("BINANCEF:BTCUSDT"));
        m_d.respon(punts(0.01));
        QTRY_COMPARE(m_d.crides.size(), 2);
        QCOMPARE(m_d.crides[1].mena, QStringLiteral("oi"));
        QCOMPARE(m_d.maxEnCurs, 1);
        m_d.respon(DadesRemotes{});
        QTRY_COMPARE(m_t->remotes().size(), 2);
        QCOMPARE(m_t->calculats().resultats.value("a").value("funding").at(0), 0.01);
        const qint64 versio = m_t->versioCalcul();
        m_rellotge.avanca(IndicadorsTerminal::pausaRemotsMs - 1);
        QCOMPARE(m_d.crides.size(), 2);
        m_rellotge.avanca(1);
        QTRY_COMPARE(m_d.crides.size(), 3);
        m_d.respon(punts(0.01));
        m_d.respon(DadesRemotes{});
        QTRY_COMPARE(m_d.respostes.size(), 0);
        QTest::qWait(5);
        QCOMPARE(m_t->versioCalcul(), versio);
        // Reordering restarts nothing.
        QList<Indicador> l = m_t->indicadors();
        std::swap(l[0], l[2]);
        m_t->actualitzaIndicadors(l);
        QCOMPARE(m_d.crides.size(), 4);
    }

    // Failures: the first one stores the "xarxa" record, a later one keeps
    // the data.
    void fallesDeRemots()
    {
        m_t->carregaIndicadors({Indicador(QStringLiteral("a"), QStringLiteral("funding"))});
        m_d.falla();
        QTRY_COMPARE(m_t->remotes().value("a").error, QStringLiteral("xarxa"));
        QVERIFY(m_t->remotes().value("a").esBuida());
        QVERIFY(m_anotats.isEmpty());
        m_rellotge.avanca(IndicadorsTerminal::pausaRemotsMs);
        m_d.respon(punts(0.02));
        QTRY_COMPARE(m_t->remotes().value("a"), punts(0.02));
        m_rellotge.avanca(IndicadorsTerminal::pausaRemotsMs);
        m_d.falla();
        QTRY_COMPARE(m_d.respostes.size(), 0);
        QTest::qWait(5);
        QCOMPARE(m_t->remotes().value("a"), punts(0.02));
        QVERIFY(m_t->refrescantRemots());
    }

    // A switch while a request is under way: its answer is dropped, the old
    // series go at once and the new symbol's loop starts.
    void remotsCaducats()
    {
        m_t->carregaIndicadors({Indicador(QStringLiteral("a"), QStringLiteral("funding"))});
        m_d.respon(punts(0.5));
        QTRY_COMPARE(m_t->remotes().size(), 1);
        m_rellotge.avanca(IndicadorsTerminal::pausaRemotsMs);
        QTRY_COMPARE(m_d.crides.size(), 2);
        m_t->selecciona(QStringLiteral("BINANCEF:ETHUSDT"), QStringLiteral("1h"));
        QVERIFY(m_t->remotes().isEmpty());
        QTRY_COMPARE(m_d.crides.size(), 3);
        QCOMPARE(m_d.crides[2].simbol, QStringLiteral("BINANCEF:ETHUSDT"));
        m_d.respon(punts(0.9)); // the old symbol's answer
        QTRY_COMPARE(m_d.respostes.size(), 0);
        QTest::qWait(5);
        QVERIFY(m_t->remotes().isEmpty());
        m_d.respon(punts(0.1));
        QTRY_COMPARE(m_t->remotes().value("a"), punts(0.1));
        // The old loop is over: one pass per minute, for the new symbol only.
        m_rellotge.avanca(IndicadorsTerminal::pausaRemotsMs);
        QTRY_COMPARE(m_d.crides.size(), 4);
        QCOMPARE(m_d.crides[3].simbol, QStringLiteral("BINANCEF:ETHUSDT"));
        m_d.respon(punts(0.1));
        QTRY_COMPARE(m_d.respostes.size(), 0);
        QTest::qWait(5);
        QCOMPARE(m_d.crides.size(), 4);
    }

    // Hiding one removes its series at once and restarts for the others;
    // with none visible the table empties and no request is made.
    void podaDeRemots()
    {
        m_t->carregaIndicadors({Indicador(QStringLiteral("a"), QStringLiteral("funding")),
            Indicador(QStringLiteral("b"), QStringLiteral("liquidacions"))});
        m_d.respon(punts(0.1));
        m_d.respon(punts(0.2));
        QTRY_COMPARE(m_t->remotes().size(), 2);
        QList<Indicador> l = m_t->indicadors();
        l[0].amagat = true;
        m_t->actualitzaIndicadors(l);
        QCOMPARE(m_t->remotes().keys(), QStringList{QStringLiteral("b")});
        QVERIFY(!m_t->calculats().resultats.contains(QStringLiteral("a")));
        QTRY_COMPARE(m_d.crides.size(), 3);
        QCOMPARE(m_d.crides[2].mena, QStringLiteral("liquidacions"));
        m_d.respon(punts(0.2));
        QTRY_COMPARE(m_d.respostes.size(), 0);
        m_t->treuIndicador(QStringLiteral("b"));
        QVERIFY(m_t->remotes().isEmpty());
        QVERIFY(!m_t->refrescantRemots());
        m_rellotge.avanca(10 * IndicadorsTerminal::pausaRemotsMs);
        QTest::qWait(5);
        QCOMPARE(m_d.crides.size(), 3);
    }

    void binding()
    {
        const Indicador a(QStringLiteral("i1"), QStringLiteral("sma"));
        const Indicador b(QStringLiteral("i2"), QStringLiteral("rsi"));
        m_t->carregaIndicadors({a, b});
        QVERIFY(m_desats.isEmpty());
        QCOMPARE(m_t->indicador("i2"), b);
        QCOMPARE(m_t->indicador("zz"), Indicador(QStringLiteral("zz"), QString()));
        m_t->escriuIndicador("zz", Indicador(QStringLiteral("zz"), QStringLiteral("ema")));
        QVERIFY(m_desats.isEmpty());
        QCOMPARE(m_t->indicadors(), QList<Indicador>({a, b}));
        Indicador a2 = a;
        a2.params.insert(QStringLiteral("n"), 9);
        m_t->escriuIndicador("i1", a2);
        QCOMPARE(m_t->indicadors(), QList<Indicador>({a2, b}));
        QCOMPARE(m_desats, QList<QList<Indicador>>({{a2, b}}));
        m_t->treuIndicador("i1");
        QCOMPARE(m_desats.last(), QList<Indicador>({b}));
    }

    void paleta()
    {
        TemaAplicada fosc;
        TemaAplicada clar;
        clar.fonsClar = true;
        clar.fonsHex = QStringLiteral("#ffffff");
        clar.textHex = QStringLiteral("#1f2430");
        QCOMPARE(IndicadorsTerminal::paleta(fosc),
            paletaIndicadors(false, fosc.fonsHex, fosc.pujaHex, fosc.baixaHex, fosc.textHex));
        QVERIFY(IndicadorsTerminal::paleta(fosc) != IndicadorsTerminal::paleta(clar));
    }

    // Saving and removing scripts against the stand-in.
    void scriptsContraElServidorLocal()
    {
        ServidorAmbAPI c;
        QVERIFY(c.inicia());
        QuorvelAPI &api = *c.api;
        m_t->setAPI(&api);
        const Indicador sma(QStringLiteral("i1"), QStringLiteral("sma"));
        m_t->carregaIndicadors({sma});
        canvia(veles(30));

        // A failed save: the editor's text, nothing else changes.
        const auto falla = espera(m_t->desaScript(std::nullopt, QString(), QStringLiteral("plot(close)")));
        QCOMPARE(falla.valor->value_or(QString()), QStringLiteral("Cal un nom per a l'script"));
        QVERIFY(m_t->scriptsUsuari()->scripts().isEmpty());
        QCOMPARE(m_t->indicadors(), QList<Indicador>({sma}));
        QVERIFY(m_desats.isEmpty() && m_anotats.isEmpty());

        // A new script: one indicator at the end, scheduled.
        QVERIFY(
            !espera(m_t->desaScript(std::nullopt, QStringLiteral("Mitjana"), QStringLiteral("plot(close)")))
                 .valor->has_value());
        QCOMPARE(m_t->scriptsUsuari()->scripts().size(), 1);
        const ScriptUsuari nou = m_t->scriptsUsuari()->scripts().constFirst();
        QCOMPARE(m_t->indicadors().size(), 2);
        QCOMPARE(m_t->indicadors().last().clau, nou.clau());
        QCOMPARE(m_t->indicadors().last().id, Indicador::nouId({sma}));
        QCOMPARE(m_desats.size(), 1);
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 1);
        // The backend lists it; a failed list keeps what was loaded.
        EstatScripts altre(QStringList(), nullptr);
        QVERIFY(espera(altre.carrega(&api)).ok());
        QCOMPARE(altre.scripts(), QList<ScriptUsuari>({nou}));
        c.servidor.forcaEstat(QStringLiteral("api/scripts"), 500, {}, "application/json", 1);
        QVERIFY(espera(altre.carrega(&api)).ok());
        QCOMPARE(altre.scripts(), QList<ScriptUsuari>({nou}));
        // Saved again: nothing added, only a rerun.
        QVERIFY(!espera(m_t->desaScript(nou, QStringLiteral("Mitjana 2"), QStringLiteral("plot(open)")))
                     .valor->has_value());
        QCOMPARE(m_t->indicadors().size(), 2);
        QCOMPARE(m_desats.size(), 1);
        QCOMPARE(m_t->scriptsUsuari()->scripts().constFirst().nom, QStringLiteral("Mitjana 2"));
        deixaCorrerScripts();
        QCOMPARE(m_execucions, 2);

        // Removed from the chart earlier, then saved: back on the chart.
        m_t->treuIndicador(m_t->indicadors().last().id);
        QVERIFY(!espera(m_t->desaScript(nou, QStringLiteral("Mitjana 3"), QStringLiteral("plot(low)")))
                     .valor->has_value());
        QCOMPARE(m_t->indicadors().last().clau, nou.clau());

        // Two instances of it: deleting it drops both, saves once, forgets
        // the definition; the backend no longer lists it.
        QList<Indicador> l = m_t->indicadors();
        l << Indicador(QStringLiteral("i9"), nou.clau());
        m_t->actualitzaIndicadors(l);
        deixaCorrerScripts();
        QVERIFY(definicio(nou.clau()).has_value());
        const qsizetype desats = m_desats.size();
        QVERIFY(espera(m_t->treuScript(nou)).ok());
        QCOMPARE(m_t->indicadors(), QList<Indicador>({sma}));
        QCOMPARE(m_desats.size(), desats + 1);
        QVERIFY(m_t->scriptsUsuari()->scripts().isEmpty());
        QVERIFY(!definicio(nou.clau()).has_value());
        QVERIFY(espera(api.carregaScripts()).valor->isEmpty());

        // A failed deletion (the backend says it deleted nothing) changes
        // nothing and goes to the terminal's error line.
        m_t->scriptsUsuari()->setScripts({nou, nou});
        QVERIFY(espera(m_t->treuScript(nou)).ok());
        QCOMPARE(m_anotats.size(), 1);
        QCOMPARE(m_t->scriptsUsuari()->scripts().size(), 2);
        QCOMPARE(m_desats.size(), desats + 1);
        m_t.reset();
    }

    // A script on no indicator: still dropped from the list (every copy of
    // its id), the indicator list handed on unchanged.
    void treuScriptSenseIndicador()
    {
        const Indicador sma(QStringLiteral("i1"), QStringLiteral("sma"));
        m_t->carregaIndicadors({sma});
        const ScriptUsuari altre{QStringLiteral("s2"), QStringLiteral("T"), QString()};
        m_t->scriptsUsuari()->setScripts({m_script, altre, m_script});
        QStringList treure;
        m_t->setTreuScriptRemot([&](QString id) -> QCoro::Task<void> {
            treure << id;
            co_return;
        });
        QVERIFY(espera(m_t->treuScript(m_script)).ok());
        QCOMPARE(treure, QStringList{m_script.id});
        QCOMPARE(m_t->scriptsUsuari()->scripts(), QList<ScriptUsuari>({altre}));
        QCOMPARE(m_desats, QList<QList<Indicador>>({{sma}}));
    }

    // A script on the chart runs in the real engine host and its plot
    // becomes the instance's series, bar by bar.
    void scriptAlMotor()
    {
        IndicadorsTerminal t;
        QList<Candle> c = veles(40);
        t.setEspelmes(&c);
        t.selecciona(QStringLiteral("X"), QStringLiteral("1h"));
        t.scriptsUsuari()->setScripts({m_script});
        t.carregaIndicadors({Indicador(QStringLiteral("i1"), m_script.clau())});
        QTRY_VERIFY_WITH_TIMEOUT(t.calculats().resultats.contains(QStringLiteral("i1")), 20000);
        const Serie &s = t.calculats().resultats.value(QStringLiteral("i1")).value(QStringLiteral("p0"));
        QCOMPARE(s.size(), 40);
        QCOMPARE(s.at(39), c[39].close);
        QCOMPARE(s.at(0), c[0].close);
        QVERIFY(!t.calculats().avisos.contains(QStringLiteral("i1")));
    }

    // The whole path over the stand-in's series: an open-interest indicator
    // on a perpetual contract gets its candles, aligned to the chart.
    void seriesContraElServidorLocal()
    {
        ServidorAmbAPI c;
        QVERIFY(c.inicia());
        ServidorLocal &servidor = c.servidor;
        QuorvelAPI &api = *c.api;
        m_t->setAPI(&api);
        // Counts the requests under way, so that none outlives the client.
        int enCurs = 0;
        m_t->setDemanaDerivats([&](QString mena, QString s, QString m) -> QCoro::Task<DadesRemotes> {
            ++enCurs;
            const auto r = co_await captura(api.carregaDerivats(mena, s, m));
            --enCurs;
            if (r.error)
                std::rethrow_exception(r.error);
            co_return *r.valor;
        });
        const auto candles
            = espera(api.candles(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1h"), {}));
        QVERIFY(candles.ok());
        canvia(candles.valor->veles);
        m_t->carregaIndicadors({Indicador(QStringLiteral("o"), QStringLiteral("oi"))});
        QTRY_VERIFY(m_t->remotes().contains(QStringLiteral("o")));
        QVERIFY(!m_t->remotes().value("o").esBuida());
        QVERIFY(m_t->calculats().resultats.value("o").value("oi").teValor(m_candles.size() - 1));
        // A failing backend after data: the data stay.
        servidor.forcaEstat(QStringLiteral("api/derivats"), 500);
        m_rellotge.avanca(IndicadorsTerminal::pausaRemotsMs);
        QCOMPARE(enCurs, 1);
        QTRY_COMPARE(enCurs, 0);
        QVERIFY(!m_t->remotes().value("o").esBuida());
        m_t.reset();
    }
};

QTEST_GUILESS_MAIN(TstIndicadorsTerminal)
#include "tst_indicadorsterminal.moc"
