// The today and home records and the position row they share: what fails a
// reply and what only drops a row, the accessors over the tolerant lists,
// the tile change per period, the duration text, and the stand-in's replies
// (they decode and their figures add up).

#include "Pantalles/Avui.h"
#include "Pantalles/FilaCartera.h"
#include "Pantalles/Inici.h"

#include "Comu/ServidorAmbAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

namespace {

// Writes the object out as JSON bytes and decodes those, so the tests go through the parser as a
// real reply would. Only a decoding error becomes an empty optional; any other exception escapes
// and fails the test.
template <typename T> std::optional<T> llegeix(const QJsonObject &o)
{
    try {
        return descodificaJson<T>(QJsonDocument(o).toJson(QJsonDocument::Compact));
    } catch (const ErrorDescodificacio &) {
        return std::nullopt;
    }
}

const QJsonObject moneda{{"codi", "EUR"}, {"simbol", "€"}};

// Every required key of the today record, present and empty.
QJsonObject avuiMinim()
{
    return {{"rows", QJsonArray{}}, {"mogudes", QJsonArray{}}, {"propers", QJsonArray{}},
        {"agenda", QJsonObject{{"fets", QJsonArray{}}}}, {"menes_agenda", QJsonObject{}},
        {"fonts", QJsonArray{}}, {"menes", QJsonObject{}}, {"avisos", QJsonArray{}}, {"moneda", moneda}};
}

// Holds only the keys the home record can't do without. The lists that may be absent, and cartera,
// are left out on purpose, so iniciFalla can add them one at a time.
QJsonObject iniciMinim()
{
    return {{"grups", QJsonArray{}}, {"del_dia", QJsonArray{}}, {"de_la_setmana", QJsonArray{}},
        {"avui", "2025-03-07"}, {"titulars", QJsonArray{}}, {"fonts", QJsonArray{}}, {"moneda", moneda}};
}

// Works on its own copy, so the minimal record passed in stays as it was. An undefined value
// removes the key, while a null is stored as null; the tables below rely on those being two
// different cases.
QJsonObject amb(QJsonObject o, const QString &clau, const QJsonValue &v)
{
    if (v.isUndefined())
        o.remove(clau);
    else
        o.insert(clau, v);
    return o;
}

// A default-built QJsonValue is null, not undefined, so "key missing" has to be asked for by name.
const QJsonValue absent(QJsonValue::Undefined);

// A tile with every number in place. Passing no ticker leaves the key out altogether instead of
// writing null, which is how the cash tile is made below.
QJsonObject caixa(const char *clau, std::optional<const char *> ticker)
{
    QJsonObject b{
        {"clau", clau}, {"nom", clau}, {"valor", 10}, {"pes", 50}, {"x", 0}, {"y", 0}, {"w", 50}, {"h", 100}};
    if (ticker)
        b.insert("ticker", *ticker);
    return b;
}

// Each {} in the sentence is to be filled, in order, from valors when the text is read.
QJsonObject avis(const char *frase, QJsonArray valors)
{
    return {{"mena", "moviment"}, {"frase", frase}, {"valors", valors}};
}

// Only edat varies. It is expected as a list, with the sentence first and its values second, and
// not as a finished text.
QJsonObject font(const QJsonValue &edat)
{
    return {{"nom", "Cotitzacions"}, {"estat", "fresc"}, {"edat", edat}};
}

} // namespace

// The slots build small JSON objects with the helpers above, decode them and look at two levels of
// strictness: a fault that rejects the whole record, and a fault that costs only the entry holding
// it. The last slot does the same checks on full replies from the local server.
class TstAvuiIInici : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filaCartera_data();
    void filaCartera();
    void filaIgualtat();
    void avuiFalla_data();
    void avuiFalla();
    void avuiAccessors();
    void frases_data();
    void frases();
    void iniciFalla_data();
    void iniciFalla();
    void iniciFilesTolerants();
    void canvi_data();
    void canvi();
    void durada_data();
    void durada();
    void respostesDelServidor();
};

