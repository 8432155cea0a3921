// The indicator settings sheet: what it shows for a built-in kind and for a
// script's inputs, and each edit or button reaching the binding.

#include "Fonaments/Idioma.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/EdicioIndicador.h"
#include "Scripts/AjustosIndicadorView.h"
#include "Temes/SelectorColor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A script input with just a key, a type and perhaps a group. Its default, minimum and options
// stay unset, and a test that needs them fills them in afterwards.
ResultatPine::Input entrada(const QString &clau, const QString &tipus, std::optional<QString> grup = {})
{
    ResultatPine::Input i;
    i.clau = clau;
    i.tipus = tipus;
    i.grup = std::move(grup);
    return i;
}

// A sheet over one instance held here, as the terminal's binding holds it.
struct Full {
    // The one copy of the indicator. The sheet reads it through the binding's getter and writes it
    // through the setter, and the tests read it to see what an edit stored.
    Indicador ind;
    // Counts writes through the binding; a test that assigns to `ind` directly does not raise it.
    int escrits = 0;
    int treure = 0;
    std::optional<ResultatPine> resultat;
    // Declared last so that it is destroyed first, while the members its callbacks use still
    // exist.
    std::unique_ptr<AjustosIndicadorView> v;
    // The callbacks capture `this`, so a Full has to stay where it was built: copying or moving it
    // would leave them pointing at the old object. The tests keep each one as a local variable.
    explicit Full(Indicador i, std::optional<ResultatPine> r = {})
        : ind(std::move(i))
        , resultat(std::move(r))
    {
        Vincle<Indicador> vincle{[this] { return ind; },
            [this](const Indicador &nou) {
                ++escrits;
                ind = nou;
            }};
        v = std::make_unique<AjustosIndicadorView>(
            std::move(vincle), TemaAplicada::defecte(),
            paletaIndicadors(true, "#ffffff", "#26a69a", "#ef5350", "#1f2430"), [this] { return resultat; },
            [this] { ++treure; });
        // Shown so that the clicks, the focus and the later isVisible() checks have a real window
        // to work on.
        v->show();
    }
    // Finds a control by object name, or null if there is none, which is how the tests prove that
    // a section is missing.
    template <typename T> T *fill(const QString &nom) const { return v->findChild<T *>(nom); }
    // Types as a user would and commits with Return. The old text is selected first, so that
    // typing replaces it; otherwise "21" would be added to the "14" already in the field.
    void escriu(QLineEdit *camp, const QString &text)
    {
        camp->setFocus();
        camp->selectAll();
        QTest::keyClicks(camp, text);
        QTest::keyClick(camp, Qt::Key_Return);
    }
};

// An RSI with its first parameter at 14. The parameter's name is read from the catalogue, so
// renaming it there does not break these tests.
Indicador rsi()
{
    return Indicador(
        QStringLiteral("i1"), QStringLiteral("rsi"), {{definicio("rsi")->params.first().nom, 14}});
}

} // namespace

