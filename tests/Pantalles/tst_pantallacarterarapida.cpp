// The portfolio reply's fast reading: on the stand-in's replies and on a
// large synthetic one it gives exactly the strict decoder's record, and on
// malformed or irregular bytes descodificaJson gives the strict decoder's
// record or its error text, whether the fast reading took the bytes or not.

#include "PantallaCarteraLocal.h"
#include "Pantalles/PantallaCartera.h"
#include "ServidorLocal.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace {

// What a decoding gave: the record or the error.
struct Resultat {
    // Empty when decoding threw; cami and descripcio then say where and why. After a success both
    // texts stay empty, so comparing them is meaningful in either case.
    std::optional<PantallaCartera> p;
    QString cami;
    QString descripcio;
};

// Turns a thrown decoding error into a value, so that two decoders can be compared field by field.
// Exceptions of other types are not caught and end the test.
Resultat resultat(const std::function<PantallaCartera()> &f)
{
    Resultat r;
    try {
        r.p = f();
    } catch (const ErrorDescodificacio &e) {
        r.cami = e.cami();
        r.descripcio = e.descripcio();
    }
    return r;
}

// Compares part by part, so that a failure names the part that differs.
void comparaRegistres(const PantallaCartera &a, const PantallaCartera &b)
{
    // Sizes are checked first because the loop indexes b with a's positions. A failed check
    // returns from this helper only: the test is marked as failed, but the caller carries on with
    // its next statement.
    QCOMPARE(a.rows.size(), b.rows.size());
    for (qsizetype i = 0; i < a.rows.size(); ++i)
        if (!(a.rows.at(i) == b.rows.at(i)))
            QFAIL(qPrintable(QStringLiteral("row %1 (%2) differs").arg(i).arg(b.rows.at(i).ticker)));
    // Presence is compared before the lists are dereferenced, so an absent list on one side and an
    // empty one on the other counts as a difference.
    QCOMPARE(a.operacionsCrues.has_value(), b.operacionsCrues.has_value());
    if (a.operacionsCrues) {
        QCOMPARE(a.operacionsCrues->size(), b.operacionsCrues->size());
        for (qsizetype i = 0; i < a.operacionsCrues->size(); ++i)
            if (!(a.operacionsCrues->at(i) == b.operacionsCrues->at(i)))
                QFAIL(qPrintable(QStringLiteral("operation %1 differs").arg(i)));
    }
    QVERIFY(a.total == b.total);
    QVERIFY(a.cost == b.cost);
    QVERIFY(a.pnl == b.pnl);
    QVERIFY(a.pnlPct == b.pnlPct);
    QVERIFY(a.byPlatform == b.byPlatform);
    QVERIFY(a.byType == b.byType);
    QVERIFY(a.byCurrency == b.byCurrency);
    QVERIFY(a.alertsCrus == b.alertsCrus);
    QVERIFY(a.limits == b.limits);
    QVERIFY(a.grafs == b.grafs);
    QVERIFY(a.rend == b.rend);
    QCOMPARE(a.carteraId, b.carteraId);
    QVERIFY(a.carteresCrues == b.carteresCrues);
    QVERIFY(a.moneda == b.moneda);
    QVERIFY(a.platformsCrus == b.platformsCrus);
    QVERIFY(a.assetTypesCrus == b.assetTypesCrus);
    QVERIFY(a.teClau == b.teClau);
    QVERIFY(a.connectorsCrus == b.connectorsCrus);
    QVERIFY(a.monedersCrus == b.monedersCrus);
    QVERIFY(a.directeCru == b.directeCru);
    QVERIFY(a.distribucioCrua == b.distribucioCrua);
    QVERIFY(a.rendimentCru == b.rendimentCru);
    QVERIFY(a.realitzat == b.realitzat);
    QVERIFY(a.futursCrus == b.futursCrus);
    // Catches a difference in a field that the checks above do not name. A new field needs no line
    // here to be compared, only to be named when it differs.
    QVERIFY(a == b);
}

