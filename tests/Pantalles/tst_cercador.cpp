// The screener's record (lenient about missing keys, strict about types,
// bad rows dropped), the rules that build its query, and the screen's state
// through every operation of the filter panel, the header and the pager.

#include "Comu/IdiomaProva.h"

#include "Pantalles/Cercador.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Filtres = ReglesCercador::Filtres;

namespace {

// Turns the decoder's exception into an empty optional, so a test can state a rejected record as a
// plain falsity check. Only ErrorDescodificacio is caught; any other exception would escape and
// fail the running test instead of passing as a rejection.
std::optional<PantallaCercador> llegeix(const QByteArray &json)
{
    try {
        return descodificaJson<PantallaCercador>(json);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

// Builds a whole reply around r, since the decoder wants the fields inside an "r" object and the
// view beside it. A null vista leaves the key out altogether instead of writing a JSON null.
QByteArray amb(const char *vista, const QJsonObject &r)
{
    QJsonObject o{{"r", r}};
    if (vista)
        o.insert("vista", vista);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A stock row that the decoder accepts as it stands. files() copies it and breaks one key at a
// time, so a dropped row can be put down to that key alone. Rows differ just in ticker, which is
// also what id() gives back.
QJsonObject accio(const char *ticker)
{
    return {{"ticker", ticker}, {"nom", "Nom"}, {"sector", "Tecnologia"}, {"cap", 1e9}};
}

} // namespace

// addColumn and QFETCH carry values through Qt's meta-type system, which has to know the type. The
// macro must stand outside any namespace, hence its place after the anonymous one closes.
Q_DECLARE_METATYPE(Filtres)

class TestCercador : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    // Runs once before the first test. The expected labels below are Catalan ("empreses de 503",
    // "Pàgina 2 de 3"), so the language must not depend on the machine.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // An empty "r" is the smallest record accepted: each key inside it may be missing and takes a
    // default. The page count defaults to 1, not 0, which makes the pager rule hide the pager (row
    // "una" of paginador_data).
    void buida()
    {
        const auto r = llegeix(R"({"r":{}})");
        QVERIFY(r);
        QCOMPARE(r->vista, QStringLiteral("accions"));
        QCOMPARE(r->n, 0);
        QCOMPARE(r->total, 0);
        QVERIFY(r->ordre.isEmpty() && r->mercat.isEmpty() && r->opcions.isEmpty());
        QVERIFY(r->accions.isEmpty() && r->fons.isEmpty() && r->cripto.isEmpty());
        QCOMPARE(r->tipus, QStringLiteral("fons"));
        QCOMPARE(r->pagina, 1);
        QCOMPARE(r->pagines, 1);
        QCOMPARE(r->calculant, 0);
        QVERIFY(!r->errorYahoo);
        QVERIFY(!r->any);
    }

    // Each row breaks one thing. A missing key inside "r" is fine, as buida() shows, but a key
    // that is present with the wrong type rejects the whole record, and "r" itself must be there
    // and be an object.
    void falla_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("sense r") << QByteArray(R"({"vista":"accions","n":3})");
        QTest::newRow("r nul") << QByteArray(R"({"r":null})");
        QTest::newRow("r llista") << QByteArray(R"({"r":[]})");
        QTest::newRow("pagina text") << QByteArray(R"({"r":{"pagina":"2"}})");
        QTest::newRow("vista numero") << QByteArray(R"({"vista":3,"r":{}})");
        QTest::newRow("error numero") << QByteArray(R"({"r":{"error":1}})");
        // A single wrong element rejects the record; it is not skipped as a bad row of "files"
        // would be. With no "vista" the view is accions, the one whose options come from
        // "sectors", so the broken key really is read.
        QTest::newRow("sectors amb numero") << QByteArray(R"({"r":{"sectors":["a",2]}})");
        // Leniency covers the rows inside the list, not the list itself: an object in its place is
        // an error.
        QTest::newRow("files no llista") << QByteArray(R"({"r":{"files":{}}})");
        // Markets are strict as well: one entry without its flag rejects the record, while a stock
        // row without its ticker is merely dropped.
        QTest::newRow("mercat sense bandera") << QByteArray(R"({"r":{"mercats":[{"codi":"us","nom":"EUA"}]}})");
        // Counts must be whole numbers; 1.5 is refused, not cut down to 1.
        QTest::newRow("n fraccionari") << QByteArray(R"({"r":{"n":1.5}})");
    }
    void falla()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!llegeix(json));
    }

    void camps()
    {
        // n without total; an empty error text still marks the source down.
        auto r = llegeix(R"({"r":{"n":12,"error":"","any":2024,"ordre":"cap","mercat":"eu","tipus":"etf",
            "pagina":2,"pagines":7,"calculant":3,"mercats":[{"codi":"us","nom":"EUA","bandera":"🇺🇸"}]}})");
        QVERIFY(r);
        // With no "total" in the reply, the total falls back to n, here 12.
        QCOMPARE(r->total, 12);
        QVERIFY(r->errorYahoo);
        QCOMPARE(r->any, std::optional<qint64>(2024));
        QCOMPARE(r->mercats.size(), 1);
        QCOMPARE(r->mercats.first().id(), QStringLiteral("us"));
        QCOMPARE(r->pagines, 7);
        QCOMPARE(r->tipus, QStringLiteral("etf"));
        // A null error counts as no error, so what raises the flag is a text being present,
        // whatever it says. A number there rejects the record (row "error numero").
        r = llegeix(R"({"r":{"error":null}})");
        QVERIFY(r && !r->errorYahoo);
    }

    // The view picks the key that supplies the options: fons reads "vocacions", while accions and
    // cripto both read "sectors".
    void opcions_data()
    {
        QTest::addColumn<QByteArray>("vista");
        QTest::addColumn<QStringList>("opcions");
        QTest::newRow("fons") << QByteArray("fons") << QStringList{"Renda fixa"};
        QTest::newRow("accions") << QByteArray("accions") << QStringList{"Energia"};
        QTest::newRow("cripto") << QByteArray("cripto") << QStringList{"Energia"};
    }
    void opcions()
    {
        QFETCH(QByteArray, vista);
        QFETCH(QStringList, opcions);
        // Both keys are sent in every row, each with a different word, so the result tells which
        // one was read.
        const auto r = llegeix(amb(vista.constData(),
            {{"sectors", QJsonArray{"Energia"}}, {"vocacions", QJsonArray{"Renda fixa"}}}));
        QVERIFY(r);
        QCOMPARE(r->opcions, opcions);
        // Only the one key is read: a broken other key does not matter.
        const auto s = llegeix(amb("accions", {{"vocacions", 3}}));
        QVERIFY(s && s->opcions.isEmpty());
    }

    // Row handling in the three views. A row that can't be decoded disappears without failing the
    // record, and the rows left keep their order.
    void files()
    {
        // Two ways to spoil a row: B lacks a required key and D has text where a number belongs.
        // Both go, leaving A and C at positions 0 and 1.
        QJsonObject sensTicker = accio("B");
        sensTicker.remove("ticker");
        QJsonObject capText = accio("D");
        capText["cap"] = "molt";
        auto r = llegeix(amb("accions", {{"files", QJsonArray{accio("A"), sensTicker, accio("C"), capText}}}));
        QVERIFY(r);
        QCOMPARE(r->accions.size(), 2);
        QCOMPARE(r->accions.at(0).id(), QStringLiteral("A"));
        QCOMPARE(r->accions.at(1).id(), QStringLiteral("C"));
        // Stock rows read as crypto-assets all lack "simbol".
        r = llegeix(amb("cripto", {{"n", 2}, {"files", QJsonArray{accio("A"), accio("C")}}}));
        QVERIFY(r && r->cripto.isEmpty() && r->accions.isEmpty());
        // n comes from the reply and is not a count of the decoded rows: it stays 2 though both
        // rows were dropped.
        QCOMPARE(r->n, 2);
        // An unknown view fills no list.
        r = llegeix(amb("altres", {{"files", QJsonArray{accio("A")}}}));
        QVERIFY(r && r->accions.isEmpty());
        r = llegeix(amb("cripto",
            {{"files", QJsonArray{QJsonObject{{"simbol", "BTC"}, {"nom", "Bitcoin"}, {"preu", 1}}}}}));
        // A crypto-asset's id is its symbol followed directly by its name, so two coins sharing a
        // symbol but not a name keep different ids.
        QCOMPARE(r->cripto.first().id(), QStringLiteral("BTCBitcoin"));
    }

    // What a fund row yields as name, id and fitxa key, depending on which of its keys are
    // present.
    void fons_data()
    {
        QTest::addColumn<QJsonObject>("fila");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fitxa");
        QTest::addColumn<bool>("teFitxa");
        // A null "nom_fons" counts as missing, so the name comes from "nom". The ticker serves
        // both as id and, without prefix, as the fitxa key.
        QTest::newRow("nom_fons nul")
            << QJsonObject{{"nom_fons", QJsonValue::Null}, {"nom", "Fons A"}, {"ticker", "FA"}} << "Fons A" << "FA"
            << "FA" << true;
        // "nom_fons" wins over "nom" when both have text. With no ticker the ISIN is the id, and
        // the fitxa key is the ISIN behind "CNMV:".
        QTest::newRow("nom_fons guanya") << QJsonObject{{"nom_fons", "X"}, {"nom", "Y"}, {"isin", "ES1"}} << "X"
                                         << "ES1"
                                         << "CNMV:ES1" << true;
        // Unlike a stock, a fund has no required key: an empty object is still a row. Its fitxa
        // key is the bare prefix "CNMV:", so callers must ask teFitxa() and not test that key for
        // emptiness.
        QTest::newRow("sense res") << QJsonObject{} << ""
                                   << ""
                                   << "CNMV:" << false;
        // The name can stand in as the id but not as the way to a fitxa, so teFitxa() stays false.
        QTest::newRow("nom sense identificador") << QJsonObject{{"nom", "Z"}} << "Z"
                                                 << "Z"
                                                 << "CNMV:" << false;
    }
    void fons()
    {
        QFETCH(QJsonObject, fila);
        QFETCH(QString, nom);
        QFETCH(QString, id);
        QFETCH(QString, fitxa);
        QFETCH(bool, teFitxa);
        const auto r = llegeix(amb("fons", {{"files", QJsonArray{fila}}}));
        QVERIFY(r);
        // Has to come before first(), which may not be called on an empty list; a failed QCOMPARE
        // leaves the function.
        QCOMPARE(r->fons.size(), 1);
        const FonsCercador &f = r->fons.first();
        QCOMPARE(f.nomFons, nom);
        QCOMPARE(f.id(), id);
        QCOMPARE(f.tiquerFitxa(), fitxa);
        QCOMPARE(f.teFitxa(), teFitxa);
    }

    // All the rows share one record with n = 37 and total = 503; only view and market change. The
    // headline is either n followed by "de 503", or the total alone with no second number.
    void recompte_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("mercat");
        QTest::addColumn<qint64>("xifra");
        QTest::addColumn<QString>("linia");
        QTest::newRow("accions us") << "accions"
                                    << "us" << qint64(37) << "empreses de 503";
        QTest::newRow("accions eu") << "accions"
                                    << "eu" << qint64(503) << "empreses";
        // Without a market, stocks are counted as for "eu": the total alone.
        QTest::newRow("accions sense mercat") << "accions"
                                              << "" << qint64(503) << "empreses";
        QTest::newRow("fons es") << "fons"
                                 << "es" << qint64(37) << "fons de 503";
        QTest::newRow("fons eu") << "fons"
                                 << "eu" << qint64(503) << "fons";
        QTest::newRow("cripto") << "cripto"
                                << "" << qint64(37) << "monedes de 503";
        // An unknown view borrows the stocks' word but not their treatment of "eu": it shows 37 of
        // 503, where accions with "eu" shows 503 alone.
        QTest::newRow("desconeguda") << "altres"
                                     << "eu" << qint64(37) << "empreses de 503";
    }
    void recompte()
    {
        QFETCH(QString, vista);
        QFETCH(QString, mercat);
        QFETCH(qint64, xifra);
        QFETCH(QString, linia);
        PantallaCercador r;
        r.vista = vista;
        r.mercat = mercat;
        // Two different numbers, so that taking one for the other shows up in the comparison.
        r.n = 37;
        r.total = 503;
        QCOMPARE(ReglesCercador::recompte(r), (ReglesCercador::Recompte{xifra, linia}));
    }

    // The pager's flags for a page and a page count. A single page hides the pager and switches
    // off both directions.
    void paginador_data()
    {
        QTest::addColumn<qint64>("pagina");
        QTest::addColumn<qint64>("pagines");
        QTest::addColumn<bool>("mostra");
        QTest::addColumn<bool>("anterior");
        QTest::addColumn<bool>("seguent");
        QTest::newRow("una") << qint64(1) << qint64(1) << false << false << false;
        QTest::newRow("1 de 3") << qint64(1) << qint64(3) << true << false << true;
        QTest::newRow("2 de 3") << qint64(2) << qint64(3) << true << true << true;
        QTest::newRow("3 de 3") << qint64(3) << qint64(3) << true << true << false;
        // A page past the end still offers the way back, but not forward, since 5 is not below 3.
        // Comparing the page with the last one for equality would wrongly allow a next page here.
        QTest::newRow("més enllà") << qint64(5) << qint64(3) << true << true << false;
    }
    void paginador()
    {
        QFETCH(qint64, pagina);
        QFETCH(qint64, pagines);
        QFETCH(bool, mostra);
        QFETCH(bool, anterior);
        QFETCH(bool, seguent);
        const auto p = ReglesCercador::paginador(pagina, pagines);
        QCOMPARE(p.mostra, mostra);
        QCOMPARE(p.anterior, anterior);
        QCOMPARE(p.seguent, seguent);
        // The text is checked only when the pager is shown; what it holds while hidden is left
        // open.
        if (mostra)
            QCOMPARE(p.text, QStringLiteral("Pàgina %1 de %2").arg(pagina).arg(pagines));
    }

    // Which fields the filter form offers, in order, and the unit of the first. The view decides,
    // and for funds the market too.
    void campsDelFormulari_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<Filtres>("enviats");
        QTest::addColumn<QStringList>("claus");
        QTest::addColumn<QString>("unitatPrimera");
        // No market means amounts in dollars, although recompte() treats stocks without a market
        // like "eu". The two rules must not be merged.
        QTest::newRow("accions sense mercat")
            << "accions" << Filtres{} << QStringList{"cap", "per", "marge", "roe", "creix"} << "mil M$";
        QTest::newRow("accions eu") << "accions" << Filtres{{"mercat", "eu"}}
                                    << QStringList{"cap", "per", "marge", "roe", "creix"} << "mil M";
        QTest::newRow("fons sense mercat")
            << "fons" << Filtres{} << QStringList{"r1", "r3", "r5", "ter", "patrimoni"} << "%";
        // Spanish funds have a form of their own. It opens with "q", which has no unit, and drops
        // r1 and r5.
        QTest::newRow("fons es") << "fons" << Filtres{{"mercat", "es"}}
                                 << QStringList{"q", "ter", "r3", "vol", "patrimoni"} << "";
        // The market has no say in crypto: the same "es" that changes the funds' form leaves these
        // fields and the dollar unit as they are.
        QTest::newRow("cripto") << "cripto" << Filtres{{"mercat", "es"}}
                                << QStringList{"cap", "c7d_min", "c7d_max", "c1a_min"} << "mil M$";
    }
    void campsDelFormulari()
    {
        QFETCH(QString, vista);
        QFETCH(Filtres, enviats);
        QFETCH(QStringList, claus);
        QFETCH(QString, unitatPrimera);
        const auto c = ReglesCercador::camps(vista, enviats);
        // Compared as a list because the order of the fields matters, not just which ones there
        // are.
        QStringList k;
        for (const auto &x : c)
            k.append(x.clau);
        QCOMPARE(k, claus);
        QCOMPARE(c.first().unitat, unitatPrimera);
        if (vista == QLatin1String("fons") && ReglesCercador::esCNMV(enviats))
            QCOMPARE(c.last().unitat, QStringLiteral("M€"));
    }

    // The ready-made searches per view and market, pinned by how many there are and by the name of
    // the last. operacions() finds recipes by these names, so renaming one means changing its rows
    // as well.
    void receptes_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("mercat");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("darrera");
        QTest::newRow("fons es") << "fons"
                                 << "es" << 2 << "Volatilitat < 3 %";
        QTest::newRow("fons eu") << "fons"
                                 << "eu" << 4 << "Millors de l'últim any";
        QTest::newRow("cripto") << "cripto"
                                << "" << 3 << "Millors de l'any (més de 1.000 M$)";
        QTest::newRow("accions us") << "accions"
                                    << "us" << 4 << "Màquines de diners (ROE > 30 %)";
        QTest::newRow("accions eu") << "accions"
                                    << "eu" << 5 << "Dividend alt i PER < 20";
    }
    void receptes()
    {
        QFETCH(QString, vista);
        QFETCH(QString, mercat);
        QFETCH(int, n);
        QFETCH(QString, darrera);
        const auto r = ReglesCercador::receptes(vista, mercat);
        QCOMPARE(r.size(), n);
        QCOMPARE(r.last().nom, darrera);
    }

    // Which of the sent filters get a removable chip, and how the chip reads.
    void xips()
    {
        // Sorted by key, not by label; keys of place get none.
        const Filtres e{{"vol", "3"}, {"cap", "10"}, {"mercat", "es"}, {"ordre", "ter"}, {"p", "2"}, {"tipus", "etf"}};
        // Of six keys only two get a chip. The market, the type, the order and the page are not
        // conditions on the rows' figures.
        QCOMPARE(ReglesCercador::clausActives(e), (QStringList{"cap", "vol"}));
        // The sign follows from the key: "cap" is a minimum and gets ≥, "vol" is a maximum and
        // gets ≤.
        QCOMPARE(ReglesCercador::nomXip("cap", "10"), QStringLiteral("Cap. ≥ 10 ✕"));
        QCOMPARE(ReglesCercador::nomXip("vol", "3"), QStringLiteral("Volatilitat ≤ 3 ✕"));
        QVERIFY(ReglesCercador::ambFiltres(e));
        // The same keys of place with no figure among them count as no filters at all.
        QVERIFY(!ReglesCercador::ambFiltres(Filtres{{"mercat", "es"}, {"tipus", "etf"}, {"ordre", "r1"}, {"p", "2"}}));
        QVERIFY(ReglesCercador::clausActives(Filtres{{"v", "fons"}}).isEmpty());
    }

    // Only the first letter of each word stays a capital, and the rest goes to lower case, so "FI"
    // ends as "Fi".
    void capitalitza_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("majuscules") << "BESTINVER BOLSA, FI"
                                    << "Bestinver Bolsa, Fi";
        // A word starts after a space, not after an apostrophe: "D'ACCIONS" gives "D'accions".
        QTest::newRow("apostrof") << "FONS D'ACCIONS"
                                  << "Fons D'accions";
        // Spaces are kept one for one, leading ones included, so splitting on blanks and joining
        // again would break this row.
        QTest::newRow("espais dobles") << "  a  b" << "  A  B";
        QTest::newRow("accents") << "ÀNIMA ÉTICA" << "Ànima Ética";
    }
    void capitalitza()
    {
        QFETCH(QString, text);
        QFETCH(QString, esperat);
        QCOMPARE(ReglesCercador::capitalitza(text), esperat);
    }

    // Each operation of the panel, the header and the pager, from a given
    // state: the maps that result, and whether it loaded.
    void operacions_data()
    {
        // Either a bare name or "name:argument"; operacions() splits it at the first colon.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("vistaRecord");
        // The starting pair lists the form first and the sent map second, while the expected pair
        // lists the sent map first. Keep to that when adding rows.
        QTest::addColumn<Filtres>("filtres");
        QTest::addColumn<Filtres>("enviats");
        QTest::addColumn<Filtres>("nousEnviats");
        QTest::addColumn<Filtres>("nousFiltres");

        // "per" comes from the form and the empty "roe" is left out. The market comes from the
        // sent map, since operacions() has blanked it in the form. The order and page 3 do not
        // survive.
        QTest::newRow("filtra: buits, ordre i pàgina fora")
            << "filtra"
            << "accions" << Filtres{{"per", "12"}, {"roe", ""}}
            << Filtres{{"mercat", "eu"}, {"ordre", "roe"}, {"p", "3"}} << Filtres{{"per", "12"}, {"mercat", "eu"}}
            << Filtres{{"per", "12"}, {"mercat", "eu"}};
        // Only the empty text counts as blank; values are not trimmed.
        QTest::newRow("filtra: tres espais s'envien")
            << "filtra"
            << "accions" << Filtres{{"per", "   "}} << Filtres{} << Filtres{{"per", "   "}}
            << Filtres{{"per", "   "}};
        // A recipe replaces the conditions and does not add to them: the sent r1 = 2 goes, while
        // market and type carry over beside the recipe's order.
        QTest::newRow("recepta fons eu") << "recepta:Millors de l'últim any"
                                         << "fons" << Filtres{{"r1", "2"}}
                                         << Filtres{{"mercat", "eu"}, {"tipus", "fons"}, {"r1", "2"}}
                                         << Filtres{{"mercat", "eu"}, {"tipus", "fons"}, {"ordre", "r1"}}
                                         << Filtres{{"mercat", "eu"}, {"tipus", "fons"}, {"ordre", "r1"}};
        // When the recipe brings its own type, that one beats the type carried over.
        QTest::newRow("recepta ETF canvia el tipus")
            << "recepta:ETF grans i barats"
            << "fons" << Filtres{} << Filtres{{"tipus", "fons"}}
            << Filtres{{"tipus", "etf"}, {"ter", "0.25"}, {"patrimoni", "1000"}}
            << Filtres{{"tipus", "etf"}, {"ter", "0.25"}, {"patrimoni", "1000"}};
        // Works from the sent map: the 99 typed for "per" is lost, and "roe" returns to the form
        // as 5. The order stays and the page goes, as page 2 of other results would mean nothing.
        QTest::newRow("treu xip per") << "xip:per"
                                      << "accions" << Filtres{{"per", "99"}}
                                      << Filtres{{"per", "12"}, {"roe", "5"}, {"ordre", "roe"}, {"p", "2"}}
                                      << Filtres{{"roe", "5"}, {"ordre", "roe"}}
                                      << Filtres{{"roe", "5"}, {"ordre", "roe"}};
        // Clearing keeps the market and drops everything else sent here, the order included.
        QTest::newRow("treu els filtres")
            << "treu"
            << "fons" << Filtres{{"ter", "2"}} << Filtres{{"mercat", "es"}, {"ter", "1"}, {"ordre", "ter"}}
            << Filtres{{"mercat", "es"}} << Filtres{{"mercat", "es"}};
        // Changing the type keeps the order and the conditions; only the page is dropped.
        QTest::newRow("tipus etf") << "tipus:etf"
                                   << "fons" << Filtres{}
                                   << Filtres{{"tipus", "fons"}, {"ordre", "r5"}, {"p", "4"}, {"r1", "3"}}
                                   << Filtres{{"tipus", "etf"}, {"ordre", "r5"}, {"r1", "3"}}
                                   << Filtres{{"tipus", "etf"}, {"ordre", "r5"}, {"r1", "3"}};
        // Choosing "all" comes as an empty argument, which removes the key instead of sending it
        // empty.
        QTest::newRow("estrelles totes") << "estrelles:"
                                         << "fons" << Filtres{} << Filtres{{"estrelles", "4"}, {"p", "2"}}
                                         << Filtres{} << Filtres{};
        // Moving funds to "es" empties even the type, whereas the next row, moving to "eu", keeps
        // it. Conditions and order are dropped in this case, as the "es" form has other fields.
        QTest::newRow("mercat es en fons")
            << "mercat:es"
            << "fons" << Filtres{{"ter", "1"}} << Filtres{{"tipus", "etf"}, {"ter", "1"}, {"ordre", "ter"}}
            << Filtres{{"mercat", "es"}} << Filtres{{"mercat", "es"}};
        QTest::newRow("mercat eu en fons conserva el tipus")
            << "mercat:eu"
            << "fons" << Filtres{} << Filtres{{"tipus", "etf"}, {"mercat", "es"}, {"p", "2"}}
            << Filtres{{"mercat", "eu"}, {"tipus", "etf"}} << Filtres{{"mercat", "eu"}, {"tipus", "etf"}};
        QTest::newRow("mercat en accions perd el tipus")
            << "mercat:de"
            << "accions" << Filtres{} << Filtres{{"tipus", "etf"}, {"per", "3"}} << Filtres{{"mercat", "de"}}
            << Filtres{{"mercat", "de"}};
        // Sorting changes the sent map alone: the unsent r1 = 9 stays in the form. The page is
        // dropped, since a new order starts from the first page.
        QTest::newRow("ordena: només els enviats")
            << "ordena:r3"
            << "fons" << Filtres{{"r1", "9"}} << Filtres{{"ordre", "r1"}, {"p", "2"}} << Filtres{{"ordre", "r3"}}
            << Filtres{{"r1", "9"}};
        // Paging keeps the order and, unlike sorting, resets the form to what was sent: the typed
        // "per" is gone.
        QTest::newRow("pàgina següent")
            << "pagina:3"
            << "accions" << Filtres{{"per", "1"}} << Filtres{{"mercat", "de"}, {"ordre", "cap"}, {"p", "2"}}
            << Filtres{{"mercat", "de"}, {"ordre", "cap"}, {"p", "3"}}
            << Filtres{{"mercat", "de"}, {"ordre", "cap"}, {"p", "3"}};
    }
    void operacions()
    {
        QFETCH(QString, op);
        QFETCH(QString, vistaRecord);
        QFETCH(Filtres, filtres);
        QFETCH(Filtres, enviats);
        QFETCH(Filtres, nousEnviats);
        QFETCH(Filtres, nousFiltres);

        EstatCercador e;
        // The starting point: a send sets both maps, then the form is edited
        // (a cleared field holds the empty text).
        e.envia(enviats);
        // Blanks every sent key the row doesn't list in the form. The two maps then differ, and
        // the result shows which of them an operation started from.
        for (auto it = enviats.begin(); it != enviats.end(); ++it)
            if (!filtres.contains(it.key()))
                e.editaFiltre(it.key(), QString());
        for (auto it = filtres.begin(); it != filtres.end(); ++it)
            e.editaFiltre(it.key(), it.value());
        // Editing the form must leave the sent map untouched; otherwise the starting point would
        // already be wrong.
        QCOMPARE(e.enviats(), enviats);
        int carregues = 0;
        // Hooked up after the preparation, so that the first envia() isn't counted as a load.
        e.setRecarrega([&carregues] { ++carregues; });

        // Everything after the first colon; empty when there is none, as in "filtra", or when
        // nothing follows it, as in "estrelles:".
        const QString arg = op.section(QLatin1Char(':'), 1);
        if (op == QLatin1String("filtra"))
            e.filtra();
        else if (op.startsWith(QLatin1String("recepta:"))) {
            // Looks the recipe up by its displayed name among those for the market already sent.
            // If no name matches, nothing is sent and the load count below stays 0, so a misspelt
            // row fails.
            for (const auto &r : ReglesCercador::receptes(vistaRecord, enviats.value("mercat")))
                if (r.nom == arg)
                    e.envia(r.valors);
        } else if (op.startsWith(QLatin1String("xip:")))
            e.treuFiltre(arg);
        else if (op == QLatin1String("treu"))
            e.treuFiltres();
        else if (op.startsWith(QLatin1String("tipus:")))
            e.triaOpcio("tipus", arg);
        else if (op.startsWith(QLatin1String("estrelles:")))
            e.triaOpcio("estrelles", arg);
        else if (op.startsWith(QLatin1String("mercat:")))
            e.triaMercat(arg, vistaRecord);
        else if (op.startsWith(QLatin1String("ordena:")))
            e.ordena(arg);
        else if (op.startsWith(QLatin1String("pagina:")))
            e.vesAPagina(arg.toLongLong());
        // Exactly one load for each operation: none would leave old rows on screen, and two would
        // ask the server twice.
        QCOMPARE(carregues, 1);
        QCOMPARE(e.enviats(), nousEnviats);
        // A cleared field may remain in the form as empty text, which looks the same to the user
        // as a missing key, so blanks are removed before comparing.
        Filtres mostrats;
        for (auto it = e.filtres().begin(); it != e.filtres().end(); ++it)
            if (!it.value().isEmpty())
                mostrats.insert(it.key(), it.value());
        QCOMPARE(mostrats, nousFiltres);
    }

    // Follows one state object through several steps, counting loads, where operacions() checks
    // single steps. consulta() is the sent map plus the view under "v".
    void vistaIConsulta()
    {
        EstatCercador e;
        int carregues = 0;
        e.setRecarrega([&carregues] { ++carregues; });
        QCOMPARE(e.consulta(), (Filtres{{"v", "accions"}}));
        e.triaVista("fons");
        e.envia({{"r1", "5"}, {"mercat", "eu"}});
        e.editaFiltre("r3", "2");
        // The view change and the send make two loads; typing r3 adds none.
        QCOMPARE(carregues, 2);
        e.triaVista("cripto");
        QCOMPARE(carregues, 3);
        // A new view clears the typed r3 along with the sent r1 and market, since another view has
        // other fields.
        QVERIFY(e.filtres().isEmpty());
        QCOMPARE(e.consulta(), (Filtres{{"v", "cripto"}}));
        // Editing alone loads nothing.
        e.editaFiltre("cap", "1");
        QCOMPARE(carregues, 3);
        // A header sort right before "Filtra" is dropped by it.
        e.ordena("c7d");
        // The typed "cap" outlived the sort, because sorting leaves the form alone; filtra() now
        // sends it and lets the order go.
        e.filtra();
        QCOMPARE(e.consulta(), (Filtres{{"v", "cripto"}, {"cap", "1"}}));
    }

    // Opening, closing and opening the same coin again must each signal one change, three in all.
    // If closing didn't clear the value, the second opening would find "BTC" already there.
    void criptoOberta()
    {
        EstatCercador e;
        int canvis = 0;
        connect(&e, &EstatCercador::canviat, this, [&canvis] { ++canvis; });
        e.obreCripto("BTC");
        QCOMPARE(e.criptoOberta(), std::optional<QString>("BTC"));
        e.tancaCripto();
        QVERIFY(!e.criptoOberta());
        e.obreCripto("BTC");
        QCOMPARE(e.criptoOberta(), std::optional<QString>("BTC"));
        QCOMPARE(canvis, 3);
    }
};

// The state and the rules need no window, so the test runs on a core application, without a
// display.
QTEST_GUILESS_MAIN(TestCercador)
#include "tst_cercador.moc"
