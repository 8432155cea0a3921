// The drawer's state and loops against the stand-in, on a hand-driven clock:
// 15 s passes, folding stops them, a superseded pass applies nothing, an
// expired log-in stops polling, the history's error comes and goes.

#include "Calaix/ModelCalaix.h"
#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"
#include "Fonaments/Rellotge.h"

#include <QSignalSpy>
#include <QTest>

// Drives ModelCalaix with no widgets. Replies come through the real event loop and are awaited
// with QTRY, while the model's timers run on a RellotgeManual that moves just when a slot calls
// avanca(). A slot therefore waits for the replies first and advances the clock second.
class TestModelCalaix : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
    ServidorAmbAPI s;

    // Number of requests for a path since the log was last emptied; init() empties it, so the
    // counts belong to the current slot.
    qsizetype n(const char *cami) const { return s.peticions(QLatin1String(cami)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Catalan here, since the slots compare texts such as "fa 6 s" literally.
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(s.inicia());
    }
    // Besides the settings, the two server switches go back to their starting value: slots below
    // change them and the server is shared, so the number of accounts or the demo mode would carry
    // over.
    void init()
    {
        QSettings st;
        for (const QString &k : st.allKeys())
            if (k.startsWith(QLatin1String("calaix.")) || k.startsWith(QLatin1String("risc."))
                || k.startsWith(QLatin1String("targeta.")))
                st.remove(k);
        s.servidor.treuFalles();
        s.servidor.setInterruptor(QStringLiteral("calaix.connectors"), QString());
        s.servidor.setInterruptor(QStringLiteral("operar.demo"), QString());
        s.servidor.buidaRegistre();
    }

    // Follows the polling loop from hidden to shown, through the 15 s boundary, then folded and
    // opened again. The model holds a pointer to the clock, so r is declared first here and in the
    // other slots.
    void passesCada15sIPlegatNoDemana()
    {
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        QCOMPARE(m.cos(), ModelCalaix::Cos::carregant);
        QCOMPARE(n("api/calaix"), 0); // not shown: nothing fetched
        m.setMostrat(true);
        QTRY_VERIFY(m.calaix().has_value());
        QTRY_COMPARE(n("api/logos-cripto"), 1);
        QCOMPARE(n("api/operar"), 1);
        QCOMPARE(m.calaix()->connectors.size(), 3);
        QCOMPARE(m.connectorTriat()->id, QStringLiteral("binancef-1"));
        QCOMPARE(m.cos(), ModelCalaix::Cos::contingut);
        QTRY_VERIFY(!m.logos().isEmpty());
        // The hand-driven clock has not moved since the snapshot came, so asking for its age at
        // 6000 ms from now gives exactly 6 s.
        QCOMPARE(m.edat(r.araMs() + 6000), QStringLiteral("fa 6 s"));

        // The next pass 15 s after the end of this one.
        QTRY_COMPARE(r.pendents(), 1);
        // Tests both sides of the limit: at 14,999 ms the count is still 1, and one more
        // millisecond completes the 15,000 and starts the second pass.
        r.avanca(14'999);
        QCOMPARE(n("api/calaix"), 1);
        r.avanca(1);
        QTRY_COMPARE(n("api/calaix"), 2);
        QTRY_COMPARE(r.pendents(), 1);
        // Every logo is held: no new logo request.
        QCOMPARE(n("api/logos-cripto"), 1);

        // Folded: the armed call finds its loop gone, nothing is asked.
        m.setObert(false);
        // 60 s would hold four passes of 15 s. The qWait(0) that follows turns the event loop
        // once, so a request started by mistake gets a chance to show up in the counts.
        r.avanca(60'000);
        QTest::qWait(0);
        QCOMPARE(n("api/calaix"), 2);
        QCOMPARE(n("api/operar"), 2);
        // Opening refreshes at once.
        m.setObert(true);
        QTRY_COMPARE(n("api/calaix"), 3);
    }

    // A pass that a newer one superseded applies neither its trading state
    // nor its snapshot, even when its reply comes last.
    void passaAntigaDescartada()
    {
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        // Counts finished replies on the network manager, because a discarded reply leaves no
        // trace in the model to wait for.
        QSignalSpy respostes(&s.nam, &QNetworkAccessManager::finished);
        // Just the first snapshot is held, for 800 ms, so the second pass overtakes it.
        s.servidor.retarda(QStringLiteral("api/calaix"), 800, 1);
        m.refrescaAra(); // three accounts, held back
        QTRY_COMPARE(n("api/calaix"), 1);
        // Changed once the first request has reached the server, so the two passes differ: three
        // accounts in the old one, one in the new, and the size tells which was applied.
        s.servidor.setInterruptor(QStringLiteral("calaix.connectors"), QStringLiteral("1"));
        m.refrescaAra();
        QTRY_VERIFY(m.calaix().has_value());
        QCOMPARE(m.calaix()->connectors.size(), 1);
        // operar, calaix of both passes (the held one last), and logos.
        QTRY_VERIFY(respostes.count() >= 5);
        QTest::qWait(0);
        QCOMPARE(m.calaix()->connectors.size(), 1);
        // Each refrescaAra() opened a new generation; a reply belonging to generation 1 no longer
        // matches and is dropped.
        QCOMPARE(m.generacio(), 2);
    }

    // Order entry left open at the last run: until the first pass has
    // brought the trading state and the snapshot, the body is loading,
    // never a failure to load; a failed snapshot then shows order entry.
    void operarCarregaAbansDeLaPrimeraPassada_data()
    {
        QTest::addColumn<bool>("calaixFalla");
        QTest::newRow("calaix a temps") << false;
        QTest::newRow("calaix fallit") << true;
    }
    void operarCarregaAbansDeLaPrimeraPassada()
    {
        QFETCH(bool, calaixFalla);
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        // Chosen before the model is shown, as a stored tab would be, so the first pass starts
        // with order entry already open.
        m.setVista(QStringLiteral("operar"));
        QCOMPARE(m.cos(), ModelCalaix::Cos::carregant);
        // One row makes the first snapshot fail, the other delays it by 300 ms, which opens a gap
        // where the trading state is in and the snapshot is not.
        if (calaixFalla)
            s.servidor.forcaEstat(
                QStringLiteral("api/calaix"), 500, R"({"error":"caigut"})", "application/json", 1);
        else
            s.servidor.retarda(QStringLiteral("api/calaix"), 300, 1);
        m.setMostrat(true);
        QTRY_VERIFY(m.operar().has_value());
        // Checked just for the delayed row: with a failure, the pass may already be over at this
        // point and the body no longer loading.
        if (!calaixFalla)
            QCOMPARE(m.cos(), ModelCalaix::Cos::carregant);
        QTRY_VERIFY(m.calaix().has_value() || m.error().has_value());
        // Content in both rows. On the positions tab the same failure gives errorCarrega, as
        // errorDeCarregaIDespresExit shows; order entry does not need the snapshot.
        QCOMPARE(m.cos(), ModelCalaix::Cos::contingut);
    }

    void sessioCaducadaParaElBucle()
    {
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        int caducades = 0;
        // Set before the model is shown, since the first pass already meets the 401. Counting the
        // calls shows that the expiry is reported once, not at each interval.
        m.alCaducarSessio = [&](std::exception_ptr) { ++caducades; };
        s.servidor.forcaEstat(QStringLiteral("api/calaix"), 401, R"({"error":"sessió"})");
        m.setMostrat(true);
        QTRY_COMPARE(caducades, 1);
        QVERIFY(!m.error()); // no "offline" for an expired log-in
        // Four intervals go by and the request count stays at 1: the loop has ended, it is not
        // merely waiting.
        r.avanca(60'000);
        QTest::qWait(0);
        QCOMPARE(n("api/calaix"), 1);
    }

    // An ordinary failure, unlike an expired log-in, keeps the loop alive: the message comes from
    // the reply's error field, and the next pass 15 s later replaces it with data.
    void errorDeCarregaIDespresExit()
    {
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        s.servidor.forcaEstat(
            QStringLiteral("api/calaix"), 500, R"({"error":"caigut"})", "application/json", 1);
        m.setMostrat(true);
        QTRY_VERIFY(m.error().has_value());
        QCOMPARE(*m.error(), QStringLiteral("caigut"));
        QCOMPARE(m.cos(), ModelCalaix::Cos::errorCarrega);
        // The risk tab works without a snapshot, so it shows its content even while the load error
        // stands.
        m.setVista(QStringLiteral("risc"));
        QCOMPARE(m.cos(), ModelCalaix::Cos::contingut);
        m.setVista(QStringLiteral("posicions"));
        QTRY_COMPARE(r.pendents(), 1);
        r.avanca(15'000);
        QTRY_VERIFY(m.calaix().has_value());
        QVERIFY(!m.error());
    }

    // Runs the history loop, with its own 60 s interval, through failure, success and failure
    // again. An error is shown while there is no history to display; once there is one, a later
    // failure keeps the old data and stays silent.
    void historialErrorExitError()
    {
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        // The loop depends on this tab being open, so the view is set before the model is shown.
        m.setVista(QStringLiteral("historial"));
        s.servidor.forcaEstat(
            QStringLiteral("api/historial-exchanges"), 500, R"({"error":"no"})", "application/json", 1);
        m.setMostrat(true);
        QTRY_VERIFY(m.historialEnMarxa());
        QTRY_VERIFY(m.errorHistorial().has_value());
        QVERIFY(!m.historialExchanges());
        r.avanca(60'000);
        QTRY_VERIFY(m.historialExchanges().has_value());
        QVERIFY(!m.errorHistorial());
        const auto &h = *m.historialExchanges();
        QCOMPARE(h.connectors.size(), 3);
        // An account can fail by itself: its error travels inside a successful reply, beside the
        // rows of the others, and does not set errorHistorial().
        QCOMPARE(h.connectors.at(2).error, QStringLiteral("La clau d'API ha caducat"));
        // The malformed row is left out; the two equal partial fills stay.
        const auto &files = h.connectors.at(0).files;
        QVERIFY(files.size() >= 40);
        // Two rows may share an id, so the id cannot serve as a unique key: dropping repeats by it
        // would lose a real fill.
        QCOMPARE(files.at(3).id(), files.at(4).id());
        s.servidor.forcaEstat(
            QStringLiteral("api/historial-exchanges"), 500, R"({"error":"no"})", "application/json", 1);
        // Measured relative to the current count, so the check does not depend on how many
        // requests came before.
        const qsizetype abans = n("api/historial-exchanges");
        r.avanca(60'000);
        QTRY_COMPARE(n("api/historial-exchanges"), abans + 1);
        QTest::qWait(0);
        QVERIFY(m.historialExchanges().has_value());
        QVERIFY(!m.errorHistorial());
        // Another tab ends the loop.
        m.setVista(QStringLiteral("ordres"));
        QVERIFY(!m.historialEnMarxa());
        // Two full intervals with the loop ended, and the count does not move.
        r.avanca(120'000);
        QTest::qWait(0);
        QCOMPARE(n("api/historial-exchanges"), abans + 1);
    }

    void demoTreuOperar()
    {
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        // Order entry is open when the demo state arrives, so the model must both stop offering
        // the tab and leave it, falling back to positions.
        m.setVista(QStringLiteral("operar"));
        s.servidor.setInterruptor(QStringLiteral("operar.demo"), QStringLiteral("1"));
        m.refrescaAra();
        QTRY_VERIFY(m.operar().has_value());
        QCOMPARE(m.vista(), QStringLiteral("posicions"));
        QVERIFY(!m.ofereixOperar());
    }

    void senseConnectorsIUnSol()
    {
        RellotgeManual r(1'000'000);
        ModelCalaix m(s.api.get(), &r);
        // With no accounts, the positions tab has a body state of its own, distinct from loading
        // and from failure, while the risk tab still shows content.
        s.servidor.setInterruptor(QStringLiteral("calaix.connectors"), QStringLiteral("0"));
        m.refrescaAra();
        QTRY_VERIFY(m.calaix().has_value());
        QCOMPARE(m.cos(), ModelCalaix::Cos::senseConnectors);
        m.setVista(QStringLiteral("risc"));
        QCOMPARE(m.cos(), ModelCalaix::Cos::contingut);
        // A stored account that is gone: the first is shown, the choice kept.
        m.setExchangeTriat(QStringLiteral("kraken-1"));
        s.servidor.setInterruptor(QStringLiteral("calaix.connectors"), QStringLiteral("1"));
        m.refrescaAra();
        // The earlier, empty snapshot is still held, so waiting for has_value() would pass at
        // once; the size is what tells that the new one has come.
        QTRY_COMPARE(m.calaix()->connectors.size(), 1);
        QCOMPARE(m.connectorTriat()->id, QStringLiteral("binancef-1"));
        QCOMPARE(m.exchangeTriat(), QStringLiteral("kraken-1"));
    }

    // Saved height, window height and the height shown. A window of 300 gives the minimum of 80,
    // one of 800 leaves 260 as it is, and a saved 900 is cut to 569 there.
    void alcades_data()
    {
        QTest::addColumn<double>("alt");
        QTest::addColumn<double>("finestra");
        QTest::addColumn<double>("mostrada");
        QTest::newRow("poc lloc") << 260.0 << 300.0 << 80.0;
        QTest::newRow("prou lloc") << 260.0 << 800.0 << 260.0;
        QTest::newRow("desada més gran") << 900.0 << 800.0 << 569.0;
    }
    void alcades()
    {
        QFETCH(double, alt);
        QFETCH(double, finestra);
        QFETCH(double, mostrada);
        QCOMPARE(ModelCalaix::altMostrada(alt, finestra), mostrada);
        // Negative movement is upwards and makes the body taller: 260 + 1000 = 1260 is cut to 569,
        // and 260 - 1000 = -740 is raised to 80, the same limits as in the table.
        QCOMPARE(ModelCalaix::altArrossegant(260, -1000, 800), 569.0);
        QCOMPARE(ModelCalaix::altArrossegant(260, 1000, 800), 80.0);
    }

    // 0.5 must give 1, which rounding halves to the even number would turn into 0. Huge and
    // infinite ceilings stop at 9000000000000000, a value that fits in a 64-bit integer, where
    // converting the raw double would be undefined.
    void etiquetaOperar_data()
    {
        QTest::addColumn<double>("sostre");
        QTest::addColumn<QString>("text");
        QTest::newRow("499.5") << 499.5 << QStringLiteral("operar actiu · màx 500 €");
        QTest::newRow("0.5") << 0.5 << QStringLiteral("operar actiu · màx 1 €");
        QTest::newRow("enorme") << 1e300 << QStringLiteral("operar actiu · màx 9000000000000000 €");
        QTest::newRow("infinit") << qInf() << QStringLiteral("operar actiu · màx 9000000000000000 €");
    }
    void etiquetaOperar()
    {
        QFETCH(double, sostre);
        QFETCH(QString, text);
        QCOMPARE(ModelCalaix::textOperar({true, sostre}), text);
        // With trading off, the ceiling does not appear in the text, whatever its value.
        QCOMPARE(ModelCalaix::textOperar({false, sostre}), QStringLiteral("operar desactivat"));
    }
};

QTEST_MAIN(TestModelCalaix)
#include "tst_modelcalaix.moc"
