/*
 * Checks the functions that turn prices, percentages, volumes, instants and chart picture names
 * into text, and those that choose how many decimals a price gets. QTest runs each slot that has a
 * _data partner once per row of its table: the row holds input and expected result, and the slot
 * fetches them, calls the global function of the same name and compares. The other slots build
 * their own input, one of them with eight threads formatting at once. Calls to those functions
 * need the leading ::, because the slot of the same name would hide them.
 */
#include "Fonaments/Idioma.h"
#include "Fonaments/Formatadors.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <thread>
#include <vector>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
// Expected wherever there is no number to show; xifresSignificatives differs and gives an empty
// string.
const QString punt = QStringLiteral("\u00B7");

// Any record with these four members serves as a candle.
struct Vela {
    qint64 time = 0;
    double open = 0, high = 0, low = 0, close = 0, volume = 0;
};
// Time and volume stay 0. The braces fill Vela by position, so the member order and this list must
// change together.
Vela vela(double o, double h, double l, double c)
{
    return {0, o, h, l, c, 0};
}
} // namespace

using Veles = std::vector<Vela>;
// QTest stores table cells by metatype, so column types that are not Qt's own are declared here,
// outside any namespace as the macro requires.
Q_DECLARE_METATYPE(Veles)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(FormatData)

