// The managers' and insider trades records (which faults fail a whole reply,
// which cost one row, the CIK written as text or number, the contact flag
// fallback) and the pure rules of their screens.

#include "Comu/IdiomaProva.h"

#include "Closca/NavegacioClosa.h"
#include "Pantalles/Divulgacio.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// JSON written with single quotes, to keep the cases readable.
QByteArray J(const char *text)
{
    // Every apostrophe becomes a double quote, so a case written this way cannot carry an
    // apostrophe inside a value.
    return QByteArray(text).replace('\'', '"');
}

// Turns the decoder's exception into an empty optional, so a case can compare success as a plain
// bool. Just ErrorDescodificacio is caught: another exception would leave the helper and break the
// test instead of passing for a rejected reply.
template <typename T> std::optional<T> llegeix(const QByteArray &cos)
{
    try {
        return descodificaJson<T>(cos);
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

using Tinta = Divulgacio::Tinta;

} // namespace

// Lets Tinta be the type of a data column, as colorCanvi_data needs. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace and the class.
Q_DECLARE_METATYPE(Divulgacio::Tinta)

class TestDivulgacio : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    // Qt Test calls this once before the other slots. The Catalan texts expected below depend on
    // it, so a test that changes the language has to set "ca" again before it ends.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // An empty object is a valid reply: missing keys leave lists empty and optionals unset, while
    // vista falls back to "junta" rather than to an empty text.
    void gurusBuit()
    {
        const auto p = llegeix<PantallaGurus>("{}");
        QVERIFY(p);
        QVERIFY(p->people.isEmpty());
        QCOMPARE(p->cik, QString());
        QCOMPARE(p->vista, QStringLiteral("junta"));
        QVERIFY(!p->data && !p->agg && !p->refresh && !p->baixats && !p->insiders);
        QVERIFY(!p->teContacte);
        QVERIFY(p->resum.isEmpty() && p->stakes.isEmpty());
    }

    // Whether a reply decodes, and one figure that shows how.
    void gurus_data()
    {
        // The column names must match the QFETCH names in gurus(). The resum column holds the
        // facts joined with commas in the order gurus() collects them: managers, contact,
        // holdings, refresh, joint rows, stakes. An empty resum with true means the reply decoded
        // but left nothing to show.
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("llegeix");
        QTest::addColumn<QString>("resum");

        auto fila = [](const char *t) { return J(t); };
        // The number 789 becomes the text "789", and the missing name is filled from the CIK,
        // hence "789/789".
        QTest::newRow("CIK as a number, no name") << fila("{'people':[{'cik':789}]}") << true << "789/789";
        // Text is kept as it came: passing it through a number would turn "000789" into "789".
        QTest::newRow("CIK as text keeps its zeros") << fila("{'people':[{'cik':'000789','name':'A'}]}") << true
                                                     << "000789/A";
        QTest::newRow("a manager without CIK is dropped")
            << fila("{'people':[{'name':'A'},{'cik':'1','name':'B'}]}") << true << "1/B";
        // 1.5 is no whole number, so the row is lost, but the reply still decodes with an empty
        // list.
        QTest::newRow("a fractional CIK is dropped") << fila("{'people':[{'cik':1.5}]}") << true << "";
        // Without te_contacte, the flag is derived from the contact text, and an @ in it is enough
        // here.
        QTest::newRow("contact with @ and no flag") << fila("{'contact':'a@b.c'}") << true << "contacte";
        QTest::newRow("explicit false flag wins") << fila("{'contact':'a@b.c','te_contacte':false}") << true << "";
        QTest::newRow("flag true without contact") << fila("{'te_contacte':true}") << true << "contacte";
        // Absent and empty differ: issuer A lacks put_call and goes, while B has it as an empty
        // text and stays.
        QTest::newRow("a holding without put_call is dropped")
            << fila("{'data':{'rows':[{'issuer':'A','cusip':'1','class':'COM','change':'nova'},"
                    "{'issuer':'B','cusip':'2','class':'COM','put_call':'','change':'nova'}]}}")
            << true << "B";
        // The presence of the object is the signal, not its content: {} sets refresh with default
        // figures, and null in the next case leaves it unset.
        QTest::newRow("refresh as an empty object is a running download") << fila("{'refresh':{}}") << true << "refresc";
        QTest::newRow("refresh null is none") << fila("{'refresh':null}") << true << "";
        // A list of plain texts is strict. One number among the periods rejects the whole reply,
        // whereas a faulty row in a list of records costs that row alone.
        QTest::newRow("periodes with a number fails") << fila("{'agg':{'periodes':['2026-06-30',3]}}") << false << "";
        QTest::newRow("a joint row without gestors is dropped, empty gestors stays")
            << fila("{'agg':{'junta':[{'issuer':'A'},{'issuer':'B','gestors':[]}]}}") << true << "B";
        // Tolerance covers the rows inside a list, not the list itself: an object in its place is
        // an error for the whole reply.
        QTest::newRow("a list key holding an object fails") << fila("{'stakes':{}}") << false << "";
        QTest::newRow("a scalar of the wrong type fails") << fila("{'vista':3}") << false << "";
        // The text '3' is not converted to a number, and the error inside refresh reaches the top
        // instead of leaving refresh unset.
        QTest::newRow("a bad nested scalar fails") << fila("{'refresh':{'fet':'3'}}") << false << "";
        QTest::newRow("a stake without ticker is dropped")
            << fila("{'stakes':[{'date':'d','form':'SC 13G','gestor':'g','subject':'s'},"
                    "{'date':'d','form':'SC 13D','gestor':'g','subject':'S','ticker':'T'}]}")
            << true << "S";
    }
    // Flattens whatever was decoded into one string, so a dropped row or a misread flag shows up
    // as a difference in a single comparison.
    void gurus()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, llegeix);
        QFETCH(QString, resum);
        // The leading :: is needed because QFETCH has just declared a local bool named llegeix,
        // which hides the function template.
        const auto p = ::llegeix<PantallaGurus>(cos);
        QCOMPARE(bool(p), llegeix);
        // Rows that expect a failure end here, since there is no value to dereference below.
        if (!p)
            return;
        QStringList fets;
        for (const Guru &g : p->people)
            fets << g.cik + QLatin1Char('/') + g.name;
        if (p->teContacte)
            fets << QStringLiteral("contacte");
        if (p->data)
            for (const FilaGuru &f : p->data->rows)
                fets << f.issuer;
        if (p->refresh)
            fets << QStringLiteral("refresc");
        if (p->agg)
            for (const FilaAgregat &f : p->agg->junta)
                fets << f.issuer;
        for (const Stake &s : p->stakes)
            fets << s.subject;
        QCOMPARE(fets.join(QLatin1Char(',')), resum);
    }

    // The follow reply is stricter than the screen: people must be present, and one manager
    // without a CIK rejects everything, where PantallaGurus would drop that row.
    void respostes_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("llegeix");
        QTest::newRow("follow reply") << J("{'ok':true,'cik':'12','people':[{'cik':12}]}") << true;
        QTest::newRow("a manager without CIK fails the follow reply")
            << J("{'ok':true,'people':[{'cik':'1'},{'name':'x'}]}") << false;
        QTest::newRow("follow reply without people") << J("{'ok':true}") << false;
    }
    void respostes()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, llegeix);
        QCOMPARE(bool(::llegeix<RespostaGurus>(cos)), llegeix);
    }

    // A numeric CIK is accepted in a Guru but not in a search result, so the two decoders must not
    // be merged into one rule. A bool is refused even by Guru.
    void cercaNumericaCau()
    {
        const auto r = llegeix<QList<Tolerant<ResultatCercaGuru>>>(
            J("[{'cik':12,'name':'A'},{'cik':'0012','name':'B'}]"));
        QVERIFY(r);
        // The failed element keeps its place in the list with an empty valor: index 0 is the
        // numeric CIK and "0012" stays at index 1.
        QVERIFY(!r->at(0).valor);
        QCOMPARE(r->at(1).valor->cik, QStringLiteral("0012"));
        QVERIFY(!llegeix<Guru>(J("{'cik':true}")));
        QCOMPARE(llegeix<Guru>(J("{'cik':12}"))->cik, QStringLiteral("12"));
    }

    // Here too an empty object decodes, with "decidides" as the family and euros as the currency.
    // The counts and rankings equal their default-built values.
    void insidersBuit()
    {
        const auto p = llegeix<PantallaInsiders>("{}");
        QVERIFY(p);
        QCOMPARE(p->familia, QStringLiteral("decidides"));
        QVERIFY(p->contact.isEmpty() && p->cerca.isEmpty() && !p->minim && !p->total);
        QCOMPARE(p->compte, CompteInsiders{});
        QCOMPARE(p->rank, RankInsiders{});
        QVERIFY(p->llegits.isEmpty() && p->pendents.isEmpty() && !p->baixant);
        QCOMPARE(p->moneda, Moneda::eur);
        // An empty compte and a null one must give the same counts, unlike refresh in the
        // managers' reply, where {} and null differ.
        QCOMPARE(llegeix<PantallaInsiders>(J("{'compte':{}}"))->compte,
            llegeix<PantallaInsiders>(J("{'compte':null}"))->compte);
    }

    void insiders_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("llegeix");
        QTest::addColumn<QString>("resum");
        // The fields shared by the operation cases, with no comma at either end: the text put
        // before or after has to bring its own, or the JSON breaks. The tipus key is left out on
        // purpose, so that one case can lack it.
        const char *op = "'issuer':'I','ticker':'T','owner':'O','role':'R','codi':'P','familia':'compra',"
                         "'data':'2026-12-01'";
        auto ambOp = [op](const char *abans, const char *despres) {
            return J((QByteArray(abans) + op + despres).constData());
        };
        // The record's diners field is filled from the JSON key 'import'. A key called 'diners' is
        // ignored without an error, so the amount stays unset and prints as a dash.
        QTest::newRow("amount under diners is not read")
            << ambOp("{'files':[{'tipus':'Compra',", ",'diners':5}]}") << true << "Compra:—";
        QTest::newRow("amount under import") << ambOp("{'files':[{'tipus':'Compra',", ",'import':5}]}") << true
                                             << "Compra:5";
        QTest::newRow("an operation without tipus is dropped") << ambOp("{'files':[{", "}]}") << true << "";
        // Row A has no issuer and goes, B remains in compres, and vendes is untouched, which gives
        // "B|C".
        QTest::newRow("a rank row without issuer is dropped, the other list stays")
            << J("{'rank':{'compres':[{'ticker':'A'},{'ticker':'B','issuer':'b'}],"
                 "'vendes':[{'ticker':'C','issuer':'c'}]}}")
            << true << "B|C";
        QTest::newRow("llegits with a number fails") << J("{'llegits':['2026-12-01',2]}") << false << "";
        QTest::newRow("a ranking list that is not a list fails") << J("{'rank':{'compres':{}}}") << false << "";
        QTest::newRow("a count of the wrong type fails") << J("{'compte':{'tot':'3'}}") << false << "";
        // A currency that is present must be complete: a code without its symbol rejects the
        // reply, although leaving out moneda altogether gives euros.
        QTest::newRow("a currency without symbol fails") << J("{'moneda':{'codi':'USD'}}") << false << "";
    }
    void insiders()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, llegeix);
        QFETCH(QString, resum);
        const auto p = ::llegeix<PantallaInsiders>(cos);
        QCOMPARE(bool(p), llegeix);
        if (!p)
            return;
        QStringList fets;
        // A missing amount is written as a dash, so it cannot be confused with an amount of zero.
        for (const FilaInsider &f : p->files)
            fets << f.tipus + QLatin1Char(':') + (f.diners ? QString::number(*f.diners) : QStringLiteral("—"));
        QStringList rank;
        for (const RankFila &f : p->rank.compres)
            rank << f.ticker;
        for (const RankFila &f : p->rank.vendes)
            rank << f.ticker;
        // The ranking is added as one fact, and just when it has rows. Otherwise an empty element
        // would put a stray comma in the summary of the operation cases.
        if (!rank.isEmpty())
            fets << rank.join(QLatin1Char('|'));
        QCOMPARE(fets.join(QLatin1Char(',')), resum);
        // This check does not depend on the data row: a RespostaBaixant with nothing but ok is
        // refused.
        QVERIFY(!::llegeix<RespostaBaixant>(J("{'ok':true}")));
    }

    // The match is exact: a capital letter or a trailing space is enough to fall to the secondary
    // ink, the one for unknown changes.
    void colorCanvi_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<Tinta>("tinta");
        QTest::newRow("nova") << "nova" << Tinta::puja;
        QTest::newRow("ampliada") << "ampliada" << Tinta::puja;
        QTest::newRow("reduïda") << QStringLiteral("reduïda") << Tinta::baixa;
        QTest::newRow("venuda") << "venuda" << Tinta::baixa;
        QTest::newRow("capital N") << "Nova" << Tinta::secundari;
        QTest::newRow("trailing space") << "venuda " << Tinta::secundari;
        QTest::newRow("empty") << "" << Tinta::secundari;
    }
    void colorCanvi()
    {
        QFETCH(QString, change);
        QFETCH(Tinta, tinta);
        QCOMPARE(Divulgacio::colorCanvi(change), tinta);
    }

    void regles()
    {
        // The range is written for two periods. With none or with three the text is empty, so the
        // caller can append it without a test; its leading space and brackets are part of the
        // result.
        Agregat a;
        QCOMPARE(Divulgacio::periodes(a), QString());
        a.periodes = {QStringLiteral("2026-06-30"), QStringLiteral("2026-09-30")};
        QCOMPARE(Divulgacio::periodes(a), QStringLiteral(" (trimestres del 2026-06-30 al 2026-09-30)"));
        a.periodes << QStringLiteral("x");
        QCOMPARE(Divulgacio::periodes(a), QString());

        // The weight is a percentage: 50 of 200 gives 25. A zero total gives no value rather than
        // a division by zero, and so does a missing operand on either side.
        QCOMPARE(Divulgacio::pes(50, 200), std::optional<double>(25));
        QCOMPARE(Divulgacio::pes(50, 0), std::nullopt);
        QCOMPARE(Divulgacio::pes(std::nullopt, 200), std::nullopt);
        QCOMPARE(Divulgacio::pes(50, std::nullopt), std::nullopt);

        // With no refresh data the counters read 0 and the missing name leaves just the ellipsis;
        // with a name the ellipsis follows it directly.
        QCOMPARE(Divulgacio::textRefresc({}), QStringLiteral("Baixant d'EDGAR: 0 de 0 · …"));
        QCOMPARE(Divulgacio::textRefresc({3, 12, QStringLiteral("X"), {}}), QStringLiteral("Baixant d'EDGAR: 3 de 12 · X…"));

        // Spaces and tabs are cut from the ends, while the double space inside stays. Newlines are
        // not cut, which QString::trimmed() would do.
        QCOMPARE(Divulgacio::retallaBlancs(QStringLiteral(" \tPershing  Sq\t ")), QStringLiteral("Pershing  Sq"));
        QCOMPARE(Divulgacio::retallaBlancs(QStringLiteral("\nA\n")), QStringLiteral("\nA\n"));

        // The class is shown when it tells something: common stock is hidden whatever its case
        // ("com", "COMMON"), and so are an empty and an absent class.
        QVERIFY(Divulgacio::mostraClasse(QStringLiteral("CL A")));
        QVERIFY(!Divulgacio::mostraClasse(QStringLiteral("com")));
        QVERIFY(!Divulgacio::mostraClasse(QStringLiteral("COMMON")));
        QVERIFY(!Divulgacio::mostraClasse(QStringLiteral("")));
        QVERIFY(!Divulgacio::mostraClasse(std::nullopt));

        // An empty last field is written as a dash, so the line keeps its shape.
        QCOMPARE(Divulgacio::detallCerca({QStringLiteral("12"), QStringLiteral("A"), QString()}),
            QStringLiteral("últim 13F — · CIK 12"));
    }

    void que_data()
    {
        QTest::addColumn<QString>("cik");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("que");
        QTest::newRow("stakes") << "" << "participacions" << "participacions";
        QTest::newRow("insiders") << "" << "insiders" << "insiders";
        QTest::newRow("joint") << "" << "junta" << "carteres";
        QTest::newRow("managers") << "" << "gestors" << "carteres";
        // An open manager outranks the view: with CIK "12" the answer is "carteres" even though
        // vista says "participacions".
        QTest::newRow("a manager open over stakes") << "12" << "participacions" << "carteres";
    }
    void que()
    {
        QFETCH(QString, cik);
        QFETCH(QString, vista);
        QFETCH(QString, que);
        PantallaGurus r;
        r.cik = cik;
        r.vista = vista;
        QCOMPARE(Divulgacio::que(r), que);
    }

    // A CIK is one to ten ASCII digits: ten pass, eleven and none fail.
    void cik_data()
    {
        QTest::addColumn<QString>("q");
        QTest::addColumn<bool>("cik");
        QTest::newRow("digits") << "1067983" << true;
        QTest::newRow("ten digits") << "0001067983" << true;
        QTest::newRow("eleven digits") << "00010679831" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters and digits") << "12ab" << false;
        // This and the next two cases are numeric characters in Unicode. QChar::isDigit() accepts
        // the Arabic-Indic and full-width ones, so a check built on it would let them through.
        QTest::newRow("one half") << QStringLiteral("½") << false;
        QTest::newRow("Arabic-Indic three") << QStringLiteral("٣") << false;
        QTest::newRow("full-width one") << QStringLiteral("１") << false;
        QTest::newRow("inner space") << "12 3" << false;
    }
    void cik()
    {
        QFETCH(QString, q);
        QFETCH(bool, cik);
        QCOMPARE(Divulgacio::esCik(q), cik);
    }

    // Two rules share these rows. The short form loses "SC " or "SCHEDULE " and keeps the "/A" of
    // an amendment; the warning is for 13D, amended or not, and not for 13G. Both are case
    // sensitive, so "sc 13d" stays whole and raises no warning.
    void forma_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("curta");
        QTest::addColumn<bool>("avis");
        QTest::newRow("SC 13D") << "SC 13D" << "13D" << true;
        QTest::newRow("SC 13G") << "SC 13G" << "13G" << false;
        QTest::newRow("SCHEDULE 13D/A") << "SCHEDULE 13D/A" << "13D/A" << true;
        QTest::newRow("SC 13G/A") << "SC 13G/A" << "13G/A" << false;
        QTest::newRow("lower case keeps its prefix") << "sc 13d" << "sc 13d" << false;
    }
    void forma()
    {
        QFETCH(QString, form);
        QFETCH(QString, curta);
        QFETCH(bool, avis);
        QCOMPARE(Divulgacio::formaCurta(form), curta);
        QCOMPARE(Divulgacio::formaAvis(form), avis);
    }

    // The steps build on one another to show the order of preference for the name: the followed
    // manager's, then the portfolio's, then the CIK itself. Each step adds a better source while
    // the earlier ones remain set.
    void gestorObert()
    {
        PantallaGurus r;
        r.cik = QStringLiteral("7");
        QCOMPARE(Divulgacio::gestorObert(r), (Guru{QStringLiteral("7"), QStringLiteral("7")}));
        r.data = CarteraGuru{};
        r.data->name = QStringLiteral("Fund");
        QCOMPARE(Divulgacio::gestorObert(r), (Guru{QStringLiteral("7"), QStringLiteral("Fund")}));
        r.people = {{QStringLiteral("7"), QStringLiteral("Followed")}};
        QCOMPARE(Divulgacio::gestorObert(r).name, QStringLiteral("Followed"));
    }

    void quants_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<qint64>("n");
        QTest::newRow("compra") << "compra" << qint64(1);
        QTest::newRow("venda") << "venda" << qint64(2);
        QTest::newRow("altres absent") << "altres" << qint64(0);
        QTest::newRow("tot") << "tot" << qint64(9);
        QTest::newRow("decidides") << "decidides" << qint64(3);
        // An unrecognised family is counted as "decidides", which is also the default family of
        // the reply.
        QTest::newRow("unknown reads decidides") << "xyz" << qint64(3);
    }
    void quants()
    {
        QFETCH(QString, familia);
        QFETCH(qint64, n);
        // The values differ so that a mixed-up field shows: compra 1, venda 2, altres absent,
        // decidides 3, tot 9. The initialiser is positional, so reordering the members of
        // CompteInsiders would change what this test checks.
        const CompteInsiders c{1, 2, std::nullopt, 3, 9};
        QCOMPARE(Divulgacio::quants(c, familia), n);
        QCOMPARE(Divulgacio::quants({}, familia), qint64(0));
    }

    void estat_data()
    {
        QTest::addColumn<QByteArray>("cos");
        // The state travels as an int, so EstatInsiders needs no metatype declaration like the one
        // Tinta has.
        QTest::addColumn<int>("estat");
        using E = Divulgacio::EstatInsiders;
        // Every other condition is present too, which proves that a running download is tested
        // first.
        QTest::newRow("reading wins") << J("{'baixant':true,'total':0,'cerca':'x','pendents':['d']}")
                                      << int(E::llegint);
        QTest::newRow("nothing with a search") << J("{'total':0,'cerca':'x'}") << int(E::senseResultats);
        QTest::newRow("nothing with a minimum") << J("{'total':0,'minim':100000}") << int(E::senseResultats);
        // A family filter does not count as a search: zero rows with neither a text nor a minimum
        // give the plain empty state.
        QTest::newRow("nothing in a family alone") << J("{'total':0,'familia':'altres'}") << int(E::res);
        // With days pending and none read, the screen says that nothing has been read instead of
        // that nothing was found.
        QTest::newRow("nothing read yet") << J("{'pendents':['d']}") << int(E::senseLectura);
        QTest::newRow("all quiet") << J("{}") << int(E::res);
    }
    void estat()
    {
        QFETCH(QByteArray, cos);
        QFETCH(int, estat);
        // The optional is dereferenced unchecked, so the replies in estat_data must all decode.
        QCOMPARE(int(Divulgacio::estat(*llegeix<PantallaInsiders>(cos))), estat);
    }

    void textos()
    {
        PantallaInsiders r;
        QCOMPARE(Divulgacio::progresLectura(r), QString());
        r.pendents = {QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(Divulgacio::progresLectura(r), QStringLiteral("2 per llegir"));
        // The date shown is the last element of the list, as "x" and "y" before it make plain; the
        // function does not look for the earliest one.
        r.llegits = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("2026-12-16")};
        QCOMPARE(Divulgacio::progresLectura(r), QStringLiteral("3 dies llegits, des del 2026-12-16 · 2 per llegir"));

        // Three figures meet in the title: the total of 1200, the search text, and the 500 rows
        // held, mentioned because they are fewer than the total.
        r.files.resize(500);
        r.total = 1200;
        r.cerca = QStringLiteral("NVDA");
        QCOMPARE(Divulgacio::titolOperacions(r), QStringLiteral("1200 operacions amb «NVDA», les 500 més grosses"));
        // Without a total the number of rows stands in for it, so 40 rows read "40 operacions"
        // with no remark about the largest.
        r.files.resize(40);
        r.total.reset();
        r.cerca.clear();
        QCOMPARE(Divulgacio::titolOperacions(r), QStringLiteral("40 operacions"));

        QCOMPARE(Divulgacio::colorCodi(QStringLiteral("P")), Tinta::puja);
        QCOMPARE(Divulgacio::colorCodi(QStringLiteral("S")), Tinta::baixa);
        QCOMPARE(Divulgacio::colorCodi(QString()), Tinta::primari);
    }

    // One row or one day is written in the singular, in either language.
    void textosDUn_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("total"); // -1: none given
        QTest::addColumn<int>("llegits");
        QTest::addColumn<QString>("titol");
        QTest::addColumn<QString>("progres");
        QTest::newRow("una en català") << "ca" << 1 << qint64(-1) << 1 << "1 operació"
                                       << "1 dia llegit, des del 2026-12-16";
        QTest::newRow("una en anglès") << "en" << 1 << qint64(-1) << 1 << "1 transaction"
                                       << "1 day read, back to 2026-12-16";
        // Two numbers rule the grammar separately: the 30 in total makes "operacions" plural,
        // while the single row held makes "la més grossa" singular.
        QTest::newRow("la més grossa en català")
            << "ca" << 1 << qint64(30) << 2 << "30 operacions, la més grossa"
            << "2 dies llegits, des del 2026-12-16";
        QTest::newRow("la més grossa en anglès")
            << "en" << 1 << qint64(30) << 2 << "30 transactions, the largest"
            << "2 days read, back to 2026-12-16";
        QTest::newRow("diverses en anglès")
            << "en" << 3 << qint64(30) << 2 << "30 transactions, the 3 largest"
            << "2 days read, back to 2026-12-16";
    }
    void textosDUn()
    {
        QFETCH(QString, idioma);
        QFETCH(int, files);
        QFETCH(qint64, total);
        QFETCH(int, llegits);
        QFETCH(QString, titol);
        QFETCH(QString, progres);
        PantallaInsiders r;
        r.files.resize(files);
        if (total >= 0)
            r.total = total;
        // The same date is repeated so that the count changes and the "des del" date does not.
        for (int i = 0; i < llegits; ++i)
            r.llegits.append(QStringLiteral("2026-12-16"));
        // Both texts are taken and Catalan is restored before comparing. QCOMPARE returns from the
        // function on failure, so comparing first could leave English set for the tests that
        // follow.
        m_idioma.posa(idioma);
        const QString t = Divulgacio::titolOperacions(r);
        const QString p = Divulgacio::progresLectura(r);
        m_idioma.posa(QStringLiteral("ca"));
        QCOMPARE(t, titol);
        QCOMPARE(p, progres);
    }

    // The count of portfolios an aggregate sums takes its own number.
    void carteresDelAgregat_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<qint64>("gestors"); // -1: none given
        QTest::addColumn<QString>("titol");
        QTest::addColumn<QString>("junta");
        QTest::addColumn<QString>("activitat");
        // The whole phrase changes with the number, not just the noun: "d'1 cartera" against "de
        // les 3 carteres", and "Sum of 1" against "Sum of the 0" in English.
        QTest::newRow("una en català") << "ca" << qint64(1) << "Per convicció · 1 cartera"
                                       << "Suma d'1 cartera, només accions. Total: 9 $."
                                       << "1 cartera, pel nombre de gestors que hi coincideixen.";
        QTest::newRow("tres en català") << "ca" << qint64(3) << "Per convicció · 3 carteres"
                                        << "Suma de les 3 carteres, només accions. Total: 9 $."
                                        << "3 carteres, pel nombre de gestors que hi coincideixen.";
        QTest::newRow("one in English") << "en" << qint64(1) << "By conviction · 1 portfolio"
                                        << "Sum of 1 portfolio, shares only. Total: 9 $."
                                        << "1 portfolio, by the number of managers who agree.";
        // A missing count is written as 0 and takes the plural.
        QTest::newRow("none given in English") << "en" << qint64(-1) << "By conviction · 0 portfolios"
                                               << "Sum of the 0 portfolios, shares only. Total: 9 $."
                                               << "0 portfolios, by the number of managers who agree.";
    }
    void carteresDelAgregat()
    {
        QFETCH(QString, idioma);
        QFETCH(qint64, gestors);
        Agregat a;
        if (gestors >= 0)
            a.gestors = gestors;
        m_idioma.posa(idioma);
        const QString titol = Divulgacio::titolConviccio(a);
        // The total is handed over already formatted and is inserted as it stands, which is why "9
        // $" reads the same in both languages.
        const QString junta = Divulgacio::pistaJunta(a, QStringLiteral("9 $"));
        const QString activitat = Divulgacio::pistaActivitat(a);
        m_idioma.posa(QStringLiteral("ca"));
        // QTEST compares with the data column of the given name, so the expected texts need no
        // QFETCH. As in textosDUn, this comes after the language is back to Catalan.
        QTEST(titol, "titol");
        QTEST(junta, "junta");
        QTEST(activitat, "activitat");
    }

    // A fresh navigation state still sends its keys, with an empty cik or q and a minimum of "0",
    // so the maps are compared whole.
    void consultes()
    {
        NavegacioClosa n;
        QCOMPARE(Divulgacio::consultaGurus(n),
            (QMap<QString, QString>{{QStringLiteral("cik"), QString()}, {QStringLiteral("vista"), QStringLiteral("junta")}}));
        QCOMPARE(Divulgacio::consultaInsiders(n), (QMap<QString, QString>{{QStringLiteral("f"), QStringLiteral("decidides")},
                                                      {QStringLiteral("min"), QStringLiteral("0")}, {QStringLiteral("q"), QString()}}));
        n.setInsidersMinim(1000000);
        // The minimum is written in plain digits, with no grouping and no exponent.
        QCOMPARE(Divulgacio::consultaInsiders(n).value(QStringLiteral("min")), QStringLiteral("1000000"));
    }
};

QTEST_GUILESS_MAIN(TestDivulgacio)
#include "tst_divulgacio.moc"
