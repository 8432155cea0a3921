// The script editor sheet: the title read from a script, the fields of a
// new and an existing script, the check half a second after the last key
// (a manual clock) with stale checks dropped, the saves (the name chosen,
// errors shown and cleared, a second save bound to the first one's id),
// files opened, and Escape asking before unsaved code goes.

#include "Comu/IdiomaProva.h"

#include "Fonaments/Rellotge.h"
#include "Scripts/EditorScriptView.h"

#include <QCoroFuture>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Errors = QList<ResultatPine::ErrorScript>;

// A host whose checks wait until the test ends them.
struct ComprovaFals {
    // One check in progress: the code it was asked about and the promise that will end it.
    // QPromise can be moved but not copied, so a shared pointer lets the coroutine and the list
    // both hold it.
    struct Crida {
        QString codi;
        std::shared_ptr<QPromise<Errors>> promesa;
    };
    QList<Crida> crides;
    // When true, a check is answered with `resposta` as soon as it is asked. When false it stays
    // open until the test calls acaba(), in whatever order it likes.
    bool immediat = true;
    Errors resposta;

    // The returned function points back at this object, so the object must keep its address and
    // outlive the view. init() respects this by assigning new contents to the member.
    EditorScriptView::Comprova funcio()
    {
        return [this](QString codi) -> QCoro::Task<Errors> {
            auto p = std::make_shared<QPromise<Errors>>();
            p->start();
            crides.append({codi, p});
            // The call is recorded first, because acaba() finds the promise through its index in
            // `crides`.
            if (immediat)
                acaba(crides.size() - 1, resposta);
            co_return co_await p->future();
        };
    }
    // Ends check `i`, counted from 0 in the order asked. The result has to be added before
    // finish(), as a finished promise takes no more results. Call it once per check.
    void acaba(qsizetype i, const Errors &e)
    {
        crides[i].promesa->addResult(e);
        crides[i].promesa->finish();
    }
};

// The terminal's save: records the calls and answers as told.
struct DesaFals {
    struct Crida {
        // Empty when the view asks for a new script; otherwise the script to update.
        std::optional<ScriptUsuari> script;
        QString nom;
        QString codi;
    };
    QList<Crida> crides;
    std::optional<QString> error;
    int seguent = 1;

    EditorScriptView::OnDesa funcio()
    {
        return [this](std::optional<ScriptUsuari> s, QString nom,
                   QString codi) -> QCoro::Task<EditorScriptView::ResultatDesa> {
            // Recorded before the error is looked at, so refused saves count in `crides` too.
            crides.append({s, nom, codi});
            if (error)
                co_return EditorScriptView::ResultatDesa{error, std::nullopt};
            // An existing script keeps its id and a new one gets the next, "u1" first. A second
            // save that came back as "u2" would mean that the view had created a duplicate.
            const QString id = s ? s->id : QStringLiteral("u%1").arg(seguent++);
            co_return EditorScriptView::ResultatDesa{std::nullopt, ScriptUsuari{id, nom, codi}};
        };
    }
};

ResultatPine::ErrorScript error(qint64 linia, const QString &text)
{
    return {linia, std::nullopt, text};
}

} // namespace

class TstEditorScript : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    // Moved by hand with avanca(). init() does not set it back, so tests should advance it by
    // amounts and not count on a given time.
    RellotgeManual m_rellotge{0};
    ComprovaFals m_comprova;
    DesaFals m_desa;
    int m_treus = 0;
    std::unique_ptr<EditorScriptView> m_v;

    // Opens a sheet over the fakes, for a new script when `s` is empty. The view is not shown
    // here, so a test that looks at isVisible() has to call show() itself.
    void obre(std::optional<ScriptUsuari> s = std::nullopt, bool clar = true)
    {
        TemaAplicada tema;
        tema.fonsClar = clar;
        m_v = std::make_unique<EditorScriptView>(
            s, tema, m_comprova.funcio(), m_desa.funcio(), [this](ScriptUsuari) -> QCoro::Task<void> {
                ++m_treus;
                co_return;
            });
        // The clock can be set only after the constructor has filled the fields, which is why the
        // check scheduled by that filling needs the extra step below.
        m_v->setRellotge(&m_rellotge);
        // The check the filling scheduled, on the system clock, is dropped
        // by a new turn on the manual one.
        m_v->comprova();
    }

