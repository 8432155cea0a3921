// The symbol-list records and the pure rules of the panel: strict decoding,
// list names from files, file texts, widths, and the price and change a row
// shows.

#include "Fonaments/Descodifica.h"
#include "Llistes/GrupSimbols.h"
#include "Llistes/Llistes.h"
#include "Llistes/PreusFila.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Checks the decoding of the symbol-list records and the pure functions that work out names,
// texts, widths, prices and changes for the panel. Each data method fills a table, and the test of
// the same name runs once per row, so a new case is usually just a new row. JSON samples are
// written with single quotes and go through this helper, which turns each one into a double quote;
// a sample therefore cannot contain an apostrophe. The tests share no state and can run in any
// order.
QByteArray B(const char *t)
{
    return QByteArray(t).replace('\'', '"');
}

// Wraps the groups in the object they arrive in. The static descodifica is what lets
// descodificaJson build this type, and requerit makes the key compulsory: the row with 'grup' in
// place of 'grups' must be refused.
struct RespostaLlista {
    QList<GrupSimbols> grups;
    static RespostaLlista descodifica(const Lector &l) { return {l.requerit<QList<GrupSimbols>>("grups")}; }
};

// Reduces decoding to accepted or refused. Only ErrorDescodificacio counts as a refusal; another
// exception would escape and fail the test instead of passing for a rejected sample.
template <typename T> bool descodifica(const QByteArray &json)
{
    try {
        descodificaJson<T>(json);
        return true;
    } catch (const ErrorDescodificacio &) {
        return false;
    }
}

} // namespace

// Data columns travel through Qt's meta-type system, which needs to know the type. The macro has
// to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<double>)

