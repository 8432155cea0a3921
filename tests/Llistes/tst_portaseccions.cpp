// The save gate of the symbol list against the stand-in: failures, edits
// that overlap a running save, list actions.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Llistes/DeixaFila.h"
#include "Llistes/PortaSeccions.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Runs edits and list actions through a PortaSeccions wired to a local test server, and checks
// what is reported, sent and shown. Banc holds the server, the shown groups, the gate and the
// outcomes; the gate reads and replaces the groups through callbacks set in inicia, which has to
// succeed before anything else is used. A test then queues work with desa or accio, spins the
// event loop until the expected number of results has arrived, and only then looks at the groups
// and at the requests the server recorded.
struct Banc {
    ServidorAmbAPI s;
    QList<GrupSimbols> grups;
    PortaSeccions porta;
    int anotats = 0;
    QList<PortaSeccions::Resultat> resultats;

    bool inicia()
    {
        if (!s.inicia())
            return false;
        // The gate gets a plain pointer while s keeps the API object. Members are destroyed in
        // reverse order, so porta goes before the groups and the server it refers to; keep s and
        // grups declared above it.
        porta.setAPI(s.api.get());
        // These callbacks capture this, so a Banc must stay where it was built: a copy would leave
        // its gate working on the groups of the first one.
        porta.llegeixGrups = [this] { return grups; };
        porta.posaGrups = [this](const QList<GrupSimbols> &g) { grups = g; };
        porta.anota = [this](std::exception_ptr) { ++anotats; };
        const auto r = espera(s.api->carregaLlistaSimbols());
        if (!r.ok())
            return false;
        grups = *r.valor;
        // Requests made while starting up are dropped here, so the counts a test checks cover only
        // its own traffic.
        s.servidor.buidaRegistre();
        return true;
    }
    // The same callback serves several calls; each outcome is appended, so the index in resultats
    // is the order in which the gate reported them.
    PortaSeccions::Informa informa()
    {
        return [this](const PortaSeccions::Resultat &r) { resultats.append(r); };
    }
    // Titles come in the order shown, and the top section contributes an empty string, which
    // comparisons of the whole list have to include.
    QStringList titolsPropis() const
    {
        QStringList r;
        for (const auto &g : grups)
            if (g.propi)
                r.append(g.titol);
        return r;
    }
};

// The name is captured by value because a waiting edit is applied long after desa has returned.
// The closure works on whatever sections it is handed then, not on those present when it was made.
EdicioSeccions crea(const QString &nom)
{
    return EdicionsLlista::deSeccions([nom](const Seccions &s) { return creaSeccio(s, nom); });
}

QString textDe(const APIError &e)
{
    return textAmable(e);
}

} // namespace

