// The scripts' state: the notations it reads and writes, and the scheduling
// of runs (pause, one at a time, only the latest request waiting, results
// dropped when the chart moved on). The engine is a stand-in whose runs the
// test ends by hand; time is a manual clock.

#include "Comu/EsperaTasca.h"

#include "Fonaments/Rellotge.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/MotorPine.h"
#include "Terminal/EstatScripts.h"

#include <QDeadlineTimer>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QList<Candle> veles(int n, qint64 inici = 1700000000)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i)
        r << Candle{inici + i * 60, 10, 11, 9, 10.5, 1};
    return r;
}

// A script host whose runs wait until the test ends them.
struct MotorFals {
    struct Crida {
        QString codi;
        qsizetype espelmes = 0;
        QString marc;
        QString simbol;
        std::shared_ptr<QPromise<ResultatPine>> promesa;
    };
    QList<Crida> crides;
    bool immediat = false;

    EstatScripts::Executa funcio()
    {
        return [this](const QString &codi, const QList<Candle> &e, const QMap<QString, AnyCodableValue> &,
                   const QString &marc, const QString &simbol, bool) {
            auto p = std::make_shared<QPromise<ResultatPine>>();
            p->start();
            crides.append({codi, e.size(), marc, simbol, p});
            if (immediat)
                acaba(crides.size() - 1);
            return p->future();
        };
    }
    void acaba(qsizetype i)
    {
        ResultatPine r;
        r.titol = crides[i].codi;
        crides[i].promesa->addResult(r);
        crides[i].promesa->finish();
    }
    // The run stopped at the time limit, as the host reports it.
    void acabaEsgotat(qsizetype i)
    {
        const ResultatPine r
            = ResultatPine::nomesError(MotorPine::textTempsEsgotat(MotorPine::tempsMaximPerDefecte));
        crides[i].promesa->addResult(r);
        crides[i].promesa->finish();
    }
};

} // namespace

class TstEstatScripts : public QObject {
    Q_OBJECT

    RellotgeManual m_rellotge{1000};
    MotorFals m_motor;
    std::unique_ptr<EstatScripts> m_e;
    const ScriptUsuari m_a{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("codi a")};
    const ScriptUsuari m_b{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("codi b")};

    QList<Indicador> ambScripts(bool amagatA = false)
    {
        return {Indicador::volumDeSerie(), Indicador(QStringLiteral("i1"), m_a.clau(), {}, amagatA),
            Indicador(QStringLiteral("i2"), m_b.clau())};
    }

private Q_SLOTS:
    void init()
    {
        m_motor = {};
        m_e = std::make_unique<EstatScripts>(QStringList(), nullptr);
        m_e->setRellotge(&m_rellotge);
        m_e->setExecuta(m_motor.funcio());
        m_e->setScripts({m_a, m_b});
    }

    void marcPine_data()
    {
        QTest::addColumn<QString>("marc");
        QTest::addColumn<QString>("pine");
        const char *casos[][2] = {{"1m", "1"}, {"90m", "90"}, {"015m", "15"}, {"1h", "60"}, {"12H", "720"},
            {"4h", "240"}, {"1D", "1D"}, {"8d", "8D"}, {"1w", "1W"}, {"1W", "1W"}, {"1M", "1M"}, {"3M", "3M"},
            {"", "1D"}, {"D", "1D"}, {"10s", "1D"}, {"8 D", "1D"}, {"x1h", "1D"},
            {"999999999999999999h", "1D"}, {"+5m", "5"}};
        for (const auto &c : casos)
            QTest::newRow(c[0][0] ? c[0] : "buit") << QString::fromUtf8(c[0]) << QString::fromUtf8(c[1]);
    }
    void marcPine()
    {
        QFETCH(QString, marc);
        QFETCH(QString, pine);
        QCOMPARE(::marcPine(marc), pine);
    }

