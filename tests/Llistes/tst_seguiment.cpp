// The tracking screen's records and model: strict decoding of its reply
// and of the backend's own watch list, the card's price, pills and
// sparkline, and removals from own sections against the stand-in.

#include "Comu/IdiomaProva.h"
#include "Comu/ServidorAmbAPI.h"

#include "Client/APIError.h"
#include "Fonaments/Rellotge.h"
#include "Llistes/ModelSeguiment.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Checks in three stages: JSON replies decoded into typed records, pure functions that turn values
// into texts, tones and points, and a ModelSeguiment driven through removals. The first two stages
// run from data tables, where a refused reply and an absent value are both expressed as an empty
// optional. The model is then tested first with no save function and next wired to a local server
// through its quote and save functions and a manual clock. That last test is one sequence: its
// request counts, saved sections and reload count each build on the steps before, so its blocks
// cannot be reordered.
template <typename T> std::optional<T> llegeix(const QByteArray &json)
{
    try {
        return descodificaJson<T>(json);
    } catch (const ErrorDescodificacio &) {
        // Only a decoding error counts as a refusal. Another kind of exception passes through and
        // fails the test instead of looking like a correctly rejected reply.
        return std::nullopt;
    }
}

// Flattens the groups to "title|symbol" in display order, so one list comparison covers group
// order, card order and which section a card sits in. An untitled group gives a leading bar, as in
// "|A:A", and a group without files adds no entry.
QStringList simbolsDe(const QList<GrupSimbols> &grups)
{
    QStringList r;
    for (const auto &g : grups)
        for (const auto &f : g.files)
            r.append(g.titol + QLatin1Char('|') + f.simbol);
    return r;
}

// The list is taken by value because a coroutine keeps its parameters in its frame: a reference
// could dangle once the call suspends. The API is held as a bare pointer and must outlive the
// task.
QCoro::Task<QHash<QString, Cotitzacio>> preus(QuorvelAPI *api, QStringList s)
{
    const auto r = co_await api->cotitzacionsAmbPendents(std::move(s));
    co_return r.preus;
}

} // namespace

