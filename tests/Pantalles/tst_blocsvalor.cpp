// The records of the self-loading sheet blocks: what a reply keeps, drops or
// refuses; the CSV text of a price history, byte for byte under any locale;
// and the three loaders against the stand-in.

#include "Comu/ServidorAmbAPI.h"

#include "Fonaments/Formatadors.h"
#include "Pantalles/BlocsValor.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cmath>

namespace {

// Gives false only when decoding throws an APIError of case badResponse. An APIError of another
// case still counts as decodable, and an exception of another type is not caught here, so it fails
// the calling test.
template <typename T> bool descodificable(const QByteArray &cos)
{
    try {
        // The decoded value is dropped, since only whether the call throws matters here.
        QuorvelAPI::descodificaCos<T>(cos);
        return true;
    } catch (const APIError &e) {
        return e.cas() != APIError::Cas::badResponse;
    }
}

// Wraps a JSON array of rows in the "h" envelope that the decoder requires. The text of files is
// spliced in as it is, so the caller must pass valid JSON, "[]" for no rows.
HistorialPreus historialDe(const QByteArray &files, bool nomesTancament = false)
{
    // The flag text is made a QByteArray so that + joins strings; two plain char pointers could
    // not be added.
    return descodificaJson<HistorialPreus>("{\"h\":{\"nomes_tancament\":" + QByteArray(nomesTancament ? "true" : "false")
        + ",\"files\":" + files + "}}");
}

// A date that a spreadsheet would run as a formula (kept out of the test
// class: moc misreads raw literals that hold quotes and parentheses).
const char *const filaFormula = "[{\"dia\":\"=HYPERLINK(\\\"x\\\")\",\"open\":1,\"high\":1,\"low\":1,\"close\":1}]";

} // namespace