// A small well-formed reply; the cases change its marked places.
const char *const base
    = R"({"rows":FILES,"total":TOTAL,"by_platform":[],"by_type":[],"by_currency":[],)"
      R"("alerts":[],"grafs":{"series":SERIES,"guanys_crus":[],"composicio_crua":[],)"
      R"("per_tipus_crua":[],"rendiment":{}},"rend":{"buit":true},"cartera_id":7,)"
      R"("carteres":[],"moneda":{"codi":"EUR","simbol":"€"},"EXTRA":1,"directe":{"AAA":"X.AAA","S\u00e9":"X.S"},)"
      R"("operacions":OPERACIONS,)"
      R"("rendiment_posicions":[{"id":null,"ticker":"BBB","nom":"A","pnl":-5,"pnl_pct":null,)"
      R"("moneda":false,"inicial":"A"},{"id":3,"ticker":"EUR","nom":"Euro","pnl":0,"moneda":true}]})";

const char *const files
    = R"([{"id":1,"platform":"Degiro","ticker":"AAA","label":"ETIQUETA","quantity":QUANT,)"
      R"("price":10.5,"punts":PUNTS,"ordres":ORDRES,"value":null,"stale":false}])";

// Holds the irregularities that are legal: a null among the values, a null series, a null map and
// an unknown key with a plain number. The default reply therefore already tests that the fast
// reading accepts them.
const char *const series = R"({"valor":{"Sèrie A":{"dates":["2026-01-01","2026-01-02"],"valors":[1.5,null]},)"
                           R"("B":null},"comparativa":null,"x":1})";

const char *const operacions = R"([{"id":IDOP,"posicio":1,"ticker":"AAA","nom":"NOM","data":"2026-01-02",)"
                               R"("tipus":"compra","tipus_nom":"Compra","quantitat":2,"preu":9}])";

// The base with its marked places changed: a change of FILES, OPERACIONS or SERIES
// replaces the whole part, the others apply inside the lists too.
QByteArray amb(std::initializer_list<std::pair<const char *, QByteArray>> canvis)
{
    // Filling runs in three passes whose order matters: whole parts first, so that their inner
    // places exist, then the caller's changes, then the defaults for places still unfilled.
    QByteArray r(base);
    for (const auto &[marca, perDefecte] : {std::pair<const char *, const char *>{"FILES", files},
             {"OPERACIONS", operacions}, {"SERIES", series}}) {
        QByteArray valor(perDefecte);
        for (const auto &c : canvis)
            if (qstrcmp(c.first, marca) == 0)
                valor = c.second;
        r.replace(marca, valor);
    }
    const std::pair<const char *, QByteArray> perDefecte[]
        = {{"ETIQUETA", "Acció"}, {"QUANT", "3"}, {"PUNTS", "[1,null,2.5]"}, {"ORDRES", "[]"},
            {"TOTAL", "100"}, {"\"EXTRA\":1", "\"extra\":1"}, {"IDOP", "5"}, {"NOM", "Operació"}};
    // The changes replace plain text, so they may also target ordinary text such as "stale":false,
    // and they affect each occurrence. They must precede the defaults: once QUANT has become 3, a
    // change for QUANT would find nothing.
    for (const auto &c : canvis)
        r.replace(c.first, c.second);
    for (const auto &c : perDefecte)
        r.replace(c.first, c.second);
    return r;
}

// Well-formed arrays nested n deep, for the depth cases: niuat(2) gives [[]].
QByteArray niuat(int n)
{
    return QByteArray(n, '[') + QByteArray(n, ']');
}

} // namespace

class TstPantallaCarteraRapida : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void respostaDelServidor_data();
    void respostaDelServidor();
    void respostaSintetica();
    void irregulars_data();
    void irregulars();
    void mutacions_data();
    void mutacions();
};

void TstPantallaCarteraRapida::respostaDelServidor_data()
{
    QTest::addColumn<QString>("interruptor");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("rapid");
    QTest::newRow("demo") << QString() << QString() << true;
    // Each row turns at most one switch of the local server; an empty name leaves the demo reply
    // as it is.
    QTest::newRow("posicions") << QStringLiteral("cartera.posicions") << QStringLiteral("60") << true;
    QTest::newRow("operacions") << QStringLiteral("cartera.operacions") << QStringLiteral("400") << true;
    QTest::newRow("sense clau") << QStringLiteral("cartera.te-clau") << QStringLiteral("0") << true;
    // The total as text fails the reply: the fast reading leaves it to the
    // strict decoder, which says where.
    QTest::newRow("total text") << QStringLiteral("cartera.total-text") << QStringLiteral("1") << false;
}

