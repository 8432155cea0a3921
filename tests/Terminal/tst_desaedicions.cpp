// Saving the chart's edits against the in-process stand-in, on a hand-moved
// clock: the pauses, one request per burst, drawings kept under the symbol
// they were drawn on, failures shown and retried until the backend accepts,
// and indicator and option saves held until the options have loaded.

#include "Comu/ServidorAmbAPI.h"

#include "Figures/Figure.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Rellotge.h"
#include "Grafic/Indicador.h"
#include "ServidorLocal.h"
#include "Terminal/DesaEdicions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The two points lie 86400 seconds apart and one unit apart in price, so the argument alone tells
// lists apart: linia(109) runs from 109 to 110.
Figure linia(double preu)
{
    Figure f;
    f.mena = QStringLiteral("linia");
    f.p = {{1700000000, preu}, {1700086400, preu + 1}};
    return f;
}

// Calls with the same id and another periode stand for one indicator whose settings were edited,
// as a and a2 in the merge table (14 against 7).
Indicador ind(const char *id, const char *clau, double periode = 14)
{
    return Indicador(
        QString::fromLatin1(id), QString::fromLatin1(clau), {{QStringLiteral("periode"), periode}});
}

// Keeps the list's order, so comparing the result checks the positions as well as the members.
QStringList ids(const QList<Indicador> &l)
{
    QStringList r;
    for (const auto &i : l)
        r << i.id;
    return r;
}

} // namespace