class TestRegistresLlista : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void descodificacio_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("llistaGrafic"); // else the named lists
        QTest::addColumn<bool>("bo");
        // The object is left open on purpose: a row closes it with a brace, or first adds another
        // key.
        const char *fila = "{'simbol':'A:B','curt':'B','casa':'A','inicial':'B','logo':'','logo2':''";
        // The joined bytes are a temporary that lives until the end of the full expression, so the
        // pointer stays valid while B copies from it.
        QTest::newRow("whole list") << B(
            (QByteArray("{'grups':[{'titol':'','propi':true,'files':[") + fila + "}]}]}").constData())
                                    << true << true;
        // Unknown keys in a row are let through, so a server may add fields; a key that is absent
        // is refused, as the next row shows even for a logo that could have been empty.
        QTest::newRow("extra key in a row") << B(
            (QByteArray("{'grups':[{'titol':'x','propi':false,'files':[") + fila + ",'mes':1}]}]}")
                .constData()) << true << true;
        QTest::newRow("row without logo2") << B("{'grups':[{'titol':'','propi':true,'files':[{'simbol':'A:B',"
                                                "'curt':'B','casa':'A','inicial':'B','logo':''}]}]}")
                                           << true << false;
        QTest::newRow("propi as a string")
            << B("{'grups':[{'titol':'','propi':'true','files':[]}]}") << true << false;
        // An empty title is valid, as the first row shows, but null is not taken as empty.
        QTest::newRow("null title") << B("{'grups':[{'titol':null,'propi':true,'files':[]}]}") << true
                                    << false;
        QTest::newRow("no grups") << B("{'grup':[]}") << true << false;
        QTest::newRow("lists") << B("{'activa':'l1','llistes':[{'id':'l1','nom':'A','n':3}]}") << false
                               << true;
        // Null is accepted for 'fora', and so is leaving the key out, as the row above does. Once
        // there is a list, its elements must have the right type: [1] fails.
        QTest::newRow("fora null") << B("{'activa':'l1','llistes':[],'fora':null}") << false << true;
        QTest::newRow("fora of numbers") << B("{'activa':'l1','llistes':[],'fora':[1]}") << false << false;
        QTest::newRow("n as a string")
            << B("{'activa':'l1','llistes':[{'id':'l1','nom':'A','n':'3'}]}") << false << false;
        // A count with a fraction is refused, not rounded or cut to 1.
        QTest::newRow("n with a fraction")
            << B("{'activa':'l1','llistes':[{'id':'l1','nom':'A','n':1.5}]}") << false << false;
        QTest::newRow("no activa") << B("{'llistes':[]}") << false << false;
        // The entry carries 'simbols' and has no 'n', which is compulsory.
        QTest::newRow("old shape") << B(
            "{'activa':'l1','llistes':[{'id':'l1','nom':'A','simbols':[]}],'fallits':[]}")
                                   << false << false;
    }
    void descodificacio()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, llistaGrafic);
        QFETCH(bool, bo);
        QCOMPARE(llistaGrafic ? descodifica<RespostaLlista>(json) : descodifica<EstatLlistes>(json), bo);
    }

    void estatLlistes()
    {
        const auto e = descodificaJson<EstatLlistes>(B("{'activa':'l2','llistes':[{'id':'l1','nom':'A','n':1}"
                                                       ",{'id':'l2','nom':'B','n':2}],'fora':null}"));
        QCOMPARE(e.nomActiva(), QStringLiteral("B"));
        QVERIFY(!e.fora);
        // A round trip through json() must give an equal record, which also covers 'fora' being
        // unset.
        QCOMPARE(descodificaJson<EstatLlistes>(QJsonDocument(e.json()).toJson()), e);
        EstatLlistes sense = e;
        // An active id that matches no list gives an empty name; it does not fall back to the
        // first list.
        sense.activa = QStringLiteral("cap");
        QCOMPARE(sense.nomActiva(), QString());
        QCOMPARE(EstatLlistes().nomActiva(), QString());
    }

    void titolsIVisibilitat()
    {
        QCOMPARE((GrupSimbols{QString(), false, {}}).titolVisible(), ::tr("A dalt de tot"));
        QCOMPARE((GrupSimbols{QString(), true, {}}).titolVisible(), ::tr("A dalt de tot"));
        QCOMPARE((GrupSimbols{QStringLiteral("Cripto"), true, {}}).titolVisible(), QStringLiteral("Cripto"));
        // Server titles pass through translation while the user's own are shown as typed, so propi
        // decides which of the two happens to the same word.
        QCOMPARE((GrupSimbols{QStringLiteral("Cripto"), false, {}}).titolVisible(), ::tr("Cripto"));
        // An own section is visible even with no rows; a server group with no rows is hidden.
        QVERIFY((GrupSimbols{QStringLiteral("x"), true, {}}).esVisible());
        QVERIFY(!(GrupSimbols{QStringLiteral("x"), false, {}}).esVisible());
        const FilaSimbol a{QStringLiteral("A"), {}, {}, {}, {}, {}};
        const FilaSimbol b{QStringLiteral("B"), {}, {}, {}, {}, {}};
        // Equality takes the order of rows into account, so a pure reorder counts as a change.
        QVERIFY((QList<GrupSimbols>{{QStringLiteral("g"), false, {a, b}}})
            != (QList<GrupSimbols>{{QStringLiteral("g"), false, {b, a}}}));
    }

    void nomDeLlista_data()
    {
        QTest::addColumn<QString>("fitxer");
        QTest::addColumn<QString>("nom");
        const QString llista = ::tr("Llista");
        // An underscore followed by a run of lower-case hex digits is cut together with the
        // extension: '_3fa9c2' goes and 'watchlist' remains. Capitals, as in the next row, do not
        // count as such a run.
        QTest::newRow("hex suffix") << "watchlist_3fa9c2.txt"
                                    << "watchlist";
        QTest::newRow("capital hex stays") << "Tech_3FA9.txt"
                                           << "Tech_3FA9";
        QTest::newRow("three digits") << "list_12.txt"
                                      << "list_12";
        // Nine digits are too many for a suffix, and the run is kept whole, not shortened to a
        // length that would qualify.
        QTest::newRow("nine digits") << "list_123456789.txt"
                                     << "list_123456789";
        // Cutting '_abcd' leaves 'Crypto' with a space behind it, so trimming has to come after
        // the cut.
        QTest::newRow("space left trimmed") << "Crypto _abcd.csv"
                                            << "Crypto";
        // A name that starts with a dot gives the general name, although 'hidden' would remain
        // after removing the extension.
        QTest::newRow("hidden file") << ".hidden.txt" << llista;
        QTest::newRow("only the extension") << ".txt" << llista;
        QTest::newRow("several dots") << "a.b.c.txt"
                                      << "a.b.c";
        QTest::newRow("no dot") << "Tech"
                                << "Tech";
        // The extension goes first and the limit of 40 characters applies to the remaining 50.
        QTest::newRow("50 characters")
            << QString(50, QLatin1Char('n')) + QStringLiteral(".txt") << QString(40, QLatin1Char('n'));
    }
    void nomDeLlista()
    {
        QFETCH(QString, fitxer);
        QFETCH(QString, nom);
        // The leading colons are needed: inside the class the plain name means this test method.
        QCOMPARE(::nomDeLlista(fitxer), nom);
    }

    void textDeFitxer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // "<res>" for none
        const QString res = QStringLiteral("<res>");
        // Both the byte order mark and the final line break are gone from the result; a mark left
        // in place would become part of the first symbol.
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xef\xbb\xbfNASDAQ:AAPL\n") << "NASDAQ:AAPL";
        QTest::newRow("UTF-8 accents")
            << QByteArray("###Acci\xc3\xb3ns\nA:B") << QString::fromUtf8("###Accións\nA:B");
        // Text with nothing but white space gives no value, not an empty string, and so does a
        // file of zero bytes.
        QTest::newRow("blank") << QByteArray(" \r\n\t \n") << res;
        QTest::newRow("empty") << QByteArray() << res;
        // The byte e9 followed by a comma is not valid UTF-8, so the bytes are read as Latin-1.
        QTest::newRow("Latin-1") << QByteArray("Caf\xe9,A:B") << QString::fromUtf8("Café,A:B");
        // Twelve bytes would also divide into UTF-16 pairs, so an even length alone must not lead
        // to that reading.
        QTest::newRow("Latin-1 of even length")
            << QByteArray("Acci\xf3ns,AB:C") << QString::fromUtf8("Acci\xc3\xb3ns,AB:C");
        // The literal is split because a hex escape swallows every hex digit after it, and the
        // letter A is one. The length is given since the text holds NUL bytes, at which a plain
        // conversion would stop.
        QTest::newRow("UTF-16LE with a mark") << QByteArray("\xff\xfe"
                                                            "A\0:\0B\0",
            8) << "A:B";
        QTest::newRow("UTF-16BE with a mark") << QByteArray("\xfe\xff\0A\0:\0B", 8) << "A:B";
        // With no mark, the NUL in the second byte of each pair is what gives the byte order away.
        QTest::newRow("UTF-16LE without a mark") << QByteArray("A\0:\0B\0", 6) << "A:B";
        // NUL bytes that do not follow the pattern of UTF-16 mean this is no text, and the file is
        // refused.
        QTest::newRow("NUL bytes elsewhere") << QByteArray("AB\0\0C", 5) << res;
        // One byte over midaMaximaFitxerLlista is enough to be refused, however harmless the
        // content.
        QTest::newRow("past 1 MiB") << QByteArray(midaMaximaFitxerLlista + 1, 'A') << res;
    }
    void textDeFitxer()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const auto t = textDeFitxerDeLlista(bytes);
        QCOMPARE(t.value_or(QStringLiteral("<res>")), text);
    }

    void amplades_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<double>("maxim");
        QTest::addColumn<double>("ample");
        QTest::newRow("no texts") << QStringList() << 92.0 << 44.0;
        // The longest text sets the width. The rows fit 6 plus 7.8 for each character, never under
        // 44 unless the cap is lower: 8 characters give 6 + 62.4 = 68.4, while a single one would
        // give 13.8 and is raised to 44.
        QTest::newRow("8 characters")
            << QStringList{QStringLiteral("1"), QStringLiteral("12345678")} << 92.0 << 68.4;
        QTest::newRow("capped") << QStringList{QStringLiteral("12345678")} << 66.0 << 66.0;
        // The cap is applied after the minimum, so 44 comes down to 30.
        QTest::newRow("cap below 44") << QStringList{QStringLiteral("1")} << 30.0 << 30.0;
        // Six letters, each with a combining accent, are 12 code units. Counted as 6 they give
        // 52.8; counted as units they would give 99.6, which the cap of 200 would not hide.
        QTest::newRow("graphemes, not code units")
            << QStringList{QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301")} << 200.0 << 52.8;
    }
    void amplades()
    {
        QFETCH(QStringList, textos);
        QFETCH(double, maxim);
        QFETCH(double, ample);
        // qFuzzyCompare is relative and unsuited to comparing with zero, so expected widths in the
        // table must not be 0.
        QVERIFY(qFuzzyCompare(ampleColumnaNumeros(textos, maxim), ample));
    }
    void ampleLlista_data()
    {
        QTest::addColumn<double>("donat");
        QTest::addColumn<double>("ample");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 310.0;
        // Infinity takes the same default as NaN; it is not clamped to the upper bound of 640.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 310.0;
        QTest::newRow("100") << 100.0 << 240.0;
        QTest::newRow("1000") << 1000.0 << 640.0;
        QTest::newRow("300") << 300.0 << 300.0;
    }
    void ampleLlista()
    {
        QFETCH(double, donat);
        QFETCH(double, ample);
        QCOMPARE(::ampleLlista(donat), ample);
    }

    void preuICanvi_data()
    {
        QTest::addColumn<std::optional<double>>("viu");
        QTest::addColumn<std::optional<double>>("canviViu");
        QTest::addColumn<bool>("ambQuote");
        QTest::addColumn<std::optional<double>>("preuQ");
        QTest::addColumn<std::optional<double>>("canviQ");
        QTest::addColumn<QString>("preu");
        QTest::addColumn<std::optional<double>>("canvi");
        using O = std::optional<double>;
        const O no;
        QTest::newRow("no price at all") << no << no << false << no << no << "·" << no;
        // Price and change are independent: the dot stands for the unknown price while the quote's
        // change is still given.
        QTest::newRow("quote without a price") << no << no << true << no << O(2.0) << "·" << O(2.0);
        QTest::newRow("from 10000 no decimals") << O(12345.678) << no << false << no << no << "12,346" << no;
        QTest::newRow("5 with four decimals") << no << no << true << O(5.0) << O(1.0) << "5.00" << O(1.0);
        QTest::newRow("tiny with six") << O(0.00001234) << no << false << no << no << "0.000012" << no;
        // The quote implies a previous close of 110 / 1.10 = 100. The live price of 120 against
        // that close is a change of 20 percent, not the quote's older 10.
        QTest::newRow("live against the implied close")
            << O(120.0) << no << true << O(110.0) << O(10.0) << "120.00" << O(20.0);
        // A change that arrives live is used as it is, ahead of the 20 that could be worked out.
        QTest::newRow("live change wins")
            << O(120.0) << O(-3.0) << true << O(110.0) << O(10.0) << "120.00" << O(-3.0);
        // Without the quote's change no close can be derived, so no change is shown, even though
        // both prices are known.
        QTest::newRow("live, quote has no change")
            << O(120.0) << no << true << O(110.0) << no << "120.00" << no;
        QTest::newRow("live, quote has no price")
            << O(120.0) << no << true << no << O(4.0) << "120.00" << O(4.0);
        QTest::newRow("live, no quote") << O(120.0) << no << false << no << no << "120.00" << no;
        // A change of -100 would make the divisor 1 - 1 = 0, so the close cannot be derived and
        // the quote's own change is given instead.
        QTest::newRow("live, change at -100")
            << O(120.0) << no << true << O(110.0) << O(-100.0) << "120.00" << O(-100.0);
    }
    void preuICanvi()
    {
        QFETCH(std::optional<double>, viu);
        QFETCH(std::optional<double>, canviViu);
        QFETCH(bool, ambQuote);
        QFETCH(std::optional<double>, preuQ);
        QFETCH(std::optional<double>, canviQ);
        QFETCH(QString, preu);
        QFETCH(std::optional<double>, canvi);
        const QString s = QStringLiteral("A:B");
        QHash<QString, double> preus, canvis;
        QHash<QString, Cotitzacio> q;
        // Entries are inserted only for values that exist, so an absent price is an absent key and
        // not a zero.
        if (viu)
            preus.insert(s, *viu);
        if (canviViu)
            canvis.insert(s, *canviViu);
        if (ambQuote)
            q.insert(s, Cotitzacio{preuQ, canviQ, std::nullopt});
        // FontsPreu holds pointers to these three local tables, which must outlive it.
        const FontsPreu f{&preus, &canvis, &q};
        // The locale is fixed because the expected texts depend on its separators, as in '12,346'.
        QCOMPARE(textPreu(s, f, QLocale(QLocale::English)), preu);
        const auto c = canviDe(s, f);
        // Must come before the subtraction: QCOMPARE leaves the test on a mismatch, so canvi is
        // known to hold a value when it is dereferenced.
        QCOMPARE(c.has_value(), canvi.has_value());
        if (c)
            QVERIFY(std::abs(*c - *canvi) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestRegistresLlista)
#include "tst_registresllista.moc"