// One row key at a time: whether the row decodes and what its derived
// readers give.
void TstAvuiIInici::filaCartera_data()
{
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<bool>("descodifica");
    QTest::addColumn<QVariant>("punts"); // QVariantList, or invalid for absent
    QTest::addColumn<int>("ordres");
    QTest::addColumn<QString>("monedaMitja");
    // An invalid QVariant stands for "no list at all", which must stay distinct from a valid but
    // empty list.
    const QVariant senseLlista;
    const QJsonObject ordre{{"simbol", "A"}, {"costat", "compra"}, {"mena", "limit"}, {"mida", 1},
        {"redueix", false}, {"grafic", ""}};
    QJsonObject senseMida = ordre;
    senseMida.remove("mida");
    // Nulls inside the list are skipped and the other points keep their order: 1.5, null, 2 reads
    // as 1.5, 2.
    QTest::newRow("punts amb nul") << QJsonObject{{"punts", QJsonArray{1.5, QJsonValue(), 2}}} << true
                                   << QVariant(QVariantList{1.5, 2.0}) << 0 << "";
    // A null list counts as absent, whereas the empty list in the next row is present with no
    // points.
    QTest::newRow("punts nul") << QJsonObject{{"punts", QJsonValue()}} << true << senseLlista << 0 << "";
    QTest::newRow("punts buits") << QJsonObject{{"punts", QJsonArray{}}} << true << QVariant(QVariantList{})
                                 << 0 << "";
    QTest::newRow("punts de nuls") << QJsonObject{{"punts", QJsonArray{QJsonValue()}}} << true
                                   << QVariant(QVariantList{}) << 0 << "";
    // Tolerance stops at null: a number written as text rejects the entire row, not just that
    // point.
    QTest::newRow("punts amb text") << QJsonObject{{"punts", QJsonArray{1, "2"}}} << false << senseLlista << 0
                                    << "";
    // The order without mida is dropped alone, so two of the three remain and the row still
    // decodes.
    QTest::newRow("ordres amb una dolenta")
        << QJsonObject{{"ordres", QJsonArray{ordre, senseMida, ordre}}} << true << senseLlista << 2 << "";
    // Bad entries are forgiven, but the value itself has to be a list; an object there rejects the
    // row.
    QTest::newRow("ordres objecte") << QJsonObject{{"ordres", QJsonObject{}}} << false << senseLlista << 0
                                    << "";
    // An empty avg_currency counts as not given, so the text falls back to currency. When both
    // hold something, avg_currency wins, as a later row shows.
    QTest::newRow("avg buida, currency")
        << QJsonObject{{"avg_currency", ""}, {"currency", "USD"}} << true << senseLlista << 0 << "USD";
    QTest::newRow("avg buida sola") << QJsonObject{{"avg_currency", ""}} << true << senseLlista << 0 << "";
    QTest::newRow("avg mana") << QJsonObject{{"avg_currency", "EUR"}, {"currency", "USD"}} << true
                              << senseLlista << 0 << "EUR";
    QTest::newRow("currency buida") << QJsonObject{{"currency", ""}} << true << senseLlista << 0 << "";
    // In a row, moneda is a yes-or-no flag, unlike the currency object of the same name in the
    // full records. That is why the object in the next row is rejected.
    QTest::newRow("moneda cert") << QJsonObject{{"moneda", true}} << true << senseLlista << 0 << "";
    QTest::newRow("moneda objecte") << QJsonObject{{"moneda", QJsonObject{{"codi", "EUR"}}}} << false
                                    << senseLlista << 0 << "";
    QTest::newRow("quantity text") << QJsonObject{{"quantity", "3"}} << false << senseLlista << 0 << "";
    QTest::newRow("clau desconeguda")
        << QJsonObject{{"qualsevol", QJsonArray{}}} << true << senseLlista << 0 << "";
    // The null replaces the ticker "A" that the test puts in its base row, so the key is there but
    // without a usable value.
    QTest::newRow("sense ticker") << QJsonObject{{"ticker", QJsonValue()}} << false << senseLlista << 0 << "";
}

