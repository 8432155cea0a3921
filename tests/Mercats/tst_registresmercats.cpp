// The records of forex, the liquidation map, commodities and the
// crypto-asset sheet: which replies decode and which fail, the defaults of
// missing keys, and the small rules the records carry (shown decimals, the
// terminal's symbol, the sheet's links and plain description).

#include "Comu/IdiomaProva.h"
#include "Pantalles/CriptoFitxa.h"
#include "Pantalles/Forex.h"
#include "Pantalles/Liquidacions.h"
#include "Pantalles/Materies.h"

#include <QTest>

namespace {

// Runs the decoder and turns its ErrorDescodificacio into an empty optional, so a test can treat a
// refused reply as a plain value: the tables below compare has_value() with a bool column. Only
// that exception is caught; anything else thrown while decoding still escapes.
template <typename T> std::optional<T> llegeix(const QByteArray &text)
{
    try {
        return descodificaJson<T>(text);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

// A forex reply with one card replaced.
QByteArray forexAmb(const QByteArray &targeta, const QByteArray &extra = {})
{
    // The card is pasted between the brackets as it is, so an empty `targeta` gives an empty list.
    // `extra` lands right after the `moneda` object, so it must bring its own leading comma, as in
    // `,"matriu":null`; without it the text is no longer JSON and the row would fail for the wrong
    // reason.
    return R"({"targetes":[)" + targeta + R"(],"majors":[],"creuats":[],"relatiu":[],
        "moneda":{"codi":"EUR","simbol":"€"})"
        + extra + "}";
}

// Kept outside the test class: moc misreads a raw string holding a web address.
const QByteArray fitxaAmbEnllacos = R"j({"simbol":"B","nom":"B","web":"bitcoin.org",
    "codi":"git://github.example/b","whitepaper":"https://b.example/paper.pdf","reddit":"http://reddit.example/r/b",
    "exploradors":["https://e1.example/","javascript:alert(1)","https:///sensehost","https://e2.example/"]})j";
// In the raw string the backslashes stay in the text, so the JSON parser sees escaped quotes
// around the href value and the tag's quotes do not end the string.
const QByteArray fitxaAmbEtiquetes
    = R"({"simbol":"B","nom":"B","descripcio":"<p>Una <b>moneda</b> &amp; <a href=\"x\">xarxa</a></p>"})";
const QStringList adrecesBones{QStringLiteral("https://b.example/paper.pdf"),
    QStringLiteral("http://reddit.example/r/b"), QStringLiteral("https://e1.example/"),
    QStringLiteral("https://e2.example/")};

} // namespace

