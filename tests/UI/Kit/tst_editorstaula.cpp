// Editors over the simple table's cells: widgets only for the cells on
// screen (reused while scrolling), every edit reported with the caller's row
// whatever the sort, a list whose value is off its entries showing none and
// writing nothing until the user picks, a line's menu, the owner's text
// shown back while typing, marked fields, chips with hover texts and dimmed
// rows.

#include "Kit/Blocs.h"
#include "Kit/Entorn.h"
#include "Kit/FormatsKit.h"
#include "Kit/TaulaSimple.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

struct Fila {
    bool triada = true;
    QString nom;
    int tipus = 0; // -1: off the list
    QStringList menu;
    bool dolenta = false;
    bool dimmed = false;
    QString xip;
};

const QStringList tipus{QStringLiteral("Acció"), QStringLiteral("ETF"), QStringLiteral("Fons")};

// A small owner: its rows, a table over them and the edits written back by
// the caller's row, the way a review sheet keeps its rows.
struct Propietari {
    Entorn entorn;
    QList<Fila> files;
    TaulaSimple t{&entorn};
    int edicions = 0;

    explicit Propietari(qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            files.append(
                Fila{true, QStringLiteral("fila %1").arg(i, 4, 10, QLatin1Char('0')), int(i % 3), {}});
        t.setColumnes({Columna{QString(), 20.0, Alineacio::inici, false, {}},
            Columna{QStringLiteral("Nom"), std::nullopt, Alineacio::inici, false, {}},
            Columna{QStringLiteral("Tipus"), 120.0, Alineacio::inici, false, {}}});
        t.setValor([this](qsizetype f, int c) {
            return c == 1 ? ValorOrdre::t(files.at(f).nom) : ValorOrdre::n(files.at(f).tipus);
        });
        QObject::connect(&t, &TaulaSimple::editaCela, &t, [this](qsizetype f, int c, const QVariant &v) {
            ++edicions;
            Fila &x = files[f];
            if (c == 0)
                x.triada = v.toBool();
            else if (c == 1)
                x.nom = v.toString().toUpper();
            else
                x.tipus = v.toInt();
        });
        posa();
        t.resize(700, 400);
        t.show();
    }
    void posa()
    {
        t.setFiles(files.size(), [this](qsizetype f, int c) {
            const Fila &x = files.at(f);
            Cela cela;
            EditorCela e;
            if (c == 0) {
                e.mena = EditorCela::Mena::casella;
                e.marcada = x.triada;
            } else if (c == 1) {
                e.text = x.nom;
                e.placeholder = QStringLiteral("Nom");
                e.menu = x.menu;
                e.ajudaMenu = QStringLiteral("Substitueix per…");
                e.dolenta = x.dolenta;
                if (!x.xip.isEmpty())
                    cela.xips.append(
                        XipCela{x.xip, EstilKit::taronja(), QStringLiteral("llegit: X"), false, {}});
            } else {
                e.mena = EditorCela::Mena::llista;
                e.opcions = tipus;
                e.actual = x.tipus;
            }
            cela.text = c == 1 ? x.nom : QString();
            cela.editor = e;
            cela.opacitat = x.dimmed ? 0.55 : 1;
            return cela;
        });
    }
    template <typename W> W *editor(qsizetype fila, int col) const
    {
        QWidget *e = t.editorA(fila, col);
        return e ? e->findChild<W *>() : nullptr;
    }
};

} // namespace

