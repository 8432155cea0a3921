// Order entry's and alerts' pure functions: reading and writing the numbers
// of the order form, exchange symbols, quantities rounded down, the
// indicator-alert form's value, the test alert's summary and trend lines.

#include "Comu/IdiomaProva.h"
#include "Figures/Figure.h"
#include "Grafic/Candle.h"
#include "Ordres/Avisos.h"
#include "Ordres/Ordres.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
// NaN plays two roles below: in numero_data it marks a row where no value is expected, while in
// arrodonit and linia_data it is a real input.
const double infV = std::numeric_limits<double>::infinity();
const double nanV = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. QFETCH looks
// columns up by name and type, so a renamed column or a changed type has to change in both halves
// of a pair.
class TestOrdresNucli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first row. The expected texts below are Catalan literals, such as "Preu
    // creua per sota", so the interface language has to be set before they are compared.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void simbol_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("prefix") << "BINANCEF:BTCUSDT"
                                << "BTCUSDT";
        QTest::newRow("guio baix, minuscules") << "btc_usdt"
                                               << "BTCUSDT";
        // Taking whatever follows the last colon would give an empty symbol here. The piece that
        // counts is the last one that isn't empty.
        QTest::newRow("dos punts al final") << "BTCUSDT:"
                                            << "BTCUSDT";
        QTest::newRow("buit") << ""
                              << "";
        QTest::newRow("nomes dos punts") << ":"
                                         << "";
        // The pieces are "A", "B", an empty one and "eth_eur". The last one wins, then loses its
        // underscore and is put in capitals: "ETHEUR".
        QTest::newRow("diversos dos punts") << "A:B::eth_eur"
                                            << "ETHEUR";
    }
    void simbol()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, esperat);
        QCOMPARE(simbolPerOperar(entrada), esperat);
    }

    void numero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("esperat"); // NaN: no value
        // Spaces and tabs around the number are dropped, and a comma is read as the decimal sign.
        QTest::newRow("coma i espais") << " \t0,5 " << 0.5;
        QTest::newRow("punt") << "0.5" << 0.5;
        QTest::newRow("exponent") << "1.5e3" << 1500.0;
        // Hexadecimal floating-point notation is accepted: 0x1p3 is 1 × 2^3 = 8.
        QTest::newRow("hexadecimal") << "0x1p3" << 8.0;
        QTest::newRow("signe mes") << "+2" << 2.0;
        // Zero and negative numbers are well-formed, but an order needs a number above zero, so
        // they give no value, just like unreadable text.
        QTest::newRow("zero") << "0" << nanV;
        QTest::newRow("negatiu") << "-1" << nanV;
        QTest::newRow("buit") << "" << nanV;
        QTest::newRow("lletres") << "abc" << nanV;
        // The comma counts as a decimal sign and not as a grouping mark, so this text has two
        // decimal signs and gives no value instead of 1234.5.
        QTest::newRow("dos punts") << "1,234.5" << nanV;
        // Blanks are dropped at the ends only; one inside the number makes it unreadable.
        QTest::newRow("espai dins") << "1 000" << nanV;
        // A line break is not among the blanks that get dropped, unlike the tab in the first row.
        QTest::newRow("salt de linia") << "1\n" << nanV;
        // The largest double is about 1.8e308, so this overflows. It must give no value and not
        // infinity, the same as the spelled-out "inf" below.
        QTest::newRow("desborda") << "1e400" << nanV;
        QTest::newRow("infinit") << "inf" << nanV;
        QTest::newRow("nan") << "nan" << nanV;
        QTest::newRow("doble signe") << "+-1" << nanV;
    }
    void numero()
    {
        QFETCH(QString, text);
        QFETCH(double, esperat);
        const auto v = numeroOrdre(text);
        // A NaN expectation means the optional must be empty. It can't go through the comparison
        // below, because an optional holding NaN is not an empty one. On failure the message shows
        // the number that was wrongly read.
        if (std::isnan(esperat))
            QVERIFY2(!v, qPrintable(QString::number(v.value_or(0))));
        else
            QCOMPARE(v, std::optional<double>(esperat));
    }

    void text_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("enter") << 2.0 << "2";
        QTest::newRow("mig") << 0.5 << "0.5";
        // The text has no thousands separators and uses a point, so it can be read back by
        // numeroOrdre, which would refuse a grouped number.
        QTest::newRow("sense agrupar") << 1234567.25 << "1234567.25";
        // At most eight decimals are written, rounded and not cut: the ninth digit, 9, lifts
        // ...678 to ...679.
        QTest::newRow("vuit decimals") << 0.123456789 << "0.12345679";
        // 1e-9 is less than half of the smallest step, 1e-8, so it rounds to zero. It is written
        // as a bare "0", without trailing zeros or an exponent.
        QTest::newRow("massa petit") << 0.000000001 << "0";
        QTest::newRow("negatiu") << -2.5 << "-2.5";
        // 2^-9 = 0.001953125: an exact tie at the eighth decimal goes to even.
        QTest::newRow("empat a parell") << 0.001953125 << "0.00195312";
    }
    void text()
    {
        QFETCH(double, x);
        QFETCH(QString, esperat);
        QCOMPARE(textOrdre(x), esperat);
    }

    void arrodonit_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("esperat");
        // In binary, 0.29 × 100 comes out as 28.999999999999996, so a plain floor would give 0.28.
        // A quantity already on the grid must stay where it is.
        QTest::newRow("ja a la graella") << 0.29 << 2 << 0.29;
        QTest::newRow("quatre decimals") << 0.123456789 << 4 << 0.1234;
        QTest::newRow("cap decimal") << 2.9999 << 0 << 2.0;
        // A negative number of decimals rounds to the left of the point: -2 means whole hundreds,
        // so 12345.678 becomes 12300.
        QTest::newRow("centenars") << 12345.678 << -2 << 12300.0;
        // Down means towards minus infinity, not towards zero: -0.15 lies between -0.2 and -0.1
        // and goes to -0.2.
        QTest::newRow("negatiu s'allunya") << -0.15 << 1 << -0.2;
        QTest::newRow("infinit") << infV << 2 << infV;
    }
    void arrodonit()
    {
        QFETCH(double, q);
        QFETCH(int, decimals);
        QFETCH(double, esperat);
        // QCOMPARE allows doubles a tiny relative difference. That absorbs noise in the last bits,
        // yet a result one whole step off, such as 0.28 for 0.29, still fails.
        QCOMPARE(quantitatArrodonidaAvall(q, decimals), esperat);
        // Checked with the decimals of every row, so NaN must come through unchanged in kind for
        // positive, zero and negative decimals.
        QVERIFY(std::isnan(quantitatArrodonidaAvall(nanV, decimals)));
    }

    void indicador_data()
    {
        QTest::addColumn<QString>("ind");
        QTest::addColumn<double>("nivell");
        QTest::addColumn<bool>("amunt");
        QTest::addColumn<QString>("direccio");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<bool>("ambNivell");
        // The row does carry a level, 70, but a moving average is crossed by the price itself. The
        // level must therefore appear neither in the note nor in the definition.
        QTest::newRow("ema avall") << "ema" << 70.0 << false << "avall"
                                   << "Preu creua per sota EMA(50) 1D" << false;
        // A level with a decimal part is needed here, since the fraction is what shows which
        // number format the note used.
        QTest::newRow("rsi amunt") << "rsi" << 70.5 << true << "amunt"
                                   << "RSI(50) 1D creua per sobre 70.5" << true;
        QTest::newRow("sma") << "sma" << 30.0 << true << "amunt"
                             << "Preu creua per sobre SMA(50) 1D" << false;
    }
    void indicador()
    {
        QFETCH(QString, ind);
        QFETCH(double, nivell);
        QFETCH(bool, amunt);
        QFETCH(QString, direccio);
        QFETCH(QString, nota);
        QFETCH(bool, ambNivell);
        // An English system locale under a Catalan interface: the level
        // follows the system's number format.
        const QLocale abans;
        // The default locale is global to the process. The line above keeps a copy of the one in
        // force so that the end of the test can put it back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const AvisIndicador a{ind, 50, QStringLiteral("1D"), nivell, amunt};
        QCOMPARE(a.direccio(), direccio);
        QCOMPARE(a.nota(), nota);
        const auto d = a.def();
        // Presence is tested on its own because value() on a missing key hands back a default,
        // which would not tell an absent level from an empty one.
        QCOMPARE(d.contains(QStringLiteral("nivell")), ambNivell);
        QCOMPARE(d.value(QStringLiteral("ind")), AnyCodableValue(ind));
        QCOMPARE(d.value(QStringLiteral("periode")), AnyCodableValue(50));
        QCOMPARE(d.value(QStringLiteral("marc")), AnyCodableValue("1D"));
        if (ambNivell)
            QCOMPARE(d.value(QStringLiteral("nivell")), AnyCodableValue(nivell));
        // The same alert object is asked again after the locale changes. The note must be built at
        // each call and not stored: 70.5 turns into 70,5. Only the rsi row prints a level, so only
        // that row can show the difference.
        QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
        if (ind == QLatin1String("rsi"))
            QCOMPARE(a.nota(), QStringLiteral("RSI(50) 1D creua per sobre 70,5"));
        // Puts the saved locale back so the next row starts from the same default.
        QLocale::setDefault(abans);
    }

    void canals_data()
    {
        QTest::addColumn<AnyCodableValue::Object>("canals");
        QTest::addColumn<QString>("esperat");
        // The object is written with b first, yet the text starts with a: channels come out in key
        // order. The text "ok" becomes a tick, and a number becomes a tick with a count.
        QTest::newRow("ordenats") << AnyCodableValue::Object{{"b", "ok"}, {"a", 2}}
                                  << QString::fromUtf8("a: ✓ ×2 · b: ✓");
        QTest::newRow("mig amunt") << AnyCodableValue::Object{{"a", 2.5}} << QString::fromUtf8("a: ✓ ×3");
        // Together with the row above this fixes halves as rounding away from zero: 2.5 gives 3
        // and -2.5 gives -3, where rounding halves upwards would give -2.
        QTest::newRow("mig negatiu") << AnyCodableValue::Object{{"a", -2.5}} << QString::fromUtf8("a: ✓ ×-3");
        // 1e19 is above the largest signed 64-bit integer, about 9.22e18, so it has no count to
        // show. A question mark replaces the number, but the channel still gets its tick.
        QTest::newRow("fora de l'enter")
            << AnyCodableValue::Object{{"a", 1e19}} << QString::fromUtf8("a: ✓ ×?");
        // A boolean is not taken for a count of 1. Like the list below, it is shown as unknown,
        // without a tick.
        QTest::newRow("boolea") << AnyCodableValue::Object{{"a", true}} << "a: ?";
        QTest::newRow("llista") << AnyCodableValue::Object{{"a", AnyCodableValue::Array{}}} << "a: ?";
        QTest::newRow("text tal qual") << AnyCodableValue::Object{{"tg", "bloquejat"}} << "tg: bloquejat";
        // With no channels the result is a full sentence telling the user what to set up, not an
        // empty text.
        QTest::newRow("cap canal")
            << AnyCodableValue::Object{}
            << QString::fromUtf8("No tens cap canal: activa els avisos al telèfon o posa un webhook.");
    }
    void canals()
    {
        QFETCH(AnyCodableValue::Object, canals);
        QFETCH(QString, esperat);
        QCOMPARE(textCanalsProva(canals), esperat);
    }

    void linia_data()
    {
        QTest::addColumn<double>("t1");
        QTest::addColumn<double>("t2");
        QTest::addColumn<double>("ara");
        QTest::addColumn<double>("preu");
        QTest::addColumn<double>("linia");
        QTest::addColumn<QString>("direccio");
        // The line rises 10 in 100 units of time, so at 300 it stands at 10 + 200 × 0.1 = 30. A
        // price of 29.99 is below it and has to cross upwards.
        QTest::newRow("endavant, a sota") << 100.0 << 200.0 << 300.0 << 29.99 << 30.0 << "amunt";
        // Only a price strictly below the line gives "amunt"; a price exactly on it gives "avall".
        QTest::newRow("endavant, igual") << 100.0 << 200.0 << 300.0 << 30.0 << 30.0 << "avall";
        QTest::newRow("endavant, a sobre") << 100.0 << 200.0 << 300.0 << 31.0 << 30.0 << "avall";
        // The line also extends to before its first point: at 50 it stands at 10 - 50 × 0.1 = 5.
        QTest::newRow("enrere") << 100.0 << 200.0 << 50.0 << 4.0 << 5.0 << "amunt";
        // Equal times leave no slope to divide by. The line's price is then the second point's,
        // 20, whatever the current time.
        QTest::newRow("vertical") << 100.0 << 100.0 << 999.0 << 19.0 << 20.0 << "amunt";
        // A comparison with NaN is false, so a price that is not a number is not below the line
        // and ends up as "avall".
        QTest::newRow("preu no numeric") << 100.0 << 200.0 << 300.0 << nanV << 30.0 << "avall";
    }
    void linia()
    {
        QFETCH(double, t1);
        QFETCH(double, t2);
        QFETCH(double, ara);
        QFETCH(double, preu);
        QFETCH(double, linia);
        QFETCH(QString, direccio);
        QCOMPARE(preuLinia(t1, 10, t2, 20, ara), linia);
        QCOMPARE(direccioLinia(preu, t1, 10, t2, 20, ara), direccio);
    }

    // The alert a drawing's button places. The line through (1000, 10) and
    // (2000, 20) stands at 30 at the time 3000 used as "now".
    void figura_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<QList<double>>("punts"); // t, price pairs
        QTest::addColumn<QList<double>>("tancaments"); // loaded candles' closes, an hour apart
        QTest::addColumn<double>("viva"); // live candle's close, NaN none
        QTest::addColumn<bool>("vivaDarrera"); // the live candle has the last candle's time
        QTest::addColumn<int>("accio");
        QTest::addColumn<double>("preu");
        QTest::addColumn<QString>("direccio");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const int cap = int(AvisDeFigura::Accio::Cap);
        const int preu = int(AvisDeFigura::Accio::Preu);
        const int linia = int(AvisDeFigura::Accio::Linia);
        const QList<double> recta{1000, 10, 2000, 20};
        // This kind of drawing takes no alert, even with two good points and a loaded candle. The
        // result keeps price 0, an empty direction and no definition.
        QTest::newRow("rectangle") << "rectangle" << recta << QList<double>{25} << nan << false << cap << 0.0
                                   << "";
        // A horizontal line needs no candles: its alert is a fixed price, with the direction left
        // empty.
        QTest::newRow("horitzontal") << "horitzontal" << QList<double>{1000, 42.5} << QList<double>{}
                                     << nan << false << preu << 42.5 << "";
        QTest::newRow("raig horitzontal: el primer punt")
            << "ray_horitzontal" << QList<double>{1000, 7, 2000, 9} << QList<double>{} << nan << false << preu
            << 7.0 << "";
        QTest::newRow("horitzontal sense punts")
            << "horitzontal" << QList<double>{} << QList<double>{25} << nan << false << cap << 0.0 << "";
        // A price of zero is refused the same way as a missing point.
        QTest::newRow("horitzontal a zero")
            << "horitzontal" << QList<double>{1000, 0} << QList<double>{25} << nan << false << cap << 0.0 << "";
        QTest::newRow("tendència per sobre") << "tendencia" << recta << QList<double>{20, 25} << nan << false
                                             << linia << 0.0 << "amunt";
        // The last close decides: 35 is above the line's 30, so the crossing is downwards. The
        // earlier close, 20, would have given "amunt".
        QTest::newRow("tendència per sota") << "tendencia" << recta << QList<double>{20, 35} << nan << false
                                            << linia << 0.0 << "avall";
        QTest::newRow("igual: avall") << "ray" << recta << QList<double>{30} << nan << false << linia << 0.0
                                      << "avall";
        // The live candle shares the last candle's time, so its close, 35, replaces 25 and turns
        // the direction from "amunt" to "avall".
        QTest::newRow("la viva del mateix temps mana")
            << "linia_estesa" << recta << QList<double>{20, 25} << 35.0 << true << linia << 0.0 << "avall";
        QTest::newRow("una viva d'un altre temps no compta")
            << "tendencia" << recta << QList<double>{20, 25} << 35.0 << false << linia << 0.0 << "amunt";
        // The close, 19, is below the second point's 20 but above the first point's 10, so "amunt"
        // shows that a vertical line takes its price from the second point.
        QTest::newRow("vertical: p2") << "tendencia" << QList<double>{1000, 10, 1000, 20}
                                      << QList<double>{19} << nan << false << linia << 0.0 << "amunt";
        QTest::newRow("un sol punt") << "tendencia" << QList<double>{1000, 10} << QList<double>{25} << nan
                                     << false << cap << 0.0 << "";
        // A live candle alone is not enough: without loaded candles there is no last one for it to
        // update, and no alert is offered.
        QTest::newRow("sense espelmes") << "tendencia" << recta << QList<double>{} << 35.0 << true << cap
                                        << 0.0 << "";
        QTest::newRow("punt que no és un nombre") << "tendencia" << QList<double>{1000, nan, 2000, 20}
                                                  << QList<double>{25} << nan << false << cap << 0.0 << "";
    }
    void figura()
    {
        QFETCH(QString, mena);
        QFETCH(QList<double>, punts);
        QFETCH(QList<double>, tancaments);
        QFETCH(double, viva);
        QFETCH(bool, vivaDarrera);
        QFETCH(int, accio);
        QFETCH(double, preu);
        QFETCH(QString, direccio);

        Figure f;
        f.mena = mena;
        // Reads the flat list two numbers at a time. The i + 1 bound leaves an empty list without
        // points and stops before an unpaired number.
        for (qsizetype i = 0; i + 1 < punts.size(); i += 2)
            f.p.append({punts.at(i), punts.at(i + 1)});
        QList<Candle> candles;
        for (qsizetype i = 0; i < tancaments.size(); ++i) {
            const double c = tancaments.at(i);
            // The four prices are equal, so the row's number is the close whichever way the candle
            // moves.
            candles << Candle{3600 * (i + 1), c, c, c, c, 1};
        }
        std::optional<Candle> v;
        // 999999 is not a multiple of 3600, so it can't match a loaded candle's time. That is how
        // a live candle from another moment is made.
        if (!std::isnan(viva))
            v = Candle{vivaDarrera && !candles.isEmpty() ? candles.last().time : 999999, viva, viva, viva, viva, 1};

        // The line is measured at the time passed in, not at the last candle's. In the row with
        // closes 20 and 35 the last candle is at 7200, where the line would stand at 72 and the
        // answer would flip to "amunt".
        const AvisDeFigura a = avisDeFigura(f, candles, v, 3000);
        QCOMPARE(int(a.accio), accio);
        // This answer depends on the kind alone. A trend line with a single point still counts as
        // a kind that takes alerts, although the call above offers none.
        QCOMPARE(menaAmbAvis(mena), mena != QLatin1String("rectangle"));
        QCOMPARE(a.preu, preu);
        QCOMPARE(a.direccio, direccio);
        if (a.accio == AvisDeFigura::Accio::Linia) {
            // The definition holds both points as drawn plus the ext flag, and nothing else, since
            // whole maps are compared. The rows that expect a line have two points each, so the
            // four indexes exist.
            const QMap<QString, AnyCodableValue> def{{QStringLiteral("t1"), punts.at(0)},
                {QStringLiteral("p1"), punts.at(1)}, {QStringLiteral("t2"), punts.at(2)},
                {QStringLiteral("p2"), punts.at(3)}, {QStringLiteral("ext"), true}};
            QCOMPARE(a.def, def);
        } else {
            QVERIFY(a.def.isEmpty());
        }
    }

private:
    IdiomaDeProva m_idioma;
};

// Nothing here draws, so a main without a GUI is enough. The moc include below is needed because
// the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestOrdresNucli)
#include "tst_ordresnucli.moc"