class TestSeguiment : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // Both top-level keys are required, while each metric inside is optional and null means the
    // same as absent. A wrong type anywhere refuses the whole record rather than dropping one
    // field.
    void registre_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("buit") << QByteArray(R"({"grups":[],"metriques":{}})") << true;
        QTest::newRow("mètriques buides i nul·les")
            << QByteArray(R"({"grups":[],"metriques":{"A":{},"B":{"setmana":null,"spark":null}}})") << true;
        QTest::newRow("sense metriques") << QByteArray(R"({"grups":[]})") << false;
        QTest::newRow("sense grups") << QByteArray(R"({"metriques":{}})") << false;
        // The series may be null as a whole, as for "B" above, but not hold a null element.
        QTest::newRow("nul dins la sèrie")
            << QByteArray(R"({"grups":[],"metriques":{"A":{"spark":[1,null]}}})") << false;
        QTest::newRow("text on va un nombre")
            << QByteArray(R"({"grups":[],"metriques":{"A":{"any":"3"}}})") << false;
        QTest::newRow("objecte on va la sèrie")
            << QByteArray(R"({"grups":[],"metriques":{"A":{"spark":{}}}})") << false;
        QTest::newRow("grup sense propi")
            << QByteArray(R"({"grups":[{"titol":"X","files":[]}],"metriques":{}})") << false;
    }
    void registre()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto r = llegeix<PantallaSeguiment>(json);
        QCOMPARE(bool(r), ok);
        // Just one row carries "B", so the other accepted rows skip this block.
        if (r && r->metriques.contains(QStringLiteral("B"))) {
            // value() returns a copy, and binding it to a const reference keeps that copy alive to
            // the end of the block.
            const MetriquesSeguiment &b = r->metriques.value(QStringLiteral("B"));
            QVERIFY(b.spark.isEmpty());
            QVERIFY(!b.setmana && !b.mes && !b.any && !b.min52 && !b.max52 && !b.dist52);
        }
    }

    // Here "groups" is the required key. The currency falls back to EUR when absent or null, but
    // once given as an object it needs both its code and its symbol.
    void watchlist_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("moneda");
        QTest::newRow("grups buits") << QByteArray(R"({"groups":{}})") << true << "EUR";
        QTest::newRow("fila mínima") << QByteArray(
            R"({"groups":{"Altres":[{"id":1,"ticker":"AAPL","price":null}]}})")
                                     << true << "EUR";
        QTest::newRow("moneda nul·la") << QByteArray(R"({"groups":{},"moneda":null})") << true << "EUR";
        QTest::newRow("moneda USD") << QByteArray(
            R"({"groups":{},"moneda":{"codi":"USD","simbol":"$"},"ok":true})")
                                    << true << "USD";
        QTest::newRow("id de text") << QByteArray(R"({"groups":{"Altres":[{"id":"1","ticker":"AAPL"}]}})")
                                    << false << "";
        // A true "ok" does not make up for the missing groups.
        QTest::newRow("sense groups, ok cert") << QByteArray(R"({"ok":true})") << false << "";
        QTest::newRow("moneda sense simbol")
            << QByteArray(R"({"groups":{},"moneda":{"codi":"USD"}})") << false << "";
        QTest::newRow("ok de text") << QByteArray(R"({"groups":{},"ok":"si"})") << false << "";
    }
    void watchlist()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, moneda);
        const auto r = llegeix<PantallaMercat>(json);
        QCOMPARE(bool(r), ok);
        // Refused rows stop here, so their empty expected currency is never compared.
        if (!r)
            return;
        QCOMPARE(r->moneda.codi, moneda);
        if (r->groups.contains(QStringLiteral("Altres"))) {
            // The row must be copied: first() refers into the temporary list returned by value(),
            // which is gone after this statement.
            const FilaMercat f = r->groups.value(QStringLiteral("Altres")).first();
            QCOMPARE(f.id, 1);
            QVERIFY(!f.label && !f.price && !f.currency && !f.day && !f.week && !f.year && !f.stale);
        }
    }

    // The card's price: the quote's, else the series' last; the pills.
    void preuIPastilles_data()
    {
        QTest::addColumn<QVariant>("preu"); // invalid: no quote price
        QTest::addColumn<QList<double>>("serie");
        QTest::addColumn<QString>("text");
        // The quote wins over the series: 123.5 is shown although the series ends in 2.
        QTest::newRow("de la cotització") << QVariant(123.5) << QList<double>{1, 2} << "123,50";
        // The last value is used, not the highest: 11 rather than 12.
        QTest::newRow("de la sèrie") << QVariant() << QList<double>{10, 12, 11} << "11,00";
        QTest::newRow("petit") << QVariant() << QList<double>{0.5} << "0,50";
        QTest::newRow("cap") << QVariant() << QList<double>{} << "—";
    }
    void preuIPastilles()
    {
        QFETCH(QVariant, preu);
        QFETCH(QList<double>, serie);
        QFETCH(QString, text);
        std::optional<Cotitzacio> q;
        // Without a price the whole quote stays empty, so those rows test a missing quote, not a
        // quote lacking its price.
        if (preu.isValid())
            q = Cotitzacio{preu.toDouble(), std::nullopt, std::nullopt};
        // The metrics are present in every row, even with an empty series, so the dash in the last
        // row comes from having no values rather than no metrics.
        const std::optional<MetriquesSeguiment> m = MetriquesSeguiment{serie, {}, {}, {}, {}, {}, {}};
        QCOMPARE(Seguiment::textPreu(Seguiment::preuTargeta(q, m), QLocale(QStringLiteral("ca"))), text);
    }

    void pastilla_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ton");
        const int puja = int(Seguiment::TonPastilla::puja), baixa = int(Seguiment::TonPastilla::baixa),
                  neutre = int(Seguiment::TonPastilla::neutre);
        // Zero takes a plus sign in the text yet stays neutral in tone.
        QTest::newRow("zero") << QVariant(0.0) << "+0,0 %" << neutre;
        QTest::newRow("2,345") << QVariant(2.345) << "+2,3 %" << puja;
        // The half rounds away from zero, and the sign is a true minus, not a hyphen.
        QTest::newRow("-1,25") << QVariant(-1.25) << "−1,3 %" << baixa;
        QTest::newRow("cap") << QVariant() << "—" << neutre;
        // NaN arrives as a present value, so both functions must treat it as missing themselves.
        QTest::newRow("NaN") << QVariant(std::nan("")) << "—" << neutre;
    }
    void pastilla()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, text);
        QFETCH(int, ton);
        const std::optional<double> v
            = valor.isValid() ? std::optional<double>(valor.toDouble()) : std::nullopt;
        QCOMPARE(Seguiment::textPastilla(v, QLocale(QStringLiteral("ca"))), text);
        QCOMPARE(int(Seguiment::tonPastilla(v)), ton);
    }

    void minigrafica_data()
    {
        QTest::addColumn<QList<double>>("serie");
        QTest::addColumn<QList<QPointF>>("punts");
        QTest::addColumn<bool>("puja");
        // A flat series has no range to scale by; its points lie on the bottom edge and it counts
        // as rising.
        QTest::newRow("pla a baix") << QList<double>{5, 5, 5} << QList<QPointF>{{0, 36}, {50, 36}, {100, 36}}
                                    << true;
        QTest::newRow("un valor") << QList<double>{5} << QList<QPointF>{} << true;
        // The y axis points down, so the minimum 10 is at 36 and the maximum 12 at 0; 11 is
        // halfway, at 18. Three values over a width of 100 are 50 apart. The series counts as
        // rising because it ends above its start, despite the final drop.
        QTest::newRow("amunt i avall")
            << QList<double>{10, 12, 11} << QList<QPointF>{{0, 36}, {50, 0}, {100, 18}} << true;
        QTest::newRow("baixa") << QList<double>{3, 1} << QList<QPointF>{{0, 0}, {100, 36}} << false;
    }
    void minigrafica()
    {
        QFETCH(QList<double>, serie);
        QFETCH(QList<QPointF>, punts);
        QFETCH(bool, puja);
        QCOMPARE(Seguiment::puntsMinigrafica(serie, 100, 36), punts);
        QCOMPARE(Seguiment::minigraficaPuja(serie), puja);
    }

    // Groups shown: removed symbols leave own sections only; empty groups go.
    void visibles()
    {
        ModelSeguiment m({});
        const FilaSimbol a{QStringLiteral("A:A"), QStringLiteral("A"), {}, {}, {}, {}};
        const FilaSimbol b{QStringLiteral("B:B"), QStringLiteral("B"), {}, {}, {}, {}};
        m.posaRegistre(
            PantallaSeguiment{{GrupSimbols{{}, true, {a}}, GrupSimbols{QStringLiteral("Meva"), true, {a, b}},
                                  GrupSimbols{QStringLiteral("Cripto"), false, {a}},
                                  GrupSimbols{QStringLiteral("Buit"), false, {}}},
                {}});
        QCOMPARE(simbolsDe(m.visibles()), (QStringList{"|A:A", "Meva|A:A", "Meva|B:B", "Cripto|A:A"}));
        m.treu(QStringLiteral("A:A"), {}); // no save function: it fails and comes back
        // No event loop runs between the removal and this check, so the failure must be settled
        // inside treu() itself.
        QCOMPARE(simbolsDe(m.visibles()), (QStringList{"|A:A", "Meva|A:A", "Meva|B:B", "Cripto|A:A"}));
        QVERIFY(m.error());
    }

    // Against the stand-in: no symbols, no quote request; a symbol in two
    // sections leaves both; overlapping removals both hold; a failed one
    // brings its cards back, and a later success clears the error.
    void contraElServidor()
    {
        // Declared first so that it is destroyed last: the model's functions hold a pointer to its
        // API, and the model also holds the address of the clock.
        ServidorAmbAPI s;
        QVERIFY(s.inicia());
        QuorvelAPI *api = s.api.get();
        RellotgeManual rellotge(0);
        ModelSeguiment::Entrades e;
        e.cotitzacions = [api](QStringList l) { return preus(api, std::move(l)); };
        e.desa = [api](Seccions sc, OrdresGrups o) { return api->desaSeccions(std::move(sc), std::move(o)); };
        e.rellotge = &rellotge;
        ModelSeguiment m(std::move(e));
        // The removal callbacks only count. The model keeps its old record until carrega() hands
        // it a new one, which is what lets two removals overlap below.
        int recarregues = 0;
        const auto carrega = [&] {
            const auto r = espera(api->carregaSeguiment());
            QVERIFY(r.ok());
            m.posaRegistre(*r.valor);
        };

        m.posaRegistre(PantallaSeguiment{});
        m.arrenca();
        rellotge.avanca(20000);
        QCOMPARE(s.peticions(QStringLiteral("api/cotitzacions")), 0);

        // Two own sections sharing a symbol.
        QVERIFY(espera(
            api->desaSeccions({SeccioPersonalitzada{{}, {"NASDAQ:AAPL", "BINANCEF:BTCUSDT"}},
                                  SeccioPersonalitzada{QStringLiteral("Meva"), {"NASDAQ:AAPL", "INDEX:SPX"}}},
                {}))
                    .ok());
        carrega();
        // The clock has not moved since the empty record, so the new symbols alone trigger this
        // request.
        QTRY_COMPARE(s.peticions(QStringLiteral("api/cotitzacions")), 1);
        // Waits for the first quotes to arrive before the clock moves, so the next request follows
        // a finished one.
        QTRY_VERIFY(m.cotitzacions().contains(QStringLiteral("NASDAQ:AAPL")));
        rellotge.avanca(8000);
        QTRY_COMPARE(s.peticions(QStringLiteral("api/cotitzacions")), 2);

        // Two removals started before any reload: the second must not put
        // the first back.
        m.treu(QStringLiteral("NASDAQ:AAPL"), [&] { ++recarregues; });
        m.treu(QStringLiteral("INDEX:SPX"), [&] { ++recarregues; });
        // Gone from both own sections at once; a server group keeps its card.
        QVERIFY(!simbolsDe(m.visibles()).contains(QStringLiteral("|NASDAQ:AAPL")));
        QVERIFY(!simbolsDe(m.visibles()).contains(QStringLiteral("Meva|NASDAQ:AAPL")));
        // Both saves must have finished before the last body is read, or it could still be that of
        // the first removal.
        QTRY_COMPARE(recarregues, 2);
        const auto cossos = s.cossos(QStringLiteral("api/grafic-ordena"));
        const QJsonArray darreres = cossos.last().value(QStringLiteral("seccions")).toArray();
        QCOMPARE(darreres.at(0).toObject().value(QStringLiteral("simbols")).toArray(),
            QJsonArray{QStringLiteral("BINANCEF:BTCUSDT")});
        // The sections start as AAPL, BTCUSDT and AAPL, SPX. The second save must leave out both
        // removed symbols, giving BTCUSDT and an empty list; the emptied section is still sent and
        // keeps its place.
        QCOMPARE(darreres.at(1).toObject().value(QStringLiteral("simbols")).toArray(), QJsonArray());
        carrega();
        // A removed symbol is held in trets() to hide its card; the reloaded record no longer
        // needs that mark.
        QVERIFY(m.trets().isEmpty());
        QVERIFY(!simbolsDe(m.visibles()).contains(QStringLiteral("Meva|INDEX:SPX")));

        // A failed removal: its card returns with the error line.
        s.servidor.forcaEstat(QStringLiteral("api/grafic-ordena"), 500, {}, "application/json", 1);
        QSignalSpy canvis(&m, &ModelSeguiment::canviat);
        m.treu(QStringLiteral("BINANCEF:BTCUSDT"), [&] { ++recarregues; });
        // Checked before any wait: the card is hidden while the save is still pending.
        QVERIFY(m.trets().contains(QStringLiteral("BINANCEF:BTCUSDT")));
        QTRY_VERIFY(m.error());
        QVERIFY(m.trets().isEmpty());
        QVERIFY(simbolsDe(m.visibles()).contains(QStringLiteral("|BINANCEF:BTCUSDT")));
        carrega(); // a reload alone keeps the error
        QVERIFY(m.error());
        // The forced 500 covered a single request, so this second attempt is saved.
        m.treu(QStringLiteral("BINANCEF:BTCUSDT"), [&] { ++recarregues; });
        // Three is the two earlier removals plus this one; the failed attempt adds nothing.
        QTRY_COMPARE(recarregues, 3);
        QVERIFY(!m.error());
    }
};

// No widgets are used, so a core application is enough to run the event loop that the waits depend
// on.
QTEST_GUILESS_MAIN(TestSeguiment)
#include "tst_seguiment.moc"
