// Managing portfolios without widgets: the all-portfolios record and its
// reorder rule, the portfolio menu's rows, the prompts' names, the add
// options, the upload routes with their size limit, and the order of named
// series.

#include "Client/QuorvelAPI.h"
#include "Comu/IdiomaProva.h"
#include "Pantalles/GestioCarteres.h"
#include "Pantalles/PantallaCarteres.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace GestioCarteres;

namespace {

// The em dash that targetes and filesMenu_data expect in place of the name of a card that came
// without one.
const QString guio(QChar(0x2014));

// Lets a data row write a list of ids as text: "5,7,9" becomes {5, 7, 9}. Empty parts are skipped,
// so "" gives an empty list and not a list holding 0. A part that is not a number would turn into
// 0, so rows must hold plain integers.
QList<qint64> ids(const QString &text)
{
    QList<qint64> r;
    for (const QString &x : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        r.append(x.toLongLong());
    return r;
}

// Decoding errors pass straight through to the caller, which targetes needs in order to check that
// a bad reply throws ErrorDescodificacio.
PantallaCarteres llegeixCarteres(const char *json)
{
    return descodificaJson<PantallaCarteres>(QByteArray(json));
}

// A portfolio record with only what these rules read.
PantallaCartera registre(const QJsonObject &extra = {})
{
    // Other tests lean on these defaults. The cartera_id of 7 decides which card filesMenu expects
    // to be active, and the EUR currency matches the "€" in its details and the currency that
    // peticioNova expects.
    QJsonObject o{{"rows", QJsonArray{}}, {"by_platform", QJsonArray{}}, {"by_type", QJsonArray{}},
        {"by_currency", QJsonArray{}}, {"alerts", QJsonArray{}},
        {"grafs",
            QJsonObject{{"series", QJsonObject{}}, {"guanys_crus", QJsonArray{}},
                {"composicio_crua", QJsonArray{}}, {"per_tipus_crua", QJsonArray{}},
                {"rendiment", QJsonObject{}}}},
        {"rend", QJsonObject{{"buit", true}}}, {"cartera_id", 7}, {"carteres", QJsonArray{}},
        {"moneda", QJsonObject{{"codi", "EUR"}, {"simbol", "€"}}}};
    // Runs after the defaults because insert replaces a key that is already there. For filesMenu,
    // "carteres" takes the place of the empty array above, while "total" is a new key.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    // The record goes out to JSON text and back, so the tests work on what the decoder yields and
    // not on a struct filled in by hand.
    return descodificaJson<PantallaCartera>(QJsonDocument(o).toJson());
}

// Without a logo the key is left out altogether, not written as null. That is the case in which
// opcions still demands a logo on the option.
QJsonObject connector(const char *id, const char *nom, bool configurat, const char *logo = nullptr)
{
    QJsonObject c{{"id", id}, {"nom", nom}, {"configurat", configurat}};
    if (logo)
        c.insert("logo", logo);
    return c;
}

// One wallet is enough for a "moneders" option to be expected. The default record has no such key
// at all, so rows that leave this out cover the absent case.
const QJsonArray unMoneder{QJsonObject{{"id", 1}, {"xarxa", "bitcoin"}, {"adreca", "bc1q"}}};

} // namespace

// Qt Test runs these private slots in turn. A slot ending in _data fills a table, and the slot
// with the same name runs once for each row, so the names and types in QFETCH must match those
// given to addColumn. The language helper is a member, so it lives on after initTestCase has
// returned.
class TstGestioCarteres : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;

private Q_SLOTS:
    // Qt Test calls this once before the other slots. The expected texts are Catalan, such as "1
    // posició", so the language must be set before any of them is compared.
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    // The moved id must end at the index that the target had. Going forward it lands after the
    // target: 1 onto 3 in 1,2,3,4 gives 2,3,1,4. Going back it lands before it: 4 onto 2 gives
    // 1,4,2,3. A drop on itself, or an id missing from the list on either side, leaves the order
    // as it was.
    void reordena_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<qint64>("mou");
        QTest::addColumn<qint64>("sobre");
        QTest::addColumn<QString>("esperat");
        // The LL suffix is needed: the column is qint64, and Qt Test refuses a plain int streamed
        // into it.
        QTest::newRow("sobre si mateix") << "5,7,9" << 5LL << 5LL << "5,7,9";
        QTest::newRow("mou absent") << "5,7,9" << 8LL << 7LL << "5,7,9";
        QTest::newRow("sobre absent") << "5,7,9" << 5LL << 8LL << "5,7,9";
        QTest::newRow("cap al davant") << "5,7,9" << 9LL << 5LL << "9,5,7";
        QTest::newRow("cap al final") << "5,7,9" << 5LL << 9LL << "7,9,5";
        QTest::newRow("A sobre C") << "1,2,3,4" << 1LL << 3LL << "2,3,1,4";
        QTest::newRow("D sobre B") << "1,2,3,4" << 4LL << 2LL << "1,4,2,3";
        // A drop on the next neighbour must swap the two. A rule that put the moved card before
        // its target in both directions would give 1,2,3,4 back, and the drag would do nothing.
        QTest::newRow("veí de darrere") << "1,2,3,4" << 2LL << 3LL << "1,3,2,4";
        QTest::newRow("llista buida") << "" << 1LL << 2LL << "";
    }
    void reordena()
    {
        QFETCH(QString, ids);
        QFETCH(qint64, mou);
        QFETCH(qint64, sobre);
        QFETCH(QString, esperat);
        // QFETCH has declared a local QString called ids, which hides the helper function, hence
        // the leading colons.
        QCOMPARE(PantallaCarteres::reordena(::ids(ids), mou, sobre), ::ids(esperat));
    }

    // A local order sorts the cards stably; ids it lacks go last in reply order.
    void ordenades()
    {
        QList<TargetaCartera> c;
        for (qint64 id : {1, 2, 3, 4}) {
            TargetaCartera t;
            t.id = id;
            c.append(t);
        }
        const auto idsDe = [](const QList<TargetaCartera> &l) {
            QList<qint64> r;
            for (const auto &t : l)
                r.append(t.id);
            return r;
        };
        // With no local order the cards keep the order of the reply.
        QCOMPARE(idsDe(PantallaCarteres::ordenades(c, std::nullopt)), ids("1,2,3,4"));
        // Cards 3 and 1 are named and come first; 2 and 4 are not, and follow in the order they
        // had, giving 3,1,2,4.
        QCOMPARE(idsDe(PantallaCarteres::ordenades(c, ids("3,1"))), ids("3,1,2,4"));
        // The order names an id 9 that has no card. It must be passed over without adding an entry
        // or disturbing the others.
        QCOMPARE(idsDe(PantallaCarteres::ordenades(c, ids("4,3,2,1,9"))), ids("4,3,2,1"));
    }

    // Accepted text is an optional sign followed by ASCII digits, with a value that fits in
    // qint64. The id column in refused rows is filler and is not compared.
    void idArrossegat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("id");
        QTest::newRow("dígits") << "42" << true << 42LL;
        QTest::newRow("signe +") << "+42" << true << 42LL;
        QTest::newRow("signe -") << "-3" << true << -3LL;
        QTest::newRow("buit") << "" << false << 0LL;
        QTest::newRow("només signe") << "-" << false << 0LL;
        QTest::newRow("blancs") << " 42" << false << 0LL;
        QTest::newRow("decimal") << "4.2" << false << 0LL;
        QTest::newRow("exponent") << "1e3" << false << 0LL;
        QTest::newRow("text") << "Principal" << false << 0LL;
        // These are digits to Unicode, so a test such as QChar::isDigit would let them through;
        // the row demands that they be refused.
        QTest::newRow("dígits d'un altre sistema") << QString::fromUtf8("٤٢") << false << 0LL;
        // Made of digits alone, yet above the largest qint64, 9223372036854775807, so a check of
        // the characters is not enough.
        QTest::newRow("massa gran") << "99999999999999999999" << false << 0LL;
    }
    void idArrossegat()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, id);
        const auto r = PantallaCarteres::idArrossegat(text);
        QCOMPARE(r.has_value(), valid);
        // The value is read only in rows that expect one, since dereferencing an empty optional is
        // undefined.
        if (valid)
            QCOMPARE(*r, id);
    }

    // Cards decode leniently: defaults, dropped bad cards, bad lists emptied.
    void targetes()
    {
        // Five cards go in and three come out. The second has a text id and the fifth a text
        // valor, and each of these loses the whole card. The fourth has faults inside its lists
        // only, so it stays with those lists emptied. After decoding, indexes 0, 1 and 2 therefore
        // hold ids 1, 2 and 3.
        const PantallaCarteres p = llegeixCarteres(R"({"cartera_id": 2, "moneda": {"codi":"EUR","simbol":"€"},
            "carteres": [
              {"id": 1},
              {"id": "x", "name": "trencada"},
              {"id": 2, "name": "B", "activa": true, "n": 3, "valor": 10.5, "dia_pct": null,
               "punts": [1, null, 2], "exchanges": [{"id": "b", "nom": "Binance"}, {"id": "k"}]},
              {"id": 3, "punts": [1, "x"], "exchanges": "x"},
              {"id": 4, "valor": "deu"}
            ]})");
        const QList<TargetaCartera> c = p.carteres();
        QCOMPARE(c.size(), 3);
        QCOMPARE(c.at(0).name, guio);
        QVERIFY(!c.at(0).activa);
        QCOMPARE(c.at(0).n, 0);
        QCOMPARE(c.at(1).id, 2);
        QVERIFY(c.at(1).activa);
        // A null point is skipped and its neighbours kept, so [1, null, 2] becomes {1, 2}.
        QCOMPARE(c.at(1).punts, (QList<double>{1, 2}));
        // The exchange "k" has no nom and is dropped by itself; "b" remains.
        QCOMPARE(c.at(1).exchanges.size(), 1);
        QVERIFY(!c.at(1).diaPct);
        QCOMPARE(c.at(2).id, 3);
        // Unlike a null, a text among the points empties the whole list, including the valid 1
        // before it.
        QVERIFY(c.at(2).punts.isEmpty());
        QVERIFY(c.at(2).exchanges.isEmpty());
        // An empty list of cards is a valid reply, in contrast to the missing one in the loop
        // below.
        QVERIFY(llegeixCarteres(R"({"carteres": [], "cartera_id": 1, "moneda": {"codi":"EUR","simbol":"€"}})")
                    .carteres()
                    .isEmpty());
        // The leniency ends at the top level. A missing list, an object in place of the list, a
        // text cartera_id and a missing currency must each throw.
        for (const char *dolent : {R"({"cartera_id": 1, "moneda": {"codi":"EUR","simbol":"€"}})",
                 R"({"carteres": {}, "cartera_id": 1, "moneda": {"codi":"EUR","simbol":"€"}})",
                 R"({"carteres": [], "cartera_id": "1", "moneda": {"codi":"EUR","simbol":"€"}})",
                 R"({"carteres": [], "cartera_id": 1})"})
            QVERIFY_THROWS_EXCEPTION(ErrorDescodificacio, llegeixCarteres(dolent));
    }

    // The portfolio menu's rows: one, two or no portfolio; the active row
    // valued at the record's total; counts and missing names.
    void filesMenu_data()
    {
        QTest::addColumn<QJsonArray>("carteres");
        QTest::addColumn<QStringList>("titols");
        QTest::addColumn<QStringList>("detalls");
        QTest::addColumn<QStringList>("inicials");
        QTest::addColumn<int>("activa");
        QTest::newRow("cap") << QJsonArray{} << QStringList{} << QStringList{} << QStringList{} << -1;
        // The card says 5 but the row must say 1 235: id 7 is the record's own portfolio, so its
        // amount comes from the total of 1234.6, rounded to whole units.
        QTest::newRow("una") << QJsonArray{QJsonObject{{"id", 7}, {"name", "principal"}, {"n", 1},
            {"valor", 5}}} << QStringList{"principal"}
                             << QStringList{"1 235 € · 1 posició"} << QStringList{"P"} << 0;
        // Card 3 has no name, so it shows the dash as title and "?" as initial. Card 7 has no
        // valor of its own and still shows an amount, again from the total.
        QTest::newRow("dues") << QJsonArray{QJsonObject{{"id", 3}, {"n", 0}, {"valor", 900}},
            QJsonObject{{"id", 7}, {"name", "Àlex"}, {"n", 12}}}
                              << QStringList{guio, "Àlex"}
                              << QStringList{"900 € · cap posició", "1 235 € · 12 posicions"}
                              << QStringList{"?", "À"} << 1;
        // A zero or absent valor drops both the amount and the separator, leaving the count alone.
        // Neither id is 7, so no row is active, and the initials are upper case even though the
        // names are not.
        QTest::newRow("valor zero o absent")
            << QJsonArray{QJsonObject{{"id", 3}, {"name", "x"}, {"valor", 0}},
                   QJsonObject{{"id", 4}, {"name", "y"}, {"n", 2}}}
            << QStringList{"x", "y"} << QStringList{"cap posició", "2 posicions"} << QStringList{"X", "Y"}
            << -1;
    }
    void filesMenu()
    {
        QFETCH(QJsonArray, carteres);
        QFETCH(QStringList, titols);
        QFETCH(QStringList, detalls);
        QFETCH(QStringList, inicials);
        QFETCH(int, activa);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const auto files = GestioCarteres::filesMenu(registre({{"carteres", carteres}, {"total", 1234.6}}));
        // Put back before the first comparison, because a failing QCOMPARE returns from the slot
        // at once and would leave the French locale in place for the tests that follow.
        QLocale::setDefault(QLocale::c());
        // Keeps the loop in range: if the sizes differ the slot ends here, before the expected
        // lists are indexed.
        QCOMPARE(files.size(), titols.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(files.at(i).titol, titols.at(i));
            // The narrow no-break space U+202F and the no-break space U+00A0 become plain spaces,
            // so the rows above can be typed with ordinary ones. The replacement works on a copy,
            // as replace changes its string in place.
            QCOMPARE(QString(files.at(i).detall).replace(QChar(0x202F), ' ').replace(QChar(0xA0), ' '),
                detalls.at(i));
            QCOMPARE(files.at(i).inicial, inicials.at(i));
            // An activa of -1 equals no index, so such a row demands that every entry be inactive.
            QCOMPARE(files.at(i).activa, i == activa);
        }
    }

    void textPosicions_data()
    {
        QTest::addColumn<std::optional<qint64>>("n");
        QTest::addColumn<QString>("text");
        // An absent count must read the same as zero, and the singular is for 1 alone.
        QTest::newRow("absent") << std::optional<qint64>() << "cap posició";
        QTest::newRow("zero") << std::optional<qint64>(0) << "cap posició";
        QTest::newRow("una") << std::optional<qint64>(1) << "1 posició";
        QTest::newRow("dues") << std::optional<qint64>(2) << "2 posicions";
    }
    void textPosicions()
    {
        QFETCH(std::optional<qint64>, n);
        QFETCH(QString, text);
        QCOMPARE(GestioCarteres::textPosicions(n), text);
    }

    // The pantalla column is what nomNet must give and full what nomNetFull must give. Both strip
    // spaces and tabs at the ends and keep the double space inside "Client  X".
    void noms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pantalla"); // "" for none
        QTest::addColumn<QString>("full");
        QTest::newRow("net") << "Client X"
                             << "Client X"
                             << "Client X";
        QTest::newRow("blancs al voltant") << " \tClient  X \t"
                                           << "Client  X"
                                           << "Client  X";
        QTest::newRow("només blancs") << " \t "
                                      << ""
                                      << "";
        // The one row where the two differ: nomNet strips line breaks at the ends as well, while
        // nomNetFull leaves them.
        QTest::newRow("salt de línia") << "\nA\n"
                                       << "A"
                                       << "\nA\n";
    }
    void noms()
    {
        QFETCH(QString, text);
        QFETCH(QString, pantalla);
        QFETCH(QString, full);
        // A missing name is turned into the empty string, which is how the rows write it.
        QCOMPARE(nomNet(text).value_or(QString()), pantalla);
        QCOMPARE(nomNetFull(text).value_or(QString()), full);
    }

    // The add options by connectors, wallets and the key.
    void opcions_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("sincronitza");
        QTest::addColumn<bool>("capturaActiva");
        // These five are expected in every row and in this order. The screenshot comes last, at
        // index 4, where opcions looks it up.
        const QStringList fixes{"ma", "fitxer", "inversis", "ibkr", "captura"};
        QTest::newRow("res") << QJsonObject{} << fixes << QStringList{"connecta"} << false;
        QTest::newRow("amb clau") << QJsonObject{{"te_clau", true}} << fixes << QStringList{"connecta"}
                                  << true;
        QTest::newRow("clau falsa") << QJsonObject{{"te_clau", false}} << fixes << QStringList{"connecta"}
                                    << false;
        // A configured connector gives an option with "conn-" before its id, and one that is not
        // configured gives none. "connecta" is expected only when no connector is configured.
        QTest::newRow("un configurat i un no") << QJsonObject{{"connectors",
            QJsonArray{connector("bn", "Binance", true, "/logo.png"), connector("kr", "Kraken", false)}}}
                                               << fixes << QStringList{"conn-bn"} << false;
        // Wallets do not count as a connector: "connecta" is still expected, after "moneders".
        QTest::newRow("moneders sense connector") << QJsonObject{{"moneders", unMoneder},
            {"connectors", QJsonArray{connector("kr", "Kraken", false)}}}
                                                  << fixes << QStringList{"moneders", "connecta"} << false;
        QTest::newRow("tot") << QJsonObject{{"moneders", unMoneder}, {"te_clau", true},
            {"connectors", QJsonArray{connector("a", "A", true), connector("b", "B", true)}}}
                             << fixes << QStringList{"conn-a", "conn-b", "moneders"} << true;
    }
    void opcions()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, sincronitza);
        QFETCH(bool, capturaActiva);
        const QList<OpcioAfegir> o = opcionsAfegir(registre(extra));
        QStringList fixes, sinc;
        // Splits the options into two lists and keeps their order in each, so the comparisons
        // below check order as well as content.
        for (const auto &x : o)
            (x.sincronitza ? sinc : fixes).append(x.id);
        QCOMPARE(fixes, ids);
        QCOMPARE(sinc, sincronitza);
        // Index 4 exists because the comparison above has just found five fixed ids; a mismatch
        // would have ended the slot.
        const OpcioAfegir &captura = o.at(4);
        QCOMPARE(captura.desactivada, !capturaActiva);
        QCOMPARE(captura.detall,
            capturaActiva ? QStringLiteral("La llegeix Claude, d'Anthropic")
                          : QStringLiteral("Cal la clau d'Anthropic a Configuració"));
        for (const auto &x : o) {
            // Only the screenshot can be off; a connector gets a logo even without one.
            QVERIFY(x.id == QLatin1String("captura") || !x.desactivada);
            if (x.mena == OpcioAfegir::Mena::connector) {
                QVERIFY(x.logo && !x.simbol);
                QCOMPARE(x.inicial, x.titol.left(1));
                // Drops the five characters of "conn-", so "conn-bn" must carry the ident "bn".
                QCOMPARE(x.ident, x.id.mid(5));
            } else {
                QVERIFY(x.simbol && !x.logo);
            }
        }
    }

    void peticioNova()
    {
        // With neither platforms nor asset types in the record, the request falls back to an empty
        // platform and "accio". It has no id, as nothing exists yet to be edited.
        const PeticioPosicio buida = GestioCarteres::peticioNova(registre());
        QVERIFY(!buida.id);
        QCOMPARE(buida.platform, QString());
        QCOMPARE(buida.assetType, QStringLiteral("accio"));
        QCOMPARE(buida.currency, QStringLiteral("EUR"));
        // The first entry of each list wins. "etf" is expected although "accio", the fallback, is
        // in the list too.
        const PeticioPosicio p = GestioCarteres::peticioNova(registre(
            {{"platforms", QJsonArray{"Degiro", "IB"}}, {"asset_types", QJsonArray{"etf", "accio"}}}));
        QCOMPARE(p.platform, QStringLiteral("Degiro"));
        QCOMPARE(p.assetType, QStringLiteral("etf"));
        QCOMPARE(p.quantity, 0.0);
    }

    // The route through which the picker opened decides the upload.
    void pujades_data()
    {
        QTest::addColumn<bool>("captura");
        QTest::addColumn<QString>("cami");
        QTest::addColumn<QString>("endpoint"); // "" refused
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("nom");
        // The row name is built from the extension, so a failure says which one broke.
        for (const char *ext : {"csv", "xlsx", "xlsm", "xls", "xml", "ods"}) {
            const QString f = QStringLiteral("/tmp/compte.") + QLatin1String(ext);
            QTest::addRow("bròquer %s", ext) << false << f << "api/cartera-fitxer"
                                             << "fitxer" << QStringLiteral("compte.") + QLatin1String(ext);
        }
        // A name without an extension is let through on this route, whereas the known image type
        // in the next row is refused.
        QTest::newRow("bròquer sense extensió") << false << "/tmp/export"
                                                << "api/cartera-fitxer"
                                                << "fitxer"
                                                << "export";
        QTest::newRow("imatge pel bròquer") << false << "/tmp/posicions.png"
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("png") << true << "/tmp/a.png"
                             << "api/cartera-imatge"
                             << "imatge"
                             << "captura.png";
        // The upload's name follows the image type and not the file: "a.JPG" becomes
        // "captura.jpeg". The upper case also shows that the extension is matched without regard
        // to case.
        QTest::newRow("jpg") << true << "/tmp/a.JPG"
                             << "api/cartera-imatge"
                             << "imatge"
                             << "captura.jpeg";
        QTest::newRow("heic") << true << "/tmp/a.heic"
                              << "api/cartera-imatge"
                              << "imatge"
                              << "captura.heif";
        QTest::newRow("csv com a captura") << true << "/tmp/a.csv"
                                           << ""
                                           << ""
                                           << "";
    }
    void pujades()
    {
        QFETCH(bool, captura);
        QFETCH(QString, cami);
        QFETCH(QString, endpoint);
        QFETCH(QString, part);
        QFETCH(QString, nom);
        const MenaImport mena = captura ? MenaImport::captura : MenaImport::fitxer;
        // An empty endpoint marks a refused row, which must throw and has nothing more to compare.
        if (endpoint.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(ErrorFitxer, pujadaDe(mena, cami));
            return;
        }
        const Pujada p = pujadaDe(mena, cami);
        QCOMPARE(p.cap == Pujada::Cap::imatge, part == QLatin1String("imatge"));
        // An image carries its type, from which nomCaptura makes the name; a broker file carries
        // its own name.
        QCOMPARE(p.cap == Pujada::Cap::imatge ? QuorvelAPI::nomCaptura(p.tipus) : p.nom, nom);
    }

    // At most the limit plus one byte is read; a larger file or a failed
    // read gives its text.
    void lectura()
    {
        QTemporaryDir dir;
        const QString petit = dir.filePath(QStringLiteral("petit.csv"));
        const QString gran = dir.filePath(QStringLiteral("gran.csv"));
        // QVERIFY returns from the lambda only, so a failed open is recorded but the test goes on.
        // The QFile closes when the lambda ends, so the bytes are written out before the file is
        // read back.
        const auto escriu = [](const QString &cami, qsizetype n) {
            QFile f(cami);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(n, 'x'));
        };
        // The two sizes sit on either side of the limit of 100: exactly the limit is accepted, one
        // byte more is refused.
        escriu(petit, 100);
        escriu(gran, 101);
        QCOMPARE(llegeixFitxer(petit, 100).size(), 100);
        QVERIFY_THROWS_EXCEPTION(ErrorFitxer, llegeixFitxer(gran, 100));
        try {
            llegeixFitxer(dir.filePath(QStringLiteral("no-hi-es.csv")));
            QFAIL("a missing file was read");
        } catch (const ErrorFitxer &e) {
            // Only the start of the message is compared, so whatever follows it is left open.
            QVERIFY(QString::fromUtf8(e.what()).startsWith(QStringLiteral("No es pot llegir el fitxer")));
        }
        // A directory opens but cannot be read.
        QVERIFY_THROWS_EXCEPTION(ErrorFitxer, llegeixFitxer(dir.path()));
    }

    void ordenadesSeries_data()
    {
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QStringList>("primeres");
        QTest::addColumn<QStringList>("esperat");
        QTest::newRow("preferida primer")
            << QStringList{"Z", "A", "La teva cartera"} << QStringList{"La teva cartera"}
            << QStringList{"La teva cartera", "A", "Z"};
        // The order is by code point, where "Z" (U+005A) comes before "a" (U+0061); a dictionary
        // order would put "a" first.
        QTest::newRow("minúscula després de Z")
            << QStringList{"a", "Z", "B"} << QStringList{} << QStringList{"B", "Z", "a"};
        // Preferred names follow the order of their own list, not the alphabet. "absent" has no
        // series and must add no entry.
        QTest::newRow("ordre de la llista")
            << QStringList{"x", "S&P 500", "MSCI World"} << QStringList{"MSCI World", "absent", "S&P 500"}
            << QStringList{"MSCI World", "S&P 500", "x"};
        // "É" composed and decomposed compare equal by code points after NFC;
        // both sort after "F" (U+00C9 > U+0046).
        QTest::newRow("NFC") << QStringList{QString::fromUtf8("E\u0301s"), "F", "E"} << QStringList{}
                             << QStringList{"E", "F", QString::fromUtf8("E\u0301s")};
    }
    void ordenadesSeries()
    {
        QFETCH(QStringList, noms);
        QFETCH(QStringList, primeres);
        QFETCH(QStringList, esperat);
        QMap<QString, double> m;
        // QMap sorts by key, so the order in noms is lost here. Each value is the index of its
        // name in noms, which lets the loop below check that a value has stayed with its name.
        // Names within a row must therefore be unique.
        for (qsizetype i = 0; i < noms.size(); ++i)
            m.insert(noms.at(i), double(i));
        QStringList r;
        for (const auto &[nom, valor] : GestioCarteres::ordenades(m, primeres)) {
            QCOMPARE(valor, double(noms.indexOf(nom)));
            r.append(nom);
        }
        QCOMPARE(r, esperat);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstGestioCarteres)
#include "tst_gestiocarteres.moc"
