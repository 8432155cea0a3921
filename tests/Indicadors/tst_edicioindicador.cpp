// The rules behind the picker, the legend rows and the settings sheet:
// list edits, the search, parameter and script input values, legend texts.

#include "Indicadors/CatalegIndicadors.h"
#include "Fonaments/Idioma.h"
#include "Indicadors/EdicioIndicador.h"

#include <QJsonValue>
#include <QTest>

using namespace EdicioIndicador;

namespace {
// Builds a script input under the fixed key "n". Fields not set here keep their defaults, so a
// test that needs a group or a default value fills it in afterwards.
ResultatPine::Input input(
    const QString &tipus, std::optional<double> min = {}, std::optional<double> max = {})
{
    ResultatPine::Input i;
    i.clau = QStringLiteral("n");
    i.tipus = tipus;
    i.min = min;
    i.max = max;
    return i;
}
} // namespace

// A slot whose name ends in _data fills the table for the slot without that ending, and Qt Test
// runs the latter once per row. The tests share no fields, so they can run alone or in another
// order; what they have in common is the locale set at the start.
class TestEdicioIndicador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the tests, so that text formatted with the default locale has a decimal point
    // whatever the machine's settings. Expected texts such as "1.50" count on it.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Parameters of a built-in kind: only values in (0, 1e6) are taken.
    void parametres_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("pres");
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negatiu") << -5.0 << false;
        // Pairs with 999999.5 further down: the limit itself is refused while a value half a unit
        // below it is taken, so the check must not round first.
        QTest::newRow("un milio") << 1000000.0 << false;
        QTest::newRow("infinit") << qInf() << false;
        // NaN makes every ordered comparison false, so a check written as "refuse if v <= 0 or v
        // >= 1e6" would let it through. This row catches that.
        QTest::newRow("nan") << qQNaN() << false;
        QTest::newRow("just per sota") << 999999.5 << true;
        QTest::newRow("petit") << 0.001 << true;
    }
    void parametres()
    {
        QFETCH(double, valor);
        QFETCH(bool, pres);
        // Starts from 14, a value no row uses, so an accepted value can be seen to have replaced
        // the old one.
        const Indicador ind(QStringLiteral("i1"), QStringLiteral("rsi"), {{QStringLiteral("Longitud"), 14}});
        // The instance is const: the change comes back as a new instance inside an optional, and
        // an empty optional means the value was refused.
        const auto r = ambParam(ind, QStringLiteral("Longitud"), valor);
        QCOMPARE(r.has_value(), pres);
        if (r)
            QCOMPARE(r->params.value(QStringLiteral("Longitud")), valor);
    }

    // Numeric script inputs: the magnitude limit and whole numbers for
    // "int"; the script's declared bounds are not applied.
    void inputsNumerics_data()
    {
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("esperat"); // NaN: dropped
        // One NaN plays two parts: in the min and max columns it stands for "no bound", in the
        // last column for "refused".
        const double cap = qQNaN();
        // Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Rounding by
        // floor(v + 0.5) would pass this row but give -2 on the next.
        QTest::newRow("int mig amunt") << "int" << cap << cap << 2.5 << 3.0;
        QTest::newRow("int mig avall") << "int" << cap << cap << -2.5 << -3.0;
        QTest::newRow("float mig") << "float" << cap << cap << 2.5 << 2.5;
        QTest::newRow("menys un milio") << "float" << cap << cap << -1000000.0 << cap;
        QTest::newRow("gairebe menys un milio") << "float" << cap << cap << -999999.0 << -999999.0;
        // Zero is a valid script input, unlike a parameter of a built-in kind, where the tests
        // above refuse it.
        QTest::newRow("zero pres") << "price" << cap << cap << 0.0 << 0.0;
        QTest::newRow("sota el minim") << "int" << 1.0 << cap << -4.0 << -4.0;
        QTest::newRow("sobre el maxim") << "float" << cap << 50.0 << 80.0 << 80.0;
        QTest::newRow("dins els limits") << "float" << 0.0 << 10.0 << 7.25 << 7.25;
        // Clamping to the bounds would turn 0 into 0.5, or into 1 once rounded; the expected 0
        // shows that neither happens.
        QTest::newRow("int amb minim fraccionari") << "int" << 0.5 << 10.0 << 0.0 << 0.0;
        // The minimum is above the maximum here. std::clamp has undefined behaviour with such
        // bounds, so this row also guards against bringing it in.
        QTest::newRow("limits girats") << "float" << 10.0 << 1.0 << 5.0 << 5.0;
        QTest::newRow("no finit") << "float" << cap << cap << qInf() << cap;
    }
    void inputsNumerics()
    {
        QFETCH(QString, tipus);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, valor);
        QFETCH(double, esperat);
        // Turns the table's NaN back into an empty optional, since a plain double column cannot
        // hold "no bound".
        const auto opt = [](double v) { return std::isnan(v) ? std::nullopt : std::optional<double>(v); };
        const auto r = numeroInput(input(tipus, opt(min), opt(max)), valor);
        // NaN is not equal to itself, so a refusal is tested by the optional being empty, and the
        // number is compared just for the accepted rows.
        QCOMPARE(r.has_value(), !std::isnan(esperat));
        if (r)
            QCOMPARE(*r, esperat);
    }

    // Where a stored value goes, and what the input then reads.
    void posaIValorInput()
    {
        Indicador ind(QStringLiteral("i1"), QStringLiteral("script:7"));
        ResultatPine::Input in = input(QStringLiteral("llista"));
        // Nothing is stored yet under the key, so the first read must fall back to this default.
        in.defecte = AnyCodableValue(QStringLiteral("a"));
        QCOMPARE(textDeValor(valorInput(ind, in)), QStringLiteral("a"));
        // A number is stored in params as a double, and altresParams must not hold the key as
        // well.
        ind = posaInput(ind, in.clau, AnyCodableValue(20));
        QCOMPARE(ind.params.value(in.clau), 20.0);
        QVERIFY(!ind.altresParams.contains(in.clau));
        // Storing a boolean under the same key moves it to altresParams and removes the old 20
        // from params. A key left in both maps would make the value read back depend on which map
        // is looked at first.
        ind = posaInput(ind, in.clau, AnyCodableValue(true));
        QVERIFY(!ind.params.contains(in.clau));
        QCOMPARE(ind.altresParams.value(in.clau), AnyCodableValue(true));
        QCOMPARE(textDeValor(valorInput(ind, in)), QStringLiteral("true"));
    }

    void textDeValors_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QJsonValue(QStringLiteral("abc")) << "abc";
        QTest::newRow("enter") << QJsonValue(20) << "20";
        // The text is shortened with rounding, not cut: 0.1234567 ends in 57 rather than 56.
        QTest::newRow("decimals") << QJsonValue(0.1234567) << "0.123457";
        QTest::newRow("boolea") << QJsonValue(false) << "false";
        // A default QJsonValue is null, and it reads as an empty text rather than as the word
        // "null".
        QTest::newRow("null") << QJsonValue() << "";
    }
    void textDeValors()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, text);
        QCOMPARE(textDeValor(AnyCodableValue::deJson(valor)), text);
    }

    void etiquetesOpcio_data()
    {
        QTest::addColumn<QString>("opcio");
        QTest::addColumn<QString>("etiqueta");
        // A known prefix goes together with its dot, and underscores become spaces:
        // "position.top_right" gives "top right".
        QTest::newRow("posicio") << "position.top_right"
                                 << "top right";
        QTest::newRow("mida") << "size.small"
                              << "small";
        // An unknown prefix stays, but the underscores after it are still replaced.
        QTest::newRow("prefix desconegut") << "foo.bar_baz"
                                           << "foo.bar baz";
        // Stripping happens once: "line." goes and "style." stays. Repeating it until no prefix is
        // left would give "dashed".
        QTest::newRow("un sol prefix") << "line.style.dashed"
                                       << "style.dashed";
        QTest::newRow("sense prefix") << "SMA"
                                      << "SMA";
    }
    void etiquetesOpcio()
    {
        QFETCH(QString, opcio);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaOpcio(opcio), etiqueta);
    }

    void colorsAmbAlfa_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("desat");
        // The last two of the eight digits are the alpha. The red picked in the test replaces the
        // first six, and the stored 80 is carried over.
        QTest::newRow("amb alfa") << "#26a69a80"
                                  << "#ff000080";
        QTest::newRow("sense alfa") << "#26a69a"
                                    << "#ff0000ff";
        // Seven digits are not a whole colour with alpha, so the lone 8 is ignored and the result
        // is opaque, as with six digits.
        QTest::newRow("alfa tallat") << "#26a69a8"
                                     << "#ff0000ff";
    }
    void colorsAmbAlfa()
    {
        QFETCH(QString, actual);
        QFETCH(QString, desat);
        // The picked colour is itself opaque, so the 80 expected in the first row can come from
        // nowhere but the stored text.
        QCOMPARE(colorInput(QColor(255, 0, 0), AnyCodableValue(actual)), desat);
    }

    void textLlarg() { QCOMPARE(textInput(QString(200, QLatin1Char('x'))).size(), 120); }

    // One heading per run of the same group; again after a break.
    void capcaleresGrup()
    {
        // Four inputs where index 2 is left without a group, which splits "Estil" into a run of
        // two and a run of one.
        QList<ResultatPine::Input> ins(4, input(QStringLiteral("int")));
        ins[0].grup = QStringLiteral("Estil");
        ins[1].grup = QStringLiteral("Estil");
        ins[3].grup = QStringLiteral("Estil");
        QCOMPARE(capcaleraGrup(ins, 0), std::optional<QString>(QStringLiteral("ESTIL")));
        QCOMPARE(capcaleraGrup(ins, 1), std::nullopt);
        // An input without a group has no heading, yet it ends the run before it, so index 3 shows
        // "ESTIL" again.
        QCOMPARE(capcaleraGrup(ins, 2), std::nullopt);
        QCOMPARE(capcaleraGrup(ins, 3), std::optional<QString>(QStringLiteral("ESTIL")));
    }

    // The reset keeps a script's texts and booleans only.
    void restableixDefinicio()
    {
        const auto def = definicio(QStringLiteral("rsi"));
        QVERIFY(def);
        // Everything here differs from a fresh instance: a changed length, a parameter "x" to be
        // dropped, a colour and a width of 3.
        Indicador ind(QStringLiteral("i1"), QStringLiteral("rsi"),
            {{QStringLiteral("Longitud"), 3}, {QStringLiteral("x"), 2}}, false,
            {{QStringLiteral("rsi"), QStringLiteral("#ff0000")}}, 3);
        ind.altresParams.insert(QStringLiteral("t"), AnyCodableValue(QStringLiteral("text")));
        const Indicador r = restableix(ind, def);
        QCOMPARE(r.gruix, 1);
        QVERIFY(r.colors.isEmpty());
        QCOMPARE(r.altresParams, ind.altresParams);
        // The expected map is built from the catalogue, so the test follows a change of defaults.
        // Comparing whole maps also proves that "x" is gone.
        QMap<QString, double> defectes;
        for (const ParamIndicador &p : def->params)
            defectes.insert(p.nom, p.defecte);
        QCOMPARE(r.params, defectes);
    }

    // List edits by id: ids are new, writes of a missing id are dropped.
    void editsDeLlista()
    {
        const auto def = definicio(QStringLiteral("sma"));
        QVERIFY(def);
        QList<Indicador> l{Indicador::volumDeSerie()};
        l = ambDefinicio(l, *def);
        // The same kind is added twice on purpose: two instances of one kind are allowed and are
        // told apart by id alone.
        l = ambDefinicio(l, *def);
        QCOMPARE(l.size(), 3);
        QVERIFY(l[1].id != l[2].id);
        QCOMPARE(l[2].clau, QStringLiteral("sma"));
        QCOMPARE(l[2].params.size(), def->params.size());
        l = ambScript(l, ScriptUsuari{QStringLiteral("s9"), QStringLiteral("Meu"), QString()});
        QCOMPARE(l.last().clau, QStringLiteral("script:s9"));
        QVERIFY(l.last().params.isEmpty());
        // Volume, two averages and the script make four; hiding one leaves three.
        QCOMPARE(visibles(l), 4);
        l = ambAmagatInvertit(l, l[1].id);
        QCOMPARE(visibles(l), 3);
        // Toggling an id that is not in the list changes nothing, so the count stays at three.
        QCOMPARE(visibles(ambAmagatInvertit(l, QStringLiteral("cap"))), 3);
        Indicador fantasma(QStringLiteral("cap"), QStringLiteral("sma"));
        QVERIFY(!escriu(l, fantasma));
        // Reading a missing id gives a blank instance with an empty key and width 1 instead of
        // failing, so callers must look at the key to know whether it was found.
        QCOMPARE(llegeix(l, QStringLiteral("cap")).clau, QString());
        QCOMPARE(llegeix(l, QStringLiteral("cap")).gruix, 1);
        QCOMPARE(senseId(l, l[1].id).size(), 3);
    }

    // The catalogue search: case aside, accents kept, spaces trimmed.
    void cerca_data()
    {
        QTest::addColumn<QString>("cerca");
        QTest::addColumn<QString>("clau");
        QTest::addColumn<bool>("troba");
        QTest::newRow("majuscules") << "RSI"
                                    << "rsi" << true;
        QTest::newRow("buida") << ""
                               << "rsi" << true;
        // Trimming leaves nothing of the spaces and the tab, so this counts as an empty search,
        // which matches everything.
        QTest::newRow("nomes espais") << "   \t"
                                      << "rsi" << true;
        QTest::newRow("espais voltant") << "  rsi "
                                        << "rsi" << true;
        QTest::newRow("res") << "zzzz"
                             << "rsi" << false;
    }
    void cerca()
    {
        QFETCH(QString, cerca);
        QFETCH(QString, clau);
        QFETCH(bool, troba);
        const auto d = definicio(clau);
        QVERIFY(d);
        QCOMPARE(coincideix(*d, cerca), troba);
    }

    void cercaAccents()
    {
        DefinicioIndicador d;
        // Key and short name contain neither search text, so a match can come from the long name
        // alone.
        d.clau = QStringLiteral("x");
        d.curt = QStringLiteral("X");
        d.nom = QStringLiteral("Mitjana mòbil");
        QVERIFY(coincideix(d, QStringLiteral("MÒBIL")));
        QVERIFY(!coincideix(d, QStringLiteral("mobil")));
    }

    void cercaScripts()
    {
        const QList<ScriptUsuari> s{{QStringLiteral("1"), QStringLiteral("Tendència"), {}},
            {QStringLiteral("2"), QStringLiteral("a  b"), {}}};
        QCOMPARE(scriptsQueCoincideixen(s, QStringLiteral("TEND")).size(), 1);
        QCOMPARE(scriptsQueCoincideixen(s, QStringLiteral("Tendencia")).size(), 0);
        // Two spaces find just "a  b", which has two in a row inside its name: this search does
        // not trim, unlike the one over the catalogue. Trimming here would return both scripts.
        QCOMPARE(scriptsQueCoincideixen(s, QStringLiteral("  ")).size(), 1);
        QCOMPARE(scriptsQueCoincideixen(s, QString()).size(), 2);
    }

    // The price pane's legends: hidden instances of any kind, visible ones
    // drawn over the price; none while indicators are hidden.
    void llegendesDelPreu()
    {
        Indicador rsi(QStringLiteral("i1"), QStringLiteral("rsi"));
        Indicador sma(QStringLiteral("i2"), QStringLiteral("sma"));
        Indicador rsiAmagat(QStringLiteral("i3"), QStringLiteral("rsi"), {}, true);
        Indicador desconegut(QStringLiteral("i4"), QStringLiteral("res"));
        // The same kind appears visible and hidden: the visible "rsi" has no legend here, its
        // hidden twin has one. Volume and the unknown kind are left out, and the rest keep the
        // order of the list.
        const QList<Indicador> l{Indicador::volumDeSerie(), rsi, sma, rsiAmagat, desconegut};
        QStringList ids;
        for (const Indicador &i : llegendesPreu(l, false))
            ids << i.id;
        QCOMPARE(ids, (QStringList{QStringLiteral("i2"), QStringLiteral("i3")}));
        QVERIFY(llegendesPreu(l, true).isEmpty());
    }

    // The legend's value: at the candle, the nearest earlier one for server
    // kinds only, the last without a candle.
    void valorsLlegenda()
    {
        IndicadorsCalculats c;
        c.versio = 1;
        c.temps = {100, 200, 300};
        const auto def = definicio(QStringLiteral("sma"));
        QVERIFY(def);
        ResultatIndicador r;
        // The middle candle has no value, so the gap at 200 can be told apart from 150, a time
        // with no candle at all.
        r.insert(def->linies.first().clau, Serie{1.5, std::nullopt, 2.25});
        c.resultats.insert(QStringLiteral("i1"), r);
        const Indicador ind(QStringLiteral("i1"), QStringLiteral("sma"));
        QCOMPARE(valorLlegenda(ind, c, 100), std::optional<QString>(QStringLiteral("1.50")));
        // The value 1.5 at 100 is not carried forward, because "sma" is not a server kind.
        QCOMPARE(valorLlegenda(ind, c, 200), std::nullopt);
        QCOMPARE(valorLlegenda(ind, c, 150), std::nullopt);
        QCOMPARE(valorLlegenda(ind, c, std::nullopt), std::optional<QString>(QStringLiteral("2.25")));
        QCOMPARE(valorLlegenda(Indicador(QStringLiteral("i9"), QStringLiteral("res")), c, std::nullopt),
            std::nullopt);
    }

    void estrategia()
    {
        QCOMPARE(textEstrategia(nullptr), std::nullopt);
        ResultatPine r;
        QCOMPARE(textEstrategia(&r), std::nullopt);
        // A result has a text once its strategy record exists; the null pointer and the result
        // without one both gave none.
        r.estrategia.emplace();
        r.estrategia->beneficiNetPct = 12.34;
        r.estrategia->operacions = 8;
        const auto t = textEstrategia(&r, QLocale::c());
        QVERIFY(t);
        // The sign is written for gains too. Checking just the start leaves the number of decimals
        // and the unit free to change.
        QVERIFY2(t->startsWith(QStringLiteral("+12.3")), qPrintable(*t));
        QVERIFY2(t->endsWith(QStringLiteral(" · ") + ::tr("%d op.", 8)), qPrintable(*t));
    }
};

// Starts a QCoreApplication, so the tests need no display. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestEdicioIndicador)
#include "tst_edicioindicador.moc"