void TstAvuiIInici::filaCartera()
{
    QFETCH(QJsonObject, extra);
    QFETCH(bool, descodifica);
    QFETCH(QVariant, punts);
    QFETCH(int, ordres);
    QFETCH(QString, monedaMitja);
    QJsonObject o{{"id", 1}, {"ticker", "A"}, {"quantity", 3}};
    // Keys from the row overwrite the base ones, which is how a case can spoil ticker or quantity.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    const auto f = llegeix<FilaCartera>(o);
    QCOMPARE(f.has_value(), descodifica);
    // A rejected row has nothing more to read, and the optional must not be dereferenced.
    if (!f)
        return;
    QCOMPARE(f->quantity, std::optional<double>(3));
    const std::optional<QList<double>> llegits = f->punts();
    // Compares presence first, so that an absent list can't pass for an empty one.
    QCOMPARE(llegits.has_value(), punts.isValid());
    if (llegits) {
        QVariantList l;
        for (double x : *llegits)
            l << x;
        QCOMPARE(l, punts.toList());
    }
    QCOMPARE(f->ordres().size(), ordres);
    QCOMPARE(f->monedaPreuMitja(), monedaMitja);
    // The flag is expected only where the row set it. The case with an object never gets here,
    // because it failed to decode.
    QCOMPARE(f->esMoneda, extra.contains("moneda") ? std::optional<bool>(true) : std::nullopt);
}

// Two separate decodings of the same object must be equal, even with a null among the points, and
// changing one field must make them differ.
void TstAvuiIInici::filaIgualtat()
{
    const QJsonObject o{{"id", 1}, {"ticker", "A"}, {"price", 2}, {"punts", QJsonArray{1, QJsonValue()}}};
    auto a = llegeix<FilaCartera>(o);
    const auto b = llegeix<FilaCartera>(o);
    QVERIFY(a && b);
    QCOMPARE(*a, *b);
    a->price = 3;
    QVERIFY(*a != *b);
}

// One key of the today record changed: does the reply still decode?
void TstAvuiIInici::avuiFalla_data()
{
    QTest::addColumn<QString>("clau");
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<bool>("descodifica");
    // For these nine keys, a missing key and a null are equally fatal. Each pass adds one row for
    // each case.
    for (const char *c :
        {"rows", "mogudes", "propers", "agenda", "menes_agenda", "fonts", "menes", "avisos", "moneda"}) {
        QTest::addRow("falta %s", c) << c << absent << false;
        QTest::addRow("%s nul", c) << c << QJsonValue() << false;
    }
    QTest::newRow("fila sense ticker") << "rows" << QJsonValue(QJsonArray{QJsonObject{{"id", 1}}}) << false;
    // The agenda object may be empty of facts but not of the list itself: fets has to be there.
    QTest::newRow("agenda sense fets") << "agenda" << QJsonValue(QJsonObject{}) << false;
    QTest::newRow("menes no text") << "menes" << QJsonValue(QJsonObject{{"a", 1}}) << false;
    // directe may be left out, as in the minimal record, but once present its values must be text.
    QTest::newRow("directe no text") << "directe" << QJsonValue(QJsonObject{{"A", 1}}) << false;
    QTest::newRow("moneda sense simbol") << "moneda" << QJsonValue(QJsonObject{{"codi", "EUR"}}) << false;
    // A ready-made sentence is refused; the age has to arrive as a list with the sentence and its
    // values.
    QTest::newRow("edat text") << "fonts" << QJsonValue(QJsonArray{font("fa 5 s")}) << false;
    QTest::newRow("total text") << "total" << QJsonValue("5") << false;
    // For this optional list null means the same as absent. The wrong type, as in the next row,
    // still rejects the reply.
    QTest::newRow("mapa nul") << "mapa" << QJsonValue() << true;
    QTest::newRow("mapa objecte") << "mapa" << QJsonValue(QJsonObject{}) << false;
    QTest::newRow("avisos_actius nul") << "avisos_actius" << QJsonValue() << true;
}

void TstAvuiIInici::avuiFalla()
{
    QFETCH(QString, clau);
    QFETCH(QJsonValue, valor);
    QFETCH(bool, descodifica);
    QCOMPARE(llegeix<PantallaAvui>(amb(avuiMinim(), clau, valor)).has_value(), descodifica);
}

