// Scripts end to end against the stand-in: the demo samples run clean in
// the engine and draw what each is for; a script written in the editor is
// saved, run, drawn on the chart, back after a restart of the terminal,
// and deleted; the report opens for a strategy.

#include "CaminsBuild.h"
#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"

#include "Grafic/CapaScripts.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/TemaLlenc.h"
#include "Indicadors/InformeEstrategia.h"
#include "Indicadors/MotorPine.h"
#include "Kit/Entorn.h"
#include "Magatzem.h"
#include "Scripts/EditorScriptView.h"
#include "Scripts/InformeEstrategiaView.h"
#include "ScriptsDemo.h"
#include "Terminal/EstatScripts.h"

#include <QCoroFuture>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Hourly candles on a sine wave of about 57 candles with a slow rise added. The 400 candles used
// by executa() hold some seven waves, so the trend turns often enough for a crossover strategy to
// trade. Each close is 1 above its open.
QList<Candle> espelmes(int n)
{
    QList<Candle> r;
    for (int i = 0; i < n; ++i) {
        const double c = 100 + 12 * std::sin(i / 9.0) + 0.05 * i;
        r << Candle{1700000000 + qint64(i) * 3600, c - 0.5, c + 1.5, c - 1.5, c + 0.5, 100};
    }
    return r;
}

ResultatPine executa(MotorPine &motor, const QString &codi)
{
    QFuture<ResultatPine> f
        = motor.executa(codi, espelmes(400), {}, QStringLiteral("60"), QStringLiteral("X"), false);
    // This blocks the test's thread without running its event loop, so it works only while the
    // engine can finish a run without that loop. The captures use co_await where a window has to
    // stay responsive.
    f.waitForFinished();
    return f.result();
}

// The title given to indicator() is the name the script is expected to be saved under. The shape's
// condition is plainly true, so the script has something to draw whatever the candles are; bgcolor
// supplies the background that the test looks for in the result.
const QString kCodi
    = QStringLiteral("//@version=6\nindicator(\"Prova de fons\", overlay=true)\n"
                     "bgcolor(close > open ? color.new(color.green, 50) : na)\n"
                     "plotshape(true, \"Punt\", shape.circle, location.abovebar, color.red)\n");

} // namespace

