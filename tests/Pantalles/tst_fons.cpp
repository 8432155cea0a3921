// The fund explorer's record and its pure rules: lenient decoding (rows
// dropped, whole-record failures, defaults, the accented key), the replies
// of the actions, the section order, the catalogue filter, the followed
// set, the ISIN hint and the metric texts and colours in two languages.

#include "Comu/IdiomaProva.h"

#include "Pantalles/Fons.h"
#include "Pantalles/FonsFitxa.h"

#include <QTest>

// Decodes small JSON texts into records and runs the pure functions of Fons on them, with no
// window or server. Records come from llegeix and hand-made rows from fila, and both go through
// the same decoder. A slot ending in _data fills a table, and the slot with the matching name runs
// once for each row of it. The slots share one piece of state, the language held by m_idioma: it
// starts as Catalan, and a slot that changes it must put it back before its first comparison. The
// metatype declarations let optionals and filters travel as table columns.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QStringList>)
Q_DECLARE_METATYPE(Fons::Filtres)

namespace {

// Turns each apostrophe into a double quote, so {'vista':3} becomes {"vista":3} and the C++
// literals need no escapes. A JSON value that itself holds an apostrophe can't go through here,
// because the quote would end the string early.
QByteArray B(const char *s)
{
    QByteArray b(s);
    b.replace('\'', '"');
    return b;
}

// Accepts both quoting styles: the raw literals further down already use double quotes and hold no
// apostrophes, so B leaves them as they are.
PantallaFons llegeix(const char *json)
{
    return descodificaJson<PantallaFons>(B(json));
}

// Only ErrorDescodificacio counts as a failed record. An exception of another type isn't caught
// here, so it can't pass for an expected decoding failure.
bool falla(const char *json)
{
    try {
        llegeix(json);
        return false;
    } catch (const ErrorDescodificacio &) {
        return true;
    }
}

// Builds the row through the decoder instead of setting fields, so it gets the defaults of a
// decoded row. The key "actiu" is written only when a value is given, which keeps "unknown" apart
// from false; the filter tests depend on that difference.
FilaFons fila(const QString &ticker, const QString &label, std::optional<bool> actiu = std::nullopt)
{
    QJsonObject o{{QStringLiteral("ticker"), ticker}, {QStringLiteral("label"), label}};
    if (actiu)
        o.insert(QStringLiteral("actiu"), *actiu);
    return descodifica<FilaFons>(o);
}

} // namespace

