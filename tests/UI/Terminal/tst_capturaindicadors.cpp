// The terminal's indicators against the stand-in: the picker in the top bar
// adds an indicator that reaches the chart options and their save, a
// legend's settings button opens the settings sheet, whose edits reach the
// list and whose closing clears the instance being adjusted. With
// QUORVEL_CAPTURES (a folder) it also writes the documentation's pictures,
// dark and light: the picker searching, the settings of Bollinger bands and
// of a script with inputs, a hovered legend, the RSI and volume panes.

#include "Grafic/DrawingCanvasView.h"
#include "Grafic/TemaLlenc.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/EdicioIndicador.h"
#include "Indicadors/PresentacioIndicador.h"
#include "Indicadors/ScriptUsuari.h"
#include "Kit/BotoBarra.h"
#include "Scripts/AjustosIndicadorView.h"
#include "Scripts/IndicadorsPickerView.h"
#include "Scripts/LlegendaIndicador.h"
#include "Scripts/PecesScripts.h"
#include "Terminal/TerminalView.h"

#include "Comu/TerminalProva.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

// Returns the first legend on the chart whose indicator has this key, or null when there is none.
// Callers poll it with QTRY_VERIFY before using the pointer, because a legend may appear only some
// time after the list changes.
LlegendaIndicador *llegenda(TerminalView *t, const QString &clau)
{
    for (LlegendaIndicador *l : t->canvas()->llegendes())
        if (l->dades().indicador.clau == clau)
            return l;
    return nullptr;
}

// The inputs a script of the demo declares, for the sheet of a script.
ResultatPine resultatAmbInputs()
{
    // Fills in the fields that each input has. Limits and options are left unset here and added
    // afterwards to the inputs that need them; a null grup leaves the input outside any group.
    const auto in = [](const QString &clau, const QString &tipus, const QString &titol,
                        std::optional<QString> grup, AnyCodableValue defecte) {
        ResultatPine::Input i;
        i.clau = clau;
        i.tipus = tipus;
        i.titol = titol;
        i.grup = std::move(grup);
        i.defecte = std::move(defecte);
        return i;
    };
    ResultatPine r;
    ResultatPine::Input llista = in(QStringLiteral("font"), QStringLiteral("llista"), QStringLiteral("Font"),
        std::nullopt, AnyCodableValue(QStringLiteral("close")));
    // The default, "close", is one of the options; the position input below keeps to the same
    // rule.
    llista.opcions = QList<AnyCodableValue>{AnyCodableValue(QStringLiteral("close")),
        AnyCodableValue(QStringLiteral("hl2")), AnyCodableValue(QStringLiteral("ohlc4"))};
    ResultatPine::Input longitud = in(QStringLiteral("longitud"), QStringLiteral("int"),
        QStringLiteral("Longitud"), QStringLiteral("Càlcul"), AnyCodableValue(20));
    // The default of 20 lies inside these limits.
    longitud.min = 1;
    longitud.max = 500;
    ResultatPine::Input posicio
        = in(QStringLiteral("posicio"), QStringLiteral("llista"), QStringLiteral("Taula"),
            QStringLiteral("Estil"), AnyCodableValue(QStringLiteral("position.top_right")));
    posicio.opcions = QList<AnyCodableValue>{AnyCodableValue(QStringLiteral("position.top_right")),
        AnyCodableValue(QStringLiteral("position.bottom_left"))};
    // The order matters for the picture: two inputs in "Càlcul", one without a group, three in
    // "Estil", then another without a group. The sheet is thus given ungrouped inputs both between
    // groups and at the end.
    r.inputs = QList<ResultatPine::Input>{longitud,
        in(QStringLiteral("mult"), QStringLiteral("float"), QStringLiteral("Multiplicador"),
            QStringLiteral("Càlcul"), AnyCodableValue(2.5)),
        llista,
        in(QStringLiteral("senyals"), QStringLiteral("bool"), QStringLiteral("Mostra els senyals"),
            QStringLiteral("Estil"), AnyCodableValue(true)),
        in(QStringLiteral("color"), QStringLiteral("color"), QStringLiteral("Color de la línia"),
            QStringLiteral("Estil"), AnyCodableValue(QStringLiteral("#26a69a80"))),
        posicio,
        in(QStringLiteral("nota"), QStringLiteral("text"), QStringLiteral("Nota"), std::nullopt,
            AnyCodableValue(QStringLiteral("Tendència setmanal")))};
    return r;
}

} // namespace