void TstAvuiIInici::avuiAccessors()
{
    // The minimal record has none of the optional lists, and the accessors must then give empty
    // ones so callers can loop without checking.
    const auto buida = llegeix<PantallaAvui>(avuiMinim());
    QVERIFY(buida);
    QVERIFY(buida->mapa().isEmpty() && buida->queVe().isEmpty() && buida->dividendsPrevistos().isEmpty());
    QVERIFY(buida->directe().isEmpty());
    QVERIFY(!buida->avisosActius.value_or(false));

    QJsonObject senseX = caixa("b", "B");
    senseX.remove("x");
    QJsonObject senseFrase = avis("x", {});
    senseFrase.remove("frase");
    QJsonObject o = avuiMinim();
    // The tile without x is dropped and the others keep their order, so the cash tile ends up at
    // index 1.
    o.insert("mapa", QJsonArray{caixa("a", "A"), senseX, caixa("efectiu", std::nullopt)});
    o.insert("avisos", QJsonArray{senseFrase, avis("{} puja", QJsonArray{"A"})});
    // The third entry lacks most of its keys and is dropped. The other two differ only in the
    // capital of mena, since esResultat must accept "resultats" exactly as written.
    o.insert("que_ve",
        QJsonArray{
            QJsonObject{{"data", "d"}, {"hora", "h"}, {"titol", "t"}, {"mena", "resultats"}, {"detall", ""}},
            QJsonObject{{"data", "d"}, {"hora", "h"}, {"titol", "t"}, {"mena", "Resultats"}, {"detall", ""}},
            QJsonObject{{"data", "d"}}});
    // The first fact has only a ticker and is dropped, which leaves one out of two without failing
    // the reply.
    o.insert("agenda",
        QJsonObject{{"fets",
            QJsonArray{QJsonObject{{"ticker", "A"}},
                QJsonObject{{"ticker", "A"}, {"mena", "dividend"}, {"dia", "d"}}}}});
    o.insert("directe", QJsonObject{{"A", "NASDAQ:A"}});
    const auto p = llegeix<PantallaAvui>(o);
    QVERIFY(p);
    QCOMPARE(p->mapa().size(), 2);
    QVERIFY(!esEfectiu(p->mapa().at(0)));
    QVERIFY(esEfectiu(p->mapa().at(1)));
    QCOMPARE(p->avisos().size(), 1);
    QCOMPARE(p->avisos().at(0).text(), QStringLiteral("A puja"));
    QCOMPARE(p->queVe().size(), 2);
    QVERIFY(p->queVe().at(0).esResultat());
    QVERIFY(!p->queVe().at(1).esResultat());
    QCOMPARE(p->agenda.fets().size(), 1);
    QCOMPARE(p->directe().value(QStringLiteral("A")), QStringLiteral("NASDAQ:A"));
    // Decoding the same object again must give an equal record, dropped entries included.
    QCOMPARE(*p, *llegeix<PantallaAvui>(o));
    QVERIFY(*p != *buida);
}

// The filled sentences of sources and alerts.
void TstAvuiIInici::frases_data()
{
    QTest::addColumn<QJsonValue>("edat");
    QTest::addColumn<QString>("text");
    QTest::newRow("un valor") << QJsonValue(QJsonArray{"edat {} x", QJsonArray{5}}) << "edat 5 x";
    // With no values the placeholder stays in the text as it is. The sentence is neither emptied
    // nor refused.
    QTest::newRow("sense valors") << QJsonValue(QJsonArray{"edat {} x"}) << "edat {} x";
    // A second element that is not a list is treated as if there were no values, and the source
    // still decodes.
    QTest::newRow("valors no llista") << QJsonValue(QJsonArray{"edat {} x", 5}) << "edat {} x";
    // One value for two placeholders fills the first and leaves the second. The number is written
    // with a point.
    QTest::newRow("decimal") << QJsonValue(QJsonArray{"{} i {}", QJsonArray{2.5}}) << "2.5 i {}";
}

void TstAvuiIInici::frases()
{
    QFETCH(QJsonValue, edat);
    QFETCH(QString, text);
    const auto f = llegeix<FontFrescor>(font(edat));
    QVERIFY(f);
    QCOMPARE(f->edat, text);
    // An alert fills its sentence the same way.
    const QJsonArray parts = edat.toArray();
    // Takes the source's list apart to build an alert from the same sentence. The second element
    // is passed on only if it is a list, so the "valors no llista" row becomes an alert with no
    // values. The temporary bytes behind constData() live until the whole expression ends, which
    // covers the call.
    const auto a = llegeix<Avis>(avis(parts.at(0).toString().toUtf8().constData(),
        parts.size() > 1 && parts.at(1).isArray() ? parts.at(1).toArray() : QJsonArray{}));
    QVERIFY(a);
    QCOMPARE(a->text(), text);
}

