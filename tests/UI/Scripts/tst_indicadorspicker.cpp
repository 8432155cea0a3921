// The indicator picker of the top bar: the count on its button, and every
// action of its popover reaching `onCanvi` or the editor as a whole list.

#include "Indicadors/CatalegIndicadors.h"
#include "Kit/BotoBarra.h"
#include "Kit/EtiquetaElidida.h"
#include "Scripts/IndicadorsPickerView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Fills the parameters from the catalogue defaults for `clau`, so an instance looks as if it had
// just been added. A key that `definicio` does not find leaves the map empty instead of failing.
Indicador ind(const QString &id, const QString &clau, bool amagat = false)
{
    QMap<QString, double> params;
    if (const auto d = definicio(clau))
        for (const ParamIndicador &p : d->params)
            params.insert(p.nom, p.defecte);
    return Indicador(id, clau, params, amagat);
}

// A picker that applies its own changes, as the terminal does.
struct Prova {
    // The callbacks set below capture `this`, so a Prova has to stay where it was built: a copied
    // or moved one would hold callbacks that point at the old object.
    IndicadorsPickerView picker{TemaAplicada::defecte()};
    QList<QList<Indicador>> enviades;
    QList<std::optional<ScriptUsuari>> editors;
    Prova(const QList<Indicador> &llista)
    {
        // The list and the scripts go in before `onCanvi` and `onEditor` are set, so this seeding
        // cannot show up in `enviades` or `editors`.
        picker.setIndicadors(llista);
        picker.setScripts(
            {{QStringLiteral("s1"), QStringLiteral("Tendència"), QStringLiteral("plot(close)")}});
        // Records the list first, then hands it back to the picker. That second step is what lets
        // duesVegades read the outcome of both additions from `picker.indicadors()`.
        picker.onCanvi = [this](QList<Indicador> l) {
            enviades.append(l);
            picker.setIndicadors(l);
        };
        picker.onEditor = [this](std::optional<ScriptUsuari> s) { editors.append(s); };
        picker.resize(60, 30);
        picker.show();
    }
    // Looks a widget up by object name at any depth of the popover. It gives null both when no
    // popover exists and when the name is not found, and a pointer found before closing should not
    // be reused after reopening.
    template <typename T> T *fill(const QString &nom) const
    {
        return picker.popover() ? picker.popover()->findChild<T *>(nom) : nullptr;
    }
};
} // namespace

