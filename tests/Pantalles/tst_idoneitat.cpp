// The suitability and risk records read as the backend sends them (strict
// questions, tolerant history and rows, nulls that drop out), the replies of
// the portfolio actions, the asset-type names and the rules of the screens:
// starting answers, the sustainability label, the report's texts, the risk
// weights and where the printed report is cut.

#include "Comu/IdiomaProva.h"
#include "Idoneitat/ReglesIdoneitat.h"
#include "Pantalles/Idoneitat.h"
#include "Pantalles/NomTipus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ReglesIdoneitat;

// QTest keeps table cells as QVariant values, so a type used as a column has to be known to the
// meta-type system. The declarations sit outside any namespace and ahead of the tables that use
// them.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(QList<ReglesIdoneitat::CaixaSencera>)

namespace {

// The em dash that the report rules return in place of a missing value. The expected lines in
// liniaDades_data spell the same character out.
const QString guio(QChar(0x2014));

// Parses a fixture written in the test itself, so a syntax error is a mistake in the test and
// trips the assertion instead of failing a comparison. Valid JSON that is not an object at the top
// would come back as an empty object.
QJsonObject json(const char *text)
{
    QJsonParseError e{};
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(text), &e).object();
    Q_ASSERT(e.error == QJsonParseError::NoError);
    return o;
}

// Turns the decoders' way of failing, an exception, into an empty optional, so that one table can
// hold both readable and unreadable records. Only ErrorDescodificacio is caught: any other
// exception escapes and is not mistaken for a rejected record.
template <typename T> std::optional<T> llegeix(const QJsonObject &o)
{
    try {
        return T::descodifica(Lector(QJsonValue(o)));
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

// Two questions of block A, one of B, with a sustainability question.
QJsonObject perfilMinim()
{
    // Later tests count on these details: three questions in block order A, B, A; one option with
    // points and one without; a text for "Aviat" but none for "Tard"; and no "vigent" or
    // "historial" at all. Changing one means changing the expected values of perfilClaus,
    // perfilComplet, perfils and sostenibilitat.
    return json(R"({"preguntes_json":[
        {"clau":"horitzo","bloc":"A","enunciat":"Quan?","opcions":[{"valor":"1","text":"Aviat","punts":1},{"valor":"2","text":"Tard"}]},
        {"clau":"sostenibilitat","bloc":"B","enunciat":"Verd?","opcions":[{"valor":"si","text":"Molt"},{"valor":"no","text":"Gens"}]},
        {"clau":"perdua","bloc":"A","enunciat":"Perds?","opcions":[]}],
        "blocs":{"A":"Horitzó","B":"Valors"},"perfils":{"1":"Prudent","7":"Atrevit"},"textos":{"Aviat":"Ben aviat"}})");
}

// Works on its own copy of the object, so a test can vary one key and leave the rest of the record
// readable. A failure to decode then points at that key.
QJsonObject amb(QJsonObject o, const char *clau, const QJsonValue &v)
{
    // Undefined stands for an absent key, while a JSON null is stored as null. The tables need
    // both, since a decoder meets them as different inputs.
    if (v.isUndefined())
        o.remove(QLatin1String(clau));
    else
        o.insert(QLatin1String(clau), v);
    return o;
}

} // namespace