void TstAvuiIInici::iniciFalla_data()
{
    QTest::addColumn<QString>("clau");
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<bool>("descodifica");
    for (const char *c : {"grups", "del_dia", "de_la_setmana", "avui", "titulars", "fonts", "moneda"})
        QTest::addRow("falta %s", c) << c << absent << false;
    // These five lists are optional: absent or null is fine, but an object in place of the list
    // rejects the reply.
    for (const char *c : {"mouen", "sessions", "termometre", "sectors", "resultats"}) {
        QTest::addRow("%s absent", c) << c << absent << true;
        QTest::addRow("%s nul", c) << c << QJsonValue() << true;
        QTest::addRow("%s objecte", c) << c << QJsonValue(QJsonObject{}) << false;
    }
    QTest::newRow("avui nombre") << "avui" << QJsonValue(3) << false;
    // The portfolio as a whole may be left out, but once present it is read strictly. An empty
    // mogudes passes, while a missing one, as in the next row, does not.
    QTest::newRow("cartera mogudes buides")
        << "cartera"
        << QJsonValue(QJsonObject{{"nom", "n"}, {"total", 1}, {"dia_eur", 0}, {"mogudes", QJsonArray{}}})
        << true;
    QTest::newRow("cartera sense mogudes")
        << "cartera" << QJsonValue(QJsonObject{{"nom", "n"}, {"total", 1}, {"dia_eur", 0}}) << false;
    QTest::newRow("cartera total text")
        << "cartera"
        << QJsonValue(QJsonObject{{"nom", "n"}, {"total", "1"}, {"dia_eur", 0}, {"mogudes", QJsonArray{}}})
        << false;
    // An incomplete entry here fails the entire reply, unlike the rows inside grups, which are
    // dropped one by one.
    QTest::newRow("moguda sense label") << "cartera"
                                        << QJsonValue(QJsonObject{{"nom", "n"}, {"total", 1}, {"dia_eur", 0},
                                               {"mogudes", QJsonArray{QJsonObject{{"ticker", "A"}}}}})
                                        << false;
    // Sources are strict too: one without its state and age rejects the reply.
    QTest::newRow("font dolenta") << "fonts" << QJsonValue(QJsonArray{QJsonObject{{"nom", "x"}}}) << false;
}

void TstAvuiIInici::iniciFalla()
{
    QFETCH(QString, clau);
    QFETCH(QJsonValue, valor);
    QFETCH(bool, descodifica);
    QCOMPARE(llegeix<PantallaInici>(amb(iniciMinim(), clau, valor)).has_value(), descodifica);
}

void TstAvuiIInici::iniciFilesTolerants()
{
    const QJsonObject a{{"ticker", "A"}};
    QJsonObject o = iniciMinim();
    // A group is a list with a name and then its rows. The object, the list with only a name and
    // the one with a number for a name are dropped; the extra element in the last is ignored. Of
    // its three rows only "A" stays: one has no ticker, and the other has a null among its points,
    // which a FilaCartera would merely skip.
    o.insert("grups",
        QJsonArray{QJsonObject{{"nom", "objecte"}}, QJsonArray{"sol"}, QJsonArray{3, QJsonArray{}},
            QJsonArray{"tres",
                QJsonArray{a, QJsonObject{{"label", "sense ticker"}},
                    QJsonObject{{"ticker", "P"}, {"punts", QJsonArray{1, QJsonValue()}}}},
                "sobra"}});
    // One of the two headlines survives, and it has no valors: a value holding nothing but a
    // ticker costs the headline that carries it.
    o.insert("titulars",
        QJsonArray{QJsonObject{{"titol", "t"}, {"enllac", "https://a.example/1"},
                       {"valors", QJsonArray{QJsonObject{{"ticker", "A"}}}}},
            QJsonObject{{"titol", "t"}, {"enllac", "https://a.example/2"}}});
    o.insert("resultats",
        QJsonArray{
            QJsonObject{{"ticker", "ABC"}, {"nom", "n"}, {"dia", "2025-01-31"}, {"confirmada", true}}});
    // The first day keeps its place although one of its facts is the number 3. The second has no
    // dia and is dropped.
    o.insert("de_la_setmana",
        QJsonArray{QJsonObject{{"dia", "2025-03-10"}, {"fets", QJsonArray{QJsonObject{{"quan", "q"}}, 3}}},
            QJsonObject{{"fets", QJsonArray{}}}});
    const auto p = llegeix<PantallaInici>(o);
    QVERIFY(p);
    QCOMPARE(p->grups().size(), 1);
    QCOMPARE(p->grups().at(0).nom, QStringLiteral("tres"));
    QCOMPARE(p->grups().at(0).files.size(), 1);
    QCOMPARE(p->grups().at(0).files.at(0).ticker, QStringLiteral("A"));
    QCOMPARE(p->titulars().size(), 1);
    QVERIFY(!p->titulars().at(0).valors);
    // The id joins ticker and day with nothing in between.
    QCOMPARE(p->resultats().at(0).id(), QStringLiteral("ABC2025-01-31"));
    QCOMPARE(p->deLaSetmana().size(), 1);
    QCOMPARE(p->deLaSetmana().at(0).fets().size(), 1);
    // The raw list still holds both elements, the number 3 included; it is fets() that filters
    // when read.
    QCOMPARE(p->deLaSetmana().at(0).fetsLlista.size(), 2);
    QVERIFY(p->mouen().isEmpty() && p->sessions().isEmpty() && !p->cartera);
}

