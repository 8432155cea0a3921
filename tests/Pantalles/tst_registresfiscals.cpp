// The portfolio records that the ledger, the import review and the tax report
// read: the one reading of typed numbers, the lenient import proposal with its
// numbered rows, the ledger with its tolerant rows and warnings, and the
// strict tax record, where one bad row fails the reply.

#include "Carteres/LectorNombres.h"
#include "Pantalles/Carteres.h"
#include "Pantalles/Fiscal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QTest>

// Lets the table of typed numbers hold an optional double in its "esperat" column, where an empty
// value means that the text is refused.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Gives the top-level object; an array at the top would come out as an empty object, so the cases
// here are all written as objects.
QJsonObject json(const QByteArray &text)
{
    QJsonParseError e{};
    const QJsonObject o = QJsonDocument::fromJson(text, &e).object();
    // Tells a slip in a case's own JSON from a refusal by the decoder, which the "bad" rows would
    // otherwise confuse.
    Q_ASSERT(e.error == QJsonParseError::NoError);
    return o;
}

// Starts from parsed JSON and calls the record's own descodifica through a Lector. Only a decoding
// error becomes an empty optional; any other exception fails the test.
template <typename T> std::optional<T> llegeix(const QByteArray &text)
{
    try {
        return T::descodifica(Lector(QJsonValue(json(text))));
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

} // namespace

class TestRegistresFiscals : public QObject {
    Q_OBJECT

private slots:
    void nombresEscrits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("esperat");
        // The shared "no number" result. It is distinct from 0, which the "zero" row expects as a
        // real value.
        const std::optional<double> cap;
        QTest::newRow("coma decimal") << "1,5" << std::optional<double>(1.5);
        // Spaces and tabs around the number are ignored. Line breaks are not, as the "salt de
        // línia" rows below show.
        QTest::newRow("blancs i tabuladors") << " \t 1,5 \t" << std::optional<double>(1.5);
        // Grouped thousands are refused, not guessed at: with the comma taken as a decimal point
        // the text would have two of them.
        QTest::newRow("milers i coma") << "1.234,5" << cap;
        QTest::newRow("lletres") << "abc" << cap;
        QTest::newRow("buit") << "" << cap;
        QTest::newRow("només blancs") << "  " << cap;
        QTest::newRow("signe de moneda") << "12 €" << cap;
        // Common C and C++ number parsers accept "inf" and "nan", so these two rows pin that such
        // values do not get through as amounts.
        QTest::newRow("infinit") << "inf" << cap;
        QTest::newRow("no-nombre") << "nan" << cap;
        // The text is well formed, but its value is beyond the largest double, about 1.8e308. It
        // must be refused and not become infinity.
        QTest::newRow("desbordament") << "1e999" << cap;
        QTest::newRow("zero") << "0" << std::optional<double>(0);
        QTest::newRow("negatiu") << "-2,25" << std::optional<double>(-2.25);
        QTest::newRow("exponent") << "1e3" << std::optional<double>(1000);
        // Hexadecimal text is accepted: 0x10 reads as 16.
        QTest::newRow("hexadecimal") << "0x10" << std::optional<double>(16);
        // strtod and its kin skip a leading line break by themselves, so a reading built on them
        // must refuse it explicitly.
        QTest::newRow("salt de línia al davant") << "\n5" << cap;
        QTest::newRow("salt de línia al darrere") << "5\n" << cap;
        // The length 3 is needed: without it the string would end at the null character and be a
        // plain "5", which is a valid number.
        QTest::newRow("nul al mig") << QString::fromUtf16(u"5\u00001", 3) << cap;
        // U+2212 is the typographic minus sign; only the ASCII hyphen counts as a sign.
        QTest::newRow("guió no ascii") << QString::fromUtf8("\u22125") << cap;
    }
    void nombresEscrits()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, esperat);
        // The comparison of optionals is exact. It works because the expected values, such as 1.5
        // and -2.25, have exact binary forms.
        QCOMPARE(Carteres::llegeixNombre(text), esperat);
    }

    // The reading must not follow the locale of the process.
    void nombresAmbLocaleDeComa()
    {
        // Two separate settings could affect the reading, Qt's default locale and the C library's
        // LC_NUMERIC. Both are switched to a decimal comma, and the old Qt default is kept here to
        // be put back.
        const QLocale abans;
        QLocale::setDefault(QLocale(QLocale::Catalan));
        const char *previ = setlocale(LC_NUMERIC, nullptr);
        // setlocale returns a pointer to storage that a later call may overwrite, so the name is
        // copied before the locale changes.
        const QByteArray desat = previ ? QByteArray(previ) : QByteArray("C");
        setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing: then the C locale stays, fine too
        // A parser that followed a comma locale would stop at the point and read 1, so this is the
        // case that shows a dependence on the locale.
        QCOMPARE(Carteres::llegeixNombre(QStringLiteral("1.5")), std::optional<double>(1.5));
        QCOMPARE(Carteres::llegeixNombre(QStringLiteral("1,5")), std::optional<double>(1.5));
        // Both settings are global to the process; they are put back so that the tests after this
        // one run as before.
        setlocale(LC_NUMERIC, desat.constData());
        QLocale::setDefault(abans);
    }

    void proposta_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("esperat"); // "bad", or a summary of the rows
        // Every part of the proposal may be missing, and this summary spells out the defaults.
        QTest::newRow("buida") << QByteArray("{}") << "0 files, font '', sense error, petits 0, sense llindar";
        // B has its quantity as text and is dropped. Ids are consecutive over the rows that
        // remain, so C gets 1 although it was third in the reply.
        QTest::newRow("fila dolenta al mig")
            << QByteArray(R"({"files":[{"ticker":"A"},{"ticker":"B","quantity":"2"},{"ticker":"C"}]})")
            << "0:A 1:C";
        QTest::newRow("files no és llista") << QByteArray(R"({"files":{"ticker":"A"}})") << "bad";
        // The fault costs only its own row, and B then takes id 0. A wrong type at the top level,
        // as in the "font" and "petits" rows, fails the proposal instead.
        QTest::newRow("proposat text") << QByteArray(R"({"files":[{"ticker":"A","proposat":"sí"},{"ticker":"B"}]})")
                                       << "0:B";
        QTest::newRow("font no text") << QByteArray(R"({"font":3})") << "bad";
        QTest::newRow("petits fraccionari") << QByteArray(R"({"petits":1.5})") << "bad";
        QTest::newRow("llindar text") << QByteArray(R"({"llindar_pols":"5"})") << "bad";
        // A "suggeriments" that is not a list drops its row. A bad entry inside a proper list
        // costs just that entry, as the suggeriments test shows.
        QTest::newRow("suggeriments no llista")
            << QByteArray(R"({"files":[{"ticker":"A","suggeriments":{}},{"ticker":"B"}]})") << "0:B";
    }
    void proposta()
    {
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperat);
        const auto p = llegeix<PropostaImport>(cos);
        if (esperat == QLatin1String("bad")) {
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        QString fet;
        // The form of the expected text picks the summary: "files," appears only in the one with
        // the totals, while the other lists id and ticker of each row.
        if (esperat.contains(QLatin1String("files,"))) {
            fet = QStringLiteral("%1 files, font '%2', %3, petits %4, %5")
                      .arg(p->files.size())
                      .arg(p->font, p->error ? *p->error : QStringLiteral("sense error"))
                      .arg(p->petits)
                      .arg(p->llindarPols ? QString::number(*p->llindarPols) : QStringLiteral("sense llindar"));
        } else {
            QStringList trossos;
            for (const auto &f : p->files)
                trossos.append(QStringLiteral("%1:%2").arg(f.id).arg(f.ticker));
            fet = trossos.join(QLatin1Char(' '));
        }
        QCOMPARE(fet, esperat);
    }

    void filaPerDefecte()
    {
        const auto p = llegeix<PropostaImport>(R"({"files":[{"ticker":"X"}]})");
        QVERIFY(p && p->files.size() == 1);
        FilaProposada esperada;
        esperada.ticker = QStringLiteral("X");
        // Compares the full row, so each field other than the ticker, the id included, must have
        // its default. The two lines below pin the defaults that are not empty.
        QCOMPARE(p->files.first(), esperada);
        QCOMPARE(esperada.currency, QStringLiteral("EUR"));
        QCOMPARE(esperada.assetType, QStringLiteral("accio"));
    }

    void tokenitzat_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<bool>("esperat");
        QTest::newRow("cert") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        // Whole numbers other than zero count as true, not just 1. The 0.5 further down is not
        // zero either, yet it gives false.
        QTest::newRow("2") << QByteArray("2") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("text") << QByteArray("\"sí\"") << false;
        QTest::newRow("mig") << QByteArray("0.5") << false;
        QTest::newRow("nul") << QByteArray("null") << false;
        QTest::newRow("objecte") << QByteArray("{}") << false;
    }
    void tokenitzat()
    {
        QFETCH(QByteArray, valor);
        QFETCH(bool, esperat);
        // The value is pasted in as raw JSON, so a text case has to bring its own quotes.
        const auto p = llegeix<PropostaImport>(R"({"files":[{"ticker":"X","tokenized":)" + valor + "}]}");
        QVERIFY(p);
        QCOMPARE(p->files.size(), 1); // never fails the row
        QCOMPARE(p->files.first().tokenized, esperat);
    }

    void suggeriments()
    {
        // Five entries give three. "symbol" goes before "ticker" and "name" before "nom"; the
        // second of each pair fills in when the first is missing. The third entry has neither code
        // and is dropped. The fourth is dropped for its numeric "symbol", without falling back to
        // T3, whereas the null one in the fifth counts as absent and gives T4 with an empty name.
        const auto p = llegeix<PropostaImport>(R"({"files":[{"ticker":"X","suggeriments":[
            {"symbol":"S","ticker":"T","name":"N","nom":"M","type":"ETF"},
            {"ticker":"T2","nom":"M2"},
            {"name":"només nom"},
            {"symbol":5,"ticker":"T3"},
            {"symbol":null,"ticker":"T4"}]}]})");
        QVERIFY(p && p->files.size() == 1);
        const QList<Suggeriment> esperats{{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("ETF")},
            {QStringLiteral("T2"), QStringLiteral("M2"), std::nullopt}, {QStringLiteral("T4"), QString(), std::nullopt}};
        QCOMPARE(p->files.first().suggeriments, esperats);
        const Suggeriment a{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("ETF")};
        // Two equal copies collapse into one element only if equality and hash agree, which the
        // next lines check directly.
        const QSet<Suggeriment> conjunt{a, Suggeriment(a)};
        QCOMPARE(conjunt.size(), 1);
        QCOMPARE(qHash(a), qHash(Suggeriment(a)));
    }

    void filaAEnviar()
    {
        FilaProposada f;
        f.name = QStringLiteral("Nom");
        f.ticker = QStringLiteral("T");
        f.avgPrice = 12.5;
        f.tokenized = true;
        const FilaImporta i = FilaImporta::de(f);
        // The proposed row had no quantity, and the row to send gets a plain 0 in its place. Its
        // label comes from the name.
        QCOMPARE(i.quantity, 0.0);
        QCOMPARE(i.avgPrice, 12.5);
        QCOMPARE(i.label, QStringLiteral("Nom"));
        const QJsonObject o = PeticioImporta{QStringLiteral("fitxer"), {i}}.json();
        const QJsonObject fila = o.value(QStringLiteral("files")).toArray().first().toObject();
        // The empty fields are sent too: the ISIN was not set and still goes out as an empty
        // string.
        QCOMPARE(fila.keys().size(), 9); // every key always written
        QCOMPARE(fila.value(QStringLiteral("isin")), QJsonValue(QString()));
        QCOMPARE(fila.value(QStringLiteral("tokenized")), QJsonValue(true));
        QCOMPARE(o.value(QStringLiteral("font")).toString(), QStringLiteral("fitxer"));
        FilaImporta infinita = i;
        infinita.avgPrice = qInf();
        // JSON has no way to write infinity, so encoding throws and no altered figure can be sent.
        QVERIFY_THROWS_EXCEPTION(ErrorCodificacio, infinita.json());
    }

    void respostaImport_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<qint64>("desades"); // -1: does not decode
        // "desades" is required even when "ok" is true.
        QTest::newRow("sense desades") << QByteArray(R"({"ok":true})") << qint64(-1);
        // A refusal by the server is still a readable reply. Callers have to look at ok and not
        // take a successful decoding as a saved import.
        QTest::newRow("refusada") << QByteArray(R"({"ok":false,"desades":0})") << qint64(0);
        QTest::newRow("desades text") << QByteArray(R"({"ok":true,"desades":"2"})") << qint64(-1);
    }
    void respostaImport()
    {
        QFETCH(QByteArray, cos);
        QFETCH(qint64, desades);
        const auto r = llegeix<RespostaImport>(cos);
        QCOMPARE(r ? r->desades : -1, desades);
    }

    void llibre_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("esperat");
        QTest::newRow("buit") << QByteArray("{}") << "sense posició; 0 moviments; tipus: ; sense estat; avui ''; EUR €";
        // The second move has its quantity as text and is dropped, while the null "canvi" of the
        // third counts as absent. Ids 1 and 3 remain, which the end of llibre checks.
        QTest::newRow("fila amb quantitat de text")
            << QByteArray(R"({"posicio":{"id":3},"moviments":[{"id":1,"data":"2024-01-02","tipus":"compra"},
                {"id":2,"data":"2024-01-03","tipus":"compra","quantitat":"2"},
                {"id":3,"data":"2024-01-04","tipus":"venda","canvi":null}]})")
            << "posició 3; 2 moviments; tipus: ; sense estat; avui ''; EUR €";
        // "venda" lacks its sign and "x" is null, so both leave the map; the reply and "compra"
        // are unaffected.
        QTest::newRow("tipus sense signe")
            << QByteArray(R"({"tipus":{"compra":{"signe":1,"nom":"Compra"},"venda":{"nom":"Venda"},"x":null}})")
            << "sense posició; 0 moviments; tipus: compra; sense estat; avui ''; EUR €";
        // An empty "estat" is a state with default values, not a missing one, so the summary says
        // "estat".
        QTest::newRow("moneda pròpia")
            << QByteArray(R"({"avui":"2024-05-01","moneda":{"codi":"USD","simbol":"$"},"estat":{}})")
            << "sense posició; 0 moviments; tipus: ; estat; avui '2024-05-01'; USD $";
        QTest::newRow("posició sense id") << QByteArray(R"({"posicio":{"ticker":"A"}})") << "bad";
        QTest::newRow("moviments objecte") << QByteArray(R"({"moviments":{}})") << "bad";
        QTest::newRow("tipus llista") << QByteArray(R"({"tipus":[]})") << "bad";
        QTest::newRow("avisos objecte") << QByteArray(R"({"estat":{"avisos":{}}})") << "bad";
        // Tolerance is limited to the rows of the ledger and its types: one wrong field inside the
        // state fails the whole reply.
        QTest::newRow("estat amb lots fraccionaris") << QByteArray(R"({"estat":{"lots":1.5}})") << "bad";
        QTest::newRow("avui nombre") << QByteArray(R"({"avui":5})") << "bad";
        // A missing currency becomes EUR, but one that is given must be complete; it is not filled
        // in from the default.
        QTest::newRow("moneda sense símbol") << QByteArray(R"({"moneda":{"codi":"USD"}})") << "bad";
    }
    void llibre()
    {
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperat);
        const auto r = llegeix<PantallaMoviments>(cos);
        if (esperat == QLatin1String("bad")) {
            QVERIFY(!r);
            return;
        }
        QVERIFY(r);
        const QString fet = QStringLiteral("%1; %2 moviments; tipus: %3; %4; avui '%5'; %6 %7")
                                .arg(r->posicio ? QStringLiteral("posició %1").arg(r->posicio->id)
                                                : QStringLiteral("sense posició"))
                                .arg(r->moviments.size())
                                .arg(r->tipus.keys().join(QLatin1Char(',')),
                                    r->estat ? QStringLiteral("estat") : QStringLiteral("sense estat"), r->avui,
                                    r->moneda.codi, r->moneda.simbol);
        QCOMPARE(fet, esperat);
        // Only the row with the text quantity ends with two moves, so these checks run for that
        // case alone.
        if (r->moviments.size() == 2) {
            QCOMPARE(r->moviments.at(0).id, 1);
            QCOMPARE(r->moviments.at(1).id, 3);
            QCOMPARE(r->moviments.at(1).canvi, std::nullopt);
        }
    }

    void ordreTipus_data()
    {
        QTest::addColumn<QStringList>("claus");
        QTest::addColumn<QStringList>("esperat");
        QTest::newRow("buit") << QStringList{} << QStringList{};
        // Known types come first in their fixed order, then the others alphabetically: "compra"
        // and "split", then "alfa" and "zeta".
        QTest::newRow("fixos i altres") << QStringList{"zeta", "split", "alfa", "compra"}
                                        << QStringList{"compra", "split", "alfa", "zeta"};
        // The seven known keys go in with "split" first and "compra" last and must come out as
        // ordreWeb itself, so that list has to hold exactly these seven.
        QTest::newRow("tots set") << QStringList{"split", "comissio", "dividend", "traspas_entrada", "traspas_sortida",
            "venda", "compra"} << PantallaMoviments::ordreWeb;
    }
    void ordreTipus()
    {
        QFETCH(QStringList, claus);
        QFETCH(QStringList, esperat);
        PantallaMoviments p;
        for (const QString &c : claus)
            p.tipus.insert(c, TipusMoviment{1, c});
        QCOMPARE(p.ordreTipus(), esperat);
    }

    void avisos()
    {
        // A plain text is taken as it is, braces included. A list is a template and its arguments,
        // which fill each {} in turn: 3 turns "Venus {} lots" into "Venus 3 lots", and a {} with
        // no argument left stays. Arguments that are not a list are ignored. The number, the empty
        // list and the list whose template is a number are dropped, so seven entries give four
        // texts.
        const auto r = llegeix<PantallaMoviments>(R"({"estat":{"avisos":[
            "tal qual {}",
            ["Venus {} lots", [3]],
            ["de {} a {}", ["A"]],
            5,
            [],
            [7, []],
            ["sense arguments", "no llista"]]}})");
        QVERIFY(r && r->estat);
        QStringList textos;
        for (const auto &a : r->estat->avisos)
            textos.append(a.text);
        QCOMPARE(textos, (QStringList{"tal qual {}", "Venus 3 lots", "de A a {}", "sense arguments"}));
    }

    void peticioMoviment()
    {
        PeticioMoviment p{7, QStringLiteral("2024-03-01"), QStringLiteral("venda"), 15, {}, QStringLiteral("EUR"),
            {}, {}, {}};
        QJsonObject o = p.json();
        // Unset price, fee and exchange rate are left out, unlike the import row, which writes all
        // its keys; the empty note is still sent. QJsonObject gives its keys sorted, hence the
        // alphabetical list.
        QCOMPARE(o.keys(), (QStringList{"data", "moneda", "nota", "posicio", "quantitat", "tipus"}));
        QCOMPARE(o.value(QStringLiteral("nota")), QJsonValue(QString()));
        p.preu = 130;
        p.comissio = 5;
        p.canvi = 1.08;
        o = p.json();
        QCOMPARE(o.value(QStringLiteral("preu")).toDouble(), 130.0);
        QCOMPARE(o.value(QStringLiteral("comissio")).toDouble(), 5.0);
        QCOMPARE(o.value(QStringLiteral("canvi")).toDouble(), 1.08);
        p.preu = qQNaN();
        // NaN, like infinity, has no JSON form, so the request throws instead of going out with a
        // broken price.
        QVERIFY_THROWS_EXCEPTION(ErrorCodificacio, p.json());
    }

    void fiscal_data()
    {
        QTest::addColumn<QByteArray>("cos");
        QTest::addColumn<QString>("esperat");
        // A good currency shared by the cases, so that each "bad" row fails for the one fault it
        // names.
        const QByteArray m = R"("moneda":{"codi":"EUR","simbol":"€"})";
        QTest::newRow("mínim") << "{\"anys\":[],\"trams\":[]," + m + "}" << "anys: ; any: -; resum: no; trams 0";
        QTest::newRow("sense trams") << "{\"anys\":[]," + m + "}" << "bad";
        // Null does not stand in for an empty list here: "trams" must be present and be a list.
        QTest::newRow("trams nul") << "{\"anys\":[],\"trams\":null," + m + "}" << "bad";
        QTest::newRow("sense moneda") << QByteArray(R"({"anys":[],"trams":[]})") << "bad";
        QTest::newRow("moneda sense codi")
            << QByteArray(R"({"anys":[],"trams":[],"moneda":{"simbol":"€"}})") << "bad";
        // The chosen year comes from "any_", 2024 here, and not from "any". The next row has "any"
        // alone, and no year is chosen.
        QTest::newRow("any_ i any") << "{\"anys\":[2024,2023],\"any_\":2024,\"any\":2022,\"trams\":[]," + m + "}"
                                    << "anys: 2024,2023; any: 2024; resum: no; trams 0";
        QTest::newRow("any de dalt ignorat") << "{\"anys\":[2024],\"any\":2022,\"trams\":[]," + m + "}"
                                             << "anys: 2024; any: -; resum: no; trams 0";
        QTest::newRow("resum nul") << "{\"anys\":[],\"r\":null,\"trams\":[]," + m + "}"
                                   << "anys: ; any: -; resum: no; trams 0";
        // A null summary means there is none, but a present one must have both "files" and
        // "amb_traspas", even if they are empty.
        QTest::newRow("resum buit") << "{\"anys\":[],\"r\":{},\"trams\":[]," + m + "}" << "bad";
        QTest::newRow("resum mínim") << "{\"anys\":[],\"r\":{\"files\":[],\"amb_traspas\":[]},\"trams\":[]," + m + "}"
                                     << "anys: ; any: -; resum: 0 files; trams 0";
        // One row without its name fails the whole report, where the ledger and the import would
        // just drop the row. A tax table with a row silently missing would show wrong totals.
        QTest::newRow("fila sense nom")
            << "{\"anys\":[],\"r\":{\"files\":[{\"nom\":\"X\"},{\"ticker\":\"Y\"}],\"amb_traspas\":[]},\"trams\":[]," + m
                + "}"
            << "bad";
        // The flag must be a real boolean; 1 is not taken as true, in contrast to "tokenized" in
        // the import.
        QTest::newRow("traspàs 1")
            << "{\"anys\":[],\"r\":{\"files\":[{\"nom\":\"X\",\"traspas\":1}],\"amb_traspas\":[]},\"trams\":[]," + m + "}"
            << "bad";
        QTest::newRow("quantitat text")
            << "{\"anys\":[],\"r\":{\"files\":[{\"nom\":\"X\",\"quantitat\":\"3\"}],\"amb_traspas\":[]},\"trams\":[],"
                + m + "}"
            << "bad";
        // Both fields of a bracket are optional, so the empty object counts as well and the total
        // is 3.
        QTest::newRow("trams") << "{\"anys\":[],\"trams\":[{\"fins\":6000,\"pct\":19},{},{\"pct\":21.5}]," + m + "}"
                               << "anys: ; any: -; resum: no; trams 3";
        QTest::newRow("anys fraccionaris") << "{\"anys\":[2024.5],\"trams\":[]," + m + "}" << "bad";
    }
    void fiscal()
    {
        QFETCH(QByteArray, cos);
        QFETCH(QString, esperat);
        const auto r = llegeix<PantallaFiscal>(cos);
        if (esperat == QLatin1String("bad")) {
            QVERIFY(!r);
            return;
        }
        QVERIFY(r);
        QStringList anys;
        for (qint64 a : r->anys)
            anys.append(QString::number(a));
        const QString fet = QStringLiteral("anys: %1; any: %2; resum: %3; trams %4")
                                .arg(anys.join(QLatin1Char(',')),
                                    r->anyTriat ? QString::number(*r->anyTriat) : QStringLiteral("-"),
                                    r->r ? QStringLiteral("%1 files").arg(r->r->files.size()) : QStringLiteral("no"))
                                .arg(r->trams.size());
        QCOMPARE(fet, esperat);
    }

    void filaFiscal()
    {
        const auto r = llegeix<PantallaFiscal>(R"({"anys":[2024],"trams":[{}, {"pct":19}],
            "moneda":{"codi":"EUR","simbol":"€"},
            "r":{"files":[{"nom":"X"},{"nom":"Y","quantitat":3,"traspas":true},{"nom":"Z","traspas":null}],
                 "amb_traspas":["Y"]}})");
        QVERIFY(r && r->r);
        FilaFiscal nomesNom;
        nomesNom.nom = QStringLiteral("X");
        // A name is enough for a row: all its other fields must equal those of a fresh FilaFiscal.
        QCOMPARE(r->r->files.at(0), nomesNom);
        QCOMPARE(r->r->files.at(1).quantitat, std::optional<double>(3.0));
        QCOMPARE(r->r->files.at(1).traspas, std::optional<bool>(true));
        // Null leaves the flag empty instead of false, so a reader can tell an unknown transfer
        // from a denied one.
        QCOMPARE(r->r->files.at(2).traspas, std::nullopt);
        QCOMPARE(r->trams.at(0), Tram{});
        // The percentage is the second member and the first stays empty. The outer parentheses
        // keep the comma from splitting the macro's arguments.
        QCOMPARE(r->trams.at(1), (Tram{std::nullopt, 19.0}));
        // The totals may be missing from a summary that is present, so r being set does not mean
        // that guanys or quota is.
        QVERIFY(!r->r->guanys && !r->r->quota);
    }
};

QTEST_GUILESS_MAIN(TestRegistresFiscals)
#include "tst_registresfiscals.moc"
