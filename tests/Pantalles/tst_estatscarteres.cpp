// The portfolio forms without widgets: the import review (rows as proposed,
// platforms and types taken from the lists, what can be saved, what is sent
// whatever the table's order), the position form's save rule and request,
// and the ledger form's effective type, currency, date and operation.

#include "Carteres/EstatsCarteres.h"
#include "Comu/IdiomaProva.h"

#include <QJsonDocument>
#include <QTest>

using namespace Carteres;

namespace {

// Single quotes stand for double ones, so the JSON needs no escapes; no fixture can hold an
// apostrophe in its text. The array is taken by value because replace edits it in place. A text
// that does not decode throws from here and fails the test.
PropostaImport proposta(QByteArray json)
{
    return descodificaJson<PropostaImport>(json.replace('\'', '"'));
}

PantallaMoviments llibre(QByteArray json)
{
    return descodificaJson<PantallaMoviments>(json.replace('\'', '"'));
}

} // namespace

// The optional travels through QVariant as the "divisa" column of formulari_data, and addColumn
// refuses a type without a metatype. The macro has to stand at global scope.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestEstatsCarteres : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    // Runs once before the other slots. In en_US the comma groups digits, so rows that read "1,5"
    // as 1.5 show that the forms do not parse numbers by the default locale.
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    // A match ignores case and takes the list's spelling, "p" becoming "P". A name outside the
    // list falls to the first entry and flags the row. With an empty list there is nothing to
    // compare with, so "R" stays unflagged.
    void plataformaITipus_data()
    {
        QTest::addColumn<QStringList>("platforms");
        QTest::addColumn<QString>("llegida");
        QTest::addColumn<QString>("esperada");
        QTest::addColumn<bool>("revisa");
        QTest::newRow("majúscules de la llista") << QStringList{"P", "Q"} << "p" << "P" << false;
        QTest::newRow("fora de la llista") << QStringList{"P", "Q"} << "R" << "P" << true;
        QTest::newRow("llista buida") << QStringList{} << "R" << "R" << false;
    }
    void plataformaITipus()
    {
        QFETCH(QStringList, platforms);
        QFETCH(QString, llegida);
        QFETCH(QString, esperada);
        QFETCH(bool, revisa);
        // No asset_type is given although the list of types has one entry; rows expecting no flag
        // show that a missing type does not raise it.
        const RevisioImport r(
            proposta("{'files':[{'ticker':'A','platform':'" + llegida.toUtf8() + "'}]}"), platforms, {"accio"});
        QCOMPARE(r.files().first().f.platform, esperada);
        QCOMPARE(r.files().first().revisa(), revisa);
        if (revisa)
            QCOMPARE(*r.files().first().plataformaLlegida, llegida);
    }

    // "cripto" is not among the types, so the first one replaces it and tipusLlegit keeps what was
    // read. The second row lacks "proposat" and must still start selected.
    void filesInicials()
    {
        const RevisioImport r(proposta("{'files':[{'ticker':'A','asset_type':'cripto','proposat':true,'quantity':1.5},"
                                       "{'ticker':'B','asset_type':'etf','avg_price':12.25}]}"),
            {}, {"accio", "etf"});
        QCOMPARE(r.files().at(0).f.assetType, QStringLiteral("accio"));
        QCOMPARE(r.files().at(0).tipusLlegit, QStringLiteral("cripto"));
        QCOMPARE(r.files().at(1).f.assetType, QStringLiteral("etf"));
        QVERIFY(r.files().at(0).triada && r.files().at(1).triada); // the "revisa" row too
        QCOMPARE(r.files().at(0).quantitat, QStringLiteral("1.5"));
        // A missing price is an empty field, not "0".
        QCOMPARE(r.files().at(0).preu, QString());
        QCOMPARE(r.nombreTriades(), 2);
    }

    // The values go to row 1 while row 0 stays valid, so the answer hangs on the edited row alone.
    // An empty price passes but an empty quantity does not, and a number with both separators,
    // "1.000,5", is refused.
    void potDesar_data()
    {
        QTest::addColumn<QString>("quantitat");
        QTest::addColumn<QString>("preu");
        QTest::addColumn<bool>("triada");
        QTest::addColumn<bool>("esperat");
        QTest::newRow("bé") << "1,5" << "" << true << true;
        QTest::newRow("quantitat buida") << "" << "3" << true << false;
        QTest::newRow("quantitat amb milers") << "1.000,5" << "3" << true << false;
        QTest::newRow("preu de lletres") << "1" << "abc" << true << false;
        // Unselected rows are not checked: row 0 is enough to save.
        QTest::newRow("una fila dolenta no triada") << "" << "abc" << false << true;
    }
    void potDesar()
    {
        QFETCH(QString, quantitat);
        QFETCH(QString, preu);
        QFETCH(bool, triada);
        QFETCH(bool, esperat);
        RevisioImport r(proposta("{'files':[{'ticker':'A','quantity':1},{'ticker':'B'}]}"), {}, {});
        r.setQuantitat(1, quantitat);
        r.setPreu(1, preu);
        r.setTriada(1, triada);
        QCOMPARE(r.potDesar(), esperat);
    }

    // The row itself is valid; saving is refused because nothing would be sent.
    void capTriada()
    {
        RevisioImport r(proposta("{'files':[{'ticker':'A','quantity':1}]}"), {}, {});
        r.setTriada(0, false);
        QCOMPARE(r.nombreTriades(), 0);
        QVERIFY(!r.potDesar());
    }

    // Covers the three ways a row reaches the request: edited by hand, left out, and changed
    // through a suggestion. Leaving out row 1 moves row 2 to index 1 of the request.
    void peticio()
    {
        RevisioImport r(proposta("{'font':'DeGiro','files':[{'ticker':'a','name':'A'},{'ticker':'B','quantity':2},"
                                 "{'ticker':'C','quantity':3,'suggeriments':[{'symbol':'c.mc','name':'Ce'}]}]}"),
            {}, {});
        // Blanks and tabs around a number are dropped and the comma is the decimal mark, giving
        // 1.5. A typed ticker is upper-cased, unlike one picked from the suggestions.
        r.setQuantitat(0, QStringLiteral(" 1,5\t"));
        r.setPreu(0, QStringLiteral("10"));
        r.setTicker(0, QStringLiteral("msft"));
        r.setTriada(1, false);
        r.triaSuggeriment(2, r.files().at(2).f.suggeriments.first());
        const PeticioImporta p = r.peticio();
        QCOMPARE(p.font, QStringLiteral("degiro"));
        QCOMPARE(p.files.size(), 2);
        QCOMPARE(p.files.at(0).ticker, QStringLiteral("MSFT"));
        QCOMPARE(p.files.at(0).quantity, 1.5);
        QCOMPARE(p.files.at(0).avgPrice, 10.0);
        QCOMPARE(p.files.at(0).label, QStringLiteral("A"));
        QCOMPARE(p.files.at(1).ticker, QStringLiteral("c.mc")); // as received
        QCOMPARE(p.files.at(1).label, QString()); // a suggestion changes only the ticker
        // Row 2 never had a price: the empty field is sent as 0.
        QCOMPARE(p.files.at(1).avgPrice, 0.0);
        QCOMPARE(RevisioImport::textSuggeriment(r.files().at(2).f.suggeriments.first()), QStringLiteral("c.mc · Ce"));
    }

    // An empty source counts as "captura", which is shown with its article. Another name is shown
    // as received and sent in lower case.
    void font_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("enviada");
        QTest::newRow("buida") << "" << "la captura" << "captura";
        QTest::newRow("captura") << "captura" << "la captura" << "captura";
        QTest::newRow("altra") << "Binance" << "Binance" << "binance";
    }
    void font()
    {
        QFETCH(QString, font);
        PropostaImport p;
        p.font = font;
        const RevisioImport r(p, {}, {});
        QTEST(r.fontVisible(), "visible");
        QTEST(r.fontEnviada(), "enviada");
    }

    // The rule asks for finite numbers and a ticker that is not blank, not for positive amounts:
    // "0" and "-3" pass, "inf" does not. Blanks around a number are allowed, a currency sign is
    // not.
    void posicio_data()
    {
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<QString>("quantitat");
        QTest::addColumn<QString>("preu");
        QTest::addColumn<bool>("potDesar");
        QTest::newRow("coma") << "MSFT" << "1,5" << "10" << true;
        QTest::newRow("milers i coma") << "MSFT" << "1.234,5" << "10" << false;
        QTest::newRow("preu amb espais") << "MSFT" << "1" << " 10 " << true;
        QTest::newRow("preu amb moneda") << "MSFT" << "1" << "10 €" << false;
        QTest::newRow("infinit") << "MSFT" << "inf" << "10" << false;
        QTest::newRow("zero i negatiu") << "MSFT" << "0" << "-3" << true;
        QTest::newRow("ticker d'espais") << " \t" << "1" << "10" << false;
    }
    void posicio()
    {
        QFETCH(QString, ticker);
        QFETCH(QString, quantitat);
        QFETCH(QString, preu);
        QFETCH(bool, potDesar);
        EstatPosicio e;
        e.p.ticker = ticker;
        e.quantitat = quantitat;
        e.preu = preu;
        QCOMPARE(e.potDesar(), potDesar);
        // A busy form refuses to save whatever its fields hold; only the rows that could be saved
        // a moment before prove it.
        e.ocupat = true;
        QVERIFY(!e.potDesar());
    }

    void peticioPosicio()
    {
        EstatPosicio e;
        e.p.ticker = QStringLiteral(" MSFT");
        e.p.id = 7;
        e.quantitat = QStringLiteral("1,5");
        e.preu = QStringLiteral("2");
        const auto p = e.peticio();
        QVERIFY(p);
        QCOMPARE(p->ticker, QStringLiteral(" MSFT")); // sent as typed
        QCOMPARE(p->quantity, 1.5);
        QCOMPARE(p->json().value(QStringLiteral("id")).toInt(), 7);
        // Without an id the key must be missing from the body, not sent as null or 0.
        e.p.id.reset();
        QVERIFY(!e.peticio()->json().contains(QStringLiteral("id")));
        // The field's text must read back as the same number. Six significant digits would turn
        // 123456.789 into 123457 and fail, even with the small tolerance QCOMPARE gives doubles.
        for (double x : {0.1, 1.0 / 3, 123456.789, 1e-9, -2.5})
            QCOMPARE(QString(EstatPosicio::textDe(x)).toDouble(), x);
    }

    // The expected text is date, type, quantity, price ("-" if none) and currency. The records
    // differ in what they leave out, so each shows where the form finds its replacement.
    void formulari_data()
    {
        QTest::addColumn<QByteArray>("registre");
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("quantitat");
        QTest::addColumn<QString>("preu");
        QTest::addColumn<std::optional<QString>>("divisa");
        QTest::addColumn<QString>("esperat"); // the body's text, or "invàlid"
        const QByteArray tipus = "{'posicio':{'id':4,'currency':'usd'},'avui':'2024-05-02',"
                                 "'tipus':{'compra':{'signe':1,'nom':'Compra'},'venda':{'signe':-1,'nom':'Venda'}}}";
        // No value means the currency was not touched and the position's own is used, upper-cased:
        // "usd" gives USD. This differs from a typed blank, which makes the form invalid.
        const std::optional<QString> cap;
        QTest::newRow("coma i espais") << tipus << "compra" << " 1,5 " << "" << cap
                                       << "2024-05-02 compra 1.5 - USD";
        QTest::newRow("milers") << tipus << "compra" << "1.234,5" << "" << cap << "invàlid";
        QTest::newRow("quantitat buida") << tipus << "compra" << "" << "" << cap << "invàlid";
        QTest::newRow("preu de lletres") << tipus << "compra" << "1" << "abc" << cap << "invàlid";
        QTest::newRow("divisa d'espais") << tipus << "compra" << "1" << "2" << std::optional<QString>("  ") << "invàlid";
        // A type the record does not offer falls back to "compra".
        QTest::newRow("tipus no oferit") << tipus << "dividend" << "1" << "2" << cap << "2024-05-02 compra 1 2 USD";
        // With "compra" not offered either, the type that is offered wins. The record has no
        // currency and no day, so EUR and the caller's day fill in.
        QTest::newRow("sense compra")
            << QByteArray("{'posicio':{'id':4},'tipus':{'venda':{'signe':-1,'nom':'Venda'}}}") << "compra" << "1" << ""
            << cap << "avui venda 1 - EUR";
        // With no types at all the form falls to "compra", even though "venda" was chosen.
        QTest::newRow("sense tipus") << QByteArray("{'posicio':{'id':4}}") << "venda" << "1" << "" << cap
                                     << "avui compra 1 - EUR";
    }
    void formulari()
    {
        QFETCH(QByteArray, registre);
        QFETCH(QString, tipus);
        QFETCH(QString, quantitat);
        QFETCH(QString, preu);
        QFETCH(std::optional<QString>, divisa);
        QFETCH(QString, esperat);
        const PantallaMoviments r = llibre(registre);
        FormulariMoviment f;
        f.tipus = tipus;
        f.quantitat = quantitat;
        f.preu = preu;
        f.divisa = divisa;
        // Far from the record's own 2024-05-02, so the date in the result tells which of the two
        // was used.
        const QDate avui(2030, 1, 1);
        const auto p = f.peticio(r, avui);
        // valid and peticio must agree on every row, or the form could offer a save that yields no
        // request.
        QCOMPARE(f.valid(r), p.has_value());
        if (!p) {
            QCOMPARE(esperat, QStringLiteral("invàlid"));
            return;
        }
        QCOMPARE(p->posicio, 4);
        QString fet = QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(p->data == QLatin1String("2030-01-01") ? QStringLiteral("avui") : p->data, p->tipus,
                              QString::number(p->quantitat), p->preu ? QString::number(*p->preu) : QStringLiteral("-"),
                              p->moneda);
        QCOMPARE(fet, esperat);
        // An untouched exchange rate is left out of the body, while an empty note is sent as an
        // empty string.
        QVERIFY(!p->json().contains(QStringLiteral("canvi")));
        QCOMPARE(p->json().value(QStringLiteral("nota")), QJsonValue(QString()));
    }

    // After a save the amounts and the note are emptied; type, currency and date stay for the next
    // entry.
    void buidaDespres()
    {
        FormulariMoviment f;
        f.data = QDate(2024, 1, 2);
        f.tipus = QStringLiteral("venda");
        f.divisa = QStringLiteral("USD");
        f.quantitat = f.preu = f.canvi = f.comissio = f.nota = QStringLiteral("1");
        f.buidaDespres();
        QVERIFY(f.quantitat.isEmpty() && f.preu.isEmpty() && f.canvi.isEmpty() && f.comissio.isEmpty()
            && f.nota.isEmpty());
        QCOMPARE(f.tipus, QStringLiteral("venda"));
        QCOMPARE(f.divisa, QStringLiteral("USD"));
        QCOMPARE(f.data, QDate(2024, 1, 2));
    }

    // The sources in order: the creation day, the record's own day, then the caller's. "ahir" is
    // no date, so it counts as missing and gives 2024-01-01.
    void diaObertura_data()
    {
        QTest::addColumn<QByteArray>("registre");
        QTest::addColumn<QDate>("esperat");
        QTest::newRow("creació") << QByteArray("{'posicio':{'id':1,'created_at':'2023-04-05T10:00:00'},'avui':'2024-01-01'}")
                                 << QDate(2023, 4, 5);
        QTest::newRow("avui del registre") << QByteArray("{'posicio':{'id':1,'created_at':'ahir'},'avui':'2024-01-01'}")
                                           << QDate(2024, 1, 1);
        QTest::newRow("res") << QByteArray("{'posicio':{'id':1}}") << QDate(2030, 1, 1);
    }
    void diaObertura()
    {
        QFETCH(QByteArray, registre);
        // The slot hides the free function of the same name, hence the qualifier.
        QTEST(Carteres::diaObertura(llibre(registre), QDate(2030, 1, 1)), "esperat");
    }
};

// Builds a main without a GUI application, so no display is needed. The moc include below it is
// required because the Q_OBJECT class lives in a .cpp.
QTEST_GUILESS_MAIN(TestEstatsCarteres)
#include "tst_estatscarteres.moc"