// Most slots decode literal JSON and need no network, while the last ones call the loaders through
// m_s. Qt Test runs initTestCase before everything else wherever it is declared, so a server that
// doesn't start stops the decoding tests too. A slot ending in _data fills the table for the slot
// of the same name, which then runs once per row.
class TstBlocsValor : public QObject {
    Q_OBJECT

private slots:
    // Replies that are no technical reading at all.
    void tecnicRebutjat_data()
    {
        // The column names and types must match the QFETCH calls in tecnicRebutjat, because the
        // lookup is done by name at run time.
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("valid");
        // An object under "r" is the one thing a reply must have, and it may be empty: the rest
        // has defaults. A missing, null or list "r" refuses the whole reply.
        QTest::newRow("r buit") << QByteArray(R"({"r":{}})") << true;
        QTest::newRow("sense r") << QByteArray(R"({"marc":"1D","marcs":["1D"],"error":""})") << false;
        QTest::newRow("r nul") << QByteArray(R"({"r":null})") << false;
        QTest::newRow("r llista") << QByteArray(R"({"r":[]})") << false;
        QTest::newRow("marc nombre") << QByteArray(R"({"marc":1,"r":{}})") << false;
        QTest::newRow("marcs text") << QByteArray(R"({"marcs":"1D","r":{}})") << false;
        QTest::newRow("buit text") << QByteArray(R"({"r":{"buit":"no"}})") << false;
        // A null list passes like an absent one, but a value of another type, as in the next row,
        // refuses the reply.
        QTest::newRow("mitjanes nul") << QByteArray(R"({"r":{"mitjanes":null}})") << true;
        QTest::newRow("mitjanes objecte") << QByteArray(R"({"r":{"mitjanes":{}}})") << false;
        QTest::newRow("pivots text") << QByteArray(R"({"r":{"pivots":"x"}})") << false;
        // The tallies are lenient: a text here does not refuse the reply, unlike the text given
        // for pivots just above.
        QTest::newRow("recompte text") << QByteArray(R"({"r":{"recompte":"x"}})") << true;
        QTest::newRow("no JSON") << QByteArray("<html>") << false;
    }
    void tecnicRebutjat()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, valid);
        QCOMPARE(descodificable<ResumTecnic>(cos), valid);
    }

    // An empty "r" counts as no reading: buit starts as true and only an explicit false clears it,
    // as the last check shows.
    void tecnicPerDefecte()
    {
        const auto r = descodificaJson<ResumTecnic>(R"({"r":{}})");
        QCOMPARE(r.marc, QStringLiteral("1D"));
        QVERIFY(r.buit);
        QVERIFY(r.marcs.isEmpty() && r.mitjanes.isEmpty() && r.indicadors.isEmpty() && r.pivots.isEmpty()
            && r.patrons.isEmpty() && r.recompte.isEmpty());
        QVERIFY(!descodificaJson<ResumTecnic>(R"({"r":{"buit":false}})").buit);
    }

    // Bad rows drop alone; one bad tally empties the tallies but not the rows.
    void tecnicFilesDolentes()
    {
        // Of the averages, n=10 drops for lacking lectura_s and n=50 because its simple is a text.
        // The row n=20 stays: a null simple and a missing exp are just empty values, so two rows
        // remain, 5 and 20.
        const auto r = descodificaJson<ResumTecnic>(R"({"r":{"buit":false,
            "mitjanes":[{"n":5,"simple":1,"lectura_s":"alcista","exp":2,"lectura_e":"baixista"},
                        {"n":10,"simple":1,"exp":2,"lectura_e":"baixista"},
                        {"n":20,"simple":null,"lectura_s":"neutral","lectura_e":"neutral"},
                        {"n":50,"simple":"1","lectura_s":"neutral","lectura_e":"neutral"}],
            "pivots":[{"metode":"Clàssic","S1":10,"P":11,"R1":"x","X9":5},{"S1":1}],
            "patrons":[{"nom":"Doji","sentit":"neutral","fiabilitat":1,"fa":0},{"nom":"Doji","sentit":"neutral","fiabilitat":1}],
            "recompte":{"mitjanes":{"alcista":1,"baixista":2,"neutral":3,"to":"baixista"},
                        "total":{"alcista":1,"baixista":2,"neutral":3}}}})");
        QCOMPARE(r.mitjanes.size(), 2);
        QCOMPARE(r.mitjanes.at(0).n, 5);
        QCOMPARE(r.mitjanes.at(1).n, 20);
        QVERIFY(!r.mitjanes.at(1).simple && !r.mitjanes.at(1).exp);
        // The second pivot row has no metode and drops whole. In the first only the bad levels go:
        // R1 holds a text and X9 is not kept although it is a number.
        QCOMPARE(r.pivots.size(), 1);
        // The extra parentheses keep the preprocessor from splitting the braced map at its commas
        // into more macro arguments.
        QCOMPARE(r.pivots.at(0).nivells, (QMap<QString, double>{{"S1", 10.0}, {"P", 11.0}}));
        // The second pattern differs from the first only in lacking fa, and that is enough to drop
        // it.
        QCOMPARE(r.patrons.size(), 1);
        // The total has no "to" key, so the well-formed tally for mitjanes goes with it.
        QVERIFY(r.recompte.isEmpty());
    }

    void historialRebutjat_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("valid");
        QTest::newRow("h buit") << QByteArray(R"({"h":{}})") << true;
        QTest::newRow("sense h") << QByteArray(R"({"marc":"1D"})") << false;
        QTest::newRow("h llista") << QByteArray(R"({"h":[]})") << false;
        QTest::newRow("error nombre") << QByteArray(R"({"error":3,"h":{}})") << false;
        QTest::newRow("nomes_tancament text") << QByteArray(R"({"h":{"nomes_tancament":"si"}})") << false;
        QTest::newRow("files objecte") << QByteArray(R"({"h":{"files":{}}})") << false;
        // A malformed summary does not refuse the history, whereas a wrong type for files or
        // nomes_tancament does.
        QTest::newRow("resum dolent") << QByteArray(R"({"h":{"resum":{"maxim":"x"}}})") << true;
    }
    void historialRebutjat()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, valid);
        QCOMPARE(descodificable<HistorialPreus>(cos), valid);
    }

    void historialFiles()
    {
        // With nothing given, the timeframe is "1D", the rows are empty and the summary is unset
        // rather than filled with zeros.
        const auto buit = descodificaJson<HistorialPreus>(R"({"h":{}})");
        QCOMPARE(buit.marc, QStringLiteral("1D"));
        QVERIFY(buit.files.isEmpty() && !buit.nomesTancament && !buit.resum);

        // The row of the 3rd drops for having no close, and that of the 4th because canvi is a
        // text. A null volume or an absent canvi is accepted, so the rows of the 2nd and the 5th
        // remain, in the order received.
        const auto h = descodificaJson<HistorialPreus>(R"({"marc":"1W","h":{"files":[
            {"dia":"2024-01-02","open":1,"high":2,"low":0.5,"close":1.5,"volume":null},
            {"dia":"2024-01-03","open":1,"high":2,"low":0.5},
            {"dia":"2024-01-04","open":1,"high":2,"low":0.5,"close":1.5,"canvi":"1%"},
            {"dia":"2024-01-05","open":1,"high":2,"low":0.5,"close":1.5,"canvi":-2}],
            "resum":{"maxim":2,"minim":0.5,"diferencia":1.5,"mitjana":1,"fins":"2024-01-05"}}})");
        QCOMPARE(h.files.size(), 2);
        QCOMPARE(h.files.at(0).dia, QStringLiteral("2024-01-02"));
        QCOMPARE(h.files.at(1).canvi, std::optional<double>(-2));
        QVERIFY(!h.resum); // without des_de
        const auto ambResum = descodificaJson<HistorialPreus>(R"({"h":{"resum":
            {"maxim":2,"minim":0.5,"diferencia":1.5,"mitjana":1,"des_de":"2024-01-02","fins":"2024-01-05"}}})");
        // The change is optional in a summary: leaving it out keeps the summary, while leaving out
        // des_de loses it.
        QVERIFY(ambResum.resum && !ambResum.resum->canvi);
    }

    void csv_data()
    {
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<bool>("nomesTancament");
        QTest::addColumn<QByteArray>("esperat");
        // The header is written even with no rows, and every line, the last included, ends in a
        // line feed.
        const QByteArray cap = "date,open,high,low,close,volume\n";
        QTest::newRow("cap fila") << QByteArray("[]") << false << cap;
        // Rows come in oldest first and go out in reverse. The CSV flips the order of files and
        // does not sort by date, so the expected text depends on the input order.
        QTest::newRow("ordre invers")
            << QByteArray(R"([{"dia":"2024-01-02","open":1,"high":1,"low":1,"close":1},
                             {"dia":"2024-01-03","open":2,"high":2,"low":2,"close":2},
                             {"dia":"2024-01-04","open":3,"high":3,"low":3,"close":3}])")
            << false
            << cap + "2024-01-04,3,3,3,3,0\n2024-01-03,2,2,2,2,0\n2024-01-02,1,1,1,1,0\n";
        // Prices lose their trailing zeros, and the volume is cut rather than rounded: 1234.9
        // gives 1234, not 1235.
        QTest::newRow("decimals i volum truncat")
            << QByteArray(R"([{"dia":"2024-01-02","open":10,"high":10.5,"low":9.75,"close":10.125,"volume":1234.9}])")
            << false << cap + "2024-01-02,10,10.5,9.75,10.125,1234\n";
        QTest::newRow("volum nul")
            << QByteArray(R"([{"dia":"2024-01-02","open":1,"high":1,"low":1,"close":1,"volume":null}])") << false
            << cap + "2024-01-02,1,1,1,1,0\n";
        // At six decimals 4e-7 rounds to 0, and its negative keeps the sign as "-0". 1e-6 is the
        // smallest step that still shows. The volume is cut toward zero, so -7.9 gives -7.
        QTest::newRow("preus minúsculs")
            << QByteArray(R"([{"dia":"2024-01-02","open":4e-7,"high":-4e-7,"low":1e-6,"close":101.25,"volume":-7.9}])")
            << false << cap + "2024-01-02,0,-0,0.000001,101.25,-7\n";
        // The close-only flag changes nothing in the CSV: all six columns are still written.
        QTest::newRow("només tancament")
            << QByteArray(R"([{"dia":"2024-01-02","open":5,"high":5,"low":5,"close":5,"volume":3}])") << true
            << cap + "2024-01-02,5,5,5,5,3\n";
        // 1e19 doesn't fit a signed 64-bit integer, and 9223372036854775807 becomes
        // 9223372036854775808 once held as a double, one past the limit. Both must come out in
        // full digits, so a plain cast to qint64 would not do.
        QTest::newRow("volum fora de 64 bits")
            << QByteArray(R"([{"dia":"2024-01-02","open":1,"high":1,"low":1,"close":1,"volume":1e19},
                             {"dia":"2024-01-03","open":1,"high":1,"low":1,"close":1,"volume":9223372036854775807}])")
            << false << cap + "2024-01-03,1,1,1,1,9223372036854775808\n2024-01-02,1,1,1,1,10000000000000000000\n";
        // Large prices are written out digit by digit, never as "1e+21".
        QTest::newRow("gran preu") << QByteArray(R"([{"dia":"2024-01-02","open":1e21,"high":1,"low":1,"close":1}])")
                                   << false << cap + "2024-01-02,1000000000000000000000,1,1,1,0\n";
        // A date that a spreadsheet would run as a formula, or that breaks
        // the columns, goes out quoted.
        QTest::newRow("fórmula")
            << QByteArray(filaFormula) << false
            << cap + "\"'=HYPERLINK(\"\"x\"\")\",1,1,1,1,0\n";
        // A leading +, - or @ is treated like the equals sign above: an apostrophe goes in front
        // and the field is quoted. The expected lines are in reverse order of the input.
        QTest::newRow("signes") << QByteArray(R"([{"dia":"+1","open":1,"high":1,"low":1,"close":1},
                                                  {"dia":"-1","open":1,"high":1,"low":1,"close":1},
                                                  {"dia":"@a","open":1,"high":1,"low":1,"close":1}])")
                                << false << cap + "\"'@a\",1,1,1,1,0\n\"'-1\",1,1,1,1,0\n\"'+1\",1,1,1,1,0\n";
        // The \n inside the raw literal is a JSON escape, which decodes to a real line feed.
        // Quoting alone is enough here, so no apostrophe is added.
        QTest::newRow("coma i salt") << QByteArray(R"([{"dia":"2024,01\n02","open":1,"high":1,"low":1,"close":1}])")
                                     << false << cap + "\"2024,01\n02\",1,1,1,1,0\n";
        // A date that isn't in the padded form, such as 2024-01-02, is quoted even when it holds
        // no character that would break the columns.
        QTest::newRow("data curta") << QByteArray(R"([{"dia":"2024-1-2","open":1,"high":1,"low":1,"close":1}])")
                                    << false << cap + "\"2024-1-2\",1,1,1,1,0\n";
        QTest::newRow("no ASCII") << QByteArray(R"([{"dia":"dl. 2 gen","open":1,"high":1,"low":1,"close":1}])")
                                  << false << cap + "\"dl. 2 gen\",1,1,1,1,0\n";
    }
    void csv()
    {
        QFETCH(QByteArray, files);
        QFETCH(bool, nomesTancament);
        QFETCH(QByteArray, esperat);
        const HistorialPreus h = historialDe(files, nomesTancament);
        // The byte and the text versions are both checked, so that a change to one cannot drift
        // from the other.
        QCOMPARE(h.csvUtf8(), esperat);
        QCOMPARE(h.csv(), QString::fromUtf8(esperat));
    }

    // The prices are retallaZeros(x, 6), written without a QString per field.
    void csvComRetallaZeros()
    {
        HistorialPreus h;
        // The values sit on the edges of six decimals: signed zero, amounts at or below half of
        // the last place, sums with binary noise such as 0.1 + 0.2, a carry through all the nines
        // in 99.9999995, and a number of some 300 digits.
        for (double x : {0.0, -0.0, 1.0, 0.5, 123456.789012345, 1e-7, 5e-7, -5e-7, 0.1 + 0.2, 1e15 + 0.3, 99.9999995,
                 -3.14159265, 2.5e-6, 1e300}) {
            // Each pass replaces the whole list with one row. The two empty braces leave the last
            // fields unset, and the volume then prints as 0.
            h.files = {FilaHistorial{QStringLiteral("2024-01-02"), x, x, x, x, {}, {}}};
            const QString p = retallaZeros(x, 6);
            // A single arg() call fills all four places, because it replaces every occurrence of
            // %1.
            QCOMPARE(h.csv(), QStringLiteral("date,open,high,low,close,volume\n2024-01-02,%1,%1,%1,%1,0\n").arg(p));
        }
    }

    // The same bytes whatever the interface locale or the C library's
    // numeric locale (which QCoreApplication sets from the environment).
    void csvSenseLocale_data()
    {
        // An empty numericC means that the C library's locale is left alone and only the Qt one
        // changes.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("numericC");
        QTest::newRow("ca") << "ca" << QByteArray();
        QTest::newRow("de") << "de_DE" << QByteArray();
        QTest::newRow("fr") << "fr_FR" << QByteArray();
        QTest::newRow("ar-EG") << "ar_EG" << QByteArray();
        // These rows vary the C locale and hold the Qt one at de_DE. Each is named after its
        // locale, so a skip shows which one was missing.
        for (const char *c : {"de_DE.UTF-8", "fr_FR.UTF-8", "ca_ES.UTF-8", "ar_EG.UTF-8"})
            QTest::newRow(c) << "de_DE" << QByteArray(c);
    }
    void csvSenseLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, numericC);
        const HistorialPreus h = historialDe(R"([{"dia":"2024-01-03","open":1234.5,"high":1250.125,"low":1200,
            "close":1249.75,"volume":12345678.9},{"dia":"2024-01-02","open":0.000125,"high":1,"low":0.5,"close":0.75}])");
        const QByteArray esperat = "date,open,high,low,close,volume\n2024-01-02,0.000125,1,0.5,0.75,0\n"
                                   "2024-01-03,1234.5,1250.125,1200,1249.75,12345678\n";
        // A default-built QLocale is a copy of the current default, kept here to be put back
        // later.
        const QLocale abans;
        // Copied into a QByteArray because the pointer that setlocale returns may be invalidated
        // by the next call to it.
        const QByteArray numericAbans = std::setlocale(LC_NUMERIC, nullptr);
        // A failed setlocale returns null and changes nothing, so the skip can leave at once: the
        // Qt default has not been touched yet either.
        if (!numericC.isEmpty() && !std::setlocale(LC_NUMERIC, numericC.constData()))
            QSKIP("this C locale is not installed here");
        QLocale::setDefault(QLocale(locale));
        const QByteArray bytes = h.csvUtf8();
        // Both locales are restored before the comparison. A failing QCOMPARE returns from the
        // function, and the changed locales would then leak into the tests that follow.
        QLocale::setDefault(abans);
        std::setlocale(LC_NUMERIC, numericAbans.constData());
        QCOMPARE(bytes, esperat);
    }

    void financersRebutjat_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("valid");
        QTest::newRow("f buit") << QByteArray(R"({"f":{}})") << true;
        QTest::newRow("objecte buit") << QByteArray("{}") << false;
        QTest::newRow("f llista") << QByteArray(R"({"f":[]})") << false;
        QTest::newRow("anys nombre") << QByteArray(R"({"f":{"anys":2024}})") << false;
        // The financial lines are stricter than the rows of the other two records: one entry of
        // the wrong type, even deep in a list, refuses the whole reply.
        QTest::newRow("fila no llista") << QByteArray(R"({"f":{"files":{"ingressos":3}}})") << false;
        QTest::newRow("entrada text") << QByteArray(R"({"f":{"ratios":{"roe":[1,"x"]}}})") << false;
        QTest::newRow("ttm llista") << QByteArray(R"({"f":{"ttm":[]}})") << false;
        QTest::newRow("ttm_ratios text") << QByteArray(R"({"f":{"ttm_ratios":{"roe":"x"}}})") << false;
        QTest::newRow("ind text") << QByteArray(R"({"f":{},"ind":"x"})") << false;
        // A null industry block counts as absent, while a text in its place refuses the reply.
        QTest::newRow("ind nul") << QByteArray(R"({"f":{},"ind":null})") << true;
        // This only shows that the reply is accepted; financersCamps checks that the incomplete
        // quarters are then left out.
        QTest::newRow("trimestres sense ratios")
            << QByteArray(R"({"f":{"trimestres":{"anys":["2024-03-31"],"files":{}}}})") << true;
    }
    void financersRebutjat()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, valid);
        QCOMPARE(descodificable<Financers>(cos), valid);
    }

    void financersCamps()
    {
        const auto buit = descodificaJson<Financers>(R"({"f":{}})");
        QVERIFY(buit.buit());
        QCOMPARE(buit, Financers{});

        // The twelve-month block keeps numbers alone: the text, the null and the boolean drop
        // without refusing the reply, and fins goes to its own field.
        const auto f = descodificaJson<Financers>(R"({"f":{"anys":["2023","2024"],
            "files":{"ingressos":[1,null,3]},
            "trimestres":{"anys":["2024-03-31"],"files":{}},
            "ttm":{"fins":"2024-06-30","ingressos":5,"x":"t","y":null,"z":true},
            "ttm_ratios":{"roe":null,"roa":2.5}},
            "ind":{"nom":"Programari","nivell":"indústria","any":2023,"n":41.7,"roe":12,"nota":"x"}})");
        QVERIFY(!f.buit());
        // A null year stays in the list as an empty value, so that each position still lines up
        // with its year.
        QCOMPARE(f.files.value("ingressos"), (QList<std::optional<double>>{1.0, std::nullopt, 3.0}));
        // Quarters need anys, files and ratios together; ratios is missing here, so the whole
        // block is unset.
        QVERIFY(!f.trimestres);
        QCOMPARE(f.ttm, (QMap<QString, double>{{"ingressos", 5.0}}));
        QCOMPARE(f.ttmFins, std::optional<QString>("2024-06-30"));
        QCOMPARE(f.ttmRatios, (QMap<QString, double>{{"roa", 2.5}}));
        QCOMPARE(f.industriaNom, QStringLiteral("Programari"));
        QCOMPARE(f.industriaNivell, QStringLiteral("indústria"));
        QCOMPARE(f.industriaAny, std::optional<qint64>(2023));
        // The count is cut to a whole number, from 41.7 to 41. Neither any nor n shows up again in
        // the industria map, though both are numbers.
        QCOMPARE(f.industriaN, std::optional<qint64>(41));
        QCOMPARE(f.industria, (QMap<QString, double>{{"roe", 12.0}}));

        const auto n = descodificaJson<Financers>(R"({"f":{"ttm":{"fins":2024}},
            "ind":{"any":"2023","n":1e30,"nom":7.5}})");
        QCOMPARE(n.ttmFins, std::optional<QString>("2024"));
        // A numeric fins is kept twice, as the text "2024" and as a figure in the map. The numeric
        // nom below behaves the same way.
        QCOMPARE(n.ttm, (QMap<QString, double>{{"fins", 2024.0}}));
        QVERIFY(!n.industriaAny && !n.industriaN); // a text, and a number past 64 bits
        QCOMPARE(n.industriaNom, QStringLiteral("7.5"));
        QCOMPARE(n.industria, (QMap<QString, double>{{"nom", 7.5}}));

        const auto q = descodificaJson<Financers>(
            R"({"f":{"trimestres":{"anys":["2024-03-31"],"files":{"ingressos":[1]},"ratios":{}}}})");
        // Having quarters does not make the record non-empty: buit() is still true when the yearly
        // part has nothing.
        QVERIFY(q.buit() && q.trimestres && q.trimestres->anys.size() == 1);
    }

    // ---- against the stand-in ----

    void initTestCase() { QVERIFY(m_s.inicia()); }
    // Runs after each test and each data row, so a reply forced by errorsDelServidor cannot reach
    // the next request.
    void cleanup() { m_s.servidor.treuFalles(); }

    void consultaOrdenada()
    {
        // Emptying the log first makes sure that the last entry found below comes from this
        // request.
        m_s.servidor.buidaRegistre();
        const auto r = espera(m_s.api->carregaTecnic(QStringLiteral("ABC"), QStringLiteral("1W")));
        QVERIFY(r.ok());
        // The parameters are expected in alphabetical order, marc before t, although the ticker is
        // the first argument of the call.
        QCOMPARE(m_s.servidor.darrera(QStringLiteral("api/tecnic")).consulta, QStringLiteral("marc=1W&t=ABC"));
        // A ticker without data is still a successful reply: the loader reports ok, and the record
        // itself carries buit and a message.
        QVERIFY(r.valor->buit);
        QVERIFY(!r.valor->error.isEmpty());
    }

    void tecnicDelServidor()
    {
        const auto r = espera(m_s.api->carregaTecnic(QStringLiteral("AAPL"), QStringLiteral("1D")));
        QVERIFY(r.ok());
        // The reference points into r, which must stay alive while t is used.
        const ResumTecnic &t = *r.valor;
        QVERIFY(!t.buit);
        QCOMPARE(t.marcs, (QStringList{"1h", "4h", "1D", "1W", "1M"}));
        QCOMPARE(t.mitjanes.size(), 6);
        QCOMPARE(t.pivots.size(), 4);
        QVERIFY(!t.indicadors.isEmpty());
        QCOMPARE(t.recompte.keys(), (QStringList{"indicadors", "mitjanes", "total"}));
        const RecompteTecnic &total = t.recompte.value("total");
        // Each of the six averages casts two votes, one simple and one exponential, and each
        // indicator casts one. With 8 indicators, for example, the total would be 12 + 8 = 20.
        QCOMPARE(total.alcista + total.baixista + total.neutral, 2 * 6 + t.indicadors.size());
    }

    // The history is the chart's own daily bars, newest first, with a summary
    // that agrees with its rows.
    void historialDelServidor()
    {
        const auto r = espera(m_s.api->carregaHistorial(QStringLiteral("AAPL"), QStringLiteral("1D")));
        QVERIFY(r.ok());
        const HistorialPreus &h = *r.valor;
        QCOMPARE(h.files.size(), 2520);
        // ISO dates sort as plain text, so comparing the strings compares the days.
        QVERIFY(h.files.first().dia > h.files.last().dia);
        QVERIFY(h.resum);
        QCOMPARE(h.resum->desDe, h.files.last().dia);
        QCOMPARE(h.resum->fins, h.files.first().dia);

        const auto v = espera(m_s.api->candles(QStringLiteral("NASDAQ:AAPL"), QStringLiteral("1D")));
        QVERIFY(v.ok());
        const QList<Candle> &veles = v.valor->veles;
        // Guards the loop below, which reads the last 100 candles by index.
        QVERIFY(veles.size() > 100);
        for (qsizetype k = 0; k < 100; ++k) {
            // Candles run oldest first and the history newest first, so k counts back from the end
            // of one and forward from the start of the other: k = 0 is the newest bar in both.
            const Candle &c = veles.at(veles.size() - 1 - k);
            const FilaHistorial &f = h.files.at(k);
            // The day is taken in UTC, so the result does not depend on the time zone of the
            // machine.
            QCOMPARE(f.dia, QDateTime::fromSecsSinceEpoch(c.time, QTimeZone::utc()).date().toString(Qt::ISODate));
            // While the market is open the newest bar moves between the two
            // requests: only the closed bars must agree to the cent.
            if (k == 0)
                continue;
            QCOMPARE(f.close, c.close);
            QCOMPARE(f.high, c.high);
        }
        const QByteArray csv = h.csvUtf8();
        // No byte order mark is written, and the last row is closed by its line feed too.
        QVERIFY(csv.endsWith('\n') && !csv.startsWith("\xEF\xBB\xBF"));
        // 2520 rows plus the header make 2521 line feeds.
        QCOMPARE(csv.count('\n'), 2521);
    }

    // The last four quarters add up to the twelve months of each flow line.
    void financersDelServidor()
    {
        const auto r = espera(m_s.api->carregaFinancers(QStringLiteral("AAPL")));
        QVERIFY(r.ok());
        const Financers &f = *r.valor;
        QVERIFY(!f.buit());
        QCOMPARE(f.anys.size(), 10);
        QVERIFY(f.trimestres && f.trimestres->anys.size() == 8);
        // The twelve months end on the date of the last quarter, which also shows that the
        // quarters are listed oldest first.
        QCOMPARE(f.ttmFins, std::optional<QString>(f.trimestres->anys.last()));
        for (const char *clau : {"ingressos", "benefici", "caixa_explotacio", "inversio"}) {
            const auto &q = f.trimestres->files.value(clau);
            QCOMPARE(q.size(), 8);
            double suma = 0;
            // Positions 4 to 7 are the newest four of the eight quarters. A missing quarter adds
            // NAN, which spoils the sum and fails the comparison instead of passing as zero.
            for (qsizetype k = 4; k < 8; ++k)
                suma += q.at(k).value_or(NAN);
            // QCOMPARE allows doubles a tiny relative difference, so rounding in the sum does no
            // harm.
            QCOMPARE(suma, f.ttm.value(clau));
        }
        QVERIFY(f.industriaAny && f.industriaN && !f.industria.isEmpty());
        // A ticker with no statements to show gives a successful reply with an empty record, not
        // an error.
        const auto etf = espera(m_s.api->carregaFinancers(QStringLiteral("SPY")));
        QVERIFY(etf.ok() && etf.valor->buit());
    }

    void errorsDelServidor_data()
    {
        QTest::addColumn<QString>("cami");
        QTest::addColumn<int>("estat");
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<int>("cas");
        // Every loader goes through the same three failures, which gives nine rows.
        for (const char *cami : {"api/tecnic", "api/historial", "api/financers"}) {
            const QByteArray c(cami);
            QTest::newRow(c + " 401") << QString(cami) << 401 << QByteArray(R"({"error":"x"})")
                                      << int(APIError::Cas::notAuthenticated);
            QTest::newRow(c + " 500") << QString(cami) << 500 << QByteArray(R"({"error":"avaria"})")
                                      << int(APIError::Cas::server);
            // The status is a success here, so the error has to come from the decoder, which finds
            // none of the required "r", "h" or "f" keys.
            QTest::newRow(c + " {}") << QString(cami) << 200 << QByteArray("{}") << int(APIError::Cas::badResponse);
        }
    }
    void errorsDelServidor()
    {
        QFETCH(QString, cami);
        QFETCH(int, estat);
        QFETCH(QByteArray, cos);
        QFETCH(int, cas);
        // Must come before the request, as it sets the reply that the chosen path will give.
        m_s.servidor.forcaEstat(cami, estat, cos);
        std::exception_ptr e;
        const QString t = QStringLiteral("AAPL");
        // The path picks the loader to call, and the last branch takes whatever is left, so a new
        // path in the table needs its own branch here.
        if (cami.endsWith(QLatin1String("tecnic")))
            e = espera(m_s.api->carregaTecnic(t, QStringLiteral("1D"))).error;
        else if (cami.endsWith(QLatin1String("historial")))
            e = espera(m_s.api->carregaHistorial(t, QStringLiteral("1D"))).error;
        else
            e = espera(m_s.api->carregaFinancers(t)).error;
        // Catches a loader that succeeded by mistake, and has to come first because rethrowing a
        // null exception_ptr is undefined.
        QVERIFY(e);
        // An exception_ptr cannot be looked into directly, so it is thrown again to reach its type
        // and case.
        try {
            std::rethrow_exception(e);
        } catch (const APIError &a) {
            // The case travels through the table as an int, so it is cast on this side too.
            QCOMPARE(int(a.cas()), cas);
            if (a.cas() == APIError::Cas::server)
                QCOMPARE(a.text(), QStringLiteral("avaria"));
        } catch (...) {
            QFAIL("not an APIError");
        }
    }

private:
    // One server and one client shared by all the tests, so any state a test leaves in it is seen
    // by the next.
    ServidorAmbAPI m_s;
};

// Runs under a QCoreApplication, which gives the loaders an event loop without needing a display.
// The moc file is included below because the Q_OBJECT class lives in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstBlocsValor)
#include "tst_blocsvalor.moc"