class TestAjustosIndicador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the decimal point and leaves out group separators, so "999999.5" reads the same on
    // every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // A built-in kind: title, parameters, colours, width and reset; no
    // script section.
    void tipusIntegrat()
    {
        Full f(rsi());
        const auto def = definicio(QStringLiteral("rsi"));
        // The `::` matters: inside a Q_OBJECT class a plain tr() would be QObject's own and not
        // the global function.
        QCOMPARE(f.v->titol()->text(), ::tr(def->nom));
        QCOMPARE(f.v->capcaleres(), (QStringList{::tr("Paràmetres"), ::tr("Colors")}));
        QVERIFY(!f.fill<QWidget>(QStringLiteral("inputs")));
        for (const ParamIndicador &p : def->params)
            QVERIFY(f.fill<QLineEdit>(QStringLiteral("param:") + p.nom));
        QVERIFY(f.v->gruix());
        // The button ids are the widths themselves, so id 1 means a width of 1.
        QCOMPARE(f.v->gruix()->checkedId(), 1);
        QVERIFY(f.v->botoRestableix());
        // Filling the controls on opening must not write anything back through the binding.
        QCOMPARE(f.escrits, 0);
    }

    // A parameter field: taken only in (0, 1e6), when committed.
    void parametre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("esperat");
        // Both ends of the range are refused: 0 and 1000000 leave the 14 in place, while 999999.5,
        // just under the limit, is taken.
        QTest::newRow("zero") << "0" << 14.0;
        QTest::newRow("negatiu") << "-5" << 14.0;
        QTest::newRow("un milio") << "1000000" << 14.0;
        QTest::newRow("decimal") << "999999.5" << 999999.5;
        QTest::newRow("enter") << "21" << 21.0;
    }
    void parametre()
    {
        QFETCH(QString, text);
        QFETCH(double, esperat);
        Full f(rsi());
        const QString nom = definicio("rsi")->params.first().nom;
        auto *camp = f.fill<QLineEdit>(QStringLiteral("param:") + nom);
        f.escriu(camp, text);
        QCOMPARE(f.ind.params.value(nom), esperat);
        // A refused text writes nothing and an accepted one writes once. No accepted row may
        // therefore expect 14, as the test uses that value to recognise a refusal.
        QCOMPARE(f.escrits, esperat == 14.0 ? 0 : 1);
        // After a refusal the field goes back to "14". Twelve significant digits keep 999999.5
        // whole, where the usual six would round it.
        QCOMPARE(camp->text(), QLocale().toString(esperat, 'g', 12));
    }

    // Width, reset, removal and the closing buttons.
    void botons()
    {
        Full f(rsi());
        const auto def = definicio(QStringLiteral("rsi"));
        QTest::mouseClick(f.v->gruix()->button(3), Qt::LeftButton);
        QCOMPARE(f.ind.gruix, 3);
        // These three lines change the instance behind the sheet's back, so that the reset has
        // colours and a parameter to undo.
        f.ind.colors.insert(def->linies.first().clau, QStringLiteral("#123456"));
        f.ind.params.insert(def->params.first().nom, 5);
        f.ind.altresParams.insert(QStringLiteral("t"), AnyCodableValue(QStringLiteral("x")));
        QTest::mouseClick(f.v->botoRestableix(), Qt::LeftButton);
        QCOMPARE(f.ind.gruix, 1);
        QVERIFY(f.ind.colors.isEmpty());
        QCOMPARE(f.ind.params.value(def->params.first().nom), def->params.first().defecte);
        // The reset clears colours and returns parameters to the catalogue's defaults, but leaves
        // the entries of `altresParams` alone.
        QCOMPARE(f.ind.altresParams.size(), 1);
        // The rebuilt controls show the defaults.
        QTRY_COMPARE(f.v->gruix()->checkedId(), 1);

        // Earlier clicks have already written, so closing is judged by the count not moving from
        // here.
        const int abans = f.escrits;
        QTest::mouseClick(f.v->botoFet(), Qt::LeftButton);
        QVERIFY(!f.v->isVisible());
        QCOMPARE(f.escrits, abans);
        QCOMPARE(f.treure, 0);

        Full g(rsi());
        QTest::keyClick(g.v.get(), Qt::Key_Escape);
        QVERIFY(!g.v->isVisible());
        // Neither counter goes below zero, so a sum of 0 proves that both are 0.
        QCOMPARE(g.escrits + g.treure, 0);

        Full h(rsi());
        QTest::mouseClick(h.v->botoTreu(), Qt::LeftButton);
        QCOMPARE(h.treure, 1);
        QVERIFY(!h.v->isVisible());
    }

    // A script's inputs by kind of control, and what each edit stores.
    void inputs_data()
    {
        QTest::addColumn<QString>("tipus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("min");
        QTest::addColumn<QJsonValue>("esperat"); // null: nothing stored
        // NaN stands for "no minimum", since a double column has no empty value; inputs() then
        // leaves `min` unset.
        const double cap = qQNaN();
        // Halves round away from zero: 2.5 gives 3 and, in the next row, -2.5 gives -3, not -2.
        QTest::newRow("int mig") << "int"
                                 << "2.5" << cap << QJsonValue(3);
        QTest::newRow("int mig negatiu") << "int"
                                         << "-2.5" << cap << QJsonValue(-3);
        QTest::newRow("float") << "float"
                               << "2.5" << cap << QJsonValue(2.5);
        // The limit holds on the negative side too: -1000000 itself is refused and nothing is
        // stored.
        QTest::newRow("menys un milio") << "float"
                                        << "-1000000" << cap << QJsonValue();
        // The minimum of 1 does not stop a typed -7, which is stored as it is.
        QTest::newRow("sota el minim") << "int"
                                       << "-7" << 1.0 << QJsonValue(-7);
        // A text is cut to its first 120 characters, not refused.
        QTest::newRow("text llarg") << "text" << QString(200, QLatin1Char('x')) << cap
                                    << QJsonValue(QString(120, QLatin1Char('x')));
    }
    void inputs()
    {
        QFETCH(QString, tipus);
        QFETCH(QString, text);
        QFETCH(double, min);
        QFETCH(QJsonValue, esperat);
        ResultatPine r;
        ResultatPine::Input in = entrada(QStringLiteral("n"), tipus);
        if (!std::isnan(min))
            in.min = min;
        r.inputs = QList<ResultatPine::Input>{in};
        Full f(Indicador(QStringLiteral("i1"), QStringLiteral("script:s1")), r);
        QVERIFY(f.fill<QWidget>(QStringLiteral("inputs")));
        // Found in two steps because the editor inside each input's row has the same name,
        // "control"; a search from the sheet could return another row's.
        auto *camp
            = f.fill<QWidget>(QStringLiteral("input:n"))->findChild<QLineEdit *>(QStringLiteral("control"));
        QVERIFY(camp);
        f.escriu(camp, text);
        // Read back through the function that knows where each type of value is kept, so the test
        // need not say which of the two maps holds it.
        const auto v = EdicioIndicador::valorInput(f.ind, in);
        if (esperat.isNull()) {
            QVERIFY(!v);
            QCOMPARE(f.escrits, 0);
        } else {
            QVERIFY(v);
            QCOMPARE(*v, AnyCodableValue::deJson(esperat));
        }
    }

    // A list keeps the option's own type; a switch stores a boolean.
    void llistaIInterruptor()
    {
        ResultatPine r;
        ResultatPine::Input llista = entrada(QStringLiteral("l"), QStringLiteral("llista"));
        // The options mix a string and a number, to show that the choice is stored by its own type
        // and not as the text on screen.
        llista.opcions = QList<AnyCodableValue>{
            AnyCodableValue(QStringLiteral("position.top_right")), AnyCodableValue(20)};
        llista.defecte = AnyCodableValue(QStringLiteral("position.top_right"));
        ResultatPine::Input interruptor = entrada(QStringLiteral("b"), QStringLiteral("bool"));
        r.inputs = QList<ResultatPine::Input>{llista, interruptor};
        Full f(Indicador(QStringLiteral("i1"), QStringLiteral("script:s1")), r);
        auto *combo
            = f.fill<QWidget>(QStringLiteral("input:l"))->findChild<QComboBox *>(QStringLiteral("control"));
        // The label drops the part before the dot and turns the underscore into a space; the
        // stored option keeps its full form.
        QCOMPARE(combo->itemText(0), QStringLiteral("top right"));
        QCOMPARE(combo->currentIndex(), 0);
        // Emits the signal a user's choice would send. Setting the index from code does not emit
        // activated(), so the sheet would not hear of it.
        combo->activated(1);
        // The chosen 20 goes to `params`, the map of numbers; the boolean further down goes to
        // `altresParams`.
        QCOMPARE(f.ind.params.value(QStringLiteral("l")), 20.0);
        auto *check
            = f.fill<QWidget>(QStringLiteral("input:b"))->findChild<QCheckBox *>(QStringLiteral("control"));
        // The input has no default, and the switch then starts off.
        QVERIFY(!check->isChecked());
        check->click();
        QCOMPARE(f.ind.altresParams.value(QStringLiteral("b")), AnyCodableValue(true));
    }

    // One heading per run of a group, again after an input without one.
    void grups()
    {
        ResultatPine r;
        r.inputs = QList<ResultatPine::Input>{entrada("a", "int", QStringLiteral("Estil")),
            entrada("b", "int", QStringLiteral("Estil")), entrada("c", "int"),
            entrada("d", "int", QStringLiteral("Estil"))};
        Full f(Indicador(QStringLiteral("i1"), QStringLiteral("script:s1")), r);
        // Inputs a and b share the first heading, c has no group and ends the run, and d opens a
        // second one, hence 2. The heading is shown in capitals.
        QCOMPARE(f.v->capcaleres().count(QStringLiteral("ESTIL")), 2);
    }

    // A script without a result yet shows no script section.
    void scriptSenseResultat()
    {
        Full f(Indicador(QStringLiteral("i1"), QStringLiteral("script:s1")));
        QVERIFY(!f.fill<QWidget>(QStringLiteral("inputs")));
    }
};

QTEST_MAIN(TestAjustosIndicador)
#include "tst_ajustosindicador.moc"
