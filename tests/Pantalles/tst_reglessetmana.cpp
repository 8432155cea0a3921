// The rules of the earnings and week screens that do not draw: the texts of
// days, reactions, cards and cells, the search over the loaded rows and the
// candidates' order, the week chips and tab titles, in Catalan and in a
// locale with a decimal comma.

#include "Comu/IdiomaProva.h"

#include "Avui/ReglesResultats.h"
#include "Avui/ReglesSetmana.h"

#include <QLocale>
#include <QTest>

namespace {

// Builds an earnings row with just its symbol and name; the other fields keep their defaults, so a
// test sets what it needs, as `ordre` does with `reaccio`.
ResultatDelDia fila(const QString &simbol, const QString &nom)
{
    ResultatDelDia f;
    f.simbol = simbol;
    f.nom = nom;
    return f;
}

// Builds a search hit with the two fields that matter to `candidats`: the symbol, which may be
// empty, and the kind that decides whether and where it is listed.
ResultatCerca hit(const QString &simbol, const QString &mena)
{
    ResultatCerca r;
    r.simbol = simbol;
    r.mena = mena;
    return r;
}

// Builds a week entry whose kind equals its group, except that the group "dividends" has the
// singular kind "dividend". Callers add the currency, unit, dates and figures they test.
FetSetmana fet(const QString &grup)
{
    FetSetmana f;
    f.grup = grup;
    f.mena = grup == QLatin1String("dividends") ? QStringLiteral("dividend") : grup;
    return f;
}

} // namespace

// Lets `QTest` carry optional numbers as table columns, since it stores them through the meta-type
// system. The macro has to stand outside any namespace and before the tables that use the type.
Q_DECLARE_METATYPE(std::optional<double>)

