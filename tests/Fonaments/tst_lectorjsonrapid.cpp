// The pull reader: texts and numbers read exactly as QJsonDocument reads
// them, or given up; values skipped whole; never a byte past the end.

#include "Fonaments/LectorJsonRapid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

namespace {

// The value QJsonDocument reads for one JSON value, if it reads it.
std::optional<QJsonValue> perQt(const QByteArray &valor)
{
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson("[" + valor + "]", &e);
    if (e.error != QJsonParseError::NoError)
        return std::nullopt;
    return d.array().at(0);
}

template <typename F> bool abandona(F f)
{
    try {
        f();
    } catch (const LectorJsonRapid::Abandona &) {
        return true;
    }
    return false;
}

} // namespace

class TstLectorJsonRapid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textos_data();
    void textos();
    void nombres_data();
    void nombres();
    void enters_data();
    void enters();
    void salta_data();
    void salta();
    void finalDeLesDades_data();
    void finalDeLesDades();
};

void TstLectorJsonRapid::textos_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("llegeix");
    QTest::newRow("ascii") << QByteArray(R"("Principal")") << true;
    QTest::newRow("empty") << QByteArray(R"("")") << true;
    QTest::newRow("two-byte") << QByteArray(R"("Jubilació")") << true;
    QTest::newRow("three-byte") << QByteArray("\"\xE2\x82\xAC 5\"") << true;
    QTest::newRow("four-byte") << QByteArray("\"\xF0\x9F\x98\x80\"") << true;
    QTest::newRow("simple escapes") << QByteArray(R"("\"\\\/\b\f\n\r\t")") << true;
    QTest::newRow("unicode escapes") << QByteArray(R"("\u0041\u00e9\u20AC\u0000")") << true;
    QTest::newRow("pair") << QByteArray(R"("a\uD83D\uDE00b")") << true;
    QTest::newRow("escape then utf-8") << QByteArray("\"\\n\xC3\xA9\"") << true;
    QTest::newRow("lone high") << QByteArray(R"("\uD83D")") << false;
    QTest::newRow("lone high, text after") << QByteArray(R"("\uD83Dxxxxxx")") << false;
    QTest::newRow("reversed pair") << QByteArray(R"("\uDE00\uD83D")") << false;
    QTest::newRow("bad escape") << QByteArray(R"("\a")") << false;
    QTest::newRow("bad hex") << QByteArray(R"("\u00G0")") << false;
    QTest::newRow("raw newline") << QByteArray("\"a\nb\"") << false;
    QTest::newRow("raw tab") << QByteArray("\"a\tb\"") << false;
    QTest::newRow("truncated utf-8") << QByteArray("\"\xE2\x82\"") << false;
    QTest::newRow("continuation alone") << QByteArray("\"\x80\"") << false;
    QTest::newRow("overlong") << QByteArray("\"\xE0\x80\xAF\"") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\"\xF4\x90\x80\x80\"") << false;
    QTest::newRow("F5 lead") << QByteArray("\"\xF5\x80\x80\x80\"") << false;
    QTest::newRow("noncharacter FDD0") << QByteArray("\"\xEF\xB7\x90\"") << false;
    QTest::newRow("unclosed") << QByteArray(R"("abc)") << false;
    QTest::newRow("not a text") << QByteArray("12") << false;
}

// A text read is QJsonDocument's; a text given up is one it refuses or
// reads its own way.
void TstLectorJsonRapid::textos()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, llegeix);
    LectorJsonRapid r(json);
    QString s;
    QCOMPARE(!abandona([&] {
        s = r.text();
        r.final();
    }),
        llegeix);
    if (llegeix) {
        const auto qt = perQt(json);
        QVERIFY(qt && qt->isString());
        QCOMPARE(s, qt->toString());
    }
}

void TstLectorJsonRapid::nombres_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("llegeix");
    for (const char *n : {"0", "-0", "-0.0", "0e5", "7", "-7", "3.25", "1e3", "1E+3", "2.5e-3", "-1.5E2",
             "123456789012345678", "9223372036854775807", "-9223372036854775808", "0.1",
             "1.7976931348623157e308", "2.2250738585072014e-308", "0.30000000000000004", "123.456e-7"})
        QTest::newRow(n) << QByteArray(n) << true;
    for (const char *n : {"9223372036854775808", "1e400", "1e-400", "4.9e-324", "1.", ".5", "01", "-", "+1",
             "1e", "1e+", "--1", "0x10", "NaN", "Infinity", "\"1\"", "true"})
        QTest::newRow(n) << QByteArray(n) << false;
}