// Qt Test runs `initTestCase` once, then each slot. A slot with a `_data` partner runs once per
// row of its table, and each run builds a fresh Prova, so no list or callback record carries over.
class TestIndicadorsPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // parametre compares a field's text with `QLocale().toString`. The C locale fixes the digits
    // and the decimal point whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The count beside "ƒ": visible instances, the volume included.
    void compte_data()
    {
        QTest::addColumn<QList<Indicador>>("llista");
        QTest::addColumn<QString>("text");
        QTest::newRow("nomes volum") << QList<Indicador>{Indicador::volumDeSerie()} << "1";
        QTest::newRow("tot amagat") << QList<Indicador>{ind("i1", "rsi", true)} << "";
        QTest::newRow("buida") << QList<Indicador>{} << "";
        // Volume and i1 are visible and i2 is hidden, so three instances count as 2.
        QTest::newRow("dos de tres") << QList<Indicador>{Indicador::volumDeSerie(), ind("i1", "rsi"),
            ind("i2", "sma", true)} << "2";
    }
    // The count comes from the list alone: the popover is not opened here.
    void compte()
    {
        QFETCH(QList<Indicador>, llista);
        QFETCH(QString, text);
        Prova p(llista);
        QCOMPARE(p.picker.textCompte(), text);
    }

    // Each action of the popover, what it sends and whether it stays open.
    void accions_data()
    {
        // A slash in `accio` separates lookup steps: "xip:i1/treu" means the button "treu" inside
        // the widget "xip:i1".
        QTest::addColumn<QString>("accio");
        QTest::addColumn<QStringList>("claus"); // the list sent, by key
        QTest::addColumn<bool>("obert");
        // The starting list is volume and sma. An addition goes to the end and closes the popover,
        // while a removal leaves it open for the next one.
        QTest::newRow("afegeix definicio") << "def:rsi" << QStringList{"volum", "sma", "rsi"} << false;
        QTest::newRow("afegeix script")
            << "script:s1/afegeix" << QStringList{"volum", "sma", "script:s1"} << false;
        QTest::newRow("treu un") << "xip:i1/treu" << QStringList{"volum"} << true;
        // Removing all takes the volume too, and the empty list is still sent as one change.
        QTest::newRow("treu-los tots") << "treuTots" << QStringList{} << true;
    }
    void accions()
    {
        QFETCH(QString, accio);
        QFETCH(QStringList, claus);
        QFETCH(bool, obert);
        Prova p({Indicador::volumDeSerie(), ind("i1", "sma")});
        p.picker.obre();
        QVERIFY(p.picker.obert());
        QAbstractButton *b = nullptr;
        const QStringList cami = accio.split(QLatin1Char('/'));
        QObject *pare = p.picker.popover();
        // Walks the path one name at a time. For "script:s1/afegeix", k = 0 moves `pare` to the
        // row and k = 1 finds the button within it, so a button of the same name in another row
        // cannot be picked. A missing step makes `pare` null and ends the loop with `b` still
        // null, which the check below reports together with the path.
        for (qsizetype k = 0; k < cami.size() && pare; ++k) {
            if (k + 1 == cami.size())
                b = pare->findChild<QAbstractButton *>(cami[k]);
            else
                pare = pare->findChild<QWidget *>(cami[k]);
        }
        QVERIFY2(b, qPrintable(accio));
        QTest::mouseClick(b, Qt::LeftButton);
        // One click must send exactly one list. This check also guards `constFirst()`, since a
        // failing QCOMPARE returns from the slot.
        QCOMPARE(p.enviades.size(), 1);
        QStringList enviades;
        for (const Indicador &i : p.enviades.constFirst())
            enviades << i.clau;
        QCOMPARE(enviades, claus);
        QCOMPARE(p.picker.obert(), obert);
    }

    // Adding the same kind twice gives two ids, in the order added.
    void duesVegades()
    {
        Prova p({});
        for (int k = 0; k < 2; ++k) {
            p.picker.obre();
            auto *b = p.fill<QAbstractButton>(QStringLiteral("def:rsi"));
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        const QList<Indicador> l = p.picker.indicadors();
        QCOMPARE(l.size(), 2);
        // The ids must differ because they are what tells two instances of one kind apart, as in
        // the "xip:i1" names used to find a chip.
        QVERIFY(l[0].id != l[1].id);
    }

    // "Nou script" and "Edita" close the popover and open the editor.
    void editor()
    {
        Prova p({});
        p.picker.obre();
        QTest::mouseClick(p.picker.botoNouScript(), Qt::LeftButton);
        QVERIFY(!p.picker.obert());
        p.picker.obre();
        // The first click closed the popover, so the row is looked up only after it has been
        // opened again.
        auto *fila = p.fill<QWidget>(QStringLiteral("script:s1"));
        QVERIFY(fila);
        QTest::mouseClick(fila->findChild<QAbstractButton *>(QStringLiteral("edita")), Qt::LeftButton);
        QVERIFY(!p.picker.obert());
        QCOMPARE(p.editors.size(), 2);
        // "Nou script" sends no script at all, while "edita" sends the saved one. Neither touches
        // the indicator list, so `enviades` stays empty.
        QVERIFY(!p.editors[0]);
        QCOMPARE(p.editors[1]->id, QStringLiteral("s1"));
        QVERIFY(p.enviades.isEmpty());
    }

    // A chip's parameter: taken only in (0, 1e6), at once, in place.
    void parametre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pres");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negatiu") << "-3" << false;
        QTest::newRow("un milio") << "1000000" << false;
        QTest::newRow("no numeric") << "abc" << false;
        // The limits themselves are refused: 999999 is the largest whole number accepted, and
        // 1000000 already falls outside.
        QTest::newRow("gran") << "999999" << true;
        QTest::newRow("normal") << "21" << true;
    }
    void parametre()
    {
        QFETCH(QString, text);
        QFETCH(bool, pres);
        Prova p({ind("i1", "rsi"), ind("i2", "sma")});
        p.picker.obre();
        const auto def = definicio(QStringLiteral("rsi"));
        // The name of the first rsi parameter serves twice: it completes the field's object name,
        // "param:" plus the name, and it is the key under which the new value is read back.
        const QString nom = def->params.first().nom;
        auto *xip = p.fill<QWidget>(QStringLiteral("xip:i1"));
        QVERIFY(xip);
        auto *camp = xip->findChild<QLineEdit *>(QStringLiteral("param:") + nom);
        QVERIFY(camp);
        camp->setFocus();
        // Selecting everything makes the typed text replace the current value; otherwise "21"
        // would be added to the digits already there.
        camp->selectAll();
        QTest::keyClicks(camp, text);
        QTest::keyClick(camp, Qt::Key_Return);
        // A change is sent once per commit, not once per key: "21" takes two key presses and
        // Return, and must give a single list.
        QCOMPARE(p.enviades.size(), pres ? 1 : 0);
        if (pres) {
            // The other instance stays in the list and i1 keeps its place and id, so an edit is
            // not a removal followed by an addition.
            QCOMPARE(p.enviades[0].size(), 2);
            QCOMPARE(p.enviades[0][0].id, QStringLiteral("i1"));
            QCOMPARE(p.enviades[0][0].params.value(nom), text.toDouble());
        } else {
            // Refused text gives way to the previous value, here still the default. The 'g' format
            // with 12 digits drops trailing zeros, so a value such as 14.0 reads "14".
            QCOMPARE(camp->text(), QLocale().toString(def->params.first().defecte, 'g', 12));
        }
        QVERIFY(p.picker.obert());
    }

    // The search filters scripts and catalogue, never the chart's chips,
    // and survives closing.
    // A name longer than its row ends in "…" and keeps the whole name as
    // its tooltip; a short one is shown whole, without a tooltip.
    void nomsLlargs()
    {
        Prova p({});
        // Forty extra letters make the name too long for its row whatever font the test machine
        // uses.
        const QString llarg = QStringLiteral("Tendència amb senyals de creuament i filtre de volum %1").arg(
            QString(40, QLatin1Char('x')));
        p.picker.setScripts({{QStringLiteral("s1"), QStringLiteral("Curt"), QString()},
            {QStringLiteral("s2"), llarg, QString()}});
        p.picker.obre();
        // The row may not exist at once after opening, so the check retries until it does. The
        // width check further down waits for the layout in the same way.
        QTRY_VERIFY(p.fill<QWidget>(QStringLiteral("script:s2")));
        auto *curt = p.fill<QWidget>(QStringLiteral("script:s1"))->findChild<EtiquetaElidida *>(QStringLiteral("nom"));
        auto *nom = p.fill<QWidget>(QStringLiteral("script:s2"))->findChild<EtiquetaElidida *>(QStringLiteral("nom"));
        QVERIFY(curt && nom);
        QTRY_VERIFY(nom->width() > 0);
        // Proves that the name really does not fit, so the ellipsis checked next comes from a lack
        // of room.
        QVERIFY(nom->width() < nom->fontMetrics().horizontalAdvance(llarg));
        QVERIFY2(nom->textMostrat().endsWith(QStringLiteral("…")), qPrintable(nom->textMostrat()));
        QCOMPARE(nom->toolTip(), llarg);
        QCOMPARE(curt->textMostrat(), QStringLiteral("Curt"));
        QVERIFY(curt->toolTip().isEmpty());
    }

    // Works on one popover through four states: no filter, a query with matches, one without, and
    // closed then opened again.
    void cerca()
    {
        Prova p({ind("i1", "sma")});
        p.picker.obre();
        const qsizetype tots = p.picker.clausVisibles().size();
        QCOMPARE(tots, catalegIndicadors().size());
        // Upper case on purpose: the entry with the lower-case key "rsi" must still be found, and
        // the list must shrink.
        p.picker.campCerca()->setText(QStringLiteral("RSI"));
        QVERIFY(p.picker.clausVisibles().contains(QStringLiteral("rsi")));
        QVERIFY(p.picker.clausVisibles().size() < tots);
        QVERIFY(p.picker.popover()->findChild<QWidget *>(QStringLiteral("xip:i1")));
        p.picker.campCerca()->setText(QStringLiteral("zzzz"));
        QVERIFY(p.picker.clausVisibles().isEmpty());
        // Sections left without matches lose their heading as well. The chart's own section keeps
        // its heading, since the search does not filter chips.
        QCOMPARE(p.picker.titolsVisibles().size(), 1); // "Al gràfic" only
        QVERIFY(!p.picker.popover()->findChild<QWidget *>(QStringLiteral("script:s1")));
        p.picker.tanca();
        p.picker.obre();
        QCOMPARE(p.picker.campCerca()->text(), QStringLiteral("zzzz"));
    }
};

// Builds the main function with the application object that widgets need. The .moc include after
// it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestIndicadorsPicker)
#include "tst_indicadorspicker.moc"