class TstReglesSetmana : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private slots:
    // Runs once before the other tests. The expected texts depend on both settings: the language
    // chooses the words, and the default locale gives the decimal comma and the thousands dot,
    // also to functions that take no locale argument.
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
    }

    // Closing dates in the reaction's hover text.
    void diaMes_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("curt");
        QTest::newRow("dia") << "2026-03-05"
                             << "05/03";
        QTest::newRow("amb hora") << "2026-03-05T21:30:00Z"
                                  << "05/03";
        // The pieces are copied as they stand, without padding: month 3 and day 5 give "5/3".
        QTest::newRow("sense zeros") << "2026-3-5"
                                     << "5/3";
        // Only hyphens separate the pieces, so a date with slashes is one piece and comes back
        // unchanged.
        QTest::newRow("barres") << "2026/03/05"
                                << "2026/03/05";
        // Empty pieces do not count. The leading hyphens leave just "2026" and "03", which is
        // short of the three needed, so the text is returned as it came.
        QTest::newRow("dues peces") << "--2026-03"
                                    << "--2026-03";
        // The empty piece between the two hyphens is skipped, leaving 2026, 03 and 5, and the last
        // two are swapped into "5/03".
        QTest::newRow("guions buits entre peces") << "2026--03-5"
                                                  << "5/03";
        QTest::newRow("buit") << ""
                              << "";
    }
    void diaMes()
    {
        QFETCH(QString, data);
        QFETCH(QString, curt);
        QCOMPARE(ReglesResultats::diaMes(data), curt);
    }

    void ajudaReaccio()
    {
        // With no reaction there is no hover text at all, rather than a sentence with blank dates.
        QCOMPARE(ReglesResultats::ajudaReaccio(std::nullopt), QString());
        // The two closing dates feed the sentence, and the second loses its time on the way.
        // Neither the -3.2 nor the 2 appears in the text.
        const ReaccioPreu r{-3.2, QStringLiteral("2026-12-15"), QStringLiteral("2026-12-16T16:00"), 2};
        QCOMPARE(ReglesResultats::ajudaReaccio(r), QStringLiteral("Del tancament del 15/12 al del 16/12"));
    }

    // A day's heading: today's mark first, then the hidden count.
    void titolDia_data()
    {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<qint64>("amagats");
        QTest::addColumn<QString>("titol");
        QTest::newRow("un dia") << "2026-12-15" << qint64(0) << "dimarts 15 de desembre";
        // Today is passed in by the test as 2026-12-16, not read from the clock, so the rows for
        // this date are the ones that get the mark.
        QTest::newRow("avui") << "2026-12-16" << qint64(0) << "dimecres 16 de desembre · avui";
        QTest::newRow("amagades") << "2026-12-15" << qint64(3)
                                  << "dimarts 15 de desembre · 3 més amagades pel filtre";
        // The participle agrees with the count: one hidden row is "amagada", three are "amagades".
        QTest::newRow("una amagada") << "2026-12-15" << qint64(1)
                                     << "dimarts 15 de desembre · 1 més amagada pel filtre";
        QTest::newRow("avui i amagades")
            << "2026-12-16" << qint64(3) << "dimecres 16 de desembre · avui · 3 més amagades pel filtre";
        // Text that cannot be read as a date is shown as it is, and a negative count adds nothing,
        // just as zero does.
        QTest::newRow("no és un dia") << "aviat" << qint64(-1) << "aviat";
    }
    void titolDia()
    {
        QFETCH(QString, dia);
        QFETCH(qint64, amagats);
        QFETCH(QString, titol);
        DiaResultatsEmpreses d;
        d.dia = dia;
        d.amagats = amagats;
        QCOMPARE(ReglesResultats::titolDia(d, QStringLiteral("2026-12-16")), titol);
    }

    // The source's failure wins over the filter's texts.
    void diaBuit_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("meves");
        QTest::addColumn<QString>("text");
        // Shared by the two error rows: once the source has failed, the `meves` filter makes no
        // difference to the text.
        const QString nasdaq = QStringLiteral(
            "Nasdaq no ha contestat per a aquest dia; torna-ho a provar d'aquí a una estona.");
        QTest::newRow("error") << true << false << nasdaq;
        QTest::newRow("error i meves") << true << true << nasdaq;
        QTest::newRow("meves") << false << true << "Cap de les teves presenta aquest dia.";
        QTest::newRow("mida") << false << false
                              << "Cap empresa d'aquesta mida presenta resultats aquest dia.";
    }
    void diaBuit()
    {
        QFETCH(bool, error);
        QFETCH(bool, meves);
        QFETCH(QString, text);
        // The day has no rows in any case, so the error flag and the filter alone choose the
        // message.
        DiaResultatsEmpreses d;
        d.error = error;
        QCOMPARE(ReglesResultats::textDiaBuit(d, meves), text);
    }

    void targetes()
    {
        // The second number is the total to compare with. When it is 0 the card shows a dash
        // instead of "0 de 0", even though the first number is 12.
        QCOMPARE(ReglesResultats::textBaten({12, 0, 0, 0}), QStringLiteral("—"));
        // The text takes the third number out of the second; the leading 20 and the last 1 are not
        // shown.
        QCOMPARE(ReglesResultats::textBaten({20, 12, 7, 1}), QStringLiteral("7 de 12"));
        QCOMPARE(ReglesResultats::titolPresenten(QStringLiteral("setmana")),
            QStringLiteral("Presenten aquesta setmana"));
        QCOMPARE(ReglesResultats::titolPresenten(QStringLiteral("propers")),
            QStringLiteral("Presenten els propers dies"));
        // An unknown tab key falls back to today's title.
        QCOMPARE(ReglesResultats::titolPresenten(QStringLiteral("x")), QStringLiteral("Presenten avui"));
        // Only today's tab points to the others.
        QVERIFY(ReglesResultats::textSenseDies(QStringLiteral("avui"))
                    .contains(QStringLiteral("«Aquesta setmana»")));
        QVERIFY(!ReglesResultats::textSenseDies(QStringLiteral("setmana"))
                     .contains(QStringLiteral("«Aquesta setmana»")));
        // The check is wider here: this tab's text may not quote any tab name, whereas the one
        // above rules out a single name.
        QVERIFY(!ReglesResultats::textSenseDies(QStringLiteral("propers")).contains(QStringLiteral("«")));
    }

    // Pills and market values, with the locale's decimal comma.
    void xifres_data()
    {
        QTest::addColumn<std::optional<double>>("valor");
        QTest::addColumn<QString>("pct");
        QTest::addColumn<QString>("capitalitzacio");
        QTest::newRow("cap") << std::optional<double>() << "—"
                             << "—";
        // Zero is a real value: it gets a plus sign and "0 M", not the dash of a missing one.
        QTest::newRow("zero") << std::optional<double>(0) << "+0,0 %"
                              << "0 M";
        // -1.25 rounds away from zero to 1,3 and is written with a true minus sign, not a hyphen.
        // As a market value the same number is far below a million, so it becomes "0 M" with no
        // sign.
        QTest::newRow("negatiu arrodonit") << std::optional<double>(-1.25) << "−1,3 %"
                                           << "0 M";
        // Market values are shown in millions: 2.5e9 / 1e6 = 2500, grouped as "2.500 M".
        QTest::newRow("milers de milions") << std::optional<double>(2.5e9) << "+2.500.000.000,0 %"
                                           << "2.500 M";
        // NaN is treated as missing in both texts, so "nan" never reaches a cell in this case.
        QTest::newRow("no finit") << std::optional<double>(qQNaN()) << "—"
                                  << "—";
    }
    void xifres()
    {
        QFETCH(std::optional<double>, valor);
        QFETCH(QString, pct);
        QFETCH(QString, capitalitzacio);
        // The percentage takes its locale as an argument. The market value takes none, yet its
        // expected text has the Catalan grouping set in `initTestCase`.
        QCOMPARE(ReglesResultats::textPct(valor, QLocale()), pct);
        QCOMPARE(ReglesResultats::textCapitalitzacio(valor), capitalitzacio);
    }

    // The search over the loaded rows: trimmed of spaces and tabs, case
    // ignored, symbol or name, inner spaces kept.
    void coincideix_data()
    {
        QTest::addColumn<QString>("cerca");
        QTest::addColumn<QString>("primera");
        // An empty search has no first row, even though the filter checked further down keeps all
        // of them.
        QTest::newRow("buida") << ""
                               << "";
        QTest::newRow("només blancs") << " \t "
                                      << "";
        QTest::newRow("símbol en minúscules") << "msft"
                                              << "MSFT";
        // One letter is enough to search. "a" is also in "Coca-Cola", but AAPL comes first in the
        // loaded order.
        QTest::newRow("un caràcter") << "a"
                                     << "AAPL";
        QTest::newRow("nom") << "Micro"
                             << "MSFT";
        QTest::newRow("blancs als extrems") << "\t apple  "
                                            << "AAPL";
        QTest::newRow("espai interior") << "apple inc"
                                        << "AAPL";
        // Spaces inside the name are not ignored, so the joined words match nothing.
        QTest::newRow("espai interior que no hi és") << "appleinc"
                                                     << "";
        QTest::newRow("cap") << "zzz"
                             << "";
        // The first day has no match, so the search goes on to the next one.
        QTest::newRow("segon dia") << "coca"
                                   << "KO";
    }
    void coincideix()
    {
        QFETCH(QString, cerca);
        QFETCH(QString, primera);
        PantallaResultats p;
        DiaResultatsEmpreses d1, d2;
        d1.files = {fila(QStringLiteral("AAPL"), QStringLiteral("Apple Inc")),
            fila(QStringLiteral("MSFT"), QStringLiteral("Microsoft"))};
        d2.files = {fila(QStringLiteral("KO"), QStringLiteral("Coca-Cola"))};
        p.dies = {d1, d2};
        const auto f = ReglesResultats::primeraFila(p, cerca);
        // No match is compared as an empty symbol, which is how the table writes it.
        QCOMPARE(f ? f->simbol : QString(), primera);
        // An empty search keeps every row; a search keeps exactly its matches.
        const qsizetype n = ReglesResultats::filesQueCoincideixen(d1, cerca).size()
            + ReglesResultats::filesQueCoincideixen(d2, cerca).size();
        // The cleaned text decides what counts as empty: " \t " is blank after trimming, so it
        // keeps all three rows, two from the first day and one from the second. For other
        // searches, some row must remain exactly when a first match is expected.
        if (ReglesResultats::netejaCerca(cerca).isEmpty())
            QCOMPARE(n, 3);
        else
            QCOMPARE(n > 0, !primera.isEmpty());
    }

    void candidats()
    {
        ResultatsCerca r;
        // The ETF is received first but must end up last. The hit with an empty symbol and the
        // index are here to be dropped.
        r.borsa = {hit(QStringLiteral("SPY"), QStringLiteral("etf")),
            hit(QStringLiteral("A1"), QStringLiteral("accio")), hit(QString(), QStringLiteral("accio")),
            hit(QStringLiteral("IDX"), QStringLiteral("index")),
            hit(QStringLiteral("A2"), QStringLiteral("accio")),
            hit(QStringLiteral("A3"), QStringLiteral("accio")),
            hit(QStringLiteral("A4"), QStringLiteral("accio")),
            hit(QStringLiteral("A5"), QStringLiteral("accio"))};
        r.cripto = {hit(QStringLiteral("BTC"), QStringLiteral("cripto"))};
        QStringList simbols;
        for (const ResultatCerca &c : ReglesResultats::candidats(r))
            simbols << c.simbol;
        // Stocks come first in the order received, then the ETF. Nothing from the `cripto` list is
        // taken, so BTC is absent.
        QCOMPARE(simbols, QStringList({"A1", "A2", "A3", "A4", "A5", "SPY"}));
        QVERIFY(ReglesResultats::candidats({}).isEmpty());
    }

    // Rows without a value sort as empty cells; the company column sorts by
    // ticker.
    void ordre()
    {
        // The symbol and the name begin at opposite ends of the alphabet, so the test shows which
        // of them column 0 sorts by.
        ResultatDelDia f = fila(QStringLiteral("Zeta"), QStringLiteral("Alfa"));
        QCOMPARE(ReglesResultats::valorOrdre(f, 0), ValorOrdre::t(QStringLiteral("Zeta")));
        // Column 5 holds the reaction. Without one, its sort value is the empty kind rather than
        // 0, which would mix the row with those that did not move.
        QCOMPARE(ReglesResultats::valorOrdre(f, 5), ValorOrdre::cap());
        f.reaccio = ReaccioPreu{2.5, {}, {}, 1};
        QCOMPARE(ReglesResultats::valorOrdre(f, 5), ValorOrdre::n(2.5));
        // The column numbers used above are positions in this list of seven, so adding or moving a
        // column means updating them here as well.
        QCOMPARE(ReglesResultats::columnes().size(), 7);
    }

    void consulta()
    {
        // The tab, the index and the filter become "p", "i" and "meves". A negative index is
        // passed through as "-1", and true becomes "1".
        const QMap<QString, QString> q = ReglesResultats::consulta(QStringLiteral("propers"), -1, true);
        QCOMPARE(q, (QMap<QString, QString>{{"p", "propers"}, {"i", "-1"}, {"meves", "1"}}));
        // A filter that is off is still sent, as "0", rather than left out.
        QCOMPARE(
            ReglesResultats::consulta(QStringLiteral("avui"), 0, false).value("meves"), QStringLiteral("0"));
    }

    // ---- week ----

    void xipsSetmana_data()
    {
        QTest::addColumn<qint64>("setmana");
        QTest::addColumn<bool>("anterior");
        QTest::addColumn<bool>("seguent");
        // The earliest week offered: at -4 the chip for the previous week goes away, while at -3
        // it is still there to lead to this one.
        QTest::newRow("-4") << qint64(-4) << false << true;
        QTest::newRow("-3") << qint64(-3) << true << true;
        QTest::newRow("0") << qint64(0) << true << true;
        QTest::newRow("3") << qint64(3) << true << true;
        // The same limit on the other side: 4 is the last week that can be reached, so the next
        // chip is hidden.
        QTest::newRow("4") << qint64(4) << true << false;
    }
    void xipsSetmana()
    {
        QFETCH(qint64, setmana);
        QFETCH(bool, anterior);
        QFETCH(bool, seguent);
        QCOMPARE(ReglesSetmana::mostraAnterior(setmana), anterior);
        QCOMPARE(ReglesSetmana::mostraSeguent(setmana), seguent);
    }

    void pestanyes()
    {
        PantallaSetmana p;
        // Counts are kept by group key. "macro" is present with 0, while "tot" has no entry, and
        // the two cases give different titles below.
        p.n = {{QStringLiteral("resultats"), 12}, {QStringLiteral("macro"), 0}};
        QCOMPARE(ReglesSetmana::titolPestanya(QStringLiteral("resultats"), "Resultats", p),
            QStringLiteral("Resultats 12"));
        // A count of zero is shown; only a key without an entry leaves the title bare.
        QCOMPARE(
            ReglesSetmana::titolPestanya(QStringLiteral("macro"), "Macro", p), QStringLiteral("Macro 0"));
        QCOMPARE(ReglesSetmana::titolPestanya(QStringLiteral("tot"), "Tot", p), QStringLiteral("Tot"));
        // The second argument is today's date, so equal dates add the mark and the next day's
        // heading goes without it.
        QCOMPARE(ReglesSetmana::titolDia(QStringLiteral("2026-12-16"), QStringLiteral("2026-12-16")),
            QStringLiteral("dimecres 16 de desembre · avui"));
        QCOMPARE(ReglesSetmana::titolDia(QStringLiteral("2026-12-17"), QStringLiteral("2026-12-16")),
            QStringLiteral("dijous 17 de desembre"));
    }

    void xipEstimada_data()
    {
        QTest::addColumn<QString>("grup");
        QTest::addColumn<QString>("divisa");
        QTest::addColumn<bool>("estimada");
        QTest::addColumn<QString>("xip");
        QTest::newRow("resultats") << "resultats"
                                   << "USD" << true << "per confirmar";
        QTest::newRow("dividend en euros") << "dividends"
                                           << "EUR" << true << "per confirmar";
        // Same group and same flag as the row above: the currency alone changes the word from "per
        // confirmar" to "estimat".
        QTest::newRow("dividend en dòlars") << "dividends"
                                            << "USD" << true << "estimat";
        // When the date is not estimated there is no chip, which the test reads as an empty text.
        QTest::newRow("data segura") << "resultats"
                                     << "USD" << false << "";
    }
    void xipEstimada()
    {
        QFETCH(QString, grup);
        QFETCH(QString, divisa);
        QFETCH(bool, estimada);
        QFETCH(QString, xip);
        FetSetmana f = fet(grup);
        f.divisa = divisa;
        f.estimada = estimada;
        QCOMPARE(ReglesSetmana::xipEstimada(f).value_or(QString()), xip);
    }

    // The forecast cell by group, in a locale with a decimal comma.
    void previsio_data()
    {
        QTest::addColumn<QString>("grup");
        QTest::addColumn<std::optional<double>>("previsio");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("segona");
        QTest::addColumn<bool>("tenue");
        using O = std::optional<double>;
        // Dividends have at least two decimals, so 0.5 is filled out to "0,50".
        QTest::newRow("dividend 0,5") << "dividends" << O(0.5) << "0,50 USD"
                                      << "per acció" << false;
        // They have at most four decimals: 0.12345 is rounded to "0,1235".
        QTest::newRow("dividend de quatre decimals") << "dividends" << O(0.12345) << "0,1235 USD"
                                                     << "per acció" << false;
        QTest::newRow("dividend enter") << "dividends" << O(12) << "12,00 USD"
                                        << "per acció" << false;
        QTest::newRow("dividend de milers") << "dividends" << O(1234.5) << "1.234,50 USD"
                                            << "per acció" << false;
        // With no amount, the second line goes too and the cell is marked as dim.
        QTest::newRow("dividend sense") << "dividends" << O() << "—"
                                        << "" << true;
        // Earnings stop at two decimals, 1.234 becoming "1,23", and leave out the currency
        // although the entry has one.
        QTest::newRow("resultats") << "resultats" << O(1.234) << "1,23"
                                   << "BPA estimat" << false;
        QTest::newRow("resultats sense") << "resultats" << O() << "—"
                                         << "" << true;
        // The unit follows the number with no space. No previous figure is set, so the second line
        // shows a dash for it.
        QTest::newRow("macro") << "macro" << O(2.5) << "2,5%"
                               << "Anterior: —" << false;
        // Unlike the other groups, a macro entry without a forecast keeps its second line and is
        // not dimmed.
        QTest::newRow("macro sense") << "macro" << O() << "—"
                                     << "Anterior: —" << false;
    }
    void previsio()
    {
        QFETCH(QString, grup);
        QFETCH(std::optional<double>, previsio);
        QFETCH(QString, text);
        QFETCH(QString, segona);
        QFETCH(bool, tenue);
        FetSetmana f = fet(grup);
        f.previsio = previsio;
        // Currency and unit are set for every group, so the expected texts also show which of the
        // two each group uses.
        f.divisa = QStringLiteral("USD");
        f.unitat = QStringLiteral("%");
        QCOMPARE(ReglesSetmana::previsio(f), (ReglesSetmana::Previsio{text, segona, tenue}));
    }

    void altresCeles()
    {
        FetSetmana m = fet(QStringLiteral("macro"));
        m.que = QStringLiteral("Per confirmar");
        m.quan = QStringLiteral("abans de l'obertura");
        m.real = 3;
        m.unitat = QStringLiteral("K");
        m.pais = QStringLiteral("US");
        // The macro entry has a ticker as well as a country, to show that its first column sorts
        // by the country. The earnings entry further down also has both and sorts by its ticker.
        m.ticker = QStringLiteral("ZZZ");
        // Macro texts as received, others through the string table.
        QCOMPARE(ReglesSetmana::textQue(m), QStringLiteral("Per confirmar"));
        QCOMPARE(ReglesSetmana::textQuan(m), QStringLiteral("abans de l'obertura"));
        // A whole number gets no decimals, and the unit is joined to it: 3 and "K" give "3K".
        QCOMPARE(ReglesSetmana::textReal(m), QStringLiteral("3K"));
        QCOMPARE(ReglesSetmana::valorOrdre(m, 0), ValorOrdre::t(QStringLiteral("US")));
        FetSetmana r = fet(QStringLiteral("resultats"));
        r.ticker = QStringLiteral("AAPL");
        r.pais = QStringLiteral("US");
        // Neither the moment nor the actual figure has been set yet, and each shows a dash.
        QCOMPARE(ReglesSetmana::textQuan(r), QStringLiteral("—"));
        QCOMPARE(ReglesSetmana::textReal(r), QStringLiteral("—"));
        QCOMPARE(ReglesSetmana::valorOrdre(r, 0), ValorOrdre::t(QStringLiteral("AAPL")));
        // Catalan alone could not tell a translated text from an untouched one. In English the
        // same `quan` becomes "before the open" for earnings and stays Catalan for macro.
        m_idioma.posa(QStringLiteral("en"));
        r.quan = QStringLiteral("abans de l'obertura");
        QCOMPARE(ReglesSetmana::textQuan(r), QStringLiteral("before the open"));
        QCOMPARE(ReglesSetmana::textQuan(m), QStringLiteral("abans de l'obertura"));
        // The language is shared by the whole class, so it has to be put back: `subtitol` runs
        // after this and expects Catalan.
        m_idioma.posa(QStringLiteral("ca"));
    }

    void subtitol()
    {
        PantallaSetmana p;
        p.desde = QStringLiteral("2026-12-14");
        p.fins = QStringLiteral("2026-12-18");
        // Both ends of the range are written as day and short month, without the year. The
        // sentence after the dot does not depend on the dates.
        QCOMPARE(ReglesSetmana::subtitol(p),
            QStringLiteral("14 des – 18 des · Resultats, dividends i dades macro, amb les teves primer"));
    }
};

QTEST_GUILESS_MAIN(TstReglesSetmana)
#include "tst_reglessetmana.moc"