class TestDesaEdicions : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    // Bound to a part of m_s, so it has to stay declared after it.
    ServidorLocal &m_servidor = m_s.servidor;
    std::unique_ptr<RellotgeManual> m_rellotge;
    // Holds a plain pointer to m_rellotge. Being declared after the clock, it is destroyed before
    // it.
    std::unique_ptr<DesaEdicions> m_d;

    // Bodies in order of arrival since the register was last emptied. Loading the options uses the
    // same path as saving them but adds no entry here, so the counts below are counts of saves.
    QList<QJsonObject> cossos(const QString &cami) const { return m_s.cossos(cami); }
    qsizetype peticions(const QString &cami) const { return m_s.cossos(cami).size(); }

    // Moves the clock and lets the requests it started reach the stand-in.
    void avanca(qint64 ms)
    {
        // Pauses and retries run on this clock, but the requests and their answers travel through
        // the real event loop. One turn of the loop may be too short for an answer, so callers
        // wait for results with the QTRY macros.
        m_rellotge->avanca(ms);
        QTest::qWait(0);
    }

    // A new saver whose options are loaded from the stand-in.
    void ambOpcions()
    {
        QVERIFY(espera(m_d->carregaOpcions()).ok());
        // The result above is also ok when the backend answered the load with an error, as
        // indicadorsEsperenLesOpcions shows, so the flag is what proves that the options arrived.
        QVERIFY(m_d->opcionsCarregades());
    }

    // Reads through the API and not through the saver, so it shows what the backend really kept. A
    // failed load gives an empty list, the same as a symbol without drawings.
    QList<Figure> dibuixosAlServidor(const QString &simbol)
    {
        const auto r = espera(m_s.api->carregaDibuixos(simbol));
        return r.ok() ? *r.valor : QList<Figure>();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_s.inicia()); }
    void init()
    {
        // A test may end with forced answers still waiting to be used, and these would otherwise
        // hit the first requests of the next one.
        m_servidor.treuFalles();
        m_rellotge = std::make_unique<RellotgeManual>(1'000'000);
        m_d = std::make_unique<DesaEdicions>(m_s.api.get());
        m_d->setRellotge(m_rellotge.get());
        m_servidor.buidaRegistre();
    }
    // The saver goes first, while the clock it points to still exists; init replaces the clock
    // later. The turn of the event loop lets work already queued run out before the next test
    // starts.
    void cleanup()
    {
        m_d.reset();
        QTest::qWait(0);
    }

    // ---- drawings ----

    void rafegaDeDibuixosEnviaUnCop()
    {
        const QString s = QStringLiteral("NASDAQ:RAFEGA");
        m_d->setDibuixosCarregats(true);
        // Each edit restarts the 400 ms pause. With edits 300 ms apart it never runs out inside
        // the loop, so 3000 ms pass with nothing sent; the last 300 ms plus the 100 below complete
        // it.
        for (int i = 0; i < 10; ++i) {
            m_d->dibuixosCanviats(s, {linia(100 + i)});
            avanca(300);
        }
        QVERIFY(m_d->dibuixosSenseDesar());
        QCOMPARE(peticions("api/dibuixos"), 0);
        avanca(100);
        QTRY_VERIFY(!m_d->dibuixosSenseDesar());
        const auto c = cossos("api/dibuixos");
        QCOMPARE(c.size(), 1);
        QCOMPARE(c[0].value("simbol").toString(), s);
        QCOMPARE(c[0].value("figures").toArray().size(), 1);
        // The prices 109 and 110 belong to the tenth edit, so the one request carried the newest
        // list and not the one that opened the burst.
        QCOMPARE(dibuixosAlServidor(s).value(0).p, linia(109).p);
    }

    void canviDeSimbolDesaAlSimbolDelDibuix()
    {
        const QString a = QStringLiteral("NASDAQ:ABANS");
        const QString b = QStringLiteral("NASDAQ:DESPRES");
        m_d->setDibuixosCarregats(true);
        m_d->dibuixosCanviats(a, {linia(10)});
        avanca(200);
        // The switch: the new symbol's drawings load into the store, which
        // changes the list while they are not marked loaded yet.
        m_d->setDibuixosCarregats(false);
        // Ignored because the drawings are not marked loaded. If it counted as an edit, the empty
        // list would be queued as the new symbol's drawings and could wipe what the backend holds.
        // The pending save of the old symbol is left untouched by the flag.
        m_d->dibuixosCanviats(b, {});
        m_d->setDibuixosCarregats(true);
        // An edit on the new symbol does not replace the old one's pending save.
        m_d->dibuixosCanviats(b, {linia(20), linia(30)});
        QCOMPARE(m_d->simbolsSenseDesar(), (QStringList{a, b}));
        // The old symbol's pause ends at 400 ms and the new one's, begun at 200, at 600, so this
        // step covers both.
        avanca(400);
        QTRY_VERIFY(!m_d->dibuixosSenseDesar());
        QCOMPARE(peticions("api/dibuixos"), 2);
        QCOMPARE(dibuixosAlServidor(a).size(), 1);
        QCOMPARE(dibuixosAlServidor(b).size(), 2);
    }

    // A newer list whose pause ends while the older one is still in flight
    // waits for it: the backend never ends up with the older list.
    void unaPeticioAlhora()
    {
        const QString s = QStringLiteral("NASDAQ:ORDRE");
        m_d->setDibuixosCarregats(true);
        // Holds only the first request, for 300 ms of real time; the manual clock has no effect on
        // it.
        m_servidor.retarda(QStringLiteral("api/dibuixos"), 300, 1);
        m_d->dibuixosCanviats(s, {linia(1)});
        avanca(400);
        QTRY_COMPARE(peticions("api/dibuixos"), 1);
        m_d->dibuixosCanviats(s, {linia(1), linia(2)});
        avanca(400);
        // A real wait, well inside the 300 ms hold. The second pause has already run out on the
        // manual clock, so only the request in flight can be keeping the count at one.
        QTest::qWait(100);
        QCOMPARE(peticions("api/dibuixos"), 1);
        QTRY_VERIFY(!m_d->dibuixosSenseDesar());
        QCOMPARE(peticions("api/dibuixos"), 2);
        QCOMPARE(dibuixosAlServidor(s).size(), 2);
    }

    // An edit made before the drawings are loaded is dropped, not held: after 5 s, far beyond the
    // pause, nothing has been sent and nothing counts as unsaved. Indicator and option edits
    // differ, as they are kept until their load succeeds.
    void dibuixosSenseCarregarNoEsDesen()
    {
        m_d->dibuixosCanviats(QStringLiteral("NASDAQ:NOCARREGAT"), {linia(1)});
        avanca(5000);
        QCOMPARE(peticions("api/dibuixos"), 0);
        QVERIFY(!m_d->senseDesar());
    }

    // A failed save is shown, stays unsaved and goes again until it is accepted.
    void dibuixosFallitsEsReintenten()
    {
        const QString s = QStringLiteral("NASDAQ:FALLA");
        QSignalSpy estat(m_d.get(), &DesaEdicions::estatCanviat);
        m_servidor.forcaEstat(
            QStringLiteral("api/dibuixos"), 500, R"({"error":"caigut"})", "application/json", 2);
        m_d->setDibuixosCarregats(true);
        m_d->dibuixosCanviats(s, {linia(5)});
        avanca(400);
        QTRY_COMPARE(peticions("api/dibuixos"), 1);
        // The failure has to come back before the clock moves on, because the retry is timed from
        // it. The clock stands at 400 ms here, so the retries fall due at 2400 and, after the
        // doubled wait, at 6400.
        QTRY_VERIFY(!m_d->error().isEmpty());
        QVERIFY(m_d->error().contains(s));
        QVERIFY2(m_d->error().contains(QStringLiteral("500")), qPrintable(m_d->error()));
        QVERIFY(m_d->dibuixosSenseDesar());
        QVERIFY(estat.count() > 0);
        // First retry after 2 s fails again; the second after 4 more succeeds.
        avanca(1999);
        QCOMPARE(peticions("api/dibuixos"), 1);
        // The error line is already filled by the first failure and cannot show that a second one
        // arrived. Starting the count again makes the next signal tell it.
        estat.clear();
        avanca(1);
        QTRY_COMPARE(peticions("api/dibuixos"), 2);
        QTRY_VERIFY(estat.count() > 0); // the second failure has come back
        QVERIFY(m_d->error().contains(s));
        QVERIFY(m_d->dibuixosSenseDesar());
        avanca(3999);
        QCOMPARE(peticions("api/dibuixos"), 2);
        avanca(1);
        QTRY_VERIFY(!m_d->dibuixosSenseDesar());
        QCOMPARE(peticions("api/dibuixos"), 3);
        QVERIFY(m_d->error().isEmpty());
        QCOMPARE(dibuixosAlServidor(s).size(), 1);
    }

    // A newer edit while a failed save waits for its retry replaces it.
    void editNouSubstitueixElReintent()
    {
        const QString s = QStringLiteral("NASDAQ:SUBSTITUEIX");
        m_servidor.forcaEstat(QStringLiteral("api/dibuixos"), 503, "{}", "application/json", 1);
        m_d->setDibuixosCarregats(true);
        m_d->dibuixosCanviats(s, {linia(1)});
        avanca(400);
        QTRY_VERIFY(!m_d->error().isEmpty());
        m_d->dibuixosCanviats(s, {linia(1), linia(2)});
        avanca(400);
        QTRY_VERIFY(!m_d->dibuixosSenseDesar());
        // Goes far past the moment the failed save would have been retried. The count staying at
        // two shows that the newer edit took over that retry and did not just go out beside it.
        avanca(60000);
        QCOMPARE(peticions("api/dibuixos"), 2);
        QCOMPARE(dibuixosAlServidor(s).size(), 2);
    }

    // A 401 is announced once through sessioCaducada and ends the attempts: two minutes bring no
    // second request. The edit still counts as unsaved, so it is not silently lost.
    void sessioCaducadaNoEsReintenta()
    {
        QSignalSpy caducada(m_d.get(), &DesaEdicions::sessioCaducada);
        m_servidor.forcaEstat(QStringLiteral("api/dibuixos"), 401, "{}");
        m_d->setDibuixosCarregats(true);
        m_d->dibuixosCanviats(QStringLiteral("NASDAQ:CADUCA"), {linia(1)});
        avanca(400);
        QTRY_COMPARE(caducada.count(), 1);
        avanca(120000);
        QCOMPARE(peticions("api/dibuixos"), 1);
        QVERIFY(m_d->dibuixosSenseDesar());
    }

    // The clock is not moved at all in this test, so the request can only come from desaAra.
    void desaAraNoEsperaLaPausa()
    {
        m_d->setDibuixosCarregats(true);
        m_d->dibuixosCanviats(QStringLiteral("NASDAQ:ARA"), {linia(1)});
        m_d->desaAra();
        QTRY_VERIFY(!m_d->senseDesar());
        QCOMPARE(peticions("api/dibuixos"), 1);
    }

    // ---- chart options and indicators ----

    // A failed options load holds indicator edits: the list kept on the
    // backend is never replaced by one built on the defaults. Once the
    // options load, the edit is laid over the loaded list and saved.
    void indicadorsEsperenLesOpcions()
    {
        const QList<Indicador> desats{Indicador::volumDeSerie(), ind("rsi1", "rsi"), ind("ema1", "ema", 50)};
        // Saved straight through the API so that the backend holds a list the new saver knows
        // nothing about; the register is then emptied to leave this save out of the counts.
        QVERIFY(espera(m_s.api->desaIndicadors(desats)).ok());
        m_servidor.buidaRegistre();

        m_servidor.forcaEstat(
            QStringLiteral("api/grafic-opcions"), 500, R"({"error":"caigut"})", "application/json", 1);
        // The load finishes with an ok result despite the 500. The failure is visible only in
        // opcionsCarregades and in the error line.
        QVERIFY(espera(m_d->carregaOpcions()).ok());
        QVERIFY(!m_d->opcionsCarregades());
        QVERIFY2(m_d->error().contains(QStringLiteral("500")), qPrintable(m_d->error()));

        // The user adds an indicator to what shows: the default list.
        QList<Indicador> local = m_d->opcions().indicadors;
        local << ind("macd1", "macd");
        m_d->actualitzaIndicadors(local);
        // The edit shows at once, although it cannot be sent yet.
        QCOMPARE(m_d->opcions().indicadors, local);
        avanca(60000 - 1);
        QTRY_VERIFY(m_d->opcionsCarregades()); // the load was retried
        // The clock stands still from here on. The edit's pause ran out while it was held, so it
        // goes out as soon as the options are in.
        QTRY_VERIFY(!m_d->indicadorsSenseDesar());
        const auto c = cossos("api/grafic-opcions");
        QCOMPARE(c.size(), 1);
        // Only macd1 differs from the defaults the edit was built on, so it alone is added, after
        // the three loaded indicators. Sending the local list as it was would have lost rsi1 and
        // ema1.
        QCOMPARE(ids(m_d->opcions().indicadors), (QStringList{"vol", "rsi1", "ema1", "macd1"}));
        const auto r = espera(m_s.api->carregaOpcionsGrafic());
        QVERIFY(r.ok());
        QCOMPARE(r.valor->indicadors, m_d->opcions().indicadors);
        QVERIFY(m_d->error().isEmpty());
    }

    void opcionsAbansDeCarregarSobreviuen()
    {
        QVERIFY(espera(m_s.api->desaOpcionsGrafic({{QStringLiteral("coixi"), 12},
                           {QStringLiteral("tipus_grafic"), QStringLiteral("barres")}}))
                    .ok());
        m_servidor.buidaRegistre();
        m_d->desaOpcioGrafic({{QStringLiteral("tipus_grafic"), QStringLiteral("linia")}});
        QCOMPARE(m_d->opcions().tipusGrafic, TipusGrafic::linia);
        avanca(1000);
        // The pause for options is 500 ms, so after 1000 it is the missing load that holds the
        // save back.
        QCOMPARE(peticions("api/grafic-opcions"), 0);
        ambOpcions();
        // The loaded options, with the user's change laid over them.
        QCOMPARE(m_d->opcions().coixi, 12.0);
        QCOMPARE(m_d->opcions().tipusGrafic, TipusGrafic::linia);
        QTRY_VERIFY(!m_d->opcionsSenseDesar());
        const auto c = cossos("api/grafic-opcions");
        QCOMPARE(c.size(), 1);
        // Only the changed key is sent. The loaded coixi of 12 is not echoed back.
        QCOMPARE(c[0], (QJsonObject{{"tipus_grafic", "linia"}}));
    }

    void opcionsFallidesTornenAmbLaSeguent()
    {
        ambOpcions();
        m_servidor.buidaRegistre();
        // Two changes of one key within the pause send the last value only.
        m_d->desaOpcioGrafic({{QStringLiteral("e_ohlc"), 1}});
        avanca(200);
        m_d->desaOpcioGrafic({{QStringLiteral("e_ohlc"), 0}});
        // Set after the options have loaded: the load uses the same path and would otherwise use
        // up the single forced failure.
        m_servidor.forcaEstat(QStringLiteral("api/grafic-opcions"), 500, "{}", "application/json", 1);
        // The second change at 200 ms restarted the pause, so the save is due at 700, exactly
        // where this step ends.
        avanca(500);
        QTRY_VERIFY(!m_d->error().isEmpty());
        QCOMPARE(cossos("api/grafic-opcions").value(0), (QJsonObject{{"e_ohlc", 0}}));
        // A failed save does not roll back what the user sees.
        QVERIFY(!m_d->opcions().eOhlc);
        // Another key before the retry: both go together, sorted.
        m_d->desaOpcioGrafic({{QStringLiteral("e_canvi"), 0}});
        // The new key's pause ends at 1200 ms, before the retry due at 2700, and the request it
        // starts takes the failed key along.
        avanca(500);
        QTRY_VERIFY(!m_d->opcionsSenseDesar());
        const auto c = cossos("api/grafic-opcions");
        QCOMPARE(c.size(), 2);
        QCOMPARE(c[1], (QJsonObject{{"e_canvi", 0}, {"e_ohlc", 0}}));
        QVERIFY(m_d->error().isEmpty());
    }

    // A key changed again while its failed request was in flight goes out
    // with the newer value.
    void valorNouGuanyaAlFallit()
    {
        ambOpcions();
        m_servidor.buidaRegistre();
        m_servidor.forcaEstat(QStringLiteral("api/grafic-opcions"), 500, "{}", "application/json", 1);
        // Keeps the first request open for 150 ms of real time, long enough for the next change to
        // be made while it is in flight.
        m_servidor.retarda(QStringLiteral("api/grafic-opcions"), 150, 1);
        m_d->desaOpcioGrafic({{QStringLiteral("coixi"), 4}, {QStringLiteral("reixa_v"), 0}});
        avanca(500);
        // The request is still held by the stand-in.
        m_d->desaOpcioGrafic({{QStringLiteral("coixi"), 30}});
        // When the failure returns, its keys go back among the unsaved ones, but only where no
        // newer value waits: reixa_v returns as 0, while coixi stays 30 and does not fall back to
        // 4.
        QTRY_VERIFY(!m_d->error().isEmpty());
        avanca(500);
        QTRY_VERIFY(!m_d->opcionsSenseDesar());
        const auto c = cossos("api/grafic-opcions");
        QCOMPARE(c.size(), 2);
        QCOMPARE(c[1], (QJsonObject{{"coixi", 30}, {"reixa_v", 0}}));
    }

    // Indicators and options share a path but have separate pauses and separate requests. The
    // indicators are due at 500 ms and the option at 600, which gives two bodies in that order,
    // neither holding the other's key.
    void indicadorsIOpcionsSonIndependents()
    {
        ambOpcions();
        m_servidor.buidaRegistre();
        m_d->actualitzaIndicadors({Indicador::volumDeSerie(), ind("sma1", "sma", 20)});
        avanca(100);
        m_d->desaOpcioGrafic({{QStringLiteral("e_volum"), 1}});
        avanca(500);
        QTRY_VERIFY(!m_d->senseDesar());
        const auto c = cossos("api/grafic-opcions");
        QCOMPARE(c.size(), 2);
        QCOMPARE(c[0].keys(), QStringList{"indicadors"});
        QCOMPARE(c[0].value("indicadors").toArray().size(), 2);
        QCOMPARE(c[1], (QJsonObject{{"e_volum", 1}}));
    }

    void indicadorsFallitsEsMostrenIReintenten()
    {
        ambOpcions();
        m_servidor.buidaRegistre();
        // The status is 200, yet an error in the body makes it a failed save, shown and retried
        // after 2 s like a 500.
        m_servidor.forcaEstat(
            QStringLiteral("api/grafic-opcions"), 200, R"({"error":"massa"})", "application/json", 1);
        m_d->actualitzaIndicadors({ind("a", "rsi")});
        avanca(500);
        QTRY_VERIFY(m_d->error().contains(QStringLiteral("massa")));
        QVERIFY(m_d->indicadorsSenseDesar());
        avanca(2000);
        QTRY_VERIFY(!m_d->indicadorsSenseDesar());
        QCOMPARE(peticions("api/grafic-opcions"), 2);
    }

    // A three-way merge: base is the list the edits started from, local the list after them,
    // carregats what the backend returned. The user's differences from base are laid over
    // carregats, and everything else follows the backend.
    void fusioIndicadors_data()
    {
        QTest::addColumn<QList<Indicador>>("base");
        QTest::addColumn<QList<Indicador>>("local");
        QTest::addColumn<QList<Indicador>>("carregats");
        QTest::addColumn<QList<Indicador>>("esperat");
        const Indicador v = Indicador::volumDeSerie();
        const Indicador a = ind("a", "rsi"), a2 = ind("a", "rsi", 7), b = ind("b", "ema"),
                        c = ind("c", "sma");
        // The addition goes last, after the loaded a and b, although it came second in the local
        // list.
        QTest::newRow("afegit") << QList{v} << QList{v, c} << QList{v, a, b} << QList{v, a, b, c};
        // Only v was removed by the user. The loaded a was not in base, so its absence from the
        // local list does not count as a removal.
        QTest::newRow("tret") << QList{v} << QList<Indicador>{} << QList{v, a} << QList{a};
        // The edited version, with period 7, takes the place that a has in the loaded list, behind
        // b.
        QTest::newRow("canviat") << QList{v, a} << QList{v, a2} << QList{v, b, a} << QList{v, b, a2};
        // The user left a alone, so the backend's period 7 wins over the local 14, and only c is
        // added.
        QTest::newRow("canviat al servidor")
            << QList{v, a} << QList{v, a, c} << QList{v, a2} << QList{v, a2, c};
        // An indicator gone from the backend stays gone if the user did not touch it; in the next
        // row an edit of it brings it back.
        QTest::newRow("tret al servidor, intacte") << QList{v, a} << QList{v, a} << QList{v} << QList{v};
        QTest::newRow("tret al servidor, canviat") << QList{v, a} << QList{v, a2} << QList{v} << QList{v, a2};
        QTest::newRow("res") << QList{v} << QList{v} << QList{v, a} << QList{v, a};
    }
    void fusioIndicadors()
    {
        QFETCH(QList<Indicador>, base);
        QFETCH(QList<Indicador>, local);
        QFETCH(QList<Indicador>, carregats);
        QFETCH(QList<Indicador>, esperat);
        QCOMPARE(DesaEdicions::fusionaIndicadors(base, local, carregats), esperat);
    }

    // ---- the error line ----

    // The friendly text sits inside a sentence of its own: one full stop
    // between them, whether or not the text brings one.
    void liniaDErrorAmbUnPunt_data()
    {
        QTest::addColumn<int>("mena"); // 0 drawings, 1 indicators, 2 options, 3 colours
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("esperada");
        const QByteArray ambPunt = R"({"error":"Too many indicators."})";
        const QByteArray senseCos = "{}";
        // A 503 with no text in its body gives a fixed sentence that brings its own full stop,
        // while an error text in the body is quoted as it came. The rows cover both, with and
        // without a stop.
        QTest::newRow("drawings, unreachable")
            << 0 << 503 << senseCos
            << "The drawings of NASDAQ:PUNT were not saved: The Quorvel server cannot be reached. It will be "
               "tried again.";
        QTest::newRow("indicators, unreachable")
            << 1 << 503 << senseCos
            << "The indicators were not saved: The Quorvel server cannot be reached. It will be tried again.";
        QTest::newRow("indicators, server text with a full stop")
            << 1 << 500 << ambPunt
            << "The indicators were not saved: Too many indicators. It will be tried again.";
        QTest::newRow("indicators, server text without one")
            << 1 << 500 << QByteArray(R"({"error":"down"})")
            << "The indicators were not saved: down. It will be tried again.";
        QTest::newRow("options, unreachable") << 2 << 503 << senseCos
                                              << "The chart options were not saved: The Quorvel server "
                                                 "cannot be reached. It will be tried again.";
        QTest::newRow("colours, unreachable") << 3 << 503 << senseCos
                                              << "The theme colours were not saved: The Quorvel server "
                                                 "cannot be reached. It will be tried again.";
    }
    void liniaDErrorAmbUnPunt()
    {
        QFETCH(int, mena);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperada);
        // The language is shared by the whole program, so the current one is kept to be put back
        // after the English texts have been read.
        const QString idioma = Idioma::codi();
        Idioma::setCodi(QStringLiteral("en"));
        // Indicator and option saves wait for this load. It also has to come before the forced
        // answer, which is good for one request and shares its path in two of the cases.
        ambOpcions();
        // Indexed by mena; indicators and options are saved under the same path.
        const QStringList camins{QStringLiteral("api/dibuixos"), QStringLiteral("api/grafic-opcions"),
            QStringLiteral("api/grafic-opcions"), QStringLiteral("api/grafic-colors")};
        m_servidor.forcaEstat(camins[mena], estat, cos, "application/json", 1);
        if (mena == 0) {
            m_d->setDibuixosCarregats(true);
            m_d->dibuixosCanviats(QStringLiteral("NASDAQ:PUNT"), {linia(1)});
        } else if (mena == 1) {
            m_d->actualitzaIndicadors({ind("a", "rsi")});
        } else if (mena == 2) {
            m_d->desaOpcioGrafic({{QStringLiteral("tipus_grafic"), QStringLiteral("linia")}});
        } else {
            TemaColors t;
            t.fons = QStringLiteral("#101010");
            m_d->desaColorsTema(t);
        }
        // Long enough for either pause: 400 ms for drawings, 500 for the others.
        avanca(500);
        QTRY_VERIFY(!m_d->error().isEmpty());
        const QString error = m_d->error();
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once.
        Idioma::setCodi(idioma);
        QCOMPARE(error, esperada);
    }

    // ---- theme colours ----

    void colorsNomesBasics()
    {
        TemaColors t;
        t.fons = QStringLiteral("#101010");
        t.reixa = QStringLiteral("#202020");
        t.puja = QStringLiteral("#00aa00");
        t.baixa = QStringLiteral("#aa0000");
        t.text = QStringLiteral("#ffffff");
        t.vora_puja = QStringLiteral("#00ff00");
        m_servidor.forcaEstat(QStringLiteral("api/grafic-colors"), 502, "{}", "application/json", 1);
        m_d->desaColorsTema(t);
        // One millisecond short of the 500 ms pause, which pins its exact length together with the
        // next step.
        avanca(499);
        QCOMPARE(peticions("api/grafic-colors"), 0);
        avanca(1);
        QTRY_VERIFY(!m_d->error().isEmpty());
        QVERIFY(m_d->colorsSenseDesar());
        avanca(2000);
        QTRY_VERIFY(!m_d->colorsSenseDesar());
        const auto c = cossos("api/grafic-colors");
        QCOMPARE(c.size(), 2);
        const QJsonObject esperat{
            {"fons", "#101010"}, {"reixa", "#202020"}, {"puja", "#00aa00"}, {"baixa", "#aa0000"}};
        QCOMPARE(c[0], esperat);
        // The retry sends the same four colours again, not an empty or partial set.
        QCOMPARE(c[1], esperat);
        QVERIFY(m_d->error().isEmpty());
    }
};

// Supplies main and runs the private slots as tests. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDesaEdicions)
#include "tst_desaedicions.moc"