class TestFons : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    // Runs once before the other slots. Later checks on Catalan text, such as the one in insignia,
    // rely on it.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // Counts of one are in the singular, in either language: the explorer's
    // summary under the filters and the sheet's cost peer group.
    void comptesDUn_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<int>("fons");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QString>("resum");
        QTest::addColumn<QString>("classes");
        // The two counts choose their number separately, so 5 and 1 give "5 fons · 1 categoria".
        // The Catalan "fons" is the same in both numbers, so only the English rows show the fund
        // noun changing. The column "fons" also serves as the class count for the second text.
        QTest::newRow("un en català") << "ca" << 1 << 1 << "1 fons · 1 categoria" << "1 classe de «Renda fixa»";
        QTest::newRow("una categoria en català")
            << "ca" << 5 << 1 << "5 fons · 1 categoria" << "5 classes de «Renda fixa»";
        QTest::newRow("molts en català") << "ca" << 12 << 3 << "12 fons · 3 categories" << "12 classes de «Renda fixa»";
        QTest::newRow("one in English") << "en" << 1 << 1 << "1 fund · 1 category" << "1 class of “Renda fixa”";
        QTest::newRow("one category in English")
            << "en" << 5 << 1 << "5 funds · 1 category" << "5 classes of “Renda fixa”";
        QTest::newRow("many in English") << "en" << 12 << 3 << "12 funds · 3 categories" << "12 classes of “Renda fixa”";
    }
    void comptesDUn()
    {
        QFETCH(QString, idioma);
        QFETCH(int, fons);
        QFETCH(int, categories);
        m_idioma.posa(idioma);
        // Both texts must be built while the row's language is set, since neither call takes a
        // language as an argument.
        const QString resum = Fons::textResum(fons, categories);
        const QString classes = FonsFitxa::textClasses(fons, QStringLiteral("Renda fixa"));
        // Catalan comes back before the comparisons because a failing QTEST returns from the slot
        // at once. Restoring it afterwards would leave the following tests in English after one
        // failure.
        m_idioma.posa(QStringLiteral("ca"));
        QTEST(resum, "resum");
        QTEST(classes, "classes");
    }

    void buit()
    {
        // An empty object is a valid record: no key is required at the top level, and both view
        // names fall back to "meus".
        const PantallaFons d = llegeix("{}");
        QCOMPARE(d.vista, QStringLiteral("meus"));
        QCOMPARE(d.fixada, QStringLiteral("meus"));
        QVERIFY(d.byCategory.isEmpty() && d.meus.isEmpty() && d.resultats.isEmpty() && d.missing.isEmpty());
        QVERIFY(d.q.isEmpty() && d.nomPerfil.isEmpty());
        QCOMPARE(d.moneda, Moneda::eur);
        QVERIFY(!d.cataleg && !d.marge && !d.teus && !d.encaix && !d.textos && !d.perfil && !d.error
            && !d.ordreCategories);
        // A null view counts as a missing one and takes the default, whereas a number in the same
        // key fails the record, as the first row of fallades shows.
        QCOMPARE(llegeix("{'vista':null}").vista, QStringLiteral("meus"));
    }

    // Values that fail the whole record.
    void fallades_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("falla");
        // In these rows true means that decoding throws. A container of the wrong kind, or a null
        // inside a list of tickers, loses the whole record and not just that part.
        QTest::newRow("vista nombre") << B("{'vista':3}") << true;
        QTest::newRow("categoria nul·la") << B("{'by_category':{'A':null}}") << true;
        QTest::newRow("by_category llista") << B("{'by_category':[]}") << true;
        QTest::newRow("resultats objecte") << B("{'resultats':{}}") << true;
        // The texts come as a block of four keys. With "peu" missing the record fails, while a
        // null block simply reads as absent.
        QTest::newRow("textos de tres claus") << B("{'textos':{'dalt_titol':'a','dalt':'b','targeta':'c'}}") << true;
        QTest::newRow("textos nuls") << B("{'textos':null}") << false;
        QTest::newRow("moneda sense símbol") << B("{'moneda':{'codi':'USD'}}") << true;
        QTest::newRow("meus amb nul") << B("{'meus':['A',null]}") << true;
        QTest::newRow("cataleg amb categoria text") << B("{'cataleg':{'categories':{'A':'x'}}}") << true;
        // The profile must be a whole number: 2.5 fails, and the 4 used in encaixITextos decodes.
        QTest::newRow("perfil decimal") << B("{'perfil':2.5}") << true;
        // The counterpart of the object row above: "resultats" has to be a list, but a bad row
        // inside that list is dropped and the record survives.
        QTest::newRow("fila dolenta dins resultats") << B("{'resultats':[{'ticker':1}]}") << false;
    }
    void fallades()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, falla);
        // The leading :: is needed because QFETCH declares a local bool named falla, which hides
        // the function.
        QCOMPARE(::falla(json.constData()), falla);
    }

    // Rows: dropped when they fail, kept with defaults otherwise.
    void files()
    {
        const PantallaFons d = llegeix(R"({"by_category":{"A":[{"ticker":"X1","punts":[1,null,3]},{"label":"sense"}],"B":[]},
            "resultats":[{"label":"no"},{"ticker":"R1"},{"ticker":"R2","m":{"vol":"alta"}},{"ticker":"R3","m":null},
                {"ticker":"R4","punts":[1,"2"]}]})");
        // A category with no rows keeps its key, so "B" is still there with an empty list.
        QCOMPARE(d.byCategory.keys(), (QStringList{"A", "B"}));
        QCOMPARE(d.byCategory.value("A").size(), 1);
        // A null point is skipped without leaving a gap, so [1,null,3] becomes two values. A text
        // point is stricter and drops its whole row, as happens to R4 below.
        QCOMPARE(d.byCategory.value("A").first().punts, (QList<double>{1, 3}));
        QVERIFY(d.byCategory.value("B").isEmpty());
        // Five rows go in and two come out. The first has no ticker, R2 has text where a number
        // belongs and R4 has a text point, which leaves R1 and R3.
        QCOMPARE(d.resultats.size(), 2);
        // A row without a label shows its ticker instead.
        QCOMPARE(d.resultats.at(0).label, QStringLiteral("R1"));
        // Null metrics give a default Metriques, while a mistyped metric, as in R2, costs the row.
        QCOMPARE(d.resultats.at(1).m, Metriques());
    }

    void altresIExces()
    {
        const PantallaFons d = llegeix(R"({"resultats":[
            {"ticker":"E","altres":[{"ticker":"E.L","lloc":"Londres"},{"ticker":"E.DE"}],"encaix":{"excés":2.5,"cap":false}},
            {"ticker":"F","altres":[{"ticker":"F.L","lloc":"Londres"}],"encaix":{"exces":9}}]})");
        QCOMPARE(d.resultats.size(), 2);
        // One bad listing empties the list: E.DE has no "lloc", so E.L goes too, although it is
        // complete. The row itself stays.
        QVERIFY(d.resultats.at(0).altres.isEmpty());
        // The row's own ticker comes first, followed by its other listings.
        QCOMPARE(d.resultats.at(0).totsElsTiquers(), QStringList{"E"});
        QCOMPARE(d.resultats.at(0).encaix->exces, std::optional<double>(2.5));
        QCOMPARE(d.resultats.at(0).encaix->cap, std::optional<bool>(false));
        QCOMPARE(d.resultats.at(1).totsElsTiquers(), (QStringList{"F", "F.L"}));
        // Only the accented key is read. The plain spelling leaves the value unset and doesn't
        // fail the row.
        QVERIFY(!d.resultats.at(1).encaix->exces);
    }

    void encaixITextos()
    {
        const PantallaFons d = llegeix(R"({"encaix":{"files":[{"ticker":"A","risc":3},{"risc":2}],"ia_pendent":true,
            "criteris":["Risc ≤ 4"]},"textos":{"dalt_titol":"t","dalt":"d","targeta":"c","peu":"p"},"perfil":4})");
        // The row without a ticker is dropped here as well, and the one that stays takes its label
        // from its ticker.
        QCOMPARE(d.encaix->files.size(), 1);
        QCOMPARE(d.encaix->files.first().label, QStringLiteral("A"));
        QVERIFY(d.encaix->iaPendent);
        // A count that isn't sent reads as zero.
        QCOMPARE(d.encaix->passen, 0);
        QCOMPARE(d.textos->peu, QStringLiteral("p"));
    }

    void respostes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("meus"); // a follow reply, else a pin reply
        QTest::addColumn<bool>("bona");
        // Replies are stricter than the record: "ok" has to be present and be a boolean, and the
        // list or view name that belongs to the action has no default.
        QTest::newRow("meus") << B("{'ok':true,'meus':['A']}") << true << true;
        QTest::newRow("meus sense ok") << B("{'meus':['A']}") << true << false;
        QTest::newRow("meus objectes") << B("{'ok':true,'meus':[{'ticker':'A'}]}") << true << false;
        QTest::newRow("fixada") << B("{'ok':true,'fixada':'tu'}") << false << true;
        QTest::newRow("fixada sense fixada") << B("{'ok':true,'vista':'tu'}") << false << false;
        QTest::newRow("fixada ok text") << B("{'ok':'sí','fixada':'tu'}") << false << false;
    }
    void respostes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, meus);
        QFETCH(bool, bona);
        // Starts as true and is cleared only in the catch. The comparisons inside the try are
        // reached only when decoding succeeded, so they check the content of good replies.
        bool llegida = true;
        try {
            if (meus)
                QCOMPARE(descodificaJson<RespostaMeus>(json).meus, QStringList{"A"});
            else
                QCOMPARE(descodificaJson<RespostaFixada>(json).fixada, QStringLiteral("tu"));
        } catch (const ErrorDescodificacio &) {
            llegida = false;
        }
        QCOMPARE(llegida, bona);
    }

    void ordenades_data()
    {
        QTest::addColumn<QStringList>("claus");
        QTest::addColumn<std::optional<QStringList>>("ordre");
        QTest::addColumn<QStringList>("esperat");
        // Keys chosen to show that the sort goes by character code and not by dictionary: capitals
        // come before small letters, and "À" comes after "z".
        const QStringList claus{"zeta", "Beta", "Àsia", "alfa", "Zulu"};
        QTest::newRow("sense ordre") << claus << std::optional<QStringList>()
                                     << QStringList{"Beta", "Zulu", "alfa", "zeta", "Àsia"};
        // Names in the given order come first, in that sequence. "Cap" has no section and is
        // skipped, and the sections the order doesn't name follow, sorted by code.
        QTest::newRow("amb ordre") << claus << std::optional<QStringList>(QStringList{"zeta", "Cap", "Àsia"})
                                   << QStringList{"zeta", "Àsia", "Beta", "Zulu", "alfa"};
        // A name repeated in the order yields one section, at its first place.
        QTest::newRow("repetits") << claus << std::optional<QStringList>(QStringList{"alfa", "Beta", "alfa"})
                                  << QStringList{"alfa", "Beta", "Zulu", "zeta", "Àsia"};
        QTest::newRow("buit") << QStringList{} << std::optional<QStringList>(QStringList{"a"}) << QStringList{};
        // The decomposed form of "Àsia" sorts as the composed one.
        QTest::newRow("forma canònica") << QStringList{QStringLiteral("A\u0300b"), QStringLiteral("Ab"), "B"}
                                        << std::optional<QStringList>()
                                        << QStringList{QStringLiteral("Ab"), "B", QStringLiteral("A\u0300b")};
    }
    void ordenades()
    {
        QFETCH(QStringList, claus);
        QFETCH(std::optional<QStringList>, ordre);
        QFETCH(QStringList, esperat);
        FonsPerCategoria m;
        for (const QString &c : claus)
            m.insert(c, {});
        QCOMPARE(Fons::ordenades(m, ordre), esperat);
    }

    void filtra_data()
    {
        QTest::addColumn<Fons::Filtres>("filtres");
        QTest::addColumn<QString>("cat");
        QTest::addColumn<QStringList>("esperat");
        QTest::newRow("cap filtre") << Fons::Filtres{} << "RV" << QStringList{"IWDA", "XA", "XI", "SPY"};
        // Text made only of blanks yields no words, so it hides nothing.
        QTest::newRow("blancs") << Fons::Filtres{" \t ", {}, {}, false} << "RV"
                                << QStringList{"IWDA", "XA", "XI", "SPY"};
        // Words are split at runs of blanks and each must be found, though not in the same field:
        // "world" is in the label and "IWDA" is the ticker.
        QTest::newRow("dues paraules") << Fons::Filtres{"world   IWDA", {}, {}, false} << "RV" << QStringList{"IWDA"};
        QTest::newRow("paraules en qualsevol cas") << Fons::Filtres{"GLOBAL fund", {}, {}, false} << "RV"
                                                   << QStringList{"XA", "XI"};
        QTest::newRow("una paraula sense l'altra") << Fons::Filtres{"world xa", {}, {}, false} << "RV"
                                                   << QStringList{};
        QTest::newRow("altra categoria") << Fons::Filtres{{}, "RF", {}, false} << "RV" << QStringList{};
        QTest::newRow("la mateixa categoria") << Fons::Filtres{{}, "RV", {}, false} << "RV"
                                              << QStringList{"IWDA", "XA", "XI", "SPY"};
        QTest::newRow("només activa") << Fons::Filtres{{}, {}, "actiu", false} << "RV" << QStringList{"XA"};
        // An unknown "actiu" counts as index. IWDA and SPY don't carry the key, so they stay
        // beside XI, which says false; the "actiu" choice above needs an explicit true.
        QTest::newRow("només índex, absent inclòs") << Fons::Filtres{{}, {}, "index", false} << "RV"
                                                    << QStringList{"IWDA", "XI", "SPY"};
        // SPY is followed through another listing only: it stays.
        QTest::newRow("no seguits") << Fons::Filtres{{}, {}, {}, true} << "RV" << QStringList{"XA", "XI", "SPY"};
    }
    void filtra()
    {
        QFETCH(Fons::Filtres, filtres);
        QFETCH(QString, cat);
        QFETCH(QStringList, esperat);
        QList<FilaFons> files{fila("IWDA", "World Index"), fila("XA", "Global Fund A", true),
            fila("XI", "Global Fund I", false), fila("SPY", "500")};
        files[3].altres = {{"SPY.L", "Londres"}};
        // The lower-case "iwda" still marks IWDA as followed, so tickers are matched without
        // regard to case. The empty record shows that the list passed second is enough by itself.
        const QSet<QString> meus = Fons::meusDe(PantallaFons{}, QStringList{"iwda", "SPY.L"});
        QStringList r;
        // The search text is split once by paraules, and the words are handed in beside the
        // filters.
        for (const FilaFons &f : Fons::filtra(files, cat, meus, filtres, Fons::paraules(filtres.text)))
            r << f.ticker;
        QCOMPARE(r, esperat);
    }

    void seguits()
    {
        PantallaFons d;
        d.meus = {"spy", "SPY.L", "a"};
        FilaFons f = fila("SPY", "500");
        f.altres = {{"SPY.L", "Londres"}, {"SPY.DE", "Xetra"}};
        // With no reply yet, the set comes from the record. The answer uses the row's own
        // spelling, so "spy" comes back as "SPY"; "a" matches no listing of this row, and SPY.DE
        // isn't followed.
        QCOMPARE(Fons::seguitsDe(f, Fons::meusDe(d, std::nullopt)), (QStringList{"SPY", "SPY.L"}));
        // A newer follow reply wins over the record.
        QVERIFY(Fons::seguitsDe(f, Fons::meusDe(d, QStringList{})).isEmpty());
    }

    void pistaIsin_data()
    {
        QTest::addColumn<QString>("q");
        QTest::addColumn<int>("resultats");
        QTest::addColumn<bool>("pista");
        QTest::newRow("isin vàlid, un resultat") << "IE00B4L5Y983" << 1 << true;
        QTest::newRow("isin vàlid, dos resultats") << "IE00B4L5Y983" << 2 << false;
        QTest::newRow("dígit de control dolent") << "IE00B4L5Y984" << 1 << false;
        QTest::newRow("minúscules") << "ie00b4l5y983" << 1 << false;
        // Twelve capitals have the length of an ISIN but don't end in a check digit.
        QTest::newRow("dotze majúscules") << "BESTINVERXXX" << 1 << false;
    }
    void pistaIsin()
    {
        QFETCH(QString, q);
        QFETCH(int, resultats);
        QFETCH(bool, pista);
        PantallaFons d;
        d.q = q;
        for (int i = 0; i < resultats; ++i)
            d.resultats << fila(QStringLiteral("T%1").arg(i), {});
        QCOMPARE(Fons::pistaIsin(d).has_value(), pista);
    }

    void retallaCerca()
    {
        QCOMPARE(Fons::retallaCerca(QStringLiteral(" \t azValor \t")), QStringLiteral("azValor"));
        // Only blanks and tabs at the two ends are cut. A line break stops the trimming, so the
        // blank in front of the last one stays too.
        QCOMPARE(Fons::retallaCerca(QStringLiteral("\nIWDA \n")), QStringLiteral("\nIWDA \n"));
    }

    void valors()
    {
        FilaFons f = fila("A", "Nom");
        f.score = 12;
        f.m.years = 4.5;
        QCOMPARE(Fons::valor(f, "nom"), ValorCela::text("Nom"));
        // The column "punts" shows the score, not the row's list of points, which has the same
        // name.
        QCOMPARE(Fons::valor(f, "punts"), ValorCela::numero(12));
        QCOMPARE(Fons::valor(f, "anys"), ValorCela::numero(4.5));
        // A missing metric is still a numeric cell, only without a value; the sparkline column
        // gives an empty text instead.
        QCOMPARE(Fons::valor(f, "r1"), ValorCela::numero(std::nullopt));
        QCOMPARE(Fons::valor(f, "espurna"), ValorCela::text({}));
    }

    void metriques_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("i");
        QTest::addColumn<std::optional<double>>("x");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("to");
        const int tinta = int(Fons::To::tinta), puja = int(Fons::To::puja), baixa = int(Fons::To::baixa);
        // Returns carry a sign even at zero, but zero keeps the neutral colour.
        QTest::newRow("ca 1 any 0") << "ca" << 0 << std::optional<double>(0) << "+0,0 %" << tinta;
        // Halves round away from zero, so -3.25 becomes 3,3 after a true minus sign, not a hyphen.
        QTest::newRow("ca 1 any -3.25") << "ca" << 0 << std::optional<double>(-3.25) << "−3,3 %" << baixa;
        QTest::newRow("en 3 anys 12.5") << "en" << 1 << std::optional<double>(12.5) << "+12.5 %" << puja;
        QTest::newRow("ca 5 anys absent") << "ca" << 2 << std::optional<double>() << "—" << tinta;
        QTest::newRow("ca volatilitat") << "ca" << 3 << std::optional<double>(14.25) << "14,3 %" << tinta;
        // The drawdown column has the falling colour whatever its value, even at zero, unlike the
        // returns.
        QTest::newRow("ca caiguda 0") << "ca" << 4 << std::optional<double>(0) << "+0,0 %" << baixa;
        QTest::newRow("en caiguda") << "en" << 4 << std::optional<double>(-35.04) << "−35.0 %" << baixa;
        QTest::newRow("ca sharpe") << "ca" << 5 << std::optional<double>(1.234) << "1,23" << tinta;
        QTest::newRow("en sharpe gran") << "en" << 5 << std::optional<double>(1234.5) << "1,234.50" << tinta;
        // Infinity is shown with the same dash as a missing value.
        QTest::newRow("ca no finit") << "ca" << 0 << std::optional<double>(qInf()) << "—" << tinta;
    }
    void metriques()
    {
        QFETCH(QString, locale);
        QFETCH(int, i);
        QFETCH(std::optional<double>, x);
        QFETCH(QString, text);
        QFETCH(int, to);
        Metriques m;
        // The position in this array is the index that Fons::metrica takes. Both must keep the
        // same order, or a row would fill one metric and read another.
        std::optional<double> *camps[] = {&m.ret1y, &m.ret3y, &m.ret5y, &m.vol, &m.maxDd, &m.sharpe};
        *camps[i] = x;
        // The locale is passed in, so number formats are tested in both languages without touching
        // m_idioma.
        const Fons::TextTenyit t = Fons::metrica(m, i, QLocale(locale));
        QCOMPARE(t.text, text);
        QCOMPARE(int(t.to), to);
    }

    void punts()
    {
        // Points are out of 100 and the fraction is held between 0 and 1: 150 gives 1.0 and -4
        // gives 0.0. A missing score gives an empty bar's 0.0.
        QCOMPARE(Fons::fraccioPunts(150), 1.0);
        QCOMPARE(Fons::fraccioPunts(50), 0.5);
        QCOMPARE(Fons::fraccioPunts(0), 0.0);
        QCOMPARE(Fons::fraccioPunts(-4), 0.0);
        QCOMPARE(Fons::fraccioPunts(std::nullopt), 0.0);
    }

    void insignia()
    {
        // Three states, not two: a missing answer has its own sign and a help text, so it can't be
        // read as a failed check.
        QCOMPARE(Fons::insignia(std::nullopt).text, QStringLiteral("?"));
        QCOMPARE(Fons::insignia(std::nullopt).ajuda, QStringLiteral("No hi ha prou històric"));
        QCOMPARE(Fons::insignia(true).to, Fons::To::puja);
        QCOMPARE(Fons::insignia(false).text, QStringLiteral("✗"));
    }
};

// Runs on a core application without a GUI. The moc include after it is needed because a class
// with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestFons)
#include "tst_fons.moc"
