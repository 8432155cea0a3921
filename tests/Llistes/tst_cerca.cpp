// The symbol search without widgets: the reply's strict decoding, filtering
// by kind, when nothing was found, and the sheet's model on a hand-moved
// clock (pause, generations, defaults, chips, keys, reopening).

#include "Comu/IdiomaProva.h"

#include "Client/APIError.h"
#include "Fonaments/Rellotge.h"
#include "Llistes/ModelCerca.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// The optional fields curt, parell and nom stay unset, so the visible ticker of such a hit falls
// back to the full symbol. Tests that compare symbols need nothing more.
ResultatCerca hit(const QString &simbol, const QString &mena)
{
    ResultatCerca r;
    r.simbol = simbol;
    r.descripcio = simbol;
    r.mena = mena;
    r.casa = QStringLiteral("X");
    return r;
}

QStringList simbols(const QList<ResultatCerca> &l)
{
    QStringList r;
    for (const auto &h : l)
        r.append(h.simbol);
    return r;
}

// The third field, CASA, is what resultatDeFila later hands on as the hit's description. A row
// made without a second argument has an empty curt.
FilaSimbol fila(const QString &simbol, const QString &curt = {})
{
    return {simbol, curt, QStringLiteral("CASA"), simbol.left(1), {}, {}};
}

// Search replies that the test releases one by one.
class CercadorFals : public QObject {
    Q_OBJECT
public:
    // The position of a query in this list is its id: the first search is 0, the next 1. A search
    // cancelled during the pause never gets here and takes no number.
    QStringList consultes;
    QHash<int, std::optional<ResultatsCerca>> respostes; // none: a failure

    // The id is taken before the first suspension, so ids follow the order of the calls. The query
    // comes by value because a reference could dangle once the coroutine suspends. The signal
    // carries no id, so every waiting search wakes at each release; the loop sends those whose own
    // reply is not there back to waiting. That is what lets a test release replies in any order.
    QCoro::Task<ResultatsCerca> cerca(QString q)
    {
        const int id = int(consultes.size());
        consultes.append(q);
        while (!respostes.contains(id))
            co_await qCoro(this, &CercadorFals::resolt);
        // The stored value is itself an optional: an entry holding nothing means the search was
        // told to fail, while a missing entry means it is still waiting.
        const auto r = respostes.value(id);
        if (!r)
            throw APIError::server(QStringLiteral("HTTP 500"));
        co_return *r;
    }
    // Releases one search, with hits or, given nullopt, with a failure. The reply must be stored
    // before the signal goes out, or the woken search would find nothing under its id and wait
    // again. Returning only after some event passes lets a test check the model on its next line.
    void resol(int id, std::optional<ResultatsCerca> r)
    {
        respostes.insert(id, r);
        Q_EMIT resolt();
        // The awaiting search resumes from the event loop.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // A real search always ends, if only with a network error: the ones a
    // test leaves unanswered fail before the fake goes.
    ~CercadorFals() override
    {
        // The size is read again on each pass, so a search begun while an earlier one is being
        // failed is covered too. Emitting here still works because the signal and both containers
        // live until the body ends.
        for (int id = 0; id < int(consultes.size()); ++id)
            if (!respostes.contains(id))
                resol(id, std::nullopt);
    }
Q_SIGNALS:
    void resolt();
};

// The model is declared last and so destroyed first, while the clock, the fake, the stored state
// and the counters that its callbacks point to still exist. Keep that order when adding members.
struct Full {
    RellotgeManual rellotge{1000};
    CercadorFals cercador;
    EstatCerca estat;
    QList<GrupSimbols> grups;
    QStringList oberts;
    int tancats = 0;
    int informats = 0;
    std::unique_ptr<ModelCerca> model;