void TstPantallaCarteraRapida::respostaDelServidor()
{
    QFETCH(QString, interruptor);
    QFETCH(QString, valor);
    QFETCH(bool, rapid);
    // A new server for each row keeps a switch set by one case from reaching the next.
    ServidorLocal s;
    if (!interruptor.isEmpty())
        s.setInterruptor(interruptor, valor);
    const QByteArray cos
        = s.respostaInterna(QStringLiteral("api/pantalla/cartera"), ServidorLocal::correuDemo()).cos;
    // The fast reading is called directly because the entry point falls back to the strict
    // decoder, which would hide a reply that the fast one no longer takes.
    const std::optional<PantallaCartera> r = PantallaCarteraJson::rapida(cos);
    QCOMPARE(r.has_value(), rapid);
    const Resultat estricte = resultat([&] { return PantallaCarteraJson::estricta(cos); });
    const Resultat pel = resultat([&] { return descodificaJson<PantallaCartera>(cos); });
    // Where and why are compared before presence, so a disagreement shows up as readable error
    // text. When both succeed these texts are empty and equal.
    QCOMPARE(pel.cami, estricte.cami);
    QCOMPARE(pel.descripcio, estricte.descripcio);
    QCOMPARE(pel.p.has_value(), estricte.p.has_value());
    if (r) {
        QVERIFY(estricte.p);
        // Without this, a reply with no rows would pass the comparison while testing very little.
        QVERIFY(!r->rows.isEmpty());
        comparaRegistres(*r, *estricte.p);
        comparaRegistres(*pel.p, *estricte.p);
    }
}

void TstPantallaCarteraRapida::respostaSintetica()
{
    PantallaCarteraLocal::Entrada e;
    e.sintetiques = 2000;
    e.operacionsSintetiques = 5000;
    e.ara = 1765000000;
    e.activa = 1;
    e.carteres = {{1, QStringLiteral("Principal"), 2000}};
    const QByteArray cos = QJsonDocument(PantallaCarteraLocal::pantalla(e)).toJson(QJsonDocument::Compact);
    const std::optional<PantallaCartera> r = PantallaCarteraJson::rapida(cos);
    // A refusal is a failure here, not a fallback: the equality below means something only if the
    // fast reading took the whole large reply.
    QVERIFY(r);
    QCOMPARE(r->rows.size(), 2000);
    // The number of rows is exact, but the operations are only bounded from below by the 5000
    // requested.
    QVERIFY(r->operacionsCrues && r->operacionsCrues->size() >= 5000);
    comparaRegistres(*r, PantallaCarteraJson::estricta(cos));
}