void TstAvuiIInici::canvi_data()
{
    QTest::addColumn<QJsonObject>("rajola");
    QTest::addColumn<QString>("periode");
    QTest::addColumn<std::optional<double>>("canvi");
    // Holds a null week, a month of 4.5 and a day of 9. The 9 is a decoy that must never be
    // returned.
    const QJsonObject canvis{{"setmana", QJsonValue()}, {"mes", 4.5}, {"dia", 9}};
    // Having no canvis at all and having a null for the period, as in the next row, both give no
    // value, not zero.
    QTest::newRow("setmana sense canvis")
        << QJsonObject{{"ticker", "A"}, {"dia", 1}} << "setmana" << std::optional<double>();
    QTest::newRow("setmana nul") << QJsonObject{{"ticker", "A"}, {"canvis", canvis}} << "setmana"
                                 << std::optional<double>();
    QTest::newRow("mes") << QJsonObject{{"ticker", "A"}, {"canvis", canvis}} << "mes"
                         << std::optional<double>(4.5);
    // The day's change comes from the tile's own dia, 1, and not from the 9 in canvis.
    QTest::newRow("dia mai de canvis")
        << QJsonObject{{"ticker", "A"}, {"dia", 1}, {"canvis", canvis}} << "dia" << std::optional<double>(1);
    // Even when the tile has no dia of its own, the 9 in canvis is not used as a fallback.
    QTest::newRow("dia absent") << QJsonObject{{"ticker", "A"}, {"canvis", canvis}} << "dia"
                                << std::optional<double>();
}

void TstAvuiIInici::canvi()
{
    QFETCH(QJsonObject, rajola);
    QFETCH(QString, periode);
    QFETCH(std::optional<double>, canvi);
    const auto r = llegeix<RajolaInici>(rajola);
    QVERIFY(r);
    QCOMPARE(r->canvi(periode), canvi);
}

void TstAvuiIInici::durada_data()
{
    QTest::addColumn<qint64>("minuts");
    QTest::addColumn<QString>("text");
    // Two units at most are shown. From 1440 minutes on, these are days and hours, and leftover
    // minutes are cut, not rounded: 1530 is 1440 + 90, so 1 d 1 h, and 4319 is one minute short of
    // three days, so 2 d 23 h. Negative input is held at 0 min.
    const std::pair<qint64, const char *> casos[]
        = {{0, "0 min"}, {59, "59 min"}, {60, "1 h 0 min"}, {125, "2 h 5 min"}, {1439, "23 h 59 min"},
            {1440, "1 d 0 h"}, {1530, "1 d 1 h"}, {4319, "2 d 23 h"}, {-5, "0 min"}, {-2000, "0 min"}};
    // The cast matches the %lld format, since qint64 is not the same type on all platforms.
    for (const auto &[m, t] : casos)
        QTest::addRow("%lld", static_cast<long long>(m)) << m << QString::fromLatin1(t);
}

void TstAvuiIInici::durada()
{
    QFETCH(qint64, minuts);
    QFETCH(QString, text);
    // The leading :: is needed because this slot has the same name as the free function and hides
    // it inside the class.
    QCOMPARE(::durada(minuts), text);
}