    // Set grups and estat before calling this, since enObrir already reads them. The state is
    // passed by pointer, so tests can look at it directly, and the groups through a function, so a
    // later change of grups is seen without a new model.
    void obre()
    {
        ModelCerca::Entrades e;
        e.cerca = [this](QString q) { return cercador.cerca(q); };
        e.grups = [this] { return grups; };
        e.estat = &estat;
        e.onSelect = [this](const QString &s) { oberts.append(s); };
        e.onTanca = [this] { ++tancats; };
        e.rellotge = &rellotge;
        e.informa = [this](std::exception_ptr) { ++informats; };
        model = std::make_unique<ModelCerca>(std::move(e));
        model->enObrir();
    }
};

// Crypto hits get the kind cripto and stock hits the kind accio; commodities and the stock error
// stay empty. A test that filters such a reply by index therefore finds no hit at all.
ResultatsCerca resposta(const QStringList &cripto, const QStringList &borsa = {})
{
    ResultatsCerca r;
    for (const auto &s : cripto)
        r.cripto.append(hit(s, QStringLiteral("cripto")));
    for (const auto &s : borsa)
        r.borsa.append(hit(s, QStringLiteral("accio")));
    return r;
}

} // namespace

class TestCerca : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    // The tests compare translated texts such as SUGGERITS and CAP RESULTAT letter by letter, so
    // the language has to be fixed before any of them runs.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void descodifica_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("materies");
        QTest::addColumn<QString>("errorBorsa");
        // A row with just the required fields. The optional curt, parell and nom are left out, and
        // it must still decode.
        const QByteArray h
            = R"({"simbol":"A","descripcio":"a","mena":"accio","casa":"X","logo":"","logo2":""})";
        QTest::newRow("sense matèries")
            << QByteArray(R"({"cripto":[],"borsa":[)" + h + "]}") << true << 0 << "";
        // A null materies counts as an empty list, the same as a missing one. The lists cripto and
        // borsa have no such leeway: the rows below drop one at a time and expect a failure.
        QTest::newRow("matèries nul·les i error")
            << QByteArray(R"({"cripto":[],"borsa":[],"materies":null,"error_borsa":"caigut"})") << true << 0
            << "caigut";
        QTest::newRow("amb matèries")
            << QByteArray(R"({"cripto":[],"borsa":[],"materies":[)" + h + "]}") << true << 1 << "";
        QTest::newRow("sense cripto") << QByteArray(R"({"borsa":[]})") << false << 0 << "";
        QTest::newRow("sense borsa") << QByteArray(R"({"cripto":[]})") << false << 0 << "";
        QTest::newRow("fila sense logo2") << QByteArray(
            R"({"cripto":[{"simbol":"A","descripcio":"a","mena":"cripto","casa":"X","logo":""}],"borsa":[]})")
                                          << false << 0 << "";
        QTest::newRow("mena nul·la") << QByteArray(
            R"({"cripto":[{"simbol":"A","descripcio":"a","mena":null,"casa":"X","logo":"","logo2":""}],"borsa":[]})")
                                     << false << 0 << "";
        // An optional field may be absent, but if present it must have the right type: the number
        // 3 is refused, not turned into text or ignored.
        QTest::newRow("error_borsa d'un altre tipus")
            << QByteArray(R"({"cripto":[],"borsa":[],"error_borsa":3})") << false << 0 << "";
    }
    // For a row that must fail, the decoder has to throw before QVERIFY(ok) is reached, so the
    // count and error columns of those rows are never compared. Only ErrorDescodificacio is
    // accepted as the failure; another exception type would not be caught here.
    void descodifica()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(int, materies);
        QFETCH(QString, errorBorsa);
        try {
            const auto r = descodificaJson<ResultatsCerca>(json);
            QVERIFY(ok);
            QCOMPARE(r.materies.size(), materies);
            QCOMPARE(r.errorBorsa, errorBorsa);
        } catch (const ErrorDescodificacio &) {
            QVERIFY(!ok);
        }
    }

    // The ticker shown, its initial and the market label.
    void derivats_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("mercat");
        // The ticker is curt, then parell, then the symbol, and the initial is the first letter of
        // whichever was chosen. The market label is nom in capitals, so Binance gives BINANCE;
        // without nom it is casa, and nasdaq gives NASDAQ.
        QTest::newRow("curt i parell")
            << QByteArray(R"({"curt":"BTC","parell":"BTCUSDT","nom":"Binance"})") << "BTC"
            << "B"
            << "BINANCE";
        QTest::newRow("curt nul, parell") << QByteArray(R"({"curt":null,"parell":"ETHUSDT"})") << "ETHUSDT"
                                          << "E"
                                          << "NASDAQ";
        // Empty is treated differently in the two fields. An empty curt still counts as present,
        // so the ticker and its initial are empty although parell has a value; an empty nom counts
        // as missing and the label falls back to casa.
        QTest::newRow("curt buit") << QByteArray(R"({"curt":"","parell":"ETHUSDT","nom":""})") << ""
                                   << ""
                                   << "NASDAQ";
        QTest::newRow("cap dels dos") << QByteArray("{}") << "NASDAQ:AAPL"
                                      << "N"
                                      << "NASDAQ";
    }
    void derivats()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, ticker);
        QFETCH(QString, inicial);
        QFETCH(QString, mercat);
        // Each row holds only the optional fields. The required ones are added here, as the strict
        // decoder would otherwise refuse the object before anything could be derived from it.
        QJsonObject o = QJsonDocument::fromJson(json).object();
        o.insert(QStringLiteral("simbol"), QStringLiteral("NASDAQ:AAPL"));
        o.insert(QStringLiteral("descripcio"), QStringLiteral("Apple"));
        o.insert(QStringLiteral("mena"), QStringLiteral("accio"));
        o.insert(QStringLiteral("casa"), QStringLiteral("nasdaq"));
        o.insert(QStringLiteral("logo"), QString());
        o.insert(QStringLiteral("logo2"), QString());
        // The leading colons are needed: this class has a slot of the same name, which would hide
        // the free function template.
        const auto r = ::descodifica<ResultatCerca>(QJsonValue(o));
        QCOMPARE(r.tickerVisible(), ticker);
        QCOMPARE(r.inicial(), inicial);
        QCOMPARE(r.etiquetaMercat(), mercat);
    }

    void filtraIPlana_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QStringList>("esperat");
        // An empty kind lets everything through, even Z, whose own kind is empty. The order is
        // fixed: commodities first, then crypto, then stocks, whatever order the lists were filled
        // in.
        QTest::newRow("tot") << "" << QStringList{"M", "C", "C2", "B", "R", "Z"};
        QTest::newRow("cripto") << "cripto" << QStringList{"C"};
        // Kinds are compared exactly. Cripto finds only C2 and cripto only C, and the leading
        // space in the kind of R keeps it out of accio.
        QTest::newRow("Cripto majúscula") << "Cripto" << QStringList{"C2"};
        QTest::newRow("accio") << "accio" << QStringList{"B"};
        QTest::newRow("cap") << "index" << QStringList{};
    }
    void filtraIPlana()
    {
        QFETCH(QString, mena);
        QFETCH(QStringList, esperat);
        ResultatsCerca r;
        r.cripto = {hit("C", "cripto"), hit("C2", "Cripto")};
        r.materies = {hit("M", "futur")};
        r.borsa = {hit("B", "accio"), hit("R", " accio"), hit("Z", "")};
        QCOMPARE(simbols(r.plana(mena)), esperat);
    }

    void senseResultats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resolta");
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("cercant");
        QTest::addColumn<bool>("esperat");
        // The hits on hand are one crypto-asset.
        QTest::newRow("un caràcter entre espais") << " b\t"
                                                  << "b"
                                                  << "index" << false << false;
        // The one row that expects true. It needs all of these at once: at least two characters
        // after trimming, the trimmed text equal to the last resolved query, no search running,
        // and no hit of the chosen kind. The other rows each break one of them.
        QTest::newRow("dos i un espai, cap de la mena") << "bt "
                                                        << "bt"
                                                        << "index" << false << true;
        QTest::newRow("cercant") << "bt "
                                 << "bt"
                                 << "index" << true << false;
        // The comparison with the resolved query respects case, so BT counts as not yet answered
        // by the reply for bt.
        QTest::newRow("majúscules") << "BT"
                                    << "bt"
                                    << "index" << false << false;
        QTest::newRow("la mena en té") << "bt"
                                       << "bt"
                                       << "cripto" << false << false;
        QTest::newRow("totes les menes") << "bt"
                                         << "bt"
                                         << "" << false << false;
        // Trimming takes spaces and tabs, as the first row shows, but not line breaks. The text
        // therefore stays different from the resolved bt, and nothing is declared missing.
        QTest::newRow("salt de línia no es treu") << "bt\n"
                                                  << "bt"
                                                  << "index" << false << false;
    }
    void senseResultats()
    {
        QFETCH(QString, text);
        QFETCH(QString, resolta);
        QFETCH(QString, mena);
        QFETCH(bool, cercant);
        QFETCH(bool, esperat);
        EstatCerca e{text, mena, resposta({"BINANCE:BTCUSDT"}), resolta};
        QCOMPARE(e.senseResultats(cercant), esperat);
    }

    // Rows of the list as hits: crypto by prefix or by a USDT ending.
    void filaComResultat_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("curt");
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QString>("ticker");
        QTest::newRow("BINANCEF") << "BINANCEF:BTCUSDT"
                                  << "BTC"
                                  << "cripto"
                                  << "BTC";
        // This symbol does not end in USDT, so only its prefix can make it crypto, and the lower
        // case shows that the prefix is matched without regard to case. The next row does the same
        // for the ending, with no prefix to help.
        QTest::newRow("kraken minúscula") << "kraken:XBTEUR"
                                          << "XBT"
                                          << "cripto"
                                          << "XBT";
        QTest::newRow("acaba en usdt") << "solusdt"
                                       << "SOL"
                                       << "cripto"
                                       << "SOL";
        QTest::newRow("NASDAQ") << "NASDAQ:AAPL"
                                << "AAPL"
                                << "accio"
                                << "AAPL";
        // A decoded hit with an empty curt would show an empty ticker. The conversion of a list
        // row has to leave an empty curt unset so that the full symbol is shown instead.
        QTest::newRow("curt buit") << "NASDAQ:MSFT"
                                   << ""
                                   << "accio"
                                   << "NASDAQ:MSFT";
    }
    void filaComResultat()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, curt);
        QFETCH(QString, mena);
        QFETCH(QString, ticker);
        const auto r = ModelCerca::resultatDeFila(fila(simbol, curt));
        QCOMPARE(r.mena, mena);
        QCOMPARE(r.tickerVisible(), ticker);
        QCOMPARE(r.descripcio, QStringLiteral("CASA"));
        QVERIFY(!r.parell && !r.nom);
    }

    // Typing: one character shows defaults and sends nothing; two send one
    // request after the pause; a third within it cancels the first; a
    // reply overtaken by a newer keystroke is dropped.
    void pausaIGeneracions()
    {
        // The searches are numbered as they are sent: bt is 0, btcu is 1 and eth is 2. The text
        // btc gets no number, as it is replaced during its pause.
        Full f;
        f.grups = {GrupSimbols{{}, true, {fila("NASDAQ:AAPL", "AAPL")}}};
        f.obre();
        f.model->setText(QStringLiteral("b"));
        QCOMPARE(simbols(f.estat.resultats.borsa), QStringList{"NASDAQ:AAPL"});
        f.rellotge.avanca(1000);
        QVERIFY(f.cercador.consultes.isEmpty());

        f.model->setText(QStringLiteral(" bt "));
        // The pause is 250 ms: nothing has gone out at 249, and the next millisecond sends the
        // query, trimmed to bt.
        f.rellotge.avanca(249);
        QVERIFY(f.cercador.consultes.isEmpty());
        f.rellotge.avanca(1);
        QCOMPARE(f.cercador.consultes, QStringList{"bt"});
        QVERIFY(f.model->cercant());
        QCOMPARE(f.estat.text, QStringLiteral(" bt ")); // the field keeps its spaces

        // A third letter: the reply for two letters comes late and is dropped.
        f.model->setText(QStringLiteral("btc"));
        f.cercador.resol(0, resposta({"STALE"}));
        QVERIFY(f.estat.darreraConsultaResolta.isEmpty());
        QVERIFY(!simbols(f.estat.resultats.cripto).contains(QStringLiteral("STALE")));
        // No request is running at this point, since bt has ended and btc is still in its pause.
        // The pause alone already counts as searching.
        QVERIFY(f.model->cercant());

        // A fourth within the pause: only it is searched.
        f.rellotge.avanca(100);
        // The new letter starts the pause afresh. Had the timer of btc survived, it would have
        // fired 150 ms into the next step and btc would show up among the queries.
        f.model->setText(QStringLiteral("btcu"));
        f.rellotge.avanca(250);
        QCOMPARE(f.cercador.consultes, (QStringList{"bt", "btcu"}));
        f.cercador.resol(1, resposta({"BINANCE:BTCUSDT"}));
        QVERIFY(!f.model->cercant());
        QCOMPARE(f.estat.darreraConsultaResolta, QStringLiteral("btcu"));
        QCOMPARE(simbols(f.model->plana()), QStringList{"BINANCE:BTCUSDT"});

        // Back to one character while a request runs: defaults at once.
        f.model->setText(QStringLiteral("eth"));
        f.rellotge.avanca(250);
        f.model->setText(QStringLiteral("e"));
        QVERIFY(!f.model->cercant());
        QVERIFY(f.estat.darreraConsultaResolta.isEmpty());
        // The late reply has no stock hits. Had it been stored, the default row checked next would
        // be gone from borsa.
        f.cercador.resol(2, resposta({"LATE"}));
        QCOMPARE(simbols(f.estat.resultats.borsa), QStringList{"NASDAQ:AAPL"});
        QVERIFY(!f.model->cercant());
    }

    // A failed search keeps the hits and shows its text; the next keystroke
    // clears it. An overtaken failure says nothing.
    void errors()
    {
        Full f;
        f.obre();
        f.model->setText(QStringLiteral("ab"));
        f.rellotge.avanca(250);
        f.cercador.resol(0, resposta({"A"}));
        f.model->setText(QStringLiteral("abc"));
        f.rellotge.avanca(250);
        // The failed abc does not become the last resolved query, which stays ab along with its
        // hits. The text and the resolved query now differ, so the shown hits are not taken for an
        // answer to abc.
        f.cercador.resol(1, std::nullopt);
        QCOMPARE(f.model->errorCerca().value_or(QString()), QStringLiteral("HTTP 500"));
        QCOMPARE(f.informats, 1);
        QCOMPARE(simbols(f.estat.resultats.cripto), QStringList{"A"});
        QCOMPARE(f.estat.darreraConsultaResolta, QStringLiteral("ab"));
        QVERIFY(!f.model->cercant());
        f.model->setText(QStringLiteral("abcd"));
        QVERIFY(!f.model->errorCerca());
        f.rellotge.avanca(250);
        // Request 2, for abcd, is already out when this letter arrives, so its failure belongs to
        // an old generation: it sets no error text and the count of reports stays at 1.
        f.model->setText(QStringLiteral("abcde"));
        f.cercador.resol(2, std::nullopt);
        QVERIFY(!f.model->errorCerca());
        QCOMPARE(f.informats, 1);
    }

    // Keys on a list of three hits, from each starting selection.
    void tecles_data()
    {
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("seleccio"); // -1: none
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("despres"); // -1: none
        QTest::addColumn<QString>("obert");
        QTest::addColumn<int>("tancats");
        // Without a selection, Return opens the first hit but selects nothing. Opening also closes
        // the sheet.
        QTest::newRow("Return sense selecció") << 3 << -1 << int(Qt::Key_Return) << -1 << "C0" << 1;
        QTest::newRow("Enter a l'1") << 3 << 1 << int(Qt::Key_Enter) << 1 << "C1" << 1;
        // With no hits, Return neither opens nor closes anything, yet the key still counts as
        // handled.
        QTest::newRow("Return sense cap hit") << 0 << -1 << int(Qt::Key_Return) << -1 << "" << 0;
        QTest::newRow("avall sense selecció") << 3 << -1 << int(Qt::Key_Down) << 0 << "" << 0;
        QTest::newRow("avall al final") << 3 << 2 << int(Qt::Key_Down) << 2 << "" << 0;
        // Up without a selection enters the list from the bottom, here at index 2 of three hits.
        // The arrows stop at both ends instead of wrapping round.
        QTest::newRow("amunt sense selecció") << 3 << -1 << int(Qt::Key_Up) << 2 << "" << 0;
        QTest::newRow("amunt al principi") << 3 << 0 << int(Qt::Key_Up) << 0 << "" << 0;
        QTest::newRow("avall sense hits") << 0 << -1 << int(Qt::Key_Down) << -1 << "" << 0;
        QTest::newRow("Esc") << 3 << 1 << int(Qt::Key_Escape) << 1 << "" << 1;
    }
    void tecles()
    {
        QFETCH(int, hits);
        QFETCH(int, seleccio);
        QFETCH(int, tecla);
        QFETCH(int, despres);
        QFETCH(QString, obert);
        QFETCH(int, tancats);
        Full f;
        f.obre();
        f.model->setText(QStringLiteral("cc"));
        f.rellotge.avanca(250);
        QStringList c;
        for (int i = 0; i < hits; ++i)
            c.append(QStringLiteral("C%1").arg(i));
        f.cercador.resol(0, resposta(c));
        // The first Down goes from no selection to index 0, so reaching index n takes n + 1
        // presses, and a starting value of -1 takes none.
        for (int i = 0; i <= seleccio; ++i)
            f.model->tecla(Qt::Key_Down);
        QVERIFY(f.model->tecla(tecla));
        QCOMPARE(f.model->seleccio().value_or(-1), despres);
        // value(0) gives an empty string when nothing was opened, which is what an empty obert
        // column stands for.
        QCOMPARE(f.oberts.value(0), obert);
        QCOMPARE(f.tancats, tancats);
        // Letters and side arrows go on to the field.
        QVERIFY(!f.model->tecla(Qt::Key_A));
        QVERIFY(!f.model->tecla(Qt::Key_Left));
    }

    // A selection made while a request runs stays an index into the new
    // hits; a reply does not clear it.
    void seleccioSobreviuLaResposta()
    {
        Full f;
        f.obre();
        f.model->setText(QStringLiteral("ab"));
        f.rellotge.avanca(250);
        f.cercador.resol(0, resposta({"A", "B", "C"}));
        f.model->setText(QStringLiteral("abc"));
        f.rellotge.avanca(250);
        // the hits of "ab" are still shown: select the third
        f.model->tecla(Qt::Key_Up);
        QCOMPARE(f.model->seleccio(), std::optional<int>(2));
        // Index 2 now lies past the end of the two new hits. Return must check the range: it is
        // handled but opens nothing, and it does not fall back to the first hit as it would
        // without a selection.
        f.cercador.resol(1, resposta({"X", "Y"}));
        QCOMPARE(f.model->seleccio(), std::optional<int>(2));
        QVERIFY(f.model->tecla(Qt::Key_Return));
        QVERIFY(f.oberts.isEmpty());
    }

    // The defaults: list rows by group, then the active kind's suggestions;
    // running indexes follow the filtered rows.
    void perDefecte_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QStringList>("titols");
        QTest::addColumn<QStringList>("files");
        // The group without a title gets a heading of its own, other titles are put in capitals,
        // and the empty group Buida gives no heading. NASDAQ:AAPL stays twice because it is in two
        // groups. With all kinds shown there are no suggestions.
        QTest::newRow("tot") << "" << QStringList{"A DALT DE TOT", "ACCIONS"}
                             << QStringList{
                                    "BINANCE:BTCUSDT", "NASDAQ:AAPL", "NASDAQ:AAPL", "BINANCEF:ETHUSDT"};
        // The suggestions are not checked against the list: BINANCE:BTCUSDT appears as a list row
        // and again under SUGGERITS, giving 2 + 5 rows.
        QTest::newRow("cripto") << "cripto" << QStringList{"A DALT DE TOT", "ACCIONS", "SUGGERITS"}
                                << QStringList{"BINANCE:BTCUSDT", "BINANCEF:ETHUSDT", "BINANCE:BTCUSDT",
                                       "BINANCE:ETHUSDT", "BINANCE:SOLUSDT", "BINANCE:BNBUSDT",
                                       "BINANCE:XRPUSDT"};
        // No list row has this kind and it has no suggestions either, so no heading is left
        // standing over an empty section.
        QTest::newRow("fons") << "fons" << QStringList{} << QStringList{};
        QTest::newRow("index") << "index" << QStringList{"SUGGERITS"}
                               << QStringList{"^GSPC", "^IXIC", "^DJI", "^IBEX", "^STOXX50E", "^GDAXI",
                                      "^FTSE", "^N225", "^VIX"};
    }
    void perDefecte()
    {
        QFETCH(QString, mena);
        QFETCH(QStringList, titols);
        QFETCH(QStringList, files);
        Full f;
        f.grups = {GrupSimbols{{}, true, {fila("BINANCE:BTCUSDT", "BTCUSDT"), fila("NASDAQ:AAPL", "AAPL")}},
            GrupSimbols{QStringLiteral("Buida"), true, {}},
            GrupSimbols{QStringLiteral("Accions"), false,
                {fila("NASDAQ:AAPL", "AAPL"), fila("BINANCEF:ETHUSDT", "ETH")}}};
        f.obre();
        f.model->triaMena(mena);
        QStringList t, s;
        // Counts on across sections without starting again at each heading, because the selection
        // is one index into the flat list that the keyboard walks.
        int i = 0;
        for (const auto &sec : f.model->seccionsPintades()) {
            t.append(sec.titol);
            for (const auto &p : sec.files) {
                QCOMPARE(p.index, i++);
                s.append(p.resultat.simbol);
            }
        }
        QCOMPARE(t, titols);
        QCOMPARE(s, files);
        // The keyboard walks the same rows.
        QCOMPARE(simbols(f.model->plana()), files);
        // Index 2 is the first suggestion, after the two list rows. It must carry a short ticker
        // of its own, or the full symbol with its prefix would be shown.
        if (mena == QLatin1String("cripto"))
            QCOMPARE(f.model->plana().at(2).tickerVisible(), QStringLiteral("BTCUSDT"));
    }

    // Sections of a long query, the stock error section, the all-kinds
    // button and "CAP RESULTAT".
    void seccionsDeConsulta_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<bool>("borsa");
        QTest::addColumn<QStringList>("elements");
        QTest::newRow("tot amb error") << "" << false << QStringList{"CRIPTO", "·A", "BORSA — caigut"};
        // The stock error shows only under all kinds, and there only while no stock hits came.
        // With a kind that has no hits, the button takes the place of the sections and gives the
        // number of hits of all kinds.
        QTest::newRow("accio amb error")
            << "accio" << false << QStringList{"Cap resultat a «Accions». 1 a «Tot» →"};
        QTest::newRow("tot amb borsa") << "" << true << QStringList{"CRIPTO", "·A", "BORSA", "·B"};
        QTest::newRow("index") << "index" << true << QStringList{"Cap resultat a «Índexs». 2 a «Tot» →"};
    }
    void seccionsDeConsulta()
    {
        QFETCH(QString, mena);
        QFETCH(bool, borsa);
        QFETCH(QStringList, elements);
        Full f;
        f.obre();
        f.model->triaMena(mena);
        f.model->setText(QStringLiteral("ab"));
        f.rellotge.avanca(250);
        auto r = resposta({"A"}, borsa ? QStringList{"B"} : QStringList{});
        // Set in every row, also where stock hits exist, so that the row with stocks proves the
        // hits win over the error.
        r.errorBorsa = QStringLiteral("caigut");
        f.cercador.resol(0, r);
        // Each element becomes one string, a dot and the symbol for a hit and the text for
        // anything else, so a single comparison checks content and order together.
        QStringList e;
        for (const auto &x : f.model->elements())
            e.append(x.tipus == ElementCerca::Tipus::fila ? QStringLiteral("·") + x.resultat.simbol : x.text);
        QCOMPARE(e, elements);
        if (e.first().startsWith(QLatin1String("Cap resultat"))) {
            // Pressing the button clears the kind, and the list then has as many rows as the
            // button announced: 1 or 2.
            f.model->mostraTot();
            QVERIFY(f.estat.mena.isEmpty());
            QCOMPARE(f.model->plana().size(), borsa ? 2 : 1);
        }
    }

    void capResultat()
    {
        Full f;
        f.obre();
        f.model->setText(QStringLiteral("zz"));
        f.rellotge.avanca(250);
        QVERIFY(f.model->elements().isEmpty()); // nothing while it searches
        // With all kinds chosen there is no wider search to offer, so an empty reply gives this
        // notice instead of the button.
        f.cercador.resol(0, ResultatsCerca{});
        QCOMPARE(f.model->elements().size(), 1);
        QCOMPARE(f.model->elements().first().text, QStringLiteral("CAP RESULTAT"));
        f.model->setText(QStringLiteral("zzz"));
        QVERIFY(f.model->elements().isEmpty()); // pending: nothing in its place
    }

    // Reopening: a resolved query shows its hits without a request; one
    // whose reply never came is searched again; a short one rebuilds the
    // defaults from the current list. Focus at once and at 150 ms, the
    // whole text selected at 180 ms.
    void reobre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resolta");
        QTest::addColumn<int>("peticions");
        QTest::newRow("resolta") << "btc"
                                 << "btc" << 0;
        QTest::newRow("pendent") << "btcu"
                                 << "btc" << 1;
        QTest::newRow("curta") << "b"
                               << "" << 0;
    }
    // The sheet is built by hand because obre() calls enObrir itself, and the spies must be
    // connected before that to catch the first focus signal. The model is declared after the
    // harness, so it goes first.
    void reobre()
    {
        QFETCH(QString, text);
        QFETCH(QString, resolta);
        QFETCH(int, peticions);
        Full f;
        f.estat = EstatCerca{text, {}, resposta({"BINANCE:BTCUSDT"}), resolta};
        f.grups = {GrupSimbols{{}, true, {fila("NASDAQ:NVDA", "NVDA")}}};
        ModelCerca::Entrades e;
        e.cerca = [&f](QString q) { return f.cercador.cerca(q); };
        e.grups = [&f] { return f.grups; };
        e.estat = &f.estat;
        e.rellotge = &f.rellotge;
        ModelCerca m(std::move(e));
        QSignalSpy focus(&m, &ModelCerca::demanaFocus);
        QSignalSpy tot(&m, &ModelCerca::seleccionaTot);
        m.enObrir();
        QCOMPARE(focus.size(), 1);
        f.rellotge.avanca(150);
        QCOMPARE(focus.size(), 2);
        QCOMPARE(tot.size(), 0);
        // This makes 179 ms since opening, and the next millisecond reaches 180.
        f.rellotge.avanca(29);
        QCOMPARE(tot.size(), 0);
        f.rellotge.avanca(1);
        QCOMPARE(tot.size(), 1);
        // Long enough for a full pause to run out, so a search that was going to be sent has been
        // sent by now. In the pending row it stays unanswered, which is why the stored hits are
        // still expected below.
        f.rellotge.avanca(250);
        QCOMPARE(f.cercador.consultes.size(), peticions);
        if (text.size() == 1)
            QCOMPARE(simbols(m.plana()), QStringList{"NASDAQ:NVDA"});
        else
            QCOMPARE(simbols(m.plana()), QStringList{"BINANCE:BTCUSDT"});
    }

    // A change of the list while the query is short stores fresh defaults
    // and clears the selection, so the row opened is the row shown.
    void grupsCanviats()
    {
        Full f;
        f.grups = {GrupSimbols{{}, true, {fila("A:A"), fila("B:B")}},
            GrupSimbols{QStringLiteral("Meva"), true, {fila("C:C")}}};
        // Two presses of Down select B:B at index 1. In the changed list that index holds A:A, so
        // a selection that was kept would open a different row.
        f.obre();
        f.model->setDestiSeccio(QStringLiteral("Meva"));
        f.model->tecla(Qt::Key_Down);
        f.model->tecla(Qt::Key_Down);
        f.grups = {GrupSimbols{{}, true, {fila("Z:Z"), fila("A:A"), fila("B:B")}}};
        f.model->grupsCanviats();
        QVERIFY(!f.model->seleccio());
        QCOMPARE(f.model->destiSeccio(), QString()); // the section left the list
        f.model->tecla(Qt::Key_Down);
        f.model->tecla(Qt::Key_Return);
        QCOMPARE(f.oberts, QStringList{"Z:Z"});
    }

    // The chip: with a short text the defaults follow the kind; with a long
    // one the hits stay and are filtered.
    void xips()
    {
        Full f;
        f.obre();
        f.model->triaMena(QStringLiteral("accio"));
        // The list is empty here, so the first row comes from the suggestions for stocks.
        QCOMPARE(f.model->plana().first().simbol, QStringLiteral("AAPL"));
        f.model->setText(QStringLiteral("ab"));
        f.rellotge.avanca(250);
        f.cercador.resol(0, resposta({"C"}, {"B"}));
        // Selects index 0, which is B under the stock filter. Under crypto the same index would be
        // C, so changing the kind has to drop the selection.
        f.model->tecla(Qt::Key_Down);
        f.model->triaMena(QStringLiteral("cripto"));
        QVERIFY(!f.model->seleccio());
        QCOMPARE(simbols(f.model->plana()), QStringList{"C"});
        // The filter works only on what is shown. The stock hit stays stored, ready for when the
        // kind changes back.
        QCOMPARE(f.estat.resultats.borsa.size(), 1);
    }
};

// Creates a core application without a GUI, whose event loop the fake search needs to resume. The
// moc file is included after it because the classes with Q_OBJECT are defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCerca)
#include "tst_cerca.moc"