void TstPantallaCarteraRapida::irregulars_data()
{
    QTest::addColumn<QByteArray>("cos");
    // Whether the fast reading takes the bytes (else the strict decoder does).
    QTest::addColumn<bool>("rapid");
    // The strict decoder refuses the reply.
    QTest::addColumn<bool>("error");

    // The two flags give three outcomes: both decoders accept, only the strict one accepts, or
    // neither does. No row expects the fast reading to accept what the strict decoder refuses,
    // which is the rule that makes the shortcut usable.
    const QByteArray b = amb({});
    QTest::newRow("base") << b << true << false;
    QTest::newRow("indented") << QJsonDocument::fromJson(b).toJson(QJsonDocument::Indented) << true << false;
    // Works on raw bytes, so it would also alter commas and colons inside strings; the base has
    // none there, and the record stays the same.
    QTest::newRow("blanks everywhere")
        << QByteArray(b).replace(",", " \r\n\t, ").replace(":", "\t: ") << true << false;
    QTest::newRow("empty") << QByteArray() << false << true;
    QTest::newRow("truncated") << b.left(b.size() / 2) << false << true;
    // The first AAA is the ticker of the row, so the bytes end after two of its letters with the
    // string still open.
    QTest::newRow("truncated in a string") << b.left(b.indexOf("AAA") + 2) << false << true;
    QTest::newRow("garbage after") << b + "x" << false << true;
    QTest::newRow("second value") << b + "{}" << false << true;
    // The strict path accepts the mark, so the reply is good although the fast reading declines
    // it.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + b << false << false;
    QTest::newRow("root array") << QByteArray("[" + b + "]") << false << true;
    QTest::newRow("root scalar") << QByteArray("7") << false << true;

    // Strings.
    QTest::newRow("escapes") << amb({{"ETIQUETA", R"(a\"b\\c\/d\b\f\n\r\t\u00e9\u20AC)"}}) << true << false;
    QTest::newRow("surrogate pair") << amb({{"ETIQUETA", R"(\ud83d\ude00 x)"}}) << true << false;
    QTest::newRow("raw four-byte") << amb({{"ETIQUETA", "\xF0\x9F\x98\x80"}}) << true << false;
    // The text continues after the nul. A reading that treated it as the end of the string would
    // lose the b and differ from the strict record.
    QTest::newRow("escaped nul") << amb({{"ETIQUETA", R"(a\u0000b)"}}) << true << false;
    // Half a surrogate pair has no valid UTF-8 form. The strict decoder still yields some text for
    // it, so the fast reading steps aside instead of imitating that text.
    QTest::newRow("lone high surrogate") << amb({{"ETIQUETA", R"(\ud800)"}}) << false << false;
    QTest::newRow("lone low surrogate") << amb({{"ETIQUETA", R"(\udc00x)"}}) << false << false;
    QTest::newRow("high then not low") << amb({{"ETIQUETA", R"(\ud800\u0041)"}}) << false << false;
    // QJsonDocument reads an unknown escape its own way: the strict path decides.
    QTest::newRow("unknown escape") << amb({{"ETIQUETA", R"(\x41)"}}) << false << false;
    QTest::newRow("short unicode escape") << amb({{"ETIQUETA", R"(\u12)"}}) << false << true;
    // The bytes stop right after the backslash, so a reader that takes the next byte without
    // checking the length would run past the end.
    QTest::newRow("escape at the end") << QByteArray(R"({"rows":[{"ticker":"\)") << false << true;
    QTest::newRow("raw control") << amb({{"ETIQUETA", "a\x01z"}}) << false << false;
    // 0xC3 announces a continuation byte and a parenthesis follows. This and the next two, an
    // overlong slash and an encoded surrogate, are invalid UTF-8 and fail both ways; the
    // noncharacter after them is valid and fails only the fast reading.
    QTest::newRow("bad utf-8") << amb({{"ETIQUETA", "a\xC3("}}) << false << true;
    QTest::newRow("overlong utf-8") << amb({{"ETIQUETA", "\xC0\xAF"}}) << false << true;
    QTest::newRow("utf-8 surrogate") << amb({{"ETIQUETA", "\xED\xA0\x80"}}) << false << true;
    QTest::newRow("noncharacter") << amb({{"ETIQUETA", "\xEF\xBF\xBF"}}) << false << false;
    // The escaped spelling still means label. Skipping it as an unknown key would lose the value,
    // so the fast reading declines. Escaped names in the series and live symbol maps are data, and
    // it does read those.
    QTest::newRow("escaped key") << amb({{R"("label")", R"("lab\u0065l")"}}) << false << false;
    QTest::newRow("non-ASCII extra key")
        << amb({{"\"EXTRA\":1", "\"clau·x\":[1,{\"a\":\"é\"}]"}}) << true << false;

    // Numbers.
    QTest::newRow("exponent") << amb({{"QUANT", "1.5e3"}}) << true << false;
    QTest::newRow("negative exponent") << amb({{"QUANT", "-12.75E-2"}}) << true << false;
    QTest::newRow("negative zero") << amb({{"QUANT", "-0"}}) << true << false;
    QTest::newRow("negative zero fraction") << amb({{"QUANT", "-0.0"}}) << true << false;
    // A quantity is a double, so 18 digits are rounded in both decoders alike. An id has no such
    // latitude: the long id below, 2^53 + 1, cannot be held exactly by a double and is left to the
    // strict decoder.
    QTest::newRow("beyond 2^53") << amb({{"QUANT", "123456789012345678"}}) << true << false;
    QTest::newRow("beyond 64 bits") << amb({{"QUANT", "123456789012345678901234"}}) << false << false;
    // The digits go far beyond what a double holds, so both decoders must round to the same
    // nearest value, here that of 0.1.
    QTest::newRow("rounding") << amb({{"QUANT", "0.1000000000000000055511151231257827"}}) << true << false;
    // Not valid JSON by the standard, yet the strict path takes it, so the fast reading must
    // decline without calling it an error. The leading zero and the plus sign are refused by both.
    QTest::newRow("trailing dot") << amb({{"QUANT", "1."}}) << false << false;
    QTest::newRow("leading zero") << amb({{"QUANT", "01"}}) << false << true;
    QTest::newRow("plus sign") << amb({{"QUANT", "+1"}}) << false << true;
    QTest::newRow("overflow") << amb({{"QUANT", "1e400"}}) << false << true;
    QTest::newRow("underflow") << amb({{"QUANT", "1e-400"}}) << false << true;
    QTest::newRow("subnormal") << amb({{"QUANT", "4.9e-324"}}) << false << false;
    QTest::newRow("number as text") << amb({{"QUANT", "\"3\""}}) << false << true;
    // The fast reading takes an id only as plain digits with an optional minus. Other spellings go
    // to the strict decoder, which accepts 1e2 in a row and refuses 1.5.
    QTest::newRow("whole id with fraction") << amb({{"IDOP", "5.0"}}) << false << false;
    QTest::newRow("id with exponent") << amb({{"\"id\":1,", "\"id\":1e2,"}}) << false << false;
    QTest::newRow("id with fraction") << amb({{"\"id\":1,", "\"id\":1.5,"}}) << false << true;
    QTest::newRow("negative id") << amb({{"\"id\":1,", "\"id\":-42,"}}) << true << false;
    QTest::newRow("long id") << amb({{"\"id\":1,", "\"id\":9007199254740993,"}}) << false << false;
    QTest::newRow("total as text") << amb({{"TOTAL", "\"100\""}}) << false << true;

    // Shapes and types.
    QTest::newRow("extra keys") << amb({{"\"stale\":false", "\"stale\":false,\"nou\":{\"x\":[true,null]}"},
        {"\"preu\":9", "\"preu\":9,\"nou\":\"x\""}})
                                << true << false;
    QTest::newRow("nulls where optional")
        << amb({{"ETIQUETA\"", "x\",\"logo\":null"}, {"PUNTS", "null"}, {"ORDRES", "null"}, {"TOTAL", "null"},
               {"\"preu\":9", "\"preu\":null"}, {"\"ticker\":\"AAA\",\"nom\"", "\"ticker\":null,\"nom\""}})
        << true << false;
    QTest::newRow("operations null") << amb({{"OPERACIONS", "null"}}) << true << false;
    QTest::newRow("no operations") << amb({{"\"operacions\"", "\"altres\""}}) << true << false;
    QTest::newRow("empty lists") << amb({{"FILES", "[]"}, {"OPERACIONS", "[]"}}) << true << false;
    // The text runs on into label because the same ticker also stands in the operation, where null
    // is allowed; only the row's ticker is required.
    QTest::newRow("required null") << amb({{"\"ticker\":\"AAA\",\"label", "\"ticker\":null,\"label"}})
                                   << false << true;
    QTest::newRow("required missing") << amb({{"\"ticker\":\"AAA\",\"label", "\"label"}}) << false << true;
    QTest::newRow("rows missing") << amb({{"\"rows\"", "\"files\""}}) << false << true;
    QTest::newRow("rows null") << QByteArray("{\"rows\":null}") << false << true;
    QTest::newRow("row not an object") << amb({{"\"rows\":[", "\"rows\":[7,"}}) << false << true;
    QTest::newRow("wrong type in a row") << amb({{"\"stale\":false", "\"stale\":1"}}) << false << true;
    // The strict decoder drops a bad operation and keeps the reply, so there is no error. The fast
    // reading does not drop entries here: it gives up on the whole reply and leaves the dropping
    // to the strict decoder.
    QTest::newRow("wrong type in a tolerant row")
        << amb({{"\"nom\":\"NOM\"", "\"nom\":5"}}) << false << false;
    QTest::newRow("tolerant row missing a key") << amb({{"\"data\":\"2026-01-02\",", ""}}) << false << false;
    QTest::newRow("tolerant row not an object")
        << amb({{"\"operacions\":[", "\"operacions\":[\"x\","}}) << false << false;
    QTest::newRow("wrong type in a returns row") << amb({{"\"pnl\":-5", "\"pnl\":\"-5\""}}) << false << false;
    QTest::newRow("returns row without pnl") << amb({{"\"pnl\":0,", ""}}) << false << false;
    // The old list moves to an unknown key x, which keeps the JSON well formed while the real key
    // becomes null.
    QTest::newRow("returns null") << amb(
        {{"\"rendiment_posicions\":[", "\"rendiment_posicions\":null,\"x\":["}})
                                  << true << false;
    QTest::newRow("series escaped name")
        << amb({{"\"B\":null", "\"\\u00c9s\":{\"dates\":[],\"valors\":[]}"}}) << true << false;
    // Two entries with one name leave open which counts, and the strict decoder settles it. The
    // fast reading declines repeated names here and in the live symbols.
    QTest::newRow("series repeated name") << amb({{"\"B\":null", "\"Sèrie A\":null"}}) << false << false;
    QTest::newRow("series not an object") << amb({{"\"B\":null", "\"B\":[]"}}) << false << true;
    QTest::newRow("series without values") << amb({{",\"valors\":[1.5,null]", ""}}) << false << true;
    QTest::newRow("series day null") << amb({{"\"2026-01-01\",", "null,"}}) << false << true;
    QTest::newRow("series value text") << amb({{"[1.5,null]", "[1.5,\"x\"]"}}) << false << true;
    QTest::newRow("series null") << amb({{"SERIES", "null"}}) << false << true;
    QTest::newRow("series map not an object")
        << amb({{"\"comparativa\":null", "\"comparativa\":7"}}) << false << true;
    QTest::newRow("chart list missing") << amb({{"\"guanys_crus\":[],", ""}}) << false << true;
    QTest::newRow("chart days") << amb(
        {{"\"rendiment\":{}", "\"rendiment\":{\"a\":1,\"b\":null},\"dies_reals\":30"}})
                                << true << false;
    QTest::newRow("live symbol not text") << amb({{"\"X.AAA\"", "1"}}) << false << true;
    QTest::newRow("live symbols repeated") << amb({{"\"S\\u00e9\"", "\"AAA\""}}) << false << false;
    QTest::newRow("live symbols null")
        << amb({{"{\"AAA\":\"X.AAA\",\"S\\u00e9\":\"X.S\"}", "null"}}) << true << false;
    // Malformed orders inside a row are dropped by both decoders and the row stays, but orders
    // that are not a list at all fail the reply.
    QTest::newRow("bad order dropped") << amb({{"ORDRES", "[{\"simbol\":1},{}]"}}) << true << false;
    QTest::newRow("orders not a list") << amb({{"ORDRES", "{}"}}) << false << true;
    QTest::newRow("point not a number") << amb({{"PUNTS", "[1,\"x\"]"}}) << false << true;
    // A repeated key that the record uses sends the reply to the strict decoder. An unknown one
    // may repeat freely, as the case with x shows, because neither value is stored.
    QTest::newRow("duplicate key in a row")
        << amb({{"\"stale\":false", "\"stale\":false,\"ticker\":\"BBB\""}}) << false << false;
    QTest::newRow("duplicate key at the root")
        << amb({{"\"EXTRA\":1", "\"cartera_id\":8"}}) << false << false;
    QTest::newRow("duplicate key in an operation")
        << amb({{"\"preu\":9", "\"preu\":9,\"preu\":10"}}) << false << false;
    QTest::newRow("duplicate unknown key") << amb({{"\"EXTRA\":1", "\"x\":1,\"x\":2"}}) << true << false;
    QTest::newRow("missing colon") << amb({{"\"price\":10.5", "\"price\" 10.5"}}) << false << true;
    QTest::newRow("trailing comma") << amb({{"\"stale\":false}", "\"stale\":false,}"}}) << false << true;
    QTest::newRow("bad literal") << amb({{"\"stale\":false", "\"stale\":fals"}}) << false << true;
    // The fast reading has a lower depth limit than the strict one: 200 levels pass both, 600 only
    // the strict decoder, and 5000 neither. The value lies under an unknown key, so the limit
    // applies to skipped values too.
    QTest::newRow("nested 200") << amb({{"\"EXTRA\":1", "\"x\":" + niuat(200)}}) << true << false;
    QTest::newRow("nested 600") << amb({{"\"EXTRA\":1", "\"x\":" + niuat(600)}}) << false << false;
    QTest::newRow("nested 5000") << amb({{"\"EXTRA\":1", "\"x\":" + niuat(5000)}}) << false << true;
    QTest::newRow("unclosed nesting")
        << amb({{"\"EXTRA\":1", "\"x\":" + QByteArray(300, '[')}}) << false << true;
}