// QTest runs a slot once for each row built by the slot of the same name ending in _data, and
// fetches the cells by column name. Values must be streamed into a row in the order and with the
// types of its addColumn calls.
class TestIdoneitat : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. Expected texts such as "(tokenitzat)" and the line of
    // liniaDades are Catalan, so the language must not depend on the machine.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // ---- the profile record ----

    // What the whole record does with each top-level key: decode with its
    // default, or fail.
    void perfilClaus_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QJsonValue>("valor"); // undefined: removed
        QTest::addColumn<bool>("llegible");
        QTest::addColumn<int>("preguntes");
        // With the key gone the list is empty and the record still reads. The last column is
        // compared only for readable rows, so its number has no effect in the rows that expect a
        // failure.
        QTest::newRow("sense preguntes")
            << "preguntes_json" << QJsonValue(QJsonValue::Undefined) << true << 0;
        QTest::newRow("preguntes null") << "preguntes_json" << QJsonValue(QJsonValue::Null) << true << 0;
        // Despite the key's ending, a string that contains JSON is not parsed a second time: the
        // value has to be a real array.
        QTest::newRow("preguntes en text")
            << "preguntes_json" << QJsonValue(R"([{"clau":"a","bloc":"A","enunciat":"x","opcions":[]}])")
            << false << 0;
        // One faulty question rejects the whole record. This is the opposite of the history, where
        // a faulty entry is left out and the others stay.
        QTest::newRow("pregunta sense enunciat")
            << "preguntes_json"
            << QJsonValue(QJsonArray{QJsonObject{{"clau", "a"}, {"bloc", "A"}, {"opcions", QJsonArray{}}}})
            << false << 0;
        QTest::newRow("opcio sense text")
            << "preguntes_json"
            << QJsonValue(QJsonArray{QJsonObject{{"clau", "a"}, {"bloc", "A"}, {"enunciat", "x"},
                   {"opcions", QJsonArray{QJsonObject{{"valor", "1"}}}}}})
            << false << 0;
        // Points must be a JSON number; the text "3" is not converted. Leaving the key out is
        // fine, as the second option of the fixture does.
        QTest::newRow("punts en text")
            << "preguntes_json"
            << QJsonValue(QJsonArray{QJsonObject{{"clau", "a"}, {"bloc", "A"}, {"enunciat", "x"},
                   {"opcions", QJsonArray{QJsonObject{{"valor", "1"}, {"text", "u"}, {"punts", "3"}}}}}})
            << false << 0;
        // A null inside this map of names is an error, whereas the maps of an assessment drop
        // their null entries (see avaluacio).
        QTest::newRow("blocs amb null")
            << "blocs" << QJsonValue(QJsonObject{{"A", QJsonValue::Null}}) << false << 3;
        QTest::newRow("textos amb nombre") << "textos" << QJsonValue(QJsonObject{{"a", 1}}) << false << 3;
        // An empty array does not pass for an empty map, even though neither holds anything.
        QTest::newRow("perfils llista") << "perfils" << QJsonValue(QJsonArray{}) << false << 3;
        QTest::newRow("cartera nombre") << "cartera_nom" << QJsonValue(3) << false << 3;
        QTest::newRow("vigent text") << "vigent" << QJsonValue("x") << false << 3;
        // An empty object is a readable assessment because its fields all have a default. It
        // differs from an absent one, which leaves the optional empty.
        QTest::newRow("vigent buit") << "vigent" << QJsonValue(QJsonObject{}) << true << 3;
        QTest::newRow("falten amb nombre")
            << "vigent" << QJsonValue(QJsonObject{{"falten", QJsonArray{1}}}) << false << 3;
        // The tolerance of the history covers its entries, not its container: something other than
        // a list fails the record.
        QTest::newRow("historial objecte") << "historial" << QJsonValue(QJsonObject{}) << false << 3;
        QTest::newRow("autor null") << "autor" << QJsonValue(QJsonValue::Null) << true << 3;
    }
    void perfilClaus()
    {
        QFETCH(QString, clau);
        QFETCH(QJsonValue, valor);
        QFETCH(bool, llegible);
        QFETCH(int, preguntes);
        const auto p = llegeix<PantallaPerfil>(amb(perfilMinim(), clau.toLatin1().constData(), valor));
        QCOMPARE(p.has_value(), llegible);
        if (p) {
            QCOMPARE(p->preguntes.size(), preguntes);
            // The fixture still names blocks A and B here, so an empty order shows that the blocks
            // come from the questions and not from the table of names.
            if (preguntes == 0)
                QVERIFY(p->ordreBlocs().isEmpty());
        }
    }

    void perfilComplet()
    {
        const auto p = llegeix<PantallaPerfil>(perfilMinim());
        QVERIFY(p);
        // Points are optional per option: 1 for the first, and none, not zero, for the second.
        QCOMPARE(p->preguntes.at(0).opcions.at(0).punts, std::optional<qint64>(1));
        QCOMPARE(p->preguntes.at(0).opcions.at(1).punts, std::nullopt);
        QCOMPARE(p->ordreBlocs(), (QStringList{"A", "B"}));
        QCOMPARE(p->t(QStringLiteral("Aviat")), QStringLiteral("Ben aviat"));
        // A text without an entry in "textos" is returned as it was given, and nomBloc does the
        // same for a block without a name, here "Z".
        QCOMPARE(p->t(QStringLiteral("Tard")), QStringLiteral("Tard"));
        QCOMPARE(p->nomBloc(QStringLiteral("A")), QStringLiteral("Horitzó"));
        QCOMPARE(p->nomBloc(QStringLiteral("Z")), QStringLiteral("Z"));
        QVERIFY(!p->vigent);
        QVERIFY(p->historial.isEmpty());
    }

    void ordreBlocs_data()
    {
        QTest::addColumn<QStringList>("blocs");
        QTest::addColumn<QStringList>("ordre");
        // A block takes the place of its first question and later repeats add nothing, so A, B, A,
        // C gives A, B, C.
        QTest::newRow("A B A C") << QStringList{"A", "B", "A", "C"} << QStringList{"A", "B", "C"};
        QTest::newRow("un sol bloc") << QStringList{"X", "X"} << QStringList{"X"};
        QTest::newRow("cap") << QStringList{} << QStringList{};
    }
    void ordreBlocs()
    {
        QFETCH(QStringList, blocs);
        QFETCH(QStringList, ordre);
        PantallaPerfil p;
        // Names of blocks play no part: one that no question uses is not listed.
        p.blocs.insert(QStringLiteral("Q"), QStringLiteral("Sobrer"));
        // The list's size before each append makes the question keys distinct: A, B, A, C become
        // A0, B1, A2, C3.
        for (const QString &b : blocs)
            p.preguntes.append(Pregunta{b + QString::number(p.preguntes.size()), b, QStringLiteral("?"), {}});
        QCOMPARE(p.ordreBlocs(), ordre);
    }

    void perfils_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<std::optional<qint64>>("numero");
        // A profile name counts as a number when the whole text is an optional sign followed by
        // digits and the value fits in 64 signed bits. The rows take both ends of the range and
        // the first value past the upper one, which gives no number instead of wrapping round.
        QTest::newRow("1") << "1" << std::optional<qint64>(1);
        QTest::newRow("+2") << "+2" << std::optional<qint64>(2);
        QTest::newRow("-3") << "-3" << std::optional<qint64>(-3);
        QTest::newRow("x") << "x" << std::optional<qint64>();
        QTest::newRow("1.5") << "1.5" << std::optional<qint64>();
        // Surrounding space is not trimmed away: the text has to be a number from its first
        // character.
        QTest::newRow("espai") << " 4" << std::optional<qint64>();
        QTest::newRow("buit") << "" << std::optional<qint64>();
        QTest::newRow("només signe") << "-" << std::optional<qint64>();
        QTest::newRow("màxim") << "9223372036854775807"
                               << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("mínim") << "-9223372036854775808"
                               << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("massa gran") << "9223372036854775808" << std::optional<qint64>();
        // U+0663 is a digit in Unicode but not an ASCII one, so a conversion that accepts any
        // Unicode digit would wrongly read it as 3.
        QTest::newRow("dígit àrab") << QString(QChar(0x0663)) << std::optional<qint64>();
    }
    void perfils()
    {
        QFETCH(QString, nom);
        QFETCH(std::optional<qint64>, numero);
        QCOMPARE(Idoneitat::numeroPerfil(nom), numero);
        // Inside the record, a name that is not a number drops out alone.
        const auto p = llegeix<PantallaPerfil>(
            amb(perfilMinim(), "perfils", QJsonObject{{nom, "Nom"}, {"5", "Cinc"}}));
        QVERIFY(p);
        QCOMPARE(p->perfils.value(5), QStringLiteral("Cinc"));
        // The entry "5" is there in every row, and the tested name adds a second one if it reads
        // as another number. So "+2" leaves profiles 2 and 5, size 2, while "x" leaves only 5,
        // size 1.
        QCOMPARE(p->perfils.size(), numero && *numero != 5 ? 2 : 1);
        if (numero)
            QCOMPARE(
                p->perfils.value(*numero), *numero == 5 ? QStringLiteral("Cinc") : QStringLiteral("Nom"));
    }

    void perfilsRepetits()
    {
        // "1" and "01" read as one number: the record still decodes.
        const auto p = llegeix<PantallaPerfil>(
            amb(perfilMinim(), "perfils", QJsonObject{{"1", "U"}, {"01", "Zero u"}}));
        QVERIFY(p);
        // Two different JSON keys fall on one map key, so a single entry remains. Which of the two
        // names survives is deliberately left open here.
        QCOMPARE(p->perfils.size(), 1);
    }

    void avaluacio()
    {
        const auto a = llegeix<Avaluacio>(json(R"({"blocs":{"A":4.5,"B":null},"respostes":{"x":"1","y":null},
            "falten":["z"],"perfil":3,"limitant":"A","sostenibilitat":"si"})"));
        QVERIFY(a);
        QVERIFY(!a->complet); // absent counts as incomplete
        // The null score of B is left out and not stored as 0, which would look like a real score.
        // The null answer of "y" goes the same way.
        QCOMPARE(a->blocs, (QMap<QString, double>{{"A", 4.5}}));
        QCOMPARE(a->respostes, (QMap<QString, QString>{{"x", "1"}}));
        QCOMPARE(a->falten, QStringList{"z"});
        // Tolerance ends at null: a value of the wrong type rejects the assessment. That covers a
        // score in text, a flag in text and a profile of 3.5, which is not a whole number.
        QVERIFY(!llegeix<Avaluacio>(json(R"({"blocs":{"A":"4"}})")));
        QVERIFY(!llegeix<Avaluacio>(json(R"({"complet":"true"})")));
        QVERIFY(!llegeix<Avaluacio>(json(R"({"perfil":3.5})")));
    }

    void historialTolerant()
    {
        // Of four entries, the second goes because it has no id and the third because its profile
        // is text. The first and the last stay, in their order, which shows that neither a name
        // nor a profile is required.
        const auto p = llegeix<PantallaPerfil>(amb(perfilMinim(), "historial",
            QJsonArray{QJsonObject{{"id", 1}, {"nom", "U"}}, QJsonObject{{"quan", "ahir"}},
                QJsonObject{{"id", 2}, {"perfil", "x"}}, QJsonObject{{"id", 3}, {"perfil", 4}}}));
        QVERIFY(p);
        QCOMPARE(p->historial.size(), 2);
        QCOMPARE(p->historial.at(0).id, 1);
        QCOMPARE(p->historial.at(1).id, 3);
        QCOMPARE(p->historial.at(1).perfil, std::optional<qint64>(4));
    }

    // ---- the report record ----

    void informe_data()
    {
        QTest::addColumn<QString>("clau");
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<bool>("llegible");
        // An empty key tells the test to leave the fixture as it is, which is also the row where
        // the defaults are checked.
        QTest::newRow("només el perfil") << "" << QJsonValue() << true;
        QTest::newRow("total null") << "total" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("total text") << "total" << QJsonValue("12") << false;
        QTest::newRow("avui nombre") << "avui" << QJsonValue(5) << false;
        QTest::newRow("desviacions amb nombre") << "desviacions_text" << QJsonValue(QJsonArray{1}) << false;
        QTest::newRow("respostes amb null")
            << "respostes_text" << QJsonValue(QJsonObject{{"a", QJsonValue::Null}}) << false;
        // A currency that is present must be whole. Only when the key is absent does the report
        // fall back on the euro.
        QTest::newRow("moneda sense simbol") << "moneda" << QJsonValue(QJsonObject{{"codi", "USD"}}) << false;
        QTest::newRow("rows objecte") << "rows" << QJsonValue(QJsonObject{}) << false;
        // The report reads the profile's keys from the same flat object, so a broken profile key
        // makes the report unreadable too.
        QTest::newRow("perfil trencat") << "blocs" << QJsonValue(QJsonArray{}) << false;
    }
    void informe()
    {
        QFETCH(QString, clau);
        QFETCH(QJsonValue, valor);
        QFETCH(bool, llegible);
        QJsonObject o = perfilMinim();
        if (!clau.isEmpty())
            o.insert(clau, valor);
        const auto d = llegeix<PantallaInforme>(o);
        QCOMPARE(d.has_value(), llegible);
        if (d && clau.isEmpty()) {
            QVERIFY(d->rows.isEmpty());
            QVERIFY(!d->total);
            QVERIFY(d->desviacionsText.isEmpty() && d->avui.isEmpty() && d->justificacio.isEmpty());
            QVERIFY(d->respostesText.isEmpty());
            QCOMPARE(d->moneda, Moneda::eur);
            // Decoding the same object as a profile must give an equal record, which ties the
            // report's copy to the profile's own decoder. The dereference relies on the report
            // having been read, since that needs a readable profile.
            QCOMPARE(d->idoneitat, *llegeix<PantallaPerfil>(o));
            QCOMPARE(d->t(QStringLiteral("Aviat")), QStringLiteral("Ben aviat"));
        }
    }

    void informeFilesTolerants()
    {
        QJsonObject o = perfilMinim();
        // The row with a text in "value" is dropped and its neighbours keep their order, so C
        // moves from the third place to the second. The missing "value" and "weight" of A are no
        // error.
        o.insert("rows",
            QJsonArray{QJsonObject{{"id", 1}, {"ticker", "A"}},
                QJsonObject{{"id", 2}, {"ticker", "B"}, {"value", "x"}},
                QJsonObject{{"id", 3}, {"ticker", "C"}, {"weight", 12.5}}});
        o.insert("total", 100);
        const auto d = llegeix<PantallaInforme>(o);
        QVERIFY(d);
        QCOMPARE(d->rows.size(), 2);
        QCOMPARE(d->rows.at(0).ticker, QStringLiteral("A"));
        QCOMPARE(d->rows.at(1).ticker, QStringLiteral("C"));
        QCOMPARE(d->total, std::optional<double>(100));
    }

    // ---- the risk record ----

    void risc_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<bool>("llegible");
        QTest::addColumn<bool>("ambDetall");
        QTest::addColumn<int>("implicats");
        QTest::newRow("buit") << QByteArray("{}") << true << false << 0;
        // A null detail counts as no detail, and the record remains readable so that the screen
        // can still get at the error text.
        QTest::newRow("d null amb error")
            << QByteArray(R"({"d":null,"error":"No hi és"})") << true << false << 0;
        QTest::newRow("d sense claus") << QByteArray(R"({"d":{}})") << true << true << 0;
        QTest::newRow("implicats null") << QByteArray(R"({"d":{"implicats":null}})") << true << true << 0;
        // The ticker 5 is a number, not text, so that row falls and two of the three remain.
        QTest::newRow("una fila dolenta") << QByteArray(
            R"({"d":{"implicats":[{"id":1,"ticker":"A"},{"id":2,"ticker":5},{"id":3,"ticker":"C"}]}})")
                                          << true << true << 2;
        // As with the history, the list forgives its rows but must itself be a list. The rows from
        // here on each break one type or leave out one required key, and each makes the whole risk
        // record unreadable.
        QTest::newRow("implicats objecte") << QByteArray(R"({"d":{"implicats":{}}})") << false << false << 0;
        QTest::newRow("valor text") << QByteArray(R"({"d":{"valor":"12"}})") << false << false << 0;
        QTest::newRow("limits text") << QByteArray(R"({"limits":{"max_position_pct":"5"}})") << false << false
                                     << 0;
        QTest::newRow("serie sense valors")
            << QByteArray(R"({"serie_crua":{"dates":[]}})") << false << false << 0;
        QTest::newRow("objectiu cal text")
            << QByteArray(R"({"d":{"objectiu":{"cal":"si"}}})") << false << false << 0;
        QTest::newRow("moneda trencada") << QByteArray(R"({"moneda":{"simbol":"$"}})") << false << false << 0;
    }
    void risc()
    {
        QFETCH(QByteArray, cos);
        QFETCH(bool, llegible);
        QFETCH(bool, ambDetall);
        QFETCH(int, implicats);
        const auto r = llegeix<PantallaRisc>(QJsonDocument::fromJson(cos).object());
        QCOMPARE(r.has_value(), llegible);
        // Nothing is left to compare when the record was rightly rejected; the remaining columns
        // of such rows are fillers.
        if (!r)
            return;
        QCOMPARE(r->d.has_value(), ambDetall);
        QCOMPARE(r->moneda, Moneda::eur);
        if (r->d) {
            QCOMPARE(r->d->implicats.size(), implicats);
            // No readable row sets these fields, so a detail without them must give empty texts
            // and empty optionals, not an error.
            QVERIFY(r->d->mena.isEmpty() && r->d->titol.isEmpty() && r->d->nomMena.isEmpty());
            QVERIFY(!r->d->valor && !r->d->objectiu);
        }
    }

    void riscDetall()
    {
        const auto r
            = llegeix<PantallaRisc>(json(R"({"d":{"mena":"posicio","titol":"ACME","nom_mena":"Posició",
            "valor":500,"total":2000,"limit":10,"pes":25,"objectiu":{"pes_ara":7.5,"pesAra":1,"cal":null,"treient":9}},
            "error":"ignorat","serie_crua":{"dates":["2026-01-01"],"valors":[null]}})"));
        QVERIFY(r);
        // The value comes from "pes_ara"; the "pesAra" beside it, with 1, is ignored. A decoder
        // that used the C++ field name as its key would give 1 here.
        QCOMPARE(r->d->objectiu->pesAra, std::optional<double>(7.5));
        QVERIFY(!r->d->objectiu->cal);
        QCOMPARE(r->d->pes, std::optional<double>(25));
        // The error is kept even when a detail came with it: decoding does not choose between the
        // two.
        QCOMPARE(r->error, std::optional<QString>("ignorat"));
        // The series exists, but its one date has a null value, so punts() yields no point for it.
        // Having a series therefore does not mean having something to draw.
        QVERIFY(r->serieCrua && r->serieCrua->punts().isEmpty());
        // A null "cal" in the objective must come out of the rule as false, and the empty
        // objective below must read the same way.
        QVERIFY(!ReglesIdoneitat::cal(*r->d));
        const auto senseCal = llegeix<ObjectiuRisc>(json(R"({})"));
        QVERIFY(senseCal && !senseCal->cal);
    }

    // ---- replies of the portfolio actions ----

    void respostes_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<bool>("llegible");
        // The identifier may be missing but "ok" may not, as the next row shows.
        QTest::newRow("id sense id") << QByteArray(R"({"ok":true})") << "id" << true;
        QTest::newRow("id sense ok") << QByteArray(R"({"id":3})") << "id" << false;
        QTest::newRow("id en text") << QByteArray(R"({"ok":true,"id":"3"})") << "id" << false;
        QTest::newRow("cartera només ok") << QByteArray(R"({"ok":true})") << "cartera" << true;
        QTest::newRow("cartera ok text") << QByteArray(R"({"ok":"true"})") << "cartera" << false;
        // Here the absence of the key is the error; the next row has it with false and is
        // accepted. The decoder must look at whether the key is there, not at its value.
        QTest::newRow("esborrada absent") << QByteArray(R"({"ok":true})") << "esborrada" << false;
        QTest::newRow("esborrada false")
            << QByteArray(R"({"ok":true,"esborrada":false})") << "esborrada" << true;
        QTest::newRow("justificacio absent") << QByteArray(R"({"ok":true})") << "justificacio" << false;
        // Decoding says nothing about success: a reply with "ok" false is still well formed, and
        // the unknown key "extra" does not disturb it.
        QTest::newRow("justificacio")
            << QByteArray(R"({"ok":false,"justificacio":"x","extra":1})") << "justificacio" << true;
    }
    void respostes()
    {
        QFETCH(QByteArray, cos);
        QFETCH(QString, tipus);
        QFETCH(bool, llegible);
        const QJsonObject o = QJsonDocument::fromJson(cos).object();
        // The record type is a template argument and has to be fixed when compiling, so the table
        // carries a name and this chain turns it into a type. A name that matches no branch is
        // tested as RespostaJustificacio.
        bool ok = false;
        if (tipus == QLatin1String("id"))
            ok = llegeix<RespostaId>(o).has_value();
        else if (tipus == QLatin1String("cartera"))
            ok = llegeix<RespostaCartera>(o).has_value();
        else if (tipus == QLatin1String("esborrada"))
            ok = llegeix<RespostaEsborrada>(o).has_value();
        else
            ok = llegeix<RespostaJustificacio>(o).has_value();
        QCOMPARE(ok, llegible);
    }

    void peticioPosicio()
    {
        PeticioPosicio p{std::nullopt, "IBKR", "T", "Tal", 2, 1.5, "USD", "accio", true, {}, {}};
        QJsonObject o = p.json();
        // Eleven fields give ten keys, because an unset id is left out and not sent as null. Once
        // the id is set, below, there are eleven.
        QCOMPARE(o.size(), 10);
        QVERIFY(!o.contains("id"));
        // Unlike the id, empty texts are sent as "" and keep their key.
        QCOMPARE(o.value("isin"), QJsonValue(""));
        QCOMPARE(o.value("cost_currency"), QJsonValue(""));
        QCOMPARE(o.value("tokenized"), QJsonValue(true));
        p.id = 9;
        p.tokenized = false;
        o = p.json();
        QCOMPARE(o.size(), 11);
        QCOMPARE(o.value("id").toInteger(), qint64(9));
        QCOMPARE(o.value("tokenized"), QJsonValue(false));
    }

    // ---- names and texts ----

    void nomTipus_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("capitalitzat");
        QTest::newRow("etf") << "ca"
                             << "etf"
                             << "ETF"
                             << "ETF";
        QTest::newRow("accio") << "ca"
                               << "accio"
                               << "acció"
                               << "Acció";
        // The name shown can differ from the code, and capitalising touches the first letter of
        // each word, not just the first of the text.
        QTest::newRow("matèria") << "ca"
                                 << "matèria"
                                 << "matèries primeres"
                                 << "Matèries Primeres";
        // A code without a known name is shown as it is, so a new type from the backend still gets
        // a label.
        QTest::newRow("desconegut") << "ca"
                                    << "warrant"
                                    << "warrant"
                                    << "Warrant";
        // Codes whose Catalan word means something else elsewhere carry a
        // context, which the Catalan name never shows.
        QTest::newRow("bo") << "ca"
                            << "bo"
                            << "bo"
                            << "Bo";
        QTest::newRow("fons") << "ca"
                              << "fons"
                              << "fons"
                              << "Fons";
        QTest::newRow("buit") << "ca"
                              << ""
                              << ""
                              << "";
        QTest::newRow("anglès") << "en"
                                << "accio"
                                << "stock"
                                << "Stock";
        QTest::newRow("anglès, fons") << "en"
                                      << "fons"
                                      << "fund"
                                      << "Fund";
        QTest::newRow("anglès, cripto") << "en"
                                        << "cripto"
                                        << "crypto"
                                        << "Crypto";
        QTest::newRow("anglès, bo") << "en"
                                    << "bo"
                                    << "bond"
                                    << "Bond";
        QTest::newRow("anglès, efectiu") << "en"
                                         << "efectiu"
                                         << "cash"
                                         << "Cash";
    }
    void nomTipus()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, codi);
        QFETCH(QString, nom);
        QFETCH(QString, capitalitzat);
        // The language is set before the name is asked for, since the same code must give "acció"
        // or "stock" according to the language at the moment of the call.
        m_idioma.posa(idioma);
        // The leading :: is needed because inside the class the plain name finds this slot and not
        // the free function. The ReglesIdoneitat:: prefixes on functions that share a slot's name
        // are there for the same reason.
        QCOMPARE(::nomTipus(codi), nom);
        QCOMPARE(capitalitza(::nomTipus(codi)), capitalitzat);
        // The language object is shared by the slots, and the later ones compare Catalan texts.
        m_idioma.posa(QStringLiteral("ca"));
    }

    void respostesInicials()
    {
        PantallaPerfil p;
        QVERIFY(ReglesIdoneitat::respostesInicials(p).isEmpty());
        p.vigent = Avaluacio{};
        // The blank answer to "b" does not come back as a starting answer, so that question begins
        // unanswered. Without a current assessment there are no starting answers at all.
        p.vigent->respostes = {{"a", "1"}, {"b", ""}};
        QCOMPARE(ReglesIdoneitat::respostesInicials(p), (QMap<QString, QString>{{"a", "1"}}));
    }

    void sostenibilitat_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("opció") << "si"
                               << "Molt";
        QTest::newRow("cap opció") << "potser"
                                   << "potser";
    }
    void sostenibilitat()
    {
        QFETCH(QString, valor);
        QFETCH(QString, etiqueta);
        auto p = *llegeix<PantallaPerfil>(perfilMinim());
        // A later question with the same key does not count.
        p.preguntes.append(Pregunta{"sostenibilitat", "B", "?", {Opcio{"potser", "Una mica", {}}}});
        // For "potser" the first question with the key has only "si" and "no", so the value itself
        // is returned. "Una mica" would mean that the search had gone on to the second question.
        QCOMPARE(etiquetaSostenibilitat(p, valor), etiqueta);
        p.preguntes.clear();
        QCOMPARE(etiquetaSostenibilitat(p, valor), valor);
    }

    void liniaDades_data()
    {
        QTest::addColumn<bool>("ambVigent");
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QString>("linia");
        QTest::newRow("sense avaluació")
            << false << QString() << "Cartera: — · Data de l'informe: 17/12 · Avaluació de: —";
        // The literal "" makes a QString that is empty but not null, so the author is set to an
        // empty text. The line must then leave out the whole author part, not print its heading
        // with nothing after it.
        QTest::newRow("autor buit") << true << ""
                                    << "Cartera: — · Data de l'informe: 17/12 · Avaluació de: ahir";
        QTest::newRow("amb autor")
            << true << "Anna"
            << "Cartera: — · Data de l'informe: 17/12 · Avaluació de: ahir · Qui l'ha fet: Anna";
    }
    void liniaDades()
    {
        QFETCH(bool, ambVigent);
        QFETCH(QString, autor);
        QFETCH(QString, linia);
        PantallaInforme d;
        d.avui = QStringLiteral("17/12");
        if (ambVigent) {
            d.idoneitat.vigent = Avaluacio{};
            d.idoneitat.vigent->quan = QStringLiteral("ahir");
            // Tests for null and not for empty, as otherwise the row with the empty author would
            // leave the field unset and check a different case.
            if (!autor.isNull())
                d.idoneitat.vigent->autor = autor;
        }
        QCOMPARE(ReglesIdoneitat::liniaDades(d), linia);
        // No row gives a profile, not even those with an assessment, so both the number and the
        // name must fall back on the dash.
        QCOMPARE(numeroPerfil(d), guio);
        QCOMPARE(nomPerfilInforme(d), guio);
    }

    void nomPosicio()
    {
        FilaCartera f;
        f.ticker = QStringLiteral("ACME");
        // Without a label the ticker serves as the name. The flag is true but the position is not
        // tokenized, so no suffix appears; it takes both, as the two comparisons below show.
        QCOMPARE(ReglesIdoneitat::nomPosicio(f, true), QStringLiteral("ACME"));
        f.label = QStringLiteral("Acme Corp");
        f.tokenized = true;
        QCOMPARE(ReglesIdoneitat::nomPosicio(f, true), QStringLiteral("Acme Corp (tokenitzat)"));
        QCOMPARE(ReglesIdoneitat::nomPosicio(f, false), QStringLiteral("Acme Corp"));
    }

    void pesFila_data()
    {
        QTest::addColumn<std::optional<double>>("valor");
        QTest::addColumn<std::optional<double>>("total");
        QTest::addColumn<std::optional<double>>("pes");
        // The weight is a percentage of the total: 500 of 2000 is 25.
        QTest::newRow("25 %") << std::optional<double>(500) << std::optional<double>(2000)
                              << std::optional<double>(25);
        // A position without a value weighs 0, while a total that is missing, zero or negative
        // gives no weight at all, which also avoids dividing by zero.
        QTest::newRow("sense valor") << std::optional<double>() << std::optional<double>(2000)
                                     << std::optional<double>(0);
        QTest::newRow("total zero") << std::optional<double>(5) << std::optional<double>(0)
                                    << std::optional<double>();
        QTest::newRow("total negatiu")
            << std::optional<double>(5) << std::optional<double>(-1) << std::optional<double>();
        QTest::newRow("sense total") << std::optional<double>(5) << std::optional<double>()
                                     << std::optional<double>();
    }
    void pesFila()
    {
        QFETCH(std::optional<double>, valor);
        QFETCH(std::optional<double>, total);
        QFETCH(std::optional<double>, pes);
        FilaCartera f;
        f.value = valor;
        QCOMPARE(ReglesIdoneitat::pesFila(f, total), pes);
    }

    // ---- pages ----

    void pagines_data()
    {
        QTest::addColumn<QList<CaixaSencera>>("caixes");
        QTest::addColumn<double>("altura");
        QTest::addColumn<QList<double>>("inicis");
        // Rows of 30 from 0 on pages of 100: each page ends at the last row
        // that fits whole.
        QList<CaixaSencera> files;
        // Ten rows that touch, from 0–30 to 270–300, with the end of one equal to the start of the
        // next. A cut exactly on such an edge splits neither.
        for (int i = 0; i < 10; ++i)
            files.append({i * 30.0, i * 30.0 + 30});
        QTest::newRow("cap") << QList<CaixaSencera>{} << 50.0 << QList<double>{0};
        // A height equal to the page fits on one page, with no empty second one. The row above
        // shows that there is a first page even without boxes.
        QTest::newRow("cap en una") << files << 100.0 << QList<double>{0};
        // The first page would end at 100, inside the row 90–120, so the next starts at 90. From
        // there the edge 190 falls in 180–210 and the edge 280 in 270–300, giving 180 and 270.
        QTest::newRow("files") << files << 300.0 << QList<double>{0, 90, 180, 270};
        // A block around rows is not cut either: the cut goes before it.
        QList<CaixaSencera> bloc = files;
        // The edge at 100 cuts both the row 90–120 and this block 60–150. Going back to 90 would
        // still split the block, so the page starts at 60. The next edges, 160 and 250, then fall
        // in rows and give 150 and 240.
        bloc.append({60, 150});
        QTest::newRow("bloc sencer") << bloc << 300.0 << QList<double>{0, 60, 150, 240};
        // A box taller than a page is cut at the page's edge.
        QTest::newRow("massa alta") << QList<CaixaSencera>{{10, 250}} << 260.0
                                    << QList<double>{0, 10, 110, 210};
        // Free space with no box: the page's edge.
        QTest::newRow("buit") << QList<CaixaSencera>{{0, 10}} << 250.0 << QList<double>{0, 100, 200};
    }
    void pagines()
    {
        QFETCH(QList<CaixaSencera>, caixes);
        QFETCH(double, altura);
        QFETCH(QList<double>, inicis);
        // Pages are 100 high in every row. In the row with the box 10–250, the cut first goes back
        // to 10; the box is then at the top of its page and still does not fit, so going back
        // again would never advance, and the cuts fall at 110 and 210.
        QCOMPARE(iniciPagines(caixes, altura, 100), inicis);
    }

private:
    IdiomaDeProva m_idioma;
};

// Builds a main with a core application and no window system, so the rules run without a display.
// The moc output is included below because a class with Q_OBJECT declared in a source file needs
// it in the same unit.
QTEST_GUILESS_MAIN(TestIdoneitat)
#include "tst_idoneitat.moc"