class TestFormatadors : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
private Q_SLOTS:
    // setPath acts only on QSettings objects created afterwards, so it must run before
    // Idioma::setCodi, which saves the language.
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    void retallaZeros_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("2.50") << 2.50 << 2 << "2.5";
        QTest::newRow("3.000") << 3.0 << 3 << "3";
        // Without a decimal point the zeros belong to the integer; cutting them would turn 100
        // into 1.
        QTest::newRow("100 sense punt") << 100.0 << 0 << "100";
        QTest::newRow("2.0 amb 0") << 2.0 << 0 << "2";
        QTest::newRow("decimals negatius") << 1.25 << -3 << "1";
        QTest::newRow("valor binari exacte")
            << 0.125 << 2 << "0.12"; // C rounds the exact value, ties to even
        QTest::newRow("per sota del mig") << 1.005 << 2 << "1"; // 1.005 is stored as 1.00499...
        QTest::newRow("infinit") << inf << 2 << punt;
        QTest::newRow("NaN") << NaN << 8 << punt;
        QTest::newRow("negatiu") << -0.5 << 3 << "-0.5";
    }
    void retallaZeros()
    {
        QFETCH(double, x);
        QFETCH(int, decimals);
        QFETCH(QString, esperat);
        QCOMPARE(::retallaZeros(x, decimals), esperat);
    }

    // n counts significant digits, and trailing zeros stay: 1.5 at 3 is 1.50. Large values stay
    // plain while their exponent is below n: 123.4 has exponent 2, so 3 digits give 123, but 2
    // digits need 1.2e+2.
    void xifresSignificatives_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("12.345/3") << 12.345 << 3 << "12.3";
        QTest::newRow("123.4/3") << 123.4 << 3 << "123";
        QTest::newRow("123/2") << 123.0 << 2 << "1.2e+2";
        // The exponent is judged after rounding: 999.7 becomes 1000, whose exponent 3 is no longer
        // below n.
        QTest::newRow("999.7/3") << 999.7 << 3 << "1.00e+3";
        QTest::newRow("0.00012345/3") << 0.00012345 << 3 << "0.000123";
        QTest::newRow("1.5/3") << 1.5 << 3 << "1.50";
        QTest::newRow("0/3") << 0.0 << 3 << "0.00";
        QTest::newRow("-0.0001234/3") << -0.0001234 << 3 << "-0.000123";
        QTest::newRow("1.234e-7/3") << 1.234e-7 << 3 << "1.23e-7";
        QTest::newRow("n=0 com n=1") << 12.345 << 0 << "1e+1";
        QTest::newRow("5/1") << 5.0 << 1 << "5";
        QTest::newRow("NaN") << NaN << 3 << "";
        QTest::newRow("infinit") << -inf << 3 << "";
    }
    void xifresSignificatives()
    {
        QFETCH(double, x);
        QFETCH(int, n);
        QFETCH(QString, esperat);
        QCOMPARE(::xifresSignificatives(x, n), esperat);
    }

    // Two limits meet here. Six significant digits turn 1234567.89 into 1234570; at most eight
    // decimals then shorten 0.0000123457 to 0.00001235 and leave nothing of 1e-9.
    void xifraPreu_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("12.3456789") << 12.3456789 << "12.3457";
        QTest::newRow("0.0000123456789") << 0.0000123456789 << "0.00001235";
        QTest::newRow("milio") << 1234567.89 << "1234570";
        QTest::newRow("1e-9") << 1e-9 << "0";
        QTest::newRow("NaN") << NaN << punt;
    }
    void xifraPreu()
    {
        QFETCH(double, x);
        QFETCH(QString, esperat);
        QCOMPARE(::xifraPreu(x), esperat);
    }

    // Shortest text that reads back as the same double: 0.1 + 0.2 needs seventeen digits, while
    // 100 needs one decimal only to show it is a real number. The low change to an exponent falls
    // between 0.0001 and 0.00001.
    void textCurt_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("cent") << 100.0 << "100.0";
        QTest::newRow("quart") << 0.25 << "0.25";
        QTest::newRow("0.0001") << 0.0001 << "0.0001";
        QTest::newRow("0.00001") << 0.00001 << "1e-05";
        QTest::newRow("1.5e-5") << 1.5e-5 << "1.5e-05";
        QTest::newRow("1e16") << 1e16 << "1e+16";
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("-2.5") << -2.5 << "-2.5";
    }
    void textCurt()
    {
        QFETCH(double, x);
        QFETCH(QString, esperat);
        QCOMPARE(::textCurt(x), esperat);
    }

    // One answer for a whole series: the most decimals its prices ask for, held between 2 and 8.
    // 1.125 asks for three; 0.123456789 has nine and gets 8.
    void decimalsPer_data()
    {
        QTest::addColumn<Veles>("veles");
        QTest::addColumn<int>("esperat");
        QTest::newRow("buida") << Veles{} << 2;
        QTest::newRow("tot zero") << Veles{vela(0, 0, 0, 0)} << 2;
        QTest::newRow("preus enters") << Veles{vela(100, 120, 90, 110)} << 2;
        QTest::newRow("tres decimals") << Veles{vela(1.5, 1.25, 1.125, 1.5)} << 3;
        // Below 1 the size of the price counts as well as its digits: 0.5 has one decimal but gets
        // 4, and 0.05 gets 5.
        QTest::newRow("mig") << Veles{vela(0.5, 0.5, 0.5, 0.5)} << 4;
        QTest::newRow("0.05") << Veles{vela(0.05, 0.05, 0.05, 0.05)} << 5;
        QTest::newRow("0.0012") << Veles{vela(0.0012, 0.0012, 0.0012, 0.0012)} << 6;
        // The shortest text of 0.00005 is 5e-05, with no point to count decimals from, so the
        // exponent has to be taken into account. One low in the second candle is enough to raise
        // the result.
        QTest::newRow("exponent") << Veles{vela(100, 100, 100, 100), vela(100, 100, 0.00005, 100)} << 8;
        QTest::newRow("nou decimals") << Veles{vela(1, 1, 1, 0.123456789)} << 8;
        QTest::newRow("no finit") << Veles{vela(NaN, inf, 1.5, 2)} << 2;
        // With 250 candles the last 200 start at index 250 - 200 = 50. The tiny price at index 0
        // would give 8 if it were read.
        Veles moltes(250, vela(10, 10, 10, 10));
        moltes[0] = vela(0.00005, 0.00005, 0.00005, 0.00005); // older than the last 200
        QTest::newRow("mes de 200") << moltes << 2;
        // The row above already holds its own copy of the vector, so this change reaches only the
        // next one.
        moltes[50] = vela(10.125, 10, 10, 10); // the first of the last 200
        QTest::newRow("la primera de les 200") << moltes << 3;
    }
    void decimalsPer()
    {
        QFETCH(Veles, veles);
        QFETCH(int, esperat);
        QCOMPARE(::decimalsPer(veles), esperat);
    }

    // Goes by the magnitude of a single price: 2 decimals from 100 up, then one more for each
    // power of ten below. 12 gets 3, 5 gets 4, 0.5 gets 5, and so on up to 8. The sign does not
    // count; zero is treated like 5.
    void decimalsDeLlista_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("esperat");
        QTest::newRow("99.99") << 99.99 << 3;
        QTest::newRow("100") << 100.0 << 2;
        QTest::newRow("-0.5") << -0.5 << 5;
        QTest::newRow("0") << 0.0 << 4;
        QTest::newRow("5") << 5.0 << 4;
        QTest::newRow("12") << 12.0 << 3;
        QTest::newRow("0.05") << 0.05 << 6;
        QTest::newRow("0.005") << 0.005 << 7;
        QTest::newRow("0.0005") << 0.0005 << 8;
        QTest::newRow("1e-9") << 1e-9 << 8;
        QTest::newRow("NaN") << NaN << 2;
        QTest::newRow("-1000") << -1000.0 << 2;
    }
    void decimalsDeLlista()
    {
        QFETCH(double, x);
        QFETCH(int, esperat);
        QCOMPARE(::decimalsDeLlista(x), esperat);
    }

    // decimals is the maximum; the minimum is 2, or decimals itself when smaller. So 1.5 at 5
    // places is 1.50, and 1.0 at 1 place keeps a single zero.
    void formataPreu_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("minim dos") << 1.5 << 5 << "en"
                                   << "1.50";
        QTest::newRow("maxim cinc") << 1.234567 << 5 << "en"
                                    << "1.23457";
        QTest::newRow("decimals 0") << 1234.4 << 0 << "en"
                                    << "1,234";
        QTest::newRow("un decimal") << 1.0 << 1 << "en"
                                    << "1.0";
        QTest::newRow("agrupat en catala") << 12000.5 << 2 << "ca"
                                           << "12.000,50";
        // one minus sign (U+2212) for the figures of every screen
        QTest::newRow("negatiu") << -1234.5 << 2 << "en"
                                 << "\u22121,234.50";
        QTest::newRow("negatiu en catala") << -1234.5 << 2 << "ca"
                                           << "\u22121.234,50";
        // ties of the decimal text go to even (QLocale would send them up)
        QTest::newRow("2.5 a parell") << 2.5 << 0 << "en"
                                      << "2";
        QTest::newRow("3.5 a parell") << 3.5 << 0 << "en"
                                      << "4";
        QTest::newRow("0.125 a parell") << 0.125 << 2 << "en"
                                        << "0.12";
        // Rounding works on the digits as written, not on the stored double. 1.015 is stored just
        // under the half and would give 1.01; as text it is a tie, and the even 1.02 wins.
        // retallaZeros does the opposite and rounds the stored value.
        QTest::newRow("1.015 com s'escriu") << 1.015 << 2 << "en"
                                            << "1.02";
        QTest::newRow("1.025 com s'escriu") << 1.025 << 2 << "en"
                                            << "1.02";
        QTest::newRow("arrossega") << 9.9999 << 2 << "en"
                                   << "10.00";
        // Once -0.001 has been rounded only zeros are left, and the minus sign goes with them.
        QTest::newRow("zero negatiu") << -0.001 << 2 << "en"
                                      << "0.00";
        // 1e20 does not fit in 64 bits, so the integer part cannot pass through a qint64.
        QTest::newRow("molt gran") << 1e20 << 2 << "en"
                                   << "100,000,000,000,000,000,000.00";
        QTest::newRow("petit") << 0.00001234 << 8 << "en"
                               << "0.00001234";
        QTest::newRow("NaN") << NaN << 2 << "en" << punt;
        QTest::newRow("infinit") << -inf << 2 << "ca" << punt;
    }
    void formataPreu()
    {
        QFETCH(double, x);
        QFETCH(int, decimals);
        QFETCH(QString, locale);
        QFETCH(QString, esperat);
        QCOMPARE(::formataPreu(x, decimals, QLocale(locale)), esperat);
    }

    // Integers group exactly as the locale's own integers do.
    void agrupacio_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *l : {"ca", "en", "fr", "de_CH", "en_IN", "sv", "ar_EG", "hi", "pt_BR"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void agrupacio()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        qint64 k = 0;
        // Growing values of alternating sign: 0, -1, 5, -18, 58, -179, 543, -1636. Growing less
        // than tenfold, they skip no length of number, so each new separator is met.
        for (int i = 0; i < 400; ++i) {
            const qint64 v = (i % 2 ? -k : k);
            // the locale's hyphen gives way to the minus sign of every figure
            QString propi = l.toString(qlonglong(v));
            if (propi.startsWith(QLatin1Char('-')))
                propi.replace(0, 1, QChar(0x2212));
            QCOMPARE(::formataNumero(double(v), 0, 0, l), propi);
            k = k * 3 + i % 7 + 1;
            // Up to 2^52 a double holds each integer exactly, so the cast above loses nothing.
            // Past that the walk restarts from i, which gives the next round other numbers.
            if (k > Q_INT64_C(1) << 52)
                k = i;
        }
    }

    void formatadorCompartit()
    {
        const QLocale ca(QStringLiteral("ca"));
        // The same minimum, maximum and locale must give the same object, and a change in the
        // maximum or the locale another. Both returned handles live until the comparison ends, so
        // the addresses belong to objects held at the same time.
        QCOMPARE(formatadorPreu(2, 5, ca).get(), formatadorPreu(2, 5, ca).get());
        QVERIFY(formatadorPreu(2, 5, ca).get() != formatadorPreu(2, 4, ca).get());
        QVERIFY(formatadorPreu(2, 5, ca).get() != formatadorPreu(2, 5, QLocale(QStringLiteral("en"))).get());
    }

    // Threads share the cached formatters and format at the same time.
    void formatadorsEntreFils()
    {
        const QList<QLocale> locales{
            QLocale(QStringLiteral("ca")), QLocale(QStringLiteral("en")), QLocale(QStringLiteral("fr"))};
        // One thread's work: 3000 prices from -500 to about 531. Decimals run from 2 to 6 and
        // there are three locales; as 5 and 3 share no factor, all 15 pairs come round every 15
        // steps. fil shifts where that cycle starts.
        const auto tasca = [&](int fil) {
            QStringList r;
            for (int i = 0; i < 3000; ++i) {
                const double x = (i * 7919 % 100003) / 97.0 - 500;
                r << ::formataPreu(x, 2 + (i + fil) % 5, locales.at((i + fil) % 3));
            }
            return r;
        };
        // Sized beforehand, so each thread writes to its own element and the vector does not move
        // while they run.
        std::vector<QStringList> resultats(8);
        std::vector<std::thread> fils;
        // f is captured by value because the loop goes on changing it. f % 2 makes two groups of
        // four threads: members of a group ask for the same formatters in the same order, the
        // other group is one step ahead.
        for (int f = 0; f < 8; ++f)
            fils.emplace_back([&, f] { resultats[f] = tasca(f % 2); });
        for (auto &f : fils)
            f.join();
        // After the joins the same work is repeated on this thread alone and serves as the
        // reference.
        for (int f = 0; f < 8; ++f)
            QCOMPARE(resultats[f], tasca(f % 2));
    }

    void formataNumero_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("minim");
        QTest::addColumn<int>("maxim");
        QTest::addColumn<QString>("esperat");
        // Zeros beyond minim are cut: 3 is written 3 with a minimum of 0, and 3.0 with a minimum
        // of 1.
        QTest::newRow("sense zeros") << 1.5 << 0 << 4 << "1.5";
        QTest::newRow("enter") << 3.0 << 0 << 4 << "3";
        QTest::newRow("minim") << 3.0 << 1 << 4 << "3.0";
        QTest::newRow("NaN") << NaN << 0 << 2 << punt;
    }
    void formataNumero()
    {
        QFETCH(double, x);
        QFETCH(int, minim);
        QFETCH(int, maxim);
        QFETCH(QString, esperat);
        QCOMPARE(::formataNumero(x, minim, maxim, QLocale(QStringLiteral("en"))), esperat);
    }

    // The value is already a percentage and is not multiplied by 100. Zero takes the plus sign,
    // and so does -0.
    void formataCanvi_data()
    {
        QTest::addColumn<std::optional<double>>("x");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("absent") << std::optional<double>() << punt;
        QTest::newRow("1.234") << std::optional<double>(1.234) << "+1.23%";
        QTest::newRow("-0.5") << std::optional<double>(-0.5) << "\u22120.50%";
        QTest::newRow("0") << std::optional<double>(0.0) << "+0.00%";
        // 0.005 is stored slightly above the half and goes up; rounding the written digits to
        // even, as formataPreu does, would give 0.00.
        QTest::newRow("0.005 per sobre") << std::optional<double>(0.005) << "+0.01%";
        QTest::newRow("-0") << std::optional<double>(-0.0) << "+0.00%";
        QTest::newRow("NaN") << std::optional<double>(NaN) << punt;
        QTest::newRow("infinit") << std::optional<double>(inf) << punt;
    }
    void formataCanvi()
    {
        QFETCH(std::optional<double>, x);
        QFETCH(QString, esperat);
        QCOMPARE(::formataCanvi(x), esperat);
    }

    // Scaled values have one decimal below 10 and none from 10 up, and a zero decimal is cut:
    // 1.5k, 15k, 2M. T is the last suffix, so 1e15 is 1000T.
    void formataVolum_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("1500") << 1500.0 << "1.5k";
        QTest::newRow("15000") << 15000.0 << "15k";
        QTest::newRow("2M") << 2e6 << "2M";
        QTest::newRow("999") << 999.0 << "999";
        QTest::newRow("999.4") << 999.4 << "999";
        // The suffix is chosen after rounding: 999.5 becomes 1000 and moves up to 1k. Choosing
        // first would write 1000.
        QTest::newRow("999.5 puja") << 999.5 << "1k";
        QTest::newRow("999.499k") << 999499.0 << "999k";
        QTest::newRow("999.5k puja") << 999500.0 << "1M";
        QTest::newRow("-2500") << -2500.0 << "\u22122.5k";
        QTest::newRow("9.96") << 9.96 << "10";
        // Without a suffix the value is rounded to a whole number.
        QTest::newRow("0.4") << 0.4 << "0";
        QTest::newRow("-0") << -0.0 << "0";
        QTest::newRow("1e15") << 1e15 << "1000T";
        QTest::newRow("bilio") << 2.5e9 << "2.5B";
        QTest::newRow("NaN") << NaN << punt;
        QTest::newRow("infinit") << inf << punt;
    }
    void formataVolum()
    {
        QFETCH(double, x);
        QFETCH(QString, esperat);
        QCOMPARE(::formataVolum(x), esperat);
    }

    void textTempsCreuat_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("instant"); // ISO, UTC
        QTest::addColumn<QString>("zona");
        QTest::addColumn<FormatData>("format");
        QTest::addColumn<bool>("ambHora");
        QTest::addColumn<QString>("esperat");
        const QString gener = QStringLiteral("2026-01-05T09:30:00Z");
        QTest::newRow("curt") << "ca" << gener << "UTC" << FormatData::curt << false << "5 gen 26";
        QTest::newRow("numeric") << "ca" << gener << "UTC" << FormatData::numeric << false << "05/01/26";
        QTest::newRow("llarg") << "ca" << gener << "UTC" << FormatData::llarg << false
                               << "5 de gener de 2026";
        // Catalan joins day and month with d' before a vowel and with "de" otherwise.
        QTest::newRow("llarg d'abril") << "ca"
                                       << "2026-04-05T00:00:00Z"
                                       << "UTC" << FormatData::llarg << false << "5 d'abril de 2026";
        QTest::newRow("amb hora") << "ca" << gener << "UTC" << FormatData::curt << true << "5 gen 26 09:30";
        // The zone decides both hour and date. New York is five hours behind UTC in January, so
        // 09:30 becomes 04:30; Madrid is one ahead in mid-March, so 23:30 on the 14th falls on the
        // 15th.
        QTest::newRow("a Nova York") << "ca" << gener << "America/New_York" << FormatData::numeric << true
                                     << "05/01/26 04:30";
        QTest::newRow("l'endema a l'est") << "ca"
                                          << "2026-03-14T23:30:00Z"
                                          << "Europe/Madrid" << FormatData::curt << true << "15 mar 26 00:30";
        QTest::newRow("any 2000") << "ca"
                                  << "2000-12-31T12:00:00Z"
                                  << "UTC" << FormatData::curt << false << "31 des 00";
        QTest::newRow("angles curt") << "en" << gener << "UTC" << FormatData::curt << false << "5 Jan 26";
        QTest::newRow("angles llarg") << "en"
                                      << "2026-08-05T00:00:00Z"
                                      << "UTC" << FormatData::llarg << false << "August 5, 2026";
    }
    void textTempsCreuat()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, instant);
        QFETCH(QString, zona);
        QFETCH(FormatData, format);
        QFETCH(bool, ambHora);
        QFETCH(QString, esperat);
        // The function takes no language, so the current one must be set before the call.
        Idioma::setCodi(idioma);
        const double t = double(QDateTime::fromString(instant, Qt::ISODate).toSecsSinceEpoch());
        QCOMPARE(::textTempsCreuat(t, format, ambHora, QTimeZone(zona.toUtf8())), esperat);
    }

    // Every month key, and the phrase key of the long form, has its English.
    void mesosTraduits()
    {
        const auto en = Idioma::taula(QStringLiteral("en"));
        QVERIFY(en);
        for (int i = 0; i < 12; ++i) {
            const QString curt = QString::fromUtf8(mesosCurts[i]);
            const QString llarg = QString::fromUtf8(mesosLlargs[i]);
            // Builds the key as the long form needs it: abril gives d'abril, gener gives "de
            // gener".
            const QString frase = (QStringLiteral("aeiou").contains(llarg.at(0)) ? QStringLiteral("d'")
                                                                                 : QStringLiteral("de "))
                + llarg;
            QVERIFY2(en->contains(curt), qPrintable(curt));
            QVERIFY2(en->contains(llarg), qPrintable(llarg));
            QVERIFY2(en->contains(frase), qPrintable(frase));
        }
    }

    // Only the part of the symbol after the last colon is used: A:B:C leaves C.
    void nomFotoGrafic_data()
    {
        QTest::addColumn<QString>("simbol");
        QTest::addColumn<QString>("marc");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("parell") << "BTCUSDT"
                                << "1h"
                                << "BTCUSDT-1h-2026-05-01.png";
        QTest::newRow("borsa i parell") << "BINANCE:BTCUSDT"
                                        << "1D"
                                        << "BTCUSDT-1D-2026-05-01.png";
        QTest::newRow("tres peces") << "A:B:C"
                                    << "1h"
                                    << "C-1h-2026-05-01.png";
        // Nothing follows the last colon, so the whole symbol is kept, with an underscore for each
        // colon.
        QTest::newRow("nomes dos punts") << "::"
                                         << "1h"
                                         << "__-1h-2026-05-01.png";
        QTest::newRow("marc amb espai") << "X"
                                        << "1 h"
                                        << "X-1_h-2026-05-01.png";
        // Dots, hyphens and accented letters stay; slashes and spaces become underscores, which
        // makes ../../etc a single file name and not a path.
        QTest::newRow("barra i punt") << "BRK.B/USD"
                                      << "1W"
                                      << "BRK.B_USD-1W-2026-05-01.png";
        QTest::newRow("lletres accentuades") << "CAFÈ-1"
                                             << "1h"
                                             << "CAFÈ-1-1h-2026-05-01.png";
        QTest::newRow("cami") << "../../etc"
                              << "1h"
                              << ".._.._etc-1h-2026-05-01.png";
    }
    void nomFotoGrafic()
    {
        QFETCH(QString, simbol);
        QFETCH(QString, marc);
        QFETCH(QString, esperat);
        const QDateTime data(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());
        QCOMPARE(::nomFotoGrafic(simbol, marc, data, QTimeZone::utc()), esperat);
    }

    void nomFotoGraficDiaDeLaZona()
    {
        // 23:30 UTC is 08:30 of the next day in Tokyo: the date comes from the zone passed, not
        // from that of data.
        const QDateTime data(QDate(2026, 5, 1), QTime(23, 30), QTimeZone::utc());
        QCOMPARE(::nomFotoGrafic(QStringLiteral("X"), QStringLiteral("1h"), data, QTimeZone("Asia/Tokyo")),
            QStringLiteral("X-1h-2026-05-02.png"));
    }
};

// Creates a QCoreApplication only, with no window system. The .moc include is needed because the
// Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestFormatadors)
#include "tst_formatadors.moc"