// Qt Test calls the private slots itself. A slot named like a test plus `_data` fills the table
// first, then the test runs once per row and fetches its columns by name, so column names and
// types must match between the two. The language object is a member so that it lives as long as
// the whole run.
class TestRegistresMercats : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private slots:
    // Runs once before the other slots. The link titles expected in enllacos() are in Catalan, so
    // the language has to be set by then.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // Forex is strict from top to bottom.
    void forex_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("bo");
        QTest::newRow("objecte buit") << QByteArray("{}") << false;
        QTest::newRow("llistes buides") << forexAmb("") << true;
        QTest::newRow("només parell") << forexAmb(R"({"parell":"EURUSD"})") << true;
        QTest::newRow("sense parell") << forexAmb(R"({"base":"EUR"})") << false;
        QTest::newRow("parell nul") << forexAmb(R"({"parell":null})") << false;
        QTest::newRow("decimals 4") << forexAmb(R"({"parell":"X","decimals":4})") << true;
        // A fractional number is refused rather than rounded to the 4 of the row above.
        QTest::newRow("decimals 4,5") << forexAmb(R"({"parell":"X","decimals":4.5})") << false;
        QTest::newRow("vell nul") << forexAmb(R"({"parell":"X","vell":null})") << true;
        // `vell` may be null but not a number: 1 is not taken as true.
        QTest::newRow("vell 1") << forexAmb(R"({"parell":"X","vell":1})") << false;
        // A null among the points fails the whole reply, unlike a null in a matrix row, which is
        // an empty cell.
        QTest::newRow("punts amb nul") << forexAmb(R"({"parell":"X","punts":[1.08,null]})") << false;
        QTest::newRow("matriu nul·la") << forexAmb("", R"(,"matriu":null)") << true;
        // The matrix as a whole may be null, but once present it needs its rows as well as its
        // currencies.
        QTest::newRow("matriu sense files") << forexAmb("", R"(,"matriu":{"monedes":["EUR"]})") << false;
        QTest::newRow("cel·la buida") << forexAmb(
            "", R"(,"matriu":{"monedes":["EUR"],"files":[{"moneda":"EUR","valors":[1.0842,null,157.3]}]})")
                                      << true;
        // Written out in full because forexAmb() fixes the `moneda` object, and here that is the
        // part under test.
        QTest::newRow("moneda sense símbol")
            << QByteArray(R"({"targetes":[],"majors":[],"creuats":[],"relatiu":[],"moneda":{"codi":"EUR"}})")
            << false;
        // Also in full, since forexAmb() leaves `relatiu` empty. The entry has a change but no
        // currency, and that one entry fails the reply.
        QTest::newRow("força sense moneda") << QByteArray(
            R"({"targetes":[],"majors":[],"creuats":[],"relatiu":[{"canvi":1}],"moneda":{"codi":"EUR","simbol":"€"}})")
                                            << false;
    }
    void forex()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, bo);
        QCOMPARE(llegeix<PantallaForex>(json).has_value(), bo);
    }

    void forexValors()
    {
        const auto r = llegeix<PantallaForex>(forexAmb(R"({"parell":"EURUSD"})",
            R"(,"matriu":{"monedes":["EUR","USD","JPY"],"files":[{"moneda":"EUR","valors":[1.0842,null,157.3]}]})"));
        QVERIFY(r);
        QCOMPARE(r->moneda, (Moneda{QStringLiteral("EUR"), QStringLiteral("€"), std::nullopt}));
        // A default card with only the pair set: the comparison below shows that the keys missing
        // from the JSON left the other fields at their defaults.
        TargetaForex sola;
        sola.parell = QStringLiteral("EURUSD");
        QCOMPARE(r->targetes.at(0), sola);
        QVERIFY(r->matriu);
        // The null keeps its place in the row, so the values still line up with the currencies:
        // 157.3 stays third, under JPY.
        QCOMPARE(r->matriu->files.at(0).valors, (QList<std::optional<double>>{1.0842, std::nullopt, 157.3}));
        // The JSON says nothing of `completa`, and a missing one reads as false.
        QVERIFY(!r->matriu->completa);
    }

    // Shown decimals (out-of-range ones fall back to 4) and the symbol the
    // terminal opens.
    void parellForex_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("terminal");
        // The reply's own symbol is used as it stands. The label is built from base and counter
        // currency, both missing here, so only the slash is left.
        QTest::newRow("amb símbol") << QByteArray(R"({"parell":"p","yahoo":"EURUSD=X","decimals":5})") << 5
                                    << "/"
                                    << "EURUSD=X";
        // With no `yahoo`, the terminal's symbol is made from the two currencies plus "=X": EUR
        // and USD give EURUSD=X.
        QTest::newRow("sense símbol")
            << QByteArray(R"({"parell":"p","base":"EUR","contra":"USD"})") << 4 << "EUR/USD"
            << "EURUSD=X";
        // With neither currency there is nothing to build a symbol from, so none is given. The -1
        // is out of range and shows as 4.
        QTest::newRow("sense res") << QByteArray(R"({"parell":"p","decimals":-1})") << 4 << "/"
                                   << "";
        QTest::newRow("només base") << QByteArray(R"({"parell":"p","base":"EUR","decimals":11})") << 4
                                    << "EUR/"
                                    << "EUR=X";
        // 10 is the highest count kept; the 11 of the row above falls back to 4.
        QTest::newRow("decimals 0 i 10") << QByteArray(R"({"parell":"p","decimals":10})") << 10 << "/"
                                         << "";
    }
    void parellForex()
    {
        QFETCH(QByteArray, json);
        const auto t = llegeix<TargetaForex>(json);
        QVERIFY(t);
        QTEST(t->decimalsMostrats(), "decimals");
        QTEST(t->etiqueta(), "etiqueta");
        // An absent symbol is folded into an empty string so that one QString column can hold both
        // cases.
        QTEST(t->simbolTerminal().value_or(QString()), "terminal");
    }

    // Cards then crosses, by pair; a pair without a stream symbol is left out
    // and a later one wins; majors never subscribe.
    void parellsDirecte()
    {
        // A is both a card and a cross, so a2 replaces a1. B has no symbol and M is a major, which
        // leaves A and C.
        const auto r = llegeix<PantallaForex>(R"({"targetes":[{"parell":"A","yahoo":"a1"},{"parell":"B"}],
            "majors":[{"parell":"M","yahoo":"m"}],"creuats":[{"parell":"A","yahoo":"a2"},{"parell":"C","yahoo":"c"}],
            "relatiu":[],"moneda":{"codi":"EUR","simbol":"€"}})");
        QVERIFY(r);
        const QHash<QString, QString> p = r->parellsDirecte();
        QCOMPARE(p,
            (QHash<QString, QString>{
                {QStringLiteral("A"), QStringLiteral("a2")}, {QStringLiteral("C"), QStringLiteral("c")}}));
    }

    // Missing and null keys take their defaults, except the current price
    // of a reply that reports no problem: a reply without it is no map.
    void liquidacions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("bo");
        QTest::newRow("buit") << QByteArray("{}") << false;
        QTest::newRow("un altre registre") << QByteArray(R"({"x":1})") << false;
        QTest::newRow("preu nul") << QByteArray(R"({"ara":null})") << false;
        QTest::newRow("preu text") << QByteArray(R"({"ara":"1"})") << false;
        // A non-empty error excuses the missing price; the empty one in the next row counts as no
        // problem reported, so the price is required again.
        QTest::newRow("error sense preu") << QByteArray(R"({"error":"Parell desconegut: X"})") << true;
        QTest::newRow("error buit sense preu") << QByteArray(R"({"error":""})") << false;
        // Presence is what counts: a price of 0 is accepted.
        QTest::newRow("només el preu") << QByteArray(R"({"ara":0})") << true;
        QTest::newRow("sobre nul") << QByteArray(R"({"ara":1,"sobre":null})") << true;
        // Null is accepted for `sobre`, but an object must be whole, and this one lacks `dist`.
        QTest::newRow("sobre sense dist")
            << QByteArray(R"({"ara":1,"sobre":{"preu":1,"milions":2}})") << false;
        QTest::newRow("oi_ok nul") << QByteArray(R"({"ara":1,"oi_ok":null})") << true;
        QTest::newRow("oi_ok text") << QByteArray(R"({"ara":1,"oi_ok":"sí"})") << false;
        QTest::newRow("nul a la graella")
            << QByteArray(R"({"ara":1,"dades":{"graella":[[1,null]]}})") << false;
        QTest::newRow("text a les espelmes")
            << QByteArray(R"({"ara":1,"dades":{"espelmes":[[1,2,3,"4"]]}})") << false;
        QTest::newRow("graella no llista") << QByteArray(R"({"ara":1,"dades":{"graella":3}})") << false;
        // `edat` of an unexpected type is tolerated, while `estat` and `edat_text` must be text,
        // as the next two rows show.
        QTest::newRow("edat text") << QByteArray(R"({"ara":1,"frescor":{"edat":"fa 5 min"}})") << true;
        QTest::newRow("estat no text") << QByteArray(R"({"ara":1,"frescor":{"estat":1}})") << false;
        QTest::newRow("edat_text no text") << QByteArray(R"({"ara":1,"frescor":{"edat_text":1}})") << false;
        QTest::newRow("simbols amb nombre") << QByteArray(R"({"ara":1,"simbols":["BTCUSDT",1]})") << false;
    }
    void liquidacions()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, bo);
        QCOMPARE(llegeix<PantallaLiquidacions>(json).has_value(), bo);
    }

    void liquidacionsPerDefecte()
    {
        const auto r = llegeix<PantallaLiquidacions>(R"({"ara":0})");
        QVERIFY(r);
        // The price's own default is 0, so a reply holding only `ara` at 0 must equal a
        // default-constructed record.
        QCOMPARE(*r, PantallaLiquidacions{});
        QCOMPARE(r->simbol, QStringLiteral("BTCUSDT"));
        QCOMPARE(r->rang, QStringLiteral("7d"));
        QCOMPARE(r->frescor.estat, QStringLiteral("cap"));
        QVERIFY(r->oiOk);
        QCOMPARE(r->moneda, Moneda::eur);
        // Row lengths are not checked: an empty grid row is kept and a candle keeps all five of
        // its values.
        const auto d = llegeix<DadesLiquidacions>(R"({"graella":[[1,2],[]],"espelmes":[[1,2,0.5,1.5,9]]})");
        QVERIFY(d);
        QVERIFY(!d->ts);
        QCOMPARE(d->graella.size(), 2);
        QCOMPARE(d->espelmes.at(0).size(), 5);
    }

    void frescor_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("edat");
        // `edat` is a phrase with a list of values that fill its {} marks, so 5 gives "fa 5 min".
        QTest::newRow("frase amb valor") << QByteArray(R"({"edat":["fa {} min",[5]]})") << "fa 5 min";
        QTest::newRow("sense valors") << QByteArray(R"({"edat":["fa {} min"]})") << "fa {} min";
        // Values that are not a list are ignored and the phrase is kept; when the phrase itself is
        // not text, as in the next row, the age is empty but decoding still succeeds.
        QTest::newRow("valors no llista") << QByteArray(R"({"edat":["ara",7]})") << "ara";
        QTest::newRow("primer no text") << QByteArray(R"({"edat":[5,[1]]})") << "";
        QTest::newRow("edat_text guanya")
            << QByteArray(R"({"edat_text":"fa 1 h","edat":["fa {} min",[5]]})") << "fa 1 h";
    }
    void frescor()
    {
        QFETCH(QByteArray, json);
        const auto f = llegeix<FrescorLiquidacions>(json);
        QVERIFY(f);
        // No row sets `estat`, so the default must hold whatever shape the age has.
        QCOMPARE(f->estat, QStringLiteral("cap"));
        QTEST(f->edatText, "edat");
    }

    // Bad groups and rows are dropped; a `grups` that is not a list fails.
    void materies()
    {
        // The keys a valid row needs besides its symbol, without braces or outer commas, so the
        // literals below must supply both.
        const QByteArray fila
            = R"("nom":"Or","borsa":"COMEX","mida":100,"unitat_mida":"u","tic":0.1,"valor_tic":10,"unitat_preu":"$/u")";
        // Only GC survives. The first group has neither name nor rows, SI has only its name, HG is
        // complete but its change is text, and 3 is not an object. GC's null price is allowed and
        // stays empty.
        const auto r
            = llegeix<PantallaMateries>(R"({"grups":[{"files":[]},{"grup":"Metalls","files":[{"simbol":"GC",)"
                + fila + R"(,"preu":null},{"simbol":"SI","nom":"Plata"},{"simbol":"HG",)" + fila
                + R"(,"canvi":"1"},3]}]})");
        QVERIFY(r);
        QCOMPARE(r->grups.size(), 1);
        QCOMPARE(r->grups.at(0).files.size(), 1);
        QCOMPARE(r->grups.at(0).files.at(0).simbol, QStringLiteral("GC"));
        QVERIFY(!r->grups.at(0).files.at(0).preu);
        QVERIFY(!llegeix<PantallaMateries>(R"({"grups":{}})"));
        QVERIFY(llegeix<PantallaMateries>("{}")->grups.isEmpty());
    }

    // The sheet is strict inside; the record around it never fails.
    void criptoFitxa_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fitxa");
        QTest::newRow("m nul") << QByteArray(R"({"m":null})") << false;
        QTest::newRow("buit") << QByteArray("{}") << false;
        // The sheet lacks its name, so `m` comes out empty while the record itself still decodes;
        // the `fitxa` column therefore tells whether there is a sheet, not whether decoding
        // worked.
        QTest::newRow("sense nom") << QByteArray(R"({"m":{"simbol":"BTC"}})") << false;
        QTest::newRow("mínim") << QByteArray(R"({"m":{"simbol":"BTC","nom":"Bitcoin"}})") << true;
        QTest::newRow("xarxa sense contracte")
            << QByteArray(R"({"m":{"simbol":"BTC","nom":"B","xarxes":[{"xarxa":"Ethereum"}]}})") << false;
        QTest::newRow("categoria no text")
            << QByteArray(R"({"m":{"simbol":"BTC","nom":"B","categories":["a",1]}})") << false;
        QTest::newRow("oferta sense límit")
            << QByteArray(R"({"m":{"simbol":"BTC","nom":"B","max_oferta":null,"rang":1}})") << true;
        QTest::newRow("m text") << QByteArray(R"({"m":"BTC"})") << false;
    }
    void criptoFitxa()
    {
        QFETCH(QByteArray, json);
        const auto r = llegeix<PantallaCriptoFitxa>(json);
        QVERIFY(r);
        QTEST(r->m.has_value(), "fitxa");
        // The tolerance is for what `m` holds: a reply that is a list at the top level still
        // fails.
        QVERIFY(!llegeix<PantallaCriptoFitxa>("[1]"));
    }

    void fitxaMinima()
    {
        const auto r = llegeix<PantallaCriptoFitxa>(R"({"m":{"simbol":"BTC","nom":"Bitcoin"}})");
        FitxaCripto esperada;
        esperada.simbol = QStringLiteral("BTC");
        esperada.nom = QStringLiteral("Bitcoin");
        QCOMPARE(r->m, std::optional<FitxaCripto>(esperada));
    }

    // Only absolute http(s) links with a host, in the candidates' order.
    void enllacos()
    {
        const auto m = llegeix<FitxaCripto>(fitxaAmbEnllacos);
        QVERIFY(m);
        QStringList titols, adreces;
        // Titles and addresses are gathered separately so that a mismatch shows which of the two
        // went wrong. Two of the four explorers survive, hence the repeated title.
        for (const FitxaCripto::Enllac &e : m->enllacos()) {
            titols << e.titol;
            adreces << e.url.toString();
        }
        QCOMPARE(titols, (QStringList{"Document tècnic", "Reddit", "Explorador", "Explorador"}));
        QCOMPARE(adreces, adrecesBones);
    }

    void descripcio()
    {
        const auto m = llegeix<FitxaCripto>(fitxaAmbEtiquetes);
        // Tags go and the text between them stays, but entities are not decoded: `&amp;` comes out
        // as it went in.
        QCOMPARE(m->descripcioNeta(), QStringLiteral("Una moneda &amp; xarxa"));
    }
};

// Records and decoding need no windows, so this main creates a QCoreApplication and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestRegistresMercats)
#include "tst_registresmercats.moc"