void TstPantallaCarteraRapida::irregulars()
{
    QFETCH(QByteArray, cos);
    QFETCH(bool, rapid);
    QFETCH(bool, error);
    const Resultat estricte = resultat([&] { return PantallaCarteraJson::estricta(cos); });
    // Checks the table against the strict decoder first, so a wrong expectation is told apart from
    // a fault in the fast reading on the next line.
    QCOMPARE(!estricte.p, error);
    QCOMPARE(PantallaCarteraJson::rapida(cos).has_value(), rapid);
    const Resultat pel = resultat([&] { return descodificaJson<PantallaCartera>(cos); });
    QCOMPARE(pel.cami, estricte.cami);
    QCOMPARE(pel.descripcio, estricte.descripcio);
    QCOMPARE(pel.p.has_value(), estricte.p.has_value());
    if (pel.p)
        comparaRegistres(*pel.p, *estricte.p);
}

void TstPantallaCarteraRapida::mutacions_data()
{
    QTest::addColumn<QByteArray>("insereix");
    // True puts the bytes in place of one byte, false puts them before it. Empty bytes with true
    // therefore delete.
    QTest::addColumn<bool>("substitueix");
    QTest::newRow("delete") << QByteArray() << true;
    // The characters that structure JSON, the parts of a number, a blank, a control byte, and the
    // two bytes of é taken singly, each of which is invalid UTF-8 on its own.
    for (const char *c : {"\"", "\\", ",", "}", "]", "0", "-", "e", ".", " ", "\x01", "\xC3", "\xA9"}) {
        QTest::addRow("replace by %s", c) << QByteArray(c) << true;
        QTest::addRow("insert %s", c) << QByteArray(c) << false;
    }
}