// Both tests share the environment started in initTestCase, but each opens its own terminal. The
// first checks behaviour and runs without QUORVEL_CAPTURES; the second only produces pictures and
// is skipped without it.
class TestCapturaIndicadors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("QUORVEL_MARC", "1h");
        QVERIFY(m_e.inicia());
    }

    void indicadorsAlTerminal()
    {
        auto t = m_e.nou();
        QList<QList<Indicador>> desades;
        // Records each list handed to the save hook, so desades.last() is the most recent save and
        // can be compared with the state.
        t->desaIndicadors = [&](const QList<Indicador> &l) { desades << l; };
        t->resize(1400, 820);
        t->setActiva(true);
        t->show();
        QTRY_VERIFY_WITH_TIMEOUT(!t->grafic()->candles().isEmpty(), 20000);
        IndicadorsPickerView *picker = t->pickerIndicadors();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        // The count below is taken only once the options have loaded; a load arriving later could
        // change the list and make the indexes built on it wrong.
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->opcionsCarregades(), 20000);
        const qsizetype abans = t->estat()->opcions().indicadors.size();

        // The picker adds RSI and Bollinger bands.
        for (const QString &clau : {QStringLiteral("rsi"), QStringLiteral("bollinger")}) {
            // Choosing a row closes the popover, so it is opened again for each indicator. Rows
            // are found by object name, such as "def:rsi".
            QTest::mouseClick(picker->boto(), Qt::LeftButton);
            QVERIFY(picker->obert());
            auto *fila = picker->popover()->findChild<QAbstractButton *>(QStringLiteral("def:") + clau);
            QVERIFY(fila);
            QTest::mouseClick(fila, Qt::LeftButton);
            QVERIFY(!picker->obert());
        }
        const QList<Indicador> llista = t->estat()->opcions().indicadors;
        // New indicators go to the end: with one already in the list, RSI lands at index 1 and
        // Bollinger at 2. The rest of the test reaches them as abans and abans + 1.
        QCOMPARE(llista.size(), abans + 2);
        QCOMPARE(llista[abans].clau, QStringLiteral("rsi"));
        QCOMPARE(llista[abans + 1].clau, QStringLiteral("bollinger"));
        QCOMPARE(desades.last(), llista);
        const qsizetype visibles = EdicioIndicador::visibles(llista);
        QCOMPARE(picker->textCompte(), QString::number(visibles));

        // The legend's settings button opens the sheet on that instance.
        QTRY_VERIFY(llegenda(t.get(), QStringLiteral("bollinger")));
        LlegendaIndicador *l = llegenda(t.get(), QStringLiteral("bollinger"));
        // Puts the legend in its hovered state without moving the pointer, before its settings
        // button is looked up and clicked.
        l->setSobre(true);
        QTest::mouseClick(
            l->botons()->findChild<QAbstractButton *>(QStringLiteral("icona:gearshape")), Qt::LeftButton);
        // Compares the instance's id and not its key, since the sheet edits one entry of the list.
        QCOMPARE(t->indicadorEnAjust(), std::optional<QString>(llista[abans + 1].id));
        AjustosIndicadorView *full = t->ajustosIndicadorView();
        QVERIFY(full);
        QTRY_VERIFY(full->isVisible());
        // The button's id in the group is also the line width it sets, so button 2 must give a
        // gruix of 2 in both the state and the last save.
        QTest::mouseClick(full->gruix()->button(2), Qt::LeftButton);
        QCOMPARE(t->estat()->opcions().indicadors[abans + 1].gruix, 2);
        QCOMPARE(desades.last()[abans + 1].gruix, 2);
        // The chart's theme changing under the open sheet recolours it.
        const bool clar = t->temaAplicada().fonsClar;
        const QColor fons = full->palette().color(QPalette::Window);
        // Switches to the opposite of the current theme, so the check holds whichever one the
        // terminal started with.
        t->estat()->setTema(clar ? TemaLlenc::fosc() : TemaLlenc::clar());
        QCOMPARE(t->temaAplicada().fonsClar, !clar);
        QVERIFY(full->palette().color(QPalette::Window) != fons);
        // Recolouring must not lose the width chosen before the theme changed.
        QCOMPARE(full->gruix()->checkedId(), 2);
        QTest::mouseClick(full->botoFet(), Qt::LeftButton);
        QTRY_VERIFY(!t->indicadorEnAjust());

        // "Nou script" closes the popover and opens the editor on a new script.
        QTest::mouseClick(picker->boto(), Qt::LeftButton);
        QTest::mouseClick(picker->botoNouScript(), Qt::LeftButton);
        QVERIFY(!picker->obert());
        QVERIFY(t->indicadors()->scriptsUsuari()->editor());
        // An editor that is present but holds no script stands for a new one.
        QVERIFY(!t->indicadors()->scriptsUsuari()->editor()->script);
        t->indicadors()->scriptsUsuari()->setEditor(std::nullopt);

        // Hiding from the legend reaches the list; the count follows.
        QTRY_VERIFY(llegenda(t.get(), QStringLiteral("rsi")));
        // Looked up again because l still points to the Bollinger legend.
        l = llegenda(t.get(), QStringLiteral("rsi"));
        l->setSobre(true);
        QTest::mouseClick(
            l->botons()->findChild<QAbstractButton *>(QStringLiteral("icona:eye")), Qt::LeftButton);
        // Hiding keeps the indicator in the list at the same index and only sets its flag, so the
        // picker's count drops by one.
        QVERIFY(t->estat()->opcions().indicadors[abans].amagat);
        QCOMPARE(picker->textCompte(), QString::number(visibles - 1));
    }

    void captures()
    {
        // The folder must already exist: saving does not create it, and a failed save fails the
        // test.
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        auto t = m_e.nou();
        t->resize(1400, 820);
        t->setActiva(true);
        t->show();
        QTRY_VERIFY_WITH_TIMEOUT(!t->grafic()->candles().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(t->estat()->opcionsCarregades(), 20000);
        const auto def = [](const char *clau) { return *definicio(QString::fromLatin1(clau)); };
        // Volume comes first, so Bollinger is at index 1, which the settings picture below relies
        // on.
        QList<Indicador> llista{Indicador::volumDeSerie()};
        llista = EdicioIndicador::ambDefinicio(llista, def("bollinger"));
        llista = EdicioIndicador::ambDefinicio(llista, def("ema"));
        llista = EdicioIndicador::ambDefinicio(llista, def("rsi"));
        t->indicadors()->actualitzaIndicadors(llista);

        // Both passes use the same terminal, so each step undoes its hover, search or open sheet
        // before the next picture.
        for (const bool fosc : {true, false}) {
            t->estat()->setTema(fosc ? TemaLlenc::fosc() : TemaLlenc::clar());
            const QString sufix = fosc ? QStringLiteral("-fosc.png") : QStringLiteral("-clar.png");
            QTest::qWait(1200);

            // Panes and a hovered legend.
            QTRY_VERIFY(llegenda(t.get(), QStringLiteral("bollinger")));
            llegenda(t.get(), QStringLiteral("bollinger"))->setSobre(true);
            QTest::qWait(100);
            QVERIFY(t->grab().save(carpeta + QStringLiteral("/indicadors-panells") + sufix));
            llegenda(t.get(), QStringLiteral("bollinger"))->setSobre(false);

            // The picker searching.
            IndicadorsPickerView *picker = t->pickerIndicadors();
            picker->obre();
            picker->campCerca()->setText(QStringLiteral("mit"));
            QTest::qWait(200);
            QImage imatge = t->grab().toImage();
            {
                // The popover is drawn over the terminal's picture by turning its screen position
                // into the terminal's own coordinates: at (500, 300) with the terminal at (100,
                // 100), it is painted at (400, 200). The inner block ends the painter before the
                // image is saved.
                QPainter p(&imatge);
                p.drawPixmap(
                    picker->popover()->pos() - t->mapToGlobal(QPoint(0, 0)), picker->popover()->grab());
            }
            QVERIFY(imatge.save(carpeta + QStringLiteral("/indicadors-picker") + sufix));
            picker->campCerca()->clear();
            picker->tanca();

            // The settings of the Bollinger bands.
            t->setIndicadorEnAjust(t->estat()->opcions().indicadors[1].id);
            QTRY_VERIFY(t->ajustosIndicadorView() && t->ajustosIndicadorView()->isVisible());
            QTest::qWait(100);
            QVERIFY(t->ajustosIndicadorView()->grab().save(
                carpeta + QStringLiteral("/indicadors-ajustos-bollinger") + sufix));
            t->setIndicadorEnAjust(std::nullopt);

            // The settings of a script with inputs.
            const ResultatPine r = resultatAmbInputs();
            // The definition is registered before the sheet is built; the indicator below refers
            // to it by the script's id, as "script:demo".
            RegistreScripts::posa(definicioDeScript(
                ScriptUsuari{QStringLiteral("demo"), QStringLiteral("Tendència amb senyals"), QString()}, r));
            Indicador script(QStringLiteral("i9"), QStringLiteral("script:demo"));
            // The sheet reads and writes this local indicator, so its edits never touch the
            // terminal's list. The indicator is declared before the sheet and therefore outlives
            // it.
            Vincle<Indicador> vincle{
                [&script] { return script; }, [&script](const Indicador &n) { script = n; }};
            // Built directly instead of through the terminal, with a fixed result supplying the
            // inputs and a closing callback that does nothing. Its theme and palette colours still
            // come from the terminal, so they follow the current pass.
            AjustosIndicadorView full(
                vincle, t->temaAplicada(),
                paletaIndicadors(fosc ? false : true, t->temaAplicada().fonsHex, t->temaAplicada().pujaHex,
                    t->temaAplicada().baixaHex, t->temaAplicada().textHex),
                [r] { return std::optional<ResultatPine>(r); }, [] {});
            full.show();
            QTest::qWait(100);
            QVERIFY(full.grab().save(carpeta + QStringLiteral("/indicadors-ajustos-script") + sufix));
        }
    }

private:
    TerminalDeProva m_e;
};

QTEST_MAIN(TestCapturaIndicadors)
#include "tst_capturaindicadors.moc"
