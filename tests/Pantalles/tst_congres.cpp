// The Congress screen's records and the decisions it takes without widgets:
// decoding (lenient rows, strict follow replies), the follow test, the
// picker's search and order, the tables' cells and sort keys, and the queue
// that runs follow changes one at a time.

#include "Comu/EsperaTasca.h"
#include "Comu/IdiomaProva.h"

#include "Client/APIError.h"
#include "Divulgacio/CongresLogica.h"
#include "Kit/Taules.h"
#include "Pantalles/Congres.h"

#include <QCoroTimer>
#include <QLocale>
#include <QTest>

#include <chrono>

using namespace CongresLogica;
using namespace std::chrono_literals;

namespace {

// Lets the JSON below be written with single quotes. Every single quote is turned, so no text
// passed through here may contain an apostrophe.
QByteArray J(const char *s)
{
    return QByteArray(s).replace('\'', '"');
}

// A complete operation that the decoder accepts. It is in the single-quote form and must go
// through J() before decoding.
const char *opBona = "{'ticker':'AAA','type':'compra','date':'2026-01-02','range':'$1,001 - $15,000',"
                     "'midpoint':8000.5,'member':'Dana Whitlorne','state':'CA-12','doc_id':'D1','retorn':3.5}";

// The directory for the picker tests. Each entry serves some row: one name has an accent, one is
// in lower case, and just two districts contain "-0".
QList<MembreCongres> directori()
{
    return {{QStringLiteral("Dana Whitlorne"), QStringLiteral("CA-12")},
        {QStringLiteral("Renée Castelló"), QStringLiteral("NM-01")},
        {QStringLiteral("Curtis Oberhale"), QStringLiteral("TX-07")},
        {QStringLiteral("renata solvik"), QStringLiteral("NY-14")}};
}

// Reduces members to their names, keeping the order, so that one list comparison checks both which
// members came back and in what sequence.
QStringList noms(const QList<MembreCongres> &m)
{
    QStringList r;
    for (const auto &x : m)
        r << x.membre;
    return r;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(CongresLogica::To)

class TestCongres : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    // Fixes two separate things: the language of the texts and the locale of the numbers. Without
    // the second, "15,000 $" and "+12.3 %" would depend on the machine's own separators.
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    // ---- the screen record ----

    void pantalla_data()
    {
        QTest::addColumn<QByteArray>("json");
        // In rows that must fail, the columns after this one are fillers: the comparison is never
        // reached.
        QTest::addColumn<bool>("falla");
        QTest::addColumn<int>("ops");
        QTest::addColumn<int>("gent");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<bool>("baixant");
        QTest::addColumn<QString>("noms"); // keys joined

        QTest::newRow("empty object takes the defaults") << J("{}") << false << 0 << 0 << "operacions" << false << "";
        // Null is read as a missing key for single values, so the defaults apply and nothing
        // fails.
        QTest::newRow("null view and flag") << J("{'vista':null,'baixant':null}") << false << 0 << 0 << "operacions"
                                            << false << "";
        QTest::newRow("null names dropped")
            << J("{'noms':{'AAA':'Alfa Inc','BBB':null}}") << false << 0 << 0 << "operacions" << false << "AAA";
        // The incomplete row sits between two good ones, which shows that decoding goes on after
        // it.
        QTest::newRow("operation without doc_id dropped, others kept")
            << J(QByteArray("{'ops':[") + opBona
                + ",{'ticker':'B','type':'venda','date':'d','range':'r','member':'m','state':'s'}," + opBona + "]}")
            << false << 2 << 0 << "operacions" << false << "";
        // Only A survives: B lacks "valors" and C lacks "top". An empty object or list is enough,
        // as the keys have to be there but not filled.
        QTest::newRow("member lines need valors and top")
            << J("{'gent':[{'member':'A','state':'S','valors':{},'darrera':'d','top':[]},"
                 "{'member':'B','state':'S','darrera':'d','top':[]},"
                 "{'member':'C','state':'S','valors':{},'darrera':'d'}]}")
            << false << 0 << 1 << "operacions" << false << "";
        QTest::newRow("accented view kept") << J("{'vista':'rànquing','baixant':true}") << false << 0 << 0
                                           << "rànquing" << true << "";
        // The lenient treatment is for the rows inside a list. A container of the wrong kind fails
        // the whole record, here and in the next two rows.
        QTest::newRow("ops not a list fails") << J("{'ops':{}}") << true << 0 << 0 << "" << false << "";
        QTest::newRow("rank not an object fails") << J("{'rank':[]}") << true << 0 << 0 << "" << false << "";
        QTest::newRow("names not an object fails") << J("{'noms':[]}") << true << 0 << 0 << "" << false << "";
        QTest::newRow("wrong scalar fails") << J("{'baixant':'si'}") << true << 0 << 0 << "" << false << "";
        // Counts must be whole: 2.5 fails and is not rounded.
        QTest::newRow("fractional count fails") << J("{'declaracions':2.5}") << true << 0 << 0 << "" << false << "";
    }
    void pantalla()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, falla);
        try {
            const auto p = descodificaJson<PantallaCongres>(json);
            // Reached only when decoding went through, so a row marked as failing is caught here
            // and not in the handler.
            QVERIFY2(!falla, "should have failed");
            // QTEST compares with the named column of the current row and needs the very same
            // type, hence the cast from the list's size type to int.
            QTEST(int(p.ops.size()), "ops");
            QTEST(int(p.gent.size()), "gent");
            QTEST(p.vista, "vista");
            QTEST(p.baixant, "baixant");
            QTEST(QStringList(p.noms.keys()).join(QLatin1Char(',')), "noms");
        } catch (const ErrorDescodificacio &) {
            QVERIFY(falla);
        }
    }

    // The decoder's defaults and those of a newly made PantallaCongres must agree, so a new field
    // with a default needs the same value in both places.
    void buitComplet()
    {
        const auto p = descodificaJson<PantallaCongres>("{}");
        QCOMPARE(p, PantallaCongres{});
        // Missing counts stay unset and do not become 0; it is capcalera() that later writes them
        // as 0.
        QVERIFY(!p.error && !p.rank && !p.declaracions && !p.llegides && p.membre.isEmpty());
    }

    void fileres_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("compres");
        QTest::addColumn<int>("vendes");
        // An empty "rank" is still a rank, with two empty lists, which is different from having
        // none.
        QTest::newRow("empty rank") << J("{'rank':{}}") << 0 << 0;
        // "qui" must be there but may be empty, so B stays and A goes. C has its "qui" but a
        // fractional "n"; inside a row that costs the row, not the record, and leaves no sales.
        QTest::newRow("row without qui dropped, empty qui kept")
            << J("{'rank':{'compres':[{'ticker':'A'},{'ticker':'B','qui':[]}],'vendes':[{'ticker':'C','qui':['x'],"
                 "'n':1.5}]}}")
            << 1 << 0;
    }
    void fileres()
    {
        QFETCH(QByteArray, json);
        const auto p = descodificaJson<PantallaCongres>(json);
        // Guards the reads through the optional below; a failed check leaves the function.
        QVERIFY(p.rank);
        QTEST(int(p.rank->compres.size()), "compres");
        QTEST(int(p.rank->vendes.size()), "vendes");
    }

    // A member with only the required keys, next to one with some optional figures, to show that
    // what isn't sent stays unset.
    void membreComplet()
    {
        const auto p = descodificaJson<PantallaCongres>(
            J("{'gent':[{'member':'A','state':'S','valors':{'X':2},'darrera':'d','top':['X'],'retornMitja':4},"
              "{'member':'B','state':'S','valors':{},'darrera':'d','top':[],'retorn_mitja':-1.5,'winrate':50}]}"));
        QCOMPARE(p.gent.size(), 2);
        const Congressista &a = p.gent.at(0);
        // None of these may turn into 0: a member with no measured trades is not one whose trades
        // all went wrong.
        QVERIFY(!a.n && !a.compra && !a.venda && !a.net && !a.diferents && !a.mesurades && !a.encerts && !a.winrate);
        QVERIFY2(!a.retornMitja, "the camel-case key is not the wire key");
        QCOMPARE(a.valors.value(QStringLiteral("X")), 2);
        QCOMPARE(p.gent.at(1).retornMitja, std::optional<double>(-1.5));
    }

    // ---- the followed members ----

    void seguits_data()
    {
        // This reply is strict all the way down: a bad entry fails the whole, where the screen's
        // record would drop the row.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("falla");
        QTest::newRow("whole") << J("{'seguits':[{'membre':'A','slug':'a','vendes':true}],'membres':[{'membre':'A',"
                                    "'state':'CA-1'}]}")
                               << false;
        QTest::newRow("no members fails") << J("{'seguits':[]}") << true;
        // If B were dropped instead, segueix() would answer false for a member the reply lists as
        // followed.
        QTest::newRow("one followed without slug fails")
            << J("{'seguits':[{'membre':'A','slug':'a','vendes':true},{'membre':'B','vendes':false}],'membres':[]}")
            << true;
        QTest::newRow("the old name and party shape fails")
            << J("{'seguits':[],'membres':[{'nom':'A','partit':'D'}]}") << true;
        // Null does not pass for an empty list here, unlike the null view and flag of the screen
        // record.
        QTest::newRow("null list fails") << J("{'seguits':null,'membres':[]}") << true;
    }
    void seguits()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, falla);
        // Records the outcome instead of checking inside the try, so that both a wrong success and
        // a wrong failure end in the one comparison below.
        bool fallat = false;
        try {
            descodificaJson<CongresSeguits>(json);
        } catch (const ErrorDescodificacio &) {
            fallat = true;
        }
        QCOMPARE(fallat, falla);
    }

    void segueix_data()
    {
        QTest::addColumn<QStringList>("seguits");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("esperat");
        QTest::newRow("empty") << QStringList() << "A" << false;
        QTest::newRow("exact") << QStringList{"X", "Dana Whitlorne"} << "Dana Whitlorne" << true;
        // The follow test is exact about case, while the picker's search is not.
        QTest::newRow("case differs") << QStringList{"Dana Whitlorne"} << "dana whitlorne" << false;
    }
    void segueix()
    {
        QFETCH(QStringList, seguits);
        QFETCH(QString, nom);
        CongresSeguits s;
        // The slug is the name in lower case, so in the "case differs" row it equals the name
        // asked for. A match on the slug instead of the member's name would therefore be caught.
        for (const QString &m : seguits)
            s.seguits.append(CongressistaSeguit{m, m.toLower(), false});
        QTEST(s.segueix(nom), "esperat");
    }

    // ---- the picker ----

    void cerca_data()
    {
        QTest::addColumn<QString>("cerca");
        QTest::addColumn<QStringList>("esperat");
        // An empty search must give back everyone in the directory's own order.
        const QStringList tots = noms(directori());
        QTest::newRow("empty") << "" << tots;
        QTest::newRow("spaces and tabs only") << " \t  " << tots;
        QTest::newRow("trimmed both ends") << "\t oberhale  " << QStringList{"Curtis Oberhale"};
        QTest::newRow("capitals find lower case") << "RENATA" << QStringList{"renata solvik"};
        // The search runs over name and state joined by one space: "whitlorne ca" is found inside
        // "dana whitlorne ca-12", across the join.
        QTest::newRow("name end and state start") << "whitlorne ca" << QStringList{"Dana Whitlorne"};
        // Matches NM-01 and TX-07, but neither CA-12 nor NY-14, where another digit follows the
        // hyphen.
        QTest::newRow("district") << "-0" << QStringList{"Renée Castelló", "Curtis Oberhale"};
        // Case is ignored but accents are not: "renee" finds nobody, while "renée" in the next row
        // does.
        QTest::newRow("accent must match") << "renee" << QStringList();
        QTest::newRow("accented") << "renée" << QStringList{"Renée Castelló"};
        // Only the ends are trimmed; two spaces inside are searched as typed, and the names have
        // one.
        QTest::newRow("inner double space kept") << "dana  whit" << QStringList();
        // Trimming covers spaces and tabs but no line break, so the break stays in the search and
        // nothing matches.
        QTest::newRow("newline is not trimmed") << "dana\n" << QStringList();
    }
    void cerca()
    {
        QFETCH(QString, cerca);
        QTEST(noms(visibles(directori(), cerca)), "esperat");
    }

    void triables()
    {
        CongresSeguits s;
        s.membres = directori();
        s.seguits = {{QStringLiteral("Curtis Oberhale"), QStringLiteral("c"), true}};
        // The qualifier is needed because this slot has the same name and would hide the function;
        // other slots below do likewise. The followed member is left out, and the rest keep the
        // directory's order, "renata solvik" included.
        QCOMPARE(noms(CongresLogica::triables(s)),
            (QStringList{"Dana Whitlorne", "Renée Castelló", "renata solvik"}));
        // Follows everybody, Curtis a second time. The repeated entry must not bring anyone back
        // into the list.
        for (const auto &m : s.membres)
            s.seguits.append({m.membre, QStringLiteral("x"), false});
        QVERIFY(CongresLogica::triables(s).isEmpty());
    }

    void ordre()
    {
        // Code points: capitals before lower case, accented letters last.
        const QSet<QString> t{QStringLiteral("Émile"), QStringLiteral("bob"), QStringLiteral("Zoe"),
            QStringLiteral("Anna")};
        // A set has no order of its own, so the sequence comes entirely from ordenats(). By code
        // point Z is 0x5A, b is 0x62 and É is 0xC9; sorting by language rules would put Émile
        // before Zoe.
        QCOMPARE(ordenats(t), (QStringList{"Anna", "Zoe", "bob", "Émile"}));
    }

    // ---- cells ----

    void celes_data()
    {
        QTest::addColumn<QString>("quina");
        QTest::addColumn<std::optional<double>>("x");
        QTest::addColumn<QString>("text");
        QTest::addColumn<To>("to");
        using O = std::optional<double>;
        QTest::newRow("bought 0 is a green dash") << "comprat" << O(0.0) << "—" << To::puja;
        // In the bought and sold columns a missing amount and a zero look alike, and the colour
        // belongs to the column, not to the value.
        QTest::newRow("bought missing is a green dash") << "comprat" << O() << "—" << To::puja;
        QTest::newRow("bought") << "comprat" << O(15000.4) << "15,000 $" << To::puja;
        QTest::newRow("sold 0 is a red dash") << "venut" << O(0.0) << "—" << To::baixa;
        // A net of zero is a real result and is written "0 $"; the dash is kept for a missing net.
        // The colour here follows the sign.
        QTest::newRow("net 0 is primary") << "saldo" << O(0.0) << "0 $" << To::primari;
        QTest::newRow("net negative") << "saldo" << O(-2500.0) << "−2,500 $" << To::baixa;
        QTest::newRow("net missing") << "saldo" << O() << "—" << To::primari;
        QTest::newRow("return 0 takes a plus, primary") << "retorn" << O(0.0) << "+0.0 %" << To::primari;
        // The text is rounded but the colour comes from the raw value: -0.01 reads as zero, with a
        // plus, and is still below zero. Colouring from the rounded figure would give the primary
        // colour.
        QTest::newRow("return rounding to zero keeps its colour")
            << "retorn" << O(-0.01) << "+0.0 %" << To::baixa;
        QTest::newRow("return up") << "retorn" << O(12.345) << "+12.3 %" << To::puja;
    }
    void celes()
    {
        QFETCH(QString, quina);
        QFETCH(std::optional<double>, x);
        // The last branch takes any name not listed before it, so a misspelt "quina" would be
        // tested as a return.
        TextCela c = quina == QLatin1String("comprat") ? comprat(x)
            : quina == QLatin1String("venut")          ? venut(x)
            : quina == QLatin1String("saldo")          ? saldo(x)
                                                       : retorn(x);
        QTEST(c.text, "text");
        QTEST(c.to, "to");
    }

    // The colour depends on finding "compra" anywhere in the type, in lower case. Whatever lacks
    // it is coloured as a sale, an empty type included.
    void operacio_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<To>("to");
        QTest::newRow("purchase") << "compra" << To::puja;
        QTest::newRow("anywhere") << "Intercanvi (compra)" << To::puja;
        QTest::newRow("capital letter is not a purchase") << "Compra" << To::baixa;
        QTest::newRow("sale") << "venda parcial" << To::baixa;
        QTest::newRow("empty") << "" << To::baixa;
    }
    void operacio()
    {
        QFETCH(QString, type);
        OpCongres o;
        o.type = type;
        QTEST(CongresLogica::operacio(o).to, "to");
        // The type is shown as it came, neither translated nor changed in case.
        QCOMPARE(CongresLogica::operacio(o).text, type);
    }

    void encert_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("comptes");
        QTest::addColumn<QString>("taxa");
        QTest::newRow("rate with counts") << J("{'winrate':62.5,'encerts':5,'mesurades':8}") << "5/8" << "62.5 %";
        // The rate is taken from "winrate" and not worked out from the counts: 40 stands even
        // beside 0/0.
        QTest::newRow("rate without counts shows zeros") << J("{'winrate':40}") << "0/0" << "40.0 %";
        // Without a rate the counts are held back too, although 5 and 8 were sent.
        QTest::newRow("no rate: only a dash") << J("{'encerts':5,'mesurades':8}") << "" << "—";
    }
    void encert()
    {
        QFETCH(QByteArray, json);
        // Each row gives only the figures under test; the required keys are filled in here, as
        // decoding would otherwise throw before encert() is reached.
        QJsonObject o = QJsonDocument::fromJson(json).object();
        o.insert(QStringLiteral("member"), QStringLiteral("A"));
        o.insert(QStringLiteral("state"), QStringLiteral("S"));
        o.insert(QStringLiteral("valors"), QJsonObject());
        o.insert(QStringLiteral("darrera"), QStringLiteral("d"));
        o.insert(QStringLiteral("top"), QJsonArray());
        const Encert e = CongresLogica::encert(descodifica<Congressista>(o));
        QTEST(e.comptes, "comptes");
        QTEST(e.taxa, "taxa");
    }

    // "Forquilla" sorts by the midpoint: by text "$1,001 - …" would come
    // before "$15,001 - …" and "$250,001 - …" before "$50,001 - …".
    void forquillaPerPuntMig()
    {
        auto op = [](const char *banda, std::optional<double> mig) {
            OpCongres o;
            o.range = QString::fromLatin1(banda);
            o.midpoint = mig;
            return o;
        };
        const OpCongres petita = op("$50,001 - $100,000", 75000.5);
        const OpCongres gran = op("$250,001 - $500,000", 375000.5);
        const OpCongres cap = op("undisclosed", std::nullopt);
        // As texts the larger band would come first, since "2" sorts before "5"; the midpoints
        // 75000.5 and 375000.5 put them in the right order.
        QVERIFY(valorOp(petita, opForquilla).numero() < valorOp(gran, opForquilla).numero());
        // With no midpoint there is nothing to sort by, even though the band has a text. The
        // operation gets a value of the cap kind, not a 0 that would place it among the small
        // amounts.
        QCOMPARE(valorOp(cap, opForquilla).tipus(), ValorOrdre::Tipus::cap);
        QCOMPARE(valorOp(cap, opPuntMig).tipus(), ValorOrdre::Tipus::cap);
        QCOMPARE(diners(cap.midpoint), QStringLiteral("—"));
        Congressista c;
        QCOMPARE(valorMembre(c, mbAvis), ValorOrdre::cap());
    }

    // The header's counts, each in its own number, in either language.
    void capcalera_data()
    {
        QTest::addColumn<QString>("idioma");
        // Held as optional doubles because that type is registered above; capcalera() turns them
        // into the whole numbers that the function takes.
        QTest::addColumn<std::optional<double>>("declaracions"); // whole numbers
        QTest::addColumn<std::optional<double>>("llegides");
        QTest::addColumn<int>("any");
        QTest::addColumn<QString>("text");
        using O = std::optional<double>;
        QTest::newRow("missing counts are 0")
            << "ca" << O() << O() << 2027 << "0 declaracions el 2027, 0 llegides";
        QTest::newRow("counts") << "ca" << O(180) << O(176) << 2026
                                << "180 declaracions el 2026, 176 llegides";
        QTest::newRow("one of each") << "ca" << O(1) << O(1) << 2026 << "1 declaració el 2026, 1 llegida";
        // Each noun agrees with its own count: a plural for 2 next to a singular for 1 in the same
        // line.
        QTest::newRow("one read") << "ca" << O(2) << O(1) << 2026 << "2 declaracions el 2026, 1 llegida";
        QTest::newRow("one in English") << "en" << O(1) << O(0) << 2026 << "1 declaration in 2026, 0 read";
        QTest::newRow("counts in English")
            << "en" << O(180) << O(176) << 2026 << "180 declarations in 2026, 176 read";
    }
    void capcalera()
    {
        QFETCH(QString, idioma);
        QFETCH(std::optional<double>, declaracions);
        QFETCH(std::optional<double>, llegides);
        QFETCH(int, any);
        auto e = [](std::optional<double> x) { return x ? std::optional<qint64>(qint64(*x)) : std::nullopt; };
        m_idioma.posa(idioma);
        const QString text = CongresLogica::capcalera(e(declaracions), e(llegides), any);
        // Catalan is put back before the check, not after it: a failing QTEST leaves the function
        // at once, and the following tests would then run in the other language.
        m_idioma.posa(QStringLiteral("ca"));
        QTEST(text, "text");
    }

    // One member is written in the singular, in either language.
    void titolCongressistes_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qsizetype>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("un en català") << "ca" << qsizetype(1) << "1 congressista amb operacions llegides";
        // Zero takes the plural; only 1 has the singular.
        QTest::newRow("cap en català") << "ca" << qsizetype(0) << "0 congressistes amb operacions llegides";
        QTest::newRow("one in English") << "en" << qsizetype(1) << "1 member with trades read";
        QTest::newRow("two in English") << "en" << qsizetype(2) << "2 members with trades read";
    }
    void titolCongressistes()
    {
        QFETCH(QString, idioma);
        QFETCH(qsizetype, n);
        // As in capcalera(), the text is built in the row's language and checked once Catalan is
        // back.
        m_idioma.posa(idioma);
        const QString text = CongresLogica::titolCongressistes(n);
        m_idioma.posa(QStringLiteral("ca"));
        QTEST(text, "text");
    }

    void errors_data()
    {
        QTest::addColumn<int>("mena"); // 0 massa, 1 other server text, 2 bad reply
        QTest::addColumn<QString>("text");
        // "massa" is a code and not something to show, so it is replaced by a sentence that names
        // the limit of 50. Any other server text, as in the next row, passes through as it came.
        QTest::newRow("limit") << 0 << "Com a màxim 50 congressistes.";
        QTest::newRow("other refusal") << 1 << "Congressista desconegut.";
    }
    void errors()
    {
        QFETCH(int, mena);
        // Packs the error without throwing it, in the form in which the queue hands failures to
        // its callbacks.
        const std::exception_ptr e = mena == 0
            ? std::make_exception_ptr(APIError::server(QStringLiteral("massa")))
            : std::make_exception_ptr(APIError::server(QStringLiteral("Congressista desconegut.")));
        QTEST(errorSeguits(e), "text");
    }

    // ---- the follow queue ----

    // A slow first change and a quick second one: the second starts only
    // after the first has answered, and the answers land in click order.
    void cuaEnOrdre()
    {
        CuaSeguits cua;
        QStringList fets;
        // Makes a change that notes its start, waits and answers with its own name. After the wait
        // the coroutine still reads nom through the lambda object, so the queue must keep that
        // object until the coroutine has ended.
        auto accio = [&fets](QString nom, int ms) {
            return [&fets, nom, ms]() -> QCoro::Task<CongresSeguits> {
                fets << QStringLiteral("inici ") + nom;
                co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
                CongresSeguits s;
                s.seguits.append({nom, nom, false});
                co_return s;
            };
        };
        QStringList arribats;
        // The callback gets a null result when the change failed, so r has to be tested before
        // use.
        auto final = [&arribats](const CongresSeguits *r, std::exception_ptr) {
            arribats << (r ? r->seguits.first().membre : QStringLiteral("error"));
        };
        cua.afegeix(accio(QStringLiteral("A"), 120), final);
        // B has no delay and A takes 120 ms: if both ran at once, B would answer first and the
        // last comparison would fail.
        cua.afegeix(accio(QStringLiteral("B"), 0), final);
        // Checked before control returns to the event loop, so neither has answered yet: the count
        // takes in the change under way as well as the waiting one.
        QCOMPARE(cua.pendents(), 2);
        QTRY_COMPARE(arribats.size(), 2);
        QCOMPARE(fets, (QStringList{"inici A", "inici B"}));
        QCOMPARE(arribats, (QStringList{"A", "B"}));
        QCOMPARE(cua.pendents(), 0);
    }

    // A failure reaches its own callback and the queue goes on.
    void cuaAmbFalla()
    {
        CuaSeguits cua;
        QStringList arribats;
        // Throws after a wait, so the failure arrives through the awaited task and not from the
        // call that starts it.
        cua.afegeix([]() -> QCoro::Task<CongresSeguits> {
            co_await QCoro::sleepFor(10ms);
            throw APIError::server(QStringLiteral("massa"));
        },
            [&](const CongresSeguits *r, std::exception_ptr e) { arribats << (r ? "ok" : errorSeguits(e)); });
        // Finishes without ever suspending, so the queue must also cope with a change that is done
        // as soon as it starts.
        cua.afegeix([]() -> QCoro::Task<CongresSeguits> { co_return CongresSeguits{}; },
            [&](const CongresSeguits *r, std::exception_ptr) { arribats << (r ? "ok" : "error"); });
        QTRY_COMPARE(arribats.size(), 2);
        // The error text belongs to the first change alone; a queue that stopped at a failure
        // would never reach the "ok".
        QCOMPARE(arribats, (QStringList{"Com a màxim 50 congressistes.", "ok"}));
    }

    // Gone before the answer: nothing runs afterwards.
    void cuaDesapareix()
    {
        // Lives outside the inner block, because it is read after the queue is gone.
        bool cridat = false;
        {
            // Destroyed at the end of the block with its change still asleep, as when the user
            // leaves the screen before the server answers.
            CuaSeguits cua;
            cua.afegeix([]() -> QCoro::Task<CongresSeguits> {
                co_await QCoro::sleepFor(30ms);
                co_return CongresSeguits{};
            },
                [&cridat](const CongresSeguits *, std::exception_ptr) { cridat = true; });
        }
        // Waits longer than the change's 30 ms while events are handled, so a late callback would
        // have had time to run. A shorter wait could pass without proving anything.
        QTest::qWait(80);
        QVERIFY(!cridat);
    }
};

// Creates the application object whose event loop the coroutine timers and the QTRY and qWait
// calls depend on.
QTEST_MAIN(TestCongres)
#include "tst_congres.moc"