// Every byte of a reply deleted, replaced or preceded by another: whatever
// the fast reading makes of it, the entry point answers as the strict
// decoder does.
void TstPantallaCarteraRapida::mutacions()
{
    QFETCH(QByteArray, insereix);
    QFETCH(bool, substitueix);
    // The label mixes an escape, a surrogate pair and a raw two-byte letter, and the quantity has
    // sign, fraction and exponent, so the changes also fall in the middle of each of these.
    const QByteArray b = amb({{"ETIQUETA", R"(S\u00e9ries \ud83d\ude00 é)"}, {"QUANT", "-1.5e2"}});
    // Each position starts again from the intact reply, so exactly one change is tested at a time.
    // Insertion goes before byte i, so nothing is added after the last byte.
    for (qsizetype i = 0; i < b.size(); ++i) {
        QByteArray cos = b;
        if (substitueix)
            cos.replace(i, 1, insereix);
        else
            cos.insert(i, insereix);
        const Resultat estricte = resultat([&] { return PantallaCarteraJson::estricta(cos); });
        const Resultat pel = resultat([&] { return descodificaJson<PantallaCartera>(cos); });
        // Shows up to 20 bytes before the change and about as many after it. The lower bound keeps
        // the start from going negative near the beginning, and mid stops at the end by itself.
        const QByteArray on = "at " + QByteArray::number(i) + ": " + cos.mid(qMax(0, int(i) - 20), 40);
        QVERIFY2(pel.cami == estricte.cami && pel.descripcio == estricte.descripcio, on.constData());
        QVERIFY2(pel.p.has_value() == estricte.p.has_value(), on.constData());
        // Both have a record or neither has, as just checked, so the strict one can be
        // dereferenced too.
        if (pel.p)
            QVERIFY2(*pel.p == *estricte.p, on.constData());
    }
}

// Runs with a core application and needs no display. The moc include after it is required because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstPantallaCarteraRapida)
#include "tst_pantallacarterarapida.moc"