    void colorPine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("te");
        QTest::addColumn<QColor>("color");
        QTest::newRow("opac") << "#2962ff" << true << QColor(0x29, 0x62, 0xff, 255);
        QTest::newRow("alfa") << "#ff000080" << true << QColor(255, 0, 0, 128);
        QTest::newRow("majuscules") << "#FFFFFF" << true << QColor(255, 255, 255, 255);
        QTest::newRow("tres") << "#fff" << false << QColor();
        QTest::newRow("sense coixinet") << "2962ff" << false << QColor();
        QTest::newRow("set") << "#2962ff0" << false << QColor();
        QTest::newRow("no hex") << "#29g2ff" << false << QColor();
        QTest::newRow("signe") << "#+962ff" << false << QColor();
        QTest::newRow("nom") << "red" << false << QColor();
    }
    void colorPine()
    {
        QFETCH(QString, text);
        QFETCH(bool, te);
        QFETCH(QColor, color);
        const auto c = ::colorPine(text);
        QCOMPARE(c.has_value(), te);
        if (te)
            QCOMPARE(c->rgba(), color.rgba());
        QVERIFY(!::colorPine(std::nullopt));
    }

    // A run starts only after the pause, runs every visible script
    // instance, registers their definitions and publishes once.
    void pausaIUnaPublicacio()
    {
        QSignalSpy versio(m_e.get(), &EstatScripts::versioCanviada);
        m_e->programa(ambScripts(), veles(30), QStringLiteral("1h"), QStringLiteral("X"));
        m_rellotge.avanca(EstatScripts::pausaMs - 1);
        QVERIFY(m_motor.crides.isEmpty());
        m_rellotge.avanca(1);
        QTRY_COMPARE(m_motor.crides.size(), 1);
        QCOMPARE(m_motor.crides[0].marc, QStringLiteral("60"));
        QCOMPARE(m_motor.crides[0].espelmes, 30);
        m_motor.acaba(0);
        QTRY_COMPARE(m_motor.crides.size(), 2);
        QVERIFY(versio.isEmpty());
        m_motor.acaba(1);
        QTRY_COMPARE(versio.size(), 1);
        QCOMPARE(m_e->versio(), 1);
        QCOMPARE(m_e->resultats().keys(), QStringList({QStringLiteral("i1"), QStringLiteral("i2")}));
        QVERIFY(definicio(m_b.clau()).has_value());
        QVERIFY(!m_e->executant());
    }

    // Five requests during a run: when it ends only the fifth runs.
    void nomesLaDarreraEspera()
    {
        const QList<Indicador> nomesA{Indicador(QStringLiteral("i1"), m_a.clau())};
        m_e->programa(nomesA, veles(10), QStringLiteral("1h"), QStringLiteral("X"));
        m_rellotge.avanca(EstatScripts::pausaMs);
        QTRY_COMPARE(m_motor.crides.size(), 1);
        for (int k = 1; k <= 5; ++k)
            m_e->programa(nomesA, veles(10 + k), QStringLiteral("1h"), QStringLiteral("X"));
        QVERIFY(m_e->hiHaPendent());
        m_motor.acaba(0);
        QTRY_VERIFY(!m_e->hiHaPendent());
        // The waiting request gets its own pause.
        QCOMPARE(m_motor.crides.size(), 1);
        m_rellotge.avanca(EstatScripts::pausaMs);
        QTRY_COMPARE(m_motor.crides.size(), 2);
        QCOMPARE(m_motor.crides[1].espelmes, 15);
        m_motor.acaba(1);
        QTRY_VERIFY(!m_e->executant());
        m_rellotge.avanca(10 * EstatScripts::pausaMs);
        QCOMPARE(m_motor.crides.size(), 2);
    }

    // Hiding the last script instance while a run is in its pause cancels
    // it: nothing runs, the results go, and `versio` rises once.
    void sensFeinaCancella()
    {
        m_motor.immediat = true;
        const QList<Indicador> nomesA{Indicador(QStringLiteral("i1"), m_a.clau())};
        m_e->programa(nomesA, veles(10), QStringLiteral("1h"), QStringLiteral("X"));
        m_rellotge.avanca(EstatScripts::pausaMs);
        QTRY_COMPARE(m_e->versio(), 1);
        const qsizetype crides = m_motor.crides.size();
        m_e->programa(nomesA, veles(11), QStringLiteral("1h"), QStringLiteral("X"));
        m_rellotge.avanca(EstatScripts::pausaMs / 2);
        m_e->programa({Indicador(QStringLiteral("i1"), m_a.clau(), {}, true)}, veles(11),
            QStringLiteral("1h"), QStringLiteral("X"));
        QCOMPARE(m_e->versio(), 2);
        QVERIFY(m_e->resultats().isEmpty());
        m_rellotge.avanca(10 * EstatScripts::pausaMs);
        QTest::qWait(1);
        QCOMPARE(m_motor.crides.size(), crides);
        QVERIFY(!m_e->executant());
        // A chart without script indicators and no results publishes nothing;
        // nor do candles without work.
        m_e->programa({Indicador::volumDeSerie()}, veles(11), QStringLiteral("1h"), QStringLiteral("X"));
        m_e->programa(nomesA, {}, QStringLiteral("1h"), QStringLiteral("X"));
        QCOMPARE(m_e->versio(), 2);
        // A script not in the list is no work either.
        m_e->setScripts({});
        m_e->programa(nomesA, veles(11), QStringLiteral("1h"), QStringLiteral("X"));
        m_rellotge.avanca(EstatScripts::pausaMs);
        QCOMPARE(m_motor.crides.size(), crides);
    }

    // A request for another symbol (or timeframe in engine notation) while
    // a run works: that run's results are dropped; one that only writes the
    // timeframe differently still publishes.
    void resultatsDeUnAltreGrafic_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("marc");
        QTest::addColumn<bool>("publica");
        QTest::newRow("simbol") << "Y"
                                << "60m" << false;
        QTest::newRow("marc") << "X"
                              << "4h" << false;
        QTest::newRow("mateix marc escrit diferent") << "X"
                                                     << "1h" << true;
    }
    void resultatsDeUnAltreGrafic()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, marc);
        QFETCH(bool, publica);
        const QList<Indicador> nomesA{Indicador(QStringLiteral("i1"), m_a.clau())};
        m_e->programa(nomesA, veles(10), QStringLiteral("60m"), QStringLiteral("X"));
        m_rellotge.avanca(EstatScripts::pausaMs);
        QTRY_COMPARE(m_motor.crides.size(), 1);
        m_e->programa(nomesA, veles(10), marc, simbol);
        m_motor.acaba(0);
        QTRY_VERIFY(!m_e->hiHaPendent());
        QCOMPARE(m_e->versio(), publica ? 1 : 0);
        m_rellotge.avanca(EstatScripts::pausaMs);
        QTRY_COMPARE(m_motor.crides.size(), 2);
        QCOMPARE(m_motor.crides[1].simbol, simbol);
        m_motor.acaba(1);
        QTRY_COMPARE(m_e->versio(), publica ? 2 : 1);
    }

    // A script that ran out of time is not run again until its code
    // changes, so the others' runs no longer wait behind it; its legend
    // keeps the error, and says why it does not run.
    void esgotatEsperaUnaEdicio()
    {
        const auto executaIAcaba = [this](int n, bool esgotaA) {
            // The clock starts the first run at once: count from before it.
            qsizetype fetes = m_motor.crides.size();
            m_e->programa(ambScripts(), veles(30 + n), QStringLiteral("1h"), QStringLiteral("X"));
            m_rellotge.avanca(EstatScripts::pausaMs);
            QDeadlineTimer termini(5000);
            for (; m_e->executant() && !termini.hasExpired(); QCoreApplication::processEvents()) {
                while (fetes < m_motor.crides.size()) {
                    if (esgotaA && m_motor.crides[fetes].codi.startsWith(QLatin1String("codi a")))
                        m_motor.acabaEsgotat(fetes);
                    else
                        m_motor.acaba(fetes);
                    ++fetes;
                }
            }
        };
        executaIAcaba(0, true);
        QCOMPARE(m_motor.crides.size(), 2);
        const ResultatPine r = m_e->resultats().value(QStringLiteral("i1"));
        const QString limit = MotorPine::textTempsEsgotat(MotorPine::tempsMaximPerDefecte);
        QVERIFY(r.primerError()->text.startsWith(limit));
        QVERIFY(r.primerError()->text.size() > limit.size() + 10);
        QCOMPARE(m_e->resultats().value(QStringLiteral("i2")).titol, m_b.codi);

        // New candles: only the other script runs; the error stays shown.
        for (int n = 1; n <= 3; ++n) {
            executaIAcaba(n, true);
            QCOMPARE(m_motor.crides.size(), 2 + n);
            QCOMPARE(m_motor.crides.last().codi, m_b.codi);
            QCOMPARE(m_e->resultats().value(QStringLiteral("i1")), r);
        }

        // Edited, it runs again.
        m_e->desat(ScriptUsuari{m_a.id, m_a.nom, QStringLiteral("codi a, sense bucle")});
        executaIAcaba(9, false);
        QCOMPARE(m_motor.crides.size(), 7);
        QCOMPARE(m_motor.crides.at(5).codi, QStringLiteral("codi a, sense bucle"));
        QVERIFY(!m_e->resultats().value(QStringLiteral("i1")).primerError());

        // Edited back to the code that ran out of time: that is an edit too.
        m_e->desat(m_a);
        executaIAcaba(10, false);
        QCOMPARE(m_motor.crides.size(), 9);
        QCOMPARE(m_motor.crides.at(7).codi, m_a.codi);
        QVERIFY(!m_e->resultats().value(QStringLiteral("i1")).primerError());
    }

    void desatIScript()
    {
        QSignalSpy canvis(m_e.get(), &EstatScripts::scriptsCanviats);
        const ScriptUsuari a2{m_a.id, QStringLiteral("A2"), QStringLiteral("nou")};
        m_e->desat(a2);
        QCOMPARE(m_e->scripts(), QList<ScriptUsuari>({a2, m_b}));
        const ScriptUsuari c{QStringLiteral("c"), QStringLiteral("C"), QString()};
        m_e->desat(c);
        QCOMPARE(m_e->scripts(), QList<ScriptUsuari>({a2, m_b, c}));
        QCOMPARE(canvis.size(), 2);
        QCOMPARE(m_e->script(c.clau()), c);
        QVERIFY(!m_e->script(QStringLiteral("c")));
        QVERIFY(definicio(c.clau()).has_value());
    }

    // The editor's check: errors of the check come back without a trial
    // run; otherwise the trial runs over the newest 500 candles.
    void comprova()
    {
        QList<ResultatPine::ErrorScript> errorsCheck;
        m_e->setComprova([&](const QString &) {
            return QtFuture::makeReadyFuture(errorsCheck);
        });
        m_motor.immediat = true;
        QVERIFY(espera(m_e->comprova(QStringLiteral("x"))).valor->isEmpty());
        QVERIFY(m_motor.crides.isEmpty());
        m_e->programa({}, veles(1200), QStringLiteral("1h"), QStringLiteral("X"));
        QVERIFY(espera(m_e->comprova(QStringLiteral("x"))).valor->isEmpty());
        QCOMPARE(m_motor.crides.size(), 1);
        QCOMPARE(m_motor.crides[0].espelmes, 500);
        errorsCheck = {ResultatPine::ErrorScript{1, 2, QStringLiteral("sintaxi")}};
        QCOMPARE(*espera(m_e->comprova(QStringLiteral("x"))).valor, errorsCheck);
        QCOMPARE(m_motor.crides.size(), 1);
        QCOMPARE(m_e->versio(), 0);
    }
};

QTEST_GUILESS_MAIN(TstEstatScripts)
#include "tst_estatscripts.moc"
