// The theme editor and the colour selector, driven offscreen with callbacks
// of the test's own.

#include "Client/APIError.h"
#include "Temes/EditorTemaView.h"
#include "Temes/PecesTema.h"
#include "Temes/SelectorColor.h"
#include "Temes/VistaTema.h"

#include "Fonaments/Idioma.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QCoroSignal>

#include <coroutine>

namespace {

// The values are given by position, so their order must follow the fields of TemaColors. The last
// four stay empty, to be filled in from other colours.
TemaColors foscos()
{
    return {QStringLiteral("#131722"), QStringLiteral("#1f2733"), QStringLiteral("#26a69a"),
        QStringLiteral("#ef5350"), QStringLiteral("#9aa3b2"), QStringLiteral("#262c38"),
        QStringLiteral("#6b7688"), {}, {}, {}, {}};
}

// Palettes made here differ only in their key; name, description and colours are the same. A test
// with two of them can therefore tell whether the chosen card is found by its colours alone.
PaletaTema paleta(const char *clau)
{
    TemaColors c = foscos();
    c.puja = QStringLiteral("#3d8bfd");
    c.baixa = QStringLiteral("#f59f00");
    // Left blank on purpose, so that choosing the palette has to fill them in.
    c.separadors = QString();
    c.creuat = QString();
    return {
        QString::fromLatin1(clau), QStringLiteral("Blau i taronja"), QStringLiteral("Es distingeixen."), c};
}

// One call to the save callback: the new name, the name the theme had before (empty for a new
// theme) and the colours.
struct Desat {
    QString nom, abans;
    TemaColors colors;
};

// An editor with callbacks that note what they receive; a save fails while
// `falla` holds a text, and runs until `allibera` fires while `reten` is set.
// The timer is awaited through a functor without arguments, so that the
// timeout signal's private tag is never bound to a (null) reference.
struct EsperaTemps {
    // Not owned; it points to the timer of the Banc, which must outlive the suspended save.
    QTimer *t;
    // Always suspends, even if the timer has fired before: only a timeout after this point resumes
    // the save.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        // The connection removes itself after the first timeout. A second one would otherwise
        // resume a coroutine that has already moved on or ended.
        QObject::connect(t, &QTimer::timeout, t, [h] { h.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept { }
};
// The editor is declared last and so destroyed first, while the lists and the timer its callbacks
// use still exist.
struct Banc {
    QList<Desat> desats;
    QStringList esborrats;
    // Read after the wait and not when the save starts, so a held save takes the value in force
    // when it is released.
    std::optional<QString> falla;
    bool reten = false;
    QTimer allibera;
    std::unique_ptr<EditorTemaView> editor;

    void obre(const QString &abans, QList<PaletaTema> paletes = {}, QStringList propis = {},
        TemaColors colors = foscos())
    {
        // The colours being edited and the theme the editor itself is shown in are separate
        // arguments. An empty `abans` opens it for a new theme.
        editor = std::make_unique<EditorTemaView>(
            EdicioTema{QUuid::createUuid(), abans, colors}, paletes, TemaAplicada(foscos()), propis,
            [this](QString nom, QString abans, TemaColors colors) -> QCoro::Task<void> {
                // Noted before the wait and before the failure, so desats counts attempts and not
                // successes.
                desats.append({nom, abans, colors});
                // A QCoro task runs at once up to its first real suspension. With `reten` off the
                // whole save is over when the click returns, which is why most tests check the
                // outcome on the next line without waiting.
                if (reten)
                    co_await EsperaTemps{&allibera};
                // Thrown inside a coroutine, the error is kept in the task and reaches whoever
                // awaits it, not the code that made the call.
                if (falla)
                    throw APIError::server(*falla);
                co_return;
            },
            [this](QString nom) { esborrats.append(nom); });
        editor->show();
    }
    QStringList textosXips() const
    {
        QStringList r;
        for (QLabel *x : editor->xips())
            r << x->text();
        return r;
    }
};

// Finds a button by its exact visible text, so it depends on the language set in initTestCase().
// Gives null if no button has that text.
QPushButton *boto(QMessageBox *m, const QString &text)
{
    for (QAbstractButton *b : m->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

} // namespace

class TestEditorTema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The texts compared below are the Catalan ones, so the language must be set before any editor
    // is built.
    void initTestCase() { Idioma::setCodi(QStringLiteral("ca")); }

    void temaNou()
    {
        Banc b;
        b.obre(QString());
        QCOMPARE(b.editor->windowTitle(), QStringLiteral("Nou tema"));
        // A theme that was never saved has nothing to delete, so the button isn't there at all.
        QVERIFY(!b.editor->botoEsborra());
        QVERIFY(b.editor->campNom()->text().isEmpty());
        QVERIFY(!b.editor->botoDesa()->isEnabled());
        // The spaces typed before the name must be gone from the name handed to the save callback.
        QTest::keyClicks(b.editor->campNom(), QStringLiteral("  Meu\t"));
        QVERIFY(b.editor->botoDesa()->isEnabled());
        QTest::mouseClick(b.editor->botoDesa(), Qt::LeftButton);
        QCOMPARE(b.desats.size(), 1);
        QCOMPARE(b.desats[0].nom, QStringLiteral("Meu"));
        QCOMPARE(b.desats[0].abans, QString());
        QCOMPARE(b.editor->result(), int(QDialog::Accepted));
        QVERIFY(!b.editor->isVisible());
    }

    void editaIReanomena_data()
    {
        QTest::addColumn<QString>("escrit");
        QTest::addColumn<QString>("nom");
        QTest::newRow("sense tocar el nom") << QString() << "Vell";
        QTest::newRow("reanomenat") << "Nou"
                                    << "Nou";
    }
    // Covers both rows: with nothing written the name stays Vell, otherwise it becomes Nou. The
    // earlier name is passed as Vell either way, which is how the receiver can tell a rename from
    // a new theme.
    void editaIReanomena()
    {
        QFETCH(QString, escrit);
        QFETCH(QString, nom);
        Banc b;
        b.obre(QStringLiteral("Vell"));
        QCOMPARE(b.editor->windowTitle(), QStringLiteral("Edita el tema"));
        QCOMPARE(b.editor->campNom()->text(), QStringLiteral("Vell"));
        QVERIFY(b.editor->botoEsborra() && b.editor->botoEsborra()->isVisible());
        if (!escrit.isEmpty())
            b.editor->campNom()->setText(escrit);
        // The key goes to the dialog and not to the name field, so this checks that Return saves
        // from the dialog as a whole.
        QTest::keyClick(b.editor.get(), Qt::Key_Return);
        QCOMPARE(b.desats.size(), 1);
        QCOMPARE(b.desats[0].nom, nom);
        QCOMPARE(b.desats[0].abans, QStringLiteral("Vell"));
    }

    void nomLlarg()
    {
        Banc b;
        b.obre(QString());
        // Forty characters arrive in one go, as in a paste, and the first 30 are kept.
        b.editor->campNom()->insert(QString(40, QLatin1Char('q')));
        QCOMPARE(b.editor->campNom()->text(), QString(30, QLatin1Char('q')));
    }

    void nomembuitNoDesa()
    {
        Banc b;
        b.obre(QString());
        QTest::keyClicks(b.editor->campNom(), QStringLiteral("    "));
        QVERIFY(!b.editor->botoDesa()->isEnabled());
        // Blank text counts as no name. Return must respect that as the disabled button does,
        // neither saving nor closing the dialog.
        QTest::keyClick(b.editor->campNom(), Qt::Key_Return);
        QVERIFY(b.desats.isEmpty());
        QVERIFY(b.editor->isVisible());
    }

    void paletes()
    {
        Banc b;
        b.obre(QString(), {paleta("blau"), paleta("altra")});
        b.editor->campNom()->setText(QStringLiteral("Meu"));
        QCOMPARE(b.editor->targetes().size(), 2);
        QTest::mouseClick(b.editor->targetes().first(), Qt::LeftButton);
        // The expected colours are the palette's after filling: the blank separadors takes the
        // value of reixa and the blank creuat that of text, as the next checks confirm.
        const TemaColors esperat = EdicioTemes::omple(paleta("blau").colors);
        QCOMPARE(b.editor->colors(), esperat);
        QCOMPARE(b.editor->colors().separadors, esperat.reixa);
        QCOMPARE(b.editor->colors().creuat, esperat.text);
        // A palette replaces the colours only; a name already typed stays.
        QCOMPARE(b.editor->campNom()->text(), QStringLiteral("Meu"));
        QVERIFY(b.editor->targetes().first()->triada());
        // Both palettes have the same colours, so this would fail if a card were marked just for
        // matching the editor's colours.
        QVERIFY(!b.editor->targetes().last()->triada());

        // The same colour again keeps the card; another one drops it.
        b.editor->setColor(&TemaColors::puja, QColor(0x3d, 0x8b, 0xfd));
        // The colour set is #3d8bfd, the palette's own, so nothing has really changed and the mark
        // stays.
        QVERIFY(b.editor->targetes().first()->triada());
        b.editor->setColor(&TemaColors::puja, QColor(0x10, 0x20, 0x30));
        QVERIFY(!b.editor->targetes().first()->triada());
        // Colours are kept as lower-case text with a leading #, and the preview must show the same
        // value as soon as it changes.
        QCOMPARE(b.editor->colors().puja, QStringLiteral("#102030"));
        QCOMPARE(b.editor->vistaPrevia()->colors().puja, QStringLiteral("#102030"));
    }

    void senseCapPaleta()
    {
        Banc b;
        b.obre(QString());
        QVERIFY(b.editor->targetes().isEmpty());
        // The heading must go along with the cards. All the labels are searched, so it is caught
        // wherever it might be placed.
        for (QLabel *l : b.editor->findChildren<QLabel *>())
            QVERIFY(l->text() != QStringLiteral("COMENÇA PER UNA PALETA"));
    }

    void consells()
    {
        Banc b;
        b.obre(QString());
        QCOMPARE(b.textosXips(), QStringList{QStringLiteral("Tot es llegeix bé.")});
        QCOMPARE(static_cast<XipConsell *>(b.editor->xips().first())->nivell(), QStringLiteral("ok"));
        b.editor->setColor(&TemaColors::text, QColor(0x20, 0x24, 0x30));
        // The warning takes the place of the good-news chip and isn't added beside it.
        QCOMPARE(b.editor->xips().size(), 1);
        // Only the start of the text is compared: the figure must begin with 1 and a decimal
        // comma, and its further digits are left open.
        QVERIFY(b.textosXips().first().startsWith(
            QStringLiteral("El text de les escales es llegeix malament: 1,")));
        // xips() hands out plain labels, so the level can be read only after a cast, which relies
        // on each chip really being a XipConsell.
        QCOMPARE(static_cast<XipConsell *>(b.editor->xips().first())->nivell(), QStringLiteral("avis"));
    }

    void tancaSenseDesar_data()
    {
        QTest::addColumn<int>("com");
        QTest::newRow("creu") << 0;
        QTest::newRow("cancel·la") << 1;
        QTest::newRow("escapada") << 2;
    }
    void tancaSenseDesar()
    {
        QFETCH(int, com);
        Banc b;
        b.obre(QStringLiteral("Vell"));
        // Leaves an unsaved change, to show that all three ways of closing drop it at once, with
        // no question and no callback.
        b.editor->setColor(&TemaColors::fons, Qt::white);
        if (com == 0)
            QTest::mouseClick(b.editor->botoTanca(), Qt::LeftButton);
        else if (com == 1)
            QTest::mouseClick(b.editor->botoCancella(), Qt::LeftButton);
        else
            QTest::keyClick(b.editor.get(), Qt::Key_Escape);
        QVERIFY(!b.editor->isVisible());
        QVERIFY(b.desats.isEmpty());
        QVERIFY(b.esborrats.isEmpty());
    }

    // While a save runs, no way of closing the editor takes it away: the
    // outcome, a failure included, is shown in it with the edits kept.
    void noEsTancaMentreDesa_data()
    {
        QTest::addColumn<int>("com");
        QTest::addColumn<bool>("falla");
        QTest::newRow("window manager, save fails") << 0 << true;
        QTest::newRow("window manager, save succeeds") << 0 << false;
        QTest::newRow("close(), save fails") << 1 << true;
        QTest::newRow("escape, save fails") << 2 << true;
    }
    void noEsTancaMentreDesa()
    {
        QFETCH(int, com);
        QFETCH(bool, falla);
        Banc b;
        // Holds the save at its wait, so that the attempts to close fall while it is still
        // running.
        b.reten = true;
        b.allibera.setSingleShot(true);
        if (falla)
            b.falla = QStringLiteral("El servidor no respon");
        b.obre(QString());
        // Closing through windowHandle() needs a native window, so the editor must really be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(b.editor.get()));
        b.editor->campNom()->setText(QStringLiteral("Meu"));
        b.editor->setColor(&TemaColors::fons, QColor(0xfa, 0xfa, 0xfa));
        QTest::mouseClick(b.editor->botoDesa(), Qt::LeftButton);
        // The click returns with the save suspended: the attempt is noted, but its outcome isn't
        // known yet.
        QVERIFY(b.editor->desant());

        // Closing the native window takes the window manager's path and close() the program's own,
        // and both report a refusal by returning false. Escape reports nothing, so the visibility
        // check after it covers that case.
        if (com == 0)
            QVERIFY(!b.editor->windowHandle()->close());
        else if (com == 1)
            QVERIFY(!b.editor->close());
        else
            QTest::keyClick(b.editor.get(), Qt::Key_Escape);
        QVERIFY(b.editor->isVisible());

        // Started only now, since the save connected to the timer when it suspended. A zero
        // timeout fires when the event loop next runs, which the waiting check below sees to.
        b.allibera.start(0);
        QTRY_VERIFY(!b.editor->desant());
        if (falla) {
            QVERIFY(b.editor->isVisible());
            QCOMPARE(b.editor->textError()->text(), QStringLiteral("El servidor no respon"));
            QCOMPARE(b.editor->colors().fons, QStringLiteral("#fafafa"));
            // Once the save is over, closing works again.
            QVERIFY(b.editor->close());
        } else {
            QVERIFY(!b.editor->isVisible());
            QCOMPARE(b.editor->result(), int(QDialog::Accepted));
        }
        // The attempts to close didn't start a second save.
        QCOMPARE(b.desats.size(), 1);
    }

    void esborra()
    {
        Banc b;
        b.obre(QStringLiteral("Vell"));
        // The field now differs from the saved name, to show which of the two is used for
        // deleting.
        b.editor->campNom()->setText(QStringLiteral("Un altre"));
        QTest::mouseClick(b.editor->botoEsborra(), Qt::LeftButton);
        // The click comes back with the question still open, so the question must not block; a
        // nested exec() would leave the test stuck here.
        QMessageBox *m = b.editor->confirmacio();
        QVERIFY(m);
        // It asks about Vell, the saved theme, and not about the name typed but never saved.
        QCOMPARE(m->text(), QStringLiteral("Vols esborrar el tema «Vell»?"));
        // Plain text shows a theme name containing tags as it was written; the automatic format
        // could take it for rich text.
        QCOMPARE(m->textFormat(), Qt::PlainText);
        // With autoDefault off, having the focus doesn't make this the button that Return presses.
        QVERIFY(!boto(m, QStringLiteral("Esborra"))->autoDefault());
        QTest::mouseClick(boto(m, QStringLiteral("Cancel·la")), Qt::LeftButton);
        QVERIFY(b.esborrats.isEmpty());
        QVERIFY(b.editor->isVisible());
        QCOMPARE(b.editor->campNom()->text(), QStringLiteral("Un altre"));

        QTest::mouseClick(b.editor->botoEsborra(), Qt::LeftButton);
        // The message box is asked for again, as the second question may be a different object
        // from the first.
        QTest::mouseClick(boto(b.editor->confirmacio(), QStringLiteral("Esborra")), Qt::LeftButton);
        QCOMPARE(b.esborrats, QStringList{QStringLiteral("Vell")});
        QVERIFY(!b.editor->isVisible());
    }

    void desaFallatConservaLesEdicions()
    {
        Banc b;
        b.falla = QStringLiteral("El servidor no respon");
        b.obre(QString());
        b.editor->campNom()->setText(QStringLiteral("Meu"));
        b.editor->setColor(&TemaColors::fons, QColor(0xfa, 0xfa, 0xfa));
        QTest::mouseClick(b.editor->botoDesa(), Qt::LeftButton);
        // The failed attempt is counted too, so the successful one below brings the number to 2.
        QCOMPARE(b.desats.size(), 1);
        QVERIFY(b.editor->isVisible());
        QVERIFY(b.editor->textError()->isVisible());
        QCOMPARE(b.editor->textError()->text(), QStringLiteral("El servidor no respon"));
        QCOMPARE(b.editor->colors().fons, QStringLiteral("#fafafa"));
        QCOMPARE(b.editor->campNom()->text(), QStringLiteral("Meu"));
        // The button has to work again after a failure, or the kept edits couldn't be saved.
        QVERIFY(b.editor->botoDesa()->isEnabled());

        // With the failure removed, the same editor saves on the second click, with the colour set
        // before the first.
        b.falla.reset();
        QTest::mouseClick(b.editor->botoDesa(), Qt::LeftButton);
        QCOMPARE(b.desats.size(), 2);
        QCOMPARE(b.desats[1].colors.fons, QStringLiteral("#fafafa"));
        QVERIFY(!b.editor->isVisible());
    }

    void substituirDemanaConfirmacio_data()
    {
        QTest::addColumn<bool>("substitueix");
        QTest::newRow("cancel·la") << false;
        QTest::newRow("substitueix") << true;
    }
    void substituirDemanaConfirmacio()
    {
        QFETCH(bool, substitueix);
        Banc b;
        // The name typed below belongs to another theme in the list, so saving would overwrite
        // that theme.
        b.obre(QStringLiteral("Vell"), {}, {QStringLiteral("Vell"), QStringLiteral("Existent")});
        b.editor->campNom()->setText(QStringLiteral("Existent"));
        QTest::mouseClick(b.editor->botoDesa(), Qt::LeftButton);
        // Nothing may be saved until the question is answered.
        QVERIFY(b.desats.isEmpty());
        QMessageBox *m = b.editor->confirmacio();
        QVERIFY(m);
        QVERIFY(m->text().contains(QStringLiteral("«Existent»")));
        QTest::mouseClick(boto(m, substitueix ? QStringLiteral("Substitueix") : QStringLiteral("Cancel·la")),
            Qt::LeftButton);
        QCOMPARE(b.desats.size(), substitueix ? 1 : 0);
        // Cancelling returns to the editor with nothing saved; replacing saves once and closes it.
        QCOMPARE(b.editor->isVisible(), !substitueix);
    }

    void elMateixNomNoPregunta()
    {
        Banc b;
        // The theme's own name is in the list as well, but keeping it overwrites no other theme,
        // so no question appears.
        b.obre(QStringLiteral("Vell"), {}, {QStringLiteral("Vell")});
        QTest::mouseClick(b.editor->botoDesa(), Qt::LeftButton);
        QVERIFY(!b.editor->confirmacio());
        QCOMPARE(b.desats.size(), 1);
    }

    // ---- colour selector ----

    void selectorMarcaElPreset_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("marcat");
        QTest::newRow("a la llista") << QColor(0x29, 0x62, 0xff) << 16;
        QTest::newRow("fora") << QColor(1, 2, 3) << -1;
    }
    void selectorMarcaElPreset()
    {
        QFETCH(QColor, color);
        QFETCH(int, marcat);
        QColor c = color;
        // The selector reads and writes the colour through these two functions, so the local
        // variable shows each write directly.
        SelectorColor s(QStringLiteral("Fons"), {[&] { return c; }, [&](const QColor &n) { c = n; }});
        s.show();
        QTest::mouseClick(s.mostra(), Qt::LeftButton);
        QVERIFY(s.obert());
        QCOMPARE(s.mostresPreset().size(), 50);
        // Goes through all 50 swatches, so a second marked one would fail as well. A `marcat` of
        // -1 equals no index and expects none to be marked.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(s.mostresPreset().at(i)->marcat(), i == marcat);
        // Choosing a preset writes its colour and closes the popover in one step.
        QTest::mouseClick(s.mostresPreset().at(10), Qt::LeftButton);
        QCOMPARE(c, QColor(0xf2, 0x36, 0x45));
        QVERIFY(!s.obert());
    }

    // The system picker: each colour it shows is written at once; Cancel
    // gives back the colour from before it opened, OK keeps the last one,
    // and the popover is there again once the window has the focus back.
    void selectorMesColors_data()
    {
        QTest::addColumn<bool>("accepta");
        QTest::addColumn<QColor>("final");
        QTest::newRow("cancel·la") << false << QColor(1, 2, 3);
        QTest::newRow("d'acord") << true << QColor(0x10, 0x80, 0xf0);
    }
    void selectorMesColors()
    {
        QFETCH(bool, accepta);
        // `final` has a special meaning only in certain places of a class declaration, so it can
        // be used as a variable name here.
        QFETCH(QColor, final);
        QColor c(1, 2, 3);
        SelectorColor s(QStringLiteral("Fons"), {[&] { return c; }, [&](const QColor &n) { c = n; }});
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTest::mouseClick(s.mostra(), Qt::LeftButton);
        QTest::mouseClick(s.botoMesColors(), Qt::LeftButton);
        // The QPointer turns null when the dialog is destroyed, which lets the test wait below for
        // it to be gone without touching a dangling pointer.
        QPointer<QColorDialog> dialeg = s.findChild<QColorDialog *>();
        QVERIFY(dialeg);
        // The user answers a picker that has come up, not one still on its way.
        QVERIFY(QTest::qWaitForWindowActive(dialeg));
        dialeg->setCurrentColor(QColor(0x10, 0x80, 0xf0));
        QCOMPARE(c, QColor(0x10, 0x80, 0xf0));
        if (accepta)
            dialeg->accept();
        else
            dialeg->reject();
        // Checked right after the answer: cancelling has to write the old colour back over the one
        // already stored by the live change.
        QCOMPARE(c, final);
        QCOMPARE(s.mostra()->color(), final);
        QTRY_VERIFY(!dialeg);
        // Without a window manager nothing hands the focus back to the window.
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTRY_VERIFY(s.obert());
    }

    void selectorCodi()
    {
        QColor c(1, 2, 3);
        // Counts the writes, since writing the same colour again can't be seen in the colour
        // itself.
        int escrits = 0;
        SelectorColor s(QStringLiteral("Fons"),
            {[&] { return c; },
                [&](const QColor &n) {
                    c = n;
                    ++escrits;
                }});
        s.show();
        QTest::mouseClick(s.mostra(), Qt::LeftButton);
        QCOMPARE(s.campCodi()->text(), QStringLiteral("#010203"));

        // A short code does not change the colour while typed, but applies.
        s.campCodi()->clear();
        QTest::keyClicks(s.campCodi(), QStringLiteral("#abc"));
        // A six-digit code passes through three digits while it is typed, so a short code must
        // wait for the button. Applied, each digit is doubled: #abc becomes #aabbcc.
        QCOMPARE(c, QColor(1, 2, 3));
        QVERIFY(s.botoAplica()->isEnabled());
        QTest::mouseClick(s.botoAplica(), Qt::LeftButton);
        QCOMPARE(c, QColor(0xaa, 0xbb, 0xcc));
        QVERIFY(!s.obert());

        // Six digits in capitals change it live at the sixth.
        QTest::mouseClick(s.mostra(), Qt::LeftButton);
        QCOMPARE(s.campCodi()->text(), QStringLiteral("#aabbcc"));
        s.campCodi()->clear();
        QTest::keyClicks(s.campCodi(), QStringLiteral("#FF880"));
        // Five digits are no colour yet, and #FF8, passed on the way, wasn't taken for one either.
        QCOMPARE(c, QColor(0xaa, 0xbb, 0xcc));
        QTest::keyClicks(s.campCodi(), QStringLiteral("0"));
        QCOMPARE(c, QColor(0xff, 0x88, 0x00));
        // A live change leaves the popover open, unlike the button or a preset.
        QVERIFY(s.obert());

        // Three numbers separated by commas, too.
        s.campCodi()->clear();
        QTest::keyClicks(s.campCodi(), QStringLiteral("10,20,30"));
        // The same colour is #0a141e as a code, since 10, 20 and 30 are 0a, 14 and 1e. The next
        // step uses this.
        QCOMPARE(c, QColor(10, 20, 30));

        // The code of the colour already chosen writes nothing.
        const int abans = escrits;
        s.campCodi()->clear();
        QTest::keyClicks(s.campCodi(), QStringLiteral("#0a141e"));
        QCOMPARE(escrits, abans);

        // An unreadable code: no apply, the preview keeps the colour.
        s.campCodi()->setText(QStringLiteral("no"));
        QVERIFY(!s.botoAplica()->isEnabled());
        // Return follows the same rule as the disabled button: the popover stays open with the
        // text still in it.
        QTest::keyClick(s.campCodi(), Qt::Key_Return);
        QVERIFY(s.obert());

        // Reopening shows the current colour's code, whatever was typed.
        s.tanca();
        QTest::mouseClick(s.mostra(), Qt::LeftButton);
        // The rejected text is gone; the field is filled from the colour again.
        QCOMPARE(s.campCodi()->text(), QStringLiteral("#0a141e"));
    }
};

// QTEST_MAIN creates the application object before the test object, as widgets can't exist without
// one.
QTEST_MAIN(TestEditorTema)
#include "tst_editortema.moc"