void TstLectorJsonRapid::nombres()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, llegeix);
    LectorJsonRapid r(json);
    double d = -1;
    QCOMPARE(!abandona([&] {
        d = r.nombre();
        r.final();
    }),
        llegeix);
    if (llegeix) {
        const auto qt = perQt(json);
        QVERIFY(qt && qt->isDouble());
        const double q = qt->toDouble();
        QCOMPARE(std::signbit(d), std::signbit(q));
        QVERIFY2(d == q, qPrintable(QString::number(d, 'g', 17) + " != " + QString::number(q, 'g', 17)));
    }
}

void TstLectorJsonRapid::enters_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("llegeix");
    QTest::addColumn<qint64>("valor");
    QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
    QTest::newRow("negative zero") << QByteArray("-0") << true << qint64(0);
    QTest::newRow("id") << QByteArray("1765000000123") << true << qint64(1765000000123);
    QTest::newRow("negative") << QByteArray("-42") << true << qint64(-42);
    QTest::newRow("fifteen digits") << QByteArray("999999999999999") << true << qint64(999999999999999);
    QTest::newRow("sixteen digits") << QByteArray("1000000000000000") << false << qint64(0);
    QTest::newRow("fraction") << QByteArray("5.0") << false << qint64(0);
    QTest::newRow("exponent") << QByteArray("1e2") << false << qint64(0);
    QTest::newRow("null") << QByteArray("null") << false << qint64(0);
}

void TstLectorJsonRapid::enters()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, llegeix);
    QFETCH(qint64, valor);
    LectorJsonRapid r(json);
    qint64 n = -1;
    QCOMPARE(!abandona([&] {
        n = r.enter();
        r.final();
    }),
        llegeix);
    if (llegeix)
        QCOMPARE(n, valor);
}

void TstLectorJsonRapid::salta_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("llegeix");
    QTest::newRow("object") << QByteArray(R"({"a":[1,{"b":null},"x\n"],"c":true,"d":{}})") << true;
    QTest::newRow("blanks") << QByteArray(" [ 1 ,\n\t{ \"a\" :\r false } , [ ] ] ") << true;
    QTest::newRow("escaped key") << QByteArray(R"({"\u0061":1})") << true;
    QTest::newRow("deep") << QByteArray(LectorJsonRapid::profunditatMaxima, '[')
            + QByteArray(LectorJsonRapid::profunditatMaxima, ']')
                          << true;
    QTest::newRow("too deep") << QByteArray(LectorJsonRapid::profunditatMaxima + 1, '[')
            + QByteArray(LectorJsonRapid::profunditatMaxima + 1, ']')
                              << false;
    QTest::newRow("unbalanced") << QByteArray("[[1]") << false;
    QTest::newRow("wrong closer") << QByteArray("[1}") << false;
    QTest::newRow("key not text") << QByteArray("{1:2}") << false;
    QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
    QTest::newRow("bad inner number") << QByteArray("[1,01]") << false;
    QTest::newRow("bad inner text") << QByteArray("{\"a\":\"\\q\"}") << false;
    QTest::newRow("bad literal") << QByteArray("[nul]") << false;
    QTest::newRow("two values") << QByteArray("[] []") << false;
}

// A skipped value is checked whole; its bytes are the value's own.
void TstLectorJsonRapid::salta()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, llegeix);
    LectorJsonRapid r(json);
    QByteArrayView span;
    QCOMPARE(!abandona([&] {
        span = r.salta();
        r.final();
    }),
        llegeix);
    if (llegeix) {
        QCOMPARE(span.toByteArray(), json.trimmed());
        QCOMPARE(LectorJsonRapid::valorQt(span),
            QJsonDocument::fromJson(json).isArray() ? QJsonValue(QJsonDocument::fromJson(json).array())
                                                    : QJsonValue(QJsonDocument::fromJson(json).object()));
    }
}

void TstLectorJsonRapid::finalDeLesDades_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("tall");
    const QByteArray o = R"({"a":"b\u00e9c","n":-12.5e1,"l":[true,false,null]})";
    for (int i = 0; i < o.size(); ++i)
        QTest::newRow(qPrintable(QString::number(i))) << o << i;
}

// A view cut anywhere inside a valid value ends the reading there: the
// bytes after the view are never read.
void TstLectorJsonRapid::finalDeLesDades()
{
    QFETCH(QByteArray, json);
    QFETCH(int, tall);
    LectorJsonRapid r(QByteArrayView(json).first(tall));
    QVERIFY(abandona([&] {
        r.salta();
        r.final();
    }));
    LectorJsonRapid sencer(json);
    QVERIFY(!abandona([&] {
        sencer.salta();
        sencer.final();
    }));
}

QTEST_GUILESS_MAIN(TstLectorJsonRapid)
#include "tst_lectorjsonrapid.moc"