// The stand-in's today and home replies decode and hold together: weights
// add up to 100, the result is the total less the cost, the treemap tiles
// the square, the home has 60 tiles or more in three groups or more.
void TstAvuiIInici::respostesDelServidor()
{
    ServidorAmbAPI s;
    // The server has to be running before the first request is made through its api.
    QVERIFY(s.inicia());
    const auto ra = espera(s.api->carregaPantalla<PantallaAvui>(QStringLiteral("avui")));
    QVERIFY(ra.ok());
    const PantallaAvui &a = *ra.valor;
    QVERIFY(!a.rows.isEmpty());
    double pes = 0, total = 0, diaEur = 0;
    for (const FilaCartera &f : a.rows) {
        // A row without one of these figures adds nothing to the sum, so the totals below still
        // have to match without it.
        pes += f.weight.value_or(0);
        total += f.value.value_or(0);
        diaEur += f.diaEur.value_or(0);
    }
    // The sums are compared within a margin because adding doubles in a loop leaves small rounding
    // errors.
    QVERIFY(std::abs(pes - 100) < 1e-6);
    QVERIFY(std::abs(total - *a.total) < 1e-6);
    QVERIFY(std::abs(*a.pnl - (*a.total - *a.cost)) < 1e-6);
    QVERIFY(std::abs(diaEur - *a.diaEur) < 1e-6);
    double area = 0, pesMapa = 0;
    bool efectiu = false;
    for (const PeçaMapaCartera &b : a.mapa()) {
        // Tiles are placed in percent of a square from 0 to 100. The far edges get a wider margin
        // than the near ones, as they are sums of a position and a size.
        QVERIFY(b.x >= -1e-6 && b.y >= -1e-6 && b.x + b.w <= 100 + 1e-3 && b.y + b.h <= 100 + 1e-3);
        area += b.w * b.h;
        pesMapa += b.pes;
        efectiu = efectiu || esEfectiu(b);
    }
    // The full square is 100 × 100 = 10000. With each tile already known to lie inside it, a
    // smaller sum means a gap and a larger one an overlap.
    QVERIFY(std::abs(area - 10000) < 1);
    QVERIFY(std::abs(pesMapa - 100) < 0.01);
    QVERIFY(efectiu);
    QVERIFY(!a.avisos().isEmpty());
    bool ambRisc = false;
    // At least one alert must carry a detall of exactly two elements; the others may have none.
    for (const Avis &x : a.avisos())
        ambRisc = ambRisc || (x.detall && x.detall->size() == 2);
    QVERIFY(ambRisc);
    QStringList estats;
    for (const FontFrescor &f : a.fonts)
        estats << f.estat;
    // Checks order as well as content, so the reply shows each state once. The extra parentheses
    // keep the macro from splitting the list at its commas.
    QCOMPARE(estats, (QStringList{"fresc", "vell", "ranci"}));
    QVERIFY(!a.directe().isEmpty());

    const auto ri = espera(s.api->carregaPantalla<PantallaInici>(QStringLiteral("inici")));
    QVERIFY(ri.ok());
    const PantallaInici &p = *ri.valor;
    QVERIFY(p.grups().size() >= 3);
    qsizetype rajoles = 0;
    bool inusual = false, vell = false;
    for (const GrupInici &g : p.grups())
        for (const RajolaInici &r : g.files) {
            ++rajoles;
            QVERIFY(r.punts && r.punts->size() == 30);
            // Only the key is required; its value may still be null, which canvi reads as no
            // change.
            QVERIFY(r.canvis && r.canvis->contains(QStringLiteral("setmana")));
            inusual = inusual || r.inusual;
            vell = vell || r.vell.value_or(false);
        }
    QVERIFY(rajoles >= 60);
    // At least one tile in the whole reply must be marked as old, so that the case is present for
    // whoever uses these replies.
    QVERIFY(vell);
    Q_UNUSED(inusual); // depends on the day's moves
    // An exact count, unlike the minimums asked of groups, tiles and sessions.
    QCOMPARE(p.sectors().size(), 11);
    QVERIFY(p.sessions().size() >= 2);
    QVERIFY(p.cartera);
    QVERIFY(!p.titulars().isEmpty());
    bool corba = false;
    // Looks for the reading by its key, so its place in the list doesn't matter.
    for (const LecturaTermometre &l : p.termometre())
        corba = corba || l.clau == QLatin1String("corba");
    QVERIFY(corba);
}

// The records and the requests need no window, so the main runs without a GUI.
QTEST_GUILESS_MAIN(TstAvuiIInici)
#include "tst_avuiiinici.moc"