class TestEditorsTaula : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Two thousand rows keep only the cells on screen as widgets; scrolling
    // to the end reuses them rather than adding more.
    void nomesLesVisibles()
    {
        Propietari p(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&p.t));
        const qsizetype visibles = p.t.nombreEditors();
        QVERIFY(visibles > 0);
        QVERIFY2(visibles <= 3 * (400 / p.t.alturaFila() + 2), qPrintable(QString::number(visibles)));
        QVERIFY(p.t.editorA(0, 1));
        QVERIFY(!p.t.editorA(1999, 1));
        const auto widgetsAbans = p.t.vista()->viewport()->findChildren<QLineEdit *>().size();
        p.t.vista()->verticalScrollBar()->setValue(p.t.vista()->verticalScrollBar()->maximum());
        QVERIFY(p.t.editorA(1999, 1));
        QVERIFY(!p.t.editorA(0, 1));
        QCOMPARE(p.t.vista()->viewport()->findChildren<QLineEdit *>().size(), widgetsAbans);
        // Each widget sits over its own row.
        QLineEdit *l = p.editor<QLineEdit>(1999, 1);
        QVERIFY(l && l->isVisible());
        QCOMPARE(l->text(), QStringLiteral("fila 1999"));
        const QRect cela = p.t.vista()->visualRect(p.t.vista()->model()->index(1999, 1));
        QVERIFY(cela.contains(p.t.editorA(1999, 1)->geometry().center()));
    }

    // Every kind of editor writes back the caller's row, sorted or not, and
    // the caller's order never changes.
    void editaLaFilaDelPropietari_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("ordenada");
        for (bool o : {false, true}) {
            const char *s = o ? "ordenada" : "tal qual";
            QTest::addRow("casella, %s", s) << 0 << o;
            QTest::addRow("linia, %s", s) << 1 << o;
            QTest::addRow("llista, %s", s) << 2 << o;
        }
    }
    void editaLaFilaDelPropietari()
    {
        QFETCH(int, col);
        QFETCH(bool, ordenada);
        Propietari p(40);
        QVERIFY(QTest::qWaitForWindowExposed(&p.t));
        if (ordenada)
            p.t.clicaCapcalera(1); // descending: row 39 on top
        const qsizetype fila = p.t.filesVistes().at(1); // the second row shown
        QCOMPARE(fila, ordenada ? 38 : 1);
        const QList<Fila> abans = p.files;
        if (col == 0) {
            QCheckBox *c = p.editor<QCheckBox>(fila, 0);
            QVERIFY(c);
            c->click();
            QCOMPARE(p.files.at(fila).triada, false);
        } else if (col == 1) {
            QLineEdit *l = p.editor<QLineEdit>(fila, 1);
            QVERIFY(l);
            l->setFocus();
            l->end(false);
            QTest::keyClicks(l, QStringLiteral("x"));
            QCOMPARE(p.files.at(fila).nom, abans.at(fila).nom.toUpper() + QStringLiteral("X"));
            // The owner's form of the text is shown back, the cursor kept.
            QCOMPARE(l->text(), p.files.at(fila).nom);
            QCOMPARE(l->cursorPosition(), l->text().size());
        } else {
            QComboBox *b = p.editor<QComboBox>(fila, 2);
            QVERIFY(b);
            const int era = b->currentIndex();
            QCOMPARE(era, abans.at(fila).tipus);
            b->setFocus();
            QTest::keyClick(b, era == 2 ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(p.files.at(fila).tipus, b->currentIndex());
            QVERIFY(p.files.at(fila).tipus != era);
        }
        QCOMPARE(p.edicions, 1);
        for (qsizetype i = 0; i < p.files.size(); ++i)
            if (i != fila)
                QCOMPARE(p.files.at(i).nom, abans.at(i).nom);
        QCOMPARE(p.t.filesVistes().at(1), fila);
    }

    // Tab follows the rows as shown (after a sort too); a field being typed
    // in that scrolls away leaves no other row's field with the focus.
    void tabIFocus()
    {
        Propietari p(300);
        QVERIFY(QTest::qWaitForWindowExposed(&p.t));
        p.t.clicaCapcalera(1); // descending: row 299 first
        const qsizetype primera = p.t.filesVistes().at(0), segona = p.t.filesVistes().at(1);
        QLineEdit *l = p.editor<QLineEdit>(primera, 1);
        l->setFocus();
        QTRY_VERIFY(l->hasFocus());
        QTest::keyClick(l, Qt::Key_Tab);
        QTRY_VERIFY(p.editor<QComboBox>(primera, 2)->hasFocus());
        QTest::keyClick(p.editor<QComboBox>(primera, 2), Qt::Key_Tab);
        QTRY_VERIFY(p.editor<QCheckBox>(segona, 0)->hasFocus());
        p.t.vista()->verticalScrollBar()->setValue(p.t.vista()->verticalScrollBar()->maximum());
        QVERIFY(!p.t.editorA(segona, 0));
        const QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        for (qsizetype i = 0; i < p.files.size(); ++i)
            for (int c = 0; c < 3; ++c)
                if (QWidget *e = p.t.editorA(i, c))
                    QVERIFY2(!e->isAncestorOf(f), qPrintable(QStringLiteral("row %1").arg(i)));
        QTest::keyClicks(const_cast<QWidget *>(f), QStringLiteral("zz"));
        QCOMPARE(p.edicions, 0);
    }

    // A value off the list shows no entry and is not written back when the
    // widget is laid or refreshed; picking an entry writes it.
    void foraDeLaLlista()
    {
        Propietari p(5);
        p.files[2].tipus = -1;
        p.posa();
        QVERIFY(QTest::qWaitForWindowExposed(&p.t));
        QComboBox *b = p.editor<QComboBox>(2, 2);
        QVERIFY(b);
        QCOMPARE(b->currentIndex(), -1);
        p.t.refrescaEditors();
        p.t.vista()->verticalScrollBar()->setValue(0);
        QCOMPARE(p.edicions, 0);
        QCOMPARE(p.files.at(2).tipus, -1);
        Q_EMIT b->activated(1);
        QCOMPARE(p.files.at(2).tipus, 1);
        QCOMPARE(b->currentIndex(), 1);
    }

    // A line's menu: shown only with entries, its hover text, and an entry
    // reported with the caller's row.
    void menuDeLaLinia()
    {
        Propietari p(6);
        p.files[4].menu = {QStringLiteral("IBE.MC · Iberdrola"), QStringLiteral("IBDRY · Iberdrola ADR")};
        p.posa();
        p.t.clicaCapcalera(1);
        QVERIFY(QTest::qWaitForWindowExposed(&p.t));
        QSignalSpy spy(&p.t, &TaulaSimple::menuEditorCela);
        QToolButton *sense = p.editor<QToolButton>(3, 1);
        QVERIFY(!sense || !sense->isVisible());
        QToolButton *boto = p.editor<QToolButton>(4, 1);
        QVERIFY(boto && boto->isVisible());
        QCOMPARE(boto->toolTip(), QStringLiteral("Substitueix per…"));
        QCOMPARE(boto->accessibleName(), QStringLiteral("Substitueix per…"));
        const auto accions = boto->menu()->actions();
        QCOMPARE(accions.size(), 2);
        QCOMPARE(accions.at(1)->text(), QStringLiteral("IBDRY · Iberdrola ADR"));
        accions.at(1)->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<qsizetype>(), 4);
        QCOMPARE(spy.at(0).at(1).toInt(), 1);
        QCOMPARE(spy.at(0).at(2).toInt(), 1);
    }

    // A marked field is framed in the fall colour; a chip after a line
    // carries its hover text; a dimmed row dims its editors' texts.
    void marquesXipsIOpacitat()
    {
        Propietari p(4);
        p.files[1].dolenta = true;
        p.files[2].xip = QStringLiteral("revisa");
        p.files[3].dimmed = true;
        p.posa();
        QVERIFY(QTest::qWaitForWindowExposed(&p.t));
        auto vores = [](QWidget *w) {
            const QImage img = w->grab().toImage();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    n += qAbs(c.red() - Color::baixa().red()) < 40
                        && qAbs(c.green() - Color::baixa().green()) < 40
                        && qAbs(c.blue() - Color::baixa().blue()) < 40;
                }
            return n;
        };
        QVERIFY(vores(p.editor<QLineEdit>(1, 1)) > p.editor<QLineEdit>(1, 1)->width() / 2);
        QCOMPARE(vores(p.editor<QLineEdit>(0, 1)), 0);
        auto *xip = p.t.editorA(2, 1)->findChild<Etiqueta *>();
        QVERIFY(xip && xip->isVisible());
        QCOMPARE(xip->toolTip(), QStringLiteral("llegit: X"));
        QVERIFY(!p.t.editorA(1, 1)->findChild<Etiqueta *>());
        const QColor fosc = p.t.editorA(3, 1)->palette().color(QPalette::Text);
        const QColor ple = p.t.editorA(0, 1)->palette().color(QPalette::Text);
        QVERIFY(fosc.alphaF() < 0.6 * ple.alphaF());
        // Back to full once the row counts again, on the same widget.
        QWidget *w = p.t.editorA(3, 1);
        p.files[3].dimmed = false;
        p.t.refrescaEditors();
        QCOMPARE(p.t.editorA(3, 1), w);
        QCOMPARE(w->palette().color(QPalette::Text).alphaF(), ple.alphaF());
    }
};

QTEST_MAIN(TestEditorsTaula)
#include "tst_editorstaula.moc"
