// Keys and windows: two main windows, each with a terminal, and a dialog with
// a text field over the first. A shortcut acts only in the terminal of the
// window it was typed in; a key typed into any text field reaches the field
// and no terminal.

#include "Comu/ComptaTecles.h"
#include "Comu/IdiomaProva.h"
#include "Comu/TerminalProva.h"
#include "Figures/FigureStore.h"
#include "Terminal/TerminalView.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

enum class On { terminalA, campDialeg, terminalB, campA };

} // namespace

Q_DECLARE_METATYPE(On)

class TstTeclesFinestres : public QObject {
    Q_OBJECT

    IdiomaDeProva m_idioma;
    TerminalDeProva m_e;

    static void obre(TerminalView *t)
    {
        t->resize(900, 600);
        t->show();
        t->setActiva(true);
        QTRY_VERIFY(t->estat()->dibuixosCarregats());
    }

    // Two drawings, so that an undo shows as one.
    static void dues(FigureStore *store)
    {
        Figure f;
        f.mena = QStringLiteral("horitzontal");
        f.p = {FigurePoint{1.7e9, 100}};
        store->add(f);
        f.p = {FigurePoint{1.7e9, 110}};
        store->add(f);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_idioma.posa(QStringLiteral("ca"));
        QVERIFY(m_e.inicia());
    }

    void tecles_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadors");
        QTest::addColumn<On>("on");
        QTest::addColumn<int>("actua"); // 0 no terminal, 1 the first window's, 2 the second's
        QTest::addColumn<bool>("alCamp"); // the text field receives the key
        const int cmd = Qt::ControlModifier, alt = Qt::AltModifier;
        QTest::newRow("⌘Z al terminal A") << int(Qt::Key_Z) << cmd << On::terminalA << 1 << false;
        QTest::newRow("⌘Z al camp d'un diàleg") << int(Qt::Key_Z) << cmd << On::campDialeg << 0 << true;
        QTest::newRow("⌘Z a la segona finestra") << int(Qt::Key_Z) << cmd << On::terminalB << 2 << false;
        QTest::newRow("⌘Z al camp de la finestra A") << int(Qt::Key_Z) << cmd << On::campA << 0 << true;
        QTest::newRow("⌥T al terminal A") << int(Qt::Key_T) << alt << On::terminalA << 1 << false;
        QTest::newRow("⌥T al camp d'un diàleg") << int(Qt::Key_T) << alt << On::campDialeg << 0 << true;
        QTest::newRow("⌥T a la segona finestra") << int(Qt::Key_T) << alt << On::terminalB << 2 << false;
        QTest::newRow("⌥T al camp de la finestra A") << int(Qt::Key_T) << alt << On::campA << 0 << true;
    }
    void tecles()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadors);
        QFETCH(On, on);
        QFETCH(int, actua);
        QFETCH(bool, alCamp);

        auto a = m_e.nou();
        auto b = m_e.nou();
        obre(a.get());
        obre(b.get());
        dues(a->figureStore());
        dues(b->figureStore());

        QLineEdit campA(a.get());
        campA.show();
        QDialog dialeg(a.get());
        auto *campDialeg = new QLineEdit(&dialeg);
        (new QVBoxLayout(&dialeg))->addWidget(campDialeg);
        dialeg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialeg));
        // The chart keeps the focus of each main window unless a field takes it.
        a->setFocus();
        b->setFocus();
        campDialeg->setFocus();
        ComptaTecles compta;
        QWindow *finestra = nullptr;
        QLineEdit *camp = nullptr;
        switch (on) {
        case On::terminalA:
            finestra = a->windowHandle();
            break;
        case On::terminalB:
            finestra = b->windowHandle();
            break;
        case On::campDialeg:
            finestra = dialeg.windowHandle();
            camp = campDialeg;
            break;
        case On::campA:
            campA.setFocus();
            finestra = a->windowHandle();
            camp = &campA;
            break;
        }
        QVERIFY(finestra);
        if (camp) {
            QCOMPARE(camp->window()->focusWidget(), camp);
            camp->installEventFilter(&compta);
        }

        QTest::keyClick(finestra, Qt::Key(tecla), Qt::KeyboardModifiers(modificadors));

        const bool desfer = tecla == Qt::Key_Z;
        const auto haActuat = [&](TerminalView *t) {
            return desfer ? t->figureStore()->figures().size() == 1 : t->activeTool().has_value();
        };
        QCOMPARE(haActuat(a.get()), actua == 1);
        QCOMPARE(haActuat(b.get()), actua == 2);
        QCOMPARE(compta.n > 0, alCamp);
    }
};

QTEST_MAIN(TstTeclesFinestres)
#include "tst_teclesfinestres.moc"