class TstScriptsTerminal : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    // One backend serves all the cases, so a script saved in one is still there in the next. The
    // cases therefore compare with the count they found, and delete what they added.
    TerminalDeProva m_e;

    static void obre(TerminalView *t)
    {
        t->resize(1200, 700);
        t->show();
        t->setActiva(true);
        // Scripts run over the chart's candles, so the callers go on only once some have arrived.
        QTRY_VERIFY(!t->grafic()->candles().isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The language is set before the backend starts and before any terminal is built.
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());
    }

    void lesMostresCorrenNetes()
    {
        MotorPine motor(MotorPine::fontsPerDefecte());
        const QJsonArray mostres = scriptsDemo();
        // The checks below index r[0] to r[2], so a changed number of samples must stop the test
        // here.
        QCOMPARE(mostres.size(), 3);
        QList<ResultatPine> r;
        for (const auto &v : mostres) {
            const ResultatPine x = executa(motor, v.toObject().value(QStringLiteral("codi")).toString());
            // The message reads the error only when there is one; without the conditional, a
            // script that ran well would have an empty result dereferenced.
            QVERIFY2(
                !x.primerError(), qPrintable(x.primerError() ? x.primerError()->descripcio() : QString()));
            // The name in the sample list must be the title written in the sample's own code,
            // since the editor takes a script's name from there.
            QCOMPARE(EditorScriptView::nomDeIndicator(v.toObject().value(QStringLiteral("codi")).toString()),
                v.toObject().value(QStringLiteral("nom")).toString());
            r << x;
        }
        // These lists are optional. value_or() turns a missing one into an empty one, so a script
        // that never drew a kind of object and one that drew none of it both fail.
        QVERIFY(!r[0].inputs.value_or(QList<ResultatPine::Input>{}).isEmpty());
        QVERIFY(!r[0].formes.value_or(QList<ResultatPine::Forma>{}).isEmpty());
        QVERIFY(!r[1].caixes.value_or(QList<ResultatPine::Caixa>{}).isEmpty());
        QVERIFY(!r[1].etiquetes.value_or(QList<ResultatPine::Etiqueta>{}).isEmpty());
        QVERIFY(!r[1].taules.value_or(QList<ResultatPine::Taula>{}).isEmpty());
        QVERIFY(r[2].estrategia.has_value());
        // Having a strategy result isn't enough: it must have traded on the waves of espelmes().
        QVERIFY(r[2].estrategia->operacions > 0);

        // Given once: a second pass adds nothing.
        Magatzem m(QStringLiteral("scripts-prova"));
        QVERIFY(sembraScriptsDemo(m, QStringLiteral("a@b")));
        QVERIFY(!sembraScriptsDemo(m, QStringLiteral("a@b")));
        // The stored list is counted as well as the return value, so a second pass that answers
        // false but still adds scripts would be caught.
        QCOMPARE(m.compte(QStringLiteral("a@b")).value(QStringLiteral("scripts")).toArray().size(), 3);
    }

    void escritDesatDibuixatTornaIEsborrat()
    {
        auto t = m_e.nou();
        obre(t.get());
        EstatScripts *estat = t->indicadors()->scriptsUsuari();
        // The backend may already hold scripts, so the save is recognised by the count going up by
        // one.
        const qsizetype abans = estat->scripts().size();

        // Written in the editor, opened the picker's way, and saved.
        QVERIFY(t->obreEditorScript);
        // No script is passed, which means a new one; the state's open editor then holds none
        // either.
        t->obreEditorScript(std::nullopt);
        QVERIFY(estat->editor() && !estat->editor()->script);
        // The state changes at once, but the view follows it later, so the view has to be waited
        // for.
        QTRY_VERIFY(t->editorScript());
        EditorScriptView *e = t->editorScript();
        e->campCodi()->setPlainText(kCodi);
        e->botoDesa()->click();
        QTRY_COMPARE(estat->scripts().size(), abans + 1);
        // A new script is expected at the end of the list.
        const ScriptUsuari desat = estat->scripts().constLast();
        QCOMPARE(desat.nom, QStringLiteral("Prova de fons"));
        // A clean save closes the sheet and clears the item.
        QTRY_VERIFY(!t->editorScript());
        QVERIFY(!estat->editor());

        // Run and drawn: the result reaches the layer and the canvas.
        QTRY_VERIFY_WITH_TIMEOUT(!estat->resultats().isEmpty(), 20000);
        const ResultatPine r = estat->resultats().first();
        QVERIFY(!r.primerError());
        QVERIFY(r.fons.has_value());
        // The result is followed to the screen: the layer has something to draw, the canvas holds
        // that same layer, and grab() makes the canvas paint it.
        QVERIFY(!t->capaScripts()->buida());
        QCOMPARE(t->canvas()->capaScripts(), t->capaScripts());
        QVERIFY(!t->canvas()->grab().isNull());

        // Back after a restart, once the chart's indicator list is saved.
        const QString clau = desat.clau();
        const auto opcionsDesades = [&] {
            const auto registre = m_e.s.servidor.registre();
            return std::any_of(registre.cbegin(), registre.cend(), [&](const auto &p) {
                return p.cami.contains(QStringLiteral("grafic-opcions")) && p.cos.contains(clau.toUtf8());
            });
        };
        // The options are saved some time after the script is added. Closing the terminal earlier
        // could leave the stored indicator list without the script, and the restarted chart would
        // have nothing to run.
        QTRY_VERIFY_WITH_TIMEOUT(opcionsDesades(), 10000);
        // The first terminal is destroyed before the second is made, so the second can only get
        // the script from the backend.
        t.reset();
        auto t2 = m_e.nou();
        obre(t2.get());
        EstatScripts *estat2 = t2->indicadors()->scriptsUsuari();
        QTRY_VERIFY(std::any_of(estat2->scripts().cbegin(), estat2->scripts().cend(),
            [&](const ScriptUsuari &s) { return s.id == desat.id && s.codi == kCodi; }));
        // Nothing here adds the script to the new chart. A result can appear only if the saved
        // indicator list brought it back.
        QTRY_VERIFY_WITH_TIMEOUT(!estat2->resultats().isEmpty(), 20000);

        // Deleted from its editor.
        estat2->setEditor(EditorObert{QUuid::createUuid(), *estat2->script(desat.clau())});
        QTRY_VERIFY(t2->editorScript());
        t2->editorScript()->botoTreu()->click();
        // The first click only raises a question; the script goes when that is confirmed.
        QTRY_VERIFY(t2->editorScript()->confirmaTreu());
        // The button is found by its object name and not by its text, so the test doesn't depend
        // on the language.
        t2->editorScript()->confirmaTreu()->findChild<QPushButton *>(QStringLiteral("esborra"))->click();
        QTRY_VERIFY(!estat2->script(desat.clau()));
        QTRY_VERIFY(!t2->editorScript());
        // A separate state loaded from the same backend shows that the script is gone there too,
        // and not just from the terminal's memory.
        EstatScripts altre(QStringList(), nullptr);
        QSignalSpy carregats(&altre, &EstatScripts::scriptsCanviats);
        altre.carrega(m_e.s.api.get());
        // A script's absence can't be polled for: the list is empty before loading, so such a
        // check would pass at once. A fixed wait gives the load time to arrive.
        QTest::qWait(500);
        QVERIFY(std::none_of(altre.scripts().cbegin(), altre.scripts().cend(),
            [&](const ScriptUsuari &s) { return s.id == desat.id; }));
    }

    // The pictures of the README (run with QUORVEL_DOCS set): the editor
    // with an error, the scripts' layer over a chart, the report.
    void captures_data()
    {
        QTest::addColumn<bool>("clar");
        QTest::newRow("clar") << true;
        QTest::newRow("fosc") << false;
    }
    void captures()
    {
        // The skip leaves the method, so an ordinary run writes no pictures into the source tree.
        if (!qEnvironmentVariableIsSet("QUORVEL_DOCS"))
            QSKIP("QUORVEL_DOCS not set");
        QFETCH(bool, clar);
        const QString sufix = clar ? QStringLiteral("-clar.png") : QStringLiteral("-fosc.png");
        const QString docs = QStringLiteral(QUORVEL_SOURCE_DIR "/docs/");
        // The chart's own themes, so that the pictures show the panels'
        // colours the user sees.
        const TemaAplicada tema = clar ? TemaLlenc::clar() : TemaLlenc::fosc();
        MotorPine motor(MotorPine::fontsPerDefecte());

        // The editor, its check having found an error.
        const QString codi = scriptsDemo()
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("codi"))
                                 .toString()
                                 .replace(QStringLiteral("ta.stdev(close, longitud)"),
                                     QStringLiteral("ta.stdev(close, longitut)"));
        // One name in the sample is misspelt so that its check fails. The replacement needs that
        // exact text in the first sample; if the sample changes, no error appears and the wait
        // below times out. The lambda keeps a reference to motor, which is declared earlier and so
        // outlives the editor.
        EditorScriptView e(ScriptUsuari{QStringLiteral("u1"), QStringLiteral("Bandes i senyals"), codi}, tema,
            [&motor](QString c) -> QCoro::Task<QList<ResultatPine::ErrorScript>> {
                // The code is a by-value parameter, so the coroutine has its own copy while
                // suspended. A missing error list is returned as an empty one, meaning no errors.
                QFuture<ResultatPine> f
                    = motor.executa(c, espelmes(300), {}, QStringLiteral("60"), QStringLiteral("X"), false);
                const ResultatPine r = co_await f;
                co_return r.errors.value_or(QList<ResultatPine::ErrorScript>{});
            },
            {}, {});
        e.show();
        QTRY_VERIFY_WITH_TIMEOUT(!e.errors().isEmpty(), 10000);
        QVERIFY(e.grab().save(docs + QStringLiteral("editor-script") + sufix));

        // The layer: the samples with boxes, labels, a table and shapes over
        // the chart.
        const QList<Candle> c = espelmes(220);
        QMap<QString, ResultatPine> resultats;
        QList<Indicador> indicadors;
        for (int i = 0; i < 3; ++i) {
            // The same id keys the result and names the indicator, which ties the two together in
            // the layer. The strategy is read back below as i2.
            const QString id = QStringLiteral("i%1").arg(i);
            QFuture<ResultatPine> f
                = motor.executa(scriptsDemo().at(i).toObject().value(QStringLiteral("codi")).toString(), c,
                    {}, QStringLiteral("60"), QStringLiteral("X"), false);
            f.waitForFinished();
            resultats.insert(id, f.result());
            indicadors << Indicador(id, QStringLiteral("script:") + id);
        }
        // The canvas is given a pointer to this layer. Declared first, the layer is destroyed
        // last, so the canvas never outlives it.
        CapaScripts capa;
        capa.setFonsClar(clar);
        capa.setIndicadors(indicadors);
        capa.setResultats(resultats, 1);
        DrawingCanvasView llenc;
        llenc.resize(900, 460);
        llenc.setTema(clar ? TemaLlenc::clar() : TemaLlenc::fosc());
        llenc.setSerie(c);
        llenc.setCapaScripts(&capa);
        llenc.show();
        // Lets the event loop handle the show and the first painting before the picture is taken.
        QTest::qWait(50);
        QVERIFY(llenc.grab().save(docs + QStringLiteral("capa-scripts") + sufix));

        // The report of the strategy.
        const ResultatPine &r = resultats.value(QStringLiteral("i2"));
        // value() returns a copy, which the const reference keeps alive to the end of the method.
        // The strategy is checked here because it is dereferenced below.
        QVERIFY(r.estrategia);
        // The application's palette, derived from the theme as the shell does.
        Entorn entorn;
        entorn.setTema(tema);
        InformeEstrategiaView informe(&entorn, QStringLiteral("Creuament de mitjanes"), *r.estrategia,
            r.temps.value_or(QList<double>{}), QStringLiteral("USDT"), tema);
        informe.show();
        QVERIFY(informe.grab().save(docs + QStringLiteral("informe-estrategia") + sufix));

        // The same report on a stock: its amounts in dollars.
        InformeEstrategiaView accio(&entorn, QStringLiteral("Creuament de mitjanes"), *r.estrategia,
            r.temps.value_or(QList<double>{}), monedaInforme(QStringLiteral("NASDAQ:AAPL")), tema);
        accio.show();
        QVERIFY(accio.grab().save(docs + QStringLiteral("informe-estrategia-accio") + sufix));
    }

    void informeDUnaEstrategia()
    {
        auto t = m_e.nou();
        obre(t.get());
        EstatScripts *estat = t->indicadors()->scriptsUsuari();
        const QString codi = scriptsDemo().at(2).toObject().value(QStringLiteral("codi")).toString();
        const auto r = t->indicadors()->desaScript(std::nullopt, QStringLiteral("Estratègia"), codi);
        Q_UNUSED(r);
        QTRY_VERIFY_WITH_TIMEOUT(!estat->resultats().isEmpty(), 20000);
        // Takes the first result as this script's own, which holds while no other script runs on
        // the chart. Another case that leaves one behind would break this.
        const QString id = estat->resultats().firstKey();
        QVERIFY(estat->resultats().first().estrategia);
        // Asked the legend's way.
        QVERIFY(t->obreInformeScript);
        t->obreInformeScript(id);
        QTRY_VERIFY(t->informeScript());
        QCOMPARE(t->informeScript()->targetes().size(), 8);
        QVERIFY(t->informeScript()->taula());
        // A newer run (the script edited while the report is open) shows in
        // the same sheet.
        InformeEstrategiaView *obert = t->informeScript();
        // Counts open and closed trades together, as the table has a row for each. A result
        // without a strategy gives -1, which can match no table and exceed no earlier count.
        const auto nombre = [](const ResultatPine &x) {
            return x.estrategia ? x.estrategia->obertes.size() + x.estrategia->tancades.size() : -1;
        };
        const qsizetype abans = obert->taula()->files().size();
        QCOMPARE(abans, nombre(estat->resultats().value(id)));
        const ScriptUsuari s0 = estat->scripts().constLast();
        // Saving over s0 changes an input from 9 to 3, and the shorter setting is expected to
        // trade more often. The sample must contain the replaced text exactly, or the code stays
        // the same and the wait below times out.
        const auto r2 = t->indicadors()->desaScript(s0, s0.nom,
            QString(codi).replace(QStringLiteral("input.int(9,"), QStringLiteral("input.int(3,")));
        Q_UNUSED(r2);
        // The result is looked up under the first run's id, so saving again must keep that id.
        QTRY_VERIFY_WITH_TIMEOUT(nombre(estat->resultats().value(id)) > abans, 20000);
        // The pointer must be the same: the open sheet takes in the new run and isn't replaced by
        // another.
        QCOMPARE(t->informeScript(), obert);
        QTRY_VERIFY(obert->taula());
        // The table is asked for again and not kept from before, since the new run may have
        // rebuilt it.
        QCOMPARE(obert->taula()->files().size(), nombre(estat->resultats().value(id)));
        t->informeScript()->botoTanca()->click();
        QTRY_VERIFY(!estat->informe());
        // Clean up the backend for the other cases.
        const ScriptUsuari s = estat->scripts().constLast();
        t->indicadors()->treuScript(s);
        QTRY_VERIFY(!estat->script(s.clau()));
    }
};

QTEST_MAIN(TstScriptsTerminal)
#include "tst_scriptsterminal.moc"