private Q_SLOTS:
    void initTestCase() { m_idioma.posa(QStringLiteral("ca")); }

    void init()
    {
        // The fakes are refilled in place, not replaced, and no view is alive at this point, as
        // cleanup() has dropped the last one.
        m_comprova = ComprovaFals();
        m_desa = DesaFals();
        m_treus = 0;
    }
    void cleanup() { m_v.reset(); }

    void nomDeIndicator_data()
    {
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("nom"); // empty: none
        QTest::newRow("indicador") << QStringLiteral("indicator(\"RSI propi\", overlay=false)")
                                   << QStringLiteral("RSI propi");
        // Spaces are allowed before the parenthesis and inside it, and either kind of quote opens
        // the title.
        QTest::newRow("estrategia amb cometes simples")
            << QStringLiteral("strategy ( 'Creuament' )") << QStringLiteral("Creuament");
        QTest::newRow("el primer de dos")
            << QStringLiteral("indicator(\"A\")\nstrategy(\"B\")") << QStringLiteral("A");
        QTest::newRow("sense crida") << QStringLiteral("plot(close)") << QString();
        // An empty title counts as no title, so a save falls back on another name.
        QTest::newRow("títol buit") << QStringLiteral("indicator(\"\")") << QString();
        QTest::newRow("majúscules no compten") << QStringLiteral("Indicator(\"X\")") << QString();
        // The title ends at the next quote of either kind, not at the one that matches: "Mig'a"
        // gives Mig.
        QTest::newRow("cometa barrejada") << QStringLiteral("indicator(\"Mig'a\")") << QStringLiteral("Mig");
    }
    void nomDeIndicator()
    {
        QFETCH(QString, codi);
        QFETCH(QString, nom);
        const auto r = EditorScriptView::nomDeIndicator(codi);
        QCOMPARE(r.value_or(QString()), nom);
        // value_or() makes "no title" and "empty title" look alike; this line tells them apart, so
        // an empty string may not be returned as a title.
        QCOMPARE(r.has_value(), !nom.isEmpty());
    }

    void unScriptNouComencaAmbLaPlantilla()
    {
        obre();
        QVERIFY(m_v->nom().isEmpty());
        QCOMPARE(m_v->codi(), EditorScriptView::plantilla());
        QVERIFY(m_v->codi().startsWith(QStringLiteral("//@version=6\nindicator(\"El meu indicador\"")));
        // isHidden() tells whether the button itself was hidden. isVisible() would be false in any
        // case, as the sheet has not been shown.
        QVERIFY(m_v->botoTreu()->isHidden());
        // The template carries a title that can be read back, and desaTriaElNom() relies on it for
        // a save without a name.
        QCOMPARE(EditorScriptView::nomDeIndicator(m_v->codi()), QStringLiteral("El meu indicador"));
        obre(ScriptUsuari{QStringLiteral("u7"), QStringLiteral("Meu"), QStringLiteral("plot(close)")});
        QCOMPARE(m_v->nom(), QStringLiteral("Meu"));
        QCOMPARE(m_v->codi(), QStringLiteral("plot(close)"));
        QVERIFY(!m_v->botoTreu()->isHidden());
    }

    // Typing without a pause checks nothing; the check comes 500 ms after
    // the last key, over the code as it stands.
    void comprovaMigSegonDespresDeLaDarreraTecla()
    {
        obre();
        m_comprova.resposta = {error(3, QStringLiteral("no"))};
        m_v->campCodi()->setFocus();
        // Six keys 400 ms apart cover 2400 ms without a check, because each key starts the half
        // second again.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(m_v->campCodi(), Qt::Key_X);
            m_rellotge.avanca(400);
        }
        QCOMPARE(m_comprova.crides.size(), 0);
        // The loop already moved 400 ms past the last key, so this reaches 499 ms and the next
        // step reaches 500, when the check runs.
        m_rellotge.avanca(99);
        QCOMPARE(m_comprova.crides.size(), 0);
        m_rellotge.avanca(1);
        QCOMPARE(m_comprova.crides.size(), 1);
        QCOMPARE(m_comprova.crides[0].codi, m_v->codi());
        // The answer passes through a coroutine and may need a turn of the event loop, so the test
        // retries.
        QTRY_COMPARE(m_v->liniesError(), QStringList{QStringLiteral("Línia 3: no")});
        // isVisibleTo() asks whether the list would show if the sheet did; the sheet itself is not
        // shown in this test.
        QVERIFY(m_v->findChild<QWidget *>(QStringLiteral("errors"))->isVisibleTo(m_v.get()));
    }

    // A check overtaken by more typing while the host works shows nothing.
    void unaComprovacioSuperadaNoArribaALaPantalla()
    {
        obre();
        // Answers are held back so that two checks can be open at once and be ended in a chosen
        // order.
        m_comprova.immediat = false;
        m_v->campCodi()->setPlainText(QStringLiteral("primer"));
        m_rellotge.avanca(500);
        QCOMPARE(m_comprova.crides.size(), 1);
        m_v->campCodi()->setPlainText(QStringLiteral("segon"));
        m_rellotge.avanca(500);
        QCOMPARE(m_comprova.crides.size(), 2);
        // Made after both checks have started, so it counts nothing but what the answers cause.
        QSignalSpy canvis(m_v.get(), &EditorScriptView::errorsCanviats);
        m_comprova.acaba(0, {error(1, QStringLiteral("vell"))});
        // Gives the old answer time to arrive; without this wait the count would be 0 even if the
        // view took it.
        QTest::qWait(20);
        QCOMPARE(canvis.count(), 0);
        m_comprova.acaba(1, {error(2, QStringLiteral("nou"))});
        QTRY_COMPARE(m_v->liniesError(), QStringList{QStringLiteral("Línia 2: nou")});
    }

    void desaTriaElNom_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("codi");
        QTest::addColumn<QString>("desat");
        // With no name typed, the title in the code is used; the next row has no title either and
        // gets "Script".
        QTest::newRow("buit amb la plantilla")
            << QString() << EditorScriptView::plantilla() << QStringLiteral("El meu indicador");
        QTest::newRow("buit sense crida")
            << QString() << QStringLiteral("plot(close)") << QStringLiteral("Script");
        QTest::newRow("només espais i tabuladors")
            << QStringLiteral(" \t ") << QStringLiteral("plot(close)") << QStringLiteral("Script");
        // Trimming serves to decide whether the name is blank. A name that is not blank is saved
        // as typed, spaces included.
        QTest::newRow("amb espais al voltant")
            << QStringLiteral("  Meu  ") << QStringLiteral("plot(close)") << QStringLiteral("  Meu  ");
    }
    void desaTriaElNom()
    {
        QFETCH(QString, nom);
        QFETCH(QString, codi);
        QFETCH(QString, desat);
        obre();
        m_v->campNom()->setText(nom);
        m_v->campCodi()->setPlainText(codi);
        m_v->desa();
        QTRY_COMPARE(m_desa.crides.size(), 1);
        QCOMPARE(m_desa.crides[0].nom, desat);
        QCOMPARE(m_desa.crides[0].codi, codi);
        // The sheet was opened without a script, so the save must ask for a new one.
        QVERIFY(!m_desa.crides[0].script);
    }

    // A refused save shows its text first and keeps the sheet; the next
    // save clears it. A save whose check still finds errors keeps the sheet
    // with them; a clean one closes it.
    void desaAmbErrors()
    {
        obre();
        // Shown because the test is about whether the sheet stays open or closes.
        m_v->show();
        m_desa.error = QStringLiteral("El servidor no respon");
        m_comprova.resposta = {error(4, QStringLiteral("x"))};
        m_v->campCodi()->setPlainText(QStringLiteral("plot(close)"));
        // Runs the scheduled check, so that its error is on screen before the save adds its own.
        m_rellotge.avanca(500);
        QTRY_COMPARE(m_v->errors().size(), 1);
        m_v->desa();
        QTRY_VERIFY(!m_v->desant());
        // The save's message comes first and the check's lines stay below it.
        QCOMPARE(m_v->liniesError(),
            (QStringList{QStringLiteral("El servidor no respon"), QStringLiteral("Línia 4: x")}));
        QVERIFY(m_v->isVisible());
        // The button works again after the refusal, so the user can retry.
        QVERIFY(m_v->botoDesa()->isEnabled());

        m_desa.error.reset();
        m_v->desa();
        QTRY_VERIFY(!m_v->desant());
        QCOMPARE(m_v->liniesError(), QStringList{QStringLiteral("Línia 4: x")});
        QVERIFY(m_v->isVisible());

        // Neither the code nor the clock changes here, so the clean answer can reach the view only
        // through a check made by the save itself.
        m_comprova.resposta = {};
        m_v->desa();
        QTRY_VERIFY(!m_v->isVisible());
    }

    // The second save of a new script updates the one the first created.
    void elSegonDesaVaAlMateixScript()
    {
        obre();
        m_v->show();
        // An error from the check keeps the sheet open after a save that worked, which is what
        // makes a second save possible.
        m_comprova.resposta = {error(1, QStringLiteral("encara"))};
        m_v->desa();
        QTRY_VERIFY(!m_v->desant());
        QCOMPARE(m_desa.crides.size(), 1);
        QVERIFY(!m_desa.crides[0].script);
        // The view has taken over the script that the save returned, id included.
        QCOMPARE(m_v->script()->id, QStringLiteral("u1"));
        // Once saved there is something to delete, so the button appears.
        QVERIFY(!m_v->botoTreu()->isHidden());
        m_v->campCodi()->appendPlainText(QStringLiteral("// més"));
        m_v->desa();
        QTRY_COMPARE(m_desa.crides.size(), 2);
        QVERIFY(m_desa.crides[1].script);
        QCOMPARE(m_desa.crides[1].script->id, QStringLiteral("u1"));
    }

    void codiEnBlancNoEsDesa()
    {
        obre();
        m_v->show();
        m_v->campCodi()->setPlainText(QStringLiteral("  \n\t\n "));
        QVERIFY(!m_v->botoDesa()->isEnabled());
        // Both ways past the disabled button, the shortcut and a direct call, must refuse blank
        // code as well.
        QTest::keyClick(m_v->campCodi(), Qt::Key_Return, Qt::ControlModifier);
        m_v->desa();
        // A save would be asked for in a coroutine, so a moment passes before counting none.
        QTest::qWait(20);
        QCOMPARE(m_desa.crides.size(), 0);
        m_v->campCodi()->setPlainText(QStringLiteral("plot(close)"));
        QVERIFY(m_v->botoDesa()->isEnabled());
        // The window is made active and the field focused first, because Qt's shortcuts depend on
        // both.
        m_v->activateWindow();
        m_v->campCodi()->setFocus();
        QTest::keyClick(m_v->campCodi(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(m_desa.crides.size(), 1);
        // The shortcut saves; it types no line break.
        QCOMPARE(m_desa.crides[0].codi, QStringLiteral("plot(close)"));
    }

    void obreUnFitxer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nomAbans");
        QTest::addColumn<QString>("codiDespres"); // empty: unchanged
        QTest::addColumn<QString>("nomDespres");
        // Just the last extension is removed, so "meu.script.pine" gives the name "meu.script".
        // The code includes a letter of two bytes, to show that it is read as UTF-8.
        QTest::newRow("nom buit") << QByteArray("plot(high) // ç") << QString()
                                  << QStringLiteral("plot(high) // ç") << QStringLiteral("meu.script");
        // A name the user has already typed is not replaced by the file's.
        QTest::newRow("nom escrit") << QByteArray("plot(low)") << QStringLiteral("Ja")
                                    << QStringLiteral("plot(low)") << QStringLiteral("Ja");
        // The bytes FF and FE cannot occur in UTF-8, so the file is refused and both the code and
        // the empty name stay as they were.
        QTest::newRow("no és UTF-8") << QByteArray("plot(\xff\xfe)") << QString() << QString() << QString();
    }
    void obreUnFitxer()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nomAbans);
        QFETCH(QString, codiDespres);
        QFETCH(QString, nomDespres);
        QTemporaryDir dir;
        const QString cami = dir.filePath(QStringLiteral("meu.script.pine"));
        QFile f(cami);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed before the view opens it, so that the bytes are on disk and not still in the
        // buffer.
        f.close();
        obre();
        m_v->campNom()->setText(nomAbans);
        const QString abans = m_v->codi();
        m_v->obre(cami);
        QCOMPARE(m_v->codi(), codiDespres.isEmpty() ? abans : codiDespres);
        QCOMPARE(m_v->nom(), nomDespres);
        // A file that does not exist leaves the name alone.
        m_v->obre(dir.filePath(QStringLiteral("no-hi-és.pine")));
        QCOMPARE(m_v->nom(), nomDespres);
    }

    // Escape with unsaved code asks, "Cancel·la" first; without changes it
    // closes at once.
    void escapDemanaAbansDeDescartar_data()
    {
        QTest::addColumn<bool>("canvia");
        QTest::addColumn<bool>("descarta");
        QTest::addColumn<bool>("obert");
        QTest::newRow("sense canvis") << false << false << false;
        QTest::newRow("amb canvis, cancel·la") << true << false << true;
        QTest::newRow("amb canvis, descarta") << true << true << false;
    }
    void escapDemanaAbansDeDescartar()
    {
        QFETCH(bool, canvia);
        QFETCH(bool, descarta);
        QFETCH(bool, obert);
        // An existing script whose text is known, so that a "change" means a difference from what
        // was saved.
        obre(ScriptUsuari{QStringLiteral("u2"), QStringLiteral("B"), QStringLiteral("plot(close)")});
        m_v->show();
        if (canvia)
            m_v->campCodi()->appendPlainText(QStringLiteral("plot(open)"));
        // The call returns with the question still open, which lets the test go on to answer it. A
        // question that blocked here would leave nobody to press its buttons.
        QTest::keyClick(m_v->campCodi(), Qt::Key_Escape);
        if (canvia) {
            QTRY_VERIFY(m_v->preguntaDescarta());
            QMessageBox *q = m_v->preguntaDescarta();
            QCOMPARE(q->defaultButton()->text(), QStringLiteral("Cancel·la"));
            // Return and Escape both land on "Cancel·la", so neither key can throw the code away
            // by accident.
            QCOMPARE(q->escapeButton(), q->defaultButton());
            // Found by object name, as the text on the button depends on the language.
            if (descarta)
                q->findChild<QPushButton *>(QStringLiteral("descarta"))->click();
            else
                q->defaultButton()->click();
        }
        QTRY_COMPARE(m_v->isVisible(), obert);
        // Discarding must not save on the way out, and neither must cancelling.
        QCOMPARE(m_desa.crides.size(), 0);
    }

    void esborrarTancaElFull()
    {
        obre(ScriptUsuari{QStringLiteral("u3"), QStringLiteral("C"), QStringLiteral("plot(close)")});
        m_v->show();
        m_v->botoTreu()->click();
        // Deleting asks first; nothing is removed until the button in the question is pressed.
        QTRY_VERIFY(m_v->confirmaTreu());
        m_v->confirmaTreu()->findChild<QPushButton *>(QStringLiteral("esborra"))->click();
        QTRY_VERIFY(!m_v->isVisible());
        // The callback ran once, and the sheet closed after it without a save being needed.
        QCOMPARE(m_treus, 1);
    }
};

// As the class lives in this .cpp, its moc output is included after it; without that the test
// would not link.
QTEST_MAIN(TstEditorScript)
#include "tst_editorscript.moc"