class TestPortaSeccions : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    // Qt Test calls this before any data method, so the ::tr texts built in fallades_data are
    // already made in the chosen language.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void fallades_data()
    {
        QTest::addColumn<QString>("falla"); // path forced to fail
        QTest::addColumn<int>("estat");
        QTest::addColumn<bool>("desincronitzatAbans");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("desincronitzatDespres");
        // Counts the save requests that reached the server, refused ones included: the row with a
        // 500 on the save still expects 1.
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("desada"); // the new section reached the list shown
        QTest::addColumn<int>("anotats");
        const QString noSincronitzada
            = ::tr("La llista no està sincronitzada amb el servidor; torna-ho a provar.");
        const QString desadaSenseRefrescar = ::tr(
            "S'ha desat, però no s'ha pogut refrescar la llista -es tornarà a provar en el proper canvi.");
        QTest::newRow("all well") << QString() << 0 << false << QString() << false << 1 << true << 0;
        QTest::newRow("save refused")
            << "api/grafic-ordena" << 500 << false << textDe(APIError::server(QStringLiteral("HTTP 500")))
            << false << 1 << false << 0;
        // Differs from a plain refusal in its text and in being noted: a 401 calls anota once, a
        // 500 not at all.
        QTest::newRow("session expired") << "api/grafic-ordena" << 401 << false
                                         << textDe(APIError::notAuthenticated()) << false << 1 << false << 1;
        // The save itself was accepted, hence 1 post, but the shown groups are only replaced after
        // a good reload. The new section therefore stays out of sight and the gate remembers that
        // it is out of step.
        QTest::newRow("reload after the save fails")
            << "api/llista-grafic" << 500 << false << desadaSenseRefrescar << true << 1 << false << 0;
        // A gate that starts out of step must reload before it saves. When that reload fails it
        // sends nothing, so a save is not built on a list known to be stale.
        QTest::newRow("resync fails: nothing sent")
            << "api/llista-grafic" << 500 << true << noSincronitzada << true << 0 << false << 0;
        QTest::newRow("resync first, then the save")
            << QString() << 0 << true << QString() << false << 1 << true << 0;
    }
    void fallades()
    {
        QFETCH(QString, falla);
        QFETCH(int, estat);
        QFETCH(bool, desincronitzatAbans);
        QFETCH(QString, error);
        QFETCH(bool, desincronitzatDespres);
        QFETCH(int, posts);
        QFETCH(bool, desada);
        QFETCH(int, anotats);
        Banc b;
        QVERIFY(b.inicia());
        // Forced only after inicia, whose own load needs a server that answers normally.
        if (!falla.isEmpty())
            b.s.servidor.forcaEstat(falla, estat, R"({"error":"x"})");
        b.porta.setDesincronitzat(desincronitzatAbans);
        b.porta.desa(crea(QStringLiteral("Nova")), b.informa());
        // The report marks the end of the whole operation, reload included, so the checks below
        // need no further waiting.
        QTRY_COMPARE(b.resultats.size(), 1);
        QVERIFY(!b.porta.enviant());
        QCOMPARE(b.resultats.first().error.value_or(QString()), error);
        QCOMPARE(b.porta.desincronitzat(), desincronitzatDespres);
        QCOMPARE(b.s.cossos(QStringLiteral("api/grafic-ordena")).size(), posts);
        QCOMPARE(b.titolsPropis().contains(QStringLiteral("Nova")), desada);
        QCOMPARE(b.anotats, anotats);
    }

    // Every save carries every own section and every server group's order.
    void dosEdicionsEncavalcades()
    {
        Banc b;
        QVERIFY(b.inicia());
        // Slows the first save so that it is still running when B and C are handed over; without
        // this they might not overlap at all.
        b.s.servidor.retarda(QStringLiteral("api/grafic-ordena"), 300, 1);
        b.porta.desa(crea(QStringLiteral("A")), b.informa());
        // Holds straight after desa, with no event loop in between: the gate counts as busy from
        // the call itself.
        QVERIFY(b.porta.enviant());
        b.porta.desa(crea(QStringLiteral("B")), b.informa());
        b.porta.desa(crea(QStringLiteral("C")), b.informa());
        // The running save is not counted as waiting, so three calls give 2.
        QCOMPARE(b.porta.enEspera(), 2);
        // Every edit gets its own report even when several travel in one request: 3 results here
        // against 2 posts below.
        QTRY_COMPARE(b.resultats.size(), 3);
        QVERIFY(!b.porta.enviant());
        for (const auto &r : b.resultats)
            QVERIFY(!r.error);
        QCOMPARE(b.titolsPropis(),
            (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        // the two waiting edits went out as one save
        const auto cossos = b.s.cossos(QStringLiteral("api/grafic-ordena"));
        QCOMPARE(cossos.size(), 2);
        const QJsonObject darrer = cossos.last();
        // The four are the untitled top section that the list started with, plus A, B and C.
        QCOMPARE(darrer.value(QStringLiteral("seccions")).toArray().size(), 4);
        const QJsonObject ordres = darrer.value(QStringLiteral("ordres")).toObject();
        // The expected orders are taken from the groups shown at the end, then matched by title
        // and by number of symbols.
        const OrdresGrups esperats = ordresActuals(b.grups);
        QCOMPARE(ordres.size(), esperats.size());
        for (auto it = esperats.begin(); it != esperats.end(); ++it)
            QCOMPARE(ordres.value(it.key()).toArray().size(), it.value().size());
    }

    // A reorder made while a save runs stays on screen and lands.
    void reordenacioEnEspera()
    {
        Banc b;
        QVERIFY(b.inicia());
        // Two rows are the least that can change places. The iterator points into b.grups, which
        // the gate may replace, so title and symbols are copied out before the first save starts.
        const auto servidor = std::find_if(b.grups.begin(), b.grups.end(),
            [](const GrupSimbols &g) { return !g.propi && g.files.size() >= 2; });
        QVERIFY(servidor != b.grups.end());
        const QString titol = servidor->titol;
        const QString primer = servidor->files.at(0).simbol;
        const QString segon = servidor->files.at(1).simbol;
        b.s.servidor.retarda(QStringLiteral("api/grafic-ordena"), 300, 1);
        b.porta.desa(crea(QStringLiteral("A")), b.informa());
        const ResultatDeixar r = mouFila(b.grups, clauFila(titol, segon), clauFila(titol, primer));
        QVERIFY(r.fet && r.grupsLocals);
        // Shows the new order at once, before its edit is queued. When A finishes, its reload can
        // bring the server's old order, and the waiting edit has to restore the swap.
        b.grups = *r.grupsLocals;
        b.porta.desa(r.edicio, b.informa());
        QTRY_COMPARE(b.resultats.size(), 2);
        for (const auto &g : b.grups)
            if (g.titol == titol) {
                QCOMPARE(g.files.at(0).simbol, segon);
                QCOMPARE(g.files.at(1).simbol, primer);
            }
        QVERIFY(b.titolsPropis().contains(QStringLiteral("A")));
    }

    // List actions go through the same gate, after the running save.
    void accionsDeLlista()
    {
        Banc b;
        QVERIFY(b.inicia());
        b.s.servidor.retarda(QStringLiteral("api/grafic-ordena"), 300, 1);
        b.porta.desa(crea(QStringLiteral("A")), b.informa());
        // Creating passes a name and no id; the later choosing and deleting calls pass an id and
        // no name.
        b.porta.accio(QStringLiteral("nova"), QString(), QStringLiteral("Segona"), QString(), b.informa());
        QTRY_COMPARE(b.resultats.size(), 2);
        // Only a list action reports the state of the lists; a plain save leaves it unset. This
        // also shows that the save finished first.
        QVERIFY(!b.resultats.first().llistes);
        // A copy, not a reference: later results are appended to the same list and could move its
        // elements.
        const auto estat = b.resultats.last().llistes;
        QVERIFY(estat);
        QCOMPARE(estat->nomActiva(), QStringLiteral("Segona"));
        // the new list is empty: the section went to the first one
        QVERIFY(!b.titolsPropis().contains(QStringLiteral("A")));
        const QString primera = estat->llistes.first().id;
        // Going back to the first list must bring A with it, which proves that the save landed
        // there before the new list became active.
        b.porta.accio(QStringLiteral("tria"), primera, QString(), QString(), b.informa());
        QTRY_COMPARE(b.resultats.size(), 3);
        QVERIFY(b.titolsPropis().contains(QStringLiteral("A")));

        // deleting the last list is refused: its text, nothing reloaded
        const QString segona = estat->llistes.last().id;
        b.porta.accio(QStringLiteral("treu"), segona, QString(), QString(), b.informa());
        QTRY_COMPARE(b.resultats.size(), 4);
        QCOMPARE(b.resultats.at(3).llistes->llistes.size(), 1);
        // Cleared just before the refused deletion, so the zero reloads expected at the end
        // concern that action alone.
        b.s.servidor.buidaRegistre();
        b.porta.accio(QStringLiteral("treu"), primera, QString(), QString(), b.informa());
        QTRY_COMPARE(b.resultats.size(), 5);
        QCOMPARE(
            b.resultats.at(4).error.value_or(QString()), QStringLiteral("Cal conservar almenys una llista."));
        QVERIFY(!b.resultats.at(4).llistes);
        QCOMPARE(b.s.peticions(QStringLiteral("api/llista-grafic")), 0);
    }
};

QTEST_GUILESS_MAIN(TestPortaSeccions)
#include "tst_portaseccions.moc"
